/*
 * Stores a received e-invoice in the books and refuses, with a Turkish sentence and a Refusal
 * reason thrown as ReceiveRefused, anything they cannot hold exactly. ReceivedInvoice::store first
 * runs checkSupported with no transaction open. Inside one transaction it then rejects an ETTN
 * already stored, finds the supplier's account by tax number or creates one, and writes the
 * movement and its lines. Last, compareWithDocument reads back the line and total amounts the code
 * never writes and compares them with the document. Any refusal or database error rolls the whole
 * transaction back. A duplicate ETTN is caught both by the lookup before writing and by the unique
 * index when a concurrent store gets there first.
 */
#include "ReceivedInvoice.h"

#include "Db.h"
#include "Formats.h"
#include "NumberFormat.h"

#include <QRegularExpression>

namespace efatura {

namespace {

// Keeps the fixed-point units and scale as they are, so nothing is rounded: a Fixed<2> holding
// 12.34 (units 1234) becomes Decimal(1234, 2).
template<int S>
db::Decimal decimalOf(einvoice::Fixed<S> value)
{
    return db::Decimal(value.units(), S);
}

// Database values are brought to 2 places before comparison, so stored and document amounts are
// held against each other at kuruş level.
einvoice::Amount amountOf(const QVariant &value)
{
    return einvoice::Amount::fromUnits(db::values::toDecimal(value).rescaled(2).units());
}

// Money as shown in refusal sentences: grouped with two decimals and a " TL" suffix.
QString money(einvoice::Amount amount)
{
    return ui::formatNumber(decimalOf(amount), QStringLiteral(",0.00")) + QStringLiteral(" TL");
}

// Blank text becomes a null parameter rather than an empty string; longer text is cut to the
// column width without any notice.
QVariant textOrNull(const QString &text, int width)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.left(width));
}

// Any id kind other than TCKN is labelled VKN.
QString idLabel(const einvoice::Party &party)
{
    return party.idKind == einvoice::IdKind::Tckn ? QStringLiteral("TCKN") : QStringLiteral("VKN");
}

// The single throw point for refusals; being noreturn, it can end a branch where a value would
// otherwise be returned.
[[noreturn]] void refuse(Refusal reason, const QString &sentence, const QString &detail = {})
{
    throw ReceiveRefused(reason, sentence, detail);
}

// The line's discount amount becomes the percent the books keep (ISKONTO_ORANI, 4 places),
// the exact ratio rounded. Below 10.000 TL a line's percent step moves the discount by less than
// a kuruş, so the amount comes back exact; above, it may not, and the read-back names the line.
db::Decimal discountPercent(const einvoice::Line &line)
{
    // A zero discount needs no gross and gives 0 directly.
    if (line.discount.isZero())
        return db::Decimal(0, 4);
    // Gross is quantity × unit price rounded to 2 places; an empty or zero result gives 0 so the
    // division below never divides by zero.
    const auto gross = einvoice::multiplyRounded<2>(line.quantity, line.unitPrice);
    if (!gross || gross->isZero())
        return db::Decimal(0, 4);
    // Percent units at 4 places are discount/gross × 100 × 10^4, hence × 10^6; 128-bit arithmetic
    // keeps the product from overflowing. Example: discount 15.00 (1500) on gross 200.00 (20000)
    // gives 1500·10^6/20000 = 75000, i.e. 7.5000 %.
    __int128 num = __int128(line.discount.units()) * 1000000;
    // The sign is set aside and magnitudes divided, so rounding is half away from zero for
    // negative amounts too.
    const bool negative = (num < 0) != (gross->units() < 0);
    num = num < 0 ? -num : num;
    const __int128 den = gross->units() < 0 ? -__int128(gross->units()) : __int128(gross->units());
    __int128 q = num / den;
    // Half or more of the divisor left over rounds up: discount 1.00 on gross 3.00 gives
    // 100·10^6/300 = 333333 remainder 100; 200 < 300, so 33.3333 %.
    if ((num % den) * 2 >= den)
        ++q;
    return db::Decimal(negative ? -qint64(q) : qint64(q), 4);
}

