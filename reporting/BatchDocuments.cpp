/*
 * Writes one PDF per requested account, either a statement or a reconciliation letter, and then an
 * xlsx list of the files written. runDocuments loads the template once. For each account in
 * request order it opens the three report datasets from the report plan and lays out the pages on
 * the calling thread. It then hands the pages to PdfWriters, whose threads write them to disk. A
 * reading failure, a writing failure or a refused progress call stops the loop. Every output name,
 * the list included, is claimed in the shared `taken` set, so no two files of a run collide.
 */
#include "BatchDocuments.h"

#include "ReportDispatch.h"
#include "TFrm_DataModule_Rapor.h"

#include "Db.h"
#include "Decimal.h"
#include "Sheet.h"
#include "DbError.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace reporting {
namespace {

// Longest base name kept: with the folder, " (NN)" and ".pdf" it stays well
// inside the path lengths of every system.
constexpr int kMaxBaseName = 120;

// Trims both parts and then the joined text, so an empty part leaves no stray blank: (" 120 ", "")
// gives "120".
QString accountLabel(const QString &code, const QString &title)
{
    return (code.trimmed() + u' ' + title.trimmed()).trimmed();
}

// The catalogue report whose statements a document runs, and its template.
struct DocumentPlan
{
    // The catalogue report number handed to mainReportPlan.
    int number;
    QString templateFile;
    bool needsMovements; // an account without movements gets no document
};

// A value outside the enum gets an empty plan with no template name.
DocumentPlan documentPlan(BatchDocument kind)
{
    switch (kind) {
    case BatchDocument::Statement:
        return {0, QStringLiteral("Cari_Ekstre.fr3"), true};
    case BatchDocument::StatementCarriedOver:
        return {1, QStringLiteral("Cari_Ekstre_Devirli.fr3"), false};
    case BatchDocument::Reconciliation:
        // The letter of the account movement window: the account card (its
        // totals) with its movements, as the statement reads them.
        return {0, QStringLiteral("Mutabakat.fr3"), true};
    case BatchDocument::ReconciliationCarriedOver:
        return {3, QStringLiteral("Mutabakat_Devirli.fr3"), false};
    }
    return {0, QString(), false};
}

// Closing first lets the new SQL and parameters take effect on a dataset still open from the
// previous account; prepare comes before open.
void openWith(db::Dataset *ds, const ReportQuery &query)
{
    ds->close();
    ds->setSelectSql(query.sql);
    for (auto it = query.params.begin(); it != query.params.end(); ++it)
        ds->setParam(it.key(), it.value());
    ds->prepare();
    ds->open();
}

// Puts the report datasets and the engine's variables back however the run ends.
class RunGuard
{
public:
    explicit RunGuard(TFrm_DataModule_Rapor *module) : m_module(module) {}
    // Closes the report datasets when the data module exists. It also puts the module's own
    // variable hook back, replacing the one runDocuments installs, which holds a reference to the
    // request past the run.
    ~RunGuard()
    {
        TFrm_DataModule *d = Frm_DataModule;
        if (d)
            for (db::Dataset *ds : {d->Tbl_Rapor_Alt, d->Tbl_Rapor_Ust, d->Tbl_Rapor})
                ds->close();
        TFrm_DataModule_Rapor *module = m_module;
        module->frxReport1->setVariableHook(
            [module](const QString &name) { return module->frxReport1GetValue(name); });
    }

private:
    TFrm_DataModule_Rapor *m_module;
};

// Matches the reserved device names with or without an extension, in any case: "con.txt" and
// "LPT1" match, "CONSOLE" does not.
bool isDeviceName(const QString &base)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(base).hasMatch();
}

// Writes the index of the files written; an error message when it cannot.
QString writeIndex(const BatchRequest &request, BatchResult &result, QSet<QString> &taken)
{
    // One row per written file, in result.files order; only the third column, the balance, gets a
    // number format.
    sheet::Table table;
    table.sheetName = QStringLiteral("Liste");
    table.headers = batchIndexCaptions();
    table.numberFormats = {QString(), QString(), QStringLiteral("#,##0.00")};
    for (const BatchFile &f : result.files)
        table.rows.push_back({f.code, f.title, f.balance, f.side, f.email, QFileInfo(f.path).fileName(), f.pages});
    // Named through uniqueDocumentPath, so an existing "liste.xlsx" is kept unless overwriting is
    // asked for, and the list gets "liste (2).xlsx" instead.
    const QString path = uniqueDocumentPath(request.folder, QStringLiteral("liste"), request.overwrite, taken,
                                            QStringLiteral(".xlsx"));
    try {
        sheet::writeXlsx(path, table);
    } catch (const std::exception &e) {
        // An earlier error keeps its own detail, so the sentence and detail shown stay those of
        // the first failure.
        if (result.error.isEmpty())
            result.errorDetail = QString::fromUtf8(e.what());
        return QStringLiteral("Belge listesi (liste.xlsx) yazılamadı.");
    }
    result.indexPath = path;
    return QString();
}

} // namespace

