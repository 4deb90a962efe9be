#pragma once
// The detailed movement filter "Sorgulama" of the reports 18 and 19
// ("Detaylı Cari Hareket Dökümü", by group and for all accounts): what the
// user chose, the two statements built from it, and the hook through which
// the report itself runs.
//
// The statements keep every chosen value out of their text: dates, document
// kinds, custom code prefixes and the side travel as parameters, so that a
// quote in a custom code can neither break nor change the statement.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace db {
class Dataset;
}

namespace reporting {

// "Detaylı Cari Hareket Dökümü (Grup)": the accounts of the group selected in the tree.
constexpr int kDetailedGroupReport = 18;
// "Detaylı Cari Hareket Dökümü (Tümü)": every account.
constexpr int kDetailedAllReport = 19;

// One check box of "İŞLEM ŞEKLİ": its caption and the EVRAK_TIPI it selects.
struct DocumentKind
{
    QString caption;
    QString kind;
};

// The twenty document kinds in the order of their check boxes.
const std::array<DocumentKind, 20> &documentKinds();

// One choice of "Bakiye": its caption and the BORC_ALACAK it selects
// (empty for "TÜMÜ", which selects every side).
struct SideChoice
{
    QString caption;
    QString side;
};

// "BORÇLU" (B), "ALACAKLI" (A), "-" (-), "TÜMÜ" (no condition), in this order.
const std::array<SideChoice, 4> &sideChoices();

struct DetailedFilter
{
    std::optional<QDate> movementFrom, movementTo; // TARIH
    std::optional<QDate> dueFrom, dueTo;           // VADE_TARIHI
    QStringList kinds;                             // EVRAK_TIPI values; none means every kind
    std::array<QString, 3> customCodes;            // prefixes of OZEL_KOD_1..3; empty means no condition
    QString side;                                  // BORC_ALACAK: "B", "A", "-", or empty for every side
};

// A statement as the lines of its select text and the values of its parameters.
struct SqlRequest
{
    QStringList lines;
    QVariantMap params; // by parameter name, upper case

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct DetailedQuery
{
    int reportNumber = 0;
    SqlRequest accounts;  // the master rows (CARI_KART), by title
    SqlRequest movements; // the detail rows (CARI_HAREKET) of the account in :ID, filtered
};

// A range needs both of its dates. The message for the first range that has
// only one of them (movement dates first), or an empty text when both
// ranges are whole or empty.
QString halfRangeMessage(const DetailedFilter &filter);

// The two statements for report 18 or 19. `groupId` is the group selected in
// the tree (report 18 only). Throws std::invalid_argument for another report
// number, and with halfRangeMessage() for a range with one date.
DetailedQuery buildDetailedQuery(int reportNumber, const QVariant &groupId, const DetailedFilter &filter);

// Gives `accounts` and `movements` the statements and parameters and opens
// them, master first; `movements` must already follow `accounts` as its
// master, so that its :ID takes the current account. Both are closed first.
void openDetailedDatasets(const DetailedQuery &query, db::Dataset *accounts, db::Dataset *movements);

// Runs the report for the built query: "Raporla" calls it with the window as
// parent, while the window is still open (so the date variables still answer),
// and closes the window when it returns. Whoever runs the report sets it; it
// opens, binds and previews, and closes what it opened. Left empty, "Raporla"
// only closes the window.
extern std::function<void(const DetailedQuery &, QWidget *)> runDetailedReport;

// True while the detailed filter window is shown; its "İŞLEM TARİHİ" dates
// then serve the report variables of the start and end date (empty for an
// empty or unreadable entry).
bool detailedFilterActive();
std::optional<QDate> detailedStart();
std::optional<QDate> detailedEnd();

// Creates the window for the report number set in reportNumber (18 or 19),
// shows it modally and returns when it closes; the window frees itself.
void openDetailedReportFilter(QWidget *parent = nullptr);

} // namespace reporting
