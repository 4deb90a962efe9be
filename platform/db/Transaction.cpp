#include "Transaction.h"
#include "Database.h"
#include "FbApi.h"

#include <ibase.h>

using namespace Firebird;

namespace db {

Transaction::Transaction(Database *database, QObject *parent)
    : Transaction(database, Options{}, parent)
{
}

Transaction::Transaction(Database *database, const Options &options, QObject *parent)
    : QObject(parent), m_database(database), m_options(options)
{
    // A transaction cannot outlive its attachment; unsaved work is undone on disconnect.
    connect(database, &Database::aboutToClose, this, [this] { abandon(); });
}

Transaction::~Transaction()
{
    abandon();
}

// Undoes what is pending and lets the handle go even when the server cannot be reached.
void Transaction::abandon()
{
    try {
        end(false);
    } catch (...) {
        if (m_handle)
            m_handle->release();
        m_handle = nullptr;
    }
}

void Transaction::start()
{
    if (m_handle)
        return;
    IAttachment *att = m_database->attachment();
    fb::guarded([&] {
        fb::Status st;
        fb::Ref<IXpbBuilder> tpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st, m_options.write ? isc_tpb_write : isc_tpb_read);
        if (m_options.snapshot) {
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, m_options.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        }
        tpb->insertTag(&st, m_options.wait ? isc_tpb_wait : isc_tpb_nowait);
        m_handle = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
}

ITransaction *Transaction::handle()
{
    start();
    return m_handle;
}

void Transaction::executeImmediate(const QString &sql)
{
    ITransaction *tra = handle();
    fb::guarded([&] {
        fb::Status st;
        m_database->attachment()->execute(&st, tra, 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
    });
    m_pendingWrites = true;
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    fb::guarded([&] {
        fb::Status st;
        m_handle->commitRetaining(&st);
    });
    m_pendingWrites = false;
    Q_EMIT committed();
}

bool Transaction::commitIfIdle()
{
    if (!m_handle || m_pendingWrites || m_openCursors > 0)
        return false;
    commit();
    return true;
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    fb::guarded([&] {
        fb::Status st;
        m_handle->rollbackRetaining(&st);
    });
    m_pendingWrites = false;
    Q_EMIT rolledBack();
}

void Transaction::commit()
{
    end(true);
    Q_EMIT committed();
}

void Transaction::rollback()
{
    end(false);
    Q_EMIT rolledBack();
}

void Transaction::end(bool commit)
{
    if (!m_handle)
        return;
    Q_EMIT aboutToEnd();
    // The handle is let go only once the server ended the transaction: after a failed
    // commit (a lost connection, a deferred constraint) it can be tried again or rolled back.
    fb::guarded([&] {
        fb::Status st;
        if (commit)
            m_handle->commit(&st);
        else
            m_handle->rollback(&st);
    });
    m_handle = nullptr; // commit() and rollback() release the interface themselves
    m_pendingWrites = false;
}

} // namespace db
