#pragma once

#include <QObject>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// A long-lived read-committed transaction. It starts on first use;
// commitRetaining() and rollbackRetaining() make changes permanent or undo them
// while keeping the transaction (and its open cursors). It ends only when it is
// idle (commitIfIdle) or on request, and starts again on its next use.
class Transaction : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool write = true;
        bool recVersion = true;
        bool wait = false; // nowait: a lock conflict fails at once with the server's message
        // Snapshot (concurrency) instead of read committed: every statement sees the
        // database as it was when the transaction started, e.g. to copy a whole book.
        bool snapshot = false;
    };

    explicit Transaction(Database *database, QObject *parent = nullptr);
    Transaction(Database *database, const Options &options, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_database; }
    const Options &options() const { return m_options; }
    void setOptions(const Options &options) { m_options = options; }

    bool isActive() const { return m_handle != nullptr; }
    void start();
    void commitRetaining();
    void rollbackRetaining();
    // Something was written (a statement other than a select ran) since the last
    // commit or rollback.
    bool hasPendingWrites() const { return m_pendingWrites; }
    void notePendingWrite() { m_pendingWrites = true; }
    // An idle long-lived transaction holds back the server's garbage collection for
    // every user, and a commit retaining of a transaction that wrote nothing keeps
    // its number. So when nothing is pending and no cursor is half read, the
    // transaction ends; its next use starts a new one. Returns whether it ended.
    bool commitIfIdle();
    // Kept by Statement: cursors of this transaction not yet read to their end.
    void noteCursorOpened() { ++m_openCursors; }
    void noteCursorClosed() { --m_openCursors; }
    int openCursors() const { return m_openCursors; }
    // Ends the transaction; the next use starts a new one. When the server refuses,
    // the transaction stays as it was, to be tried again or rolled back.
    void commit();
    void rollback();

    // The running transaction, started if needed.
    Firebird::ITransaction *handle();

    // Runs one statement that returns no rows, its text as it stands: nothing in it
    // is taken for a parameter name, so a trigger or procedure body keeps its
    // `:VARIABLE` references.
    void executeImmediate(const QString &sql);

Q_SIGNALS:
    // Before a hard end: open cursors of this transaction stop being readable.
    void aboutToEnd();
    void committed();
    void rolledBack();

private:
    void end(bool commit);
    void abandon();

    Database *m_database;
    Options m_options;
    Firebird::ITransaction *m_handle = nullptr;
    bool m_pendingWrites = false;
    int m_openCursors = 0;
};

} // namespace db
