#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <utility>

#include <exception>
#include <optional>
#include <stdexcept>

namespace db {

// Every failure of the database client or server reaches the program as this
// exception. `what()` and `text()` carry the server's own message; `sentence()`
// says in Turkish what failed and what to do, for the user to read above it.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text, int sqlCode = 0, const QString &sqlState = {},
                     long gdsCode = 0);

    const QString &text() const { return m_text; }
    int sqlCode() const { return m_sqlCode; }
    const QString &sqlState() const { return m_sqlState; }
    // The first ISC error code of the status vector (0 for errors raised by this layer).
    long gdsCode() const { return m_gdsCode; }
    // True when the server or the client library raised it (its text is English detail).
    bool fromServer() const { return m_gdsCode != 0; }
    // What the user reads: errors of this layer are Turkish already; a server error
    // becomes a Turkish sentence by its kind, its own text going under it as detail.
    QString sentence() const;
    // The server's text for a server error, empty otherwise.
    QString detail() const { return fromServer() ? m_text : QString(); }
    // Another user holds or changed the row (lock conflict, update conflict, deadlock).
    bool isLockConflict() const;
    // The connection to the database is gone (network, server shut down, attachment ended).
    bool isConnectionLost() const;
    // An UPDATE or DELETE met a row another user deleted at that very moment
    // ("cannot update erased record"): the same situation as a write that reaches no row.
    bool isRowErased() const;
    // The message of an exception the database's own rules raised (empty for other errors).
    QString exceptionMessage() const;

private:
    QString m_text;
    int m_sqlCode;
    QString m_sqlState;
    long m_gdsCode;
};

// What stood between a write and its row: since the row was read, another user
// changed some of its columns or deleted it. Column names are upper case.
struct RowConflict
{
    bool rowGone = false;
    QStringList changedByOther;                   // stored now with another value than read
    QVector<std::pair<QString, QVariant>> ownChanges; // what the working copy had changed, with its values

    bool isChangedByOther(const QString &column) const { return changedByOther.contains(column.toUpper()); }
    // The working copy's value of a column it changed, or nothing.
    std::optional<QVariant> ownValue(const QString &column) const;
};

// An UPDATE or DELETE that reached no row: since it was read, another user changed
// the values being written or deleted the row. The dataset has re-read the row
// (or dropped it, when it is gone) and is browsing; `conflict()` says what differed.
class ConflictError : public DbError
{
public:
    ConflictError();
    explicit ConflictError(RowConflict conflict);
    const RowConflict &conflict() const { return m_conflict; }

private:
    RowConflict m_conflict;
};

// Slots connected to dataset signals must not let an exception unwind through Qt's
// signal machinery. `guardSlot` wraps a slot so that what it throws is kept; the
// dataset that emitted rethrows it once its emission returned.
void keepSlotError(std::exception_ptr error);
// Rethrows (and forgets) the error a guarded slot kept, if any.
void rethrowSlotError();

template<class F>
auto guardSlot(F slot)
{
    return [slot = std::move(slot)](auto &&...args) mutable {
        try {
            slot(std::forward<decltype(args)>(args)...);
        } catch (...) {
            keepSlotError(std::current_exception());
        }
    };
}

} // namespace db
