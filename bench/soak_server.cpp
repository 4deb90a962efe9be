// A long run of the Firebird server under what many computers do at once: sign
// in (the company list and the users from FIRMA.FDB) and work on the account
// lists and searches, whose titles sort and compare in the Turkish collation
// (TR_TR). It is a program, not a test, and not part of bench/run: it runs for
// minutes and says whether the server stayed up.
//
//   soak_server [--clients 6] [--connections 4000] [--minutes 20] [--accounts 4000]
//               [--sessions 0] [--signin-delay 0] [--abrupt 0] [--idle-every 0 --idle-for 0]
//               [--queries NAME,...] [--folder DIR]
//               [--seed N] [--list]
//
// It needs the private server: eval "$(scripts/firebird-server start)" (run
// `ulimit -c unlimited` first to get a core file, in the server's working
// folder, when the server dies). The registry and two company databases are made through the
// server, as Kurulum makes them, in a new folder (or in --folder, which is kept;
// a folder that already holds FIRMA.FDB is used as it is). Then every client
// thread loops: attach the registry, run the sign-in reads and title queries
// on it, attach one of the companies (in half of the rounds letting the
// registry go at that point, so the server now and then unloads and reloads a
// database and its collation while others are in use), run account list and
// search queries, now and then change or add an account, and detach. Besides
// them, --sessions clients sign in once and keep both attachments, working on
// the lists, as a user does all day; --signin-delay keeps the signing-in clients
// back for that many minutes, so the first sign-in comes after a long load;
// --abrupt clients are processes of their own, killed in the middle of their
// work and started again, as when a computer is switched off; --idle-every M
// --idle-for S has every client let go of the server for S seconds after every
// M minutes of work, as over lunch or a night, and sign in again afterwards
// (the server unloads its engine after a minute or two without attachments).
// It stops after --connections attachments or --minutes, whichever comes
// first, or at once when the server process is gone; then it prints what every
// client ran last, what the Firebird log got meanwhile and the server's core files.
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "Db.h"
#include "Installer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The POSIX environment block, passed to posix_spawn in abruptClients so that each spawned copy of
// this program inherits MIRDANE_TEST_SERVER and the other variables main reads to find the server.
extern char **environ;

namespace {

// ---------------------------------------------------------------------------
// Turkish titles

const QLocale kTurkish(QLocale::Turkish, QLocale::Turkey);

// First words of the random titles and search prefixes, also used for OZEL_KOD and ILCE. Dotted
// and dotless I, Ş, Ç, Ğ, Ö and Ü lead many entries, and one starts in lower case, so sorting and
// case folding in the Turkish collation meet the pairs that differ from other locales.
const QStringList kNames = {
    QStringLiteral("İstanbul"), QStringLiteral("Işık"),   QStringLiteral("Şahin"),   QStringLiteral("Çelik"),
    QStringLiteral("Güneş"),    QStringLiteral("Öztürk"), QStringLiteral("Ünal"),    QStringLiteral("Ağaoğlu"),
    QStringLiteral("Doğan"),    QStringLiteral("Ilgaz"),  QStringLiteral("İnci"),    QStringLiteral("Yıldız"),
    QStringLiteral("Kılıç"),    QStringLiteral("Aydın"),  QStringLiteral("Özdemir"), QStringLiteral("Çağlar"),
    QStringLiteral("Şimşek"),   QStringLiteral("Gök"),    QStringLiteral("Ülker"),   QStringLiteral("Uğur"),
    QStringLiteral("Irmak"),    QStringLiteral("İpek"),   QStringLiteral("Çınar"),   QStringLiteral("Sönmez"),
    QStringLiteral("Ilıca"),    QStringLiteral("Çiğdem"), QStringLiteral("Cem"),     QStringLiteral("Sabun"),
    QStringLiteral("Zeytin"),   QStringLiteral("Ödemiş"), QStringLiteral("Iğdır"),   QStringLiteral("ılgın"),
    QStringLiteral("Eskişehir"), QStringLiteral("Dünya"), QStringLiteral("Göksu"),   QStringLiteral("Kaşıkçı")};
// Second word of every random title. fillCompany also names its eight groups from entries 1 to 8,
// so entry 0 never names a group.
const QStringList kTrades = {
    QStringLiteral("Ticaret"),   QStringLiteral("Gıda"),        QStringLiteral("Kırtasiye"),     QStringLiteral("İnşaat"),
    QStringLiteral("Tekstil"),   QStringLiteral("Otomotiv"),    QStringLiteral("Kuyumculuk"),    QStringLiteral("Eczanesi"),
    QStringLiteral("Mobilya"),   QStringLiteral("Züccaciye"),   QStringLiteral("Nakliyat"),      QStringLiteral("Oto Yedek Parça"),
    QStringLiteral("Süt Ürünleri"), QStringLiteral("Çiçekçilik"), QStringLiteral("Şarküteri"),  QStringLiteral("Matbaacılık"),
    QStringLiteral("Kuruyemiş"), QStringLiteral("Hırdavat"),    QStringLiteral("Isıtma Soğutma"), QStringLiteral("Ağaç İşleri")};
// Optional legal-form suffix of a title. The empty entry makes randomTitle add nothing, so about
// one title in six ends with its trade word or with a number.
const QStringList kForms = {QStringLiteral("Ltd. Şti."), QStringLiteral("A.Ş."), QStringLiteral("San. ve Tic. Ltd. Şti."),
                            QStringLiteral("Tic. A.Ş."), QString(), QStringLiteral("ve Ortakları")};
// Cities for IL in the registry rows, the loaded accounts and the accounts runWrite adds;
// acc_distinct_city sorts them in the column's collation.
const QStringList kCities = {QStringLiteral("İstanbul"), QStringLiteral("İzmir"),   QStringLiteral("Ankara"),
                             QStringLiteral("Iğdır"),    QStringLiteral("Şanlıurfa"), QStringLiteral("Çanakkale"),
                             QStringLiteral("Muğla"),    QStringLiteral("Eskişehir"), QStringLiteral("Düzce"),
                             QStringLiteral("Kırıkkale"), QStringLiteral("Ağrı"),     QStringLiteral("Uşak")};

// Titles a real book holds besides the ordinary ones: full length, letters whose
// case pairs differ in length or are locale-bound, combining marks, four-byte
// characters, blanks, empty text.
QStringList unusualTitles()
{
    // fillRegistry gives these, in this order, to the first fifteen company rows, and fillCompany
    // gives them to accounts 1 to 15 of each company, so every search, sort and grouping query
    // meets them.
    return {QString(150, QChar(u'İ')),
            QString(75, QChar(u'ı')) + QString(75, QChar(u'I')),
            QString(150, QChar(u'ß')),
            QStringLiteral("ﬁnans ﬂora Ltd. Şti."),
            QStringLiteral("i\u0307stanbul Ticaret"),
            QStringLiteral("I\u0307ZMİR Gıda"),
            QString::fromUtf8("\xF0\x9F\x98\x80 Kafe Şölen"),
            QString(150, QChar(u' ')),
            QStringLiteral("   Şahin   "),
            QString(),
            QStringLiteral("%_ Yüzde Alt Çizgi"),
            QStringLiteral("O'Neil Dış Ticaret"),
            QStringLiteral("ǅemal Ǉubljana"),
            QStringLiteral("ΣΊΣΥΦΟΣ Ελληνικά"),
            QStringLiteral("ÇĞİÖŞÜçğıöşü")};
}

// Builds "name trade [form] [number]" from the pools, then picks a letter case. Every call
// consumes values from the caller's generator, so a given seed yields the same sequence of titles.
QString randomTitle(QRandomGenerator &r)
{
    // bounded(n) gives 0..n-1, so every pool entry is equally likely.
    QString title = kNames.at(r.bounded(int(kNames.size()))) + u' ' + kTrades.at(r.bounded(int(kTrades.size())));
    const QString form = kForms.at(r.bounded(int(kForms.size())));
    if (!form.isEmpty())
        title += u' ' + form;
    // One title in four gets a number from 0 to 999, for example " 417", so equal words still give
    // distinct titles.
    if (r.bounded(4) == 0)
        title += QStringLiteral(" %1").arg(r.bounded(1000));
    // Seven in ten are kept as built; one in ten each is upper-cased or lower-cased with the
    // Turkish locale, or upper-cased without it.
    switch (r.bounded(10)) {
    case 0:
        return kTurkish.toUpper(title);
    case 1:
        return kTurkish.toLower(title);
    case 2:
        return title.toUpper(); // the way a program without the Turkish locale writes it: ISTANBUL, not İSTANBUL
    default:
        return title;
    }
}

// What a user types in a search box: the start of a title in any letter case,
// a letter alone, wildcards, nothing.
QString randomPrefix(QRandomGenerator &r)
{
    static const QStringList fixed = {QString(),          QStringLiteral("i"),  QStringLiteral("I"),  QStringLiteral("ı"),
                                      QStringLiteral("İ"), QStringLiteral("%"), QStringLiteral("_"),  QStringLiteral("ş%"),
                                      QStringLiteral("Ş_h"), QStringLiteral("ß"), QStringLiteral("ﬁ"), QStringLiteral("'")};
    // One prefix in five comes from the fixed list, the others from the start of a name.
    if (r.bounded(5) == 0)
        return fixed.at(r.bounded(int(fixed.size())));
    QString word = kNames.at(r.bounded(int(kNames.size())));
    // Takes 1 to min(4, length) characters. For a five-letter name min gives 4, bounded(4) gives
    // 0..3, and the prefix has 1 to 4 letters.
    word = word.left(1 + r.bounded(std::min<int>(4, int(word.size()))));
    // Each of the four case forms is equally likely, so the same name reaches the server as
    // Turkish upper, Turkish lower, locale-free upper or as written.
    switch (r.bounded(4)) {
    case 0:
        return kTurkish.toUpper(word);
    case 1:
        return kTurkish.toLower(word);
    case 2:
        return word.toUpper();
    default:
        return word;
    }
}

// ---------------------------------------------------------------------------
// The server

struct Server
{
    // Host and port of the private server, from MIRDANE_TEST_SERVER; prefixed with a colon to
    // every database path sent to it.
    QString address;   // 127.0.0.1/PORT
    // Read from the file named by MIRDANE_TEST_SERVER_PASSWORD_FILE and used for every attachment.
    QString password;  // SYSDBA
    // MIRDANE_FBSERVER_DIR, or else the folder of the password file; holds server.pid, the
    // server's log and possibly core files.
    QString stateDir;  // build/fbserver
    QString workDir;   // the server's working folder, where the kernel writes its core file
    // Read from server.pid; stays 0 when the file is missing or holds no number, which
    // processAlive then reports as not running.
    qint64 pid = 0;
};

// Empty result when the file cannot be opened; callers take empty as absent. The text is trimmed,
// so a trailing newline does not spoil a number.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// The process is there and has not died (a dead one not yet reaped is a zombie).
bool processAlive(qint64 pid)
{
    // Empty when /proc has no entry for the pid, that is, the process is gone and reaped.
    const QString stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    // The command name in parentheses may itself hold spaces or parentheses, so the state letter
    // is found after the last ')': in "123 (fire bird) S 1 ..." it is two characters past that
    // parenthesis.
    const int close = stat.lastIndexOf(u')');
    // A line too short to hold a state gives '?', which counts as alive.
    const QChar state = close > 0 && close + 2 < stat.size() ? stat.at(close + 2) : QChar(u'?');
    // Z is a zombie and X a dead process; either counts as gone, although the /proc entry still
    // exists.
    return state != u'Z' && state != u'X';
}

// Returns the value of "key:" in /proc/PID/status with blanks collapsed, for example "VmRSS:
// 81234 kB" gives "81234 kB"; "?" when the key or the process is missing.
QString procStatus(qint64 pid, const QString &key)
{
    // An empty read, such as when the process is gone, gives one empty line and so falls through
    // to "?".
    const QStringList lines = readFile(QStringLiteral("/proc/%1/status").arg(pid)).split(u'\n');
    for (const QString &line : lines)
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).simplified();
    return QStringLiteral("?");
}

