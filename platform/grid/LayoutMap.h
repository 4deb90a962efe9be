#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

namespace grid {

// The stored state of one column: its place within its band, width,
// visibility and part in the sort order (sortIndex -1: not sorted).
struct ColumnLayout
{
    QString field;
    int position = 0;
    int width = 0;
    bool visible = true;
    int sortIndex = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

// Converts grid layouts to and from the maps kept in layout files. Reading
// accepts only a map this code wrote, of this version, whose entries are all
// well-formed; anything else gives nothing so the grid keeps its design
// layout. Fields are matched as grid::fieldKey matches them; entries for
// fields the grid does not have are skipped.
namespace layoutmap {

inline constexpr int kVersion = 1;

QVariantMap write(const QVector<ColumnLayout> &columns);
std::optional<QVector<ColumnLayout>> read(const QVariantMap &map, const QStringList &knownFields);

} // namespace layoutmap

} // namespace grid
