/*
 * Sorts row numbers rather than rows. Each level's values are read once into a LevelKeys, and a
 * stable sort compares two rows level by level until one level differs. A level whose non-null
 * values are all text compares precomputed Turkish collation keys; any other level falls back to
 * db::values::compare.
 */
#include "RowSorter.h"

#include "Values.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <optional>

namespace grid {

namespace {

// The values of one sort level for every row, in the cheapest comparable form.
class LevelKeys
{
public:
    LevelKeys(int rowCount, const SortLevel &level, const QCollator &collator) : m_descending(level.order == Qt::DescendingOrder)
    {
        m_values.reserve(rowCount);
        bool allText = true;
        for (int row = 0; row < rowCount; ++row) {
            QVariant v = level.value(row);
            // A single non-null value that is not text makes the whole level compare by value.
            if (!db::values::isNull(v) && v.typeId() != QMetaType::QString)
                allText = false;
            m_values.append(std::move(v));
        }
        if (!allText)
            return;
        m_text.reserve(rowCount);
        for (const QVariant &v : std::as_const(m_values))
            m_text.append(db::values::isNull(v) ? std::nullopt : std::optional(collator.sortKey(v.toString())));
    }

    int compare(int a, int b) const
    {
        const int c = m_text.isEmpty() ? db::values::compare(m_values[a], m_values[b]) : compareText(a, b);
        // Descending negates every result, NULL ordering included.
        return m_descending ? -c : c;
    }

private:
    int compareText(int a, int b) const
    {
        const auto &x = m_text[a];
        const auto &y = m_text[b];
        // NULL sorts before any text, and two NULLs are equal.
        if (!x || !y)
            return x ? 1 : (y ? -1 : 0);
        return x->compare(*y);
    }

    bool m_descending;
    QVector<QVariant> m_values;
    QVector<std::optional<QCollatorSortKey>> m_text;
};

} // namespace

QVector<int> sortRows(int rowCount, const QVector<SortLevel> &levels)
{
    QVector<int> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    if (levels.isEmpty())
        return order;
    const QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::vector<LevelKeys> keys;
    keys.reserve(levels.size());
    for (const auto &level : levels)
        keys.emplace_back(rowCount, level, collator);
    // E.g. with levels city ascending and amount descending, rows of one city are ordered by
    // falling amount, and full ties keep their row order.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        for (const auto &k : keys) {
            if (const int c = k.compare(a, b))
                return c < 0;
        }
        return false;
    });
    return order;
}

} // namespace grid
