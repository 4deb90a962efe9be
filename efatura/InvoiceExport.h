#pragma once
// Issuing e-invoices from the books: an invoice movement (ISLEM_YERI 'F',
// debit on the account) and its lines become an einvoice::Invoice with the
// amounts the printed invoice shows, its number (series + year + 9-digit
// sequence, gapless per series and year) and ETTN given once and kept with the
// invoice, so that exporting it again gives the same document. Everything the
// rules need and the books lack is refused before a number is given or a file
// written, naming what to fill in. The signature is applied by the integrator.

#include "EInvoice.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace db {
class Database;
class Transaction;
}

namespace efatura {

// The company as it issues: its registry row (FIRMA_TANIM: UNVANI, VERGI_NO,
// VERGI_DAIRESI, ADRES_1, ADRES_2, ILCE, IL, POSTA_KODU, TELEFON_1,
// EMAIL_ADRESI) and its definitions (TANIMLAR: EFATURA_SERI, EFATURA_SENARYO).
struct IssuerSettings
{
    einvoice::Party supplier;
    QString series;                                             // 3 characters
    einvoice::Profile eFaturaProfile = einvoice::Profile::TemelFatura; // for e-Fatura users
};
IssuerSettings issuerSettings(const QVariantMap &companyRow, const QVariantMap &definitions);
// The definitions row of a company database.
QVariantMap readDefinitions(db::Transaction *company);
// The registry row of a company by its code (FIRMA_KODU, trimmed), or empty.
QVariantMap readCompanyRow(db::Transaction *registry, const QString &code);

// A party from a name, a VKN (10 digits) or TCKN (11: a person, the name split
// into first and family name at its last blank) and an address.
einvoice::Party partyFrom(const QString &name, const QString &taxNumber, const QString &taxOffice,
                          const QString &street, const QString &district, const QString &city);

// The invoice of a movement as the books hold it. Its number and ETTN are the
// ones stored; without a number yet, the first of `seriesIfNone` in the
// invoice's year stands in (for a check before numbers are given).
einvoice::Invoice invoiceFromBooks(db::Transaction *company, qint64 movementId, const IssuerSettings &settings,
                                   const QString &seriesIfNone = {});

// What stands in the way of issuing the invoice: the rules' own checks on the
// document the books would give, each a Turkish sentence; empty when none.
QStringList issueProblems(db::Transaction *company, qint64 movementId, const IssuerSettings &settings);

// Gives the invoice its number and ETTN unless it has them; in the caller's
// transaction, so a number given is kept only with the invoice.
void giveNumber(db::Transaction *company, qint64 movementId, const QString &series);

// The invoices the company issued in a period: invoice movements with a debit
// on the account, by date and entry.
QVector<qint64> issuedInvoices(db::Transaction *company, const QDate &from, const QDate &to);

struct WrittenFile
{
    qint64 movementId = 0;
    QString number;
    QString path;
    bool existedBefore = false; // the same document written by an earlier export
};

// One file per invoice, "<number>.xml" in `folder`, all or nothing: every
// invoice is checked first (throws einvoice::Error naming each invoice and what
// it lacks, before any number is given or file written), then numbered and
// written in one transaction; a failure removes the files written.
QVector<WrittenFile> exportInvoices(db::Database &company, const QVector<qint64> &movementIds,
                                    const IssuerSettings &settings, const QString &folder);

} // namespace efatura
