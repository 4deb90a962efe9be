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

    // Runs `opener` when it is set.
    static void open(const Opener &opener, QWidget *parent);
};
