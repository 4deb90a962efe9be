/*
 * Holds a database failure's text and codes, and turns the engine's gds code into a kind of
 * failure and a sentence for the user. `sentence()` checks lost connection, erased row and lock
 * conflict first, then maps the remaining codes. ConflictError is a DbError with a fixed sentence
 * and an optional RowConflict. `keepSlotError` and `rethrowSlotError` hold the first exception
 * raised in a slot, per thread, until a caller rethrows it.
 */
#include "DbError.h"

#include <ibase.h>

namespace db {

// The text is kept as a QString beside the std::string copy that `what()` returns, so non-ASCII
// server text survives unchanged.
DbError::DbError(const QString &text, int sqlCode, const QString &sqlState, long gdsCode)
    : std::runtime_error(text.toStdString()), m_text(text), m_sqlCode(sqlCode),
      m_sqlState(sqlState), m_gdsCode(gdsCode)
{
}

bool DbError::isLockConflict() const
{
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_update_conflict || m_gdsCode == isc_deadlock;
}

bool DbError::isConnectionLost() const
{
    switch (m_gdsCode) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_shutdown:
    case isc_att_shutdown:
        return true;
    default:
        return false;
    }
}

QString DbError::exceptionMessage() const
{
    if (m_gdsCode != isc_except)
        return {};
    // The server's lines: "exception N", the exception's name, its message, where it was raised.
    const QStringList lines = m_text.split(u'\n');
    // The loop stops one line short because the message is the line after the name. For example,
    // lines "-E_X" and "-Stok yok" give "Stok yok". With no "E_" name, the result is empty.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QString name = lines[i].trimmed();
        if (name.startsWith(u'-'))
            name.remove(0, 1);
        if (name.startsWith(QLatin1String("E_"))) {
            QString message = lines[i + 1].trimmed();
            if (message.startsWith(u'-'))
                message.remove(0, 1);
            return message;
        }
    }
    return {};
}

bool DbError::isRowErased() const
{
    // The engine raises it with the generic code and this text only.
    return m_gdsCode == isc_random && m_text.contains(QLatin1String("erased record"), Qt::CaseInsensitive);
}

// When `fromServer()` is false, the text is returned as written. Otherwise the order of checks
// decides which sentence wins for a code that fits several cases.
QString DbError::sentence() const
{
    if (!fromServer())
        return m_text;
    // isc_net_connect_err is not a lost connection in `isConnectionLost()`, but it gets the same
    // sentence here.
    if (isConnectionLost() || m_gdsCode == isc_net_connect_err)
        return QStringLiteral("Veritabanı sunucusuyla bağlantı kurulamadı ya da bağlantı koptu. "
                              "Sunucunun çalıştığını ve ağ bağlantısını denetleyin.");
    // An erased row reads to the user exactly as a failed write conflict does.
    if (isRowErased())
        return ConflictError().sentence();
    if (isLockConflict())
        return QStringLiteral("Bu kayıt şu anda başka bir kullanıcı tarafından değiştiriliyor. "
                              "Lütfen biraz sonra yeniden deneyin.");
    switch (m_gdsCode) {
    case isc_except:
        // The database's own rules raise exceptions whose message is a Turkish sentence.
        if (const QString message = exceptionMessage(); !message.isEmpty())
            return message;
        return QStringLiteral("Veritabanı işlemi tamamlanamadı.");
    case isc_foreign_key:
        return QStringLiteral("Bu kayda başka kayıtlar bağlı olduğu için işlem yapılamadı.");
    case isc_no_dup:
    case isc_unique_key_violation:
        return QStringLiteral("Aynı değerlere sahip bir kayıt zaten var.");
    case isc_arith_except:
    case isc_string_truncation:
        return QStringLiteral("Girilen değer alana sığmıyor: metin çok uzun ya da sayı çok büyük.");
    case isc_not_valid:
    case isc_check_constraint:
        return QStringLiteral("Girilen değer bu alan için geçerli değil.");
    case isc_login:
        return QStringLiteral("Veritabanına bağlanılamadı: kullanıcı adı ya da şifre yanlış.");
    case isc_no_priv:
        return QStringLiteral("Bu işlem için veritabanında yetkiniz yok.");
    case isc_io_error:
    case isc_io_open_err:
    case isc_io_create_err:
    case isc_bad_db_format:
    case isc_sys_request:
    case isc_unavailable:
        return QStringLiteral("Veritabanı dosyası açılamadı ya da okunamadı.");
    default:
        return QStringLiteral("Veritabanı işlemi tamamlanamadı.");
    }
}

ConflictError::ConflictError()
    : DbError(QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş ya da silinmiş. "
                             "Liste yeniden okunuyor."))
{
}

// Delegates to the default constructor for the fixed sentence, then stores the conflict.
ConflictError::ConflictError(RowConflict conflict) : ConflictError()
{
    m_conflict = std::move(conflict);
}

// Column names match case-insensitively and the first match wins. An empty result means the edit
// did not change that column.
std::optional<QVariant> RowConflict::ownValue(const QString &column) const
{
    for (const auto &[name, value] : ownChanges)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

namespace {
// thread_local, so a failure kept on one thread is never rethrown on another.
thread_local std::exception_ptr t_slotError;
}

void keepSlotError(std::exception_ptr error)
{
    // The first failure is the one to report; what follows from it adds nothing.
    if (!t_slotError)
        t_slotError = std::move(error);
}

void rethrowSlotError()
{
    if (!t_slotError)
        return;
    // The slot is cleared before rethrowing, so a second call returns quietly and a new failure
    // can be kept.
    std::exception_ptr error = std::move(t_slotError);
    t_slotError = nullptr;
    std::rethrow_exception(error);
}

} // namespace db
