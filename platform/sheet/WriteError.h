#pragma once
// The errors both writers raise, worded for the user.

#include <QDir>
#include <QString>
#include <stdexcept>

namespace sheet {

inline std::runtime_error writeError(const QString &path)
{
    return std::runtime_error(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)).toStdString());
}

inline std::runtime_error userError(const QString &text) { return std::runtime_error(text.toStdString()); }

} // namespace sheet
