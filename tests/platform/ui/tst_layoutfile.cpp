/*
 * Checks LayoutFile's save/load contract for grid layouts held as nested QVariantMap and
 * QVariantList data. A saved map loads back with its strings, numbers, booleans and nested lists
 * intact. A file that is absent, cut short or whose top level is not an object loads as an empty
 * optional. Saving into a folder that does not exist throws std::runtime_error and does not create
 * that folder.
 */
#include "LayoutFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace ui;

class TestLayoutFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        QTemporaryDir dir;
        // The file name has a space and the grid name a non-ASCII letter, so the round trip also
        // covers paths and text beyond plain ASCII.
        const QString file = dir.filePath("Stok Listesi.json");
        const QVariantMap layout{
            {"grid", "Stok Kartları"},
            {"columns",
             QVariantList{QVariantMap{{"name", "STOK_ADI"}, {"position", 0}, {"width", 240}, {"visible", true}},
                          QVariantMap{{"name", "BİRİM"}, {"position", 1}, {"width", 60}, {"visible", false}}}},
            {"sort", QVariantList{QVariantMap{{"name", "STOK_ADI"}, {"descending", false}}}},
        };
        LayoutFile::save(file, layout);
        const auto loaded = LayoutFile::load(file);
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->value("grid").toString(), QString("Stok Kartları"));
        const QVariantList columns = loaded->value("columns").toList();
        QCOMPARE(columns.size(), 2);
        // The second column carries the non-default values (width 60, visible false), so comparing
        // it shows these are stored and not dropped or reset.
        const QVariantMap second = columns[1].toMap();
        QCOMPARE(second.value("name").toString(), QString("BİRİM"));
        QCOMPARE(second.value("width").toInt(), 60);
        QCOMPARE(second.value("visible").toBool(), false);
        QCOMPARE(loaded->value("sort").toList().first().toMap().value("name").toString(), QString("STOK_ADI"));
    }

    void unusableFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("garbled") << QByteArray("{\"columns\": [");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
    }

    void unusableFilesGiveNothing()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath("layout.json");
        // An empty row leaves the file unwritten, so load is tested on a path that does not exist.
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(!LayoutFile::load(file).has_value());
    }

    void saveIntoMissingFolderThrows()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 LayoutFile::save(dir.filePath("yok/layout.json"), QVariantMap{{"a", 1}}));
        // A failed save must not create the missing "yok" folder as a side effect.
        QVERIFY(!QFileInfo::exists(dir.filePath("yok")));
    }
};

QTEST_MAIN(TestLayoutFile)
#include "tst_layoutfile.moc"
