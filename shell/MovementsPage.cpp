#include "MovementsPage.h"

#include "PageSection.h"
#include "TFrm_DataModule.h"

#include <QVBoxLayout>

MovementsPage::MovementsPage(QWidget *parent) : MainPage(parent)
{
    movementsSection = new PageSection(QStringLiteral("Cari Hareketler"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(movementsSection);
}

void MovementsPage::pageShow(bool shiftHeld)
{
    m_layout.restore(shiftHeld);
    setCustomCodeCaptions();
    loadLatestMovements();
}

void MovementsPage::pageLeave(bool shiftHeld)
{
    m_layout.store(shiftHeld);
    Frm_DataModule->Tbl_Cari_Hareket->close();
    Frm_DataModule->Tbl_Cari_Hareket_Cari->close();
}
