/*
 * Checks an invoice before it is written and returns every problem found as a Turkish sentence; an
 * empty list means none was found. missingFields looks at single fields, the parties and each
 * line's unit, rate and exemption code. sumProblems recomputes each line's amount and VAT to
 * within one kuruş, then demands exact agreement of the totals and of the VAT breakdown. It pairs
 * breakdown entries with line groups through the same rate-and-code key; problems runs both.
 */
#include "InvoiceCheck.h"
#include "ExemptionCodes.h"
#include "InvoiceNumber.h"
#include "UnitCodes.h"

#include <QRegularExpression>
#include <QSet>

#include <map>

namespace einvoice {

// Turkish notation, dot for thousands and comma for decimals: -1234567.89 leaves whole "1234567",
// dots go in at 4 and then 1, giving "-1.234.567,89". The sign is cut off first so it is not
// counted in the groups of three.
QString displayAmount(Amount a)
{
    QString s = a.toString(); // -1234.56
    const bool negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);
    const int point = int(s.indexOf(u'.'));
    QString whole = s.left(point);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + whole + u',' + s.mid(point + 1);
}

namespace {

// Trailing zeros dropped and a comma for the point: 20.00 gives "20", 1.50 gives "1,5".
QString displayPercent(Percent p)
{
    return p.toShortString().replace(u'.', u',');
}

// True for an empty string; callers reject empty ids and wrong lengths first.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Appends to out and never clears it; who begins each sentence. The id checks form one chain, so a
// party gets at most one id message. A VKN needs the title and a TCKN needs both first and family
// name; of the address only district, city and country are required.
void checkParty(const Party &p, const QString &who, bool needTaxOffice, QStringList &out)
{
    const QString id = p.id.trimmed();
    if (id.isEmpty()) {
        out << QStringLiteral("%1 VKN/TCKN'si girilmemiş.").arg(who);
    } else if (p.idKind == IdKind::Vkn && (id.size() != 10 || !allDigits(id))) {
        out << QStringLiteral("%1 vergi kimlik numarası (VKN) '%2' geçersiz: 10 haneli olmalı.").arg(who, id);
    } else if (p.idKind == IdKind::Tckn && (id.size() != 11 || !allDigits(id))) {
        out << QStringLiteral("%1 T.C. kimlik numarası (TCKN) '%2' geçersiz: 11 haneli olmalı.").arg(who, id);
    }
    if (p.idKind == IdKind::Vkn && p.name.trimmed().isEmpty())
        out << QStringLiteral("%1 unvanı girilmemiş.").arg(who);
    if (p.idKind == IdKind::Tckn && (p.firstName.trimmed().isEmpty() || p.familyName.trimmed().isEmpty()))
        out << QStringLiteral("%1 adı ve soyadı girilmeli (TCKN ile kesilen faturada).").arg(who);
    if (needTaxOffice && p.taxOffice.trimmed().isEmpty())
        out << QStringLiteral("%1 vergi dairesi girilmemiş.").arg(who);
    if (p.address.district.trimmed().isEmpty())
        out << QStringLiteral("%1 adresinde ilçe girilmemiş.").arg(who);
    if (p.address.city.trimmed().isEmpty())
        out << QStringLiteral("%1 adresinde il girilmemiş.").arg(who);
    if (p.address.country.trimmed().isEmpty())
        out << QStringLiteral("%1 adresinde ülke girilmemiş.").arg(who);
}

QString typeName(InvoiceType t)
{
    switch (t) {
    case InvoiceType::Satis: return QStringLiteral("SATIŞ");
    case InvoiceType::Iade: return QStringLiteral("İADE");
    case InvoiceType::Istisna: return QStringLiteral("İSTİSNA");
    }
    return {};
}

// VAT groups: one per rate, and at 0 % one per exemption code.
using VatKey = std::pair<qint64, QString>;
// The exemption code is part of the key only at 0 %, and trimmed. A 20 % line with a stray code
// still joins the other 20 % lines, while 0 % lines with "301" and "351" form two groups.
VatKey keyOf(Percent p, const QString &code)
{
    return {p.units(), p.isZero() ? code.trimmed() : QString()};
}

} // namespace

