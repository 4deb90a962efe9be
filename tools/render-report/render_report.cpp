// Renders the report templates of Rapor/ on a small fixture company.
//   render_report <Rapor folder> <output folder> [template name ...]
// Each template is bound the way its report routine binds it (same SQL) and
// written as <output>/<name>_<page>.png, <name>.pdf and <name>.txt. Runs headless.
#include "AmountInWords.h"
#include "Db.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportError.h"
#include "Schema.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Holds the company database and the registry database, each with its own transaction. Only `tr`
// (the company side) is used by `exec` and `Job::ds`; registry rows are written and read through
// `regTr` directly.
struct Fixture
{
    db::Database company;
    db::Database registry;
    std::unique_ptr<db::Transaction> tr;
    std::unique_ptr<db::Transaction> regTr;

    // Runs one statement on the company transaction. Each map key is bound as a named parameter,
    // so keys must match the placeholders without the colon. An empty map runs the SQL as given.
    void exec(const QString &sql, const QVariantMap &p = {})
    {
        db::Query q(tr.get(), sql);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.execute();
    }
};

// Movement IDs are handed out from 1 upward in call order. The fixed focus IDs used later (4, 6,
// 8, 10, 18) depend on the exact sequence of addMovement/addInvoice calls in fill; inserting a
// call earlier shifts them all.
int g_movementId = 0;

// Inserts one CARI_HAREKET row and returns its ID. YIL and AY are taken from `date`, and
// ISLEM_YERI always starts as 'CH'.
int addMovement(Fixture &f, int account, const QDate &date, const QString &kind, const QString &no, const QString &text,
                const QString &side, const QString &amount, const QDate &due = {}, const QVariantMap &extra = {})
{
    const int id = ++g_movementId;
    // An invalid (default) `due` becomes a null QVariant, so VADE_TARIHI stays NULL for movements
    // given no due date.
    QVariantMap p{{"ID", id},        {"K", account}, {"T", date}, {"E", kind}, {"N", no}, {"A", text},
                  {"S", side},       {"U", amount},  {"V", due.isValid() ? QVariant(due) : QVariant()},
                  {"Y", date.year()}, {"M", date.month()}};
    f.exec(QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, ACIKLAMA, BORC_ALACAK, "
                          "TUTAR, VADE_TARIHI, YIL, AY, ISLEM_YERI) values (:ID, :K, :T, :E, :N, :A, :S, :U, :V, :Y, :M, 'CH')"),
           p);
    // Each key in `extra` is placed into the SQL text as a column name, giving one UPDATE per key.
    // For example, the cheque on account 1 issues five updates (BANKA, SUBE, HESAP_NO,
    // HESAP_SAHIBI, CIRO_EDEN) against the same ID.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f.exec(QStringLiteral("update CARI_HAREKET set %1 = :V where ID = :ID").arg(it.key()), {{"V", it.value()}, {"ID", id}});
    return id;
}

// Adds one line item to a movement. Quantity and price are passed as text. ALT_ISK is fixed at 0
// and KDV_DURUM at 1. `disc` defaults to "0", so only lines given a discount get one.
void addLine(Fixture &f, int movement, const QString &code, const QString &name, const QString &qty, const QString &unit,
             const QString &price, int vat, const QString &disc = QStringLiteral("0"))
{
    f.exec(QStringLiteral("insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, "
                          "ISKONTO_ORANI, ALT_ISK, KDV_DURUM, KDV_ORANI) values (:H, :C, :N, :Q, :B, :P, :I, 0, 1, :K)"),
           {{"H", movement}, {"C", code}, {"N", name}, {"Q", qty}, {"B", unit}, {"P", price}, {"I", disc}, {"K", vat}});
}

// Creates an invoice movement with TUTAR "0" and a due date 30 days after `date`. The description
// depends only on whether `side` is "B". Then it hands the new ID to `lines` to add the item rows.
int addInvoice(Fixture &f, int account, const QDate &date, const QString &no, const QString &side,
               const std::function<void(int)> &lines)
{
    const int id = addMovement(f, account, date, QStringLiteral("FATURA"), no,
                               side == "B" ? QStringLiteral("Satış faturası") : QStringLiteral("Alış faturası"), side,
                               QStringLiteral("0"), date.addDays(30));
    // The line items are inserted before ISLEM_YERI is switched from 'CH' to 'F', so the row
    // carries 'F' only once its lines exist.
    lines(id);
    f.exec(QStringLiteral("update CARI_HAREKET set ISLEM_YERI = 'F' where ID = :ID"), {{"ID", id}});
    return id;
}

