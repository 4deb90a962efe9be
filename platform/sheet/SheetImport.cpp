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

QVariant readCell(const QString &text, const ImportField &field, int maxLength, int row);

QVariant cellValue(const QString &text, const ImportField &field, int maxLength, int row)
{
    const QVariant value = readCell(text, field, maxLength, row);
    if (field.check && value.isValid() && field.kind != ImportField::Kind::Text) {
        const QString refusal = field.check(value);
        if (!refusal.isEmpty())
            throw ImportRowError(row, field.sheetColumn,
                                 QStringLiteral("%1 değeri kabul edilmedi: \"%2\". %3")
                                     .arg(where(row, field.sheetColumn, field), text.left(60), refusal));
    }
    return value;
}

QVariant readCell(const QString &text, const ImportField &field, int maxLength, int row)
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
                                     .arg(where(row, field.sheetColumn, field), text.left(60), read.error));
        if (whole && read.value.isValid()) {
            const qint64 n = read.value.toLongLong();
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                throw ImportRowError(row, field.sheetColumn,
                                     QStringLiteral("%1 değeri çok büyük: \"%2\".")
                                         .arg(where(row, field.sheetColumn, field), text.left(60)));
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

    // First every row is read and checked: a bad cell stops the import before anything is written.
    QVector<QVector<QVariant>> rows;
    QVector<QString> codes;
    const int codeIndex = [&] {
        for (int f = 0; f < plan.fields.size(); ++f)
            if (plan.fields.at(f).sheetColumn > 0 && plan.fields.at(f).column == plan.codeField)
                return f;
        return -1;
    }();
    for (int r = plan.firstRow; r <= plan.lastRow && r <= sheet.rowCount(); ++r) {
        if (sheet.cell(r, decidingColumn).isEmpty()) {
            ++outcome.skippedEmpty;
            continue;
        }
        QVector<QVariant> values;
        values.reserve(columns.size());
        if (!plan.fixedColumn.isEmpty())
            values << plan.fixedValue;
        for (const int f : std::as_const(used)) {
            const ImportField &field = plan.fields.at(f);
            values << cellValue(sheet.cell(r, field.sheetColumn), field, lengths.value(field.column.toUpper()), r);
        }
        rows << values;
        if (codeIndex >= 0)
            codes << sheet.cell(r, plan.fields.at(codeIndex).sheetColumn);
    }
    // Rows below the sheet's last row have an empty deciding cell too.
    if (plan.lastRow > sheet.rowCount() && plan.lastRow >= plan.firstRow)
        outcome.skippedEmpty += plan.lastRow - std::max(plan.firstRow, sheet.rowCount() + 1) + 1;

    if (rows.isEmpty())
        return outcome;

    // Codes the table holds already are not looked up to refuse a row, only counted.
    if (codeIndex >= 0) {
        QSet<QString> known;
        db::Query q(transaction, QStringLiteral("select distinct %1 from %2 where %1 is not null")
                                     .arg(plan.codeField, plan.table));
        for (bool more = q.open(); more; more = q.next())
            known.insert(q.value(0).toString());
        q.close();
        for (const QString &code : std::as_const(codes)) {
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
        for (int i = 0; i < rows.size(); ++i) {
            if (progress && i % 256 == 0 && !progress(i, int(rows.size()))) {
                undo(transaction);
                outcome = ImportOutcome{};
                outcome.cancelled = true;
                return outcome;
            }
            const QVector<QVariant> &values = rows.at(i);
            for (int c = 0; c < values.size(); ++c)
                insert.setParam(c, values.at(c));
            insert.execute();
        }
        if (progress && !progress(int(rows.size()), int(rows.size()))) {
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
    outcome.added = int(rows.size());
    return outcome;
}

} // namespace sheet
