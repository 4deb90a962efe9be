#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace db {
class Database;
}

namespace transfer {

class TFrm_DataModule;

struct TransferRequest
{
    int sourceCompanyId = 0; // FIRMA_TANIM.ID of the company carried over
    QString targetCode;      // FIRMA_KODU of the new company, as typed
    // Names the new database ("<year>_<time>") and dates the opening movements.
    QDateTime moment = QDateTime::currentDateTime();
};

struct TransferResult
{
    int companyId = 0;
    QString companyCode;
    QString dataName;     // DATA_YOL of the new company
    QString databasePath; // the new company database
    int groups = 0;
    int accounts = 0;
    int movements = 0;       // opening movements written
    int papers = 0;          // open cheques and notes carried, without balance effect
    db::Decimal debitTotal{0, 2};  // sum of the debit balances carried (side 'B')
    db::Decimal creditTotal{0, 2}; // sum of the credit balances carried (side 'A')
    db::Decimal balanceTotal() const { return debitTotal - creditTotal; }
};

// What went wrong, for the user: a Turkish sentence, and the database's own
// text (or other technical detail) to show under it.
class TransferError : public std::runtime_error
{
public:
    explicit TransferError(const QString &sentence, const QString &detail = {});
    const QString &sentence() const { return m_sentence; }
    const QString &detail() const { return m_detail; }

private:
    QString m_sentence;
    QString m_detail;
};

// Called while accounts are copied; may throw to stop the transfer.
using Progress = std::function<void(int accountsDone, int accountsTotal)>;

// The year-end transfer, all or nothing. The registry of `module` must be open.
// Refuses an empty target code, one longer than the column holds, a code
// already in use and a source company whose database another connection is
// using, before anything is created. Then records the new database's name as
// being made (data/UnfinishedDatabases.h), makes the database, fills it in one
// transaction (the groups with their keys, the group generator past them, every
// account and one "DEVİR" movement per non-zero balance), and registers the new
// company only after that commit. On any failure the new database is deleted
// again and nothing is registered; if the program is stopped on the way, the
// next run's removeLeftoverDatabases() deletes it.
TransferResult runTransfer(TFrm_DataModule &module, const TransferRequest &request, const Progress &progress = {});

struct LeftoverCleanup
{
    QStringList removed; // database files dropped
    QStringList left;    // files a running program is still making or holds open: for a later run
    QString warning;     // a Turkish sentence when something could not be done, else empty
    QString detail;      // the files and the database's reasons, under the warning
};

// Drops the new company databases that a transfer, or another program adding
// a company, stopped half way (killed, a power loss) left in the database
// folder, leaving those a running program is still making. Run when the program
// opens the registry. Never throws.
LeftoverCleanup removeLeftoverDatabases(TFrm_DataModule &module);

// The balance an account carries over: debit total minus credit total, rounded
// to cents with halves to the even neighbour (150.004 -> 150.00, 0.005 -> 0.00),
// on exact decimals.
db::Decimal openingBalance(const db::Decimal &debit, const db::Decimal &credit);


// The id of the company registered under `code` in the open registry. Throws
// TransferError when there is none or several.
int companyIdByCode(TFrm_DataModule &module, const QString &code);

} // namespace transfer
