// Invoices of the books written as e-Fatura / e-Arşiv documents: every shape
// the invoice window makes passes the UBL 2.1 schema and the UBL-TR rules, the
// document's totals are the database's, numbers are gapless per series and
// year and kept, a second export gives the same bytes, and what the rules
// need and the books lack is refused before a number is given or a file written.

#include "Db.h"
#include "DemoData.h"
#include "EInvoiceValidation.h"
#include "InvoiceExport.h"
#include "ReceivedInvoice.h"
#include "Schema.h"
#include "Statement.h"
#include "TempDatabase.h"
#include "UblTrReader.h"
#include "Values.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include "TransferFixture.h"

using namespace efatura;

namespace {

// One invoice line as the invoice window stores it.
struct LineSpec
{
    // Quantity, price and both discount rates are kept as decimal text and bound as strings, so
    // values such as "13.333" reach the database exactly as written and are not passed through a
    // double first.
    const char *quantity;
    const char *price;
    int vatMode; // 1 without VAT, 2 with
    int vatRate;
    const char *discount = "0";
    const char *secondDiscount = "0";
    // An empty exemption is stored as a null ISTISNA_KODU, because invoice() tests its first
    // character; a code such as "351" is stored as text.
    const char *exemption = "";
    const char *unit = "Adet";
};

// The issuing company as a row keyed by column names, combined with the book's definitions in
// Book::settings(); its VERGI_NO 1234567890 is what the receiving book must record for the sender.
const QVariantMap kCompanyRow{{QStringLiteral("UNVANI"), QStringLiteral("Örnek Ticaret Ltd. Şti.")},
                              {QStringLiteral("VERGI_NO"), QStringLiteral("1234567890")},
                              {QStringLiteral("VERGI_DAIRESI"), QStringLiteral("Kadıköy")},
                              {QStringLiteral("ADRES_1"), QStringLiteral("Atatürk Cad. No: 12")},
                              {QStringLiteral("ILCE"), QStringLiteral("Kadıköy")},
                              {QStringLiteral("IL"), QStringLiteral("İstanbul")}};

// A private copy of the shared template per test, so accounts, invoices, counters and numbers
// always start from an empty book.
class Book
{
public:
    explicit Book(const testsupport::TemplateDatabase &source) : copy(source)
    {
        // The expected numbers, such as MRD2026000000001, rest on this series; tests that need
        // another state change it afterwards.
        exec(QStringLiteral("update TANIMLAR set EFATURA_SERI = 'MRD', EFATURA_SENARYO = 'TEMELFATURA'"));
    }
    db::Database &database() { return *copy.database; }
    void exec(const QString &sql, const QVariantMap &params = {}) { copy.exec(sql, params); }
    QVariant scalar(const QString &sql, const QVariantMap &params = {}) { return copy.scalar(sql, params); }
    qint64 insert(const QString &sql, const QVariantMap &params) { return copy.insertReturningId(sql, params); }
    // Both CARI_KODU and UNVANI get the title. An e-Fatura user gets the flag 1 and a label,
    // anyone else 0 and a null label; the data rows pair true with TEMELFATURA and false with
    // EARSIVFATURA.
    qint64 customer(const QString &title, const QString &taxNumber, bool eFatura)
    {
        return insert(QStringLiteral("insert into CARI_KART (CARI_KODU, UNVANI, VERGI_NO, VERGI_DAIRESI, ADRES_1, ILCE, IL, "
                                     "EFATURA_KULLANICI, EFATURA_ETIKETI) values (:T, :T, :V, 'Konak', 'Cumhuriyet Blv. 5', "
                                     "'Konak', 'İzmir', :E, :L) returning ID"),
                      {{QStringLiteral("T"), title},
                       {QStringLiteral("V"), taxNumber},
                       {QStringLiteral("E"), eFatura ? 1 : 0},
                       {QStringLiteral("L"), eFatura ? QVariant(QStringLiteral("urn:mail:defaultpk@ornek.com.tr")) : QVariant()}});
    }
    // Writes a debit sale header ('B', ISLEM_YERI 'F') due 30 days after its date, with document
    // numbers F-1, F-2 and so on, then one detail row per LineSpec. TUTAR is inserted as 0; the
    // totals the tests compare are read back from the row after the details exist.
    qint64 invoice(qint64 account, const QDate &date, const QVector<LineSpec> &lines, const QString &kind = QStringLiteral("FATURA"))
    {
        const qint64 id = insert(QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, VADE_TARIHI, EVRAK_TIPI, EVRAK_NO, "
                                                "BORC_ALACAK, TUTAR, ISLEM_YERI, ACIKLAMA) values (:A, :D, :V, :K, :N, 'B', 0, 'F', "
                                                "'Satış') returning ID"),
                                 {{QStringLiteral("A"), account},
                                  {QStringLiteral("D"), date},
                                  {QStringLiteral("V"), date.addDays(30)},
                                  {QStringLiteral("K"), kind},
                                  {QStringLiteral("N"), QStringLiteral("F-%1").arg(++m_invoices)}});
        // Lines are numbered from 1 within each invoice, giving STK-1, STK-2; each name carries <,
        // > and & and Turkish letters, so every export has text that must be escaped in XML.
        int n = 0;
        for (const LineSpec &l : lines)
            exec(QStringLiteral("insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, "
                                "ISKONTO_ORANI, ALT_ISK, KDV_DURUM, KDV_ORANI, ISTISNA_KODU) values (:H, :K, :A, :M, :B, :F, :I1, "
                                ":I2, :KD, :KO, :IS)"),
                 {{QStringLiteral("H"), id},
                  {QStringLiteral("K"), QStringLiteral("STK-%1").arg(++n)},
                  {QStringLiteral("A"), QStringLiteral("Ürün <%1> & Şürekli").arg(n)},
                  {QStringLiteral("M"), QString::fromLatin1(l.quantity)},
                  {QStringLiteral("B"), QString::fromUtf8(l.unit)},
                  {QStringLiteral("F"), QString::fromLatin1(l.price)},
                  {QStringLiteral("I1"), QString::fromLatin1(l.discount)},
                  {QStringLiteral("I2"), QString::fromLatin1(l.secondDiscount)},
                  {QStringLiteral("KD"), l.vatMode},
                  {QStringLiteral("KO"), l.vatRate},
                  {QStringLiteral("IS"), *l.exemption ? QVariant(QString::fromLatin1(l.exemption)) : QVariant()}});
        return id;
    }
    // Reads the definitions inside a transaction and joins them with kCompanyRow into the issuer
    // settings used by every export of this book.
    IssuerSettings settings()
    {
        db::Transaction tr(copy.database.get());
        const IssuerSettings s = issuerSettings(kCompanyRow, readDefinitions(&tr));
        tr.commit();
        return s;
    }
    // The range 2000–2099 takes every invoice the tests write. The id list is read and committed
    // in its own transaction before exportInvoices runs on the database.
    QVector<WrittenFile> exportAll(const QString &folder)
    {
        db::Transaction tr(copy.database.get());
        const QVector<qint64> ids = issuedInvoices(&tr, QDate(2000, 1, 1), QDate(2099, 12, 31));
        tr.commit();
        return exportInvoices(database(), ids, settings(), folder);
    }
    // The same where the export must go through: a refusal is a test failure with its detail.
    QVector<WrittenFile> exportExpectingSuccess(const QString &folder, QString &failure)
    {
        // Only einvoice::Error is turned into a failure text; any other exception leaves the test.
        // On a refusal the result is empty, so callers must check the failure text before counting
        // files.
        try {
            return exportAll(folder);
        } catch (const einvoice::Error &e) {
            failure = e.sentence() + u'\n' + e.detail();
        }
        return {};
    }

