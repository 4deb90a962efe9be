/*
 * Maps a recent-list number from 1 to 9 onto its file in the settings folder. Number n reads entry
 * n - 1, so the array must follow the RecentListNumber order.
 */
#include "RecentLists.h"

#include "AppPaths.h"

#include <iterator>

namespace movements {

QString recentListFile(int number)
{
    static const char *const files[] = {
        "Mru.ini",           "Mru_Birim.ini",  "Mru_Banka.ini",  "Mru_Sube.ini",     "Mru_Hesap_Sahibi.ini",
        "Ozel_Alan1.ini",    "Ozel_Alan2.ini", "Ozel_Alan3.ini", "Cari_Ozel_Kod.ini",
    };
    if (number < 1 || number > int(std::size(files)))
        return {};
    return data::AppPaths::settingsFile(QString::fromLatin1(files[number - 1]));
}

} // namespace movements
