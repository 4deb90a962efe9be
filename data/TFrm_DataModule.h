#pragma once

#include "Db.h"
#include "EditorFormat.h"

#include <QObject>

// The main data module: the connection to the current company database, its
// two long-lived transactions (movements, edits), every shared dataset with
// its data source, and the two number formats that follow the company's
// decimal places. Windows never own connections; they open, re-query, post
// and refresh these datasets.
class TFrm_DataModule : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    // Closes the company connection, points it at `fileName` and opens it.
    void openCompany(const QString &fileName);

    // Re-reads the decimal places from the open Tbl_Tanimlar into the shared formats.
    void Para_Ondalik();
    void Miktar_Ondalik();

    // Turns Tbl_Cari_Hareket_Cari into one account and Tbl_Cari_Hareket into its
    // movements (selected by `movementSql`, which uses :id), in the order the master link needs.
    // The card comes without its four totals, so that the account's movements show at
    // once however many they are: the window reads them after its first paint
    // (readAccountTotals). Every later read of the card (a refresh, a full re-read)
    // brings them again, summed in one pass over the account's movements.
    void pointMovementsToAccount(const QVariant &accountId, const QString &movementSql);
    // Fills the totals of the card pointMovementsToAccount opened without them; nothing
    // when they are there already or no card is open.
    void readAccountTotals();
    // The reverse: Tbl_Cari_Hareket without master on `latestSql`, the account following it.
    void pointMovementsToLatest(const QString &latestSql);

    static QString movementRefreshSql();
    static const QString kLatestMovementsSql;

    db::Database *IBDatabase;
    db::Transaction *IBTransaction;  // movements, slip lines, notes, lists, reports
    db::Transaction *IBTransaction1; // account cards, groups, stock cards, definitions
    db::IdleCommitTimer *IdleCommit;  // moves both on while nothing is pending

    db::Dataset *Tbl_Cari_Kart;
    db::Dataset *Tbl_Cari_Liste;
    db::Dataset *Tbl_Cari_Grup_Liste;
    db::Dataset *Tbl_Cari_Grup;
    db::Dataset *Tbl_Cari_Hareket;
    db::Dataset *Tbl_Cari_Hareket_Cari;
    db::Dataset *Tbl_Hareket_Detay;
    db::Dataset *Tbl_Kdv_Toplam;
    db::Dataset *Tbl_Vade_Listesi;
    db::Dataset *Tbl_Cari_Arama;
    db::Dataset *Tbl_Kaynak_Grup;
    db::Dataset *Tbl_Hedef_Grup;
    db::Dataset *Tbl_Kaynak_Cari;
    db::Dataset *Tbl_Hedef_Cari;
    db::Dataset *Tbl_Stok_Kart;
    db::Dataset *Tbl_Tanimlar;
    db::Dataset *Tbl_Rapor;
    db::Dataset *Tbl_Rapor_Ust;
    db::Dataset *Tbl_Rapor_Alt;
    db::Dataset *Tbl_Rapor_Detay;
    db::Query *Tbl_Tmp;

    db::DataSource *Ds_Cari_Kart;
    db::DataSource *Ds_Cari_Liste;
    db::DataSource *Dsl_Cari_Grup_List;
    db::DataSource *Ds_Cari_Grup;
    db::DataSource *Ds_Cari_Hareket;
    db::DataSource *Ds_Cari_Hareket_Cari;
    db::DataSource *Ds_Hareket_Detay;
    db::DataSource *Ds_Kdv_Toplam;
    db::DataSource *Ds_Vade_Listesi;
    db::DataSource *Ds_Cari_Arama;
    db::DataSource *Ds_Kaynak_Grup;
    db::DataSource *Ds_Hedef_Grup;
    db::DataSource *Ds_Kaynak_Cari;
    db::DataSource *Ds_Hedef_Cari;
    db::DataSource *Ds_Stok_Kart;
    db::DataSource *Ds_Tanimlar;
    db::DataSource *Ds_Rapor;
    db::DataSource *Ds_Rapor_Ust;
    db::DataSource *Ds_Rapor_Alt;
    db::DataSource *Ds_Rapor_Detay;

    // Unit prices follow PARA_ONDALIK (0..6), quantities MIKTAR_ONDALIK (0..4).
    data::EditorFormat *para_ondalik_format;
    data::EditorFormat *miktar_ondalik_format;

private:
    db::Dataset *makeDataset(const char *name, db::Transaction *transaction, const QString &sql);
    void accountCardOpened();

    bool m_cardTotalsDeferred = false;
    db::DataSource *makeSource(const char *name, db::Dataset *dataset);
};

// The one instance of the run (null while none exists).
extern TFrm_DataModule *Frm_DataModule;
