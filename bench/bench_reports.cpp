// Reports on a large book, without a window: the account statement ("Cari
// Ekstre") of one account with 10,000 movements, bound as the account
// movement window's "Yazdır" binds it, and the balance list of all accounts
// (report 7, "Bakiye Listesi (Tümü)") over 100,000 accounts and 1,000,000
// movements. Prints the time to open the statements, to prepare the pages and
// to write the PDF, the page count, the file size and the peak memory of the
// process after each step.
//   QT_QPA_PLATFORM=offscreen bench_reports [statement movements=10000] [accounts=100000] [all movements=1000000]
#include "AccountsPage.h"
#include "AppPaths.h"
#include "BenchSupport.h"
#include "Db.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "ReportProgress.h"
#include "ReportCatalogue.h"
#include "SafeApplication.h"
#include "Schema.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Rapor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using bench::peakMegabytes;

namespace {

// Account 1 gets `statementMovements`; the others spread over accounts 2..`accounts`.
void fillCompany(const QString &path, int statementMovements, int accounts, int allMovements)
{
    db::Database database;
    database.setFileName(path);
    database.open();
    db::Transaction tr(&database);
    QElapsedTimer timer;
    timer.start();
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do begin "
                             "insert into CARI_KART (ID, CARI_KODU, UNVANI, TEL_NO_1, GSM_NO, ADRES_1, ILCE, IL, VERGI_DAIRESI, "
                             "VERGI_NO, YETKILI) values (:i, '120.' || lpad(:i, 6, '0'), 'Şahin Ticaret ' || :i, "
                             "'0212 555 00 ' || mod(:i, 100), '0532 600 ' || mod(:i, 10000), 'Çarşı Cad. No: ' || mod(:i, 300), "
                             "'Kadıköy', 'İSTANBUL', 'Kadıköy', lpad(:i, 10, '0'), 'Ayşe Yılmaz'); i = i + 1; end end"),
                    {{QStringLiteral("n"), accounts}});
    std::printf("inserted %d accounts: %lld ms\n", accounts, timer.elapsed());
    timer.restart();
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n, mine integer = :mine, accounts integer = :accounts) as "
                             "declare i integer = 1; begin while (i <= n) do begin "
                             "insert into CARI_HAREKET (CARI_KART_ID, TARIH, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, "
                             "BORC_ALACAK, TUTAR, ISLEM_YERI, EKLEYEN) values ("
                             "iif(:i <= :mine, 1, 2 + mod(:i, :accounts - 1)), dateadd(mod(:i, 3650) day to date '2017-01-01'), "
                             "iif(mod(:i, 2) = 0, dateadd(mod(:i, 3650) + 30 day to date '2017-01-01'), null), "
                             "'Hareket açıklaması ' || :i, iif(mod(:i, 3) = 0, 'ÇEK', 'NAKİT'), 'EV' || :i, "
                             "iif(mod(:i, 4) = 0, 'A', 'B'), mod(:i * 37, 100000) / 100.0 + 1, 'CH', 'YÖNETİCİ'); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), allMovements},
                     {QStringLiteral("mine"), statementMovements},
                     {QStringLiteral("accounts"), accounts}});
    tr.commit();
    std::printf("inserted %d movements (%d on account 1): %lld ms\n", allMovements, statementMovements, timer.elapsed());
}


// The raw read of what the balance list prints: the 100,000 account rows'
// code, title and telephones, selected and fetched through db::Query.
double rawAccountFetchMs(db::Transaction *tr)
{
    QElapsedTimer timer;
    timer.start();
    db::Query q(tr, QStringLiteral("select CARI_KODU, UNVANI, TEL_NO_1, GSM_NO from CARI_KART"));
    qint64 characters = 0;
    for (bool row = q.open(); row; row = q.next())
        for (int c = 0; c < 4; ++c)
            characters += q.value(c).toString().size();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("raw fetch of the accounts' printed columns: %.1f ms (%lld characters)\n", ms, characters);
    return ms;
}

