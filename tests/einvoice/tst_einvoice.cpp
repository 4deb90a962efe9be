// e-invoices: every shape the program writes passes the schema and the rules
// and reads back equal; each pre-check refuses what the rules would; the
// reader reads other programs' documents and refuses hostile ones; the
// embedded view renders locked down.

#include "EInvoiceValidation.h"

#include "ExemptionCodes.h"
#include "InvoiceArchive.h"
#include "InvoiceCheck.h"
#include "InvoiceNumber.h"
#include "InvoiceView.h"
#include "UblTrReader.h"
#include "UblTrWriter.h"
#include "UnitCodes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <minizip/zip.h>

#include <functional>
#include <map>

using namespace einvoice;

// Registers both types so they can be `QTest` data columns: the invoice in the round-trip test and
// the spoiling function in the pre-check test.
Q_DECLARE_METATYPE(einvoice::Invoice)
Q_DECLARE_METATYPE(std::function<void(einvoice::Invoice &)>)

namespace {

// Dereferences the parse result unchecked, so it is only for literals that are known to parse.
Amount money(const char *text) { return *Amount::parse(QString::fromLatin1(text)); }

// A line whose amounts are what a printed invoice shows: net = quantity × price − discount,
// VAT = net × rate, each rounded to the kuruş.
Line line(int id, const QString &name, const char *qty, const QString &unit, const char *price, int percent,
          const char *discount = "0")
{
    Line l;
    l.id = id;
    // The stock code is the id padded to three digits, e.g. id 7 gives "STK007".
    l.stockCode = QStringLiteral("STK%1").arg(id, 3, 10, QLatin1Char('0'));
    l.name = name;
    l.quantity = *Quantity::parse(QString::fromLatin1(qty));
    l.unit = unit;
    l.unitPrice = *Price::parse(QString::fromLatin1(price));
    l.discount = money(discount);
    l.vatPercent = Percent::fromInt(percent);
    // For the first line of `base`, 2 × 100.00 = 200.00, less a discount of 0, gives 200.00.
    l.net = *multiplyRounded<2>(l.quantity, l.unitPrice) - l.discount;
    // The percent is a whole number, so 200.00 × 20 = 4000.00, with units 400000.
    const qint64 hundredths = multiplyRounded<2>(l.net, l.vatPercent)->units();
    // Adding 50 before dividing by 100 rounds half up: (400000 + 50) / 100 = 4000 kuruş, i.e.
    // 40.00. This holds only for non-negative products.
    l.vat = Amount::fromUnits((hundredths + 50) / 100);
    return l;
}

// Builds a 0 % line in the "SAAT" unit. The reason text comes from the exemption table, so `code`
// must be in it or `find` would be dereferenced empty.
Line exemptLine(int id, const char *qty, const char *price, const QString &code)
{
    Line l = line(id, QStringLiteral("İstisna kapsamında hizmet"), qty, QStringLiteral("SAAT"), price, 0);
    l.exemptionCode = code;
    l.exemptionReason = ExemptionCodes::find(code)->name;
    return l;
}

// The VAT breakdown and totals from the lines (and an invoice discount on one rate).
void finish(Invoice &inv, const std::map<int, Amount> &discountByRate = {})
{
    // The breakdown is rebuilt from scratch, so spoilers that change lines can call `finish` again
    // to keep the totals consistent.
    inv.vat.clear();
    Amount net, discounts, vat;
    for (const Line &l : inv.lines) {
        net += l.net;
        discounts += l.discount;
        // Lines are grouped by rate and exemption code together. A 0 % line with code 351 and
        // another with 301 get separate subtotals, in the order they first appear.
        auto it = std::find_if(inv.vat.begin(), inv.vat.end(), [&](const VatSubtotal &s) {
            return s.percent == l.vatPercent && s.exemptionCode == l.exemptionCode;
        });
        if (it == inv.vat.end())
            it = inv.vat.insert(inv.vat.end(), VatSubtotal{l.vatPercent, {}, {}, l.exemptionCode, l.exemptionReason});
        it->taxable += l.net;
        it->vat += l.vat;
    }
    // An invoice discount lowers the taxable base of the subtotal at that rate, and its VAT is
    // recomputed from the lowered base. For example, 180.00 less 18.00 gives 162.00, and 162.00 ×
    // 20 = 3240.00 → 32.40.
    for (const auto &d : discountByRate) {
        for (VatSubtotal &s : inv.vat)
            if (s.percent == Percent::fromInt(d.first)) {
                s.taxable -= d.second;
                s.vat = Amount::fromUnits((multiplyRounded<2>(s.taxable, s.percent)->units() + 50) / 100);
            }
        inv.invoiceDiscount += d.second;
    }
    for (const VatSubtotal &s : inv.vat)
        vat += s.vat;
    inv.totals.lineExtension = net;
    // The allowance total counts the line discounts plus the invoice discount; the net total
    // already has the line discounts taken off.
    inv.totals.allowance = discounts + inv.invoiceDiscount;
    inv.totals.taxExclusive = net - inv.invoiceDiscount;
    inv.totals.taxInclusive = inv.totals.taxExclusive + vat;
    // Payable equals the tax-inclusive total: there is no prepayment or rounding amount.
    inv.totals.payable = inv.totals.taxInclusive;
}

// A company supplier with a VKN and every address field, email and phone filled.
Party supplier()
{
    Party p;
    p.idKind = IdKind::Vkn;
    p.id = QStringLiteral("1234567890");
    p.name = QStringLiteral("Öztürk Gıda Ticaret Ltd. Şti.");
    p.taxOffice = QStringLiteral("Kadıköy");
    p.address = {QStringLiteral("Bağdat Caddesi"), QStringLiteral("12/3"), QStringLiteral("Kadıköy"),
                 QStringLiteral("İstanbul"), QStringLiteral("34710"), QStringLiteral("Türkiye")};
    p.email = QStringLiteral("muhasebe@ozturkgida.com.tr");
    p.phone = QStringLiteral("0216 555 12 34");
    return p;
}

// The alias is what lets `base`, a TEMELFATURA, pass; the "e-Fatura without alias" row removes it.
Party companyCustomer()
{
    Party p;
    p.idKind = IdKind::Vkn;
    p.id = QStringLiteral("9876543210");
    p.name = QStringLiteral("Çağlar İnşaat A.Ş.");
    p.taxOffice = QStringLiteral("Çankaya");
    p.address.street = QStringLiteral("Atatürk Bulvarı");
    p.address.district = QStringLiteral("Çankaya");
    p.address.city = QStringLiteral("Ankara");
    p.alias = QStringLiteral("urn:mail:defaultpk@caglarinsaat.com.tr");
    return p;
}

// A person identified by TCKN, with first and family names, no tax office and no alias. The tests
// pair it with the e-Arşiv profile.
Party personCustomer()
{
    Party p;
    p.idKind = IdKind::Tckn;
    p.id = QStringLiteral("12345678901");
    p.firstName = QStringLiteral("Ayşe");
    p.familyName = QStringLiteral("Yılmaz");
    p.address.district = QStringLiteral("Konak");
    p.address.city = QStringLiteral("İzmir");
    return p;
}

Invoice base()
{
    Invoice inv;
    inv.profile = Profile::TemelFatura;
    inv.type = InvoiceType::Satis;
    inv.number = QStringLiteral("ABC2026000000001");
    inv.ettn = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    inv.issueDate = QDate(2026, 3, 14);
    inv.issueTime = QTime(14, 30, 5);
    inv.supplier = supplier();
    inv.customer = companyCustomer();
    inv.lines = {line(1, QStringLiteral("Zeytinyağı 5 lt"), "2", QStringLiteral("ADET"), "100", 20),
                 line(2, QStringLiteral("Kuru kayısı"), "1.5", QStringLiteral("KG"), "40", 10)};
    inv.notes = {QStringLiteral("Yalnız üçyüzaltı Türk Lirası'dır.")};
    finish(inv);
    return inv;
}

// What a document read back holds of an invoice: the unit by its code's name, no alias.
Invoice asReadBack(Invoice inv)
{
    // Aliases are cleared because the read-back comparison expects none on either party.
    inv.customer.alias.clear();
    inv.supplier.alias.clear();
    // The typed unit is turned into its code and back into that code's name, so a unit written as
    // "Kg" is expected to read back as the table's name. `codeFor` is dereferenced, so the unit
    // must be known.
    for (Line &l : inv.lines)
        l.unit = UnitCodes::nameFor(*UnitCodes::codeFor(l.unit));
    return inv;
}

QString describe(const QStringList &list) { return list.join(QStringLiteral("\n")); }

// A missing fixture stops the whole run with `qFatal` instead of failing one test.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(FIXTURES_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Pulls one variable's comma list out of the published code list. A value written as `',C62,KGM,'`
// yields ["C62", "KGM"]. An unreadable file or an absent variable gives an empty list.
QStringList codeList(const char *variable)
{
    QFile f(QStringLiteral(EINVOICE_RULES_DIR "/gib-schematron/UBL-TR_Codelist.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const QRegularExpression re(QStringLiteral("name=\"%1\"\\s+value\\s*=\\s*\"',([^']*),'\"").arg(QLatin1String(variable)));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).split(u',') : QStringList();
}

} // namespace

