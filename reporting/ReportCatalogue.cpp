#include "ReportCatalogue.h"

namespace reporting {
namespace {

// Date-range lines: the movement lines go in only while a movement range is
// in force, the due lines only while a due range is; each brings its two
// parameters. The end date is used as given.
const QString kM1 = QStringLiteral("AND (TARIH >=:TARIH1 and TARIH <=:TARIH2)");
const QString kMA = QStringLiteral(" AND (A.TARIH >=:TARIH1 and A.TARIH <=:TARIH2) ");
const QString kV1 = QStringLiteral("AND (VADE_TARIHI >=:TARIH3 and VADE_TARIHI <=:TARIH4)");
const QString kV2 = QStringLiteral("AND (vade_TARIHi >=:TARIH3 and vade_TARIHi <=:TARIH4)");
const QString kVA = QStringLiteral(" AND (A.vade_TARIHi >=:TARIH3 and A.vade_TARIHi <=:TARIH4) ");

const QString kSums = QStringLiteral("SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) "
                                     "ALACAKTOPLAM FROM CARI_HAREKET");
const QString kAccountCard = QStringLiteral("select * from CARI_KART where id=:id_no");
QVariant dateOrNull(const std::optional<QDate> &date)
{
    return date ? QVariant(*date) : QVariant();
}

// A statement built line by line.
class Lines
{
public:
    explicit Lines(const data::DueRange &dates) : m_dates(dates) {}