// What the books cannot hold as the document says, refused before anything is written.
void checkSupported(const einvoice::Invoice &invoice)
{
    // An empty currency is taken as Turkish lira.
    if (!invoice.currency.isEmpty() && invoice.currency != QLatin1String("TRY"))
        refuse(Refusal::NotSupported,
               QStringLiteral("%1 numaralı fatura %2 para biriminde; program yalnız Türk lirası faturaları kaydeder.")
                   .arg(invoice.number, invoice.currency));
    if (!invoice.invoiceDiscount.isZero())
        refuse(Refusal::NotSupported,
               QStringLiteral("%1 numaralı faturada satırlara dağıtılmamış %2 fatura iskontosu var; program iskontoyu "
                              "satırlarda tutar, fatura kaydedilmedi.")
                   .arg(invoice.number, money(invoice.invoiceDiscount)));
    if (invoice.lines.empty())
        refuse(Refusal::NotSupported, QStringLiteral("%1 numaralı faturada satır yok.").arg(invoice.number));
    // Sixteen characters is the limit for the number; messages quote at most 40 characters of
    // over-long or malformed values.
    if (invoice.number.size() > 16)
        refuse(Refusal::NotSupported,
               QStringLiteral("Fatura numarası «%1» 16 karakterden uzun; e-Fatura numarası olarak kaydedilemez.")
                   .arg(invoice.number.left(40)));
    // Only the length of the trimmed, upper-cased ETTN is checked, not its pattern.
    if (ReceivedInvoice::normalizedEttn(invoice.ettn).size() != 36)
        refuse(Refusal::NotSupported,
               QStringLiteral("%1 numaralı faturanın ETTN'si «%2» geçerli bir ETTN değil.")
                   .arg(invoice.number, invoice.ettn.left(40)));
    // The supplier's tax number is required because the account is found by it and a new account's
    // code is built from it.
    if (invoice.supplier.id.trimmed().isEmpty())
        refuse(Refusal::NotSupported,
               QStringLiteral("%1 numaralı faturada satıcının VKN/TCKN'si yok.").arg(invoice.number));
    // n is the 1-based line number used in the sentence.
    int n = 0;
    for (const einvoice::Line &line : invoice.lines) {
        ++n;
        // writeLines stores units/100 as the whole-number KDV_ORANI, so units that are not a
        // multiple of 100 are refused instead of being truncated there.
        if (line.vatPercent.units() % 100 != 0)
            refuse(Refusal::NotSupported,
                   QStringLiteral("%1 numaralı faturanın %2. satırındaki KDV oranı (%%3) kesirli; program yalnız tam "
                                  "sayı KDV oranlarını tutar.")
                       .arg(invoice.number)
                       .arg(n)
                       .arg(ui::formatNumber(decimalOf(line.vatPercent), QStringLiteral("0.00"))));
    }
}

