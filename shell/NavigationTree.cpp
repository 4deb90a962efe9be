/*
 * Fills a one-column tree from kNodes. Each item keeps its command under kCommandRole and gets the
 * icon at its position in the table. Headings carry kHeading and are bold. Callers read the
 * command of the current item, find nodes by exact text, measure the width the entries need, and
 * get enterPressed() instead of the tree's own Return and Enter handling.
 */
#include "NavigationTree.h"

#include "ShellIcons.h"

#include <QKeyEvent>

#include <iterator>

namespace {

// level is the depth (0 to 2), and command is the value stored in kCommandRole; headings use
// kHeading.
struct NodeDef
{
    int level;
    const char16_t *text;
    int command;
};

// In tree order; a node's icon is its position here.
const NodeDef kNodes[] = {
    {0, u"Velmora Tilvara 2.0.0", NavigationTree::kHeading},
    {1, u"Cari Hesaplar", NavigationTree::CmdAccounts},
    {1, u"Cari Hareketler", NavigationTree::CmdMovements},
    {1, u"Çek / Senet Portföyü", NavigationTree::CmdPortfolio},
    {1, u"e-Fatura Al", NavigationTree::CmdEFaturaAl},
    {1, u"e-Fatura / e-Arşiv Gönder", NavigationTree::CmdEFaturaGonder},
    {1, u"Ayarlar", NavigationTree::kHeading},
    {2, u"Firma Bilgisi", NavigationTree::CmdCompanies},
    {2, u"Kullanıcılar", NavigationTree::CmdUsers},
    {2, u"Tanımlar", NavigationTree::CmdDefinitions},
    {2, u"Yedekle", NavigationTree::CmdBackup},
    {2, u"Geri Yükle", NavigationTree::CmdRestore},
    {1, u"Yardım", NavigationTree::kHeading},
    {2, u"Velmora Yazılım Web Sayfası ...", NavigationTree::CmdWebSite},
    {2, u"Velmora Yazılım'a E-Mail Gönder ...", NavigationTree::CmdMail},
    {2, u"Online Yardım İste ...", NavigationTree::CmdHelpRequest},
    {2, u"Velmora Yazılım Cari Hakkında", NavigationTree::CmdAbout},
    {2, u"Programın Çalıştığı Klasör", NavigationTree::CmdProgramFolder},
    {1, u"Programdan Çıkış", NavigationTree::CmdExit},
};
// Each node takes the icon at its own index, so the table and the icon set must have the same
// length.
static_assert(std::size(kNodes) == ShellIcons::kTreeNodeCount);

} // namespace

NavigationTree::NavigationTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // A double click runs a command; it must not fold a heading away as well.
    setExpandsOnDoubleClick(false);
    setIconSize(QSize(16, 16));
    setIndentation(14);
    setUniformRowHeights(true);
    // The panel is narrow: long entries scroll sideways instead of losing their ends.
    setTextElideMode(Qt::ElideNone);
    setStyleSheet(QStringLiteral("QTreeView { border: 1px solid #c9d0da; border-top: none; }"
                                 "QTreeView::item { padding: 2px 0; }"));

    // The selection stays as visible as with focus, so the user sees where he is.
    QPalette pal = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    build();
}

void NavigationTree::build()
{
    // parents[n] holds the last item built at level n. A node at level n goes under parents[n -
    // 1], so it must come after its parent in kNodes, and levels can rise by one at most. For
    // example, "Firma Bilgisi" at level 2 lands under "Ayarlar", the last level-1 item before it.
    QTreeWidgetItem *parents[3] = {};
    int icon = 0;
    for (const NodeDef &def : kNodes) {
        auto *item = def.level == 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents[def.level - 1]);
        item->setText(0, QString::fromUtf16(def.text));
        item->setIcon(0, ShellIcons::treeNode(icon++));
        item->setData(0, kCommandRole, def.command);
        if (def.command == kHeading) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        parents[def.level] = item;
    }
}

// A null item gives kHeading, the same value as a heading, so having no selection reads like
// selecting a heading.
int NavigationTree::commandOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kCommandRole).toInt() : kHeading;
}

int NavigationTree::selectedCommand() const
{
    return commandOf(currentItem());
}

// The match is on the exact text at any depth. The first match is returned, or null when there is
// none.
QTreeWidgetItem *NavigationTree::node(const QString &text) const
{
    const auto found = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Polishing first makes the style sheet's padding count, and expanding all nodes brings the nested
// rows into the measure. The result adds both frame sides plus 6 pixels. The tree is left
// expanded.
int NavigationTree::contentWidth()
{
    ensurePolished();
    expandAll();
    return sizeHintForColumn(0) + 2 * frameWidth() + 6;
}

// The first child of the top node becomes current, and the tree takes focus so the keys move the
// selection.
void NavigationTree::showHome()
{
    expandAll();
    if (QTreeWidgetItem *root = topLevelItem(0); root && root->childCount() > 0)
        setCurrentItem(root->child(0));
    setFocus();
}

void NavigationTree::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are consumed here, so the base class never sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
