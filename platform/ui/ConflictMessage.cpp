/*
 * Builds and shows the messages for rows that another user changed or deleted. conflictText goes
 * through the window's fields in order. It collects the captions of the columns the other user
 * changed and, where the user had a value of their own there, that value's text through valueText.
 * keptChanges yields the user's changes to shown columns that the other user left alone.
 * conflictText uses it only to decide whether to mention them. showConflict and showRowGone put
 * the text into a warning box.
 */
#include "ConflictMessage.h"
#include "Formats.h"
#include "MessageBox.h"
#include "Values.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace ui {

namespace {

const EditedField *findField(const QVector<EditedField> &fields, const QString &column)
{
    // Columns match without regard to case, and the first match wins. The pointer is valid only
    // while `fields` lives.
    for (const EditedField &f : fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace

// The column is ignored. A null value gives empty text, and a '.' in a Decimal's text becomes the
// ',' decimal point.
QString plainValueText(const QString &, const QVariant &value)
{
    if (db::values::isNull(value))
        return QString();
    if (value.userType() == QMetaType::QDate)
        return formatDate(value.toDate());
    if (value.userType() == QMetaType::QDateTime)
        return formatDateTime(value.toDateTime());
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return db::values::toText(value).replace(u'.', u',');
    return db::values::toText(value);
}

QString conflictText(const db::RowConflict &conflict, const QVector<EditedField> &fields, const ValueText &valueText)
{
    QStringList changed;
    QStringList lost;
    for (const EditedField &f : fields) {
        // Columns the other user left alone are skipped here even if the user edited them;
        // keptChanges covers those.
        if (!conflict.isChangedByOther(f.column))
            continue;
        changed << f.caption;
        // A changed column without an own value is listed among the changed captions only, not
        // among the lost values.
        if (const auto own = conflict.ownValue(f.column))
            lost << QStringLiteral("%1: \u201c%2\u201d").arg(f.caption, valueText(f.column, *own));
    }
    QString text = QStringLiteral("Bu kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi.");
    if (!changed.isEmpty())
        text += QStringLiteral("\nDiğer kullanıcının değiştirdiği alanlar: %1.").arg(changed.join(QStringLiteral(", ")));
    text += QStringLiteral("\nPencerede şimdi kayıtlı değerler görünüyor.");
    if (!lost.isEmpty())
        text += QStringLiteral("\nBu alanlara sizin yazdıklarınız kaydedilmedi:\n") + lost.join(u'\n');
    // keptChanges is computed again here only to test whether it is empty.
    if (!keptChanges(conflict, fields).isEmpty())
        text += QStringLiteral("\nDiğer alanlardaki değişiklikleriniz pencerede duruyor.");
    text += QStringLiteral("\nDenetleyip yeniden kaydedin.");
    return text;
}

void showConflict(const db::RowConflict &conflict, const QVector<EditedField> &fields, const ValueText &valueText,
                  QWidget *parent)
{
    showMessage(conflictText(conflict, fields, valueText), QStringLiteral("Uyarı"), MsgIcon::Warning, MsgButtons::Ok,
                parent);
}

void showRowGone(const QString &what, QWidget *parent)
{
    showMessage(what + QStringLiteral(" başka bir kullanıcı tarafından silinmiş. "
                                      "Penceredeki kaydedilmemiş değişiklikler geri alındı; pencere kapatılıyor."),
                QStringLiteral("Uyarı"), MsgIcon::Warning, MsgButtons::Ok, parent);
}

QVector<std::pair<QString, QVariant>> keptChanges(const db::RowConflict &conflict, const QVector<EditedField> &fields)
{
    QVector<std::pair<QString, QVariant>> kept;
    // Follows the order of ownChanges. Columns that match no field of this window are dropped, so
    // only what the window shows goes back.
    for (const auto &[column, value] : conflict.ownChanges)
        if (findField(fields, column) && !conflict.isChangedByOther(column))
            kept.append({column, value});
    return kept;
}

} // namespace ui