// Each data-driven slot is paired with a `_data` slot that supplies its rows.
class TestEInvoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenDocumentsPassBothStepsAndReadBack_data();
    void writtenDocumentsPassBothStepsAndReadBack();
    void preChecksRefuse_data();
    void preChecksRefuse();
    void unitCodes_data();
    void unitCodes();
    void unitAndExemptionTablesFollowTheCodeList();
    void exemptionCodesByInvoiceType();
    void invoiceNumbers_data();
    void invoiceNumbers();
    void validationCatchesBothKinds();
    void readsAnotherProgramsDocument();
    void readerRefuses_data();
    void readerRefuses();
    void embeddedViewRenders();
    void viewIsLockedDown_data();
    void viewIsLockedDown();
    void readsFolderAndZip();
};

// Each row is a valid invoice of a different shape; the test writes it, validates it and reads it
// back.
void TestEInvoice::writtenDocumentsPassBothStepsAndReadBack_data()
{
    QTest::addColumn<Invoice>("invoice");

    QTest::newRow("two VAT rates") << base();

    {
        Invoice inv = base();
        // Adding lines at 1 % and 8 % makes four rates, and so four breakdown entries.
        inv.lines.push_back(line(3, QStringLiteral("Ekmek"), "10", QStringLiteral("ADET"), "7.5", 1));
        inv.lines.push_back(line(4, QStringLiteral("Defter"), "3", QStringLiteral("PAKET"), "45.25", 8));
        finish(inv);
        QTest::newRow("four VAT rates") << inv;
    }
    {
        Invoice inv = base();
        // A single line: 2 × 100 = 200.00 less a line discount of 20 gives 180.00, with 36.00 VAT.
        inv.lines = {line(1, QStringLiteral("Çay 1 kg"), "2", QStringLiteral("ADET"), "100", 20, "20")};
        // A further invoice discount of 18 on the 20 % base leaves a taxable 162.00 with 32.40
        // VAT. The allowance is 38.00 and the payable 194.40.
        finish(inv, {{20, money("18")}});
        QTest::newRow("line and invoice discounts") << inv;
    }
    {
        // 119,99 TL with VAT: the printed invoice shows 359,97 for three, split 299,98 + 59,99.
        Invoice inv = base();
        // From `line()`, 3 × 99.991667 rounds to 299.98 and the VAT comes out as 60.00. The
        // override to 59.99 makes the gross equal the printed 359.97.
        Line l = line(1, QStringLiteral("Filtre kahve"), "3", QStringLiteral("ADET"), "99.991667", 20);
        l.net = money("299.98");
        l.vat = money("59.99");
        inv.lines = {l};
        finish(inv);
        QTest::newRow("VAT-inclusive price") << inv;
    }
    {
        Invoice inv = base();
        // Code 351 is the one 0 % code allowed on a sale, as `exemptionCodesByInvoiceType` checks.
        inv.lines.push_back(exemptLine(3, "4", "250", QStringLiteral("351")));
        finish(inv);
        QTest::newRow("0 % line on a sale (351)") << inv;
    }
    {
        Invoice inv = base();
        // An ISTISNA invoice needs at least one 0 % line; here every line is exempt, under two
        // different codes.
        inv.type = InvoiceType::Istisna;
        inv.lines = {exemptLine(1, "10", "150", QStringLiteral("301")), exemptLine(2, "2", "80", QStringLiteral("302"))};
        finish(inv);
        QTest::newRow("ISTISNA with two exemption codes") << inv;
    }
    {
        Invoice inv = base();
        // A return needs a reference to an earlier invoice, so the number gets a different series
        // and `returnOf` is dated before the issue date.
        inv.type = InvoiceType::Iade;
        inv.number = QStringLiteral("IAD2026000000007");
        inv.returnOf = ReturnReference{QStringLiteral("ABC2026000000001"), QDate(2026, 2, 20)};
        inv.notes.clear();
        QTest::newRow("return (IADE)") << inv;
    }
    {
        Invoice inv = base();
        inv.profile = Profile::EArsivFatura;
        inv.customer = personCustomer();
        inv.dueDate = QDate(2026, 4, 13);
        QTest::newRow("e-Arşiv to a person (TCKN)") << inv;
    }
    {
        Invoice inv = base();
        inv.profile = Profile::TicariFatura;
        // A null issue time must survive the round trip, since the read-back invoice has to equal
        // this one.
        inv.issueTime = QTime();
        inv.customer.phone = QStringLiteral("0312 444 00 00");
        QTest::newRow("TICARIFATURA") << inv;
    }
    {
        Invoice inv = base();
        inv.profile = Profile::EArsivFatura;
        // A TCKN supplier with first and family names, still carrying the company title from
        // `supplier()`.
        inv.supplier.idKind = IdKind::Tckn;
        inv.supplier.id = QStringLiteral("10000000146");
        inv.supplier.firstName = QStringLiteral("Mehmet");
        inv.supplier.familyName = QStringLiteral("Öztürk");
        QTest::newRow("sole trader supplier with a TCKN and a title") << inv;
    }
    {
        Invoice inv = base();
        inv.lines.clear();
        // Units differ in case and spelling so that every line goes through the unit table.
        const char *units[] = {"ADET", "Kg", "lt", "metre", "m2", "KOLİ", "düzine", "Saat"};
        const int rates[] = {20, 10, 1, 20, 8};
        // Line i takes unit `i % 8`, rate `i % 5`, quantity `i % 7 + 1` plus .25, and price `i *
        // 13 % 1000` plus .125, with 1.50 off every fourth line. For example, i = 4 gives 5.25
        // "m2" at 52.125, 8 %, less 1.50. Names hold <, & and " to test escaping.
        for (int i = 1; i <= 240; ++i)
            inv.lines.push_back(line(i, QStringLiteral("Ürün <%1> & \"özel\"").arg(i),
                                     QByteArray::number(i % 7 + 1).append(".25").constData(),
                                     QString::fromUtf8(units[i % 8]),
                                     QByteArray::number(i * 13 % 1000).append(".125").constData(), rates[i % 5],
                                     i % 4 == 0 ? "1.50" : "0"));
        finish(inv);
        QTest::newRow("240 lines") << inv;
    }
}

