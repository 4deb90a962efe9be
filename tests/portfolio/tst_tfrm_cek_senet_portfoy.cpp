// The portfolio window on a real company database: the state and due-month
// sums, a state's papers, marking several papers for one action, "Vazgeç",
// a refusal told in Turkish with the list read again, the history of the
// focused paper, and the papers of one due day from the due page.

#include "CompanyFixture.h"

#include "DemoData.h"
#include "DueList.h"

#include "DataGrid.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "TFrm_Cek_Senet_Portfoy.h"
#include "PortfolioReports.h"
#include "PreparedReport.h"
#include "ReportDispatch.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Rapor.h"
#include "Values.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace portfolio;

// Qt Test class whose test slots share one CompanyFixture. Each test slot resets the company
// itself, through fill() or reset(), so none depends on what an earlier one wrote. The askDetails
// and openAccountMovements hooks are static members, so a lambda set in one test stays in place
// for later ones. Every test that clicks an action button therefore sets askDetails first.
class TestCekSenetPortfoy : public QObject
{
    Q_OBJECT
private:
    // Made once in initTestCase and kept for the whole run.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Match the explicit IDs 1 and 2 that fill() inserts: the customer carries the papers, and the
    // supplier receives endorsements.
    qint64 m_customer = 0, m_supplier = 0;

    // Reads one value from the database through the fixture. The tests use it to check what an
    // action left behind: a count, a Firebird list() string or a balance.
    QVariant committed(const QString &sql) const { return m_company->committed(sql); }

