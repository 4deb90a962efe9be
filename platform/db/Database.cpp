#include "Database.h"
#include "FbApi.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <ibase.h>

#include <csignal>
#include <pthread.h>

using namespace Firebird;

namespace db {

namespace {

// "host:/path", "host/port:/path": a server; a path or "C:\\path" is a file opened in-process.
bool throughServer(const QString &fileName)
{
    const int colon = fileName.indexOf(u':');
    return colon > 1 && !fileName.startsWith(u'/');
}

fb::Ref<IXpbBuilder> connectionParameters(fb::Status &st, const QString &fileName, const QString &user, const QString &password)
{
    fb::Ref<IXpbBuilder> dpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    // An in-process attachment tells the database who it is, as the network
    // client does for a server: the monitoring tables then name the computer,
    // user and program of every connection (MON$REMOTE_HOST, MON$REMOTE_PROCESS, ...).
    if (!throughServer(fileName)) {
        dpb->insertString(&st, isc_dpb_host_name, QSysInfo::machineHostName().toUtf8().constData());
        dpb->insertString(&st, isc_dpb_os_user, qEnvironmentVariable("USER").toUtf8().constData());
        if (QCoreApplication::instance())
            dpb->insertString(&st, isc_dpb_process_name, QCoreApplication::applicationFilePath().toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_process_id, int(QCoreApplication::applicationPid()));
    }
    return dpb;
}

// Keeps the program's own handling of the termination signals across a call that
// may load the embedded engine. The engine installs handlers of its own for them,
// which shut it down from inside the signal, and a signal taken while it loads
// could hang the program. While the call runs the signals wait (threads the engine
// starts inherit the blocked mask and never take them); afterwards the handlers in
// force before are put back and a waiting signal reaches them.
class TerminationSignalsKept
{
public:
    TerminationSignalsKept()
    {
        sigset_t block;
        sigemptyset(&block);
        for (int number : kSignals)
            sigaddset(&block, number);
        pthread_sigmask(SIG_BLOCK, &block, &m_mask);
        for (int i = 0; i < kCount; ++i)
            ::sigaction(kSignals[i], nullptr, &m_actions[i]);
    }
    ~TerminationSignalsKept()
    {
        for (int i = 0; i < kCount; ++i)
            ::sigaction(kSignals[i], &m_actions[i], nullptr);
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    TerminationSignalsKept(const TerminationSignalsKept &) = delete;
    TerminationSignalsKept &operator=(const TerminationSignalsKept &) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
    static constexpr int kCount = 3;
    sigset_t m_mask;
    struct sigaction m_actions[kCount];
};

} // namespace

Database::Database(QObject *parent) : QObject(parent) {}

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
}

void Database::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    close();
    m_fileName = fileName;
}

void Database::open()
{
    if (m_attachment)
        return;
    const TerminationSignalsKept kept;
    fb::guarded([&] {
        fb::Status st;
        auto dpb = connectionParameters(st, m_fileName, m_user, m_password);
        m_attachment = fb::provider()->attachDatabase(&st, m_fileName.toUtf8().constData(),
                                                      dpb->getBufferLength(&st), dpb->getBuffer(&st));
    });
    Q_EMIT opened();
}

void Database::close()
{
    if (!m_attachment)
        return;
    Q_EMIT aboutToClose();
    IAttachment *att = m_attachment;
    m_attachment = nullptr;
    try {
        fb::Status st;
        att->detach(&st);
    } catch (const FbException &) {
        // A broken connection still has to be let go of.
        att->release();
    }
}

void Database::dropDatabase()
{
    IAttachment *att = attachment();
    Q_EMIT aboutToClose();
    fb::guarded([&] {
        fb::Status st;
        att->dropDatabase(&st);
    });
    // A dropped attachment is released by the call itself.
    m_attachment = nullptr;
}

IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    return m_attachment;
}

void Database::executeImmediate(const QString &sql)
{
    IAttachment *att = attachment();
    fb::guarded([&] {
        fb::Status st;
        ITransaction *tra = att->startTransaction(&st, 0, nullptr);
        try {
            att->execute(&st, tra, 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
            tra->commit(&st);
        } catch (...) {
            fb::Status st2;
            try {
                tra->rollback(&st2);
            } catch (...) {
                tra->release();
            }
            throw;
        }
    });
}

void Database::create(const QString &fileName, const QString &user, const QString &password,
                      const CreateOptions &options)
{
    const TerminationSignalsKept kept;
    fb::guarded([&] {
        fb::Status st;
        auto dpb = connectionParameters(st, fileName, user, password);
        dpb->insertInt(&st, isc_dpb_page_size, options.pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, 3);
        dpb->insertInt(&st, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        IAttachment *att = fb::provider()->createDatabase(&st, fileName.toUtf8().constData(),
                                                          dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
    });
}

} // namespace db
