// Every template the program ships in Rapor/ is run through the report module
// on a small company: bound as its report routine binds it (the catalogue's
// statements for the "Raporlar" items, the account movement window's datasets
// for its menus, the due list and the invoice datasets), prepared, and read
// back as text for the letterhead, the account and the figures it must show.
// A template added to Rapor/ without a case here fails the test.
#include "CompanyFixture.h"
#include "TempDatabase.h"

#include "Db.h"
#include "DueList.h"
#include "PreparedReport.h"
#include "ReportCatalogue.h"
#include "ReportError.h"
#include "Schema.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Rapor.h"
#include "Portfolio.h"
#include "PortfolioReports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace reporting;

namespace {

// Runs each shipped report template through the report module against a small seeded company and
// checks the prepared pages, read back as text, for texts they must and must not show. fillCompany
// seeds two groups, three accounts and seven movements. cases() records for each template how it
// is bound and what it must show, and bindCase opens the datasets before prepare() is called. init
// rebuilds the company, copies the templates into the program folder and creates the registry row
// bound as Fr_Firma, and cleanup releases the report module before the datasets it points at. The
// later test functions each check one behaviour: invoice line bases, long document numbers, the
// outline, the period line and carry-over without a start date.
const QString kCompany = QStringLiteral("Ege Ticaret Ltd. Şti.");
// Titles of accounts 1, 2 and 3 exactly as fillCompany inserts them; the cases match them as
// substrings of the page text.
const QString kYildiz = QStringLiteral("Yıldız Gıda San. ve Tic. Ltd. Şti.");
const QString kOzturk = QStringLiteral("Öztürk Yapı Malzemeleri");
const QString kIsik = QStringLiteral("Işık Ambalaj A.Ş.");

// How a template is bound.
enum class Source {
    Catalogue,      // mainReportPlan(number) on Tbl_Rapor, Tbl_Rapor_Ust, Tbl_Rapor_Alt (runPlan)
    MovementWindow, // the account's movements focused on one (printMovementReport)
    DueList,        // every movement with a due date (printDueList)
    Invoice,        // the invoice's movement, account, lines and VAT totals
    Portfolio       // the cheque portfolio's rows for report `number` (a PortfolioReport)
};

// One row per template file; bindCase reads only the fields its Source uses, so the other fields
// stay zero or false.
struct Case
{
    const char *file;
    Source source;
    // Portfolio rows also keep a portfolio::PortfolioReport value here, which bindCase turns back
    // with PortfolioReport(c.number).
    int number;  // report number (Catalogue)
    bool dated;  // a movement range of February and March 2025 is in force (Catalogue)
    int account; // MovementWindow, Invoice
    int focus;   // the movement the window stands on
    // Amounts read back in Turkish form with a trailing space, so 1,700.00 followed by another
    // cell is written "1.700,00 ;" and the space is part of the match.
    QStringList expected; // texts the pages must show (a ';' parts cells of one line)
    // These prove a filter, for example that the dated statements leave out the movements dated
    // before the range.
    QStringList absent;   // texts they must not show
};

// Account 1 (Yıldız, group 1): invoice 1 (1,200.00 debit, lines), cheque 2 (250.00 credit),
// cash 3 (1,234.56 credit), invoice 4 (500.00 debit); debit 1,700.00, credit 1,484.56, balance
// 215.44 debit; before February 950.00 debit. Account 2 (Öztürk, group 1): invoice 5 (300.00
// debit), cash 6 (100.00 credit). Account 3 (Işık, group 2): transfer 7 (1,000.00 debit).
const QList<Case> &cases()
{
    // Built once, on the first call. Worked figures: account 1's running balance after the cheque
    // is 1,200.00 − 250.00 = 950.00 debit, which is also what the dated statements carry over.
    // Inside the February–March range account 1 moves 500.00 debit and 1,234.56 credit, netting
    // 734.56 credit. Adding account 3's 1,000.00 debit and account 2's 100.00 credit gives
    // 1,500.00 / 1,334.56 / 165.44 debit. The cheque is due 59 days after it was taken (31 + 28),
    // hence "59 gün".
    static const QList<Case> list = {
        {"Cari_Ekstre.fr3", Source::Catalogue, 0, false, 0, 0,
         {kCompany, kYildiz, "120.01.001",
          "06.01.2025;FATURA;A-0001;Satış faturası;05.02.2025;1.200,00 ; ;1.200,00 ;B",
          "15.01.2025;ÇEK;CK-0002;Çek ile tahsilat;15.03.2025; ;250,00 ;950,00 ;B",
          "Genel Toplam;1.700,00 ;1.484,56 ;215,44 ;B"},
         {}},
        {"Cari_Ekstre_Stok.fr3", Source::Catalogue, 24, false, 0, 0,
         {kCompany, kYildiz, "UN-050;Buğday unu 50 kg;10;Çuval;100,00;%20;1.000,00",
          "Genel Toplam;1.700,00 ;1.484,56 ;215,44 ;B"},
         {}},
        {"Cari_Ekstre_Devirli.fr3", Source::Catalogue, 1, true, 0, 0,
         {kCompany, kYildiz, "Önceki dönemden devreden;1.200,00 ;250,00 ;950,00 ;B", "TM-0003", "A-0004",
          "Dönem Sonu Bakiye;215,44 ;B"},
         {"A-0001", "CK-0002"}},
        {"Cari_Ekstre_Devirli_Stok.fr3", Source::Catalogue, 25, true, 0, 0,
         {kCompany, kYildiz, "Önceki dönemden devreden;1.200,00 ;250,00 ;950,00 ;B", "Dönem Sonu Bakiye;215,44 ;B"},
         {"A-0001", "Buğday unu"}},
        {"Cari_Ekstre_Aylik.fr3", Source::Catalogue, 2, true, 0, 0,
         {kCompany, kYildiz, "Önceki dönemden devreden;1.200,00 ;250,00 ;950,00 ;B", "ŞUBAT ayı toplamı;500,00 ;1.234,56",
          "Dönem Sonu Bakiye;215,44 ;B"},
         {"A-0001", "OCAK"}},
        {"Mutabakat_Devirli.fr3", Source::Catalogue, 3, true, 0, 0,
         {kCompany, kYildiz, "1.200,00 ;250,00", "500,00 ;1.234,56", "Toplam;1.700,00 ;1.484,56", "Bakiye;215,44 TL;BORÇ"},
         {}},
        {"Cari_Kart_Listesi.fr3", Source::Catalogue, 5, false, 0, 0,
         {kCompany, "1;320.01.001;Işık Ambalaj A.Ş.", "2;120.01.002;Öztürk Yapı Malzemeleri",
          "3;120.01.001;Yıldız Gıda San. ve Tic. Ltd. Şti.;Gökhan Çelik", "Konak 9870012345;215,44 ;B", "200,00 ;B",
          "Toplam 3 cari kart"},
         {}},
        {"Genel_Bakiye.fr3", Source::Catalogue, 7, false, 0, 0,
         {kCompany, "1;320.01.001;Işık Ambalaj A.Ş.;0216 555 10 10;;1.000,00 ; ;1.000,00 ;B",
          "2;120.01.002;Öztürk Yapı Malzemeleri;0224 223 45 67;;300,00 ;100,00 ;200,00 ;B",
          "3;120.01.001;Yıldız Gıda San. ve Tic. Ltd. Şti.;0232 441 12 34;;1.700,00 ;1.484,56 ;215,44 ;B",
          "Genel Toplam;3.000,00 ;1.584,56 ;1.415,44 ;B"},
         {}},
        {"Cari_Etiket.fr3", Source::Catalogue, 13, false, 0, 0,
         {kYildiz, kOzturk, kIsik, "Atatürk Cad. No: 112/4", "Konak / İZMİR", "Osmangazi / BURSA"},
         {}},
        {"Zarf.fr3", Source::Catalogue, 14, false, 0, 0,
         {kCompany, "Kıbrıs Şehitleri Cad. No: 45", kYildiz, "Atatürk Cad. No: 112/4", "Konak / İZMİR"},
         {kOzturk}},
        {"Kargo.fr3", Source::Catalogue, 15, false, 0, 0,
         {kCompany, "Kıbrıs Şehitleri Cad. No: 45", kYildiz, "Atatürk Cad. No: 112/4", "Konak / İZMİR"},
         {kOzturk}},
        {"Cari_Hareket.fr3", Source::Catalogue, 17, true, 0, 0,
         {kCompany, kYildiz, kOzturk, kIsik, "01.02.2025;HAVALE;HV-0007;Ödeme havalesi;;1.000,00 ; ;1.000,00 ;B",
          "Hesap toplamı;500,00 ;1.234,56 ;734,56 ;A", "GENEL TOPLAM;1.500,00 ;1.334,56 ;165,44 ;B"},
         {"A-0001", "CK-0002", "A-0005"}},
        {"Cari_Hareket_Icmali.fr3", Source::Catalogue, 21, true, 0, 0,
         {kCompany, kYildiz, "NAKİT;10.02.2025; ;1.234,56 ;1.234,56 ;A", "NAKİT;01.03.2025; ;1.334,56 ;1.334,56 ;A",
          "GENEL TOPLAM;1.500,00 ;1.334,56 ;165,44 ;B"},
         {"ÇEK"}},
        {"Cari_Hareket_Aylik_Icmal.fr3", Source::Catalogue, 23, true, 0, 0,
         {kCompany, kYildiz, "ŞUBAT 2025;20.02.2025;1.500,00 ;1.234,56 ;265,44 ;B",
          "MART 2025;01.03.2025; ;100,00 ;100,00 ;A", "GENEL TOPLAM;1.500,00 ;1.334,56 ;165,44 ;B"},
         {"OCAK"}},
        {"Cari_Ekstre_Detayli.fr3", Source::MovementWindow, 0, false, 1, 3,
         {kCompany, kYildiz, "15.01.2025;ÇEK;CK-0002;Çek ile tahsilat;15.03.2025;59 gün", "Genel Toplam;1.700,00 ;1.484,56",
          "Hesap Bakiyesi;215,44 ;B"},
         {}},
        // Only cheques and notes, the endorsement in a column of its own.
        {"Cek_Senet.fr3", Source::MovementWindow, 0, false, 1, 2,
         {kCompany, kYildiz, "Hesap Sahibi;Kendi/Ciro;Ciro Eden",
          "15.01.2025;ÇEK;CK-0002;15.03.2025;Türkiye İş Bankası;Alsancak Şubesi;1234-0567890;Ayşe Kaya;CİRO;Deniz Ltd.;",
          "Genel Toplam;0,00 ;250,00", "Çek / Senet Bakiyesi;250,00 ;A"},
         {"A-0001", "TM-0003", "A-0004", "NAKİT"}},
        {"Mutabakat.fr3", Source::MovementWindow, 0, false, 1, 3,
         {kCompany, kYildiz, "Toplam;1.700,00 ;1.484,56", "Bakiye;215,44 TL;BORÇ"},
         {}},
        {"Tahsilat_Makbuzu.fr3", Source::MovementWindow, 0, false, 1, 3,
         {kCompany, kYildiz, "Belge No;TM-0003", "NAKİT;Nakit tahsilat;;1.234,56 TL", "BİNİKİYÜZOTUZDÖRT.TL / ELLİALTI.Kr"},
         {"CK-0002", "Banka:", "Hesap No:"}}, // a cash movement has no bank line
        {"Tediye_Makbuzu.fr3", Source::MovementWindow, 0, false, 3, 7,
         {kCompany, kIsik, "Belge No;HV-0007", "HAVALE;Ödeme havalesi;;1.000,00 TL", "BİN.TL / .Kr"},
         {"Banka:"}},
        {"Borc_Dekontu.fr3", Source::MovementWindow, 0, false, 1, 4,
         {kCompany, kYildiz, "Belge No;A-0004", "FATURA;Şubat satışları;20.03.2025;500,00 TL", "BEŞYÜZ.TL / .Kr"},
         {"TM-0003"}},
        {"Alacak_Dekontu.fr3", Source::MovementWindow, 0, false, 1, 2,
         {kCompany, kYildiz, "Belge No;CK-0002", "ÇEK;Çek ile tahsilat;15.03.2025;250,00 TL", "İKİYÜZELLİ.TL / .Kr",
          "Banka: Türkiye İş Bankası  Alsancak Şubesi  Hesap No: 1234-0567890"},
         {"TM-0003"}},
        {"Vade_Listesi.fr3", Source::DueList, 0, false, 0, 0,
         {"Listelenen: Vade tarihi 01.01.2025 - 31.12.2025", "05.02.2025", "120.01.001;Yıldız Gıda San. ve Tic. Ltd. Şti.;0232 441 12 34;FATURA;A-0001;06.01.2025",
          "120.01.002;Öztürk Yapı Malzemeleri", "Toplam 4 hareket;2.000,00 ;250,00"},
         {"TM-0003", "HV-0007"}},
        // The cheque of account 1 as a paper: received, then endorsed to Işık (the exit slip).
        {"Cek_Senet_Giris_Bordrosu.fr3", Source::Portfolio, int(portfolio::PortfolioReport::EntrySlip), false, 0, 0,
         {kCompany, "ÇEK/SENET GİRİŞ BORDROSU", "İşlem;: Alındı, 15.01.2025", "Karşı Taraf;: " + kYildiz,
          "1;ÇEK;CK-0002;Ayşe Kaya;Türkiye İş Bankası Alsancak Şubesi;1234-0567890;15.03.2025;250,00",
          "Toplam 1 adet kağıt;Genel Toplam;250,00", "İKİYÜZELLİ.TL / .Kr"},
         {}},
        {"Cek_Senet_Cikis_Bordrosu.fr3", Source::Portfolio, int(portfolio::PortfolioReport::ExitSlip), false, 0, 0,
         {kCompany, "ÇEK/SENET ÇIKIŞ BORDROSU", "İşlem;: Ciro Et, 01.02.2025", "Karşı Taraf;: " + kIsik,
          "1;ÇEK;CK-0002;Ayşe Kaya", "Toplam 1 adet kağıt;Genel Toplam;250,00", "İKİYÜZELLİ.TL / .Kr"},
         {}},
        {"Cek_Senet_Portfoy.fr3", Source::Portfolio, int(portfolio::PortfolioReport::PortfolioList), false, 0, 0,
         {kCompany, "PORTFÖY RAPORU", "Tüm kağıtlar",
          "15.03.2025;ÇEK;Alınan;CK-0002;Yıldız Gıda San. ve Tic. Ltd. Şti.;Ayşe Kaya;Türkiye İş Bankası;;Portföyde;250,00",
          "Portföyde: 1 adet;250,00", "Genel Toplam: 1 adet;250,00"},
         {}},
        {"Cek_Senet_Vadesi_Gelen.fr3", Source::Portfolio, int(portfolio::PortfolioReport::DuePapers), false, 0, 0,
         {kCompany, "VADESİ GELEN ÇEK/SENETLER", "Vade: 01.03.2025 - 31.03.2025 (açık kağıtlar)", "CK-0002",
          "Ay toplamı: 1 adet;250,00"},
         {}},
        // Seller (the company), buyer, lines, breakdown, totals and the amount in words.
        {"Fatura_Fis.fr3", Source::Invoice, 0, false, 1, 1,
         {kCompany, "Kıbrıs Şehitleri Cad. No: 45", "Vergi Dairesi: Kordon   Vergi No: 4560078912", kYildiz,
          "Fatura No;A-0001", "1;UN-050;Buğday unu 50 kg;10,00;Çuval;100,00; ;20;1.000,00",
          "KDV Matrahı (%20);1.000,00 ;KDV: 200,00", "GENEL TOPLAM;1.200,00 TL", "BİNİKİYÜZ.TL / .Kr"},
         {"CK-0002"}},
    };
    // A reference to the static list, so the pointers caseFor hands out stay valid for the whole
    // run.
    return list;
}

// Linear lookup by exact file name. A null result means the template has no case, and
// everyTemplatePrepares reports that as a failure.
const Case *caseFor(const QString &file)
{
    for (const Case &c : cases())
        if (file == QLatin1String(c.file))
            return &c;
    return nullptr;
}

// The statement the account movement window runs: one account's movements with the account title
// joined in, ordered by date and then ID, so movements on the same date keep a fixed order.
const QString kWindowMovements = QStringLiteral(
    " select cari_hareket.*,cari_kart.unvani  \n from  cari_hareket  \n left outer join cari_kart on "
    "(cari_hareket.cari_kart_id = cari_kart.id)\n where cari_hareket.cari_kart_id = :id \n order by "
    "cari_hareket.tarih,cari_hareket.id ");

// Moves a dataset onto a catalogue query. It is closed first so that it reopens on the new
// statement, each query parameter is set by name, and it is then prepared and opened. The caller
// binds the matching data source to the report afterwards.
void openWith(db::Dataset *ds, const ReportQuery &query)
{
    ds->close();
    ds->setSelectSql(query.sql);
    for (auto it = query.params.begin(); it != query.params.end(); ++it)
        ds->setParam(it.key(), it.value());
    ds->prepare();
    ds->open();
}

} // namespace