// The "Max core file size" line reads "Max core file size  <soft>  <hard>  bytes"; after
// simplified(), section 4 of the space-separated words is the soft limit, such as "0" or
// "unlimited".
QString coreLimit(qint64 pid)
{
    const QStringList lines = readFile(QStringLiteral("/proc/%1/limits").arg(pid)).split(u'\n');
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("Max core file size")))
            return line.simplified().section(u' ', 4, 4);
    return QStringLiteral("?");
}

// ---------------------------------------------------------------------------
// Queries

enum class Target { Registry, Company };

// Named values to bind on each run, and the row cap that runQuery respects.
struct Params
{
    // Keyed by parameter name without the colon; runQuery binds them all to the statement or
    // dataset.
    QVariantMap values;
    // Caps fetching on both paths: the dataset fetches in chunks up to it, the plain query stops
    // stepping after it.
    int rows = 0; // rows to fetch, 0: all
};

// One query of the soak: which database it goes to, its SQL, how its parameters are drawn and
// whether it runs through a dataset or as a write.
struct QueryDef
{
    // Matched by --queries as a prefix, keys the per-query statistics, and picks the special
    // handling in runQuery and runWrite.
    QString name;
    // main files non-write queries under the registry or the company list by this; writes always
    // go to the company.
    Target target;
    // Also printed by --list and in every step description, with blanks collapsed.
    QString sql;
    // Called with the client's own generator on every run, so each run binds fresh values. Null
    // for the writes, whose values runWrite draws itself; runQuery then binds nothing.
    std::function<Params(QRandomGenerator &)> params;
    // The sign-in reads go through datasets as the sign-in window opens them.
    bool dataset = false;
    // Writes run through a dataset with the account card's modify statements.
    bool write = false;
};

// No bound values; rows limits the fetch, 0 meaning every row.
Params noParams(int rows = 0)
{
    return {{}, rows};
}

// The full catalogue, in the order --list prints. main filters it by --queries and splits it into
// registry, company and write lists.
std::vector<QueryDef> allQueries()
{
    // Makes a parameter generator binding one name to a fresh randomPrefix on each call. The name
    // is copied into a QString in the capture, so the returned function does not depend on the
    // string literal beyond this point.
    auto prefix = [](const char *name, int rows = 0) {
        return [name = QString::fromLatin1(name), rows](QRandomGenerator &r) {
            return Params{{{name, randomPrefix(r)}}, rows};
        };
    };
    // Same as prefix, but binds a whole random title, for the equality comparisons, and fetches
    // every row.
    auto title = [](const char *name) {
        return [name = QString::fromLatin1(name)](QRandomGenerator &r) { return Params{{{name, randomTitle(r)}}, 0}; };
    };
    // Order here is only the listing order; clients pick company queries at random and run the
    // registry ones in this order.
    std::vector<QueryDef> q;
    // Short aliases so each entry stays on few lines.
    const auto R = Target::Registry;
    const auto C = Target::Company;
    // The sign-in window: the company list and the users, whole, then located by code and name.
    q.push_back({QStringLiteral("signin_companies"), R, QStringLiteral("SELECT * FROM FIRMA_TANIM"), [](auto &) { return noParams(); }, true});
    // A dataset like signin_companies; runQuery then locates a fixed user name in it, a name
    // fillRegistry inserts.
    q.push_back({QStringLiteral("signin_users"), R, QStringLiteral("select * from kullanici"), [](auto &) { return noParams(); }, true});
    // Orders the whole registry by title in the column's own collation.
    q.push_back({QStringLiteral("reg_order_title"), R, QStringLiteral("select ID, FIRMA_KODU, UNVANI from FIRMA_TANIM order by UNVANI"),
                 [](auto &) { return noParams(); }});
    // STARTING WITH compares the bound prefix in the column's collation, so differently cased
    // prefixes match different rows.
    q.push_back({QStringLiteral("reg_starting"), R,
                 QStringLiteral("select ID, UNVANI from FIRMA_TANIM where UNVANI starting with :P order by UNVANI"), prefix("P")});
    // Upper-cases both sides and orders by the upper-cased title, so the server case-maps every
    // title and every prefix.
    q.push_back({QStringLiteral("reg_upper"), R,
                 QStringLiteral("select ID, UNVANI from FIRMA_TANIM where upper(UNVANI) starting with upper(:P) order by upper(UNVANI)"),
                 prefix("P")});
    // CONTAINING is a substring match; an empty prefix matches every row.
    q.push_back({QStringLiteral("reg_containing"), R, QStringLiteral("select ID, UNVANI from FIRMA_TANIM where UNVANI containing :P"),
                 prefix("P")});
    // The prefix goes into a LIKE pattern, so a prefix of "%" or "_" from randomPrefix acts as a
    // wildcard, not as text. Sorted descending.
    q.push_back({QStringLiteral("reg_like"), R,
                 QStringLiteral("select ID, UNVANI from FIRMA_TANIM where UNVANI like :P || '%' order by UNVANI desc"), prefix("P")});
    // Binds one random title twice: an equality under UNICODE_CI and a greater-than under TR_TR,
    // so one statement runs two collations over the same text.
    q.push_back({QStringLiteral("reg_collate_ci"), R,
                 QStringLiteral("select ID from FIRMA_TANIM where UNVANI collate UNICODE_CI = :T or UNVANI collate TR_TR > :T"),
                 title("T")});
    // Groups by the upper-cased first character, so the case mappings of one letter, such as i and
    // ı, decide which rows share a group.
    q.push_back({QStringLiteral("reg_group_title"), R,
                 QStringLiteral("select upper(substring(UNVANI from 1 for 1)), count(*) from FIRMA_TANIM group by 1 order by 1"),
                 [](auto &) { return noParams(); }});
    // The one prefix serves as a whole user name for the upper-cased equality and as a start for
    // STARTING WITH.
    q.push_back({QStringLiteral("reg_user_upper"), R,
                 QStringLiteral("select ID, KULLANICI_ADI from KULLANICI where upper(KULLANICI_ADI) = upper(:U) "
                                "or KULLANICI_ADI starting with :U order by KULLANICI_ADI"),
                 prefix("U")});

    // The account search window and the lists of the reports.
    q.push_back({QStringLiteral("acc_list"), C, QStringLiteral("select * from CARI_KART ORDER BY UNVANI"),
                 [](auto &) { return noParams(200); }, true});
    // The search box: a dataset capped at 200 rows, the typed start glued to a LIKE wildcard.
    q.push_back({QStringLiteral("acc_search"), C,
                 QStringLiteral("select * from CARI_KART WHERE UNVANI LIKE :ARANAN || '%' ORDER BY UNVANI"), prefix("ARANAN", 200), true});
    // Sorting by an expression rather than the column: every title is upper-cased before the first
    // 200 rows come.
    q.push_back({QStringLiteral("acc_order_upper"), C, QStringLiteral("select * from CARI_KART ORDER BY UPPER(UNVANI)"),
                 [](auto &) { return noParams(200); }});
    // Descending order of the same collation, capped at 300 rows.
    q.push_back({QStringLiteral("acc_order_desc"), C, QStringLiteral("select ID, UNVANI from CARI_KART order by UNVANI desc"),
                 [](auto &) { return noParams(300); }});
    // STARTING WITH on the account titles, fetching every match.
    q.push_back({QStringLiteral("acc_starting"), C,
                 QStringLiteral("select ID, UNVANI from CARI_KART where UNVANI starting with :P order by UNVANI"), prefix("P")});
    // Substring search over every account title.
    q.push_back({QStringLiteral("acc_containing"), C, QStringLiteral("select ID, UNVANI from CARI_KART where UNVANI containing :P"),
                 prefix("P")});
    // Case-maps both sides before a LIKE, so the wildcards in a fixed prefix take part too.
    q.push_back({QStringLiteral("acc_upper_like"), C,
                 QStringLiteral("select ID, UNVANI from CARI_KART where upper(UNVANI) like upper(:P) || '%'"), prefix("P")});
    // A random title is bound once and compared both lower-cased and as is; random titles rarely
    // equal a stored one, so the rows mostly come back empty and the cost is the scan.
    q.push_back({QStringLiteral("acc_lower_eq"), C,
                 QStringLiteral("select ID from CARI_KART where lower(UNVANI) = lower(:T) or UNVANI = :T"), title("T")});
    // Case-insensitive STARTING WITH under UNICODE_CI instead of the column's collation.
    q.push_back({QStringLiteral("acc_collate_ci"), C,
                 QStringLiteral("select ID, UNVANI from CARI_KART where UNVANI collate UNICODE_CI starting with :P"), prefix("P")});
    // Case- and accent-insensitive substring search.
    q.push_back({QStringLiteral("acc_collate_ci_ai"), C,
                 QStringLiteral("select ID, UNVANI from CARI_KART where UNVANI collate UNICODE_CI_AI containing :P"), prefix("P")});
    // Orders by UTF8, the binary collation of the character set, as a contrast to the Turkish
    // order; 100 rows.
    q.push_back({QStringLiteral("acc_collate_binary"), C,
                 QStringLiteral("select ID, UNVANI from CARI_KART order by UNVANI collate UTF8"), [](auto &) { return noParams(100); }});
    // A range between two random prefixes; when the first sorts after the second in the collation,
    // the range is empty.
    q.push_back({QStringLiteral("acc_between"), C,
                 QStringLiteral("select ID, UNVANI from CARI_KART where UNVANI between :A and :B order by UNVANI"),
                 [](QRandomGenerator &r) {
                     // Two independent draws, so A and B may fall in either order.
                     QString a = randomPrefix(r), b = randomPrefix(r);
                     // Two bound values, no row cap.
                     return Params{{{QStringLiteral("A"), a}, {QStringLiteral("B"), b}}, 0};
                 }});
    // A fixed SIMILAR TO pattern with Turkish letters in mixed case; it takes no parameters.
    q.push_back({QStringLiteral("acc_similar"), C,
                 QStringLiteral("select ID from CARI_KART where UNVANI similar to '%(Ticaret|Gıda|İnşaat|IŞIK|ş)%'"),
                 [](auto &) { return noParams(); }});
    // Groups by the first character as stored, so differently cased first letters land in separate
    // groups.
    q.push_back({QStringLiteral("acc_group_letter"), C,
                 QStringLiteral("select substring(UNVANI from 1 for 1), count(*) from CARI_KART group by 1 order by 1"),
                 [](auto &) { return noParams(); }});
    // Upper-cases every title for grouping and keeps the groups holding more than one row, which
    // includes titles equal except for case.
    q.push_back({QStringLiteral("acc_group_upper"), C,
                 QStringLiteral("select upper(UNVANI), count(*) from CARI_KART group by upper(UNVANI) having count(*) > 1"),
                 [](auto &) { return noParams(); }});
    // Minimum and maximum in the collation, plus over the case-mapped titles, in one pass over the
    // table.
    q.push_back({QStringLiteral("acc_min_max"), C,
                 QStringLiteral("select min(UNVANI), max(UNVANI), max(upper(UNVANI)), min(lower(UNVANI)) from CARI_KART"),
                 [](auto &) { return noParams(); }});
    // A report list: sums per title, code and phones, for accounts with at least one movement;
    // fillCompany gives movements to every third account. Capped at 300 rows.
    q.push_back({QStringLiteral("acc_balance_list"), C,
                 QStringLiteral("select sum(B.TOPLAM_BORC) borc_tutar,sum(B.TOPLAM_ALACAK) ALACAK_TUTAR,B.CARI_KODU,B.UNVANI,"
                                "B.TEL_NO_1,B.GSM_NO from CARI_KART B where exists (select 1 from CARI_HAREKET A where "
                                "A.cari_kart_id=B.id) group by B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO order by "
                                "B.UNVANI,B.CARI_KODU,B.TEL_NO_1,B.GSM_NO"),
                 [](auto &) { return noParams(300); }});
    // Every city once, sorted in the collation.
    q.push_back({QStringLiteral("acc_distinct_city"), C, QStringLiteral("select distinct IL from CARI_KART order by IL"),
                 [](auto &) { return noParams(); }});
    // The newest ten movements with the account title, through an outer join.
    q.push_back({QStringLiteral("mov_latest"), C,
                 QStringLiteral("select first 10 skip 0 cari_hareket.*,cari_kart.unvani from cari_hareket left outer join "
                                "cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) order by cari_hareket.id desc"),
                 [](auto &) { return noParams(); }});

    // Writes: a title changed, an account added (index keys in the Turkish collation).
    q.push_back({QStringLiteral("write_title"), C, QStringLiteral("select * from CARI_KART where ID = :ID"), nullptr, true, true});
    // Same SQL as write_title; runWrite appends a new account when the name is write_account and
    // edits the row otherwise.
    q.push_back({QStringLiteral("write_account"), C, QStringLiteral("select * from CARI_KART where ID = :ID"), nullptr, true, true});
    // Returned by value; main copies entries into its three lists.
    return q;
}

