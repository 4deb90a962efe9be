/*
 * Gives window tests a fresh company database for each test, made by copying a template built once
 * from the company schema, and opens it on a new main data module. The module's own transaction is
 * used for writes. Separate attachments read only committed data or act as another computer whose
 * work stays pending until it commits. `reset()` must run before `module()`, `programFolder()`,
 * `exec()` or the other-connection helpers, since all of them use the temporary folder or the
 * module it creates.
 */
#include "CompanyFixture.h"

#include "AppPaths.h"
#include "Db.h"
#include "Schema.h"
#include "TFrm_DataModule.h"

#include <QDir>

namespace testsupport {

CompanyFixture::CompanyFixture()
    : m_template(std::make_unique<TemplateDatabase>(data::companySchemaSql()))
{
}

CompanyFixture::~CompanyFixture()
{
    // Closes the module's attachment to the company file before the temporary folder holding that
    // file is removed.
    m_module.reset();
}

void CompanyFixture::reset()
{
    // The old module must let go of its database before the old temporary folder, and the file in
    // it, is deleted by the next assignment.
    m_module.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("program/Ayarlar"));
    // The test program folder is registered before the module is built and opens the company.
    data::AppPaths::setProgramFolderForTests(programFolder());
    const QString path = m_template->copyTo(m_dir->path(), QStringLiteral("FIRMA_TEST.Fdb"));
    m_module = std::make_unique<TFrm_DataModule>();
    m_module->openCompany(path);
}

QString CompanyFixture::programFolder() const
{
    return m_dir->path() + QStringLiteral("/program");
}

QString CompanyFixture::settingsFolder() const
{
    return programFolder() + QStringLiteral("/Ayarlar");
}

void CompanyFixture::exec(const QString &sql, const QVariantMap &params)
{
    db::Query::exec(m_module->IBTransaction, sql, params);
    // Retaining keeps the module's transaction open, so the module goes on working after the
    // commit.
    m_module->IBTransaction->commitRetaining();
}

QVariant CompanyFixture::committed(const QString &sql) const
{
    // A separate attachment and transaction, so rows the module has not committed stay invisible
    // here.
    db::Database reader;
    reader.setFileName(m_module->IBDatabase->fileName());
    reader.open();
    db::Transaction tr(&reader);
    return db::Query::scalar(&tr, sql);
}

CompanyFixture::OtherComputer::OtherComputer(const QString &path)
    : m_database(std::make_unique<db::Database>())
{
    m_database->setFileName(path);
    m_database->open();
    m_transaction = std::make_unique<db::Transaction>(m_database.get());
}

CompanyFixture::OtherComputer::~OtherComputer()
{
    m_transaction.reset();
    m_database.reset();
}

void CompanyFixture::OtherComputer::exec(const QString &sql, const QVariantMap &params)
{
    db::Query::exec(m_transaction.get(), sql, params);
}

void CompanyFixture::OtherComputer::commit()
{
    m_transaction->commitRetaining();
}

std::unique_ptr<CompanyFixture::OtherComputer> CompanyFixture::otherComputer() const
{
    return std::make_unique<OtherComputer>(m_module->IBDatabase->fileName());
}

void CompanyFixture::execAsOtherUser(const QString &sql, const QVariantMap &params) const
{
    // The connection lives only for this call; it is closed once its work is committed.
    const auto other = otherComputer();
    other->exec(sql, params);
    other->commit();
}

} // namespace testsupport
