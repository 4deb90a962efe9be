#pragma once
// efatura/: e-invoices between the company database and the UBL-TR documents
// of the einvoice library. ReceivedInvoice stores a supplier's invoice as a
// purchase invoice (a CARI_HAREKET row with ISLEM_YERI 'F' and its lines in
// HAREKET_DETAY) in one transaction, creating the supplier's account on
// request; TFrm_EFatura_Al is the window that reads documents and stores them.
//
// The database derives every amount of an invoice from its lines. After
// writing, the stored amounts are read back and held against the document's
// own, line by line and in total: the books keep exactly what the supplier
// invoiced, or nothing at all and the user is told which amount differs.

#include "EInvoice.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace efatura {

struct ReceiveOptions
{
    // Create the supplier's account from the invoice when no account has its VKN/TCKN;
    // when false such an invoice is refused with Refusal::UnknownSupplier.
    bool createAccount = false;
    QVariant groupId;  // CARI_GRUP_ID of a created account; null: no group
    QString user;      // EKLEYEN
    QDateTime moment;  // EKLEME_TARIH; now when invalid
};

struct ReceiveResult
{
    qint64 movementId = 0;
    qint64 accountId = 0;
    bool accountCreated = false;
    QString accountCode;
};

enum class Refusal {
    UnknownSupplier, // no account has the supplier's VKN/TCKN (and none was to be created)
    AlreadyStored,   // the ETTN is in the books already
    NotSupported,    // what the books cannot hold as the document says (currency, invoice discount, ...)
    AmountsDiffer,   // the database derives other amounts than the document's
    Database,        // the database failed; detail holds its text
};

// Why an invoice was not stored: a Turkish sentence for the user, the database's
// or parser's text as detail. Nothing of the invoice is in the books.
class ReceiveRefused : public std::runtime_error
{
public:
    ReceiveRefused(Refusal reason, const QString &sentence, const QString &detail = {})
        : std::runtime_error(sentence.toStdString()), m_reason(reason), m_sentence(sentence), m_detail(detail) {}
    Refusal reason() const { return m_reason; }
    const QString &sentence() const { return m_sentence; }
    const QString &detail() const { return m_detail; }

private:
    Refusal m_reason;
    QString m_sentence;
    QString m_detail;
};

// An invoice the books hold already (found by its ETTN).
struct StoredInvoice
{
    qint64 movementId = 0;
    QString number;
    QDateTime storedAt; // EKLEME_TARIH
};

class ReceivedInvoice
{
public:
    // Stores `invoice` in one transaction of its own; throws ReceiveRefused (nothing
    // written) when it cannot be stored exactly as the document says.
    static ReceiveResult store(db::Database &database, const einvoice::Invoice &invoice,
                               const ReceiveOptions &options);

    // The account whose VERGI_NO (trimmed) is `taxId`; throws ReceiveRefused when
    // several accounts have it.
    static std::optional<qint64> findAccount(db::Transaction *tr, const QString &taxId);
    static std::optional<StoredInvoice> findStored(db::Transaction *tr, const QString &ettn);

    // The title of a party as an account shows it: the company's name or the person's.
    static QString partyTitle(const einvoice::Party &party);
    // The sentence refusing an ETTN stored already.
    static QString alreadyStoredSentence(const StoredInvoice &stored);
    // ETTNs are compared and kept in upper case, so another program's lower-case
    // UUID cannot slip past the unique index.
    static QString normalizedEttn(const QString &ettn);
};

} // namespace efatura