void TestEInvoice::writtenDocumentsPassBothStepsAndReadBack()
{
    QFETCH(Invoice, invoice);
    // The pre-checks must accept each row first; on failure the message lists their sentences.
    QVERIFY2(problems(invoice).isEmpty(), qPrintable(describe(problems(invoice))));

    const QByteArray xml = UblTrWriter::toXml(invoice);
    QCOMPARE(UblTrWriter::toXml(invoice), xml); // same input, same bytes

    // Both validation steps must have run and reported nothing.
    const einvoice_test::Validation v = einvoice_test::validate(xml);
    QVERIFY2(v.ran, qPrintable(v.errors));
    QVERIFY2(v.errors.isEmpty(), qPrintable(v.errors));

    const Invoice back = UblTrReader::read(xml);
    const Invoice expected = asReadBack(invoice);
    // On a mismatch both invoices are written back to XML, so `QCOMPARE` prints the differing
    // text. The `QVERIFY` after it still fails if the XML happens to match but the values differ.
    if (back != expected) // the documents of both show where they differ
        QCOMPARE(QString::fromUtf8(UblTrWriter::toXml(back)), QString::fromUtf8(UblTrWriter::toXml(expected)));
    QVERIFY(back == expected);
}

// Each row spoils a copy of `base` in one way and names a sentence the pre-checks must produce for
// it. Some spoilers call `finish` again so that only the intended check trips.
void TestEInvoice::preChecksRefuse_data()
{
    QTest::addColumn<std::function<void(Invoice &)>>("spoil");
    QTest::addColumn<QString>("sentence");
    using Spoil = std::function<void(Invoice &)>;

    // "AB2026000000001" has a two-letter series, which makes it 15 characters instead of 16.
    QTest::newRow("number too short") << Spoil([](Invoice &i) { i.number = QStringLiteral("AB2026000000001"); })
                                      << QStringLiteral("Fatura numarası 'AB2026000000001' geçersiz");
    QTest::newRow("series lower case") << Spoil([](Invoice &i) { i.number = QStringLiteral("abc2026000000001"); })
                                       << QStringLiteral("seri 3 karakter olmalı ve yalnızca büyük harf");
    QTest::newRow("year not the date's") << Spoil([](Invoice &i) { i.number = QStringLiteral("ABC2025000000001"); })
                                         << QStringLiteral("Fatura numarasındaki yıl (2025) fatura tarihinin yılı (2026)");
    QTest::newRow("ETTN not a UUID") << Spoil([](Invoice &i) { i.ettn = QStringLiteral("12345"); })
                                     << QStringLiteral("ETTN '12345' geçerli bir UUID değil.");
    QTest::newRow("supplier VKN length") << Spoil([](Invoice &i) { i.supplier.id = QStringLiteral("123456789"); })
                                         << QStringLiteral("Satıcının (firmanın) vergi kimlik numarası (VKN) '123456789' geçersiz: 10 haneli olmalı.");
    QTest::newRow("TCKN with letters") << Spoil([](Invoice &i) { i.customer = personCustomer(); i.customer.id = QStringLiteral("1234567890A"); i.profile = Profile::EArsivFatura; })
                                       << QStringLiteral("Alıcının T.C. kimlik numarası (TCKN) '1234567890A' geçersiz");
    QTest::newRow("person without family name") << Spoil([](Invoice &i) { i.customer = personCustomer(); i.customer.familyName.clear(); i.profile = Profile::EArsivFatura; })
                                                << QStringLiteral("Alıcının adı ve soyadı girilmeli");
    QTest::newRow("no customer identifier") << Spoil([](Invoice &i) { i.customer.id.clear(); })
                                            << QStringLiteral("Alıcının VKN/TCKN'si girilmemiş.");
    QTest::newRow("no supplier title") << Spoil([](Invoice &i) { i.supplier.name = QStringLiteral("  "); })
                                       << QStringLiteral("Satıcının (firmanın) unvanı girilmemiş.");
    QTest::newRow("no tax office") << Spoil([](Invoice &i) { i.supplier.taxOffice.clear(); })
                                   << QStringLiteral("Satıcının (firmanın) vergi dairesi girilmemiş.");
    QTest::newRow("no district") << Spoil([](Invoice &i) { i.customer.address.district.clear(); })
                                 << QStringLiteral("Alıcının adresinde ilçe girilmemiş.");
    QTest::newRow("no city") << Spoil([](Invoice &i) { i.supplier.address.city.clear(); })
                             << QStringLiteral("Satıcının (firmanın) adresinde il girilmemiş.");
    QTest::newRow("e-Fatura without alias") << Spoil([](Invoice &i) { i.customer.alias.clear(); })
                                            << QStringLiteral("e-Fatura (TEMELFATURA) için alıcının e-Fatura etiketi");
    QTest::newRow("alias without urn:mail") << Spoil([](Invoice &i) { i.customer.alias = QStringLiteral("pk@firma.com"); })
                                            << QStringLiteral("Alıcının e-Fatura etiketi 'pk@firma.com' geçersiz");
    QTest::newRow("return without reference") << Spoil([](Invoice &i) { i.type = InvoiceType::Iade; })
                                              << QStringLiteral("İade faturasında iade edilen faturanın numarası ve tarihi girilmeli.");
    QTest::newRow("return as TICARIFATURA") << Spoil([](Invoice &i) { i.type = InvoiceType::Iade; i.profile = Profile::TicariFatura; i.returnOf = ReturnReference{QStringLiteral("ABC2026000000001"), QDate(2026, 1, 2)}; })
                                            << QStringLiteral("İade faturası TİCARİFATURA profiliyle kesilemez");
    QTest::newRow("returned invoice later") << Spoil([](Invoice &i) { i.type = InvoiceType::Iade; i.returnOf = ReturnReference{QStringLiteral("ABC2026000000001"), QDate(2026, 5, 1)}; })
                                            << QStringLiteral("İade edilen faturanın tarihi iade faturasının tarihinden sonra olamaz.");
    QTest::newRow("unknown unit") << Spoil([](Invoice &i) { i.lines[0].unit = QStringLiteral("KASA"); })
                                  << QStringLiteral("Satır 1: Birim 'KASA' için e-Fatura birim kodu tanımlı değil.");
    QTest::newRow("0 % without code") << Spoil([](Invoice &i) { i.lines.push_back(exemptLine(3, "1", "10", QStringLiteral("351"))); i.lines.back().exemptionCode.clear(); finish(i); })
                                      << QStringLiteral("Satır 3: KDV'siz satır için KDV istisna kodu seçilmeli.");
    QTest::newRow("0 % with an unknown code") << Spoil([](Invoice &i) { i.lines.push_back(exemptLine(3, "1", "10", QStringLiteral("351"))); i.lines.back().exemptionCode = QStringLiteral("999"); finish(i); })
                                              << QStringLiteral("Satır 3: KDV istisna kodu '999' e-Fatura kod listesinde yok.");
    QTest::newRow("istisna code on a sale") << Spoil([](Invoice &i) { i.lines.push_back(exemptLine(3, "1", "10", QStringLiteral("301"))); finish(i); })
                                            << QStringLiteral("Satır 3: KDV istisna kodu '301' SATIŞ tipli faturada kullanılamaz");
    QTest::newRow("ISTISNA without a 0 % line") << Spoil([](Invoice &i) { i.type = InvoiceType::Istisna; })
                                                << QStringLiteral("İSTİSNA tipli faturada en az bir KDV'siz");
    QTest::newRow("exemption code at 20 %") << Spoil([](Invoice &i) { i.lines[0].exemptionCode = QStringLiteral("351"); })
                                            << QStringLiteral("Satır 1: KDV oranı %20 olan satırda istisna kodu olmamalı.");
    QTest::newRow("zero quantity") << Spoil([](Invoice &i) { i.lines[1].quantity = Quantity(); })
                                   << QStringLiteral("Satır 2: miktar sıfırdan büyük olmalı.");
    QTest::newRow("duplicate line ids") << Spoil([](Invoice &i) { i.lines[1].id = 1; })
                                        << QStringLiteral("Satır sıra numaraları 1'den başlamalı ve tekrar etmemeli.");
    QTest::newRow("no lines") << Spoil([](Invoice &i) { i.lines.clear(); finish(i); })
                              << QStringLiteral("Faturada hiç satır yok.");
    QTest::newRow("currency") << Spoil([](Invoice &i) { i.currency = QStringLiteral("USD"); })
                              << QStringLiteral("Para birimi 'USD' desteklenmiyor");
    // Sums that disagree: the writer never corrects the caller's amounts.
    QTest::newRow("line net off by 2 kuruş") << Spoil([](Invoice &i) { i.lines[0].net = money("200.02"); finish(i); })
                                             << QStringLiteral("Satır 1: miktar × birim fiyat − iskonto (200,00) satır tutarı (200,02) ile tutmuyor.");
    // `finish` rebuilds the breakdown from the lines, so only the line's own VAT-against-net check
    // fails.
    QTest::newRow("line VAT wrong") << Spoil([](Invoice &i) { i.lines[0].vat = money("36"); finish(i); })
                                    << QStringLiteral("Satır 1: KDV tutarı (36,00) satır tutarının %20'si (40,00) ile tutmuyor.");
    QTest::newRow("total not the lines' sum") << Spoil([](Invoice &i) { i.totals.lineExtension = money("261"); })
                                              << QStringLiteral("Satırların toplamı (260,00) mal/hizmet toplam tutarı (261,00) ile tutmuyor.");
    // The payable totals are raised by the same kuruş, so only the breakdown-against-lines check
    // disagrees.
    QTest::newRow("breakdown VAT not the lines'") << Spoil([](Invoice &i) { i.vat[0].vat = money("40.01"); i.totals.taxInclusive = i.totals.payable = money("306.01"); })
                                                  << QStringLiteral("KDV dökümünde %20 oranının KDV'si (40,01) bu orandaki satırların KDV toplamı (40,00) ile tutmuyor.");
    // `pop_back` drops the 10 % subtotal, the second one `finish` inserted for `base`.
    QTest::newRow("rate missing from breakdown") << Spoil([](Invoice &i) { i.vat.pop_back(); })
                                                 << QStringLiteral("%10 KDV oranlı satırlar KDV dökümünde yok.");
    QTest::newRow("payable not inclusive") << Spoil([](Invoice &i) { i.totals.payable = money("300"); })
                                           << QStringLiteral("Ödenecek tutar (300,00) vergi dahil tutar (306,00) ile tutmuyor.");
    // `base` has no discounts at all, so any allowance other than 0.00 is refused.
    QTest::newRow("allowance total") << Spoil([](Invoice &i) { i.totals.allowance = money("5"); })
                                     << QStringLiteral("İskontoların toplamı (0,00) toplam iskonto (5,00) ile tutmuyor.");
}

