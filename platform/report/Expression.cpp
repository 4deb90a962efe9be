/*
 * Parses report expressions into a tree of Node values by recursive descent and evaluates that
 * tree against an EvalContext, which supplies field and name values. Arithmetic stays in
 * db::Decimal while both operands are exact (integers, booleans, NULL or Decimal) and falls back
 * to double otherwise; division always yields a double. Each aggregate call becomes an Aggregate
 * registered with its Expression: reset starts a new accumulation, add feeds it one row at a time,
 * and evaluating the node reads its result. TextTemplate splits a text into literal runs and
 * bracketed expressions parsed the same way.
 */
#include "Expression.h"
#include "ReportError.h"

#include "Decimal.h"
#include "Values.h"

#include <QDate>
#include <QDateTime>

namespace report {

// And, Or and Not are kinds of their own rather than binary operators because they test truth and
// can stop early; only Binary reads op.
enum class NodeKind { Literal, Field, Name, Negate, Not, Binary, And, Or, Iif, IsEmpty, Aggregate };
enum class BinaryOp { Add, Subtract, Multiply, Divide, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// Which fields matter depends on kind: value for Literal, first and second for Field, first for
// Name, aggregate for Aggregate, whose argument is children[0].
struct Node
{
    NodeKind kind = NodeKind::Literal;
    QVariant value;
    QString first, second; // field: dataset and field; name: the name
    BinaryOp op = BinaryOp::Add;
    std::vector<std::unique_ptr<Node>> children;
    std::unique_ptr<Aggregate> aggregate;
    int height = 1; // levels of the tree from this node down; evaluation recurses this deep
};

// Declared ahead because Aggregate::add evaluates its argument before the evaluator is defined.
QVariant evaluateNode(const Node &node, EvalContext &context);

namespace values {

namespace {

// NULL counts as exact so it joins decimal arithmetic as the default Decimal; doubles, dates and
// any other type force double arithmetic.
bool isExact(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return db::values::isNull(v) || v.typeId() == qMetaTypeId<db::Decimal>();
    }
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

[[noreturn]] void overflow()
{
    throw ReportError(QStringLiteral("Rapor hesabında sayı taşması."));
}

// NULL becomes the default Decimal, the same value Negate subtracts from, so NULL + 5 gives 5.
db::Decimal exact(const QVariant &v)
{
    return db::values::isNull(v) ? db::Decimal() : db::values::toDecimal(v);
}

// Brings both to the larger scale.
std::pair<db::Decimal, db::Decimal> aligned(const QVariant &a, const QVariant &b)
{
    // Example: 1.5 (15 at scale 1) and 2 (2 at scale 0) become 15 and 20 at scale 1. A rescale
    // that no longer fits throws overflow_error, reported as a ReportError.
    const db::Decimal x = exact(a), y = exact(b);
    const int scale = std::max(x.scale(), y.scale());
    try {
        return {x.rescaled(scale), y.rescaled(scale)};
    } catch (const std::overflow_error &) {
        overflow();
    }
}

// units arrives as a sum, difference or product of two qint64 values, which __int128 holds without
// overflow; only the final result must fit a qint64.
QVariant fromDecimal(__int128 units, int scale)
{
    // Keep at most 9 places, rounding half away from zero.
    while (scale > 9) {
        // Example: 12345 at scale 10 drops its 5 and rounds up to 1235 at scale 9; a negative
        // value leaves a negative remainder, hence the second test.
        const __int128 rest = units % 10;
        units /= 10;
        if (rest >= 5)
            ++units;
        else if (rest <= -5)
            --units;
        --scale;
    }
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        overflow();
    return QVariant::fromValue(db::Decimal(qint64(units), scale));
}

} // namespace

QVariant add(const QVariant &a, const QVariant &b)
{
    // Text on either side makes + concatenate the text forms of both values, so a label plus a
    // number joins instead of failing.
    if (isText(a) || isText(b))
        return db::values::toText(a) + db::values::toText(b);
    if (isExact(a) && isExact(b)) {
        const auto [x, y] = aligned(a, b);
        return fromDecimal(__int128(x.units()) + y.units(), x.scale());
    }
    // Mixed operands, such as a Decimal and a double, are added as doubles.
    return db::values::toDouble(a) + db::values::toDouble(b);
}

QVariant subtract(const QVariant &a, const QVariant &b)
{
    if (isExact(a) && isExact(b)) {
        const auto [x, y] = aligned(a, b);
        return fromDecimal(__int128(x.units()) - y.units(), x.scale());
    }
    return db::values::toDouble(a) - db::values::toDouble(b);
}

QVariant multiply(const QVariant &a, const QVariant &b)
{
    if (isExact(a) && isExact(b)) {
        const db::Decimal x = exact(a), y = exact(b);
        // Scales add up: 1.5 times 2.25 is 15 times 225 = 3375 at scale 3, that is 3.375, trimmed
        // to nine places by fromDecimal if needed.
        return fromDecimal(__int128(x.units()) * y.units(), x.scale() + y.scale());
    }
    return db::values::toDouble(a) * db::values::toDouble(b);
}

QVariant divide(const QVariant &a, const QVariant &b)
{
    // Always in double, even for two decimals; a zero divisor throws instead of giving infinity.
    const double divisor = db::values::toDouble(b);
    if (divisor == 0)
        throw ReportError(QStringLiteral("Rapor hesabında sıfıra bölme."));
    return db::values::toDouble(a) / divisor;
}

bool truth(const QVariant &v)
{
    // NULL is false, text is true when non-empty and numbers when non-zero.
    if (db::values::isNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isText(v))
        return !v.toString().isEmpty();
    if (isExact(v))
        return !exact(v).isZero();
    return db::values::toDouble(v) != 0;
}

bool isEmpty(const QVariant &v)
{
    // Whitespace-only text counts as empty, like NULL.
    return db::values::isNull(v) || (isText(v) && v.toString().trimmed().isEmpty());
}

bool same(const QVariant &a, const QVariant &b)
{
    // A field left empty reads as NULL in one row and as '' in another: both are "nothing".
    if (isEmpty(a) && isEmpty(b))
        return true;
    return db::values::equal(a, b);
}

} // namespace values

// ------------------------------------------------------------------ aggregates

void Aggregate::reset()
{
    // Clears the running state so the same aggregate can start a new accumulation.
    sum = QVariant();
    count = 0;
    min = max = QVariant();
}

void Aggregate::add(EvalContext &context)
{
    // COUNT() with no argument counts every row; with an argument, NULL values are skipped
    // entirely, so COUNT(x) counts non-null x and MIN and MAX ignore NULLs.
    if (!argument) {
        ++count;
        return;
    }
    const QVariant v = evaluateNode(*argument, context);
    if (db::values::isNull(v))
        return;
    ++count;
    // The first value is added to the default Decimal so a sum of exact values stays a Decimal,
    // while a double value turns the sum into a double.
    if (func == AggregateFunc::Sum || func == AggregateFunc::RunSum || func == AggregateFunc::Avg)
        sum = db::values::isNull(sum) ? values::add(QVariant::fromValue(db::Decimal()), v) : values::add(sum, v);
    // Min and max are tracked for every function, not only MIN and MAX, using db::values::compare.
    if (db::values::isNull(min) || db::values::compare(v, min) < 0)
        min = v;
    if (db::values::isNull(max) || db::values::compare(v, max) > 0)
        max = v;
}

QVariant Aggregate::result() const
{
    // With no non-null values, SUM and RUNSUM give the default Decimal while MIN, MAX and AVG give
    // NULL; COUNT gives its count as a whole Decimal.
    switch (func) {
    case AggregateFunc::Count:
        return QVariant::fromValue(db::Decimal(count, 0));
    case AggregateFunc::Sum:
    case AggregateFunc::RunSum:
        return db::values::isNull(sum) ? QVariant::fromValue(db::Decimal()) : sum;
    case AggregateFunc::Min:
        return min;
    case AggregateFunc::Max:
        return max;
    case AggregateFunc::Avg:
        // AVG divides in double, like the / operator.
        return count ? QVariant(db::values::toDouble(sum) / double(count)) : QVariant();
    }
    return {};
}

// ------------------------------------------------------------------ evaluation

QVariant evaluateNode(const Node &node, EvalContext &context)
{
    switch (node.kind) {
    case NodeKind::Literal:
        return node.value;
    case NodeKind::Field:
        return context.field(node.first, node.second);
    case NodeKind::Name:
        return context.name(node.first);
    case NodeKind::Negate:
        // Negation is computed as zero minus the value so an exact value stays exact.
        return values::subtract(QVariant::fromValue(db::Decimal()), evaluateNode(*node.children[0], context));
    case NodeKind::Not:
        return !values::truth(evaluateNode(*node.children[0], context));
    case NodeKind::And:
        // C++ && and || skip the right operand when the left decides, so FALSE AND 1/0 does not
        // throw.
        return values::truth(evaluateNode(*node.children[0], context))
               && values::truth(evaluateNode(*node.children[1], context));
    case NodeKind::Or:
        return values::truth(evaluateNode(*node.children[0], context))
               || values::truth(evaluateNode(*node.children[1], context));
    case NodeKind::Iif:
        // Only the chosen branch is evaluated.
        return values::truth(evaluateNode(*node.children[0], context)) ? evaluateNode(*node.children[1], context)
                                                                         : evaluateNode(*node.children[2], context);
    case NodeKind::IsEmpty:
        return values::isEmpty(evaluateNode(*node.children[0], context));
    case NodeKind::Aggregate:
        // The argument is not evaluated here: its values were accumulated row by row through
        // Aggregate::add.
        return node.aggregate->result();
    case NodeKind::Binary: {
        const QVariant a = evaluateNode(*node.children[0], context);
        const QVariant b = evaluateNode(*node.children[1], context);
        switch (node.op) {
        case BinaryOp::Add: return values::add(a, b);
        case BinaryOp::Subtract: return values::subtract(a, b);
        case BinaryOp::Multiply: return values::multiply(a, b);
        case BinaryOp::Divide: return values::divide(a, b);
        // = and <> use same, so NULL equals empty text; the orderings use db::values::compare
        // directly.
        case BinaryOp::Equal: return values::same(a, b);
        case BinaryOp::NotEqual: return !values::same(a, b);
        case BinaryOp::Less: return db::values::compare(a, b) < 0;
        case BinaryOp::Greater: return db::values::compare(a, b) > 0;
        case BinaryOp::LessEqual: return db::values::compare(a, b) <= 0;
        case BinaryOp::GreaterEqual: return db::values::compare(a, b) >= 0;
        }
    }
    }
    return {};
}

// ------------------------------------------------------------------ parsing

class Parser
{
public:
    // Holds a reference to the text, which Expression::parse keeps alive for the parser's whole
    // life.
    explicit Parser(const QString &text) : s(text) {}