// The time from `started` until the report's preview comes up with its first
// page drawn; then it closes the preview, which stops the preparation, or
// (`untilLastPage`) waits for the last page and closes it then.
class FirstPageWatch : public QObject
{
public:
    explicit FirstPageWatch(const QElapsedTimer &started, bool untilLastPage = false)
        : m_started(started), m_untilLastPage(untilLastPage)
    {
        qApp->installEventFilter(this);
    }
    double ms = -1, lastMs = -1;
    int pagesThen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && ms < 0)
            if (auto *preview = qobject_cast<report::PreviewWindow *>(watched); preview && preview->pageCount() > 0) {
                ms = m_started.nsecsElapsed() / 1e6;
                pagesThen = preview->pageCount();
                if (m_untilLastPage)
                    closeWhenPrepared(preview);
                else
                    QTimer::singleShot(0, preview, &QDialog::reject);
            }
        return false;
    }

private:
    void closeWhenPrepared(report::PreviewWindow *preview)
    {
        QTimer::singleShot(10, preview, [this, preview] {
            if (preview->isPreparing())
                return closeWhenPrepared(preview);
            lastMs = m_started.nsecsElapsed() / 1e6;
            preview->reject();
        });
    }

    const QElapsedTimer &m_started;
    bool m_untilLastPage;
};

// Prepares the loaded template and writes it as a PDF; prints the figures.
void prepareAndWrite(TFrm_DataModule_Rapor &reports, const QString &pdf)
{
    QElapsedTimer timer;
    timer.start();
    const report::PreparedReport pages = reports.frxReport1->prepare();
    std::printf("prepare: %lld ms, %d pages; peak memory %.0f MB\n", timer.elapsed(), int(pages.pages.size()),
                peakMegabytes());
    timer.restart();
    QString error;
    if (!report::exportPdf(pages, pdf, &error)) {
        std::printf("PDF failed: %s\n", qPrintable(error));
        return;
    }
    std::printf("PDF: %lld ms, %.1f MB; peak memory %.0f MB\n", timer.elapsed(), QFileInfo(pdf).size() / 1048576.0,
                peakMegabytes());
}

} // namespace

