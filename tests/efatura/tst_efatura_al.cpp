// Receiving e-invoices on a real company database: a supplier's document is
// stored as a purchase invoice exactly as it reads, or refused with nothing
// kept; the window lists files, folders and archives and stores the chosen.

#include "CompanyFixture.h"
#include "ReceivedInvoice.h"
#include "TFrm_EFatura_Al.h"

#include "Db.h"
#include "ExemptionCodes.h"
#include "MessageRecorder.h"
#include "TFrm_DataModule.h"
#include "UblTrReader.h"
#include "UblTrWriter.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <minizip/zip.h>

#include <functional>

using namespace einvoice;
using efatura::ReceivedInvoice;
using efatura::Refusal;
using Window = efatura::TFrm_EFatura_Al;

// Both types are registered as metatypes so they can serve as QTest data columns of
// refusedWithNothingKept.
Q_DECLARE_METATYPE(std::function<void(einvoice::Invoice &)>)
Q_DECLARE_METATYPE(efatura::Refusal)

namespace {

// The parse result is dereferenced without a check, so every text passed here must be a valid
// amount.
Amount money(const char *text) { return *Amount::parse(QString::fromLatin1(text)); }

// A line as a printed invoice shows it: net = quantity × price − discount, VAT = net × rate, each to the kuruş.
Line line(int id, const QString &name, const char *qty, const QString &unit, const char *price, int percent,
          const char *discount = "0")
{
    Line l;
    l.id = id;
    l.stockCode = QStringLiteral("S-%1").arg(id);
    l.name = name;
    l.quantity = *Quantity::parse(QString::fromLatin1(qty));
    l.unit = unit;
    l.unitPrice = *Price::parse(QString::fromLatin1(price));
    l.discount = money(discount);
    l.vatPercent = Percent::fromInt(percent);
    l.net = *multiplyRounded<2>(l.quantity, l.unitPrice) - l.discount;
    l.vat = Amount::fromUnits((multiplyRounded<2>(l.net, l.vatPercent)->units() + 50) / 100);
    return l;
}

// VAT breakdown and totals from the lines.
void finish(Invoice &inv)
{
    // The breakdown is cleared first, so finish can be called again after a spoil or a dropped
    // line changes the lines.
    inv.vat.clear();
    Amount net, discounts, vat;
    for (const Line &l : inv.lines) {
        net += l.net;
        discounts += l.discount;
        // Subtotals are grouped by rate together with exemption code, in order of first
        // appearance. purchase() yields 20 %, 10 %, 1 % and 0 % with code 351.
        auto it = std::find_if(inv.vat.begin(), inv.vat.end(), [&](const VatSubtotal &s) {
            return s.percent == l.vatPercent && s.exemptionCode == l.exemptionCode;
        });
        if (it == inv.vat.end())
            it = inv.vat.insert(inv.vat.end(), VatSubtotal{l.vatPercent, {}, {}, l.exemptionCode, l.exemptionReason});
        it->taxable += l.net;
        it->vat += l.vat;
        vat += l.vat;
    }
    inv.totals.lineExtension = net;
    inv.totals.allowance = discounts;
    // With no invoice-level discount, tax-exclusive equals the line nets, and payable equals
    // tax-inclusive. For purchase(): nets 92.22 + 60.00 + 90.00 + 250.00 = 492.22, VAT 18.44 +
    // 6.00 + 0.90 = 25.34, payable 517.56.
    inv.totals.taxExclusive = net;
    inv.totals.taxInclusive = net + vat;
    inv.totals.payable = inv.totals.taxInclusive;
}

Party supplier()
{
    Party p;
    p.id = QStringLiteral("1234567890");
    p.name = QStringLiteral("Öztürk Gıda Ticaret Ltd. Şti.");
    p.taxOffice = QStringLiteral("Kadıköy");
    p.address = {QStringLiteral("Bağdat Caddesi"), QStringLiteral("12/3"), QStringLiteral("Kadıköy"),
                 QStringLiteral("İstanbul"), QStringLiteral("34710"), QStringLiteral("Türkiye")};
    p.email = QStringLiteral("muhasebe@ozturkgida.com.tr");
    p.phone = QStringLiteral("0216 555 12 34");
    return p;
}

Party us()
{
    Party p;
    p.id = QStringLiteral("9876543210");
    p.name = QStringLiteral("Çağlar İnşaat A.Ş.");
    p.taxOffice = QStringLiteral("Çankaya");
    p.address.street = QStringLiteral("Atatürk Bulvarı");
    p.address.district = QStringLiteral("Çankaya");
    p.address.city = QStringLiteral("Ankara");
    p.alias = QStringLiteral("urn:mail:defaultpk@caglarinsaat.com.tr");
    return p;
}

// Three VAT rates, a discount whose percent is no round number, a 0 % line with its exemption code.
Invoice purchase(const QString &number = QStringLiteral("OZT2026000000042"),
                 const QString &ettn = QStringLiteral("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"))
{
    Invoice inv;
    inv.number = number;
    inv.ettn = ettn;
    inv.issueDate = QDate(2026, 3, 14);
    inv.dueDate = QDate(2026, 4, 13);
    inv.supplier = supplier();
    inv.customer = us();
    // The 0 % line needs an exemption code. Its reason is taken from ExemptionCodes, and the find
    // result is dereferenced, so code 351 must be listed there.
    Line exempt = line(4, QStringLiteral("Nakliye hizmeti"), "1", QStringLiteral("ADET"), "250", 0);
    exempt.exemptionCode = QStringLiteral("351");
    exempt.exemptionReason = ExemptionCodes::find(QStringLiteral("351"))->name;
    inv.lines = {line(1, QStringLiteral("Zeytinyağı 5 lt"), "3", QStringLiteral("ADET"), "33.33", 20, "7.77"),
                 line(2, QStringLiteral("Kuru kayısı"), "1.5", QStringLiteral("KG"), "40", 10),
                 line(3, QStringLiteral("Ekmek"), "12", QStringLiteral("ADET"), "7.5", 1), exempt};
    finish(inv);
    return inv;
}

// Through the XML, as a supplier's file arrives.
QByteArray xmlOf(const Invoice &inv)
{
    try {
        return UblTrWriter::toXml(inv);
    } catch (const einvoice::Error &e) {
        qWarning("%s", qPrintable(e.detail())); // which of the test's own values the writer refused
        throw;
    }
}

Invoice asReceived(const Invoice &inv)
{
    // Writing and reading back means each test stores what the reader makes of the document, as
    // with a supplier's file, not the in-memory Invoice.
    return UblTrReader::read(xmlOf(inv));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY inside a void helper only returns from the helper; the calling test goes on and
    // fails at its next check.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The text stops inside an element and never closes its tags, so the reader must reject it.
const QByteArray kBroken = "<?xml version=\"1.0\"?><Invoice><cbc:ID>kırık";
// The DTD nests entities three deep: b repeats a ten times and c repeats b eight times. The file
// must be listed as unreadable and never stored.
const QByteArray kHostile = "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                            "<Invoice>&c;</Invoice>";

} // namespace

class TestEFaturaAl : public QObject
{
    Q_OBJECT
private:
    testsupport::CompanyFixture m_fx;

