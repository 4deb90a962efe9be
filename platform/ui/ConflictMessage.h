#pragma once
// What a window tells the user when another user changed or deleted the row being
// edited: which fields the other user changed (by the captions the window shows
// them under), what the user had typed there and is now not stored, and which of
// the user's own changes may go back into the row for the user to see and save.

#include "DbError.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class QWidget;
#include <utility>

namespace ui {

// One column the user edits in a window, with the caption it shows under.
struct EditedField
{
    QString column;
    QString caption;
};

// How a value reads in the message ("12,50", "31.12.2026", a combo's text).
using ValueText = std::function<QString(const QString &column, const QVariant &value)>;
QString plainValueText(const QString &column, const QVariant &value);

// The message after a conflict on a row that is still there; the window shows the
// stored values and `keptChanges` again.
QString conflictText(const db::RowConflict &conflict, const QVector<EditedField> &fields,
                     const ValueText &valueText = plainValueText);

// Shows conflictText in a warning box.
void showConflict(const db::RowConflict &conflict, const QVector<EditedField> &fields, const ValueText &valueText,
                  QWidget *parent);
// Says that the row being edited (`what`: "Bu hareket", "Bu cari kart") was deleted by
// another user and that the window's unsaved changes were undone as it closes.
void showRowGone(const QString &what, QWidget *parent);

// The user's own changes to the fields the other user left alone: the window puts
// them back into the row, where the user sees them before saving.
QVector<std::pair<QString, QVariant>> keptChanges(const db::RowConflict &conflict,
                                                  const QVector<EditedField> &fields);

} // namespace ui