QStringList batchIndexCaptions()
{
    // The order must match the row built in writeIndex.
    return {QStringLiteral("Cari Kodu"), QStringLiteral("Ünvanı"), QStringLiteral("Bakiye"), QStringLiteral("B/A"),
            QStringLiteral("E-Posta"), QStringLiteral("Dosya"), QStringLiteral("Sayfa")};
}

QString batchDocumentCaption(BatchDocument kind)
{
    switch (kind) {
    case BatchDocument::Statement:
        return QStringLiteral("Cari Ekstre");
    case BatchDocument::StatementCarriedOver:
        return QStringLiteral("Cari Ekstre Devirli");
    case BatchDocument::Reconciliation:
        return QStringLiteral("Mutabakat");
    case BatchDocument::ReconciliationCarriedOver:
        return QStringLiteral("Mutabakat Devirli");
    }
    return QString();
}

bool batchDocumentNeedsPeriod(BatchDocument kind)
{
    // Only the carried-over kinds take a period; the others run with no movement dates set.
    return kind == BatchDocument::StatementCarriedOver || kind == BatchDocument::ReconciliationCarriedOver;
}

QList<QVariant> selectAccounts(db::Transaction *transaction, const AccountSelection &selection)
{
    QString sql;
    QVariantMap params;
    // A null group selects accounts of every group.
    const bool group = !selection.group.isNull();
    if (group && selection.withSubGroups) {
        // The group and every group under it; a group listed as its own
        // ancestor stops at the engine's recursion limit with an error.
        sql = QStringLiteral("with recursive G as (select PR_ID from CARI_GRUP where PR_ID = :GRUP "
                             "union all select C.PR_ID from CARI_GRUP C join G on C.PR_PARENT = G.PR_ID) "
                             "select K.ID from CARI_KART K where K.CARI_GRUP_ID in (select PR_ID from G)");
    } else {
        // "1=1" lets each filter below be appended with a plain " and".
        sql = QStringLiteral("select K.ID from CARI_KART K where 1=1");
        if (group)
            sql += QStringLiteral(" and K.CARI_GRUP_ID = :GRUP");
    }
    if (group)
        params.insert(QStringLiteral("GRUP"), selection.group);
    switch (selection.balance) {
    case AccountSelection::Balance::Any:
        break;
    case AccountSelection::Balance::NonZero:
        sql += QStringLiteral(" and K.TOPLAM_BAKIYE <> 0");
        break;
    case AccountSelection::Balance::Debtors:
        sql += QStringLiteral(" and K.TOPLAM_BAKIYE > 0");
        break;
    case AccountSelection::Balance::Creditors:
        sql += QStringLiteral(" and K.TOPLAM_BAKIYE < 0");
        break;
    }
    // The ID breaks ties between equal codes, so the order, and with it the document order, is
    // stable.
    sql += QStringLiteral(" order by K.CARI_KODU, K.ID");

    QList<QVariant> ids;
    db::Query q(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    // open() and next() return whether a row is current, so an empty result adds nothing.
    for (bool row = q.open(); row; row = q.next())
        ids << q.value(0);
    q.close();
    return ids;
}

// Returns an empty text when the folder can be used, else the message to show; a missing folder is
// created on the way.
QString checkOutputFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Belgelerin yazılacağı klasörü seçin.");
    const QString native = QDir::toNativeSeparators(folder);
    QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("\"%1\" bir klasör değil; belgeler için bir klasör seçin.").arg(native);
    if (!info.exists() && !QDir().mkpath(folder))
        return QStringLiteral("\"%1\" klasörü oluşturulamadı. Başka bir klasör seçin.").arg(native);
    // The probe file is removed when it goes out of scope; writing one byte proves write
    // permission, not just existence.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mirdane-XXXXXX")));
    if (!probe.open() || probe.write("x", 1) != 1)
        return QStringLiteral("\"%1\" klasörüne yazılamıyor. Yazma izniniz olan bir klasör seçin.").arg(native);
    return QString();
}