    std::shared_ptr<Expression> run()
    {
        // Length is checked before any parsing, so an oversized text is rejected without being
        // walked.
        if (s.size() > Expression::kMaxExpressionLength)
            tooBig(QStringLiteral("ifade %1 karakterden uzun olamaz").arg(Expression::kMaxExpressionLength));
        auto expr = std::shared_ptr<Expression>(new Expression);
        // call() registers each aggregate it builds with this expression through m_target.
        m_target = expr.get();
        expr->m_text = s;
        expr->m_root = orExpr();
        skipSpace();
        // Anything left after a full expression is an error, such as the third operand in a < b <
        // c.
        if (i < s.size())
            fail(QStringLiteral("fazladan \"%1\"").arg(s.mid(i)));
        return expr;
    }

private:
    QString message(const QString &why) const
    {
        // A runaway expression is not quoted whole: the message names its start.
        const QString shown = s.size() > 80 ? s.left(80) + QStringLiteral("…") : s;
        return QStringLiteral("Rapor ifadesi hatalı: [%1] (%2)").arg(shown, why);
    }

    [[noreturn]] void fail(const QString &why) const { throw ReportError(message(why)); }
    [[noreturn]] void tooBig(const QString &why) const { throw ExpressionLimitError(message(why)); }

    // Parsing recurses for every parenthesis, sign, NOT and function call, and
    // evaluation for every level of the tree: both are bounded, so that a
    // template cannot exhaust the stack.
    class Nesting
    {
    public:
        explicit Nesting(Parser &p) : m_p(p)
        {
            // Parentheses and unary plus add no node, so tree height alone would not bound their
            // recursion; the destructor lowers the count again when the guard leaves scope.
            if (++m_p.m_nesting > Expression::kMaxDepth)
                m_p.tooBig(QStringLiteral("ifade %1 düzeyden derin olamaz").arg(Expression::kMaxDepth));
        }
        ~Nesting() { --m_p.m_nesting; }

