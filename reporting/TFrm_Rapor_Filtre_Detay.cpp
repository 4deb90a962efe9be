/*
 * Implements the detailed "Sorgulama" window, along with detailedFilterActive, detailedStart,
 * detailedEnd and openDetailedReportFilter. The constructor builds one grid of caption/editor
 * rows: movement dates, due dates, document kinds, custom codes and balance side. On the first
 * show, FormShow loads captions and recent-value lists from settings files and registers the
 * window in shownWindow, which done clears again. filter gathers the editors into a
 * DetailedFilter. RaporlaClick validates through checkDates, builds a query from reportNumber, the
 * selected group and the filter, and hands it to runDetailedReport when one is set. Then it
 * accepts.
 */
#include "TFrm_Rapor_Filtre_Detay.h"
#include "DetailedFilter.h"
#include "ReportFilter.h"

#include "AppPaths.h"
#include "Dataset.h"
#include "EnterAsTab.h"
#include "Formats.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TypedInput.h"
#include "RecentValueEdit.h"
#include "TFrm_DataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace reporting {

namespace {

// The window while it is shown; null otherwise.
QPointer<TFrm_Rapor_Filtre_Detay> shownWindow;

// Whether a masked date entry holds no digits.
bool blank(const QLineEdit *edit)
{
    // Dots and spaces are not digits, so an entry holding only separators counts as blank.
    QString digits = edit->text();
    digits.remove(QLatin1Char('.'));
    return digits.trimmed().isEmpty();
}

std::optional<QDate> dateOf(const QLineEdit *edit)
{
    const ui::InputValue read = ui::readInput(edit->text(), ui::InputType::date());
    return read.value.isValid() ? std::optional<QDate>(read.value.toDate()) : std::nullopt;
}

// The group selected in the tree of the accounts page; null when there is none.
QVariant selectedGroup()
{
    // Returns an invalid QVariant when the data module or the group table is missing, inactive or
    // empty. Otherwise it returns PR_ID of the table's current row.
    db::Dataset *groups = Frm_DataModule ? Frm_DataModule->Tbl_Cari_Grup_Liste : nullptr;
    if (!groups || !groups->isActive() || groups->isEmpty())
        return {};
    return groups->value(QStringLiteral("PR_ID"));
}

} // namespace

bool detailedFilterActive()
{
    return !shownWindow.isNull();
}

std::optional<QDate> detailedStart()
{
    // Reads the editor at the moment of the call, so a report run while the window is up prints
    // the date typed then.
    return shownWindow ? dateOf(shownWindow->islemBaslangic) : std::nullopt;
}

std::optional<QDate> detailedEnd()
{
    return shownWindow ? dateOf(shownWindow->islemBitis) : std::nullopt;
}

