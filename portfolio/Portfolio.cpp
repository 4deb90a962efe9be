/*
 * Holds the portfolio's rule tables and carries out its actions on CEK_SENET. Fixed lists say
 * which states each action accepts and which state it leads to. apply() handles one request in one
 * transaction: for each paper it reads the row, checks the state, moves the paper on with an
 * update guarded by the state it read, and lets ActionWriter write the account movements and a
 * history row. Any refusal or database error rolls the whole request back and reaches the caller
 * as ActionRefused. The two totals group papers by a numeric state code, which is the state's
 * 1-based position in allStates().
 */
#include "Portfolio.h"

#include "Db.h"
#include "DbError.h"
#include "Values.h"

#include <QDateTime>

namespace portfolio {

// The order of this list also defines DURUM_KODU: code = position + 1. Reordering or inserting a
// state changes which stored code stateTotals and dueMonthTotals read as which state.
QStringList allStates()
{
    return {state::InPortfolio, state::AtBankForCollection, state::AtBankAsSecurity, state::Endorsed,
            state::Given,       state::Collected,           state::Bounced,          state::Returned,
            state::Paid};
}

// dueMonthTotals turns each entry into its code by looking it up in allStates(). An entry missing
// there would become code 0 and match no paper.
QStringList openStates()
{
    return {state::InPortfolio, state::AtBankForCollection, state::AtBankAsSecurity, state::Given};
}

// Lists every enumerator once, in declaration order (nine actions).
QVector<Action> allActions()
{
    return {Action::Endorse, Action::ToBankForCollection, Action::ToBankAsSecurity, Action::TakeBackFromBank,
            Action::Collect, Action::Bounce,              Action::Protest,          Action::ReturnToCustomer,
            Action::Pay};
}

// The caption is also the ISLEM text of each history row and the action's name in every refusal
// sentence. The empty fallback is reached only for a value outside the enum.
QString actionCaption(Action action)
{
    switch (action) {
    case Action::Endorse: return QStringLiteral("Ciro Et");
    case Action::ToBankForCollection: return QStringLiteral("Bankaya Tahsile Ver");
    case Action::ToBankAsSecurity: return QStringLiteral("Bankaya Teminata Ver");
    case Action::TakeBackFromBank: return QStringLiteral("Bankadan Geri Al");
    case Action::Collect: return QStringLiteral("Tahsil Edildi");
    case Action::Bounce: return QStringLiteral("Karşılıksız");
    case Action::Protest: return QStringLiteral("Protestolu");
    case Action::ReturnToCustomer: return QStringLiteral("Müşteriye İade");
    case Action::Pay: return QStringLiteral("Ödendi");
    }
    return {};
}

// No action's resulting state is among its own accepted states. So a paper listed twice in one
// request is always refused the second time: apply reads its own uncommitted update within the
// same transaction. Only Bounce and Protest accept Endorsed, which is what leads apply to write
// the supplier's return movement.
QStringList statesFor(Action action)
{
    switch (action) {
    case Action::Endorse:
    case Action::ToBankForCollection:
    case Action::ToBankAsSecurity:
        return {state::InPortfolio};
    case Action::TakeBackFromBank:
        return {state::AtBankForCollection, state::AtBankAsSecurity};
    case Action::Collect:
        return {state::InPortfolio, state::AtBankForCollection, state::AtBankAsSecurity};
    case Action::Bounce:
    case Action::Protest:
        return {state::InPortfolio, state::AtBankForCollection, state::AtBankAsSecurity, state::Endorsed};
    case Action::ReturnToCustomer:
        return {state::InPortfolio, state::Bounced};
    case Action::Pay:
        return {state::Given};
    }
    return {};
}

// Bounce and Protest both end in Bounced. The paper's row therefore looks the same after either;
// only the history row's ISLEM caption tells them apart.
QString stateAfter(Action action)
{
    switch (action) {
    case Action::Endorse: return state::Endorsed;
    case Action::ToBankForCollection: return state::AtBankForCollection;
    case Action::ToBankAsSecurity: return state::AtBankAsSecurity;
    case Action::TakeBackFromBank: return state::InPortfolio;
    case Action::Collect: return state::Collected;
    case Action::Bounce:
    case Action::Protest: return state::Bounced;
    case Action::ReturnToCustomer: return state::Returned;
    case Action::Pay: return state::Paid;
    }
    return {};
}

bool needsAccount(Action action)
{
    return action == Action::Endorse;
}

// A bank action must have request.bank filled in. checkRequest refuses a blank one, and apply
// writes the trimmed bank into BULUNDUGU_YER and into the history row's BANKA.
bool needsBank(Action action)
{
    return action == Action::ToBankForCollection || action == Action::ToBankAsSecurity;
}

// A blank or whitespace-only number is named as unnumbered. Otherwise the number is trimmed, e.g.
// ("SENET", " 12 ") gives "SENET 12".
QString paperName(const QString &kind, const QString &number)
{
    return QStringLiteral("%1 %2").arg(kind, number.trimmed().isEmpty() ? QStringLiteral("(numarasız)") : number.trimmed());
}

QVector<Total> stateTotals(db::Transaction *transaction)
{
    // One pass over the papers grouped by the state's number (DURUM_KODU, the
    // position in allStates()): a sort of small numbers, no text comparison.
    const QStringList states = allStates();
    // Starts with a zero row for every state, so states without papers still appear, in
    // allStates() order.
    QVector<Total> totals;
    for (const QString &s : states)
        totals.append({s, {}, 0, db::Decimal(0, 2)});
    db::Query q(transaction,
                QStringLiteral("select DURUM_KODU, count(*), coalesce(sum(TUTAR), 0) from CEK_SENET group by DURUM_KODU"));
    for (bool row = q.open(); row; row = q.next()) {
        const int code = q.value(0).toInt();
        // Each row from the database overwrites its state's slot. For example, code 3 fills
        // states[2], AtBankAsSecurity. A code below 1 or above the number of states is dropped, so
        // such papers are counted nowhere.
        if (code >= 1 && code <= states.size())
            totals[code - 1] = {states[code - 1], {}, q.value(1).toInt(), db::values::toDecimal(q.value(2))};
    }
    return totals;
}

QVector<Total> dueMonthTotals(db::Transaction *transaction)
{
    // The open states by number (see stateTotals), so no paper's text is compared.
    QStringList codes;
    // With the current lists this gives "1, 2, 3, 5", because Given is fifth in allStates(). The
    // codes are spliced into the query as plain numbers.
    for (const QString &open : openStates())
        codes << QString::number(allStates().indexOf(open) + 1);
    QVector<Total> totals;
    db::Query q(transaction,
                QStringLiteral("select extract(year from VADE_TARIHI), extract(month from VADE_TARIHI), count(*), "
                               "coalesce(sum(TUTAR), 0) from CEK_SENET where DURUM_KODU in (%1) group by 1, 2 "
                               "order by 1 nulls last, 2")
                    .arg(codes.join(QStringLiteral(", "))));
    for (bool row = q.open(); row; row = q.next()) {
        // A null year means the paper has no due date. Sorted last by the query, it becomes a
        // Total with an invalid month. The state field stays empty for every due-month row.
        const QDate month = q.value(0).isNull() ? QDate() : QDate(q.value(0).toInt(), q.value(1).toInt(), 1);
        totals.append({QString(), month, q.value(2).toInt(), db::values::toDecimal(q.value(3))});
    }
    return totals;
}

namespace {

// A snapshot of one CEK_SENET row plus its customer's title. accountId is the paper's own
// CARI_KART_ID and endorsedTo its current CIRO_CARI_KART_ID. state is the DURUM it was read in,
// which apply then uses as the guard of its update.
struct Paper
{
    qint64 id = 0;
    QString kind, number, drawer, bank, branch, accountNo, state;
    QVariant due, accountId, endorsedTo;
    db::Decimal amount;
    QString accountTitle;
    QString name() const { return paperName(kind, number); }
};

// The left join keeps a paper whose customer card is missing; its accountTitle then reads as empty
// text.
const QString kReadPaper = QStringLiteral(
    "select C.TURU, C.SERI_NO, C.BORCLU, C.BANKA, C.SUBE, C.HESAP_NO, C.DURUM, C.VADE_TARIHI, C.CARI_KART_ID, "
    "C.CIRO_CARI_KART_ID, C.TUTAR, K.UNVANI from CEK_SENET C left join CARI_KART K on K.ID = C.CARI_KART_ID "
    "where C.ID = :ID");

// The paper as committed now, or nothing when it is gone.
std::optional<Paper> readPaper(db::Transaction *tr, qint64 id)
{
    db::Query q(tr, kReadPaper);
    q.setParam(QStringLiteral("ID"), id);
    // open() returning false means no row has that ID, which callers treat as deleted.
    if (!q.open())
        return std::nullopt;
    Paper p;
    p.id = id;
    p.kind = q.value(0).toString();
    p.number = q.value(1).toString();
    p.drawer = q.value(2).toString();
    p.bank = q.value(3).toString();
    p.branch = q.value(4).toString();
    p.accountNo = q.value(5).toString();
    p.state = q.value(6).toString();
    p.due = q.value(7);
    p.accountId = q.value(8);
    p.endorsedTo = q.value(9);
    p.amount = db::values::toDecimal(q.value(10));
    p.accountTitle = q.value(11).toString();
    q.close();
    return p;
}

QString quotedList(const QStringList &states)
{
    // Wraps each state in «» and joins the last one with " ya da ". For example, two states give
    // "«A» ya da «B»", three give "«A», «B» ya da «C»", one gives "«A»" and none gives empty text.
    QStringList quoted;
    for (const QString &s : states)
        quoted << QStringLiteral("«%1»").arg(s);
    if (quoted.size() < 2)
        return quoted.join(QString());
    return quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ya da ") + quoted.last();
}

[[noreturn]] void refuseState(const Paper &paper, Action action)
{
    // Names the paper, its state now, the action and the states the action would need. The detail
    // text is left empty.
    throw ActionRefused(QStringLiteral("%1 «%2» durumunda: «%3» yapılamaz. Bu işlem yalnız %4 durumundaki kağıtlara yapılır.")
                            .arg(paper.name(), paper.state, actionCaption(action), quotedList(statesFor(action))),
                        QString());
}

// What another user did to the paper while this action read it: told with its state now.
[[noreturn]] void refuseChangedMeanwhile(db::Database &database, const Paper &paper, Action action, const QString &detail)
{
    QString now;
    // Reads in a fresh transaction because both callers in apply have already rolled the action's
    // transaction back. A read error leaves now empty, which the sentence then treats as a deleted
    // paper.
    try {
        db::Transaction reader(&database);
        if (const auto fresh = readPaper(&reader, paper.id))
            now = fresh->state;
        reader.commit();
    } catch (const db::DbError &) {
        // The sentence below still says what happened.
    }
    // Three cases. No state read: the paper was deleted. The same state as read: another user's
    // open transaction still holds the row. A different state: another user's action was committed
    // first.
    const QString sentence =
        now.isEmpty()
            ? QStringLiteral("%1 başka bir kullanıcı tarafından silinmiş: «%2» yapılamadı.").arg(paper.name(), actionCaption(action))
        : now == paper.state
            ? QStringLiteral("%1 şu anda başka bir kullanıcı tarafından işleniyor: «%2» yapılamadı. Biraz sonra yeniden deneyiniz.")
                  .arg(paper.name(), actionCaption(action))
            : QStringLiteral("%1 bu arada başka bir kullanıcı tarafından «%2» durumuna getirildi: «%3» yapılamadı.")
                  .arg(paper.name(), now, actionCaption(action));
    throw ActionRefused(sentence, detail);
}

// Writes the rows an action makes inside apply's transaction. It keeps a reference to the request,
// which must outlive the writer, and collects the ID of each movement it writes, in writing order.
class ActionWriter
{
public:
    ActionWriter(db::Transaction *tr, const ActionRequest &request) : m_tr(tr), m_request(request) {}

