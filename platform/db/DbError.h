#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database client or server reaches the program as this
// exception. `what()` and `text()` carry the server's own message; the
// application's event loop shows it in the standard error box.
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

private:
    QString m_text;
    int m_sqlCode;
    QString m_sqlState;
    long m_gdsCode;
};

} // namespace db
