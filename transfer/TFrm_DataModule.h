#pragma once

#include "Db.h"

#include <QObject>
#include <QString>

namespace transfer {

// The data module of the transfer program: the registry connection with the
// company list, the source company's connection (read only, one snapshot of
// its book) and the target connection of the new company database. It shares
// its class name with the application's main data module but nothing else,
// hence the namespace.
class TFrm_DataModule : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    // Closes the registry connection, points it at <folder>/FIRMA.FDB, opens it and brings
    // it to the program's schema version (TransferError when it cannot).
    void openRegistry(const QString &databaseFolder, const QString &password);
    const QString &databaseFolder() const { return m_folder; }
    const QString &password() const { return m_password; }

    db::Database *Firma_Database;
    db::Transaction *Firma_Transaction;
    db::Dataset *kaynak_Firma; // the companies to choose the source from

    db::Database *kayak_Database; // source
    db::Transaction *kaynak_Transaction;

    db::Database *IBDatabase; // target
    db::Transaction *IBTransaction;

private:
    QString m_folder;
    QString m_password;
};

} // namespace transfer
