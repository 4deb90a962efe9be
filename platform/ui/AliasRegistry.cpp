/*
 * Reads and writes alias groups in a QSettings store. Each public call opens a fresh AliasStore,
 * which points at the test ini file when one is set and at the platform store otherwise, and is
 * already positioned where each alias is one child group. Lookups go through find, which matches
 * names without regard to case, so reads and removal use the stored spelling. setAlias writes
 * under the name exactly as passed. Writing calls sync before the store goes out of scope.
 */
#include "AliasRegistry.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace ui {

namespace {

QString &testStorePath()
{
    // A function-local static, so the path outlives every AliasStore; empty means the real store.
    static QString path;
    return path;
}

// The settings opened inside the group that holds one child group per alias.
class AliasStore
{
public:
    AliasStore()
    {
        // The test path is checked before the platform branches, so tests get an ini file on
        // Windows too.
        if (!testStorePath().isEmpty()) {
            m_settings = std::make_unique<QSettings>(testStorePath(), QSettings::IniFormat);
            m_settings->beginGroup(QStringLiteral("Aliases"));
            return;
        }
#ifdef Q_OS_WIN
        // This key path already names the alias group, so unlike the two ini branches no
        // beginGroup follows.
        m_settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\FIBC_Software\\Aliases"),
                                                 QSettings::NativeFormat);
#else
        m_settings = std::make_unique<QSettings>(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QStringLiteral("/Mirdane/aliases.ini"),
            QSettings::IniFormat);
        m_settings->beginGroup(QStringLiteral("Aliases"));
#endif
    }

    QSettings &settings() { return *m_settings; }

    // The stored spelling of the alias (the registry ignores case), or empty.
    QString find(const QString &aliasName)
    {
        // A linear scan; if two stored groups differ only in case, the first one listed wins.
        const QStringList groups = m_settings->childGroups();
        for (const QString &group : groups) {
            if (group.compare(aliasName, Qt::CaseInsensitive) == 0)
                return group;
        }
        return {};
    }

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace

void AliasRegistry::removeAlias(const QString &aliasName)
{
    AliasStore store;
    const QString name = store.find(aliasName);
    if (name.isEmpty())
        return;
    QSettings &s = store.settings();
    // Keys are removed one by one inside the group before the group itself is removed.
    s.beginGroup(name);
    const QStringList keys = s.childKeys();
    for (const QString &key : keys)
        s.remove(key);
    s.endGroup();
    s.remove(name);
    s.sync();
}

void AliasRegistry::setAlias(const QString &aliasName, const QMap<QString, QString> &values)
{
    AliasStore store;
    QSettings &s = store.settings();
    // No find here, so an existing alias is updated only when its stored spelling matches the name
    // given.
    s.beginGroup(aliasName);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    s.sync();
}

bool AliasRegistry::hasAlias(const QString &aliasName)
{
    return !AliasStore().find(aliasName).isEmpty();
}

QMap<QString, QString> AliasRegistry::alias(const QString &aliasName)
{
    AliasStore store;
    QMap<QString, QString> values;
    const QString name = store.find(aliasName);
    if (name.isEmpty())
        return values;
    QSettings &s = store.settings();
    s.beginGroup(name);
    const QStringList keys = s.childKeys();
    for (const QString &key : keys)
        values.insert(key, s.value(key).toString());
    s.endGroup();
    return values;
}

void AliasRegistry::setStorePathForTests(const QString &iniPath)
{
    // Takes effect from the next call, since each call builds its own AliasStore.
    testStorePath() = iniPath;
}

} // namespace ui
