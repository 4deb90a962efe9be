/*
 * Builds the shared data objects of a company database once: one connection, two transactions kept
 * moving by an idle-commit timer, datasets each on one of them, a data source per dataset, the
 * master-detail links and the two decimal formats. It then publishes itself through
 * Frm_DataModule. Writing datasets name their modify table and key generator. Tbl_Cari_Hareket and
 * Tbl_Cari_Hareket_Cari switch between two arrangements. In one, the latest movements show with
 * the card following the current movement. In the other, one account's card shows with its
 * movements following it; there the card's totals are read only on a later open or through
 * readAccountTotals.
 */
#include "TFrm_DataModule.h"
#include "DbSettings.h"

// Set at the end of the constructor and cleared by the destructor of that same instance.
TFrm_DataModule *Frm_DataModule = nullptr;

namespace {
const QString kCariKart = QStringLiteral("CARI_KART");
const QString kCariHareket = QStringLiteral("CARI_HAREKET");

// CARI_KART's stored columns in their places, and the four totals after VERGI_NO.
const char *const kCardColumnsBefore = "K.ID, K.CARI_KODU, K.UNVANI, K.OZEL_KOD, K.TEL_NO_1, K.TEL_NO_2, K.FAKS_NO, K.GSM_NO, "
                                       "K.ADRES_1, K.ADRES_2, K.IL, K.ILCE, K.VERGI_DAIRESI, K.VERGI_NO";
// Between the two lists both card statements put TOPLAM_BORC, TOPLAM_ALACAK, TOPLAM_BAKIYE and
// BAKIYE_DURUM, so they give the same columns in the same order.
const char *const kCardColumnsAfter = "K.YETKILI, K.EMAIL, K.WEB, K.NOTLAR, K.OZEL_ALAN_1, K.OZEL_ALAN_2, K.OZEL_ALAN_3, "
                                      "K.CARI_GRUP_ID, K.NOT_GOSTER";

// The card with its totals left empty: read at once, whatever the account holds.
QString cardWithoutTotalsSql()
{
    // Each empty total is cast to the type cardWithTotalsSql gives it, numeric(18,2) or
    // varchar(1), so a refresh with that statement fills columns of the same types.
    return QStringLiteral("select %1, cast(null as numeric(18,2)) as TOPLAM_BORC, cast(null as numeric(18,2)) as TOPLAM_ALACAK, "
                          "cast(null as numeric(18,2)) as TOPLAM_BAKIYE, cast(null as varchar(1)) as BAKIYE_DURUM, %2 "
                          "from CARI_KART K where K.ID = :ID")
        .arg(QLatin1String(kCardColumnsBefore), QLatin1String(kCardColumnsAfter));
}

// The card with the totals the computed columns give, worked out in one pass over
// the account's movements instead of one per total.
QString cardWithTotalsSql()
{
    // The cross join with a one-row aggregate keeps exactly one card row even for an account
    // without movements, where coalesce makes the sums 0. BAKIYE_DURUM follows the sign of debit
    // minus credit: BORC 150 and ALACAK 100 give BAKIYE 50 and 'B'; the reverse gives -50 and 'A';
    // equal sums give 'K'.
    return QStringLiteral("select %1, T.BORC as TOPLAM_BORC, T.ALACAK as TOPLAM_ALACAK, T.BAKIYE as TOPLAM_BAKIYE, "
                          "cast(case sign(T.BAKIYE) when 1 then 'B' when -1 then 'A' else 'K' end as varchar(1)) as BAKIYE_DURUM, %2 "
                          "from CARI_KART K cross join (select cast(coalesce(sum(H.BORC_TUTAR), 0) as numeric(18,2)) as BORC, "
                          "cast(coalesce(sum(H.ALACAK_TUTAR), 0) as numeric(18,2)) as ALACAK, "
                          "cast(coalesce(sum(H.BORC_TUTAR - H.ALACAK_TUTAR), 0) as numeric(18,2)) as BAKIYE "
                          "from CARI_HAREKET H where H.CARI_KART_ID = :ID) T where K.ID = :ID")
        .arg(QLatin1String(kCardColumnsBefore), QLatin1String(kCardColumnsAfter));
}
} // namespace

// The ten newest movements by ID, each with its account's UNVANI.
const QString TFrm_DataModule::kLatestMovementsSql =
    QStringLiteral("select first 10 skip 0 cari_hareket.*,cari_kart.unvani \n"
                   "from  cari_hareket\n"
                   "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
                   "order by cari_hareket.id desc");