    private:
        Parser &m_p;
    };

    void skipSpace()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }

    bool isNameChar(QChar c) const { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

    // Consumes `token` (a symbol, or a keyword matched whole and ignoring case).
    bool take(const QString &token)
    {
        skipSpace();
        if (s.mid(i, token.size()).compare(token, Qt::CaseInsensitive) != 0)
            return false;
        // A keyword must end at a non-name character, so OR does not match the start of ORDER;
        // symbols need no such check.
        if (token[0].isLetter() && i + token.size() < s.size() && isNameChar(s[i + token.size()]))
            return false;
        i += token.size();
        return true;
    }

    void expect(const QString &token)
    {
        if (!take(token))
            fail(QStringLiteral("\"%1\" bekleniyordu").arg(token));
    }

    std::unique_ptr<Node> make(NodeKind kind, std::unique_ptr<Node> a = {}, std::unique_ptr<Node> b = {})
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        if (a)
            n->children.push_back(std::move(a));
        if (b)
            n->children.push_back(std::move(b));
        grown(*n);
        return n;
    }

    void grown(Node &n)
    {
        for (const auto &c : n.children)
            n.height = std::max(n.height, c->height + 1);
        if (n.height > Expression::kMaxDepth)
            tooBig(QStringLiteral("ifade %1 düzeyden derin olamaz").arg(Expression::kMaxDepth));
    }

