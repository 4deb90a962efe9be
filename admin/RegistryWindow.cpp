/*
 * These are the shared base of the registry list windows and the free helpers they use. The base
 * runs the subclass's FormShow on the first show only, and it holds Esc back while editingRow is
 * true. showEditing switches the page and the button states together. The row builders and
 * nameButtons lay out and name the buttons. registry and rereadKeepingCurrent reach the company
 * data module's transaction and a sign-in list.
 */
#include "RegistryWindow.h"

#include "Db.h"
#include "MessageBox.h"
#include "TFrm_DataModule_Firma.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

namespace admin {

RegistryWindow::RegistryWindow(QWidget *parent) : QDialog(parent)
{
    // No title-bar buttons: the window is left through "Kapat".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void RegistryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown keeps FormShow to the first show; hiding and showing the same window again does not
    // rerun it.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void RegistryWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves only when nothing is being added or changed, like "Kapat".
    if (event->key() == Qt::Key_Escape && editingRow())
        return;
    QDialog::keyPressEvent(event);
}

void showEditing(const RegistryPages &p, bool editing)
{
    if (editing)
        p.pages->setCurrentWidget(p.editPage);
    p.listPage->setEnabled(!editing);
    p.rows->setEnabled(editing);
    p.save->setEnabled(editing);
    p.cancel->setEnabled(editing);
    p.close->setEnabled(!editing);
    if (!editing)
        p.pages->setCurrentWidget(p.listPage);
}

QHBoxLayout *listButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

QHBoxLayout *saveCancelRow(QPushButton **save, QPushButton **cancel)
{
    auto *row = new QHBoxLayout;
    *save = new QPushButton(QStringLiteral("Kaydet"));
    *cancel = new QPushButton(QStringLiteral("Vazgeç"));
    row->addStretch(1);
    row->addWidget(*save);
    row->addWidget(*cancel);
    return row;
}

QHBoxLayout *closeRow(QPushButton **close)
{
    auto *row = new QHBoxLayout;
    *close = new QPushButton(QStringLiteral("Kapat"));
    row->addStretch(1);
    row->addWidget(*close);
    return row;
}

void nameButtons(std::initializer_list<QPushButton *> buttons)
{
    int n = 1;
    for (QPushButton *b : buttons) {
        b->setObjectName(QStringLiteral("cxButton%1").arg(n++));
        // With auto-default off, a focused button never becomes the default, so Enter in an editor
        // presses nothing.
        b->setAutoDefault(false);
    }
}

db::Transaction *registry()
{
    return Frm_DataModule_Firma->IBTransaction;
}

void rereadKeepingCurrent(db::Dataset *signedIn)
{
    if (!signedIn->isActive())
        return;
    // The ID is taken before the refresh moves the cursor. The row is located again only when one
    // was current; a null ID leaves the cursor wherever the refresh put it.
    const QVariant current = signedIn->value(QStringLiteral("ID"));
    signedIn->fullRefresh();
    if (!db::values::isNull(current))
        signedIn->locate(QStringLiteral("ID"), current);
}

void info(const QString &text, QWidget *parent)
{
    ui::showMessage(text, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
}

} // namespace admin
