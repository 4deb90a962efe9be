/*
 * Checks that removing an alias drops just the named entry, matching the name without regard to
 * case, and that removing an unknown name leaves the store as it was. init deletes the store file
 * and points the registry at it inside a temporary folder, so every test starts from an empty
 * store.
 */
#include "AliasRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

class TestAliasRegistry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        QFile::remove(m_dir.filePath("aliases.ini"));
        AliasRegistry::setStorePathForTests(m_dir.filePath("aliases.ini"));
    }

    void cleanupTestCase() { AliasRegistry::setStorePathForTests({}); }

    void removesOnlyTheNamedAlias()
    {
        const QMap<QString, QString> mirdane{{"SERVER NAME", "C:\\Veri\\MIRDANE.FDB"}, {"USER NAME", "SYSDBA"}};
        AliasRegistry::setAlias("MIRDANE", mirdane);
        AliasRegistry::setAlias("MIRDANE_ESKI", {{"SERVER NAME", "D:\\Eski.FDB"}, {"PASSWORD", "x"}});

        // The lower-case name still removes MIRDANE_ESKI. The file check at the end shows that the
        // entry is gone from the stored file, not only from lookups.
        AliasRegistry::removeAlias("mirdane_eski");
        QVERIFY(!AliasRegistry::hasAlias("MIRDANE_ESKI"));
        QVERIFY(AliasRegistry::alias("MIRDANE_ESKI").isEmpty());
        QVERIFY(AliasRegistry::hasAlias("MIRDANE"));
        QCOMPARE(AliasRegistry::alias("MIRDANE"), mirdane);

        QFile store(m_dir.filePath("aliases.ini"));
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(!store.readAll().contains("Eski.FDB"));
    }

    void removingMissingAliasChangesNothing()
    {
        AliasRegistry::setAlias("MIRDANE", {{"SERVER NAME", "x"}});
        AliasRegistry::removeAlias("YOK");
        QVERIFY(AliasRegistry::hasAlias("MIRDANE"));
        QCOMPARE(AliasRegistry::alias("MIRDANE").value("SERVER NAME"), QString("x"));
    }
};

QTEST_MAIN(TestAliasRegistry)
#include "tst_aliasregistry.moc"
