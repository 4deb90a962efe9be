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
    connect(database, &Database::aboutToClose, this, [this] {
        try {
            end(false);
        } catch (...) {
        }
    });
}

Transaction::~Transaction()
{
    try {
        end(false);
    } catch (...) {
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
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, m_options.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        tpb->insertTag(&st, m_options.wait ? isc_tpb_wait : isc_tpb_nowait);
        m_handle = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
}

ITransaction *Transaction::handle()
{
    start();
    return m_handle;
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    fb::guarded([&] {
        fb::Status st;
        m_handle->commitRetaining(&st);
    });
    Q_EMIT committed();
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    fb::guarded([&] {
        fb::Status st;
        m_handle->rollbackRetaining(&st);
    });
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
    ITransaction *h = m_handle;
    m_handle = nullptr;
    fb::guarded([&] {
        fb::Status st;
        try {
            if (commit)
                h->commit(&st);
            else
                h->rollback(&st);
        } catch (const FbException &) {
            h->release();
            throw;
        }
    });
}

} // namespace db
