/*
 * Holds the three connections a transfer works with: the registry database with a read-write
 * transaction and a read-only dataset over FIRMA_TANIM, the source company database with a
 * read-only snapshot transaction, and the target database with a read-write transaction. The
 * constructor only builds and names these objects as children of the module. openRegistry aims the
 * registry at a folder and keeps that folder and the password, which later steps use to open the
 * source and target databases.
 */
#include "TFrm_DataModule.h"

#include "CompanyFiles.h"
#include "SchemaUpgrade.h"
#include "YearEndTransfer.h"

namespace transfer {

TFrm_DataModule::TFrm_DataModule(QObject *parent) : QObject(parent)
{
    Firma_Database = new db::Database(this);
    Firma_Database->setObjectName(QStringLiteral("Firma_Database"));
    // write, nowait, rec_version, read_committed
    Firma_Transaction = new db::Transaction(Firma_Database, db::Transaction::Options{true, true, false}, this);
    Firma_Transaction->setObjectName(QStringLiteral("Firma_Transaction"));
    kaynak_Firma = new db::Dataset(Firma_Transaction, this);
    kaynak_Firma->setObjectName(QStringLiteral("kaynak_Firma"));
    kaynak_Firma->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    kaynak_Firma->setReadOnly(true);

    kayak_Database = new db::Database(this);
    kayak_Database->setObjectName(QStringLiteral("kayak_Database"));
    // The source is only read, and read as one snapshot: every account and its
    // balance as they stood when the transfer began.
    db::Transaction::Options source;
    source.write = false;
    source.snapshot = true;
    kaynak_Transaction = new db::Transaction(kayak_Database, source, this);
    kaynak_Transaction->setObjectName(QStringLiteral("kaynak_Transaction"));

    IBDatabase = new db::Database(this);
    IBDatabase->setObjectName(QStringLiteral("IBDatabase"));
    IBTransaction = new db::Transaction(IBDatabase, db::Transaction::Options{true, true, false}, this);
    IBTransaction->setObjectName(QStringLiteral("IBTransaction"));
}

TFrm_DataModule::~TFrm_DataModule() = default;

void TFrm_DataModule::openRegistry(const QString &databaseFolder, const QString &password)
{
    // Closing the dataset and the database first lets a later call switch to another folder. The
    // folder and password are stored before the open, so they stay set even when the open throws.
    kaynak_Firma->close();
    Firma_Database->close();
    m_folder = databaseFolder;
    m_password = password;
    Firma_Database->setPassword(password);
    Firma_Database->setFileName(data::CompanyFiles::registryPath(databaseFolder));
    Firma_Database->open();
    try {
        data::upgradeRegistry(*Firma_Database);
    } catch (const data::SchemaError &e) {
        // A registry that cannot be brought to the schema is left closed. The schema error is
        // thrown again as a TransferError with the same sentence and detail.
        Firma_Database->close();
        throw TransferError(e.sentence, e.detail);
    }
}

} // namespace transfer
