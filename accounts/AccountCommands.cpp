// The accounts page's ways into the card editor: add, change and copy.
#include "Accounts.h"
#include "TFrm_Cari_Kart.h"

#include "Db.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"

namespace accounts {

namespace {
const QString kOneAccountSql = QStringLiteral("Select * from CARI_KART where  ID = :ID");

// Positions in "select * from CARI_KART" that a copy leaves out: the key and the balances,
// which belong to the account's own movements.
bool isCopied(int column)
{
    return column != 0 && (column < 14 || column > 17);
}
} // namespace

void addAccount(QWidget *parent)
{
    db::Dataset *card = Frm_DataModule->Tbl_Cari_Kart;
    card->open();
    card->insert();
    card->post();
    TFrm_Cari_Kart::groupPreset = true;
    openAccountCard(parent);
}

void editAccount(const QVariant &accountId, QWidget *parent)
{
    db::Dataset *card = Frm_DataModule->Tbl_Cari_Kart;
    card->close();
    card->setSelectSql(kOneAccountSql);
    card->setParam(QStringLiteral("ID"), accountId);
    card->open();
    openAccountCard(parent);
}

bool copyAccount(db::Dataset *list, QWidget *parent)
{
    if (!list->isActive() || list->isEmpty()) {
        ui::showMessage(QStringLiteral("Kayıt bulunamadı."), QStringLiteral("Bilgi"), ui::MsgIcon::Information,
                        ui::MsgButtons::Ok, parent);
        return false;
    }
    db::Dataset *card = Frm_DataModule->Tbl_Cari_Kart;
    card->close();
    card->setSelectSql(kOneAccountSql);
    card->setParam(QStringLiteral("ID"), list->value(QStringLiteral("ID")));
    card->open();
    QVector<QVariant> values;
    for (int c = 0; c < list->fieldCount(); ++c)
        values << list->field(c).value();
    card->insert();
    for (int c = 0; c < values.size() && c < card->fieldCount(); ++c)
        if (isCopied(c))
            card->field(c).setValue(values[c]);
    card->post();
    card->edit();
    openAccountCard(parent);
    return true;
}

} // namespace accounts
