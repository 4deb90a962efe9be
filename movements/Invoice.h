#pragma once
// Invoices and slips with stock lines: the invoice window "Fatura/Fiş
// İşlemler" and the stock card window "Ürün/Hizmet Tanımları" it picks from.
// The opener has the invoice movement current, posted and in edit in
// Tbl_Cari_Hareket (a new one inserted with ISLEM_YERI 'F'); the window's
// work stays in the movement transaction until "Kaydet" commits it or
// "Vazgeç" rolls it back.

#include "MovementCommands.h"

class QWidget;

namespace movements {

// The invoice window's mode: which audit pair "Kaydet" stamps. Set by
// openInvoice, back to None when the window closes.
enum class InvoiceWindowMode { None, Add, Change };
extern InvoiceWindowMode invoiceMode;

// Creates the invoice window on the current movement, shows it modally and
// returns when it closes; it frees itself. (MovementWindows::invoice.)
void openInvoice(MovementWindows::InvoiceMode mode, QWidget *parent = nullptr);

// The stock card window; "<< Kayıt Seç" adds lines to the invoice of
// Tbl_Cari_Hareket, whose lines Tbl_Hareket_Detay holds.
void openStockCards(QWidget *parent = nullptr);

} // namespace movements