// ---------------------------------------------------------------------------
// Counting

struct Counters
{
    // Successful opens of either database. Sign-in clients stop the run when it reaches
    // --connections.
    std::atomic<qint64> attachments{0};
    // Completed rounds of the sign-in clients, and each committed batch of a session.
    std::atomic<qint64> rounds{0};
    // Includes the writes, and runs whose conflict was swallowed; a run whose error propagated is
    // not counted.
    std::atomic<qint64> queries{0};
    // Rows fetched by successful runs only, each capped by its query's row limit.
    std::atomic<qint64> rows{0};
    // Write steps that got through commitRetaining, including edits that found no row to change.
    std::atomic<qint64> writes{0};
    // Conflicts and lock conflicts; neither counts as an error.
    std::atomic<qint64> conflicts{0};
    // Every other database error passing through a step; a nonzero count makes the program exit
    // with 1.
    std::atomic<qint64> errors{0};
    // Attachments made while this program held none to that database: the server
    // had (most likely) let it go and loads it, with its collations, again.
    std::atomic<qint64> coldRegistry{0};
    // Same as coldRegistry, but summed over both companies, each company having its own open
    // count.
    std::atomic<qint64> coldCompany{0};
    // Incremented by abruptClients after each SIGKILL and wait.
    std::atomic<qint64> killed{0}; // client processes killed in the middle of their work

    // Guards the four maps below only; the atomic counters need no lock.
    std::mutex mutex;
    // Keyed by errorKind, so the same message and code from any client add to one entry.
    QMap<QString, qint64> errorKinds;        // kind: first line of the server's text
    // Number of runs per query name.
    QMap<QString, qint64> perQuery;          // runs
    // Summed milliseconds per query name; printSummary divides it by the runs for the mean.
    QMap<QString, double> perQueryMs;        // total time
    // Longest single run per query name.
    QMap<QString, double> perQueryMaxMs;

    // Returns true the first time a kind is seen.
    bool addError(const QString &kind)
    {
        // Counted before the lock; errors is atomic.
        ++errors;
        std::lock_guard<std::mutex> lock(mutex);
        // operator[] inserts 0 for a new kind, so the post-increment compares 0 only for its first
        // occurrence; step then prints it once.
        return errorKinds[kind]++ == 0;
    }
    // Records one run's time under the name, whatever its outcome.
    void addRun(const QString &name, double ms)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // operator[] starts a new name at 0.
        ++perQuery[name];
        // Adds to the total, also starting a new name at 0.
        perQueryMs[name] += ms;
        // value() gives 0 for a name not yet seen, and times are never negative, so the first run
        // sets the maximum.
        perQueryMaxMs[name] = std::max(perQueryMaxMs.value(name), ms);
    }
};

// What a client did last, kept for the report when the server dies.
struct Step
{
    // Milliseconds on the run clock when the step began.
    qint64 startedMs = 0; // since the run started
    // Stays -1 for a step that never ended, as when the server stopped answering in the middle of
    // it.
    qint64 endedMs = -1;  // -1: still running
    // The text from describe, or "attach ...", "commit ...", "detach ...".
    QString what;
    // "ok", "conflict", "error: ..." with the server's text, or "killed"; empty while the step
    // runs.
    QString outcome;
};

// The last four steps of one client, written by its own thread and read by the main thread when it
// prints the report, hence the mutex.
struct ClientLog
{
    std::mutex mutex;
    std::deque<Step> steps;

    // Starts a step with endedMs -1 and drops the oldest beyond four.
    void begin(qint64 now, const QString &what)
    {
        // Held while the main thread may be copying.
        std::lock_guard<std::mutex> lock(mutex);
        // The outcome stays empty until end() fills it.
        steps.push_back({now, -1, what, {}});
        // Four steps are enough to see what a client was doing when the server went away.
        while (steps.size() > 4)
            steps.pop_front();
    }
    // Closes the newest step; step() calls it exactly once after begin() on every path out of the
    // action.
    void end(qint64 now, const QString &outcome)
    {
        // Taken for the same reason as in begin().
        std::lock_guard<std::mutex> lock(mutex);
        // Nothing to close when no step has begun.
        if (!steps.empty()) {
            // Only the back step is closed, because steps of one client never overlap.
            steps.back().endedMs = now;
            // The outcome text replaces the empty one set by begin().
            steps.back().outcome = outcome;
        }
    }
    // Returns a snapshot under the lock, so printing cannot race with the client's writes.
    std::deque<Step> copy()
    {
        // Held only for the copy.
        std::lock_guard<std::mutex> lock(mutex);
        // The deque is copied out by value.
        return steps;
    }
};

// The step text logged for a query: name, SQL on one line, and each bound value, for example
// "acc_starting: select ... [P=\"Ça\"]".
QString describe(const QueryDef &q, const Params &p)
{
    // Blanks and line breaks collapse so the SQL fits on one log line.
    QString text = q.name + QStringLiteral(": ") + q.sql.simplified();
    // Iterates in QVariantMap key order, so A comes before B for acc_between.
    for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
        text += QStringLiteral("  [%1=\"%2\"]").arg(it.key(), it.value().toString());
    // Used both as the log entry and as the step name in the first-error note.
    return text;
}

// The key that groups errors: the first 200 characters of the collapsed text, followed by the
// code, as "text (gds N)".
QString errorKind(const db::DbError &e)
{
    // Line breaks collapse to single spaces before the cut, so multi-line messages compare as one
    // line.
    return QStringLiteral("%1 (gds %2)").arg(e.text().simplified().left(200)).arg(e.gdsCode());
}

// ---------------------------------------------------------------------------
// The run

struct Company
{
    // FIRMA_KODU, such as MERKEZ; signin_companies locates it.
    QString code;
    // Resolved through data::CompanyFiles::resolve against the server address and folder, so
    // clients attach through the server.
    QString path;
    // std::atomic cannot be copied, and Company is copied into vectors; the shared pointer lets
    // every copy share one open count.
    std::shared_ptr<std::atomic<int>> open = std::make_shared<std::atomic<int>>(0);
};

// State shared by every client thread, every abrupt thread and the main watch loop for the whole
// run.
struct Run
{
    // Filled in main before the clients start and read-only afterwards.
    Server server;
    // Remote path of the registry database that every sign-in attaches.
    QString registryPath;
    // Registry attachments the threads of this process currently hold, counted through Held.
    std::atomic<int> registryOpen{0};
    // MERKEZ and ŞUBE as prepare reads them; main stops when fewer than two come back.
    std::vector<Company> companies;
    // Filled by main after filtering with --queries; an empty list makes the clients skip that
    // kind of work.
    std::vector<QueryDef> registryQueries, companyQueries, writeQueries;
    // Base of every client's generator and of the database contents, so a repeated --seed repeats
    // the choices.
    quint32 seed = 1;
    // Attachment count after which a sign-in client stops the run.
    qint64 maxConnections = 0;
    // The --minutes limit in milliseconds on the run clock; checked by the main loop and by the
    // sign-in clients.
    qint64 deadlineMs = 0;
    int sessions = 0;          // clients that sign in once and stay
    qint64 signinDelayMs = 0;  // the other clients start signing in only after this
    // Now and then every client lets go of the server for a while, as at lunch or overnight.
    qint64 idleEveryMs = 0;
    // Length of each idle window in milliseconds.
    qint64 idleForMs = 0;

    // The end of the idle window `at` falls in, or 0 outside one. Every
    // idleEveryMs of work is followed by idleForMs without any attachment.
    qint64 idleUntil(qint64 at) const
    {
        // Either value zero or less turns idling off.
        if (idleEveryMs <= 0 || idleForMs <= 0)
            return 0;
        // Work and pause alternate in periods of this length from the start of the run.
        const qint64 period = idleEveryMs + idleForMs;
        // With idleEveryMs 600000 and idleForMs 60000 the period is 660000; at 630000 the
        // remainder 630000 is past the work part, so the window ends at 660000; at 700000 the
        // remainder is 40000 and the result is 0.
        return at % period >= idleEveryMs ? (at / period + 1) * period : 0;
    }
    // Waits out an idle window, if one is on; false when the run stopped meanwhile.
    bool waitWhileIdle()
    {
        // Returns false as soon as stop is set, so no client sits out an idle window after the run
        // has ended.
        while (!stop) {
            // Read against the run clock on every pass.
            const qint64 until = idleUntil(now());
            // Outside a window work may go on at once.
            if (until == 0)
                return true;
            // Sleeps at most 200 ms so a stop is seen quickly; until - now + 1 makes the last
            // sleep end just past the window's end.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(200, until - now() + 1)));
        }
        // Reached only when stop was set while waiting.
        return false;
    }

    // Started by main before any thread, so all the millisecond values in Step, deadlineMs and the
    // idle windows count from the same moment.
    QElapsedTimer clock;
    // Shared by all threads; see Counters for which parts need the mutex.
    Counters counters;
    // Set by a sign-in client at a limit, by checkServer, or by the main loop at the deadline;
    // every loop and every step reads it.
    std::atomic<bool> stop{false};
    // exchange on this decides which one caller reports the death.
    std::atomic<bool> serverDied{false};
    // Run-clock time of the first failed check; printClients prints it.
    std::atomic<qint64> diedAtMs{-1};
    // One log per client thread and per abrupt thread, indexed by the id each was given. The
    // unique_ptr keeps each log and its mutex at one address.
    std::vector<std::unique_ptr<ClientLog>> logs;
    // Keeps each note line whole when several threads print at once.
    std::mutex printMutex;

    // Milliseconds since main started the clock.
    qint64 now() const { return clock.elapsed(); }

    // Prints a progress or error line prefixed with the run-clock time.
    void note(const QString &line)
    {
        // Serialises the printf and the flush together.
        std::lock_guard<std::mutex> lock(printMutex);
        std::printf("[%s] %s\n", qPrintable(clockText(now())), qPrintable(line));
        // Flushed at once so the lines appear while the run goes on, even when stdout is a file or
        // a pipe.
        std::fflush(stdout);
    }

