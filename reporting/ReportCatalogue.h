#pragma once
// The report catalogue: for every numbered report of the accounts page's
// "Raporlar" menu and every entry of the account movement window's "Yazdır"
// and "Çıktı Tasarla" menus, which template it loads, which statements fill
// the report datasets and what they bind. Pure functions: a report number and
// its inputs give SQL texts and parameter maps, nothing touches a database, so
// the statements can be checked as they are. Every value the user chose
// (accounts, groups, dates) travels as a parameter, never inside the text.

#include "DueList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace reporting {

// How a report of the "Raporlar" menu is asked for.
enum class ReportPath {
    Direct,    // runs at once on the focused account or group
    DateRange, // the "Sorgulama" window asks for dates first
    Detailed,  // the detailed movement filter window (18, 19)
    None       // not a report number
};
ReportPath reportPath(int number);

// One statement: its lines joined by line breaks, and the parameters it needs.
struct ReportQuery
{
    QString sql;
    QVariantMap params;
    bool isSet() const { return !sql.isEmpty(); }
};

// What the accounts page offers a report.
struct ReportInputs
{
    QVariant account;       // ID of the focused Tbl_Cari_Liste row
    QVariant accountGroup;  // its CARI_GRUP_ID (0 when the grid is empty)
    QVariant selectedGroup; // PR_ID of the focused Tbl_Cari_Grup_Liste row
    data::DueRange dates;   // from the "Sorgulama" window; a range is in force when its start is given
};

// A report ready to run: the statements of Tbl_Rapor, Tbl_Rapor_Ust and
// Tbl_Rapor_Alt (an empty one is left alone), the slip lines that follow
// Tbl_Rapor_Alt, and what the template is bound to.
struct ReportPlan
{
    int number = -1;
    QString templateFile; // file name inside Rapor/
    ReportQuery rapor;    // Fr_Rapor
    ReportQuery ust;      // Fr_Rapor_Ust
    ReportQuery alt;      // Fr_Rapor_Alt, a detail of Tbl_Rapor_Ust
    QString slipLinesSql; // Tbl_Hareket_Detay under Ds_Rapor_Alt, bound as Fr_Rapor_Detay
    bool bindAlt = false; // Fr_Rapor_Alt is bound even without a statement of its own (14, 15)
    bool warnWhenNoMovements = false; // "Cari Hareket Bulunamadı." when Tbl_Rapor_Alt is empty
};

// The plan of a "Raporlar" report (direct and date-range numbers); an empty
// plan (no template) for 18, 19 and numbers that are not reports.
ReportPlan mainReportPlan(int number, const ReportInputs &inputs);

// The balance lists (6 to 11) two ways: summed from the movements, which a
// date range needs, and read from the account cards' own totals, which is what
// mainReportPlan uses when no range is in force. Both give the same rows.
ReportQuery balanceListFromMovements(int number, const ReportInputs &inputs);
ReportQuery balanceListFromCardTotals(int number, const ReportInputs &inputs);

// The account movement window's menus. The entry is the menu caption.
enum class MovementMenu { Print, Design };

// "Cari Ekstre Stoklu" has a routine of its own in both menus.
bool isStockStatementEntry(const QString &entry);
// The template an entry loads; `side` is BORC_ALACAK of the focused movement
// ("Makbuz" and "Dekont" depend on it). Empty for an unknown entry, and for a
// receipt or slip of a movement that is neither debit ('B') nor credit ('A').
QString movementTemplate(MovementMenu menu, const QString &entry, const QString &side = QString());

// The slip lines of the current movement (its :id), for the statements with
// stock lines: "Cari Ekstre Stoklu" of both the accounts page and the account
// movement window.
QString stockStatementSlipLinesSql();

} // namespace reporting