// Writes the whole company fixture through the already started company transaction and commits it.
// Only then does it start the registry transaction and insert the single FIRMA_TANIM row.
void fill(Fixture &f)
{
    f.exec("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, 0, 'Müşteriler')");
    f.exec("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 0, 'Tedarikçiler')");
    // `group` refers to the two CARI_GRUP rows inserted above: 1 for the customer group, 2 for the
    // supplier group. Only the fourth entry uses 2.
    struct Acc { const char *code, *name, *person, *tel, *gsm, *a1, *a2, *ilce, *il, *vd, *vn; int group; };
    const Acc accounts[] = {
        {"120.01.001", "Yıldız Gıda San. ve Tic. Ltd. Şti.", "Gökhan Çelik", "0232 441 12 34", "0532 111 22 33",
         "Atatürk Cad. No: 112/4", "Çınarlı Mah.", "Konak", "İZMİR", "Konak", "9870012345", 1},
        {"120.01.002", "Öztürk Yapı Malzemeleri", "Şükrü Öztürk", "0224 223 45 67", "0544 987 65 43",
         "İnönü Bulvarı No: 8", "Osmangazi Sanayi Sitesi", "Osmangazi", "BURSA", "Uludağ", "6540098765", 1},
        {"120.01.003", "Ağaoğlu Kırtasiye", "Ayşe Ağaoğlu", "0312 418 90 90", "0555 222 33 44",
         "Kızılay Meydanı Sok. No: 3", "", "Çankaya", "ANKARA", "Kavaklıdere", "11122233344", 1},
        {"320.01.001", "Işık Ambalaj A.Ş.", "İsmail Işık", "0216 555 10 10", "0533 444 55 66",
         "Organize Sanayi Bölgesi 4. Cadde No: 21", "", "Tuzla", "İSTANBUL", "Tuzla", "4810055511", 2},
        {"120.01.004", "Çağdaş Elektrik", "Ümit Çağdaş", "0242 321 00 11", "", "Güllük Cad. No: 45", "", "Muratpaşa",
         "ANTALYA", "Antalya Kurumlar", "2210033344", 1},
        {"120.01.005", "Şen Tekstil", "Gülşen Şen", "0258 265 44 55", "0535 600 70 80", "Sanayi Cad. No: 7", "",
         "Merkezefendi", "DENİZLİ", "Pamukkale", "8120099887", 1},
        {"120.01.006", "Ergün Otomotiv Yedek Parça", "Erdem Ergün", "0322 458 77 66", "", "Turhan Cemal Beriker Bulvarı No: 300",
         "", "Seyhan", "ADANA", "5 Ocak", "3300445566", 1},
        {"120.01.007", "Doğan Mobilya", "Fatih Doğan", "0352 336 22 11", "0532 700 10 20", "Mimar Sinan OSB 12. Sok. No: 5",
         "", "Melikgazi", "KAYSERİ", "Erciyes", "3090112233", 1},
    };
    // Account IDs are assigned 1..8 in array order, and every movement call below addresses
    // accounts by these numbers. For example, account 4 is the only group-2 row, and account 8
    // gets no movements.
    int id = 0;
    for (const auto &a : accounts) {
        ++id;
        f.exec("insert into CARI_KART (ID, CARI_KODU, UNVANI, YETKILI, TEL_NO_1, GSM_NO, ADRES_1, ADRES_2, ILCE, IL, "
               "VERGI_DAIRESI, VERGI_NO, CARI_GRUP_ID, EMAIL) values (:ID, :C, :U, :Y, :T, :G, :A1, :A2, :I, :L, :VD, :VN, :GR, :E)",
               {{"ID", id}, {"C", a.code}, {"U", QString::fromUtf8(a.name)}, {"Y", QString::fromUtf8(a.person)},
                {"T", a.tel}, {"G", a.gsm}, {"A1", QString::fromUtf8(a.a1)}, {"A2", QString::fromUtf8(a.a2)},
                {"I", QString::fromUtf8(a.ilce)}, {"L", QString::fromUtf8(a.il)}, {"VD", QString::fromUtf8(a.vd)},
                {"VN", a.vn}, {"GR", a.group}, {"E", QStringLiteral("muhasebe@example.com.tr")}});
    }
    const QDate y(2025, 1, 1);
    // Account 1: a customer with a busy quarter.
    addMovement(f, 1, QDate(2024, 12, 20), "FATURA", "A-000981", "Aralık satışları", "B", "18450.00", QDate(2025, 1, 19));
    addMovement(f, 1, QDate(2024, 12, 28), "NAKİT", "TM-0112", "Nakit tahsilat", "A", "10000.00");
    // Movement 3: three lines at VAT rates 1, 10 and 1. Only the oil line carries a 5 percent
    // discount.
    addInvoice(f, 1, QDate(2025, 1, 6), "A-001024", "B", [&](int m) {
        addLine(f, m, "UN-050", "Buğday unu 50 kg", "40", "Çuval", "612.50", 1);
        addLine(f, m, "YAG-005", "Ayçiçek yağı 5 lt", "120", "Adet", "289.90", 10, "5");
        addLine(f, m, "SKR-001", "Toz şeker 1 kg", "300", "Paket", "42.75", 1);
    });
    addMovement(f, 1, QDate(2025, 1, 15), "ÇEK", "CK-7788123", "Çek ile tahsilat, Ocak ödemesi", "A", "25000.00",
                QDate(2025, 3, 15),
                {{"BANKA", "Türkiye İş Bankası"}, {"SUBE", "Alsancak Şubesi"}, {"HESAP_NO", "1234-0567890"},
                 {"HESAP_SAHIBI", "Yıldız Gıda San. ve Tic. Ltd. Şti."}, {"CIRO_EDEN", "Güneş Pazarlama"}});
    addMovement(f, 1, QDate(2025, 1, 28), "HAVALE", "HV-2025-031", "Banka havalesi (Ziraat Bankası)", "A", "12500.00");
    // Movement 6, which Fatura_Fis prints. Its lines have VAT rates 1, 1 and 20, so grouping by
    // rate yields two rows.
    addInvoice(f, 1, QDate(2025, 2, 3), "A-001077", "B", [&](int m) {
        addLine(f, m, "PRN-010", "Pirinç baldo 10 kg", "60", "Çuval", "455.00", 1);
        addLine(f, m, "MKR-500", "Makarna 500 g (koli 20'li)", "45", "Koli", "310.00", 1, "3");
        addLine(f, m, "DTR-001", "Deterjan 4 kg", "24", "Adet", "219.00", 20);
    });
    addMovement(f, 1, QDate(2025, 2, 14), "SENET", "SN-0045", "Senet ile tahsilat", "A", "15000.00", QDate(2025, 5, 14),
                {{"KENDI_CIRO", "Evet"}});
    addMovement(f, 1, QDate(2025, 2, 20), "İADE FATURASI", "IA-000112", "Hasarlı ürün iadesi", "A", "2380.40");
    addMovement(f, 1, QDate(2025, 3, 4), "NAKİT", "TM-0139", "Nakit tahsilat", "A", "7500.00");
    addMovement(f, 1, QDate(2025, 3, 12), "BORÇ DEKONTU", "BD-0007", "Geç ödeme vade farkı", "B", "1275.30");
    addInvoice(f, 1, QDate(2025, 3, 21), "A-001135", "B", [&](int m) {
        addLine(f, m, "UN-050", "Buğday unu 50 kg", "25", "Çuval", "618.00", 1);
        addLine(f, m, "CAY-001", "Siyah çay 1 kg", "80", "Paket", "265.40", 1);
    });
    addMovement(f, 1, QDate(2025, 3, 30), "KREDİ KARTI", "KK-55102", "Kredi kartı ile tahsilat", "A", "9000.00");
    // Account 2
    addMovement(f, 2, QDate(2025, 1, 9), "FATURA", "A-001031", "Çimento ve demir satışı", "B", "84320.00", QDate(2025, 2, 8));
    addMovement(f, 2, QDate(2025, 2, 10), "HAVALE", "HV-2025-058", "Havale ile ödeme", "A", "50000.00");
    addMovement(f, 2, QDate(2025, 3, 5), "ÇEK", "CK-1200455", "Çek", "A", "30000.00", QDate(2025, 4, 30),
                {{"BANKA", "Yapı Kredi Bankası"}, {"SUBE", "Nilüfer Şubesi"}, {"HESAP_NO", "7788-112233"},
                 {"HESAP_SAHIBI", "Şükrü Öztürk"}});
    // Account 3
    addMovement(f, 3, QDate(2025, 1, 20), "FATURA", "A-001050", "Kırtasiye malzemesi", "B", "6240.00", QDate(2025, 2, 19));
    addMovement(f, 3, QDate(2025, 2, 19), "NAKİT", "TM-0125", "Nakit tahsilat", "A", "6240.00");
    // Account 4: a supplier
    addMovement(f, 4, QDate(2025, 1, 12), "ALIŞ FATURASI", "IA-2025-0034", "Koli ve streç film alımı", "A", "27450.00",
                QDate(2025, 2, 11));
    addMovement(f, 4, QDate(2025, 2, 11), "HAVALE", "HV-2025-061", "Tedarikçi ödemesi", "B", "20000.00");
    addMovement(f, 4, QDate(2025, 3, 18), "ÇEK", "CK-0099881", "Kendi çekimiz", "B", "5000.00", QDate(2025, 6, 18),
                {{"BANKA", "Garanti BBVA"}, {"SUBE", "Tuzla Şubesi"}, {"HESAP_NO", "6299-0001122"}});
    // Accounts 5-8
    addMovement(f, 5, QDate(2025, 2, 2), "FATURA", "A-001070", "Kablo ve sigorta", "B", "12880.50", QDate(2025, 3, 4));
    addMovement(f, 6, QDate(2025, 3, 1), "FATURA", "A-001120", "Kumaş satışı", "B", "45600.00", QDate(2025, 4, 1));
    addMovement(f, 6, QDate(2025, 3, 25), "HAVALE", "HV-2025-090", "Havale", "A", "45600.00");
    addMovement(f, 7, QDate(2025, 1, 30), "AVANS", "AV-003", "Alınan avans", "A", "10000.00");
    Q_UNUSED(y);
    // Commits every company insert before the report datasets are opened on the same transaction
    // object.
    f.tr->commit();

    // The registry transaction is started here rather than in main, because fill is its only
    // writer.
    f.regTr->start();
    db::Query q(f.regTr.get(),
                "insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, IL, TELEFON_1, TELEFON_2, "
                "FAKS, GSM, VERGI_DAIRESI, VERGI_NO, WEB_ADRESI, EMAIL_ADRESI) values (1, '001', :U, :A1, :A2, '35220', "
                ":I, :L, '0232 463 55 00', '0232 463 55 01', '0232 463 55 09', '0532 640 00 12', :VD, '4560078912', "
                "'www.egeticaret.com.tr', 'info@egeticaret.com.tr')");
    q.setParam("U", QStringLiteral("Ege Toptan Gıda Ticaret Ltd. Şti."));
    q.setParam("A1", QStringLiteral("Şehit Fethi Bey Cad. No: 52 Kat: 3"));
    q.setParam("A2", QStringLiteral("Gümrük Mah."));
    q.setParam("I", QStringLiteral("Konak"));
    q.setParam("L", QStringLiteral("İZMİR"));
    q.setParam("VD", QStringLiteral("Kordon"));
    q.execute();
    f.regTr->commit();
}