    QVariant committed(const QString &sql) const { return m_fx.committed(sql); }
    int count(const char *table) const
    {
        // The table name is spliced into the SQL unquoted, so only literal table names are passed.
        return committed(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }
    db::Database &database() const { return *m_fx.module()->IBDatabase; }
    // The default tax number is padded with blanks. The stores below still find this account
    // without creating one, so the lookup ignores the surrounding blanks.
    void addSupplierAccount(const QString &vergiNo = QStringLiteral(" 1234567890 "))
    {
        m_fx.exec(QStringLiteral("insert into CARI_KART (CARI_KODU, UNVANI, VERGI_NO) values ('T-001', 'Öztürk Gıda', :V)"),
                  {{QStringLiteral("V"), vergiNo}});
    }

private Q_SLOTS:
    // Each test starts from a reset company, so row counts start at zero and no account exists
    // unless the test adds one.
    void init() { m_fx.reset(); }

    void storesThePurchaseAsTheDocumentSays_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::newRow("purchase: credit") << false;
        QTest::newRow("return from the supplier: debit") << true;
    }
    void storesThePurchaseAsTheDocumentSays()
    {
        QFETCH(bool, isReturn);
        addSupplierAccount();
        Invoice doc = purchase();
        if (isReturn) {
            doc.type = InvoiceType::Iade;
            doc.returnOf = ReturnReference{QStringLiteral("ABC2026000000007"), QDate(2026, 2, 20)};
            doc.lines.pop_back(); // a return takes only return exemption codes
            finish(doc);
        }
        const Invoice inv = asReceived(doc);
        efatura::ReceiveOptions options;
        options.user = QStringLiteral("ayse");
        // store reports the account used, its code and whether it was opened; here the existing
        // T-001 is found by tax number.
        const auto r = ReceivedInvoice::store(database(), inv, options);
        QVERIFY(!r.accountCreated);
        QCOMPARE(r.accountCode, QStringLiteral("T-001"));

        // The stored rows are read in one transaction, committed at the end of the test.
        db::Transaction tr(&database());
        db::Query m(&tr, QStringLiteral("select CARI_KART_ID, ISLEM_YERI, EVRAK_TIPI, BORC_ALACAK, TARIH, VADE_TARIHI, EVRAK_NO, "
                                        "EFATURA_NO, ETTN, ACIKLAMA, EKLEYEN, TUTAR, MATRAH, KDV_TOPLAM, ISKONTO_TOPLAM, "
                                        "BORC_TUTAR, ALACAK_TUTAR, IADE_FATURA_NO, IADE_FATURA_TARIHI from CARI_HAREKET"));
        QVERIFY(m.open());
        QCOMPARE(m.value(QStringLiteral("CARI_KART_ID")).toLongLong(), r.accountId);
        QCOMPARE(m.value(QStringLiteral("ISLEM_YERI")).toString(), QStringLiteral("F"));
        QCOMPARE(m.value(QStringLiteral("EVRAK_TIPI")).toString(), QStringLiteral("FATURA"));
        // A purchase credits the supplier's account (A); a return from the supplier debits it (B).
        QCOMPARE(m.value(QStringLiteral("BORC_ALACAK")).toString(), isReturn ? QStringLiteral("B") : QStringLiteral("A"));
        QCOMPARE(m.value(QStringLiteral("TARIH")).toDate(), QDate(2026, 3, 14));
        QCOMPARE(m.value(QStringLiteral("VADE_TARIHI")).toDate(), QDate(2026, 4, 13));
        QCOMPARE(m.value(QStringLiteral("EVRAK_NO")).toString(), inv.number);
        QCOMPARE(m.value(QStringLiteral("EFATURA_NO")).toString(), inv.number);
        QCOMPARE(m.value(QStringLiteral("ETTN")).toString(), inv.ettn);
        QVERIFY(m.value(QStringLiteral("ACIKLAMA")).toString().endsWith(QStringLiteral("Öztürk Gıda Ticaret Ltd. Şti.")));
        QCOMPARE(m.value(QStringLiteral("EKLEYEN")).toString(), QStringLiteral("ayse"));
        const auto amount = [&](const char *column) { return db::values::toDecimal(m.value(QLatin1String(column))).toString(); };
        QCOMPARE(amount("TUTAR"), inv.totals.payable.toString());
        QCOMPARE(amount("MATRAH"), inv.totals.taxExclusive.toString());
        // The stored VAT total is tax-inclusive minus tax-exclusive: 517.56 − 492.22 = 25.34 for
        // the purchase.
        QCOMPARE(amount("KDV_TOPLAM"), (inv.totals.taxInclusive - inv.totals.taxExclusive).toString());
        QCOMPARE(amount("ISKONTO_TOPLAM"), inv.totals.allowance.toString());
        QCOMPARE(amount(isReturn ? "BORC_TUTAR" : "ALACAK_TUTAR"), inv.totals.payable.toString());
        QCOMPARE(amount(isReturn ? "ALACAK_TUTAR" : "BORC_TUTAR"), QStringLiteral("0.00"));
        QCOMPARE(m.value(QStringLiteral("IADE_FATURA_NO")).toString(), isReturn ? QStringLiteral("ABC2026000000007") : QString());
        QCOMPARE(m.value(QStringLiteral("IADE_FATURA_TARIHI")).toDate(), isReturn ? QDate(2026, 2, 20) : QDate());
        m.close();

        db::Query d(&tr, QStringLiteral("select STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, ISKONTO_ORANI, KDV_DURUM, "
                                        "KDV_ORANI, ISTISNA_KODU, MATRAH, KDV_TUTARI, INDIRIM_TUTARI from HAREKET_DETAY "
                                        "order by ID"));
        std::size_t n = 0;
        // Detail rows are read in ID order and matched to lines by position. n may never reach the
        // line count inside the loop and must equal it afterwards.
        for (bool row = d.open(); row; row = d.next(), ++n) {
            QVERIFY(n < inv.lines.size());
            const Line &l = inv.lines[n];
            const auto dec = [&](const char *column) { return db::values::toDecimal(d.value(QLatin1String(column))); };
            QCOMPARE(d.value(QStringLiteral("STOK_KODU")).toString(), l.stockCode);
            QCOMPARE(d.value(QStringLiteral("STOK_ADI")).toString(), l.name);
            // Each scale matches the units of its type: quantity at 4 places, unit price at 6, and
            // money at 2.
            QCOMPARE(dec("MIKTAR"), db::Decimal(l.quantity.units(), 4));
            QCOMPARE(d.value(QStringLiteral("BIRIM")).toString(), l.unit);
            QCOMPARE(dec("BIRIM_FIYAT"), db::Decimal(l.unitPrice.units(), 6));
            QCOMPARE(d.value(QStringLiteral("KDV_DURUM")).toInt(), 1);
            // KDV_ORANI holds a whole rate, while Percent counts hundredths, so 20 % stored as 20
            // equals 2000 units.
            QCOMPARE(d.value(QStringLiteral("KDV_ORANI")).toLongLong() * 100, l.vatPercent.units());
            QCOMPARE(d.value(QStringLiteral("ISTISNA_KODU")).toString(), l.exemptionCode);
            QCOMPARE(dec("MATRAH"), db::Decimal(l.net.units(), 2));
            QCOMPARE(dec("KDV_TUTARI"), db::Decimal(l.vat.units(), 2));
            QCOMPARE(dec("INDIRIM_TUTARI"), db::Decimal(l.discount.units(), 2));
        }
        QCOMPARE(n, inv.lines.size());
        // 7.77 / 99.99 = 7.7708 % at four places, and 99.99 × 7.7708 % = 7.7700…, which rounds
        // back to 7.77.
        d.close();
        // 7,77 TL off 99,99 TL is no round percent: the one stored gives the amount back.
        QCOMPARE(db::values::toDecimal(db::Query::scalar(&tr, QStringLiteral("select ISKONTO_ORANI from HAREKET_DETAY "
                                                                            "where STOK_KODU = 'S-1'")))
                     .toString(),
                 QStringLiteral("7.7708"));
        const QString balance = db::values::toDecimal(
                                    db::Query::scalar(&tr, QStringLiteral("select TOPLAM_BAKIYE from CARI_KART where ID = :ID"),
                                                      {{QStringLiteral("ID"), r.accountId}}))
                                    .toString();
        QCOMPARE(balance, (isReturn ? QString() : QStringLiteral("-")) + inv.totals.payable.toString());
        tr.commit();
    }