    // A movement of the action on `accountId`, for the paper's amount and due date.
    qint64 movement(const Paper &paper, const QVariant &accountId, const QString &side, const QString &description,
                    const QString &ownOrEndorsed = {}, const QString &endorser = {})
    {
        db::Statement insert(
            m_tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, "
                                 "TUTAR, ISLEM_YERI, VADE_TARIHI, BANKA, SUBE, HESAP_NO, HESAP_SAHIBI, KENDI_CIRO, CIRO_EDEN, "
                                 "EKLEYEN, EKLEME_TARIH) values (:CARI_KART_ID, :TARIH, :ACIKLAMA, :EVRAK_TIPI, :EVRAK_NO, "
                                 ":BORC_ALACAK, :TUTAR, 'CS', :VADE_TARIHI, :BANKA, :SUBE, :HESAP_NO, :HESAP_SAHIBI, "
                                 ":KENDI_CIRO, :CIRO_EDEN, :EKLEYEN, :EKLEME_TARIH) returning ID"));
        // Empty texts are bound as NULL, not as empty strings. Free texts are cut to 250, 150 or
        // 50 characters before binding.
        const auto textOrNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        insert.setParam(QStringLiteral("CARI_KART_ID"), accountId);
        insert.setParam(QStringLiteral("TARIH"), m_request.date);
        insert.setParam(QStringLiteral("ACIKLAMA"), description.left(250));
        insert.setParam(QStringLiteral("EVRAK_TIPI"), paper.kind);
        insert.setParam(QStringLiteral("EVRAK_NO"), textOrNull(paper.number));
        insert.setParam(QStringLiteral("BORC_ALACAK"), side);
        // Amount and due date always come from the paper and the date from the request, so each
        // movement of a multi-paper action carries its own paper's values.
        insert.setParam(QStringLiteral("TUTAR"), QVariant::fromValue(paper.amount));
        insert.setParam(QStringLiteral("VADE_TARIHI"), paper.due);
        insert.setParam(QStringLiteral("BANKA"), textOrNull(paper.bank));
        insert.setParam(QStringLiteral("SUBE"), textOrNull(paper.branch));
        insert.setParam(QStringLiteral("HESAP_NO"), textOrNull(paper.accountNo));
        insert.setParam(QStringLiteral("HESAP_SAHIBI"), textOrNull(paper.drawer.left(150)));
        insert.setParam(QStringLiteral("KENDI_CIRO"), textOrNull(ownOrEndorsed));
        insert.setParam(QStringLiteral("CIRO_EDEN"), textOrNull(endorser.left(150)));
        insert.setParam(QStringLiteral("EKLEYEN"), textOrNull(m_request.user.left(50)));
        // A moment given by the caller lets every movement of the action share one timestamp. When
        // it is invalid, each insert takes the clock at its own time.
        insert.setParam(QStringLiteral("EKLEME_TARIH"),
                        m_request.moment.isValid() ? m_request.moment : QDateTime::currentDateTime());
        insert.execute();
        // The new row's ID is read from the returning clause and remembered for ActionResult.
        const qint64 id = insert.result().value(0).toLongLong();
        m_movements << id;
        return id;
    }

