// The detailed movement filter of the reports 18 and 19: the statements it
// builds, what they return on a real company database, and the window that
// gathers the choices.
#include "CompanyFixture.h"
#include "ModalWindows.h"

#include "Db.h"
#include "DetailedFilter.h"
#include "MessageRecorder.h"
#include "RecentValueEdit.h"
#include "ReportFilter.h"
#include "TFrm_DataModule.h"
#include "TFrm_Rapor_Filtre_Detay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

using reporting::DetailedFilter;
using reporting::DetailedQuery;

// Registers DetailedFilter as a Qt meta-type so it can serve as a QTest data column and travel
// inside a QVariant; qRegisterMetaType in initTestCase completes the registration at run time.
Q_DECLARE_METATYPE(DetailedFilter)

namespace {

// Shorthand that keeps the data rows readable; it builds the QDate exactly as given, so a day that
// does not exist yields an invalid QDate rather than an error.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Turns the optional dates the report reads into a plain QDate for QCOMPARE: an empty optional
// becomes the null QDate(), so "no date" compares equal to QDate().
QDate orNull(const std::optional<QDate> &date)
{
    return date.value_or(QDate());
}

// A filter with only the movement range set and every other field at its default, so a row tests
// that one condition alone.
DetailedFilter movementRange(QDate from, QDate to)
{
    DetailedFilter f;
    f.movementFrom = from;
    f.movementTo = to;
    return f;
}

// Like movementRange, but for the due range, which the statement binds as TARIH3 and TARIH4
// instead of TARIH1 and TARIH2.
DetailedFilter dueRange(QDate from, QDate to)
{
    DetailedFilter f;
    f.dueFrom = from;
    f.dueTo = to;
    return f;
}

// A filter with only the chosen kinds; their order in the list is the order of the numbered
// EVRAK_TIPI parameters.
DetailedFilter kinds(const QStringList &list)
{
    DetailedFilter f;
    f.kinds = list;
    return f;
}

// The row is counted from 1, as on the window: customCode(2, "AB") fills customCodes[1], which the
// statement emits as OZEL_KOD_2 with the parameter OZEL_KOD2.
DetailedFilter customCode(int row, const QString &prefix)
{
    DetailedFilter f;
    f.customCodes[size_t(row - 1)] = prefix;
    return f;
}

// A filter with only the side set; "B", "A" and "-" are the stored BORC_ALACAK values.
DetailedFilter side(const QString &value)
{
    DetailedFilter f;
    f.side = value;
    return f;
}

// Every movement statement opens and closes with these two lines, so the statement tests spell out
// only the condition lines between them.
const QString kFirstLine = QStringLiteral("select * from CARI_HAREKET where cari_kart_id=:id");
const QString kLastLine = QStringLiteral(" ORDER BY TARIH,CARI_HAREKET.ID");

// QVERIFY inside a void helper records the failure and returns from the helper only, so the
// calling test goes on unless it checks for the failure itself.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A missing or unreadable file reads as an empty QByteArray, the same as an empty file; where the
// difference matters, the test checks QFile::exists first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Checks the detailed filter at three levels: the statements buildDetailedQuery returns, those
// statements run on a fixture company, and the TFrm_Rapor_Filtre_Detay window driven by clicks and
// keys. Before each test, reporting::runDetailedReport is replaced with a recorder, so "Raporla"
// never opens a real report.
class TestRaporFiltreDetay : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase and reset before every test; dm() dereferences it, so it is
    // usable only after initTestCase.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Each call of the runDetailedReport hook appends to all four lists at once, so entry i of
    // each list belongs to run i.
    QList<DetailedQuery> m_runs;       // what "Raporla" handed over
    QList<bool> m_activeDuringRun;     // the flag as the report saw it
    // Captured during the run itself, because the window clears the report dates when it closes,
    // so reading them after the click would show nothing.
    QList<std::optional<QDate>> m_startDuringRun, m_endDuringRun;

