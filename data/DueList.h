#pragma once
// The statements of the due list (Tbl_Vade_Listesi): movements with four
// columns of their account, by due date.

#include <QDate>
#include <QString>

#include <optional>

namespace data {

struct DueRange
{
    std::optional<QDate> movementFrom, movementTo; // TARIH
    std::optional<QDate> dueFrom, dueTo;           // VADE_TARIHI
};

class DueList
{
public:
    // "Vadesi Bu Gün": due on `today` (its :TAR1).
    static void showDueOn(const QDate &today);
    // "Tümünü Göster": every movement, those without a due date too.
    static void showAll();
    // A range is in force when its start is given; its end is used as given, so a missing
    // end matches nothing and an end without a start is ignored. No range lists everything.
    static void showRange(const DueRange &range);
    static QString rangeSql(const DueRange &range);
    // What the list shows now, in words: "Vadesi bugün olanlar (13.12.2026)", "Tümü",
    // "İşlem tarihi 01.12.2026 - 31.12.2026, vade tarihi ...".
    static QString description();

private:
    static void reload(const QString &sql, const QVariantMap &params);
    static QString s_description;
};

} // namespace data
