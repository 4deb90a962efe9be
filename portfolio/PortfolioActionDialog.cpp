/*
 * Asks the user for the details an action needs before it runs. Every action asks for a date and a
 * note. Endorse adds a supplier picked from a live account search, and the bank actions add a bank
 * with remembered values. Tamam closes the dialog only when details() finds every shown field
 * readable; otherwise it warns and puts the focus back. ask() runs the dialog modally and then
 * reads the same fields again into ActionDetails.
 */
#include "PortfolioActionDialog.h"

#include "Db.h"
#include "DbError.h"
#include "Formats.h"
#include "MessageBox.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "TFrm_DataModule.h"
#include "TypedInput.h"
#include "Values.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace portfolio {

PortfolioActionDialog::PortfolioActionDialog(Action action, QWidget *parent) : QDialog(parent), m_action(action)
{
    setObjectName(QStringLiteral("Frm_Cek_Senet_Islem"));
    setWindowTitle(actionCaption(action));
    edTarih = new QLineEdit;
    edTarih->setObjectName(QStringLiteral("edTarih"));
    // The date editor is prefilled with today, and unreadable text is answered as soon as the
    // editor is left.
    ui::prepareEditor(edTarih, ui::InputType::date());
    ui::answerOnLeave(edTarih, ui::InputType::date());
    edTarih->setText(ui::formatDate(QDate::currentDate()));
    edAciklama = new QLineEdit;
    edAciklama->setObjectName(QStringLiteral("edAciklama"));
    edAciklama->setMaxLength(250);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("İşlem Tarihi :"), edTarih);
    // The supplier box and the bank editor are created only for the actions that need them.
    // details() checks each for null and skips the checks of a field that is absent.
    if (needsAccount(action)) {
        cmbCari = new QComboBox;
        cmbCari->setObjectName(QStringLiteral("cmbCari"));
        cmbCari->setEditable(true);
        cmbCari->setInsertPolicy(QComboBox::NoInsert);
        cmbCari->setMinimumWidth(320);
        cmbCari->lineEdit()->setPlaceholderText(QStringLiteral("Ünvanın ya da kodun başını yazınız"));
        // textEdited fires only on the user's typing, so the text changes made inside findAccounts
        // do not start another search.
        connect(cmbCari->lineEdit(), &QLineEdit::textEdited, this, &PortfolioActionDialog::findAccounts);
        form->addRow(QStringLiteral("Ciro Edilecek Cari :"), cmbCari);
    }
    if (needsBank(action)) {
        edBanka = new ui::RecentValueEdit;
        edBanka->setObjectName(QStringLiteral("edBanka"));
        // The bank editor offers the bank values remembered in the shared recent-values file.
        edBanka->loadFromFile(movements::recentListFile(movements::MruBanka));
        form->addRow(QStringLiteral("Banka :"), edBanka);
    }
    form->addRow(QStringLiteral("Açıklama :"), edAciklama);

    btnTamam = new QPushButton(QStringLiteral("Tamam"));
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    btnTamam->setDefault(true);
    btnVazgec = new QPushButton(QStringLiteral("Vazgeç"));
    btnVazgec->setObjectName(QStringLiteral("btnVazgec"));
    // details() both checks the fields and warns the user, so the dialog closes only when values
    // come back.
    connect(btnTamam, &QPushButton::clicked, this, [this] {
        if (details())
            accept();
    });
    connect(btnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnTamam);
    buttons->addWidget(btnVazgec);
    auto *layout = new QVBoxLayout(this);
    // For Bounce and Protest, a note tells the user in advance which account movements the action
    // will write.
    if (action == Action::Bounce || action == Action::Protest)
        layout->addWidget(new QLabel(QStringLiteral("Kağıdın tutarı müşterinin borcuna geri yazılır; ciro edilmişse "
                                                    "tedarikçinin alacağı da geri yazılır.")));
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Replaces the offered list with up to 50 cards whose folded title or code starts with the folded
// typed text, ordered by title. Each item reads "title - code" and carries the card's ID. Signals
// are blocked, and the typed text is saved and set back, because clearing and refilling the box
// would otherwise replace what the user is typing. Empty text only clears the list.
void PortfolioActionDialog::findAccounts(const QString &typed)
{
    // The same Turkish fold the account search indexes use, so the server walks an index.
    const QString folded = db::values::turkishFold(typed.trimmed());
    const QString text = cmbCari->lineEdit()->text();
    cmbCari->blockSignals(true);
    cmbCari->clear();
    if (!folded.isEmpty()) {
        try {
            db::Query q(Frm_DataModule->IBTransaction1,
                        QStringLiteral("select first 50 ID, CARI_KODU, UNVANI from CARI_KART where "
                                       "LOWER(REPLACE(REPLACE(UNVANI, 'I', 'ı'), 'İ', 'i')) starting with :T or "
                                       "LOWER(REPLACE(REPLACE(CARI_KODU, 'I', 'ı'), 'İ', 'i')) starting with :T order by UNVANI"));
            q.setParam(QStringLiteral("T"), folded.left(150));
            for (bool row = q.open(); row; row = q.next())
                cmbCari->addItem(QStringLiteral("%1 - %2").arg(q.value(2).toString(), q.value(1).toString()), q.value(0));
        } catch (const db::DbError &e) {
            // On a database error the list stays as filled so far, and the error is shown over the
            // dialog.
            ui::showError(QStringLiteral("Cari kartlar okunamadı."), e, this);
        }
    }
    cmbCari->lineEdit()->setText(text);
    cmbCari->blockSignals(false);
    if (cmbCari->count() > 0)
        cmbCari->showPopup();
}

// The date is checked first, then the supplier, then the bank. On the first failure the user is
// warned, that field gets the focus, and nothing is returned. The note is trimmed and may be
// empty.
std::optional<ActionDetails> PortfolioActionDialog::details()
{
    ActionDetails d;
    const std::optional<QDate> date = ui::parseDate(edTarih->text());
    if (!date) {
        ui::showMessage(QStringLiteral("İşlem tarihini gün.ay.yıl olarak giriniz."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        edTarih->setFocus();
        return std::nullopt;
    }
    d.date = *date;
    if (cmbCari) {
        // The typed text must be one of the accounts offered.
        const int at = cmbCari->findText(cmbCari->currentText());
        if (at < 0) {
            ui::showMessage(QStringLiteral("Ciro edilecek cariyi listeden seçiniz."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                            ui::MsgButtons::Ok, this);
            cmbCari->setFocus();
            return std::nullopt;
        }
        d.accountId = cmbCari->itemData(at);
    }
    if (edBanka) {
        d.bank = edBanka->text().trimmed();
        if (d.bank.isEmpty()) {
            ui::showMessage(QStringLiteral("Kağıtların verileceği bankayı giriniz."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                            ui::MsgButtons::Ok, this);
            edBanka->setFocus();
            return std::nullopt;
        }
    }
    d.note = edAciklama->text().trimmed();
    return d;
}

// Returns nullopt when the user cancels. Otherwise the values are read again from the fields of
// the closed dialog; they already passed the same checks when Tamam accepted it.
std::optional<ActionDetails> PortfolioActionDialog::ask(Action action, QWidget *parent)
{
    PortfolioActionDialog dialog(action, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.details();
}

} // namespace portfolio