    // Formats milliseconds as mm:ss.t; for 754321 ms that is 12:34.3. Minutes are not wrapped, so
    // after an hour they read 60 and more.
    static QString clockText(qint64 ms)
    {
        // Minutes, then seconds within the minute, then tenths of a second, each from integer
        // division.
        return QStringLiteral("%1:%2.%3")
            .arg(ms / 60000, 2, 10, QChar(u'0'))
            .arg((ms / 1000) % 60, 2, 10, QChar(u'0'))
            .arg((ms / 100) % 10);
    }

    // Checks the server; the first one to find it gone stops the run.
    bool checkServer()
    {
        // Polls /proc, so the check also works while the server hangs without answering.
        if (processAlive(server.pid))
            return true;
        // exchange returns the old value, so when several threads find the server gone at the same
        // moment only one records the time, stops the run and prints.
        if (!serverDied.exchange(true)) {
            // Kept for the header of the client report.
            diedAtMs = now();
            // Every other loop ends once it sees this.
            stop = true;
            // Printed once, by the thread that won the exchange.
            note(QStringLiteral("SERVER GONE: process %1 is no longer running").arg(server.pid));
        }
        // Every caller gets false, whether it reported the death or not.
        return false;
    }
};

// One simulated user on its own thread: either a long session, or a sign-in client that repeats
// rounds of attach, read, work and detach until the run stops. All its randomness comes from its
// own generator.
class Client
{
public:
    // The first run.sessions clients are long sessions, the others sign in again and again.
    Client(Run &run, int id)
        : m_run(run), m_id(id), m_session(id < run.sessions), m_random(run.seed * 7919u + quint32(id) * 104729u),
          m_log(*run.logs[id])
    {
    }

