#pragma once
// The report engine's front: one template at a time, the named datasets the
// template reads, the variables hook, and preparation into pages.
//
//   report::Report r;
//   r.bindDataset("Fr_Rapor_Ust", &accounts);   // stays bound until rebound
//   r.bindDataset("Fr_Rapor_Alt", &movements);  // follows accounts through its master link
//   r.setVariableHook([](const QString &name) -> std::optional<QVariant> { ... });
//   if (!r.loadFromFile(path)) show(r.errorText());
//   report::PreparedReport pages = r.prepare();  // throws ReportError
//
// Data bands walk their datasets by record number and put each dataset back
// on the row it was on; the engine never closes a dataset.

#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {
class Dataset;
}

namespace report {

class Report
{
public:
    // Asked for a bracketed name that is neither a field nor one of the
    // engine's own ([Page#], [TotalPages#], [Date], [Time], [Line#]); the
    // name comes as the template wrote it. No value: the name is unknown.
    using VariableHook = std::function<std::optional<QVariant>(const QString &name)>;
    // Told the pages and data rows done so far; false cancels the preparation.
    using Progress = std::function<bool(int pages, int rows)>;
    // Given each page as soon as it is laid out (numbered from 1), before the
    // later pages are: a preview can show the first page while the rest is
    // prepared. A plain [TotalPages#] in its texts still shows as
    // totalPagesMark(); the pages prepare() returns have the count in its place.
    using PageReady = std::function<void(const PreparedPage &page, int pageNo)>;

    Report();
    ~Report();

    // Binds a template's dataset name (letter case ignored); null unbinds.
    void bindDataset(const QString &name, db::Dataset *dataset);
    db::Dataset *dataset(const QString &name) const;
    // The names of the datasets bound now, spelled as bound, in the order
    // they were first bound (the report designer lists their fields).
    QStringList boundDatasetNames() const;
    void setVariableHook(VariableHook hook) { m_hook = std::move(hook); }

    // Replaces the template with the file's. On failure the report holds no
    // template, so that nothing earlier runs in its place, and errorText()
    // tells why in Turkish, naming the file.
    bool loadFromFile(const QString &path);
    bool saveToFile(const QString &path);
    void setTemplate(const ReportTemplate &t, const QString &folder = {});
    const ReportTemplate &reportTemplate() const { return m_template; }
    // Paper, orientation and margins for every page of the template held ("Sayfa Ayarları").
    void setPageSetup(const PageSetup &setup) { applyPageSetup(m_template, setup); }
    bool hasTemplate() const { return m_loaded; }
    const QString &fileName() const { return m_fileName; }
    const QString &errorText() const { return m_error; }

    // Lays the report out; throws ReportError for a template that cannot run
    // (no template, an unbound dataset, a bad expression, an unknown name).
    // A template that computes with [TotalPages#] (or formats it) is laid out
    // twice, the first time only to count the pages; pages are handed to
    // `pageReady` only on the second run.
    PreparedReport prepare(const Progress &progress = {}, const PageReady &pageReady = {});
    static QChar totalPagesMark();

private:
    ReportTemplate m_template;
    bool m_loaded = true;
    QString m_fileName;
    QString m_folder; // pictures with relative paths are looked for here
    QString m_error;
    QHash<QString, QPointer<db::Dataset>> m_datasets; // keys upper case
    QStringList m_boundNames;                         // as bound, first binding first
    VariableHook m_hook;
};

} // namespace report
