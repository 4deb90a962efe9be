#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The About box: the maker's banner over a read-only list of the product, its
// version and the maker's contact details. "Kapat" or Esc closes it.
class TFRMHAKKINDA : public QDialog
{
    Q_OBJECT
public:
    explicit TFRMHAKKINDA(QWidget *parent = nullptr);

    QTreeWidget *cxVerticalGrid1;
    QPushButton *cxButton1; // "Kapat"

    // The single entry: shows the box modally and frees it.
    static void open(QWidget *parent);
};