    void history(int number, const Paper &paper, const QString &newState, const QVariant &accountId, const QString &bank,
                 const QVariant &movement, const QVariant &returnMovement)
    {
        // One row per paper: number is the action's ISLEM_NO, shared by all its papers. ONCEKI is
        // the state read before the update. HAREKET and IADE are the movements written for this
        // paper, or NULL.
        db::Query::exec(m_tr,
                        QStringLiteral("insert into CEK_SENET_HAREKET (CEK_SENET_ID, ISLEM_NO, TARIH, ISLEM, ONCEKI_DURUM, DURUM, "
                                       "CARI_KART_ID, BANKA, CARI_HAREKET_ID, IADE_HAREKET_ID, KULLANICI, ACIKLAMA) values "
                                       "(:ID, :NO, :TARIH, :ISLEM, :ONCEKI, :DURUM, :CARI, :BANKA, :HAREKET, :IADE, :KULLANICI, "
                                       ":ACIKLAMA)"),
                        {{QStringLiteral("ID"), paper.id},
                         {QStringLiteral("NO"), number},
                         {QStringLiteral("TARIH"), m_request.date},
                         {QStringLiteral("ISLEM"), actionCaption(m_request.action)},
                         {QStringLiteral("ONCEKI"), paper.state},
                         {QStringLiteral("DURUM"), newState},
                         {QStringLiteral("CARI"), accountId},
                         {QStringLiteral("BANKA"), bank.isEmpty() ? QVariant() : QVariant(bank.left(100))},
                         {QStringLiteral("HAREKET"), movement},
                         {QStringLiteral("IADE"), returnMovement},
                         {QStringLiteral("KULLANICI"), m_request.user.left(50)},
                         {QStringLiteral("ACIKLAMA"), m_request.note.isEmpty() ? QVariant() : QVariant(m_request.note.left(250))}});
    }