// `base` must pass untouched, so each refusal comes from the spoiler alone. The sentence only
// needs to be contained in one of the problems. The writer must also refuse, throwing an `Error`
// whose detail contains the same sentence.
void TestEInvoice::preChecksRefuse()
{
    QFETCH(std::function<void(Invoice &)>, spoil);
    QFETCH(QString, sentence);
    Invoice inv = base();
    QVERIFY(problems(inv).isEmpty());
    spoil(inv);
    const QStringList found = problems(inv);
    QVERIFY2(std::any_of(found.begin(), found.end(), [&](const QString &s) { return s.contains(sentence); }),
             qPrintable(describe(found)));
    try {
        UblTrWriter::toXml(inv);
        QFAIL("written despite the problems");
    } catch (const Error &e) {
        QVERIFY(e.detail().contains(sentence));
    }
}

// Rows show that case, surrounding spaces and Turkish dotted capitals are folded. "KASA", the
// empty text and "kgs" have no code. The empty input's row is named "(empty)".
void TestEInvoice::unitCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    const std::pair<const char *, const char *> rows[] = {
        {"ADET", "C62"}, {"ad", "C62"}, {" Adet ", "C62"}, {"Kg", "KGM"}, {"kilo", "KGM"}, {"gr", "GRM"},
        {"lt", "LTR"}, {"litre", "LTR"}, {"LİTRE", "LTR"}, {"m", "MTR"}, {"metre", "MTR"}, {"m2", "MTK"},
        {"M3", "MTQ"}, {"paket", "PA"}, {"kutu", "BX"}, {"koli", "CT"}, {"KOLI", "CT"}, {"saat", "HUR"},
        {"gün", "DAY"}, {"GUN", "DAY"}, {"ay", "MON"}, {"ton", "TNE"}, {"düzine", "DZN"}, {"set", "SET"},
        {"çift", "PR"}, {"ÇİFT", "PR"}, {"KASA", ""}, {"", ""}, {"kgs", ""}};
    for (const auto &r : rows)
        QTest::newRow(r.first[0] ? r.first : "(empty)") << QString::fromUtf8(r.first) << QString::fromLatin1(r.second);
}