    std::unique_ptr<Node> binary(BinaryOp op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = make(NodeKind::Binary, std::move(a), std::move(b));
        n->op = op;
        return n;
    }

    // Precedence from loosest: OR, AND, NOT, one comparison, plus and minus, times and divide,
    // unary sign, primary; the loops build left-associative trees, so 5 - 2 - 1 is (5 - 2) - 1.
    std::unique_ptr<Node> orExpr()
    {
        auto left = andExpr();
        while (take(QStringLiteral("OR")))
            left = make(NodeKind::Or, std::move(left), andExpr());
        return left;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto left = notExpr();
        while (take(QStringLiteral("AND")))
            left = make(NodeKind::And, std::move(left), notExpr());
        return left;
    }

    std::unique_ptr<Node> notExpr()
    {
        if (take(QStringLiteral("NOT"))) {
            Nesting nesting(*this);
            return make(NodeKind::Not, notExpr());
        }
        return comparison();
    }

    std::unique_ptr<Node> comparison()
    {
        auto left = additive();
        static const std::pair<const char16_t *, BinaryOp> ops[] = {
            {u"<>", BinaryOp::NotEqual}, {u"<=", BinaryOp::LessEqual}, {u">=", BinaryOp::GreaterEqual},
            {u"=", BinaryOp::Equal},     {u"<", BinaryOp::Less},       {u">", BinaryOp::Greater},
        };
        // Two-character operators are tried first so that <> is not read as < followed by >; the
        // right side is additive, so only one comparison is taken per level.
        for (const auto &[token, op] : ops)
            if (take(QString::fromUtf16(token)))
                return binary(op, std::move(left), additive());
        return left;
    }

    std::unique_ptr<Node> additive()
    {
        auto left = multiplicative();
        for (;;) {
            if (take(QStringLiteral("+")))
                left = binary(BinaryOp::Add, std::move(left), multiplicative());
            else if (take(QStringLiteral("-")))
                left = binary(BinaryOp::Subtract, std::move(left), multiplicative());
            else
                return left;
        }
    }

    std::unique_ptr<Node> multiplicative()
    {
        auto left = unary();
        for (;;) {
            if (take(QStringLiteral("*")))
                left = binary(BinaryOp::Multiply, std::move(left), unary());
            else if (take(QStringLiteral("/")))
                left = binary(BinaryOp::Divide, std::move(left), unary());
            else
                return left;
        }
    }

