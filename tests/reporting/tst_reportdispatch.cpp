// Reports run on a real company database with templates written into the
// program folder's Rapor: the "Raporlar" items (direct and through the
// "Sorgulama" window), the account movement window's menus, the due list,
// the variables templates print, and the messages instead of a report.
#include "CompanyFixture.h"
#include "ModalWindows.h"

#include "AmountInWords.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "PreviewWindow.h"
#include "ReportDesigner.h"
#include "DetailedFilter.h"
#include "ReportDispatch.h"
#include "ReportFilter.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_DataModule_Rapor.h"
#include "TFrm_Rapor_Filtre.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace reporting;
using testsupport::whenModalShows;

namespace {

// The template file for every report, slip and list that the tests open. init writes each one with
// its own name as its title text, so a preview shows which template was loaded.
const char *const kTemplateFiles[] = {
    "Cari_Ekstre.fr3", "Cari_Ekstre_Stok.fr3", "Cari_Ekstre_Devirli.fr3", "Cari_Ekstre_Devirli_Stok.fr3",
    "Cari_Ekstre_Aylik.fr3", "Mutabakat_Devirli.fr3", "Cari_Kart_Listesi.fr3", "Genel_Bakiye.fr3",
    "Cari_Etiket.fr3", "Zarf.fr3", "Kargo.fr3", "Cari_Hareket.fr3", "Cari_Hareket_Icmali.fr3",
    "Cari_Hareket_Aylik_Icmal.fr3", "Cari_Ekstre_Detayli.fr3", "Cek_Senet.fr3", "Mutabakat.fr3",
    "Tahsilat_Makbuzu.fr3", "Tediye_Makbuzu.fr3", "Borc_Dekontu.fr3", "Alacak_Dekontu.fr3", "Vade_Listesi.fr3"};

// Wraps bands in a minimal report: an A4 portrait page with 10 mm margins on every side.
// designedChangesPrintNextTime adds these margins to its expected position.
QString templateXml(const QString &bands)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" name=\"t\">"
                          "<page paper=\"A4\" orientation=\"portrait\" marginLeft=\"10\" marginTop=\"10\" "
                          "marginRight=\"10\" marginBottom=\"10\">%1</page></report>")
        .arg(bands);
}

// Formats Decimal through its own toString, so amounts compare as text such as "45.50". Any other
// value uses QVariant::toString.
QString cell(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<db::Decimal>())
        return v.value<db::Decimal>().toString();
    return v.toString();
}

// One column of every row of a dataset (nothing while it is closed).
QStringList column(db::Dataset *ds, const QString &name)
{
    QStringList values;
    // A closed dataset or an unknown column yields an empty list. A dataset that was skipped or
    // closed therefore compares equal to QStringList{}.
    if (!ds->isActive() || ds->fieldIndex(name) < 0)
        return values;
    // Reads each row by index with rowValue instead of moving through the dataset.
    for (int row = 0; row < ds->recordCount(); ++row)
        values << cell(ds->rowValue(row, name));
    return values;
}

// What a preview showed: caught while it is up, then closed. The catcher stops
// looking when it goes, so a preview that should not come cannot leak into the
// next test.
struct PreviewCatcher
{
    // The column to read from each report dataset while the preview is up. An empty name skips
    // that dataset, and its list stays empty.
    struct Columns
    {
        QString rapor, ust, alt, detay;
    };

    // Polls every 5 ms and ignores any modal window that is not a PreviewWindow, such as the
    // filter window. The timer is a member, so polling stops when the catcher goes out of scope.
    explicit PreviewCatcher(Columns columns = {}) : m_columns(columns)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *preview = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            // Reads everything before reject(), because the report code closes its datasets only
            // after the preview ends.
            catchPreview();
            pages = preview->report();
            // Rejecting ends the preview's modal loop, so the report call in the test can return.
            preview->reject();
        });
        m_timer.start(5);
    }

    // Counts the preview and records the loaded template's file name and its prepared text. It
    // also records the chosen columns of the four report datasets, the slip dataset's master, and
    // the dataset bound under each name.
    void catchPreview()
    {
        ++shown;
        // Reads the global module pointers, which point at the modules that init creates.
        TFrm_DataModule_Rapor *module = Frm_DataModule_Rapor;
        file = QFileInfo(module->frxReport1->fileName()).fileName();
        text = module->frxReport1->prepare().toText();
        TFrm_DataModule *dm = Frm_DataModule;
        if (!m_columns.rapor.isEmpty())
            rapor = column(dm->Tbl_Rapor, m_columns.rapor);
        if (!m_columns.ust.isEmpty())
            ust = column(dm->Tbl_Rapor_Ust, m_columns.ust);
        if (!m_columns.alt.isEmpty())
            alt = column(dm->Tbl_Rapor_Alt, m_columns.alt);
        if (!m_columns.detay.isEmpty())
            detay = column(dm->Tbl_Hareket_Detay, m_columns.detay);
        // The slip-line dataset's master at the moment of the preview. Stock statements expect
        // Ds_Rapor_Alt or Ds_Cari_Hareket here, depending on where the report ran.
        slipMaster = dm->Tbl_Hareket_Detay->masterSource();
        for (const QString &name : TFrm_DataModule_Rapor::datasetNames())
            bound.insert(name, module->boundDataset(name));
        // A name the value hook does not answer shows as "?". That keeps it apart from a null
        // answer, which the date tests expect when no date was typed.
        start = module->frxReport1GetValue(QStringLiteral("Baslangic_Tarihi")).value_or(QVariant(QStringLiteral("?")));
        end = module->frxReport1GetValue(QStringLiteral("bitis_tarihi")).value_or(QVariant(QStringLiteral("?")));
    }

    // The number of previews seen. The tests expect 1 for a report and 0 when a message appears
    // instead.
    int shown = 0;
    QString file, text;
    report::PreparedReport pages; // as the preview showed them
    QStringList rapor, ust, alt, detay;
    db::DataSource *slipMaster = nullptr;
    QHash<QString, db::Dataset *> bound;
    QVariant start, end;

private:
    Columns m_columns;
    QTimer m_timer;
};

