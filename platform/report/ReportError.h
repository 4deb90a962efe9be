#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// A template that cannot be read or run; the message is meant for the user.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