void openDetailedReportFilter(QWidget *parent)
{
    auto *window = new TFrm_Rapor_Filtre_Detay(parent);
    // The window is deleted after it closes. The QPointer shownWindow also becomes null then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace reporting

TFrm_Rapor_Filtre_Detay::TFrm_Rapor_Filtre_Detay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Rapor_Filtre_Detay"));
    setWindowTitle(QStringLiteral("Sorgulama"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildLayout();
    new ui::EnterAsTab(this);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRaporla, &QPushButton::clicked, this, &TFrm_Rapor_Filtre_Detay::RaporlaClick);
}

TFrm_Rapor_Filtre_Detay::~TFrm_Rapor_Filtre_Detay() = default;

void TFrm_Rapor_Filtre_Detay::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    cxVerticalGrid1 = new QFrame;
    cxVerticalGrid1->setObjectName(QStringLiteral("cxVerticalGrid1"));
    cxVerticalGrid1->setFrameShape(QFrame::StyledPanel);
    cxVerticalGrid1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The property selectors match the dynamic properties that category and addRow set on their
    // labels.
    cxVerticalGrid1->setStyleSheet(QStringLiteral(
        "#cxVerticalGrid1 { background: white; }"
        "QLabel[rowCaption=\"true\"] { background: #eef1f6; border-bottom: 1px solid #d8dde6; padding-left: 12px; }"
        "QLabel[categoryRow=\"true\"] { background: #d9e1ee; font-weight: bold; padding: 2px 4px; }"
        "QLineEdit, QComboBox { color: blue; font-weight: bold; border: none; border-bottom: 1px solid #e3e6ec; }"));
    // The layout has its parent before any row is added, so that Tab follows the rows.
    auto *rows = new QGridLayout(cxVerticalGrid1);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(0);
    // Only the editor column takes extra width, and captions stay at their fixed 120 pixels.
    rows->setColumnStretch(1, 1);
    int row = 0;

    auto category = [&](const QString &text) {
        auto *label = new QLabel(text);
        label->setProperty("categoryRow", true);
        // A category label spans both columns and uses up a whole row.
        rows->addWidget(label, row++, 0, 1, 2);
    };
    auto addRow = [&](const QString &caption, QWidget *editor) {
        auto *label = new QLabel(caption);
        label->setProperty("rowCaption", true);
        label->setFixedWidth(120);
        label->setMinimumHeight(18);
        rows->addWidget(label, row, 0);
        rows->addWidget(editor, row, 1);
        ++row;
        // The caption label is returned so that FormShow can rename the custom-code rows.
        return label;
    };
    auto dateEdit = [](const char *name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        ui::prepareEditor(edit, ui::InputType::date());
        ui::answerOnLeave(edit, ui::InputType::date());
        return edit;
    };

    category(QStringLiteral("İŞLEM TARİHİ"));
    islemBaslangic = dateEdit("islemBaslangic");
    islemBitis = dateEdit("islemBitis");
    addRow(QStringLiteral("Başlangıç Tarihi"), islemBaslangic);
    addRow(QStringLiteral("Bitiş Tarihi"), islemBitis);

    category(QStringLiteral("VADE TARİHİ"));
    vadeBaslangic = dateEdit("vadeBaslangic");
    vadeBitis = dateEdit("vadeBitis");
    addRow(QStringLiteral("Başlangıç Tarihi"), vadeBaslangic);
    addRow(QStringLiteral("Bitiş Tarihi"), vadeBitis);

    category(QStringLiteral("İŞLEM ŞEKLİ"));
    const auto &kinds = reporting::documentKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("islemSekli%1").arg(i + 1));
        // islemSekli[i] lines up with documentKinds()[i], and filter relies on the same index to
        // pick each kind.
        islemSekli[i] = box;
        addRow(kinds[i].caption, box);
    }

    category(QStringLiteral("DİĞER"));
    for (size_t i = 0; i < ozelAlan.size(); ++i) {
        auto *edit = new ui::RecentValueEdit;
        edit->setObjectName(QStringLiteral("ozelAlan%1").arg(i + 1));
        // The lists are only offered here: nothing typed reaches their files.
        edit->setListReadOnly(true);
        ozelAlan[i] = edit;
        ozelAlanCaption[i] = addRow(QStringLiteral("Özel Alan %1").arg(i + 1), edit);
    }
    bakiye = new QComboBox;
    bakiye->setObjectName(QStringLiteral("bakiye"));
    for (const auto &choice : reporting::sideChoices())
        bakiye->addItem(choice.caption, choice.side);
    // Index -1 means no side is chosen, and filter then leaves side unset.
    bakiye->setCurrentIndex(-1);
    // Enter and Down on this last row go to "Raporla" (see eventFilter).
    bakiye->setProperty("enterAsTab", false);
    bakiye->installEventFilter(this);
    addRow(QStringLiteral("Bakiye"), bakiye);
    // The stretch row after the last row keeps the rows packed at the top.
    rows->setRowStretch(row, 1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(cxVerticalGrid1);
    root->addWidget(scroll, 1);

    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    btnRaporla = new QPushButton(QStringLiteral("Raporla"));
    btnRaporla->setObjectName(QStringLiteral("btnRaporla"));
    btnRaporla->setAutoDefault(false);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnKapat);
    bar->addStretch(1);
    bar->addWidget(btnRaporla);
    root->addLayout(bar);
    setFixedSize(310, 654);
}

