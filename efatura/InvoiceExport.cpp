/*
 * Turns sales-invoice rows of the company database into einvoice::Invoice values and writes them
 * as UBL-TR files. issuerSettings() builds the supplier from the registry row and the series and
 * profile from the definitions. invoiceFromBooks() reads the movement head, its customer card and
 * its detail lines, and builds lines, a VAT breakdown and totals from them. exportInvoices() runs
 * everything in one transaction in this order: issueProblems() checks every invoice, giveNumber()
 * numbers and invoiceFromBooks() rereads each invoice, a file is written, and the transaction
 * commits. On any failure it removes the files it created and rolls back.
 */
#include "InvoiceExport.h"

#include "AmountInWords.h"
#include "Db.h"
#include "DbError.h"
#include "Statement.h"
#include "ExemptionCodes.h"
#include "InvoiceCheck.h"
#include "InvoiceNumber.h"
#include "UblTrWriter.h"
#include "Values.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <map>

namespace efatura {

namespace {

// A missing column gives an empty string, just as an empty one does; the value is trimmed either
// way.
QString text(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

// A null column counts as zero. Any other value is taken as a decimal, rescaled to Scale places
// and stored as whole units, so 12.5 at Scale 2 becomes 1250 units.
template <int Scale>
einvoice::Fixed<Scale> fixed(const QVariant &value)
{
    if (value.isNull())
        return einvoice::Fixed<Scale>::fromUnits(0);
    return einvoice::Fixed<Scale>::fromUnits(db::values::toDecimal(value).rescaled(Scale).units());
}

// A VAT-exclusive unit price from a line's amount before discount and its
// quantity, to six places (half away from zero): what a line whose price
// includes VAT is worth per unit without it.
einvoice::Price unitPriceOf(const einvoice::Amount &gross, const einvoice::Quantity &quantity)
{
    // A zero quantity gives a zero price instead of dividing by zero.
    if (quantity.units() == 0)
        return einvoice::Price::fromUnits(0);
    // The amount has 2 places, the quantity 4 and the price 6, so the price in units is amount
    // units times 10^8 over quantity units. The 128-bit width keeps that product from overflowing.
    // Example: 100.00 over 3.0000 is 10^12 / 30000, which gives 33333333 remainder 10000, so the
    // price is 33.333333.
    const __int128 numerator = __int128(gross.units()) * 100000000;
    const __int128 denominator = quantity.units();
    __int128 q = numerator / denominator;
    const __int128 r = numerator % denominator;
    // Rounds half away from zero. The quotient moves one unit away from zero, in the direction of
    // its sign, when twice the remainder reaches the divisor. Example: 200.00 over 3.0000 leaves
    // remainder 20000, and 40000 >= 30000, so 66666666 becomes 66666667.
    if ((r < 0 ? -r : r) * 2 >= (denominator < 0 ? -denominator : denominator))
        q += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
    return einvoice::Price::fromUnits(qint64(q));
}

// Maps each column name of the query's current row to its value; the caller must have a row open.
QVariantMap rowOf(db::Query &q)
{
    QVariantMap row;
    const QStringList names = q.columnNames();
    for (int i = 0; i < names.size(); ++i)
        row.insert(names[i], q.value(i));
    return row;
}

} // namespace

// Spaces are removed from the tax number. Exactly 11 characters makes the party a person (Tckn);
// any other length makes it a company (Vkn).
einvoice::Party partyFrom(const QString &name, const QString &taxNumber, const QString &taxOffice, const QString &street,
                          const QString &district, const QString &city)
{
    einvoice::Party p;
    p.id = QString(taxNumber).remove(u' ');
    p.idKind = p.id.size() == 11 ? einvoice::IdKind::Tckn : einvoice::IdKind::Vkn;
    const QString title = name.simplified();
    // For a person the title is split at its last blank, so "A B C" gives first name "A B" and
    // family name "C". A one-word title becomes the first name with an empty family name.
    if (p.idKind == einvoice::IdKind::Tckn) {
        const int blank = title.lastIndexOf(u' ');
        p.firstName = blank > 0 ? title.left(blank) : title;
        p.familyName = blank > 0 ? title.mid(blank + 1) : QString();
    }
    p.name = title;
    p.taxOffice = taxOffice.trimmed();
    p.address.street = street.simplified();
    p.address.district = district.trimmed();
    p.address.city = city.trimmed();
    return p;
}

IssuerSettings issuerSettings(const QVariantMap &companyRow, const QVariantMap &definitions)
{
    IssuerSettings s;
    // The two address lines are joined with one space, and partyFrom() then simplifies the street,
    // so an empty second line leaves no trailing blank.
    s.supplier = partyFrom(text(companyRow, "UNVANI"), text(companyRow, "VERGI_NO"), text(companyRow, "VERGI_DAIRESI"),
                           QStringLiteral("%1 %2").arg(text(companyRow, "ADRES_1"), text(companyRow, "ADRES_2")),
                           text(companyRow, "ILCE"), text(companyRow, "IL"));
    s.supplier.address.postalCode = text(companyRow, "POSTA_KODU");
    s.supplier.phone = text(companyRow, "TELEFON_1");
    s.supplier.email = text(companyRow, "EMAIL_ADRESI");
    // Uppercased, so a lower-case series entered in the definitions still passes the series check.
    s.series = text(definitions, "EFATURA_SERI").toUpper();
    // Only the exact value TICARIFATURA selects the commercial profile; anything else, including
    // an empty value, gives the basic one.
    s.eFaturaProfile = text(definitions, "EFATURA_SENARYO") == QLatin1String("TICARIFATURA") ? einvoice::Profile::TicariFatura
                                                                                            : einvoice::Profile::TemelFatura;
    return s;
}

QVariantMap readDefinitions(db::Transaction *company)
{
    // Takes the definitions row with the lowest ID. With no row the map is empty, so the series
    // reads as empty and issueProblems() reports it.
    db::Query q(company, QStringLiteral("select first 1 * from TANIMLAR order by ID"));
    return q.open() ? rowOf(q) : QVariantMap();
}

QVariantMap readCompanyRow(db::Transaction *registry, const QString &code)
{
    // Both sides are trimmed, so a padded FIRMA_KODU still matches the code given.
    db::Query q(registry, QStringLiteral("select * from FIRMA_TANIM where trim(FIRMA_KODU) = :KOD"));
    q.setParam(QStringLiteral("KOD"), code.trimmed());
    return q.open() ? rowOf(q) : QVariantMap();
}

// The number is the stored EFATURA_NO if there is one. Otherwise, when a series is given, it is
// number 1 of that series for the issue year, which only lets the checks see a well-formed number.
// With neither it stays empty.
einvoice::Invoice invoiceFromBooks(db::Transaction *company, qint64 movementId, const IssuerSettings &settings,
                                   const QString &seriesIfNone)
{
    db::Query head(company, QStringLiteral(
                                "select H.TARIH, H.VADE_TARIHI, H.EVRAK_TIPI, H.EVRAK_NO, H.BORC_ALACAK, H.ISLEM_YERI, H.EFATURA_NO, "
                                "H.ETTN, H.IADE_FATURA_NO, H.IADE_FATURA_TARIHI, H.ACIKLAMA, H.TUTAR, K.UNVANI, K.VERGI_NO, "
                                "K.VERGI_DAIRESI, K.ADRES_1, K.ADRES_2, K.ILCE, K.IL, K.EMAIL, K.TEL_NO_1, K.EFATURA_KULLANICI, "
                                "K.EFATURA_ETIKETI from CARI_HAREKET H left join CARI_KART K on K.ID = H.CARI_KART_ID "
                                "where H.ID = :ID"));
    head.setParam(QStringLiteral("ID"), movementId);
    if (!head.open())
        throw einvoice::Error(QStringLiteral("Fatura bulunamadı; başka bir kullanıcı silmiş olabilir."));
    const QVariantMap h = rowOf(head);
    head.close();
    // The same filter issuedInvoices() uses: a movement of the invoice module that debits the
    // customer. Anything else is refused by its document number.
    if (text(h, "ISLEM_YERI") != QLatin1String("F") || text(h, "BORC_ALACAK") != QLatin1String("B"))
        throw einvoice::Error(QStringLiteral("%1 numaralı hareket bir satış faturası değil: yalnız cariye borç yazan faturalar "
                                             "e-Fatura ya da e-Arşiv olarak düzenlenir.")
                                  .arg(text(h, "EVRAK_NO")));

    einvoice::Invoice inv;
    inv.supplier = settings.supplier;
    inv.customer = partyFrom(text(h, "UNVANI"), text(h, "VERGI_NO"), text(h, "VERGI_DAIRESI"),
                             QStringLiteral("%1 %2").arg(text(h, "ADRES_1"), text(h, "ADRES_2")), text(h, "ILCE"), text(h, "IL"));
    inv.customer.email = text(h, "EMAIL");
    inv.customer.phone = text(h, "TEL_NO_1");
    // A customer marked as an e-Fatura user (EFATURA_KULLANICI = 1) gets its alias and the
    // company's chosen e-Fatura profile. Every other customer gets the e-Arşiv profile and no
    // alias.
    const bool eFaturaUser = h.value(QStringLiteral("EFATURA_KULLANICI")).toInt() == 1;
    inv.customer.alias = eFaturaUser ? text(h, "EFATURA_ETIKETI") : QString();
    inv.profile = eFaturaUser ? settings.eFaturaProfile : einvoice::Profile::EArsivFatura;
    inv.issueDate = h.value(QStringLiteral("TARIH")).toDate();
    inv.number = !text(h, "EFATURA_NO").isEmpty() ? text(h, "EFATURA_NO")
                 : seriesIfNone.isEmpty()         ? QString()
                                                  : einvoice::InvoiceNumber::format(seriesIfNone, inv.issueDate.year(), 1);
    inv.ettn = text(h, "ETTN");
    // The due date is set only when the column holds a valid date.
    if (h.value(QStringLiteral("VADE_TARIHI")).toDate().isValid())
        inv.dueDate = h.value(QStringLiteral("VADE_TARIHI")).toDate();
    // A return names the invoice it returns; the kind "İADE" alone asks for that name too.
    if (text(h, "EVRAK_TIPI") == QStringLiteral("İADE") || !text(h, "IADE_FATURA_NO").isEmpty()) {
        inv.type = einvoice::InvoiceType::Iade;
        inv.returnOf = einvoice::ReturnReference{text(h, "IADE_FATURA_NO"), h.value(QStringLiteral("IADE_FATURA_TARIHI")).toDate()};
    }

    db::Query lines(company, QStringLiteral("select STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, KDV_DURUM, KDV_ORANI, TUTAR, "
                                            "INDIRIM_TUTARI, MATRAH, KDV_TUTARI, ISTISNA_KODU from HAREKET_DETAY "
                                            "where CARI_HAREKET_ID = :ID order by ID"));
    lines.setParam(QStringLiteral("ID"), movementId);
    // The breakdown per rate and exemption, in rate order.
    std::map<std::pair<qint64, QString>, einvoice::VatSubtotal> breakdown;
    for (bool row = lines.open(); row; row = lines.next()) {
        const QVariantMap l = rowOf(lines);
        einvoice::Line line;
        // Line ids run 1, 2, 3... in detail-row ID order.
        line.id = int(inv.lines.size()) + 1;
        line.stockCode = text(l, "STOK_KODU");
        line.name = text(l, "STOK_ADI");
        line.quantity = fixed<4>(l.value(QStringLiteral("MIKTAR")));
        line.unit = text(l, "BIRIM");
        const einvoice::Amount gross = fixed<2>(l.value(QStringLiteral("TUTAR")));
        // A price with VAT (KDV_DURUM 2) is given without it, as the line's amount before discount per unit.
        line.unitPrice = l.value(QStringLiteral("KDV_DURUM")).toInt() == 2 ? unitPriceOf(gross, line.quantity)
                                                                           : fixed<6>(l.value(QStringLiteral("BIRIM_FIYAT")));
        line.discount = fixed<2>(l.value(QStringLiteral("INDIRIM_TUTARI")));
        line.vatPercent = einvoice::Percent::fromInt(l.value(QStringLiteral("KDV_ORANI")).toInt());
        line.net = fixed<2>(l.value(QStringLiteral("MATRAH")));
        line.vat = fixed<2>(l.value(QStringLiteral("KDV_TUTARI")));
        // Exemption codes are read only on zero-rate lines. A code not found in ExemptionCodes is
        // kept without a reason and does not change the invoice type.
        if (line.vatPercent.units() == 0) {
            line.exemptionCode = text(l, "ISTISNA_KODU");
            if (const einvoice::ExemptionCodes::Code *code = einvoice::ExemptionCodes::find(line.exemptionCode)) {
                line.exemptionReason = code->name;
                // A code of the rules' exemption list makes the invoice an exemption invoice.
                if (code->istisna && inv.type == einvoice::InvoiceType::Satis)
                    inv.type = einvoice::InvoiceType::Istisna;
            }
        }
        // One subtotal per rate and exemption code pair. For example, two 20% lines with bases
        // 100.00 and 50.00 add up to one subtotal with a taxable amount of 150.00.
        einvoice::VatSubtotal &sub = breakdown[{line.vatPercent.units(), line.exemptionCode}];
        sub.percent = line.vatPercent;
        sub.exemptionCode = line.exemptionCode;
        sub.exemptionReason = line.exemptionReason;
        sub.taxable = sub.taxable + line.net;
        sub.vat = sub.vat + line.vat;
        inv.totals.lineExtension = inv.totals.lineExtension + line.net;
        inv.totals.allowance = inv.totals.allowance + line.discount;
        inv.lines.push_back(line);
    }
    // The VAT total is the sum of the subtotals, which were built from the lines' stored
    // KDV_TUTARI.
    einvoice::Amount vat = einvoice::Amount::fromUnits(0);
    for (const auto &[key, sub] : breakdown) {
        inv.vat.push_back(sub);
        vat = vat + sub.vat;
    }
    inv.totals.taxExclusive = inv.totals.lineExtension;
    inv.totals.taxInclusive = inv.totals.lineExtension + vat;
    // The payable amount is the head's stored TUTAR, not a sum of the lines.
    inv.totals.payable = fixed<2>(h.value(QStringLiteral("TUTAR")));
    if (!text(h, "ACIKLAMA").isEmpty())
        inv.notes << text(h, "ACIKLAMA");
    // The amount in words is written from the head TUTAR, converted to double for Yazi_TL.
    inv.notes << QStringLiteral("Yalnız: %1").arg(reporting::Yazi_TL(db::values::toDecimal(h.value(QStringLiteral("TUTAR"))).toDouble()));
    return inv;
}

// Nothing is numbered or written here. An invalid series is reported once, and the series "AAA" is
// then used so that the invoice's other problems still show up in the same list.
QStringList issueProblems(db::Transaction *company, qint64 movementId, const IssuerSettings &settings)
{
    QStringList problems;
    if (!einvoice::InvoiceNumber::isValidSeries(settings.series))
        problems << QStringLiteral("Tanımlar penceresinde e-Fatura seri kodunu (3 büyük harf ya da rakam) giriniz.");
    const QString series = einvoice::InvoiceNumber::isValidSeries(settings.series) ? settings.series : QStringLiteral("AAA");
    try {
        const einvoice::Invoice inv = invoiceFromBooks(company, movementId, settings, series);
        einvoice::Invoice numbered = inv;
        // An unnumbered invoice has no ETTN yet, so a fixed placeholder goes in and its absence is
        // not reported before giveNumber() assigns a real one.
        if (numbered.ettn.isEmpty())
            numbered.ettn = QStringLiteral("00000000-0000-4000-8000-000000000000");
        problems << einvoice::problems(numbered);
    } catch (const einvoice::Error &e) {
        problems << e.sentence();
    }
    return problems;
}

void giveNumber(db::Transaction *company, qint64 movementId, const QString &series)
{
    db::Query current(company, QStringLiteral("select EFATURA_NO, TARIH from CARI_HAREKET where ID = :ID"));
    current.setParam(QStringLiteral("ID"), movementId);
    if (!current.open())
        throw einvoice::Error(QStringLiteral("Fatura bulunamadı; başka bir kullanıcı silmiş olabilir."));
    const bool numbered = !current.value(0).toString().trimmed().isEmpty();
    const int year = current.value(1).toDate().year();
    current.close();
    // An invoice that already has a number keeps both its number and its ETTN, so exporting it
    // again produces the same file name.
    if (numbered)
        return;
    // The counter row of the series and year is the one place two exports meet; it is
    // taken in this transaction, so a number is never given twice nor skipped.
    const QVariantMap key{{QStringLiteral("S"), series}, {QStringLiteral("Y"), year}};
    // Updates or inserts the counter row of the series and year to its previous SON_NO plus one. A
    // year with no row yet starts at 0 + 1 = 1, and the next invoice of that year gets 2.
    db::Query::exec(company, QStringLiteral("update or insert into EFATURA_SAYAC (SERI, YIL, SON_NO) values (:S, :Y, "
                                            "coalesce((select SON_NO from EFATURA_SAYAC where SERI = :S and YIL = :Y), 0) + 1) "
                                            "matching (SERI, YIL)"),
                    key);
    const int next = db::Query::scalar(company, QStringLiteral("select SON_NO from EFATURA_SAYAC where SERI = :S and YIL = :Y"), key)
                         .toInt();
    // The formatted number and a new ETTN are stored together in the same transaction as the
    // counter, so both are rolled back with it.
    db::Query::exec(company, QStringLiteral("update CARI_HAREKET set EFATURA_NO = :NO, ETTN = :ETTN where ID = :ID"),
                    {{QStringLiteral("NO"), einvoice::InvoiceNumber::format(series, year, next)},
                     {QStringLiteral("ETTN"), einvoice::newEttn()},
                     {QStringLiteral("ID"), movementId}});
}

// Both dates are inclusive. Ordering by date and then ID makes the invoices of a period get their
// numbers in date order.
QVector<qint64> issuedInvoices(db::Transaction *company, const QDate &from, const QDate &to)
{
    QVector<qint64> ids;
    db::Query q(company, QStringLiteral("select ID from CARI_HAREKET where ISLEM_YERI = 'F' and BORC_ALACAK = 'B' and "
                                        "TARIH between :D1 and :D2 order by TARIH, ID"));
    q.setParam(QStringLiteral("D1"), from);
    q.setParam(QStringLiteral("D2"), to);
    for (bool row = q.open(); row; row = q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QVector<WrittenFile> exportInvoices(db::Database &company, const QVector<qint64> &movementIds, const IssuerSettings &settings,
                                    const QString &folder)
{
    QVector<WrittenFile> written;
    db::Transaction tr(&company);
    // Only files this run created are removed. A file that was already there before the run stays,
    // even though it has been rewritten.
    const auto removeWritten = [&written] {
        for (const WrittenFile &f : written)
            if (!f.existedBefore)
                QFile::remove(f.path);
    };
    try {
        // Everything first: nothing is numbered or written while one invoice lacks something.
        QStringList refused;
        // Every invoice is checked before anything happens. Each invoice with problems is named by
        // its document number and date, followed by one indented line per problem, and the
        // collected list becomes the detail of the error thrown below.
        for (qint64 id : movementIds) {
            const QStringList problems = issueProblems(&tr, id, settings);
            if (problems.isEmpty())
                continue;
            const QString name = db::Query::scalar(&tr, QStringLiteral("select coalesce(EVRAK_NO, '') || ' (' || "
                                                                       "coalesce(cast(TARIH as varchar(10)), '') || ')' "
                                                                       "from CARI_HAREKET where ID = :ID"),
                                                   {{QStringLiteral("ID"), id}})
                                     .toString();
            refused << QStringLiteral("Fatura %1:").arg(name);
            for (const QString &p : problems)
                refused << QStringLiteral("  - ") + p;
        }
        if (!refused.isEmpty()) {
            tr.rollback();
            throw einvoice::Error(QStringLiteral("e-Fatura dosyaları yazılmadı: bazı faturalarda eksik ya da hatalı bilgi var. "
                                                 "Aşağıdakileri doldurup yeniden deneyiniz."),
                                  refused.join(u'\n'));
        }
        // Creates the folder and any missing parents, and succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            throw einvoice::Error(QStringLiteral("\"%1\" klasörü oluşturulamadı.").arg(QDir::toNativeSeparators(folder)));
        for (qint64 id : movementIds) {
            // The number is given first, so the invoiceFromBooks() call that follows, with no
            // fallback series, reads the stored number and ETTN.
            giveNumber(&tr, id, settings.series);
            const einvoice::Invoice inv = invoiceFromBooks(&tr, id, settings);
            const QByteArray xml = einvoice::UblTrWriter::toXml(inv);
            // The file is named after the invoice number, so two invoices can never overwrite each
            // other's file within one run.
            const QString path = QDir(folder).filePath(inv.number + QStringLiteral(".xml"));
            // A file there already is the same document (an invoice exported before): it is
            // written again, and left in place should the run fail.
            const bool existed = QFile::exists(path);
            // QSaveFile writes to a temporary file and replaces the target only on commit, so an
            // existing file is either replaced whole or left as it was.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
                throw einvoice::Error(QStringLiteral("\"%1\" dosyası yazılamadı.").arg(QDir::toNativeSeparators(path)),
                                      file.errorString());
            written.append({id, inv.number, path, existed});
        }
        // The numbers are committed only after every file is written. A commit that fails still
        // reaches the DbError handler, which removes the new files.
        tr.commit();
    } catch (const db::DbError &e) {
        removeWritten();
        if (tr.isActive())
            tr.rollback();
        // A lock conflict means another export holds a counter row or an invoice, so the user is
        // told to try again later; any other database error is reported with its sentence.
        throw einvoice::Error(e.isLockConflict()
                                  ? QStringLiteral("Başka bir kullanıcı şu anda e-Fatura numarası veriyor; biraz sonra yeniden deneyiniz.")
                                  : QStringLiteral("e-Fatura numaraları kaydedilemedi: %1").arg(e.sentence()),
                              e.detail());
    } catch (...) {
        removeWritten();
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return written;
}

} // namespace efatura
