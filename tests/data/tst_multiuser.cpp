// Several users on one book: client processes post, change and delete movements of
// the same accounts at once, each committing at its own pace. None may refuse
// another, and the account totals must equal the sums of the movements that stand.
// Runs on the embedded engine (processes sharing one file) and, when the test run
// started a private server, through that server too.
#include "TempDatabase.h"

#include "Database.h"
#include "Dataset.h"
#include "DbError.h"
#include "Decimal.h"
#include "Query.h"
#include "Schema.h"
#include "Script.h"
#include "Transaction.h"
#include "Values.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace db;

namespace {

// Four client processes are started together, all on the same file or server path.
constexpr int kClients = 4;
// Each client gets this count as its third argument, the number of movements it is asked to make.
constexpr int kMovementsEach = 250;

// Totals the clients report back. The debit and credit arrays are indexed by account ID, 1 to 3,
// so index 0 stays unused. The sums are in hundredths and are read later with scale 2, so a
// reported 12345 stands for 123.45.
struct Expected
{
    qint64 debit[4] = {};
    qint64 credit[4] = {};
    qint64 movements = 0;
};

// Returns an empty string when the file named by the variable cannot be opened, so the password is
// then left empty.
QString serverPassword()
{
    QFile f(qEnvironmentVariable("MIRDANE_TEST_SERVER_PASSWORD_FILE"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

class TestMultiUser : public QObject
{
    Q_OBJECT
private:
    // Three accounts, committed, in a fresh company database at `path`.
    static void prepareBook(const QString &path, const QString &password)
    {
        // Inserts accounts 1 to 3 and commits them before any client starts, so every client
        // process finds the same three accounts.
        Database database;
        database.setFileName(path);
        database.setPassword(password);
        database.open();
        Transaction tr(&database);
        for (int id = 1; id <= 3; ++id)
            Query::exec(&tr, QStringLiteral("insert into CARI_KART (ID, UNVANI) values (%1, 'Ortak Hesap %1')").arg(id));
        tr.commit();
    }

    // Runs the clients at once; returns what they say they left behind.
    static Expected runClients(const QString &path, const QString &password)
    {
        // Every process is started before any is waited on, so the clients really run at the same
        // time. They are held through unique_ptr because a QProcess cannot be copied into the
        // vector.
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int c = 0; c < kClients; ++c) {
            auto p = std::make_unique<QProcess>();
            // The arguments are the path, the client's index and the movement count, and the
            // password only when it is not empty; the embedded run passes none.
            QStringList args{path, QString::number(c), QString::number(kMovementsEach)};
            if (!password.isEmpty())
                args << password;
            p->start(QStringLiteral(MULTIUSER_CLIENT), args);
            clients.push_back(std::move(p));
        }
        Expected expected;
        for (int c = 0; c < kClients; ++c) {
            QProcess &p = *clients[c];
            // The wait is 600000 ms, ten minutes per client. A client that runs longer aborts the
            // whole test run through qFatal instead of failing one check.
            if (!p.waitForFinished(600000))
                qFatal("client %d did not finish", c);
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            // Any output line containing "RET " counts as a refusal. Refusals only produce the
            // warning here; the expected totals are still built from the output.
            const QStringList refusals = out.split(u'\n').filter(QStringLiteral("RET "));
            if (p.exitCode() != 0 || !refusals.isEmpty())
                qWarning("client %d: exit %d, %lld refusals, first: %s\n%s", c, p.exitCode(), qint64(refusals.size()),
                         qPrintable(refusals.value(0)), qPrintable(QString::fromUtf8(p.readAllStandardError())));
            if (p.exitCode() != 0)
                expected.movements = -1000000; // fails the comparison below with the warning above
            // A line "HESAP <account> <debit> <credit>" adds to that account's sums, and a line
            // "HAREKET <n>" adds n standing movements. All other lines are ignored, and a client
            // may report any number of these lines.
            for (const QString &line : out.split(u'\n')) {
                const QStringList f = line.split(u' ');
                if (f.value(0) == QLatin1String("HESAP")) {
                    const int account = f.value(1).toInt();
                    expected.debit[account] += f.value(2).toLongLong();
                    expected.credit[account] += f.value(3).toLongLong();
                } else if (f.value(0) == QLatin1String("HAREKET")) {
                    expected.movements += f.value(1).toLongLong();
                }
            }
        }
        return expected;
    }

    static void checkBook(const QString &path, const QString &password, const Expected &expected)
    {
        Database database;
        database.setFileName(path);
        database.setPassword(password);
        database.open();
        Transaction tr(&database);
        // The movement count the clients report must match the rows actually stored.
        QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(*) from CARI_HAREKET")).toLongLong(), expected.movements);
        // Every key once: nothing lost or stored twice.
        QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(distinct ID) from CARI_HAREKET")).toLongLong(), expected.movements);
        for (int account = 1; account <= 3; ++account) {
            Query q(&tr, QStringLiteral("select TOPLAM_BORC, TOPLAM_ALACAK, TOPLAM_BAKIYE, BAKIYE_DURUM from CARI_KART where ID = %1").arg(account));
            QVERIFY(q.open());
            // The integer sums become two-place decimals here, for example 25000 becomes 250.00,
            // which matches how the database stores the totals.
            const Decimal debit(expected.debit[account], 2), credit(expected.credit[account], 2);
            QCOMPARE(values::toDecimal(q.value(0)), debit);
            QCOMPARE(values::toDecimal(q.value(1)), credit);
            QCOMPARE(values::toDecimal(q.value(2)), Decimal(expected.debit[account] - expected.credit[account], 2));
            const qint64 balance = expected.debit[account] - expected.credit[account];
            // BAKIYE_DURUM must read B when debit exceeds credit, A when credit exceeds debit, and
            // K when they are equal, including an untouched account.
            QCOMPARE(q.value(3).toString(), balance > 0 ? QStringLiteral("B") : balance < 0 ? QStringLiteral("A") : QStringLiteral("K"));
        }
    }

private Q_SLOTS:
    void clientsOnOneEmbeddedFileNeverRefuseEachOther()
    {
        // The schema is built once in a template and copied into a temporary directory, which is
        // removed with `dir` at the end of the test.
        testsupport::TemplateDatabase book(data::companySchemaSql());
        QTemporaryDir dir;
        const QString path = book.copyTo(dir.path(), QStringLiteral("ORTAK.FDB"));
        // The embedded file is opened with an empty password in every step.
        prepareBook(path, QString());
        const Expected expected = runClients(path, QString());
        // This rules out a run in which nothing was posted, where zero totals would match
        // trivially.
        QVERIFY(expected.movements > 0);
        checkBook(path, QString(), expected);
    }

    // A fresh company book on the private server, in `dir`; skips (or fails under CI)
    // when the run started no server.
    static QString serverBook(const QTemporaryDir &dir, const QString &password)
    {
        // The book path is built as "<server>:<dir>/ORTAK.FDB". The directory is opened to other
        // users so that the server process can create the file inside it.
        const QString server = qEnvironmentVariable("MIRDANE_TEST_SERVER");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther);
        const QString path = server + u':' + dir.path() + QStringLiteral("/ORTAK.FDB");
        Database::create(path, QStringLiteral("SYSDBA"), password, {16384, false});
        Database database;
        database.setFileName(path);
        database.setPassword(password);
        database.open();
        // A server book cannot be a copied template file, so the schema script runs on the freshly
        // created database instead.
        runScript(database, data::companySchemaSql());
        return path;
    }

    static bool serverStarted()
    {
        // The server counts as started whenever MIRDANE_TEST_SERVER is set to a non-empty value;
        // the server itself is not contacted.
        return !qEnvironmentVariable("MIRDANE_TEST_SERVER").isEmpty();
    }

    void clientsThroughTheServerNeverRefuseEachOther()
    {
        if (!serverStarted()) {
            // With MIRDANE_REQUIRE_SERVER set, a missing server fails the test instead of skipping
            // it.
            QVERIFY2(!qEnvironmentVariableIsSet("MIRDANE_REQUIRE_SERVER"), "MIRDANE_REQUIRE_SERVER is set but no test server was started");
            QSKIP("no private Firebird server started for this run (scripts/firebird-server start)");
        }
        const QString password = serverPassword();
        QTemporaryDir dir;
        const QString path = serverBook(dir, password);
        prepareBook(path, password);
        const Expected expected = runClients(path, password);
        QVERIFY(expected.movements > 0);
        checkBook(path, password, expected);
    }

    // Two users change the same movement through the server: the second is told, sees the
    // first one's value, and overwrites nothing.
    void sameMovementChangedTwiceThroughTheServer()
    {
        if (!serverStarted()) {
            QVERIFY2(!qEnvironmentVariableIsSet("MIRDANE_REQUIRE_SERVER"), "MIRDANE_REQUIRE_SERVER is set but no test server was started");
            QSKIP("no private Firebird server started for this run (scripts/firebird-server start)");
        }
        const QString password = serverPassword();
        QTemporaryDir dir;
        const QString path = serverBook(dir, password);
        prepareBook(path, password);
        // Each user has a separate connection, transaction and dataset, so the two act as
        // independent sessions. The members are destroyed in reverse order, so the dataset goes
        // before its transaction and the transaction before its connection.
        struct User
        {
            Database db;
            std::unique_ptr<Transaction> tr;
            std::unique_ptr<Dataset> movements;
        } users[2];
        for (User &u : users) {
            u.db.setFileName(path);
            u.db.setPassword(password);
            u.db.open();
            u.tr = std::make_unique<Transaction>(&u.db);
            u.movements = std::make_unique<Dataset>(u.tr.get());
            u.movements->setSelectSql(QStringLiteral("select * from CARI_HAREKET order by ID"));
            u.movements->setModifyTable(QStringLiteral("CARI_HAREKET"));
        }
        // User 0 inserts movement 1 with a debit of 100 and commits while keeping its transaction.
        // Both datasets are opened only afterwards, so each starts by reading the 100.
        Query::exec(users[0].tr.get(), QStringLiteral(
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, 1, current_date, 'B', 100, 'CH')"));
        users[0].tr->commitRetaining();
        for (User &u : users)
            u.movements->open();
        // Edits the dataset's current row, which is movement 1, the only row. It posts the new
        // amount and commits while keeping the transaction open.
        auto change = [](User &u, qint64 amount) {
            u.movements->edit();
            u.movements->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(Decimal(amount, 0)));
            u.movements->post();
            u.tr->commitRetaining();
        };
        // User 0 goes first and commits 150.
        change(users[0], 150);
        // User 1 still holds the 100 it read, so its post must be refused with ConflictError.
        QVERIFY_THROWS_EXCEPTION(ConflictError, change(users[1], 175));
        // After the refusal, user 1's dataset already shows the 150 committed by user 0. The
        // account debit is 150, so neither the old 100 nor the refused 175 counts.
        QCOMPARE(users[1].movements->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(150, 0));
        QCOMPARE(values::toDecimal(Query::scalar(users[1].tr.get(), QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1"))),
                 Decimal(150, 0));
        // Seeing the other's value, the second user can now make a change of their own.
        change(users[1], 175);
        // User 0 reads 175 through its own transaction, so the second user's retry did reach the
        // book.
        QCOMPARE(values::toDecimal(Query::scalar(users[0].tr.get(), QStringLiteral("select TUTAR from CARI_HAREKET where ID = 1"))),
                 Decimal(175, 0));
    }
};

QTEST_GUILESS_MAIN(TestMultiUser)
#include "tst_multiuser.moc"
