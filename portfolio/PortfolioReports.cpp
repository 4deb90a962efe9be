/*
 * Builds the statement, parameters and heading variables for each portfolio printout, then opens
 * those rows and hands them to the report module. reportRows picks a statement for the report
 * kind. It then wraps that statement in two more queries: one gives the total in words, and for
 * slips the other gives the action and the other party from the first row. prepareReport opens the
 * rows into a Dataset and DataSource owned by the returned holder, sets the run variables
 * including the company title, binds the source as Fr_Rapor and loads the template. printReport
 * and designReport keep that holder alive across the preview or designer call.
 */
#include "PortfolioReports.h"

#include "AmountInWords.h"
#include "Db.h"
#include "DbError.h"
#include "Formats.h"
#include "MessageBox.h"
#include "ReportDispatch.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_DataModule_Rapor.h"
#include "Values.h"

#include <QStringList>

namespace portfolio {

namespace {

// One row per history row joined to its paper. KARSI_TARAF is the history row's account title,
// else its bank, else an empty string. Callers append their own where and order clauses.
const QString kSlipSelect = QStringLiteral(
    "select C.ID, C.TURU, C.SERI_NO, C.BORCLU, C.BANKA, C.SUBE, C.HESAP_NO, C.VADE_TARIHI, C.TUTAR, C.DURUM, "
    "K.CARI_KODU, K.UNVANI, H.TARIH as ISLEM_TARIHI, H.ISLEM, H.ISLEM_NO, "
    "coalesce(HK.UNVANI, H.BANKA, '') as KARSI_TARAF from CEK_SENET_HAREKET H "
    "join CEK_SENET C on C.ID = H.CEK_SENET_ID left join CARI_KART K on K.ID = C.CARI_KART_ID "
    "left join CARI_KART HK on HK.ID = H.CARI_KART_ID ");
// One row per paper. YON is "Alınan" only when YONU is 'A', so any other value, null included,
// prints as "Verilen". VADE_AYI is year * 100 + month: month 3 of year Y gives Y*100+3, so months
// sort as plain integers.
const QString kListSelect = QStringLiteral(
    "select C.ID, C.TURU, C.SERI_NO, C.BORCLU, C.BANKA, C.SUBE, C.HESAP_NO, C.VADE_TARIHI, C.TUTAR, C.DURUM, "
    "C.BULUNDUGU_YER, K.CARI_KODU, K.UNVANI, iif(C.YONU = 'A', 'Alınan', 'Verilen') as YON, "
    "extract(year from C.VADE_TARIHI) * 100 + extract(month from C.VADE_TARIHI) as VADE_AYI "
    "from CEK_SENET C left join CARI_KART K on K.ID = C.CARI_KART_ID ");

// ":P0, :P1, ..." for `values`, put into `params`.
QString parameterList(const QString &prefix, const QVariantList &values, QVariantMap &params)
{
    // For prefix "P" and three values this returns ":P0, :P1, :P2" and adds P0, P1 and P2 to
    // params. An empty list returns an empty string, which is why the slip branch puts "null" in
    // its place.
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
        // Keys are stored without the colon, the same way as the other parameters such as "NO" and
        // "D1".
        params.insert(QStringLiteral("%1%2").arg(prefix).arg(i), values[i]);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// Values outside the four enumerators fall through to an empty caption, so a new report kind needs
// a case here.
QString reportCaption(PortfolioReport report)
{
    switch (report) {
    case PortfolioReport::EntrySlip: return QStringLiteral("Çek/Senet Giriş Bordrosu");
    case PortfolioReport::ExitSlip: return QStringLiteral("Çek/Senet Çıkış Bordrosu");
    case PortfolioReport::PortfolioList: return QStringLiteral("Portföy Raporu");
    case PortfolioReport::DuePapers: return QStringLiteral("Vadesi Gelen Çek/Senetler");
    }
    return {};
}

// The file name is handed to the report module's loadTemplate in prepareReport. An unlisted kind
// yields an empty name.
QString reportTemplate(PortfolioReport report)
{
    switch (report) {
    case PortfolioReport::EntrySlip: return QStringLiteral("Cek_Senet_Giris_Bordrosu.fr3");
    case PortfolioReport::ExitSlip: return QStringLiteral("Cek_Senet_Cikis_Bordrosu.fr3");
    case PortfolioReport::PortfolioList: return QStringLiteral("Cek_Senet_Portfoy.fr3");
    case PortfolioReport::DuePapers: return QStringLiteral("Cek_Senet_Vadesi_Gelen.fr3");
    }
    return {};
}

// Matching is on exact text: the two literals plus the current captions of the three return
// actions. Changing an action caption therefore changes which slip that action's history rows
// print on.
bool isEntry(const QString &historyAction)
{
    // Papers that come to us: received, back from the bank, back unpaid.
    static const QStringList entries = {QStringLiteral("Alındı"), QStringLiteral("Devir"),
                                        actionCaption(Action::TakeBackFromBank), actionCaption(Action::Bounce),
                                        actionCaption(Action::Protest)};
    return entries.contains(historyAction);
}

ReportRows reportRows(db::Transaction *transaction, const ReportRequest &request)
{
    ReportRows rows;
    rows.variables.insert(QStringLiteral("Bordro_Basligi"), QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(reportCaption(request.report)));
    switch (request.report) {
    case PortfolioReport::EntrySlip:
    case PortfolioReport::ExitSlip:
        // A positive action number lists every history row of that action. Zero or a negative
        // number falls back to the list of paper keys.
        if (request.actionNumber > 0) {
            rows.sql = kSlipSelect + QStringLiteral("where H.ISLEM_NO = :NO order by C.VADE_TARIHI, C.ID");
            rows.params.insert(QStringLiteral("NO"), request.actionNumber);
        } else {
            // The papers' first history rows: how they came in.
            QVariantList ids;
            for (qint64 id : request.papers)
                ids << id;
            // min(S.ID) per paper picks its earliest history row, the receipt. With no papers the
            // list becomes "in (null)", which matches no row, so the slip is empty rather than the
            // statement failing to parse.
            rows.sql = kSlipSelect + QStringLiteral("where H.ID in (select min(S.ID) from CEK_SENET_HAREKET S where "
                                                    "S.CEK_SENET_ID in (%1) group by S.CEK_SENET_ID) "
                                                    "order by C.VADE_TARIHI, C.ID")
                                         .arg(ids.isEmpty() ? QStringLiteral("null") : parameterList(QStringLiteral("P"), ids, rows.params));
        }
        break;
    case PortfolioReport::PortfolioList:
        // An empty state lists every paper, and the scope heading says so.
        if (request.state.isEmpty()) {
            rows.sql = kListSelect + QStringLiteral("order by C.DURUM, C.VADE_TARIHI, C.ID");
            rows.variables.insert(QStringLiteral("Rapor_Kapsami"), QStringLiteral("Tüm kağıtlar"));
        } else {
            rows.sql = kListSelect + QStringLiteral("where C.DURUM = :DURUM order by C.DURUM, C.VADE_TARIHI, C.ID");
            rows.params.insert(QStringLiteral("DURUM"), request.state);
            rows.variables.insert(QStringLiteral("Rapor_Kapsami"), QStringLiteral("Durum: %1").arg(request.state));
        }
        break;
    case PortfolioReport::DuePapers: {
        QVariantList states;
        for (const QString &s : openStates())
            states << s;
        // Only papers in the open states are listed, and between includes both ends of the range.
        // The S0, S1, ... parameters are added first, then D1 and D2.
        rows.sql = kListSelect + QStringLiteral("where C.VADE_TARIHI between :D1 and :D2 and C.DURUM in (%1) "
                                                "order by C.VADE_TARIHI, C.ID")
                                     .arg(parameterList(QStringLiteral("S"), states, rows.params));
        rows.params.insert(QStringLiteral("D1"), request.dueFrom);
        rows.params.insert(QStringLiteral("D2"), request.dueTo);
        rows.variables.insert(QStringLiteral("Rapor_Kapsami"), QStringLiteral("Vade: %1 - %2 (açık kağıtlar)")
                                                                    .arg(ui::formatDate(request.dueFrom), ui::formatDate(request.dueTo)));
        break;
    }
    }

    // The total in words, and for a slip what the action was and with whom.
    db::Query head(transaction, QStringLiteral("select count(*), coalesce(sum(R.TUTAR), 0) from (%1) R").arg(rows.sql));
    for (auto it = rows.params.cbegin(); it != rows.params.cend(); ++it)
        head.setParam(it.key(), it.value());
    head.open();
    const db::Decimal total = db::values::toDecimal(head.value(1));
    head.close();
    // The decimal total is converted to double only for the amount-in-words text.
    rows.variables.insert(QStringLiteral("Toplam_Yazi"), reporting::Yazi_TL(total.toDouble()));
    if (request.report == PortfolioReport::EntrySlip || request.report == PortfolioReport::ExitSlip) {
        // Reads the first row of the same statement for the action caption, its date and the other
        // party.
        db::Query first(transaction, QStringLiteral("select first 1 R.ISLEM, R.ISLEM_TARIHI, R.KARSI_TARAF from (%1) R").arg(rows.sql));
        for (auto it = rows.params.cbegin(); it != rows.params.cend(); ++it)
            first.setParam(it.key(), it.value());
        // When no row comes back, Bordro_Islemi and Karsi_Taraf are not set at all.
        if (first.open()) {
            rows.variables.insert(QStringLiteral("Bordro_Islemi"),
                                  QStringLiteral("%1, %2").arg(first.value(0).toString(), ui::formatDate(first.value(1).toDate())));
            rows.variables.insert(QStringLiteral("Karsi_Taraf"), first.value(2).toString());
        }
        first.close();
    }
    return rows;
}

// Fr_Rapor is unbound before the source is deleted so the module is left holding no pointer to it.
// The source is deleted before the dataset it was built over.
PreparedPortfolioReport::~PreparedPortfolioReport()
{
    if (Frm_DataModule_Rapor)
        Frm_DataModule_Rapor->bind(QStringLiteral("Fr_Rapor"), nullptr);
    delete source;
    delete rows;
}

// Returns null in three cases: rows were required but none came back, a database error occurred,
// or the template failed to load. In each case the holder is destroyed and its destructor releases
// whatever was created. requireRows false lets the designer open over an empty set.
std::unique_ptr<PreparedPortfolioReport> prepareReport(const ReportRequest &request, QWidget *parent, bool requireRows)
{
    auto prepared = std::make_unique<PreparedPortfolioReport>();
    TFrm_DataModule_Rapor *module = reporting::reportModule();
    try {
        // reportRows can throw db::DbError from its total queries. That error is caught below, the
        // same as an error from opening the rows.
        const ReportRows rows = reportRows(Frm_DataModule->IBTransaction, request);
        prepared->rows = new db::Dataset(Frm_DataModule->IBTransaction);
        prepared->rows->setReadOnly(true);
        prepared->rows->setSelectSql(rows.sql);
        for (auto it = rows.params.cbegin(); it != rows.params.cend(); ++it)
            prepared->rows->setParam(it.key(), it.value());
        prepared->rows->open();
        // Returning here destroys the holder, which deletes the opened dataset; the source is
        // still null.
        if (requireRows && prepared->rows->isEmpty()) {
            ui::showMessage(QStringLiteral("Yazdırılacak çek/senet bulunamadı."), QStringLiteral("Bilgi"), ui::MsgIcon::Information,
                            ui::MsgButtons::Ok, parent);
            return nullptr;
        }
        prepared->source = new db::DataSource(prepared->rows);
        QVariantMap variables = rows.variables;
        // The company title is empty when the company module is absent or its table is not open.
        const QString company = Frm_DataModule_Firma && Frm_DataModule_Firma->Tbl_Firmalar->isActive()
                                    ? Frm_DataModule_Firma->Tbl_Firmalar->value(QStringLiteral("UNVANI")).toString()
                                    : QString();
        variables.insert(QStringLiteral("Firma_Unvani"), company);
        module->setRunVariables(variables);
        module->bind(QStringLiteral("Fr_Rapor"), prepared->source);
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("%1 hazırlanamadı.").arg(reportCaption(request.report)), e, parent);
        return nullptr;
    }
    // The template loads after the binding, so a failed load also goes through the holder's
    // destructor, which unbinds Fr_Rapor.
    if (!module->loadTemplate(reportTemplate(request.report), parent))
        return nullptr;
    return prepared;
}

void printReport(const ReportRequest &request, QWidget *parent)
{
    // The holder lives until the end of this if statement, so the rows stay open while the preview
    // is shown.
    if (const auto prepared = prepareReport(request, parent))
        reporting::reportModule()->showReport(parent);
}

void designReport(PortfolioReport report, QWidget *parent)
{
    // The designer shows the template over every paper (or every paper's receipt) as sample rows.
    ReportRequest request;
    request.report = report;
    // These wide bounds make the due-papers sample take practically every open paper.
    request.dueFrom = QDate(1900, 1, 1);
    request.dueTo = QDate(2999, 12, 31);
    try {
        if (report == PortfolioReport::EntrySlip || report == PortfolioReport::ExitSlip) {
            // The first 50 papers by key serve as slip samples. reportRows turns them into their
            // receipt rows.
            db::Query q(Frm_DataModule->IBTransaction, QStringLiteral("select first 50 ID from CEK_SENET order by ID"));
            for (bool row = q.open(); row; row = q.next())
                request.papers << q.value(0).toLongLong();
        }
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("%1 hazırlanamadı.").arg(reportCaption(report)), e, parent);
        return;
    }
    // With requireRows false, an empty portfolio still opens the designer.
    if (const auto prepared = prepareReport(request, parent, false))
        reporting::reportModule()->designLoadedReport(parent);
}

} // namespace portfolio
