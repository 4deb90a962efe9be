#pragma once
// "Excel'den Aktar" of the stock card window: stock cards read from a
// spreadsheet file into STOK_KART (Tbl_Stok_Kart's table), committed on the
// edit transaction IBTransaction1. The stock card window re-reads its list
// afterwards; an open Tbl_Stok_Kart is re-read here already.

class QWidget;

namespace movements {

// Creates TFrm_Excel, shows it modally centred on the main window and frees it on close.
void openStockImport(QWidget *parent = nullptr);

} // namespace movements
