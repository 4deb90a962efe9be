/*
 * Builds the sign-in dialog, fills its company list from the company registry, and checks a
 * company code, user name and password against the registry's company and user tables. A good
 * sign-in opens the company database and creates the single main window. The data modules are
 * created once, when the dialog is constructed. The registry is read on the first show, where the
 * remembered sign-in from Acilis.ini is also filled in. The OK button opens the company database
 * and creates the main window, which `mainWindow()` then reports. Keyboard navigation and the
 * clicks on the two link labels all pass through one event filter.
 */
#include "TFrm_Giris.h"
#include "BookMaintenance.h"
#include "SchemaUpgrade.h"
#include "Maker.h"
#include "SignIn.h"
#include "TFRMANAFORM.h"
#include "TFrm_DataModule_Rapor.h"

#include "AliasRegistry.h"
#include "AppPaths.h"
#include "CompanyFiles.h"
#include "DbSettings.h"
#include "MessageBox.h"
#include "Shell.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Guarded pointer, so it falls back to null by itself once the main window, closed with
// WA_DeleteOnClose, is deleted; `mainWindow()` and `cxButton1Click` both rely on that.
QPointer<QWidget> g_mainWindow;

// A padlock with a key, drawn rather than loaded so the window needs no files.
QPixmap signInPicture()
{
    // The pixmap is allocated at device pixels and tagged with the ratio, so the picture stays
    // 72×72 logical pixels but sharp on scaled screens; at ratio 2 the buffer is 144×144.
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap pm(QSize(72, 72) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 72);
    bg.setColorAt(0, QColor(0x2f, 0x6f, 0xb3));
    bg.setColorAt(1, QColor(0x1b, 0x45, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(2, 2, 68, 68), 12, 12);
    p.setPen(QPen(QColor(0xf2, 0xf4, 0xf7), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half ellipse;
    // the two short lines below extend its ends down into the body.
    p.drawArc(QRectF(22, 12, 28, 30), 0, 180 * 16);
    p.drawLine(QPointF(22, 27), QPointF(22, 32));
    p.drawLine(QPointF(50, 27), QPointF(50, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6, 0xc3, 0x43));
    p.drawRoundedRect(QRectF(16, 31, 40, 29), 5, 5);
    p.setBrush(QColor(0x5a, 0x41, 0x0c));
    p.drawEllipse(QRectF(32, 38, 8, 8));
    p.drawRect(QRectF(34.5, 44, 3, 9));
    return pm;
}

// Only the look of a link: the label has no click handling of its own; clicks reach
// Label23Click/Label25Click through the dialog's event filter on mouse release.
QLabel *linkLabel(const QString &text, const char *name)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #0645ad; font-weight: bold;"));
    return label;
}

} // namespace

TFrm_Giris::TFrm_Giris(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("Velmora Yazılım  - Tilvara Programı 2.0.0"));
    // Fixed size, no title-bar buttons: the window is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Must run before the connects and filters below, which dereference the widgets it creates.
    buildLayout();
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Giris::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Giris::cxButton2Click);
    // All keyboard navigation and the label clicks are handled in eventFilter, so each watched
    // widget is registered here.
    for (QObject *o : {static_cast<QObject *>(cxComboBox1), static_cast<QObject *>(cxTextEdit1),
                       static_cast<QObject *>(cxTextEdit2), static_cast<QObject *>(cxButton1),
                       static_cast<QObject *>(Label23), static_cast<QObject *>(Label25)})
        o->installEventFilter(this);
    // An editable combo box delivers typed keys to its inner line edit, so that editor needs the
    // filter too; it exists only because buildLayout made the box editable.
    cxComboBox1->lineEdit()->installEventFilter(this);
    // The modules are prepared at construction; the registry is read later, on the first show.
    FormCreate();
}

TFrm_Giris::~TFrm_Giris() = default;

// Null before a successful sign-in and again after the main window is deleted.
QWidget *TFrm_Giris::mainWindow()
{
    return g_mainWindow;
}

