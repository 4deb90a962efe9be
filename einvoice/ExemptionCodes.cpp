/*
 * Turns a fixed table of exemption-code rows into the list that pickers and the 0 % line check
 * use. all() builds the Code values once and gives each row with no name of its own its group's
 * name. find scans that list for an exact code. allowed looks the code up and decides from its
 * group and istisna flag whether the invoice type accepts it. forType runs every code of all()
 * through allowed and keeps the table's order; the list lives for the whole program, so the
 * pointers find returns stay valid.
 */
#include "ExemptionCodes.h"

namespace einvoice {

namespace {

using Group = ExemptionCodes::Group;

// One entry of the code list as the table writes it; istisna and group together decide, in
// allowed, which invoice types accept the code.
struct Row
{
    const char *code;
    const char *name; // nullptr: the group's name
    Group group;
    bool istisna; // on the istisna sub-list: only on ISTISNA (and IADE) invoices
};

// Taken once from UBL-TR_Codelist.xml (TaxExemptionReasonCodeType, in its order);
// the group is the sub-list a code belongs to. tst_einvoice holds this table against
// the copy of the code list under tests/einvoice/rules.
const Row kRows[] = {
    {"101", nullptr, Group::Otv, true},
    {"102", nullptr, Group::Otv, true},
    {"103", nullptr, Group::Otv, true},
    {"104", nullptr, Group::Otv, true},
    {"105", nullptr, Group::Otv, true},
    {"106", nullptr, Group::Otv, true},
    {"107", nullptr, Group::Otv, true},
    {"108", nullptr, Group::Otv, true},
    {"151", u8"ÖTV - İstisna Olmayan Diğer", Group::Other, false},
    {"201", nullptr, Group::Partial, true},
    {"202", nullptr, Group::Partial, true},
    {"204", nullptr, Group::Partial, true},
    {"205", nullptr, Group::Partial, true},
    {"206", nullptr, Group::Partial, true},
    {"207", nullptr, Group::Partial, true},
    {"208", nullptr, Group::Partial, true},
    {"209", nullptr, Group::Partial, true},
    {"211", nullptr, Group::Partial, true},
    {"212", nullptr, Group::Partial, true},
    {"213", nullptr, Group::Partial, true},
    {"214", nullptr, Group::Partial, true},
    {"215", nullptr, Group::Partial, true},
    {"216", nullptr, Group::Partial, true},
    {"217", nullptr, Group::Partial, true},
    {"218", nullptr, Group::Partial, true},
    {"219", nullptr, Group::Partial, true},
    {"220", nullptr, Group::Partial, true},
    {"221", nullptr, Group::Partial, true},
    {"223", nullptr, Group::Partial, true},
    {"225", nullptr, Group::Partial, true},
    {"226", nullptr, Group::Partial, true},
    {"227", nullptr, Group::Partial, true},
    {"228", nullptr, Group::Partial, true},
    {"229", nullptr, Group::Partial, true},
    {"230", nullptr, Group::Partial, true},
    {"231", nullptr, Group::Partial, true},
    {"232", nullptr, Group::Partial, true},
    {"234", nullptr, Group::Partial, true},
    {"235", nullptr, Group::Partial, true},
    {"236", nullptr, Group::Partial, true},
    {"237", nullptr, Group::Partial, true},
    {"238", nullptr, Group::Partial, true},
    {"239", nullptr, Group::Partial, true},
    {"240", nullptr, Group::Partial, true},
    {"250", u8"Diğerleri", Group::Partial, true},
    {"301", u8"11/1-a Mal İhracatı", Group::Full, true},
    {"302", u8"11/1-a Hizmet İhracatı", Group::Full, true},
    {"303", nullptr, Group::Full, true},
    {"304", nullptr, Group::Full, true},
    {"305", nullptr, Group::Full, true},
    {"306", nullptr, Group::Full, true},
    {"307", nullptr, Group::Full, true},
    {"308", nullptr, Group::Full, true},
    {"309", nullptr, Group::Full, true},
    {"310", nullptr, Group::Full, true},
    {"311", nullptr, Group::Full, true},
    {"312", nullptr, Group::Full, true},
    {"313", nullptr, Group::Full, true},
    {"314", nullptr, Group::Full, true},
    {"315", nullptr, Group::Full, true},
    {"316", nullptr, Group::Full, true},
    {"317", nullptr, Group::Full, true},
    {"318", nullptr, Group::Full, true},
    {"319", nullptr, Group::Full, true},
    {"320", nullptr, Group::Full, true},
    {"321", nullptr, Group::Full, true},
    {"322", nullptr, Group::Full, true},
    {"323", nullptr, Group::Full, true},
    {"324", nullptr, Group::Full, true},
    {"325", nullptr, Group::Full, true},
    {"326", nullptr, Group::Full, true},
    {"327", nullptr, Group::Full, true},
    {"350", u8"Diğerleri", Group::Full, true},
    {"351", u8"KDV - İstisna Olmayan Diğer", Group::Other, false},
    {"501", nullptr, Group::Other, true},
    {"801", nullptr, Group::SpecialBase, false},
    {"802", nullptr, Group::SpecialBase, false},
    {"803", nullptr, Group::SpecialBase, false},
    {"804", nullptr, Group::SpecialBase, false},
    {"805", nullptr, Group::SpecialBase, false},
    {"806", nullptr, Group::SpecialBase, false},
    {"807", nullptr, Group::SpecialBase, false},
    {"808", nullptr, Group::SpecialBase, false},
    {"809", nullptr, Group::SpecialBase, false},
    {"810", nullptr, Group::SpecialBase, false},
    {"811", nullptr, Group::SpecialBase, false},
    {"701", nullptr, Group::ExportRegistered, false},
    {"702", nullptr, Group::ExportRegistered, false},
    {"703", nullptr, Group::ExportRegistered, false},
};

// Supplies the name of a row whose name is nullptr: "303" (Full, no name) becomes "303 - Tam
// istisna" through Code::label. The return after the switch is reached only for a value outside
// the enum.
QString groupName(Group g)
{
    switch (g) {
    case Group::Otv: return QStringLiteral("ÖTV istisnası");
    case Group::Partial: return QStringLiteral("Kısmi istisna");
    case Group::Full: return QStringLiteral("Tam istisna");
    case Group::Other: return QStringLiteral("Diğer");
    case Group::ExportRegistered: return QStringLiteral("İhraç kayıtlı satış");
    case Group::SpecialBase: return QStringLiteral("Özel matrah");
    }
    return {};
}

} // namespace

const std::vector<ExemptionCodes::Code> &ExemptionCodes::all()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; every later call returns the same vector.
    static const std::vector<Code> codes = [] {
        std::vector<Code> v;
        for (const Row &r : kRows)
            v.push_back({QString::fromLatin1(r.code),
                         r.name ? QString::fromUtf8(r.name) : groupName(r.group), r.group, r.istisna});
        return v;
    }();
    return codes;
}

