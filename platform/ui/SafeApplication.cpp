#include "SafeApplication.h"

#include "MessageBox.h"

#include "DbError.h"

#include <QFile>

#include <exception>

namespace ui {

SafeApplication::SafeApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Without TZ the C library looks at /etc/localtime again for every local time it
    // converts, which makes long lists of time stamps slow to show, sort and export.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError &e) {
        showDatabaseError(e);
    } catch (const std::exception &e) {
        showErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}

void SafeApplication::showDatabaseError(const db::DbError &error)
{
    if (!error.isConnectionLost() || !m_connectionLost) {
        showError(error);
        return;
    }
    if (m_handlingLostConnection)
        return;
    m_handlingLostConnection = true;
    try {
        m_connectionLost(error);
    } catch (...) {
    }
    m_handlingLostConnection = false;
}

} // namespace ui