    const QVector<qint64> &movements() const { return m_movements; }

private:
    db::Transaction *m_tr;
    const ActionRequest &m_request;
    QVector<qint64> m_movements;
};

void checkRequest(db::Transaction *tr, const ActionRequest &request, QString &supplierTitle)
{
    // The checks run in order (papers, date, bank, supplier), and the first failure is refused.
    if (request.papers.isEmpty())
        throw ActionRefused(QStringLiteral("İşlem yapılacak çek/senedi listeden seçiniz."), QString());
    if (!request.date.isValid())
        throw ActionRefused(QStringLiteral("İşlem tarihini giriniz."), QString());
    if (needsBank(request.action) && request.bank.trimmed().isEmpty())
        throw ActionRefused(QStringLiteral("Kağıtların verileceği bankayı giriniz."), QString());
    if (needsAccount(request.action)) {
        if (request.accountId.isNull())
            throw ActionRefused(QStringLiteral("Ciro edilecek cariyi seçiniz."), QString());
        // coalesce gives an empty title for a card whose UNVANI is null. An invalid result
        // therefore means no card has that ID, not a card without a title.
        const QVariant title = db::Query::scalar(tr, QStringLiteral("select coalesce(UNVANI, '') from CARI_KART where ID = :ID"),
                                                 {{QStringLiteral("ID"), request.accountId}});
        if (!title.isValid())
            throw ActionRefused(QStringLiteral("Ciro edilecek cari kart bulunamadı; başka bir kullanıcı silmiş olabilir."), QString());
        // Only Endorse fills supplierTitle; apply uses it as the paper's new BULUNDUGU_YER.
        supplierTitle = title.toString();
    }
}

} // namespace