void TestEInvoice::unitCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    // `value_or` turns "no code" into an empty string, so unknown units compare against "".
    QCOMPARE(UnitCodes::codeFor(typed).value_or(QString()), code);
    // The name stored for a code must map back to that same code.
    if (!code.isEmpty())
        QCOMPARE(UnitCodes::codeFor(UnitCodes::nameFor(code)), std::optional<QString>(code));
}

// The program's tables are checked against the published code list. Every unit code must appear in
// it, and the exemption codes must equal its list in the same order. Each code on the istisna
// sub-list must be flagged `istisna`, and every code needs a name.
void TestEInvoice::unitAndExemptionTablesFollowTheCodeList()
{
    const QStringList units = codeList("UnitCodeList");
    QVERIFY(units.size() > 100);
    for (const QString &c : UnitCodes::allCodes())
        QVERIFY2(units.contains(c), qPrintable(c));

    QStringList ours;
    for (const auto &c : ExemptionCodes::all())
        ours << c.code;
    QCOMPARE(ours, codeList("TaxExemptionReasonCodeType"));
    for (const QString &c : codeList("istisnaTaxExemptionReasonCodeType"))
        QVERIFY2(ExemptionCodes::find(c)->istisna, qPrintable(c));
    for (const auto &c : ExemptionCodes::all())
        QVERIFY2(!c.name.isEmpty(), qPrintable(c.code));
}