    // Resets the company, then writes four receivable ('A') movements on the customer. The tests
    // find four CEK_SENET papers in 'Portföyde' afterwards, with SERI_NO A1–A4, so the papers come
    // from these movements. The totals are 100+200+300+50 = 650. January 2027 holds A1 and A2
    // (300); February holds A3 and A4 (350).
    void fill()
    {
        m_company->reset();
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (1, 'M1', 'Çağlar Gıda')"));
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (2, 'T1', 'Işıklar Toptan')"));
        m_customer = 1;
        m_supplier = 2;
        // The columns are type, amount, due date and paper number; the format below takes them in
        // a different order.
        const char *papers[][4] = {{"ÇEK", "100", "2027-01-10", "A1"},
                                   {"ÇEK", "200", "2027-01-20", "A2"},
                                   {"SENET", "300", "2027-02-05", "A3"},
                                   {"SENET", "50", "2027-02-05", "A4"}};
        // The placeholders are filled as %1 type, %2 paper number (p[3]), %3 amount (p[1]) and %4
        // due date (p[2]). The amount goes in unquoted as a number.
        for (const auto &p : papers)
            m_company->exec(QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, "
                                           "VADE_TARIHI, ISLEM_YERI) values (1, '2026-12-01', '%1', '%2', 'A', %3, '%4', 'CH')")
                                .arg(QString::fromUtf8(p[0]), QLatin1String(p[3]), QLatin1String(p[1]), QLatin1String(p[2])));
    }

    // Turns each top-level row into "column0|column1|column2". For the state and due-month lists
    // this reads name|count|sum.
    static QStringList rows(QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            out << QStringLiteral("%1|%2|%3").arg(item->text(0), item->text(1), item->text(2));
        }
        return out;
    }

    // Moves the papers dataset to the row whose SERI_NO matches. It returns false when no paper
    // has that number, which is why every call sits inside QVERIFY.
    static bool focus(TFrm_Cek_Senet_Portfoy &w, const QString &number)
    {
        return w.papers()->locate(QStringLiteral("SERI_NO"), number);
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    // Only the first three state rows are compared, so the states listed after "Tahsilde" can
    // change without breaking this test. Sums use the Turkish decimal comma.
    void showsTheSumsAndAStatesPapers()
    {
        fill();
        TFrm_Cek_Senet_Portfoy w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(rows(w.lstDurumlar).mid(0, 3),
                 (QStringList{QStringLiteral("Tümü|4|650,00"), QStringLiteral("Portföyde|4|650,00"), QStringLiteral("Tahsilde|0|0,00")}));
        QCOMPARE(rows(w.lstVadeler), (QStringList{QStringLiteral("Ocak 2027|2|300,00"), QStringLiteral("Şubat 2027|2|350,00")}));
        QCOMPARE(w.grdKagitlar->footerText(QStringLiteral("TUTAR")), QStringLiteral("650,00"));

        // A state name filters the papers. An empty string brings all four back.
        w.showState(QStringLiteral("Tahsilde"));
        QVERIFY(w.papers()->isEmpty());
        w.showState(QString());
        QCOMPARE(w.papers()->recordCount(), 4);
        // The screenshot is for a person to look at; nothing checks it.
        w.grab().save(QDir::tempPath() + QStringLiteral("/portfoy.png"));
    }

    void marksSeveralPapersForOneAction()
    {
        fill();
        TFrm_Cek_Senet_Portfoy w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // toggleMark() and the mark button both mark the focused paper. A1 100 + A3 300 gives the
        // 400,00 in the label.
        QVERIFY(focus(w, QStringLiteral("A1")));
        w.toggleMark();
        QVERIFY(focus(w, QStringLiteral("A3")));
        w.btnIsaretle->click();
        QCOMPARE(w.lblSecim->text(), QStringLiteral("2 kağıt işaretli, toplam 400,00"));

        // "Vazgeç" in the details window leaves everything as it was.
        TFrm_Cek_Senet_Portfoy::askDetails = [](Action, QWidget *) { return std::optional<ActionDetails>(); };
        // askDetails returns an empty optional here, so the action stops before writing anything
        // and all four papers stay in 'Portföyde'.
        w.actionButtons.value(int(Action::Endorse))->click();
        QCOMPARE(committed(QStringLiteral("select count(*) from CEK_SENET where DURUM = 'Portföyde'")).toInt(), 4);

        TFrm_Cek_Senet_Portfoy::askDetails = [this](Action, QWidget *) {
            return std::optional<ActionDetails>(ActionDetails{QDate(2026, 12, 14), m_supplier, QString(), QStringLiteral("ödeme")});
        };
        w.actionButtons.value(int(Action::Endorse))->click();
        // list() over an ordered subquery gives a fixed "A1,A3", whatever order the rows were
        // written in.
        QCOMPARE(committed(QStringLiteral("select list(SERI_NO, ',') from (select SERI_NO from CEK_SENET where DURUM = 'Ciro Edildi' "
                                          "order by SERI_NO)"))
                     .toString(),
                 QStringLiteral("A1,A3"));
        // toText() writes a dot decimal. 400.00 is the two endorsed papers, 100 + 300, posted to
        // the supplier.
        QCOMPARE(db::values::toText(committed(QStringLiteral("select TOPLAM_BAKIYE from CARI_KART where ID = 2"))), QStringLiteral("400.00"));
        // The marks are used up, the sums follow.
        QCOMPARE(w.chosenPapers().size(), 1);
        // The state list is recomputed after the action: two papers in 'Ciro Edildi' with 400,00.
        QVERIFY(rows(w.lstDurumlar).contains(QStringLiteral("Ciro Edildi|2|400,00")));

        // The history of the focused paper names the action and the movement it wrote.
        QVERIFY(focus(w, QStringLiteral("A3")));
        // A3 has two history rows, and the last one is the endorsement just made.
        QCOMPARE(w.history()->recordCount(), 2);
        w.history()->last();
        QCOMPARE(w.history()->value(QStringLiteral("ISLEM")).toString(), QStringLiteral("Ciro Et"));
        QCOMPARE(w.history()->value(QStringLiteral("UNVANI")).toString(), QStringLiteral("Işıklar Toptan"));
        QCOMPARE(w.history()->value(QStringLiteral("HAREKET")).toString(), QStringLiteral("B Ciro: SENET A3 (Çağlar Gıda)"));
        // The movement amount is the paper's own 300, not the 400 total of the action.
        QCOMPARE(db::values::toText(w.history()->value(QStringLiteral("HAREKET_TUTARI"))), QStringLiteral("300.00"));
        QVariant opened;
        // Replacing this hook captures the account instead of opening a window. With A3 focused,
        // the button passes the supplier the history names.
        TFrm_Cek_Senet_Portfoy::openAccountMovements = [&](const QVariant &account, QWidget *) { opened = account; };
        w.btnHesapHareketleri->click();
        QCOMPARE(opened.toLongLong(), m_supplier);
    }

    void aRefusalIsToldAndTheListReadAgain()
    {
        fill();
        TFrm_Cek_Senet_Portfoy w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(focus(w, QStringLiteral("A2")));
        // Another computer collects it meanwhile.
        m_company->execAsOtherUser(QStringLiteral("update CEK_SENET set DURUM = 'Tahsil Edildi' where SERI_NO = 'A2'"));
        // The details give a bank name and no account. They are never used, because the state
        // check refuses the action.
        TFrm_Cek_Senet_Portfoy::askDetails = [](Action, QWidget *) {
            return std::optional<ActionDetails>(ActionDetails{QDate(2026, 12, 14), {}, QStringLiteral("Vakıf"), {}});
        };
        // Collects the messages shown while it lives; last() holds the refusal text.
        ui::MessageRecorder recorder;
        w.actionButtons.value(int(Action::ToBankForCollection))->click();
        QCOMPARE(recorder.last().text,
                 QStringLiteral("ÇEK A2 «Tahsil Edildi» durumunda: «Bankaya Tahsile Ver» yapılamaz. Bu işlem yalnız «Portföyde» "
                                "durumundaki kağıtlara yapılır."));
        // The other user's state is visible only if the window read the list again after the
        // refusal. The action button then goes disabled for a paper no longer in 'Portföyde'.
        QVERIFY(focus(w, QStringLiteral("A2")));
        QCOMPARE(w.papers()->value(QStringLiteral("DURUM")).toString(), QStringLiteral("Tahsil Edildi"));
        QVERIFY(!w.actionButtons.value(int(Action::ToBankForCollection))->isEnabled());
    }

    // After an endorsement of two papers, "Bordro" prints that action's exit slip: both
    // papers, their total and the total in words, read back from the PDF.
    void theSlipOfAnActionPrints()
    {
        fill();
        // Copies every Cek_Senet_*.fr3 template from RAPOR_DIR into the company's program folder
        // under Rapor.
        const QString rapor = m_company->programFolder() + QStringLiteral("/Rapor");
        QDir().mkpath(rapor);
        for (const QString &file : QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("Cek_Senet_*.fr3")}, QDir::Files))
            QFile::copy(QStringLiteral(RAPOR_DIR "/") + file, rapor + u'/' + file);
        // The window is never shown; marking and actions work on it all the same.
        TFrm_Cek_Senet_Portfoy w;
        QVERIFY(focus(w, QStringLiteral("A2")));
        // Marks A2 (200) and A4 (50), so the slip total is 250,00.
        w.toggleMark();
        QVERIFY(focus(w, QStringLiteral("A4")));
        w.toggleMark();
        TFrm_Cek_Senet_Portfoy::askDetails = [this](Action, QWidget *) {
            return std::optional<ActionDetails>(ActionDetails{QDate(2026, 12, 14), m_supplier, QString(), QString()});
        };
        w.actionButtons.value(int(Action::Endorse))->click();
        QVERIFY(focus(w, QStringLiteral("A4")));
        // For the focused A4, the choice is not an entry slip and carries the number of the
        // endorsement that just ran.
        const TFrm_Cek_Senet_Portfoy::SlipChoice choice = w.slipChoice();
        QVERIFY(!choice.entry);
        QVERIFY(choice.actionNumber > 0);

        ReportRequest request;
        request.report = PortfolioReport::ExitSlip;
        request.actionNumber = choice.actionNumber;
        const auto prepared = prepareReport(request, &w);
        QVERIFY(prepared);
        const report::PreparedReport pages = reporting::reportModule()->frxReport1->prepare();
        QTemporaryDir dir;
        // Kept in the temporary folder for a look at the page.
        const QString pdf = QDir::temp().filePath(QStringLiteral("cek_senet_bordro.pdf"));
        // Deleting first means an export that fails cannot leave an older PDF behind for the
        // checks to read.
        QFile::remove(pdf);
        QString error;
        QVERIFY2(report::exportPdf(pages, pdf, &error), qPrintable(error));
        QProcess pdftotext;
        // Needs pdftotext on the PATH. -layout keeps each line's words together, and "-" sends the
        // text to standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // The checks cover the title, the action with its date, the supplier, both papers, the
        // count, the total and the total in words as Yazi_TL writes it.
        for (const QString &expected : {QStringLiteral("ÇEK/SENET ÇIKIŞ BORDROSU"), QStringLiteral("Ciro Et, 14.12.2026"),
                                        QStringLiteral("Işıklar Toptan"), QStringLiteral("A2"), QStringLiteral("A4"),
                                        QStringLiteral("Toplam 2 adet kağıt"), QStringLiteral("250,00"),
                                        QStringLiteral("İKİYÜZELLİ.TL")})
            QVERIFY2(printed.contains(expected), qPrintable(QStringLiteral("\"%1\" not in\n%2").arg(expected, printed)));
        // A1 was never marked in this test, so it must not appear on the slip.
        QVERIFY2(!printed.contains(QStringLiteral("A1")), qPrintable(printed));
    }

    // The demo company's papers stand in every state; the window shows them all with their sums.
    void showsTheDemoCompanysPapers()
    {
        m_company->reset();
        // The demo data is built around today's date, so the due months differ from run to run.
        // Only counts are checked.
        setup::fillDemoData(*m_company->module()->IBDatabase, QDate::currentDate());
        TFrm_Cek_Senet_Portfoy w;
        w.resize(1280, 760);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int statesWithPapers = 0;
        // Starts at 1 to skip the "Tümü" row, which would otherwise count as a state holding
        // papers.
        for (int i = 1; i < w.lstDurumlar->topLevelItemCount(); ++i)
            statesWithPapers += w.lstDurumlar->topLevelItem(i)->text(1).toInt() > 0 ? 1 : 0;
        QVERIFY2(statesWithPapers >= 7, qPrintable(rows(w.lstDurumlar).join(u'\n')));
        QVERIFY(w.lstVadeler->topLevelItemCount() > 0);
        w.grab().save(QDir::tempPath() + QStringLiteral("/portfoy_demo.png"));
    }

    // The due page names each paper's state beside its movements: the receipt and the
    // endorsement an action wrote on the supplier; a plain movement names none.
    void theDuePageShowsPaperStates()
    {
        fill();
        // A plain invoice due the same day, with no paper number. It shows below as " B ", with an
        // empty number and an empty state.
        m_company->exec(QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, VADE_TARIHI, "
                                       "ISLEM_YERI) values (1, '2026-12-01', 'FATURA', 'B', 70, '2027-02-05', 'CH')"));
        ActionRequest r;
        r.action = Action::Endorse;
        r.papers = {committed(QStringLiteral("select ID from CEK_SENET where SERI_NO = 'A3'")).toLongLong()};
        r.date = QDate(2026, 12, 14);
        r.accountId = m_supplier;
        // Runs the endorsement straight on the database, with no window.
        apply(*m_company->module()->IBDatabase, r);
        // Fills Tbl_Vade_Listesi with the movements due on that day.
        data::DueList::showDueOn(QDate(2027, 2, 5));
        db::Dataset *due = m_company->module()->Tbl_Vade_Listesi;
        QStringList seen;
        for (due->first(); !due->eof(); due->next())
            seen << QStringLiteral("%1 %2 %3").arg(due->value(QStringLiteral("EVRAK_NO")).toString(),
                                                   due->value(QStringLiteral("BORC_ALACAK")).toString(),
                                                   due->value(QStringLiteral("CEK_SENET_DURUMU")).toString());
        // Sorting makes the comparison independent of the dataset's row order. A3 appears twice,
        // once as the receipt on the customer (A) and once as the endorsement on the supplier (B),
        // and both rows show the paper's current state.
        seen.sort();
        QCOMPARE(seen, (QStringList{QStringLiteral(" B "), QStringLiteral("A3 A Ciro Edildi"), QStringLiteral("A3 B Ciro Edildi"),
                                    QStringLiteral("A4 A Portföyde")}));
    }

    void theDuePageOpensADaysPapers()
    {
        fill();
        // Given a due date, the window opens only the papers due that day: A3 and A4. The title
        // shows the date as dd.MM.yyyy.
        TFrm_Cek_Senet_Portfoy w(nullptr, QDate(2027, 2, 5));
        QCOMPARE(w.papers()->recordCount(), 2);
        QVERIFY(w.windowTitle().contains(QStringLiteral("05.02.2027")));
    }
};

// QTEST_MAIN creates a full application, which the widgets here need.
QTEST_MAIN(TestCekSenetPortfoy)
#include "tst_tfrm_cek_senet_portfoy.moc"