    // Entry point of the client thread; returns when the run stops or the server is gone.
    void loop()
    {
        // Sessions skip the sign-in delay and the limits below; they end when stop is set by the
        // main loop's deadline, by a sign-in client's limit or by a server check.
        if (m_session) {
            // Runs until stop.
            session();
            // A session never enters the round loop.
            return;
        }
        // Holds sign-in clients back during --signin-delay, checking stop every 100 ms.
        while (!m_run.stop && m_run.now() < m_run.signinDelayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Only the first sign-in client, whose id equals the number of sessions, prints the start,
        // and only when there was a delay.
        if (m_run.signinDelayMs > 0 && m_id == m_run.sessions && !m_run.stop)
            m_run.note(QStringLiteral("sign-in clients start"));
        // One round per pass until the run stops.
        while (!m_run.stop) {
            // The count covers attachments of every client to both databases, so with the default
            // limit of 4000 and two attachments per round the run ends after about 2000 rounds in
            // all.
            if (m_run.counters.attachments >= m_run.maxConnections || m_run.now() >= m_run.deadlineMs) {
                // Ends the run for every thread, not just this one.
                m_run.stop = true;
                // Leaves the loop at once.
                break;
            }
            // Sits out an idle window before the next round; false means the run stopped
            // meanwhile.
            if (!m_run.waitWhileIdle())
                break;
            // Errors inside the round are handled there; the round never throws.
            round();
            // Counted even when the round ended early on an error.
            ++m_run.counters.rounds;
            // Polls the server after each round as well as inside steps after a lost connection.
            if (!m_run.checkServer())
                break;
            // A pause of 0 to 49 ms between rounds so the clients do not move in step.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_random.bounded(50)));
        }
    }

private:
    // Thrown instead of starting a step once the run is over.
    struct Stopped
    {
    };

    // Every database action goes through here: stop is checked, the action is logged, conflicts
    // are counted and swallowed, any other database error is counted, printed the first time its
    // kind appears, and rethrown.
    template<class F>
    void step(const QString &what, F &&f)
    {
        // A thread that finds the run over leaves its round or session through the catch for
        // Stopped.
        if (m_run.stop)
            throw Stopped{};
        // Logged before the action, so a server that never answers leaves the step "(running)" in
        // the report.
        m_log.begin(m_run.now(), what);
        // Runs the action and logs its result.
        try {
            // The action itself.
            f();
            // Reached only when the action returned without throwing.
            m_log.end(m_run.now(), QStringLiteral("ok"));
        } catch (const db::ConflictError &) {
            // Counted here, not as an error.
            ++m_run.counters.conflicts;
            // The log records the conflict instead of "ok".
            m_log.end(m_run.now(), QStringLiteral("conflict"));
        } catch (const db::DbError &e) {
            // Logged before deciding whether it is a lock conflict, so the server's text stays in
            // the report either way.
            m_log.end(m_run.now(), QStringLiteral("error: ") + e.text().simplified());
            // Lock conflicts are swallowed like ConflictError and do not reach the error count.
            if (e.isLockConflict()) {
                // Counted as a conflict.
                ++m_run.counters.conflicts;
                // Returns without rethrowing.
                return;
            }
            // The grouping key for this error.
            const QString kind = errorKind(e);
            // Printed only for the first occurrence of the kind across all clients.
            if (m_run.counters.addError(kind))
                m_run.note(QStringLiteral("client %1: first error of its kind in %2\n    %3").arg(m_id).arg(what, e.text().simplified()));
            // A lost connection may mean the server died; checking now stops the run before the
            // next step starts.
            if (e.isConnectionLost())
                m_run.checkServer();
            // Rethrown to runOrCount, work, round or session, which decide whether the round goes
            // on.
            throw;
        }
    }

    // Draws parameters, runs one query through step and records rows and time. A swallowed
    // conflict still counts as a run; a rethrown error skips the counting below.
    void runQuery(db::Transaction *tr, const QueryDef &q)
    {
        // Writes have no generator and get empty parameters here.
        const Params p = q.params ? q.params(m_random) : Params{};
        // Times the whole step, including logging.
        QElapsedTimer timer;
        // Started just before the step.
        timer.start();
        // The lambda runs inside step, so its database errors reach step's handlers.
        step(describe(q, p), [&] {
            // Rows fetched by this run.
            int fetched = 0;
            // Datasets are used where the program's windows use them: the sign-in reads and the
            // account list and search.
            if (q.dataset) {
                // Lives only for this run, on the given transaction.
                db::Dataset ds(tr);
                // The query's SQL becomes the dataset's select statement.
                ds.setSelectSql(q.sql);
                // Binds every drawn value by name.
                for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
                    ds.setParam(it.key(), it.value());
                // Opens the dataset with the bound values.
                ds.open();
                // No cap: the count is taken from the dataset's recordCount.
                if (p.rows == 0) {
                    // Taken as the rows of this run.
                    fetched = ds.recordCount();
                } else {
                    // Fetches in chunks until the cap or the end; with a cap of 200 and 50 already
                    // fetched it asks for 150 more.
                    while (ds.fetchedCount() < p.rows && ds.canFetchMore())
                        ds.fetchMore(p.rows - ds.fetchedCount());
                    // May fall short of the cap when the dataset has fewer rows.
                    fetched = ds.fetchedCount();
                }
                // The sign-in locates the company by code and the user by name.
                if (q.name == QLatin1String("signin_companies"))
                    ds.locate(QStringLiteral("FIRMA_KODU"), m_run.companies.at(m_random.bounded(int(m_run.companies.size()))).code);
                else if (q.name == QLatin1String("signin_users"))
                    ds.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Işıl"));
                // Closed before the step ends, whether or not it located anything.
                ds.close();
            } else {
                // The plain path for every query without the dataset flag.
                db::Query query(tr, q.sql);
                // Binds every drawn value by name.
                for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
                    query.setParam(it.key(), it.value());
                // Steps through rows until the end or the cap; with a cap of 200 it stops after
                // the 200th row even when more remain.
                for (bool more = query.open(); more && (p.rows == 0 || fetched < p.rows); more = query.next())
                    ++fetched;
                // Closed before the step ends.
                query.close();
            }
            // Added only when the action finished; an error skips this.
            m_run.counters.rows += fetched;
        });
        // Skipped when the step rethrew an error.
        ++m_run.counters.queries;
        // The time includes the step's logging.
        m_run.counters.addRun(q.name, timer.nsecsElapsed() / 1e6);
    }

    // A title changed or an account added, through a dataset as the account card posts them.
    void runWrite(db::Transaction *tr, const QueryDef &q)
    {
        // The two write queries share their SQL; only the name tells them apart.
        const bool add = q.name == QLatin1String("write_account");
        // A random ID from 1 to the highest ID seen by work(), or from 1 to 1000 before that is
        // known; with 4000 it gives 1 to 4000.
        const int id = 1 + m_random.bounded(m_accountsSeen > 0 ? m_accountsSeen : 1000);
        // Used as the new title for the edit and as the title of an added account.
        const QString newTitle = randomTitle(m_random);
        // Built only for describe; the dataset itself gets the ID through setParam.
        Params p{{{QStringLiteral("ID"), id}, {QStringLiteral("UNVANI"), newTitle}}, 0};
        // Times the step and any clean-up after it.
        QElapsedTimer timer;
        // Started before the dataset is built.
        timer.start();
        // Declared outside the step so the catch and the check below can still reach it.
        db::Dataset ds(tr);
        // The same select on one ID for both writes.
        ds.setSelectSql(q.sql);
        // Makes the dataset post its changes to CARI_KART.
        ds.setModifyTable(QStringLiteral("CARI_KART"));
        // fillCompany restarts this generator at accounts + 1, so new IDs follow the loaded ones.
        ds.setGenerator(QStringLiteral("GEN_CARI_KART_ID"));
        // Selects the row to edit; for an addition it only decides what the dataset opens with.
        ds.setParam(QStringLiteral("ID"), id);
        // Errors are cleaned up and rethrown to work().
        try {
            // The whole write, including the commit, is one logged step.
            step(describe(q, p), [&] {
                // Opens on the chosen ID.
                ds.open();
                // The addition path appends a new row.
                if (add) {
                    // Starts a new record.
                    ds.append();
                    // A code from the client id and the shared write count, such as S3.17 for
                    // client 3 after 17 writes in all.
                    ds.setValue(QStringLiteral("CARI_KODU"), QStringLiteral("S%1.%2").arg(m_id).arg(m_run.counters.writes.load()));
                    // The random title becomes the new account's title.
                    ds.setValue(QStringLiteral("UNVANI"), newTitle);
                    // A random city from kCities.
                    ds.setValue(QStringLiteral("IL"), kCities.at(m_random.bounded(int(kCities.size()))));
                    // Posts the new row.
                    ds.post();
                } else if (!ds.isEmpty()) {
                    // Puts the found row into editing.
                    ds.edit();
                    // Only the title changes.
                    ds.setValue(QStringLiteral("UNVANI"), newTitle);
                    // Posts the change.
                    ds.post();
                }
                // Commits while keeping the transaction open for the rest of the round's queries.
                tr->commitRetaining();
                // Reached only when the commit succeeded.
                ++m_run.counters.writes;
            });
        } catch (const db::DbError &) {
            // Cancels the pending edit and rolls back the transaction, keeping it open.
            cleanUp(tr, &ds);
            // Rethrown so work() can tell a lost connection from any other error.
            throw;
        }
        // After a swallowed conflict the dataset may still be editing or inserting; cancelling and
        // rolling back leaves the transaction usable for the next query.
        if (ds.isActive() && ds.state() != db::DatasetState::Browse)
            cleanUp(tr, &ds);
        // Counted like a query even when the conflict was swallowed.
        ++m_run.counters.queries;
        // Recorded under write_title or write_account.
        m_run.counters.addRun(q.name, timer.nsecsElapsed() / 1e6);
    }

    // Cancels an open edit or insert and rolls back, keeping the transaction. Any exception here
    // is swallowed so that the error which led here is the one that goes on.
    static void cleanUp(db::Transaction *tr, db::Dataset *ds)
    {
        // Exceptions from either call are swallowed.
        try {
            // Cancels only an open dataset that is not in its Browse state; ds may be null.
            if (ds && ds->isActive() && ds->state() != db::DatasetState::Browse)
                ds->cancel();
            // Rolls back unconditionally, keeping the transaction open.
            tr->rollbackRetaining();
        } catch (const std::exception &) {
        }
    }

    // A uniformly chosen element of a vector.
    template<class T>
    const T &pick(const std::vector<T> &from)
    {
        // from must not be empty; callers check the query lists, and main refuses fewer than two
        // companies.
        return from.at(m_random.bounded(int(from.size())));
    }

    // Counts an attachment this program holds to one database for as long as it lives.
    class Held
    {
    public:
        // Takes one count on the database's open counter; when the count was zero before, no
        // thread of this process held that database, so the attachment counts as cold.
        Held(std::atomic<int> &open, std::atomic<qint64> &cold) : m_open(&open)
        {
            // Post-increment returns the old value, so only the attachment that raises the count
            // from 0 to 1 counts as cold.
            if ((*m_open)++ == 0)
                ++cold;
        }
        // Gives the count back when the round or session scope ends.
        ~Held() { release(); }
        // Not copyable, so each count is given back once.
        Held(const Held &) = delete;
        // Not assignable either.
        Held &operator=(const Held &) = delete;
        // Gives the count back early, as round() does when it lets the registry go before working
        // on the company; the destructor then does nothing.
        void release()
        {
            // Does nothing after an earlier release.
            if (m_open)
                --*m_open;
            // Null marks the count as given back.
            m_open = nullptr;
        }

    private:
        // Null once released.
        std::atomic<int> *m_open;
    };

    // Sets the path and password and opens through step; a failure propagates out of the caller's
    // round or session.
    void attach(db::Database &database, const QString &path, const char *what)
    {
        // The remote path of the registry or of the chosen company.
        database.setFileName(path);
        // Every client attaches with the server's password.
        database.setPassword(m_run.server.password);
        // The step text names which database was attached, for the report.
        step(QStringLiteral("attach %1 %2").arg(QLatin1String(what), path), [&] { database.open(); });
        // Counted only after the open returned, so failed attempts do not move toward the limit.
        ++m_run.counters.attachments;
    }

    // The sign-in reads, always, and now and then each title query of the registry.
    void signIn(db::Transaction *registryTr, bool allQueries)
    {
        // The two dataset queries always run; with allQueries each other registry query runs with
        // chance one in three. Sessions pass false and run only the sign-in reads.
        for (const QueryDef &q : m_run.registryQueries)
            if (q.dataset || (allQueries && m_random.bounded(3) == 0))
                runOrCount(registryTr, q);
    }

    // A few list and search queries on the company, now and then a write.
    void work(db::Transaction *tr)
    {
        // Skipped when --queries chose no company queries.
        if (!m_run.companyQueries.empty()) {
            // Runs 3 to 8 company queries per round.
            const int count = 3 + m_random.bounded(6);
            // Stops early once the run is over.
            for (int i = 0; i < count && !m_run.stop; ++i)
                runOrCount(tr, pick(m_run.companyQueries));
        }
        // One round in four also writes.
        if (!m_run.writeQueries.empty() && m_random.bounded(4) == 0) {
            // Reads the highest account ID once per client; while the table yields 0 it is read
            // again the next time.
            if (m_accountsSeen == 0)
                m_accountsSeen = db::Query::scalar(tr, QStringLiteral("select max(ID) from CARI_KART")).toInt();
            // Write errors are handled below.
            try {
                // Picks one of the two write queries at random.
                runWrite(tr, pick(m_run.writeQueries));
            } catch (const db::DbError &e) {
                // Only a lost connection ends the round; any other write failure was already
                // counted and rolled back, and the round goes on to commit.
                if (e.isConnectionLost())
                    throw;
            }
        }
    }

    // One sign-in: registry, company, some work, both detached.
    void round()
    {
        // One sign-in: attach the registry and read, attach a company and work, then commit and
        // detach both. Database errors end the round; the Database objects leave scope with it.
        try {
            // Picked before anything is attached.
            const Company &company = pick(m_run.companies);
            // Declared before its transaction, so the transaction is destroyed first when the
            // scope ends.
            db::Database registry;
            // Created only when registry queries were chosen.
            std::unique_ptr<db::Transaction> registryTr;
            // Empty until the attachments they count have succeeded.
            std::optional<Held> registryHeld, bookHeld;
            // Without registry queries the round goes straight to the company.
            const bool useRegistry = !m_run.registryQueries.empty();
            // The sign-in half of the round.
            if (useRegistry) {
                // Attaches the registry through the server.
                attach(registry, m_run.registryPath, "registry");
                // Counted only after the attachment succeeded.
                registryHeld.emplace(m_run.registryOpen, m_run.counters.coldRegistry);
                // Companies and users: nowait, as the registry's data module has it.
                registryTr = std::make_unique<db::Transaction>(&registry, db::Transaction::Options{true, true, false});
                // Runs every sign-in read and, at random, the other registry queries.
                signIn(registryTr.get(), true);
            }
            // With only registry queries chosen, the round ends here.
            if (m_run.companyQueries.empty() && m_run.writeQueries.empty()) {
                // Commits and detaches the registry.
                finish(registryTr.get(), &registry);
                // Nothing else to do.
                return;
            }
            // The company book, attached for the work half.
            db::Database book;
            // Opened while the registry is still attached, as a user's sign-in does.
            attach(book, company.path, "company");
            // Counted against the chosen company's own open count.
            bookHeld.emplace(*company.open, m_run.counters.coldCompany);
            // In half the rounds the registry is detached and its count given back before the
            // work, so when no other thread holds it the server may unload it and the next
            // attachment is cold.
            if (useRegistry && m_random.bounded(2) == 0) {
                // Commits and detaches the registry early.
                finish(registryTr.get(), &registry);
                // Gives back the registry's count now instead of at scope end.
                registryHeld->release();
            }
            // Declared after book, so it is destroyed before the database.
            db::Transaction tr(&book);
            // Runs 3 to 8 company queries and, at random, a write.
            work(&tr);
            // Commits and detaches the company.
            finish(&tr, &book);
            // Returns at once when the registry was detached earlier or never attached.
            finish(registryTr.get(), &registry);
        } catch (const db::DbError &) {
            // Counted and logged where it happened; the attachments go with this round.
        } catch (const Stopped &) {
        }
    }

    // A user's working day: signs in once and keeps both attachments, working on
    // the lists with pauses, the idle transactions ended as the data modules end them.
    void session()
    {
        // Each pass is one sign-in; after an idle window, a failure or a stop the loop decides
        // again, and waitWhileIdle returns false once the run is over.
        while (m_run.waitWhileIdle()) {
            // Errors end this sign-in but not the session.
            try {
                // Picks the company for this sign-in.
                const Company &company = pick(m_run.companies);
                // Attached only when registry queries were chosen.
                db::Database registry;
                // Given back when this sign-in's scope ends.
                std::optional<Held> registryHeld, bookHeld;
                // Created with the registry attachment.
                std::unique_ptr<db::Transaction> registryTr;
                // Sessions run the sign-in reads only.
                if (!m_run.registryQueries.empty()) {
                    // Attaches the registry through the server.
                    attach(registry, m_run.registryPath, "registry");
                    // Counted once the attachment succeeded.
                    registryHeld.emplace(m_run.registryOpen, m_run.counters.coldRegistry);
                    // The same options as the sign-in rounds.
                    registryTr = std::make_unique<db::Transaction>(&registry, db::Transaction::Options{true, true, false});
                    // The sign-in reads only, without the title queries.
                    signIn(registryTr.get(), false);
                    // The registry transaction ends, but the registry stays attached for the whole
                    // session.
                    step(QStringLiteral("commit registry"), [&] { registryTr->commit(); });
                }
                // Kept attached through the working loop below.
                db::Database book;
                // Opened through the server.
                attach(book, company.path, "company");
                // Counted against the company's own open count.
                bookHeld.emplace(*company.open, m_run.counters.coldCompany);
                // One transaction, committed after each batch of work and reused.
                db::Transaction tr(&book);
                // Works until the run stops or an idle window begins; the window ends this
                // sign-in.
                while (!m_run.stop && m_run.idleUntil(m_run.now()) == 0) {
                    // Runs 3 to 8 company queries and, at random, a write.
                    work(&tr);
                    // Commits each batch.
                    step(QStringLiteral("commit company"), [&] { tr.commit(); });
                    // One committed batch counts as a round.
                    ++m_run.counters.rounds;
                    // Returns at once when the server is gone.
                    if (!m_run.checkServer())
                        return;
                    // Pauses 0 to 399 ms between batches, longer than the sign-in clients do.
                    std::this_thread::sleep_for(std::chrono::milliseconds(m_random.bounded(400)));
                }
                // Commits and detaches the company before idling.
                finish(&tr, &book);
                // Detaches the registry, which was kept attached all along.
                finish(registryTr.get(), &registry);
            } catch (const db::DbError &) {
                // Signs in again after a failure, as a user would.
                std::this_thread::sleep_for(std::chrono::seconds(1));
            } catch (const Stopped &) {
            }
        }
    }

    // Runs one query; on any database error but a lost connection it rolls back, keeping the
    // transaction so the next query can still use it. The error was already counted in step.
    void runOrCount(db::Transaction *tr, const QueryDef &q)
    {
        // Only database errors are caught; Stopped passes through.
        try {
            // Runs the query through step.
            runQuery(tr, q);
        } catch (const db::DbError &e) {
            // A lost connection ends the whole round or sign-in.
            if (e.isConnectionLost())
                throw;
            // A failed rollback is ignored; the next step then meets the broken transaction.
            try {
                // Discards what the failed query did, keeping the transaction open.
                tr->rollbackRetaining();
            } catch (const db::DbError &) {
            }
        }
    }

    // Commits an active transaction, then detaches; both through step, so failures are counted and
    // thrown.
    void finish(db::Transaction *tr, db::Database *database)
    {
        // Returns at once when never opened or already detached, as for a registry let go early;
        // tr may then be null.
        if (!database->isOpen())
            return;
        // Commits only a transaction still active.
        if (tr && tr->isActive())
            step(QStringLiteral("commit %1").arg(database->fileName()), [&] { tr->commit(); });
        // Detaches through step.
        step(QStringLiteral("detach %1").arg(database->fileName()), [&] { database->close(); });
    }

    // Shared with every other thread; outlives the client because main joins the threads before
    // returning.
    Run &m_run;
    // Index into run.logs and part of the seed; ids below run.sessions are sessions.
    int m_id;
    // Set once in the constructor.
    bool m_session;
    // This client's own generator; it is used only from this thread.
    QRandomGenerator m_random;
    // This client's entry in run.logs.
    ClientLog &m_log;
    // Highest account ID read by work(); 0 until the first write round reads it.
    int m_accountsSeen = 0;
};

// ---------------------------------------------------------------------------
// Setting up the databases

void fillRegistry(const QString &path, const QString &password, const std::vector<Company> &companies, QRandomGenerator &r)
{
    // Fills the registry after install: 60 more company rows and 16 users, in one transaction.
    db::Database database;
    // The registry path on the server.
    database.setFileName(path);
    // The server's password.
    database.setPassword(password);
    // Opens before the transaction.
    database.open();
    // One transaction for every insert.
    db::Transaction tr(&database);
    // Each new row copies DATA_YOL from the row whose code is ASIL, so every extra company points
    // to one of the databases made by install and addCompany.
    db::Query insert(&tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, IL, DATA_YOL) values "
                                         "(gen_id(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :IL, "
                                         "(select first 1 DATA_YOL from FIRMA_TANIM where FIRMA_KODU = :ASIL))"));
    // Computed once, indexed below.
    const QStringList unusual = unusualTitles();
    // Sixty rows with codes F000 to F059.
    for (int i = 0; i < 60; ++i) {
        // Zero-padded to three digits: 7 gives F007.
        insert.setParam(QStringLiteral("KOD"), QStringLiteral("F%1").arg(i, 3, 10, QChar(u'0')));
        // The first fifteen rows take the unusual titles, the rest random ones.
        insert.setParam(QStringLiteral("UNVAN"), i < unusual.size() ? unusual.at(i) : randomTitle(r));
        // A random city.
        insert.setParam(QStringLiteral("IL"), kCities.at(r.bounded(int(kCities.size()))));
        // Alternates over the real companies: with two, even rows point to the first and odd rows
        // to the second.
        insert.setParam(QStringLiteral("ASIL"), companies.at(i % companies.size()).code);
        // Inserts with the bound values.
        insert.execute();
    }
    // User IDs come from the same generator as the company rows.
    db::Query user(&tr, QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE) values "
                                       "(gen_id(GEN_FIRMA_TANIM_ID, 1), :AD, :SIFRE)"));
    const QStringList names = {QStringLiteral("Işıl"),   QStringLiteral("İsmail"), QStringLiteral("Şükrü"), QStringLiteral("Gülşen"),
                               QStringLiteral("ÇAĞRI"),  QStringLiteral("ılgaz"),  QStringLiteral("İPEK"),  QStringLiteral("Özgür"),
                               QStringLiteral("Ümit"),   QStringLiteral("Doğa"),   QStringLiteral("IRMAK"), QStringLiteral("irem"),
                               QStringLiteral("Oğuz"),   QStringLiteral("Şebnem"), QStringLiteral("Çiğdem"), QStringLiteral("Ömer")};
    // Inserts one row per name.
    for (const QString &name : names) {
        // The name goes in as written.
        user.setParam(QStringLiteral("AD"), name);
        // Every user gets the same stored value.
        user.setParam(QStringLiteral("SIFRE"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c29haw$yok"));
        // Inserts with the bound values.
        user.execute();
    }
    // Nothing is visible to the clients before this commit.
    tr.commit();
}

// Loads one company: eight groups, the given number of accounts and two movements for every third
// account, then restarts both generators past the loaded IDs.
void fillCompany(const QString &path, const QString &password, int accounts, QRandomGenerator &r)
{
    // A fresh database object for this company.
    db::Database database;
    // The company's remote path.
    database.setFileName(path);
    // The server's password.
    database.setPassword(password);
    // Opens before the transaction.
    database.open();
    // One transaction for the whole load.
    db::Transaction tr(&database);
    // Group IDs 1 to 8; every account below takes a group in that range, so each refers to an
    // existing group.
    for (int g = 1; g <= 8; ++g)
        db::Query::exec(&tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (%1, -1, :AD)").arg(g),
                        {{QStringLiteral("AD"), kTrades.at(g)}});
    // One prepared insert reused for every account.
    db::Query insert(&tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI, OZEL_KOD, TEL_NO_1, GSM_NO, IL, ILCE, "
                                         "CARI_GRUP_ID) values (:ID, :KOD, :UNVAN, :OZEL, :TEL, :GSM, :IL, :ILCE, :GRUP)"));
    // Computed once, indexed below.
    const QStringList unusual = unusualTitles();
    // Explicit IDs 1 to accounts.
    for (int id = 1; id <= accounts; ++id) {
        // The loop counter is the ID.
        insert.setParam(QStringLiteral("ID"), id);
        // Codes like 120.00042 for account 42, zero-padded to five digits.
        insert.setParam(QStringLiteral("KOD"), QStringLiteral("120.%1").arg(id, 5, 10, QChar(u'0')));
        // Accounts 1 to 15 take the unusual titles.
        insert.setParam(QStringLiteral("UNVAN"), id <= unusual.size() ? unusual.at(id - 1) : randomTitle(r));
        // A random name as the special code.
        insert.setParam(QStringLiteral("OZEL"), kNames.at(r.bounded(int(kNames.size()))));
        // An area code from 212 to 511 and a seven-digit number.
        insert.setParam(QStringLiteral("TEL"), QStringLiteral("0%1 %2").arg(212 + r.bounded(300)).arg(r.bounded(1000000, 9999999)));
        // Two accounts in three get a mobile number; the others get NULL.
        insert.setParam(QStringLiteral("GSM"), r.bounded(3) ? QVariant(QStringLiteral("05%1").arg(r.bounded(300000000, 599999999))) : QVariant());
        // A random city.
        insert.setParam(QStringLiteral("IL"), kCities.at(r.bounded(int(kCities.size()))));
        // A random name as the district.
        insert.setParam(QStringLiteral("ILCE"), kNames.at(r.bounded(int(kNames.size()))));
        // One of the eight groups.
        insert.setParam(QStringLiteral("GRUP"), 1 + r.bounded(8));
        // Inserts with the bound values.
        insert.execute();
    }
    // Restarts the generator so accounts added through it by runWrite get IDs after the loaded
    // ones, such as 4001 with 4000 accounts.
    db::Query::exec(&tr, QStringLiteral("alter sequence GEN_CARI_KART_ID restart with %1").arg(accounts + 1));
    // One prepared insert reused for every movement.
    db::Query movement(&tr, QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, BORC_ALACAK, TUTAR, "
                                           "ISLEM_YERI) values (:ID, :CARI, :TARIH, :ACIKLAMA, :BA, :TUTAR, 'CH')"));
    // Movement IDs, numbered from 1.
    int id = 0;
    // Accounts 1, 4, 7 and so on; with 4000 accounts that is 1334 accounts and 2668 movements.
    for (int account = 1; account <= accounts; account += 3)
        for (int k = 0; k < 2; ++k) {
            // Takes the next movement ID.
            movement.setParam(QStringLiteral("ID"), ++id);
            // The chosen account.
            movement.setParam(QStringLiteral("CARI"), account);
            // A date within 300 days of a fixed day.
            movement.setParam(QStringLiteral("TARIH"), QDate(2026, 1, 1).addDays(r.bounded(300)));
            // A random title as the description.
            movement.setParam(QStringLiteral("ACIKLAMA"), randomTitle(r));
            // The first movement is marked B, the second A.
            movement.setParam(QStringLiteral("BA"), k == 0 ? QStringLiteral("B") : QStringLiteral("A"));
            // A random amount given to db::Decimal with 2 as its second argument.
            movement.setParam(QStringLiteral("TUTAR"), QVariant::fromValue(db::Decimal(r.bounded(1, 1000000), 2)));
            // Inserts with the bound values.
            movement.execute();
        }
    // Restarts the movement generator after the last ID used.
    db::Query::exec(&tr, QStringLiteral("alter sequence GEN_CARI_HAREKET_ID restart with %1").arg(id + 1));
    // Commits the whole load at once.
    tr.commit();
}

