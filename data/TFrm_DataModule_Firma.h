#pragma once

#include "Db.h"

#include <QObject>

// The registry data module: the connection to FIRMA.FDB, its transaction and
// the datasets on companies and users. Its current rows of Tbl_Firmalar and
// Tbl_Kullanicilar stand for the signed-in company and user for the whole run.
class TFrm_DataModule_Firma : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject *parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    // Closes the connection, points it at <folder>/FIRMA.FDB, opens it and brings it to
    // the program's schema version (data::SchemaError when it cannot).
    void openRegistry(const QString &databaseFolder);

    db::Database *IBDatabase;
    db::Transaction *IBTransaction;
    db::IdleCommitTimer *IdleCommit;
    db::Dataset *Tbl_Firmalar;
    db::Dataset *Tbl_Kullanicilar;
    db::Dataset *Tbl_Firma_Tanim;
    db::Dataset *Tbl_Kullanici;
    db::DataSource *Ds_Firmalar;
    db::DataSource *Ds_Kullanici;
    db::DataSource *Ds_Firma_Tanim;
};

// The one instance of the run (null while none exists).
extern TFrm_DataModule_Firma *Frm_DataModule_Firma;
