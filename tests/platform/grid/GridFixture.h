/*
 * Shared setup for the grid tests. One template database is built on first use from the
 * GRID_TEST_SCHEMA script, and each Database object takes a fresh copy of it together with Dataset
 * factories bound to that copy's transaction. accountColumns builds the accounts list's grid
 * columns, one of which reads other columns of the dataset to compute a balance.
 */
#pragma once
// What the grid tests share: a small database of accounts with Turkish
// titles (and a 1,000-row list), and the accounts list's columns.

#include "Dataset.h"
#include "Grid.h"
#include "TempDatabase.h"
#include "Transaction.h"
#include "Values.h"

#include <QApplication>
#include <QStyle>

#include <memory>

namespace gridtest {

// The function-local static is built on the first call and reused by every Database for the rest
// of the run.
inline const testsupport::TemplateDatabase &templateDatabase()
{
    static const testsupport::TemplateDatabase database(testsupport::readTextFile(QStringLiteral(GRID_TEST_SCHEMA)));
    return database;
}

// A fresh copy of the test database per test.
struct Database
{
    // Copies the template when a Database is constructed, so each test starts from the same data.
    testsupport::DatabaseCopy copy{templateDatabase()};

    // The dataset runs in the copy's transaction and fetches fetchBatch rows at a time, 1000 by
    // default.
    std::unique_ptr<db::Dataset> dataset(const QString &sql, int fetchBatch = 1000)
    {
        auto ds = std::make_unique<db::Dataset>(copy.transaction.get());
        ds->setSelectSql(sql);
        ds->setFetchBatch(fetchBatch);
        return ds;
    }

    std::unique_ptr<db::Dataset> accounts()
    {
        // setModifyTable names CARI as the table that edits are written back to.
        auto ds = dataset(QStringLiteral("select * from CARI order by ID"));
        ds->setModifyTable(QStringLiteral("CARI"));
        return ds;
    }
};

// The accounts list as a window declares it: a notes icon column left, the
// texts in the middle, amounts, a computed balance and the state right.
inline QVector<grid::Column> accountColumns(const db::Dataset *accounts)
{
    using grid::Band;
    using grid::Column;
    using grid::Summary;
    // One format for debit, credit and balance.
    const QString money = QStringLiteral(",0.00 ;-,0.00 ");
    Column notes{QStringLiteral("NOT_VAR"), QStringLiteral("Notlar"), 75};
    notes.band = Band::Left;
    notes.focusable = false;
    notes.filterable = false;
    // Only a value of 1 gets the icon; any other value gets an empty one.
    notes.iconProvider = [](const QVariant &v) {
        return v.toInt() == 1 ? QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView) : QIcon();
    };
    notes.textProvider = [](const QVariant &v) { return v.toInt() == 1 ? QStringLiteral("Notu Var !") : QString(); };
    notes.summary = Summary::Count;
    notes.summaryFormat = QStringLiteral(" ,0");
    Column title{QStringLiteral("UNVANI"), QStringLiteral("Cari Ünvanı"), 250};
    Column code{QStringLiteral("KOD"), QStringLiteral("Cari Kodu"), 120};
    Column group{QStringLiteral("GRUP"), QStringLiteral("Grup"), 100};
    Column date{QStringLiteral("TARIH"), QStringLiteral("Tarih"), 80};
    Column debit{QStringLiteral("BORC"), QStringLiteral("Borç"), 85, Band::Right};
    debit.displayFormat = money;
    debit.textColor = Qt::red;
    debit.summary = Summary::Sum;
    debit.summaryFormat = QStringLiteral(",0.00");
    // The copy keeps debit's width, band, format, colour and summary; only the field, caption and
    // colour are then replaced.
    Column credit = debit;
    credit.field = QStringLiteral("ALACAK");
    credit.caption = QStringLiteral("Alacak");
    credit.textColor = Qt::blue;
    Column balance{QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), 85, Band::Right};
    balance.displayFormat = money;
    // The lambda keeps the raw accounts pointer, so the dataset must outlive the columns. BORC
    // 150.00 and ALACAK 40.00 give 110.00.
    balance.computedValue = [accounts](int row) {
        const auto debt = db::values::toDecimal(accounts->rowValue(row, QStringLiteral("BORC")));
        const auto credit = db::values::toDecimal(accounts->rowValue(row, QStringLiteral("ALACAK")));
        return QVariant::fromValue(debt - credit);
    };
    // The caption is a single space.
    Column state{QStringLiteral("DURUM"), QStringLiteral(" "), 35, Band::Right};
    state.focusable = false;
    state.filterable = false;
    return {notes, title, code, group, date, debit, credit, balance, state};
}

} // namespace gridtest
