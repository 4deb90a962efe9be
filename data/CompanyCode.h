#pragma once

#include <QString>
#include <QStringList>

namespace data {

// Company codes. Sign-in picks a company by its code, so a code is never empty
// and never shared by two companies.

// The code a company is stored under: what was typed, without surrounding blanks.
QString normalizedCompanyCode(const QString &typed);
// True when `code` (normalized) equals one of the stored `codes` (normalized);
// letter case counts, as it does at sign-in.
bool companyCodeInUse(const QStringList &codes, const QString &code);

} // namespace data