// Makes the registry and two companies in `folder` through the server, or finds them there.
std::vector<Company> prepare(const Server &server, const QString &folder, int accounts, quint32 seed)
{
    // The folder as the server sees it, prefixed with its address; every database operation below
    // goes through the server.
    const QString remote = server.address + u':' + folder;
    // The registry's remote path for attaching.
    const QString registry = data::CompanyFiles::registryPath(remote);
    // Filled at the end, from the registry.
    std::vector<Company> companies;
    // The check uses the local path, which works because the private server runs on this computer;
    // when the registry is already there, nothing is made or filled.
    if (!QFileInfo::exists(data::CompanyFiles::registryPath(folder))) {
        // A generator from the seed, so the same seed loads the same titles.
        QRandomGenerator r(seed);
        // Creates Bos_Data inside the folder before install runs.
        QDir().mkpath(folder + QStringLiteral("/Bos_Data"));
        // The install options.
        setup::InstallOptions o;
        // install creates its databases through the server.
        o.databaseFolder = remote;
        // A settings folder inside the database folder.
        o.settingsFolder = folder + QStringLiteral("/Ayarlar");
        // The administrator's name.
        o.adminName = QStringLiteral("yönetici");
        // The administrator's password.
        o.adminPassword = QStringLiteral("Gizli-Şifre-1");
        // The database password is the server's.
        o.dbPassword = server.password;
        // The code of the company install makes.
        o.companyCode = QStringLiteral("MERKEZ");
        // Prints every line install returns, indented.
        for (const QString &line : setup::install(o))
            std::printf("  %s\n", qPrintable(line));
        {
            // A second company is added through the registry.
            db::Database database;
            // The registry's remote path.
            database.setFileName(registry);
            // The server's password.
            database.setPassword(server.password);
            // Opens before the transaction.
            database.open();
            // The transaction the addition runs in.
            db::Transaction tr(&database);
            // Adds ŞUBE, with a Turkish title, through the server.
            const data::NewCompany branch = data::addCompany(
                &tr, remote, server.password,
                {{QStringLiteral("FIRMA_KODU"), QStringLiteral("ŞUBE")}, {QStringLiteral("UNVANI"), QStringLiteral("Işıklar Şube İşletmesi")}},
                QDateTime::currentDateTime().addSecs(1));
            // Commits the new company row.
            tr.commit();
            // Prints where the new company's database lies.
            std::printf("  company ŞUBE: %s\n", qPrintable(branch.databasePath));
        }
        // Read before fillRegistry adds its 60 rows, so only the companies that have databases are
        // filled, and fillRegistry can copy their DATA_YOL.
        std::vector<Company> made;
        {
            // A separate attachment that ends with this scope.
            db::Database database;
            // The registry's remote path.
            database.setFileName(registry);
            // The server's password.
            database.setPassword(server.password);
            // Opens before the transaction.
            database.open();
            // The transaction for the read.
            db::Transaction tr(&database);
            // Every company row, in ID order.
            db::Query q(&tr, QStringLiteral("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM order by ID"));
            // Steps through every row.
            for (bool more = q.open(); more; more = q.next())
                made.push_back({q.value(0).toString(), data::CompanyFiles::resolve(remote, q.value(1).toString())});
        }
        // Adds the extra company rows and the users.
        fillRegistry(registry, server.password, made, r);
        // Loads each real company and times it.
        for (const Company &c : made) {
            // Times one company.
            QElapsedTimer t;
            // Started before the load.
            t.start();
            // Loads accounts and movements.
            fillCompany(c.path, server.password, accounts, r);
            // Prints the time in seconds.
            std::printf("  %s: %d accounts in %.1f s\n", qPrintable(c.code), accounts, t.elapsed() / 1000.0);
        }
    }
    // Runs whether the folder was made or reused.
    db::Database database;
    // The registry's remote path.
    database.setFileName(registry);
    // The server's password.
    database.setPassword(server.password);
    // Opens before the transaction.
    database.open();
    // The transaction for the read.
    db::Transaction tr(&database);
    // Only the two real companies, never the extra rows that point to them.
    db::Query q(&tr, QStringLiteral("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM where FIRMA_KODU in ('MERKEZ', 'ŞUBE')"));
    // Each path resolved as in the clients.
    for (bool more = q.open(); more; more = q.next())
        companies.push_back({q.value(0).toString(), data::CompanyFiles::resolve(remote, q.value(1).toString())});
    // Commits the read.
    tr.commit();
    // May hold fewer than two entries when a reused folder lacks them; main checks.
    return companies;
}

// ---------------------------------------------------------------------------
// Reporting

QStringList newLogLines(const QString &path, qint64 from, int last)
{
    // The path of the Firebird log.
    QFile f(path);
    // A log that never existed is reported as empty rather than as a failure.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no such file: nothing was written to it)")};
    // Starts at the size the log had at the start, clamped to its present size in case it was
    // replaced by a shorter file.
    f.seek(std::min(from, f.size()));
    // Blank lines are dropped.
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Nothing new since the start.
    if (lines.isEmpty())
        return {QStringLiteral("(nothing)")};
    if (lines.size() > last)
        lines = lines.mid(lines.size() - last);
    // The newest lines, oldest first.
    return lines;
}

