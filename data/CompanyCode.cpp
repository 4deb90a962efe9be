/*
 * Compares company codes after trimming only their surrounding blanks, so letter case still
 * counts: " AB1 " matches "AB1" but not "ab1".
 */
#include "CompanyCode.h"

namespace data {

QString normalizedCompanyCode(const QString &typed)
{
    return typed.trimmed();
}

bool companyCodeInUse(const QStringList &codes, const QString &code)
{
    const QString wanted = normalizedCompanyCode(code);
    for (const QString &c : codes)
        if (normalizedCompanyCode(c) == wanted)
            return true;
    return false;
}

} // namespace data