// Re-reads one movement row with the same columns as the list, keyed by the row's old ID.
QString TFrm_DataModule::movementRefreshSql()
{
    return QStringLiteral("select cari_hareket.*,cari_kart.unvani \n"
                          "from  cari_hareket\n"
                          "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
                          "where CARI_HAREKET.ID = :OLD_ID");
}

// Every dataset is a child of this module, named after its member, and starts with the given
// select statement.
db::Dataset *TFrm_DataModule::makeDataset(const char *name, db::Transaction *transaction, const QString &sql)
{
    auto *ds = new db::Dataset(transaction, this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSelectSql(sql);
    return ds;
}

db::DataSource *TFrm_DataModule::makeSource(const char *name, db::Dataset *dataset)
{
    auto *source = new db::DataSource(dataset, this);
    source->setObjectName(QString::fromLatin1(name));
    return source;
}

TFrm_DataModule::TFrm_DataModule(QObject *parent) : QObject(parent)
{
    IBDatabase = new db::Database(this);
    IBDatabase->setObjectName(QStringLiteral("IBDatabase"));
    IBTransaction = new db::Transaction(IBDatabase, this);
    IBTransaction->setObjectName(QStringLiteral("IBTransaction"));
    IBTransaction1 = new db::Transaction(IBDatabase, this);
    IBTransaction1->setObjectName(QStringLiteral("IBTransaction1"));
    // movement and edit only rename the two transactions for the assignments below.
    db::Transaction *movement = IBTransaction;
    db::Transaction *edit = IBTransaction1;
    // Idle, the two transactions move on every minute so no client holds back the server.
    IdleCommit = new db::IdleCommitTimer({IBTransaction, IBTransaction1}, this);

    // Account datasets that change rows all carry CARI_KART's modify statements
    // (the totals, TOPLAM_BAKIYE, BAKIYE_DURUM and NOT_GOSTER are computed, so they are left out).
    auto accountDataset = [&](const char *name, db::Transaction *tr, const QString &sql) {
        auto *ds = makeDataset(name, tr, sql);
        ds->setModifyTable(kCariKart);
        return ds;
    };
    // Among the account datasets only Tbl_Cari_Kart gets the ID generator.
    Tbl_Cari_Kart = accountDataset("Tbl_Cari_Kart", edit, QStringLiteral("select * from CARI_KART"));
    Tbl_Cari_Kart->setGenerator(QStringLiteral("GEN_CARI_KART_ID"));
    Tbl_Cari_Liste = accountDataset("Tbl_Cari_Liste", movement,
                                    QStringLiteral("select * from CARI_KART\nWHERE CARI_GRUP_ID=:PR_ID\nORDER BY ID "));
    // The read-only master of Tbl_Cari_Liste, whose :PR_ID names a cari_grup column.
    Tbl_Cari_Grup_Liste = makeDataset("Tbl_Cari_Grup_Liste", movement, QStringLiteral("select * from cari_grup\norder by pr_id"));
    Tbl_Cari_Grup_Liste->setReadOnly(true);
    Tbl_Cari_Grup = makeDataset("Tbl_Cari_Grup", edit, QStringLiteral("select * from cari_grup"));
    // cari_grup's key column is PR_ID, given to both the modify statements and the generator.
    Tbl_Cari_Grup->setModifyTable(QStringLiteral("CARI_GRUP"), QStringLiteral("PR_ID"));
    Tbl_Cari_Grup->setGenerator(QStringLiteral("GEN_CARI_GRUP_ID"), QStringLiteral("PR_ID"));

    // Starts on the latest movements; its refresh statement re-reads one row by :OLD_ID.
    Tbl_Cari_Hareket = makeDataset("Tbl_Cari_Hareket", movement, kLatestMovementsSql);
    Tbl_Cari_Hareket->setModifyTable(kCariHareket);
    Tbl_Cari_Hareket->setRefreshSql(movementRefreshSql());
    Tbl_Cari_Hareket->setGenerator(QStringLiteral("GEN_CARI_HAREKET_ID"));
    // Its :cari_kart_id names a column of the movement master; accountCardOpened runs after every
    // open.
    Tbl_Cari_Hareket_Cari = accountDataset("Tbl_Cari_Hareket_Cari", movement,
                                           QStringLiteral("SELECT * FROM CARI_KART\nWHERE\nID=:cari_kart_id"));
    connect(Tbl_Cari_Hareket_Cari, &db::Dataset::afterOpen, this, &TFrm_DataModule::accountCardOpened);
    Tbl_Hareket_Detay = makeDataset("Tbl_Hareket_Detay", movement,
                                    QStringLiteral("select * from hareket_detay\nwhere cari_hareket_id=:id\nORDER BY ID"));
    Tbl_Hareket_Detay->setModifyTable(QStringLiteral("HAREKET_DETAY"));
    Tbl_Hareket_Detay->setGenerator(QStringLiteral("GEN_HAREKET_DETAY_ID"));
    // VAT base and VAT amount summed per rate over the current movement's lines.
    Tbl_Kdv_Toplam = makeDataset("Tbl_Kdv_Toplam", movement,
                                 QStringLiteral("select SUM(MATRAH)as matrah,kdv_orani,SUM(KDV_TUTARI)as kdvtutar FROM hareket_detay\n"
                                                "WHERE cari_hareket_id=:id \ngroup BY KDV_ORANI"));
    Tbl_Kdv_Toplam->setReadOnly(true);
    Tbl_Vade_Listesi = makeDataset("Tbl_Vade_Listesi", movement, QStringLiteral("SELECT * FROM CARI_HAREKET\nORDER BY CARI_KART_ID"));
    Tbl_Vade_Listesi->setModifyTable(kCariHareket);
    Tbl_Cari_Arama = accountDataset("Tbl_Cari_Arama", movement, QStringLiteral("select * from cari_kart"));

    // Two identical group lists, each with its accounts, all on the edit transaction; the group
    // lists are read-only and the account lists write CARI_KART.
    Tbl_Kaynak_Grup = makeDataset("Tbl_Kaynak_Grup", edit, QStringLiteral("select * from cari_grup\norder by pr_id"));
    Tbl_Kaynak_Grup->setReadOnly(true);
    Tbl_Hedef_Grup = makeDataset("Tbl_Hedef_Grup", edit, QStringLiteral("select * from cari_grup\norder by pr_id"));
    Tbl_Hedef_Grup->setReadOnly(true);
    const QString groupAccounts = QStringLiteral("select * from CARI_KART\nWHERE CARI_GRUP_ID=:PR_ID\nORDER BY ID ");
    Tbl_Kaynak_Cari = accountDataset("Tbl_Kaynak_Cari", edit, groupAccounts);
    Tbl_Hedef_Cari = accountDataset("Tbl_Hedef_Cari", edit, groupAccounts);
    // In key order: the grid shows the cards by ID without sorting every fetched row.
    Tbl_Stok_Kart = makeDataset("Tbl_Stok_Kart", edit, QStringLiteral("select * from stok_kart\norder by id"));
    Tbl_Stok_Kart->setModifyTable(QStringLiteral("STOK_KART"));
    Tbl_Stok_Kart->setGenerator(QStringLiteral("GEN_STOK_KART_ID"));
    Tbl_Tanimlar = makeDataset("Tbl_Tanimlar", edit, QStringLiteral("select * from tanimlar"));
    Tbl_Tanimlar->setModifyTable(QStringLiteral("TANIMLAR"));
    Tbl_Tanimlar->setGenerator(QStringLiteral("GEN_TANIMLAR_ID"));

    // The four report datasets start without a statement and are read-only; Ust, Alt and Detay
    // form a three-level master chain below.
    Tbl_Rapor = makeDataset("Tbl_Rapor", movement, QString());
    Tbl_Rapor_Ust = makeDataset("Tbl_Rapor_Ust", movement, QString());
    Tbl_Rapor_Alt = makeDataset("Tbl_Rapor_Alt", movement, QString());
    Tbl_Rapor_Detay = makeDataset("Tbl_Rapor_Detay", movement, QString());
    for (auto *ds : {Tbl_Rapor, Tbl_Rapor_Ust, Tbl_Rapor_Alt, Tbl_Rapor_Detay})
        ds->setReadOnly(true);
    // Not made with this as parent; the destructor deletes it.
    Tbl_Tmp = new db::Query(movement);

    Ds_Cari_Kart = makeSource("Ds_Cari_Kart", Tbl_Cari_Kart);
    Ds_Cari_Liste = makeSource("Ds_Cari_Liste", Tbl_Cari_Liste);
    Dsl_Cari_Grup_List = makeSource("Dsl_Cari_Grup_List", Tbl_Cari_Grup_Liste);
    Ds_Cari_Grup = makeSource("Ds_Cari_Grup", Tbl_Cari_Grup);
    Ds_Cari_Hareket = makeSource("Ds_Cari_Hareket", Tbl_Cari_Hareket);
    Ds_Cari_Hareket_Cari = makeSource("Ds_Cari_Hareket_Cari", Tbl_Cari_Hareket_Cari);
    Ds_Hareket_Detay = makeSource("Ds_Hareket_Detay", Tbl_Hareket_Detay);
    Ds_Kdv_Toplam = makeSource("Ds_Kdv_Toplam", Tbl_Kdv_Toplam);
    Ds_Vade_Listesi = makeSource("Ds_Vade_Listesi", Tbl_Vade_Listesi);
    Ds_Cari_Arama = makeSource("Ds_Cari_Arama", Tbl_Cari_Arama);
    Ds_Kaynak_Grup = makeSource("Ds_Kaynak_Grup", Tbl_Kaynak_Grup);
    Ds_Hedef_Grup = makeSource("Ds_Hedef_Grup", Tbl_Hedef_Grup);
    Ds_Kaynak_Cari = makeSource("Ds_Kaynak_Cari", Tbl_Kaynak_Cari);
    Ds_Hedef_Cari = makeSource("Ds_Hedef_Cari", Tbl_Hedef_Cari);
    Ds_Stok_Kart = makeSource("Ds_Stok_Kart", Tbl_Stok_Kart);
    Ds_Tanimlar = makeSource("Ds_Tanimlar", Tbl_Tanimlar);
    Ds_Rapor = makeSource("Ds_Rapor", Tbl_Rapor);
    Ds_Rapor_Ust = makeSource("Ds_Rapor_Ust", Tbl_Rapor_Ust);
    Ds_Rapor_Alt = makeSource("Ds_Rapor_Alt", Tbl_Rapor_Alt);
    Ds_Rapor_Detay = makeSource("Ds_Rapor_Detay", Tbl_Rapor_Detay);

    // Master links of the design.
    Tbl_Cari_Liste->setMasterSource(Dsl_Cari_Grup_List);
    // The card, the slip lines and the VAT sums all follow Ds_Cari_Hareket;
    // pointMovementsToAccount and pointMovementsToLatest change only the card's link.
    Tbl_Cari_Hareket_Cari->setMasterSource(Ds_Cari_Hareket);
    Tbl_Hareket_Detay->setMasterSource(Ds_Cari_Hareket);
    Tbl_Kdv_Toplam->setMasterSource(Ds_Cari_Hareket);
    Tbl_Kaynak_Cari->setMasterSource(Ds_Kaynak_Grup);
    Tbl_Hedef_Cari->setMasterSource(Ds_Hedef_Grup);
    Tbl_Rapor_Alt->setMasterSource(Ds_Rapor_Ust);
    Tbl_Rapor_Detay->setMasterSource(Ds_Rapor_Alt);

    // The current movement stays open for editing: after it is inserted and after every
    // post it is back in edit state, and the movement windows end with a post or a cancel.
    connect(Tbl_Cari_Hareket, &db::Dataset::afterInsert, this, db::guardSlot([this] { Tbl_Cari_Hareket->edit(); }));
    connect(Tbl_Cari_Hareket, &db::Dataset::afterPost, this, db::guardSlot([this] { Tbl_Cari_Hareket->edit(); }));
    // A stored or deleted slip line re-reads its movement, whose totals the database keeps.
    auto rereadMovement = db::guardSlot([this] {
        // Only an open movement with a current row is refreshed; with none there is nothing to
        // re-read.
        if (Tbl_Cari_Hareket->isActive() && !Tbl_Cari_Hareket->isEmpty())
            Tbl_Cari_Hareket->refresh();
    });
    connect(Tbl_Hareket_Detay, &db::Dataset::afterPost, this, rereadMovement);
    connect(Tbl_Hareket_Detay, &db::Dataset::afterDelete, this, rereadMovement);

    // Both formats are children of this module; Para_Ondalik and Miktar_Ondalik set their decimals
    // from Tbl_Tanimlar.
    para_ondalik_format = new data::EditorFormat(3, 6, this);
    para_ondalik_format->setObjectName(QStringLiteral("para_ondalik_format"));
    miktar_ondalik_format = new data::EditorFormat(0, 4, this);
    miktar_ondalik_format->setObjectName(QStringLiteral("miktar_ondalik_format"));
    Frm_DataModule = this;
}

TFrm_DataModule::~TFrm_DataModule()
{
    // The objects made with this as parent go when QObject's destructor runs after this body. The
    // global is cleared only if it still names this instance, so a newer module is left in place.
    delete Tbl_Tmp;
    Tbl_Tmp = nullptr;
    if (Frm_DataModule == this)
        Frm_DataModule = nullptr;
}

void TFrm_DataModule::openCompany(const QString &fileName)
{
    // Closing first lets the same connection move to another company file; the password is set
    // before the file name and the open.
    IBDatabase->close();
    IBDatabase->setPassword(data::DbSettings::databasePassword());
    IBDatabase->setFileName(fileName);
    IBDatabase->open();
}

void TFrm_DataModule::accountCardOpened()
{
    // Opened without its totals: the first time the window reads them after its first
    // paint; any later full re-read brings them at once.
    if (Tbl_Cari_Hareket_Cari->selectSql() != cardWithoutTotalsSql())
        return;
    // Only the card statement of pointMovementsToAccount gets here. The first open after it clears
    // the flag and leaves the totals empty; any later open of that card reads them at once.
    if (m_cardTotalsDeferred) {
        m_cardTotalsDeferred = false;
        return;
    }
    readAccountTotals();
}

void TFrm_DataModule::readAccountTotals()
{
    // Clearing the flag means a later open reads totals itself. Nothing happens for a closed or
    // empty card, or one whose TOPLAM_BORC is filled. The refresh runs cardWithTotalsSql, and only
    // in Browse state, so a card being edited or inserted is not re-read.
    db::Dataset *card = Tbl_Cari_Hareket_Cari;
    m_cardTotalsDeferred = false;
    if (!card->isActive() || card->isEmpty() || !db::values::isNull(card->value(QStringLiteral("TOPLAM_BORC"))))
        return;
    if (card->state() == db::DatasetState::Browse)
        card->refresh();
}

void TFrm_DataModule::Para_Ondalik()
{
    // Read from Tbl_Tanimlar's current row, so Tbl_Tanimlar must be open on it.
    para_ondalik_format->setDecimals(Tbl_Tanimlar->field(QStringLiteral("para_ondalik")).asInteger());
}

void TFrm_DataModule::Miktar_Ondalik()
{
    miktar_ondalik_format->setDecimals(Tbl_Tanimlar->field(QStringLiteral("miktar_ondalik")).asInteger());
}

void TFrm_DataModule::pointMovementsToAccount(const QVariant &accountId, const QString &movementSql)
{
    // The card is closed and cut from Ds_Cari_Hareket before the movements take it as master, so
    // the two never follow each other in a loop; it then reads only the given account by :ID.
    Tbl_Cari_Hareket_Cari->close();
    Tbl_Cari_Hareket_Cari->setMasterSource(nullptr);
    Tbl_Cari_Hareket_Cari->setSelectSql(cardWithoutTotalsSql());
    Tbl_Cari_Hareket_Cari->setRefreshSql(cardWithTotalsSql());
    Tbl_Cari_Hareket_Cari->setParam(QStringLiteral("ID"), accountId);
    // Set before open, so accountCardOpened skips the totals on this first open.
    m_cardTotalsDeferred = true;
    Tbl_Cari_Hareket_Cari->open();

    Tbl_Cari_Hareket->close();
    Tbl_Cari_Hareket->setMasterSource(nullptr);
    // With the card as master, movementSql's :id names the card's ID column.
    Tbl_Cari_Hareket->setMasterSource(Ds_Cari_Hareket_Cari);
    Tbl_Cari_Hareket->setSelectSql(movementSql);
    // The account movement window lists them in order of entry: asked for in that
    // order at once, they are not read a second time when the window sorts them.
    Tbl_Cari_Hareket->setServerOrder({{QStringLiteral("ID"), false}});
    Tbl_Cari_Hareket->prepare();
    Tbl_Cari_Hareket->open();
}

void TFrm_DataModule::pointMovementsToLatest(const QString &latestSql)
{
    // The reverse order: the card is closed before the movements it followed are reopened without
    // a master, and only then is it linked back to Ds_Cari_Hareket and opened.
    Tbl_Cari_Hareket_Cari->close();
    Tbl_Cari_Hareket->close();
    Tbl_Cari_Hareket->setMasterSource(nullptr);
    Tbl_Cari_Hareket->setSelectSql(latestSql);
    Tbl_Cari_Hareket->open();
    // This statement differs from cardWithoutTotalsSql, so accountCardOpened leaves the card
    // alone; a refresh now re-reads the plain row by :ID.
    Tbl_Cari_Hareket_Cari->setSelectSql(QStringLiteral("SELECT * FROM CARI_KART \n WHERE \nID=:cari_kart_id "));
    Tbl_Cari_Hareket_Cari->setRefreshSql(QStringLiteral("select * from CARI_KART where ID = :ID"));
    m_cardTotalsDeferred = false;
    Tbl_Cari_Hareket_Cari->setMasterSource(Ds_Cari_Hareket);
    Tbl_Cari_Hareket_Cari->open();
}
