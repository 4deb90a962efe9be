/*
 * Tests three SQL text helpers from SqlText.h. parseNamedParameters turns :name markers into ? and
 * lists their names; splitScript cuts a script into statements; splitOrderBy separates a select
 * from its trailing ORDER BY. The data rows check that literals, comments and quoted identifiers
 * are left alone, and they list the selects that splitOrderBy refuses.
 */
#include "SqlText.h"

#include <QtTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Names come back in upper case, one entry per occurrence, in the order they appear.
    void namedParameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("simple") << "select * from t where id = :id" << "select * from t where id = ?" << QStringList{"ID"};
        // :X and :x both give "X" and are listed twice.
        QTest::newRow("repeated") << "where a=:X or b=:x" << "where a=? or b=?" << QStringList{"X", "X"};
        QTest::newRow("inside literal") << "where a = ':no' and b=:yes" << "where a = ':no' and b=?" << QStringList{"YES"};
        // A doubled apostrophe does not end the literal, so the :no after it is still text.
        QTest::newRow("quoted apostrophe") << "where a = 'it''s :no' and b=:Old_Id" << "where a = 'it''s :no' and b=?"
                                           << QStringList{"OLD_ID"};
        QTest::newRow("comment") << "-- :no\nselect :a /* :no */" << "-- :no\nselect ? /* :no */" << QStringList{"A"};
        // Only the parameter list before AS is rewritten; the :n inside the block body stays as
        // written.
        QTest::newRow("execute block body") << "execute block (n integer = :n) as declare i integer; begin i = :n; end"
                                            << "execute block (n integer = ?) as declare i integer; begin i = :n; end"
                                            << QStringList{"N"};
        // A marker inside a double-quoted identifier is not a parameter.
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

    // Four statements are expected: the CREATE TABLE, both INSERTs and the trigger. SET SQL
    // DIALECT, COMMIT and both SET TERM lines produce none, and terminators are dropped.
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
        // While the terminator is ^, the semicolon inside the trigger body does not split it, and
        // the ^ after END is removed.
        QVERIFY(statements[2].startsWith(QStringLiteral("CREATE TRIGGER T")));
        QVERIFY(statements[2].contains(QStringLiteral("NEW.X = 2;")));
        QVERIFY(statements[2].endsWith(QStringLiteral("END")));
        // A semicolon inside a literal does not end the statement.
        QCOMPARE(statements[3], QStringLiteral("INSERT INTO A VALUES (';')"));
    }

    // Where a select's own order ends, and which selects may not be put in another order.
    void orderBySplitting_data()
    {
        // reorderable says whether splitOrderBy gives a result; body and orderBy are only checked
        // when it does.
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("reorderable");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("orderBy");
        // The words ORDER BY and the whitespace around the split are dropped from both parts.
        QTest::newRow("order by at the end")
            << QStringLiteral("select a.*, b.x from A a left join B b on (b.id = a.b_id)\n where a.k = :id \n order by a.tarih, a.id ")
            << true << QStringLiteral("select a.*, b.x from A a left join B b on (b.id = a.b_id)\n where a.k = :id")
            << QStringLiteral("a.tarih, a.id");
        QTest::newRow("no order by") << QStringLiteral("select * from A where k = 1") << true
                                     << QStringLiteral("select * from A where k = 1") << QString();
        // Only an ORDER BY outside brackets, literals and comments counts, and the keyword is
        // matched without case.
        QTest::newRow("order by inside a sub-select, a literal and a comment stays")
            << QStringLiteral("select x, (select first 1 y from B order by y) from A where n = 'order by' /* order by */ ORDER BY x DESC")
            << true << QStringLiteral("select x, (select first 1 y from B order by y) from A where n = 'order by' /* order by */")
            << QStringLiteral("x DESC");
        // Each of these rows must make splitOrderBy return no value.
        QTest::newRow("FIRST") << QStringLiteral("select first 100 * from A order by id") << false << QString() << QString();
        QTest::newRow("SKIP") << QStringLiteral("select skip 5 * from A order by id") << false << QString() << QString();
        QTest::newRow("ROWS") << QStringLiteral("select * from A order by id rows 10") << false << QString() << QString();
        QTest::newRow("UNION") << QStringLiteral("select id from A union select id from B") << false << QString() << QString();
        QTest::newRow("FOR UPDATE") << QStringLiteral("select * from A for update") << false << QString() << QString();
        QTest::newRow("PLAN") << QStringLiteral("select * from A plan (A natural)") << false << QString() << QString();
        QTest::newRow("not a select") << QStringLiteral("update A set x = 1") << false << QString() << QString();
        QTest::newRow("two statements") << QStringLiteral("select * from A; delete from A") << false << QString() << QString();
    }
    void orderBySplitting()
    {
        QFETCH(QString, select);
        QFETCH(bool, reorderable);
        QFETCH(QString, body);
        QFETCH(QString, orderBy);
        // The result is a std::optional, empty when the select may not be reordered.
        const auto split = db::splitOrderBy(select);
        QCOMPARE(split.has_value(), reorderable);
        if (split) {
            QCOMPARE(split->body, body);
            QCOMPARE(split->orderBy, orderBy);
        }
    }
};

QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
