/*
 * Turns the user's choices in the detailed movement filter into two parameterised statements and
 * opens them as master and detail datasets. buildDetailedQuery first checks the report number,
 * then rejects half-filled date ranges through halfRangeMessage. Next it builds the account list
 * and then the movement statement, whose conditions are added in a fixed order.
 * openDetailedDatasets consumes the resulting DetailedQuery. The check-box and side tables are
 * function-local statics built once and shared by reference.
 */
#include "DetailedFilter.h"

#include "Dataset.h"

#include <stdexcept>

namespace reporting {

// A default-constructed std::function, so it stays empty until whoever runs the report assigns it.
std::function<void(const DetailedQuery &, QWidget *)> runDetailedReport;

const std::array<DocumentKind, 20> &documentKinds()
{
    // The captions are title case, while the EVRAK_TIPI values are upper case and keep the Turkish
    // dotted İ (AÇILIŞ, DEVİR, İADE), so the values stored in the column must match them exactly.
    static const std::array<DocumentKind, 20> kinds = {{
        {QStringLiteral("Fatura"), QStringLiteral("FATURA")},
        {QStringLiteral("Nakit"), QStringLiteral("NAKİT")},
        {QStringLiteral("Çek"), QStringLiteral("ÇEK")},
        {QStringLiteral("Senet"), QStringLiteral("SENET")},
        {QStringLiteral("Kredi Kartı"), QStringLiteral("KREDİ KARTI")},
        {QStringLiteral("Havale"), QStringLiteral("HAVALE")},
        {QStringLiteral("Açık Hesap"), QStringLiteral("AÇIK HESAP")},
        {QStringLiteral("Alış"), QStringLiteral("ALIŞ")},
        {QStringLiteral("Vade Farkı"), QStringLiteral("VADE FARKI")},
        {QStringLiteral("Açılış"), QStringLiteral("AÇILIŞ")},
        {QStringLiteral("Dekont"), QStringLiteral("DEKONT")},
        {QStringLiteral("Mutabakat"), QStringLiteral("MUTABAKAT")},
        {QStringLiteral("Masraf"), QStringLiteral("MASRAF")},
        {QStringLiteral("Devir"), QStringLiteral("DEVİR")},
        {QStringLiteral("Satış"), QStringLiteral("SATIŞ")},
        {QStringLiteral("Taksit"), QStringLiteral("TAKSİT")},
        {QStringLiteral("İade"), QStringLiteral("İADE")},
        {QStringLiteral("İşçilik"), QStringLiteral("İŞÇİLİK")},
        {QStringLiteral("Poliçe"), QStringLiteral("POLİÇE")},
        {QStringLiteral("Peşinat"), QStringLiteral("PEŞİNAT")},
    }};
    return kinds;
}

const std::array<SideChoice, 4> &sideChoices()
{
    // "TÜMÜ" maps to a null QString, whose isEmpty() is true, so buildDetailedQuery adds no
    // BORC_ALACAK condition for it.
    static const std::array<SideChoice, 4> choices = {{
        {QStringLiteral("BORÇLU"), QStringLiteral("B")},
        {QStringLiteral("ALACAKLI"), QStringLiteral("A")},
        {QStringLiteral("-"), QStringLiteral("-")},
        {QStringLiteral("TÜMÜ"), QString()},
    }};
    return choices;
}

QString halfRangeMessage(const DetailedFilter &filter)
{
    // Comparing has_value() of both ends is true only when exactly one end is set. With
    // movementFrom set and movementTo empty this returns the movement message; with both empty
    // there is simply no range.
    if (filter.movementFrom.has_value() != filter.movementTo.has_value())
        return QStringLiteral("İşlem tarihine göre sorgulamak için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
    if (filter.dueFrom.has_value() != filter.dueTo.has_value())
        return QStringLiteral("Vade tarihine göre sorgulamak için başlangıç ve bitiş tarihlerinin ikisini de giriniz.");
    return {};
}

DetailedQuery buildDetailedQuery(int reportNumber, const QVariant &groupId, const DetailedFilter &filter)
{
    if (reportNumber != kDetailedGroupReport && reportNumber != kDetailedAllReport)
        throw std::invalid_argument("detailed movement report: unknown report number " + std::to_string(reportNumber));
    // This check is what makes the later *filter.movementTo and *filter.dueTo dereferences valid,
    // because each is reached only when its start date is set.
    const QString half = halfRangeMessage(filter);
    if (!half.isEmpty())
        throw std::invalid_argument(half.toStdString());

    DetailedQuery query;
    query.reportNumber = reportNumber;

    SqlRequest &accounts = query.accounts;
    if (reportNumber == kDetailedGroupReport) {
        accounts.lines << QStringLiteral("select * from CARI_KART WHERE cari_grup_id =:id_no");
        // The key is upper case, following SqlRequest's rule for parameter names, although the
        // statement writes :id_no.
        accounts.params.insert(QStringLiteral("ID_NO"), groupId);
    } else {
        accounts.lines << QStringLiteral("select * from CARI_KART");
    }
    accounts.lines << QStringLiteral(" ORDER BY UNVANI");

    // The conditions come in a fixed order: movement dates, due dates, kinds,
    // custom codes 1-3, side. None of the parameter names is a column of
    // CARI_KART, or the master would fill it instead of us.
    SqlRequest &movements = query.movements;
    QVariantMap &params = movements.params;
    movements.lines << QStringLiteral("select * from CARI_HAREKET where cari_kart_id=:id");
    if (filter.movementFrom) {
        movements.lines << QStringLiteral("AND (TARIH>=:TARIH1 AND TARIH<=:TARIH2)");
        params.insert(QStringLiteral("TARIH1"), *filter.movementFrom);
        params.insert(QStringLiteral("TARIH2"), *filter.movementTo);
    }
    if (filter.dueFrom) {
        movements.lines << QStringLiteral("AND (VADE_TARIHI>=:TARIH3 AND VADE_TARIHI<=:TARIH4)");
        params.insert(QStringLiteral("TARIH3"), *filter.dueFrom);
        params.insert(QStringLiteral("TARIH4"), *filter.dueTo);
    }
    if (!filter.kinds.isEmpty()) {
        QStringList markers;
        // For kinds {"FATURA","ÇEK"} this yields :EVRAK_TIPI1,:EVRAK_TIPI2 and binds each value,
        // giving "AND (EVRAK_TIPI IN (:EVRAK_TIPI1,:EVRAK_TIPI2))".
        for (int i = 0; i < filter.kinds.size(); ++i) {
            const QString name = QStringLiteral("EVRAK_TIPI%1").arg(i + 1);
            markers << QLatin1Char(':') + name;
            params.insert(name, filter.kinds.at(i));
        }
        movements.lines << QStringLiteral("AND (EVRAK_TIPI IN (%1))").arg(markers.join(QLatin1Char(',')));
    }
    // The index i selects both the column and the parameter. customCodes[1] = "AB" gives "AND
    // OZEL_KOD_2 LIKE :OZEL_KOD2" bound to "AB%".
    for (int i = 0; i < int(filter.customCodes.size()); ++i) {
        const QString &prefix = filter.customCodes[size_t(i)];
        if (prefix.isEmpty())
            continue;
        // A prefix match: the value as typed followed by the wildcard.
        movements.lines << QStringLiteral("AND OZEL_KOD_%1 LIKE :OZEL_KOD%1").arg(i + 1);
        params.insert(QStringLiteral("OZEL_KOD%1").arg(i + 1), prefix + QLatin1Char('%'));
    }
    if (!filter.side.isEmpty()) {
        movements.lines << QStringLiteral("AND BORC_ALACAK =:BORC_ALACAK");
        params.insert(QStringLiteral("BORC_ALACAK"), filter.side);
    }
    // CARI_HAREKET.ID breaks ties between movements of the same date, so their order is fixed.
    movements.lines << QStringLiteral(" ORDER BY TARIH,CARI_HAREKET.ID");
    return query;
}

void openDetailedDatasets(const DetailedQuery &query, db::Dataset *accounts, db::Dataset *movements)
{
    // The detail is closed before its master, the reverse of the opening order further down.
    movements->close();
    accounts->close();
    accounts->setSelectSql(query.accounts.text());
    for (auto it = query.accounts.params.cbegin(); it != query.accounts.params.cend(); ++it)
        accounts->setParam(it.key(), it.value());
    movements->setSelectSql(query.movements.text());
    for (auto it = query.movements.params.cbegin(); it != query.movements.params.cend(); ++it)
        movements->setParam(it.key(), it.value());
    // The master is prepared and opened before the detail, so when movements opens its :ID already
    // refers to the current account row.
    accounts->prepare();
    accounts->open();
    movements->prepare();
    movements->open();
}

} // namespace reporting
