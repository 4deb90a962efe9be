#pragma once
// Month-end documents for many accounts at once: one PDF per account of a
// statement or a reconciliation letter, made from the same templates and the
// same catalogue statements as the single-account reports (the account travels
// as a parameter), so a template changed in the designer changes these too.
// The files are named "<Cari Kodu> <Ünvanı>.pdf" in the folder the user chose.

#include "ReportCatalogue.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace report {
struct PreparedReport;
}

namespace reporting {

enum class BatchDocument {
    Statement,                // "Cari Ekstre": every movement of the account
    StatementCarriedOver,     // "Cari Ekstre Devirli": the period's movements after the balance carried over
    Reconciliation,           // "Mutabakat": the account's totals and balance
    ReconciliationCarriedOver // "Mutabakat Devirli": carried over, the period, and the balance
};

// The document's caption as the window offers it.
QString batchDocumentCaption(BatchDocument kind);
// Whether the document needs a movement period (the carried-over ones).
bool batchDocumentNeedsPeriod(BatchDocument kind);

// Which accounts get a document.
struct AccountSelection
{
    enum class Balance { Any, NonZero, Debtors, Creditors };
    QVariant group;              // PR_ID of a CARI_GRUP row; null for all accounts
    bool withSubGroups = false;  // the group's sub-groups (at any depth) too
    Balance balance = Balance::Any;
};

// The IDs of the chosen accounts, in account code order.
QList<QVariant> selectAccounts(db::Transaction *transaction, const AccountSelection &selection);

struct BatchRequest
{
    BatchDocument kind = BatchDocument::Statement;
    QDate periodFrom; // the carried-over documents: the movement period
    QDate periodTo;
    QList<QVariant> accounts; // CARI_KART IDs
    QString folder;
    bool overwrite = false; // false: an existing file gets a numbered name
    // The company letterhead (Fr_Firma); null takes the signed-in company's.
    db::Dataset *company = nullptr;
    // Threads writing the PDF files while the next accounts are read and laid
    // out; 0: one per processor.
    int writerThreads = 0;
};

struct BatchFile
{
    QVariant account;
    QString code;
    QString title;
    QVariant balance; // the balance without its sign (TOPLAM_BAKIYE)
    QString side;     // BAKIYE_DURUM: B debtor, A creditor, K settled
    QString email;
    QString path;
    int pages = 0;
};

struct BatchResult
{
    QList<BatchFile> files;  // written, in the order of the request
    QString indexPath;       // the list of the files written (liste.xlsx), also after a stop or a failure
    QStringList skipped;     // "<code> <title>" of accounts without movements (the documents that list them)
    bool stopped = false;    // the progress asked to stop
    QString error;           // a Turkish sentence; empty when nothing failed
    QString errorDetail;     // the engine's or the system's own text
};

// Told before each account (laid out so far, all, "<code> <title>") and once
// at the end with done == total; false stops before the next account: the
// files already laid out are written whole, every finished file stays.
using BatchProgress = std::function<bool(int done, int total, const QString &current)>;
// Sees each account's prepared pages before they are freed.
using BatchPrepared = std::function<void(const BatchFile &file, const report::PreparedReport &pages)>;

// Empty when the folder exists (or can be made) and a file can be written in
// it; otherwise a Turkish message naming the folder.
QString checkOutputFolder(const QString &folder);

// "<code> <title>" with what no file system accepts in a name replaced by
// '_' (control characters, < > : " / \ | ? *, the device names of Windows),
// without leading dots (hidden files), kept to a length every system takes.
// Never empty.
QString documentBaseName(const QString &code, const QString &title);

// A path in `folder` for `baseName`.pdf not in `taken` (compared without
// letter case, as Windows and macOS do) and, unless `overwrite`, not an
// existing file: "name (2).pdf", "name (3).pdf" ... The path is added to `taken`.
QString uniqueDocumentPath(const QString &folder, const QString &baseName, bool overwrite, QSet<QString> &taken,
                           const QString &extension = QStringLiteral(".pdf"));

// The index's captions, as liste.xlsx carries them.
QStringList batchIndexCaptions();

// Writes the documents on the main data module's report datasets and the
// report module's engine, and beside them the index liste.xlsx (code, title,
// balance, B/A, e-mail, file name, pages) for a mail merge; an existing
// index is kept unless overwriting, the new one numbered. The folder and the
// template are checked before any account runs.
// The calling thread reads each account and lays out its pages; writer
// threads turn the laid-out pages into PDF files meanwhile (the pages hold
// only values, and painting on a PDF writer off the GUI thread is safe).
// At most a few accounts' pages wait at a time, and each account's pages are
// freed as soon as its file is written.
BatchResult writeBatchDocuments(const BatchRequest &request, const BatchProgress &progress = {},
                                const BatchPrepared &prepared = {});

} // namespace reporting
