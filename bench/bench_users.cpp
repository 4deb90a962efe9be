// Several users on one Firebird server: client processes post movements of 20
// shared accounts as the entry window does (insert, now and then a change or a
// deletion of their own, each committed at once, after a pause of their own),
// first one client alone, then ten together, through the private server that
// bench/run starts (MIRDANE_TEST_SERVER, MIRDANE_TEST_SERVER_PASSWORD_FILE).
// Prints the rate of both, the refusals (there must be none), whether every
// account's totals equal what the clients left, and where the time went:
// processor time of the clients and of the server against the wall time.
//   bench_users [clients=10] [movements per client=300]
#include "BenchSupport.h"
#include "CompanyDatabase.h"
#include "Db.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kAccounts = 20;
constexpr int kPauseUs = 2000;

struct Run
{
    double seconds = 0;
    int operations = 0; // movements posted, changed or deleted, each committed
    int refused = 0;
    QMap<int, QPair<qint64, qint64>> left; // account: debit, credit in kuruş
    bool failed = false;
};

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor seconds the server process has used so far (its pid from the server's folder).
double serverCpuSeconds()
{
    const QString folder = qEnvironmentVariable("MIRDANE_FBSERVER_DIR",
                                                QCoreApplication::applicationDirPath() + QStringLiteral("/../fbserver"));
    QFile pidFile(folder + QStringLiteral("/server.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll()).trimmed()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    if (fields.size() < 15)
        return -1;
    return (fields[13].toLongLong() + fields[14].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

Run runClients(const QString &database, const QString &password, int clients, int firstClient, int count)
{
    Run run;
    QList<QProcess *> processes;
    QElapsedTimer timer;
    timer.start();
    for (int c = 0; c < clients; ++c) {
        auto *p = new QProcess;
        p->start(QStringLiteral(MULTIUSER_CLIENT),
                 {database, QString::number(firstClient + c), QString::number(count), password, QString::number(kAccounts),
                  QString::number(kPauseUs)});
        processes << p;
    }
    for (QProcess *p : std::as_const(processes)) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit)
            run.failed = true;
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.value(0) == "HESAP" && f.size() == 4) {
                run.left[f[1].toInt()].first += f[2].toLongLong();
                run.left[f[1].toInt()].second += f[3].toLongLong();
            } else if (f.value(0) == "RET") {
                ++run.refused;
                std::printf("refused: %s\n", line.constData());
            }
        }
        delete p;
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    // Each of the count movements is posted; every 7th brings a change and every 11th a deletion.
    run.operations = clients * (count + count / 7 + count / 11);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10;
    const int count = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 300;
    const QString server = qEnvironmentVariable("MIRDANE_TEST_SERVER");
    QFile passwordFile(qEnvironmentVariable("MIRDANE_TEST_SERVER_PASSWORD_FILE"));
    if (server.isEmpty() || !passwordFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no server: run `eval \"$(scripts/firebird-server start)\"` first (bench/run does)\n");
        return 1;
    }
    const QString password = QString::fromUtf8(passwordFile.readAll()).trimmed();
    QTemporaryDir dir;
    const QString database = server + u':' + dir.path() + QStringLiteral("/USERS.FDB");
    data::createDatabaseFromSchema(database, password, data::companySchemaSql());
    {
        db::Database company;
        company.setFileName(database);
        company.setPassword(password);
        company.open();
        db::Transaction tr(&company);
        db::Query::exec(&tr, QStringLiteral("execute block (n int = :n) as declare i int = 1; begin while (i <= n) do begin "
                                            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (:i, 'Ortak Cari ' || :i, 1); "
                                            "i = i + 1; end end"),
                        {{QStringLiteral("n"), kAccounts}});
        tr.commit();
    }
    std::printf("%d shared accounts on %s; %d processors\n", kAccounts, qPrintable(server), QThread::idealThreadCount());

    double cpuBefore = childrenCpuSeconds();
    double serverBefore = serverCpuSeconds();
    const Run alone = runClients(database, password, 1, 1, count);
    std::printf("1 client: %d operations in %.2f s (%.0f /s); processor: client %.2f s, server %.2f s\n", alone.operations,
                alone.seconds, alone.operations / alone.seconds, childrenCpuSeconds() - cpuBefore,
                serverCpuSeconds() - serverBefore);

    cpuBefore = childrenCpuSeconds();
    serverBefore = serverCpuSeconds();
    const Run together = runClients(database, password, clients, 100, count);
    const double clientsCpu = childrenCpuSeconds() - cpuBefore;
    const double serverCpu = serverCpuSeconds() - serverBefore;
    std::printf("%d clients: %d operations in %.2f s (%.0f /s); processor: clients %.2f s, server %.2f s, "
                "of %.2f s the processors could give\n",
                clients, together.operations, together.seconds, together.operations / together.seconds, clientsCpu, serverCpu,
                together.seconds * QThread::idealThreadCount());

    // Every account's totals are what the clients left, in a view of their own.
    int wrong = 0;
    {
        QMap<int, QPair<qint64, qint64>> expected = alone.left;
        for (auto it = together.left.cbegin(); it != together.left.cend(); ++it) {
            expected[it.key()].first += it.value().first;
            expected[it.key()].second += it.value().second;
        }
        db::Database company;
        company.setFileName(database);
        company.setPassword(password);
        company.open();
        db::Transaction tr(&company);
        db::Query q(&tr, QStringLiteral("select ID, TOPLAM_BORC * 100, TOPLAM_ALACAK * 100, "
                                        "(select coalesce(sum(BORC_TUTAR), 0) * 100 from CARI_HAREKET h where h.CARI_KART_ID = k.ID) "
                                        "from CARI_KART k order by ID"));
        for (bool row = q.open(); row; row = q.next()) {
            const int id = q.value(0).toInt();
            const qint64 debit = db::values::toText(q.value(1)).section(u'.', 0, 0).toLongLong();
            const qint64 credit = db::values::toText(q.value(2)).section(u'.', 0, 0).toLongLong();
            const qint64 summed = db::values::toText(q.value(3)).section(u'.', 0, 0).toLongLong();
            if (debit != expected.value(id).first || credit != expected.value(id).second || debit != summed) {
                ++wrong;
                std::printf("account %d: totals %lld / %lld, the clients left %lld / %lld\n", id, debit, credit,
                            expected.value(id).first, expected.value(id).second);
            }
        }
    }
    std::printf("refused: %d; accounts whose totals differ: %d\n", alone.refused + together.refused, wrong);
    bench::reportRatio("10 kullanıcı, 20 ortak cari, sunucu: toplam hız / tek kullanıcı",
                       together.operations / together.seconds, alone.operations / alone.seconds, bench::Better::Higher, 1.0);
    std::printf("@row\t10 kullanıcı: reddedilen işlem ve yanlış toplam\t%d\t0\t-\t= 0\t%s\n", alone.refused + together.refused + wrong,
                alone.refused + together.refused + wrong == 0 ? "yes" : "no");
    bench::reportPeak("bench_users");
    return alone.failed || together.failed || wrong ? 1 : 0;
}