    std::unique_ptr<Node> unary()
    {
        // Each sign recurses, so --x nests two Negate nodes; unary plus adds no node.
        if (take(QStringLiteral("-"))) {
            Nesting nesting(*this);
            return make(NodeKind::Negate, unary());
        }
        if (take(QStringLiteral("+"))) {
            Nesting nesting(*this);
            return unary();
        }
        return primary();
    }

    // Called with i on the opening quote; a doubled quote inside stands for one, so 'it''s' reads
    // as it's.
    QString quoted(QChar quote)
    {
        QString out;
        ++i;
        for (;;) {
            if (i >= s.size())
                fail(QStringLiteral("kapanmamış tırnak"));
            if (s[i] == quote) {
                if (i + 1 < s.size() && s[i + 1] == quote) {
                    out += quote;
                    i += 2;
                    continue;
                }
                ++i;
                return out;
            }
            out += s[i++];
        }
    }

    QString name()
    {
        skipSpace();
        const int start = i;
        // Letters, digits, _ and # make a name; an empty result means no name starts here.
        while (i < s.size() && isNameChar(s[i]))
            ++i;
        return s.mid(start, i - start);
    }

    std::unique_ptr<Node> primary()
    {
        skipSpace();
        if (i >= s.size())
            fail(QStringLiteral("ifade eksik"));
        const QChar c = s[i];
        if (c == u'(') {
            Nesting nesting(*this);
            ++i;
            auto inner = orExpr();
            expect(QStringLiteral(")"));
            return inner;
        }
        if (c == u'\'' || c == u'"') {
            auto n = make(NodeKind::Literal);
            n->value = quoted(c);
            return n;
        }
        if (c.isDigit()) {
            // Digits and dots are gathered greedily and Decimal::parse judges the whole, so 1.2.3
            // fails; a number has to start with a digit.
            const int start = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            const auto d = db::Decimal::parse(QStringView(s).mid(start, i - start));
            if (!d)
                fail(QStringLiteral("sayı okunamadı"));
            auto n = make(NodeKind::Literal);
            n->value = QVariant::fromValue(*d);
            return n;
        }
        const QString id = name();
        if (id.isEmpty())
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(c));
        skipSpace();
        // A field reference is dataset.field; the field name may instead be in double quotes,
        // which lets it hold spaces and other characters.
        if (i < s.size() && s[i] == u'.') {
            ++i;
            skipSpace();
            auto n = make(NodeKind::Field);
            n->first = id;
            n->second = (i < s.size() && s[i] == u'"') ? quoted(u'"') : name();
            if (n->second.isEmpty())
                fail(QStringLiteral("alan adı eksik"));
            return n;
        }
        // A name followed by an opening parenthesis is always a function call, even TRUE(...).
        if (i < s.size() && s[i] == u'(')
            return call(id);
        // TRUE and FALSE become booleans only when followed by neither a dot nor a parenthesis.
        if (id.compare(u"TRUE", Qt::CaseInsensitive) == 0 || id.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
            auto n = make(NodeKind::Literal);
            n->value = id.compare(u"TRUE", Qt::CaseInsensitive) == 0;
            return n;
        }
        // Any other bare identifier is resolved through EvalContext::name at evaluation.
        auto n = make(NodeKind::Name);
        n->first = id;
        return n;
    }

