#pragma once
// The VAT mode of a unit price as the grids offer it: 1 "Hariç" (the price
// excludes VAT), 2 "Dahil" (it includes VAT).

#include <QComboBox>
#include <QVariant>

#include <functional>

namespace movements {

// Checks of typed cell values (grid::Column::validate) for the stock card
// and invoice line grids. Numbers are read as the shared editors read them
// (ui::readInput), so a fraction the column cannot hold is refused rather
// than rounded away; `what` names the value in the message.
using CellCheck = std::function<QString(const QVariant &value, const QString &typed)>;
// The message for a percent outside 0-100 (`what` names it), empty otherwise.
QString outsidePercent(const QVariant &value, const QString &what);
// The message for a number below zero, empty otherwise.
QString belowZero(const QVariant &value, const QString &message);
// A whole percent within 0-100 (VAT rates).
CellCheck wholePercentCheck(const QString &what);
// A percent within 0-100 with at most `places` decimals (discounts).
CellCheck percentCheck(const QString &what, int places);
// A number with at most `places` decimals; below zero it is refused with
// `negativeMessage` unless that is empty (a quantity may be negative: a return).
CellCheck numberCheck(int places, const QString &negativeMessage = {});
// 1 or 2.
CellCheck vatModeCheck();

// "Hariç" for 1, "Dahil" for 2, the stored text otherwise (empty for NULL).
QString vatModeText(const QVariant &stored);

// The cell editor of a VAT mode column: a drop-down of the two modes whose
// text, as the grid reads and writes it, is the stored number ("1", "2").
class VatModeBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)
public:
    explicit VatModeBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &stored);
};

} // namespace movements
