#include "GridLayoutCycle.h"

#include "AppPaths.h"
#include "LayoutFile.h"

QString GridLayoutCycle::filePath() const
{
    return data::AppPaths::settingsFile(m_fileName);
}

void GridLayoutCycle::restore(bool shiftHeld)
{
    if (shiftHeld || !applyLayout)
        return;
    if (const auto layout = ui::LayoutFile::load(filePath()))
        applyLayout(*layout);
}

void GridLayoutCycle::store(bool shiftHeld)
{
    if (clearFilter)
        clearFilter();
    if (shiftHeld || !captureLayout)
        return;
    ui::LayoutFile::save(filePath(), captureLayout());
}