    std::unique_ptr<Node> call(const QString &function)
    {
        Nesting nesting(*this);
        ++i; // '('
        std::vector<std::unique_ptr<Node>> args;
        // An empty argument list is accepted here and rejected below by each function that needs
        // arguments.
        if (!take(QStringLiteral(")"))) {
            do
                args.push_back(orExpr());
            while (take(QStringLiteral(",")));
            expect(QStringLiteral(")"));
        }
        const QString f = function.toUpper();
        if (f == u"IIF") {
            if (args.size() != 3)
                fail(QStringLiteral("IIF üç değer alır"));
            auto n = make(NodeKind::Iif);
            // make takes at most two children, so the three IIF arguments are moved in and the
            // height checked separately.
            n->children = std::move(args);
            grown(*n);
            return n;
        }
        if (f == u"ISEMPTY") {
            if (args.size() != 1)
                fail(QStringLiteral("ISEMPTY bir değer alır"));
            return make(NodeKind::IsEmpty, std::move(args[0]));
        }
        static const std::pair<const char16_t *, AggregateFunc> aggregates[] = {
            {u"SUM", AggregateFunc::Sum}, {u"COUNT", AggregateFunc::Count}, {u"MIN", AggregateFunc::Min},
            {u"MAX", AggregateFunc::Max}, {u"AVG", AggregateFunc::Avg},     {u"RUNSUM", AggregateFunc::RunSum},
        };
        for (const auto &[fname, func] : aggregates) {
            if (f != QStringView(fname))
                continue;
            // Aggregates take at most one argument, and only COUNT may have none.
            if (args.size() > 1 || (args.empty() && func != AggregateFunc::Count))
                fail(QStringLiteral("%1 bir değer alır").arg(f));
            auto n = make(NodeKind::Aggregate);
            n->aggregate = std::make_unique<Aggregate>();
            n->aggregate->func = func;
            if (!args.empty()) {
                // The upper-cased dataset names the argument reads are recorded; SUM(a.x * b.y)
                // records A and B.
                collectDatasets(*args[0], n->aggregate->datasets);
                n->children = std::move(args);
                // argument points into children, owned by this node, as does the Aggregate pushed
                // below.
                n->aggregate->argument = n->children[0].get();
                grown(*n);
            }
            m_target->m_aggregates.push_back(n->aggregate.get());
            return n;
        }
        fail(QStringLiteral("bilinmeyen işlev %1").arg(function));
    }

    // Walks the whole subtree, so datasets used inside nested calls are recorded too.
    static void collectDatasets(const Node &n, QSet<QString> &out)
    {
        if (n.kind == NodeKind::Field)
            out.insert(n.first.toUpper());
        for (const auto &c : n.children)
            collectDatasets(*c, out);
    }

    const QString &s;
    int i = 0;
    int m_nesting = 0;
    Expression *m_target = nullptr;
};

std::shared_ptr<Expression> Expression::parse(const QString &text)
{
    return Parser(text).run();
}

Expression::~Expression() = default;

QVariant Expression::evaluate(EvalContext &context) const
{
    // Recursion depth equals the tree height, which parsing capped at kMaxDepth.
    return evaluateNode(*m_root, context);
}

namespace {

// Case-insensitive search for a bare Name node anywhere in the tree.
bool hasName(const Node &n, const QString &name)
{
    if (n.kind == NodeKind::Name && n.first.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto &c : n.children)
        if (hasName(*c, name))
            return true;
    return false;
}

} // namespace

// Splits text into literal runs and bracketed expressions: "Total: [SUM(x)] TL" gives the literal
// "Total: ", the expression SUM(x) and the literal " TL".
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quotes and inner brackets.
        int depth = 0;
        int j = i;
        QChar quote;
        // Brackets inside quotes are ignored, so [IIF(a, '[', b)] closes at its final bracket;
        // depth lets nested brackets close in pairs.
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) { // no closing bracket: plain text
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            t.m_parts.push_back({literal, nullptr});
        literal.clear();
        // A parse error in any part throws and no template is returned; [] throws as well, since
        // an empty expression is incomplete.
        t.m_parts.push_back({QString(), Expression::parse(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, nullptr});
    return t;
}

// Gathers the aggregates of every expression part, in text order.
std::vector<Aggregate *> TextTemplate::aggregates() const
{
    std::vector<Aggregate *> out;
    for (const auto &p : m_parts)
        if (p.expression)
            out.insert(out.end(), p.expression->aggregates().begin(), p.expression->aggregates().end());
    return out;
}

bool TextTemplate::mentionsName(const QString &name) const
{
    for (const auto &p : m_parts)
        if (p.expression && hasName(*p.expression->m_root, name))
            return true;
    return false;
}

// True when every part that mentions the name is exactly that bare name, and also when no part
// mentions it: [Page] passes, [Page + 1] does not.
bool TextTemplate::nameStandsAlone(const QString &name) const
{
    for (const auto &p : m_parts) {
        if (!p.expression || !hasName(*p.expression->m_root, name))
            continue;
        const Node &root = *p.expression->m_root;
        if (root.kind != NodeKind::Name || root.first.compare(name, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace report
