/*
 * Sets up the registry data module: one connection, one transaction shared by all four datasets,
 * an idle-commit timer over that transaction, and data sources over three datasets. Tbl_Firmalar
 * and Tbl_Firma_Tanim both read FIRMA_TANIM, and Tbl_Kullanicilar and Tbl_Kullanici both read
 * KULLANICI, but only the second of each pair draws keys from a generator. The module publishes
 * itself through Frm_DataModule_Firma, and openRegistry() attaches it to a folder's registry.
 */
#include "TFrm_DataModule_Firma.h"
#include "CompanyFiles.h"
#include "DbSettings.h"
#include "SchemaUpgrade.h"

TFrm_DataModule_Firma *Frm_DataModule_Firma = nullptr;

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent) : QObject(parent)
{
    IBDatabase = new db::Database(this);
    IBDatabase->setObjectName(QStringLiteral("IBDatabase"));
    // Companies and users: an update that meets another copy's uncommitted change fails at once.
    IBTransaction = new db::Transaction(IBDatabase, db::Transaction::Options{true, true, false}, this);
    IdleCommit = new db::IdleCommitTimer({IBTransaction}, this);
    IBTransaction->setObjectName(QStringLiteral("IBTransaction"));

    // Each dataset is built on the shared IBTransaction and owned by this module; the generator is
    // set only when withGenerator is true.
    auto makeDataset = [this](const char *name, const QString &sql, const QString &table, bool withGenerator) {
        auto *ds = new db::Dataset(IBTransaction, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSelectSql(sql);
        ds->setModifyTable(table);
        if (withGenerator)
            ds->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
        return ds;
    };
    Tbl_Firmalar = makeDataset("Tbl_Firmalar", QStringLiteral("SELECT * FROM FIRMA_TANIM"), QStringLiteral("FIRMA_TANIM"), false);
    Tbl_Kullanicilar = makeDataset("Tbl_Kullanicilar", QStringLiteral("select * from kullanici"), QStringLiteral("KULLANICI"), false);
    Tbl_Firma_Tanim = makeDataset("Tbl_Firma_Tanim", QStringLiteral("SELECT * FROM FIRMA_TANIM"), QStringLiteral("FIRMA_TANIM"), true);
    // Users draw their keys from the companies' generator.
    Tbl_Kullanici = makeDataset("Tbl_Kullanici", QStringLiteral("select * from kullanici"), QStringLiteral("KULLANICI"), true);

    Ds_Firmalar = new db::DataSource(Tbl_Firmalar, this);
    Ds_Kullanici = new db::DataSource(Tbl_Kullanici, this);
    Ds_Firma_Tanim = new db::DataSource(Tbl_Firma_Tanim, this);
    // Published only after every member exists, so code that reaches the module through the global
    // never sees it half built.
    Frm_DataModule_Firma = this;
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    // The global is cleared only while it still names this instance, so destroying an older module
    // leaves a newer one published.
    if (Frm_DataModule_Firma == this)
        Frm_DataModule_Firma = nullptr;
}

void TFrm_DataModule_Firma::openRegistry(const QString &databaseFolder)
{
    // Closed first, so a second call attaches to the new folder's file instead of keeping the old
    // one.
    IBDatabase->close();
    IBDatabase->setPassword(data::DbSettings::databasePassword());
    IBDatabase->setFileName(data::CompanyFiles::registryPath(databaseFolder));
    IBDatabase->open();
    try {
        data::upgradeRegistry(*IBDatabase);
    } catch (const data::SchemaError &) {
        // A registry the upgrade refuses is not left attached, and the SchemaError still reaches
        // the caller.
        IBDatabase->close();
        throw;
    }
}
