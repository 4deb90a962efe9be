// The portfolio's actions on a real company database: the movements each path
// writes with their sides, amounts and accounts, the balances afterwards, the
// refusals, two users on one paper, and the movement trigger that keeps the
// papers of the movements.

#include "Db.h"
#include "DbError.h"
#include "Portfolio.h"
#include "Schema.h"
#include "Statement.h"
#include "TempDatabase.h"
#include "Values.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace portfolio;

namespace {

// The date every action is applied on. Movements themselves are written earlier in SQL, all due
// 2027-02-28.
const QDate kDay(2026, 12, 1);

// Another computer's connection to the same book, with a transaction of its own.
struct Attachment
{
    // Opens its own Database on the same file and starts a transaction at once. Statements run
    // through it stay uncommitted until commit, so its changed rows are taken while the test's own
    // connection acts.
    explicit Attachment(const QString &path) : database(std::make_unique<db::Database>())
    {
        database->setFileName(path);
        database->open();
        transaction = std::make_unique<db::Transaction>(database.get());
    }
    // The transaction is released first, then the database it was started on.
    ~Attachment()
    {
        transaction.reset();
        database.reset();
    }
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> transaction;
};

// A fresh copy of the template database for one test. Helpers write accounts and movements
// straight in SQL and read back papers, states and balances. act goes through the portfolio's
// apply the way the program does.
class Book
{
public:
    explicit Book(const testsupport::TemplateDatabase &source) : copy(source) {}

    db::Database &database() { return *copy.database; }

    QVariant scalar(const QString &sql, const QVariantMap &params = {}) { return copy.scalar(sql, params); }
    void exec(const QString &sql, const QVariantMap &params = {}) { copy.exec(sql, params); }
    qint64 insert(const QString &sql, const QVariantMap &params) { return copy.insertReturningId(sql, params); }
    qint64 account(const QString &title)
    {
        // Both the code and the title are the given text.
        return insert(QStringLiteral("insert into CARI_KART (CARI_KODU, UNVANI) values (:T, :T) returning ID"),
                      {{QStringLiteral("T"), title}});
    }
    // A movement as the entry window writes it; returns its ID.
    qint64 movement(qint64 account, const QString &kind, const QString &side, const QString &amount,
                    const QString &ownOrEndorsed = {}, const QString &number = {})
    {
        // Date, due date, place CH and the adding user are fixed. An empty number or own/endorsed
        // mark is stored as NULL, not as empty text. Whether a paper follows is left to the
        // database.
        return insert(QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, "
                                     "VADE_TARIHI, KENDI_CIRO, ISLEM_YERI, EKLEYEN) values (:A, '2026-11-20', :K, :N, :S, :T, "
                                     "'2027-02-28', :KC, 'CH', 'ayse') returning ID"),
                      {{QStringLiteral("A"), account},
                       {QStringLiteral("K"), kind},
                       {QStringLiteral("N"), number.isEmpty() ? QVariant() : QVariant(number)},
                       {QStringLiteral("S"), side},
                       {QStringLiteral("T"), amount},
                       {QStringLiteral("KC"), ownOrEndorsed.isEmpty() ? QVariant() : QVariant(ownOrEndorsed)}});
    }
    // The tests read 0 here as no paper for that movement.
    qint64 paperOf(qint64 movement)
    {
        return scalar(QStringLiteral("select ID from CEK_SENET where CARI_HAREKET_ID = :H"), {{QStringLiteral("H"), movement}})
            .toLongLong();
    }
    QString stateOf(qint64 paper)
    {
        return scalar(QStringLiteral("select DURUM from CEK_SENET where ID = :ID"), {{QStringLiteral("ID"), paper}}).toString();
    }
    QString balance(qint64 account)
    {
        // Read through values::toText so balances compare as text with two decimals, for example
        // -1000.00.
        return db::values::toText(scalar(QStringLiteral("select TOPLAM_BAKIYE from CARI_KART where ID = :ID"),
                                         {{QStringLiteral("ID"), account}}));
    }
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
    // "account:side:amount:kind:KENDI_CIRO:CIRO_EDEN" of a movement.
    QString movementText(qint64 id)
    {
        // After those come ISLEM_YERI and the due date, each empty when NULL.
        return scalar(QStringLiteral("select CARI_KART_ID || ':' || BORC_ALACAK || ':' || TUTAR || ':' || EVRAK_TIPI || ':' || "
                                     "coalesce(KENDI_CIRO, '') || ':' || coalesce(CIRO_EDEN, '') || ':' || ISLEM_YERI || ':' || "
                                     "coalesce(VADE_TARIHI, '') from CARI_HAREKET where ID = :ID"),
                      {{QStringLiteral("ID"), id}})
            .toString();
    }