// The code is "EF-" plus the tax number; when taken, "-2", "-3" and so on are tried until free,
// checked inside the same transaction. The chosen code goes back through `code`, the new ID as the
// result.
qint64 createAccount(db::Transaction *tr, const einvoice::Party &party, const QVariant &groupId, QString &code)
{
    const QString taxId = party.id.trimmed();
    const QString base = QStringLiteral("EF-") + taxId;
    code = base;
    for (int n = 2; db::Query::scalar(tr, QStringLiteral("select 1 from CARI_KART where CARI_KODU = :K"),
                                      {{QStringLiteral("K"), code}})
                        .isValid();
         ++n)
        code = QStringLiteral("%1-%2").arg(base).arg(n);

    // The building number is appended to the street as " No: …"; postal code and a country other
    // than "Türkiye" go to ADRES_2, joined by a blank.
    const einvoice::Address &a = party.address;
    QString street = a.street.trimmed();
    if (!a.buildingNumber.trimmed().isEmpty())
        street += QStringLiteral(" No: ") + a.buildingNumber.trimmed();
    QStringList second;
    if (!a.postalCode.trimmed().isEmpty())
        second << a.postalCode.trimmed();
    if (!a.country.trimmed().isEmpty() && a.country.trimmed() != QStringLiteral("Türkiye"))
        second << a.country.trimmed();

    db::Statement insert(tr, QStringLiteral("insert into CARI_KART (CARI_KODU, UNVANI, VERGI_NO, VERGI_DAIRESI, ADRES_1, "
                                            "ADRES_2, ILCE, IL, EMAIL, TEL_NO_1, CARI_GRUP_ID) values (:CARI_KODU, :UNVANI, "
                                            ":VERGI_NO, :VERGI_DAIRESI, :ADRES_1, :ADRES_2, :ILCE, :IL, :EMAIL, :TEL_NO_1, "
                                            ":CARI_GRUP_ID) returning ID"));
    insert.setParam(QStringLiteral("CARI_KODU"), code);
    insert.setParam(QStringLiteral("UNVANI"), textOrNull(ReceivedInvoice::partyTitle(party), 150));
    // VERGI_NO is stored trimmed and never null, since checkSupported refused an empty one.
    insert.setParam(QStringLiteral("VERGI_NO"), taxId);
    insert.setParam(QStringLiteral("VERGI_DAIRESI"), textOrNull(party.taxOffice, 100));
    insert.setParam(QStringLiteral("ADRES_1"), textOrNull(street, 150));
    insert.setParam(QStringLiteral("ADRES_2"), textOrNull(second.join(QLatin1Char(' ')), 150));
    insert.setParam(QStringLiteral("ILCE"), textOrNull(a.district, 50));
    insert.setParam(QStringLiteral("IL"), textOrNull(a.city, 50));
    insert.setParam(QStringLiteral("EMAIL"), textOrNull(party.email, 150));
    insert.setParam(QStringLiteral("TEL_NO_1"), textOrNull(party.phone, 30));
    insert.setParam(QStringLiteral("CARI_GRUP_ID"), groupId);
    insert.execute();
    return insert.result().value(0).toLongLong();
}

qint64 writeMovement(db::Transaction *tr, const einvoice::Invoice &invoice, qint64 accountId,
                     const ReceiveOptions &options)
{
    // EVRAK_TIPI 'FATURA' and ISLEM_YERI 'F' are fixed in the statement; only the debit/credit
    // side depends on whether the invoice is a return.
    const bool isReturn = invoice.type == einvoice::InvoiceType::Iade;
    db::Statement insert(
        tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, "
                           "ISLEM_YERI, VADE_TARIHI, EFATURA_NO, ETTN, IADE_FATURA_NO, IADE_FATURA_TARIHI, EKLEYEN, "
                           "EKLEME_TARIH) values (:CARI_KART_ID, :TARIH, :ACIKLAMA, 'FATURA', :EVRAK_NO, :BORC_ALACAK, 'F', "
                           ":VADE_TARIHI, :EFATURA_NO, :ETTN, :IADE_FATURA_NO, :IADE_FATURA_TARIHI, :EKLEYEN, "
                           ":EKLEME_TARIH) returning ID"));
    const QString title = ReceivedInvoice::partyTitle(invoice.supplier);
    insert.setParam(QStringLiteral("CARI_KART_ID"), accountId);
    insert.setParam(QStringLiteral("TARIH"), invoice.issueDate);
    // Prefix plus supplier title, cut to 250 characters.
    insert.setParam(QStringLiteral("ACIKLAMA"),
                    (isReturn ? QStringLiteral("e-Fatura (iade): ") : QStringLiteral("e-Fatura: ")).append(title).left(250));
    // The document number goes to both EVRAK_NO and EFATURA_NO.
    insert.setParam(QStringLiteral("EVRAK_NO"), invoice.number);
    // A purchase is owed to the supplier (credit); a return from him is owed by him (debit).
    insert.setParam(QStringLiteral("BORC_ALACAK"), isReturn ? QStringLiteral("B") : QStringLiteral("A"));
    insert.setParam(QStringLiteral("VADE_TARIHI"), invoice.dueDate ? QVariant(*invoice.dueDate) : QVariant());
    insert.setParam(QStringLiteral("EFATURA_NO"), invoice.number);
    insert.setParam(QStringLiteral("ETTN"), ReceivedInvoice::normalizedEttn(invoice.ettn));
    // The referenced invoice's number and date are written only for a return reference; an invalid
    // date is stored as null.
    insert.setParam(QStringLiteral("IADE_FATURA_NO"),
                    invoice.returnOf ? textOrNull(invoice.returnOf->number, 16) : QVariant());
    insert.setParam(QStringLiteral("IADE_FATURA_TARIHI"),
                    invoice.returnOf && invoice.returnOf->date.isValid() ? QVariant(invoice.returnOf->date) : QVariant());
    insert.setParam(QStringLiteral("EKLEYEN"), textOrNull(options.user, 50));
    // Without a valid moment in the options, the current time is recorded.
    insert.setParam(QStringLiteral("EKLEME_TARIH"), options.moment.isValid() ? options.moment : QDateTime::currentDateTime());
    insert.execute();
    return insert.result().value(0).toLongLong();
}

