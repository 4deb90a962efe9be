// The shared data modules on a real company database, and the settings that locate it.
#include "Data.h"
#include "Db.h"
#include "TempDatabase.h"

#include <QFile>
#include <QtTest>

using namespace db;

// Each test works on its own copy of a template company database, seeded with two accounts and
// three movements and committed as the baseline.
class TestDataModule : public QObject
{
    Q_OBJECT
private:
    // Built once from the company schema SQL, then copied into a new temporary folder for each
    // test.
    std::unique_ptr<testsupport::TemplateDatabase> m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    // While this object is alive, the global Frm_DataModule points at it; cleanup() checks that
    // the global is cleared again.
    std::unique_ptr<TFrm_DataModule> m_module;

    // Runs through the module's own transaction, so it also sees rows inserted but not yet
    // committed in that transaction.
    QVariant scalar(const QString &sql) { return Query::scalar(m_module->IBTransaction, sql); }

private Q_SLOTS:
    void initTestCase()
    {
        m_template = std::make_unique<testsupport::TemplateDatabase>(data::companySchemaSql());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The program folder is the temporary folder, so the settings file used by
        // databaseFolderSetting lands in its "Ayarlar" subfolder.
        data::AppPaths::setProgramFolderForTests(m_dir->path());
        const QString path = m_template->copyTo(m_dir->path(), QStringLiteral("2026_10_29_22.Fdb"));
        m_module = std::make_unique<TFrm_DataModule>();
        QCOMPARE(Frm_DataModule, m_module.get());
        m_module->openCompany(path);
        // Fixed IDs: account 1 has a debit of 100 and a credit of 30, and account 2 a credit of
        // 40; the later sums and counts follow from these rows.
        Query::exec(m_module->IBTransaction, QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (1, '120.01', 'Çağlar İnşaat', 1); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (2, '120.02', 'Işık Elektrik', 1); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, 1, current_date, 'B', 100, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (2, 2, current_date, 'A', 40, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (3, 1, current_date, 'A', 30, 'CH'); "
            "end"));
        // The generator is set to the highest seeded ID, so the next generated movement gets ID 4.
        Query::exec(m_module->IBTransaction, QStringLiteral("set generator GEN_CARI_HAREKET_ID to 3"));
        // Retaining keeps the transaction open; the seeded rows become the point that
        // rollbackRetaining returns to.
        m_module->IBTransaction->commitRetaining();
    }

    void cleanup()
    {
        // The module goes before the folder, so the database it holds open is released before the
        // temporary files are removed.
        m_module.reset();
        QVERIFY(!Frm_DataModule);
        m_dir.reset();
    }

