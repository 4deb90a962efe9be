#pragma once
// Commands that the movement lists (the movements page and the account
// movement window) share. Each works on the current row of Tbl_Cari_Hareket.

#include "MovementEntry.h"

#include <QVariant>

#include <functional>

class QWidget;

namespace db {
class Dataset;
}

namespace movements {

// Windows that other parts of the program provide; while one is not set, its
// command does nothing (and inserts nothing).
struct MovementWindows
{
    enum class InvoiceMode { Add, Change };
    // The invoice window on the current movement of Tbl_Cari_Hareket; the
    // invoice window of Invoice.h unless replaced (tests).
    static std::function<void(InvoiceMode mode, QWidget *parent)> invoice;
    // The installment plan of the account in Tbl_Cari_Hareket_Cari.
    static std::function<void(QWidget *parent)> installments;
    // "Yazdır" and "Çıktı Tasarla" of the account movement window, by menu entry caption.
    static std::function<void(const QString &entry, QWidget *parent)> printReport;
    static std::function<void(const QString &entry, QWidget *parent)> designReport;
};

// True when the list is open and has a current movement.
bool hasCurrentMovement();
// True when the dataset's current row has NOTLAR (the note buttons show then).
bool hasNotes(db::Dataset *dataset);
// The current movement of `dataset` as a message names it: date, amount and
// description ("12.03.2026 tarihli 1.250,00 tutarındaki “Kira” hareketi").
QString describeMovement(db::Dataset *dataset);
// With an empty list: says `text` (caption "Bilgi") and gives false.
bool requireCurrentMovement(const QString &text, QWidget *parent);

// Inserts a movement for `accountId` dated today, entered at `place` ("CH" or "F";
// an invoice also gets the kind "FATURA"), posts it (its ID comes from the
// generator) and leaves it in edit for the window that fills it in.
void insertMovement(const QVariant &accountId, const QString &place);

// "İşlem Güncelle" on the current movement: an invoice opens the invoice window,
// a plain movement the entry window in change mode; anything else opens nothing.
// True when the entry window was opened (the caller re-reads the account).
bool changeCurrentMovement(EntryContext context, QWidget *parent);

// "Satır Kopyala": a plain movement is copied whole but for its ID, posted, put
// into edit and opened in the entry window in add mode. False, with nothing
// done, when the current movement is not a plain one.
bool copyCurrentMovement(EntryContext context, QWidget *parent);

// "İşlem Sil": asks, then deletes the current movement and commits the movement
// transaction. True when it was deleted.
bool deleteCurrentMovement(QWidget *parent);

// The list windows' commands, each with its empty-list message. True when the
// caller should re-read the account (and, after a delete, the list).
bool changeCommand(EntryContext context, QWidget *parent); // "İşlem Güncelle", back on the same record number
bool deleteCommand(QWidget *parent);                       // "İşlem Sil"
bool copyCommand(EntryContext context, QWidget *parent);   // "Satır Kopyala"
void movementNotesCommand(QWidget *parent);                // "Cari Hareket Notu"

} // namespace movements
