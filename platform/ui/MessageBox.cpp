#include "MessageBox.h"

#include "MessageRecorder.h"

#include "DbError.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>

namespace ui {

namespace {

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

namespace {

MsgAnswer showBox(const QString &text, const QString &detail, const QString &caption, MsgIcon icon,
                  MsgButtons buttons, QWidget *parent)
{
    if (MessageRecorder *recorder = MessageRecorder::active())
        return recorder->record({text, caption, icon, buttons, detail});

    // The window under the box takes the keyboard back as soon as the box closes,
    // without waiting for the window manager to hand it back: the caller focuses
    // the field to fix next, and what the user types goes there.
    const QPointer<QWidget> under = parent ? parent->window() : QApplication::activeWindow();
    const auto giveBack = qScopeGuard([under] {
        if (under && under->isVisible() && !under->isActiveWindow()) {
            under->activateWindow();
            QApplication::setActiveWindow(under); // Qt's own state at once; the window system follows
        }
    });
    QMessageBox box(parent);
    box.setIcon(toQtIcon(icon));
    box.setWindowTitle(caption);
    box.setText(text);
    // The technical text (the database's own message) goes under the sentence.
    if (!detail.isEmpty())
        box.setInformativeText(QStringLiteral("Ayrıntılar:\n") + detail);
    if (buttons == MsgButtons::Ok) {
        QPushButton *ok = box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return MsgAnswer::Ok;
    }
    QPushButton *yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Closing the box any other way counts as the safe answer.
    return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
}

} // namespace

MsgAnswer showMessage(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
                      QWidget *parent)
{
    return showBox(text, QString(), caption, icon, buttons, parent);
}

void showError(const QString &sentence, const QString &detail, QWidget *parent)
{
    showBox(sentence, detail, QStringLiteral("Hata"), MsgIcon::Error, MsgButtons::Ok, parent);
}

void showError(const QString &action, const db::DbError &error, QWidget *parent)
{
    const QString sentence = action.isEmpty() ? error.sentence() : action + u'\n' + error.sentence();
    showError(sentence, error.detail(), parent);
}

void showError(const db::DbError &error, QWidget *parent)
{
    showError(QString(), error, parent);
}

void undoOnClose(const std::function<void()> &undo, QWidget *parent)
{
    try {
        undo();
    } catch (const db::DbError &e) {
        showError(QStringLiteral("Yapılan değişiklikler geri alınamadı."), e, parent);
    }
}

void showErrorBox(const QString &serverText)
{
    showMessage(serverText, QStringLiteral("Hata"), MsgIcon::Error);
}

} // namespace ui
