/*
 * Fills an empty company database with a sample company whose contents depend only on `today` and
 * the seed. Builder plans everything in memory first: planAccounts creates the account cards,
 * planMovements creates each account's history (charges, payments, papers, reconciliations,
 * invoices with lines), and numberDocuments numbers the documents in date order. All values come
 * from one Random, drawn in a fixed order, so the same inputs always give the same rows. Amounts
 * are whole kuruş until they are written. fillDemoData writes groups, accounts, stock cards,
 * movements and lines in one transaction and commits. spreadPaperStates then moves the written
 * papers through portfolio actions.
 */
#include "DemoData.h"

#include "Portfolio.h"

#include "Database.h"
#include "DbError.h"
#include "Decimal.h"
#include "Query.h"
#include "Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <vector>

namespace setup {
namespace {

// Every table below holds UTF-8 literals with Turkish letters. All comparisons with kinds and
// names go through this conversion, so a literal typed in another encoding would never match.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// SplitMix64. <random>'s distributions differ between standard libraries, so
// the sample data draws its numbers from this to come out the same everywhere.
class Random
{
public:
    // The seed is mixed into a fixed starting state, so equal seeds replay the same sequence and
    // different seeds give different sequences.
    explicit Random(quint32 seed) : m_state(0x2545F4914F6CDD1Dull ^ (quint64(seed) << 17) ^ seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from lo to hi, both included.
    qint64 range(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    // Narrows range to int; every caller passes bounds that fit in an int.
    int between(int lo, int hi) { return int(range(lo, hi)); }
    // Compares a draw from 0..99 against the percent: chance(20) is true for 20 of the 100 values,
    // chance(0) is never true and chance(100) is always true.
    bool chance(int percent) { return between(0, 99) < percent; }
    template <typename T, size_t N>
    const T &pick(const T (&items)[N])
    {
        // Picks uniformly from a fixed-size array; N comes from the array type, so a table can
        // grow without any change here.
        return items[between(0, int(N) - 1)];
    }
    template <typename T>
    void shuffle(std::vector<T> &items)
    {
        // Fisher–Yates from the back: position i-1 swaps with a random index in 0..i-1. Vectors
        // with zero or one element are left as they are.
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[size_t(range(0, qint64(i) - 1))]);
    }

private:
    quint64 m_state;
};

// Amounts are planned in kuruş (hundredths of a lira).
constexpr qint64 TL = 100;

// Converts kuruş to a two-place decimal: 123456 becomes 1234.56.
QVariant money(qint64 kurus)
{
    return QVariant::fromValue(db::Decimal(kurus, 2));
}

// An empty field is written as NULL rather than as an empty string, so blank card and movement
// fields stay null in the database.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// ---------------------------------------------------------------- fixed tables

const char *const kMonths[] = {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran",
                               "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};

// The kinds that ensureEveryKind makes appear at least once. Each entry must be spelled exactly as
// the kinds in the weight tables and in the movements.
const char *const kAllKinds[] = {"ALIŞ", "AÇIK HESAP", "DEKONT", "DEVİR", "FATURA", "HAVALE", "KREDİ KARTI",
                                 "MASRAF", "MUTABAKAT", "NAKİT", "PEŞİNAT", "POLİÇE", "SATIŞ", "SENET",
                                 "TAKSİT", "VADE FARKI", "ÇEK", "İADE", "İŞÇİLİK", "MAKBUZ"};

struct District
{
    const char *il;
    const char *ilce;
    const char *areaCode;
    const char *quarters[3];
};

// Each AccountSeed.district must equal "il/ilçe" from a row here, character for character.
// planAccounts asserts that it finds a match.
const District kDistricts[] = {
    {"İstanbul", "Kadıköy", "0216", {"Caferağa Mah.", "Fenerbahçe Mah.", "Koşuyolu Mah."}},
    {"İstanbul", "Beşiktaş", "0212", {"Sinanpaşa Mah.", "Levent Mah.", "Etiler Mah."}},
    {"İstanbul", "Şişli", "0212", {"Mecidiyeköy Mah.", "Esentepe Mah.", "Fulya Mah."}},
    {"İstanbul", "Üsküdar", "0216", {"Altunizade Mah.", "Acıbadem Mah.", "Kuzguncuk Mah."}},
    {"İstanbul", "Ümraniye", "0216", {"Çakmak Mah.", "Esenşehir Mah.", "Atatürk Mah."}},
    {"İstanbul", "Bağcılar", "0212", {"Güneşli Mah.", "Yenimahalle Mah.", "Mahmutbey Mah."}},
    {"İstanbul", "Fatih", "0212", {"Aksaray Mah.", "Balat Mah.", "Süleymaniye Mah."}},
    {"İstanbul", "Esenyurt", "0212", {"Namık Kemal Mah.", "Örnek Mah.", "Cumhuriyet Mah."}},
    {"İstanbul", "Pendik", "0216", {"Kurtköy Mah.", "Yenişehir Mah.", "Çamçeşme Mah."}},
    {"İstanbul", "Bakırköy", "0212", {"Zeytinlik Mah.", "Şenlikköy Mah.", "Osmaniye Mah."}},
    {"İstanbul", "Sarıyer", "0212", {"Maslak Mah.", "İstinye Mah.", "Tarabya Mah."}},
    {"İstanbul", "Maltepe", "0216", {"Bağlarbaşı Mah.", "İdealtepe Mah.", "Küçükyalı Mah."}},
    {"İstanbul", "Ataşehir", "0216", {"Barbaros Mah.", "Küçükbakkalköy Mah.", "İçerenköy Mah."}},
    {"İstanbul", "Tuzla", "0216", {"Aydınlı Mah.", "İçmeler Mah.", "Orhanlı Mah."}},
    {"İstanbul", "Bayrampaşa", "0212", {"Yıldırım Mah.", "Kartaltepe Mah.", "Muratpaşa Mah."}},
    {"Ankara", "Çankaya", "0312", {"Kızılay Mah.", "Çukurambar Mah.", "Bahçelievler Mah."}},
    {"Ankara", "Yenimahalle", "0312", {"Ostim OSB Mah.", "Demetevler Mah.", "Batıkent Mah."}},
    {"Ankara", "Keçiören", "0312", {"Etlik Mah.", "Kalaba Mah.", "Aktepe Mah."}},
    {"Ankara", "Etimesgut", "0312", {"Eryaman Mah.", "Elvan Mah.", "Bağlıca Mah."}},
    {"Ankara", "Mamak", "0312", {"Abidinpaşa Mah.", "Kutlu Mah.", "Tuzluçayır Mah."}},
    {"Ankara", "Altındağ", "0312", {"Ulus Mah.", "Siteler Mah.", "Hacı Bayram Mah."}},
    {"Ankara", "Gölbaşı", "0312", {"İncek Mah.", "Bahçelievler Mah.", "Karşıyaka Mah."}},
    {"İzmir", "Karşıyaka", "0232", {"Bostanlı Mah.", "Mavişehir Mah.", "Alaybey Mah."}},
    {"İzmir", "Bornova", "0232", {"Kazımdirik Mah.", "Erzene Mah.", "Işıklar Mah."}},
    {"İzmir", "Konak", "0232", {"Alsancak Mah.", "Kemeraltı Mah.", "Göztepe Mah."}},
    {"İzmir", "Menemen", "0232", {"Ulukent Mah.", "Asarlık Mah.", "Seyrek Mah."}},
    {"İzmir", "Çiğli", "0232", {"Atatürk OSB Mah.", "Ataşehir Mah.", "Egekent Mah."}},
    {"İzmir", "Buca", "0232", {"Şirinyer Mah.", "Kuruçeşme Mah.", "Dumlupınar Mah."}},
    {"İzmir", "Bayraklı", "0232", {"Mansuroğlu Mah.", "Adalet Mah.", "Osmangazi Mah."}},
    {"Bursa", "Nilüfer", "0224", {"Görükle Mah.", "Özlüce Mah.", "Fethiye Mah."}},
    {"Bursa", "Osmangazi", "0224", {"Çekirge Mah.", "Demirtaş Mah.", "Hamitler Mah."}},
    {"Kocaeli", "Gebze", "0262", {"Güzeller Mah.", "Tatlıkuyu Mah.", "Osman Yılmaz Mah."}},
    {"Kocaeli", "İzmit", "0262", {"Yahyakaptan Mah.", "Kozluk Mah.", "Ömerağa Mah."}},
    {"Kocaeli", "Dilovası", "0262", {"Tavşancıl Mah.", "Diliskelesi Mah.", "Orhangazi Mah."}},
    {"Adana", "Seyhan", "0322", {"Reşatbey Mah.", "Ziyapaşa Mah.", "Cemalpaşa Mah."}},
    {"Konya", "Selçuklu", "0332", {"Bosna Hersek Mah.", "Feritpaşa Mah.", "Sancak Mah."}},
    {"Kayseri", "Melikgazi", "0352", {"Sahabiye Mah.", "Gesi Fatih Mah.", "Esentepe Mah."}},
    {"Eskişehir", "Odunpazarı", "0222", {"Vişnelik Mah.", "Akarbaşı Mah.", "Büyükdere Mah."}},
    {"Antalya", "Muratpaşa", "0242", {"Lara Mah.", "Şirinyalı Mah.", "Fener Mah."}},
};

const char *const kStreets[] = {"Atatürk Cad.", "Cumhuriyet Cad.", "İnönü Cad.", "Gazi Bulvarı", "Fevzi Çakmak Sok.",
                                "Şehit Mehmet Sok.", "Gül Sok.", "Menekşe Sok.", "Çınar Sok.", "Ihlamur Sok.",
                                "Özgürlük Cad.", "İstiklal Cad.", "Barış Sok.", "Kültür Sok.", "Söğüt Sok.",
                                "Ergenekon Cad.", "Uğur Mumcu Cad.", "Öğretmenler Cad."};

const char *const kBuildings[] = {"Kat: 2 Daire: 5", "Kat: 4 Daire: 11", "Zemin Kat", "B Blok Kat: 3",
                                  "Sanayi Sitesi 4. Blok", "Yıldız İş Merkezi Kat: 6", "Güneş Plaza No: 14",
                                  "Çarşı İçi Dükkan 7"};

const char *const kFirstNames[] = {"Ahmet", "Mehmet", "Ayşe", "Fatma", "Mustafa", "Emine", "Hüseyin", "Zeynep",
                                   "İsmail", "Elif", "Ömer", "Şule", "Çağrı", "Gökhan", "Özge", "Ümit",
                                   "Serkan", "Büşra", "Tuğba", "Burak", "Sevgi", "İlker", "Işıl", "Şebnem",
                                   "Cengiz", "Derya", "Hülya", "Kemal", "Oğuz", "Ülkü"};

const char *const kLastNames[] = {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk",
                                  "Aydın", "Özdemir", "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara",
                                  "Koç", "Kurt", "Özkan", "Şimşek", "Güneş", "Aksoy", "Tekin", "Uçar",
                                  "Ünal", "Işık", "Çakır", "Polat", "Güler", "Erdem"};

const char *const kGsmPrefixes[] = {"0532", "0533", "0535", "0536", "0542", "0543", "0505",
                                    "0506", "0544", "0555", "0507", "0530", "0541", "0546"};

struct Bank
{
    const char *name;
    const char *code; // five-digit bank code of the IBAN
};

// The first four names are repeated in spreadPaperStates' bank list, so the bank names stay
// consistent between the two.
const Bank kBanks[] = {{"Ziraat Bankası", "00010"}, {"İş Bankası", "00064"}, {"Garanti BBVA", "00062"},
                       {"Akbank", "00046"}, {"Yapı Kredi", "00067"}};

const char *const kAccountNotes[] = {
    "Ödemelerini genellikle ay sonunda havale ile yapar.",
    "Yıllık anlaşma gereği tüm siparişlerde %5 iskonto uygulanır.",
    "Sevkiyatlar depoya 08:00-17:00 arasında kabul edilir.\nİrsaliye ile birlikte fatura gönderilmeli.",
    "Çek ile ödemelerde vade en fazla 90 gündür.",
    "Yetkili kişi değişti, yeni iletişim bilgileri işlendi.",
    "Bayram öncesi sipariş yoğunluğu olur, stok önceden hazırlanmalı.",
};

const char *const kMovementNotes[] = {
    "Çek arkası kaşeli ve imzalı olarak teslim alındı.",
    "Ödeme ay sonunda yapılacak, müşteri ile telefonda görüşüldü.",
    "Fatura bedelinin kalanı gelecek ay tahsil edilecek.",
    "Senet aslı kasada, fotokopisi dosyasında.",
    "Banka dekontu e-posta ile gönderildi.",
    "Tutar mutabakat mektubu ile teyit edildi.",
};

const char *const kSpecialCodes1[] = {"Merkez", "Şube-1", "Şube-2"};
const char *const kSpecialCodes2[] = {"Kampanya", "Proje", "Bayi", "İhale"};
const char *const kSpecialCodes3[] = {"Ahmet K.", "Serap Ö.", "İlker Ş.", "Gül Ç."};

// ---------------------------------------------------------------- groups and accounts

struct GroupSeed
{
    const char *name;
    // A parent must come earlier in kGroups than its children, because fillDemoData looks up the
    // parent's key among the groups already inserted.
    int parent;             // index in kGroups, -1 for the top level
    // Top-level groups with a null prefix have no accounts of their own; every AccountSeed must
    // point at a group that has a prefix.
    const char *codePrefix; // account codes of a leaf group
};

const GroupSeed kGroups[] = {
    {"Müşteriler", -1, nullptr},
    {"İstanbul Müşterileri", 0, "120.01"},
    {"Ankara Müşterileri", 0, "120.02"},
    {"İzmir Müşterileri", 0, "120.03"},
    {"Tedarikçiler", -1, nullptr},
    {"Hammadde Tedarikçileri", 4, "320.01"},
    {"Hizmet Sağlayıcılar", 4, "320.02"},
    {"Personel", -1, "335.01"},
    {"Diğer", -1, "336.01"},
};
// These indices follow the order of kGroups and must be changed with it.
constexpr int kServiceGroup = 6;
constexpr int kPersonnelGroup = 7;
constexpr int kOtherGroup = 8;

// Customers owe us (their usual side is debit), suppliers and personnel are
// owed by us (credit).
enum class Role { Customer, Supplier, Employee };

struct AccountSeed
{
    int group;
    const char *name;
    const char *district; // "İl/İlçe"
    Role role;
    // A person gets an eleven-digit identity number, a name-based e-mail, and a landline only half
    // the time. A person also gets no second phone, fax or contact.
    bool person = false;
    bool idle = false; // an account without movements
    // Accounts that are neither trade partners nor staff have one kind of charge of their own.
    const char *chargeKind = nullptr;
    const char *chargeText = nullptr;
    // Whole lira; addCharge multiplies by TL to get kuruş.
    int chargeFrom = 0; // lira
    int chargeTo = 0;
};

// The order within a group fixes each account's code number (.001, .002, ...) and the order in
// which cards are inserted.
const AccountSeed kAccounts[] = {
    {1, "Yıldız Tekstil Ltd. Şti.", "İstanbul/Bağcılar", Role::Customer},
    {1, "Özkan Gıda San. ve Tic. A.Ş.", "İstanbul/Ümraniye", Role::Customer},
    {1, "Çağlar İnşaat", "İstanbul/Kadıköy", Role::Customer},
    {1, "Şahin Oto Yedek Parça", "İstanbul/Bayrampaşa", Role::Customer},
    {1, "Güneş Kırtasiye", "İstanbul/Beşiktaş", Role::Customer},
    {1, "Işık Elektrik", "İstanbul/Şişli", Role::Customer},
    {1, "Ünal Mobilya Dekorasyon Ltd. Şti.", "İstanbul/Üsküdar", Role::Customer},
    {1, "Cem Bilişim Hizmetleri", "İstanbul/Ataşehir", Role::Customer},
    {1, "İnci Kuyumculuk", "İstanbul/Fatih", Role::Customer},
    {1, "Sönmez Ambalaj San. ve Tic. Ltd. Şti.", "İstanbul/Esenyurt", Role::Customer},
    {1, "Öztürk Hırdavat", "İstanbul/Pendik", Role::Customer},
    {1, "Uğur Züccaciye", "İstanbul/Bakırköy", Role::Customer},
    {1, "Deniz Çiçekçilik", "İstanbul/Sarıyer", Role::Customer},
    {1, "Ayşe Kılıç", "İstanbul/Maltepe", Role::Customer, true},
    {1, "Ekin Yapı Market", "İstanbul/Tuzla", Role::Customer},
    {2, "Şimşek Elektronik Ltd. Şti.", "Ankara/Çankaya", Role::Customer},
    {2, "Irmak Temizlik Ürünleri", "Ankara/Yenimahalle", Role::Customer},
    {2, "Çelik Metal İşleme San.", "Ankara/Etimesgut", Role::Customer},
    {2, "Kara Kuruyemiş", "Ankara/Keçiören", Role::Customer},
    {2, "Ömer Faruk Doğan", "Ankara/Mamak", Role::Customer, true},
    {2, "Başkent Büro Malzemeleri A.Ş.", "Ankara/Çankaya", Role::Customer},
    {2, "Üstün Medikal", "Ankara/Altındağ", Role::Customer},
    {2, "Gökçe Optik", "Ankara/Etimesgut", Role::Customer},
    {2, "Ilgaz Turizm Ltd. Şti.", "Ankara/Gölbaşı", Role::Customer},
    {3, "Ege Zeytincilik A.Ş.", "İzmir/Karşıyaka", Role::Customer},
    {3, "Şenol Eczanesi", "İzmir/Bornova", Role::Customer},
    {3, "Çınar Restoran", "İzmir/Konak", Role::Customer},
    {3, "Özdemir Tarım Ürünleri", "İzmir/Menemen", Role::Customer},
    {3, "İpek Butik", "İzmir/Karşıyaka", Role::Customer},
    {3, "Aydın Boya Kimya San. ve Tic. Ltd. Şti.", "İzmir/Çiğli", Role::Customer},
    {3, "Ulaş Kafe", "İzmir/Buca", Role::Customer},
    {3, "Öncü Soğutma Sistemleri", "İzmir/Bayraklı", Role::Customer},
    {5, "Kocaeli Demir Çelik Ticaret A.Ş.", "Kocaeli/Gebze", Role::Supplier},
    {5, "Nilüfer İplik San. ve Tic. A.Ş.", "Bursa/Nilüfer", Role::Supplier},
    {5, "Çukurova Pamuk Ltd. Şti.", "Adana/Seyhan", Role::Supplier},
    {5, "Şeker Kimya Hammaddeleri", "Kocaeli/Dilovası", Role::Supplier},
    {5, "Özer Plastik Granül San.", "İstanbul/Tuzla", Role::Supplier},
    {5, "İç Anadolu Un Sanayi A.Ş.", "Konya/Selçuklu", Role::Supplier},
    {5, "Ulusoy Kağıt ve Karton", "Bursa/Osmangazi", Role::Supplier},
    {5, "Gürsoy Alüminyum Profil", "Kayseri/Melikgazi", Role::Supplier},
    {5, "Işıklar Cam San. Ltd. Şti.", "Eskişehir/Odunpazarı", Role::Supplier},
    {5, "Akdeniz Ambalaj Malzemeleri", "Antalya/Muratpaşa", Role::Supplier},
    {6, "Hızlı Kargo ve Lojistik A.Ş.", "İstanbul/Esenyurt", Role::Supplier},
    {6, "Öz Güven Güvenlik Hizmetleri", "Ankara/Çankaya", Role::Supplier},
    {6, "Şirin Temizlik Hizmetleri", "İstanbul/Kadıköy", Role::Supplier},
    {6, "Çözüm Mali Müşavirlik", "Bursa/Nilüfer", Role::Supplier},
    {6, "İlke Reklam Ajansı", "İzmir/Konak", Role::Supplier},
    {6, "Ümit Nakliyat", "Kocaeli/İzmit", Role::Supplier},
    {6, "Sağlam Bilgisayar Teknik Servis", "Ankara/Yenimahalle", Role::Supplier},
    {7, "Mehmet Yılmaz", "İstanbul/Kadıköy", Role::Employee, true},
    {7, "Şükrü Aksoy", "İstanbul/Ümraniye", Role::Employee, true},
    {7, "İbrahim Çetin", "İstanbul/Pendik", Role::Employee, true},
    {7, "Gülşen Aydın", "İstanbul/Maltepe", Role::Employee, true},
    {7, "Özlem Koç", "İstanbul/Ataşehir", Role::Employee, true},
    {7, "Çiğdem Arslan", "İstanbul/Üsküdar", Role::Employee, true},
    {8, "Hüseyin Şen (İşyeri Kirası)", "İstanbul/Kadıköy", Role::Supplier, true, false,
     "FATURA", "{ay} ayı işyeri kirası", 35000, 35000},
    {8, "Ünlü Sigorta Aracılık Hizmetleri", "İstanbul/Şişli", Role::Supplier, false, false,
     "FATURA", "İşyeri ve araç sigorta primi", 4000, 25000},
    {8, "Ali Rıza Yücel (Ortak)", "Ankara/Çankaya", Role::Customer, true, false,
     "DEKONT", "Ortak cari hesabına virman", 5000, 40000},
    {8, "Işıl Danışmanlık", "İzmir/Bornova", Role::Customer, false, false,
     "FATURA", "{ay} ayı danışmanlık hizmet bedeli", 7500, 30000},
    {8, "Çevre Yapı Kooperatifi", "Bursa/Nilüfer", Role::Supplier, false, true},
};

// ---------------------------------------------------------------- stock

struct StockSeed
{
    const char *code;
    const char *name;
    int vat;
    const char *unit;
    // 785'500000 is 785.50 lira; it is written as a six-place decimal.
    qint64 priceMicros; // unit price in millionths of a lira
    int vatMode;        // 1 price without VAT, 2 with VAT
    const char *category;
};

const StockSeed kStock[] = {
    {"STK-001", "A4 Fotokopi Kağıdı 80 gr (5'li)", 20, "Koli", 785'500000, 1, "Kırtasiye"},
    {"STK-002", "Çelik Vida 4x40", 20, "Adet", 1'237500, 1, "Hırdavat"},
    {"STK-003", "Galvaniz Somun M8", 20, "Adet", 462500, 1, "Hırdavat"},
    {"STK-004", "Bakır Kablo NYA 2,5 mm²", 20, "Metre", 18'450000, 1, "Elektrik"},
    {"STK-005", "Alüminyum Profil 40x40", 20, "Metre", 212'750000, 1, "Yapı"},
    {"STK-006", "Portland Çimento", 20, "Kg", 3'125000, 1, "Yapı"},
    {"STK-007", "Nitril İş Eldiveni", 20, "Adet", 24'900000, 2, "İş Güvenliği"},
    {"STK-008", "Döner Ofis Koltuğu", 20, "Adet", 4'850'000000, 2, "Mobilya"},
    {"STK-009", "LED Ampul 9W E27", 20, "Adet", 42'990000, 2, "Elektrik"},
    {"STK-010", "Buğday Unu Tip 550", 1, "Kg", 14'750000, 1, "Gıda"},
    {"STK-011", "Toz Şeker", 1, "Kg", 32'400000, 1, "Gıda"},
    {"STK-012", "Sızma Zeytinyağı 5 Lt", 10, "Adet", 1'189'000000, 2, "Gıda"},
    {"STK-013", "Pamuk İpliği Ne 30/1", 10, "Kg", 168'335000, 1, "Tekstil"},
    {"STK-014", "İç Cephe Plastik Boya 15 Lt", 20, "Adet", 1'465'000000, 1, "Yapı"},
    {"STK-015", "Kurşun Kalem HB (144'lü)", 20, "Koli", 1'036'800000, 1, "Kırtasiye"},
};
// Indices into kStock; they must follow the table's order.
constexpr int kFlourCard = 9;  // STK-010, 1 % VAT
constexpr int kCableCard = 3;  // STK-004, 20 % VAT

// Invoice lines typed without a stock card.
const StockSeed kTypedItems[] = {
    {"HZM-001", "Montaj İşçiliği", 20, "Saat", 650'000000, 1, nullptr},
    {"HZM-002", "Nakliye Bedeli", 20, "Adet", 2'500'000000, 1, nullptr},
    {"HZM-003", "Kurulum ve Eğitim Hizmeti", 20, "Saat", 900'000000, 2, nullptr},
    {"", "Ambalaj Gideri", 20, "Adet", 125'500000, 1, nullptr},
};

// ---------------------------------------------------------------- movement kinds

struct KindWeight
{
    const char *kind;
    // Weights are relative. A kind's share is its weight over the list total, e.g. ALIŞ 38 of 88
    // in kSupplierCharges.
    int weight;
};

// "Charges" move an account in its usual direction (a sale to a customer, a
// purchase from a supplier, wages owed to an employee), "payments" the other way.
const KindWeight kCustomerCharges[] = {{"SATIŞ", 30}, {"FATURA", 24}, {"AÇIK HESAP", 14}, {"İŞÇİLİK", 6},
                                       {"VADE FARKI", 4}, {"MASRAF", 4}, {"DEKONT", 3}};
const KindWeight kCustomerPayments[] = {{"HAVALE", 22}, {"NAKİT", 16}, {"ÇEK", 15}, {"KREDİ KARTI", 10},
                                        {"SENET", 8},   {"MAKBUZ", 6}, {"TAKSİT", 6}, {"İADE", 5},
                                        {"PEŞİNAT", 4}, {"POLİÇE", 3}, {"DEKONT", 3}};
const KindWeight kSupplierCharges[] = {{"ALIŞ", 38}, {"FATURA", 24}, {"AÇIK HESAP", 10}, {"MASRAF", 6},
                                       {"İŞÇİLİK", 5}, {"VADE FARKI", 3}, {"DEKONT", 3}};
const KindWeight kSupplierPayments[] = {{"HAVALE", 25}, {"ÇEK", 20}, {"NAKİT", 12}, {"SENET", 8},
                                        {"TAKSİT", 6},  {"KREDİ KARTI", 6}, {"İADE", 6}, {"PEŞİNAT", 4},
                                        {"POLİÇE", 4},  {"MAKBUZ", 3}, {"DEKONT", 3}};
const KindWeight kServiceCharges[] = {{"FATURA", 60}, {"MASRAF", 12}, {"İŞÇİLİK", 10}, {"AÇIK HESAP", 8},
                                      {"VADE FARKI", 5}, {"DEKONT", 5}};
const KindWeight kEmployeeCharges[] = {{"İŞÇİLİK", 80}, {"MASRAF", 20}};
const KindWeight kEmployeePayments[] = {{"HAVALE", 50}, {"NAKİT", 30}, {"DEKONT", 20}};

template <size_t N>
bool listed(const KindWeight (&list)[N], const QString &kind)
{
    // ensureEveryKind uses this to decide whether a missing kind is a customer charge, a supplier
    // charge or a payment.
    return std::any_of(std::begin(list), std::end(list), [&](const KindWeight &k) { return kind == u8(k.kind); });
}

struct Wording
{
    Role role;
    bool charge;
    const char *kind;
    // Up to three texts; the first nullptr ends the list, so the first entry must never be null.
    const char *texts[3];
};

// {ay} is the month of the movement, {yil} its year.
const Wording kWordings[] = {
    {Role::Customer, true, "SATIŞ", {"{ay} ayı satış faturası", "Toptan mal satışı", "Perakende satış"}},
    {Role::Customer, true, "FATURA", {"{ay} ayı satış faturası", "Satış faturası", "Sipariş teslim faturası"}},
    {Role::Customer, true, "AÇIK HESAP", {"Açık hesap satış", "Veresiye mal teslimi", nullptr}},
    {Role::Customer, true, "İŞÇİLİK", {"Montaj işçiliği", "Servis işçilik bedeli", nullptr}},
    {Role::Customer, true, "VADE FARKI", {"Geciken ödeme vade farkı", "{ay} ayı vade farkı faturası", nullptr}},
    {Role::Customer, true, "MASRAF", {"Nakliye masrafı yansıtma", "Kargo masrafı", nullptr}},
    {Role::Customer, true, "DEKONT", {"Borç dekontu", "Virman dekontu", nullptr}},
    {Role::Customer, true, "DEVİR", {"Önceki dönemden devir", nullptr, nullptr}},
    {Role::Customer, false, "HAVALE", {"Havale ile tahsilat", "EFT ile tahsilat", nullptr}},
    {Role::Customer, false, "NAKİT", {"Nakit tahsilat", "Kasaya nakit tahsilat", nullptr}},
    {Role::Customer, false, "ÇEK", {"Çek ile tahsilat", "Müşteri çeki alındı", nullptr}},
    {Role::Customer, false, "KREDİ KARTI", {"Kredi kartı ile tahsilat", "POS tahsilatı", nullptr}},
    {Role::Customer, false, "SENET", {"Senet ile tahsilat", "Senet alındı", nullptr}},
    {Role::Customer, false, "MAKBUZ", {"Tahsilat makbuzu", nullptr, nullptr}},
    {Role::Customer, false, "TAKSİT", {"{ay} ayı taksit tahsilatı", "Taksit tahsilatı", nullptr}},
    {Role::Customer, false, "İADE", {"Satış iadesi", "İade faturası", nullptr}},
    {Role::Customer, false, "PEŞİNAT", {"Sipariş peşinatı", "Peşinat tahsilatı", nullptr}},
    {Role::Customer, false, "POLİÇE", {"Poliçe ile tahsilat", nullptr, nullptr}},
    {Role::Customer, false, "DEKONT", {"Alacak dekontu", nullptr, nullptr}},
    {Role::Supplier, true, "ALIŞ", {"{ay} ayı alış faturası", "Hammadde alışı", "Mal alışı"}},
    {Role::Supplier, true, "FATURA", {"{ay} ayı hizmet faturası", "Gelen fatura", nullptr}},
    {Role::Supplier, true, "AÇIK HESAP", {"Açık hesap alış", nullptr, nullptr}},
    {Role::Supplier, true, "MASRAF", {"Nakliye masrafı", "Gümrük masrafı", nullptr}},
    {Role::Supplier, true, "İŞÇİLİK", {"Fason işçilik bedeli", nullptr, nullptr}},
    {Role::Supplier, true, "VADE FARKI", {"Vade farkı faturası", nullptr, nullptr}},
    {Role::Supplier, true, "DEKONT", {"Alacak dekontu", nullptr, nullptr}},
    {Role::Supplier, true, "DEVİR", {"Önceki dönemden devir", nullptr, nullptr}},
    {Role::Supplier, false, "HAVALE", {"Havale ile ödeme", "EFT ile ödeme", nullptr}},
    {Role::Supplier, false, "ÇEK", {"Çek ile ödeme", "Müşteri çeki ciro edildi", nullptr}},
    {Role::Supplier, false, "NAKİT", {"Nakit ödeme", nullptr, nullptr}},
    {Role::Supplier, false, "SENET", {"Senet ile ödeme", nullptr, nullptr}},
    {Role::Supplier, false, "TAKSİT", {"{ay} ayı taksit ödemesi", nullptr, nullptr}},
    {Role::Supplier, false, "KREDİ KARTI", {"Kredi kartı ile ödeme", nullptr, nullptr}},
    {Role::Supplier, false, "İADE", {"Alış iadesi", "İade faturası", nullptr}},
    {Role::Supplier, false, "PEŞİNAT", {"Sipariş avansı", "Peşinat ödemesi", nullptr}},
    {Role::Supplier, false, "POLİÇE", {"Poliçe ile ödeme", nullptr, nullptr}},
    {Role::Supplier, false, "MAKBUZ", {"Ödeme makbuzu", nullptr, nullptr}},
    {Role::Supplier, false, "DEKONT", {"Borç dekontu", nullptr, nullptr}},
    {Role::Employee, true, "İŞÇİLİK", {"{ay} ayı ücret tahakkuku", nullptr, nullptr}},
    {Role::Employee, true, "MASRAF", {"Yol ve yemek masrafı", "Personel masraf beyanı", nullptr}},
    {Role::Employee, false, "HAVALE", {"{ay} ayı maaş ödemesi", nullptr, nullptr}},
    {Role::Employee, false, "NAKİT", {"Maaş ödemesi", "Nakit ödeme", nullptr}},
    {Role::Employee, false, "DEKONT", {"Personel avansı", nullptr, nullptr}},
};

// ---------------------------------------------------------------- planned rows

struct Account
{
    const AccountSeed *seed = nullptr;
    const District *district = nullptr;
    QString name;
    QString code;
    qint64 id = 0;
    // A closed account gets a final payment that brings its balance to zero.
    bool closed = false;  // ends with debit equal to credit
    // addCharge raises this balance and addPayment lowers it. The payment rules draw at most what
    // is open, so the balance does not go below zero on those paths.
    qint64 balance = 0;   // kuruş, in the account's usual direction
    qint64 salary = 0;    // employees
    QString invoicePrefix; // suppliers number their invoices with it
    // Starts at a random 100..90000 and is raised by one for each supplier invoice that
    // numberDocuments numbers.
    qint64 invoiceNumber = 0;
    // card fields
    QString specialCode, phone1, phone2, fax, gsm, address1, address2, taxOffice, taxNumber;
    QString contact, email, web, notes;
};

struct Movement
{
    int account = 0;
    QDate date;
    QTime time;
    QString kind;
    // 'B' for debit and 'A' for credit, set by add from the role and charge flag; reconciliations
    // use '-'.
    char side = 'B';
    bool charge = true;
    // Invoices planned with lines are written with a null amount.
    qint64 amount = 0; // kuruş; an invoice's amount comes from its lines
    QString description;
    QString documentNo;
    QDate due;
    QString bank, branch, bankAccount, holder, ownOrEndorsed, endorser;
    QString code1, code2, code3;
    QString notes;
    // Non-negative only for invoices made by planInvoices; fillDemoData uses it to write the lines
    // after the movement.
    int invoice = -1; // index into the invoice lines
};

struct Line
{
    // Exactly one of card and typed is set: a stock card by index, or an item typed without a
    // card.
    int card = -1;                 // index into kStock, or -1
    const StockSeed *typed = nullptr;
    db::Decimal quantity;          // scale 4
    db::Decimal discount;          // percent, scale 4
    db::Decimal secondDiscount;    // percent, scale 4
};

// Normal slots become a charge or a payment. DueToday and DueSoon become a paper payment with a
// due date of today or within 10..90 days. Reconcile becomes a year-end reconciliation.
enum class Slot { Normal, DueToday, DueSoon, Reconcile };

// The calls must run in this order: planAccounts, planMovements, numberDocuments. Each one both
// reads what the previous one produced and continues the same random sequence, so any change in
// the order or number of draws changes all later data.
class Builder
{
public:
    Builder(const QDate &today, quint32 seed) : m_today(today), m_random(seed) {}

    void planAccounts();
    void planMovements();
    void numberDocuments();

    std::vector<Account> accounts;
    // Grows while timelines are planned. planMovements sorts it by date at the end, and
    // numberDocuments relies on that order.
    std::vector<Movement> movements;     // in date order once planned
    std::vector<std::vector<Line>> invoices;

private:
    const QDate m_today;
    Random m_random;
    const KindWeight &weighted(const KindWeight *list, size_t count);
    template <size_t N>
    QString pickKind(const KindWeight (&list)[N])
    {
        return u8(weighted(list, N).kind);
    }
    QString phone(const QString &areaCode);
    QString gsm();
    QString personName();
    QString taxNumber(bool person);
    QString iban(const Bank &bank);
    QString describe(Role role, bool charge, const QString &kind, const QDate &date);

    void planTimeline(int account, bool dueToday, bool dueSoon);
    Movement &add(int account, const QDate &date, const QString &kind, bool charge, qint64 amount);
    Movement &addCharge(int account, const QDate &date, QString kind = {});
    Movement &addPayment(int account, const QDate &date, QString kind, qint64 amount);
    void addReconciliation(int account, const QDate &date);
    void addBankDetails(Movement &m);
    qint64 chargeAmount(const Account &account, const QString &kind);
    qint64 paymentAmount(const Account &account, const QString &kind);
    void ensureEveryKind();
    void planInvoices();
    QDate someDate(int fromDaysAgo, int toDaysAgo);

    // Filled in planMovements before any timeline is planned, because addBankDetails draws third
    // parties from this list while timelines are built. Sorted by account index.
    std::vector<int> m_openCustomers; // neither closed nor idle
    std::vector<int> m_openSuppliers;
};

// Walks the cumulative weights. With kEmployeeCharges (80, 20) the draw is from 0..99: r = 85 is
// not below 80, becomes 5 and is below 20, so MASRAF is chosen.
const KindWeight &Builder::weighted(const KindWeight *list, size_t count)
{
    int total = 0;
    for (size_t i = 0; i < count; ++i)
        total += list[i].weight;
    int r = m_random.between(0, total - 1);
    for (size_t i = 0; i < count; ++i) {
        if (r < list[i].weight)
            return list[i];
        r -= list[i].weight;
    }
    return list[count - 1];
}

// An area code, three digits from 200..999 and two zero-padded pairs, e.g. "0216 345 07 89".
QString Builder::phone(const QString &areaCode)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(areaCode)
        .arg(m_random.between(200, 999))
        .arg(m_random.between(0, 99), 2, 10, QLatin1Char('0'))
        .arg(m_random.between(0, 99), 2, 10, QLatin1Char('0'));
}

QString Builder::gsm()
{
    // A mobile prefix is used in place of an area code, in the same format.
    return phone(u8(m_random.pick(kGsmPrefixes)));
}

QString Builder::personName()
{
    return u8(m_random.pick(kFirstNames)) + u' ' + u8(m_random.pick(kLastNames));
}

// Ten digits for a company; eleven for a person (the identity number, with its check digits).
QString Builder::taxNumber(bool person)
{
    // Company numbers are ten digits with a non-zero first digit.
    if (!person)
        return QString::number(m_random.range(1000000000, 9999999999));
    int d[11];
    // The first digit is never zero.
    d[0] = m_random.between(1, 9);
    for (int i = 1; i < 9; ++i)
        d[i] = m_random.between(0, 9);
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // The tenth digit comes from the odd- and even-placed sums. For 1..9: odd 25, even 20, (175 −
    // 20) mod 10 = 5. The double modulo keeps the result 0..9 when the difference is negative.
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    // The last digit is the sum of the first ten mod 10: 45 + 5 = 50 gives 0, so the number is
    // 12345678950.
    d[10] = sum % 10;
    QString text;
    for (int digit : d)
        text += QChar(u'0' + digit);
    return text;
}

// A Turkish IBAN with valid check digits, written in groups of four.
QString Builder::iban(const Bank &bank)
{
    // The BBAN is the five-digit bank code, one zero digit and sixteen random digits: 22 digits.
    QString bban = QLatin1String(bank.code) + u'0';
    for (int i = 0; i < 16; ++i)
        bban += QChar(u'0' + m_random.between(0, 9));
    int remainder = 0;
    // Computes the mod-97 remainder one digit at a time, so the long number never has to fit in an
    // integer; the remainder stays below 97.
    for (QChar c : bban + QStringLiteral("292700")) // "TR00" moved to the end, letters as numbers
        remainder = (remainder * 10 + c.digitValue()) % 97;
    // The check digits are 98 minus the remainder, padded to two digits, which gives the standard
    // IBAN mod-97 check.
    const QString raw = QStringLiteral("TR%1").arg(98 - remainder, 2, 10, QLatin1Char('0')) + bban;
    QStringList groups;
    // The 26 characters become six groups of four and a last group of two.
    for (int i = 0; i < raw.size(); i += 4)
        groups << raw.mid(i, 4);
    return groups.join(u' ');
}

// Uses the first wording with the same role, direction and kind, picking one of its non-null
// texts. {ay} becomes the month name and {yil} the year.
QString Builder::describe(Role role, bool charge, const QString &kind, const QDate &date)
{
    for (const Wording &w : kWordings) {
        if (w.role != role || w.charge != charge || kind != u8(w.kind))
            continue;
        int count = 0;
        while (count < 3 && w.texts[count])
            ++count;
        QString text = u8(w.texts[m_random.between(0, count - 1)]);
        text.replace(QStringLiteral("{ay}"), u8(kMonths[date.month() - 1]));
        text.replace(QStringLiteral("{yil}"), QString::number(date.year()));
        return text;
    }
    // With no wording, the kind itself is used with the rest of the word lowercased: MUTABAKAT
    // gives "Mutabakat". Callers such as addReconciliation overwrite the description afterwards.
    return kind.left(1) + kind.mid(1).toLower();
}

QDate Builder::someDate(int fromDaysAgo, int toDaysAgo)
{
    // The first argument is the older bound: someDate(700, 5) gives a date 5 to 700 days before
    // today.
    return m_today.addDays(-m_random.between(toDaysAgo, fromDaysAgo));
}

// ---------------------------------------------------------------- accounts

QString slug(const QString &name, int maxWords)
{
    static const QStringList stopWords = {QStringLiteral("Ltd."), QStringLiteral("Şti."), u8("A.Ş."),
                                          QStringLiteral("San."), QStringLiteral("ve"), QStringLiteral("Tic."),
                                          QStringLiteral("Ticaret")};
    // Drops a parenthesised suffix: "Hüseyin Şen (İşyeri Kirası)" is handled as "Hüseyin Şen".
    QString base = name.section(QStringLiteral(" ("), 0, 0);
    QString out;
    int words = 0;
    for (const QString &word : base.split(u' ', Qt::SkipEmptyParts)) {
        // Stops at the first legal-form word or after maxWords words. "Sönmez Ambalaj San. ve Tic.
        // Ltd. Şti." with two words gives "sonmezambalaj".
        if (stopWords.contains(word) || words == maxWords)
            break;
        ++words;
        for (QChar c : word) {
            switch (c.unicode()) {
            case u'ç': case u'Ç': out += u'c'; break;
            case u'ğ': case u'Ğ': out += u'g'; break;
            case u'ı': case u'I': case u'i': case u'İ': out += u'i'; break;
            case u'ö': case u'Ö': out += u'o'; break;
            case u'ş': case u'Ş': out += u's'; break;
            case u'ü': case u'Ü': out += u'u'; break;
            default:
                // Turkish letters are folded to ASCII by the cases above. Other non-ASCII
                // characters and punctuation are dropped; ASCII letters are lowercased and digits
                // kept.
                if (c.isLetterOrNumber() && c.unicode() < 128)
                    out += c.toLower();
            }
        }
    }
    return out;
}

void Builder::planAccounts()
{
    const char *const customerCodes[] = {"TOPTAN", "PERAKENDE", "BAYİ", "KURUMSAL"};
    // Counts accounts per group, so codes run 001, 002, ... within each group in kAccounts order.
    QHash<int, int> numberInGroup;
    for (const AccountSeed &seed : kAccounts) {
        Account a;
        a.seed = &seed;
        a.name = u8(seed.name);
        // Scans every district; if two rows matched, the last one would win.
        for (const District &d : kDistricts)
            if (u8(d.il) + u'/' + u8(d.ilce) == u8(seed.district))
                a.district = &d;
        Q_ASSERT(a.district);
        const District &d = *a.district;
        // The group prefix plus a three-digit running number: the third account of group 1 becomes
        // "120.01.003".
        a.code = QStringLiteral("%1.%2").arg(u8(kGroups[seed.group].codePrefix))
                     .arg(++numberInGroup[seed.group], 3, 10, QLatin1Char('0'));
        // The first three letters of the first word, in upper case: "Kocaeli Demir Çelik..." gives
        // "KOC".
        if (seed.role == Role::Supplier)
            a.invoicePrefix = slug(a.name, 1).left(3).toUpper();
        // Drawn for every account. Only supplier-role accounts use it, in numberDocuments, but the
        // draw happens for each account regardless.
        a.invoiceNumber = m_random.range(100, 90000);
        if (seed.role == Role::Employee)
            a.salary = m_random.range(22000, 45000) * TL;

        switch (seed.group) {
        case 5: a.specialCode = u8("HAMMADDE"); break;
        case kServiceGroup: a.specialCode = u8("HİZMET"); break;
        case kPersonnelGroup: a.specialCode = u8("PERSONEL"); break;
        case kOtherGroup: a.specialCode = u8("DİĞER"); break;
        // Customers get one of four trade codes at random; the other groups get a fixed code per
        // group.
        default: a.specialCode = u8(m_random.pick(customerCodes));
        }
        const QString area = u8(d.areaCode);
        a.gsm = gsm();
        // A company always gets the first landline; a person gets it half the time.
        if (!seed.person || m_random.chance(50))
            a.phone1 = phone(area);
        if (!seed.person) {
            if (m_random.chance(50))
                a.phone2 = phone(area);
            if (m_random.chance(50))
                a.fax = phone(area);
            a.contact = personName();
        }
        // A quarter of the account's district, a street and a house number 1..180.
        a.address1 = QStringLiteral("%1 %2 No: %3").arg(u8(m_random.pick(d.quarters)), u8(m_random.pick(kStreets)))
                         .arg(m_random.between(1, 180));
        if (m_random.chance(55))
            a.address2 = u8(m_random.pick(kBuildings));
        a.taxOffice = u8(d.ilce) + u8(" Vergi Dairesi");
        a.taxNumber = taxNumber(seed.person);
        if (seed.person) {
            // A person's e-mail is the folded first and last word of the name: "Ömer Faruk Doğan"
            // gives "omer.dogan@…", and the middle name is left out.
            const QStringList parts = a.name.section(QStringLiteral(" ("), 0, 0).split(u' ');
            a.email = slug(parts.first(), 1) + u'.' + slug(parts.last(), 1)
                      + (m_random.chance(50) ? QStringLiteral("@gmail.com") : QStringLiteral("@hotmail.com"));
        } else {
            // A company's domain is the first two folded words plus .com.tr, e.g.
            // "sonmezambalaj.com.tr"; the web address uses the same domain.
            const QString domain = slug(a.name, 2) + QStringLiteral(".com.tr");
            const char *const mailboxes[] = {"info", "muhasebe", "satis", "iletisim"};
            a.email = QLatin1String(m_random.pick(mailboxes)) + u'@' + domain;
            if (m_random.chance(75))
                a.web = QStringLiteral("www.") + domain;
        }
        accounts.push_back(a);
    }

    std::vector<size_t> order(accounts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A shuffled index list gives each of the six notes to a different account.
    m_random.shuffle(order);
    for (size_t i = 0; i < std::size(kAccountNotes); ++i)
        accounts[order[i]].notes = u8(kAccountNotes[i]);
}

// ---------------------------------------------------------------- movements

Movement &Builder::add(int account, const QDate &date, const QString &kind, bool charge, qint64 amount)
{
    // The returned reference points into `movements` and is valid only until the next push_back.
    // Callers must finish with it before adding another movement.
    const Account &a = accounts[size_t(account)];
    Movement m;
    m.account = account;
    m.date = date;
    // A time between 08:00:00 and 18:59:59, used for EKLEME_TARIH.
    m.time = QTime(m_random.between(8, 18), m_random.between(0, 59), m_random.between(0, 59));
    m.kind = kind;
    m.charge = charge;
    // A customer's charge is a debit and its payment a credit; for suppliers and employees it is
    // the other way round.
    const bool debit = (a.seed->role == Role::Customer) == charge;
    m.side = debit ? 'B' : 'A';
    m.amount = amount;
    m.description = describe(a.seed->role, charge, kind, date);
    if (m_random.chance(20))
        m.code1 = u8(m_random.pick(kSpecialCodes1));
    if (m_random.chance(12))
        m.code2 = u8(m_random.pick(kSpecialCodes2));
    // The third code is drawn only for customers.
    if (a.seed->role == Role::Customer && m_random.chance(25))
        m.code3 = u8(m_random.pick(kSpecialCodes3));
    if (m_random.chance(4))
        m.notes = u8(m_random.pick(kMovementNotes));
    movements.push_back(m);
    return movements.back();
}

qint64 Builder::chargeAmount(const Account &account, const QString &kind)
{
    if (kind == u8("VADE FARKI"))
        return m_random.range(150 * TL, 2500 * TL);
    if (kind == u8("MASRAF"))
        return m_random.range(250 * TL, 3500 * TL);
    if (kind == u8("İŞÇİLİK"))
        return account.seed->role == Role::Employee ? account.salary : m_random.range(1250 * TL, 12000 * TL);
    if (kind == u8("DEKONT"))
        return m_random.range(500 * TL, 10000 * TL);
    // Other kinds fall into size bands: 55 % up to 15,000 TL, 30 % 15,000..40,000 TL and 15 %
    // 40,000..85,000 TL.
    const int tier = m_random.between(0, 99);
    if (tier < 55)
        return m_random.range(1250 * TL, 15000 * TL);
    if (tier < 85)
        return m_random.range(15000 * TL, 40000 * TL);
    return m_random.range(40000 * TL, 85000 * TL);
}

// Part or all of what is open, at most some 85.000 TL at a time; cheques and
// notes in round thousands.
qint64 Builder::paymentAmount(const Account &account, const QString &kind)
{
    const qint64 balance = account.balance;
    // The cap is a random 60,000..85,000 TL in kuruş.
    const qint64 cap = m_random.range(60, 85) * 1000 * TL;
    const bool wholly = account.seed->role == Role::Employee ? m_random.chance(75) : m_random.chance(35);
    // A balance of at most the cap is paid whole if it is under 2,000 TL, or if the `wholly` draw
    // allows it (75 % for employees, 35 % otherwise).
    if (balance <= cap && (balance < 2000 * TL || wholly))
        return balance;
    const bool paper = kind == u8("ÇEK") || kind == u8("SENET") || kind == u8("POLİÇE");
    const qint64 step = paper ? 1000 * TL : 100 * TL;
    // Otherwise 25..85 % of the balance, at most the cap, rounded down to 100 TL, or 1,000 TL for
    // papers. Example: 10,000 TL open, 50 %, cheque gives 5,000 TL.
    const qint64 part = std::min(balance * m_random.between(25, 85) / 100, cap) / step * step;
    // If rounding leaves nothing, the whole balance is paid: 25 % of 2,000 TL is 500 TL, which
    // becomes 0 for a cheque, so 2,000 TL is paid.
    return part > 0 ? part : balance;
}

Movement &Builder::addCharge(int account, const QDate &date, QString kind)
{
    Account &a = accounts[size_t(account)];
    // An account with its own charge kind uses it when no kind is asked for or when that same kind
    // is asked for. Another kind that is asked for is used as it stands.
    const bool ownCharge = a.seed->chargeKind && (kind.isEmpty() || kind == u8(a.seed->chargeKind));
    if (ownCharge)
        kind = u8(a.seed->chargeKind);
    else if (kind.isEmpty() && a.seed->group == kServiceGroup)
        kind = pickKind(kServiceCharges);
    else if (kind.isEmpty() && a.seed->role == Role::Customer)
        kind = pickKind(kCustomerCharges);
    else if (kind.isEmpty() && a.seed->role == Role::Supplier)
        kind = pickKind(kSupplierCharges);
    else if (kind.isEmpty())
        kind = pickKind(kEmployeeCharges);
    // Own charges take an amount from the seed's lira range; a rent of 35000..35000 is always
    // 35,000 TL.
    const qint64 amount = ownCharge ? m_random.range(a.seed->chargeFrom * TL, a.seed->chargeTo * TL)
                                    : chargeAmount(a, kind);
    // The balance must change before add is called, because later payment amounts are drawn from
    // it.
    a.balance += amount;
    Movement &m = add(account, date, kind, true, amount);
    if (ownCharge)
        m.description = u8(a.seed->chargeText).replace(QStringLiteral("{ay}"), u8(kMonths[date.month() - 1]));
    const bool invoiceLike = kind == u8("SATIŞ") || kind == u8("FATURA") || kind == u8("AÇIK HESAP")
                             || kind == u8("ALIŞ");
    // 35 % of invoice-like charges get a due date 30, 45, 60 or 90 days after the movement.
    if (invoiceLike && m_random.chance(35)) {
        const int terms[] = {30, 45, 60, 90};
        m.due = date.addDays(m_random.pick(terms));
    }
    return m;
}

Movement &Builder::addPayment(int account, const QDate &date, QString kind, qint64 amount)
{
    Account &a = accounts[size_t(account)];
    // The caller chooses the amount; every caller keeps it at most the open balance, except the
    // top-up case in the due-today paths.
    a.balance -= amount;
    Movement &m = add(account, date, kind, false, amount);
    // Papers get a due date after the movement; an instalment is due 0..45 days after it.
    if (kind == u8("ÇEK"))
        m.due = date.addDays(m_random.between(30, 120));
    else if (kind == u8("SENET"))
        m.due = date.addDays(m_random.between(30, 180));
    else if (kind == u8("POLİÇE"))
        m.due = date.addDays(m_random.between(60, 150));
    else if (kind == u8("TAKSİT"))
        m.due = date.addDays(m_random.between(0, 45));
    addBankDetails(m);
    return m;
}

// Cheques, notes, bills and transfers carry their bank and who drew or endorsed them.
void Builder::addBankDetails(Movement &m)
{
    const Account &a = accounts[size_t(m.account)];
    // Customers pay us with incoming paper; supplier and employee payments are outgoing.
    const bool incoming = a.seed->role == Role::Customer;
    const bool cheque = m.kind == u8("ÇEK");
    const bool note = m.kind == u8("SENET");
    const bool bill = m.kind == u8("POLİÇE");
    const bool transfer = m.kind == u8("HAVALE");
    if (!(cheque || note || bill || transfer))
        return;

    // Notes carry no bank; cheques, bills and transfers get a bank and a branch.
    if (!note) {
        const Bank &bank = m_random.pick(kBanks);
        m.bank = u8(bank.name);
        const char *const central[] = {"Merkez Şubesi", "Ticari Şubesi", "Organize Sanayi Şubesi"};
        m.branch = m_random.chance(25) ? u8(m_random.pick(central)) : u8(a.district->ilce) + u8(" Şubesi");
        // A transfer carries an IBAN; a cheque or bill carries an eight-digit account number.
        m.bankAccount = transfer ? iban(bank) : QString::number(m_random.range(10000000, 99999999));
    }
    if (transfer) {
        m.holder = a.name;
        return;
    }

    // A third party whose paper reached us: another customer or a private person.
    auto thirdParty = [&] {
        // 60 % of the time another open customer; drawing the paying account itself falls back to
        // a person's name.
        if (m_random.chance(60) && !m_openCustomers.empty()) {
            const int other = m_openCustomers[size_t(m_random.between(0, int(m_openCustomers.size()) - 1))];
            if (other != m.account)
                return accounts[size_t(other)].name;
        }
        return personName();
    };
    const QString own = u8("KENDİ");
    const QString endorsed = u8("CİRO");
    if (incoming) {
        // 70 % of incoming papers are the customer's own; the rest are endorsed to it by a third
        // party.
        if (m_random.chance(70)) {
            m.ownOrEndorsed = own;
            m.holder = a.name;
        } else {
            m.ownOrEndorsed = endorsed;
            m.holder = thirdParty();
            m.endorser = a.name;
        }
    } else if (m_random.chance(50)) {
        m.ownOrEndorsed = own; // the company's own paper
    } else {
        m.ownOrEndorsed = endorsed; // a customer's paper passed on
        m.holder = thirdParty();
        m.endorser = m.holder;
    }
}

void Builder::addReconciliation(int account, const QDate &date)
{
    // The amount is the current balance, and the side '-' with no change to `balance` keeps the
    // reconciliation out of the running total.
    Movement &m = add(account, date, u8("MUTABAKAT"), true, accounts[size_t(account)].balance);
    m.side = '-';
    m.description = u8("%1 yılı cari hesap mutabakatı").arg(date.year());
}

// One account's history: an opening balance for most, charges and payments
// that never pay more than is open, a reconciliation at some year ends, and
// at the end either a settling payment (closed accounts) or something left open.
void Builder::planTimeline(int account, bool dueToday, bool dueSoon)
{
    Account &a = accounts[size_t(account)];
    const Role role = a.seed->role;
    int count = 0;
    // Other-group accounts get 3..5 slots, customers 8..12, suppliers 7..10 and employees 5..8.
    if (a.seed->group == kOtherGroup)
        count = m_random.between(3, 5);
    else if (role == Role::Customer)
        count = m_random.between(8, 12);
    else if (role == Role::Supplier)
        count = m_random.between(7, 10);
    else
        count = m_random.between(5, 8);

    // 80 % of histories start one to two years ago, the rest 150..364 days ago.
    const int age = m_random.chance(80) ? m_random.between(365, 729) : m_random.between(150, 364);
    const QDate start = m_today.addDays(-age);
    std::vector<std::pair<QDate, Slot>> slots;
    for (int i = 0; i < count; ++i)
        slots.emplace_back(start.addDays(m_random.between(1, age)), Slot::Normal);
    if (dueToday)
        slots.emplace_back(m_today.addDays(-m_random.between(20, 120)), Slot::DueToday);
    if (dueSoon)
        slots.emplace_back(m_today.addDays(-m_random.between(3, 30)), Slot::DueSoon);
    // Each full year before the current one gets a Dec 31 reconciliation with 20 % chance.
    for (int year = start.year(); year < m_today.year(); ++year)
        if (m_random.chance(20))
            slots.emplace_back(QDate(year, 12, 31), Slot::Reconcile);
    // Stable, so slots on the same date keep the order in which they were added.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });

    // 55 % of non-employees open with a carried-over balance dated on the start, before any slot.
    if (role != Role::Employee && m_random.chance(55)) {
        const qint64 opening = m_random.range(2500 * TL, 60000 * TL);
        a.balance += opening;
        Movement &m = add(account, start, u8("DEVİR"), true, opening);
        m.description = u8("Önceki dönemden devir");
    }

    QDate last = start;
    for (const auto &[date, slot] : slots) {
        last = std::max(last, date);
        switch (slot) {
        case Slot::Reconcile:
            addReconciliation(account, date);
            break;
        case Slot::DueToday:
        case Slot::DueSoon: {
            // A balance under 5,000 TL is topped up with a charge first, so the paper has
            // something to pay.
            if (a.balance < 5000 * TL)
                addCharge(account, date);
            const char *const papers[] = {"ÇEK", "ÇEK", "SENET", "POLİÇE", "TAKSİT"};
            const QString kind = role == Role::Customer ? u8(m_random.pick(papers))
                                                        : (m_random.chance(70) ? u8("ÇEK") : u8("SENET"));
            // 30..80 % of the balance, rounded down to 100 TL, and at least 1,000 TL or the whole
            // balance if that is less. 1,234,567 kuruş at 50 % gives 610,000 kuruş (6,100 TL).
            const qint64 amount = std::max<qint64>(a.balance * m_random.between(30, 80) / 100 / (100 * TL) * (100 * TL),
                                                   std::min<qint64>(a.balance, 1000 * TL));
            Movement &m = addPayment(account, date, kind, amount);
            m.due = slot == Slot::DueToday ? m_today : m_today.addDays(m_random.between(10, 90));
            break;
        }
        case Slot::Normal:
            // A payment happens only when something is open: employees 60 %, others 45 %;
            // otherwise a charge.
            if (a.balance > 0 && m_random.chance(role == Role::Employee ? 60 : 45)) {
                QString kind;
                switch (role) {
                case Role::Customer: kind = pickKind(kCustomerPayments); break;
                case Role::Supplier: kind = pickKind(kSupplierPayments); break;
                case Role::Employee: kind = pickKind(kEmployeePayments); break;
                }
                addPayment(account, date, kind, paymentAmount(a, kind));
            } else {
                addCharge(account, date);
            }
            break;
        }
    }

    // The closing movement is dated 2..25 days after the last slot, but never after today.
    const QDate end = std::min(m_today, last.addDays(m_random.between(2, 25)));
    // Closed accounts end with one payment of everything open. Open accounts at zero get one more
    // charge, so they end with a balance.
    if (a.closed && a.balance > 0) {
        const QString kind = role == Role::Employee ? u8("NAKİT") : u8("HAVALE");
        Movement &m = addPayment(account, end, kind, a.balance);
        m.description = role == Role::Customer ? u8("Bakiye tahsilatı, hesap kapatıldı")
                                               : u8("Bakiye ödemesi, hesap kapatıldı");
        m.notes = u8("Hesap kapatıldı, borç ve alacak eşitlendi.");
    } else if (!a.closed && a.balance == 0) {
        addCharge(account, end);
    }
}

// Every document kind appears at least once, whatever the draw: a missing
// charge goes to an open account, a missing payment takes a fifth of the
// largest open customer balance, so no account changes its side.
void Builder::ensureEveryKind()
{
    // Runs after every timeline; it scans all movements planned so far.
    QSet<QString> present;
    for (const Movement &m : movements)
        present.insert(m.kind);
    // Requires a non-empty list. planMovements makes sure the open lists hold accounts, because
    // shuffled customers 2..8 and suppliers 1..3 are neither closed nor removed.
    auto anyOf = [&](const std::vector<int> &list) { return list[size_t(m_random.between(0, int(list.size()) - 1))]; };
    for (const char *k : kAllKinds) {
        const QString kind = u8(k);
        if (present.contains(kind))
            continue;
        if (kind == u8("MUTABAKAT")) {
            // A missing reconciliation goes on Dec 31 of last year.
            addReconciliation(anyOf(m_openCustomers), QDate(m_today.year() - 1, 12, 31));
        } else if (kind == u8("DEVİR")) {
            // A missing carried-over balance becomes a charge 729 days ago, sized by
            // chargeAmount's bands.
            Movement &m = addCharge(anyOf(m_openCustomers), m_today.addDays(-729), kind);
            m.description = u8("Önceki dönemden devir");
        } else if (listed(kCustomerCharges, kind)) {
            addCharge(anyOf(m_openCustomers), someDate(700, 5), kind);
        } else if (listed(kSupplierCharges, kind)) {
            addCharge(anyOf(m_openSuppliers), someDate(700, 5), kind);
        } else {
            const int richest = *std::max_element(m_openCustomers.begin(), m_openCustomers.end(), [&](int x, int y) {
                return accounts[size_t(x)].balance < accounts[size_t(y)].balance;
            });
            // A fifth of the largest open customer balance, rounded down to 100 TL, at least 1 TL.
            // 4,789,000 kuruş gives 950,000 kuruş (9,500 TL).
            const qint64 amount = std::max<qint64>(accounts[size_t(richest)].balance / 5 / (100 * TL) * (100 * TL), TL);
            addPayment(richest, someDate(200, 5), kind, amount);
        }
        present.insert(kind);
    }
}

// Sales invoices to open customers, purchase invoices from open suppliers;
// their amounts only add to the side the account already stands on.
void Builder::planInvoices()
{
    std::vector<int> customers = m_openCustomers;
    std::vector<int> suppliers = m_openSuppliers;
    m_random.shuffle(customers);
    m_random.shuffle(suppliers);
    // Five shuffled open customers and three open suppliers receive an invoice each; the lists
    // must be at least that long.
    std::vector<int> buyers(customers.begin(), customers.begin() + 5);
    buyers.insert(buyers.end(), suppliers.begin(), suppliers.begin() + 3);

    for (size_t n = 0; n < buyers.size(); ++n) {
        const int account = buyers[n];
        const bool sale = accounts[size_t(account)].seed->role == Role::Customer;
        const QDate date = someDate(700, 1);
        // The amount is zero and the balance is left alone; the invoice total comes from its lines
        // when the data is read.
        Movement &m = add(account, date, u8("FATURA"), true, 0);
        m.description = sale ? u8("%1 ayı satış faturası").arg(u8(kMonths[date.month() - 1]))
                             : u8("%1 ayı alış faturası").arg(u8(kMonths[date.month() - 1]));
        if (m_random.chance(50))
            m.due = date.addDays(30);
        // The movement's index into `invoices`, pushed below in the same order.
        m.invoice = int(invoices.size());

        std::vector<Line> lines;
        const int count = m_random.between(2, 5);
        for (int i = 0; i < count; ++i) {
            Line line;
            // The first invoice mixes 1 % and 20 % VAT.
            if (n == 0 && i < 2)
                line.card = i == 0 ? kFlourCard : kCableCard;
            else if (m_random.chance(75))
                line.card = m_random.between(0, int(std::size(kStock)) - 1);
            else
                line.typed = &m_random.pick(kTypedItems);
            const StockSeed &item = line.card >= 0 ? kStock[line.card] : *line.typed;
            const QString unit = u8(item.unit);
            // Quantities that keep a line below some 25.000 TL before VAT.
            qint64 most = 0, step = 10000; // in ten-thousandths
            if (unit == QLatin1String("Kg"))
                most = 1000, step = 250; // to a quarter of a hundred grams
            else if (unit == QLatin1String("Metre"))
                most = 500, step = 100;
            else if (unit == QLatin1String("Saat"))
                most = 24, step = 5000;
            else
                most = unit == QLatin1String("Koli") ? 40 : 500;
            // Caps the count so that count × price stays below 25,000 TL, at least one. An office
            // chair at 4,850 TL allows 5.
            most = std::max<qint64>(1, std::min<qint64>(most, 25000'000000LL / item.priceMicros));
            // The number of steps up to `most`: 1000 kg of flour in steps of 250 gives 40,000
            // steps.
            const qint64 steps = most * 10000 / step;
            // Draws between a twentieth of the steps (at least one) and all of them. For flour
            // that is 2,000..40,000 steps × 250, i.e. 50..1000 kg.
            line.quantity = db::Decimal(m_random.range(std::max<qint64>(1, steps / 20), steps) * step, 4);
            if (m_random.chance(30)) {
                const qint64 rates[] = {50000, 100000, 125000, 150000}; // 5, 10, 12.5, 15 %
                line.discount = db::Decimal(m_random.pick(rates), 4);
                // A second discount of 1, 2 or 3 % is possible only on a line that already has a
                // first discount.
                if (m_random.chance(30))
                    line.secondDiscount = db::Decimal(m_random.between(1, 3) * 10000, 4);
            }
            lines.push_back(line);
        }
        invoices.push_back(std::move(lines));
    }
}

void Builder::planMovements()
{
    std::vector<int> customers, suppliers, employees;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const AccountSeed &s = *accounts[i].seed;
        // Idle accounts are left out of every list and get no movements at all.
        if (s.idle)
            continue;
        (s.role == Role::Customer ? customers : s.role == Role::Supplier ? suppliers : employees).push_back(int(i));
    }
    m_random.shuffle(customers);
    m_random.shuffle(suppliers);
    m_random.shuffle(employees);
    // Closed accounts come first in each shuffled list, then those with a paper due today, then due soon.
    QSet<int> dueToday, dueSoon;
    // These lists must hold at least nine customers, four suppliers and one employee, since the
    // shuffled positions below are taken by index.
    for (int i = 0; i < 2; ++i)
        accounts[size_t(customers[size_t(i)])].closed = true;
    accounts[size_t(suppliers[0])].closed = true;
    accounts[size_t(employees[0])].closed = true;
    for (int i = 2; i < 6; ++i)
        dueToday.insert(customers[size_t(i)]);
    for (int i = 6; i < 9; ++i)
        dueSoon.insert(customers[size_t(i)]);
    dueToday.insert(suppliers[1]);
    dueToday.insert(suppliers[2]);
    dueSoon.insert(suppliers[3]);
    // Invoices and the kinds still missing go to open trade accounts only.
    auto open = [&](int i) { return !accounts[size_t(i)].closed && accounts[size_t(i)].seed->group != kOtherGroup; };
    std::copy_if(customers.begin(), customers.end(), std::back_inserter(m_openCustomers), open);
    std::copy_if(suppliers.begin(), suppliers.end(), std::back_inserter(m_openSuppliers), open);
    // Sorted by account index, so that a draw from the list depends only on which accounts are in
    // it.
    std::sort(m_openCustomers.begin(), m_openCustomers.end());
    std::sort(m_openSuppliers.begin(), m_openSuppliers.end());

    // Timelines are planned in account order. Each one continues the shared random sequence.
    for (size_t i = 0; i < accounts.size(); ++i)
        if (!accounts[i].seed->idle)
            planTimeline(int(i), dueToday.contains(int(i)), dueSoon.contains(int(i)));
    // Missing kinds are filled in before invoices are planned, so the invoices' FATURA rows do not
    // count toward kinds that are present.
    ensureEveryKind();
    planInvoices();

    // Rows go in by date, so that keys rise with time as they would in use.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const Movement &x, const Movement &y) { return x.date < y.date; });
}

// Document numbers in the style of each kind, counted up in date order.
void Builder::numberDocuments()
{
    // Counters are keyed by series, and the yearly series include the year, so SENET restarts at
    // 001 each year: the second of 2024 is "SNT-2024/002".
    QHash<QString, int> counters;
    auto next = [&](const QString &series) { return ++counters[series]; };
    for (Movement &m : movements) {
        Account &a = accounts[size_t(m.account)];
        const Role role = a.seed->role;
        const QString year = QString::number(m.date.year());
        const QString &k = m.kind;
        if (k == u8("MUTABAKAT")) {
            m.documentNo = QStringLiteral("MT-%1/%2").arg(year).arg(next(QStringLiteral("MT") + year), 3, 10, QLatin1Char('0'));
        } else if (k == u8("DEVİR")) {
            m.documentNo = QStringLiteral("DVR-%1/%2").arg(year).arg(next(QStringLiteral("DVR") + year), 3, 10, QLatin1Char('0'));
        } else if (k == u8("ÇEK")) {
            // Cheque and card receipt numbers are random and can repeat; no counter is kept for
            // them.
            m.documentNo = QString::number(m_random.range(1000000, 9999999));
        } else if (k == u8("SENET")) {
            m.documentNo = QStringLiteral("SNT-%1/%2").arg(year).arg(next(QStringLiteral("SNT") + year), 3, 10, QLatin1Char('0'));
        } else if (k == u8("POLİÇE")) {
            m.documentNo = u8("PLÇ-%1/%2").arg(year).arg(next(QStringLiteral("PLC") + year), 3, 10, QLatin1Char('0'));
        } else if (k == u8("HAVALE")) {
            m.documentNo = QStringLiteral("HVL-%1-%2").arg(year).arg(next(QStringLiteral("HVL") + year), 6, 10, QLatin1Char('0'));
        } else if (k == u8("KREDİ KARTI")) {
            m.documentNo = QStringLiteral("POS-%1").arg(m_random.range(100000, 999999));
        } else if (k == u8("DEKONT")) {
            m.documentNo = QStringLiteral("DK-%1").arg(next(QStringLiteral("DK")), 5, 10, QLatin1Char('0'));
        } else if (k == u8("İADE")) {
            m.documentNo = QStringLiteral("IAD%1%2").arg(year).arg(next(QStringLiteral("IAD") + year), 9, 10, QLatin1Char('0'));
        } else if (role == Role::Employee) {
            // An employee's charge is numbered by year and month, e.g. "BRD-2024/03", so the same
            // month can repeat across movements.
            m.documentNo = m.charge ? QStringLiteral("BRD-%1/%2").arg(year).arg(m.date.month(), 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("TD-%1").arg(next(QStringLiteral("TD")), 6, 10, QLatin1Char('0'));
        } else if (m.charge && role == Role::Customer) {
            m.documentNo = QStringLiteral("FTR%1%2").arg(year).arg(next(QStringLiteral("FTR") + year), 9, 10, QLatin1Char('0'));
        } else if (m.charge) {
            // Supplier invoices continue the account's own counter: prefix KOC, year 2024 and 4521
            // give "KOC2024000004522".
            m.documentNo = QStringLiteral("%1%2%3").arg(a.invoicePrefix, year).arg(++a.invoiceNumber, 9, 10, QLatin1Char('0'));
        } else if (role == Role::Customer) {
            m.documentNo = QStringLiteral("TM-%1").arg(next(QStringLiteral("TM")), 6, 10, QLatin1Char('0'));
        } else {
            m.documentNo = QStringLiteral("TD-%1").arg(next(QStringLiteral("TD")), 6, 10, QLatin1Char('0'));
        }
    }
}

// ---------------------------------------------------------------- writing

qint64 insertReturningKey(db::Query &query)
{
    // Reads the key from the statement's RETURNING clause; the query is reused with new parameters
    // for each row.
    query.execute();
    return query.value(0).toLongLong();
}

} // namespace

namespace {

// The papers the movements made all start in the portfolio (or given, our
// own). A lived-in company has them everywhere: most older ones collected
// through the bank, some endorsed to suppliers, a few bounced or handed back;
// those due soon partly at the bank; our own past their due date paid. Chosen
// by the paper's key, so the same data gives the same states.
// Returns how many papers moved on; `movementsWritten` gets the movements their actions wrote.
int spreadPaperStates(db::Database &database, const QDate &today, const std::vector<qint64> &suppliers, int &movementsWritten)
{
    using portfolio::Action;
    struct Step
    {
        qint64 paper;
        QVector<Action> actions;
    };
    std::vector<Step> steps;
    {
        db::Transaction tr(&database);
        db::Query q(&tr, QStringLiteral("select ID, YONU, VADE_TARIHI from CEK_SENET order by ID"));
        for (bool row = q.open(); row; row = q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const QDate due = q.value(2).toDate();
            // id mod 20 chooses the fate of each paper, so rerunning on the same rows gives the
            // same states.
            const int pick = int(id % 20);
            QVector<Action> actions;
            // Papers with YONU "V" only get a payment once their due date has passed.
            if (q.value(1).toString() == QLatin1String("V")) {
                if (due.isValid() && due < today)
                    actions = {Action::Pay};
            } else if (due.isValid() && due < today.addDays(-20)) {
                // Received papers more than 20 days past due: 0..10 collected through the bank,
                // 11..14 endorsed, 15 bounced at the bank, 16 endorsed and then bounced and
                // returned, 17 returned, 18..19 collected directly.
                if (pick < 11)
                    actions = {Action::ToBankForCollection, Action::Collect};
                else if (pick < 15)
                    actions = {Action::Endorse};
                else if (pick == 15)
                    actions = {Action::ToBankForCollection, Action::Bounce};
                else if (pick == 16)
                    actions = {Action::Endorse, Action::Bounce, Action::ReturnToCustomer};
                else if (pick == 17)
                    actions = {Action::ReturnToCustomer};
                else
                    actions = {Action::Collect};
            } else if (due.isValid() && due < today.addDays(90)) {
                // Papers due within the next 90 days (or up to 20 days past): 0..6 sent for
                // collection, 7..8 given as security, 9..11 endorsed, the rest stay in the
                // portfolio.
                if (pick < 7)
                    actions = {Action::ToBankForCollection};
                else if (pick < 9)
                    actions = {Action::ToBankAsSecurity};
                else if (pick < 12)
                    actions = {Action::Endorse};
            }
            if (!actions.isEmpty())
                steps.push_back({id, actions});
        }
        q.close();
        // The whole list is read and its transaction committed before any action runs.
        tr.commit();
    }
    const char *const banks[] = {"Ziraat Bankası", "İş Bankası", "Garanti BBVA", "Akbank"};
    int moved = 0;
    for (const Step &step : steps) {
        const QDate due = today;
        for (Action action : step.actions) {
            portfolio::ActionRequest r;
            r.action = action;
            r.papers = {step.paper};
            r.date = due;
            r.user = QStringLiteral("yonetici");
            r.moment = QDateTime(today, QTime(12, 0));
            // The bank follows the paper key mod 4 and the endorsee follows the key mod the
            // supplier count, so both depend only on the data.
            r.bank = u8(banks[step.paper % 4]);
            if (!suppliers.empty())
                r.accountId = suppliers[size_t(step.paper) % suppliers.size()];
            try {
                // Counts the movements each action wrote, for the summary.
                movementsWritten += int(portfolio::apply(database, r).movements.size());
            } catch (const portfolio::ActionRefused &) {
                // A refused action ends that paper's chain, so the actions listed after it are not
                // tried.
                break; // e.g. a paper endorsed back to the customer it came from: it stays where it is
            }
        }
        // A paper counts as moved even when a later action in its chain was refused.
        ++moved;
    }
    return moved;
}

} // namespace

// Throws DbError, writing nothing, if the company already has groups, accounts, movements or stock
// cards. The summary counts groups, accounts, cards, invoices, movements (including those written
// by paper actions) and papers moved.
DemoSummary fillDemoData(db::Database &companyDatabase, const QDate &today, quint32 seed)
{
    db::Transaction tr(&companyDatabase);
    const qint64 existing =
        db::Query::scalar(&tr, QStringLiteral("select (select count(*) from CARI_GRUP) + (select count(*) from CARI_KART)"
                                              " + (select count(*) from CARI_HAREKET) + (select count(*) from STOK_KART)"
                                              " from RDB$DATABASE"))
            .toLongLong();
    if (existing > 0)
        throw db::DbError(u8("Örnek veriler yalnızca boş bir firma veritabanına yüklenebilir."));

    // Accounts are planned before anything is written, so each card's fields are known when it is
    // inserted.
    Builder plan(today, seed);
    plan.planAccounts();
    DemoSummary summary;

    // Groups
    db::Query insertGroup(&tr, QStringLiteral(
        "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (gen_id(GEN_CARI_GRUP_ID, 1), :PR_PARENT, :PR_NAME)"
        " returning PR_ID"));
    std::vector<qint64> groupIds;
    for (const GroupSeed &g : kGroups) {
        // Top-level groups are written with parent −1; a child reads its parent's key from
        // groupIds, which is filled in kGroups order.
        insertGroup.setParam(QStringLiteral("PR_PARENT"), g.parent < 0 ? qint64(-1) : groupIds[size_t(g.parent)]);
        insertGroup.setParam(QStringLiteral("PR_NAME"), u8(g.name));
        groupIds.push_back(insertReturningKey(insertGroup));
    }
    summary.groups = int(groupIds.size());

    // Accounts
    db::Query insertAccount(&tr, QStringLiteral(
        "insert into CARI_KART (ID, CARI_KODU, UNVANI, OZEL_KOD, TEL_NO_1, TEL_NO_2, FAKS_NO, GSM_NO, ADRES_1, ADRES_2,"
        " IL, ILCE, VERGI_DAIRESI, VERGI_NO, YETKILI, EMAIL, WEB, NOTLAR, CARI_GRUP_ID)"
        " values (gen_id(GEN_CARI_KART_ID, 1), :CARI_KODU, :UNVANI, :OZEL_KOD, :TEL_NO_1, :TEL_NO_2, :FAKS_NO, :GSM_NO,"
        " :ADRES_1, :ADRES_2, :IL, :ILCE, :VERGI_DAIRESI, :VERGI_NO, :YETKILI, :EMAIL, :WEB, :NOTLAR, :CARI_GRUP_ID)"
        " returning ID"));
    for (Account &a : plan.accounts) {
        const QVariantMap values = {
            {QStringLiteral("CARI_KODU"), a.code},
            {QStringLiteral("UNVANI"), a.name},
            {QStringLiteral("OZEL_KOD"), textOrNull(a.specialCode)},
            {QStringLiteral("TEL_NO_1"), textOrNull(a.phone1)},
            {QStringLiteral("TEL_NO_2"), textOrNull(a.phone2)},
            {QStringLiteral("FAKS_NO"), textOrNull(a.fax)},
            {QStringLiteral("GSM_NO"), textOrNull(a.gsm)},
            {QStringLiteral("ADRES_1"), textOrNull(a.address1)},
            {QStringLiteral("ADRES_2"), textOrNull(a.address2)},
            {QStringLiteral("IL"), u8(a.district->il)},
            {QStringLiteral("ILCE"), u8(a.district->ilce)},
            {QStringLiteral("VERGI_DAIRESI"), textOrNull(a.taxOffice)},
            {QStringLiteral("VERGI_NO"), textOrNull(a.taxNumber)},
            {QStringLiteral("YETKILI"), textOrNull(a.contact)},
            {QStringLiteral("EMAIL"), textOrNull(a.email)},
            {QStringLiteral("WEB"), textOrNull(a.web)},
            {QStringLiteral("NOTLAR"), textOrNull(a.notes)},
            {QStringLiteral("CARI_GRUP_ID"), groupIds[size_t(a.seed->group)]},
        };
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            insertAccount.setParam(it.key(), it.value());
        // The key is kept on the plan; movements look it up by account index when they are
        // written.
        a.id = insertReturningKey(insertAccount);
    }
    summary.accounts = int(plan.accounts.size());

    // Stock cards
    db::Query insertCard(&tr, QStringLiteral(
        "insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM, OZEL_ALAN)"
        " values (gen_id(GEN_STOK_KART_ID, 1), :STOK_KODU, :STOK_ADI, :KDV, :BIRIM, :BIRIM_FIYAT, :KDV_DURUM, :OZEL_ALAN)"
        " returning ID"));
    std::vector<qint64> cardIds;
    for (const StockSeed &card : kStock) {
        insertCard.setParam(QStringLiteral("STOK_KODU"), u8(card.code));
        insertCard.setParam(QStringLiteral("STOK_ADI"), u8(card.name));
        insertCard.setParam(QStringLiteral("KDV"), card.vat);
        insertCard.setParam(QStringLiteral("BIRIM"), u8(card.unit));
        // Six-place decimals carry the micro-lira prices exactly.
        insertCard.setParam(QStringLiteral("BIRIM_FIYAT"), QVariant::fromValue(db::Decimal(card.priceMicros, 6)));
        insertCard.setParam(QStringLiteral("KDV_DURUM"), card.vatMode);
        insertCard.setParam(QStringLiteral("OZEL_ALAN"), u8(card.category));
        cardIds.push_back(insertReturningKey(insertCard));
    }
    summary.stockCards = int(cardIds.size());

    // Movements, and the lines of the invoices among them
    plan.planMovements();
    plan.numberDocuments();
    db::Query insertMovement(&tr, QStringLiteral(
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR,"
        " ISLEM_YERI, VADE_TARIHI, BANKA, SUBE, HESAP_NO, HESAP_SAHIBI, NOTLAR, OZEL_KOD_1, OZEL_KOD_2, OZEL_KOD_3,"
        " KENDI_CIRO, CIRO_EDEN, EDIT_RECORD, EKLEYEN, EKLEME_TARIH)"
        " values (gen_id(GEN_CARI_HAREKET_ID, 1), :CARI_KART_ID, :TARIH, :ACIKLAMA, :EVRAK_TIPI, :EVRAK_NO,"
        " :BORC_ALACAK, :TUTAR, :ISLEM_YERI, :VADE_TARIHI, :BANKA, :SUBE, :HESAP_NO, :HESAP_SAHIBI, :NOTLAR,"
        " :OZEL_KOD_1, :OZEL_KOD_2, :OZEL_KOD_3, :KENDI_CIRO, :CIRO_EDEN, 0, :EKLEYEN, :EKLEME_TARIH)"
        " returning ID"));
    db::Query insertLine(&tr, QStringLiteral(
        "insert into HAREKET_DETAY (ID, CARI_HAREKET_ID, STOK_KART_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT,"
        " ISKONTO_ORANI, ALT_ISK, KDV_DURUM, KDV_ORANI)"
        " values (gen_id(GEN_HAREKET_DETAY_ID, 1), :CARI_HAREKET_ID, :STOK_KART_ID, :STOK_KODU, :STOK_ADI, :MIKTAR,"
        " :BIRIM, :BIRIM_FIYAT, :ISKONTO_ORANI, :ALT_ISK, :KDV_DURUM, :KDV_ORANI)"));
    for (const Movement &m : plan.movements) {
        const bool invoice = m.invoice >= 0;
        const QVariantMap values = {
            {QStringLiteral("CARI_KART_ID"), plan.accounts[size_t(m.account)].id},
            {QStringLiteral("TARIH"), m.date},
            {QStringLiteral("ACIKLAMA"), textOrNull(m.description)},
            {QStringLiteral("EVRAK_TIPI"), m.kind},
            {QStringLiteral("EVRAK_NO"), textOrNull(m.documentNo)},
            {QStringLiteral("BORC_ALACAK"), QString(QLatin1Char(m.side))},
            {QStringLiteral("TUTAR"), invoice ? QVariant() : money(m.amount)},
            {QStringLiteral("ISLEM_YERI"), invoice ? QStringLiteral("F") : QStringLiteral("CH")},
            {QStringLiteral("VADE_TARIHI"), dateOrNull(m.due)},
            {QStringLiteral("BANKA"), textOrNull(m.bank)},
            {QStringLiteral("SUBE"), textOrNull(m.branch)},
            {QStringLiteral("HESAP_NO"), textOrNull(m.bankAccount)},
            {QStringLiteral("HESAP_SAHIBI"), textOrNull(m.holder)},
            {QStringLiteral("NOTLAR"), textOrNull(m.notes)},
            {QStringLiteral("OZEL_KOD_1"), textOrNull(m.code1)},
            {QStringLiteral("OZEL_KOD_2"), textOrNull(m.code2)},
            {QStringLiteral("OZEL_KOD_3"), textOrNull(m.code3)},
            {QStringLiteral("KENDI_CIRO"), textOrNull(m.ownOrEndorsed)},
            {QStringLiteral("CIRO_EDEN"), textOrNull(m.endorser)},
            {QStringLiteral("EKLEYEN"), QStringLiteral("demo")},
            {QStringLiteral("EKLEME_TARIH"), QDateTime(m.date, m.time)},
        };
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            insertMovement.setParam(it.key(), it.value());
        const qint64 movementId = insertReturningKey(insertMovement);
        if (!invoice)
            continue;
        ++summary.invoices;
        for (const Line &line : plan.invoices[size_t(m.invoice)]) {
            const StockSeed *typed = line.typed;
            insertLine.setParam(QStringLiteral("CARI_HAREKET_ID"), movementId);
            // A typed line has card key 0 and carries its own code, name, unit, price and VAT; a
            // typed item with an empty code is written with a null code.
            insertLine.setParam(QStringLiteral("STOK_KART_ID"), typed ? qint64(0) : cardIds[size_t(line.card)]);
            // A line with a card takes code, name, unit, price and VAT from the card in the database.
            insertLine.setParam(QStringLiteral("STOK_KODU"), typed ? textOrNull(u8(typed->code)) : QVariant());
            insertLine.setParam(QStringLiteral("STOK_ADI"), typed ? QVariant(u8(typed->name)) : QVariant());
            insertLine.setParam(QStringLiteral("BIRIM"), typed ? QVariant(u8(typed->unit)) : QVariant());
            insertLine.setParam(QStringLiteral("BIRIM_FIYAT"),
                                typed ? QVariant::fromValue(db::Decimal(typed->priceMicros, 6)) : QVariant());
            insertLine.setParam(QStringLiteral("KDV_ORANI"), typed ? QVariant(typed->vat) : QVariant());
            // Card lines are written with VAT mode 1; typed lines use the mode of their item.
            insertLine.setParam(QStringLiteral("KDV_DURUM"), typed ? typed->vatMode : 1);
            insertLine.setParam(QStringLiteral("MIKTAR"), QVariant::fromValue(line.quantity));
            // Zero discounts are written as NULL.
            insertLine.setParam(QStringLiteral("ISKONTO_ORANI"),
                                line.discount.isZero() ? QVariant() : QVariant::fromValue(line.discount));
            insertLine.setParam(QStringLiteral("ALT_ISK"),
                                line.secondDiscount.isZero() ? QVariant() : QVariant::fromValue(line.secondDiscount));
            insertLine.execute();
        }
    }
    // Counts the planned movements; the paper actions' movements are added after
    // spreadPaperStates.
    summary.movements = int(plan.movements.size());

    // Ready for e-invoices: a series and profile, and every third customer with a company's
    // tax number an e-Fatura user at its label (the others get e-Arşiv invoices).
    db::Query::exec(&tr, QStringLiteral("update TANIMLAR set EFATURA_SERI = 'ORN', EFATURA_SENARYO = 'TEMELFATURA'"));
    // Marks customers (codes starting "120."), with a ten-digit tax number and a key divisible by
    // three, as e-invoice users. Their label is built from the account code with its dots removed.
    db::Query::exec(&tr, QStringLiteral("update CARI_KART set EFATURA_KULLANICI = 1, EFATURA_ETIKETI = 'urn:mail:defaultpk@' || "
                                        "replace(CARI_KODU, '.', '') || '.com.tr' where CARI_KODU starting with '120.' and "
                                        "char_length(VERGI_NO) = 10 and mod(ID, 3) = 0"));

    // Everything above becomes visible with this single commit; the paper moves run afterwards, on
    // the rows already committed.
    tr.commit();

    // Suppliers' database keys, in account order; endorsements pick from this list by paper key.
    std::vector<qint64> suppliers;
    for (const Account &a : plan.accounts)
        if (a.seed->role == Role::Supplier)
            suppliers.push_back(a.id);
    int written = 0;
    summary.papersMoved = spreadPaperStates(companyDatabase, today, suppliers, written);
    summary.movements += written;
    return summary;
}

} // namespace setup