QStringList missingFields(const Invoice &inv)
{
    QStringList out;
    const QString numberProblem = InvoiceNumber::problem(inv.number);
    if (!numberProblem.isEmpty())
        out << numberProblem;
    // The year comparison runs only when the date is valid and InvoiceNumber::parse succeeds.
    if (!inv.issueDate.isValid())
        out << QStringLiteral("Fatura tarihi girilmemiş.");
    else if (const auto parts = InvoiceNumber::parse(inv.number); parts && parts->year != inv.issueDate.year())
        out << QStringLiteral("Fatura numarasındaki yıl (%1) fatura tarihinin yılı (%2) ile aynı olmalı.")
                   .arg(parts->year).arg(inv.issueDate.year());

    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (inv.ettn.trimmed().isEmpty())
        out << QStringLiteral("Faturanın ETTN'si boş.");
    else if (!uuid.match(inv.ettn).hasMatch())
        out << QStringLiteral("ETTN '%1' geçerli bir UUID değil.").arg(inv.ettn);
    if (inv.currency != QLatin1String("TRY"))
        out << QStringLiteral("Para birimi '%1' desteklenmiyor; e-Fatura yalnızca TRY ile yazılabiliyor.").arg(inv.currency);

    checkParty(inv.supplier, QStringLiteral("Satıcının (firmanın)"), true, out);
    checkParty(inv.customer, QStringLiteral("Alıcının"), false, out);

    // Only e-Fatura profiles need the receiver's label. "urn:mail:" has 9 characters, so a size of
    // 9 or less means nothing follows the prefix.
    if (inv.profile != Profile::EArsivFatura) {
        const QString alias = inv.customer.alias.trimmed();
        if (alias.isEmpty())
            out << QStringLiteral("e-Fatura (%1) için alıcının e-Fatura etiketi (urn:mail:…) girilmeli; alıcı "
                                  "e-Fatura kullanıcısı değilse e-Arşiv fatura kesin.").arg(profileCode(inv.profile));
        else if (!alias.startsWith(QLatin1String("urn:mail:")) || alias.size() <= 9)
            out << QStringLiteral("Alıcının e-Fatura etiketi '%1' geçersiz; 'urn:mail:' ile başlamalı.").arg(alias);
    }

    if (inv.type == InvoiceType::Iade) {
        if (inv.profile == Profile::TicariFatura)
            out << QStringLiteral("İade faturası TİCARİFATURA profiliyle kesilemez; TEMELFATURA veya e-Arşiv seçin.");
        // The date order is compared only when the reference is complete and the issue date is
        // valid.
        if (!inv.returnOf || inv.returnOf->number.trimmed().isEmpty() || !inv.returnOf->date.isValid())
            out << QStringLiteral("İade faturasında iade edilen faturanın numarası ve tarihi girilmeli.");
        else if (inv.issueDate.isValid() && inv.returnOf->date > inv.issueDate)
            out << QStringLiteral("İade edilen faturanın tarihi iade faturasının tarihinden sonra olamaz.");
    }

    if (inv.lines.empty())
        out << QStringLiteral("Faturada hiç satır yok.");
    // Bad or repeated ids raise one message after the loop, however many lines share the fault;
    // gaps pass, so ids 1 and 3 are accepted.
    QSet<int> ids;
    bool badIds = false;
    bool anyExempt = false;
    for (const Line &l : inv.lines) {
        const QString at = QStringLiteral("Satır %1: ").arg(l.id);
        if (l.id < 1 || ids.contains(l.id))
            badIds = true;
        ids.insert(l.id);
        if (l.name.trimmed().isEmpty())
            out << at + QStringLiteral("mal/hizmet adı girilmemiş.");
        if (l.quantity <= Quantity())
            out << at + QStringLiteral("miktar sıfırdan büyük olmalı.");
        if (!UnitCodes::codeFor(l.unit))
            out << at + UnitCodes::unknownUnit(l.unit);
        if (l.unitPrice.isNegative() || l.discount.isNegative() || l.net.isNegative() || l.vat.isNegative())
            out << at + QStringLiteral("fiyat, iskonto ve tutarlar eksi olamaz.");
        // The accepted range is 0 to 100 inclusive; an out-of-range rate skips the exemption
        // checks below.
        if (l.vatPercent.isNegative() || l.vatPercent > Percent::fromInt(100)) {
            out << at + QStringLiteral("KDV oranı %%1 geçersiz.").arg(displayPercent(l.vatPercent));
        } else if (l.vatPercent.isZero()) {
            anyExempt = true;
            const QString code = l.exemptionCode.trimmed();
            // Empty, unknown and not allowed for this type are tested in that order, so a line
            // gets at most one code message; the reason is checked on its own.
            if (code.isEmpty())
                out << at + QStringLiteral("KDV'siz satır için KDV istisna kodu seçilmeli.");
            else if (!ExemptionCodes::find(code))
                out << at + QStringLiteral("KDV istisna kodu '%1' e-Fatura kod listesinde yok.").arg(code);
            else if (!ExemptionCodes::allowed(code, inv.type))
                out << at + QStringLiteral("KDV istisna kodu '%1' %2 tipli faturada kullanılamaz; fatura tipini "
                                           "İSTİSNA seçin ya da başka bir kod seçin.").arg(code, typeName(inv.type));
            if (l.exemptionReason.trimmed().isEmpty())
                out << at + QStringLiteral("KDV istisna sebebi girilmeli.");
        } else if (!l.exemptionCode.trimmed().isEmpty()) {
            out << at + QStringLiteral("KDV oranı %%1 olan satırda istisna kodu olmamalı.").arg(displayPercent(l.vatPercent));
        }
    }
    if (badIds)
        out << QStringLiteral("Satır sıra numaraları 1'den başlamalı ve tekrar etmemeli.");
    if (inv.type == InvoiceType::Istisna && !inv.lines.empty() && !anyExempt)
        out << QStringLiteral("İSTİSNA tipli faturada en az bir KDV'siz (istisna kodlu) satır olmalı.");
    if (inv.invoiceDiscount.isNegative())
        out << QStringLiteral("Fatura iskontosu eksi olamaz.");
    return out;
}

