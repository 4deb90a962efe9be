/*
 * Builds the transfer window, opens the registry the first time the window is shown, and runs one
 * transfer at a time from the start button. FormShow opens the registry through the data module,
 * clears what interrupted runs left behind and fills the company grid; a failure there goes to the
 * red status label and disables the start button. A click reads the chosen source company's ID
 * from the grid, locks the inputs with setRunning and calls runTransfer with a callback that moves
 * the progress bar. When the transfer is done, the list is read again with the source still
 * selected. The window refuses to close while a transfer runs.
 */
#include "TFrm_Devir.h"
#include "TFrm_DataModule.h"
#include "YearEndTransfer.h"

#include "AliasRegistry.h"
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "DbSettings.h"
#include "MessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transfer {

namespace {

// Returns a label in the widget's default font made bold; it is used for the section captions and
// the status label.
QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

TFrm_Devir::TFrm_Devir(const QString &settingsFile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settingsFile(settingsFile)
{
    setObjectName(QStringLiteral("TFrm_Devir"));
    setWindowTitle(QStringLiteral("Devir Programı - Sürüm : 1.0.1"));
    // The window cannot be resized, so the layouts below share a fixed area, and the status label
    // takes any extra height.
    setFixedSize(661, 344);

    // Connection aliases older versions left behind go before the data module exists.
    for (const char *alias : {"Velmora_Cari_Firma_Devir_200", "Velmora_Cari_Devir_200", "Velmora_Cari_Devir_Kaynak_200"})
        ui::AliasRegistry::removeAlias(QString::fromLatin1(alias));

    auto *left = new QGroupBox(QStringLiteral(" Devir Yapılacak Firmayı Seçiniz "), this);
    left->setObjectName(QStringLiteral("cxGroupBox1"));
    // Two columns, code and name. Each row's code item carries the company ID under Qt::UserRole,
    // and the start button reads that ID back.
    cxGrid1 = new QTableWidget(0, 2, left);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Firma Kodu"), QStringLiteral("Firma Adı")});
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->verticalHeader()->setDefaultSectionSize(20);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setColumnWidth(0, 90);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(boldLabel(QStringLiteral("KAYNAK FİRMA :"), left));
    leftLayout->addWidget(cxGrid1);

    auto *right = new QGroupBox(this);
    right->setObjectName(QStringLiteral("cxGroupBox2"));
    cxTextEdit1 = new QLineEdit(right);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // Typing is capped at the code column's length, but runTransfer measures the normalized code
    // again and decides on its own.
    cxTextEdit1->setMaxLength(data::kCompanyCodeLength);
    cxLabel_Yol = new QLabel(QStringLiteral("..."), right);
    cxLabel_Yol->setObjectName(QStringLiteral("cxLabel_Yol"));
    cxLabel_Yol->setWordWrap(true);
    cxLabel_Yol->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cxLabel_Durum = boldLabel(QString(), right);
    cxLabel_Durum->setObjectName(QStringLiteral("cxLabel_Durum"));
    cxLabel_Durum->setStyleSheet(QStringLiteral("color: red;"));
    cxLabel_Durum->setWordWrap(true);
    cxLabel_Durum->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a reason of a few lines, so that nothing of it is cut.
    cxLabel_Durum->setMinimumHeight(cxLabel_Durum->fontMetrics().lineSpacing() * 5);
    cxLabel_Durum->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ProgressBar1 = new QProgressBar(right);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // %v / %m shows accounts copied over the maximum. The range starts at 0..1, and the progress
    // callback sets the real total.
    ProgressBar1->setFormat(QStringLiteral("%v / %m cari kart"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    cxButton1 = new QPushButton(QStringLiteral("Devir İşlemini Başlat"), right);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    auto *warning = new QLabel(QStringLiteral("1- Devir işlemine başlamadan önce \"Tilvara\" programını kapatınız.\n"
                                              "2-  Birden fazla bilgisayarda kullanıyorsanız diğer bilgisayarlardaki programıda kapatınız."),
                               right);
    warning->setObjectName(QStringLiteral("cxLabel_Uyari"));
    warning->setWordWrap(true);

    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Firma Kodu :"), right));
    codeRow->addWidget(cxTextEdit1, 1);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(boldLabel(QStringLiteral("HEDEF FİRMA :"), right));
    rightLayout->addLayout(codeRow);
    rightLayout->addWidget(cxLabel_Yol);
    rightLayout->addWidget(ProgressBar1);
    rightLayout->addWidget(cxButton1);
    rightLayout->addWidget(cxLabel_Durum, 1);
    rightLayout->addWidget(boldLabel(QStringLiteral("UYARI : "), right));
    rightLayout->addWidget(warning);

    cxButton2 = new QPushButton(QStringLiteral("&Kapat"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    auto *groups = new QHBoxLayout;
    groups->addWidget(left, 1);
    groups->addWidget(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cxButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(bottom);

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Devir::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Devir::cxButton2Click);

    // The unique_ptr owns the module rather than a Qt parent, so it is destroyed together with the
    // window.
    m_module = std::make_unique<TFrm_DataModule>();
}

TFrm_Devir::~TFrm_Devir() = default;

void TFrm_Devir::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again; the flag limits centering and
    // FormShow to the first one.
    if (!m_shown) {
        m_shown = true;
        // The program's only window opens in the middle of the screen it is on.
        if (QScreen *where = screen())
            move(pos() + where->availableGeometry().center() - frameGeometry().center());
        FormShow();
    }
}

void TFrm_Devir::FormShow()
{
    // The current year, characters 7 to 10 of the date dd.MM.yyyy.
    cxTextEdit1->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).mid(6, 4));
    cxLabel_Durum->clear();
    // The folder is read from the settings file given to the constructor. A blank or
    // whitespace-only folder is refused below before any database is touched.
    const QString folder = data::DbSettings::databaseFolderForTransfer(m_settingsFile);
    try {
        if (folder.trimmed().isEmpty())
            throw TransferError(QStringLiteral("Veri tabanı klasörü ayarlanmamış (%1, \"Veri Tabanı Yol\").").arg(m_settingsFile));
        // This can throw TransferError when the schema is wrong or db::DbError when the open
        // fails. Both are caught below and leave the start button disabled.
        m_module->openRegistry(folder, data::DbSettings::databasePassword(m_settingsFile));
        // What an earlier run stopped half way left in the folder goes before anything else.
        const LeftoverCleanup leftovers = removeLeftoverDatabases(*m_module);
        // With 0, the first row is selected unless some company has ID 0.
        fillCompanyList(0);
        // The cleanup warning comes after the list is filled and does not disable the start
        // button, so a transfer can still run.
        if (!leftovers.warning.isEmpty())
            ui::showError(leftovers.warning, leftovers.detail, this);
    } catch (const TransferError &e) {
        cxLabel_Durum->setText(e.sentence());
        cxButton1->setEnabled(false);
        ui::showError(e.sentence(), e.detail(), this);
    } catch (const db::DbError &e) {
        // The message names the registry file's path, built again from the folder.
        const QString sentence = QStringLiteral("Firma listesi açılamadı: %1").arg(data::CompanyFiles::registryPath(folder));
        cxLabel_Durum->setText(sentence);
        cxButton1->setEnabled(false);
        ui::showError(sentence, e, this);
    }
}

void TFrm_Devir::fillCompanyList(int currentId)
{
    // The first call opens the dataset and later calls fully refresh it, so a company registered
    // by a transfer shows up.
    db::Dataset *companies = m_module->kaynak_Firma;
    if (companies->isActive())
        companies->fullRefresh();
    else
        companies->open();
    // The grid is emptied and rebuilt from the dataset's rows, with row advancing together with r.
    cxGrid1->setRowCount(0);
    int row = 0;
    int current = 0;
    const int count = companies->recordCount();
    for (int r = 0; r < count; ++r) {
        cxGrid1->insertRow(row);
        auto *code = new QTableWidgetItem(companies->rowValue(r, QStringLiteral("FIRMA_KODU")).toString());
        const int id = companies->rowValue(r, QStringLiteral("ID")).toInt();
        code->setData(Qt::UserRole, id);
        cxGrid1->setItem(row, 0, code);
        cxGrid1->setItem(row, 1, new QTableWidgetItem(companies->rowValue(r, QStringLiteral("UNVANI")).toString()));
        // Keeps the row whose ID matches currentId. If several rows match, the last one wins; if
        // none match, the first row stays chosen.
        if (id == currentId)
            current = row;
        ++row;
    }
    // An empty registry leaves the grid with no current row, and the start button then reports
    // this.
    if (row > 0)
        cxGrid1->selectRow(current);
}

void TFrm_Devir::setRunning(bool running)
{
    // cxButton1Click and closeEvent both test this flag. The widgets are locked here so the
    // source, the code and the buttons cannot change mid-run.
    m_running = running;
    cxGrid1->setEnabled(!running);
    cxButton1->setEnabled(!running);
    cxButton2->setEnabled(!running);
    cxTextEdit1->setEnabled(!running);
}

void TFrm_Devir::cxButton1Click()
{
    // Prevents a second transfer from starting while one is running.
    if (m_running)
        return;
    const int row = cxGrid1->currentRow();
    // With no selected row, or a row without a code item, the method stops with a warning and
    // leaves the inputs unlocked.
    if (row < 0 || !cxGrid1->item(row, 0)) {
        const QString text = QStringLiteral("Devir yapılacak firmayı listeden seçiniz.");
        cxLabel_Durum->setText(text);
        ui::showMessage(text, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        return;
    }
    const int sourceId = cxGrid1->item(row, 0)->data(Qt::UserRole).toInt();
    cxLabel_Durum->setText(QStringLiteral("Lütfen Bekleyiniz ..."));
    cxLabel_Yol->setText(QStringLiteral("..."));
    cxLabel_Yol->setToolTip(QString());
    setRunning(true);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Paints the status and the bar before the long call. User input is held back, so nothing is
    // clicked in the middle of the transfer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TransferRequest request;
    request.sourceCompanyId = sourceId;
    request.targetCode = cxTextEdit1->text();
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    try {
        const TransferResult result = runTransfer(*m_module, request, [&](int done, int total) {
            // In Qt, a range of 0..0 turns the bar into a busy indicator, so the maximum is kept
            // at least 1 even when there are no accounts.
            ProgressBar1->setRange(0, std::max(total, 1));
            ProgressBar1->setValue(done);
            // Events are processed when at least 100 ms have passed since the last repaint, and
            // always on the last callback. This keeps the window painted without running the event
            // loop for every account.
            if (sinceRepaint.elapsed() >= 100 || done == total) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sinceRepaint.restart();
            }
        });
        // A long path is shortened in its middle; the whole of it is the label's tool tip.
        cxLabel_Yol->setToolTip(result.databasePath);
        // The path is elided to the label's current width in pixels.
        cxLabel_Yol->setText(cxLabel_Yol->fontMetrics().elidedText(result.databasePath, Qt::ElideMiddle, cxLabel_Yol->width()));
        // Reads the registry again so the new company appears, keeping the source company
        // selected.
        fillCompanyList(sourceId);
        cxLabel_Durum->setText(QStringLiteral("Devir İşlemi Tamamlandı."));
    } catch (const TransferError &e) {
        // The runTransfer sentence goes to the status label and is also shown with its detail in a
        // message box. The inputs are unlocked before that box opens.
        cxLabel_Durum->setText(QStringLiteral("Devir yapılamadı: %1").arg(e.sentence()));
        ProgressBar1->setVisible(false);
        setRunning(false);
        ui::showError(e.sentence(), e.detail(), this);
        return;
    } catch (const db::DbError &e) {
        // Re-reading the list after a finished transfer.
        cxLabel_Durum->setText(QStringLiteral("Devir İşlemi Tamamlandı. Firma listesi yenilenemedi."));
        ProgressBar1->setVisible(false);
        setRunning(false);
        ui::showError(QStringLiteral("Firma listesi yenilenemedi."), e, this);
        return;
    }
    // On success the bar is hidden and the inputs unlocked, as both catch branches also do before
    // they return.
    ProgressBar1->setVisible(false);
    setRunning(false);
}

void TFrm_Devir::cxButton2Click()
{
    close();
}

void TFrm_Devir::closeEvent(QCloseEvent *event)
{
    // A running transfer is finished or undone by itself; the window waits for it.
    if (m_running) {
        // Ignoring the event keeps the window open. This also covers the title bar's close button,
        // which setRunning does not disable.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace transfer