    // After every post the current movement is open for editing again, on the same row.
    void movementReturnsToEditAfterPost()
    {
        Dataset *movements = m_module->Tbl_Cari_Hareket;
        movements->open();
        QCOMPARE(movements->recordCount(), 3);
        QCOMPARE(movements->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Çağlar İnşaat"));
        // The ID comes from the generator as soon as the row is inserted, before any post.
        movements->insert();
        QCOMPARE(movements->field(QStringLiteral("ID")).asInteger(), 4);
        movements->setValue(QStringLiteral("CARI_KART_ID"), 2);
        movements->setValue(QStringLiteral("BORC_ALACAK"), QStringLiteral("B"));
        movements->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(Decimal(2550, 2)));
        movements->post();
        // The dataset stays in Edit on the same record instead of falling back to Browse.
        QCOMPARE(movements->state(), DatasetState::Edit);
        QCOMPARE(movements->field(QStringLiteral("ID")).asInteger(), 4);
        // The refresh statement brings the account title of the joined row.
        QCOMPARE(movements->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Işık Elektrik"));
        QCOMPARE(movements->field(QStringLiteral("BORC_TUTAR")).asDecimal(), Decimal(2550, 2));
        // The account of the current movement follows it.
        Dataset *account = m_module->Tbl_Cari_Hareket_Cari;
        account->open();
        QCOMPARE(account->field(QStringLiteral("ID")).asInteger(), 2);
        // Account 2 had only a credit of 40, so its debit total after the refresh is exactly the
        // new 25.50.
        account->refresh();
        QCOMPARE(account->field(QStringLiteral("TOPLAM_BORC")).asDecimal(), Decimal(2550, 2));
        // "Vazgeç": everything since the last commit goes.
        movements->cancel();
        // Only the cancel and the rollback together drop movement 4; fullRefresh then re-reads the
        // three seeded rows.
        m_module->IBTransaction->rollbackRetaining();
        movements->fullRefresh();
        QCOMPARE(movements->recordCount(), 3);
    }

    void repointingToOneAccountAndBack()
    {
        // For account 1 the card dataset holds one row and the movements are IDs 1 and 3, the
        // movements now hanging off the card's data source.
        m_module->pointMovementsToAccount(1, QStringLiteral("select cari_hareket.*, cari_kart.unvani from cari_hareket "
                                                           "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) "
                                                           "where cari_hareket.cari_kart_id = :id order by cari_hareket.id"));
        QCOMPARE(m_module->Tbl_Cari_Hareket_Cari->recordCount(), 1);
        QCOMPARE(m_module->Tbl_Cari_Hareket->recordCount(), 2);
        QCOMPARE(m_module->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger(), 1);
        QCOMPARE(m_module->Tbl_Cari_Hareket->masterSource(), m_module->Ds_Cari_Hareket_Cari);

        // Back to the latest-movements list: ID 3 comes first, and the card moves to the account
        // of whichever movement is current.
        m_module->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        QCOMPARE(m_module->Tbl_Cari_Hareket->recordCount(), 3);
        QCOMPARE(m_module->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger(), 3); // newest first
        QCOMPARE(m_module->Tbl_Cari_Hareket_Cari->field(QStringLiteral("ID")).asInteger(), 1);
        m_module->Tbl_Cari_Hareket->next();
        QCOMPARE(m_module->Tbl_Cari_Hareket_Cari->field(QStringLiteral("ID")).asInteger(), 2);
    }

    // One account's card opens without its totals (they would delay its movements) and
    // gets them, summed in one pass, equal to the computed columns: on request, on a
    // refresh, on a full re-read; for an account without movements too.
    void accountCardTotalsFollowItsMovements_data()
    {
        QTest::addColumn<int>("account");
        QTest::newRow("debit balance") << 1;
        QTest::newRow("credit balance") << 2;
        QTest::newRow("no movements") << 3;
    }
    void accountCardTotalsFollowItsMovements()
    {
        QFETCH(int, account);
        // Account 3 has no movements; it is inserted uncommitted for every row but only row 3
        // points at it.
        Query::exec(m_module->IBTransaction, QStringLiteral("insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (3, 'Boş', 1)"));
        const QString sql = QStringLiteral("select cari_hareket.*, cari_kart.unvani from cari_hareket left outer join cari_kart "
                                           "on (cari_hareket.cari_kart_id = cari_kart.id) where cari_hareket.cari_kart_id = :id "
                                           "order by cari_hareket.id");
        m_module->pointMovementsToAccount(account, sql);
        Dataset *card = m_module->Tbl_Cari_Hareket_Cari;
        // Right after repointing, the totals are still null until readAccountTotals is called.
        QVERIFY(values::isNull(card->value(QStringLiteral("TOPLAM_BORC"))));
        QCOMPARE(card->field(QStringLiteral("UNVANI")).asString(),
                 scalar(QStringLiteral("select UNVANI from CARI_KART where ID = %1").arg(account)).toString());
        // Both sides are joined into "debit/credit/balance/state" text, so one comparison covers
        // all four columns.
        const auto computed = [&] {
            return values::toText(scalar(QStringLiteral("select TOPLAM_BORC || '/' || TOPLAM_ALACAK || '/' || TOPLAM_BAKIYE || '/' || "
                                                        "BAKIYE_DURUM from CARI_KART where ID = %1").arg(account)));
        };
        const auto shown = [&] {
            return QStringList{values::toText(card->value(QStringLiteral("TOPLAM_BORC"))),
                               values::toText(card->value(QStringLiteral("TOPLAM_ALACAK"))),
                               values::toText(card->value(QStringLiteral("TOPLAM_BAKIYE"))),
                               card->field(QStringLiteral("BAKIYE_DURUM")).asString()}
                .join(u'/');
        };
        m_module->readAccountTotals();
        QCOMPARE(shown(), computed());
        // A new movement: a refresh and a full re-read both bring the new sums.
        Query::exec(m_module->IBTransaction,
                    QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                                   "values (%1, current_date, 'A', 500, 'CH')").arg(account));
        card->refresh();
        QCOMPARE(shown(), computed());
        card->fullRefresh();
        QCOMPARE(shown(), computed());
        QCOMPARE(card->field(QStringLiteral("BAKIYE_DURUM")).asString(), QStringLiteral("A"));
        // Seeded movements plus the new one: 2+1 for account 1, 1+1 for account 2, and 0+1 for
        // account 3.
        QCOMPARE(m_module->Tbl_Cari_Hareket->recordCount(), account == 1 ? 3 : account == 2 ? 2 : 1);
    }

