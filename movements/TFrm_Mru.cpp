/*
 * Edits one numbered autocomplete list kept in a file. On the first show FormShow loads the file
 * into ListBox1. The buttons then change only the list widget, and done() writes the widget's
 * items back through FormClose before the dialog closes. If that save throws, the error is shown
 * and the dialog stays open. g_editPosition carries the row picked by "Güncelle" or "Sil" to
 * "Değiştir".
 */
#include "TFrm_Mru.h"

#include "MessageBox.h"
#include "RecentLists.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// A file-wide position shared by every TFrm_Mru; -1 means no row was picked.
int g_editPosition = 0;

QPushButton *makeButton(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in Edit1 must not press a button behind the user's back.
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
    return button;
}

} // namespace

TFrm_Mru::TFrm_Mru(int listNumber, QWidget *parent)
    : QDialog(parent), m_listNumber(listNumber), m_path(movements::recentListFile(listNumber))
{
    setObjectName(QStringLiteral("Frm_Mru"));
    setWindowTitle(QStringLiteral("Otomatik Tamamlama : Ayarlar"));
    // No title-bar buttons: the window is left through "Kapat".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildLayout();
    setFixedSize(385, 394);

    connect(btnYeni, &QPushButton::clicked, this, &TFrm_Mru::YeniClick);
    connect(btnGuncelle, &QPushButton::clicked, this, &TFrm_Mru::GuncelleClick);
    connect(btnEkle, &QPushButton::clicked, this, &TFrm_Mru::EkleClick);
    connect(btnDegistir, &QPushButton::clicked, this, &TFrm_Mru::DegistirClick);
    connect(btnSil, &QPushButton::clicked, this, &TFrm_Mru::SilClick);
    connect(btnKapat, &QPushButton::clicked, this, &TFrm_Mru::KapatClick);
}

TFrm_Mru::~TFrm_Mru() = default;

void TFrm_Mru::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btnYeni = makeButton(QStringLiteral("Yeni"), "btnYeni");
    btnGuncelle = makeButton(QStringLiteral("Güncelle"), "btnGuncelle");
    top->addWidget(Edit1, 1);
    top->addWidget(btnYeni);
    top->addWidget(btnGuncelle);
    root->addLayout(top);

    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSortingEnabled(false);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(ListBox1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    btnEkle = makeButton(QStringLiteral("Ekle"), "btnEkle");
    btnDegistir = makeButton(QStringLiteral("Değiştir"), "btnDegistir");
    btnSil = makeButton(QStringLiteral("Sil"), "btnSil");
    btnKapat = makeButton(QStringLiteral("Kapat"), "btnKapat");
    QFont bold = btnKapat->font();
    bold.setBold(true);
    btnKapat->setFont(bold);
    bottom->addWidget(btnEkle);
    bottom->addWidget(btnDegistir);
    bottom->addWidget(btnSil);
    bottom->addStretch(1);
    bottom->addWidget(btnKapat);
    root->addLayout(bottom);

    setTabOrder(Edit1, btnYeni);
    setTabOrder(btnYeni, btnGuncelle);
    setTabOrder(btnGuncelle, ListBox1);
    setTabOrder(ListBox1, btnEkle);
    setTabOrder(btnEkle, btnDegistir);
    setTabOrder(btnDegistir, btnSil);
    setTabOrder(btnSil, btnKapat);
}

int TFrm_Mru::editPosition()
{
    return g_editPosition;
}

void TFrm_Mru::resetEditPosition()
{
    g_editPosition = 0;
}

QStringList TFrm_Mru::entries() const
{
    QStringList list;
    for (int i = 0; i < ListBox1->count(); ++i)
        list << ListBox1->item(i)->text();
    return list;
}

int TFrm_Mru::selectedRow() const
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    // -1 when nothing is selected, otherwise the row index of the single allowed selection.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TFrm_Mru::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Mru::FormShow()
{
    // The callers save the file just before opening us; should it still be
    // unreadable, the list starts empty.
    m_list = ui::RecentList();
    if (!m_path.isEmpty())
        m_list.load(m_path);
    ListBox1->clear();
    ListBox1->addItems(m_list.entries());
    Edit1->setFocus();
}

void TFrm_Mru::FormClose()
{
    if (m_path.isEmpty())
        return;
    // The file gets the widget's items in their on-screen order, as edited.
    m_list.setEntries(entries());
    m_list.save(m_path);
}

// "Kapat", which calls close(), and Escape both end in reject() and so in this override, so each
// way out saves the list.
void TFrm_Mru::done(int result)
{
    try {
        FormClose();
    } catch (const std::exception &e) {
        ui::showErrorBox(QString::fromUtf8(e.what()));
        // Returning without QDialog::done keeps the window open, so edits are not lost after a
        // failed save.
        return;
    }
    QDialog::done(result);
}

void TFrm_Mru::YeniClick()
{
    Edit1->clear();
    Edit1->setFocus();
}

void TFrm_Mru::EkleClick()
{
    // Empty text is ignored; repeated text is added again, with no duplicate check.
    if (Edit1->text().isEmpty())
        return;
    ListBox1->addItem(Edit1->text());
    Edit1->clear();
    Edit1->setFocus();
}

void TFrm_Mru::GuncelleClick()
{
    if (ListBox1->count() == 0)
        return;
    // With nothing selected the position becomes -1, so that a following
    // "Değiştir" cannot overwrite an entry the user never picked.
    g_editPosition = selectedRow();
    // Copies the picked entry into Edit1 for editing; e.g. selecting row 2 sets the position to 2
    // and shows that row's text.
    if (g_editPosition >= 0)
        Edit1->setText(ListBox1->item(g_editPosition)->text());
}

void TFrm_Mru::DegistirClick()
{
    // The position may be left over from a longer list of another window.
    if (g_editPosition < 0 || g_editPosition >= ListBox1->count())
        return;
    // Replaces the remembered row with Edit1's text, even if it is empty; the position is kept, so
    // a second "Değiştir" overwrites the same row.
    ListBox1->item(g_editPosition)->setText(Edit1->text());
    Edit1->clear();
}

void TFrm_Mru::SilClick()
{
    if (ListBox1->count() == 0)
        return;
    g_editPosition = selectedRow();
    if (g_editPosition < 0)
        return;
    // takeItem removes the row and hands it over, so it is deleted here.
    delete ListBox1->takeItem(g_editPosition);
    // Nothing is selected afterwards: a second "Sil" must not take the
    // neighbour along.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
}

void TFrm_Mru::KapatClick()
{
    close();
}
