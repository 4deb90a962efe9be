// A report text's bytes: the parser gives an expression or a ReportError,
// and evaluating what it gives, aggregates included, fails only with a
// ReportError.

#include "Expression.h"
#include "FuzzCheck.h"
#include "ReportError.h"

#include "Decimal.h"

#include <QByteArray>
#include <QDate>

#include <cstddef>
#include <cstdint>

namespace {

// Fields answer by the length of their name: text, a whole number, an
// exact amount, a date or NULL. The names the engine knows answer, others fail.
class Context : public report::EvalContext
{
public:
    QVariant field(const QString &dataset, const QString &field) override
    {
        switch ((dataset.size() + field.size()) % 5) {
        case 0:
            return QStringLiteral("İPEK TEKSTİL");
        case 1:
            return 42;
        case 2:
            return QVariant::fromValue(db::Decimal(-123456, 2));
        case 3:
            return QDate(2024, 2, 29);
        default:
            return {};
        }
    }
    QVariant name(const QString &name) override
    {
        if (name.compare(QStringLiteral("Page#"), Qt::CaseInsensitive) == 0)
            return 3;
        if (name.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
            return QDate(2024, 1, 1);
        throw report::ReportError(QStringLiteral("Bilinmeyen ad: %1").arg(name));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Context context;
    try {
        const auto expression = report::Expression::parse(text);
        for (report::Aggregate *a : expression->aggregates()) {
            a->reset();
            a->add(context);
            a->add(context);
        }
        expression->evaluate(context);
    } catch (const report::ReportError &) {
    }
    try {
        const report::TextTemplate tt = report::TextTemplate::parse(text);
        tt.evaluate(context, [](const QVariant &v) { return v.toString(); });
    } catch (const report::ReportError &) {
    }
    return 0;
}