int main(int argc, char **argv)
{
    ui::SafeApplication app(argc, argv);
    const int statementMovements = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const int accounts = std::max(2, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 100000);
    const int allMovements = std::max(statementMovements, argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 1000000);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    QDir(dir.path()).mkpath(QStringLiteral("Rapor"));
    for (const QString &file : QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(QStringLiteral(RAPOR_DIR "/") + file, dir.filePath(QStringLiteral("Rapor/") + file));
    data::AppPaths::setProgramFolderForTests(dir.path());
    const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
    bench::createCompanyDatabase(path);
    fillCompany(path, statementMovements, accounts, allMovements);
    bench::Registry registry(dir.filePath(QStringLiteral("FIRMA.FDB")));

    TFrm_DataModule module;
    module.openCompany(path);
    module.Tbl_Tanimlar->open();
    TFrm_DataModule_Rapor reports;
    std::printf("peak memory after opening the company: %.0f MB\n", peakMegabytes());

    {
        std::printf("-- Cari Ekstre, one account with %d movements\n", statementMovements);
        QElapsedTimer timer;
        timer.start();
        // As "Cari İşlemler >>" of the accounts page opens the account.
        module.pointMovementsToAccount(1, AccountsPage::kAccountMovementsSql);
        std::printf("movements opened: %lld ms\n", timer.elapsed());
        if (!reports.loadTemplate(QStringLiteral("Cari_Ekstre.fr3")))
            return 1;
        reports.bind(QStringLiteral("Fr_Rapor_Ust"), module.Ds_Cari_Hareket_Cari);
        reports.bind(QStringLiteral("Fr_Rapor_Alt"), module.Ds_Cari_Hareket);
        reports.frxReport1->bindDataset(QStringLiteral("Fr_Firma"), registry.firma.get());
        prepareAndWrite(reports, dir.filePath(QStringLiteral("Cari_Ekstre.pdf")));
        module.Tbl_Cari_Hareket->close();
        module.Tbl_Cari_Hareket_Cari->close();
    }

    {
        std::printf("-- Bakiye Listesi (Tümü), %d accounts, %d movements\n", accounts, allMovements);
        reporting::ReportInputs in;
        in.account = 1;
        in.accountGroup = 0;
        const reporting::ReportPlan plan = reporting::mainReportPlan(7, in);
        db::Dataset *balances = module.Tbl_Rapor;
        const double rawBefore = rawAccountFetchMs(balances->transaction());
        QElapsedTimer timer;
        timer.start();
        balances->close();
        balances->setSelectSql(plan.rapor.sql);
        for (auto it = plan.rapor.params.begin(); it != plan.rapor.params.end(); ++it)
            balances->setParam(it.key(), it.value());
        balances->prepare();
        balances->open();
        std::printf("statement opened: %lld ms; peak memory %.0f MB\n", timer.elapsed(), peakMegabytes());
        if (!reports.loadTemplate(plan.templateFile))
            return 1;
        reports.bind(QStringLiteral("Fr_Rapor"), module.Ds_Rapor);
        reports.frxReport1->bindDataset(QStringLiteral("Fr_Firma"), registry.firma.get());
        double firstPageMs = 0;
        {
            // As "Bakiye Listesi (Tümü)" of the accounts page shows it.
            FirstPageWatch watch(timer);
            report::previewWhilePreparing(*reports.frxReport1, nullptr, QStringLiteral("Genel Bakiye"));
            firstPageMs = watch.ms;
            std::printf("first page on screen: %.1f ms (%d pages laid out by then); peak memory %.0f MB\n", watch.ms,
                        watch.pagesThen, peakMegabytes());
        }
        {
            // The preview kept open until the last page: what it holds meanwhile.
            timer.restart();
            FirstPageWatch watch(timer, true);
            report::previewWhilePreparing(*reports.frxReport1, nullptr, QStringLiteral("Genel Bakiye"));
            std::printf("preview kept open: first page %.1f ms, last page %.1f ms; peak memory %.0f MB\n", watch.ms,
                        watch.lastMs, peakMegabytes());
        }
        prepareAndWrite(reports, dir.filePath(QStringLiteral("Genel_Bakiye.pdf")));
        timer.restart();
        const int pagesAgain = int(reports.frxReport1->prepare().pages.size());
        std::printf("prepare again, every row fetched already: %lld ms, %d pages\n", timer.elapsed(), pagesAgain);
        std::printf("rows: %d\n", balances->recordCount());
        balances->close();
        double rangeFirstRowsMs = 0;
        // For comparison: the rows read to the end from the card totals, and
        // summed from the movements as a date range needs (and as every balance
        // list did before).
        for (const auto &[label, query] : {std::pair{"card totals", plan.rapor},
                                           std::pair{"movement sums", reporting::balanceListFromMovements(7, in)}}) {
            timer.restart();
            balances->setSelectSql(query.sql);
            balances->prepare();
            balances->open();
            const qint64 firstRows = timer.elapsed();
            balances->fetchAll();
            std::printf("statement from the %s: first rows %lld ms, all %d rows %lld ms\n", label, firstRows,
                        balances->recordCount(), timer.elapsed());
            if (QLatin1String(label) == QLatin1String("movement sums"))
                rangeFirstRowsMs = double(firstRows);
            balances->close();
        }
        // The anchor, read before and after the list in this run; the faster read counts.
        const double rawMs = std::min(rawBefore, rawAccountFetchMs(balances->transaction()));
        bench::reportRatio("Bakiye Listesi tarih aralığıyla (hareket toplamları): ilk satırlar / ham cari okuma",
                           rangeFirstRowsMs, rawMs, bench::Better::Lower, 5.0);
        bench::reportRatio("Bakiye Listesi (Tümü) ilk sayfa / ham cari okuma", firstPageMs, rawMs, bench::Better::Lower, 5.0);
    }
    bench::reportPeak("bench_reports");
    return 0;
}
