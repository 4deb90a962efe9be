/*
 * Carries out the movement list commands on the current row of the data module's Tbl_Cari_Hareket.
 * The command wrappers first require a current movement and show their own message otherwise. They
 * then hand off to the workers, which branch on ISLEM_YERI: "F" rows go to the invoice window
 * through the MovementWindows hooks, "CH" rows to the movement entry window, and other rows are
 * left alone. Insert and copy post the new row at once and put it back into edit for the window
 * that opens next.
 */
#include "MovementCommands.h"

#include "Db.h"
#include "Formats.h"
#include "NumberFormat.h"
#include "Installments.h"
#include "Invoice.h"
#include "MessageBox.h"
#include "Notes.h"
#include "TFrm_DataModule.h"

#include <QDate>

namespace movements {

// The invoice and installment hooks start on this library's windows; printReport and designReport
// start empty until set elsewhere.
std::function<void(MovementWindows::InvoiceMode, QWidget *)> MovementWindows::invoice = openInvoice;
std::function<void(QWidget *)> MovementWindows::installments = openInstallmentPlan;
std::function<void(const QString &, QWidget *)> MovementWindows::printReport;
std::function<void(const QString &, QWidget *)> MovementWindows::designReport;

namespace {

db::Dataset *movement()
{
    return Frm_DataModule->Tbl_Cari_Hareket;
}

QString place()
{
    return movement()->field(QStringLiteral("ISLEM_YERI")).asString();
}

} // namespace

bool hasCurrentMovement()
{
    return movement()->isActive() && !movement()->isEmpty();
}

bool hasNotes(db::Dataset *dataset)
{
    // A row whose NOTLAR is null counts as having no notes.
    return dataset->isActive() && !dataset->isEmpty() && !dataset->field(QStringLiteral("NOTLAR")).isNull();
}

QString describeMovement(db::Dataset *dataset)
{
    // Each part is added only when present: with only an amount the text reads "<amount>
    // tutarındaki hareketi", and with nothing at all just "hareketi".
    QStringList parts;
    const db::Field date = dataset->field(QStringLiteral("TARIH"));
    if (!date.isNull())
        parts << ui::formatDate(date.asDate()) + QStringLiteral(" tarihli");
    const db::Field amount = dataset->field(QStringLiteral("TUTAR"));
    if (!amount.isNull())
        parts << ui::formatNumber(amount.asDecimal(), QStringLiteral(",0.00")) + QStringLiteral(" tutarındaki");
    const QString text = dataset->field(QStringLiteral("ACIKLAMA")).asString().trimmed();
    if (!text.isEmpty())
        parts << QStringLiteral("“%1”").arg(text);
    parts << QStringLiteral("hareketi");
    return parts.join(u' ');
}

bool requireCurrentMovement(const QString &text, QWidget *parent)
{
    if (hasCurrentMovement())
        return true;
    ui::showMessage(text, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
    return false;
}

bool changeCommand(EntryContext context, QWidget *parent)
{
    if (!requireCurrentMovement(QStringLiteral("Kayıt bulunamadı."), parent))
        return false;
    // The record number is kept so that the list returns to the same position after the window; it
    // is restored only while the list is still open and the number is positive.
    const int recNo = movement()->recNo();
    const bool opened = changeCurrentMovement(context, parent);
    if (movement()->isActive() && recNo > 0)
        movement()->setRecNo(recNo);
    return opened;
}

bool deleteCommand(QWidget *parent)
{
    // The && stops at an empty list, so no delete question is asked then.
    return requireCurrentMovement(QStringLiteral("Silinecek kayıt bulunamadı."), parent) && deleteCurrentMovement(parent);
}

bool copyCommand(EntryContext context, QWidget *parent)
{
    return requireCurrentMovement(QStringLiteral("Kayıt bulunamadı."), parent) && copyCurrentMovement(context, parent);
}

void movementNotesCommand(QWidget *parent)
{
    if (!hasCurrentMovement()) {
        ui::showMessage(QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, parent);
        return;
    }
    openNotes(NotesSource::Movement, parent);
}

void insertMovement(const QVariant &accountId, const QString &place)
{
    db::Dataset *m = movement();
    m->insert();
    m->setValue(QStringLiteral("CARI_KART_ID"), accountId);
    m->setValue(QStringLiteral("TARIH"), QDate::currentDate());
    m->setValue(QStringLiteral("ISLEM_YERI"), place);
    if (place == QLatin1String("F"))
        m->setValue(QStringLiteral("EVRAK_TIPI"), QStringLiteral("FATURA"));
    // The new row is posted before edit, so the window opened next works on a row that is already
    // stored.
    m->post();
    m->edit();
}

bool changeCurrentMovement(EntryContext context, QWidget *parent)
{
    if (place() == QLatin1String("F")) {
        // The invoice window and nothing else: the row goes into edit only for it.
        if (!MovementWindows::invoice)
            return false;
        movement()->edit();
        MovementWindows::invoice(MovementWindows::InvoiceMode::Change, parent);
        // False even after the invoice window has run, since true is kept for the entry window
        // alone.
        return false;
    }
    if (place() != QLatin1String("CH"))
        return false;
    movement()->edit();
    openMovementEntry(context, EntryMode::Change, parent);
    return true;
}

bool copyCurrentMovement(EntryContext context, QWidget *parent)
{
    if (place() != QLatin1String("CH"))
        return false;
    db::Dataset *m = movement();
    // Values are read before insert, since after insert the fields belong to the new, empty row;
    // the ID column is skipped so the copy gets its own.
    const int key = m->fieldIndex(QStringLiteral("ID"));
    QVector<QPair<QString, QVariant>> values;
    const QStringList names = m->fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (i != key)
            values.append({names[i], m->field(i).value()});
    }
    m->insert();
    for (const auto &[name, value] : values)
        m->setValue(name, value);
    m->post();
    m->edit();
    openMovementEntry(context, EntryMode::Add, parent);
    return true;
}

bool deleteCurrentMovement(QWidget *parent)
{
    db::Dataset *m = movement();
    const QString text = m->field(QStringLiteral("TARIH")).asString() + QStringLiteral("\n\r") +
                         m->field(QStringLiteral("ACIKLAMA")).asString() + QStringLiteral("\n\r") +
                         QStringLiteral("bu kaydı silmek istiyor musunuz?");
    // Only an explicit Yes deletes; any other answer leaves the row untouched.
    if (ui::showMessage(text, QStringLiteral("Dikkat"), ui::MsgIcon::Warning, ui::MsgButtons::YesNo, parent) !=
        ui::MsgAnswer::Yes)
        return false;
    // The row is put into edit before deleteRecord; commitRetaining then commits the delete while
    // the transaction stays open for the list.
    m->edit();
    m->deleteRecord();
    Frm_DataModule->IBTransaction->commitRetaining();
    return true;
}

} // namespace movements