QStringList sumProblems(const Invoice &inv)
{
    QStringList out;
    const Amount oneKurus = Amount::fromUnits(1);
    // One kuruş either way: 10.00 and 10.01 are near, 10.00 and 10.02 are not. Only the per-line
    // arithmetic gets this tolerance; the totals below must match exactly.
    auto near = [&](Amount a, Amount b) { return a - b <= oneKurus && b - a <= oneKurus; };

    Amount netSum, discountSum;
    std::map<VatKey, std::pair<Amount, Amount>> byRate; // net, VAT of the lines
    for (const Line &l : inv.lines) {
        const QString at = QStringLiteral("Satır %1: ").arg(l.id);
        netSum += l.net;
        discountSum += l.discount;
        // Added before the line's own checks, so the groups hold every line even when its
        // arithmetic is skipped below.
        auto &group = byRate[keyOf(l.vatPercent, l.exemptionCode)];
        group.first += l.net;
        group.second += l.vat;
        // Quantity × unit price, rounded half away from zero to kuruş: 3.0000 × 1.333333 is
        // 399.9999 kuruş, rounded to 4.00.
        const auto gross = multiplyRounded<2>(l.quantity, l.unitPrice);
        if (!gross) {
            out << at + QStringLiteral("miktar × birim fiyat hesaplanamayacak kadar büyük.");
            continue;
        }
        if (!near(*gross - l.discount, l.net))
            out << at + QStringLiteral("miktar × birim fiyat − iskonto (%1) satır tutarı (%2) ile tutmuyor.")
                           .arg(displayAmount(*gross - l.discount), displayAmount(l.net));
        // Net 123.45 at 20 % gives 246900 here, and with +50 and /100 that becomes 2469 kuruş,
        // i.e. 24.69. On overflow the line's VAT is left unchecked.
        const auto vat = multiplyRounded<2>(l.net, Percent::fromUnits(l.vatPercent.units()));
        // net × percent has 4 places of percent-kuruş: divide by 100 by reading it at 2 places.
        const Amount expectedVat = Amount::fromUnits(vat ? (vat->units() + (vat->units() >= 0 ? 50 : -50)) / 100 : 0);
        if (vat && !near(expectedVat, l.vat))
            out << at + QStringLiteral("KDV tutarı (%1) satır tutarının %%2'si (%3) ile tutmuyor.")
                           .arg(displayAmount(l.vat), displayPercent(l.vatPercent), displayAmount(expectedVat));
    }

    const Totals &t = inv.totals;
    if (netSum != t.lineExtension)
        out << QStringLiteral("Satırların toplamı (%1) mal/hizmet toplam tutarı (%2) ile tutmuyor.")
                   .arg(displayAmount(netSum), displayAmount(t.lineExtension));
    // Line discounts 5.00 and 2.50 with an invoice discount of 10.00 need an allowance of 17.50.
    if (discountSum + inv.invoiceDiscount != t.allowance)
        out << QStringLiteral("İskontoların toplamı (%1) toplam iskonto (%2) ile tutmuyor.")
                   .arg(displayAmount(discountSum + inv.invoiceDiscount), displayAmount(t.allowance));
    if (t.lineExtension - inv.invoiceDiscount != t.taxExclusive)
        out << QStringLiteral("Mal/hizmet toplamı eksi fatura iskontosu (%1) vergi hariç tutar (%2) ile tutmuyor.")
                   .arg(displayAmount(t.lineExtension - inv.invoiceDiscount), displayAmount(t.taxExclusive));

    if (inv.vat.empty())
        out << QStringLiteral("Faturanın KDV dökümü boş.");
    Amount taxableSum, vatSum;
    // Keyed like byRate, so each breakdown entry meets the lines of the same rate and, at 0 %, of
    // the same exemption code.
    std::map<VatKey, const VatSubtotal *> subtotals;
    for (const VatSubtotal &s : inv.vat) {
        const VatKey key = keyOf(s.percent, s.exemptionCode);
        const QString rate = QStringLiteral("%%1").arg(displayPercent(s.percent));
        // A repeated entry is reported and left out of the sums and the pairing; the message names
        // only the rate, so two 0 % entries read alike as %0.
        if (subtotals.count(key)) {
            out << QStringLiteral("KDV dökümünde %1 oranı birden fazla kez var.").arg(rate);
            continue;
        }
        subtotals[key] = &s;
        taxableSum += s.taxable;
        vatSum += s.vat;
        const auto lines = byRate.find(key);
        // Its amounts are already in the sums, so an unmatched entry can also upset the totals
        // checks below.
        if (lines == byRate.end()) {
            out << QStringLiteral("KDV dökümündeki %1 oranında hiç satır yok.").arg(rate);
            continue;
        }
        if (inv.invoiceDiscount.isZero()) {
            if (s.taxable != lines->second.first)
                out << QStringLiteral("KDV dökümünde %1 oranının matrahı (%2) bu orandaki satırların toplamı (%3) ile tutmuyor.")
                           .arg(rate, displayAmount(s.taxable), displayAmount(lines->second.first));
            if (s.vat != lines->second.second)
                out << QStringLiteral("KDV dökümünde %1 oranının KDV'si (%2) bu orandaki satırların KDV toplamı (%3) ile tutmuyor.")
                           .arg(rate, displayAmount(s.vat), displayAmount(lines->second.second));
        } else {
            // The invoice discount is shared among the rates by the caller: the lines' VAT no
            // longer adds up to the breakdown's, which then has to agree with its own base.
            const auto v = multiplyRounded<2>(s.taxable, s.percent);
            const Amount expected = Amount::fromUnits(v ? (v->units() + 50) / 100 : 0);
            // The base may only shrink through the discount, and the VAT must be within one kuruş
            // of base × rate: a base of 100.00 at 20 % expects 20.00.
            if (s.taxable > lines->second.first || !near(expected, s.vat))
                out << QStringLiteral("KDV dökümünde %1 oranının matrahı (%2) ve KDV'si (%3) fatura iskontosundan sonra tutmuyor.")
                           .arg(rate, displayAmount(s.taxable), displayAmount(s.vat));
        }
        // A non-zero rate with zero VAT is accepted only on an IADE invoice.
        if (!s.percent.isZero() && s.vat.isZero() && inv.type != InvoiceType::Iade)
            out << QStringLiteral("KDV dökümünde %1 oranının KDV'si sıfır; KDV'siz satırlar sıfır oranla ve istisna koduyla yazılmalı.").arg(rate);
        if (s.percent.isZero() && (s.exemptionCode.trimmed().isEmpty() || s.exemptionReason.trimmed().isEmpty()))
            out << QStringLiteral("KDV dökümünde sıfır oran için istisna kodu ve sebebi girilmeli.");
    }
    // Reverse pass over the line groups that no breakdown entry claimed; the message shows the
    // rate only, not a 0 % group's exemption code.
    for (const auto &group : byRate)
        if (!subtotals.count(group.first))
            out << QStringLiteral("%%1 KDV oranlı satırlar KDV dökümünde yok.")
                       .arg(displayPercent(Percent::fromUnits(group.first.first)));
    // Exact from here on: the bases add up to the tax-exclusive amount, that plus the breakdown's
    // VAT gives the tax-inclusive amount, and the payable amount must equal it.
    if (taxableSum != t.taxExclusive)
        out << QStringLiteral("KDV matrahlarının toplamı (%1) vergi hariç tutar (%2) ile tutmuyor.")
                   .arg(displayAmount(taxableSum), displayAmount(t.taxExclusive));
    if (t.taxExclusive + vatSum != t.taxInclusive)
        out << QStringLiteral("Vergi hariç tutar ile KDV toplamı (%1) vergi dahil tutar (%2) ile tutmuyor.")
                   .arg(displayAmount(t.taxExclusive + vatSum), displayAmount(t.taxInclusive));
    if (t.payable != t.taxInclusive)
        out << QStringLiteral("Ödenecek tutar (%1) vergi dahil tutar (%2) ile tutmuyor.")
                   .arg(displayAmount(t.payable), displayAmount(t.taxInclusive));
    return out;
}

// Both checks always run, so sum problems are listed even when fields are missing; field problems
// come first.
QStringList problems(const Invoice &invoice)
{
    return missingFields(invoice) + sumProblems(invoice);
}

} // namespace einvoice
