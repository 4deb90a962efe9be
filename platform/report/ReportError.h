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

// An expression longer or deeper than the engine takes (Expression::kMaxDepth,
// kMaxExpressionLength): such a template is refused as it is loaded.
class ExpressionLimitError : public ReportError
{
public:
    using ReportError::ReportError;
};

} // namespace report