void TFrm_Giris::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *group = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "));
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(14, 16, 14, 12);
    groupLayout->setSpacing(16);
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(signInPicture());
    picture->setAlignment(Qt::AlignTop);
    groupLayout->addWidget(picture);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    cxComboBox1 = new QComboBox;
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    // NoInsert keeps a typed code that is not listed from being appended to the list on Enter.
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Company codes match exactly: a code typed in another letter case must not turn into a listed one.
    cxComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    cxTextEdit1 = new QLineEdit;
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = new QLineEdit;
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cb1 = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "));
    cb1->setObjectName(QStringLiteral("cb1"));
    form->addWidget(new QLabel(QStringLiteral("Firma Kodu :")), 0, 0);
    form->addWidget(cxComboBox1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı:")), 1, 0);
    form->addWidget(cxTextEdit1, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Şifre           :")), 2, 0);
    form->addWidget(cxTextEdit2, 2, 1);
    form->addWidget(cb1, 3, 1);
    form->setColumnMinimumWidth(1, 210);
    groupLayout->addLayout(form, 1);
    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(12, 12, 12, 8);
    topLayout->addWidget(group);
    root->addWidget(top);

    // Contact block on white.
    auto *contact = new QFrame;
    contact->setObjectName(QStringLiteral("Panel2"));
    contact->setAutoFillBackground(true);
    QPalette pal = contact->palette();
    pal.setColor(QPalette::Window, Qt::white);
    contact->setPalette(pal);
    contact->setFrameShape(QFrame::StyledPanel);
    auto *contactLayout = new QGridLayout(contact);
    contactLayout->setContentsMargins(16, 10, 16, 10);
    contactLayout->setVerticalSpacing(3);
    auto *makerName = new QLabel(QString::fromUtf16(shell::maker::kName));
    QFont bold = makerName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1);
    makerName->setFont(bold);
    contactLayout->addWidget(makerName, 0, 0, 1, 2);
    contactLayout->addWidget(new QLabel(QStringLiteral("Telefon :")), 1, 0);
    contactLayout->addWidget(new QLabel(QString::fromUtf16(shell::maker::kPhone)), 1, 1);
    contactLayout->addWidget(new QLabel(QStringLiteral("Gsm No :")), 2, 0);
    contactLayout->addWidget(new QLabel(QString::fromUtf16(shell::maker::kMobile)), 2, 1);
    contactLayout->addWidget(new QLabel(QStringLiteral("Web Sitemiz :")), 3, 0);
    Label23 = linkLabel(QString::fromUtf16(shell::maker::kWebAddress), "Label23");
    contactLayout->addWidget(Label23, 3, 1);
    contactLayout->addWidget(new QLabel(QStringLiteral("E-Mail  :")), 4, 0);
    Label25 = linkLabel(QString::fromUtf16(shell::maker::kSupportMail), "Label25");
    contactLayout->addWidget(Label25, 4, 1);
    contactLayout->setColumnStretch(1, 1);
    auto *contactHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(contactHolder);
    holderLayout->setContentsMargins(12, 0, 12, 0);
    holderLayout->addWidget(contact);
    root->addWidget(contactHolder);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 10, 12, 12);
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Tamam"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Neither button becomes the default, so Enter never presses one implicitly; eventFilter
    // decides what Enter does in each field.
    cxButton1->setAutoDefault(false);
    cxButton2 = new QPushButton(QStringLiteral("İ&ptal"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAutoDefault(false);
    for (auto *b : {cxButton1, cxButton2})
        b->setMinimumWidth(90);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    root->addLayout(buttons);

    setTabOrder(cxComboBox1, cxTextEdit1);
    setTabOrder(cxTextEdit1, cxTextEdit2);
    setTabOrder(cxTextEdit2, cb1);
    setTabOrder(cb1, cxButton1);
    setTabOrder(cxButton1, cxButton2);
    // The window takes its size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Removes two leftover connection aliases, then creates each data module only while its global is
// null. The modules are parented to the application object, so they outlive this dialog and a
// later sign-in window reuses them.
void TFrm_Giris::FormCreate()
{
    // Connection aliases an older installation may have left behind.
    for (const char *alias : {"Velmora_Cari_Firma_200", "Velmora_Cari_200"})
        ui::AliasRegistry::removeAlias(QString::fromLatin1(alias));
    // The data modules live for the whole run, beyond this window.
    if (!Frm_DataModule_Firma)
        new TFrm_DataModule_Firma(qApp);
    if (!Frm_DataModule)
        new TFrm_DataModule(qApp);
    if (!Frm_DataModule_Rapor)
        new TFrm_DataModule_Rapor(qApp);
}

void TFrm_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show fills the form; a later show would otherwise call addItem again and list
    // every company twice.
    if (!m_shown) {
        m_shown = true;
        cxComboBox1->setFocus();
        FormShow();
    }
}

// Loads the company codes into the combo box and then applies the remembered sign-in. A database
// or schema failure only shows a message; the remembered values are still filled in.
void TFrm_Giris::FormShow()
{
    const QString folder = data::DbSettings::databaseFolder();
    try {
        Frm_DataModule_Firma->openRegistry(folder);
        // Closing before opening makes the table read its rows afresh.
        Frm_DataModule_Firma->Tbl_Firmalar->close();
        Frm_DataModule_Firma->Tbl_Firmalar->open();
        db::Dataset *companies = Frm_DataModule_Firma->Tbl_Firmalar;
        // One entry per registry row, in the table's order, taken from FIRMA_KODU as text.
        for (int row = 0; row < companies->recordCount(); ++row)
            cxComboBox1->addItem(db::values::toText(companies->rowValue(row, QStringLiteral("FIRMA_KODU"))));
    } catch (const db::DbError &e) {
        // The company list stays empty; the user sees why and where to look.
        ui::showError(shell::databaseFolderProblem(folder, data::DbSettings::filePath()),
                      e.detail().isEmpty() ? e.text() : e.detail(), this);
    } catch (const data::SchemaError &e) {
        // A company list of another version: the user is told which.
        ui::showError(e.sentence, e.detail, this);
    }
    const shell::RememberedSignIn remembered =
        shell::RememberedSignInFile(data::AppPaths::settingsFile(QStringLiteral("Acilis.ini"))).read();
    // Unchanged leaves the checkbox as it is; otherwise its state follows the file.
    if (remembered.tick != shell::RememberedSignIn::Tick::Unchanged)
        cb1->setChecked(remembered.tick == shell::RememberedSignIn::Tick::Checked);
    // Set as edit text, so a remembered code appears even when it is not in the list.
    cxComboBox1->setEditText(remembered.company);
    cxTextEdit1->setText(remembered.user);
    cxTextEdit2->setText(remembered.password);
    // With remembered data the OK button gets the focus, so a single Enter (see eventFilter) signs
    // in.
    if (cb1->isChecked())
        cxButton1->setFocus();
}

// Reopens the two tables and runs the sign-in check. On success it prepares and opens the company
// book and creates the main window. It then closes this dialog and stores or clears the remembered
// sign-in.
void TFrm_Giris::cxButton1Click()
{
    // One main window, ever: a sign-in that already opened it is only finished.
    if (g_mainWindow) {
        accept();
        return;
    }
    db::Dataset *companies = Frm_DataModule_Firma->Tbl_Firmalar;
    db::Dataset *users = Frm_DataModule_Firma->Tbl_Kullanicilar;
    // Users and companies changed meanwhile are seen.
    users->close();
    users->open();
    companies->close();
    companies->open();

    const QString companyCode = cxComboBox1->currentText();
    // The combo's current text is used as typed, matched with the case sensitivity set in
    // buildLayout.
    switch (shell::checkSignIn(*companies, *users, companyCode, cxTextEdit1->text(), cxTextEdit2->text())) {
    // These three outcomes return here with no message and no change of focus.
    case shell::SignInResult::UnknownCompany:
    case shell::SignInResult::EmptyUser:
    case shell::SignInResult::EmptyPassword:
        return;
    // The user or password field gets the focus back, so the wrong value can be retyped at once.
    case shell::SignInResult::UnknownUser:
        ui::showMessage(QStringLiteral("Yanlış Kullanıcı Adı"), QStringLiteral("Uyarı"), ui::MsgIcon::Error, ui::MsgButtons::Ok, this);
        cxTextEdit1->setFocus();
        return;
    case shell::SignInResult::WrongPassword:
        ui::showMessage(QStringLiteral("Yanlış Şifre"), QStringLiteral("Uyarı"), ui::MsgIcon::Error, ui::MsgButtons::Ok, this);
        cxTextEdit2->setFocus();
        return;
    case shell::SignInResult::Ok:
        break;
    }

    const QString folder = data::DbSettings::databaseFolder();
    // DATA_YOL is read from the current record of the company table just checked and resolved
    // against the database folder.
    const QString book = data::CompanyFiles::resolve(folder, companies->field(QStringLiteral("DATA_YOL")).asString());
    // A book of another schema version is upgraded first, or not opened.
    const bool administrator = users->field(QStringLiteral("YONETICI")).asString() == QLatin1String("True");
    // On false the dialog stays open and no main window is made.
    if (!shell::prepareBookForSignIn(book, folder, companyCode, administrator, this))
        return;
    Frm_DataModule->openCompany(book);

    auto *mainWindow = new TFRMANAFORM();
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    // Recorded before accept(), so the modal loop in main already sees a main window when exec
    // returns.
    g_mainWindow = mainWindow;
    // From here on the sign-in is done, whatever fails after it.
    accept();
    mainWindow->show();

    // Remembering the sign-in is a convenience: a settings file that cannot be written is a warning.
    try {
        // The remembered data are rewritten on every successful sign-in, with the checkbox state
        // passed along.
        shell::RememberedSignInFile(data::AppPaths::settingsFile(QStringLiteral("Acilis.ini")))
            .write(cb1->isChecked(), companyCode, cxTextEdit1->text(), cxTextEdit2->text());
    } catch (const std::exception &e) {
        // Parented to the main window, because this dialog is already accepted and closing.
        ui::showMessage(QStringLiteral("Giriş bilgileri hatırlanamadı: ayar dosyası yazılamadı.\n%1")
                            .arg(QString::fromUtf8(e.what())),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, mainWindow);
    }
}

void TFrm_Giris::cxButton2Click()
{
    reject();
}

// Both link handlers open the maker's fixed addresses, not the label texts.
void TFrm_Giris::Label23Click()
{
    ui::openUrl(QString::fromUtf16(shell::maker::kWebAddress));
}

void TFrm_Giris::Label25Click()
{
    ui::openMail(QString::fromUtf16(shell::maker::kSupportMail), QStringLiteral("Velmora Tilvara"), QString());
}

// Without this, QDialog would reject on Escape and press a default button on Enter.
void TFrm_Giris::keyPressEvent(QKeyEvent *event)
{
    // Escape and Enter are handled by the controls themselves, never by the dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Maps keys to field moves. Enter in the company box goes to the user name. Enter or Down in the
// user name goes to the password, and Up goes back to the company. Up in the password goes back to
// the user name, while Enter there or on the OK button clicks OK. Mouse releases on the two labels
// open their links.
bool TFrm_Giris::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label23)
            Label23Click();
        else if (watched == Label25)
            Label25Click();
        // Returning false lets the label still receive the release event.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == cxComboBox1 || watched == cxComboBox1->lineEdit()) {
        if (enter) {
            cxTextEdit1->setFocus();
            return true;
        }
    } else if (watched == cxTextEdit1) {
        if (enter || key == Qt::Key_Down) {
            cxTextEdit2->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            cxComboBox1->setFocus();
            return true;
        }
    } else if (watched == cxTextEdit2) {
        if (key == Qt::Key_Up) {
            cxTextEdit1->setFocus();
            return true;
        }
        if (enter) {
            cxButton1->click();
            return true;
        }
    } else if (watched == cxButton1 && enter) {
        cxButton1->click();
        return true;
    }
    // Keys not mapped above, such as Tab or Up in the company box, keep their normal behaviour.
    return QDialog::eventFilter(watched, event);
}