// Types the four dates ("" leaves an editor empty) into the "Sorgulama" window
// that the next report opens, then presses "Raporla" (and "Kapat" when it stays open).
void answerFilter(const QStringList &dates, bool *stayedOpen = nullptr)
{
    // Registers a handler for the next TFrm_Rapor_Filtre to appear modally. The caller then starts
    // the report that opens the window.
    whenModalShows<TFrm_Rapor_Filtre>([dates, stayedOpen](TFrm_Rapor_Filtre *w) {
        QLineEdit *edits[] = {w->ftarih, w->etarih, w->fvtarih, w->evtarih};
        // dates.value(i) gives an empty string past the list's end. Dots are removed, so
        // "01.02.2026" is typed as "01022026".
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(edits[i], QString(dates.value(i)).remove(QLatin1Char('.')));
        w->btnRaporla->click();
        // Whether the window is still visible right after "Raporla". It stays open when the dates
        // are refused, as aRangeNeedsBothDates expects.
        if (stayedOpen)
            *stayedOpen = w->isVisible();
        // Closes a window that stayed open, so its modal loop ends and the test goes on.
        if (w->isVisible())
            w->btnKapat->click();
    });
}

} // namespace

// Runs the dispatch functions against a company database. QTEST_MAIN provides the QApplication
// that the modal windows need.
class TestReportDispatch : public QObject
{
    Q_OBJECT
private:
    // The fixture lives for the whole test case. The two modules are rebuilt in init and destroyed
    // in cleanup, so each test starts with fresh modules.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
    std::unique_ptr<TFrm_DataModule_Rapor> m_reports;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // The Rapor folder under the program folder, where init writes the templates and where tests
    // rewrite or remove them.
    QString rapor(const QString &file) const { return m_company->programFolder() + QStringLiteral("/Rapor/") + file; }

    // Truncates the file, so a test's own template replaces the one init wrote. A failed open ends
    // only this helper, through QVERIFY.
    void writeTemplate(const QString &file, const QString &bands)
    {
        QFile f(rapor(file));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(templateXml(bands).toUtf8());
    }

    // The accounts page with `account` focused in the list of all accounts and `group` in the tree.
    void focus(int account, int group)
    {
        db::Dataset *groups = dm()->Tbl_Cari_Grup_Liste;
        // Opens the group list and moves to the group, failing if that PR_ID is missing.
        groups->open();
        QVERIFY(groups->locate(QStringLiteral("PR_ID"), group));
        db::Dataset *accounts = dm()->Tbl_Cari_Liste;
        // Reopens the accounts with a fixed statement ordered by ID, so locate finds the account
        // whatever order it had before.
        accounts->close();
        accounts->setSelectSql(QStringLiteral("select * from CARI_KART order by ID"));
        accounts->open();
        QVERIFY(accounts->locate(QStringLiteral("ID"), account));
    }