void TFrm_Rapor_Filtre_Detay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only. Later shows do not reload captions or lists.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Rapor_Filtre_Detay::FormShow()
{
    // Captions of the custom codes from OzelAlanlar.ini; an empty one keeps "Özel Alan n".
    const ui::IniFile captions(data::AppPaths::settingsFile(QStringLiteral("OzelAlanlar.ini")));
    for (size_t i = 0; i < ozelAlan.size(); ++i) {
        // For i = 0, this reads key OZEL_ALAN1 in section OZEL_ALAN, and below it the list file is
        // Ozel_Alan1.ini.
        const QString caption = captions.readString(QStringLiteral("OZEL_ALAN"), QStringLiteral("OZEL_ALAN%1").arg(i + 1));
        if (!caption.isEmpty())
            ozelAlanCaption[i]->setText(caption);
        // A list that cannot be read is replaced by an empty file.
        ozelAlan[i]->loadFromFile(data::AppPaths::settingsFile(QStringLiteral("Ozel_Alan%1.ini").arg(i + 1)));
    }
    // The window answers the detailed date variables only from its first show, not from
    // construction.
    reporting::shownWindow = this;
    islemBaslangic->setFocus();
    // The cursor goes to the start of the masked text, so typing fills the date from its first
    // position.
    islemBaslangic->setCursorPosition(0);
}

reporting::DetailedFilter TFrm_Rapor_Filtre_Detay::filter() const
{
    using reporting::dateOf;
    reporting::DetailedFilter f;
    f.movementFrom = dateOf(islemBaslangic);
    f.movementTo = dateOf(islemBitis);
    f.dueFrom = dateOf(vadeBaslangic);
    f.dueTo = dateOf(vadeBitis);
    const auto &kinds = reporting::documentKinds();
    // Checked kinds are added in documentKinds order.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (islemSekli[i]->isChecked())
            f.kinds << kinds[i].kind;
    for (size_t i = 0; i < ozelAlan.size(); ++i)
        f.customCodes[i] = ozelAlan[i]->text();
    // The side is the data stored with the chosen item, and it is set only when an item is chosen.
    if (bakiye->currentIndex() >= 0)
        f.side = bakiye->currentData().toString();
    return f;
}

bool TFrm_Rapor_Filtre_Detay::checkDates()
{
    // A date typed in part, or one that is no day of the calendar, is named
    // rather than dropped or handed to the database.
    for (QLineEdit *edit : {islemBaslangic, islemBitis, vadeBaslangic, vadeBitis}) {
        if (!ui::acceptEditor(edit, ui::InputType::date(), this))
            return false;
    }
    // A range needs both ends; the empty one gets the focus.
    const QString half = reporting::halfRangeMessage(filter());
    if (half.isEmpty())
        return true;
    ui::showMessage(half, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
    const std::pair<QLineEdit *, QLineEdit *> pairs[] = {{islemBaslangic, islemBitis}, {vadeBaslangic, vadeBitis}};
    for (const auto &[from, to] : pairs) {
        // With vadeBaslangic typed and vadeBitis blank, the blank states differ and vadeBitis gets
        // the focus. Only the first uneven pair is focused.
        if (reporting::blank(from) != reporting::blank(to)) {
            (reporting::blank(from) ? from : to)->setFocus();
            break;
        }
    }
    return false;
}

void TFrm_Rapor_Filtre_Detay::RaporlaClick()
{
    if (!checkDates())
        return;
    const reporting::DetailedQuery query =
        reporting::buildDetailedQuery(reporting::reportNumber, reporting::selectedGroup(), filter());
    // The report data module sets this to runDetailedQuery when created. While it is unset, the
    // window closes with nothing run.
    if (reporting::runDetailedReport)
        reporting::runDetailedReport(query, this);
    accept();
}

bool TFrm_Rapor_Filtre_Detay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == bakiye && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // The keypad flag is ignored, so keypad Enter counts, but Shift, Ctrl or Alt with these
        // keys falls through to the combo box.
        const bool plain = (keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            btnRaporla->setFocus();
            // Returning true consumes the key, so Down does not step the combo box to its next
            // choice.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Rapor_Filtre_Detay::done(int result)
{
    // shownWindow is cleared only if it still names this window. The report has already run inside
    // RaporlaClick, so its variables saw these dates before this point.
    if (reporting::shownWindow == this)
        reporting::shownWindow = nullptr;
    QDialog::done(result);
}
