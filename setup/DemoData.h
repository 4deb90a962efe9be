#pragma once
// Sample data for a new company: a group tree, customer, supplier, personnel
// and other accounts with Turkish names and addresses, two years of debit and
// credit movements of every document kind, stock cards and invoices with
// lines. Used to show and try the program on a company that looks lived in.

#include <QDate>
#include <QtGlobal>

namespace db {
class Database;
}

namespace setup {

struct DemoSummary
{
    int groups = 0;
    int accounts = 0;
    int movements = 0;  // every CARI_HAREKET row, invoices included
    int invoices = 0;   // movements with ISLEM_YERI 'F' and lines in HAREKET_DETAY
    int stockCards = 0;
    int papersMoved = 0; // cheques and notes moved on from the portfolio (collected, endorsed, ...)
};

// Fills an empty company database (one made from the template) in one
// transaction, committed at the end; on failure nothing is kept. Movement
// dates lie in the two years up to `today`, and some due dates fall on
// `today`, before it and after it. The same seed and `today` give the same
// rows. The database derives every total (movement sides, account totals and
// states, invoice lines and sums) by its triggers.
// Throws db::DbError when the database already holds accounts or movements.
DemoSummary fillDemoData(db::Database &companyDatabase, const QDate &today, quint32 seed = 2026);

} // namespace setup
