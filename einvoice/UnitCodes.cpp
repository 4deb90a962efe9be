/*
 * Maps unit names as people type them to UN/ECE codes, and maps codes back to a display name,
 * using one static table. codeFor normalizes the input with Turkish upper-casing, then scans the
 * table in order and returns the first code that has a matching name. nameFor does the reverse
 * lookup by exact code and returns the first name.
 */
#include "UnitCodes.h"


namespace einvoice {

namespace {

struct Unit
{
    const char *code;
    // The first name is the one shown for the code; the others are what people also write.
    // Names are upper-case in Turkish spelling; the dotless/dotted variants a keyboard
    // without Turkish letters gives are listed beside them.
    std::initializer_list<const char *> names;
};

// Table order decides the display order of allCodes and which entry wins a name match.
const Unit kUnits[] = {
    {"C62", {"ADET", "AD", "ADT", "TANE"}},
    {"KGM", {"KG", "KİLO", "KİLOGRAM", "KILO", "KILOGRAM"}},
    {"GRM", {"GR", "GRAM", "G"}},
    {"MGM", {"MG", "MİLİGRAM", "MILIGRAM"}},
    {"TNE", {"TON"}},
    {"LTR", {"LT", "L", "LİTRE", "LITRE"}},
    {"MLT", {"ML", "MİLİLİTRE", "MILILITRE"}},
    {"MTR", {"M", "MT", "METRE"}},
    {"CMT", {"CM", "SANTİMETRE", "SANTIMETRE"}},
    {"MMT", {"MM", "MİLİMETRE", "MILIMETRE"}},
    {"KMT", {"KM", "KİLOMETRE", "KILOMETRE"}},
    {"MTK", {"M2", "M²", "METREKARE"}},
    {"MTQ", {"M3", "M³", "METREKÜP", "METREKUP"}},
    {"PA", {"PAKET"}},
    {"BX", {"KUTU"}},
    {"CT", {"KOLİ", "KOLI"}},
    {"BG", {"TORBA", "POŞET", "POSET"}},
    {"SA", {"ÇUVAL", "CUVAL"}},
    {"DZN", {"DÜZİNE", "DUZINE", "DZ"}},
    {"SET", {"SET", "TAKIM"}},
    {"PR", {"ÇİFT", "CIFT"}},
    {"MIN", {"DAKİKA", "DAKIKA", "DK"}},
    {"HUR", {"SAAT"}},
    {"DAY", {"GÜN", "GUN"}},
    {"WEE", {"HAFTA"}},
    {"MON", {"AY"}},
    {"ANN", {"YIL"}},
    {"KWH", {"KWH", "KİLOVATSAAT", "KILOVATSAAT"}},
};

} // namespace

// i and ı are replaced before toUpper, because toUpper maps both of them to I. For example, "
// kilo " becomes "KİLO" and "kılo" becomes "KILO". simplified() trims the text and collapses inner
// whitespace first.
QString UnitCodes::normalized(const QString &text)
{
    QString t = text.simplified();
    t.replace(u'i', QChar(0x0130)); // i -> İ
    t.replace(QChar(0x0131), u'I');  // ı -> I
    return t.toUpper();
}

// The match is exact against the normalized text; a blank or whitespace-only name gives an empty
// optional.
std::optional<QString> UnitCodes::codeFor(const QString &unitName)
{
    const QString n = normalized(unitName);
    if (n.isEmpty())
        return std::nullopt;
    for (const Unit &u : kUnits)
        for (const char *name : u.names)
            if (n == QString::fromUtf8(name))
                return QString::fromLatin1(u.code);
    return std::nullopt;
}

// The code must match exactly, case included; "kgm" does not find KGM and comes back unchanged.
QString UnitCodes::nameFor(const QString &code)
{
    for (const Unit &u : kUnits)
        if (code == QLatin1String(u.code))
            return QString::fromUtf8(*u.names.begin());
    return code;
}

QString UnitCodes::unknownUnit(const QString &unitName)
{
    // The unit name is quoted trimmed in the sentence.
    return QStringLiteral("Birim '%1' için e-Fatura birim kodu tanımlı değil.").arg(unitName.trimmed());
}

QStringList UnitCodes::allCodes()
{
    QStringList codes;
    for (const Unit &u : kUnits)
        codes << QString::fromLatin1(u.code);
    return codes;
}

} // namespace einvoice
