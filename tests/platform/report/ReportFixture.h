#pragma once
// What the report tests share: the test database (accounts, movements,
// slip lines, a numbered list) and small helpers to build templates.

#include "Dataset.h"
#include "Report.h"
#include "ReportTemplate.h"
#include "TempDatabase.h"
#include "Transaction.h"

#include <memory>

namespace reporttest {

inline const testsupport::TemplateDatabase &templateDatabase()
{
    static const testsupport::TemplateDatabase database(testsupport::readTextFile(QStringLiteral(REPORT_TEST_SCHEMA)));
    return database;
}

struct Database
{
    testsupport::DatabaseCopy copy{templateDatabase()};

    std::unique_ptr<db::Dataset> dataset(const QString &sql)
    {
        auto ds = std::make_unique<db::Dataset>(copy.transaction.get());
        ds->setSelectSql(sql);
        return ds;
    }
};

inline report::ReportObject text(double x, double width, const QString &content, const QString &format = {})
{
    report::ReportObject o;
    o.rect = QRectF(x, 0, width, 5);
    o.text = content;
    o.format = format;
    return o;
}

inline report::Band band(report::BandKind kind, double height, std::vector<report::ReportObject> objects)
{
    return report::Band{kind, height, std::move(objects)};
}

// The text lines of a prepared report without the page separators.
inline QStringList lines(const report::PreparedReport &prepared)
{
    QStringList out;
    for (const auto &line : prepared.toText().split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("--- Sayfa ")))
            out << line;
    return out;
}

} // namespace reporttest
