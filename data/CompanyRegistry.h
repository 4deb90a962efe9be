#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace data {

// Rules of the company registry (FIRMA.FDB) that every program adding a
// company or a user keeps: the name of a new company database, and the codes,
// user names and administrators that must stay unique or present. Each runs
// in the caller's registry transaction, so rows it posted and has not yet
// committed count too.

// The code a company is stored under: what was typed, without surrounding blanks.
QString normalizedCompanyCode(const QString &typed);

// The most characters a company code holds (FIRMA_TANIM.FIRMA_KODU is VARCHAR(30)).
constexpr int kCompanyCodeLength = 30;
// The length of a code as the database counts it: in characters, not UTF-16 units.
int companyCodeLength(const QString &code);

// The base file name for a new company database in `folder` (local, or
// "host:/path" on a server): CompanyFiles::newDataName(moment), or that name followed by
// "_2", "_3", ... while a database of the name exists there (in any letter
// case), a company row already names it or it is recorded as being made
// (UnfinishedDatabases.h). Never a name of an existing database.
QString nextFreeDataName(const QString &folder, db::Transaction *registry, const QString &password,
                         const QDateTime &moment = QDateTime::currentDateTime());

// True when a company other than row `exceptId` (null: none) has `code`. Codes
// are compared without surrounding blanks, letter case included, as sign-in
// matches them.
bool companyCodeInUse(db::Transaction *registry, const QString &code, const QVariant &exceptId = {});

// True when a user other than row `exceptId` has `name` (compared as company codes are).
bool userNameInUse(db::Transaction *registry, const QString &name, const QVariant &exceptId = {});

// How many users, leaving out row `exceptId`, are administrators (YONETICI "True").
int administratorCount(db::Transaction *registry, const QVariant &exceptId = {});

struct NewCompany
{
    QVariant id;
    QString dataName;     // DATA_YOL
    QString databasePath; // the company database made for it
};

// Adds a company in one step for programs that add one without the companies
// window: checks FIRMA_KODU of `columns` (not empty, not in use), makes the
// company database under nextFreeDataName() with createCompanyDatabase(), and
// inserts the FIRMA_TANIM row with `columns` and that DATA_YOL inside
// `registry`, left for the caller to commit. Column names must be columns of
// FIRMA_TANIM other than ID and DATA_YOL. Throws std::runtime_error with a
// Turkish message; nothing is made when the code is refused, and a local
// database file made here is removed again when the row cannot be inserted.
NewCompany addCompany(db::Transaction *registry, const QString &folder, const QString &password,
                      const QVariantMap &columns, const QDateTime &moment = QDateTime::currentDateTime());

} // namespace data