    // A stored slip line re-reads its movement, whose totals the database keeps.
    void storedLineRereadsItsMovement()
    {
        Dataset *movements = m_module->Tbl_Cari_Hareket;
        movements->open();
        // A slip-type movement (ISLEM_YERI "F", EVRAK_TIPI "FATURA") posted without an amount; its
        // TUTAR comes only from its lines.
        movements->insert();
        movements->setValue(QStringLiteral("CARI_KART_ID"), 1);
        movements->setValue(QStringLiteral("ISLEM_YERI"), QStringLiteral("F"));
        movements->setValue(QStringLiteral("EVRAK_TIPI"), QStringLiteral("FATURA"));
        movements->setValue(QStringLiteral("BORC_ALACAK"), QStringLiteral("B"));
        movements->post();
        Dataset *lines = m_module->Tbl_Hareket_Detay;
        lines->open();
        QVERIFY(lines->isEmpty());
        lines->insert();
        lines->setValue(QStringLiteral("CARI_HAREKET_ID"), movements->field(QStringLiteral("ID")).value());
        lines->setValue(QStringLiteral("STOK_KART_ID"), 0);
        lines->setValue(QStringLiteral("MIKTAR"), 2);
        lines->setValue(QStringLiteral("BIRIM_FIYAT"), QVariant::fromValue(Decimal(1000, 2)));
        lines->setValue(QStringLiteral("KDV_DURUM"), 1);
        lines->setValue(QStringLiteral("KDV_ORANI"), 20);
        lines->post();
        // 2 × 10.00 = 20.00, plus 20% VAT, gives 24.00.
        QCOMPARE(lines->field(QStringLiteral("KDVLI_MATRAH")).asDecimal(), Decimal(2400, 2));
        // Posting the line re-reads the movement, so its database-kept TUTAR shows 24.00 while it
        // stays in Edit.
        QCOMPARE(movements->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(2400, 2));
        QCOMPARE(movements->state(), DatasetState::Edit);
        m_module->Tbl_Kdv_Toplam->open();
        // The VAT part of the same line: 24.00 − 20.00 = 4.00.
        QCOMPARE(m_module->Tbl_Kdv_Toplam->field(QStringLiteral("KDVTUTAR")).asDecimal(), Decimal(400, 2));
    }