// Linear scan with exact comparison, without trimming or case folding, so " 351" is not found;
// InvoiceCheck trims before calling. An unknown or empty code gives nullptr.
const ExemptionCodes::Code *ExemptionCodes::find(const QString &code)
{
    for (const Code &c : all())
        if (c.code == code)
            return &c;
    return nullptr;
}

// Worked cases: "301" (Full, istisna) is accepted on ISTISNA and IADE only; "351" (Other, not
// istisna) on all three types; "701" (ExportRegistered) and "801" (SpecialBase) on IADE only. A
// code not in the table is refused for every type.
bool ExemptionCodes::allowed(const QString &code, InvoiceType type)
{
    const Code *c = find(code);
    if (!c)
        return false;
    switch (type) {
    case InvoiceType::Iade:
        return true; // a return carries the code of the invoice it returns
    case InvoiceType::Istisna:
        // Every group but ihraç kayıtlı and özel matrah, so 351 and 151 stand here as well as on a
        // sale.
        return c->group != Group::ExportRegistered && c->group != Group::SpecialBase;
    case InvoiceType::Satis:
        // The istisna codes need an ISTISNA invoice; only those outside every sub-list
        // (351, 151) stand on a sale.
        return !c->istisna && c->group != Group::ExportRegistered && c->group != Group::SpecialBase;
    }
    // Reached only for a value outside the enum.
    return false;
}

// Each code goes through allowed, which looks it up again by its string; the result is a copy in
// the code list's order, and for IADE it holds every code.
std::vector<ExemptionCodes::Code> ExemptionCodes::forType(InvoiceType type)
{
    std::vector<Code> v;
    for (const Code &c : all())
        if (allowed(c.code, type))
            v.push_back(c);
    return v;
}

} // namespace einvoice