// Clients that go away in the middle of their work, as a program killed or a
// computer switched off does: copies of this program (one signing-in client
// each) killed with SIGKILL at a random moment, then started again.
void abruptClients(Run &run, int id, const QStringList &arguments)
{
    // Seeded apart from the client threads, from the run seed and this thread's id.
    QRandomGenerator random(run.seed * 31u + quint32(id) * 7u);
    // This thread's entry in run.logs, filled by main before the thread starts.
    ClientLog &log = *run.logs[id];
    // Each child is this same program, started with one sign-in client.
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    // One child per pass until the run stops.
    while (!run.stop) {
        // The program path is the child's argv[0].
        QList<QByteArray> bytes{program};
        // Adds main's child arguments.
        for (const QString &a : arguments)
            bytes << a.toLocal8Bit();
        // Each child gets a new seed from 0 to 999999, so successive lives pick different queries.
        bytes << QByteArrayLiteral("--seed") << QByteArray::number(random.bounded(1000000));
        // Points into the byte arrays of bytes, which must stay alive until posix_spawn has
        // returned.
        std::vector<char *> argv;
        // One pointer per argument.
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        // argv ends with a null pointer.
        argv.push_back(nullptr);
        // File actions applied in the child before it starts.
        posix_spawn_file_actions_t actions;
        // Must be initialised before use.
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to /dev/null, so the children's progress lines do not mix with this
        // program's.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Standard error goes there too.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Filled by posix_spawn.
        pid_t pid = 0;
        // Starts the child with this program's environment.
        const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
        // Released whether the spawn succeeded or not.
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns an error number instead of setting errno, hence strerror on its
        // result; this thread then stops starting children.
        if (failed) {
            // Prints the reason.
            run.note(QStringLiteral("could not start a client process: %1").arg(QString::fromLocal8Bit(strerror(failed))));
            // Ends this thread.
            return;
        }
        // The time of the start, for the life below.
        const qint64 started = run.now();
        // Each child lives 500 to 4999 ms before it is killed.
        const qint64 lifeMs = 500 + random.bounded(4500);
        // Logged with the pid and the planned life.
        log.begin(started, QStringLiteral("client process %1, to be killed after %2 ms").arg(pid).arg(lifeMs));
        // Polls every 20 ms, so the child is killed soon after a stop as well.
        while (!run.stop && run.now() - started < lifeMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Counted after the child was killed and waited for.
        ++run.counters.killed;
        // Closes the step begun at the start.
        log.end(run.now(), QStringLiteral("killed"));
        // After each kill the server is checked, as its death may follow the lost client.
        if (!run.checkServer())
            return;
    }
}

// After the run: each client's last four steps with start and end times, marking steps that never
// ended.
void printClients(Run &run)
{
    // Adds the moment the server was found gone, when it was.
    std::printf("\nWhat each client ran last (times since the start%s):\n",
                run.diedAtMs >= 0 ? qPrintable(QStringLiteral("; the server was found gone at %1").arg(Run::clockText(run.diedAtMs)))
                                  : "");
    // Client threads first, then the abrupt threads.
    for (size_t c = 0; c < run.logs.size(); ++c) {
        // One heading per client.
        std::printf("  client %zu\n", c);
        // Copies each log under its lock; a step with no outcome never ended.
        for (const Step &s : run.logs[c]->copy())
            std::printf("    %s..%s %s\n      -> %s\n", qPrintable(Run::clockText(s.startedMs)),
                        s.endedMs < 0 ? "(running)" : qPrintable(Run::clockText(s.endedMs)), qPrintable(s.what),
                        qPrintable(s.outcome.isEmpty() ? QStringLiteral("(no answer)") : s.outcome.left(300)));
    }
}

// The server is gone: its log and where its core file is.
void reportCrash(const Server &server, const QString &firebirdLog, qint64 logStart)
{
    // Up to 60 lines the log gained since the start.
    std::printf("\nThe Firebird log since the start (%s):\n", qPrintable(firebirdLog));
    // The lines newLogLines returns.
    for (const QString &line : newLogLines(firebirdLog, logStart, 60))
        std::printf("  %s\n", qPrintable(line));
    // Deduplicated below.
    QStringList cores;
    // Looks in both folders for files named core*; when they are the same folder each file is
    // listed once.
    for (const QString &dir : {server.stateDir, server.workDir})
        if (!dir.isEmpty())
            for (const QFileInfo &f : QDir(dir).entryInfoList({QStringLiteral("core*")}, QDir::Files))
                if (f.lastModified() >= QDateTime::currentDateTime().addSecs(-3600) && !cores.contains(f.absoluteFilePath()))
                    cores << f.absoluteFilePath();
    // Prints the pid and the core files, or a hint when none were found.
    std::printf("\nSERVER CRASHED (pid %lld). Core files: %s\n", server.pid,
                cores.isEmpty() ? "none (was `ulimit -c unlimited` in force when the server started?)"
                                : qPrintable(cores.join(QStringLiteral(", "))));
    // With cores found, a hint for getting a backtrace from the first one.
    if (!cores.isEmpty())
        std::printf("Copy them out before `scripts/firebird-server stop` (it removes %s), then:\n"
                    "  gdb -batch -ex bt -ex 'thread apply all bt' /usr/sbin/firebird %s\n",
                    qPrintable(server.stateDir), qPrintable(cores.first()));
    // Flushed before main returns.
    std::fflush(stdout);
}

// Totals, errors by kind and per-query times, printed after all threads are joined.
void printSummary(Run &run, int clients, qint64 elapsedMs)
{
    // A short alias.
    Counters &c = run.counters;
    // Queries per second over the elapsed time; max(1, ...) guards a run that ended at once.
    std::printf("\n%d clients, %.1f minutes: %lld attachments, %lld rounds, %lld queries (%.1f/s), %lld rows, "
                "%lld writes, %lld conflicts, %lld errors; attachments to a database this program held none of: "
                "registry %lld, companies %lld; client processes killed at work: %lld\n",
                clients, elapsedMs / 60000.0, qint64(c.attachments), qint64(c.rounds), qint64(c.queries),
                c.queries * 1000.0 / std::max<qint64>(1, elapsedMs), qint64(c.rows), qint64(c.writes), qint64(c.conflicts),
                qint64(c.errors), qint64(c.coldRegistry), qint64(c.coldCompany), qint64(c.killed));
    // Every thread is joined by now, but the maps are read under their lock anyway.
    std::lock_guard<std::mutex> lock(c.mutex);
    // The error list is printed only when there were errors.
    if (!c.errorKinds.isEmpty()) {
        // A heading for the kinds.
        std::printf("errors by kind:\n");
        // Sorted by kind text.
        for (auto it = c.errorKinds.cbegin(); it != c.errorKinds.cend(); ++it)
            std::printf("  %6lld  %s\n", it.value(), qPrintable(it.key()));
    }
    // Column headings.
    std::printf("%-20s %8s %10s %10s\n", "query", "runs", "mean ms", "max ms");
    // Sorted by name; the mean is total time over runs, and every name present has at least one
    // run.
    for (auto it = c.perQuery.cbegin(); it != c.perQuery.cend(); ++it)
        std::printf("%-20s %8lld %10.1f %10.1f\n", qPrintable(it.key()), it.value(), c.perQueryMs.value(it.key()) / it.value(),
                    c.perQueryMaxMs.value(it.key()));
}

} // namespace

