/*
 * Writes each column layout as a map tagged with kind and version, and reads such maps back,
 * rejecting the whole map on any malformed entry. wholeNumber accepts integers of any numeric
 * type, including doubles from JSON, within given bounds.
 */
#include "LayoutMap.h"

#include "Column.h"

#include <QSet>

#include <cmath>

namespace grid::layoutmap {

namespace {

const QString kKind = QStringLiteral("grid-layout");

// JSON brings integers back as doubles; a whole number of either kind is fine.
std::optional<int> wholeNumber(const QVariant &v, int min, int max)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double d = v.toDouble();
        // E.g. 3.0 gives 3; 2.5, or 0 where at least 1 is needed, gives nothing.
        if (std::floor(d) != d || d < min || d > max)
            return std::nullopt;
        return int(d);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QVariantMap write(const QVector<ColumnLayout> &columns)
{
    QVariantList list;
    for (const auto &c : columns) {
        QVariantMap m{{QStringLiteral("field"), c.field},
                      {QStringLiteral("position"), c.position},
                      {QStringLiteral("width"), c.width},
                      {QStringLiteral("visible"), c.visible}};
        // Unsorted columns carry neither sortIndex nor sort, which read relies on.
        if (c.sortIndex >= 0) {
            m.insert(QStringLiteral("sortIndex"), c.sortIndex);
            m.insert(QStringLiteral("sort"), c.sortOrder == Qt::AscendingOrder ? QStringLiteral("asc") : QStringLiteral("desc"));
        }
        list.append(m);
    }
    return {{QStringLiteral("kind"), kKind}, {QStringLiteral("version"), kVersion}, {QStringLiteral("columns"), list}};
}

std::optional<QVector<ColumnLayout>> read(const QVariantMap &map, const QStringList &knownFields)
{
    // A missing or wrong version makes wholeNumber give nothing, which never equals kVersion.
    if (map.value(QStringLiteral("kind")).toString() != kKind || wholeNumber(map.value(QStringLiteral("version")), kVersion, kVersion) != kVersion)
        return std::nullopt;
    const QVariant list = map.value(QStringLiteral("columns"));
    if (list.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QSet<QString> known;
    // Known fields are keyed by fieldKey, so matching follows its rules.
    for (const auto &f : knownFields)
        known.insert(fieldKey(f));
    QSet<QString> seen;
    QVector<ColumnLayout> columns;
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap m = entry.toMap();
        const QVariant field = m.value(QStringLiteral("field"));
        // Position ranges from 0 to 10000 and width from 1 to 10000, so no stored column has zero
        // width.
        const auto position = wholeNumber(m.value(QStringLiteral("position")), 0, 10000);
        const auto width = wholeNumber(m.value(QStringLiteral("width")), 1, 10000);
        const QVariant visible = m.value(QStringLiteral("visible"));
        if (field.typeId() != QMetaType::QString || field.toString().isEmpty() || !position || !width
            || visible.typeId() != QMetaType::Bool)
            return std::nullopt;
        ColumnLayout c;
        c.field = field.toString();
        c.position = *position;
        c.width = *width;
        c.visible = visible.toBool();
        // A sortIndex without a valid asc or desc rejects the map; a sort value without a
        // sortIndex is ignored.
        if (m.contains(QStringLiteral("sortIndex"))) {
            const auto index = wholeNumber(m.value(QStringLiteral("sortIndex")), 0, 10000);
            const QString order = m.value(QStringLiteral("sort")).toString();
            if (!index || (order != QLatin1String("asc") && order != QLatin1String("desc")))
                return std::nullopt;
            c.sortIndex = *index;
            c.sortOrder = order == QLatin1String("asc") ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
        const QString key = fieldKey(c.field);
        // Duplicates are checked before unknown fields are dropped, so two entries for an unknown
        // field still reject the map.
        if (seen.contains(key))
            return std::nullopt;
        seen.insert(key);
        if (known.contains(key))
            columns.append(c);
    }
    // Every entry may be unknown; then an empty list is returned, not nothing.
    return columns;
}

} // namespace grid::layoutmap
