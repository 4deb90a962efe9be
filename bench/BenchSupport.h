#pragma once
// What the benchmark programs share: an empty company database from the real
// schema (forced writes off, as for tests), the process's peak memory, and the
// result lines `bench/run` gathers into its table.

#include "Db.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

inline void createCompanyDatabase(const QString &path)
{
    db::Database::create(path, QStringLiteral("SYSDBA"), QString(), {16384, false});
    db::Database database;
    database.setFileName(path);
    database.open();
    db::runScript(database, data::companySchemaSql());
}

inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A company registry with the signed-in company: what the reports' Fr_Firma reads.
struct Registry
{
    db::Database database;
    std::unique_ptr<db::Transaction> tr;
    std::unique_ptr<db::Dataset> firma;

    explicit Registry(const QString &path)
    {
        db::Database::create(path, QStringLiteral("SYSDBA"), QString(), {16384, false});
        database.setFileName(path);
        database.open();
        db::runScript(database, data::registrySchemaSql());
        tr = std::make_unique<db::Transaction>(&database);
        db::Query::exec(tr.get(), QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, ILCE, IL, "
                                                 "TELEFON_1) values (1, '001', 'Ege Ticaret Ltd. Şti.', "
                                                 "'Kıbrıs Şehitleri Cad. No: 45', 'Alsancak', 'İZMİR', '0232 463 55 00')"));
        firma = std::make_unique<db::Dataset>(tr.get());
        firma->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
        firma->open();
    }
};

// The anchor of a list: the raw select and fetch of its first `rows` rows (all
// of them when `rows` is 0) through db::Query, on an attachment of its own, in
// milliseconds. The best of three runs, so the pages are in the cache as they
// are for the list measured after it.
inline double rawFetchMs(const QString &path, const QString &sql, int rows, const QVariantMap &params = {})
{
    db::Database database;
    database.setFileName(path);
    database.open();
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        db::Transaction tr(&database);
        QElapsedTimer timer;
        timer.start();
        db::Query query(&tr, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        int fetched = 0;
        for (bool more = query.open(); more && (rows == 0 || ++fetched < rows);)
            more = query.next();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        tr.commit();
    }
    return best;
}

// What the user sees first: every event the action posted is handled (layouts,
// resizes) and the window is painted, with no timer given a turn.
template <class Widget>
void paintNow(Widget *window)
{
    QCoreApplication::sendPostedEvents();
    window->repaint();
}

// One row of bench/run's table: our figure against the raw database operation
// the screen needs, measured in the same run. Times are in milliseconds (lower
// is better, the goal is the largest ratio allowed); rates are in rows per
// second (higher is better, the goal is the smallest ratio allowed).
enum class Better { Lower, Higher };

inline void reportRatio(const char *measure, double ours, double anchor, Better better, double goal)
{
    const double ratio = anchor > 0 ? ours / anchor : 0;
    const bool met = better == Better::Lower ? ratio <= goal : ratio >= goal;
    const char *unit = better == Better::Lower ? "ms" : "rows/s";
    std::printf("@row\t%s\t%.1f %s\t%.1f %s\t%.2f\t%s %.2f\t%s\n", measure, ours, unit, anchor, unit, ratio,
                better == Better::Lower ? "<=" : ">=", goal, met ? "yes" : "no");
    std::fflush(stdout);
}

// The program's peak memory as a line of bench/run's table; call it last.
inline void reportPeak(const char *program)
{
    std::printf("@peak\t%s\t%.0f MB\n", program, peakMegabytes());
    std::fflush(stdout);
}

} // namespace bench