    void theSameEttnIsRefusedTheSecondTime()
    {
        addSupplierAccount();
        efatura::ReceiveOptions options;
        // A fixed moment makes the date in the refusal sentence predictable: 16.03.2026.
        options.moment = QDateTime(QDate(2026, 3, 16), QTime(9, 30));
        ReceivedInvoice::store(database(), asReceived(purchase()), options);
        // Another program may write the same UUID in lower case, under another number.
        Invoice again = purchase(QStringLiteral("OZT2026000000043"), QStringLiteral("6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"));
        try {
            ReceivedInvoice::store(database(), asReceived(again), {});
            QFAIL("stored twice");
        } catch (const efatura::ReceiveRefused &e) {
            QCOMPARE(e.reason(), Refusal::AlreadyStored);
            QCOMPARE(e.sentence(), QStringLiteral("OZT2026000000042 numaralı fatura 16.03.2026 tarihinde kaydedilmiş; "
                                                  "ikinci kez kaydedilmez."));
        }
        // Nothing of the second document is kept: still one movement, with the first document's 4
        // detail lines.
        QCOMPARE(count("CARI_HAREKET"), 1);
        QCOMPARE(count("HAREKET_DETAY"), 4);
    }

    void unknownSupplierIsCreatedOnlyOnRequest()
    {
        // The code the new account would take is someone else's already.
        m_fx.exec(QStringLiteral("insert into CARI_KART (CARI_KODU, UNVANI, VERGI_NO) values ('EF-1234567890', 'Başka', '1111111111')"));
        // Group 7 exists so the account opened later can be placed in it.
        m_fx.exec(QStringLiteral("insert into CARI_GRUP (PR_ID, PR_NAME) values (7, 'Tedarikçiler')"));
        const Invoice inv = asReceived(purchase());
        try {
            // Without createAccount, a supplier whose tax number matches no account is refused.
            ReceivedInvoice::store(database(), inv, {});
            QFAIL("stored without an account");
        } catch (const efatura::ReceiveRefused &e) {
            QCOMPARE(e.reason(), Refusal::UnknownSupplier);
            QCOMPARE(e.sentence(), QStringLiteral("Faturayı kesen «Öztürk Gıda Ticaret Ltd. Şti.» (VKN 1234567890) için cari "
                                                  "kart yok."));
        }
        // Only the pre-existing account is there; the refusal opened none.
        QCOMPARE(count("CARI_KART"), 1);
        QCOMPARE(count("CARI_HAREKET"), 0);

        efatura::ReceiveOptions options;
        options.createAccount = true;
        options.groupId = 7;
        const auto r = ReceivedInvoice::store(database(), inv, options);
        QVERIFY(r.accountCreated);
        // EF- plus the tax number is already taken by the other account, so the new account gets
        // the suffix -2.
        QCOMPARE(r.accountCode, QStringLiteral("EF-1234567890-2"));
        db::Transaction tr(&database());
        db::Query a(&tr, QStringLiteral("select CARI_KODU, UNVANI, VERGI_NO, VERGI_DAIRESI, ADRES_1, ADRES_2, ILCE, IL, EMAIL, "
                                        "TEL_NO_1, CARI_GRUP_ID, EFATURA_KULLANICI from CARI_KART where ID = :ID"));
        a.setParam(QStringLiteral("ID"), r.accountId);
        QVERIFY(a.open());
        QCOMPARE(a.value(0).toString(), QStringLiteral("EF-1234567890-2"));
        QCOMPARE(a.value(1).toString(), QStringLiteral("Öztürk Gıda Ticaret Ltd. Şti."));
        QCOMPARE(a.value(2).toString(), QStringLiteral("1234567890"));
        QCOMPARE(a.value(3).toString(), QStringLiteral("Kadıköy"));
        // ADRES_1 joins street and building number with "No:", and ADRES_2 takes the postal code.
        QCOMPARE(a.value(4).toString(), QStringLiteral("Bağdat Caddesi No: 12/3"));
        QCOMPARE(a.value(5).toString(), QStringLiteral("34710"));
        QCOMPARE(a.value(6).toString(), QStringLiteral("Kadıköy"));
        QCOMPARE(a.value(7).toString(), QStringLiteral("İstanbul"));
        QCOMPARE(a.value(8).toString(), QStringLiteral("muhasebe@ozturkgida.com.tr"));
        QCOMPARE(a.value(9).toString(), QStringLiteral("0216 555 12 34"));
        QCOMPARE(a.value(10).toInt(), 7);
        QCOMPARE(a.value(11).toInt(), 0); // its label is not in the invoice
        a.close();
        tr.commit();

        // A person's invoice: the account takes his name.
        Invoice person = purchase(QStringLiteral("AHM2026000000001"), QStringLiteral("11111111-2222-4333-8444-555555555555"));
        person.supplier.idKind = IdKind::Tckn;
        person.supplier.id = QStringLiteral("12345678901");
        person.supplier.name.clear();
        person.supplier.firstName = QStringLiteral("Ahmet");
        person.supplier.familyName = QStringLiteral("Çelik");
        // options are reused, so createAccount stays set and group 7 applies. This code is free,
        // so no suffix is added.
        const auto p = ReceivedInvoice::store(database(), asReceived(person), options);
        QCOMPARE(committed(QStringLiteral("select UNVANI from CARI_KART where CARI_KODU = 'EF-12345678901'")).toString(),
                 QStringLiteral("Ahmet Çelik"));
        QCOMPARE(p.accountCode, QStringLiteral("EF-12345678901"));
    }

