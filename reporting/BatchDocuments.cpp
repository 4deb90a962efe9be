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

namespace reporting {
namespace {

// Longest base name kept: with the folder, " (NN)" and ".pdf" it stays well
// inside the path lengths of every system.
constexpr int kMaxBaseName = 120;

QString accountLabel(const QString &code, const QString &title)
{
    return (code.trimmed() + u' ' + title.trimmed()).trimmed();
}

// The catalogue report whose statements a document runs, and its template.
struct DocumentPlan
{
    int number;
    QString templateFile;
    bool needsMovements; // an account without movements gets no document
};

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

bool isDeviceName(const QString &base)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(base).hasMatch();
}

// Writes the index of the files written; an error message when it cannot.
QString writeIndex(const BatchRequest &request, BatchResult &result, QSet<QString> &taken)
{
    sheet::Table table;
    table.sheetName = QStringLiteral("Liste");
    table.headers = batchIndexCaptions();
    table.numberFormats = {QString(), QString(), QStringLiteral("#,##0.00")};
    for (const BatchFile &f : result.files)
        table.rows.push_back({f.code, f.title, f.balance, f.side, f.email, QFileInfo(f.path).fileName(), f.pages});
    const QString path = uniqueDocumentPath(request.folder, QStringLiteral("liste"), request.overwrite, taken,
                                            QStringLiteral(".xlsx"));
    try {
        sheet::writeXlsx(path, table);
    } catch (const std::exception &e) {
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
    return kind == BatchDocument::StatementCarriedOver || kind == BatchDocument::ReconciliationCarriedOver;
}

QList<QVariant> selectAccounts(db::Transaction *transaction, const AccountSelection &selection)
{
    QString sql;
    QVariantMap params;
    const bool group = !selection.group.isNull();
    if (group && selection.withSubGroups) {
        // The group and every group under it; a group listed as its own
        // ancestor stops at the engine's recursion limit with an error.
        sql = QStringLiteral("with recursive G as (select PR_ID from CARI_GRUP where PR_ID = :GRUP "
                             "union all select C.PR_ID from CARI_GRUP C join G on C.PR_PARENT = G.PR_ID) "
                             "select K.ID from CARI_KART K where K.CARI_GRUP_ID in (select PR_ID from G)");
    } else {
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
    sql += QStringLiteral(" order by K.CARI_KODU, K.ID");

    QList<QVariant> ids;
    db::Query q(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    for (bool row = q.open(); row; row = q.next())
        ids << q.value(0);
    q.close();
    return ids;
}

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
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mirdane-XXXXXX")));
    if (!probe.open() || probe.write("x", 1) != 1)
        return QStringLiteral("\"%1\" klasörüne yazılamıyor. Yazma izniniz olan bir klasör seçin.").arg(native);
    return QString();
}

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
    safe = safe.trimmed();
    if (safe.isEmpty())
        safe = QStringLiteral("Cari");
    if (isDeviceName(safe))
        safe.prepend(u'_');
    return safe;
}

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
    for (int i = 0; i < total; ++i) {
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
            if (d->Tbl_Rapor_Ust->isEmpty())
                continue; // the account was deleted since it was chosen
            file.code = d->Tbl_Rapor_Ust->value(QStringLiteral("CARI_KODU")).toString().trimmed();
            file.title = d->Tbl_Rapor_Ust->value(QStringLiteral("UNVANI")).toString().trimmed();
            file.email = d->Tbl_Rapor_Ust->value(QStringLiteral("EMAIL")).toString().trimmed();
            file.side = d->Tbl_Rapor_Ust->value(QStringLiteral("BAKIYE_DURUM")).toString().trimmed();
            file.balance = d->Tbl_Rapor_Ust->value(QStringLiteral("TOPLAM_BAKIYE"));
            if (file.balance.metaType() == QMetaType::fromType<db::Decimal>()) {
                const db::Decimal amount = file.balance.value<db::Decimal>();
                if (amount.isNegative())
                    file.balance = QVariant::fromValue(-amount);
            }
            if (progress && !progress(i, total, accountLabel(file.code, file.title))) {
                result.stopped = true;
                return;
            }
            if (doc.needsMovements && d->Tbl_Rapor_Alt->isEmpty()) {
                result.skipped << accountLabel(file.code, file.title);
                continue;
            }
            if (plan.rapor.isSet())
                module->bind(QStringLiteral("Fr_Rapor"), d->Ds_Rapor);
            module->bind(QStringLiteral("Fr_Rapor_Ust"), d->Ds_Rapor_Ust);
            module->bind(QStringLiteral("Fr_Rapor_Alt"), d->Ds_Rapor_Alt);
            engine->bindDataset(QStringLiteral("Fr_Firma"), company);

            const report::PreparedReport pages = engine->prepare();
            file.pages = int(pages.pages.size());
            file.path = uniqueDocumentPath(request.folder, documentBaseName(file.code, file.title), request.overwrite, taken);
            if (prepared)
                prepared(file, pages);
            // Written beside the target and renamed when whole, so a failure
            // never leaves a half-written document under the account's name.
            const QString part = file.path + QStringLiteral(".part");
            QFile::remove(part);
            QString error;
            if (!report::exportPdf(pages, part, &error)) {
                QFile::remove(part);
                result.error = QStringLiteral("%1 için belge yazılamadı.").arg(accountLabel(file.code, file.title));
                result.errorDetail = error;
                return;
            }
            if (QFileInfo::exists(file.path))
                QFile::remove(file.path);
            if (!QFile::rename(part, file.path)) {
                QFile::remove(part);
                result.error = QStringLiteral("%1 için belge yazılamadı.").arg(accountLabel(file.code, file.title));
                result.errorDetail = QDir::toNativeSeparators(file.path);
                return;
            }
            result.files << file;
        } catch (const report::ReportError &e) {
            result.error = QStringLiteral("%1 için belge hazırlanamadı.").arg(accountLabel(file.code, file.title));
            result.errorDetail = e.message();
            return;
        } catch (const db::DbError &e) {
            result.error = QStringLiteral("Cari bilgileri okunamadı.");
            result.errorDetail = e.text();
            return;
        }
    }
    if (progress)
        progress(total, total, QString());
}

} // namespace

BatchResult writeBatchDocuments(const BatchRequest &request, const BatchProgress &progress, const BatchPrepared &prepared)
{
    BatchResult result;
    QSet<QString> taken;
    runDocuments(request, progress, prepared, result, taken);
    // Nothing ran when the request or the folder was refused.
    if (result.files.isEmpty() && !result.error.isEmpty())
        return result;
    const QString error = writeIndex(request, result, taken);
    if (result.error.isEmpty())
        result.error = error;
    return result;
}

} // namespace reporting
