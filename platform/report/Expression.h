#pragma once
// Expressions inside the brackets of a report text: field references
// (Fr_Rapor_Ust."UNVANI"), names ([Page#], [Date], or whatever the report's
// variables hook answers), numbers, 'quoted text', + - * / with exact
// decimals where both sides are exact, comparisons (an empty value, NULL or
// blank text, equals ''), AND / OR / NOT, IIF, ISEMPTY and the aggregates
// SUM, COUNT, MIN, MAX, AVG and RUNSUM. An aggregate holds its own running
// state; the report engine feeds it rows and resets it.

#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

// What an expression reads from the running report.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const QString &dataset, const QString &field) = 0;
    // A name that is not a field; throws ReportError when nothing answers it.
    virtual QVariant name(const QString &name) = 0;
};

enum class AggregateFunc { Sum, Count, Min, Max, Avg, RunSum };

struct Node;

struct Aggregate
{
    AggregateFunc func = AggregateFunc::Sum;
    const Node *argument = nullptr; // null for COUNT()
    QSet<QString> datasets;         // datasets the argument reads, in upper case

    // Running state.
    QVariant sum;
    qint64 count = 0;
    QVariant min, max;

    void reset();
    void add(EvalContext &context);
    QVariant result() const;
};

class Expression
{
public:
    // Longest expression text and deepest nesting (parentheses, signs, NOT,
    // calls, and the levels of a chain of operators) a template may use.
    static constexpr int kMaxExpressionLength = 4000;
    static constexpr int kMaxDepth = 200;

    // Throws ReportError naming the expression on a syntax error.
    static std::shared_ptr<Expression> parse(const QString &text);
    ~Expression();

    QVariant evaluate(EvalContext &context) const;
    const QString &text() const { return m_text; }
    const std::vector<Aggregate *> &aggregates() const { return m_aggregates; }

private:
    Expression() = default;
    friend class Parser;
    friend class TextTemplate;
    QString m_text;
    std::unique_ptr<Node> m_root;
    std::vector<Aggregate *> m_aggregates;
};

// Plain text with bracketed expressions: "Sayfa [Page#] / [TotalPages#]".
class TextTemplate
{
public:
    static TextTemplate parse(const QString &text);
    bool isPlain() const { return m_parts.size() <= 1 && (m_parts.empty() || !m_parts.front().expression); }
    // Each expression's value goes through `display` into the text.
    template <typename Display>
    QString evaluate(EvalContext &context, Display display) const
    {
        QString out;
        for (const auto &p : m_parts)
            out += p.expression ? display(p.expression->evaluate(context)) : p.literal;
        return out;
    }
    std::vector<Aggregate *> aggregates() const;
    bool mentionsName(const QString &name) const;
    // Whether every bracket that mentions `name` is that name alone ("[TotalPages#]",
    // not "[TotalPages# - 1]"), so that its text can be filled in afterwards.
    bool nameStandsAlone(const QString &name) const;

private:
    struct Part
    {
        QString literal;
        std::shared_ptr<Expression> expression;
    };
    std::vector<Part> m_parts;
};

namespace values {
// NULL, or text of blanks only.
bool isEmpty(const QVariant &v);
// Equality of report values: empty values are all equal, else db::values::equal.
bool same(const QVariant &a, const QVariant &b);
// Arithmetic on report values: exact (db::Decimal) when both sides are whole
// numbers or decimals, NULL counting as zero; '+' joins text.
QVariant add(const QVariant &a, const QVariant &b);
QVariant subtract(const QVariant &a, const QVariant &b);
QVariant multiply(const QVariant &a, const QVariant &b);
QVariant divide(const QVariant &a, const QVariant &b);
bool truth(const QVariant &v);
} // namespace values

} // namespace report
