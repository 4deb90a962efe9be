/*
 * Scanners for SQL text that step over literals, quoted identifiers and comments through
 * skipQuoted and skipComment, so markers, terminators and keywords inside them are ignored.
 * parseNamedParameters turns `:NAME` into `?`, splitScript cuts a script at the terminator in
 * force, and splitOrderBy collects top-level words to find ORDER BY. None of them keeps state
 * between calls beyond their static regular expressions.
 */
#include "SqlText.h"

#include <QRegularExpression>
#include <QVector>

namespace db {

namespace {

bool isNameStart(QChar c)
{
    // A name starts with a letter or underscore; `$` is accepted only after the first character.
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just past a quoted run that starts at i (quote char at i), or past a comment.
int skipQuoted(const QString &s, int i, QChar quote)
{
    ++i;
    while (i < s.size()) {
        if (s[i] == quote) {
            // A doubled quote stands for one quote inside the run, so in 'it''s' the scan steps
            // over "''" and goes on.
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated run consumes the rest of the text.
    return i;
}

int skipComment(const QString &s, int i)
{
    // Returns i unchanged when no comment starts here; callers test for that. A line comment ends
    // after its newline, and an unterminated block comment runs to the end of the text.
    if (s.mid(i, 2) == QLatin1String("--")) {
        const int nl = s.indexOf(u'\n', i);
        return nl < 0 ? s.size() : nl + 1;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const int end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

} // namespace

ParsedSql parseNamedParameters(const QString &text)
{
    ParsedSql out;
    out.sql.reserve(text.size());
    // The body of an EXECUTE BLOCK is PSQL, whose ":name" are its own variables:
    // only the block's input parameters (before AS) are ours.
    static const QRegularExpression executeBlock(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const bool isBlock = executeBlock.match(text).hasMatch();
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // In a block, the first standalone AS outside literals and comments ends the parameter
        // scan. Its neighbours must not be name characters, so ALIAS does not match. The rest is
        // copied verbatim.
        if (isBlock && (c == u'A' || c == u'a') && i + 1 < text.size() && (text[i + 1] == u'S' || text[i + 1] == u's')
            && (i == 0 || !isNameChar(text[i - 1])) && (i + 2 >= text.size() || !isNameChar(text[i + 2]))) {
            out.sql += QStringView(text).mid(i);
            break;
        }
        if (c == u'\'' || c == u'"') {
            const int end = skipQuoted(text, i, c);
            out.sql += QStringView(text).mid(i, end - i);
            i = end;
        } else if ((c == u'-' || c == u'/') && skipComment(text, i) != i) {
            const int end = skipComment(text, i);
            out.sql += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < text.size() && isNameStart(text[i + 1])) {
            int j = i + 1;
            while (j < text.size() && isNameChar(text[j]))
                ++j;
            // Upper-cased, so :id and :ID bind the same value.
            out.paramNames << text.mid(i + 1, j - i - 1).toUpper();
            out.sql += u'?';
            i = j;
        } else if (c == u'?') {
            // A bare `?` is named by its 1-based position among all markers: "a = :X and b = ?"
            // gives names X and "2".
            out.paramNames << QString::number(out.paramNames.size() + 1);
            out.sql += c;
            ++i;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

QStringList splitScript(const QString &script)
{
    static const QRegularExpression clientOnly(
        QStringLiteral("^\\s*(SET\\s+AUTODDL|SET\\s+SQL\\s+DIALECT|SET\\s+NAMES|COMMIT|COMMIT\\s+WORK)\\b"),
        QRegularExpression::CaseInsensitiveOption);

    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    int i = 0;
    // Drops empty statements and the client-only commands; everything else is kept trimmed.
    auto flush = [&](const QString &stmt) {
        const QString trimmed = stmt.trimmed();
        if (trimmed.isEmpty())
            return;
        if (clientOnly.match(trimmed).hasMatch())
            return;
        statements << trimmed;
    };
    while (i < script.size()) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const int end = skipQuoted(script, i, c);
            current += QStringView(script).mid(i, end - i);
            i = end;
        } else if ((c == u'-' || c == u'/') && skipComment(script, i) != i) {
            const int end = skipComment(script, i);
            // Comments stay out of the statements; keep a line break so words do not join.
            current += u' ';
            i = end;
        } else if (QStringView(script).mid(i).startsWith(terminator)) {
            flush(current);
            current.clear();
            i += terminator.size();
        } else if (current.trimmed().isEmpty()
                   && QStringView(script).mid(i).startsWith(u"SET TERM", Qt::CaseInsensitive)) {
            // "SET TERM ^ ;" is itself ended by the terminator in force before it.
            const int end = script.indexOf(terminator, i);
            // With ";" in force, "SET TERM ^ ;" yields the text "SET TERM ^ ", split into SET,
            // TERM and ^, so the terminator becomes "^".
            const QStringList parts = script.mid(i, (end < 0 ? script.size() : end) - i).simplified().split(u' ');
            i = end < 0 ? script.size() : end + terminator.size();
            // With fewer than three words the terminator stays as it was.
            if (parts.size() >= 3)
                terminator = parts[2];
            current.clear();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement is kept even without a terminator.
    flush(current);
    return statements;
}

std::optional<SelectOrder> splitOrderBy(const QString &select)
{
    // The words at the statement's top level (outside parentheses, literals and
    // comments), upper case, with where each starts.
    struct Word
    {
        QString text;
        int start;
    };
    QVector<Word> words;
    // depth keeps words inside parentheses, such as subqueries, out of the list.
    int depth = 0;
    int i = 0;
    while (i < select.size()) {
        const QChar c = select[i];
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(select, i, c);
        } else if ((c == u'-' || c == u'/') && skipComment(select, i) != i) {
            i = skipComment(select, i);
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c == u';') {
            // A semicolon means more than one statement, which is refused.
            return std::nullopt;
        } else if (isNameStart(c) && (i == 0 || !isNameChar(select[i - 1])) && (i == 0 || select[i - 1] != u':')) {
            int j = i + 1;
            while (j < select.size() && isNameChar(select[j]))
                ++j;
            if (depth == 0)
                words.append({select.mid(i, j - i).toUpper(), i});
            i = j;
        } else {
            ++i;
        }
    }
    // Unbalanced parentheses, or a first word other than SELECT, refuse.
    if (depth != 0 || words.isEmpty() || words.first().text != QLatin1String("SELECT"))
        return std::nullopt;
    // Any top-level occurrence of these words refuses, FOR even without UPDATE, and WITH as well.
    static const QStringList refused = {QStringLiteral("FIRST"), QStringLiteral("SKIP"),   QStringLiteral("ROWS"),
                                        QStringLiteral("OFFSET"), QStringLiteral("FETCH"), QStringLiteral("UNION"),
                                        QStringLiteral("PLAN"),   QStringLiteral("FOR"),   QStringLiteral("WITH")};
    int orderAt = -1;
    for (int w = 0; w < words.size(); ++w) {
        if (refused.contains(words[w].text))
            return std::nullopt;
        if (words[w].text == QLatin1String("ORDER") && w + 1 < words.size() && words[w + 1].text == QLatin1String("BY")) {
            // A second top-level ORDER BY refuses.
            if (orderAt >= 0)
                return std::nullopt;
            orderAt = w;
        }
    }
    if (orderAt < 0)
        return SelectOrder{select.trimmed(), QString()};
    // The body ends where ORDER starts, and the keys start after the two letters of BY: "select a
    // from t order by a desc" gives "select a from t" and "a desc".
    return SelectOrder{select.left(words[orderAt].start).trimmed(),
                       select.mid(words[orderAt + 1].start + 2).trimmed()};
}

} // namespace db