    void refusedWithNothingKept_data()
    {
        QTest::addColumn<std::function<void(Invoice &)>>("spoil");
        QTest::addColumn<Refusal>("reason");
        QTest::addColumn<QString>("sentence");
        using Spoil = std::function<void(Invoice &)>;
        // 0,08 % of 1.543.200,00 TL is 1.234,56 TL and the next percent gives 1.236,10: no percent the
        // books keep gives back 1.234,57.
        QTest::newRow("discount no percent gives") << Spoil([](Invoice &i) {
            i.lines[1] = line(2, QStringLiteral("Çelik profil"), "1250", QStringLiteral("KG"), "1234.56", 10, "1234.57");
            finish(i);
        }) << Refusal::AmountsDiffer
            << QStringLiteral("OZT2026000000042 numaralı faturanın 2. satırının (Çelik profil) KDV hariç tutarı belgede "
                              "1.541.965,43 TL, programın hesabıyla 1.541.965,44 TL; fatura kaydedilmedi.");
        QTest::newRow("VAT worked otherwise") << Spoil([](Invoice &i) {
            // The bread line's 0.90 VAT becomes 0.91 in the document, while the program works
            // 90.00 × 1 % = 0.90.
            i.lines[2].vat += money("0.01");
            finish(i);
        }) << Refusal::AmountsDiffer
            << QStringLiteral("OZT2026000000042 numaralı faturanın 3. satırının (Ekmek) KDV tutarı belgede 0,91 TL, programın "
                              "hesabıyla 0,90 TL; fatura kaydedilmedi.");
        // Only the payable is changed, without finish, so the document's 517.58 disagrees with the
        // lines' 517.56.
        QTest::newRow("payable rounded") << Spoil([](Invoice &i) { i.totals.payable += money("0.02"); })
                                         << Refusal::AmountsDiffer
                                         << QStringLiteral("OZT2026000000042 numaralı faturanın ödenecek tutarı belgede 517,58 TL, "
                                                           "programın hesabıyla 517,56 TL; fatura kaydedilmedi.");
        QTest::newRow("invoice discount") << Spoil([](Invoice &i) { i.invoiceDiscount = money("10"); })
                                          << Refusal::NotSupported
                                          << QStringLiteral("OZT2026000000042 numaralı faturada satırlara dağıtılmamış 10,00 TL "
                                                            "fatura iskontosu var; program iskontoyu satırlarda tutar, fatura "
                                                            "kaydedilmedi.");
        QTest::newRow("foreign currency") << Spoil([](Invoice &i) { i.currency = QStringLiteral("EUR"); })
                                          << Refusal::NotSupported
                                          << QStringLiteral("OZT2026000000042 numaralı fatura EUR para biriminde; program yalnız "
                                                            "Türk lirası faturaları kaydeder.");
        QTest::newRow("fractional VAT rate") << Spoil([](Invoice &i) { i.lines[1].vatPercent = *Percent::parse(u"0.5"); })
                                             << Refusal::NotSupported
                                             << QStringLiteral("OZT2026000000042 numaralı faturanın 2. satırındaki KDV oranı "
                                                               "(%0,50) kesirli; program yalnız tam sayı KDV oranlarını tutar.");
    }
    void refusedWithNothingKept()
    {
        QFETCH(std::function<void(Invoice &)>, spoil);
        QFETCH(Refusal, reason);
        QFETCH(QString, sentence);
        // The spoil is applied after reading, so the spoiled values never pass through the writer
        // or the reader.
        Invoice inv = asReceived(purchase());
        spoil(inv);
        efatura::ReceiveOptions options;
        options.createAccount = true; // the account it would open goes too
        try {
            ReceivedInvoice::store(database(), inv, options);
            QFAIL("stored");
        } catch (const efatura::ReceiveRefused &e) {
            QCOMPARE(e.reason(), reason);
            QCOMPARE(e.sentence(), sentence);
        }
        // No account was added and none may be opened, so all three tables must be empty after the
        // refusal.
        QCOMPARE(count("CARI_KART"), 0);
        QCOMPARE(count("CARI_HAREKET"), 0);
        QCOMPARE(count("HAREKET_DETAY"), 0);
    }

