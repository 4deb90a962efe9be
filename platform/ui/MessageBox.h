#pragma once
// The single entry point for message boxes. Every window asks through here
// so that the button texts are the same everywhere and so that tests can
// swap the box for a MessageRecorder.

#include <QString>

#include <functional>

class QWidget;

namespace db {
class DbError;
}

namespace ui {

enum class MsgIcon { Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// Shows a modal box ("Tamam", or "Evet"/"Hayır" where Escape means "Hayır").
MsgAnswer showMessage(const QString &text, const QString &caption, MsgIcon icon,
                      MsgButtons buttons = MsgButtons::Ok, QWidget *parent = nullptr);

// A database or other server error, shown as it came.
void showErrorBox(const QString &serverText);

// An error the user must read: a Turkish sentence, with a technical text (the database's
// own message) under it as detail.
void showError(const QString &sentence, const QString &detail = {}, QWidget *parent = nullptr);
// A database error: `action` says what failed (may be empty), the error's own Turkish
// sentence follows, the server's text goes under them.
void showError(const QString &action, const db::DbError &error, QWidget *parent = nullptr);
void showError(const db::DbError &error, QWidget *parent = nullptr);

// A window closed some other way than its own buttons (Alt+F4, the window manager)
// runs its "Vazgeç" step `undo` here: a database failure is shown, never thrown out
// of the close.
void undoOnClose(const std::function<void()> &undo, QWidget *parent);

} // namespace ui