// Whether a code is allowed depends on the invoice type: 301 is allowed only on ISTISNA, 801 on a
// return but not on ISTISNA, and an unknown code is never allowed.
void TestEInvoice::exemptionCodesByInvoiceType()
{
    QVERIFY(ExemptionCodes::allowed(QStringLiteral("351"), InvoiceType::Satis));
    QVERIFY(!ExemptionCodes::allowed(QStringLiteral("301"), InvoiceType::Satis));
    QVERIFY(!ExemptionCodes::allowed(QStringLiteral("501"), InvoiceType::Satis)); // on the istisna sub-list
    QVERIFY(ExemptionCodes::allowed(QStringLiteral("301"), InvoiceType::Istisna));
    QVERIFY(!ExemptionCodes::allowed(QStringLiteral("701"), InvoiceType::Istisna)); // ihraç kayıtlı
    QVERIFY(!ExemptionCodes::allowed(QStringLiteral("801"), InvoiceType::Istisna)); // özel matrah
    QVERIFY(ExemptionCodes::allowed(QStringLiteral("801"), InvoiceType::Iade));
    QVERIFY(!ExemptionCodes::allowed(QStringLiteral("999"), InvoiceType::Iade));
    const auto forSale = ExemptionCodes::forType(InvoiceType::Satis);
    // The sale list's labels join the code and the name with " - ".
    QVERIFY(std::any_of(forSale.begin(), forSale.end(), [](const auto &c) { return c.label() == QStringLiteral("351 - KDV - İstisna Olmayan Diğer"); }));
}

// A valid number has a three-character series of capital ASCII letters or digits, a year, and a
// nine-digit sequence that is not zero. Lower case, a Turkish letter, 19xx, seventeen characters
// or a letter in the sequence are each refused.
void TestEInvoice::invoiceNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ours") << QStringLiteral("ABC2026000000001") << true;
    QTest::newRow("digits in series") << QStringLiteral("A1B2026123456789") << true;
    QTest::newRow("lower-case series") << QStringLiteral("Abc2026000000001") << false;
    QTest::newRow("Turkish letter") << QStringLiteral("ÇAB2026000000001") << false;
    QTest::newRow("sequence zero") << QStringLiteral("ABC2026000000000") << false;
    QTest::newRow("year 19xx") << QStringLiteral("ABC1999000000001") << false;
    QTest::newRow("17 characters") << QStringLiteral("ABC20260000000001") << false;
    QTest::newRow("letter in sequence") << QStringLiteral("ABC20260000000O1") << false;
}

void TestEInvoice::invoiceNumbers()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    // `problem` and `parse` must agree, and any number that parses must format back to the same
    // text.
    QCOMPARE(InvoiceNumber::problem(number).isEmpty(), valid);
    const auto parts = InvoiceNumber::parse(number);
    QCOMPARE(bool(parts), valid);
    if (parts)
        QCOMPARE(InvoiceNumber::format(parts->series, parts->year, parts->sequence), number);
    QCOMPARE(InvoiceNumber::format(QStringLiteral("ABC"), 2026, 1), QStringLiteral("ABC2026000000001"));
    // A sequence of 1000000000 needs ten digits and cannot fit, so `format` gives an empty string.
    QCOMPARE(InvoiceNumber::format(QStringLiteral("ABC"), 2026, 1000000000), QString());
}

// Guards the helper itself: if it passed everything, the round-trip test would prove nothing.
void TestEInvoice::validationCatchesBothKinds()
{
    // The helper itself must fail a document: a schema error, and a broken rule alone.
    QByteArray xml = UblTrWriter::toXml(base());
    QByteArray schemaBroken = xml;
    // Renaming an element breaks only the schema, so the errors must include the "schema:" part.
    schemaBroken.replace("<cbc:LineCountNumeric>", "<cbc:LineCount>").replace("</cbc:LineCountNumeric>", "</cbc:LineCount>");
    QVERIFY(einvoice_test::validate(schemaBroken).errors.contains(QStringLiteral("schema:")));
    QByteArray ruleBroken = xml;
    // A copy indicator of true still fits the schema but breaks a rule. The errors starting with
    // "rules: " shows that the schema step added nothing.
    ruleBroken.replace("<cbc:CopyIndicator>false<", "<cbc:CopyIndicator>true<");
    const QString errors = einvoice_test::validate(ruleBroken).errors;
    QVERIFY2(errors.startsWith(QStringLiteral("rules: ")) && errors.contains(QStringLiteral("CopyIndicator")), qPrintable(errors));
}

void TestEInvoice::readsAnotherProgramsDocument()
{
    // Written by hand the way other programs do: other prefixes, no UBLExtensions, a
    // person as customer, two VAT rates, a line discount and an invoice discount.
    const QByteArray xml = fixture(QStringLiteral("other-program.xml"));
    const einvoice_test::Validation v = einvoice_test::validate(xml);
    QVERIFY2(v.errors.isEmpty(), qPrintable(v.errors));

    // The fixture has other prefixes and no extensions, but must read into the same fields the
    // writer uses.
    const Invoice inv = UblTrReader::read(xml);
    QCOMPARE(inv.profile, Profile::EArsivFatura);
    QCOMPARE(inv.number, QStringLiteral("XYZ2025000000123"));
    QCOMPARE(inv.issueDate, QDate(2025, 12, 30));
    QCOMPARE(inv.issueTime, QTime(9, 15, 0));
    QCOMPARE(inv.supplier.name, QStringLiteral("Deniz Kırtasiye Ltd. Şti."));
    QCOMPARE(inv.supplier.address.district, QStringLiteral("Nilüfer"));
    QCOMPARE(inv.customer.idKind, IdKind::Tckn);
    QCOMPARE(inv.customer.firstName, QStringLiteral("Ali"));
    QCOMPARE(inv.customer.familyName, QStringLiteral("Kaya"));
    QCOMPARE(inv.customer.taxOffice, QString());
    QCOMPARE(int(inv.lines.size()), 2);
    QCOMPARE(inv.lines[0].unit, QStringLiteral("ADET"));
    QCOMPARE(inv.lines[0].discount, money("10"));
    QCOMPARE(inv.lines[1].unit, QStringLiteral("KG"));
    QCOMPARE(inv.lines[1].quantity, *Quantity::parse(u"2.5"));
    QCOMPARE(inv.invoiceDiscount, money("5"));
    QCOMPARE(int(inv.vat.size()), 2);
    QCOMPARE(inv.vat[1].percent, Percent::fromInt(10));
    QCOMPARE(inv.totals.payable, money("239.00"));
    QCOMPARE(inv.totals.allowance, money("15.00"));
    // The fixture has no due date, so `dueDate` must stay empty.
    QVERIFY(!inv.dueDate);
    // Its sums agree, so the program could write it again.
    Invoice again = inv;
    // A fresh ETTN is given before the sums are checked, which shows the read invoice could be
    // issued again.
    again.ettn = newEttn();
    QVERIFY2(sumProblems(again).isEmpty(), qPrintable(describe(sumProblems(again))));
}

