#pragma once
// The stored layout of a page's grid: read back from its file in Ayarlar
// when the page is shown, written when the page is left (after the grid's
// filter is cleared, since filters are not kept), both skipped while Shift
// is held so the user can get back to the built-in layout.
//
// The grid hooks itself in through the three functions; while they are not
// set, nothing is read or written, so an existing file is kept as it is.

#include <QString>
#include <QVariantMap>

#include <functional>

class GridLayoutCycle
{
public:
    explicit GridLayoutCycle(QString fileName) : m_fileName(std::move(fileName)) {}

    // Hooks a grid in through its saveLayout, restoreLayout and clearFilter.
    template <typename Grid>
    void bind(Grid *grid)
    {
        captureLayout = [grid] { return grid->saveLayout(); };
        applyLayout = [grid](const QVariantMap &layout) { grid->restoreLayout(layout); };
        clearFilter = [grid] { grid->clearFilter(); };
    }

    std::function<QVariantMap()> captureLayout;
    std::function<void(const QVariantMap &)> applyLayout;
    std::function<void()> clearFilter;

    QString filePath() const;

    // On show: apply the stored layout unless Shift is held; a missing or garbled file leaves the grid as it is.
    void restore(bool shiftHeld);
    // On leave: clear the filter, then store the layout unless Shift is held. Never throws:
    // a file that cannot be written is reported as a warning.
    void store(bool shiftHeld);

private:
    QString m_fileName;
};
