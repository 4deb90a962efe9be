#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QGridLayout;
class QLabel;

namespace admin {

// A vertical property grid: one row per field, its caption in a coloured header
// cell on the left and its editor on the right, with blue text as the
// administration windows show their values.
class PropertyRows : public QFrame
{
    Q_OBJECT
public:
    static inline const QColor kRequired{0xc0, 0x00, 0x00}; // red header: the value must be given
    static inline const QColor kReadOnly{0x80, 0x80, 0x80}; // grey header: shown, never typed

    explicit PropertyRows(int captionWidth, QWidget *parent = nullptr);

    // Adds a row; the editor's object name is left as the caller set it.
    QLabel *addRow(const QString &caption, QWidget *editor, const QColor &captionColor = {});
    // Ends the rows: the space below them stays empty.
    void finish();

private:
    QGridLayout *m_rows;
    int m_captionWidth;
    int m_count = 0;
};

} // namespace admin
