/*
 * A dialog that writes one document per account for a chosen kind, period, account scope and
 * balance filter into a folder. The constructor builds the controls, fills defaults (the current
 * month, the given group, the folder remembered in the settings file) and wires the buttons.
 * OlusturClick checks the entries and the folder, remembers the folder, selects the accounts and
 * then runs writeBatchDocuments in the same call. Its progress callback pumps events and reads
 * m_stop, so Vazgeç, Esc and the close box only ask for a stop while m_running is set.
 * updateControls derives every enabled state from m_running, the chosen kind and the group scope.
 */
#include "TFrm_Toplu_Belge.h"

#include "AppPaths.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "TypedInput.h"

#include "Db.h"
#include "DbError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace reporting;

namespace {
const QString kSection = QStringLiteral("Toplu Belge");
const QString kFolderKey = QStringLiteral("Klasor");
} // namespace

QString TFrm_Toplu_Belge::settingsPath()
{
    return data::AppPaths::settingsFile(QStringLiteral("Toplu_Belge.ini"));
}

TFrm_Toplu_Belge::TFrm_Toplu_Belge(const QVariant &group, QWidget *parent) : QDialog(parent), m_group(group)
{
    setObjectName(QStringLiteral("Frm_Toplu_Belge"));
    setWindowTitle(QStringLiteral("Toplu Belge Oluştur"));

    Belge = new QComboBox;
    for (BatchDocument kind : {BatchDocument::Statement, BatchDocument::StatementCarriedOver, BatchDocument::Reconciliation,
                               BatchDocument::ReconciliationCarriedOver})
        Belge->addItem(batchDocumentCaption(kind), int(kind));

    Baslangic = new QLineEdit;
    Bitis = new QLineEdit;
    for (QLineEdit *e : {Baslangic, Bitis}) {
        ui::prepareEditor(e, ui::InputType::date());
        ui::answerOnLeave(e, ui::InputType::date());
    }
    // The default period is the current month: on 14.03 the start is 01.03, and adding one month
    // then taking off one day gives 31.03 as the end.
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    Baslangic->setText(monthStart.toString(QStringLiteral("dd.MM.yyyy")));
    Bitis->setText(monthStart.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));

    Kapsam_Grup = new QRadioButton(QStringLiteral("Seçili grubun carileri"));
    // The group the documents are made for, by name.
    if (!m_group.isNull() && Frm_DataModule) {
        // A failed name lookup leaves the caption without a name; the dialog still opens.
        try {
            const QString name = db::Query::scalar(Frm_DataModule->IBTransaction1,
                                                   QStringLiteral("select PR_NAME from CARI_GRUP where PR_ID = :ID"),
                                                   {{QStringLiteral("ID"), m_group}})
                                     .toString();
            if (!name.isEmpty())
                Kapsam_Grup->setText(QStringLiteral("Seçili grubun carileri: %1").arg(name));
        } catch (const db::DbError &) {
            // The plain caption still says which choice it is.
        }
    }
    Kapsam_Tumu = new QRadioButton(QStringLiteral("Tüm cariler"));
    Alt_Gruplar = new QCheckBox(QStringLiteral("Alt gruplar dahil"));
    Alt_Gruplar->setChecked(true);
    (m_group.isNull() ? Kapsam_Tumu : Kapsam_Grup)->setChecked(true);
    Kapsam_Grup->setEnabled(!m_group.isNull());

    Bakiye = new QComboBox;
    // Each item stores its AccountSelection::Balance value, and OlusturClick casts currentData
    // back to that enum, so the item order can change but the data must not.
    Bakiye->addItem(QStringLiteral("Tümü"), int(AccountSelection::Balance::Any));
    Bakiye->addItem(QStringLiteral("Bakiyesi olanlar"), int(AccountSelection::Balance::NonZero));
    Bakiye->addItem(QStringLiteral("Yalnız borçlular"), int(AccountSelection::Balance::Debtors));
    Bakiye->addItem(QStringLiteral("Yalnız alacaklılar"), int(AccountSelection::Balance::Creditors));

    Klasor = new QLineEdit;
    Klasor->setText(ui::IniFile(settingsPath()).readString(kSection, kFolderKey));
    Klasor_Sec = new QPushButton(QStringLiteral("Seç..."));
    Uzerine_Yaz = new QCheckBox(QStringLiteral("Var olan dosyaların üzerine yaz"));

    Durum = new QLabel;
    Ilerleme = new QProgressBar;
    // A range of 0..1 at value 0 shows an empty bar before the first run; OlusturClick resets the
    // range to the number of accounts.
    Ilerleme->setRange(0, 1);
    Ilerleme->setValue(0);
    Olustur = new QPushButton(QStringLiteral("Oluştur"));
    Vazgec = new QPushButton(QStringLiteral("Vazgeç"));
    Olustur->setDefault(true);

    auto *dates = new QHBoxLayout;
    dates->addWidget(Baslangic);
    dates->addWidget(new QLabel(QStringLiteral("-")));
    dates->addWidget(Bitis);
    auto *scope = new QVBoxLayout;
    scope->addWidget(Kapsam_Grup);
    // Under the group choice it belongs to.
    auto *subGroups = new QHBoxLayout;
    subGroups->addSpacing(20);
    subGroups->addWidget(Alt_Gruplar);
    scope->addLayout(subGroups);
    scope->addWidget(Kapsam_Tumu);
    auto *folder = new QHBoxLayout;
    folder->addWidget(Klasor, 1);
    folder->addWidget(Klasor_Sec);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Belge:"), Belge);
    form->addRow(QStringLiteral("Dönem:"), dates);
    form->addRow(QStringLiteral("Cariler:"), scope);
    form->addRow(QStringLiteral("Bakiye:"), Bakiye);
    form->addRow(QStringLiteral("Klasör:"), folder);
    form->addRow(QString(), Uzerine_Yaz);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Olustur);
    buttons->addWidget(Vazgec);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(Ilerleme);
    main->addWidget(Durum);
    main->addLayout(buttons);
    resize(520, sizeHint().height());

    // The controls answer to their names, as on every window.
    const std::pair<QWidget *, const char *> names[] = {
        {Belge, "Belge"},         {Baslangic, "Baslangic"}, {Bitis, "Bitis"},     {Kapsam_Grup, "Kapsam_Grup"},
        {Kapsam_Tumu, "Kapsam_Tumu"}, {Alt_Gruplar, "Alt_Gruplar"}, {Bakiye, "Bakiye"}, {Klasor, "Klasor"},
        {Klasor_Sec, "Klasor_Sec"}, {Uzerine_Yaz, "Uzerine_Yaz"}, {Durum, "Durum"}, {Ilerleme, "Ilerleme"},
        {Olustur, "Olustur"},     {Vazgec, "Vazgec"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(Belge, &QComboBox::currentIndexChanged, this, &TFrm_Toplu_Belge::updateControls);
    connect(Kapsam_Grup, &QRadioButton::toggled, this, &TFrm_Toplu_Belge::updateControls);
    connect(Klasor_Sec, &QPushButton::clicked, this, [this] {
        // The folder dialog starts at the typed folder. Cancelling returns an empty string and
        // leaves the field as it was. The chosen path is shown with native separators and
        // converted back in OlusturClick.
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Klasör Seç"), Klasor->text());
        if (!dir.isEmpty())
            Klasor->setText(QDir::toNativeSeparators(dir));
    });
    connect(Olustur, &QPushButton::clicked, this, &TFrm_Toplu_Belge::OlusturClick);
    connect(Vazgec, &QPushButton::clicked, this, &TFrm_Toplu_Belge::VazgecClick);
    // Sets the enabled states once for the initial kind and scope, since the signals above fire
    // only on change.
    updateControls();
}

void TFrm_Toplu_Belge::updateControls()
{
    // The period fields count only for kinds that batchDocumentNeedsPeriod accepts; other kinds
    // leave them disabled.
    const bool period = batchDocumentNeedsPeriod(BatchDocument(Belge->currentData().toInt()));
    // Vazgec is not in this list, so it stays enabled during a run and can request the stop.
    for (QWidget *w : {static_cast<QWidget *>(Belge), static_cast<QWidget *>(Kapsam_Tumu), static_cast<QWidget *>(Bakiye),
                       static_cast<QWidget *>(Klasor), static_cast<QWidget *>(Klasor_Sec), static_cast<QWidget *>(Uzerine_Yaz),
                       static_cast<QWidget *>(Olustur)})
        w->setEnabled(!m_running);
    Baslangic->setEnabled(!m_running && period);
    Bitis->setEnabled(!m_running && period);
    Kapsam_Grup->setEnabled(!m_running && !m_group.isNull());
    Alt_Gruplar->setEnabled(!m_running && Kapsam_Grup->isChecked());
}

// Checks run in this order: the period (only for kinds that need one), the folder, then the
// account query. Each failure shows its message and returns before anything is written.
void TFrm_Toplu_Belge::OlusturClick()
{
    // processEvents in the progress callback can deliver a second click while a run is in
    // progress; this guard ignores it.
    if (m_running)
        return;
    BatchRequest request;
    request.kind = BatchDocument(Belge->currentData().toInt());
    if (batchDocumentNeedsPeriod(request.kind)) {
        // An entry that acceptEditor does not accept ends the click with no further message here.
        const auto from = ui::acceptEditor(Baslangic, ui::InputType::date(), this);
        if (!from)
            return;
        const auto to = ui::acceptEditor(Bitis, ui::InputType::date(), this);
        if (!to)
            return;
        request.periodFrom = from->toDate();
        request.periodTo = to->toDate();
        // A start date equal to the end date is allowed; only a start date after the end is
        // refused.
        if (request.periodFrom > request.periodTo) {
            ui::showError(QStringLiteral("Dönemin başlangıç tarihi bitiş tarihinden sonra olamaz."), QString(), this);
            Baslangic->setFocus();
            return;
        }
    }
    request.folder = QDir::fromNativeSeparators(Klasor->text().trimmed());
    request.overwrite = Uzerine_Yaz->isChecked();
    // The folder is checked before any account is read.
    const QString folderError = checkOutputFolder(request.folder);
    if (!folderError.isEmpty()) {
        ui::showError(folderError, QString(), this);
        Klasor->setFocus();
        return;
    }
    try {
        // The folder is saved only after it passes the check. A failed write is swallowed, so the
        // run still goes ahead.
        ui::IniFile(settingsPath()).writeString(kSection, kFolderKey, Klasor->text().trimmed());
    } catch (const std::exception &) {
        // Not remembering the folder costs the user a choice next time, not the documents.
    }

    AccountSelection selection;
    // With "Tüm cariler" selected, selection.group keeps its default value instead of the group
    // id.
    if (Kapsam_Grup->isChecked())
        selection.group = m_group;
    selection.withSubGroups = Alt_Gruplar->isChecked();
    selection.balance = AccountSelection::Balance(Bakiye->currentData().toInt());
    try {
        request.accounts = selectAccounts(Frm_DataModule->IBTransaction, selection);
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Cariler okunamadı."), e, this);
        return;
    }
    // An empty selection shows a message and writes no file.
    if (request.accounts.isEmpty()) {
        ui::showMessage(QStringLiteral("Seçime uyan cari bulunamadı."), QStringLiteral("Uyarı"), ui::MsgIcon::Information,
                        ui::MsgButtons::Ok, this);
        return;
    }

    m_running = true;
    // The flag is cleared on each run, so a stop requested at the end of an earlier run does not
    // cut this one short.
    m_stop = false;
    updateControls();
    Ilerleme->setRange(0, int(request.accounts.size()));
    Ilerleme->setValue(0);
    // The callback is called with the count of accounts done so far. While done < total it shows
    // the next one, 1-based: done 0 of 12 shows "1 / 12  <name>". At the end it shows "12 / 12".
    // Returning false once m_stop is set tells the writer to stop.
    m_result = writeBatchDocuments(request, [this](int done, int total, const QString &current) {
        Durum->setText(done < total ? QStringLiteral("%1 / %2  %3").arg(done + 1).arg(total).arg(current)
                                    : QStringLiteral("%1 / %2").arg(done).arg(total));
        Ilerleme->setValue(done);
        QCoreApplication::processEvents();
        return !m_stop;
    });
    m_running = false;
    updateControls();

    // "Durduruldu" replaces the plain count when the run was stopped; the count of skipped
    // accounts is appended in either case.
    QString summary = QStringLiteral("%1 belge yazıldı.").arg(m_result.files.size());
    if (m_result.stopped)
        summary = QStringLiteral("Durduruldu; %1 belge yazıldı.").arg(m_result.files.size());
    if (!m_result.skipped.isEmpty())
        summary += u' ' + QStringLiteral("Hareketi olmayan %1 cari atlandı.").arg(m_result.skipped.size());
    Durum->setText(summary);
    // Any error is shown after the summary text is set, so the label still reports how many files
    // were written.
    if (!m_result.error.isEmpty())
        ui::showError(m_result.error, m_result.errorDetail, this);
}

void TFrm_Toplu_Belge::VazgecClick()
{
    // VazgecClick is the single path for the button, Esc (through reject) and the stop request.
    if (m_running)
        m_stop = true; // stops after the file being written
    else
        QDialog::reject();
}

// Esc goes through VazgecClick, so during a run it only sets the stop flag and leaves the window
// open.
void TFrm_Toplu_Belge::reject()
{
    VazgecClick();
}

void TFrm_Toplu_Belge::closeEvent(QCloseEvent *event)
{
    // The close box is refused while a run is in progress; it only sets the stop flag, and a later
    // close closes the window.
    if (m_running) {
        m_stop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace reporting {

// Takes the group from the current row of the group list dataset. With no data module, or a list
// that is inactive or empty, the group stays null and the window opens with "Tüm cariler" only.
// The window is modal and lives on the stack.
void openBatchDocuments(QWidget *parent)
{
    QVariant group;
    db::Dataset *groups = Frm_DataModule ? Frm_DataModule->Tbl_Cari_Grup_Liste : nullptr;
    if (groups && groups->isActive() && !groups->isEmpty())
        group = groups->value(QStringLiteral("PR_ID"));
    TFrm_Toplu_Belge window(group, parent);
    window.exec();
}

} // namespace reporting
