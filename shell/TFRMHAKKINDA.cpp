/*
 * Builds the About dialog in code: a frameless, fixed-size box with a banner on top, a two-column
 * list of the product and the maker's contact details under one bold heading, and a Kapat button
 * that accepts it. open() shows it as a stack object run modally, so it is destroyed as soon as
 * exec returns.
 */
#include "TFRMHAKKINDA.h"

#include "LogoBanner.h"
#include "Maker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFRMHAKKINDA::TFRMHAKKINDA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMHAKKINDA"));
    setWindowTitle(QStringLiteral("Hakkında"));
    // Borderless, without a title bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(369, 314);
    // With no window frame, this style sheet gives the box its only border and its white
    // background.
    setStyleSheet(QStringLiteral("TFRMHAKKINDA { border: 1px solid #7f8fa9; background: white; }"));

    auto *root = new QVBoxLayout(this);
    // The 1-pixel margin keeps the style sheet's border visible around the banner and the list.
    root->setContentsMargins(1, 1, 1, 8);
    root->setSpacing(6);
    auto *banner = new LogoBanner;
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(90);
    root->addWidget(banner);

    cxVerticalGrid1 = new QTreeWidget;
    cxVerticalGrid1->setObjectName(QStringLiteral("cxVerticalGrid1"));
    cxVerticalGrid1->setColumnCount(2);
    cxVerticalGrid1->setHeaderHidden(true);
    cxVerticalGrid1->setRootIsDecorated(false);
    cxVerticalGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    cxVerticalGrid1->setFocusPolicy(Qt::NoFocus);
    cxVerticalGrid1->setIndentation(0);
    auto *category = new QTreeWidgetItem(cxVerticalGrid1, {QStringLiteral("Velmora Yazılım Hakkında")});
    // Spanning both columns lets the heading run across the full width.
    category->setFirstColumnSpanned(true);
    QFont bold = category->font(0);
    bold.setBold(true);
    category->setFont(0, bold);
    category->setBackground(0, QColor(0xd9, 0xe1, 0xee));
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("Ürün Adı"), QStringLiteral("VELMORA TİLVARA CARİ")},
        {QStringLiteral("Ürün Sürümü"), QStringLiteral("2.0.0")},
        {QStringLiteral("Telif Hakkı"), QString::fromUtf16(shell::maker::kName)},
        {QStringLiteral("E-Mail"), QString::fromUtf16(shell::maker::kSupportMail)},
        {QStringLiteral("Web Adresi"), QString::fromUtf16(shell::maker::kWebAddress)},
        {QStringLiteral("Gsm No"), QString::fromUtf16(shell::maker::kMobile)},
        {QStringLiteral("Telefon"), QString::fromUtf16(shell::maker::kPhone)},
    };
    // Each row is a child of the heading. The value goes in the second column behind ": ", and the
    // first column is set to 100 wide below.
    for (const auto &[caption, value] : rows)
        new QTreeWidgetItem(category, {caption, QStringLiteral(": ") + value});
    category->setExpanded(true);
    cxVerticalGrid1->setColumnWidth(0, 100);
    // The heading must be expanded for its rows to show, and the hidden root decoration removes
    // the arrow that would fold it.
    cxVerticalGrid1->expandAll();
    root->addWidget(cxVerticalGrid1, 1);

    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Kapat"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addSpacing(8);
    root->addLayout(buttons);
    // Kapat accepts; Esc is handled by QDialog itself, which rejects.
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    // With focus on Kapat, Enter closes the box at once.
    cxButton1->setFocus();
}

void TFRMHAKKINDA::open(QWidget *parent)
{
    // exec blocks until the box closes, and the box is freed when open() returns.
    TFRMHAKKINDA box(parent);
    box.exec();
}
