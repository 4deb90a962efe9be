#pragma once
// The nine recent-value lists of the program: the number a window passes to
// the list editor, and the file in the settings folder that holds the list.

#include <QString>

namespace movements {

enum RecentListNumber {
    MruAciklama = 1,    // movement ACIKLAMA
    MruBirim = 2,       // movement BIRIM
    MruBanka = 3,       // movement BANKA
    MruSube = 4,        // movement SUBE
    MruHesapSahibi = 5, // movement HESAP_SAHIBI
    MruOzelAlan1 = 6,   // movement OZEL_KOD_1
    MruOzelAlan2 = 7,   // movement OZEL_KOD_2
    MruOzelAlan3 = 8,   // movement OZEL_KOD_3
    MruCariOzelKod = 9, // account OZEL_KOD
};

// The full path of the list's file in the settings folder; empty for a
// number that names no list.
QString recentListFile(int number);

} // namespace movements
