#include "AccountsPage.h"

#include "PageSection.h"
#include "TFrm_DataModule.h"

#include <QVBoxLayout>

AccountsPage::AccountsPage(QWidget *parent) : MainPage(parent)
{
    accountsSection = new PageSection(QStringLiteral("Cari Hesaplar"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(accountsSection);
}

void AccountsPage::pageShow(bool shiftHeld)
{
    m_layout.restore(shiftHeld);
    // Groups first: the account list follows the current group.
    Frm_DataModule->Tbl_Cari_Grup_Liste->open();
    Frm_DataModule->Tbl_Cari_Liste->open();
}

void AccountsPage::pageLeave(bool shiftHeld)
{
    m_layout.store(shiftHeld);
    Frm_DataModule->Tbl_Cari_Grup_Liste->close();
    Frm_DataModule->Tbl_Cari_Liste->close();
}
