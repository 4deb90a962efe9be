#pragma once
// Running the reports of the catalogue (ReportCatalogue.h): the accounts
// page's "Raporlar" menu, the account movement window's "Yazdır" and
// "Çıktı Tasarla" menus and the due list's "Yazdır". Each fills the report
// datasets of the main data module, binds the named report datasets, loads
// the template and shows the preview (or the designer), and closes the
// datasets it opened, also when a step fails.

#include "DetailedFilter.h"
#include "ReportCatalogue.h"

#include <functional>

class QWidget;
class TFrm_DataModule_Rapor;

namespace reporting {

// The report data module of the run, made on first use when the sign-in did not make it.
TFrm_DataModule_Rapor *reportModule();

// The detailed movement filter window (report numbers 18, 19). Opened modally
// after reportNumber is set; while it is not set those two items do nothing.
extern std::function<void(QWidget *parent)> openDetailedFilter;

// What the accounts page offers: the focused account, its group, and the group
// selected in the tree, from Tbl_Cari_Liste and Tbl_Cari_Grup_Liste.
ReportInputs accountsPageInputs();

// A "Raporlar" item: runs a direct report at once; for the others stores the
// number and opens the filter window that asks for it.
void runMainReport(int number, QWidget *parent = nullptr);

// Runs a plan: opens its statements (master before detail), warns and stops
// when the plan asks for movements and there are none, binds, loads the
// template and previews it.
void runPlan(const ReportPlan &plan, QWidget *parent = nullptr);

// The account movement window's menus, by entry caption, on Tbl_Cari_Hareket
// (the account's movements, focused on the one of interest) and
// Tbl_Cari_Hareket_Cari (the account).
void printMovementReport(const QString &entry, QWidget *parent = nullptr);
void designMovementReport(const QString &entry, QWidget *parent = nullptr);

// The invoice window's "Yazdır" (preview) and "Çıktı Tasarla" (designer) on
// "Fatura_Fis.fr3": the invoice's account, lines, movement and VAT breakdown
// (Tbl_Cari_Hareket_Cari, Tbl_Hareket_Detay, Tbl_Cari_Hareket, Tbl_Kdv_Toplam)
// as Fr_FU, Fr_FA, Fr_FT and Fr_FK, and the signed-in company as Fr_Firma,
// whose title, address and tax number the seller block prints.
void printInvoice(QWidget *parent = nullptr);
void designInvoice(QWidget *parent = nullptr);

// "Raporla" of the detailed filter (18, 19): the accounts as master, their
// filtered movements as detail, on "Cari_Hareket.fr3". The report module
// hands it to the window when it is made.
void runDetailedQuery(const DetailedQuery &query, QWidget *parent = nullptr);

// "Yazdır" of the due list: the rows Tbl_Vade_Listesi shows.
void printDueList(QWidget *parent = nullptr);

} // namespace reporting