    // Public so a test can reach the copy's file path and open a second connection to the same
    // book.
    testsupport::DatabaseCopy copy;

private:
    // Counts this book's invoices to give EVRAK_NO values; it starts at 0 for each Book.
    int m_invoices = 0;
};

// A file that cannot be opened yields an empty array, so a missing file shows up as a failed
// comparison and not as a crash.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Needed so QVector<LineSpec> can be a QTest data column.
Q_DECLARE_METATYPE(QVector<LineSpec>)

class TestInvoiceExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The schema is built once; each Book copies this template and never changes it.
    void initTestCase() { m_template = std::make_unique<testsupport::TemplateDatabase>(data::companySchemaSql()); }

    // Each row gives the lines, a tax number (10 digits for a company, 11 for a person's TCKN),
    // whether the customer is an e-Fatura user, the document kind, and the profile and invoice
    // type code expected in the document.
    void everyShapeIsValidAndEqualsTheBooks_data()
    {
        QTest::addColumn<QVector<LineSpec>>("lines");
        QTest::addColumn<QString>("taxNumber");
        QTest::addColumn<bool>("eFatura");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("type");
        QTest::newRow("several VAT rates") << QVector<LineSpec>{{"3", "100", 1, 20}, {"2.5", "40.10", 1, 10}, {"1", "999.99", 1, 1}}
                                           << "9876543210" << true << "FATURA" << "TEMELFATURA" << "SATIS";
        // 7 × 13.333 = 93.331 has three decimals before the 10 and 5 discounts are applied, so
        // rounding to currency is exercised.
        QTest::newRow("line discounts") << QVector<LineSpec>{{"7", "13.333", 1, 20, "10", "5"}, {"1", "250", 1, 20, "12.5"}}
                                        << "9876543210" << false << "FATURA" << "EARSIVFATURA" << "SATIS";
        // KDV_DURUM 2: these prices already include VAT, so the base must be worked back out of
        // them.
        QTest::newRow("prices with VAT") << QVector<LineSpec>{{"3", "120", 2, 20}, {"1.25", "33.33", 2, 10, "3"}}
                                         << "9876543210" << true << "FATURA" << "TEMELFATURA" << "SATIS";
        // One 20 % line and one 0 % line with exemption 351: a mix that still stays a SATIS
        // invoice.
        QTest::newRow("0 % with an exemption") << QVector<LineSpec>{{"1", "500", 1, 20}, {"2", "75", 1, 0, "0", "0", "351"}}
                                               << "9876543210" << true << "FATURA" << "TEMELFATURA" << "SATIS";
        // Every line at 0 % with code 301 is expected to make the whole invoice ISTISNA.
        QTest::newRow("exemption invoice") << QVector<LineSpec>{{"10", "12", 1, 0, "0", "0", "301", "Kg"}}
                                           << "9876543210" << false << "FATURA" << "EARSIVFATURA" << "ISTISNA";
        QTest::newRow("a person by TCKN") << QVector<LineSpec>{{"1", "80", 1, 20, "0", "0", "", "Saat"}}
                                          << "12345678901" << false << "FATURA" << "EARSIVFATURA" << "SATIS";
        QTest::newRow("a return") << QVector<LineSpec>{{"1", "100", 1, 20}} << "9876543210" << true << "İADE" << "TEMELFATURA"
                                  << "IADE";
    }
    void everyShapeIsValidAndEqualsTheBooks()
    {
        QFETCH(QVector<LineSpec>, lines);
        QFETCH(QString, taxNumber);
        QFETCH(bool, eFatura);
        QFETCH(QString, kind);
        QFETCH(QString, profile);
        QFETCH(QString, type);
        Book book(*m_template);
        // An 11-digit number is given a person's name and a 10-digit one a company title, matching
        // the kind of tax number.
        const qint64 account = book.customer(taxNumber.size() == 11 ? QStringLiteral("Ayşe Nur Yılmaz") : QStringLiteral("Çınar Gıda A.Ş."),
                                             taxNumber, eFatura);
        // A December 2026 date in an empty book, so the number must be the first of MRD and 2026.
        const qint64 id = book.invoice(account, QDate(2026, 12, 10), lines, kind);
        // A return is refused without the returned invoice's number and date (see the "iade" row
        // below), so both are set here.
        if (kind == QStringLiteral("İADE"))
            book.exec(QStringLiteral("update CARI_HAREKET set IADE_FATURA_NO = 'MRD2026000000007', IADE_FATURA_TARIHI = '2026-11-02' "
                                     "where ID = :ID"),
                      {{QStringLiteral("ID"), id}});
        QTemporaryDir dir;
        QString failure;
        const QVector<WrittenFile> written = book.exportExpectingSuccess(dir.path(), failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].number, QStringLiteral("MRD2026000000001"));
        const QByteArray xml = readAll(written[0].path);
        // v.ran is false when the validating tools are missing; the test then fails and does not
        // pass without a check.
        const einvoice_test::Validation v = einvoice_test::validate(xml);
        QVERIFY2(v.ran, "xmllint and xsltproc must be installed");
        QVERIFY2(v.errors.isEmpty(), qPrintable(v.errors));

        // The written XML is parsed back, so the checks below are on what the file says and not on
        // what the exporter held in memory.
        const einvoice::Invoice read = einvoice::UblTrReader::read(xml);
        QCOMPARE(einvoice::profileCode(read.profile), profile);
        QCOMPARE(einvoice::invoiceTypeCode(read.type), type);
        QCOMPARE(read.lines.size(), size_t(lines.size()));
        // The document's totals are the invoice's as the database worked them out.
        const auto dbAmount = [&](const char *column) {
            return db::values::toDecimal(book.scalar(QStringLiteral("select %1 from CARI_HAREKET where ID = :ID").arg(QLatin1String(column)),
                                                     {{QStringLiteral("ID"), id}}))
                .toString();
        };
        QCOMPARE(read.totals.payable.toString(), dbAmount("TUTAR"));
        QCOMPARE(read.totals.lineExtension.toString(), dbAmount("MATRAH"));
        // The document has no single VAT total here, so it is derived as tax-inclusive minus
        // tax-exclusive.
        QCOMPARE((read.totals.taxInclusive - read.totals.taxExclusive).toString(), dbAmount("KDV_TOPLAM"));
        QCOMPARE(read.totals.allowance.toString(), dbAmount("ISKONTO_TOPLAM"));
        // The ETTN in the file must be the one the export stored on the invoice row.
        QCOMPARE(read.ettn, book.scalar(QStringLiteral("select ETTN from CARI_HAREKET where ID = :ID"), {{QStringLiteral("ID"), id}}).toString());

        // Read back by another company's "e-Fatura Al": a purchase from us with the same lines and totals.
        Book other(*m_template);
        // createAccount lets the receiving book open an account for the sender from the document
        // itself.
        efatura::ReceiveOptions options;
        options.createAccount = true;
        efatura::ReceiveResult stored;
        try {
            stored = efatura::ReceivedInvoice::store(other.database(), read, options);
        } catch (const efatura::ReceiveRefused &e) {
            QFAIL(qPrintable(e.sentence() + u'\n' + e.detail()));
        }
        // One "quantity/base/rate/VAT/exemption" item per line, in ID order and joined by spaces,
        // so the two books are compared line by line in the same order.
        const QString lineSql = QStringLiteral("select list(MIKTAR || '/' || MATRAH || '/' || KDV_ORANI || '/' || KDV_TUTARI || '/' || "
                                               "coalesce(ISTISNA_KODU, ''), ' ') from (select * from HAREKET_DETAY where "
                                               "CARI_HAREKET_ID = :ID order by ID)");
        // EFATURA_NO and ETTN are included, so the receiving book must keep our number and ETTN
        // and not give its own.
        const QString totalsSql = QStringLiteral("select TUTAR || '/' || MATRAH || '/' || KDV_TOPLAM || '/' || EFATURA_NO || '/' || ETTN "
                                                 "from CARI_HAREKET where ID = :ID");
        QCOMPARE(other.scalar(lineSql, {{QStringLiteral("ID"), stored.movementId}}).toString(),
                 book.scalar(lineSql, {{QStringLiteral("ID"), id}}).toString());
        QCOMPARE(other.scalar(totalsSql, {{QStringLiteral("ID"), stored.movementId}}).toString(),
                 book.scalar(totalsSql, {{QStringLiteral("ID"), id}}).toString());
        // The sender account created on receipt must carry our company's tax number from
        // kCompanyRow.
        QCOMPARE(other.scalar(QStringLiteral("select VERGI_NO from CARI_KART where ID = :ID"), {{QStringLiteral("ID"), stored.accountId}})
                     .toString(),
                 QStringLiteral("1234567890"));

        // Exported again: the same number, ETTN and bytes.
        QTemporaryDir again;
        // The invoice is already numbered; the second export must reuse its number and ETTN, and
        // matching bytes mean nothing in the file depends on the moment of export.
        const QVector<WrittenFile> second = book.exportAll(again.path());
        QCOMPARE(second[0].number, written[0].number);
        QCOMPARE(readAll(second[0].path), xml);
    }

    // Dates are entered out of order, and the 2027 invoice must get 1 of its own year and not 3.
    void numbersAreGaplessPerSeriesAndYear()
    {
        Book book(*m_template);
        const qint64 a = book.customer(QStringLiteral("Deniz Ltd."), QStringLiteral("1111111111"), false);
        const QVector<LineSpec> one{{"1", "10", 1, 20}};
        book.invoice(a, QDate(2026, 3, 1), one);
        book.invoice(a, QDate(2027, 1, 5), one);
        book.invoice(a, QDate(2026, 1, 9), one);
        // A purchase (a credit on the account) is not ours to issue.
        book.exec(QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values "
                                 "(:A, '2026-02-01', 'A', 0, 'F')"),
                  {{QStringLiteral("A"), a}});
        // The purchase gets no number and no file, so only three files may appear.
        QTemporaryDir dir;
        QStringList numbers;
        QString failure;
        for (const WrittenFile &f : book.exportExpectingSuccess(dir.path(), failure))
            numbers << f.number;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(numbers, (QStringList{QStringLiteral("MRD2026000000001"), QStringLiteral("MRD2026000000002"),
                                       QStringLiteral("MRD2027000000001")}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
        // A new invoice goes on from the last number of its year.
        book.invoice(a, QDate(2026, 12, 31), one);
        // Exporting again into the same folder: the new 31 December invoice gets 3 after 2026's
        // two, and the 2027 invoice keeps its 1 and stays last in the list.
        numbers.clear();
        for (const WrittenFile &f : book.exportExpectingSuccess(dir.path(), failure))
            numbers << f.number;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(numbers.last(), QStringLiteral("MRD2027000000001"));
        QVERIFY(numbers.contains(QStringLiteral("MRD2026000000003")));
    }

    // Another user giving numbers of the same series and year at this moment holds the
    // counter: this export is refused in Turkish, writes nothing and can be run again.
    void aSecondUserGivingNumbersIsWaitedFor()
    {
        // The counter row exists with SON_NO 0 so the other connection has a row to update and
        // keep locked.
        Book book(*m_template);
        const qint64 a = book.customer(QStringLiteral("Mavi Ltd."), QStringLiteral("4444444444"), false);
        book.invoice(a, QDate(2026, 6, 1), {{"1", "10", 1, 20}});
        book.exec(QStringLiteral("insert into EFATURA_SAYAC (SERI, YIL, SON_NO) values ('MRD', 2026, 0)"));
        // A second connection to the same file, standing for another user.
        db::Database otherDatabase;
        otherDatabase.setFileName(book.copy.path);
        otherDatabase.open();
        db::Transaction other(&otherDatabase);
        // This transaction stays open, holding the 2026 counter row until other.commit() below.
        db::Query::exec(&other, QStringLiteral("update EFATURA_SAYAC set SON_NO = SON_NO + 1 where SERI = 'MRD' and YIL = 2026"));
        QTemporaryDir dir;
        QString failure;
        // The target folder does not exist yet, so a refusal must leave no files behind.
        book.exportExpectingSuccess(dir.filePath(QStringLiteral("out")), failure);
        QVERIFY2(failure.startsWith(QStringLiteral("Başka bir kullanıcı şu anda e-Fatura numarası veriyor")), qPrintable(failure));
        QVERIFY(QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
        // The refusal gives no invoice a number, so the export can simply be run again.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from CARI_HAREKET where EFATURA_NO is not null")).toInt(), 0);
        other.commit();
        failure.clear();
        // The other user's increment committed SON_NO 1 (0 + 1), so this export goes on with 2.
        const QVector<WrittenFile> written = book.exportExpectingSuccess(dir.filePath(QStringLiteral("out")), failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(written.value(0).number, QStringLiteral("MRD2026000000002"));
    }

    // Each row holds an update that breaks one requirement across the whole table and a word the
    // refusal detail must contain, compared without regard to case.
    void whatIsMissingIsRefusedBeforeAnything_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named");
        QTest::newRow("no series") << "update TANIMLAR set EFATURA_SERI = null" << "seri kodunu";
        QTest::newRow("customer without tax number") << "update CARI_KART set VERGI_NO = null" << "VKN";
        QTest::newRow("customer without district") << "update CARI_KART set ILCE = null" << "ilçe";
        QTest::newRow("a unit the rules do not know") << "update HAREKET_DETAY set BIRIM = 'Kucak'" << "Kucak";
        QTest::newRow("0 % without an exemption") << "update HAREKET_DETAY set KDV_ORANI = 0" << "istisna kodu";
        QTest::newRow("a return without the returned invoice") << "update CARI_HAREKET set EVRAK_TIPI = 'İADE'" << "iade";
    }
    void whatIsMissingIsRefusedBeforeAnything()
    {
        QFETCH(QString, fault);
        QFETCH(QString, named);
        // Two invoices, so the refusal is seen to cover the batch: neither gets a number.
        Book book(*m_template);
        const qint64 a = book.customer(QStringLiteral("Ege Yapı"), QStringLiteral("2222222222"), true);
        book.invoice(a, QDate(2026, 6, 1), {{"2", "50", 1, 20}});
        book.invoice(a, QDate(2026, 6, 2), {{"1", "10", 1, 20}});
        // The fault is applied after the invoices are written, so the books hold it when the
        // export reads them.
        book.exec(fault);
        QTemporaryDir dir;
        QString detail;
        try {
            // "out" is not created beforehand, so its absence afterwards shows the export created
            // no folder.
            book.exportAll(dir.path() + QStringLiteral("/out"));
            QFAIL("the export went through");
        } catch (const einvoice::Error &e) {
            // The sentence always starts the same way; only the detail names what is missing.
            QVERIFY(e.sentence().startsWith(QStringLiteral("e-Fatura dosyaları yazılmadı")));
            detail = e.detail();
        }
        QVERIFY2(detail.contains(named, Qt::CaseInsensitive), qPrintable(detail));
        QVERIFY(!QDir(dir.path() + QStringLiteral("/out")).exists());
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from CARI_HAREKET where EFATURA_NO is not null")).toInt(), 0);
        // No counter row means no number was ever reserved.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from EFATURA_SAYAC")).toInt(), 0);
    }

    // The demo company issues every one of its sales invoices at once, each valid.
    void theDemoCompanyIssuesEveryInvoice()
    {
        Book book(*m_template);
        // The series is cleared first, so the export succeeding rests on what fillDemoData writes
        // and not on Book's MRD.
        book.exec(QStringLiteral("update TANIMLAR set EFATURA_SERI = null"));
        setup::fillDemoData(book.database(), QDate(2026, 12, 14));
        QTemporaryDir dir;
        QString failure;
        const QVector<WrittenFile> written = book.exportExpectingSuccess(dir.path(), failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Every debit sale ('B' with ISLEM_YERI 'F') of the demo data must be written.
        QCOMPARE(written.size(), book.scalar(QStringLiteral("select count(*) from CARI_HAREKET where ISLEM_YERI = 'F' and "
                                                            "BORC_ALACAK = 'B'")).toInt());
        // At least three, so the checks in the loop see real data.
        QVERIFY(written.size() >= 3);
        QSet<QString> profiles;
        for (const WrittenFile &f : written) {
            const QByteArray xml = readAll(f.path);
            const einvoice_test::Validation v = einvoice_test::validate(xml);
            QVERIFY2(v.errors.isEmpty(), qPrintable(f.number + u'\n' + v.errors));
            profiles << einvoice::profileCode(einvoice::UblTrReader::read(xml).profile);
        }
        // On failure the message lists the profiles that were found.
        QVERIFY2(profiles.contains(QStringLiteral("EARSIVFATURA")), qPrintable(QStringList(profiles.values()).join(u',')));
    }

    // The program for scripts: a company of the registry, its invoices of a period, files named
    // by number and a line each; exit 1 with a Turkish sentence when it cannot.
    void theCommandLineWritesThePeriod()
    {
        // A settings folder with a registry holding company ORNEK, whose book is filled by the
        // function below.
        testsupport::TransferFolder f;
        f.addCompany(QStringLiteral("ORNEK"), QStringLiteral("ornek"), [](db::Transaction &tr) {
            db::Query::exec(&tr, QStringLiteral("update TANIMLAR set EFATURA_SERI = 'ORN'"));
            db::Query::exec(&tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI, VERGI_NO, VERGI_DAIRESI, ADRES_1, ILCE, "
                                                "IL) values (1, 'M1', 'Müşteri A.Ş.', '3333333333', 'Konak', 'Adres', 'Konak', 'İzmir')"));
            // Two invoices in May and one in June, so the May period must give exactly two files.
            for (const char *day : {"2026-05-02", "2026-05-20", "2026-06-01"}) {
                // RETURNING ID gives the new header's ID for its detail line.
                db::Statement st(&tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, "
                                                     "ISLEM_YERI) values (1, '%1', 'FATURA', 'B', 0, 'F') returning ID")
                                          .arg(QLatin1String(day)));
                st.execute();
                db::Query::exec(&tr, QStringLiteral("insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, "
                                                    "KDV_DURUM, KDV_ORANI) values (:H, 'Hizmet', 1, 'Adet', 100, 1, 20)"),
                                {{QStringLiteral("H"), st.result().value(0)}});
            }
        });
        QTemporaryDir out;
        // Runs EBELGE_EXE with the test's settings folder added to each call, waits up to 60
        // seconds, and returns the exit code with standard output and error decoded as UTF-8.
        const auto ebelge = [&](const QStringList &args) {
            QProcess p;
            p.start(QStringLiteral(EBELGE_EXE), args + QStringList{QStringLiteral("--settings-folder"), f.settingsFolder()});
            p.waitForFinished(60000);
            return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()));
        };
        auto [code, printed, errors] = ebelge({QStringLiteral("--company"), QStringLiteral("ORNEK"), QStringLiteral("--from"),
                                               QStringLiteral("01.05.2026"), QStringLiteral("--to"), QStringLiteral("31.05.2026"),
                                               QStringLiteral("--folder"), out.path()});
        QVERIFY2(code == 0, qPrintable(errors));
        QVERIFY2(printed.contains(QStringLiteral("2 fatura yazıldı")), qPrintable(printed));
        // Files are named by their number with .xml; the June invoice is outside the period.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("ORN2026000000001.xml"), QStringLiteral("ORN2026000000002.xml")}));
        QVERIFY(einvoice_test::validate(readAll(out.filePath(QStringLiteral("ORN2026000000001.xml")))).errors.isEmpty());

        // An unknown company code ends with exit code 1 and a Turkish sentence naming the code on
        // standard error.
        std::tie(code, printed, errors) = ebelge({QStringLiteral("--company"), QStringLiteral("YOK"), QStringLiteral("--from"),
                                                  QStringLiteral("01.05.2026"), QStringLiteral("--to"), QStringLiteral("31.05.2026"),
                                                  QStringLiteral("--folder"), out.path()});
        QCOMPARE(code, 1);
        QVERIFY2(errors.contains(QStringLiteral("\"YOK\" kodlu bir firma yok.")), qPrintable(errors));
        // A period whose start is after its end is refused with exit code 1.
        std::tie(code, printed, errors) = ebelge({QStringLiteral("--company"), QStringLiteral("ORNEK"), QStringLiteral("--from"),
                                                  QStringLiteral("31.05.2026"), QStringLiteral("--to"), QStringLiteral("01.05.2026"),
                                                  QStringLiteral("--folder"), out.path()});
        QCOMPARE(code, 1);
        QVERIFY2(errors.contains(QStringLiteral("Dönem")), qPrintable(errors));
    }

private:
    // Built once in initTestCase and copied by each Book.
    std::unique_ptr<testsupport::TemplateDatabase> m_template;
};

// The tests need no GUI, so the main function is built without one.
QTEST_GUILESS_MAIN(TestInvoiceExport)
#include "tst_invoiceexport.moc"