void writeLines(db::Transaction *tr, const einvoice::Invoice &invoice, qint64 movementId)
{
    // One prepared statement serves every line, all parameters set again on each pass; MATRAH and
    // KDV_TUTARI are not written here but read back by compareWithDocument.
    db::Statement insert(
        tr, QStringLiteral("insert into HAREKET_DETAY (CARI_HAREKET_ID, TARIH, STOK_KART_ID, STOK_KODU, STOK_ADI, MIKTAR, "
                           "BIRIM, BIRIM_FIYAT, ISKONTO_ORANI, ALT_ISK, KDV_DURUM, KDV_ORANI, ISTISNA_KODU) values "
                           "(:CARI_HAREKET_ID, :TARIH, null, :STOK_KODU, :STOK_ADI, :MIKTAR, :BIRIM, :BIRIM_FIYAT, "
                           ":ISKONTO_ORANI, 0, 1, :KDV_ORANI, :ISTISNA_KODU)"));
    for (const einvoice::Line &line : invoice.lines) {
        insert.setParam(QStringLiteral("CARI_HAREKET_ID"), movementId);
        insert.setParam(QStringLiteral("TARIH"), invoice.issueDate);
        // The supplier's own code: no stock card of ours is looked up, its values would replace the document's.
        insert.setParam(QStringLiteral("STOK_KODU"), textOrNull(line.stockCode, 50));
        insert.setParam(QStringLiteral("STOK_ADI"), textOrNull(line.name, 150));
        insert.setParam(QStringLiteral("MIKTAR"), QVariant::fromValue(decimalOf(line.quantity)));
        // The reader gives the unit's name already (UnitCodes::nameFor of the document's code).
        insert.setParam(QStringLiteral("BIRIM"), textOrNull(line.unit, 30));
        insert.setParam(QStringLiteral("BIRIM_FIYAT"), QVariant::fromValue(decimalOf(line.unitPrice)));
        // The discount amount is stored as a percent (see discountPercent); whether it reproduces
        // the amount is checked on read-back.
        insert.setParam(QStringLiteral("ISKONTO_ORANI"), QVariant::fromValue(discountPercent(line)));
        insert.setParam(QStringLiteral("KDV_ORANI"), line.vatPercent.units() / 100);
        insert.setParam(QStringLiteral("ISTISNA_KODU"), textOrNull(line.exemptionCode, 10));
        insert.execute();
    }
}

