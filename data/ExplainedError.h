#pragma once

#include <QString>

#include <stdexcept>

namespace data {

// A failure told as a Turkish sentence for the user, with the database's or a
// tool's own words as detail (shown under it).
class ExplainedError : public std::runtime_error
{
public:
    ExplainedError(const QString &sentence, const QString &detail)
        : std::runtime_error((detail.isEmpty() ? sentence : sentence + u'\n' + detail).toStdString()), sentence(sentence),
          detail(detail)
    {
    }
    QString sentence;
    QString detail;
};

} // namespace data