    void decimalFormatsFollowDefinitions()
    {
        Dataset *definitions = m_module->Tbl_Tanimlar;
        definitions->open();
        // A fresh definitions record gives three money decimals; the display format has a positive
        // and a negative section, each ending in a space.
        QCOMPARE(m_module->para_ondalik_format->displayFormat(), QStringLiteral(",0.000 ;-,0.000 "));
        definitions->edit();
        definitions->setValue(QStringLiteral("PARA_ONDALIK"), 6);
        definitions->setValue(QStringLiteral("MIKTAR_ONDALIK"), 0);
        definitions->post();
        m_module->Para_Ondalik();
        m_module->Miktar_Ondalik();
        QCOMPARE(m_module->para_ondalik_format->displayFormat(), QStringLiteral(",0.000000 ;-,0.000000 "));
        QCOMPARE(m_module->miktar_ondalik_format->displayFormat(), QStringLiteral(",0 ;-,0 "));
        // The edit format has the same two sections without the trailing spaces.
        QCOMPARE(m_module->miktar_ondalik_format->editFormat(), QStringLiteral(",0;-,0"));
        // Outside the offered range the format keeps what it had.
        definitions->edit();
        // 7 lies outside the 0..4 quantity range, so Miktar_Ondalik keeps the 0 set just before.
        definitions->setValue(QStringLiteral("MIKTAR_ONDALIK"), 7);
        definitions->post();
        m_module->Miktar_Ondalik();
        QCOMPARE(m_module->miktar_ondalik_format->decimals(), 0);
    }

    void companyFilesAreFoundWhateverTheirCase()
    {
        const QString folder = m_dir->path();
        // An existing file is found whatever the case of its extension; a name with no file gets
        // ".Fdb".
        QCOMPARE(data::CompanyFiles::resolve(folder, QStringLiteral("2026_10_29_22")), folder + QStringLiteral("/2026_10_29_22.Fdb"));
        QFile::rename(folder + QStringLiteral("/2026_10_29_22.Fdb"), folder + QStringLiteral("/2026_10_29_22.FDB"));
        QCOMPARE(data::CompanyFiles::resolve(folder, QStringLiteral("2026_10_29_22")), folder + QStringLiteral("/2026_10_29_22.FDB"));
        QCOMPARE(data::CompanyFiles::resolve(folder, QStringLiteral("yeni")), folder + QStringLiteral("/yeni.Fdb"));
        // Parent references, either slash and an empty name are refused with
        // std::invalid_argument.
        for (const char *bad : {"../FIRMA", "alt/klasor", "a\\b", ""})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, data::CompanyFiles::resolve(folder, QString::fromLatin1(bad)));
        // A "server:" style folder is joined as given, without checking that it exists.
        QCOMPARE(data::CompanyFiles::resolve(QStringLiteral("sunucu:/veri"), QStringLiteral("2026")), QStringLiteral("sunucu:/veri/2026.Fdb"));
        QCOMPARE(data::CompanyFiles::registryPath(QString()), QStringLiteral("/FIRMA.FDB"));
    }

    void databaseFolderSetting()
    {
        QDir(m_dir->path()).mkpath(QStringLiteral("Ayarlar"));
        QFile ini(data::DbSettings::filePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // CRLF line endings and only the dotless key, as an older settings file would hold it.
        ini.write("[DB_YOL]\r\nVeri Tabanı Yol=/srv/veri\r\n");
        ini.close();
        // Only the dotless key: the application finds no folder, the year-end tool does.
        QCOMPARE(data::DbSettings::databaseFolder(), QString());
        QCOMPARE(data::DbSettings::databaseFolderForTransfer(), QStringLiteral("/srv/veri"));
        // write() stores both the folder and the password, which the application readers then
        // return.
        data::DbSettings::write(data::DbSettings::filePath(), QStringLiteral("/srv/veri"), QStringLiteral("parola"));
        QCOMPARE(data::DbSettings::databaseFolder(), QStringLiteral("/srv/veri"));
        QCOMPARE(data::DbSettings::databasePassword(), QStringLiteral("parola"));
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
