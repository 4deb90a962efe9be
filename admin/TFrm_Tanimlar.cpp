/*
 * Edits the single row of Tbl_Tanimlar: custom-field captions for the cari card and cari movement
 * pages, decimal counts for quantity and price, the default VAT rate and whether it is included,
 * and the e-invoice series and scenario. The first show opens the dataset if needed and loads the
 * row into the editors. Kaydet checks each value in turn, inserts the row when the table is empty
 * and edits it otherwise, posts, and commits IBTransaction1. It then has the data module recompute
 * the decimal settings. Vazgeç, Esc and any other close roll back through discardPending, and
 * m_settled tells done() whether that is still needed.
 */
#include "TFrm_Tanimlar.h"
#include "Admin.h"

#include "Db.h"
#include "EnterAsTab.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "TypedInput.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

const QString kMiktar = QStringLiteral("MIKTAR_ONDALIK");
const QString kPara = QStringLiteral("PARA_ONDALIK");
const QString kKdv = QStringLiteral("VARSAYILAN_KDV");
const QString kKdvDurum = QStringLiteral("VARSAYILAN_KDV_DURUM");
const QString kSeri = QStringLiteral("EFATURA_SERI");
const QString kSenaryo = QStringLiteral("EFATURA_SENARYO");

// The dataset belongs to Frm_DataModule, which must exist while this window does.
db::Dataset *definitions()
{
    return Frm_DataModule->Tbl_Tanimlar;
}

// A decimal count typed or chosen: a whole number from 0 to `max`, or nothing.
std::optional<int> decimalsOf(const QString &text, int max)
{
    // The text is trimmed before conversion. " 3 " gives 3. "5" with max 4 gives nothing, and so
    // does "2.5", because toInt fails on it.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > max)
        return std::nullopt;
    return n;
}

QComboBox *decimalsBox(const QString &name, int max)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true); // free typing, read on "Kaydet"
    // Items run from 0 to max inclusive, so max 4 gives five items.
    for (int i = 0; i <= max; ++i)
        box->addItem(QString::number(i));
    return box;
}

} // namespace

void admin::openDefinitions(QWidget *parent)
{
    TFrm_Tanimlar window(parent);
    window.exec();
}

