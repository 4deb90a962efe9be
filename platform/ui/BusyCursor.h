#pragma once
// Says with the cursor that the program is at work for a moment (a sort, a
// statement on a large book) while the object lives.

#include <QCursor>
#include <QGuiApplication>

namespace ui {

class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace ui