// Builds a file-name-safe base from the account label. Control characters, DEL and the characters
// Windows forbids become "_". Blanks are collapsed and the result is cut to kMaxBaseName. For code
// "" and title "con" the result is "_con"; a label that cleans down to nothing gives "Cari".
QString documentBaseName(const QString &code, const QString &title)
{
    QString name = accountLabel(code, title);
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == u'\x7f' || QStringView(u"<>:\"/\\|?*").contains(c))
            safe += u'_';
        else
            safe += c;
    }
    safe = safe.simplified();
    if (safe.size() > kMaxBaseName)
        safe.truncate(kMaxBaseName);
    // A leading dot hides the file on Unix systems.
    while (safe.startsWith(u'.') || safe.startsWith(u' '))
        safe.remove(0, 1);
    // Truncation can leave a trailing blank; this removes it.
    safe = safe.trimmed();
    if (safe.isEmpty())
        safe = QStringLiteral("Cari");
    if (isDeviceName(safe))
        safe.prepend(u'_');
    return safe;
}

// Tries "base.ext", then "base (2).ext", "base (3).ext" and so on until a name is neither claimed
// in this run nor, unless overwriting, present on disk. The loop has no upper bound. Names are
// claimed in lower case, so "ABC.pdf" and "abc.pdf" count as the same on case-insensitive file
// systems.
QString uniqueDocumentPath(const QString &folder, const QString &baseName, bool overwrite, QSet<QString> &taken,
                           const QString &extension)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString file = n == 1 ? baseName + extension : QStringLiteral("%1 (%2)%3").arg(baseName).arg(n).arg(extension);
        const QString key = file.toLower();
        if (taken.contains(key))
            continue;
        const QString path = dir.filePath(file);
        if (!overwrite && QFileInfo::exists(path))
            continue;
        taken.insert(key);
        return path;
    }
}

namespace {

// Writes laid-out pages as PDF files on threads of its own. A file is written
// beside its target as "<name>.part" and renamed when whole, so a failure
// never leaves a half-written document under the account's name.
// Thread safety: a job holds only values (texts, rectangles, images and the
// styles shared read-only with the template); a painter on a PDF writer takes
// its own copy of each font bound to the writer's resolution, so the font
// engines in use belong to the writing thread. Nothing here touches the
// database or a widget.
class PdfWriters
{
public:
    struct Failure
    {
        int index = -1;
        QString detail;
    };

    // A count of zero or less uses the machine's ideal thread count, at least one; the queue
    // capacity equals the thread count.
    explicit PdfWriters(int threads)
    {
        if (threads <= 0)
            threads = std::max(1, QThread::idealThreadCount());
        m_capacity = threads;
        for (int i = 0; i < threads; ++i) {
            QThread *t = QThread::create([this] { work(); });
            t->start();
            m_threads.push_back(t);
        }
    }

    ~PdfWriters() { finish(); }

    // Hands over an account's pages; waits while as many files as there are
    // threads are waiting already, so memory stays bounded.
    void submit(int index, report::PreparedReport pages, const QString &path)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Blocks the preparing thread while the queue is full, so at most m_capacity laid-out
        // accounts wait in memory besides those being written.
        m_room.wait(lock, [this] { return int(m_jobs.size()) < m_capacity; });
        m_jobs.push_back(Job{index, std::move(pages), path});
        m_ready.notify_one();
    }

    // Waits until every file handed over is written (or failed) and ends the threads.
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_ready.notify_all();
        for (QThread *t : m_threads) {
            t->wait();
            delete t;
        }
        m_threads.clear();
    }

    bool failed() const
    {
        // Locked because writer threads add failures while the loop asks.
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_failures.empty();
    }
    // Read after finish(): the files written and the first failure by account order.
    bool written(int index) const { return m_written.count(index) != 0; }
    // The map is ordered by index, so the first entry is the failure of the earliest account.
    Failure firstFailure() const { return m_failures.empty() ? Failure{} : m_failures.begin()->second; }

