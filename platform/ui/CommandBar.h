#pragma once
// A row of command buttons that never makes its window wider than the
// screen: on a narrow window the buttons that do not fit move into the
// bar's overflow menu (the ">>" at its end).

#include <QToolBar>

class QPushButton;

namespace ui {

class CommandBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CommandBar(QWidget *parent = nullptr);

    QPushButton *addButton(const QString &text, const QString &objectName);
    // Everything added after this stands at the bar's right end.
    void addStretch();
};

} // namespace ui