    Lines &operator<<(const QString &line)
    {
        m_lines << line;
        return *this;
    }
    Lines &param(const QString &name, const QVariant &value)
    {
        m_query.params.insert(name, value);
        return *this;
    }
    // A movement-date line, when a movement range is in force.
    Lines &movement(const QString &line)
    {
        if (m_dates.movementFrom) {
            m_lines << line;
            param(QStringLiteral("TARIH1"), dateOrNull(m_dates.movementFrom));
            param(QStringLiteral("TARIH2"), dateOrNull(m_dates.movementTo));
        }
        return *this;
    }
    // A due-date line, when a due range is in force.
    Lines &due(const QString &line)
    {
        if (m_dates.dueFrom) {
            m_lines << line;
            param(QStringLiteral("TARIH3"), dateOrNull(m_dates.dueFrom));
            param(QStringLiteral("TARIH4"), dateOrNull(m_dates.dueTo));
        }
        return *this;
    }
    // The movement and due lines in force, as one text for a statement's inner
    // conditions, their parameters registered.
    QString ranges(const QString &movementLine, const QString &dueLine)
    {
        QString text;
        if (m_dates.movementFrom) {
            text += movementLine;
            param(QStringLiteral("TARIH1"), dateOrNull(m_dates.movementFrom));
            param(QStringLiteral("TARIH2"), dateOrNull(m_dates.movementTo));
        }
        if (m_dates.dueFrom) {
            text += dueLine;
            param(QStringLiteral("TARIH3"), dateOrNull(m_dates.dueFrom));
            param(QStringLiteral("TARIH4"), dateOrNull(m_dates.dueTo));
        }
        return text;
    }
    ReportQuery query() const
    {
        ReportQuery q = m_query;
        q.sql = m_lines.join(QLatin1Char('\n'));
        return q;
    }

private:
    const data::DueRange &m_dates;
    QStringList m_lines;
    ReportQuery m_query;
};

// The totals carried over: those of the movements before the movement start
// date. Without a start date the period reaches back to the first movement,
// so nothing is carried over and the totals are zero: the detail lists every
// movement, and summing them here too would count each one twice. The same
// holds for a due range alone, whose movements may be of any date.
ReportQuery carriedOverTotals(const QString &whereLine, const ReportInputs &in)
{
    Lines l(in.dates);
    l << kSums << whereLine;
    l.param(QStringLiteral("ID_NO"), in.account);
    if (in.dates.movementFrom) {
        l << QStringLiteral(" AND TARIH <:TARIH_DEGER");
        l.param(QStringLiteral("TARIH_DEGER"), dateOrNull(in.dates.movementFrom));
    } else {
        l << QStringLiteral(" AND 1=0");
    }
    return l.query();
}

ReportQuery focusedAccount(const ReportInputs &in)
{
    Lines l(in.dates);
    l << kAccountCard;
    l.param(QStringLiteral("id_no"), in.account);
    return l.query();
}

// The accounts of the group selected in the tree, or all accounts.
ReportQuery accountsByTitle(bool group, const ReportInputs &in)
{
    Lines l(in.dates);
    if (group) {
        l << QStringLiteral("select * from CARI_KART WHERE cari_grup_id =:id_no");
        l.param(QStringLiteral("id_no"), in.selectedGroup);
    } else {
        l << QStringLiteral("select * from CARI_KART");
    }
    l << QStringLiteral(" ORDER BY UNVANI");
    return l.query();
}

// The account cards of the focused account's group, or of all accounts.
ReportQuery cardList(bool group, const QString &allOrder, const ReportInputs &in)
{
    Lines l(in.dates);
    if (group) {
        l << QStringLiteral("select * from CARI_KART where cari_grup_id=:id_no") << QStringLiteral("ORDER BY UNVANI");
        l.param(QStringLiteral("id_no"), in.accountGroup);
    } else {
        l << QStringLiteral("select * from CARI_KART") << allOrder;
    }
    return l.query();
}

// Without a date range the balance lists read the totals each account card
// already works out (TOPLAM_BORC / TOPLAM_ALACAK, the sums of its movements),
// card by card in the order of the title index: the server hands over the first
// rows at once instead of summing every movement before the first one. Only
// accounts with movements are listed, as in the summed statement, and the rows
// group and sort by the same columns, so that the index that leads with them
// gives the order and the grouping without a sort.
const QString kCardTotals =
    QStringLiteral("select sum(B.TOPLAM_BORC) borc_tutar,sum(B.TOPLAM_ALACAK) ALACAK_TUTAR,B.CARI_KODU,B.UNVANI,"
                   "B.TEL_NO_1,B.GSM_NO from CARI_KART B");
const QString kHasMovements =
    QStringLiteral(" where exists (select 1 from CARI_HAREKET A where A.cari_kart_id=B.id)");
const QString kCardGroupOrder = QStringLiteral("B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO");
const QString kCardDebtors =
    QStringLiteral(" HAVING (cast(sum(B.TOPLAM_BORC) - sum(B.TOPLAM_ALACAK) as numeric(18,2)) > 0)");
const QString kCardCreditors =
    QStringLiteral(" HAVING (cast(sum(B.TOPLAM_BORC) - sum(B.TOPLAM_ALACAK) as numeric(18,2)) < 0)");

} // namespace

// With a date range each account's sums are those of its movements in the
// range, each an index walk over the account's movements, account by account
// in the order of the title index as the card totals are: the first rows come
// at once instead of after every movement of the book has been summed. Only
// accounts with a movement in the range are listed.
ReportQuery balanceListFromMovements(int number, const ReportInputs &in)
{
    const bool group = number == 6 || number == 8 || number == 9;
    Lines l(in.dates);
    const QString range = l.ranges(kMA, kVA);
    const QString sumOf = QStringLiteral("(select sum(A.%1) from CARI_HAREKET A where A.cari_kart_id=B.id") + range + u')';
    const QString debit = QStringLiteral("sum(") + sumOf.arg(QStringLiteral("borc_tutar")) + u')';
    const QString credit = QStringLiteral("sum(") + sumOf.arg(QStringLiteral("alacak_tutar")) + u')';
    l << QStringLiteral("select %1 borc_tutar,%2 ALACAK_TUTAR,B.CARI_KODU,B.UNVANI,B.TEL_NO_1,B.GSM_NO from CARI_KART B")
             .arg(debit, credit)
      << QStringLiteral(" where exists (select 1 from CARI_HAREKET A where A.cari_kart_id=B.id") + range + u')';
    if (group) {
        l << QStringLiteral(" AND B.cari_grup_id=:id_no");
        l.param(QStringLiteral("id_no"), in.accountGroup);
    }
    l << QStringLiteral(" group by ") + kCardGroupOrder;
    // Rounded to the cent in numeric(18,2): numeric(9,2) overflowed for a balance
    // beyond 21,474,836.47 and the whole list failed.
    if (number >= 8)
        l << QStringLiteral(" HAVING (cast(%1 - %2 as numeric(18,2)) %3 0)")
                 .arg(debit, credit, number == 8 || number == 10 ? QStringLiteral(">") : QStringLiteral("<"));
    l << QStringLiteral(" ORDER BY ") + kCardGroupOrder;
    return l.query();
}

ReportQuery balanceListFromCardTotals(int number, const ReportInputs &in)
{
    const bool group = number == 6 || number == 8 || number == 9;
    Lines l(in.dates);
    l << kCardTotals << kHasMovements;
    if (group) {
        l << QStringLiteral(" AND B.cari_grup_id=:id_no");
        l.param(QStringLiteral("id_no"), in.accountGroup);
    }
    l << QStringLiteral(" group by ") + kCardGroupOrder;
    if (number >= 8)
        l << (number == 8 || number == 10 ? kCardDebtors : kCardCreditors);
    l << QStringLiteral(" ORDER BY ") + kCardGroupOrder;
    return l.query();
}

namespace {

ReportQuery balanceList(int number, const ReportInputs &in)
{
    if (!in.dates.movementFrom && !in.dates.dueFrom)
        return balanceListFromCardTotals(number, in);
    return balanceListFromMovements(number, in);
}

// Totals over the selected group (or all movements) by document kind (20, 21) or month (22, 23).
ReportQuery groupTotals(int number, const ReportInputs &in)
{
    Lines l(in.dates);
    const bool group = number == 20 || number == 22;
    const bool byKind = number == 20 || number == 21;
    if (group) {
        l << QStringLiteral("select ");
        l << (byKind ? QStringLiteral(" EVRAK_TIPI, ")
                     : QStringLiteral(" extract(month from tarih) as ay_deger,extract(year from  tarih) as yil_deger, "));
        l << QStringLiteral(" sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih ")
          << QStringLiteral("from CARI_HAREKET  ")
          << QStringLiteral(" left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) ")
          << QStringLiteral("WHERE    ") << QStringLiteral(" (cari_kart.cari_grup_id = :idno)  ");
        l.param(QStringLiteral("idno"), in.selectedGroup);
        l.movement(kM1).due(kV2);
        if (byKind)
            l << QStringLiteral("group by evrak_tipi");
        else
            l << QStringLiteral("group by extract(month from tarih),extract(year from tarih)  ")
              << QStringLiteral("order by extract(year from tarih),extract(month from tarih)  ");
    } else if (byKind) {
        l << QStringLiteral("select EVRAK_TIPI,sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih "
                            "from CARI_HAREKET ")
          << QStringLiteral("WHERE 1=1");
        l.movement(kM1).due(kV2);
        l << QStringLiteral("group by evrak_tipi");
    } else {
        l << QStringLiteral("select extract(month from tarih) as ay_deger,extract(year from  tarih) as yil_deger,"
                            "sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih from CARI_HAREKET")
          << QStringLiteral("WHERE 1=1");
        l.movement(kM1).due(kV2);
        l << QStringLiteral("group by extract(month from tarih),extract(year from tarih)")
          << QStringLiteral(" order by extract(year from tarih),extract(month from tarih)");
    }
    return l.query();
}

} // namespace

ReportPath reportPath(int number)
{
    switch (number) {
    case 0: case 24: case 4: case 5: case 12: case 13: case 14: case 15:
        return ReportPath::Direct;
    case 1: case 2: case 3: case 6: case 7: case 8: case 9: case 10: case 11:
    case 16: case 17: case 20: case 21: case 22: case 23: case 25:
        return ReportPath::DateRange;
    case 18: case 19:
        return ReportPath::Detailed;
    default:
        return ReportPath::None;
    }
}

QString stockStatementSlipLinesSql()
{
    return QStringLiteral("select * from hareket_detay \nwhere cari_hareket_id=:id   \nORDER BY ID                 ");
}

ReportPlan mainReportPlan(int number, const ReportInputs &in)
{
    ReportPlan p;
    p.number = number;
    switch (number) {
    case 0:
    case 24: {
        p.templateFile = number == 0 ? QStringLiteral("Cari_Ekstre.fr3") : QStringLiteral("Cari_Ekstre_Stok.fr3");
        p.ust = focusedAccount(in);
        Lines alt(in.dates);
        alt << QStringLiteral("select * from CARI_HAREKET where cari_kart_id=:id")
            << (number == 0 ? QStringLiteral("ORDER BY TARIH,id") : QStringLiteral("ORDER BY TARIH,CARI_HAREKET.ID"));
        p.alt = alt.query();
        p.warnWhenNoMovements = true;
        if (number == 24)
            p.slipLinesSql = stockStatementSlipLinesSql();
        break;
    }
    case 4:
    case 12:
        p.templateFile = number == 4 ? QStringLiteral("Cari_Kart_Listesi.fr3") : QStringLiteral("Cari_Etiket.fr3");
        p.ust = cardList(true, QString(), in);
        break;
    case 5:
        p.templateFile = QStringLiteral("Cari_Kart_Listesi.fr3");
        p.ust = cardList(false, QStringLiteral("ORDER BY UPPER(UNVANI)"), in);
        break;
    case 13:
        p.templateFile = QStringLiteral("Cari_Etiket.fr3");
        p.ust = cardList(false, QStringLiteral("ORDER BY UNVANI"), in);
        break;
    case 14:
    case 15:
        p.templateFile = number == 14 ? QStringLiteral("Zarf.fr3") : QStringLiteral("Kargo.fr3");
        p.ust = focusedAccount(in);
        p.bindAlt = true;
        break;
    case 1:
    case 2:
    case 25: {
        p.templateFile = number == 1   ? QStringLiteral("Cari_Ekstre_Devirli.fr3")
                         : number == 2 ? QStringLiteral("Cari_Ekstre_Aylik.fr3")
                                       : QStringLiteral("Cari_Ekstre_Devirli_Stok.fr3");
        p.rapor = carriedOverTotals(QStringLiteral("WHERE 1=1 and cari_kart_id=:ID_NO "), in);
        p.ust = focusedAccount(in);
        Lines alt(in.dates);
        alt << QStringLiteral("select extract(month from tarih) as ay_deger, cari_hareket.*  from CARI_HAREKET "
                              "where cari_kart_id=:id_no");
        alt.param(QStringLiteral("id_no"), in.account);
        alt.movement(kM1).due(kV1);
        alt << QStringLiteral(" ORDER BY tarih,CARI_HAREKET.ID");
        p.alt = alt.query();
        if (number == 25)
            p.slipLinesSql =
                QStringLiteral("select * from hareket_detay \nwhere 1=1 and cari_hareket_id=:id   \nORDER BY ID                 ");
        break;
    }
    case 3: {
        p.templateFile = QStringLiteral("Mutabakat_Devirli.fr3");
        p.rapor = carriedOverTotals(QStringLiteral(" WHERE cari_kart_id=:ID_NO "), in);
        p.ust = focusedAccount(in);
        Lines alt(in.dates);
        alt << kSums + QStringLiteral(" where cari_kart_id=:id_no ");
        alt.param(QStringLiteral("id_no"), in.account);
        alt.movement(kM1).due(kV1);
        p.alt = alt.query();
        break;
    }
    case 6: case 7: case 8: case 9: case 10: case 11:
        p.templateFile = QStringLiteral("Genel_Bakiye.fr3");
        p.rapor = balanceList(number, in);
        break;
    case 16:
    case 17: {
        p.templateFile = QStringLiteral("Cari_Hareket.fr3");
        p.ust = accountsByTitle(number == 16, in);
        Lines alt(in.dates);
        alt << QStringLiteral("select * from CARI_HAREKET where cari_kart_id=:id");
        alt.movement(kM1).due(kV2);
        alt << (number == 16 ? QStringLiteral(" ORDER BY TARIH") : QStringLiteral(" ORDER BY TARIH,CARI_HAREKET.ID"));
        p.alt = alt.query();
        break;
    }
    case 20:
    case 21: {
        p.templateFile = QStringLiteral("Cari_Hareket_Icmali.fr3");
        p.ust = accountsByTitle(number == 20, in);
        Lines alt(in.dates);
        alt << QStringLiteral("select EVRAK_TIPI,sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,"
                              "max(tarih) tarih from CARI_HAREKET where cari_kart_id=:id");
        alt.movement(kM1).due(kV2);
        alt << QStringLiteral("group by evrak_tipi");
        p.alt = alt.query();
        p.rapor = groupTotals(number, in);
        break;
    }
    case 22:
    case 23: {
        p.templateFile = QStringLiteral("Cari_Hareket_Aylik_Icmal.fr3");
        p.ust = accountsByTitle(number == 22, in);
        Lines alt(in.dates);
        alt << QStringLiteral("select extract(month from tarih) as ay_deger,extract(year from tarih) as yil_deger,"
                              "sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih "
                              "from CARI_HAREKET where cari_kart_id=:id");
        alt.movement(kM1).due(kV2);
        alt << QStringLiteral(" group by extract(month from tarih),extract(year from tarih)")
            << QStringLiteral(" order by extract(year from tarih),extract(month from tarih)");
        p.alt = alt.query();
        p.rapor = groupTotals(number, in);
        break;
    }
    default:
        break;
    }
    return p;
}

bool isStockStatementEntry(const QString &entry)
{
    return entry == QStringLiteral("Cari Ekstre Stoklu");
}

QString movementTemplate(MovementMenu menu, const QString &entry, const QString &side)
{
    static const struct
    {
        const char16_t *entry;
        const char16_t *file;
    } kShared[] = {
        {u"Cari Ekstre", u"Cari_Ekstre.fr3"},
        {u"Cari Ekstre Stoklu", u"Cari_Ekstre_Stok.fr3"},
        {u"Cari Ekstre Detaylı", u"Cari_Ekstre_Detayli.fr3"},
        {u"Detaylı Çek / Senet Raporu", u"Cek_Senet.fr3"},
        {u"Mutabakat", u"Mutabakat.fr3"},
    };
    for (const auto &e : kShared)
        if (entry == QString::fromUtf16(e.entry))
            return QString::fromUtf16(e.file);

    const bool debit = side == QLatin1String("B");
    const bool credit = side == QLatin1String("A");
    if (menu == MovementMenu::Print) {
        // A debit movement is a payment made (Tediye) or a debit note; a credit one a collection or credit note.
        if (entry == QStringLiteral("Makbuz"))
            return debit ? QStringLiteral("Tediye_Makbuzu.fr3") : credit ? QStringLiteral("Tahsilat_Makbuzu.fr3") : QString();
        if (entry == QStringLiteral("Dekont"))
            return debit ? QStringLiteral("Borc_Dekontu.fr3") : credit ? QStringLiteral("Alacak_Dekontu.fr3") : QString();
        return QString();
    }
    static const struct
    {
        const char16_t *entry;
        const char16_t *file;
    } kDesignOnly[] = {
        {u"Tahsilat Makbuzu", u"Tahsilat_Makbuzu.fr3"},
        {u"Tediye Makbuzu", u"Tediye_Makbuzu.fr3"},
        {u"Borç Dekontu", u"Borc_Dekontu.fr3"},
        {u"Alacak Dekontu", u"Alacak_Dekontu.fr3"},
    };
    for (const auto &e : kDesignOnly)
        if (entry == QString::fromUtf16(e.entry))
            return QString::fromUtf16(e.file);
    return QString();
}

} // namespace reporting
