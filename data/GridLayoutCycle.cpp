#include "GridLayoutCycle.h"

#include "AppPaths.h"
#include "LayoutFile.h"
#include "MessageBox.h"

#include <exception>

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
    // A layout that cannot be written is a warning: leaving a page or closing a window
    // must always work.
    try {
        ui::LayoutFile::save(filePath(), captureLayout());
    } catch (const std::exception &e) {
        ui::showError(QStringLiteral("Tablo düzeni kaydedilemedi: %1").arg(filePath()), QString::fromUtf8(e.what()));
    }
}