// What the database derived, held against the document: line by line, then in total.
void compareWithDocument(db::Transaction *tr, const einvoice::Invoice &invoice, qint64 movementId)
{
    // The first differing amount throws, naming it with the document's and the database's value;
    // nothing after it is compared.
    const auto differ = [&invoice](const QString &what, einvoice::Amount document, einvoice::Amount stored) {
        refuse(Refusal::AmountsDiffer,
               QStringLiteral("%1 numaralı faturanın %2 belgede %3, programın hesabıyla %4; fatura kaydedilmedi.")
                   .arg(invoice.number, what, money(document), money(stored)));
    };

    // Rows in ID order are held against invoice.lines index by index.
    db::Query lines(tr, QStringLiteral("select MATRAH, KDV_TUTARI from HAREKET_DETAY where CARI_HAREKET_ID = :ID order by ID"));
    lines.setParam(QStringLiteral("ID"), movementId);
    std::size_t n = 0;
    for (bool row = lines.open(); row; row = lines.next(), ++n) {
        if (n >= invoice.lines.size())
            break;
        const einvoice::Line &line = invoice.lines[n];
        const QString which = QStringLiteral("%1. satırının (%2)").arg(n + 1).arg(line.name.left(60));
        if (amountOf(lines.value(0)) != line.net)
            differ(which + QStringLiteral(" KDV hariç tutarı"), line.net, amountOf(lines.value(0)));
        if (amountOf(lines.value(1)) != line.vat)
            differ(which + QStringLiteral(" KDV tutarı"), line.vat, amountOf(lines.value(1)));
    }
    lines.close();
    // Fewer stored rows than document lines is a database refusal, not an amount difference.
    if (n != invoice.lines.size())
        refuse(Refusal::Database, QStringLiteral("%1 numaralı faturanın satırları yazılamadı.").arg(invoice.number));

    db::Query totals(tr, QStringLiteral("select MATRAH, KDV_TOPLAM, TUTAR from CARI_HAREKET where ID = :ID"));
    totals.setParam(QStringLiteral("ID"), movementId);
    // No movement row to read back means the invoice was not written.
    if (!totals.open())
        refuse(Refusal::Database, QStringLiteral("%1 numaralı fatura yazılamadı.").arg(invoice.number));
    // The VAT total the books must show is the sum of the document's VAT subtotals, held against
    // KDV_TOPLAM.
    einvoice::Amount vat;
    for (const einvoice::VatSubtotal &s : invoice.vat)
        vat += s.vat;
    const einvoice::Amount net = amountOf(totals.value(0)), storedVat = amountOf(totals.value(1)),
                           payable = amountOf(totals.value(2));
    totals.close();
    if (net != invoice.totals.taxExclusive)
        differ(QStringLiteral("KDV hariç toplamı"), invoice.totals.taxExclusive, net);
    if (storedVat != vat)
        differ(QStringLiteral("KDV toplamı"), vat, storedVat);
    if (payable != invoice.totals.payable)
        differ(QStringLiteral("ödenecek tutarı"), invoice.totals.payable, payable);
}

// A concurrent duplicate is recognised only by the unique index's name appearing in the error
// text.
bool isEttnDuplicate(const db::DbError &e)
{
    return e.text().contains(QLatin1String("UQ_CARI_HAREKET_ETTN"), Qt::CaseInsensitive);
}

} // namespace

// The registered name when present, else "first family" trimmed; with neither, an empty string.
QString ReceivedInvoice::partyTitle(const einvoice::Party &party)
{
    const QString name = party.name.trimmed();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("%1 %2").arg(party.firstName.trimmed(), party.familyName.trimmed()).trimmed();
}

// ETTNs are compared and stored trimmed and upper-cased, so lookups agree regardless of how the
// document wrote them.
QString ReceivedInvoice::normalizedEttn(const QString &ettn)
{
    return ettn.trimmed().toUpper();
}

// The storing date is named only when the stored row has a valid EKLEME_TARIH.
QString ReceivedInvoice::alreadyStoredSentence(const StoredInvoice &stored)
{
    if (stored.storedAt.isValid())
        return QStringLiteral("%1 numaralı fatura %2 tarihinde kaydedilmiş; ikinci kez kaydedilmez.")
            .arg(stored.number, ui::formatDate(stored.storedAt.date()));
    return QStringLiteral("%1 numaralı fatura daha önce kaydedilmiş; ikinci kez kaydedilmez.").arg(stored.number);
}

