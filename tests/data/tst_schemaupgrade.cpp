// Schema versions and upgrades on real databases: books and registries made
// by earlier builds (their scripts kept as fixtures) end with the same
// metadata as new ones and with their data intact; a newer database is
// refused; a failing step leaves the database as it was.
#include "Db.h"
#include "Schema.h"
#include "SchemaUpgrade.h"
#include "Script.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

namespace {

// Reads a fixture script from FIXTURES_DIR as UTF-8. qFatal stops the whole test run when the file
// cannot be opened, because no test here can go on without its starting database.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(FIXTURES_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

QString squeezed(const QVariant &v)
{
    // simplified() trims the text and collapses each run of whitespace to one blank. The stored
    // sources of triggers, procedures, defaults and computed fields then compare equal whatever
    // line breaks or indentation the script or upgrade step used.
    return values::toText(v).simplified();
}

// Every user object's definition, one line each, in a fixed order, without the
// names the engine makes up for domains and NOT NULL constraints.
QStringList metadata(Database &database)
{
    // All catalogue queries run in one transaction, so every line comes from the same snapshot of
    // the metadata; it is committed once all kinds are read.
    Transaction tr(&database);
    QStringList lines;
    const auto add = [&](const QString &sql) {
        Query q(&tr, sql);
        // Each row becomes one line of its fields joined by '|'. The literal tag in the first
        // column ('field', 'index', ...) keeps lines of different kinds from ever matching each
        // other.
        for (bool row = q.open(); row; row = q.next()) {
            QStringList fields;
            for (int i = 0; i < q.columnCount(); ++i)
                fields << squeezed(q.value(i));
            lines << fields.join(u'|');
        }
        q.close();
    };
    // Each column is described by its type, length, scale, precision, nullability, default,
    // computed source, collation and character set, not by its domain name. The engine names
    // implicit domains itself, so a column made by CREATE TABLE and one added by an upgrade step
    // carry different names but give the same line. The order by relation and position fixes the
    // line order.
    add(QStringLiteral("select 'field', trim(rf.RDB$RELATION_NAME), rf.RDB$FIELD_POSITION, trim(rf.RDB$FIELD_NAME), "
                       "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_SCALE, "
                       "f.RDB$FIELD_PRECISION, coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
                       "coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE), f.RDB$COMPUTED_SOURCE, "
                       "coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID), f.RDB$CHARACTER_SET_ID "
                       "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                       "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by 2, 3"));
    // Index names starting RDB$ are skipped because the engine makes them up. The derived table
    // ordered by field position makes list() give the segments in key order.
    add(QStringLiteral("select 'index', trim(i.RDB$INDEX_NAME), trim(i.RDB$RELATION_NAME), coalesce(i.RDB$UNIQUE_FLAG, 0), "
                       "coalesce(i.RDB$INDEX_TYPE, 0), coalesce(i.RDB$INDEX_INACTIVE, 0), i.RDB$EXPRESSION_SOURCE, "
                       "(select list(trim(s.RDB$FIELD_NAME), ',') from (select * from RDB$INDEX_SEGMENTS s2 "
                       " where s2.RDB$INDEX_NAME = i.RDB$INDEX_NAME order by s2.RDB$FIELD_POSITION) s) "
                       "from RDB$INDICES i where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and i.RDB$INDEX_NAME not starting 'RDB$' "
                       "order by 2"));
    // Constraint names starting INTEG_ are blanked and NOT NULL constraints are skipped. A
    // constraint the engine named gets the same line whether a script or an upgrade step made it.
    add(QStringLiteral("select 'constraint', trim(c.RDB$RELATION_NAME), trim(c.RDB$CONSTRAINT_TYPE), "
                       "iif(c.RDB$CONSTRAINT_NAME starting 'INTEG_', '', trim(c.RDB$CONSTRAINT_NAME)), "
                       "coalesce(trim(c.RDB$INDEX_NAME), '') from RDB$RELATION_CONSTRAINTS c "
                       "where c.RDB$CONSTRAINT_TYPE <> 'NOT NULL' order by 2, 3, 4"));
    add(QStringLiteral("select 'trigger', trim(RDB$TRIGGER_NAME), trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
                       "RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE from RDB$TRIGGERS "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 2"));
    add(QStringLiteral("select 'procedure', trim(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 2"));
    add(QStringLiteral("select 'generator', trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 2"));
    add(QStringLiteral("select 'exception', trim(RDB$EXCEPTION_NAME), RDB$MESSAGE from RDB$EXCEPTIONS "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 2"));
    add(QStringLiteral("select 'collation', trim(RDB$COLLATION_NAME), RDB$CHARACTER_SET_ID, RDB$COLLATION_ATTRIBUTES, "
                       "trim(RDB$BASE_COLLATION_NAME), RDB$SPECIFIC_ATTRIBUTES from RDB$COLLATIONS "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 2"));
    // The UTF8 default collation is a database-level setting a script can change, so it is
    // compared as well.
    add(QStringLiteral("select 'default collation', RDB$DEFAULT_COLLATE_NAME from RDB$CHARACTER_SETS "
                       "where RDB$CHARACTER_SET_NAME = 'UTF8'"));
    tr.commit();
    return lines;
}

// A database of its own in a temporary folder, built by a script.
struct ScriptDatabase
{
    // Members are built in declaration order, so dir exists before path is formed from it. On
    // destruction database goes first, so the file is closed before the temporary folder is
    // removed.
    explicit ScriptDatabase(const QString &script)
    {
        path = dir.path() + QStringLiteral("/TEST.FDB");
        Database::create(path, QStringLiteral("SYSDBA"), QString(), {16384, false});
        database.setFileName(path);
        database.open();
        runScript(database, script);
    }
    // Both helpers use their own committed transaction. A row written with exec is then visible to
    // the next scalar, and no transaction is left open when an upgrade runs on the database.
    QVariant scalar(const QString &sql)
    {
        Transaction tr(&database);
        const QVariant v = Query::scalar(&tr, sql);
        tr.commit();
        return v;
    }
    void exec(const QString &sql)
    {
        Transaction tr(&database);
        Query::exec(&tr, sql);
        tr.commit();
    }

    QTemporaryDir dir;
    QString path;
    Database database;
};

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newDatabasesRecordTheProgramsVersion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("registry") << int(data::SchemaKind::Registry);
        QTest::newRow("company") << int(data::SchemaKind::Company);
    }
    void newDatabasesRecordTheProgramsVersion()
    {
        QFETCH(int, kind);
        const auto k = data::SchemaKind(kind);
        ScriptDatabase fresh(k == data::SchemaKind::Registry ? data::registrySchemaSql() : data::companySchemaSql());
        // A program version of at least 2 means at least one upgrade step exists, so the upgrade
        // tests below have something to apply.
        QVERIFY(data::programSchemaVersion(k) >= 2);
        QCOMPARE(data::schemaVersion(fresh.database), data::programSchemaVersion(k));
        // Nothing to do on a current database.
        QVERIFY(data::upgradeSchema(fresh.database, k).isEmpty());
    }

    void anOldBookEndsLikeANewOne()
    {
        ScriptDatabase fresh(data::companySchemaSql());
        // The fixture is the script an earlier build used, and a book made by it must read as
        // version 1.
        ScriptDatabase old(fixture(QStringLiteral("company_before_versions.sql")));
        QCOMPARE(data::schemaVersion(old.database), 1);
        // Accounts and movements as the old triggers kept them.
        old.exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU) values (1, 'Akın', 'A1'); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU) values (2, 'Beta', 'B1'); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU) values (3, 'Cem', 'C1'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, '2026-01-02', 'B', 100.25, 'CH'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, '2026-01-03', 'A', 40, 'CH'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (2, '2026-01-04', 'A', 7.5, 'CH'); "
            // Papers written before the portfolio: a received cheque, an own note, an
            // endorsed cheque given on and a cash payment (neither of the last two a paper).
            "insert into CARI_KART (ID, UNVANI, CARI_KODU) values (4, 'Dört', 'D1'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, VADE_TARIHI, ISLEM_YERI) "
            "  values (4, '2026-01-05', 'ÇEK', 'C-1', 'A', 250, '2026-03-01', 'CH'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, KENDI_CIRO, ISLEM_YERI) "
            "  values (4, '2026-01-06', 'SENET', 'S-1', 'B', 80, 'KENDİ', 'CH'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, KENDI_CIRO, ISLEM_YERI) "
            "  values (4, '2026-01-07', 'ÇEK', 'B', 30, 'CİRO', 'CH'); "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "  values (4, '2026-01-08', 'NAKİT', 'A', 10, 'CH'); "
            "end"));
        // Before the upgrade, the old triggers already total the movements: account 1 shows 100.25
        // in debits.
        QCOMPARE(values::toText(old.scalar(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1"))), QStringLiteral("100.25"));
        // One entry per applied step. From version 1 to program version N that is N − 1 steps, for
        // example 2 steps when N is 3.
        const QStringList applied = data::upgradeSchema(old.database, data::SchemaKind::Company);
        QCOMPARE(applied.size(), data::programSchemaVersion(data::SchemaKind::Company) - 1);
        QCOMPARE(data::schemaVersion(old.database), data::programSchemaVersion(data::SchemaKind::Company));

        const QStringList expected = metadata(fresh.database);
        const QStringList upgraded = metadata(old.database);
        // Each differing line is printed before the QCOMPARE, so a failure shows which objects are
        // missing or left over and not just that the lists differ.
        for (const QString &line : expected)
            if (!upgraded.contains(line))
                qWarning("missing after the upgrade: %s", qPrintable(line));
        for (const QString &line : upgraded)
            if (!expected.contains(line))
                qWarning("left over after the upgrade: %s", qPrintable(line));
        QCOMPARE(upgraded, expected);

        // The totals are the movements' sums, and follow a new movement.
        QCOMPARE(old.scalar(QStringLiteral("select list(ID || ':' || TOPLAM_BORC || ':' || TOPLAM_ALACAK || ':' || "
                                           "TOPLAM_BAKIYE || ':' || BAKIYE_DURUM, ' ') from (select * from CARI_KART order by ID)"))
                     .toString(),
                 QStringLiteral("1:100.25:40.00:60.25:B 2:0.00:7.50:-7.50:A 3:0.00:0.00:0.00:K 4:110.00:260.00:-150.00:A"));
        // The papers among the old movements are in the portfolio, each with its first history row.
        QCOMPARE(old.scalar(QStringLiteral("select list(TURU || ':' || YONU || ':' || SERI_NO || ':' || DURUM || ':' || TUTAR || ':' || "
                                           "coalesce(BORCLU, '-') || ':' || coalesce(VADE_TARIHI, '-'), ' ') "
                                           "from (select * from CEK_SENET order by ID)"))
                     .toString(),
                 QStringLiteral("ÇEK:A:C-1:Portföyde:250.00:Dört:2026-03-01 SENET:V:S-1:Verildi:80.00:-:-"));
        // Only the received cheque and the own note became papers. The endorsed cheque and the
        // cash payment count only in account 4's totals: debits 80 + 30 = 110 and credits 250 + 10
        // = 260 give −150.00 and A. A positive balance reads B and zero reads K. Each paper has
        // one history row, read in paper order.
        QCOMPARE(old.scalar(QStringLiteral("select list(H.ISLEM || ':' || H.DURUM, ' ') from (select * from CEK_SENET_HAREKET "
                                           "order by CEK_SENET_ID) H"))
                     .toString(),
                 QStringLiteral("Alındı:Portföyde Verildi:Verildi"));
        // Account 3 had no movements (0.00, K). A 5.00 debit must turn it to B, which shows the
        // upgraded triggers still follow new movements.
        old.exec(QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                                "values (3, '2026-02-01', 'B', 5, 'CH')"));
        QCOMPARE(old.scalar(QStringLiteral("select BAKIYE_DURUM from CARI_KART where ID = 3")).toString(), QStringLiteral("B"));
        // Running it again changes nothing.
        QVERIFY(data::upgradeSchema(old.database, data::SchemaKind::Company).isEmpty());
        // A second run applies no step, and the metadata still equals the fresh book's line for
        // line.
        QCOMPARE(metadata(old.database), expected);
    }

    void anOldRegistryEndsLikeANewOne_data()
    {
        // The second row makes YARIM_VERI_TABANI and its sequence outside the fixture script. The
        // upgrade must accept the table already being there and still end equal to a fresh
        // registry.
        QTest::addColumn<bool>("tableAddedByAnOlderProgram");
        QTest::newRow("as its script made it") << false;
        QTest::newRow("with the table an older program added") << true;
    }
    void anOldRegistryEndsLikeANewOne()
    {
        QFETCH(bool, tableAddedByAnOlderProgram);
        ScriptDatabase fresh(data::registrySchemaSql());
        ScriptDatabase old(fixture(QStringLiteral("registry_before_versions.sql")));
        // A firm row written before the upgrade must still be there afterwards.
        old.exec(QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, UNVANI) values ('ESKI', 'Eski Firma')"));
        if (tableAddedByAnOlderProgram) {
            old.database.executeImmediate(QStringLiteral("CREATE SEQUENCE GEN_YARIM_VERI_TABANI_ID"));
            old.database.executeImmediate(QStringLiteral("CREATE TABLE YARIM_VERI_TABANI (ID BIGINT NOT NULL, "
                                                         "DATA_YOL VARCHAR(1000) NOT NULL, BAGLANTI_NO BIGINT NOT NULL, "
                                                         "PROGRAM VARCHAR(255), BASLANGIC TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                                                         "CONSTRAINT PK_YARIM_VERI_TABANI PRIMARY KEY (ID))"));
        }
        // The registry is upgraded through upgradeRegistry here, and its metadata must then equal
        // that of a registry built by the current script.
        data::upgradeRegistry(old.database);
        QCOMPARE(metadata(old.database), metadata(fresh.database));
        QCOMPARE(old.scalar(QStringLiteral("select FIRMA_KODU from FIRMA_TANIM")).toString(), QStringLiteral("ESKI"));
    }

    void aNewerDatabaseIsRefused()
    {
        ScriptDatabase fresh(data::companySchemaSql());
        const int program = data::programSchemaVersion(data::SchemaKind::Company);
        // A SEMA_SURUMU row one above the program's version makes the database read as written by
        // a newer program.
        fresh.exec(QStringLiteral("insert into SEMA_SURUMU (SURUM, ADIM) values (%1, 'gelecek')").arg(program + 1));
        try {
            data::upgradeSchema(fresh.database, data::SchemaKind::Company);
            QFAIL("a newer database was accepted");
        } catch (const data::SchemaTooNew &e) {
            // The exception carries the database's version, and its sentence names both that
            // version and the program's.
            QCOMPARE(e.databaseVersion, program + 1);
            QVERIFY(e.sentence.contains(QString::number(program + 1)) && e.sentence.contains(QString::number(program)));
            QVERIFY(e.sentence.startsWith(QStringLiteral("Bu veri tabanı programın daha yeni bir sürümüyle")));
        }
    }

    void aFailingStepLeavesTheDatabaseAsItWas()
    {
        // Two companies whose codes differ only in blanks cannot get the unique index.
        ScriptDatabase old(fixture(QStringLiteral("registry_before_versions.sql")));
        old.exec(QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU) values ('ESKI')"));
        // The leading blank is the only difference from the previous code, which makes the step
        // that adds the unique index fail.
        old.exec(QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU) values (' ESKI')"));
        // The snapshot is taken before the upgrade, so it is the reference for what must survive
        // the failed step.
        const QStringList before = metadata(old.database);
        try {
            // The failure must come out as SchemaError. Its sentence names step 2, the first step
            // after version 1, and its detail is never empty.
            data::upgradeSchema(old.database, data::SchemaKind::Registry);
            QFAIL("the step went through");
        } catch (const data::SchemaError &e) {
            QVERIFY2(e.sentence.startsWith(QStringLiteral("Veri tabanı 2. şema sürümüne yükseltilemedi")), qPrintable(e.sentence));
            QVERIFY(!e.detail.isEmpty());
        }
        // The failed step recorded no version, so the database still reads as version 1.
        QCOMPARE(data::schemaVersion(old.database), 1);
        // Only the version table is new; the step's own changes are gone.
        QStringList after = metadata(old.database);
        // Lines mentioning SEMA_SURUMU are dropped because the version table remains after the
        // failure. Every other line must equal the snapshot taken before.
        after.erase(std::remove_if(after.begin(), after.end(), [](const QString &l) { return l.contains(QLatin1String("SEMA_SURUMU")); }),
                    after.end());
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