private:
    struct Job
    {
        int index;
        report::PreparedReport pages;
        QString path;
    };

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Wakes for a job or for closing; with both, jobs are taken first.
                m_ready.wait(lock, [this] { return !m_jobs.empty() || m_closing; });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                // Frees a place in the queue and wakes one submit waiting for it.
                m_room.notify_one();
            }
            QString detail;
            const bool ok = write(job, detail);
            job.pages = report::PreparedReport(); // the account's pages are freed here
            // The outcome is recorded under the lock because failed() reads the maps from the
            // preparing thread.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (ok)
                m_written.insert({job.index, true});
            else
                m_failures.insert({job.index, Failure{job.index, detail}});
        }
    }

    // Returns false with a detail on any failure and removes the partial file. A stale ".part"
    // from an earlier run is removed first.
    static bool write(const Job &job, QString &detail)
    {
        const QString part = job.path + QStringLiteral(".part");
        QFile::remove(part);
        try {
            if (!report::exportPdf(job.pages, part, &detail)) {
                QFile::remove(part);
                return false;
            }
        } catch (const std::exception &e) {
            QFile::remove(part);
            detail = QString::fromUtf8(e.what());
            return false;
        }
        // QFile::rename does not replace an existing file, so the old document is removed just
        // before the whole one takes its name.
        if (QFileInfo::exists(job.path))
            QFile::remove(job.path);
        if (!QFile::rename(part, job.path)) {
            QFile::remove(part);
            detail = QDir::toNativeSeparators(job.path);
            return false;
        }
        return true;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_ready; // a job waits, or the writers are closing
    std::condition_variable m_room;  // a job was taken
    std::deque<Job> m_jobs;
    int m_capacity = 1;
    bool m_closing = false;
    std::vector<QThread *> m_threads;
    std::map<int, bool> m_written;
    std::map<int, Failure> m_failures;
};

