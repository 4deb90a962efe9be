#pragma once
// The windows the main window opens but does not own: administration
// (companies, users, definitions) and help (request form, About). Each is
// set by the code that provides the window; an opener that is not set makes
// its command do nothing. Every opener shows its window modally over `parent`.

#include <functional>

class QWidget;

struct ShellWindows
{
    using Opener = std::function<void(QWidget *parent)>;

    static Opener companies;   // "Firma Bilgisi"
    static Opener users;       // "Kullanıcılar"
    static Opener definitions; // "Tanımlar"
    static Opener helpRequest; // "Online Yardım İste ..."
    static Opener about;       // "Velmora Yazılım Cari Hakkında"

    // Windows of the accounts page, each working on the positioned shared datasets.
    static Opener accountSearch;    // "Cari Arama": search in locate mode
    static Opener accountNotes;     // "Notlar" of the focused account
    static Opener accountMovements; // "Cari İşlemler >>", after the movement datasets are re-pointed
    static Opener groupEditor;      // "Cari Grup İşlemler"
    static Opener groupTransfer;    // "Cari Grup Aktar"
    static Opener accountImport;    // "<< Excel'den Aktar"
    static Opener reportDesign;     // "Çıktı Tasarla"
    static Opener dueListReport;    // "Yazdır" of the due list, over the rows of Tbl_Vade_Listesi
    // A report of the catalogue by its number.
    static std::function<void(int number, QWidget *parent)> report;

    // Runs `opener` when it is set.
    static void open(const Opener &opener, QWidget *parent);
};
