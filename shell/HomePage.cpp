#include "HomePage.h"

#include "LogoBanner.h"
#include "NavigationTree.h"
#include "PageSection.h"
#include "TFrm_DataModule.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent) : MainPage(parent)
{
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftPanel"));
    Image2 = new LogoBanner(left);
    Image2->setObjectName(QStringLiteral("Image2"));
    Tree1 = new NavigationTree(left);
    Tree1->setObjectName(QStringLiteral("Tree1"));
    // 226 pixels hold the tree in the usual fonts; a wider system font widens the panel rather
    // than cutting the entries.
    left->setFixedWidth(std::max(kLeftPanelWidth, Tree1->contentWidth()));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(Image2);
    leftLayout->addWidget(Tree1, 1);

    dueSection = new PageSection(QStringLiteral("Vadesi Bugün Olan İşlemler"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(left);
    layout->addWidget(dueSection, 1);
}

void HomePage::pageShow(bool)
{
    listDueToday();
}

void HomePage::pageLeave(bool)
{
    Frm_DataModule->Tbl_Vade_Listesi->close();
}