    // The account movement window's datasets on `account`, focused on `movement`.
    void pointMovements(int account, int movement = 0)
    {
        // Points the movement window at the account, ordered by date and then ID. A movement of 0
        // leaves the current record where the reopen put it.
        dm()->pointMovementsToAccount(account, QStringLiteral("select * from CARI_HAREKET\nwhere cari_kart_id=:id\norder by TARIH, ID"));
        if (movement)
            QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), movement));
    }

    void verifyReportDatasetsClosed()
    {
        // Each report run must close all four datasets it filled. The failing dataset's name goes
        // into the message.
        for (db::Dataset *ds : {dm()->Tbl_Rapor, dm()->Tbl_Rapor_Ust, dm()->Tbl_Rapor_Alt, dm()->Tbl_Hareket_Detay})
            QVERIFY2(!ds->isActive(), qPrintable(ds->objectName()));
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        // The fixture resets the database first. The inserts below then run each time on an empty
        // company.
        m_company->reset();
        // Group 1: Zeta (code with a quote, debtor 120), Alfa (balanced), "bos hesap" (no movements);
        // group 2: Beta (creditor 45.50).
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, 0, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 0, 'Tedarikçiler'); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (1, 'O''NEIL', 'Zeta Ltd', 1); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (2, 'ALF', 'Alfa Gıda', 1); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (3, 'BET', 'Beta Yapı', 2); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (4, 'BOS', 'bos hesap', 1); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, BORC_ALACAK, TUTAR, EVRAK_TIPI, ISLEM_YERI) "
            "values (10, 1, '2026-01-05', '2026-02-05', 'B', 100, 'FATURA', 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, EVRAK_TIPI, ISLEM_YERI) "
            "values (11, 1, '2026-02-10', 'A', 30, 'TAHSILAT', 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, BORC_ALACAK, TUTAR, EVRAK_TIPI, ISLEM_YERI) "
            "values (12, 1, '2026-03-01', '2026-04-01', 'B', 50, 'FATURA', 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, EVRAK_TIPI, ISLEM_YERI) "
            "values (20, 2, '2026-01-20', 'A', 80, 'TAHSILAT', 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, EVRAK_TIPI, ISLEM_YERI) "
            "values (21, 2, '2026-02-01', 'B', 80, 'FATURA', 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, EVRAK_TIPI, ISLEM_YERI) "
            "values (30, 3, '2026-02-15', 'A', 45.5, 'TAHSILAT', 'CH'); "
            "end"));
        // The Rapor folder has to exist before any template can be written into it.
        QDir(m_company->programFolder()).mkpath(QStringLiteral("Rapor"));
        for (const char *file : kTemplateFiles) {
            const QString name = QString::fromLatin1(file);
            writeTemplate(name, QStringLiteral("<reportTitle height=\"10\"><text x=\"0\" y=\"0\" width=\"190\" "
                                               "height=\"6\">%1</text></reportTitle>")
                                    .arg(name));
        }
        // The modules are built after the data and templates exist. reportNumber goes back to 0,
        // so tests that read it see only what their own run stored.
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_reports = std::make_unique<TFrm_DataModule_Rapor>();
        reportNumber = 0;
        // Focuses account 1 in group 1 while the tree stands on group 2. Reports that follow the
        // account's group and reports that follow the tree's group then return different cards.
        focus(1, 2);
    }

    void cleanup()
    {
        // The reports module is destroyed before the registry it binds Tbl_Firmalar from.
        m_reports.reset();
        m_registry.reset();
        // Restores the global hooks that tests replace, so a designer or detailed-filter stub
        // cannot leak into the next test.
        designReport = nullptr;
        openDetailedFilter = openDetailedReportFilter;
    }

    // The direct items run at once on the focused account, or on its group
    // (not the tree's), and close their datasets afterwards.
    void directReports_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("movements");
        // Account 1's statement has its three movements in date order. The expected lists are
        // CARI_KODU for the top and ID for the detail.
        QTest::newRow("0 statement") << 0 << "Cari_Ekstre.fr3" << QStringList{"O'NEIL"} << QStringList{"10", "11", "12"};
        // Report 4 follows the focused account's group 1, not the tree's group 2, so BET is
        // absent.
        QTest::newRow("4 cards of the account's group")
            << 4 << "Cari_Kart_Listesi.fr3" << QStringList{"ALF", "BOS", "O'NEIL"} << QStringList{};
        QTest::newRow("5 all cards by upper-cased title")
            << 5 << "Cari_Kart_Listesi.fr3" << QStringList{"ALF", "BET", "BOS", "O'NEIL"} << QStringList{};
        QTest::newRow("12 labels of the account's group")
            << 12 << "Cari_Etiket.fr3" << QStringList{"ALF", "BOS", "O'NEIL"} << QStringList{};
        // The company database compares titles without regard to case, so both orders agree here.
        QTest::newRow("13 all labels by title as stored")
            << 13 << "Cari_Etiket.fr3" << QStringList{"ALF", "BET", "BOS", "O'NEIL"} << QStringList{};
        QTest::newRow("14 envelope") << 14 << "Zarf.fr3" << QStringList{"O'NEIL"} << QStringList{};
        QTest::newRow("15 cargo label") << 15 << "Kargo.fr3" << QStringList{"O'NEIL"} << QStringList{};
    }

    void directReports()
    {
        QFETCH(int, number);
        QFETCH(QString, file);
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, movements);
        // Reads CARI_KODU from the top dataset and ID from the detail. The main dataset and the
        // slip lines are skipped.
        PreviewCatcher caught({{}, QStringLiteral("CARI_KODU"), QStringLiteral("ID"), {}});
        runMainReport(number);
        QCOMPARE(caught.shown, 1);
        QCOMPARE(caught.file, file);
        QCOMPARE(caught.ust, accounts);
        QCOMPARE(caught.alt, movements);
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Rapor_Ust")), dm()->Tbl_Rapor_Ust);
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Firma")), m_registry->Tbl_Firmalar);
        // Only the statement (0) and the envelope and cargo label (14 and 15) bind a detail
        // dataset.
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Rapor_Alt")) != nullptr, number == 0 || number == 14 || number == 15);
        verifyReportDatasetsClosed();
    }

    // Prepared from a template that walks the bound master and detail: the
    // statement's account and its movements in date order.
    void statementEndToEnd()
    {
        // The detail band is nested inside the master band, so each account line is followed by
        // its movements.
        writeTemplate(QStringLiteral("Cari_Ekstre.fr3"),
                      QStringLiteral("<data dataset=\"Fr_Rapor_Ust\" height=\"6\">"
                                     "<text x=\"0\" y=\"0\" width=\"60\" height=\"6\">Hesap [Fr_Rapor_Ust.\"CARI_KODU\"]</text>"
                                     "<data dataset=\"Fr_Rapor_Alt\" height=\"6\">"
                                     "<text x=\"0\" y=\"0\" width=\"30\" height=\"6\">Hareket [Fr_Rapor_Alt.\"ID\"]</text>"
                                     "<text x=\"40\" y=\"0\" width=\"30\" height=\"6\">[Fr_Rapor_Alt.\"BORC_ALACAK\"]</text>"
                                     "</data></data>"));
        PreviewCatcher caught;
        runMainReport(0);
        QCOMPARE(caught.shown, 1);
        // Items on one band row appear in the text joined by ';', as "Hareket 10;B" shows. The
        // text's first line is left out of the comparison.
        const QStringList lines = caught.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(1), (QStringList{"Hesap O'NEIL", "Hareket 10;B", "Hareket 11;A", "Hareket 12;B"}));
    }

    void emptyStatementWarns_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("statement") << 0;
        QTest::newRow("statement with stock lines") << 24;
    }

    void emptyStatementWarns()
    {
        QFETCH(int, number);
        // Account 4 has no movements, so the statement warns instead of showing a preview.
        focus(4, 1);
        ui::MessageRecorder recorder;
        PreviewCatcher caught;
        runMainReport(number);
        QCOMPARE(caught.shown, 0);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("Cari Hareket Bulunamadı."));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
        verifyReportDatasetsClosed();
        // After the warning, the slip dataset is back on the movement window's Ds_Cari_Hareket,
        // even for 24, which moves it elsewhere while printing.
        QCOMPARE(dm()->Tbl_Hareket_Detay->masterSource(), dm()->Ds_Cari_Hareket);
    }

    // The reports that ask for dates, through the "Sorgulama" window. The focused
    // account is 1 (group 1); the tree stands on group 2.
    void filterReports_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("dates"); // movement from, to, due from, to
        QTest::addColumn<QString>("raporColumn");
        QTest::addColumn<QStringList>("raporRows");
        QTest::addColumn<QStringList>("ustRows");   // CARI_KODU
        QTest::addColumn<QString>("altColumn");
        QTest::addColumn<QStringList>("altRows");
        // Each list holds four dates: movement from, movement to, due from, due to. An empty entry
        // leaves that editor blank.
        const QStringList none{"", "", "", ""};
        const QStringList febMar{"01.02.2026", "31.03.2026", "", ""};
        const QStringList dueMarApr{"", "", "01.03.2026", "30.04.2026"};
        const QStringList january{"01.01.2026", "31.01.2026", "", ""};

        QTest::newRow("1 no dates: nothing carried over, all movements")
            << 1 << none << "BORCTOPLAM" << QStringList{"0.00"} << QStringList{"O'NEIL"} << "ID"
            << QStringList{"10", "11", "12"};
        // Movement 10 (debit 100, dated 5 January) falls before the range, so it is carried over
        // as 100.00. Movements 11 and 12 are inside the range.
        QTest::newRow("1 carried over from before February")
            << 1 << febMar << "BORCTOPLAM" << QStringList{"100.00"} << QStringList{"O'NEIL"} << "ID"
            << QStringList{"11", "12"};
        // Only movement 12 falls due between 1 March and 30 April. It is dated 1 March, so its
        // month is 3, and without a movement range nothing is carried over.
        QTest::newRow("2 due range only: nothing carried over") << 2 << dueMarApr << "ALACAKTOPLAM" << QStringList{"0.00"}
                                          << QStringList{"O'NEIL"} << "AY_DEGER" << QStringList{"3"};
        QTest::newRow("25 carried over with stock lines")
            << 25 << febMar << "ALACAKTOPLAM" << QStringList{"0.00"} << QStringList{"O'NEIL"} << "ID"
            << QStringList{"11", "12"};
        // Within February and March, account 1's debits come to movement 12's 50.00. Its 100.00
        // from January is carried over in the main dataset.
        QTest::newRow("3 reconciliation totals within the dates")
            << 3 << febMar << "BORCTOPLAM" << QStringList{"100.00"} << QStringList{"O'NEIL"} << "BORCTOPLAM"
            << QStringList{"50.00"};
        // Account 4 in group 1 has no movements, so the exists clause leaves it out.
        QTest::newRow("6 account's group") << 6 << none << "CARI_KODU" << QStringList{"ALF", "O'NEIL"} << QStringList{}
                                           << "" << QStringList{};
        QTest::newRow("7 all") << 7 << none << "CARI_KODU" << QStringList{"ALF", "BET", "O'NEIL"} << QStringList{} << ""
                               << QStringList{};
        // Only movements 10 (account 1) and 20 (account 2) are dated in January. BET's only
        // movement is on 15 February.
        QTest::newRow("7 all in January") << 7 << january << "CARI_KODU" << QStringList{"ALF", "O'NEIL"}
                                          << QStringList{} << "" << QStringList{};
        QTest::newRow("7 all due in March-April")
            << 7 << dueMarApr << "CARI_KODU" << QStringList{"O'NEIL"} << QStringList{} << "" << QStringList{};
        QTest::newRow("8 debtors of the group") << 8 << none << "CARI_KODU" << QStringList{"O'NEIL"} << QStringList{}
                                                << "" << QStringList{};
        // Alfa's 80 debit and 80 credit cancel out, so it is neither creditor nor debtor. Zeta is
        // a debtor.
        QTest::newRow("9 creditors of the group: the balanced one is in neither")
            << 9 << none << "CARI_KODU" << QStringList{} << QStringList{} << "" << QStringList{};
        // In January, Alfa has only its 80 credit (movement 20), which makes it a creditor within
        // that range.
        QTest::newRow("9 creditors of the group in January")
            << 9 << january << "CARI_KODU" << QStringList{"ALF"} << QStringList{} << "" << QStringList{};
        QTest::newRow("10 all debtors") << 10 << none << "CARI_KODU" << QStringList{"O'NEIL"} << QStringList{} << ""
                                        << QStringList{};
        QTest::newRow("11 all creditors") << 11 << none << "CARI_KODU" << QStringList{"BET"} << QStringList{} << ""
                                          << QStringList{};
        QTest::newRow("16 tree's group") << 16 << none << "" << QStringList{} << QStringList{"BET"} << "ID"
                                         << QStringList{"30"};
        // With report 17 the top holds every card. The detail follows the first card, ALF, whose
        // only movement between February and March is movement 21.
        QTest::newRow("17 all, movements of the first") << 17 << febMar << "" << QStringList{}
                                                        << QStringList{"ALF", "BET", "BOS", "O'NEIL"} << "ID"
                                                        << QStringList{"21"};
        QTest::newRow("20 tree's group by kind") << 20 << none << "EVRAK_TIPI" << QStringList{"TAHSILAT"}
                                                 << QStringList{"BET"} << "ALACAK_TUTAR" << QStringList{"45.50"};
        // FATURA debits add up to 100 + 50 + 80 = 230.00. TAHSILAT movements carry no debit.
        QTest::newRow("21 all by kind") << 21 << none << "BORC_TUTAR" << QStringList{"230.00", "0.00"}
                                        << QStringList{"ALF", "BET", "BOS", "O'NEIL"} << "EVRAK_TIPI"
                                        << QStringList{"FATURA", "TAHSILAT"};
        QTest::newRow("22 tree's group by month") << 22 << none << "AY_DEGER" << QStringList{"2"} << QStringList{"BET"}
                                                  << "AY_DEGER" << QStringList{"2"};
        // In February the debits are movement 21's 80.00, and in March movement 12's 50.00. The
        // detail column AY_DEGER shows the first row's month, 2.
        QTest::newRow("23 all by month in February-March")
            << 23 << febMar << "BORC_TUTAR" << QStringList{"80.00", "50.00"} << QStringList{"ALF", "BET", "BOS", "O'NEIL"}
            << "AY_DEGER" << QStringList{"2"};
    }

    void filterReports()
    {
        QFETCH(int, number);
        QFETCH(QStringList, dates);
        QFETCH(QString, raporColumn);
        QFETCH(QStringList, raporRows);
        QFETCH(QStringList, ustRows);
        QFETCH(QString, altColumn);
        QFETCH(QStringList, altRows);
        PreviewCatcher caught({raporColumn, QStringLiteral("CARI_KODU"), altColumn, {}});
        answerFilter(dates);
        runMainReport(number);
        // The report number is stored for the filter window, whatever the report does next.
        QCOMPARE(reportNumber, number);
        QCOMPARE(caught.shown, 1);
        // The template does not depend on the inputs, so empty inputs give the expected file.
        QCOMPARE(caught.file, mainReportPlan(number, {}).templateFile);
        if (!raporColumn.isEmpty())
            QCOMPARE(caught.rapor, raporRows);
        QCOMPARE(caught.ust, ustRows);
        if (!altColumn.isEmpty())
            QCOMPARE(caught.alt, altRows);
        // While the window is open its movement dates are the start and end variables.
        QCOMPARE(caught.start, dates[0].isEmpty() ? QVariant() : QVariant(QDate::fromString(dates[0], "dd.MM.yyyy")));
        QCOMPARE(caught.end, dates[1].isEmpty() ? QVariant() : QVariant(QDate::fromString(dates[1], "dd.MM.yyyy")));
        // Once the filter window is closed, the date range is no longer active.
        QVERIFY(!dateRangeActive());
        verifyReportDatasetsClosed();
    }

    // A balance beyond what numeric(9,2) holds still ranks its account.
    void largeBalancesStayInTheLists()
    {
        // A 30,000,000 debit turns Beta from a creditor of 45.50 into a debtor of 29,999,954.50.
        // That balance has eight integer digits, more than numeric(9,2) allows.
        m_company->exec(QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, "
                                       "EVRAK_TIPI, ISLEM_YERI) values (31, 3, '2026-02-16', 'B', 30000000, 'FATURA', 'CH')"));
        PreviewCatcher caught({QStringLiteral("CARI_KODU"), {}, {}, {}});
        answerFilter({"", "", "", ""});
        runMainReport(10);
        QCOMPARE(caught.shown, 1);
        // Report 10 lists all debtors, so Beta now joins Zeta.
        QCOMPARE(caught.rapor, (QStringList{"BET", "O'NEIL"}));
    }

    // The reports and the due list's filter (50) alike.
    void aRangeNeedsBothDates_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("message");
        const QString movement = QStringLiteral("İşlem tarihi aralığı için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
        const QString due = QStringLiteral("Vade tarihi aralığı için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
        QTest::newRow("movement start only") << 1 << QStringList{"01.02.2026", "", "", ""} << movement;
        QTest::newRow("movement end only") << 1 << QStringList{"", "31.03.2026", "", ""} << movement;
        QTest::newRow("due start only") << 1 << QStringList{"", "", "01.03.2026", ""} << due;
        QTest::newRow("due end only, movement range whole")
            << 1 << QStringList{"01.02.2026", "31.03.2026", "", "30.04.2026"} << due;
        // kDueListFilter is the number that the due list's filter uses with the same window.
        QTest::newRow("due list, due start only") << int(kDueListFilter) << QStringList{"", "", "01.03.2026", ""} << due;
        QTest::newRow("due list, movement start only")
            << int(kDueListFilter) << QStringList{"01.02.2026", "", "", ""} << movement;
    }

    void aRangeNeedsBothDates()
    {
        QFETCH(int, number);
        QFETCH(QStringList, dates);
        QFETCH(QString, message);
        ui::MessageRecorder recorder;
        PreviewCatcher caught;
        bool stayedOpen = false;
        answerFilter(dates, &stayedOpen);
        if (number == kDueListFilter) {
            // The due list's filter opens through openReportFilter with the number stored first,
            // not through runMainReport.
            reportNumber = number;
            openReportFilter();
        } else {
            runMainReport(number);
        }
        // A refused range keeps the window open with a single warning, and no report runs.
        QVERIFY(stayedOpen);
        QCOMPARE(caught.shown, 0);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, message);
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        verifyReportDatasetsClosed();
    }

    // A missing template is named, and the template loaded before does not run in its place.
    void missingTemplateNamesTheFile()
    {
        {
            // The inner scope ends this catcher before the next one starts. The run leaves
            // Cari_Etiket.fr3 as the last template loaded.
            PreviewCatcher caught;
            runMainReport(13); // loads Cari_Etiket.fr3
            QCOMPARE(caught.shown, 1);
        }
        QVERIFY(QFile::remove(rapor(QStringLiteral("Cari_Kart_Listesi.fr3"))));
        ui::MessageRecorder recorder;
        PreviewCatcher caught;
        runMainReport(5);
        QCOMPARE(caught.shown, 0);
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.last().text.contains(QStringLiteral("Cari_Kart_Listesi.fr3")), qPrintable(recorder.last().text));
        QVERIFY(recorder.last().text.contains(QStringLiteral("bulunamadı")));
        // The failed load leaves the report with no template, so Cari_Etiket.fr3 cannot print in
        // place of the missing file.
        QVERIFY(!m_reports->frxReport1->hasTemplate());
        verifyReportDatasetsClosed();
    }

    // "Makbuz" and "Dekont" follow the focused movement's side; the amount in
    // words is the focused movement's.
    void movementWindowPrint_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("movement");
        QTest::addColumn<QString>("file");
        // Movement 12 is side B and gives the payment receipt. Movement 11 is side A and gives the
        // collection receipt.
        QTest::newRow("receipt of a debit") << "Makbuz" << 12 << "Tediye_Makbuzu.fr3";
        QTest::newRow("receipt of a credit") << "Makbuz" << 11 << "Tahsilat_Makbuzu.fr3";
        QTest::newRow("slip of a debit") << "Dekont" << 10 << "Borc_Dekontu.fr3";
        QTest::newRow("slip of a credit") << "Dekont" << 11 << "Alacak_Dekontu.fr3";
        QTest::newRow("statement") << "Cari Ekstre" << 11 << "Cari_Ekstre.fr3";
        QTest::newRow("reconciliation") << "Mutabakat" << 10 << "Mutabakat.fr3";
    }

    void movementWindowPrint()
    {
        QFETCH(QString, entry);
        QFETCH(int, movement);
        QFETCH(QString, file);
        // The template prints the account's code and TUTAR_YAZI, which the value hook answers from
        // the focused movement.
        writeTemplate(file, QStringLiteral("<reportTitle height=\"10\"><text x=\"0\" y=\"0\" width=\"190\" height=\"6\">"
                                           "[Fr_Rapor_Ust.\"CARI_KODU\"] [TUTAR_YAZI]</text></reportTitle>"));
        pointMovements(1, movement);
        // Reads the focused movement's amount before printing, to build the expected words with
        // Yazi_TL.
        const double amount = dm()->Tbl_Cari_Hareket->field(QStringLiteral("TUTAR")).asDouble();
        PreviewCatcher caught;
        printMovementReport(entry);
        QCOMPARE(caught.shown, 1);
        QCOMPARE(caught.file, file);
        QVERIFY2(caught.text.contains(QStringLiteral("O'NEIL ") + Yazi_TL(amount).trimmed()), qPrintable(caught.text));
        // From the movement window, the names are bound to that window's own datasets, not to the
        // report datasets.
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Rapor_Ust")), dm()->Tbl_Cari_Hareket_Cari);
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Rapor_Alt")), dm()->Tbl_Cari_Hareket);
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Firma")), m_registry->Tbl_Firmalar);
        // The preview leaves the focused movement where it was.
        QCOMPARE(dm()->Tbl_Cari_Hareket->value(QStringLiteral("ID")).toInt(), movement);
    }

    // The window's grid may have the server list the movements in another order;
    // the statement still prints them by date, and the list gets its order back.
    void movementWindowStatementPrintsByDate()
    {
        writeTemplate(QStringLiteral("Cari_Ekstre.fr3"),
                      QStringLiteral("<data dataset=\"Fr_Rapor_Alt\" height=\"6\">"
                                     "<text x=\"0\" y=\"0\" width=\"30\" height=\"6\">[Fr_Rapor_Alt.\"ID\"]</text></data>"));
        pointMovements(1, 11);
        db::Dataset *movements = dm()->Tbl_Cari_Hareket;
        // The movement list is reordered by TUTAR and reopened on movement 11, as the window's
        // grid might do.
        const QVector<db::OrderKey> byAmount{{QStringLiteral("TUTAR"), true}};
        movements->setServerOrder(byAmount);
        movements->reopenOnSameRecord();
        PreviewCatcher caught;
        printMovementReport(QStringLiteral("Cari Ekstre"));
        QCOMPARE(caught.shown, 1);
        // The print still runs in date order: 10, 11, 12.
        QCOMPARE(caught.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1), (QStringList{"10", "11", "12"}));
        QCOMPARE(movements->appliedServerOrder(), byAmount);
        // Afterwards the list keeps its amount order, 10 (100), 12 (50), 11 (30), and stays on
        // movement 11.
        QCOMPARE(movements->rowValue(0, QStringLiteral("ID")).toInt(), 10);
        QCOMPARE(movements->rowValue(1, QStringLiteral("ID")).toInt(), 12);
        QCOMPARE(movements->value(QStringLiteral("ID")).toInt(), 11);
    }

    void movementWindowRefusals_data()
    {
        QTest::addColumn<bool>("design");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const QString none = QStringLiteral("Kayıt bulunamadı.");
        const int info = int(ui::MsgIcon::Information), warning = int(ui::MsgIcon::Warning);
        // Account 4 has no movements, so each entry gives the information message.
        QTest::newRow("print on an empty list") << false << "Cari Ekstre" << 4 << none << info;
        QTest::newRow("receipt on an empty list") << false << "Makbuz" << 4 << none << info;
        QTest::newRow("stock statement on an empty list") << false << "Cari Ekstre Stoklu" << 4 << none << info;
        QTest::newRow("design stock statement on an empty list") << true << "Cari Ekstre Stoklu" << 4 << none << info;
        // Account 5's only movement has side '-', so neither a receipt nor a slip can be chosen.
        QTest::newRow("receipt of a movement without effect")
            << false << "Makbuz" << 5 << "Bu hareket borç ya da alacak hareketi değil; makbuz yazdırılamaz." << warning;
        QTest::newRow("slip of a movement without effect")
            << false << "Dekont" << 5 << "Bu hareket borç ya da alacak hareketi değil; dekont yazdırılamaz." << warning;
    }

    void movementWindowRefusals()
    {
        QFETCH(bool, design);
        QFETCH(QString, entry);
        QFETCH(int, account);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // Card 5 and its '-' movement are added for each row. init resets the database, so the IDs
        // never collide.
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (5, 'NTR', 'Nötr', 1)"));
        m_company->exec(QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                                       "values (50, 5, '2026-02-01', '-', 10, 'CH')"));
        pointMovements(account);
        QStringList designed;
        // A designer stub that only records paths. An empty list afterwards shows the designer was
        // never opened.
        designReport = [&designed](const QString &path, QWidget *) { designed << path; };
        ui::MessageRecorder recorder;
        PreviewCatcher caught;
        // Runs the design or print entry for the row. Either way, only the message may appear.
        design ? designMovementReport(entry) : printMovementReport(entry);
        QCOMPARE(caught.shown, 0);
        QVERIFY(designed.isEmpty());
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, message);
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(int(recorder.last().icon), icon);
    }

    // The design items other than the stock statement open the designer on an
    // empty list too; without a designer the template shows in the preview.
    void movementWindowDesign()
    {
        // Account 4 has no movements, and design still goes ahead for these entries.
        pointMovements(4);
        QStringList designed;
        designReport = [&designed](const QString &path, QWidget *) { designed << path; };
        designMovementReport(QStringLiteral("Tediye Makbuzu"));
        designMovementReport(QStringLiteral("Borç Dekontu"));
        QCOMPARE(designed, (QStringList{rapor(QStringLiteral("Tediye_Makbuzu.fr3")), rapor(QStringLiteral("Borc_Dekontu.fr3"))}));
        // The design left the movement dataset bound as Fr_Rapor_Alt, so the designer can offer
        // its fields.
        QCOMPARE(m_reports->boundDataset(QStringLiteral("Fr_Rapor_Alt")), dm()->Tbl_Cari_Hareket);

        // With no designer, the design entry shows the template in the preview.
        designReport = nullptr;
        PreviewCatcher caught;
        designMovementReport(QStringLiteral("Alacak Dekontu"));
        QCOMPARE(caught.shown, 1);
        QCOMPARE(caught.file, QStringLiteral("Alacak_Dekontu.fr3"));
    }

    // Designing a template that is missing opens the designer on the empty report, named
    // for the missing file so that saving creates it; printing it still says it is missing.
    void designingAMissingTemplateStartsItEmpty()
    {
        pointMovements(4);
        QVERIFY(QFile::remove(rapor(QStringLiteral("Tediye_Makbuzu.fr3"))));
        QStringList designed;
        bool hadTemplate = true;
        // Captures whether the report held a template at the moment the designer opened.
        designReport = [&](const QString &path, QWidget *) {
            designed << path;
            hadTemplate = m_reports->frxReport1->hasTemplate();
        };
        ui::MessageRecorder recorder;
        designMovementReport(QStringLiteral("Tediye Makbuzu"));
        // A missing template gives no message when designing, unlike printing.
        QCOMPARE(recorder.messages().size(), 0);
        QCOMPARE(designed, QStringList{rapor(QStringLiteral("Tediye_Makbuzu.fr3"))});
        QVERIFY(!hadTemplate); // the designer starts it from the empty report
        designReport = nullptr;
    }

    // "Tasarla" in the preview opens the designer on the template shown and
    // then shows the report as the saved template prints it; without a
    // designer the preview has no such button.
    void previewRedesignsItsReport()
    {
        writeTemplate(QStringLiteral("Cari_Ekstre.fr3"),
                      QStringLiteral("<reportTitle height=\"10\"><text x=\"0\" y=\"0\" width=\"100\" height=\"6\">"
                                     "Eski başlık</text></reportTitle>"));
        // The first visit to the designer saves nothing, the second changes the title.
        QStringList designed;
        // The first visit returns without changes. The second edits the first object of the first
        // page's title band and sets the template back.
        designReport = [&designed](const QString &path, QWidget *) {
            designed << path;
            if (designed.size() == 1)
                return;
            report::ReportTemplate edited = Frm_DataModule_Rapor->frxReport1->reportTemplate();
            edited.pages[0].reportTitle->objects[0].text = QStringLiteral("Yeni başlık");
            Frm_DataModule_Rapor->frxReport1->setTemplate(edited);
        };
        QStringList shown;
        bool designOffered = false;
        bool keptPages = false;
        testsupport::whenModalShows<report::PreviewWindow>([&](report::PreviewWindow *preview) {
            auto *design = preview->findChild<QToolButton *>(QStringLiteral("designButton"));
            designOffered = design->isVisibleTo(preview);
            // The style pointer of the first item tells whether the pages were prepared again.
            // Pages prepared again would hold new style objects.
            const report::ItemStyle *firstStyle = preview->report().pages.at(0).items.at(0).style.get();
            shown << preview->report().toText();
            design->click();
            // Unchanged: the pages shown stay, not prepared again.
            keptPages = preview->report().pages.at(0).items.at(0).style.get() == firstStyle;
            // The second click changes the title, so the preview must show the newly prepared
            // text.
            design->click();
            shown << preview->report().toText();
            preview->reject();
        });
        runMainReport(0);
        QVERIFY(designOffered);
        QVERIFY(keptPages);
        // Both visits received the same template path.
        QCOMPARE(designed, QStringList(2, rapor(QStringLiteral("Cari_Ekstre.fr3"))));
        QVERIFY(shown.value(0).contains(QStringLiteral("Eski başlık")));
        QVERIFY(shown.value(1).contains(QStringLiteral("Yeni başlık")));

        designReport = nullptr;
        // With designReport cleared, the design button must be hidden in the preview.
        testsupport::whenModalShows<report::PreviewWindow>([&](report::PreviewWindow *preview) {
            designOffered = preview->findChild<QToolButton *>(QStringLiteral("designButton"))->isVisibleTo(preview);
            preview->reject();
        });
        runMainReport(0);
        QVERIFY(!designOffered);
    }

    // The account movement window's "Çıktı Tasarla" opens the designer on the
    // template; a text moved there and saved prints in its new place the next
    // time the report runs.
    void designedChangesPrintNextTime()
    {
        writeTemplate(QStringLiteral("Tediye_Makbuzu.fr3"),
                      QStringLiteral("<reportTitle height=\"20\"><text x=\"0\" y=\"0\" width=\"60\" height=\"6\">"
                                     "Tediye [Fr_Rapor_Alt.\"ID\"]</text></reportTitle>"));
        pointMovements(1, 10);
        // Uses the real designer, which the handler below drives.
        designReport = openReportDesigner;
        QStringList datasetsOffered;
        testsupport::whenModalShows<report::ReportDesigner>([&](report::ReportDesigner *designer) {
            datasetsOffered = Frm_DataModule_Rapor->frxReport1->boundDatasetNames();
            // Refers to object 0 in the report title band of page 0, the only text in the
            // template.
            const report::ObjectRef title{report::BandRef::fixed(0, report::BandRef::Slot::ReportTitle), 0};
            // Moves the title text by 25 mm right and 4 mm down, then saves through the designer's
            // "Kaydet" action before closing it.
            designer->document()->moveObjects({title}, QPointF(25, 4));
            designer->action(QStringLiteral("Kaydet"))->trigger();
            designer->reject();
        });
        designMovementReport(QStringLiteral("Tediye Makbuzu"));
        QVERIFY(datasetsOffered.contains(QStringLiteral("Fr_Rapor_Alt")));

        PreviewCatcher caught;
        printMovementReport(QStringLiteral("Makbuz"));
        QCOMPARE(caught.shown, 1);
        QCOMPARE(caught.file, QStringLiteral("Tediye_Makbuzu.fr3"));
        // Reads the first item from the pages as the preview showed them, not from the text.
        const report::PreparedItem &item = caught.pages.pages.at(0).items.at(0);
        QCOMPARE(item.text, QStringLiteral("Tediye 10"));
        QCOMPARE(item.rect.topLeft(), QPointF(10 + 25, 10 + 4)); // the page margins are 10 mm
    }

    // The stock statements walk the slip lines of each movement, and the slip-line
    // dataset gets its own statement and master back afterwards.
    void stockStatementsFollowEachMovement_data()
    {
        QTest::addColumn<bool>("movementWindow");
        QTest::newRow("accounts page, 24") << false;
        QTest::newRow("account movement window") << true;
    }

    void stockStatementsFollowEachMovement()
    {
        QFETCH(bool, movementWindow);
        // Movement 10 gets two slip lines and movement 12 gets one. Movement 11 gets none.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into HAREKET_DETAY (ID, CARI_HAREKET_ID, STOK_ADI, MIKTAR, BIRIM_FIYAT) values (1, 10, 'Vida', 1, 1); "
            "insert into HAREKET_DETAY (ID, CARI_HAREKET_ID, STOK_ADI, MIKTAR, BIRIM_FIYAT) values (2, 10, 'Somun', 1, 1); "
            "insert into HAREKET_DETAY (ID, CARI_HAREKET_ID, STOK_ADI, MIKTAR, BIRIM_FIYAT) values (3, 12, 'Pul', 1, 1); "
            "end"));
        writeTemplate(QStringLiteral("Cari_Ekstre_Stok.fr3"),
                      QStringLiteral("<data dataset=\"Fr_Rapor_Alt\" height=\"6\">"
                                     "<text x=\"0\" y=\"0\" width=\"30\" height=\"6\">[Fr_Rapor_Alt.\"ID\"]</text>"
                                     "<data dataset=\"Fr_Rapor_Detay\" height=\"6\">"
                                     "<text x=\"40\" y=\"0\" width=\"30\" height=\"6\">[Fr_Rapor_Detay.\"STOK_ADI\"]</text>"
                                     "</data></data>"));
        // The slip dataset's statement before the run, which must be restored afterwards.
        const QString slipSql = dm()->Tbl_Hareket_Detay->selectSql();
        PreviewCatcher caught({{}, {}, {}, QStringLiteral("STOK_ADI")});
        if (movementWindow) {
            pointMovements(1, 10);
            printMovementReport(QStringLiteral("Cari Ekstre Stoklu"));
        } else {
            runMainReport(24);
        }
        QCOMPARE(caught.shown, 1);
        QCOMPARE(caught.file, QStringLiteral("Cari_Ekstre_Stok.fr3"));
        // While printing, the slip lines follow the dataset the statement walks: Ds_Cari_Hareket
        // in the movement window, and Ds_Rapor_Alt on the accounts page.
        QCOMPARE(caught.slipMaster, movementWindow ? dm()->Ds_Cari_Hareket : dm()->Ds_Rapor_Alt);
        // Captured at the moment of the preview, the slip lines are those of the first movement,
        // 10.
        QCOMPARE(caught.detay, (QStringList{"Vida", "Somun"}));
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Rapor_Detay")), dm()->Tbl_Hareket_Detay);
        const QStringList lines = caught.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Movement 11 has no slip lines, so no line follows it.
        QCOMPARE(lines.mid(1), (QStringList{"10", "Vida", "Somun", "11", "12", "Pul"}));
        QVERIFY(!dm()->Tbl_Hareket_Detay->isActive());
        QCOMPARE(dm()->Tbl_Hareket_Detay->masterSource(), dm()->Ds_Cari_Hareket);
        QCOMPARE(dm()->Tbl_Hareket_Detay->selectSql(), slipSql);
    }

    void dueListPrint()
    {
        db::Dataset *list = dm()->Tbl_Vade_Listesi;
        list->close();
        // Every movement in the fixture is dated in 2026, so this list is open but has no rows.
        list->setSelectSql(QStringLiteral("select * from CARI_HAREKET where VADE_TARIHI = '2030-01-01'"));
        list->open();
        {
            ui::MessageRecorder recorder;
            PreviewCatcher caught;
            printDueList();
            QCOMPARE(caught.shown, 0);
            QCOMPARE(recorder.last().text, QStringLiteral("Kayıt bulunamadı !"));
            QCOMPARE(recorder.last().caption, QStringLiteral("Bilgi"));
            QCOMPARE(recorder.last().icon, ui::MsgIcon::Information);
        }
        // Shows the whole list again before the second print.
        data::DueList::showAll();
        PreviewCatcher caught;
        printDueList();
        QCOMPARE(caught.shown, 1);
        QCOMPARE(caught.file, QStringLiteral("Vade_Listesi.fr3"));
        QCOMPARE(caught.bound.value(QStringLiteral("Fr_Rapor")), list);
        QVERIFY(list->isActive()); // the page keeps showing its rows
    }

    void valueHook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        // Account 3's movement 30 is for 45.5. Names are matched without regard to case, and each
        // one picks its own words function.
        QTest::newRow("Tutar_Yazi") << "Tutar_Yazi" << Yazi_TL(45.5);
        QTest::newRow("lower case") << "tutar_yazi" << Yazi_TL(45.5);
        QTest::newRow("Fatura_Yazi") << "FATURA_YAZI" << Yazi_TL(45.5);
        QTest::newRow("Fatura_Yazi_DVZ") << "Fatura_Yazi_DVZ" << Yazi_Dolar(45.5);
        QTest::newRow("Fatura_Yazi_Doviz") << "fatura_yazi_doviz" << Yazi_Ingilizce(45.5);
    }

    void valueHook()
    {
        QFETCH(QString, name);
        QFETCH(QString, words);
        pointMovements(3, 30);
        QCOMPARE(m_reports->frxReport1GetValue(name), std::optional<QVariant>(words));
    }

    // The date variables: nothing outside the filter windows, the detailed
    // window's dates while it says it is open; other names get no answer.
    void dateVariablesOutsideTheDateRangeWindow()
    {
        // Outside the filter windows, both names get an answer that is null. Answering keeps them
        // apart from the names that get no answer at all.
        for (const char *name : {"Baslangic_Tarihi", "BITIS_TARIHI"}) {
            const auto value = m_reports->frxReport1GetValue(QString::fromLatin1(name));
            QVERIFY(value.has_value());
            QVERIFY(value->isNull());
        }
        QVERIFY(!m_reports->frxReport1GetValue(QStringLiteral("Tutar")).has_value());
        QVERIFY(!m_reports->frxReport1GetValue(QStringLiteral("Page#")).has_value());
    }

    // 18 and 19 store the number and open the detailed filter window, when there is one.
    void detailedReportsOpenTheirWindow()
    {
        openDetailedFilter = nullptr;
        // With no detailed window set, the number is still stored and nothing opens.
        runMainReport(18); // no window: nothing happens
        QCOMPARE(reportNumber, 18);
        int opened = 0;
        // A stub in place of the window counts how many times it was opened.
        openDetailedFilter = [&opened](QWidget *) { ++opened; };
        runMainReport(19);
        QCOMPARE(reportNumber, 19);
        QCOMPARE(opened, 1);
    }
};

// QTEST_MAIN creates the QApplication that the modal filter, preview and designer windows need.
QTEST_MAIN(TestReportDispatch)
#include "tst_reportdispatch.moc"
