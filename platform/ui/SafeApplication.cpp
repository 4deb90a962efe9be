#include "SafeApplication.h"

#include "MessageBox.h"

#include <exception>

namespace ui {

SafeApplication::SafeApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}

} // namespace ui
