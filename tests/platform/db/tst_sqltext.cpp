#include "SqlText.h"

#include <QtTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namedParameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("simple") << "select * from t where id = :id" << "select * from t where id = ?" << QStringList{"ID"};
        QTest::newRow("repeated") << "where a=:X or b=:x" << "where a=? or b=?" << QStringList{"X", "X"};
        QTest::newRow("inside literal") << "where a = ':no' and b=:yes" << "where a = ':no' and b=?" << QStringList{"YES"};
        QTest::newRow("quoted apostrophe") << "where a = 'it''s :no' and b=:Old_Id" << "where a = 'it''s :no' and b=?"
                                           << QStringList{"OLD_ID"};
        QTest::newRow("comment") << "-- :no\nselect :a /* :no */" << "-- :no\nselect ? /* :no */" << QStringList{"A"};
        QTest::newRow("execute block body") << "execute block (n integer = :n) as declare i integer; begin i = :n; end"
                                            << "execute block (n integer = ?) as declare i integer; begin i = :n; end"
                                            << QStringList{"N"};
        QTest::newRow("quoted identifier") << "select \":no\" from t where x = :cari_kart_id"
                                           << "select \":no\" from t where x = ?" << QStringList{"CARI_KART_ID"};
    }
    void namedParameters()
    {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        const auto parsed = db::parseNamedParameters(text);
        QCOMPARE(parsed.sql, sql);
        QCOMPARE(parsed.paramNames, names);
    }

    void scriptSplitting()
    {
        const QString script = QStringLiteral(
            "SET SQL DIALECT 3;\n"
            "CREATE TABLE A (X INTEGER); -- a comment; with a semicolon\n"
            "/* block; comment */\n"
            "INSERT INTO A VALUES (1);\n"
            "COMMIT;\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 2;\nEND^\n"
            "SET TERM ; ^\n"
            "INSERT INTO A VALUES (';');\n");
        const QStringList statements = db::splitScript(script);
        QCOMPARE(statements.size(), 4);
        QCOMPARE(statements[0], QStringLiteral("CREATE TABLE A (X INTEGER)"));
        QVERIFY(statements[2].startsWith(QStringLiteral("CREATE TRIGGER T")));
        QVERIFY(statements[2].contains(QStringLiteral("NEW.X = 2;")));
        QVERIFY(statements[2].endsWith(QStringLiteral("END")));
        QCOMPARE(statements[3], QStringLiteral("INSERT INTO A VALUES (';')"));
    }
};

QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
