#pragma once
// The registry of an installed database folder (one company "DEMO", the
// administrator "yonetici") opened on a fresh registry data module, with the
// company and the user signed in, as the administration windows find it.

#include "ShellFixture.h"

#include "Db.h"
#include "DbSettings.h"
#include "TFrm_DataModule_Firma.h"

#include <QtTest>
#include <memory>

namespace testsupport {

class RegistryFixture
{
public:
    static inline const QString kAdmin = QString::fromUtf16(InstalledFolder::kAdmin);

    void reset()
    {
        m_registry.reset();
        m_folder.freshCopy();
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_registry->openRegistry(m_folder.databaseFolder());
        m_registry->Tbl_Firmalar->open();
        m_registry->Tbl_Kullanicilar->open();
        m_registry->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), kAdmin);
    }
    void release() { m_registry.reset(); }

    TFrm_DataModule_Firma *registry() const { return m_registry.get(); }
    InstalledFolder &folder() { return m_folder; }

    // A value of FIRMA.FDB as another connection reads it: only what was committed.
    QVariant committed(const QString &sql, const QVariantMap &params = {}) const
    {
        db::Database reader;
        reader.setFileName(m_registry->IBDatabase->fileName());
        reader.setPassword(data::DbSettings::databasePassword());
        reader.open();
        db::Transaction tr(&reader);
        return db::Query::scalar(&tr, sql, params);
    }

    void exec(const QString &sql, const QVariantMap &params = {})
    {
        db::Query::exec(m_registry->IBTransaction, sql, params);
        m_registry->IBTransaction->commitRetaining();
    }

private:
    InstalledFolder m_folder;
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
};

} // namespace testsupport
