// The report catalogue without a database: the statements each report builds
// for its inputs, the template it loads, and the movement window's choice of
// receipt and slip by the movement's side.
#include "ReportCatalogue.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace reporting;

namespace {

// Dates shared by the expected statements and the inputs: a movement range of 1 February to 31
// March 2026 and a due range of 1 March to 30 April 2026.
const QDate kFeb1(2026, 2, 1), kMar31(2026, 3, 31), kMar1(2026, 3, 1), kApr30(2026, 4, 30);

// Returns a DueRange with each range either filled from the shared dates or left default.
// everyParameterIsSetAndNoOther passes bit 0 of its variant as `movement` and bit 1 as `due`, so
// variant 3 fills both ranges and variant 0 fills neither.
data::DueRange range(bool movement, bool due)
{
    data::DueRange r;
    if (movement) {
        r.movementFrom = kFeb1;
        r.movementTo = kMar31;
    }
    if (due) {
        r.dueFrom = kMar1;
        r.dueTo = kApr30;
    }
    return r;
}

// Gives each key a different value so an expected parameter shows which key a report took. Report
// 12 binds id_no 3 (the account group), report 16 binds 5 (the selected group), and report 0 binds
// 7 (the account).
ReportInputs inputs(const data::DueRange &dates = {})
{
    ReportInputs in;
    in.account = 7;
    in.accountGroup = 3;
    in.selectedGroup = 5;
    in.dates = dates;
    return in;
}

// Collects the named placeholders in a statement, upper-cased so that ":id_no" and ":ID_NO" count
// as one name. For example, "TARIH >=:TARIH1 and TARIH <=:TARIH2" gives {TARIH1, TARIH2}. A colon
// followed by a digit is not a match. The regex is static, so it is compiled once.
QSet<QString> sqlParams(const QString &sql)
{
    QSet<QString> names;
    static const QRegularExpression re(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = re.globalMatch(sql); it.hasNext();)
        names << it.next().captured(1).toUpper();
    return names;
}

// Upper-cases the parameter map's keys the same way, so the two sets compare by name whatever case
// each side uses.
QSet<QString> mapParams(const QVariantMap &params)
{
    QSet<QString> names;
    for (auto it = params.begin(); it != params.end(); ++it)
        names << it.key().toUpper();
    return names;
}

// The report numbers that the sweeping tests walk. It leaves out 18 and 19, which
// templatesAndPaths maps to the Detailed path with no template file.
const int kNumbers[] = {0, 24, 1, 25, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23};

} // namespace