// Reads the options, checks the server, prepares the databases, starts the client and abrupt
// threads, watches the server until the run stops, then reports. The exit code is 1 when the
// server died or any error was counted, 2 for bad options or no server.
int main(int argc, char **argv)
{
    // Needed for the parser and for applicationFilePath.
    QCoreApplication app(argc, argv);
    // The option parser.
    QCommandLineParser parser;
    // Shown by --help.
    parser.setApplicationDescription(QStringLiteral("Soak of the Firebird server under sign-in and account list queries."));
    // Adds --help.
    parser.addHelpOption();
    // Sign-in client threads, besides the sessions.
    const QCommandLineOption clientsOpt(QStringLiteral("clients"), QStringLiteral("client threads"), QStringLiteral("n"), QStringLiteral("6"));
    // The attachment limit.
    const QCommandLineOption connectionsOpt(QStringLiteral("connections"), QStringLiteral("stop after this many attachments"),
                                            QStringLiteral("n"), QStringLiteral("4000"));
    // Fractions are allowed; see below.
    const QCommandLineOption minutesOpt(QStringLiteral("minutes"), QStringLiteral("stop after this many minutes"), QStringLiteral("m"),
                                        QStringLiteral("20"));
    // Used only when the databases are made.
    const QCommandLineOption accountsOpt(QStringLiteral("accounts"), QStringLiteral("accounts in each company"), QStringLiteral("n"),
                                         QStringLiteral("4000"));
    // A comma-separated list of names or starts of names.
    const QCommandLineOption queriesOpt(QStringLiteral("queries"),
                                        QStringLiteral("only these queries (names, or a start of names: signin_, reg_, acc_, write_)"),
                                        QStringLiteral("list"));
    // When given, the folder is kept after the run.
    const QCommandLineOption folderOpt(QStringLiteral("folder"), QStringLiteral("database folder (kept; reused when it holds FIRMA.FDB)"),
                                       QStringLiteral("dir"));
    // The seed of the data and of the clients.
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("n"), QStringLiteral("1"));
    // Long-lived clients, added to --clients.
    const QCommandLineOption sessionsOpt(QStringLiteral("sessions"),
                                         QStringLiteral("further clients that sign in once and work on until the end"),
                                         QStringLiteral("n"), QStringLiteral("0"));
    // Minutes, fractions allowed.
    const QCommandLineOption delayOpt(QStringLiteral("signin-delay"),
                                      QStringLiteral("minutes the signing-in clients wait while the sessions work"),
                                      QStringLiteral("m"), QStringLiteral("0"));
    // Processes killed and started again.
    const QCommandLineOption abruptOpt(QStringLiteral("abrupt"),
                                       QStringLiteral("further clients, each a process killed at a random moment and started again"),
                                       QStringLiteral("n"), QStringLiteral("0"));
    // Minutes of work between idle windows.
    const QCommandLineOption idleEveryOpt(QStringLiteral("idle-every"),
                                          QStringLiteral("after every this many minutes of work all clients let go of the server ..."),
                                          QStringLiteral("m"), QStringLiteral("0"));
    // Seconds of each idle window.
    const QCommandLineOption idleForOpt(QStringLiteral("idle-for"), QStringLiteral("... for this many seconds"), QStringLiteral("s"),
                                        QStringLiteral("0"));
    // Prints the catalogue and exits.
    const QCommandLineOption listOpt(QStringLiteral("list"), QStringLiteral("print the queries and stop"));
    // Registers every option.
    parser.addOptions({clientsOpt, connectionsOpt, minutesOpt, accountsOpt, queriesOpt, folderOpt, seedOpt, sessionsOpt, delayOpt,
                       abruptOpt, idleEveryOpt, idleForOpt, listOpt});
    // Handles --help and rejects unknown options.
    parser.process(app);

    // The full catalogue, before --queries filters it.
    std::vector<QueryDef> queries = allQueries();
    // Prints every query, unfiltered, and exits.
    if (parser.isSet(listOpt)) {
        // Name and SQL on one line.
        for (const QueryDef &q : queries)
            std::printf("%-20s %s\n", qPrintable(q.name), qPrintable(q.sql.simplified()));
        // Exits before touching the server.
        return 0;
    }

    // Lives on main's stack until after every thread is joined.
    Run run;
    // Text that is no number gives 0, which still seeds the generators.
    run.seed = parser.value(seedOpt).toUInt();
    // Negative counts become 0.
    run.sessions = std::max(0, parser.value(sessionsOpt).toInt());
    // Minutes as milliseconds: 0.5 gives 30000.
    run.signinDelayMs = qint64(parser.value(delayOpt).toDouble() * 60000);
    // Minutes as milliseconds, as above.
    run.idleEveryMs = qint64(parser.value(idleEveryOpt).toDouble() * 60000);
    // Seconds as milliseconds.
    run.idleForMs = qint64(parser.value(idleForOpt).toDouble() * 1000);
    // Sessions take the first ids: --sessions 2 --clients 6 gives eight threads, ids 0 and 1
    // sessions and 2 to 7 signing in, id 2 printing the start after a delay.
    const int clients = run.sessions + std::max(0, parser.value(clientsOpt).toInt());
    // Negative counts become 0.
    const int abrupt = std::max(0, parser.value(abruptOpt).toInt());
    // With neither kind of client there is nothing to run.
    if (clients + abrupt == 0) {
        // The reason, to standard error.
        std::fprintf(stderr, "no clients\n");
        // Exit code 2 marks a usage problem.
        return 2;
    }
    // The attachment limit.
    run.maxConnections = parser.value(connectionsOpt).toLongLong();
    // The time limit in milliseconds.
    run.deadlineMs = qint64(parser.value(minutesOpt).toDouble() * 60000);
    // Keeps each query whose name starts with any of the words; the break adds a query once even
    // when several words match. "acc_collate_ci" keeps both acc_collate_ci and acc_collate_ci_ai.
    if (parser.isSet(queriesOpt)) {
        // Empty parts are dropped.
        const QStringList wanted = parser.value(queriesOpt).split(u',', Qt::SkipEmptyParts);
        // Keeps the catalogue order.
        std::vector<QueryDef> chosen;
        for (const QueryDef &q : queries)
            for (const QString &w : wanted)
                if (q.name.startsWith(w.trimmed())) {
                    chosen.push_back(q);
                    break;
                }
        // Refuses a list that matched nothing.
        if (chosen.empty()) {
            // Points to --list.
            std::fprintf(stderr, "no query matches %s (soak_server --list)\n", qPrintable(parser.value(queriesOpt)));
            // Exit code 2.
            return 2;
        }
        // Replaces the catalogue with the chosen queries.
        queries = chosen;
    }
    // The write flag wins over the target, so the two write queries go to writeQueries although
    // they target the company.
    for (const QueryDef &q : queries)
        (q.write ? run.writeQueries : q.target == Target::Registry ? run.registryQueries : run.companyQueries).push_back(q);

    // An alias into the run.
    Server &server = run.server;
    // Host and port of the private server.
    server.address = qEnvironmentVariable("MIRDANE_TEST_SERVER");
    // The password file's path.
    const QString passwordFile = qEnvironmentVariable("MIRDANE_TEST_SERVER_PASSWORD_FILE");
    // Both variables are needed.
    if (server.address.isEmpty() || passwordFile.isEmpty()) {
        // The reason, to standard error.
        std::fprintf(stderr, "no server: eval \"$(scripts/firebird-server start)\" first\n");
        // Exit code 2.
        return 2;
    }
    // Trimmed, so a trailing newline is not part of the password.
    server.password = readFile(passwordFile);
    // Without MIRDANE_FBSERVER_DIR, the folder of the password file is taken as the server's
    // folder.
    server.stateDir = qEnvironmentVariableIsSet("MIRDANE_FBSERVER_DIR") ? qEnvironmentVariable("MIRDANE_FBSERVER_DIR")
                                                                        : QFileInfo(passwordFile).absolutePath();
    // 0 when server.pid is missing or holds no number.
    server.pid = readFile(server.stateDir + QStringLiteral("/server.pid")).toLongLong();
    // Refuses to start without a live server process, as a missing server could not be told from a
    // dead one later.
    if (!processAlive(server.pid)) {
        // The pid and where it came from.
        std::fprintf(stderr, "the server process (%lld, from %s/server.pid) is not running\n", server.pid,
                     qPrintable(server.stateDir));
        // Exit code 2.
        return 2;
    }
    // The server's current folder, read from the /proc cwd link; reportCrash searches it for core
    // files.
    server.workDir = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(server.pid)).symLinkTarget();
    // The server's log: beside its firebird.conf, or where Debian's build writes
    // every Firebird log of the computer (shared with other servers and
    // embedded engines, so not every line there is this server's).
    QString firebirdLog = server.stateDir + QStringLiteral("/firebird.log");
    // The fallback log.
    const QString systemLog = QStringLiteral("/var/log/firebird/firebird3.0.log");
    // The fallback is used only when the server's folder has no log and the system one exists.
    if (!QFileInfo::exists(firebirdLog) && QFileInfo::exists(systemLog))
        firebirdLog = systemLog;
    // The log's size now; only lines written after this point are reported. A missing log gives 0.
    const qint64 logStart = QFileInfo(firebirdLog).size();
    // The core limit and memory use of the server, for reference.
    std::printf("server %s, pid %lld, core file limit %s, RSS %s\n", qPrintable(server.address), server.pid,
                qPrintable(coreLimit(server.pid)), qPrintable(procStatus(server.pid, QStringLiteral("VmRSS"))));

    // Empty when --folder is given, which leaves that folder in place after the run.
    std::optional<QTemporaryDir> temporary;
    // The folder from --folder, or empty.
    QString folder = parser.value(folderOpt);
    // Without --folder a temporary folder is used.
    if (folder.isEmpty()) {
        // The XXXXXX part is replaced by QTemporaryDir with a unique name; the folder is removed
        // when temporary is destroyed at the end of main.
        temporary.emplace(QDir::tempPath() + QStringLiteral("/mirdane-soak-XXXXXX"));
        // The temporary folder becomes the database folder.
        folder = temporary->path();
    }
    // Made absolute, since the server resolves the path on its own.
    folder = QDir(folder).absolutePath();
    // Creates the folder when missing.
    QDir().mkpath(folder);
    // Printed for later reuse with --folder.
    std::printf("database folder %s\n", qPrintable(folder));
    // Any failure while the databases are made ends the program.
    try {
        // Makes or finds the registry and the two companies.
        run.companies = prepare(server, folder, parser.value(accountsOpt).toInt(), run.seed);
    } catch (const std::exception &e) {
        // The reason.
        std::printf("setting up failed: %s\n", e.what());
        // A short wait gives a dying server time to leave /proc before it is checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The crash report is printed only when the server is gone.
        if (!processAlive(server.pid))
            reportCrash(server, firebirdLog, logStart);
        // Exit code 1.
        return 1;
    }
    // The same remote form of the registry path that prepare used.
    run.registryPath = data::CompanyFiles::registryPath(server.address + u':' + folder);
    // prepare found fewer than two companies.
    if (run.companies.size() < 2) {
        // The folder lacks the two real companies.
        std::fprintf(stderr, "the registry in %s lists no MERKEZ and ŞUBE companies\n", qPrintable(folder));
        // Exit code 1.
        return 1;
    }

    // A summary of the plan: clients, limits and how many queries of each kind.
    std::printf("%d clients (%d of them sessions, the others signing in%s), up to %lld attachments or %.1f minutes; "
                "%zu registry, %zu company and %zu write queries\n",
                clients, run.sessions,
                run.signinDelayMs > 0 ? qPrintable(QStringLiteral(" after %1 minutes").arg(run.signinDelayMs / 60000.0)) : "",
                run.maxConnections, run.deadlineMs / 60000.0, run.registryQueries.size(), run.companyQueries.size(),
                run.writeQueries.size());
    // Flushed before the threads start printing.
    std::fflush(stdout);

    // Started before any thread, so every time in the logs counts from here.
    run.clock.start();
    // One log per client thread, indexed by its id.
    for (int c = 0; c < clients; ++c)
        run.logs.push_back(std::make_unique<ClientLog>());
    // Joined after the watch loop.
    std::vector<std::thread> threads;
    // One thread per client.
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&run, c] {
            // Built on the thread that runs it.
            Client client(run, c);
            // Returns when the run stops.
            client.loop();
        });
    // The killed clients work on the same folder with the same queries.
    QStringList childArguments{QStringLiteral("--clients"), QStringLiteral("1"), QStringLiteral("--minutes"), QStringLiteral("1000"),
                               QStringLiteral("--connections"), QStringLiteral("1000000000"), QStringLiteral("--folder"), folder};
    // Passes the same --queries on, so a child runs the same selection.
    if (parser.isSet(queriesOpt))
        childArguments << QStringLiteral("--queries") << parser.value(queriesOpt);
    // Abrupt threads take the ids after the clients, each with its own log.
    for (int a = 0; a < abrupt; ++a) {
        // One log per abrupt thread.
        run.logs.push_back(std::make_unique<ClientLog>());
        // childArguments is captured by copy, so each thread has its own.
        threads.emplace_back([&run, a, clients, childArguments] { abruptClients(run, clients + a, childArguments); });
    }

    // Watches the server between the clients' own checks and says how the run goes.
    qint64 nextReport = 30000;
    // The end of the last idle window announced, so each window is noted once.
    qint64 idleNoted = 0;
    // Watches until a client, the deadline or a server check stops the run.
    while (!run.stop) {
        // Notes each new idle window once, at its first poll inside it.
        if (const qint64 until = run.idleUntil(run.now()); until != idleNoted && until > 0) {
            // Remembers the announced window.
            idleNoted = until;
            // The window's end.
            run.note(QStringLiteral("all clients let go of the server until %1").arg(Run::clockText(until)));
        }
        // Polls every 100 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The server check here also covers clients that are waiting or idle.
        if (!run.checkServer())
            break;
        // Stops at the deadline even when every client is idle or waiting.
        if (run.now() >= run.deadlineMs)
            run.stop = true;
        // A progress line every 30 seconds.
        if (run.now() >= nextReport) {
            // The next progress line.
            nextReport += 30000;
            // A short alias.
            Counters &k = run.counters;
            // Counters, and the server's memory and thread count from /proc.
            run.note(QStringLiteral("%1 attachments, %2 rounds, %3 queries, %4 writes, %5 conflicts, %6 errors; server RSS %7, %8 threads")
                         .arg(k.attachments.load())
                         .arg(k.rounds.load())
                         .arg(k.queries.load())
                         .arg(k.writes.load())
                         .arg(k.conflicts.load())
                         .arg(k.errors.load())
                         .arg(procStatus(server.pid, QStringLiteral("VmRSS")), procStatus(server.pid, QStringLiteral("Threads"))));
        }
    }
    // Each thread leaves once it sees stop; a client inside a database call finishes that call
    // first.
    for (std::thread &t : threads)
        t.join();
    // The run's length, for the rates in the summary.
    const qint64 elapsed = run.now();

    // Checked again in case the server died after the last check.
    const bool died = run.serverDied || !processAlive(server.pid);
    // The totals first.
    printSummary(run, clients, elapsed);
    // The last steps of every client are printed only when something went wrong.
    if (died || run.counters.errors > 0)
        printClients(run);
    // A dead server gets the crash report and exit code 1.
    if (died) {
        // The log and the core files.
        reportCrash(server, firebirdLog, logStart);
        // Exit code 1.
        return 1;
    }
    // The log lines since the start, also when the server survived.
    std::printf("\nThe Firebird log since the start (%s):\n", qPrintable(firebirdLog));
    // Up to 30 lines.
    for (const QString &line : newLogLines(firebirdLog, logStart, 30))
        std::printf("  %s\n", qPrintable(line));
    // The server's pid and memory use at the end.
    std::printf("\nserver still running (pid %lld, RSS %s)\n", server.pid, qPrintable(procStatus(server.pid, QStringLiteral("VmRSS"))));
    // Any counted error makes the run fail, even with the server still up; conflicts do not.
    return run.counters.errors > 0 ? 1 : 0;
}