// One template run. It owns every dataset and master link it creates; the report only receives raw
// pointers to them.
struct Job
{
    Fixture *f;
    std::vector<std::unique_ptr<db::Dataset>> sets;
    std::vector<std::unique_ptr<db::DataSource>> sources;
    // Declared after `sets` and `sources`, so it is destroyed before the datasets it is bound to.
    report::Report report;
    // Null when the template has no single current movement; the variable hook then yields 0.0 for
    // amounts.
    db::Dataset *movement = nullptr; // what Tutar_Yazi reads
    // When true, the Baslangic_Tarihi/Bitis_Tarihi variables resolve to the shared window;
    // otherwise they resolve to a null QVariant.
    bool dated = false;

    // Creates a dataset on the company transaction, optionally linked to `master` through a new
    // DataSource, binds `params`, opens it and keeps ownership. Because the detail is opened at
    // once, the master must already exist and be open. Every setup therefore creates masters
    // first. Placeholders such as :id that are not passed in `params` are left to the master link.
    db::Dataset *ds(const QString &sql, db::Dataset *master = nullptr, const QVariantMap &params = {})
    {
        auto d = std::make_unique<db::Dataset>(f->tr.get());
        d->setSelectSql(sql);
        if (master) {
            sources.push_back(std::make_unique<db::DataSource>(master));
            d->setMasterSource(sources.back().get());
        }
        for (auto it = params.begin(); it != params.end(); ++it)
            d->setParam(it.key(), it.value());
        d->open();
        sets.push_back(std::move(d));
        return sets.back().get();
    }
};