    // Builds a request dated kDay by a fixed user and runs apply on the copy. When not given,
    // accountId stays an invalid QVariant and the bank empty, which the refusal tests rely on.
    ActionResult act(Action action, QVector<qint64> papers, const QVariant &account = {}, const QString &bank = {})
    {
        ActionRequest r;
        r.action = action;
        r.papers = std::move(papers);
        r.date = kDay;
        r.accountId = account;
        r.bank = bank;
        r.user = QStringLiteral("mehmet");
        return apply(database(), r);
    }

    // Owns the copied database file. Tests also use its path to open second connections.
    testsupport::DatabaseCopy copy;
};

// Returns the sentence of an ActionRefused, or empty when the step ran. Any other exception passes
// through and fails the test.
QString refusal(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ActionRefused &e) {
        return e.sentence;
    }
    return {};
}

} // namespace

class TestPortfolio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The schema is built once. Each Book copies it, so no test sees another's rows.
    void initTestCase() { m_template = std::make_unique<testsupport::TemplateDatabase>(data::companySchemaSql()); }

    void receivedEndorsedBouncedAndReturned()
    {
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Çınar Ticaret"));
        const qint64 supplier = book.account(QStringLiteral("Işık Toptan"));
        // A purchase on side A takes the supplier's balance to -1500. Side A lowers a balance by
        // the amount, side B raises it.
        book.movement(supplier, QStringLiteral("ALIŞ"), QStringLiteral("A"), QStringLiteral("1500"));
        // A cheque received on side A with a number becomes a paper in the portfolio, with the
        // account title as debtor.
        const qint64 received = book.movement(customer, QStringLiteral("ÇEK"), QStringLiteral("A"), QStringLiteral("1000"),
                                              QString(), QStringLiteral("C-1"));
        const qint64 paper = book.paperOf(received);
        QVERIFY(paper > 0);
        QCOMPARE(book.stateOf(paper), state::InPortfolio);
        QCOMPARE(book.scalar(QStringLiteral("select BORCLU || '|' || TUTAR || '|' || VADE_TARIHI from CEK_SENET")).toString(),
                 QStringLiteral("Çınar Ticaret|1000.00|2027-02-28"));
        QCOMPARE(book.balance(customer), QStringLiteral("-1000.00"));

        // Endorsing writes one B movement of the paper's amount on the supplier: -1500 + 1000 =
        // -500. The customer's balance is untouched.
        const ActionResult endorsed = book.act(Action::Endorse, {paper}, supplier);
        QCOMPARE(endorsed.movements.size(), 1);
        // KENDI_CIRO is CİRO and CIRO_EDEN the customer's title. The place is CS, and the paper's
        // due date is carried over.
        QCOMPARE(book.movementText(endorsed.movements[0]),
                 QStringLiteral("%1:B:1000.00:ÇEK:CİRO:Çınar Ticaret:CS:2027-02-28").arg(supplier));
        QCOMPARE(book.stateOf(paper), state::Endorsed);
        QCOMPARE(book.balance(supplier), QStringLiteral("-500.00"));
        QCOMPARE(book.balance(customer), QStringLiteral("-1000.00"));

        // Bounced at the supplier's bank: the debt goes back on the customer, the supplier gets its claim back.
        const ActionResult bounced = book.act(Action::Bounce, {paper});
        // The result lists B 1000 on the customer first (-1000 + 1000 = 0), then A 1000 on the
        // supplier (-500 - 1000 = -1500).
        QCOMPARE(bounced.movements.size(), 2);
        QCOMPARE(book.movementText(bounced.movements[0]).section(u':', 0, 3), QStringLiteral("%1:B:1000.00:ÇEK").arg(customer));
        QCOMPARE(book.movementText(bounced.movements[1]).section(u':', 0, 3), QStringLiteral("%1:A:1000.00:ÇEK").arg(supplier));
        QCOMPARE(book.stateOf(paper), state::Bounced);
        QCOMPARE(book.balance(customer), QStringLiteral("0.00"));
        QCOMPARE(book.balance(supplier), QStringLiteral("-1500.00"));

        // Handed back to the customer: the debt is back already, so nothing more is written.
        const ActionResult returned = book.act(Action::ReturnToCustomer, {paper});
        QVERIFY(returned.movements.isEmpty());
        QCOMPARE(book.stateOf(paper), state::Returned);
        QCOMPARE(book.balance(customer), QStringLiteral("0.00"));

        // One history row per step, in order. The first is written when the paper is made, under
        // the movement's user; the rest are under the acting user.
        QCOMPARE(book.scalar(QStringLiteral("select list(ISLEM || '>' || DURUM || '@' || KULLANICI, ' ') from "
                                            "(select * from CEK_SENET_HAREKET order by ID)"))
                     .toString(),
                 QStringLiteral("Alındı>Portföyde@ayse Ciro Et>Ciro Edildi@mehmet Karşılıksız>Karşılıksız@mehmet "
                                "Müşteriye İade>İade Edildi@mehmet"));
        // The bounce's history row links both movements it wrote: the debt one and the return one.
        QCOMPARE(book.scalar(QStringLiteral("select CARI_HAREKET_ID || ':' || IADE_HAREKET_ID from CEK_SENET_HAREKET "
                                            "where ISLEM = 'Karşılıksız'"))
                     .toString(),
                 QStringLiteral("%1:%2").arg(bounced.movements[0]).arg(bounced.movements[1]));
    }

    void otherPaths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QVector<int>>("actions");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<QString>("balanceAfter");
        QTest::addColumn<int>("movementsWritten");
        // Actions go into an int column and are cast back with Action(a) when run.
        const auto steps = [](std::initializer_list<Action> a) {
            QVector<int> v;
            for (Action x : a)
                v << int(x);
            return v;
        };
        // Sending to the bank and collecting write no movement, so the -700 from the received
        // paper stays.
        QTest::newRow("bank, collected") << "ÇEK" << "A" << "" << steps({Action::ToBankForCollection, Action::Collect})
                                         << state::Collected << "-700.00" << 0;
        QTest::newRow("security, back, collected at the counter")
            << "SENET" << "A" << "KENDİ" << steps({Action::ToBankAsSecurity, Action::TakeBackFromBank, Action::Collect})
            << state::Collected << "-700.00" << 0;
        // Returning straight from the portfolio writes one movement, taking -700 back to 0.00.
        QTest::newRow("returned from the portfolio") << "SENET" << "A" << "" << steps({Action::ReturnToCustomer})
                                                     << state::Returned << "0.00" << 1;
        QTest::newRow("protested at the bank") << "SENET" << "A" << "" << steps({Action::ToBankForCollection, Action::Protest})
                                               << state::Bounced << "0.00" << 1;
        // An own paper given on side B starts as Given with +700. Paying it writes nothing more.
        QTest::newRow("own paper paid") << "SENET" << "B" << "KENDİ" << steps({Action::Pay}) << state::Paid << "700.00" << 0;
    }
    void otherPaths()
    {
        QFETCH(QString, kind);
        QFETCH(QString, side);
        QFETCH(QString, own);
        QFETCH(QVector<int>, actions);
        QFETCH(QString, finalState);
        QFETCH(QString, balanceAfter);
        QFETCH(int, movementsWritten);
        Book book(*m_template);
        const qint64 account = book.account(QStringLiteral("Defne Ltd"));
        const qint64 paper = book.paperOf(book.movement(account, kind, side, QStringLiteral("700"), own));
        QVERIFY(paper > 0);
        // A-side papers start in the portfolio; the B-side own paper starts as given.
        QCOMPARE(book.stateOf(paper), side == QLatin1String("A") ? state::InPortfolio : state::Given);
        int written = 0;
        for (int a : actions)
            written += book.act(Action(a), {paper}, {}, QStringLiteral("Ziraat Bankası")).movements.size();
        QCOMPARE(book.stateOf(paper), finalState);
        QCOMPARE(book.balance(account), balanceAfter);
        QCOMPARE(written, movementsWritten);
        // One history row per action, plus the one written when the paper was made.
        QCOMPARE(book.count(QStringLiteral("CEK_SENET_HAREKET")), actions.size() + 1);
    }

    void onlyPapersBecomePapers()
    {
        Book book(*m_template);
        const qint64 a = book.account(QStringLiteral("Ege"));
        // Cash makes no paper. Cheques on side B make one only when marked KENDİ; marked CİRO,
        // unmarked or with side - they make none.
        QCOMPARE(book.paperOf(book.movement(a, QStringLiteral("NAKİT"), QStringLiteral("A"), QStringLiteral("5"))), 0);
        QCOMPARE(book.paperOf(book.movement(a, QStringLiteral("ÇEK"), QStringLiteral("B"), QStringLiteral("5"), QStringLiteral("CİRO"))), 0);
        QCOMPARE(book.paperOf(book.movement(a, QStringLiteral("ÇEK"), QStringLiteral("B"), QStringLiteral("5"))), 0);
        QCOMPARE(book.paperOf(book.movement(a, QStringLiteral("ÇEK"), QStringLiteral("-"), QStringLiteral("5"))), 0);
        QVERIFY(book.paperOf(book.movement(a, QStringLiteral("ÇEK"), QStringLiteral("B"), QStringLiteral("5"), QStringLiteral("KENDİ"))) > 0);
        // Of the five movements only one produced a paper.
        QCOMPARE(book.count(QStringLiteral("CEK_SENET")), 1);
    }

    void wrongStatesAreRefused_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("stateNamed");
        QTest::newRow("collected, endorsed") << int(Action::Collect) << int(Action::Endorse) << state::Collected;
        QTest::newRow("endorsed, to the bank") << int(Action::Endorse) << int(Action::ToBankForCollection) << state::Endorsed;
        QTest::newRow("endorsed, collected") << int(Action::Endorse) << int(Action::Collect) << state::Endorsed;
        // -1 means no earlier action, leaving the paper in the portfolio.
        QTest::newRow("in hand, taken back from the bank") << -1 << int(Action::TakeBackFromBank) << state::InPortfolio;
        QTest::newRow("received, paid") << -1 << int(Action::Pay) << state::InPortfolio;
        QTest::newRow("returned, bounced") << int(Action::ReturnToCustomer) << int(Action::Bounce) << state::Returned;
    }
    void wrongStatesAreRefused()
    {
        QFETCH(int, before);
        QFETCH(int, action);
        QFETCH(QString, stateNamed);
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Ferah"));
        const qint64 supplier = book.account(QStringLiteral("Gül"));
        const qint64 paper = book.paperOf(book.movement(customer, QStringLiteral("ÇEK"), QStringLiteral("A"), QStringLiteral("90"),
                                                        QString(), QStringLiteral("77")));
        if (before >= 0)
            book.act(Action(before), {paper}, supplier, QStringLiteral("Vakıf"));
        const int movements = book.count(QStringLiteral("CARI_HAREKET"));
        const int history = book.count(QStringLiteral("CEK_SENET_HAREKET"));
        const QString said = refusal([&] { book.act(Action(action), {paper}, supplier, QStringLiteral("Vakıf")); });
        // The sentence starts with kind, number, current state and the action's caption.
        // startsWith leaves room for what follows, such as the state the action needs.
        QVERIFY2(said.startsWith(QStringLiteral("ÇEK 77 «%1» durumunda: «%2» yapılamaz.").arg(stateNamed, actionCaption(Action(action)))),
                 qPrintable(said));
        // A refusal leaves both movements and history unchanged.
        QCOMPARE(book.count(QStringLiteral("CARI_HAREKET")), movements);
        QCOMPARE(book.count(QStringLiteral("CEK_SENET_HAREKET")), history);
    }

    void anActionOnSeveralPapersIsAllOrNothing()
    {
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Hilal"));
        const qint64 supplier = book.account(QStringLiteral("İnci"));
        QVector<qint64> papers;
        for (const char *amount : {"10", "20", "30"})
            papers << book.paperOf(book.movement(customer, QStringLiteral("SENET"), QStringLiteral("A"), QString::fromLatin1(amount)));
        // The third paper is collected first, so endorsing all three must fail on it.
        book.act(Action::Collect, {papers[2]});
        const int movements = book.count(QStringLiteral("CARI_HAREKET"));
        QVERIFY(!refusal([&] { book.act(Action::Endorse, papers, supplier); }).isEmpty());
        // Nothing of the refused action stays: the first paper is still in the portfolio and the
        // supplier's balance is 0.00.
        QCOMPARE(book.count(QStringLiteral("CARI_HAREKET")), movements);
        QCOMPARE(book.stateOf(papers[0]), state::InPortfolio);
        QCOMPARE(book.balance(supplier), QStringLiteral("0.00"));

        // Two papers give two movements, 10 + 20 = 30 on the supplier.
        const ActionResult two = book.act(Action::Endorse, {papers[0], papers[1]}, supplier);
        QCOMPARE(two.movements.size(), 2);
        QCOMPARE(book.balance(supplier), QStringLiteral("30.00"));
        // Both papers' history rows share one ISLEM_NO, so one action over several papers is one
        // operation.
        QCOMPARE(book.scalar(QStringLiteral("select count(distinct ISLEM_NO) from CEK_SENET_HAREKET where ISLEM = 'Ciro Et'")).toInt(), 1);
    }

    // Every state's count and sum, whatever wrote the state, and the open papers by due month.
    void totalsByStateAndDueMonth()
    {
        Book book(*m_template);
        const qint64 a = book.account(QStringLiteral("Rüzgar"));
        const QStringList states = allStates();
        for (int i = 0; i < states.size(); ++i) {
            // Paper i is worth 10 × (i + 1), so each state's sum shows its place: the first state
            // 10.00, the second 20.00.
            const qint64 paper = book.paperOf(book.movement(a, QStringLiteral("SENET"), QStringLiteral("A"), QString::number(10 * (i + 1))));
            // States are set straight in SQL, not through actions.
            book.exec(QStringLiteral("update CEK_SENET set DURUM = :D where ID = :ID"),
                      {{QStringLiteral("D"), states[i]}, {QStringLiteral("ID"), paper}});
        }
        db::Transaction tr(&book.database());
        const QVector<Total> totals = stateTotals(&tr);
        // One total per state, in allStates order, each here with one paper.
        QCOMPARE(totals.size(), states.size());
        for (int i = 0; i < states.size(); ++i) {
            QCOMPARE(totals[i].state, states[i]);
            QCOMPARE(totals[i].count, 1);
            QCOMPARE(totals[i].amount.toString(), QStringLiteral("%1.00").arg(10 * (i + 1)));
        }
        // The open ones (in hand, at the bank, given), all due in February 2027.
        const QVector<Total> months = dueMonthTotals(&tr);
        // Every movement is due in February 2027, so there is one month, keyed by its first day.
        QCOMPARE(months.size(), 1);
        QCOMPARE(months[0].month, QDate(2027, 2, 1));
        QCOMPARE(months[0].count, 4);
        QCOMPARE(months[0].amount.toString(), QStringLiteral("110.00"));
        tr.commit();
    }

    void requestsMissingWhatTheyNeedAreRefused()
    {
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Jale"));
        const qint64 paper = book.paperOf(book.movement(customer, QStringLiteral("ÇEK"), QStringLiteral("A"), QStringLiteral("5")));
        // Each refusal is checked in turn: no papers, no account, an ID no account has, the
        // paper's own customer, and a blank bank.
        QCOMPARE(refusal([&] { book.act(Action::Endorse, {}, customer); }), QStringLiteral("İşlem yapılacak çek/senedi listeden seçiniz."));
        QCOMPARE(refusal([&] { book.act(Action::Endorse, {paper}); }), QStringLiteral("Ciro edilecek cariyi seçiniz."));
        QCOMPARE(refusal([&] { book.act(Action::Endorse, {paper}, 999999); }),
                 QStringLiteral("Ciro edilecek cari kart bulunamadı; başka bir kullanıcı silmiş olabilir."));
        // Endorsing to the paper's own customer is refused with a sentence naming Müşteriye İade.
        QVERIFY(refusal([&] { book.act(Action::Endorse, {paper}, customer); }).contains(QStringLiteral("Müşteriye İade")));
        // A bank of blanks counts as missing.
        QCOMPARE(refusal([&] { book.act(Action::ToBankForCollection, {paper}, {}, QStringLiteral("  ")); }),
                 QStringLiteral("Kağıtların verileceği bankayı giriniz."));
        // None of the refused requests changed the paper.
        QCOMPARE(book.stateOf(paper), state::InPortfolio);
    }

    void aSecondUserIsToldTheNewState()
    {
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Kaya"));
        const qint64 supplier = book.account(QStringLiteral("Lale"));
        const qint64 paper = book.paperOf(book.movement(customer, QStringLiteral("ÇEK"), QStringLiteral("A"), QStringLiteral("50"),
                                                        QString(), QStringLiteral("9")));
        // The other computer is in the middle of its action: the paper's row is its, uncommitted.
        Attachment other(book.copy.path);
        // Run on the other connection and not committed, so the paper's row is held when the
        // book's apply reaches it.
        db::Query::exec(other.transaction.get(), QStringLiteral("update CEK_SENET set DURUM = 'Tahsilde' where ID = :ID"),
                        {{QStringLiteral("ID"), paper}});
        const int movements = book.count(QStringLiteral("CARI_HAREKET"));
        // The user gets the busy sentence naming the action, not a raw database error, and nothing
        // is written.
        QCOMPARE(refusal([&] { book.act(Action::Endorse, {paper}, supplier); }),
                 QStringLiteral("ÇEK 9 şu anda başka bir kullanıcı tarafından işleniyor: «Ciro Et» yapılamadı. Biraz sonra yeniden deneyiniz."));
        QCOMPARE(book.count(QStringLiteral("CARI_HAREKET")), movements);
        other.transaction->commit();
        // Now it is told what the other did.
        QCOMPARE(refusal([&] { book.act(Action::Endorse, {paper}, supplier); }),
                 QStringLiteral("ÇEK 9 «Tahsilde» durumunda: «Ciro Et» yapılamaz. Bu işlem yalnız «Portföyde» durumundaki kağıtlara yapılır."));
        QCOMPARE(book.balance(supplier), QStringLiteral("0.00"));
    }

    void twoComputersActingAtOnceOneSucceeds()
    {
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Mert"));
        const qint64 supplier = book.account(QStringLiteral("Nur"));
        constexpr int kRounds = 20;
        QVector<qint64> papers;
        for (int i = 0; i < kRounds; ++i)
            papers << book.paperOf(book.movement(customer, QStringLiteral("ÇEK"), QStringLiteral("A"), QStringLiteral("10")));
        // Atomic because both threads update the counters.
        std::atomic<int> succeeded{0}, refused{0}, failed{0};
        const auto computer = [&](Action action) {
            // Each thread opens its own connection to the same file.
            Attachment own(book.copy.path);
            for (qint64 paper : papers) {
                ActionRequest r;
                r.action = action;
                r.papers = {paper};
                r.date = kDay;
                r.accountId = supplier;
                r.bank = QStringLiteral("Halk");
                try {
                    apply(*own.database, r);
                    ++succeeded;
                } catch (const ActionRefused &) {
                    ++refused;
                } catch (...) {
                    ++failed;
                }
            }
        };
        // Both threads walk the same papers in the same order, one endorsing and one sending to
        // the bank.
        std::thread first(computer, Action::Endorse);
        std::thread second(computer, Action::ToBankForCollection);
        first.join();
        second.join();
        // Each paper takes exactly one of the two actions: 20 successes and 20 refusals, with no
        // other exception.
        QCOMPARE(failed.load(), 0);
        QCOMPARE(succeeded.load(), kRounds);
        QCOMPARE(refused.load(), kRounds);
        const int endorsed = book.scalar(QStringLiteral("select count(*) from CEK_SENET where DURUM = 'Ciro Edildi'")).toInt();
        // Every paper ends in one of the two states.
        QCOMPARE(endorsed + book.scalar(QStringLiteral("select count(*) from CEK_SENET where DURUM = 'Tahsilde'")).toInt(), kRounds);
        // Only endorsements write on the supplier, 10 for each.
        QCOMPARE(book.balance(supplier), QStringLiteral("%1.00").arg(endorsed * 10));
        // Two history rows per paper: its receipt and the one action that succeeded.
        QCOMPARE(book.count(QStringLiteral("CEK_SENET_HAREKET")), 2 * kRounds);
    }

    void theMovementTriggerKeepsPapers()
    {
        Book book(*m_template);
        const qint64 customer = book.account(QStringLiteral("Oya"));
        const qint64 supplier = book.account(QStringLiteral("Pelin"));
        const qint64 movement = book.movement(customer, QStringLiteral("ÇEK"), QStringLiteral("A"), QStringLiteral("40"));
        // Untouched, the paper follows its movement.
        book.exec(QStringLiteral("update CARI_HAREKET set TUTAR = 45, EVRAK_NO = 'Y-2', HESAP_SAHIBI = 'Rıza Oya' where ID = :ID"),
                  {{QStringLiteral("ID"), movement}});
        // Number, amount and account holder of the movement are copied to the paper as serial
        // number, amount and debtor.
        QCOMPARE(book.scalar(QStringLiteral("select SERI_NO || '|' || TUTAR || '|' || BORCLU from CEK_SENET")).toString(),
                 QStringLiteral("Y-2|45.00|Rıza Oya"));
        // Changing the kind to a non-paper kind removes the paper and its history.
        book.exec(QStringLiteral("update CARI_HAREKET set EVRAK_TIPI = 'NAKİT' where ID = :ID"), {{QStringLiteral("ID"), movement}});
        QCOMPARE(book.count(QStringLiteral("CEK_SENET")), 0);
        QCOMPARE(book.count(QStringLiteral("CEK_SENET_HAREKET")), 0);
        // Changing it back to a paper kind makes a new paper.
        book.exec(QStringLiteral("update CARI_HAREKET set EVRAK_TIPI = 'SENET' where ID = :ID"), {{QStringLiteral("ID"), movement}});
        const qint64 paper = book.paperOf(movement);
        QVERIFY(paper > 0);

        // Once acted on, its money and its movements stay.
        const qint64 endorsement = book.act(Action::Endorse, {paper}, supplier).movements.value(0);
        // Returns the database's sentence for a refused statement, or empty when the statement
        // ran.
        const auto dbRefusal = [&](const QString &sql, qint64 id) {
            try {
                book.exec(sql, {{QStringLiteral("ID"), id}});
            } catch (const db::DbError &e) {
                return e.sentence();
            }
            return QString();
        };
        // After an action, the amount of the source movement cannot change and it cannot be
        // deleted, nor can the movement the action wrote. Its description can still change.
        QVERIFY(dbRefusal(QStringLiteral("update CARI_HAREKET set TUTAR = 1 where ID = :ID"), movement).contains(QStringLiteral("işlem görmüş")));
        QVERIFY(dbRefusal(QStringLiteral("delete from CARI_HAREKET where ID = :ID"), movement).contains(QStringLiteral("işlem görmüş")));
        QVERIFY(dbRefusal(QStringLiteral("delete from CARI_HAREKET where ID = :ID"), endorsement).contains(QStringLiteral("çek/senet işlemi yazdı")));
        QVERIFY(dbRefusal(QStringLiteral("update CARI_HAREKET set ACIKLAMA = 'not' where ID = :ID"), movement).isEmpty());
        // The endorsement stayed at 45, the amount after the earlier update.
        QCOMPARE(book.balance(supplier), QStringLiteral("45.00"));
    }

private:
    // Made once in initTestCase; every test copies it.
    std::unique_ptr<testsupport::TemplateDatabase> m_template;
};

// No GUI application is made for these database tests.
QTEST_GUILESS_MAIN(TestPortfolio)
#include "tst_portfolio.moc"