// Checks the catalogue's pure functions with no database. QTEST_APPLESS_MAIN runs these slots
// without a QApplication.
class TestReportCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a report number, which ranges are filled, which query of the plan to check,
    // and that query's exact text and parameters. The text must match to the last space and
    // newline, because QCOMPARE is exact.
    void statementsAsWritten_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("movementRange");
        QTest::addColumn<bool>("dueRange");
        QTest::addColumn<QString>("which"); // rapor, ust or alt
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");

        // Wraps the dates in QVariant so the expected QVariantMap entries compare equal to the
        // values the plan binds.
        const QVariant feb1(kFeb1), mar31(kMar31), mar1(kMar1), apr30(kApr30);
        QTest::newRow("0 account") << 0 << false << false << "ust"
                                   << "select * from CARI_KART where id=:id_no" << QVariantMap{{"id_no", 7}};
        // The detail's :id is filled from its master's current row, so the plan binds nothing for
        // it and the expected map is empty.
        QTest::newRow("0 movements follow the account")
            << 0 << false << false << "alt" << "select * from CARI_HAREKET where cari_kart_id=:id\nORDER BY TARIH,id"
            << QVariantMap{};
        QTest::newRow("5 by upper-cased title") << 5 << false << false << "ust"
                                                << "select * from CARI_KART\nORDER BY UPPER(UNVANI)" << QVariantMap{};
        QTest::newRow("13 by title as stored") << 13 << false << false << "ust"
                                               << "select * from CARI_KART\nORDER BY UNVANI" << QVariantMap{};
        QTest::newRow("12 focused account's group")
            << 12 << false << false << "ust" << "select * from CARI_KART where cari_grup_id=:id_no\nORDER BY UNVANI"
            << QVariantMap{{"id_no", 3}};
        // The carried-over totals sum every movement dated before the movement range's start, and
        // that start is bound as TARIH_DEGER = 1 February.
        QTest::newRow("1 totals before the start")
            << 1 << true << true << "rapor"
            << "SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) ALACAKTOPLAM FROM "
               "CARI_HAREKET\nWHERE 1=1 and cari_kart_id=:ID_NO \n AND TARIH <:TARIH_DEGER"
            << QVariantMap{{"ID_NO", 7}, {"TARIH_DEGER", feb1}};
        // Without a movement range the date line becomes "AND 1=0". The sums then cover no rows
        // and COALESCE turns them into 0, whatever the due range holds.
        QTest::newRow("1 nothing carried over without a movement range")
            << 1 << false << true << "rapor"
            << "SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) ALACAKTOPLAM FROM "
               "CARI_HAREKET\nWHERE 1=1 and cari_kart_id=:ID_NO \n AND 1=0"
            << QVariantMap{{"ID_NO", 7}};
        QTest::newRow("1 movements in both ranges")
            << 1 << true << true << "alt"
            << "select extract(month from tarih) as ay_deger, cari_hareket.*  from CARI_HAREKET where "
               "cari_kart_id=:id_no\nAND (TARIH >=:TARIH1 and TARIH <=:TARIH2)\nAND (VADE_TARIHI >=:TARIH3 and "
               "VADE_TARIHI <=:TARIH4)\n ORDER BY tarih,CARI_HAREKET.ID"
            << QVariantMap{{"id_no", 7}, {"TARIH1", feb1}, {"TARIH2", mar31}, {"TARIH3", mar1}, {"TARIH4", apr30}};
        QTest::newRow("3 totals within the dates")
            << 3 << true << false << "alt"
            << "SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) ALACAKTOPLAM FROM "
               "CARI_HAREKET where cari_kart_id=:id_no \nAND (TARIH >=:TARIH1 and TARIH <=:TARIH2)"
            << QVariantMap{{"id_no", 7}, {"TARIH1", feb1}, {"TARIH2", mar31}};
        // With no dates, report 6 sums the totals stored on the cards. It keeps only cards that
        // have movements, within the account's group (id_no 3).
        QTest::newRow("6 no dates: the card totals")
            << 6 << false << false << "rapor"
            << "select sum(B.TOPLAM_BORC) borc_tutar,sum(B.TOPLAM_ALACAK) ALACAK_TUTAR,B.CARI_KODU,B.UNVANI,B.TEL_NO_1,"
               "B.GSM_NO from CARI_KART B\n where exists (select 1 from CARI_HAREKET A where A.cari_kart_id=B.id)\n"
               " AND B.cari_grup_id=:id_no\n group by B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO\n"
               " ORDER BY B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO"
            << QVariantMap{{"id_no", 3}};
        // Report 11 has no group line. Its HAVING keeps only cards whose stored debit minus credit
        // is below zero.
        QTest::newRow("11 creditors of all, no dates: the card totals")
            << 11 << false << false << "rapor"
            << "select sum(B.TOPLAM_BORC) borc_tutar,sum(B.TOPLAM_ALACAK) ALACAK_TUTAR,B.CARI_KODU,B.UNVANI,B.TEL_NO_1,"
               "B.GSM_NO from CARI_KART B\n where exists (select 1 from CARI_HAREKET A where A.cari_kart_id=B.id)\n"
               " group by B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO\n"
               " HAVING (cast(sum(B.TOPLAM_BORC) - sum(B.TOPLAM_ALACAK) as numeric(18,2)) < 0)\n"
               " ORDER BY B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO"
            << QVariantMap{};
        // In a range, each account's sums of its movements in the range, account by account.
        const auto rangeBalances = [](const QString &range, const QString &groupLine, const QString &having) {
            // A correlated subquery that sums one movement column per card within the range text.
            // %1 is the column, so sumOf.arg("borc_tutar") sums A.borc_tutar for the card B.id
            // inside the range.
            const QString sumOf = "(select sum(A.%1) from CARI_HAREKET A where A.cari_kart_id=B.id" + range + ")";
            const QString debit = "sum(" + sumOf.arg("borc_tutar") + ")";
            const QString credit = "sum(" + sumOf.arg("alacak_tutar") + ")";
            QStringList lines{"select " + debit + " borc_tutar," + credit +
                                  " ALACAK_TUTAR,B.CARI_KODU,B.UNVANI,B.TEL_NO_1,B.GSM_NO from CARI_KART B",
                              " where exists (select 1 from CARI_HAREKET A where A.cari_kart_id=B.id" + range + ")"};
            // Reports over all accounts pass an empty group line, which leaves the group
            // restriction out entirely.
            if (!groupLine.isEmpty())
                lines << groupLine;
            // The HAVING compares debit minus credit with `having`: "<" keeps creditors and ">"
            // keeps debtors. Both casts use numeric(18,2).
            lines << " group by B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO"
                  << " HAVING (cast(" + debit + " - " + credit + " as numeric(18,2)) " + having + " 0)"
                  << " ORDER BY B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO";
            // The lines are joined with '\n', the same layout as the statements the plan returns,
            // so the comparison is exact.
            return lines.join(u'\n');
        };
        // Report 9 restricts both the sums and the exists clause to A.TARIH within the movement
        // range, and binds the account group 3.
        QTest::newRow("9 creditors of the group in a movement range")
            << 9 << true << false << "rapor"
            << rangeBalances(" AND (A.TARIH >=:TARIH1 and A.TARIH <=:TARIH2) ", " AND B.cari_grup_id=:id_no", "<")
            << QVariantMap{{"id_no", 3}, {"TARIH1", feb1}, {"TARIH2", mar31}};
        // Report 10 uses the due column, spelled vade_TARIHi as the statement writes it, binds
        // TARIH3 and TARIH4, and takes no group key.
        QTest::newRow("10 debtors of all in a due range")
            << 10 << false << true << "rapor"
            << rangeBalances(" AND (A.vade_TARIHi >=:TARIH3 and A.vade_TARIHi <=:TARIH4) ", QString(), ">")
            << QVariantMap{{"TARIH3", mar1}, {"TARIH4", apr30}};
        QTest::newRow("16 selected group") << 16 << false << false << "ust"
                                           << "select * from CARI_KART WHERE cari_grup_id =:id_no\n ORDER BY UNVANI"
                                           << QVariantMap{{"id_no", 5}};
        // Report 17's detail keeps both range lines. It binds only the four dates, because :id
        // comes from the master row.
        QTest::newRow("17 movements of each account")
            << 17 << true << true << "alt"
            << "select * from CARI_HAREKET where cari_kart_id=:id\nAND (TARIH >=:TARIH1 and TARIH <=:TARIH2)\nAND "
               "(vade_TARIHi >=:TARIH3 and vade_TARIHi <=:TARIH4)\n ORDER BY TARIH,CARI_HAREKET.ID"
            << QVariantMap{{"TARIH1", feb1}, {"TARIH2", mar31}, {"TARIH3", mar1}, {"TARIH4", apr30}};
        // Report 20 binds the selected group under the name idno, not id_no, with the value 5.
        QTest::newRow("20 group totals by kind")
            << 20 << false << true << "rapor"
            << "select \n EVRAK_TIPI, \n sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih "
               "\nfrom CARI_HAREKET  \n left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) "
               "\nWHERE    \n (cari_kart.cari_grup_id = :idno)  \nAND (vade_TARIHi >=:TARIH3 and vade_TARIHi "
               "<=:TARIH4)\ngroup by evrak_tipi"
            << QVariantMap{{"idno", 5}, {"TARIH3", mar1}, {"TARIH4", apr30}};
        // Report 23 groups by month and year within the movement range and binds no key at all.
        QTest::newRow("23 totals by month of all")
            << 23 << true << false << "rapor"
            << "select extract(month from tarih) as ay_deger,extract(year from  tarih) as yil_deger,sum(borc_tutar) "
               "borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih from CARI_HAREKET\nWHERE 1=1\nAND (TARIH "
               ">=:TARIH1 and TARIH <=:TARIH2)\ngroup by extract(month from tarih),extract(year from tarih)\n order by "
               "extract(year from tarih),extract(month from tarih)"
            << QVariantMap{{"TARIH1", feb1}, {"TARIH2", mar31}};
    }

    // Builds the plan for the row's number and ranges, then checks the query named by `which`. Any
    // value other than "rapor" or "ust" selects alt.
    void statementsAsWritten()
    {
        QFETCH(int, number);
        QFETCH(bool, movementRange);
        QFETCH(bool, dueRange);
        QFETCH(QString, which);
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        const ReportPlan plan = mainReportPlan(number, inputs(range(movementRange, dueRange)));
        const ReportQuery &q = which == QLatin1String("rapor") ? plan.rapor : which == QLatin1String("ust") ? plan.ust : plan.alt;
        QCOMPARE(q.sql, sql);
        QCOMPARE(q.params, params);
    }

    // Every parameter a statement names gets a value (but the :id a detail takes
    // from its master's row), and no value is set for a line that is not there.
    void everyParameterIsSetAndNoOther()
    {
        for (int number : kNumbers) {
            // The four variants cover every combination of movement and due range, one bit each.
            for (int variant = 0; variant < 4; ++variant) {
                const ReportPlan plan = mainReportPlan(number, inputs(range(variant & 1, variant & 2)));
                // Every plan needs at least a top or a main query. The report number goes into the
                // failure message.
                QVERIFY2(plan.ust.isSet() || plan.rapor.isSet(), qPrintable(QString::number(number)));
                for (const ReportQuery *q : {&plan.rapor, &plan.ust, &plan.alt}) {
                    QSet<QString> needed = sqlParams(q->sql);
                    // Only the detail may name :ID without a value, since that value comes from
                    // its master's row. Removing it before the comparison keeps that exception to
                    // alt.
                    if (q == &plan.alt)
                        needed.remove(QStringLiteral("ID"));
                    // Set equality checks both ways: each placeholder has a value, and no value is
                    // bound for a line that was left out.
                    QVERIFY2(needed == mapParams(q->params),
                             qPrintable(QStringLiteral("%1/%2: %3").arg(number).arg(variant).arg(q->sql)));
                }
            }
        }
    }

    // An end date without its start leaves the range out; a start without its
    // end keeps the line with an empty end, which matches nothing.
    void aRangeIsInForceByItsStart()
    {
        // Only the end dates are set, so neither range's first placeholder may appear.
        data::DueRange endOnly;
        endOnly.movementTo = kMar31;
        endOnly.dueTo = kApr30;
        ReportPlan plan = mainReportPlan(16, inputs(endOnly));
        QVERIFY(!plan.alt.sql.contains(QStringLiteral("TARIH1")));
        QVERIFY(!plan.alt.sql.contains(QStringLiteral("TARIH3")));

        // Only the movement start is set. The line stays, and TARIH2 is present as a null
        // QVariant.
        data::DueRange startOnly;
        startOnly.movementFrom = kFeb1;
        plan = mainReportPlan(16, inputs(startOnly));
        QVERIFY(plan.alt.sql.contains(QStringLiteral("TARIH <=:TARIH2")));
        QVERIFY(plan.alt.params.contains(QStringLiteral("TARIH2")));
        QVERIFY(plan.alt.params.value(QStringLiteral("TARIH2")).isNull());
    }

    // Values of the user's choosing travel as parameters: an account or group
    // key holding a quote never reaches the statement text.
    void chosenValuesStayOutOfTheText()
    {
        ReportInputs in = inputs(range(true, true));
        // Contains quotes that would change the statement if the value were pasted into its text.
        const QString hostile = QStringLiteral("1' OR '1'='1");
        // The account, the account group and the selected group all get the same quoted string.
        in.account = in.accountGroup = in.selectedGroup = hostile;
        for (int number : kNumbers) {
            const ReportPlan plan = mainReportPlan(number, in);
            bool carried = false;
            for (const ReportQuery *q : {&plan.rapor, &plan.ust, &plan.alt}) {
                // No statement text may contain a quote, because the fixed statements have none.
                // Any quote would have to come from an input.
                QVERIFY2(!q->sql.contains(QLatin1Char('\'')), qPrintable(q->sql));
                for (const QVariant &v : q->params)
                    carried = carried || v == QVariant(hostile);
            }
            // The "(Tümü)" lists take no key at all.
            const bool takesAKey = !QSet<int>{5, 7, 10, 11, 13}.contains(number) &&
                                   !(QSet<int>{17, 21, 23}.contains(number));
            // Reports 5, 7, 10, 11, 13, 17, 21 and 23 must bind none of the keys, and every other
            // report in kNumbers must bind at least one.
            QCOMPARE(carried, takesAKey);
        }
    }

    void templatesAndPaths_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("file");
        // The ReportPath values are cast to int so they fit the test's int data column.
        const int direct = int(ReportPath::Direct), range = int(ReportPath::DateRange),
                  detailed = int(ReportPath::Detailed), none = int(ReportPath::None);
        // A local table listing, for each number, its expected path and template file. Numbers 50
        // and -1 fall outside the catalogue and expect the None path with no file.
        const struct
        {
            int number, path;
            const char *file;
        } rows[] = {
            {0, direct, "Cari_Ekstre.fr3"},          {24, direct, "Cari_Ekstre_Stok.fr3"},
            {1, range, "Cari_Ekstre_Devirli.fr3"},   {25, range, "Cari_Ekstre_Devirli_Stok.fr3"},
            {2, range, "Cari_Ekstre_Aylik.fr3"},     {3, range, "Mutabakat_Devirli.fr3"},
            {4, direct, "Cari_Kart_Listesi.fr3"},    {5, direct, "Cari_Kart_Listesi.fr3"},
            {6, range, "Genel_Bakiye.fr3"},          {7, range, "Genel_Bakiye.fr3"},
            {8, range, "Genel_Bakiye.fr3"},          {9, range, "Genel_Bakiye.fr3"},
            {10, range, "Genel_Bakiye.fr3"},         {11, range, "Genel_Bakiye.fr3"},
            {12, direct, "Cari_Etiket.fr3"},         {13, direct, "Cari_Etiket.fr3"},
            {14, direct, "Zarf.fr3"},                {15, direct, "Kargo.fr3"},
            {16, range, "Cari_Hareket.fr3"},         {17, range, "Cari_Hareket.fr3"},
            {18, detailed, ""},                      {19, detailed, ""},
            {20, range, "Cari_Hareket_Icmali.fr3"},  {21, range, "Cari_Hareket_Icmali.fr3"},
            {22, range, "Cari_Hareket_Aylik_Icmal.fr3"}, {23, range, "Cari_Hareket_Aylik_Icmal.fr3"},
            {50, none, ""},                          {-1, none, ""},
        };
        for (const auto &r : rows)
            QTest::addRow("%d", r.number) << r.number << r.path << QString::fromLatin1(r.file);
    }

    void templatesAndPaths()
    {
        QFETCH(int, number);
        QFETCH(int, path);
        QFETCH(QString, file);
        QCOMPARE(int(reportPath(number)), path);
        // The template file does not depend on the dates, so default inputs are enough.
        QCOMPARE(mainReportPlan(number, inputs()).templateFile, file);
    }

    // What each report binds beyond its statements: the slip lines of the two
    // statements with stock lines, the empty-list warning of the two plain
    // statements, and the envelope and cargo label's detail.
    void extrasOfThePlans()
    {
        // Walks every number in kNumbers. Only 24 and 25 carry slip-line SQL, only 0 and 24 warn
        // on an empty movement list, and only 14 and 15 bind the detail.
        for (int number : kNumbers) {
            const ReportPlan plan = mainReportPlan(number, inputs());
            QCOMPARE(!plan.slipLinesSql.isEmpty(), number == 24 || number == 25);
            QCOMPARE(plan.warnWhenNoMovements, number == 0 || number == 24);
            QCOMPARE(plan.bindAlt, number == 14 || number == 15);
        }
        // The slip statements are compared exactly, trailing spaces included. The one for 25
        // differs only by "1=1 and".
        QCOMPARE(mainReportPlan(24, inputs()).slipLinesSql,
                 QStringLiteral("select * from hareket_detay \nwhere cari_hareket_id=:id   \nORDER BY ID                 "));
        QCOMPARE(mainReportPlan(25, inputs()).slipLinesSql,
                 QStringLiteral("select * from hareket_detay \nwhere 1=1 and cari_hareket_id=:id   \nORDER BY ID                 "));
    }

    void movementWindowTemplates_data()
    {
        // The columns are which menu to use, the menu entry, the movement's side, and the expected
        // template, where an empty string means no template.
        QTest::addColumn<bool>("design");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("file");
        QTest::newRow("print statement") << false << "Cari Ekstre" << "B" << "Cari_Ekstre.fr3";
        QTest::newRow("print stock statement") << false << "Cari Ekstre Stoklu" << "A" << "Cari_Ekstre_Stok.fr3";
        QTest::newRow("print detailed") << false << "Cari Ekstre Detaylı" << "" << "Cari_Ekstre_Detayli.fr3";
        QTest::newRow("print cheques") << false << "Detaylı Çek / Senet Raporu" << "B" << "Cek_Senet.fr3";
        QTest::newRow("print reconciliation") << false << "Mutabakat" << "A" << "Mutabakat.fr3";
        // On the print menu, side "B" chooses the payment receipt and side "A" the collection
        // receipt.
        QTest::newRow("receipt of a debit") << false << "Makbuz" << "B" << "Tediye_Makbuzu.fr3";
        QTest::newRow("receipt of a credit") << false << "Makbuz" << "A" << "Tahsilat_Makbuzu.fr3";
        QTest::newRow("receipt without effect") << false << "Makbuz" << "-" << "";
        QTest::newRow("slip of a debit") << false << "Dekont" << "B" << "Borc_Dekontu.fr3";
        QTest::newRow("slip of a credit") << false << "Dekont" << "A" << "Alacak_Dekontu.fr3";
        QTest::newRow("slip without side") << false << "Dekont" << "" << "";
        // The side is matched by case, so "a" picks nothing, the same as "" or "-".
        QTest::newRow("slip, lower-case side") << false << "Dekont" << "a" << "";
        // Design entries are not recognised on the print menu, and the reverse holds in the last
        // row.
        QTest::newRow("print has no design entries") << false << "Tahsilat Makbuzu" << "A" << "";
        QTest::newRow("design collection receipt") << true << "Tahsilat Makbuzu" << "B" << "Tahsilat_Makbuzu.fr3";
        QTest::newRow("design payment receipt") << true << "Tediye Makbuzu" << "A" << "Tediye_Makbuzu.fr3";
        // On the design menu the side plays no part, so "" and "-" still give the template.
        QTest::newRow("design debit slip") << true << "Borç Dekontu" << "" << "Borc_Dekontu.fr3";
        QTest::newRow("design credit slip") << true << "Alacak Dekontu" << "-" << "Alacak_Dekontu.fr3";
        QTest::newRow("design statement") << true << "Cari Ekstre" << "" << "Cari_Ekstre.fr3";
        QTest::newRow("design has no side entries") << true << "Makbuz" << "B" << "";
    }

    void movementWindowTemplates()
    {
        QFETCH(bool, design);
        QFETCH(QString, entry);
        QFETCH(QString, side);
        QFETCH(QString, file);
        // Maps the design flag onto MovementMenu and compares the chosen file name.
        QCOMPARE(movementTemplate(design ? MovementMenu::Design : MovementMenu::Print, entry, side), file);
    }
};

// No widgets are used, so the test runs without a QApplication.
QTEST_APPLESS_MAIN(TestReportCatalogue)
#include "tst_reportcatalogue.moc"
