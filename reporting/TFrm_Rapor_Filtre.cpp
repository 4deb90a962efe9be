/*
 * Implements the "Sorgulama" date-range window and the functions of ReportFilter.h that read it.
 * openReportFilter creates the window with delete-on-close and runs it modally. The constructor
 * records the window in openWindow, a QPointer that becomes null when the window is deleted. So
 * dateRangeActive, rangeStart and rangeEnd answer from the live editors only while the window
 * exists. RaporlaClick checks each editor, then each start/end pair, and then acts on
 * reportNumber: 50 reloads the due list, and date-range reports run their plan. After that the
 * window accepts and closes.
 */
#include "TFrm_Rapor_Filtre.h"
#include "ReportDispatch.h"
#include "ReportFilter.h"

#include "Formats.h"
#include "MessageBox.h"
#include "TypedInput.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reporting {

int reportNumber = 0;

namespace {
// The QPointer clears itself when the window is deleted, so no pointer to a freed window remains
// after delete-on-close.
QPointer<TFrm_Rapor_Filtre> openWindow;
} // namespace

// Whether a masked date editor holds no digits.
static bool blank(const QLineEdit *edit)
{
    // Removing the dots and trimming spaces leaves only digits, so an editor holding nothing but
    // separators counts as blank.
    QString digits = edit->text();
    digits.remove(QLatin1Char('.'));
    return digits.trimmed().isEmpty();
}

static std::optional<QDate> dateOf(const QLineEdit *edit)
{
    const ui::InputValue read = ui::readInput(edit->text(), ui::InputType::date());
    // Empty or incomplete text gives an invalid value, which becomes no date.
    return read.value.isValid() ? std::optional<QDate>(read.value.toDate()) : std::nullopt;
}

bool dateRangeActive()
{
    return !openWindow.isNull();
}

std::optional<QDate> rangeStart()
{
    // dates() reads the editors at the moment of the call, so a report variable prints what is
    // typed at the time.
    return openWindow ? openWindow->dates().movementFrom : std::nullopt;
}

std::optional<QDate> rangeEnd()
{
    return openWindow ? openWindow->dates().movementTo : std::nullopt;
}

void openReportFilter(QWidget *parent)
{
    auto *window = new TFrm_Rapor_Filtre(parent);
    // The window is deleted once it closes, which also nulls openWindow.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace reporting

TFrm_Rapor_Filtre::TFrm_Rapor_Filtre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Rapor_Filtre"));
    setWindowTitle(QStringLiteral("Sorgulama"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window is registered before anything else. dateRangeActive then stays true until
    // deletion, which includes the report run inside RaporlaClick, so Baslangic_Tarihi and
    // Bitis_Tarihi print these dates.
    reporting::openWindow = this;

    auto dateEdit = [](const char *name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        ui::prepareEditor(edit, ui::InputType::date());
        ui::answerOnLeave(edit, ui::InputType::date());
        edit->setFixedWidth(110);
        return edit;
    };
    auto rangeBox = [](const QString &title, QLineEdit *from, QLineEdit *to) {
        auto *box = new QGroupBox(title);
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("Başlangıç :")), 0, 0);
        grid->addWidget(from, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Bitiş :")), 1, 0);
        grid->addWidget(to, 1, 1);
        grid->setColumnStretch(2, 1);
        return box;
    };
    ftarih = dateEdit("ftarih");
    etarih = dateEdit("etarih");
    fvtarih = dateEdit("fvtarih");
    evtarih = dateEdit("evtarih");
    GroupBox1 = rangeBox(QStringLiteral(" İşlem Tarihi "), ftarih, etarih);
    GroupBox2 = rangeBox(QStringLiteral(" Vade Tarihi "), fvtarih, evtarih);

    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    // Kapat does not become the default when it has focus. Raporla stays the default, so Enter
    // runs the report.
    btnKapat->setAutoDefault(false);
    btnRaporla = new QPushButton(QStringLiteral("Raporla"));
    btnRaporla->setObjectName(QStringLiteral("btnRaporla"));
    btnRaporla->setDefault(true);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRaporla, &QPushButton::clicked, this, &TFrm_Rapor_Filtre::RaporlaClick);

    auto *bar = new QHBoxLayout;
    bar->addWidget(btnKapat);
    bar->addStretch(1);
    bar->addWidget(btnRaporla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch(1);
    layout->addLayout(bar);
    setFixedSize(258, 214);
}

TFrm_Rapor_Filtre::~TFrm_Rapor_Filtre() = default;

data::DueRange TFrm_Rapor_Filtre::dates() const
{
    using reporting::dateOf;
    return {dateOf(ftarih), dateOf(etarih), dateOf(fvtarih), dateOf(evtarih)};
}

bool TFrm_Rapor_Filtre::checkDates()
{
    // A date typed only in part would silently become "no date": say so instead.
    for (QLineEdit *edit : {ftarih, etarih, fvtarih, evtarih}) {
        // Stops at the first editor that acceptEditor refuses, leaving the later editors
        // unchecked.
        if (!ui::acceptEditor(edit, ui::InputType::date(), this))
            return false;
    }
    return true;
}

bool TFrm_Rapor_Filtre::checkPairs()
{
    // A range needs both of its dates: one alone would make the report quietly empty
    // (a start without its end) or quietly ignore the range (an end without its start).
    const struct
    {
        QLineEdit *from, *to;
        const char16_t *text;
    } pairs[] = {
        {ftarih, etarih, u"İşlem tarihi aralığı için başlangıç ve bitiş tarihlerinin ikisini de giriniz."},
        {fvtarih, evtarih, u"Vade tarihi aralığı için başlangıç ve bitiş tarihlerinin ikisini de giriniz."},
    };
    for (const auto &pair : pairs) {
        const bool from = !reporting::blank(pair.from);
        const bool to = !reporting::blank(pair.to);
        // Exactly one date of the pair is typed. For example, with ftarih filled and etarih blank,
        // from is true and to is false: the message appears and etarih gets the focus.
        if (from != to) {
            ui::showMessage(QString::fromUtf16(pair.text), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                            ui::MsgButtons::Ok, this);
            (from ? pair.to : pair.from)->setFocus();
            return false;
        }
    }
    return true;
}

void TFrm_Rapor_Filtre::RaporlaClick()
{
    // The due list's filter asks for whole ranges too: a start alone would empty the list.
    if (!checkDates() || !checkPairs())
        return;
    // A number that is neither 50 nor a date-range report runs nothing, but the window still
    // closes at accept.
    const int number = reporting::reportNumber;
    if (number == reporting::kDueListFilter) {
        data::DueList::showRange(dates());
    } else if (reporting::reportPath(number) == reporting::ReportPath::DateRange) {
        // The accounts page supplies the other inputs, and only the dates are replaced by this
        // window's.
        reporting::ReportInputs inputs = reporting::accountsPageInputs();
        inputs.dates = dates();
        // The preview is modal: the window closes once it is closed.
        reporting::runPlan(reporting::mainReportPlan(number, inputs), this);
    }
    accept();
}