    // Two groups, four accounts (Deniz has no movement at all) and movements
    // that each fall on the edge of some condition.
    void fillCompany()
    {
        // The groups and accounts go in as one block statement. Deniz sits in group 1 with no
        // movements, so it shows how an account without matches is listed.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, -1, 'Tedarikçiler'); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (1, 'Akın Ticaret', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (2, 'Bora Gıda', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (3, 'Cem Yapı', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (4, 'Deniz Nakliyat', 1); "
            "end"));
        // The due date and the three custom codes are QVariant, so a row can leave them empty with
        // `none`, the invalid QVariant.
        struct Movement
        {
            int id, account;
            QDate date;
            QVariant due;
            const char16_t *kind;
            const char *side;
            QVariant code1, code2, code3;
        };
        const QVariant none;
        // Each row sits on an edge. Movement 4 falls on 2023-12-31, one day before January, and 5
        // and 7 fall on its last day. Movement 5 is due on the leap day. Movements 3 and 6 have no
        // due date. The codes "XAB", "ab-2", "AB%X", "O'NEILL", "ONEIL" and "prj" test the prefix,
        // letter case, a literal percent sign and a quote.
        const Movement movements[] = {
            {1, 1, d(2024, 1, 10), d(2024, 2, 10), u"NAKİT", "B", QStringLiteral("AB-01"), none, none},
            {2, 1, d(2024, 1, 20), d(2024, 3, 1), u"ÇEK", "A", QStringLiteral("XAB"), QStringLiteral("O'NEIL"), none},
            {3, 1, d(2024, 2, 5), none, u"FATURA", "B", QStringLiteral("ab-2"), none, QStringLiteral("PRJ")},
            {4, 2, d(2023, 12, 31), d(2024, 1, 15), u"NAKİT", "-", none, QStringLiteral("O'NEILL"), QStringLiteral("PRJ-7")},
            {5, 3, d(2024, 1, 31), d(2024, 2, 29), u"İADE", "A", QStringLiteral("AB"), QStringLiteral("ONEIL"), none},
            {6, 3, d(2024, 2, 1), none, u"KREDİ KARTI", "B", none, none, none},
            {7, 1, d(2024, 1, 31), d(2024, 1, 31), u"DEVİR", "-", QStringLiteral("AB%X"), none, QStringLiteral("prj")},
        };
        // Every value is bound as a parameter; the kind is converted from UTF-16 so the dotted İ
        // and the Ç arrive exactly as stored. TUTAR is fixed at 100 because only the selection is
        // tested.
        for (const Movement &m : movements)
            m_company->exec(QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, EVRAK_TIPI, "
                                           "BORC_ALACAK, OZEL_KOD_1, OZEL_KOD_2, OZEL_KOD_3, TUTAR) values "
                                           "(:ID, :KART, :TARIH, :VADE, :TIP, :TARAF, :K1, :K2, :K3, 100)"),
                            {{QStringLiteral("ID"), m.id},
                             {QStringLiteral("KART"), m.account},
                             {QStringLiteral("TARIH"), m.date},
                             {QStringLiteral("VADE"), m.due},
                             {QStringLiteral("TIP"), QString::fromUtf16(m.kind)},
                             {QStringLiteral("TARAF"), QString::fromLatin1(m.side)},
                             {QStringLiteral("K1"), m.code1},
                             {QStringLiteral("K2"), m.code2},
                             {QStringLiteral("K3"), m.code3}});
    }

    // Runs the query on the report datasets: each account with the IDs of its movements.
    QStringList runOnCompany(const DetailedQuery &query)
    {
        // Tbl_Rapor_Ust holds the accounts and Tbl_Rapor_Alt the movements. The inner loop starts
        // again for each account, so the movement dataset follows the current account, and each
        // result entry reads like "Akın Ticaret:1,2,7,3".
        db::Dataset *accounts = dm()->Tbl_Rapor_Ust;
        db::Dataset *movements = dm()->Tbl_Rapor_Alt;
        reporting::openDetailedDatasets(query, accounts, movements);
        QStringList result;
        for (accounts->first(); !accounts->eof(); accounts->next()) {
            QStringList ids;
            for (movements->first(); !movements->eof(); movements->next())
                ids << movements->field(QStringLiteral("ID")).asString();
            result << accounts->field(QStringLiteral("UNVANI")).asString() + QLatin1Char(':') + ids.join(QLatin1Char(','));
        }
        // Both datasets are closed before returning, so the next call, or the report in a later
        // test, opens them afresh.
        movements->close();
        accounts->close();
        return result;
    }

    // The movement IDs a filter selects over every account, in report order.
    QStringList selectedMovements(const DetailedFilter &filter)
    {
        QStringList ids;
        // Report 19 needs no group, so the group is left empty; the ':' section holds that
        // account's IDs.
        for (const QString &account : runOnCompany(reporting::buildDetailedQuery(reporting::kDetailedAllReport, {}, filter))) {
            const QString list = account.section(QLatin1Char(':'), 1);
            // An account without movements has an empty section, and splitting it would add one
            // empty ID, so it is skipped.
            if (!list.isEmpty())
                ids << list.split(QLatin1Char(','));
        }
        return ids;
    }

    // Waiting until the window is exposed lets the focus and key tests act on a mapped window; a
    // failure returns from this helper only.
    void showWindow(TFrm_Rapor_Filtre_Detay &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    // Sets the text directly, without key events, so no check for a left entry runs. The tests
    // read detailedStart and detailedEnd right afterwards, which shows that the window reads the
    // dates from the entry text while it is open.
    void typeDate(QLineEdit *edit, const QString &text)
    {
        edit->setCursorPosition(0);
        edit->setText(text);
    }

private Q_SLOTS:
    // Runtime half of the meta-type registration; one company fixture serves the whole run and is
    // reset per test.
    void initTestCase()
    {
        qRegisterMetaType<DetailedFilter>();
        m_company = std::make_unique<testsupport::CompanyFixture>();
    }

    // Each test starts with an empty company, report 19 and empty records. The hook records the
    // query and, at the moment of the run, whether the filter is active and which dates it
    // answers.
    void init()
    {
        m_company->reset();
        reporting::reportNumber = reporting::kDetailedAllReport;
        m_runs.clear();
        m_activeDuringRun.clear();
        m_startDuringRun.clear();
        m_endDuringRun.clear();
        reporting::runDetailedReport = [this](const DetailedQuery &query, QWidget *) {
            m_runs << query;
            m_activeDuringRun << reporting::detailedFilterActive();
            m_startDuringRun << reporting::detailedStart();
            m_endDuringRun << reporting::detailedEnd();
        };
    }

    // Removing the hook keeps a lambda from outliving the test that set it; the one in
    // entryOpensForTheSelectedGroupAndFreesTheWindow captures locals by reference.
    void cleanup() { reporting::runDetailedReport = nullptr; }

    // --- the statements, without a database

    void movementStatement_data()
    {
        // The parameter names follow fixed rules: TARIH1 and TARIH2 for the movement range, TARIH3
        // and TARIH4 for the due range, EVRAK_TIPI1 to n in kind order, and OZEL_KODn for custom
        // code row n.
        QTest::addColumn<DetailedFilter>("filter");
        QTest::addColumn<QStringList>("conditions"); // the lines between the first and the last
        QTest::addColumn<QVariantMap>("params");

        // With nothing chosen, only the first and last lines remain and nothing is bound.
        QTest::newRow("nothing chosen: every movement of the account") << DetailedFilter() << QStringList() << QVariantMap();
        QTest::newRow("movement dates only")
            << movementRange(d(2024, 1, 1), d(2024, 1, 31))
            << QStringList{QStringLiteral("AND (TARIH>=:TARIH1 AND TARIH<=:TARIH2)")}
            << QVariantMap{{QStringLiteral("TARIH1"), d(2024, 1, 1)}, {QStringLiteral("TARIH2"), d(2024, 1, 31)}};
        QTest::newRow("due dates only")
            << dueRange(d(2024, 2, 1), d(2024, 2, 29))
            << QStringList{QStringLiteral("AND (VADE_TARIHI>=:TARIH3 AND VADE_TARIHI<=:TARIH4)")}
            << QVariantMap{{QStringLiteral("TARIH3"), d(2024, 2, 1)}, {QStringLiteral("TARIH4"), d(2024, 2, 29)}};
        QTest::newRow("Nakit and Çek")
            << kinds({QStringLiteral("NAKİT"), QStringLiteral("ÇEK")})
            << QStringList{QStringLiteral("AND (EVRAK_TIPI IN (:EVRAK_TIPI1,:EVRAK_TIPI2))")}
            << QVariantMap{{QStringLiteral("EVRAK_TIPI1"), QStringLiteral("NAKİT")},
                           {QStringLiteral("EVRAK_TIPI2"), QStringLiteral("ÇEK")}};
        // The prefix is bound with '%' appended, so "AB" matches codes that start with AB.
        QTest::newRow("custom code 2 alone")
            << customCode(2, QStringLiteral("AB"))
            << QStringList{QStringLiteral("AND OZEL_KOD_2 LIKE :OZEL_KOD2")}
            << QVariantMap{{QStringLiteral("OZEL_KOD2"), QStringLiteral("AB%")}};
        // The quoted text passes unchanged into the parameter value, with only '%' appended; the
        // statement text gains nothing.
        QTest::newRow("a quote stays in the parameter")
            << customCode(1, QStringLiteral("x' OR '1'='1"))
            << QStringList{QStringLiteral("AND OZEL_KOD_1 LIKE :OZEL_KOD1")}
            << QVariantMap{{QStringLiteral("OZEL_KOD1"), QStringLiteral("x' OR '1'='1%")}};
        QTest::newRow("side dash") << side(QStringLiteral("-"))
                                   << QStringList{QStringLiteral("AND BORC_ALACAK =:BORC_ALACAK")}
                                   << QVariantMap{{QStringLiteral("BORC_ALACAK"), QStringLiteral("-")}};

        // The empty second custom code produces no OZEL_KOD_2 line, and the line order is fixed:
        // movement dates, due dates, kinds, custom codes 1 to 3, then the side.
        DetailedFilter all = movementRange(d(2024, 1, 1), d(2024, 12, 31));
        all.dueFrom = d(2024, 3, 1);
        all.dueTo = d(2024, 3, 31);
        all.kinds = QStringList{QStringLiteral("FATURA")};
        all.customCodes = {QStringLiteral("A"), QString(), QStringLiteral("C")};
        all.side = QStringLiteral("B");
        QTest::newRow("everything: the conditions in their fixed order")
            << all
            << QStringList{QStringLiteral("AND (TARIH>=:TARIH1 AND TARIH<=:TARIH2)"),
                           QStringLiteral("AND (VADE_TARIHI>=:TARIH3 AND VADE_TARIHI<=:TARIH4)"),
                           QStringLiteral("AND (EVRAK_TIPI IN (:EVRAK_TIPI1))"),
                           QStringLiteral("AND OZEL_KOD_1 LIKE :OZEL_KOD1"),
                           QStringLiteral("AND OZEL_KOD_3 LIKE :OZEL_KOD3"),
                           QStringLiteral("AND BORC_ALACAK =:BORC_ALACAK")}
            << QVariantMap{{QStringLiteral("TARIH1"), d(2024, 1, 1)},     {QStringLiteral("TARIH2"), d(2024, 12, 31)},
                           {QStringLiteral("TARIH3"), d(2024, 3, 1)},     {QStringLiteral("TARIH4"), d(2024, 3, 31)},
                           {QStringLiteral("EVRAK_TIPI1"), QStringLiteral("FATURA")},
                           {QStringLiteral("OZEL_KOD1"), QStringLiteral("A%")},
                           {QStringLiteral("OZEL_KOD3"), QStringLiteral("C%")},
                           {QStringLiteral("BORC_ALACAK"), QStringLiteral("B")}};
    }

    // Compares the exact lines and the bound values, then checks the joined text: it holds no
    // single quote and no kind name, which shows every chosen value is bound and none is written
    // into the text.
    void movementStatement()
    {
        QFETCH(DetailedFilter, filter);
        QFETCH(QStringList, conditions);
        QFETCH(QVariantMap, params);
        const DetailedQuery query = reporting::buildDetailedQuery(reporting::kDetailedAllReport, {}, filter);
        QCOMPARE(query.movements.lines, QStringList{kFirstLine} + conditions + QStringList{kLastLine});
        QCOMPARE(query.movements.params, params);
        // No chosen value is part of the text.
        const QString text = query.movements.text();
        QVERIFY2(!text.contains(QLatin1Char('\'')), qPrintable(text));
        for (const QString &kind : filter.kinds)
            QVERIFY(!text.contains(kind));
    }

    // For report 18 the text names :id_no, while the parameter map holds the key ID_NO in
    // capitals. Report 19 binds nothing.
    void accountStatement_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantMap>("params");
        QTest::newRow("18: the selected group")
            << 18 << QStringList{QStringLiteral("select * from CARI_KART WHERE cari_grup_id =:id_no"), QStringLiteral(" ORDER BY UNVANI")}
            << QVariantMap{{QStringLiteral("ID_NO"), 7}};
        QTest::newRow("19: every account") << 19
                                           << QStringList{QStringLiteral("select * from CARI_KART"), QStringLiteral(" ORDER BY UNVANI")}
                                           << QVariantMap();
    }

    void accountStatement()
    {
        QFETCH(int, number);
        QFETCH(QStringList, lines);
        QFETCH(QVariantMap, params);
        // Group 7 is passed for both numbers; only report 18 uses it.
        const DetailedQuery query = reporting::buildDetailedQuery(number, 7, DetailedFilter());
        QCOMPARE(query.reportNumber, number);
        QCOMPARE(query.accounts.lines, lines);
        QCOMPARE(query.accounts.params, params);
    }

    // An empty message means any message is accepted. Either half of either range alone is
    // refused, the due check applies even beside a whole movement range, and a number other than
    // 18 or 19 is refused as well.
    void refusedRequests_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<DetailedFilter>("filter");
        QTest::addColumn<QString>("message"); // empty: any message

        const QString movementMsg =
            QStringLiteral("İşlem tarihine göre sorgulamak için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
        const QString dueMsg =
            QStringLiteral("Vade tarihine göre sorgulamak için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
        DetailedFilter f;
        f.movementFrom = d(2024, 1, 1);
        QTest::newRow("movement start alone") << 19 << f << movementMsg;
        f = DetailedFilter();
        f.movementTo = d(2024, 1, 1);
        QTest::newRow("movement end alone") << 19 << f << movementMsg;
        f = DetailedFilter();
        f.dueFrom = d(2024, 1, 1);
        QTest::newRow("due start alone") << 18 << f << dueMsg;
        f = movementRange(d(2024, 1, 1), d(2024, 1, 2));
        f.dueTo = d(2024, 1, 1);
        QTest::newRow("due end alone beside a whole movement range") << 19 << f << dueMsg;
        QTest::newRow("another report number") << 16 << DetailedFilter() << QString();
    }

    // When a message is expected, halfRangeMessage is checked on its own first. buildDetailedQuery
    // must then throw std::invalid_argument; if it returns, QFAIL ends the row. what() holds
    // UTF-8, so the Turkish text is decoded before the comparison.
    void refusedRequests()
    {
        QFETCH(int, number);
        QFETCH(DetailedFilter, filter);
        QFETCH(QString, message);
        if (!message.isEmpty())
            QCOMPARE(reporting::halfRangeMessage(filter), message);
        try {
            reporting::buildDetailedQuery(number, 1, filter);
            QFAIL("no statement may be built");
        } catch (const std::invalid_argument &e) {
            if (!message.isEmpty())
                QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void eachBoxSelectsItsCaptionInCapitals()
    {
        // The stored kinds are the captions in Turkish capitals ("Kredi Kartı" is 'KREDİ KARTI');
        // a kind spelt otherwise would silently select nothing.
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        QSet<QString> seen;
        for (const auto &kind : reporting::documentKinds()) {
            QCOMPARE(kind.kind, turkish.toUpper(kind.caption));
            seen.insert(kind.kind);
        }
        // Exactly twenty distinct kinds; two captions that upper-case to the same kind would
        // shrink the set and fail here.
        QCOMPARE(seen.size(), 20);
    }

    // --- the statements on a company database

    void selectsTheRightMovements_data()
    {
        QTest::addColumn<DetailedFilter>("filter");
        // The expected order comes from the report: for Akın that is 1 (01-10), 2 (01-20), 7
        // (01-31), then 3 (02-05).
        QTest::addColumn<QStringList>("ids"); // by account title, then date and ID

        // Accounts by title: Akın (1, 2, 3, 7), Bora (4), Cem (5, 6), Deniz (none).
        QTest::newRow("nothing chosen") << DetailedFilter() << QStringList{"1", "2", "7", "3", "4", "5", "6"};
        // From 01-10 to 01-31: movements 1 and 7 sit on the two ends, 4 (2023-12-31) and 6 (02-01)
        // fall just outside, and 3 (02-05) lies beyond.
        QTest::newRow("movement dates, both ends included")
            << movementRange(d(2024, 1, 10), d(2024, 1, 31)) << QStringList{"1", "2", "7", "5"};
        // Movement 4 is due on the lower end (01-15) and 5 on the upper end (02-29). Movement 2 is
        // due 03-01, one day late, and 3 and 6 have no due date at all.
        QTest::newRow("due dates leave out movements without one")
            << dueRange(d(2024, 1, 15), d(2024, 2, 29)) << QStringList{"1", "7", "4", "5"};
        // NAKİT selects 1 and 4 and ÇEK selects 2; the kinds are matched letter for letter, dotted
        // İ and cedilla included.
        QTest::newRow("Nakit and Çek (dotted and cedilla letters)")
            << kinds({QStringLiteral("NAKİT"), QStringLiteral("ÇEK")}) << QStringList{"1", "2", "4"};
        QTest::newRow("a kind of two words") << kinds({QStringLiteral("KREDİ KARTI")}) << QStringList{"6"};
        // "AB-01", "AB%X" and "AB" start with AB; "XAB" only contains it and "ab-2" differs in
        // case, so 2 and 3 drop out.
        QTest::newRow("custom code 1 starting with AB") << customCode(1, QStringLiteral("AB")) << QStringList{"1", "7", "5"};
        // "PRJ" and "PRJ-7" match, "prj" on movement 7 does not.
        QTest::newRow("custom code 3 is matched in its letter case")
            << customCode(3, QStringLiteral("PRJ")) << QStringList{"3", "4"};
        // The quote is compared as a plain letter: "O'NEIL" and "O'NEILL" match, "ONEIL" does not.
        QTest::newRow("a quote in the custom code is plain text")
            << customCode(2, QStringLiteral("O'NEIL")) << QStringList{"2", "4"};
        // No code 2 starts with this text, so the result is empty rather than every movement.
        QTest::newRow("a quote cannot widen the statement")
            << customCode(2, QStringLiteral("x' OR '1'='1")) << QStringList();
        QTest::newRow("BORÇLU") << side(QStringLiteral("B")) << QStringList{"1", "3", "6"};
        QTest::newRow("ALACAKLI") << side(QStringLiteral("A")) << QStringList{"2", "5"};
        QTest::newRow("the dash side") << side(QStringLiteral("-")) << QStringList{"7", "4"};

        // Only movement 7 passes every condition. 1 is on side B, 5 is on side A, 4 falls in 2023
        // and has no code 1, and 2 and 3 fail the kinds.
        DetailedFilter combined = movementRange(d(2024, 1, 1), d(2024, 1, 31));
        combined.kinds = QStringList{QStringLiteral("NAKİT"), QStringLiteral("DEVİR"), QStringLiteral("İADE")};
        combined.customCodes[0] = QStringLiteral("AB");
        combined.side = QStringLiteral("-");
        QTest::newRow("every condition together") << combined << QStringList{"7"};
    }

    // The company is filled in every row, because init empties it before each one.
    void selectsTheRightMovements()
    {
        QFETCH(DetailedFilter, filter);
        QFETCH(QStringList, ids);
        fillCompany();
        QCOMPARE(selectedMovements(filter), ids);
    }

    void groupReportListsEveryAccountOfTheGroup()
    {
        // The group report with the credit side alone keeps every account of group 1, with or
        // without matches.
        fillCompany();
        // Bora and Deniz have nothing on the credit side, yet they are listed; Cem is of another group.
        const DetailedQuery query =
            reporting::buildDetailedQuery(reporting::kDetailedGroupReport, 1, side(QStringLiteral("A")));
        QCOMPARE(runOnCompany(query), (QStringList{QStringLiteral("Akın Ticaret:2"), QStringLiteral("Bora Gıda:"),
                                                   QStringLiteral("Deniz Nakliyat:")}));
        // Without a selected group there is nobody to list.
        QCOMPARE(runOnCompany(reporting::buildDetailedQuery(reporting::kDetailedGroupReport, {}, DetailedFilter())),
                 QStringList());
    }

    // --- the window

    void showingReadsCaptionsAndListsAndHoldsTheDates()
    {
        // OZEL_ALAN1 gives the first caption. The empty OZEL_ALAN2 and the missing third key fall
        // back to "Özel Alan n". The lines of Ozel_Alan1.ini, separated by CRLF, become the
        // offered entries.
        const QString settings = m_company->settingsFolder();
        writeFile(settings + QStringLiteral("/OzelAlanlar.ini"),
                  "[OZEL_ALAN]\r\nOZEL_ALAN1=Proje\r\nOZEL_ALAN2=\r\n");
        writeFile(settings + QStringLiteral("/Ozel_Alan1.ini"), "PRJ-1\r\nPRJ-2\r\n");
        // Before any window exists, the report sees no active filter.
        QVERIFY(!reporting::detailedFilterActive());
        {
            TFrm_Rapor_Filtre_Detay w;
            showWindow(w);
            QCOMPARE(w.windowTitle(), QStringLiteral("Sorgulama"));
            QCOMPARE(w.ozelAlanCaption[0]->text(), QStringLiteral("Proje"));
            QCOMPARE(w.ozelAlanCaption[1]->text(), QStringLiteral("Özel Alan 2"));
            QCOMPARE(w.ozelAlanCaption[2]->text(), QStringLiteral("Özel Alan 3"));
            QCOMPARE(w.ozelAlan[0]->list().entries(), (QStringList{QStringLiteral("PRJ-1"), QStringLiteral("PRJ-2")}));
            // Missing lists come back as empty files.
            for (const char *name : {"/Ozel_Alan2.ini", "/Ozel_Alan3.ini"}) {
                QVERIFY(QFile::exists(settings + QLatin1String(name)));
                QCOMPARE(readFile(settings + QLatin1String(name)), QByteArray());
            }
            // The window opens on the movement start entry.
            QCOMPARE(w.focusWidget(), w.islemBaslangic);
            // Every row starts empty.
            const DetailedFilter empty = w.filter();
            QVERIFY(!empty.movementFrom && !empty.movementTo && !empty.dueFrom && !empty.dueTo);
            QVERIFY(empty.kinds.isEmpty() && empty.side.isEmpty());
            // No side is selected, which, as sideChoice shows, means no side condition.
            QCOMPARE(w.bakiye->currentIndex(), -1);

            // The movement dates (not the due dates) answer the report variables while it is open.
            QVERIFY(reporting::detailedFilterActive());
            // While the entries are empty, the start answers the null date.
            QCOMPARE(orNull(reporting::detailedStart()), QDate());
            typeDate(w.islemBaslangic, QStringLiteral("01.02.2024"));
            typeDate(w.islemBitis, QStringLiteral("29.02.2024"));
            // The due start is typed as well, yet the answered start stays the movement start.
            typeDate(w.vadeBaslangic, QStringLiteral("01.01.2020"));
            QCOMPARE(orNull(reporting::detailedStart()), d(2024, 2, 1));
            QCOMPARE(orNull(reporting::detailedEnd()), d(2024, 2, 29));

            // "Kapat" hides the window without running the report, and the active flag and the
            // dates are cleared with it.
            QTest::mouseClick(w.btnKapat, Qt::LeftButton);
            QVERIFY(!w.isVisible());
            QVERIFY(!reporting::detailedFilterActive());
            QCOMPARE(orNull(reporting::detailedStart()), QDate());
            QVERIFY(m_runs.isEmpty());
        }
        // Destroying the window leaves the flag off.
        QVERIFY(!reporting::detailedFilterActive());
    }

    void raporlaHandsTheChoicesToTheReport()
    {
        // One offered entry, so the test can show below that the file is never written back.
        writeFile(m_company->settingsFolder() + QStringLiteral("/Ozel_Alan1.ini"), "PRJ-1\r\n");
        TFrm_Rapor_Filtre_Detay w;
        showWindow(w);
        typeDate(w.islemBaslangic, QStringLiteral("01.01.2024"));
        typeDate(w.islemBitis, QStringLiteral("31.01.2024"));
        w.islemSekli[2]->setChecked(true); // Çek
        w.islemSekli[1]->setChecked(true); // Nakit
        w.islemSekli[0]->setChecked(true); // Fatura, ticked and
        w.islemSekli[0]->setChecked(false); // untouched again
        // The code holds a quote and is also accepted as a list value; the file content is
        // compared at the end.
        w.ozelAlan[0]->setText(QStringLiteral("O'N"));
        w.ozelAlan[0]->acceptValue(QStringLiteral("O'N"));
        w.bakiye->setCurrentIndex(2); // "-"
        QTest::mouseClick(w.btnRaporla, Qt::LeftButton);

        QCOMPARE(m_runs.size(), 1);
        const DetailedQuery &query = m_runs.first();
        // 19 comes from the report number set in init.
        QCOMPARE(query.reportNumber, 19);
        QCOMPARE(query.movements.lines,
                 (QStringList{kFirstLine, QStringLiteral("AND (TARIH>=:TARIH1 AND TARIH<=:TARIH2)"),
                              QStringLiteral("AND (EVRAK_TIPI IN (:EVRAK_TIPI1,:EVRAK_TIPI2))"),
                              QStringLiteral("AND OZEL_KOD_1 LIKE :OZEL_KOD1"), QStringLiteral("AND BORC_ALACAK =:BORC_ALACAK"),
                              kLastLine}));
        // Kinds in the order of the check boxes, not of the ticking.
        QCOMPARE(query.movements.params,
                 (QVariantMap{{QStringLiteral("TARIH1"), d(2024, 1, 1)},
                              {QStringLiteral("TARIH2"), d(2024, 1, 31)},
                              {QStringLiteral("EVRAK_TIPI1"), QStringLiteral("NAKİT")},
                              {QStringLiteral("EVRAK_TIPI2"), QStringLiteral("ÇEK")},
                              {QStringLiteral("OZEL_KOD1"), QStringLiteral("O'N%")},
                              {QStringLiteral("BORC_ALACAK"), QStringLiteral("-")}}));
        // The report ran while the window still held its dates, then the window closed.
        QCOMPARE(m_activeDuringRun, QList<bool>{true});
        // The hook saw the typed January range, so the window cleared its dates only after the
        // report returned.
        QCOMPARE(orNull(m_startDuringRun.first()), d(2024, 1, 1));
        QCOMPARE(orNull(m_endDuringRun.first()), d(2024, 1, 31));
        // "Raporla" accepts the dialog, unlike "Kapat".
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QVERIFY(!reporting::detailedFilterActive());
        // The lists are only offered: the value typed never reaches the file.
        QCOMPARE(readFile(m_company->settingsFolder() + QStringLiteral("/Ozel_Alan1.ini")), QByteArray("PRJ-1\r\n"));
    }

    void sideChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        // QVariantMap::value returns an invalid QVariant for a missing key, so "invalid" here
        // means no BORC_ALACAK parameter was bound.
        QTest::addColumn<QVariant>("param"); // invalid: no side condition
        QTest::newRow("untouched") << -1 << QString() << QVariant();
        QTest::newRow("BORÇLU") << 0 << QStringLiteral("BORÇLU") << QVariant(QStringLiteral("B"));
        QTest::newRow("ALACAKLI") << 1 << QStringLiteral("ALACAKLI") << QVariant(QStringLiteral("A"));
        QTest::newRow("dash") << 2 << QStringLiteral("-") << QVariant(QStringLiteral("-"));
        // "TÜMÜ", the last choice, binds nothing, just like no selection at all.
        QTest::newRow("TÜMÜ") << 3 << QStringLiteral("TÜMÜ") << QVariant();
    }

    // The parameter and the statement text must agree: BORC_ALACAK appears in the text exactly
    // when a side value is bound.
    void sideChoice()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QVariant, param);
        TFrm_Rapor_Filtre_Detay w;
        showWindow(w);
        w.bakiye->setCurrentIndex(index);
        QCOMPARE(w.bakiye->currentText(), caption);
        QTest::mouseClick(w.btnRaporla, Qt::LeftButton);
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(m_runs.first().movements.params.value(QStringLiteral("BORC_ALACAK")), param);
        QCOMPARE(m_runs.first().movements.text().contains(QStringLiteral("BORC_ALACAK")), param.isValid());
    }

    void incompleteDatesAreNamed_data()
    {
        // The entries are found by object name, so these strings must match the window's widget
        // names.
        QTest::addColumn<QString>("filled");  // object name of the entry typed into
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused"); // object name of the entry that gets the focus

        const QString movementMsg =
            QStringLiteral("İşlem tarihine göre sorgulamak için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
        const QString dueMsg =
            QStringLiteral("Vade tarihine göre sorgulamak için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
        // For half a range, the focus goes to the missing partner entry, e.g. from islemBaslangic
        // to islemBitis.
        QTest::newRow("movement start only") << "islemBaslangic" << "01.03.2024" << movementMsg << "islemBitis";
        QTest::newRow("movement end only") << "islemBitis" << "31.03.2024" << movementMsg << "islemBaslangic";
        QTest::newRow("due start only") << "vadeBaslangic" << "01.03.2024" << dueMsg << "vadeBitis";
        QTest::newRow("due end only") << "vadeBitis" << "31.03.2024" << dueMsg << "vadeBaslangic";
        // A date that cannot be read, or is not a real day, keeps the focus on that same entry.
        QTest::newRow("no such day") << "islemBitis" << "31.02.2024" << "'31.02.2024' geçerli bir tarih değil."
                                     << "islemBitis";
        QTest::newRow("typed in part") << "vadeBaslangic" << "12.03.202" << "'12.03.202' geçerli bir tarih değil."
                                       << "vadeBaslangic";
    }

    // The window is made active because the focus checks need an active window. Ticking the first
    // kind shows that the other choices survive the refusal, and the recorder catches the warning
    // in place of a shown box.
    void incompleteDatesAreNamed()
    {
        QFETCH(QString, filled);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        TFrm_Rapor_Filtre_Detay w;
        showWindow(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *edit = w.findChild<QLineEdit *>(filled);
        QVERIFY(edit);
        typeDate(edit, text);
        w.islemSekli[0]->setChecked(true);
        ui::MessageRecorder recorder;
        QTest::mouseClick(w.btnRaporla, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, message);
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
        QVERIFY(m_runs.isEmpty());
        // The window stays with its entries, on the entry to mend.
        QVERIFY(w.isVisible());
        QVERIFY(reporting::detailedFilterActive());
        QCOMPARE(edit->text(), text);
        QVERIFY(w.islemSekli[0]->isChecked());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    // A date is answered as its entry is left, not only at "Raporla"; the short forms read.
    void datesAreAnsweredWhenLeft()
    {
        TFrm_Rapor_Filtre_Detay w;
        showWindow(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui::MessageRecorder recorder;
        w.islemBaslangic->setFocus();
        w.islemBaslangic->selectAll();
        QTest::keyClicks(w.islemBaslangic, QStringLiteral("31022026"));
        QTest::keyClick(w.islemBaslangic, Qt::Key_Return);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("'31.02.2026' geçerli bir tarih değil."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.islemBaslangic));
        QCOMPARE(w.islemBaslangic->text(), QStringLiteral("31.02.2026"));

        // Seven digits "3102026" are read as day 3, month 10, year 2026. They are accepted, and
        // Return moves to islemBitis, where "3.11.26" becomes 2026-11-03 without another warning.
        w.islemBaslangic->selectAll();
        QTest::keyClicks(w.islemBaslangic, QStringLiteral("3102026"));
        QTest::keyClick(w.islemBaslangic, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.islemBitis));
        QTest::keyClicks(w.islemBitis, QStringLiteral("3.11.26"));
        QTest::keyClick(w.islemBitis, Qt::Key_Return);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(orNull(reporting::detailedStart()), QDate(2026, 10, 3));
        QCOMPARE(orNull(reporting::detailedEnd()), QDate(2026, 11, 3));
        // The window closing with a bad entry (Esc, the title bar) says nothing more.
        w.vadeBaslangic->setFocus();
        w.vadeBaslangic->setText(QStringLiteral("99.99.9999"));
        w.reject();
        QVERIFY(!w.isVisible());
        QCOMPARE(recorder.messages().size(), 1);
    }

    void enterAndDownOnBakiyeGoToRaporla_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }

    // Index 0 is chosen first, so Down stepping through the choices would show as index 1. Enter,
    // keypad Enter and Down only move the focus to "Raporla".
    void enterAndDownOnBakiyeGoToRaporla()
    {
        QFETCH(int, key);
        TFrm_Rapor_Filtre_Detay w;
        showWindow(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.bakiye->setCurrentIndex(0);
        w.bakiye->setFocus();
        QTest::keyClick(w.bakiye, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), w.btnRaporla);
        // Down did not step to the next choice on its way.
        QCOMPARE(w.bakiye->currentIndex(), 0);
        QVERIFY(m_runs.isEmpty());
        // Enter on the button runs the report.
        QTest::keyClick(w.btnRaporla, Qt::Key_Return);
        QCOMPARE(m_runs.size(), 1);
    }

    // Return leads from each entry to the next in this order, from the dates through the first two
    // kind boxes.
    void enterMovesDownTheRows()
    {
        TFrm_Rapor_Filtre_Detay w;
        showWindow(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.islemBaslangic);
        const QList<QWidget *> order{w.islemBitis, w.vadeBaslangic, w.vadeBitis, w.islemSekli[0], w.islemSekli[1]};
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The group list is placed on PR_ID 2, so report 18 covers only Cem Yapı. whenModalShows acts
    // on the modal window that openDetailedReportFilter shows, and the report must get that window
    // as its parent.
    void entryOpensForTheSelectedGroupAndFreesTheWindow()
    {
        fillCompany();
        dm()->Tbl_Cari_Grup_Liste->open();
        QVERIFY(dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 2));
        reporting::reportNumber = reporting::kDetailedGroupReport;
        QPointer<TFrm_Rapor_Filtre_Detay> window;
        QStringList rows;
        // Capturing by reference holds because openDetailedReportFilter returns before window and
        // rows leave scope; cleanup removes the hook.
        reporting::runDetailedReport = [&](const DetailedQuery &query, QWidget *parent) {
            QCOMPARE(parent, static_cast<QWidget *>(window.data()));
            rows = runOnCompany(query);
        };
        testsupport::whenModalShows<TFrm_Rapor_Filtre_Detay>([&](TFrm_Rapor_Filtre_Detay *w) {
            window = w;
            w->islemSekli[14]->setChecked(true); // Satış: nobody has one
            QTest::mouseClick(w->btnRaporla, Qt::LeftButton);
        });
        // The call comes back only after the window has closed, which the lambda brings about with
        // "Raporla".
        reporting::openDetailedReportFilter();
        QCOMPARE(rows, QStringList{QStringLiteral("Cem Yapı:")});
        // QTRY_VERIFY runs the event loop until the QPointer sees the window deleted.
        QTRY_VERIFY(window.isNull());
        QVERIFY(!reporting::detailedFilterActive());
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class, each wrapped
// in init and cleanup.
QTEST_MAIN(TestRaporFiltreDetay)
#include "tst_tfrm_rapor_filtre_detay.moc"
