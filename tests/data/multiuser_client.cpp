// One client of the multi-user test, run as its own process: it posts movements of
// the shared accounts through a dataset set up as the movement windows' one, changes
// and deletes some of its own, and commits every step at its own pace after a short
// random pause inside the transaction. It prints what it leaves behind per account
// ("HESAP id borç alacak", "HAREKET count") and every refusal it met ("RET text").
//
//   multiuser_client DATABASE CLIENT COUNT [PASSWORD [ACCOUNTS [PAUSE_US]]]
// (3 shared accounts and pauses of up to 3,000 microseconds unless given).
#include "Database.h"
#include "Dataset.h"
#include "DbError.h"
#include "Decimal.h"
#include "Transaction.h"
#include "Values.h"

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

namespace {


struct Kept
{
    int account;
    bool debit;
    db::Decimal amount;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "multiuser_client DATABASE CLIENT COUNT [PASSWORD [ACCOUNTS [PAUSE_US]]]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int client = QString::fromLatin1(argv[2]).toInt();
    const int count = QString::fromLatin1(argv[3]).toInt();
    const int accounts = argc > 5 ? QString::fromLatin1(argv[5]).toInt() : 3;
    const int pauseUs = argc > 6 ? QString::fromLatin1(argv[6]).toInt() : 3000;
    QRandomGenerator random(quint32(client) * 7919u + 17u);

    db::Database database;
    database.setFileName(path);
    if (argc > 4 && argv[4][0])
        database.setPassword(QString::fromLocal8Bit(argv[4]));
    QMap<qint64, Kept> kept; // this client's movements that stand, by key
    int refused = 0;
    try {
        database.open();
        db::Transaction tr(&database);
        db::Dataset movements(&tr);
        movements.setSelectSql(QStringLiteral("select * from CARI_HAREKET where EKLEYEN = :ME order by ID"));
        movements.setParam(QStringLiteral("ME"), QStringLiteral("istemci %1").arg(client));
        movements.setModifyTable(QStringLiteral("CARI_HAREKET"));
        movements.setGenerator(QStringLiteral("GEN_CARI_HAREKET_ID"));
        movements.open();

        auto pauseAndCommit = [&] {
            if (pauseUs > 0)
                QThread::usleep(random.bounded(pauseUs));
            tr.commitRetaining();
        };
        auto refuse = [&](const db::DbError &e) {
            ++refused;
            std::printf("RET %s\n", qPrintable(e.text().simplified()));
            try {
                tr.rollbackRetaining();
                if (movements.isActive() && movements.state() != db::DatasetState::Browse)
                    movements.cancel();
            } catch (const db::DbError &) {
            }
        };

        for (int i = 0; i < count; ++i) {
            const int account = 1 + (client + i) % accounts;
            const bool debit = (i % 3) != 0;
            const db::Decimal amount(100 * (client + 1) + i + 1, 2);
            try {
                movements.append();
                movements.setValue(QStringLiteral("CARI_KART_ID"), account);
                movements.setValue(QStringLiteral("TARIH"), QDate(2026, 12, 1).addDays(i % 28));
                movements.setValue(QStringLiteral("BORC_ALACAK"), debit ? QStringLiteral("B") : QStringLiteral("A"));
                movements.setValue(QStringLiteral("TUTAR"), QVariant::fromValue(amount));
                movements.setValue(QStringLiteral("ISLEM_YERI"), QStringLiteral("CH"));
                movements.setValue(QStringLiteral("EKLEYEN"), QStringLiteral("istemci %1").arg(client));
                movements.post();
                const qint64 id = db::values::toInt64(movements.value(QStringLiteral("ID")));
                pauseAndCommit();
                kept.insert(id, {account, debit, amount});
            } catch (const db::DbError &e) {
                refuse(e);
            }
            // Now and then one of its own earlier movements changes its amount or goes.
            if (i % 7 == 6 && !kept.isEmpty()) {
                const qint64 id = kept.keys().at(random.bounded(int(kept.size())));
                const db::Decimal changed(kept[id].amount.units() + 5, 2);
                try {
                    if (!movements.locate(QStringLiteral("ID"), id))
                        throw db::DbError(QStringLiteral("kendi hareketi bulunamadı"));
                    movements.edit();
                    movements.setValue(QStringLiteral("TUTAR"), QVariant::fromValue(changed));
                    movements.post();
                    pauseAndCommit();
                    kept[id].amount = changed;
                } catch (const db::DbError &e) {
                    refuse(e);
                }
            }
            if (i % 11 == 10 && !kept.isEmpty()) {
                const qint64 id = kept.keys().at(random.bounded(int(kept.size())));
                try {
                    if (!movements.locate(QStringLiteral("ID"), id))
                        throw db::DbError(QStringLiteral("kendi hareketi bulunamadı"));
                    movements.deleteRecord();
                    pauseAndCommit();
                    kept.remove(id);
                } catch (const db::DbError &e) {
                    refuse(e);
                }
            }
        }
    } catch (const std::exception &e) {
        std::printf("RET %s\n", e.what());
        return 1;
    }
    for (int account = 1; account <= accounts; ++account) {
        qint64 debit = 0, credit = 0;
        for (const Kept &k : std::as_const(kept))
            if (k.account == account)
                (k.debit ? debit : credit) += k.amount.units();
        std::printf("HESAP %d %lld %lld\n", account, debit, credit);
    }
    std::printf("HAREKET %lld\n", qint64(kept.size()));
    return refused == 0 ? 0 : 1;
}
