#pragma once
// Keeps a grid's column layout (names, positions, widths, visibility, sort
// order, as nested maps and lists) in a UTF-8 JSON file.

#include <QString>
#include <QVariantMap>
#include <optional>

namespace ui {

class LayoutFile
{
public:
    // Empty for a missing, unreadable or garbled file: the grid then keeps
    // its built-in layout.
    static std::optional<QVariantMap> load(const QString &path);
    // The same for a file's bytes.
    static std::optional<QVariantMap> fromJson(const QByteArray &json);
    // Throws std::runtime_error when the file cannot be written.
    static void save(const QString &path, const QVariantMap &layout);
};

} // namespace ui
