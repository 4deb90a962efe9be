#pragma once
// The cheque and promissory-note portfolio: what may happen to a paper in
// which state, and the actions themselves. An action runs in a short
// transaction of its own on the company database: it moves every paper it
// names on from the state it was read in, writes the movements the action
// makes and a history row per paper, and commits; on any refusal nothing of it
// stays. Only the papers' own rows are locked, so users working on accounts
// never wait for the portfolio or each other.

#include "Decimal.h"
#include "ExplainedError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Database;
class Transaction;
}

namespace portfolio {

// The states as stored in CEK_SENET.DURUM and shown.
namespace state {
inline const QString InPortfolio = QStringLiteral("Portföyde");
inline const QString Endorsed = QStringLiteral("Ciro Edildi");
inline const QString AtBankForCollection = QStringLiteral("Tahsilde");
inline const QString AtBankAsSecurity = QStringLiteral("Teminatta");
inline const QString Collected = QStringLiteral("Tahsil Edildi");
inline const QString Bounced = QStringLiteral("Karşılıksız");
inline const QString Returned = QStringLiteral("İade Edildi");
inline const QString Given = QStringLiteral("Verildi");
inline const QString Paid = QStringLiteral("Ödendi");
} // namespace state

// Every state in the order the portfolio shows them.
QStringList allStates();
// The states of papers still open: in hand, at the bank, or our own not yet paid.
QStringList openStates();

enum class Action {
    Endorse,             // "Ciro Et": to a supplier
    ToBankForCollection, // "Bankaya Tahsile Ver"
    ToBankAsSecurity,    // "Bankaya Teminata Ver"
    TakeBackFromBank,    // "Bankadan Geri Al"
    Collect,             // "Tahsil Edildi"
    Bounce,              // "Karşılıksız"
    Protest,             // "Protestolu"
    ReturnToCustomer,    // "Müşteriye İade"
    Pay,                 // "Ödendi": our own paper on its due date
};

QVector<Action> allActions();
QString actionCaption(Action action);
// The states a paper may be in for the action.
QStringList statesFor(Action action);
QString stateAfter(Action action);
bool needsAccount(Action action); // the supplier of an endorsement
bool needsBank(Action action);

struct ActionRequest
{
    Action action = Action::Collect;
    QVector<qint64> papers; // CEK_SENET.ID, in the order they are handled
    QDate date;             // the action's date (the movements' TARIH)
    QVariant accountId;     // Endorse: the supplier's CARI_KART.ID
    QString bank;           // ToBank...: the bank it goes to
    QString user;           // who acts (history and EKLEYEN)
    QString note;           // a free text kept in the history
    QDateTime moment;       // recorded as the movements' EKLEME_TARIH; now when left empty
};

struct ActionResult
{
    int number = 0;            // ISLEM_NO shared by the action's history rows
    QVector<qint64> movements; // CARI_HAREKET.ID of every movement written, in order
};

// An action refused (a paper in the wrong state, one another user is working
// on or changed meanwhile, a missing supplier or bank): nothing was written.
class ActionRefused : public data::ExplainedError
{
public:
    using data::ExplainedError::ExplainedError;
};

ActionResult apply(db::Database &database, const ActionRequest &request);

// What the portfolio window shows beside its list: papers and their sum per
// state (every state, in the order of allStates(), zero ones too), and the open
// papers per due month (papers without a due date last, with an invalid month).
// A paper in a state the program does not know is not counted.
struct Total
{
    QString state;
    QDate month; // the first of the month, for due-month totals
    int count = 0;
    db::Decimal amount{0, 2};
};
QVector<Total> stateTotals(db::Transaction *transaction);
QVector<Total> dueMonthTotals(db::Transaction *transaction);

// How a paper is named in messages: "ÇEK C-1" or "SENET (numarasız)".
QString paperName(const QString &kind, const QString &number);

} // namespace portfolio
