/*
 * Fills the shared dataset Tbl_Vade_Listesi with movements, four columns of their account and the
 * state of any cheque or note tied to them, and records a description of the current filter. Each
 * show function builds its SQL from kSelect, the FROM clause, kJoin and its own condition, and
 * passes it to reload. reload closes the dataset, sets the SQL, binds the parameters, prepares it
 * and opens it. The description is set only after reload returns, so when reload throws, the
 * previous description stays.
 */
#include "DueList.h"

#include "Formats.h"
#include "TFrm_DataModule.h"

#include <QStringList>

namespace data {
namespace {

// A paper's movement shows where the paper stands: the movement it came from,
// or one a portfolio action wrote (an endorsement on the supplier).
const QString kSelect = QStringLiteral("SELECT CARI_HAREKET.*,\n"
                                       " cari_kart.cari_kodu, cari_kart.unvani, cari_kart.tel_no_1,cari_kart.GSM_NO, \n"
                                       " coalesce((select C.DURUM from CEK_SENET C where C.CARI_HAREKET_ID = CARI_HAREKET.ID),\n"
                                       "   (select first 1 C.DURUM from CEK_SENET_HAREKET S join CEK_SENET C on C.ID = S.CEK_SENET_ID\n"
                                       "     where S.CARI_HAREKET_ID = CARI_HAREKET.ID)) as CEK_SENET_DURUMU \n");
// A LEFT join keeps movements that have no account; the account columns are then null.
const QString kJoin = QStringLiteral("LEFT join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) \n");

QVariant dateOrNull(const std::optional<QDate> &date)
{
    // A missing date becomes a null parameter.
    return date ? QVariant(*date) : QVariant();
}

QString dateText(const std::optional<QDate> &date)
{
    // A missing date is shown as "..." in the description.
    return date ? ui::formatDate(*date) : QStringLiteral("...");
}

} // namespace

QString DueList::s_description;

QString DueList::description()
{
    return s_description;
}

void DueList::reload(const QString &sql, const QVariantMap &params)
{
    // The dataset belongs to the global data module, which must exist before any show call. It is
    // closed before its SQL changes and prepared again for the new text.
    db::Dataset *list = Frm_DataModule->Tbl_Vade_Listesi;
    list->close();
    list->setSelectSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        list->setParam(it.key(), it.value());
    list->prepare();
    list->open();
}

void DueList::showDueOn(const QDate &today)
{
    // An equality on VADE_TARIHI leaves out movements with no due date, unlike showAll.
    reload(kSelect + QStringLiteral("FROM CARI_HAREKET\n") + kJoin +
               QStringLiteral("WHERE VADE_TARIHI=:TAR1 \nORDER BY VADE_TARIHI "),
           {{QStringLiteral("TAR1"), today}});
    s_description = QStringLiteral("Vadesi bugün olanlar (%1)").arg(ui::formatDate(today));
}

void DueList::showAll()
{
    reload(kSelect + QStringLiteral("FROM CARI_HAREKET \n") + kJoin + QStringLiteral("ORDER BY VADE_TARIHI"), {});
    s_description = QStringLiteral("Tümü");
}

QString DueList::rangeSql(const DueRange &range)
{
    // "1=1" lets each range that is in force be added with a leading AND, whether or not another
    // one comes before it.
    QString sql = kSelect + QStringLiteral("FROM CARI_HAREKET\n") + kJoin + QStringLiteral("WHERE  1=1 \n");
    // Only the start decides whether a range is used. With movementFrom set and movementTo
    // missing, TARIH2 is bound as null, "TARIH <= null" is never true, and no row matches.
    if (range.movementFrom)
        sql += QStringLiteral(" AND (TARIH >=:TARIH1 and TARIH <=:TARIH2)\n");
    if (range.dueFrom)
        sql += QStringLiteral(" AND (vade_TARIHi >=:TARIH3 and vade_TARIHi <=:TARIH4)\n");
    return sql + QStringLiteral("ORDER BY VADE_TARIHI");
}

void DueList::showRange(const DueRange &range)
{
    QVariantMap params;
    if (range.movementFrom) {
        params.insert(QStringLiteral("TARIH1"), dateOrNull(range.movementFrom));
        params.insert(QStringLiteral("TARIH2"), dateOrNull(range.movementTo));
    }
    if (range.dueFrom) {
        params.insert(QStringLiteral("TARIH3"), dateOrNull(range.dueFrom));
        params.insert(QStringLiteral("TARIH4"), dateOrNull(range.dueTo));
    }
    reload(rangeSql(range), params);
    QStringList parts;
    if (range.movementFrom)
        parts << QStringLiteral("İşlem tarihi %1 - %2").arg(dateText(range.movementFrom), dateText(range.movementTo));
    if (range.dueFrom)
        parts << QStringLiteral("Vade tarihi %1 - %2").arg(dateText(range.dueFrom), dateText(range.dueTo));
    // With neither start given, the SQL has no condition and the description is "Tümü", the same
    // as showAll.
    s_description = parts.isEmpty() ? QStringLiteral("Tümü") : parts.join(QStringLiteral(", "));
}

} // namespace data