TFrm_Tanimlar::TFrm_Tanimlar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Tanimlar"));
    setWindowTitle(QStringLiteral("Tanımlar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildLayout();
    new ui::EnterAsTab(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Tanimlar::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Tanimlar::cxButton2Click);
}

TFrm_Tanimlar::~TFrm_Tanimlar() = default;

void TFrm_Tanimlar::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    auto *heading = new QLabel(QStringLiteral("Özel Alan Başlık Tanımları"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    root->addWidget(heading);

    cxPageControl1 = new QTabWidget;
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // Each prefix is paired with its array of three editor pointers, and the loop fills those
    // arrays. The object names come out as CARI_KART_OZEL_ALAN_1 to CARI_HAREKET_OZEL_ALAN_3, the
    // same names loadRecord and Kaydet use as field names.
    const std::pair<const char *, QLineEdit **> pages[] = {{"CARI_KART", cariKartOzelAlan},
                                                           {"CARI_HAREKET", cariHareketOzelAlan}};
    for (const auto &[prefix, editors] : pages) {
        auto *page = new QWidget;
        auto *form = new QFormLayout(page);
        for (int i = 0; i < 3; ++i) {
            editors[i] = new QLineEdit;
            editors[i]->setObjectName(QStringLiteral("%1_OZEL_ALAN_%2").arg(QLatin1String(prefix)).arg(i + 1));
            editors[i]->setMaxLength(50);
            form->addRow(QStringLiteral("Özel Alan Başlık %1 :").arg(i + 1), editors[i]);
        }
        cxPageControl1->addTab(page, qstrcmp(prefix, "CARI_KART") == 0 ? QStringLiteral("Cari Kart")
                                                                       : QStringLiteral("Cari Hareket"));
    }
    root->addWidget(cxPageControl1);

    auto *others = new QGroupBox(QStringLiteral("Diğer Tanımlar"));
    auto *form = new QFormLayout(others);
    cbMiktarOndalik = decimalsBox(kMiktar, 4);
    cbParaOndalik = decimalsBox(kPara, 6);
    form->addRow(QStringLiteral("Miktar Ondalık Hane :"), cbMiktarOndalik);
    form->addRow(QStringLiteral("Fiyat Ondalık Hane :"), cbParaOndalik);
    edVarsayilanKdv = new QLineEdit;
    edVarsayilanKdv->setObjectName(kKdv);
    ui::prepareEditor(edVarsayilanKdv, ui::InputType::wholeNumber());
    cbKdvDurum = new QComboBox;
    cbKdvDurum->setObjectName(kKdvDurum);
    // The item data 1 and 2 are the values stored in VARSAYILAN_KDV_DURUM; loadRecord finds the
    // item by this data.
    cbKdvDurum->addItem(QStringLiteral("Hariç"), 1);
    cbKdvDurum->addItem(QStringLiteral("Dahil"), 2);
    auto *kdvRow = new QHBoxLayout;
    kdvRow->addWidget(edVarsayilanKdv, 1);
    kdvRow->addWidget(cbKdvDurum, 1);
    form->addRow(QStringLiteral("Varsayılan Kdv :"), kdvRow);
    root->addWidget(others);

    auto *eInvoice = new QGroupBox(QStringLiteral("e-Fatura"));
    auto *eForm = new QFormLayout(eInvoice);
    edEFaturaSeri = new QLineEdit;
    edEFaturaSeri->setObjectName(kSeri);
    // Three characters, the same length the series check on Kaydet demands.
    edEFaturaSeri->setMaxLength(3);
    cbEFaturaSenaryo = new QComboBox;
    cbEFaturaSenaryo->setObjectName(kSenaryo);
    cbEFaturaSenaryo->addItems({QStringLiteral("TEMELFATURA"), QStringLiteral("TICARIFATURA")});
    eForm->addRow(QStringLiteral("Fatura Seri :"), edEFaturaSeri);
    eForm->addRow(QStringLiteral("Senaryo :"), cbEFaturaSenaryo);
    root->addWidget(eInvoice);
    root->addStretch(1);

    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Kaydet"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Vazgeç"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton *b : {cxButton1, cxButton2})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    root->addLayout(buttons);
    setFixedSize(360, 410);
}

void TFrm_Tanimlar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again does not overwrite what
    // has been typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Tanimlar::FormShow()
{
    // The dataset may already be open elsewhere in the data module; it is opened only when it is
    // not.
    if (!definitions()->isActive())
        definitions()->open();
    loadRecord();
    cariKartOzelAlan[0]->setFocus();
}

void TFrm_Tanimlar::loadRecord()
{
    for (int i = 0; i < 3; ++i) {
        cariKartOzelAlan[i]->setText(definitions()->field(QStringLiteral("CARI_KART_OZEL_ALAN_%1").arg(i + 1)).asString());
        cariHareketOzelAlan[i]->setText(
            definitions()->field(QStringLiteral("CARI_HAREKET_OZEL_ALAN_%1").arg(i + 1)).asString());
    }
    // setEditText shows the stored number even when it matches no item. A null field leaves the
    // text empty, which Kaydet then refuses.
    cbMiktarOndalik->setEditText(definitions()->field(kMiktar).asString());
    cbParaOndalik->setEditText(definitions()->field(kPara).asString());
    edVarsayilanKdv->setText(definitions()->field(kKdv).asString());
    // findData gives -1 for any stored value other than 1 or 2, leaving nothing chosen. Kaydet
    // then leaves that field untouched.
    cbKdvDurum->setCurrentIndex(cbKdvDurum->findData(definitions()->field(kKdvDurum).asInteger()));
    edEFaturaSeri->setText(definitions()->field(kSeri).asString());
    // Stored text that is not in the list, null included, falls back to the first scenario.
    cbEFaturaSenaryo->setCurrentIndex(std::max(0, cbEFaturaSenaryo->findText(definitions()->field(kSenaryo).asString())));
}

void TFrm_Tanimlar::cxButton1Click()
{
    // Values out of range are refused here instead of being stored without effect.
    const std::optional<int> miktar = decimalsOf(cbMiktarOndalik->currentText(), 4);
    if (!miktar) {
        ui::showMessage(QStringLiteral("Miktar ondalık hane 0 ile 4 arasında bir sayı olmalıdır."), QStringLiteral("Uyarı"),
                        ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        cbMiktarOndalik->setFocus();
        return;
    }
    const std::optional<int> para = decimalsOf(cbParaOndalik->currentText(), 6);
    if (!para) {
        ui::showMessage(QStringLiteral("Fiyat ondalık hane 0 ile 6 arasında bir sayı olmalıdır."), QStringLiteral("Uyarı"),
                        ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        cbParaOndalik->setFocus();
        return;
    }
    // An empty optional stops the save; no message is shown here for that case.
    const std::optional<QVariant> kdv = ui::acceptEditor(edVarsayilanKdv, ui::InputType::wholeNumber(), this);
    if (!kdv)
        return;
    // An empty editor gives null and is refused like an out-of-range rate. 18 passes; 101 fails.
    if (db::values::isNull(*kdv) || kdv->toLongLong() < 0 || kdv->toLongLong() > 100) {
        ui::showMessage(QStringLiteral("Varsayılan KDV oranı 0 ile 100 arasında bir sayı olmalıdır."),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        edVarsayilanKdv->setFocus();
        edVarsayilanKdv->selectAll();
        return;
    }
    // The series begins every e-invoice number (ABC2026000000001); a company without
    // e-invoices leaves it empty.
    const QString seri = edEFaturaSeri->text().trimmed();
    // Static, so the pattern is compiled once. The text is trimmed but not upper-cased: "AB1"
    // passes, "ab1" fails, and empty skips the check.
    static const QRegularExpression seriPattern(QStringLiteral("^[A-Z0-9]{3}$"));
    if (!seri.isEmpty() && !seriPattern.match(seri).hasMatch()) {
        ui::showMessage(QStringLiteral("e-Fatura seri üç karakter olmalı ve yalnız büyük harf (A-Z) ile rakam içermelidir."),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        edEFaturaSeri->setFocus();
        edEFaturaSeri->selectAll();
        return;
    }
    try {
        // The table may have no row yet; the first save then inserts the single row.
        if (definitions()->isEmpty())
            definitions()->insert();
        else
            definitions()->edit();
        for (int i = 0; i < 3; ++i) {
            definitions()->setValue(QStringLiteral("CARI_KART_OZEL_ALAN_%1").arg(i + 1),
                                    db::values::textOrNull(cariKartOzelAlan[i]->text()));
            definitions()->setValue(QStringLiteral("CARI_HAREKET_OZEL_ALAN_%1").arg(i + 1),
                                    db::values::textOrNull(cariHareketOzelAlan[i]->text()));
        }
        definitions()->setValue(kMiktar, *miktar);
        definitions()->setValue(kPara, *para);
        definitions()->setValue(kKdv, kdv->toInt());
        // Skipped when no VAT choice is selected, so the stored value stays as it was.
        if (cbKdvDurum->currentIndex() >= 0)
            definitions()->setValue(kKdvDurum, cbKdvDurum->currentData());
        definitions()->setValue(kSeri, db::values::textOrNull(seri));
        definitions()->setValue(kSenaryo, cbEFaturaSenaryo->currentText());
        definitions()->post();
        // Committed at once, so the new settings are lasting before the decimal settings are
        // recomputed.
        Frm_DataModule->IBTransaction1->commitRetaining();
    } catch (const db::DbError &e) {
        discardPending();
        ui::showError(QStringLiteral("Tanımlar kaydedilemedi."), e, this);
        return;
    }
    // Set before accept, so done() does not roll back what was just committed.
    m_settled = true;
    definitions()->fullRefresh();
    Frm_DataModule->Para_Ondalik();
    // Called after the refresh, once the new decimal counts are committed.
    Frm_DataModule->Miktar_Ondalik();
    accept();
}

void TFrm_Tanimlar::cxButton2Click()
{
    discardPending();
    reject();
}

void TFrm_Tanimlar::discardPending()
{
    // Set first, so the done() that follows reject does not undo a second time.
    m_settled = true;
    definitions()->cancel();
    Frm_DataModule->IBTransaction1->rollbackRetaining();
    definitions()->fullRefresh();
}

void TFrm_Tanimlar::keyPressEvent(QKeyEvent *event)
{
    // Esc is "Vazgeç".
    if (event->key() == Qt::Key_Escape) {
        // Esc runs the whole Vazgeç path, rollback included, instead of QDialog's plain reject.
        cxButton2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Tanimlar::done(int result)
{
    // Reached when the dialog closes without Kaydet or Vazgeç having settled it; the pending
    // changes are then undone.
    if (!m_settled)
        ui::undoOnClose([this] { discardPending(); }, this);
    QDialog::done(result);
}