// Each row is a document the reader must refuse, with the sentence its `Error` has to contain.
void TestEInvoice::readerRefuses_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("sentence");
    const QByteArray ours = UblTrWriter::toXml(base());

    QTest::newRow("DOCTYPE with external entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                      "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">&x;</Invoice>")
        << QStringLiteral("belge türü tanımı (DOCTYPE)");
    // Nine nested entities, each ten references to the one before, so `lol9` would expand to 10^9
    // copies. It must be refused by its DOCTYPE, before any expansion.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int i = 1; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">").arg(i).arg(QStringLiteral("&lol%1;").arg(i == 1 ? QString() : QString::number(i - 1)).repeated(10)).toUtf8();
    laughs += "]>\n<lolz>&lol9;</lolz>";
    QTest::newRow("billion laughs") << laughs << QStringLiteral("belge türü tanımı (DOCTYPE)");
    QTest::newRow("undeclared entity") << QByteArray("<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">&x;</Invoice>")
                                       << QStringLiteral("okunabilir bir XML belgesi değil");
    // 100000 nested elements must be refused for depth, not walked.
    QTest::newRow("deep nesting") << QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                                  << QStringLiteral("çok derin iç içe");
    // 1000001 empty children inside an `Invoice` must be refused for the element count.
    QByteArray many = "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\">";
    many += QByteArray("<x/>").repeated(1000001);
    many += "</Invoice>";
    QTest::newRow("element count") << many << QStringLiteral("çok fazla öğe");
    // One byte over `kMaxBytes` is refused before parsing, with a sentence naming 20 MB.
    QTest::newRow("oversize") << QByteArray(UblTrReader::kMaxBytes + 1, ' ') << QStringLiteral("en çok 20 MB okunur");
    QTest::newRow("not an invoice") << QByteArray("<?xml version=\"1.0\"?><CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\"/>")
                                    << QStringLiteral("Belge bir UBL faturası (Invoice) değil.");
    // A root named `Invoice` without the UBL namespace counts as not an invoice, just like a
    // CreditNote.
    QTest::newRow("right name, no namespace") << QByteArray("<Invoice/>") << QStringLiteral("Belge bir UBL faturası (Invoice) değil.");
    // Half of a valid document is refused as unreadable XML, the same as the empty input.
    QTest::newRow("truncated") << ours.left(ours.size() / 2) << QStringLiteral("okunabilir bir XML belgesi değil");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("okunabilir bir XML belgesi değil");
    QByteArray otv = ours;
    // Swapping in another tax type code must be refused, and the message names that code.
    otv.replace("<cbc:TaxTypeCode>0015</cbc:TaxTypeCode>", "<cbc:TaxTypeCode>0071</cbc:TaxTypeCode>");
    QTest::newRow("another tax") << otv << QStringLiteral("KDV dışında vergi var (vergi kodu 0071)");
    QByteArray badAmount = ours;
    // Amounts use a decimal point; the comma form is refused and quoted back in the message.
    badAmount.replace("<cbc:PayableAmount currencyID=\"TRY\">306.00<", "<cbc:PayableAmount currencyID=\"TRY\">306,00<");
    QTest::newRow("amount with comma") << badAmount << QStringLiteral("ödenecek tutar okunamadı: '306,00'");
    QByteArray tevkifat = ours;
    tevkifat.replace("<cbc:InvoiceTypeCode>SATIS<", "<cbc:InvoiceTypeCode>TEVKIFAT<");
    QTest::newRow("type not handled") << tevkifat << QStringLiteral("Fatura tipi 'TEVKIFAT' desteklenmiyor.");
}

// Only `sentence()` is matched; `detail()` is added to the failure message to help diagnosis.
void TestEInvoice::readerRefuses()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, sentence);
    try {
        UblTrReader::read(xml);
        QFAIL("read");
    } catch (const Error &e) {
        QVERIFY2(e.sentence().contains(sentence), qPrintable(e.sentence() + QStringLiteral(" / ") + e.detail()));
    }
}

// The writer embeds its own stylesheet, and the view renders the document through it into HTML
// with Turkish number and date formatting.
void TestEInvoice::embeddedViewRenders()
{
    Invoice inv = base();
    inv.lines[0] = line(1, QStringLiteral("Buzdolabı"), "1", QStringLiteral("ADET"), "1028.80", 20);
    finish(inv); // payable 1.234,56 + 66,00
    const QByteArray xml = UblTrWriter::toXml(inv);
    // The reader must extract the exact stylesheet bytes the writer put in.
    QCOMPARE(UblTrReader::embeddedStylesheet(xml), UblTrWriter::stylesheet());
    const QString html = QString::fromUtf8(InvoiceView::renderHtml(xml));
    QVERIFY(html.contains(QStringLiteral("<td id=\"fatura-no\">ABC2026000000001</td>")));
    QVERIFY2(html.contains(QStringLiteral("1.300,56 TRY")), qPrintable(html.right(2000)));
    QVERIFY(html.contains(QStringLiteral("Çağlar İnşaat A.Ş.")));
    QVERIFY(html.contains(QStringLiteral("14.03.2026")));
}