// Fills result in place: the files written, the skipped accounts, stopped, and the first error.
// The request, the folder and the template are checked before anything is prepared.
void runDocuments(const BatchRequest &request, const BatchProgress &progress, const BatchPrepared &prepared,
                  BatchResult &result, QSet<QString> &taken)
{
    const DocumentPlan doc = documentPlan(request.kind);
    const bool period = batchDocumentNeedsPeriod(request.kind);
    if (period && (!request.periodFrom.isValid() || !request.periodTo.isValid())) {
        result.error = QStringLiteral("Dönemin başlangıç ve bitiş tarihlerini girin.");
        return;
    }
    if (period && request.periodFrom > request.periodTo) {
        result.error = QStringLiteral("Dönemin başlangıç tarihi bitiş tarihinden sonra olamaz.");
        return;
    }
    result.error = checkOutputFolder(request.folder);
    if (!result.error.isEmpty())
        return;

    TFrm_DataModule *d = Frm_DataModule;
    TFrm_DataModule_Rapor *module = reportModule();
    report::Report *engine = module->frxReport1;
    if (!engine->loadFromFile(TFrm_DataModule_Rapor::templatePath(doc.templateFile))) {
        result.error = QStringLiteral("%1 şablonu açılamadı.").arg(doc.templateFile);
        result.errorDetail = engine->errorText();
        return;
    }
    // Created only after the template loaded; the earlier returns change neither the datasets nor
    // the hook.
    RunGuard guard(module);
    // The period the single report takes from its filter window.
    engine->setVariableHook([module, period, &request](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("Baslangic_Tarihi"), Qt::CaseInsensitive) == 0)
            return period ? QVariant(request.periodFrom) : QVariant();
        if (name.compare(QLatin1String("Bitis_Tarihi"), Qt::CaseInsensitive) == 0)
            return period ? QVariant(request.periodTo) : QVariant();
        return module->frxReport1GetValue(name);
    });
    db::Dataset *company = request.company;
    if (!company && Frm_DataModule_Firma && Frm_DataModule_Firma->Ds_Firmalar)
        company = Frm_DataModule_Firma->Ds_Firmalar->dataset();

    const int total = int(request.accounts.size());
    // The accounts handed to the writers, by their place in the request.
    std::vector<BatchFile> pending(size_t(std::max(0, total)));
    PdfWriters writers(request.writerThreads);
    // Equal to total while no reading failure has happened.
    int failedAt = total; // the account whose failure is told
    auto fail = [&result, &failedAt](int at, const QString &sentence, const QString &detail) {
        failedAt = at;
        result.error = sentence;
        result.errorDetail = detail;
    };
    bool finished = true;
    for (int i = 0; i < total; ++i) {
        // Checked before each account, so a writing failure stops new accounts from being
        // prepared.
        if (writers.failed()) {
            finished = false;
            break;
        }
        const QVariant account = request.accounts.at(i);
        BatchFile file;
        file.account = account;
        try {
            ReportInputs in;
            in.account = account;
            if (period) {
                in.dates.movementFrom = request.periodFrom;
                in.dates.movementTo = request.periodTo;
            }
            const ReportPlan plan = mainReportPlan(doc.number, in);
            if (plan.rapor.isSet())
                openWith(d->Tbl_Rapor, plan.rapor);
            openWith(d->Tbl_Rapor_Ust, plan.ust);
            openWith(d->Tbl_Rapor_Alt, plan.alt);
            // A deleted account is passed over without a note in result.skipped.
            if (d->Tbl_Rapor_Ust->isEmpty())
                continue; // the account was deleted since it was chosen
            file.code = d->Tbl_Rapor_Ust->value(QStringLiteral("CARI_KODU")).toString().trimmed();
            file.title = d->Tbl_Rapor_Ust->value(QStringLiteral("UNVANI")).toString().trimmed();
            file.email = d->Tbl_Rapor_Ust->value(QStringLiteral("EMAIL")).toString().trimmed();
            file.side = d->Tbl_Rapor_Ust->value(QStringLiteral("BAKIYE_DURUM")).toString().trimmed();
            file.balance = d->Tbl_Rapor_Ust->value(QStringLiteral("TOPLAM_BAKIYE"));
            // The list shows the balance without its sign, since the side column already carries
            // the debit or credit side. Only a Decimal value is changed.
            if (file.balance.metaType() == QMetaType::fromType<db::Decimal>()) {
                const db::Decimal amount = file.balance.value<db::Decimal>();
                if (amount.isNegative())
                    file.balance = QVariant::fromValue(-amount);
            }
            // Called before the layout; returning false stops the run without an error.
            if (progress && !progress(i, total, accountLabel(file.code, file.title))) {
                result.stopped = true;
                finished = false;
                break;
            }
            if (doc.needsMovements && d->Tbl_Rapor_Alt->isEmpty()) {
                result.skipped << accountLabel(file.code, file.title);
                continue;
            }
            // The detail dataset is bound only when the plan has one, matching how it was opened.
            if (plan.rapor.isSet())
                module->bind(QStringLiteral("Fr_Rapor"), d->Ds_Rapor);
            module->bind(QStringLiteral("Fr_Rapor_Ust"), d->Ds_Rapor_Ust);
            module->bind(QStringLiteral("Fr_Rapor_Alt"), d->Ds_Rapor_Alt);
            engine->bindDataset(QStringLiteral("Fr_Firma"), company);

            // Laid out here, not on a writer thread, because the layout reads the datasets.
            report::PreparedReport pages = engine->prepare();
            file.pages = int(pages.pages.size());
            // The name is claimed now, before the file exists, so a later account cannot take it
            // even if this write fails.
            file.path = uniqueDocumentPath(request.folder, documentBaseName(file.code, file.title), request.overwrite, taken);
            // The callback sees the pages before they are moved to the writers.
            if (prepared)
                prepared(file, pages);
            // Stored before submit, because a writer may finish and be looked up at once.
            pending[size_t(i)] = file;
            writers.submit(i, std::move(pages), file.path);
        } catch (const report::ReportError &e) {
            fail(i, QStringLiteral("%1 için belge hazırlanamadı.").arg(accountLabel(file.code, file.title)), e.message());
            finished = false;
            break;
        } catch (const db::DbError &e) {
            fail(i, QStringLiteral("Cari bilgileri okunamadı."), e.text());
            finished = false;
            break;
        }
    }
    // Every file handed over is written whole before the run reports.
    writers.finish();
    // Only files actually written are listed, in request order, whatever failed after them.
    for (int i = 0; i < total; ++i)
        if (writers.written(i))
            result.files << pending[size_t(i)];
    const PdfWriters::Failure failure = writers.firstFailure();
    if (failure.index >= 0) {
        // Of a writing and a reading failure, the one of the earlier account is told.
        const BatchFile &f = pending[size_t(failure.index)];
        // For example, a reading failure at account 5 and a writing failure at account 2 report
        // the writing one.
        if (failure.index < failedAt)
            fail(failure.index, QStringLiteral("%1 için belge yazılamadı.").arg(accountLabel(f.code, f.title)),
                 failure.detail);
        finished = false;
    }
    // The final progress call comes only for a complete run.
    if (finished && progress)
        progress(total, total, QString());
}

} // namespace

// Runs the documents and then writes the list, sharing the set of claimed names so the list cannot
// take a document's name.
BatchResult writeBatchDocuments(const BatchRequest &request, const BatchProgress &progress, const BatchPrepared &prepared)
{
    BatchResult result;
    QSet<QString> taken;
    runDocuments(request, progress, prepared, result, taken);
    // Nothing ran when the request or the folder was refused.
    if (result.files.isEmpty() && !result.error.isEmpty())
        return result;
    const QString error = writeIndex(request, result, taken);
    // A list failure is reported only when the documents raised no error of their own.
    if (result.error.isEmpty())
        result.error = error;
    return result;
}

} // namespace reporting
