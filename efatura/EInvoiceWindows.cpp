/*
 * Links the e-invoice export to the user: exportInvoice() writes the invoice shown in the invoice
 * window, and TFrm_EBelge writes every sales invoice of a period. Both take a folder, remember it
 * in EBelge.ini and hand the movement ids to exportAndTell(). exportAndTell() builds the issuer
 * settings from the signed-in company's registry row and the company database's TANIMLAR row,
 * calls exportInvoices() and reports the files or the error. chooseFolder and signedInCompany are
 * replaceable function objects, so the dialog and the registry lookup can be swapped out.
 */
#include "EInvoiceWindows.h"

#include "AppPaths.h"
#include "Db.h"
#include "DbError.h"
#include "Formats.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TypedInput.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace efatura {

namespace {

// The single-invoice path and the period window use the same section and key, so a folder chosen
// in one is proposed in the other.
const QString kSection = QStringLiteral("e-Fatura");
const QString kFolderKey = QStringLiteral("Klasor");
// Shown after every successful export and as a fixed label in the period window.
const QString kSignature = QStringLiteral("Dosyalar imzasızdır: imzayı, dosyaları alan entegratör (ya da imza aracı) atar.");

QString rememberedFolder()
{
    return ui::IniFile(TFrm_EBelge::settingsPath()).readString(kSection, kFolderKey);
}

void rememberFolder(const QString &folder)
{
    ui::IniFile ini(TFrm_EBelge::settingsPath());
    ini.writeString(kSection, kFolderKey, folder);
}

// Returns an empty map when there is no dataset, it is not open or it has no rows. Otherwise it
// returns every field of the current row by name, and currentIssuerSettings() reads an empty map
// as "not signed in".
QVariantMap currentRow(db::Dataset *dataset)
{
    QVariantMap row;
    if (!dataset || !dataset->isActive() || dataset->isEmpty())
        return row;
    for (const QString &name : dataset->fieldNames())
        row.insert(name, dataset->value(name));
    return row;
}

} // namespace

// The default opens the directory dialog at the proposed folder. A cancelled dialog gives an empty
// string, which every caller here reads as "do nothing".
std::function<QString(const QString &, QWidget *)> chooseFolder = [](const QString &proposed, QWidget *parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("e-Fatura dosyalarının yazılacağı klasör"), proposed);
};

// Takes the current row of Tbl_Firmalar, the row that stands for the signed-in company, and an
// empty map while no registry module exists.
std::function<QVariantMap()> signedInCompany = [] {
    return currentRow(Frm_DataModule_Firma ? Frm_DataModule_Firma->Tbl_Firmalar : nullptr);
};

std::optional<IssuerSettings> currentIssuerSettings(QWidget *parent)
{
    const QVariantMap company = signedInCompany();
    // Without a company row there is no supplier to put on the invoice, so the call stops here
    // before the company database is touched.
    if (company.isEmpty()) {
        ui::showError(QStringLiteral("Firma bilgileri okunamadı: e-Fatura için firmaya giriş yapılmış olmalı."), QString(), parent);
        return std::nullopt;
    }
    try {
        // The definitions are read in a short transaction of their own on Frm_DataModule's
        // database and committed straight away, so no read transaction stays open during the
        // export.
        db::Transaction tr(Frm_DataModule->IBDatabase);
        const QVariantMap definitions = readDefinitions(&tr);
        tr.commit();
        return issuerSettings(company, definitions);
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Firmanın e-Fatura tanımları okunamadı."), e, parent);
    }
    return std::nullopt;
}

