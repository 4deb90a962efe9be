#pragma once
// A company database made from the real schema, opened on a fresh main data
// module, with a program folder (and its Ayarlar) of its own: what window
// tests start from. The template is built once per test program.

#include "TempDatabase.h"

#include <QTemporaryDir>
#include <memory>

class TFrm_DataModule;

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

private:
    std::unique_ptr<TemplateDatabase> m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrm_DataModule> m_module;
};

} // namespace testsupport