// Each private slot below is a test function that QTest runs with init before it and cleanup after
// it.
class TestReportTemplates : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase and reset in init, so every test function starts from the same
    // seeded company.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Registry database built once from the registry schema; m_registry is a fresh copy of it for
    // each test.
    std::unique_ptr<testsupport::TemplateDatabase> m_registryTemplate;
    std::unique_ptr<testsupport::DatabaseCopy> m_registry;
    // The single company definition row, bound as Fr_Firma for every source.
    std::unique_ptr<db::Dataset> m_firma;
    // Owns the datasets made during one test (invoice lines, VAT totals and portfolio rows). The
    // report holds raw pointers to them, so cleanup clears them only after m_reports is gone.
    std::vector<std::unique_ptr<db::Dataset>> m_extra;
    // Recreated in init, so no binding or template carries over from one test to the next.
    std::unique_ptr<TFrm_DataModule_Rapor> m_reports;
    // Shortcut to the fixture's data module, whose datasets the report module binds.
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Seeds groups, accounts and movements 1–7 in a single execute block, with every ID given by
    // hand. Invoice 1 is inserted with TUTAR 0, then its line is added, and only then is
    // ISLEM_YERI set to 'F'. The cases still expect 1,200.00 for it, which is 10 × 100.00 plus 20
    // % VAT, so its amount is expected to follow from its line.
    void fillCompany()
    {
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, 0, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 0, 'Tedarikçiler'); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, YETKILI, TEL_NO_1, ADRES_1, ILCE, IL, VERGI_DAIRESI, VERGI_NO, "
            "CARI_GRUP_ID) values (1, '120.01.001', 'Yıldız Gıda San. ve Tic. Ltd. Şti.', 'Gökhan Çelik', "
            "'0232 441 12 34', 'Atatürk Cad. No: 112/4', 'Konak', 'İZMİR', 'Konak', '9870012345', 1); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, TEL_NO_1, ADRES_1, ILCE, IL, CARI_GRUP_ID) values "
            "(2, '120.01.002', 'Öztürk Yapı Malzemeleri', '0224 223 45 67', 'İnönü Bulvarı No: 8', 'Osmangazi', 'BURSA', 1); "
            "insert into CARI_KART (ID, CARI_KODU, UNVANI, TEL_NO_1, ADRES_1, ILCE, IL, CARI_GRUP_ID) values "
            "(3, '320.01.001', 'Işık Ambalaj A.Ş.', '0216 555 10 10', 'OSB 4. Cadde No: 21', 'Tuzla', 'İSTANBUL', 2); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, "
            "TUTAR, ISLEM_YERI) values (1, 1, '2025-01-06', '2025-02-05', 'FATURA', 'A-0001', 'Satış faturası', 'B', 0, 'CH'); "
            "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, ISKONTO_ORANI, "
            "ALT_ISK, KDV_DURUM, KDV_ORANI) values (1, 'UN-050', 'Buğday unu 50 kg', 10, 'Çuval', 100, 0, 0, 1, 20); "
            "update CARI_HAREKET set ISLEM_YERI = 'F' where ID = 1; "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, "
            "TUTAR, ISLEM_YERI, BANKA, SUBE, HESAP_NO, HESAP_SAHIBI, KENDI_CIRO, CIRO_EDEN) values (2, 1, '2025-01-15', "
            "'2025-03-15', 'ÇEK', 'CK-0002', 'Çek ile tahsilat', 'A', 250, 'CH', 'Türkiye İş Bankası', 'Alsancak Şubesi', "
            "'1234-0567890', 'Ayşe Kaya', 'CİRO', 'Deniz Ltd.'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, TUTAR, "
            "ISLEM_YERI) values (3, 1, '2025-02-10', 'NAKİT', 'TM-0003', 'Nakit tahsilat', 'A', 1234.56, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, "
            "TUTAR, ISLEM_YERI) values (4, 1, '2025-02-20', '2025-03-20', 'FATURA', 'A-0004', 'Şubat satışları', 'B', 500, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, "
            "TUTAR, ISLEM_YERI) values (5, 2, '2025-01-10', '2025-02-10', 'FATURA', 'A-0005', 'Satış', 'B', 300, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, TUTAR, "
            "ISLEM_YERI) values (6, 2, '2025-03-01', 'NAKİT', 'TM-0006', 'Nakit tahsilat', 'A', 100, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, TUTAR, "
            "ISLEM_YERI) values (7, 3, '2025-02-01', 'HAVALE', 'HV-0007', 'Ödeme havalesi', 'B', 1000, 'CH'); "
            "end"));
    }

    // The account movement window on `account`, standing on `movement`.
    void pointMovements(int account, int movement)
    {
        dm()->pointMovementsToAccount(account, kWindowMovements);
        dm()->readAccountTotals(); // as the window does right after showing
        // A failing QVERIFY here only leaves this helper, so callers that must stop check
        // QTest::currentTestFailed themselves.
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), movement));
    }

    // Opens a dataset on the company transaction as a detail of master, so the statement's :id
    // takes the master's current row. Ownership passes to m_extra, and the returned pointer stays
    // valid until cleanup.
    db::Dataset *extraDataset(const QString &sql, db::DataSource *master)
    {
        auto ds = std::make_unique<db::Dataset>(dm()->IBTransaction);
        ds->setSelectSql(sql);
        ds->setMasterSource(master);
        ds->open();
        m_extra.push_back(std::move(ds));
        return m_extra.back().get();
    }

    // A "Raporlar" report of account 1 (group 1) bound as runPlan binds it.
    void bindPlan(int number, const data::DueRange &dates, const QString &file)
    {
        TFrm_DataModule_Rapor *module = m_reports.get();
        // Every catalogue report is planned for account 1 in group 1; dates carries the movement
        // or due range and stays default when none is given.
        ReportInputs in;
        in.account = 1;
        in.accountGroup = 1;
        in.selectedGroup = 1;
        in.dates = dates;
        const ReportPlan plan = mainReportPlan(number, in);
        // Fails when the catalogue maps the number to a different template than the one the caller
        // names.
        QCOMPARE(plan.templateFile, file);
        // Only the parts the plan sets are reopened and bound; any other module dataset keeps
        // whatever it held before.
        if (plan.rapor.isSet()) {
            openWith(dm()->Tbl_Rapor, plan.rapor);
            module->bind(QStringLiteral("Fr_Rapor"), dm()->Ds_Rapor);
        }
        if (plan.ust.isSet()) {
            openWith(dm()->Tbl_Rapor_Ust, plan.ust);
            module->bind(QStringLiteral("Fr_Rapor_Ust"), dm()->Ds_Rapor_Ust);
        }
        if (plan.alt.isSet())
            openWith(dm()->Tbl_Rapor_Alt, plan.alt);
        // Fr_Rapor_Alt is bound when the plan asks for it even without an alt query, and then
        // shows whatever Tbl_Rapor_Alt currently holds.
        if (plan.alt.isSet() || plan.bindAlt)
            module->bind(QStringLiteral("Fr_Rapor_Alt"), dm()->Ds_Rapor_Alt);
        // Slip lines become a detail of Ds_Rapor_Alt, so each lower row brings its own lines. The
        // dataset is closed before its master and statement change.
        if (!plan.slipLinesSql.isEmpty()) {
            db::Dataset *lines = dm()->Tbl_Hareket_Detay;
            lines->close();
            lines->setMasterSource(dm()->Ds_Rapor_Alt);
            lines->setSelectSql(plan.slipLinesSql);
            lines->prepare();
            lines->open();
            module->bind(QStringLiteral("Fr_Rapor_Detay"), dm()->Ds_Hareket_Detay);
        }
    }

    // Binds the datasets a case's Source needs, then Fr_Firma for every source. The helpers fail
    // through QVERIFY or QCOMPARE, which only returns from them, so callers check the failure
    // state after this call.
    void bindCase(const Case &c)
    {
        TFrm_DataModule_Rapor *module = m_reports.get();
        switch (c.source) {
        case Source::Catalogue: {
            data::DueRange dates;
            // Undated catalogue cases leave the range default; dated ones limit movements to
            // February through March.
            if (c.dated) {
                dates.movementFrom = QDate(2025, 2, 1);
                dates.movementTo = QDate(2025, 3, 31);
            }
            bindPlan(c.number, dates, QString::fromLatin1(c.file));
            break;
        }
        case Source::MovementWindow:
            // The window's account card feeds the upper band and its movements the lower band,
            // with the movement named by focus as the current row.
            pointMovements(c.account, c.focus);
            module->bind(QStringLiteral("Fr_Rapor_Ust"), dm()->Ds_Cari_Hareket_Cari);
            module->bind(QStringLiteral("Fr_Rapor_Alt"), dm()->Ds_Cari_Hareket);
            break;
        case Source::DueList:
        {
            // As the due page lists them after a query by due date.
            data::DueRange year;
            // A whole-year due range takes in every due date in the fixture. The cash and transfer
            // movements have no due date and stay out, so four movements remain: 1,200 + 500 + 300
            // = 2,000.00 debit and 250.00 credit.
            year.dueFrom = QDate(2025, 1, 1);
            year.dueTo = QDate(2025, 12, 31);
            data::DueList::showRange(year);
        }
            // Fr_Rapor shows the dataset that showRange filled.
            module->bind(QStringLiteral("Fr_Rapor"), dm()->Ds_Vade_Listesi);
            break;
        case Source::Invoice: {
            // The invoice movement must be the current row, because the line and VAT datasets
            // below are its details through :id.
            pointMovements(c.account, c.focus);
            module->bind(QStringLiteral("Fr_FT"), dm()->Ds_Cari_Hareket);
            module->bind(QStringLiteral("Fr_FU"), dm()->Ds_Cari_Hareket_Cari);
            db::DataSource *invoice = dm()->Ds_Cari_Hareket;
            m_reports->frxReport1->bindDataset(
                QStringLiteral("Fr_FA"), extraDataset(QStringLiteral("select * from hareket_detay\nwhere cari_hareket_id=:id\nORDER BY ID"), invoice));
            // The VAT breakdown sums base and VAT per rate, so one row prints for each KDV_ORANI.
            m_reports->frxReport1->bindDataset(
                QStringLiteral("Fr_FK"),
                extraDataset(QStringLiteral("select SUM(MATRAH)as matrah,kdv_orani,SUM(KDV_TUTARI)as kdvtutar FROM hareket_detay\n"
                                            "WHERE cari_hareket_id=:id \ngroup BY KDV_ORANI"),
                             invoice));
            break;
        }
        case Source::Portfolio: {
            portfolio::ReportRequest request;
            request.report = portfolio::PortfolioReport(c.number);
            // Takes an ID from CEK_SENET with no condition, which relies on the fixture holding
            // exactly one paper, the cheque of movement 2.
            const qint64 paper = db::Query::scalar(dm()->IBTransaction, QStringLiteral("select ID from CEK_SENET")).toLongLong();
            // Only the exit slip needs a movement out of the portfolio. The paper is endorsed to
            // account 3 in February, and the number of the resulting action selects that slip.
            if (request.report == portfolio::PortfolioReport::ExitSlip) {
                // The fixture's movements took their keys by hand.
                m_company->exec(QStringLiteral("SET GENERATOR GEN_CARI_HAREKET_ID TO 100"));
                portfolio::ActionRequest endorse;
                endorse.action = portfolio::Action::Endorse;
                endorse.papers = {paper};
                endorse.date = QDate(2025, 2, 1);
                endorse.accountId = 3;
                request.actionNumber = portfolio::apply(*dm()->IBDatabase, endorse).number;
            }
            // Every report kind gets the same paper and a March due window. The due-papers report
            // filters on that window, and the cheque falls inside it.
            request.papers = {paper};
            request.dueFrom = QDate(2025, 3, 1);
            request.dueTo = QDate(2025, 3, 31);
            // reportRows returns the statement, its parameters and the report variables. The
            // statement opens on a dataset owned by m_extra and bound as Fr_Rapor, and the company
            // title is added to the variables before the module receives them.
            const portfolio::ReportRows rows = portfolio::reportRows(dm()->IBTransaction, request);
            auto ds = std::make_unique<db::Dataset>(dm()->IBTransaction);
            ds->setSelectSql(rows.sql);
            for (auto it = rows.params.cbegin(); it != rows.params.cend(); ++it)
                ds->setParam(it.key(), it.value());
            ds->open();
            m_extra.push_back(std::move(ds));
            QVariantMap variables = rows.variables;
            variables.insert(QStringLiteral("Firma_Unvani"), kCompany);
            module->setRunVariables(variables);
            module->frxReport1->bindDataset(QStringLiteral("Fr_Rapor"), m_extra.back().get());
            break;
        }
        }
        // Bound last for every source, since the templates print the letterhead from Fr_Firma.
        module->frxReport1->bindDataset(QStringLiteral("Fr_Firma"), m_firma.get());
    }