// Matches on the trimmed tax number at both ends; more than one card with the number is refused,
// listing their codes; none gives nullopt; otherwise the lowest ID.
std::optional<qint64> ReceivedInvoice::findAccount(db::Transaction *tr, const QString &taxId)
{
    db::Query q(tr, QStringLiteral("select ID, CARI_KODU from CARI_KART where trim(VERGI_NO) = :V order by ID"));
    q.setParam(QStringLiteral("V"), taxId.trimmed());
    std::optional<qint64> found;
    QStringList codes;
    for (bool row = q.open(); row; row = q.next()) {
        if (!found)
            found = q.value(0).toLongLong();
        codes << q.value(1).toString();
    }
    q.close();
    if (codes.size() > 1)
        refuse(Refusal::NotSupported,
               QStringLiteral("%1 vergi numaralı birden çok cari kart var (%2); faturanın hangisine yazılacağı belli değil. "
                              "Kartlardan yalnız birinde bu numara kalsın.")
                   .arg(taxId.trimmed(), codes.join(QStringLiteral(", "))));
    return found;
}

// Only the first matching row is read; the number falls back to EVRAK_NO where EFATURA_NO is null.
std::optional<StoredInvoice> ReceivedInvoice::findStored(db::Transaction *tr, const QString &ettn)
{
    db::Query q(tr, QStringLiteral("select ID, coalesce(EFATURA_NO, EVRAK_NO), EKLEME_TARIH from CARI_HAREKET where ETTN = :E"));
    q.setParam(QStringLiteral("E"), normalizedEttn(ettn));
    if (!q.open())
        return std::nullopt;
    StoredInvoice s{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDateTime()};
    q.close();
    return s;
}

ReceiveResult ReceivedInvoice::store(db::Database &database, const einvoice::Invoice &invoice,
                                     const ReceiveOptions &options)
{
    // Checked before a transaction is opened, so unsupported documents cost no database work.
    checkSupported(invoice);
    db::Transaction tr(&database);
    ReceiveResult result;
    try {
        if (const auto stored = findStored(&tr, invoice.ettn))
            refuse(Refusal::AlreadyStored, alreadyStoredSentence(*stored));
        if (const auto account = findAccount(&tr, invoice.supplier.id)) {
            result.accountId = *account;
        } else if (options.createAccount) {
            result.accountId = createAccount(&tr, invoice.supplier, options.groupId, result.accountCode);
            result.accountCreated = true;
        } else {
            refuse(Refusal::UnknownSupplier,
                   QStringLiteral("Faturayı kesen «%1» (%2 %3) için cari kart yok.")
                       .arg(partyTitle(invoice.supplier), idLabel(invoice.supplier), invoice.supplier.id.trimmed()));
        }
        result.movementId = writeMovement(&tr, invoice, result.accountId, options);
        writeLines(&tr, invoice, result.movementId);
        compareWithDocument(&tr, invoice, result.movementId);
        // A created account's code was already set by createAccount; an existing account's code is
        // read here.
        if (!result.accountCreated)
            result.accountCode = db::Query::scalar(&tr, QStringLiteral("select CARI_KODU from CARI_KART where ID = :ID"),
                                                   {{QStringLiteral("ID"), result.accountId}})
                                     .toString();
        tr.commit();
    } catch (const ReceiveRefused &) {
        if (tr.isActive())
            tr.rollback();
        throw;
    } catch (const db::DbError &e) {
        if (tr.isActive())
            tr.rollback();
        // Another user stored the same invoice a moment ago: the unique index met it.
        if (isEttnDuplicate(e)) {
            // The failed transaction is gone, so a fresh one looks up the row the other user
            // stored; if it is not found, the general database refusal follows.
            db::Transaction reader(&database);
            const auto stored = findStored(&reader, invoice.ettn);
            reader.commit();
            if (stored)
                refuse(Refusal::AlreadyStored, alreadyStoredSentence(*stored), e.detail());
        }
        refuse(Refusal::Database,
               QStringLiteral("%1 numaralı fatura kaydedilemedi: %2").arg(invoice.number, e.sentence()), e.detail());
    }
    // A result is returned only after the commit succeeded.
    return result;
}

} // namespace efatura
