#include "SheetImport.h"

#include "platform/db/Db.h"
#include "platform/ui/Formats.h"
#include "platform/ui/TypedInput.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace sheet {

ImportRowError::ImportRowError(int row, int column, const QString &sentence)
    : std::runtime_error(sentence.toStdString()), m_row(row), m_column(column), m_sentence(sentence)
{
}

QString columnLetters(int column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

namespace {

const QString kSavepoint = QStringLiteral("SP_SHEET_IMPORT");

// The longest text each character column of the table takes.
QHash<QString, int> textLengths(db::Transaction *transaction, const QString &table)
{
    QHash<QString, int> lengths;
    db::Query q(transaction,
                QStringLiteral("select trim(rf.rdb$field_name), f.rdb$character_length from rdb$relation_fields rf "
                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                               "where rf.rdb$relation_name = :T and f.rdb$character_length is not null"));
    q.setParam(QStringLiteral("T"), table.toUpper());
    for (bool more = q.open(); more; more = q.next())
        lengths.insert(q.value(0).toString(), int(db::values::toInt64(q.value(1))));
    q.close();
    return lengths;
}

QString where(int row, int column, const ImportField &field)
{
    return QStringLiteral("%1. satırın %2 (%3) sütunundaki \"%4\"")
        .arg(row)
        .arg(columnLetters(column))
        .arg(column)
        .arg(field.label);
}

// What one cell gives a field: its bare value for a number field, what the sheet
// shows for a text field (a phone "03223213213", not 3223213213).
struct CellTexts
{
    QString value;
    QString shown;
};

CellTexts texts(const Worksheet &sheet, int row, const ImportField &field)
{
    return {sheet.cell(row, field.sheetColumn), sheet.shown(row, field.sheetColumn)};
}

// "0,2" → "20": a number text of the readers (no groups, "," decimals) times a hundred.
QString timesHundred(const QString &number)
{
    QString sign, digits = number;
    if (digits.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    QString integer = digits.section(QLatin1Char(','), 0, 0);
    QString fraction = digits.section(QLatin1Char(','), 1);
    fraction = fraction.leftJustified(2, QLatin1Char('0'));
    integer += fraction.left(2);
    fraction.remove(0, 2);
    while (integer.size() > 1 && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return sign + integer + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction);
}

// A number field's text without a percent sign: "%20", "20%", "20 %" → "20".
QString withoutPercent(const QString &text, bool *hadPercent)
{
    QString t = text.trimmed();
    *hadPercent = t.startsWith(QLatin1Char('%')) || t.endsWith(QLatin1Char('%'));
    if (t.startsWith(QLatin1Char('%')))
        t.remove(0, 1);
    else if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    return t.trimmed();
}

// A number text in the form the program reads ("1.234,5"): a "." decimal mark and ","
// groups swap places.
QString withProgramMarks(QString text, QChar decimalMark)
{
    if (decimalMark == QLatin1Char('.')) {
        for (QChar &c : text) {
            if (c == QLatin1Char('.'))
                c = QLatin1Char(',');
            else if (c == QLatin1Char(','))
                c = QLatin1Char('.');
        }
    }
    return text;
}

QVariant readCell(const QString &text, const QString &written, const ImportField &field, int maxLength, int row);

// The value a cell gives a number field, checked against the field's range.
QVariant cellValue(const CellTexts &cell, QChar mark, const ImportField &field, int maxLength, int row)
{
    // A number the sheet shows as a percentage ("20%" for 0,2) is the number the person reads: 20.
    QString text;
    bool percent = false; // a text "20%" or "%20" reads as 20 either way
    if (cell.shown != cell.value && cell.shown.contains(QLatin1Char('%')))
        text = timesHundred(cell.value);
    else
        text = withProgramMarks(withoutPercent(cell.value, &percent), mark);
    QVariant value;
    try {
        value = readCell(text, cell.shown, field, maxLength, row);
    } catch (const ImportRowError &e) {
        if (mark != QLatin1Char('.'))
            throw;
        // The reader's own hint speaks of "," decimals; this file writes them the other way.
        throw ImportRowError(row, field.sheetColumn,
                             QStringLiteral("%1 değeri bir sayı olarak okunamadı: \"%2\". Bu dosyada ondalık ayıracı "
                                            "nokta, binlik ayıracı virgüldür (1,234.56).")
                                 .arg(where(row, field.sheetColumn, field), cell.shown.left(60)));
    }
    if (field.check && value.isValid()) {
        const QString refusal = field.check(value);
        if (!refusal.isEmpty())
            throw ImportRowError(row, field.sheetColumn,
                                 QStringLiteral("%1 değeri kabul edilmedi: \"%2\". %3")
                                     .arg(where(row, field.sheetColumn, field), cell.shown.left(60), refusal));
    }
    return value;
}

// `written` is the cell as the sheet shows it, for the messages.
QVariant readCell(const QString &text, const QString &written, const ImportField &field, int maxLength, int row)
{
    switch (field.kind) {
    case ImportField::Kind::Text:
        if (text.isEmpty())
            return {};
        if (maxLength > 0 && text.size() > maxLength)
            throw ImportRowError(row, field.sheetColumn,
                                 QStringLiteral("%1 değeri en fazla %2 karakter olabilir, hücrede %3 karakter var.")
                                     .arg(where(row, field.sheetColumn, field))
                                     .arg(maxLength)
                                     .arg(text.size()));
        return text;
    case ImportField::Kind::Decimal:
        if (const std::optional<db::Decimal> number = ui::parseNumber(text.trimmed())) {
            // A computed value ("=1/3") carries more decimals than the field keeps: it is
            // rounded to the field's scale, half away from zero, as the database converts it.
            try {
                return QVariant::fromValue(number->rescaled(field.places));
            } catch (const std::overflow_error &) {
                // Too large for the field: refused below with the reader's message.
            }
        }
        Q_FALLTHROUGH();
    case ImportField::Kind::WholeNumber: {
        const bool whole = field.kind == ImportField::Kind::WholeNumber;
        const ui::InputValue read =
            ui::readInput(text, whole ? ui::InputType::wholeNumber() : ui::InputType::number(field.places));
        if (!read.ok())
            throw ImportRowError(row, field.sheetColumn,
                                 QStringLiteral("%1 değeri bir sayı olarak okunamadı: \"%2\". %3")
                                     .arg(where(row, field.sheetColumn, field), written.left(60), read.error));
        if (whole && read.value.isValid()) {
            const qint64 n = read.value.toLongLong();
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                throw ImportRowError(row, field.sheetColumn,
                                     QStringLiteral("%1 değeri çok büyük: \"%2\".")
                                         .arg(where(row, field.sheetColumn, field), written.left(60)));
        }
        return read.value;
    }
    }
    return {};
}

void undo(db::Transaction *transaction)
{
    try {
        db::Query::exec(transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
    } catch (const db::DbError &) {
        // The connection is gone or the savepoint with it: the caller reports the first error.
    }
}

} // namespace

ImportOutcome importRows(const Worksheet &sheet, const ImportPlan &plan, db::Transaction *transaction, bool commit,
                         const ImportProgress &progress)
{
    ImportOutcome outcome;
    const QHash<QString, int> lengths = textLengths(transaction, plan.table);

    // The columns written: the fixed one, then every field that has a sheet column.
    QStringList columns;
    QVector<int> used; // indexes in plan.fields
    if (!plan.fixedColumn.isEmpty())
        columns << plan.fixedColumn;
    for (int f = 0; f < plan.fields.size(); ++f) {
        if (plan.fields.at(f).sheetColumn > 0) {
            columns << plan.fields.at(f).column;
            used << f;
        }
    }
    const int decidingColumn = plan.fields.value(plan.decidingField).sheetColumn;
    const int lastRow = std::min(plan.lastRow, sheet.rowCount());
    const auto rowValues = [&](int r) {
        QVector<QVariant> values;
        values.reserve(columns.size());
        if (!plan.fixedColumn.isEmpty())
            values << plan.fixedValue;
        for (const int f : std::as_const(used)) {
            const ImportField &field = plan.fields.at(f);
            const int maxLength = lengths.value(field.column.toUpper());
            if (field.kind == ImportField::Kind::Text)
                values << readCell(sheet.shown(r, field.sheetColumn), QString(), field, maxLength, r);
            else
                values << cellValue(texts(sheet, r, field), sheet.decimalMark(), field, maxLength, r);
        }
        return values;
    };

    // First every row is read and checked: a bad cell stops the import before anything is
    // written. The values are not kept: they are read again as they are stored, so a large
    // sheet is not held a second time as values. A text needs no copy to be measured.
    const auto checkRow = [&](int r) {
        for (const int f : std::as_const(used)) {
            const ImportField &field = plan.fields.at(f);
            const int maxLength = lengths.value(field.column.toUpper());
            if (field.kind != ImportField::Kind::Text)
                cellValue(texts(sheet, r, field), sheet.decimalMark(), field, maxLength, r);
            else if (maxLength > 0 && sheet.shownView(r, field.sheetColumn).size() > maxLength)
                readCell(sheet.shown(r, field.sheetColumn), QString(), field, maxLength, r); // says why
        }
    };
    int rowsToAdd = 0;
    for (int r = plan.firstRow; r <= lastRow; ++r) {
        if (sheet.cellView(r, decidingColumn).isEmpty())
            ++outcome.skippedEmpty;
        else {
            checkRow(r);
            ++rowsToAdd;
        }
    }
    // Rows below the sheet's last row have an empty deciding cell too.
    if (plan.lastRow > sheet.rowCount() && plan.lastRow >= plan.firstRow)
        outcome.skippedEmpty += plan.lastRow - std::max(plan.firstRow, sheet.rowCount() + 1) + 1;

    if (rowsToAdd == 0)
        return outcome;

    // Codes the table holds already are not looked up to refuse a row, only counted.
    const int codeIndex = [&] {
        for (int f = 0; f < plan.fields.size(); ++f)
            if (plan.fields.at(f).sheetColumn > 0 && plan.fields.at(f).column == plan.codeField)
                return f;
        return -1;
    }();
    if (codeIndex >= 0) {
        QSet<QString> known;
        db::Query q(transaction, QStringLiteral("select distinct %1 from %2 where %1 is not null")
                                     .arg(plan.codeField, plan.table));
        for (bool more = q.open(); more; more = q.next())
            known.insert(q.value(0).toString());
        q.close();
        const ImportField &codeField = plan.fields.at(codeIndex);
        for (int r = plan.firstRow; r <= lastRow; ++r) {
            if (sheet.cellView(r, decidingColumn).isEmpty())
                continue;
            const QString code = sheet.shown(r, codeField.sheetColumn);
            if (code.isEmpty())
                continue;
            if (known.contains(code)) {
                ++outcome.existingCodes;
                if (outcome.existingSamples.size() < 5 && !outcome.existingSamples.contains(code))
                    outcome.existingSamples << code;
            } else {
                known.insert(code);
            }
        }
    }

    QStringList markers;
    for (const QString &c : std::as_const(columns))
        markers << QLatin1Char(':') + c;
    db::Query::exec(transaction, QStringLiteral("SAVEPOINT ") + kSavepoint);
    try {
        db::Statement insert(transaction, QStringLiteral("insert into %1 (%2) values (%3)")
                                              .arg(plan.table, columns.join(QLatin1Char(',')),
                                                   markers.join(QLatin1Char(','))));
        int done = 0;
        for (int r = plan.firstRow; r <= lastRow; ++r) {
            if (sheet.cellView(r, decidingColumn).isEmpty())
                continue;
            if (progress && done % 256 == 0 && !progress(done, rowsToAdd)) {
                undo(transaction);
                outcome = ImportOutcome{};
                outcome.cancelled = true;
                return outcome;
            }
            const QVector<QVariant> values = rowValues(r);
            for (int c = 0; c < values.size(); ++c)
                insert.setParam(c, values.at(c));
            insert.execute();
            ++done;
        }
        if (progress && !progress(rowsToAdd, rowsToAdd)) {
            undo(transaction);
            outcome = ImportOutcome{};
            outcome.cancelled = true;
            return outcome;
        }
        if (commit)
            transaction->commitRetaining();
        else
            db::Query::exec(transaction, QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    } catch (...) {
        undo(transaction);
        throw;
    }
    outcome.added = rowsToAdd;
    return outcome;
}

} // namespace sheet