private Q_SLOTS:
    // Runs once, so the company fixture and the registry template outlive all the test functions.
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        m_registryTemplate = std::make_unique<testsupport::TemplateDatabase>(data::registrySchemaSql());
    }

    // Runs before each test function and before each data row of a data-driven one.
    void init()
    {
        m_company->reset();
        fillCompany();
        // Templates are read from the program folder's Rapor, as in the installed program.
        const QString rapor = m_company->programFolder() + QStringLiteral("/Rapor");
        QDir().mkpath(rapor);
        // QFile::copy returns false when the target already exists, so a template left over after
        // reset fails the test here.
        for (const QString &file : QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files))
            QVERIFY(QFile::copy(QStringLiteral(RAPOR_DIR "/") + file, rapor + u'/' + file));

        // A fresh registry copy with the single company definition, whose title is passed as the
        // :U parameter.
        m_registry = std::make_unique<testsupport::DatabaseCopy>(*m_registryTemplate);
        db::Query::exec(m_registry->transaction.get(),
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, ILCE, IL, TELEFON_1, VERGI_DAIRESI, "
                                       "VERGI_NO) values (1, '001', :U, 'Kıbrıs Şehitleri Cad. No: 45', 'Alsancak', 'İZMİR', "
                                       "'0232 463 55 00', 'Kordon', '4560078912')"),
                        {{QStringLiteral("U"), kCompany}});
        m_firma = std::make_unique<db::Dataset>(m_registry->transaction.get());
        m_firma->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
        m_firma->open();
        m_reports = std::make_unique<TFrm_DataModule_Rapor>();
        // The decimals a new company's definitions set, as sign-in applies them.
        dm()->para_ondalik_format->setDecimals(2);
        dm()->miktar_ondalik_format->setDecimals(2);
    }

    // Releases in dependency order: the report module first, because it points at the extra
    // datasets and at m_firma, then m_firma before the registry whose transaction it uses.
    // m_company stays for the next test.
    void cleanup()
    {
        m_reports.reset();
        m_extra.clear();
        m_firma.reset();
        m_registry.reset();
    }

    // One row for each .fr3 file in the source folder, sorted by name. There must be at least as
    // many files as cases, and any file without a case then fails in everyTemplatePrepares.
    void everyTemplatePrepares_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= int(cases().size()));
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }

    void everyTemplatePrepares()
    {
        QFETCH(QString, file);
        const Case *c = caseFor(file);
        QVERIFY2(c, qPrintable(QStringLiteral("no binding known for %1").arg(file)));
        QVERIFY(m_reports->loadTemplate(file));
        bindCase(*c);
        // A binding helper that failed only returned from itself, so the test stops here instead
        // of preparing a half-bound report.
        if (QTest::currentTestFailed())
            return;
        report::PreparedReport pages;
        // A report error raised by prepare becomes a test failure carrying its message, instead of
        // escaping the test function.
        try {
            pages = m_reports->frxReport1->prepare();
        } catch (const report::ReportError &e) {
            QFAIL(qPrintable(e.message()));
        }
        // A cancelled or empty preparation would leave the text checks below without pages to
        // check.
        QVERIFY(!pages.cancelled);
        QVERIFY(!pages.pages.isEmpty());
        const QString text = pages.toText();
        // Plain substring matches over the whole text, so an expected entry may be a run of
        // adjacent cells found anywhere on the pages.
        for (const QString &expected : c->expected)
            QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("\"%1\" not in\n%2").arg(expected, text)));
        for (const QString &absent : c->absent)
            QVERIFY2(!text.contains(absent), qPrintable(QStringLiteral("\"%1\" in\n%2").arg(absent, text)));
        // No expression printed as its own source or as an error marker.
        QVERIFY2(!text.contains(QLatin1String("Fr_")), qPrintable(text));
    }

    // Invoice lines print on one basis, without VAT: a VAT-inclusive price of 120,00 at 20 %
    // prints 100,00 beside its amount of 100,00; a quantity keeps its decimals, so quantity
    // times price is the printed amount. A purchase (a credit on the account) prints the
    // supplier as the seller and our company as the buyer; the invoice's notes print, and
    // the page footer holds the number alone.
    void invoiceLinesAndPartiesPrintAsTheyAre()
    {
        // Movement 8 is a credit ('A') on account 3. Its two lines differ in KDV_DURUM: 1 for the
        // price of 10 given without VAT with quantity 1.255, and 2 for the price of 120 that
        // includes VAT.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, TUTAR, "
            "ISLEM_YERI, NOTLAR) values (8, 3, '2025-02-03', 'FATURA', 'AF-0008', 'Ambalaj alımı', 'A', 0, 'CH', "
            "'Teslimat merkez depoya yapılacak.'); "
            "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, ISKONTO_ORANI, "
            "ALT_ISK, KDV_DURUM, KDV_ORANI) values (8, 'KL-01', 'Koli bandı', 1.255, 'Kg', 10, 0, 0, 1, 20); "
            "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, ISKONTO_ORANI, "
            "ALT_ISK, KDV_DURUM, KDV_ORANI) values (8, 'KT-02', 'Karton kutu', 1, 'Adet', 120, 0, 0, 2, 20); "
            "update CARI_HAREKET set ISLEM_YERI = 'F' where ID = 8; "
            "end"));
        // Reuses the invoice case's binding but points it at account 3 and movement 8.
        Case c = *caseFor(QStringLiteral("Fatura_Fis.fr3"));
        c.account = 3;
        c.focus = 8;
        QVERIFY(m_reports->loadTemplate(QStringLiteral("Fatura_Fis.fr3")));
        bindCase(c);
        const QString text = m_reports->frxReport1->prepare().toText();
        QVERIFY2(text.contains(QStringLiteral("Birim Fiyat (KDV hariç)")), qPrintable(text));
        // 1.255 × 10.00 = 12.55, with the quantity printed at its three decimals even though the
        // definitions set two.
        QVERIFY2(text.contains(QStringLiteral("KL-01;Koli bandı;1,255;Kg;10,00; ;20;12,55")), qPrintable(text));
        // A price of 120.00 including 20 % VAT is 120 / 1.20 = 100.00 net, and 1 × 100.00 is the
        // printed amount.
        QVERIFY2(text.contains(QStringLiteral("KT-02;Karton kutu;1,00;Adet;100,00; ;20;100,00")), qPrintable(text));
        // More decimals than the definitions set only where a value has them.
        dm()->miktar_ondalik_format->setDecimals(0);
        // Prepared again with zero quantity decimals: 1.255 still prints its decimals, while 1
        // prints as a whole number.
        const QString whole = m_reports->frxReport1->prepare().toText();
        QVERIFY2(whole.contains(QStringLiteral("KL-01;Koli bandı;1,255;")) && whole.contains(QStringLiteral("KT-02;Karton kutu;1;")),
                 qPrintable(whole));
        // The supplier heads the page; our company stands under "SAYIN".
        const qsizetype seller = text.indexOf(kIsik), buyerBox = text.indexOf(QStringLiteral("SAYIN")),
                        us = text.indexOf(kCompany);
        // The positions in the text fix the order of the parties: the supplier first, then the
        // SAYIN box, then our company.
        QVERIFY2(seller >= 0 && seller < buyerBox && buyerBox < us, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Teslimat merkez depoya yapılacak.")), qPrintable(text));
        // Any line holding the invoice number must carry neither party's title.
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("Fatura No: AF-0008")))
                QVERIFY2(!line.contains(kIsik) && !line.contains(kCompany), qPrintable(line));
    }

    // A document number longer than its column is printed whole, over two lines, in the
    // preview's pages and in the PDF.
    void longDocumentNumbersPrintWhole()
    {
        // Gives movement 3 of account 1 a 22-character document number, longer than its column.
        m_company->exec(QStringLiteral("update CARI_HAREKET set EVRAK_NO = 'FTR2026000000012345678' where ID = 3"));
        QVERIFY(m_reports->loadTemplate(QStringLiteral("Cari_Ekstre.fr3")));
        bindCase(*caseFor(QStringLiteral("Cari_Ekstre.fr3")));
        const report::PreparedReport pages = m_reports->frxReport1->prepare();
        // The cell grows to the two lines the number takes in its 21 mm column.
        double height = 0;
        // Keeps the height of the last item whose text is the whole number, and stays 0 when no
        // item holds it whole.
        for (const auto &page : pages.pages)
            for (const auto &item : page.items)
                if (item.text == QLatin1String("FTR2026000000012345678"))
                    height = item.rect.height();
        // A height above 6 is taken as the cell having grown to two lines.
        QVERIFY2(height > 6, qPrintable(QString::number(height)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ekstre.pdf"));
        QString error;
        QVERIFY2(report::exportPdf(pages, pdf, &error), qPrintable(error));
        // pdftotext must be found on the PATH; the "-" argument sends its text to standard output,
        // and the test waits up to 30 seconds for it.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // Broken where the column ends: every character is there, in order, across the lines.
        QString joined = printed;
        // Whitespace is removed, so the tail of the number still counts as present when the PDF
        // breaks it across lines.
        joined.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(printed.contains(QStringLiteral("FTR")), qPrintable(printed));
        QVERIFY2(joined.contains(QStringLiteral("12345678")), qPrintable(printed));
        // The head of the number must still appear unbroken in the raw text, up to FTR202600.
        const qsizetype head = printed.indexOf(QStringLiteral("FTR202600"));
        QVERIFY2(head >= 0, qPrintable(printed));
    }

    // The balance list's outline lists its accounts, each on the page it prints on.
    void balanceListOutlinesItsAccounts()
    {
        QVERIFY(m_reports->loadTemplate(QStringLiteral("Genel_Bakiye.fr3")));
        bindCase(*caseFor(QStringLiteral("Genel_Bakiye.fr3")));
        const report::PreparedReport pages = m_reports->frxReport1->prepare();
        QStringList entries;
        // All three accounts fit on one page, so every entry must point to page 0. The entries
        // must come in the order the list prints the accounts.
        for (const auto &entry : pages.outline) {
            entries << entry.text;
            QCOMPARE(entry.page, 0);
        }
        QCOMPARE(entries, (QStringList{kIsik, kOzturk, kYildiz}));
    }

    // The period line shows the dates the report runs with, and without dates no line at
    // all, never a bare "Dönem:  – ".
    void periodLineShowsOnlyWithDates_data()
    {
        // Four templates, each run once undated and once dated.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dated");
        for (const char *file : {"Cari_Hareket.fr3", "Genel_Bakiye.fr3", "Cari_Hareket_Icmali.fr3", "Cari_Hareket_Aylik_Icmal.fr3"})
            for (const bool dated : {false, true})
                QTest::addRow("%s %s", file, dated ? "dated" : "undated") << QString::fromLatin1(file) << dated;
    }
    void periodLineShowsOnlyWithDates()
    {
        QFETCH(QString, file);
        QFETCH(bool, dated);
        Case c = *caseFor(file);
        c.dated = dated;
        QVERIFY(m_reports->loadTemplate(file));
        bindCase(c);
        // The dates as the date-range window hands them to the report.
        TFrm_DataModule_Rapor *module = m_reports.get();
        // The hook answers the two period variables itself, with invalid values when undated, and
        // passes every other name to the module's own lookup.
        m_reports->frxReport1->setVariableHook([module, dated](const QString &name) -> std::optional<QVariant> {
            if (name == QLatin1String("Baslangic_Tarihi"))
                return dated ? QVariant(QDate(2025, 2, 1)) : QVariant();
            if (name == QLatin1String("Bitis_Tarihi"))
                return dated ? QVariant(QDate(2025, 3, 31)) : QVariant();
            return module->frxReport1GetValue(name);
        });
        const QString text = m_reports->frxReport1->prepare().toText();
        if (dated)
            QVERIFY2(text.contains(QStringLiteral("Dönem: 01.02.2025 – 31.03.2025")), qPrintable(text));
        else
            QVERIFY2(!text.contains(QStringLiteral("Dönem:")), qPrintable(text));
    }

    // The movement summary lists only the accounts that moved in the range: in
    // March only Öztürk did.
    void movementSummaryLeavesOutAccountsWithoutMovements()
    {
        QVERIFY(m_reports->loadTemplate(QStringLiteral("Cari_Hareket_Icmali.fr3")));
        data::DueRange march;
        // In March only movement 6, a cash receipt on account 2, falls in the range.
        march.movementFrom = QDate(2025, 3, 1);
        march.movementTo = QDate(2025, 3, 31);
        bindPlan(21, march, QStringLiteral("Cari_Hareket_Icmali.fr3"));
        // bindPlan does not bind the letterhead, so it is bound here by hand.
        m_reports->frxReport1->bindDataset(QStringLiteral("Fr_Firma"), m_firma.get());
        const QString text = m_reports->frxReport1->prepare().toText();
        QVERIFY2(text.contains(kOzturk), qPrintable(text));
        QVERIFY2(!text.contains(kYildiz) && !text.contains(kIsik), qPrintable(text));
    }

    // The statements and the letter with a carried-over balance, run without a
    // movement start date: nothing lies before the period, so nothing is carried
    // over and the movements listed make the whole balance (counted once), and
    // no empty period or date is printed.
    void noStartDateCarriesNothingOver_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QDate>("dueFrom");
        QTest::addColumn<QDate>("dueTo");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // 430,88 is twice 215.44, and 3.400,00 is twice 1,700.00. These are the figures a balance
        // counted once as carried over and again from the movements would print.
        const QStringList statementAbsent{"Dönem:", "Başlangıç", "Bitiş", "430,88"};
        const QStringList letterAbsent{"430,88", "3.400,00", "Dönem içi (", "öncesi", "\n tarihi itibarıyla"};
        // Taken while the rows are built, because the undated letter is expected to state that it
        // stands as of today.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        // Account 1: debit 1,700.00, credit 1,484.56, balance 215.44 debit.
        for (int number : {1, 2, 25})
            QTest::newRow(qPrintable(QStringLiteral("%1 no dates").arg(number)))
                << number << QDate() << QDate()
                << QStringList{"Önceki dönemden devreden; ; ;0,00", "A-0001", "A-0004", "Dönem Sonu Bakiye;215,44 ;B"}
                << statementAbsent;
        QTest::newRow("3 no dates") << 3 << QDate() << QDate()
                                    << QStringList{"Devreden;0,00 ;0,00", "Dönem içi;1.700,00 ;1.484,56", "Toplam;1.700,00 ;1.484,56",
                                                   "Bakiye;215,44 TL;BORÇ", today + " tarihi itibarıyla"}
                                    << letterAbsent;
        // Due in February and March: invoice 1 (1,200.00 B), cheque 2 (250.00 A), invoice 4 (500.00 B).
        QTest::newRow("1 due range only")
            << 1 << QDate(2025, 2, 1) << QDate(2025, 3, 31)
            << QStringList{"A-0001", "CK-0002", "A-0004", "Dönem Sonu Bakiye;1.450,00 ;B"}
            << QStringList{"TM-0003", "1.665,44", "Dönem:"};
        // The letter with the same due range: debits 1,200.00 + 500.00 = 1,700.00, credit 250.00,
        // balance 1,450.00 debit.
        QTest::newRow("3 due range only") << 3 << QDate(2025, 2, 1) << QDate(2025, 3, 31)
                                          << QStringList{"Toplam;1.700,00 ;250,00", "Bakiye;1.450,00 TL;BORÇ"}
                                          << QStringList{"1.665,44"};
    }

    void noStartDateCarriesNothingOver()
    {
        QFETCH(int, number);
        QFETCH(QDate, dueFrom);
        QFETCH(QDate, dueTo);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        data::DueRange dates;
        // A due range is set only for the rows that give one; movement dates stay unset in every
        // row, which is what this test exercises.
        if (dueFrom.isValid()) {
            dates.dueFrom = dueFrom;
            dates.dueTo = dueTo;
        }
        // Only the template file is taken from a plan with default inputs; bindPlan builds the
        // real plan and compares the file again.
        const QString file = mainReportPlan(number, {}).templateFile;
        QVERIFY(m_reports->loadTemplate(file));
        bindPlan(number, dates, file);
        m_reports->frxReport1->bindDataset(QStringLiteral("Fr_Firma"), m_firma.get());
        // bindPlan's QCOMPARE only returns from bindPlan, so a wrong template stops the test here.
        if (QTest::currentTestFailed())
            return;
        const QString text = m_reports->frxReport1->prepare().toText();
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("\"%1\" not in\n%2").arg(e, text)));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(QStringLiteral("\"%1\" in\n%2").arg(a, text)));
    }
};

// Generates main to run every private slot. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestReportTemplates)
#include "tst_reporttemplates.moc"