// Each stylesheet tries to reach outside the document: it reads files with `document()`, imports
// another stylesheet, writes a file with `exsl:document`, or declares an external entity.
void TestEInvoice::viewIsLockedDown_data()
{
    QTest::addColumn<QByteArray>("xslt");
    const QByteArray head = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    QTest::newRow("document() of a file")
        << head + "<xsl:template match=\"/\"><p><xsl:copy-of select=\"document('file:///etc/hostname')\"/>"
                  "<xsl:copy-of select=\"document('" FIXTURES_DIR "/other-program.xml')\"/></p></xsl:template></xsl:stylesheet>";
    QTest::newRow("xsl:import") << head + "<xsl:import href=\"" EINVOICE_RULES_DIR "/gib-schematron/ubltr-schematron-xslt1.xsl\"/></xsl:stylesheet>";
    QTest::newRow("exsl:document writes")
        << QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                      "<xsl:template match=\"/\"><exsl:document href=\"/tmp/einvoice-written.txt\">x</exsl:document></xsl:template></xsl:stylesheet>");
    QTest::newRow("DOCTYPE in the stylesheet")
        << QByteArray("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>") + head + "<xsl:template match=\"/\">&e;</xsl:template></xsl:stylesheet>";
}

// Either outcome is accepted: a refusal with a sentence, or HTML that carries nothing from
// outside.
void TestEInvoice::viewIsLockedDown()
{
    QFETCH(QByteArray, xslt);
    // Removed first so that a file left by an earlier run cannot affect the final check.
    QFile::remove(QStringLiteral("/tmp/einvoice-written.txt"));
    const QByteArray xml = UblTrWriter::toXml(base());
    QByteArray html;
    try {
        html = InvoiceView::renderHtml(xml, xslt);
    } catch (const Error &e) {
        QVERIFY(!e.sentence().isEmpty());
    }
    // Whatever came out holds nothing read from outside, and nothing was written.
    QVERIFY(!html.contains("XYZ2025000000123"));
    // "XYZ2025000000123" could only come from the fixture, "root:" from the system file, and
    // "Schematron" from the imported rules stylesheet.
    QVERIFY(!html.contains("root:"));
    QVERIFY(!html.contains("Schematron"));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/einvoice-written.txt")));
}

// The folder and the zip must yield the same documents in name order. Unreadable XML becomes an
// error entry, a non-XML file is skipped, and an upper-case ".XML" is still read.
void TestEInvoice::readsFolderAndZip()
{
    QTemporaryDir dir;
    const QByteArray good = UblTrWriter::toXml(base());
    Invoice second = base();
    second.number = QStringLiteral("ABC2026000000002");
    const QByteArray good2 = UblTrWriter::toXml(second);
    // The first 300 bytes of a valid document are not well-formed, so "b-bozuk.xml" must fail to
    // read.
    const QByteArray bad = good.left(300);
    const std::pair<const char *, QByteArray> files[] = {
        {"a.xml", good}, {"b-bozuk.xml", bad}, {"c.XML", good2}, {"not-xml.txt", QByteArray("x")}};
    for (const auto &f : files) {
        QFile out(dir.filePath(QString::fromLatin1(f.first)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(f.second);
    }
    // Shared by both readers: three documents, with the broken one in the middle carrying the
    // unreadable-XML sentence.
    auto check = [&](const std::vector<ArchiveDocument> &docs) {
        QCOMPARE(int(docs.size()), 3);
        QVERIFY(docs[0].invoice && docs[0].error.isEmpty());
        QVERIFY(!docs[1].invoice);
        QVERIFY(docs[1].error.contains(QStringLiteral("okunabilir bir XML belgesi değil")));
        QCOMPARE(docs[2].invoice->number, QStringLiteral("ABC2026000000002"));
    };
    check(InvoiceArchive::readFolder(dir.path()));

    const QString zipPath = dir.filePath(QStringLiteral("faturalar.zip"));
    // The same four files are packed into a zip, and the oversized entry is added after them.
    zipFile zip = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const auto &f : files) {
        QCOMPARE(zipOpenNewFileInZip64(zip, f.first, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0), ZIP_OK);
        zipWriteInFileInZip(zip, f.second.constData(), unsigned(f.second.size()));
        zipCloseFileInZip(zip);
    }
    // An entry that unpacks past the bound, from a few kilobytes.
    const QByteArray bomb = QByteArray("<a>") + QByteArray(UblTrReader::kMaxBytes + 10, ' ') + QByteArray("</a>");
    // Level 9 compression makes the entry tiny even though it unpacks past `kMaxBytes`.
    QCOMPARE(zipOpenNewFileInZip64(zip, "d-buyuk.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0), ZIP_OK);
    zipWriteInFileInZip(zip, bomb.constData(), unsigned(bomb.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    // Under 200000 bytes on disk shows the entry was read by its unpacked size, not by the
    // archive's size.
    QVERIFY(QFileInfo(zipPath).size() < 200000);

    // The oversized entry becomes a fourth document with an error, rather than stopping the whole
    // read.
    const auto docs = InvoiceArchive::readZip(zipPath);
    QCOMPARE(int(docs.size()), 4);
    check({docs.begin(), docs.begin() + 3});
    QVERIFY(docs[3].error.contains(QStringLiteral("en çok 20 MB okunur")));

    try {
        // A file that is not a zip makes `readZip` throw, instead of returning an empty list.
        InvoiceArchive::readZip(dir.filePath(QStringLiteral("a.xml")));
        QFAIL("read");
    } catch (const Error &e) {
        QVERIFY(e.sentence().contains(QStringLiteral("zip arşivi değil")));
    }
}


// Runs without a GUI application, since these tests create no widgets.
QTEST_GUILESS_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