    // Good, broken and hostile files from a folder and from a zip: listed each with its state, the bad never stored.
    void listsFolderAndZipAndStoresOnlyTheReadable_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::newRow("folder") << false;
        QTest::newRow("zip") << true;
    }
    void listsFolderAndZipAndStoresOnlyTheReadable()
    {
        QFETCH(bool, zip);
        addSupplierAccount();
        QTemporaryDir dir;
        // Rows are checked in this list's order: good, broken, hostile, good. The second good
        // document has its own number and ETTN, so both can be stored.
        const QList<QPair<QByteArray, QByteArray>> files = {
            {"a-iyi.xml", xmlOf(purchase())},
            {"b-kirik.xml", kBroken},
            {"c-dusmanca.xml", kHostile},
            {"d-iyi.xml", xmlOf(purchase(QStringLiteral("OZT2026000000050"),
                                                      QStringLiteral("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE")))}};
        const QString folder = dir.filePath(QStringLiteral("gelen"));
        QVERIFY(QDir().mkpath(folder));
        const QString zipPath = dir.filePath(QStringLiteral("gelen.zip"));
        if (zip) {
            // minizip writes each entry deflated at level 6 under its listed name, giving the same
            // four documents as the folder.
            zipFile z = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
            QVERIFY(z);
            for (const auto &f : files) {
                QCOMPARE(zipOpenNewFileInZip64(z, f.first.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
                         ZIP_OK);
                zipWriteInFileInZip(z, f.second.constData(), unsigned(f.second.size()));
                zipCloseFileInZip(z);
            }
            zipClose(z, nullptr);
        } else {
            for (const auto &f : files)
                writeFile(QDir(folder).filePath(QString::fromLatin1(f.first)), f.second);
        }

        Window w(&database());
        w.show();
        // These hooks stand in for the file and folder dialogs. The file button picks the zip and
        // the folder button picks the folder.
        Window::pickFiles = [&](QWidget *) { return QStringList{zipPath}; };
        Window::pickFolder = [&](QWidget *) { return folder; };
        // The recorder captures the window's messages, so none blocks the test and their texts can
        // be checked.
        ui::MessageRecorder messages;
        QTest::mouseClick(zip ? w.btnDosya : w.btnKlasor, Qt::LeftButton);
        QCOMPARE(int(w.documents().size()), 4);
        QCOMPARE(w.grdBelgeler->rowCount(), 4);
        const QString kStateReady = QStringLiteral("Kaydedilmeye hazır");
        QCOMPARE(w.grdBelgeler->item(0, Window::ColState)->text(), kStateReady);
        QCOMPARE(w.grdBelgeler->item(0, Window::ColNumber)->text(), QStringLiteral("OZT2026000000042"));
        QCOMPARE(w.grdBelgeler->item(0, Window::ColTaxId)->text(), QStringLiteral("1234567890"));
        // The payable is shown with a decimal comma: 517,56.
        QCOMPARE(w.grdBelgeler->item(0, Window::ColPayable)->text(), QStringLiteral("517,56"));
        for (int row : {1, 2}) {
            QCOMPARE(w.documents()[row].state, Window::State::Unreadable);
            QVERIFY(w.grdBelgeler->item(row, Window::ColState)->text().startsWith(QStringLiteral("Okunamadı: ")));
            // Unreadable rows offer no check box, so they can never be chosen for storing.
            QVERIFY(!(w.grdBelgeler->item(row, Window::ColChoose)->flags() & Qt::ItemIsUserCheckable));
        }
        // The focused document through its own stylesheet; a broken one shows why it was not read.
        QVERIFY(w.txtGorunum->toPlainText().contains(QStringLiteral("OZT2026000000042")));
        // Moving the current cell to the broken document replaces the view with the reason it
        // could not be read.
        w.grdBelgeler->setCurrentCell(1, Window::ColNumber);
        QVERIFY(w.txtGorunum->toPlainText().startsWith(QStringLiteral("Okunamadı: ")));

        QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        // Only the two readable documents are stored; the summary counts them and their rows read
        // Kaydedildi.
        QCOMPARE(messages.last().text, QStringLiteral("2 fatura kaydedildi."));
        QCOMPARE(count("CARI_HAREKET"), 2);
        QCOMPARE(w.documents()[0].state, Window::State::Stored);
        QCOMPARE(w.documents()[3].state, Window::State::Stored);
        QCOMPARE(w.grdBelgeler->item(3, Window::ColState)->text(), QStringLiteral("Kaydedildi"));
    }

    // Three files: one stored already, one from a known supplier, one from an unknown one whose account
    // the user agrees to open or not.
    void windowStoresTheChosenOnes_data()
    {
        QTest::addColumn<bool>("createAccount");
        QTest::newRow("open the account") << true;
        QTest::newRow("no account") << false;
    }
    void windowStoresTheChosenOnes()
    {
        QFETCH(bool, createAccount);
        addSupplierAccount();
        efatura::ReceiveOptions before;
        before.moment = QDateTime(QDate(2026, 3, 15), QTime(8, 0));
        // The first document is stored beforehand at a fixed moment, so its file must load as
        // already stored with that date.
        ReceivedInvoice::store(database(), asReceived(purchase()), before);

        QTemporaryDir dir;
        Invoice other = purchase(QStringLiteral("YEN2026000000001"), QStringLiteral("99999999-8888-4777-8666-555555555555"));
        other.supplier.id = QStringLiteral("5555555555");
        other.supplier.name = QStringLiteral("Yeni Tedarik A.Ş.");
        const QStringList paths = {dir.filePath(QStringLiteral("1.xml")), dir.filePath(QStringLiteral("2.xml")),
                                   dir.filePath(QStringLiteral("3.xml"))};
        writeFile(paths[0], xmlOf(purchase()));
        writeFile(paths[1], xmlOf(purchase(QStringLiteral("OZT2026000000044"),
                                                        QStringLiteral("12345678-1234-4234-8234-123456789012"))));
        writeFile(paths[2], xmlOf(other));

        Window w(&database());
        w.show();
        Window::pickFiles = [&](QWidget *) { return paths; };
        ui::MessageRecorder messages;
        // The answer is queued before loading because the question about the unknown supplier
        // comes only during saving.
        messages.queueAnswer(createAccount ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        QTest::mouseClick(w.btnDosya, Qt::LeftButton);
        QCOMPARE(w.documents()[0].state, Window::State::AlreadyStored);
        QCOMPARE(w.grdBelgeler->item(0, Window::ColState)->text(),
                 QStringLiteral("OZT2026000000042 numaralı fatura 15.03.2026 tarihinde kaydedilmiş; ikinci kez kaydedilmez."));
        // Loading asks nothing and reports nothing, even though one file is already stored.
        QVERIFY(messages.messages().isEmpty());

        QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        // Saving produces exactly two messages: the yes/no question for the unknown supplier, then
        // the summary.
        QCOMPARE(messages.messages().size(), 2);
        const ui::RecordedMessage question = messages.messages().first();
        QCOMPARE(question.buttons, ui::MsgButtons::YesNo);
        QCOMPARE(question.text, QStringLiteral("Faturayı kesen «Yeni Tedarik A.Ş.» (VKN 5555555555) için cari kart yok. "
                                               "Faturadaki bilgilerle yeni bir cari kart açılıp fatura ona kaydedilsin mi?"));
        // The known supplier's new document is stored whatever the answer.
        QCOMPARE(w.documents()[1].state, Window::State::Stored);
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_KART where VERGI_NO = '5555555555'")).toInt(),
                 createAccount ? 1 : 0);
        // One movement came from the earlier store; the known supplier adds one more, and the new
        // supplier adds a third only when the account is opened.
        QCOMPARE(count("CARI_HAREKET"), createAccount ? 3 : 2);
        if (createAccount) {
            QCOMPARE(messages.last().text, QStringLiteral("2 fatura kaydedildi."));
            QCOMPARE(w.grdBelgeler->item(2, Window::ColState)->text(),
                     QStringLiteral("Kaydedildi: EF-5555555555 kodlu yeni cari kart açıldı"));
        } else {
            QCOMPARE(messages.last().text, QStringLiteral("1 fatura kaydedildi, 1 fatura kaydedilemedi."));
            // A refused account leaves its document not stored, and the summary counts it as not
            // stored.
            QCOMPARE(w.documents()[2].state, Window::State::NotStored);
        }
        // Stored ones cannot be chosen again.
        messages.clear();
        // Stored and already-stored documents can no longer be chosen, so a second save finds
        // nothing to store and adds no movement.
        QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        QCOMPARE(messages.last().text, QStringLiteral("Kaydedilecek fatura seçilmedi."));
        QCOMPARE(count("CARI_HAREKET"), createAccount ? 3 : 2);
    }
};

QTEST_MAIN(TestEFaturaAl)
#include "tst_efatura_al.moc"