// The shared reporting window, used both as SQL parameters and as the values of the date
// variables.
const QDate kStart(2025, 2, 1), kEnd(2025, 3, 31);
// Appended right after a WHERE clause. It needs TARIH1 and TARIH2 bound by the caller.
const QString M1 = QStringLiteral("AND (TARIH >=:TARIH1 and TARIH <=:TARIH2)");
const QVariantMap kRange{{"TARIH1", kStart}, {"TARIH2", kEnd}, {"TARIH_DEGER", kStart}};

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is constructed, which picks the platform plugin; this
    // lets rendering run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // At least the Rapor folder and output folder are required. Exit code 2 separates usage errors
    // from render failures (1).
    if (argc < 3) {
        std::fprintf(stderr, "render_report <Rapor folder> <output folder> [name ...]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    // Any extra arguments restrict the run to those template names. Matching is exact and
    // case-sensitive, because `only.contains` is used below.
    QStringList only;
    for (int i = 3; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    QDir().mkpath(out);

    // Both database files live in this temporary directory and are removed when it goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    Fixture f;
    db::Database::create(dir.filePath("DATA.FDB"), "SYSDBA", {}, {16384, false});
    f.company.setFileName(dir.filePath("DATA.FDB"));
    f.company.open();
    // The schema script runs before the transactions are created, so fill always works against
    // fully created tables.
    db::runScript(f.company, data::companySchemaSql());
    db::Database::create(dir.filePath("FIRMA.FDB"), "SYSDBA", {}, {16384, false});
    f.registry.setFileName(dir.filePath("FIRMA.FDB"));
    f.registry.open();
    db::runScript(f.registry, data::registrySchemaSql());
    // Creates one transaction per database. Only the company one is started here, because fill
    // starts the registry one itself.
    f.tr = std::make_unique<db::Transaction>(&f.company);
    f.regTr = std::make_unique<db::Transaction>(&f.registry);
    f.tr->start();
    fill(f);

    using Setup = std::function<void(Job &)>;
    // Binds one account by :id_no. Callers choose the account (1 for most templates, 2 for Kargo).
    const QString kart1 = QStringLiteral("select * from CARI_KART where id=:id_no");
    // Uses the registry transaction, so it cannot go through Job::ds, which always opens on the
    // company transaction. Ownership still moves into j.sets.
    auto firma = [](Job &j) {
        auto d = std::make_unique<db::Dataset>(j.f->regTr.get());
        d->setSelectSql("select * from FIRMA_TANIM where ID = 1");
        d->open();
        j.report.bindDataset("Fr_Firma", d.get());
        j.sets.push_back(std::move(d));
    };
    // Statement of account 1. Its movements are a detail of the account row, linked by :id. With
    // `stok`, each movement also gets its line items as a further detail level, and the ORDER BY
    // is qualified with the table name.
    auto ekstre = [&](Job &j, bool stok) {
        auto *u = j.ds(kart1, nullptr, {{"id_no", 1}});
        auto *a = j.ds("select * from CARI_HAREKET where cari_kart_id=:id\n" + QString(stok ? "ORDER BY TARIH,CARI_HAREKET.ID" : "ORDER BY TARIH,id"), u);
        j.report.bindDataset("Fr_Rapor_Ust", u);
        j.report.bindDataset("Fr_Rapor_Alt", a);
        if (stok)
            j.report.bindDataset("Fr_Rapor_Detay", j.ds("select * from hareket_detay \nwhere cari_hareket_id=:id   \nORDER BY ID", a));
        firma(j);
    };
    // Statement with a carried-forward header. Fr_Rapor sums debit and credit over all movements
    // before the window start. Fr_Rapor_Alt lists account 1's movements inside the window. Both
    // are bound to account 1 explicitly rather than through a master link.
    auto devirli = [&](Job &j, bool stok) {
        j.dated = true;
        auto *r = j.ds("SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) ALACAKTOPLAM FROM CARI_HAREKET\n"
                       "WHERE 1=1 and cari_kart_id=:ID_NO \n AND TARIH <:TARIH_DEGER",
                       nullptr, {{"ID_NO", 1}, {"TARIH_DEGER", kStart}});
        auto *u = j.ds(kart1, nullptr, {{"id_no", 1}});
        // Adds ay_deger, the month number of each movement, for month-wise grouping in the
        // template.
        auto *a = j.ds("select extract(month from tarih) as ay_deger, cari_hareket.*  from CARI_HAREKET where cari_kart_id=:id_no\n" + M1 +
                           "\n ORDER BY tarih,CARI_HAREKET.ID",
                       nullptr, {{"id_no", 1}, {"TARIH1", kStart}, {"TARIH2", kEnd}});
        j.report.bindDataset("Fr_Rapor", r);
        j.report.bindDataset("Fr_Rapor_Ust", u);
        j.report.bindDataset("Fr_Rapor_Alt", a);
        if (stok)
            j.report.bindDataset("Fr_Rapor_Detay", j.ds("select * from hareket_detay \nwhere 1=1 and cari_hareket_id=:id   \nORDER BY ID", a));
        firma(j);
    };
    // The account movement window: the account and its movements, focused on `focus`.
    auto hareketPenceresi = [&](Job &j, int account, int focus) {
        auto *u = j.ds("Select * from CARI_KART where  ID = :ID", nullptr, {{"ID", account}});
        auto *a = j.ds(" select cari_hareket.*,cari_kart.unvani  \n from  cari_hareket  \n left outer join cari_kart on "
                       "(cari_hareket.cari_kart_id = cari_kart.id)\n where cari_hareket.cari_kart_id = :id \n order by "
                       "cari_hareket.tarih,cari_hareket.id ",
                       u);
        // Moves the cursor onto the movement whose ID equals `focus` (records are numbered from
        // 1). If no row matches, the cursor is left on the last record. For example, focus 18 on
        // account 4 is the first of its three rows (18, 19, 20), so the loop stops at record 1.
        const int n = a->recordCount();
        for (int i = 1; i <= n; ++i) {
            a->setRecNo(i);
            if (a->fieldByName("ID").asInteger() == focus)
                break;
        }
        // The amount-in-words variables read TUTAR from this dataset's current row, which is the
        // focused movement.
        j.movement = a;
        j.report.bindDataset("Fr_Rapor_Ust", u);
        j.report.bindDataset("Fr_Rapor_Alt", a);
        firma(j);
    };
    auto hareketListesi = [&](Job &j) { // 17 with a movement range
        j.dated = true;
        auto *u = j.ds("select * from CARI_KART\n ORDER BY UNVANI");
        // Every account, ordered by name, with only its movements inside the window. Accounts with
        // none in the window still appear as master rows.
        auto *a = j.ds("select * from CARI_HAREKET where cari_kart_id=:id\n" + M1 + "\n ORDER BY TARIH,CARI_HAREKET.ID", u,
                       {{"TARIH1", kStart}, {"TARIH2", kEnd}});
        j.report.bindDataset("Fr_Rapor_Ust", u);
        j.report.bindDataset("Fr_Rapor_Alt", a);
        firma(j);
    };

    // Pairs each template file name with the setup that binds its datasets. Several templates
    // share one setup. For example, the four receipt/reconciliation entries use account 1 with
    // focus 4 (the cheque collection); focus 10 is the debit note and focus 8 the return invoice.
    const std::vector<std::pair<QString, Setup>> jobs = {
        {"Cari_Ekstre", [&](Job &j) { ekstre(j, false); }},
        {"Cari_Ekstre_Stok", [&](Job &j) { ekstre(j, true); }},
        {"Cari_Ekstre_Devirli", [&](Job &j) { devirli(j, false); }},
        {"Cari_Ekstre_Aylik", [&](Job &j) { devirli(j, false); }},
        {"Cari_Ekstre_Devirli_Stok", [&](Job &j) { devirli(j, true); }},
        {"Mutabakat_Devirli",
         [&](Job &j) {
             // Header-only reconciliation. Fr_Rapor holds the totals before the window start and
             // Fr_Rapor_Alt the totals inside it; no movement rows are bound.
             j.dated = true;
             j.report.bindDataset("Fr_Rapor", j.ds("SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) "
                                                   "ALACAKTOPLAM FROM CARI_HAREKET\n WHERE cari_kart_id=:ID_NO \n AND TARIH <:TARIH_DEGER",
                                                   nullptr, {{"ID_NO", 1}, {"TARIH_DEGER", kStart}}));
             j.report.bindDataset("Fr_Rapor_Ust", j.ds(kart1, nullptr, {{"id_no", 1}}));
             j.report.bindDataset("Fr_Rapor_Alt",
                                  j.ds("SELECT COALESCE(SUM(BORC_TUTAR),0) BORCTOPLAM, COALESCE(SUM(ALACAK_TUTAR),0) ALACAKTOPLAM FROM "
                                       "CARI_HAREKET where cari_kart_id=:id_no \n" + M1,
                                       nullptr, {{"id_no", 1}, {"TARIH1", kStart}, {"TARIH2", kEnd}}));
             firma(j);
         }},
        {"Cari_Kart_Listesi",
         [&](Job &j) {
             // Sorting on UPPER(UNVANI) makes the card list ignore letter case, unlike the other
             // account lists, which order on UNVANI itself.
             j.report.bindDataset("Fr_Rapor_Ust", j.ds("select * from CARI_KART\nORDER BY UPPER(UNVANI)"));
             firma(j);
         }},
        {"Genel_Bakiye",
         [&](Job &j) {
             j.dated = true;
             // One row per account with summed debit and credit. It uses its own earlier start, so
             // movements dated before the shared window also count. Accounts without movements in
             // that range drop out because of the inner join.
             j.report.bindDataset("Fr_Rapor", j.ds("select DISTINCT sum(A.borc_tutar) borc_tutar,sum(A.alacak_tutar) ALACAK_TUTAR,"
                                                   "B.CARI_KODU,B.UNVANI,B.TEL_NO_1,B.GSM_NO from CARI_HAREKET A ,CARI_KART B where "
                                                   "A.cari_kart_id=B.id\n AND (A.TARIH >=:TARIH1 and A.TARIH <=:TARIH2) \ngroup by "
                                                   "B.CARI_KODU,B.UNVANI,B.TEL_NO_1,B.GSM_NO\n ORDER BY B.UNVANI",
                                                   nullptr, {{"TARIH1", QDate(2024, 1, 1)}, {"TARIH2", kEnd}}));
             firma(j);
         }},
        {"Cari_Etiket",
         [&](Job &j) {
             j.report.bindDataset("Fr_Rapor_Ust", j.ds("select * from CARI_KART\nORDER BY UNVANI"));
             firma(j);
         }},
        {"Zarf",
         [&](Job &j) {
             // Binds account 1 with all its movements, unfiltered and in unspecified order.
             auto *u = j.ds(kart1, nullptr, {{"id_no", 1}});
             j.report.bindDataset("Fr_Rapor_Ust", u);
             j.report.bindDataset("Fr_Rapor_Alt", j.ds("select * from CARI_HAREKET where cari_kart_id=:id", u));
             firma(j);
         }},
        {"Kargo",
         [&](Job &j) {
             // Same shape as Zarf, but for account 2.
             auto *u = j.ds(kart1, nullptr, {{"id_no", 2}});
             j.report.bindDataset("Fr_Rapor_Ust", u);
             j.report.bindDataset("Fr_Rapor_Alt", j.ds("select * from CARI_HAREKET where cari_kart_id=:id", u));
             firma(j);
         }},
        {"Cari_Hareket", hareketListesi},
        {"Cari_Hareket_Icmali",
         [&](Job &j) {
             j.dated = true;
             auto *u = j.ds("select * from CARI_KART\n ORDER BY UNVANI");
             j.report.bindDataset("Fr_Rapor_Ust", u);
             // Per account, the totals grouped by document type inside the window. Fr_Rapor below
             // repeats the grouping across all accounts for the grand summary.
             j.report.bindDataset("Fr_Rapor_Alt",
                                  j.ds("select EVRAK_TIPI,sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) "
                                       "tarih from CARI_HAREKET where cari_kart_id=:id\n" + M1 + "\ngroup by evrak_tipi",
                                       u, {{"TARIH1", kStart}, {"TARIH2", kEnd}}));
             j.report.bindDataset("Fr_Rapor", j.ds("select EVRAK_TIPI,sum(borc_tutar) borc_tutar,sum(alacak_tutar) alacak_tutar,"
                                                   "max(tarih) tarih from CARI_HAREKET \nWHERE 1=1\n" + M1 + "\ngroup by evrak_tipi",
                                                   nullptr, {{"TARIH1", kStart}, {"TARIH2", kEnd}}));
             firma(j);
         }},
        {"Cari_Hareket_Aylik_Icmal",
         [&](Job &j) {
             j.dated = true;
             auto *u = j.ds("select * from CARI_KART\n ORDER BY UNVANI");
             j.report.bindDataset("Fr_Rapor_Ust", u);
             j.report.bindDataset(
                 "Fr_Rapor_Alt",
                 j.ds("select extract(month from tarih) as ay_deger,extract(year from tarih) as yil_deger,sum(borc_tutar) "
                      "borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih from CARI_HAREKET where cari_kart_id=:id\n" + M1 +
                          "\n group by extract(month from tarih),extract(year from tarih)\n order by extract(year from "
                          "tarih),extract(month from tarih)",
                      u, {{"TARIH1", QDate(2024, 12, 1)}, {"TARIH2", kEnd}}));
             j.report.bindDataset(
                 "Fr_Rapor",
                 j.ds("select extract(month from tarih) as ay_deger,extract(year from  tarih) as yil_deger,sum(borc_tutar) "
                      "borc_tutar,sum(alacak_tutar) alacak_tutar,max(tarih) tarih from CARI_HAREKET\nWHERE 1=1\n" + M1 +
                          "\ngroup by extract(month from tarih),extract(year from tarih)\n order by extract(year from "
                          "tarih),extract(month from tarih)",
                      nullptr, {{"TARIH1", QDate(2024, 12, 1)}, {"TARIH2", kEnd}}));
             firma(j);
         }},
        {"Cari_Ekstre_Detayli", [&](Job &j) { hareketPenceresi(j, 1, 4); }},
        {"Cek_Senet", [&](Job &j) { hareketPenceresi(j, 1, 4); }},
        {"Mutabakat", [&](Job &j) { hareketPenceresi(j, 1, 4); }},
        {"Tahsilat_Makbuzu", [&](Job &j) { hareketPenceresi(j, 1, 4); }},
        {"Tediye_Makbuzu", [&](Job &j) { hareketPenceresi(j, 4, 18); }},
        {"Borc_Dekontu", [&](Job &j) { hareketPenceresi(j, 1, 10); }},
        {"Alacak_Dekontu", [&](Job &j) { hareketPenceresi(j, 1, 8); }},
        {"Vade_Listesi",
         [&](Job &j) {
             // Lists, across all accounts, every movement with a due date, ordered by that date:
             // 13 of the fixture's 24 movements. This is the only job that does not bind Fr_Firma.
             j.report.bindDataset("Fr_Rapor",
                                  j.ds("SELECT CARI_HAREKET.*,\n cari_kart.cari_kodu, cari_kart.unvani, cari_kart.tel_no_1,cari_kart.GSM_NO \n"
                                       "FROM CARI_HAREKET \nLEFT join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) \n"
                                       "WHERE VADE_TARIHI IS NOT NULL\nORDER BY VADE_TARIHI"));
         }},
        {"Fatura_Fis",
         [&](Job &j) {
             // Prints invoice movement 6. Fr_FT is the single header row and the master for the
             // customer card (:cari_kart_id), the lines and the VAT summary, and it is also the
             // source of the amount-in-words variables.
             firma(j);
             auto *t = j.ds(" select cari_hareket.*,cari_kart.unvani  \n from  cari_hareket  \n left outer join cari_kart on "
                            "(cari_hareket.cari_kart_id = cari_kart.id)\n where cari_hareket.id = 6");
             j.movement = t;
             j.report.bindDataset("Fr_FT", t);
             j.report.bindDataset("Fr_FU", j.ds("SELECT * FROM CARI_KART \n WHERE \nID=:cari_kart_id ", t));
             j.report.bindDataset("Fr_FA", j.ds("select * from hareket_detay\nwhere cari_hareket_id=:id\nORDER BY ID", t));
             // Groups the invoice lines by VAT rate. For movement 6 this gives two rows, for rates
             // 1 and 20.
             j.report.bindDataset("Fr_FK", j.ds("select SUM(MATRAH)as matrah,kdv_orani,SUM(KDV_TUTARI)as kdvtutar FROM hareket_detay\n"
                                                "WHERE cari_hareket_id=:id \ngroup BY KDV_ORANI", t));
         }},
    };

    // Counts templates that failed to load, bind, prepare or export. A failure does not stop the
    // remaining templates.
    int failures = 0;
    for (const auto &[name, setup] : jobs) {
        // With no names given every template runs; otherwise only the listed ones do.
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // Each template gets a fresh Job, so datasets and report state never carry over between
        // templates.
        Job j{&f, {}, {}, {}, nullptr, false};
        try {
            setup(j);
            // The hook is installed after setup, so it sees the `movement` and `dated` values the
            // setup chose. It captures `j` by reference, which is valid for this iteration only.
            // Names are compared case-insensitively, and any name not handled returns
            // std::nullopt.
            j.report.setVariableHook([&j](const QString &n) -> std::optional<QVariant> {
                // Reads TUTAR from the current row at the moment the variable is evaluated, not
                // when the hook is installed.
                auto tutar = [&j]() { return j.movement ? j.movement->fieldByName("TUTAR").asDouble() : 0.0; };
                if (n.compare("Tutar_Yazi", Qt::CaseInsensitive) == 0 || n.compare("Fatura_Yazi", Qt::CaseInsensitive) == 0)
                    return reporting::Yazi_TL(tutar());
                if (n.compare("Fatura_Yazi_DVZ", Qt::CaseInsensitive) == 0)
                    return reporting::Yazi_Dolar(tutar());
                if (n.compare("Fatura_Yazi_Doviz", Qt::CaseInsensitive) == 0)
                    return reporting::Yazi_Ingilizce(tutar());
                if (n.compare("Baslangic_Tarihi", Qt::CaseInsensitive) == 0)
                    return j.dated ? QVariant(kStart) : QVariant();
                if (n.compare("Bitis_Tarihi", Qt::CaseInsensitive) == 0)
                    return j.dated ? QVariant(kEnd) : QVariant();
                return std::nullopt;
            });
            // Templates are looked up as <folder>/<name>.fr3. A load failure is turned into a
            // ReportError so it is counted like any other failure.
            if (!j.report.loadFromFile(folder + "/" + name + ".fr3"))
                throw report::ReportError(j.report.errorText());
            const report::PreparedReport pages = j.report.prepare();
            QString error;
            // PNG export writes one file per page. Earlier pages for this name are deleted first,
            // so a run with fewer pages leaves no leftover files.
            for (const QString &old : QDir(out).entryList({name + "_*.png"}))
                QFile::remove(out + "/" + old);
            const QStringList files = report::exportPng(pages, out + "/" + name, 100, &error);
            report::exportText(pages, out + "/" + name + ".txt");
            // An empty PNG list counts as failure even without an error text, and the PDF is then
            // not attempted because `||` short-circuits. The text export result is not checked.
            if (files.isEmpty() || !report::exportPdf(pages, out + "/" + name + ".pdf", &error))
                throw report::ReportError(error);
            // Prints the template name padded to 28 columns and its page count.
            std::printf("%-28s %d sayfa\n", qPrintable(name), int(pages.pages.size()));
        } catch (const report::ReportError &e) {
            // Report-side failures and database failures are counted alike; any other exception
            // type leaves main uncaught.
            ++failures;
            std::printf("%-28s HATA: %s\n", qPrintable(name), qPrintable(e.message()));
        } catch (const db::DbError &e) {
            ++failures;
            std::printf("%-28s VERİ HATASI: %s\n", qPrintable(name), qPrintable(e.text()));
        }
        std::fflush(stdout);
    }
    // Returns 1 if any template failed, otherwise 0.
    return failures ? 1 : 0;
}
