#pragma once
// A company database made from the real schema, opened on a fresh main data
// module, with a program folder (and its Ayarlar) of its own: what window
// tests start from. The template is built once per test program.

#include "TempDatabase.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

class TFrm_DataModule;
namespace db {
class Database;
class Transaction;
}

namespace testsupport {

class CompanyFixture
{
public:
    CompanyFixture();
    ~CompanyFixture();

    // A fresh company database (with the definitions row) and data module.
    void reset();
    TFrm_DataModule *module() const { return m_module.get(); }
    QString programFolder() const;
    QString settingsFolder() const;
    // Runs a statement in the movement transaction and commits it.
    void exec(const QString &sql, const QVariantMap &params = {});
    // A value as another connection reads it: only what was committed.
    QVariant committed(const QString &sql) const;
    // Another computer on the same company: its own attachment and transaction,
    // nowait as the program's. Its work stays uncommitted until `commit()`.
    class OtherComputer
    {
    public:
        explicit OtherComputer(const QString &path);
        ~OtherComputer();
        void exec(const QString &sql, const QVariantMap &params = {});
        void commit();

    private:
        std::unique_ptr<db::Database> m_database;
        std::unique_ptr<db::Transaction> m_transaction;
    };
    std::unique_ptr<OtherComputer> otherComputer() const;
    // What another computer commits at once.
    void execAsOtherUser(const QString &sql, const QVariantMap &params = {}) const;

private:
    std::unique_ptr<TemplateDatabase> m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrm_DataModule> m_module;
};

} // namespace testsupport