// Returns nothing when the settings cannot be read or exportInvoices() throws einvoice::Error. In
// either case the user has already been told, so callers only use the list. Other exception types
// are not caught here.
QVector<WrittenFile> exportAndTell(const QVector<qint64> &movementIds, const QString &folder, QWidget *parent)
{
    const std::optional<IssuerSettings> settings = currentIssuerSettings(parent);
    if (!settings)
        return {};
    try {
        // exportInvoices() either writes every invoice and commits their numbers, or throws after
        // removing the files it created. That is why the count shown below is the whole list that
        // was asked for.
        const QVector<WrittenFile> written = exportInvoices(*Frm_DataModule->IBDatabase, movementIds, *settings, folder);
        QStringList names;
        for (const WrittenFile &f : written)
            names << QFileInfo(f.path).fileName();
        ui::showMessage(QStringLiteral("%1 e-Fatura dosyası \"%2\" klasörüne yazıldı: %3.\n%4")
                            .arg(written.size())
                            .arg(QDir::toNativeSeparators(folder), names.join(QStringLiteral(", ")), kSignature),
                        QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
        return written;
    } catch (const einvoice::Error &e) {
        ui::showError(e.sentence(), e.detail(), parent);
    }
    return {};
}

void exportInvoice(qint64 movementId, QWidget *parent)
{
    // The document carries what is stored: a change not yet saved would not be in it.
    if (Frm_DataModule->IBTransaction->hasPendingWrites()) {
        ui::showMessage(QStringLiteral("e-Fatura dosyası kaydedilmiş faturadan yazılır. Önce «Kaydet» ile faturayı kaydediniz."),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
        return;
    }
    // The last stored folder is offered first. On cancel nothing is stored and nothing is written.
    const QString folder = chooseFolder(rememberedFolder(), parent);
    if (folder.isEmpty())
        return;
    // Stored before the export runs, so the choice is kept even if the export then fails.
    rememberFolder(folder);
    exportAndTell({movementId}, folder, parent);
}

QString TFrm_EBelge::settingsPath()
{
    return data::AppPaths::settingsFile(QStringLiteral("EBelge.ini"));
}

TFrm_EBelge::TFrm_EBelge(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_EBelge"));
    setWindowTitle(QStringLiteral("e-Fatura / e-Arşiv Gönder"));
    edBaslangic = new QLineEdit;
    edBaslangic->setObjectName(QStringLiteral("edBaslangic"));
    edBitis = new QLineEdit;
    edBitis->setObjectName(QStringLiteral("edBitis"));
    // Both date fields get the same date input type, with its parsing and its response when focus
    // leaves the field.
    for (QLineEdit *e : {edBaslangic, edBitis}) {
        ui::prepareEditor(e, ui::InputType::date());
        ui::answerOnLeave(e, ui::InputType::date());
    }
    const QDate today = QDate::currentDate();
    // The period starts out from day 1 of the current month through today.
    edBaslangic->setText(ui::formatDate(QDate(today.year(), today.month(), 1)));
    edBitis->setText(ui::formatDate(today));
    edKlasor = new QLineEdit(rememberedFolder());
    edKlasor->setObjectName(QStringLiteral("edKlasor"));
    btnKlasorSec = new QPushButton(QStringLiteral("Seç..."));
    btnKlasorSec->setObjectName(QStringLiteral("btnKlasorSec"));
    btnYaz = new QPushButton(QStringLiteral("Dosyaları Yaz"));
    btnYaz->setObjectName(QStringLiteral("btnYaz"));
    // Default button, so Enter in any field starts write().
    btnYaz->setDefault(true);
    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    txtSonuc = new QPlainTextEdit;
    txtSonuc->setObjectName(QStringLiteral("txtSonuc"));
    txtSonuc->setReadOnly(true);
    lblImza = new QLabel(kSignature);
    lblImza->setObjectName(QStringLiteral("lblImza"));
    lblImza->setWordWrap(true);

    auto *dates = new QHBoxLayout;
    dates->addWidget(edBaslangic);
    dates->addWidget(new QLabel(QStringLiteral("-")));
    dates->addWidget(edBitis);
    auto *folder = new QHBoxLayout;
    folder->addWidget(edKlasor, 1);
    folder->addWidget(btnKlasorSec);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fatura Tarihi :"), dates);
    form->addRow(QStringLiteral("Klasör :"), folder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYaz);
    buttons->addWidget(btnKapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Dönemdeki her satış faturası için bir UBL-TR dosyası yazılır; dosya adı fatura "
                                                "numarasıdır. Numarası olmayan faturalara numara ve ETTN verilir ve saklanır.")));
    layout->addLayout(form);
    layout->addWidget(lblImza);
    layout->addWidget(txtSonuc, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // Choosing a folder only fills the field. It is stored only when write() succeeds in finding
    // invoices.
    connect(btnKlasorSec, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseFolder(edKlasor->text(), this);
        if (!chosen.isEmpty())
            edKlasor->setText(chosen);
    });
    connect(btnYaz, &QPushButton::clicked, this, &TFrm_EBelge::write);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);
}

// Validation goes in order: both dates must parse, the start must not be after the end (equal
// dates give a one-day period), and the trimmed folder must be non-empty. Then the period's
// invoice ids are read in their own committed transaction. Only when there are some is the folder
// stored and the export run.
void TFrm_EBelge::write()
{
    const std::optional<QDate> from = ui::parseDate(edBaslangic->text());
    const std::optional<QDate> to = ui::parseDate(edBitis->text());
    // For example, a start date one day after the end date is refused here and the focus goes back
    // to the start field.
    if (!from || !to || *from > *to) {
        ui::showMessage(QStringLiteral("Dönemi gün.ay.yıl olarak, başlangıç bitişten sonra olmayacak biçimde giriniz."),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        edBaslangic->setFocus();
        return;
    }
    const QString folder = edKlasor->text().trimmed();
    if (folder.isEmpty()) {
        ui::showMessage(QStringLiteral("Dosyaların yazılacağı klasörü seçiniz."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    QVector<qint64> invoices;
    try {
        db::Transaction tr(Frm_DataModule->IBDatabase);
        // Only ids are taken here. Numbering and reading the full invoices happen later, in
        // exportInvoices()' own transaction.
        invoices = issuedInvoices(&tr, *from, *to);
        tr.commit();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Dönemin faturaları okunamadı."), e, this);
        return;
    }
    if (invoices.isEmpty()) {
        ui::showMessage(QStringLiteral("Bu dönemde satış faturası yok."), QStringLiteral("Bilgi"), ui::MsgIcon::Information,
                        ui::MsgButtons::Ok, this);
        return;
    }
    rememberFolder(folder);
    const QVector<WrittenFile> written = exportAndTell(invoices, folder, this);
    // Cleared after the export, so a failed run leaves the result list empty rather than showing
    // an earlier run's files.
    txtSonuc->clear();
    for (const WrittenFile &f : written)
        txtSonuc->appendPlainText(QStringLiteral("%1\t%2").arg(f.number, QDir::toNativeSeparators(f.path)));
}

void openEBelge(QWidget *parent)
{
    // Shown modally and destroyed on return, so the window reads the remembered folder afresh each
    // time it opens.
    TFrm_EBelge window(parent);
    window.exec();
}

} // namespace efatura