// All papers share the one transaction, so a refusal on the third paper also undoes the first two.
// The update's "DURUM = :ESKI" clause is the check against other users: it changes the row only if
// it still has the state just read.
ActionResult apply(db::Database &database, const ActionRequest &request)
{
    db::Transaction tr(&database);
    ActionWriter writer(&tr, request);
    ActionResult result;
    std::optional<Paper> current;
    try {
        QString supplierTitle;
        checkRequest(&tr, request, supplierTitle);
        // One action number is drawn before any paper is handled and shared by all the papers'
        // history rows.
        result.number = db::Query::scalar(&tr, QStringLiteral("select next value for GEN_CEK_SENET_ISLEM_NO from RDB$DATABASE"))
                            .toInt();
        for (qint64 id : request.papers) {
            current = readPaper(&tr, id);
            if (!current)
                throw ActionRefused(QStringLiteral("Seçilen çek/senet bulunamadı; başka bir kullanıcı silmiş olabilir."), QString());
            const Paper &paper = *current;
            if (!statesFor(request.action).contains(paper.state))
                refuseState(paper, request.action);
            // Compares the paper's customer with the chosen supplier, so a paper is not endorsed
            // back to the card it came from.
            if (request.action == Action::Endorse && paper.accountId == request.accountId)
                throw ActionRefused(QStringLiteral("%1 alındığı cariye ciro edilemez; kağıdı geri vermek için «Müşteriye İade» "
                                                   "işlemini kullanınız.")
                                        .arg(paper.name()),
                                    QString());

            // The paper first: it is the one row two users acting on it meet at.
            const QString newState = stateAfter(request.action);
            // BULUNDUGU_YER becomes the supplier's title for Endorse, the bank for bank actions,
            // and NULL otherwise, e.g. TakeBackFromBank clears the bank. CIRO_CARI_KART_ID keeps
            // its old value except on Endorse.
            QVariant whereNow, endorsedTo = paper.endorsedTo;
            if (request.action == Action::Endorse) {
                whereNow = supplierTitle;
                endorsedTo = request.accountId;
            } else if (needsBank(request.action)) {
                whereNow = request.bank.trimmed();
            }
            const int moved = db::Query::exec(
                &tr,
                QStringLiteral("update CEK_SENET set DURUM = :DURUM, DURUM_TARIHI = :TARIH, BULUNDUGU_YER = :YER, "
                               "CIRO_CARI_KART_ID = :CIRO where ID = :ID and DURUM = :ESKI"),
                {{QStringLiteral("DURUM"), newState},
                 {QStringLiteral("TARIH"), request.date},
                 {QStringLiteral("YER"), whereNow.isNull() ? QVariant() : QVariant(whereNow.toString().left(150))},
                 {QStringLiteral("CIRO"), endorsedTo},
                 {QStringLiteral("ID"), id},
                 {QStringLiteral("ESKI"), paper.state}});
            // Zero rows are updated when the paper has left the state it was read in, or has been
            // deleted, since the read. refuseChangedMeanwhile throws ActionRefused; the catch
            // below rethrows it and rolls back only a transaction that is still active.
            if (moved != 1) {
                tr.rollback();
                refuseChangedMeanwhile(database, paper, request.action, QString());
            }

            // Endorse writes one "B" movement on the supplier. Bounce and Protest write one "B" on
            // the customer, plus an "A" on the supplier for an endorsed paper. ReturnToCustomer
            // writes a "B" only from InPortfolio. The bank actions, TakeBackFromBank, Collect and
            // Pay write no movement, so their history rows carry no account.
            QVariant movement, returnMovement, account;
            switch (request.action) {
            case Action::Endorse:
                account = request.accountId;
                // The supplier's movement names the customer's title as CIRO_EDEN and is marked
                // "CİRO" in KENDI_CIRO.
                movement = writer.movement(paper, request.accountId, QStringLiteral("B"),
                                           QStringLiteral("Ciro: %1 (%2)").arg(paper.name(), paper.accountTitle),
                                           QStringLiteral("CİRO"), paper.accountTitle);
                break;
            case Action::Bounce:
            case Action::Protest: {
                // The debt goes back on the customer; a paper endorsed on comes back from the supplier too.
                account = paper.accountId;
                const QString what = QStringLiteral("%1 %2").arg(actionCaption(request.action), paper.name());
                movement = writer.movement(paper, paper.accountId, QStringLiteral("B"), what);
                if (paper.state == state::Endorsed && !paper.endorsedTo.isNull())
                    returnMovement = writer.movement(paper, paper.endorsedTo, QStringLiteral("A"),
                                                     QStringLiteral("%1 iadesi").arg(what), QStringLiteral("CİRO"),
                                                     paper.accountTitle);
                break;
            }
            case Action::ReturnToCustomer:
                account = paper.accountId;
                // A bounced paper's debt is back on the customer already.
                if (paper.state == state::InPortfolio)
                    movement = writer.movement(paper, paper.accountId, QStringLiteral("B"),
                                               QStringLiteral("İade: %1").arg(paper.name()));
                break;
            default:
                break;
            }
            // A history row is written for every paper, with the bank only for bank actions.
            writer.history(result.number, paper, newState, account,
                           needsBank(request.action) ? request.bank.trimmed() : QString(), movement, returnMovement);
        }
        // The commit comes only after the last paper. movements is copied into the result after
        // the try, so a caller never sees IDs of rolled-back rows.
        tr.commit();
    } catch (const ActionRefused &) {
        if (tr.isActive())
            tr.rollback();
        throw;
    } catch (const db::DbError &e) {
        if (tr.isActive())
            tr.rollback();
        // A lock conflict met while a paper was being handled is told as another user's doing,
        // keeping the database's detail. Any other database error is wrapped into ActionRefused
        // with the action's caption, so callers catch a single type.
        if (current && (e.isLockConflict()))
            refuseChangedMeanwhile(database, *current, request.action, e.detail());
        throw ActionRefused(QStringLiteral("«%1» işlemi kaydedilemedi: %2").arg(actionCaption(request.action), e.sentence()),
                            e.detail());
    }
    result.movements = writer.movements();
    return result;
}

} // namespace portfolio
