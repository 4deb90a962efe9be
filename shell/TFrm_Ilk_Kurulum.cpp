/*
 * Prepares a first database folder and settings from the values the user enters. The installer is
 * run on a worker thread while a progress window stays painted. Before the install, an Undo
 * snapshot records which folders are missing and what the settings file holds. Only if the install
 * throws does the snapshot put those back, and then the error is shown. Validation in problem()
 * runs first and stops the install on the first bad value.
 */
#include "TFrm_Ilk_Kurulum.h"

#include "AppPaths.h"
#include "CompanyFiles.h"
#include "DbError.h"
#include "DbSettings.h"
#include "EnterAsTab.h"
#include "Installer.h"
#include "MessageBox.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// Both company codes are the texts companyKindChanged swaps between.
const QString kCaption = QStringLiteral("İlk Kurulum");
const QString kEmptyCompany = QStringLiteral("FIRMA");
const QString kDemoCompany = QStringLiteral("DEMO");

// What an install that fails must take back: the folders it made and the settings file as it was.
class Undo
{
public:
    // Must be constructed before the install: it records the file system as it is then.
    Undo(const QString &databaseFolder, const QString &settingsFolder)
        : m_settingsFolder(settingsFolder), m_ini(settingsFolder + QStringLiteral("/Db_Ayar.ini"))
    {
        // The outermost folder that is not there yet: everything under it is ours.
        QString folder = QDir::cleanPath(QDir(databaseFolder).absolutePath());
        // Walks upward while the path is missing, keeping the highest missing folder. For
        // /home/u/Mirdane/veri with only /home/u present, it stops with m_madeFolder =
        // /home/u/Mirdane.
        while (!QFileInfo::exists(folder)) {
            m_madeFolder = folder;
            folder = QFileInfo(folder).absolutePath();
        }
        // The folder already exists, so only its contents are ours to remove; problem() requires
        // it to be empty.
        if (m_madeFolder.isEmpty())
            m_emptiedFolder = databaseFolder;
        m_settingsFolderExisted = QFileInfo::exists(settingsFolder);
        QFile ini(m_ini);
        // A file that cannot be opened leaves m_iniBefore empty, and run() then deletes the file
        // instead of restoring it.
        if (ini.open(QIODevice::ReadOnly))
            m_iniBefore = ini.readAll();
    }

    // Removes what the install made: either the whole new folder tree, or every entry inside the
    // existing folder. It then restores the settings file's earlier bytes or deletes it. A
    // settings folder that did not exist before is removed only if it is now empty.
    void run() const
    {
        if (!m_madeFolder.isEmpty())
            QDir(m_madeFolder).removeRecursively();
        else
            for (const QFileInfo &entry : QDir(m_emptiedFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                // A symbolic link is removed as a file, so the folder it points to is not entered.
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        if (m_iniBefore) {
            QFile ini(m_ini);
            if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
                ini.write(*m_iniBefore);
        } else {
            QFile::remove(m_ini);
        }
        if (!m_settingsFolderExisted)
            QDir().rmdir(m_settingsFolder);
    }

private:
    // Set only when the database folder did not exist; then m_emptiedFolder stays empty.
    QString m_madeFolder;
    QString m_emptiedFolder;
    QString m_settingsFolder;
    bool m_settingsFolderExisted = false;
    QString m_ini;
    // Holds the file's bytes, or nothing when the file could not be read; an empty file is kept as
    // present and empty.
    std::optional<QByteArray> m_iniBefore;
};

} // namespace

TFrm_Ilk_Kurulum::TFrm_Ilk_Kurulum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Ilk_Kurulum"));
    setWindowTitle(kCaption);

    // Returns the widget with its own type, so each member is assigned without a cast.
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    // Starts with the default folder below the home directory.
    edKlasor = named(new QLineEdit(defaultFolder()), "edKlasor");
    btnKlasor = named(new QPushButton(QStringLiteral("...")), "btnKlasor");
    rbBosFirma = named(new QRadioButton(QStringLiteral("Boş bir firma")), "rbBosFirma");
    rbOrnekFirma = named(new QRadioButton(QStringLiteral("Örnek verileriyle örnek firma")), "rbOrnekFirma");
    edFirmaKodu = named(new QLineEdit(kEmptyCompany), "edFirmaKodu");
    edFirmaKodu->setMaxLength(30);
    edKullanici = named(new QLineEdit(QStringLiteral("yonetici")), "edKullanici");
    edKullanici->setMaxLength(50);
    edSifre = named(new QLineEdit, "edSifre");
    edSifreTekrar = named(new QLineEdit, "edSifreTekrar");
    for (QLineEdit *e : {edSifre, edSifreTekrar})
        e->setEchoMode(QLineEdit::Password);
    btnKur = named(new QPushButton(QStringLiteral("&Kur")), "btnKur");
    btnIptal = named(new QPushButton(QStringLiteral("İ&ptal")), "btnIptal");
    // The empty company with code FIRMA is the starting choice, matching edFirmaKodu's initial
    // text.
    rbBosFirma->setChecked(true);
    btnKur->setDefault(true);

    auto *intro = new QLabel(QStringLiteral("Programın kullanacağı veri tabanı klasörü henüz ayarlanmamış. "
                                            "Bu bilgisayarda yeni bir veri tabanı klasörü hazırlanacak."));
    intro->setWordWrap(true);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edKlasor, 1);
    folderRow->addWidget(btnKlasor);
    auto *database = new QGroupBox(QStringLiteral("Veri Tabanı"));
    auto *databaseForm = new QFormLayout(database);
    databaseForm->addRow(QStringLiteral("Klasör :"), folderRow);
    databaseForm->addRow(QString(), rbBosFirma);
    databaseForm->addRow(QString(), rbOrnekFirma);
    databaseForm->addRow(QStringLiteral("Firma Kodu :"), edFirmaKodu);
    auto *admin = new QGroupBox(QStringLiteral("Yönetici"));
    auto *adminForm = new QFormLayout(admin);
    adminForm->addRow(QStringLiteral("Kullanıcı Adı :"), edKullanici);
    adminForm->addRow(QStringLiteral("Şifre :"), edSifre);
    adminForm->addRow(QStringLiteral("Şifre (Tekrar) :"), edSifreTekrar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnKur);
    buttons->addWidget(btnIptal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(database);
    layout->addWidget(admin);
    layout->addLayout(buttons);
    // 520 wide, and as tall as the layout needs.
    resize(520, sizeHint().height());

    new ui::EnterAsTab(this);
    connect(btnKlasor, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::btnKlasorClick);
    connect(btnKur, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::btnKurClick);
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);
    // Connected on one button only, because toggling it covers both choices.
    connect(rbOrnekFirma, &QRadioButton::toggled, this, &TFrm_Ilk_Kurulum::companyKindChanged);
}

// A folder setting of only spaces counts as unset.
bool TFrm_Ilk_Kurulum::needed()
{
    return data::DbSettings::databaseFolder().trimmed().isEmpty();
}

QString TFrm_Ilk_Kurulum::defaultFolder()
{
    return QDir::homePath() + QStringLiteral("/Mirdane/veri");
}

// Switches FIRMA to DEMO and back when the choice changes. A code such as X1 typed by the user is
// left alone, while an emptied field gets the suggestion again.
void TFrm_Ilk_Kurulum::companyKindChanged()
{
    // The suggested code follows the choice until the user writes one of his own.
    const QString code = edFirmaKodu->text().trimmed();
    if (code.isEmpty() || code == kEmptyCompany || code == kDemoCompany)
        edFirmaKodu->setText(rbOrnekFirma->isChecked() ? kDemoCompany : kEmptyCompany);
}

void TFrm_Ilk_Kurulum::btnKlasorClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Veri Tabanı Klasörü"), edKlasor->text());
    // A cancelled folder dialog returns an empty string and leaves the field unchanged.
    if (!folder.isEmpty())
        edKlasor->setText(QDir::toNativeSeparators(folder));
}

// Checks in order and reports only the first failure. The folder must be non-empty text, local,
// and not a file. If it exists it must hold no entries, hidden ones included. Then the code, user
// name and password must each be filled, and both passwords must match.
QString TFrm_Ilk_Kurulum::problem() const
{
    const QString folder = edKlasor->text().trimmed();
    if (folder.isEmpty())
        return QStringLiteral("Veri tabanı klasörünü yazın.");
    if (data::CompanyFiles::isRemote(folder))
        return QStringLiteral("İlk kurulum yalnızca bu bilgisayarda bir klasör hazırlar; sunucudaki bir klasör için "
                              "Kurulum programını kullanın.");
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 bir klasör değil.").arg(folder);
    if (info.exists() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        return QStringLiteral("%1 klasörü boş değil; yeni veri tabanları için boş ya da henüz olmayan bir klasör seçin.").arg(folder);
    if (edFirmaKodu->text().trimmed().isEmpty())
        return QStringLiteral("Firma kodunu yazın.");
    if (edKullanici->text().trimmed().isEmpty())
        return QStringLiteral("Yöneticinin kullanıcı adını yazın.");
    // The passwords are not trimmed, unlike the code and user name, so spaces in them count.
    if (edSifre->text().isEmpty())
        return QStringLiteral("Yöneticinin şifresini yazın.");
    if (edSifre->text() != edSifreTekrar->text())
        return QStringLiteral("Yazılan iki şifre aynı değil.");
    return {};
}

// Validates the form, then runs the install on a worker thread behind a progress window. Success
// accepts the dialog. On failure the Undo snapshot is run and the error is shown, with the dialog
// left open for another try.
void TFrm_Ilk_Kurulum::btnKurClick()
{
    if (const QString why = problem(); !why.isEmpty()) {
        ui::showMessage(why, kCaption, ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        return;
    }
    setup::InstallOptions o;
    // The field may hold native separators from btnKlasorClick; the installer and Undo get a
    // cleaned path with forward slashes.
    o.databaseFolder = QDir::cleanPath(QDir::fromNativeSeparators(edKlasor->text().trimmed()));
    o.settingsFolder = data::AppPaths::settingsFolder();
    o.adminName = edKullanici->text().trimmed();
    o.adminPassword = edSifre->text();
    o.companyCode = edFirmaKodu->text().trimmed();
    o.demo = rbOrnekFirma->isChecked();
    const Undo undo(o.databaseFolder, o.settingsFolder);

    // The installer runs beside the event loop, so that the progress window stays drawn.
    std::exception_ptr failure;
    // A maximum of 0 makes the bar a busy indicator. Without a cancel button the install cannot be
    // stopped midway.
    QProgressDialog progress(QStringLiteral("Veri tabanları hazırlanıyor, lütfen bekleyin..."), QString(), 0, 0, this);
    progress.setWindowTitle(kCaption);
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // The lambda keeps references to o and failure, both locals that outlive the thread because
    // wait() comes before they go out of scope.
    QThread *worker = QThread::create([&o, &failure] {
        try {
            setup::install(o);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    // The loop lives in this thread, so the signal from the worker arrives queued. Even a thread
    // that ends before exec() starts still stops the loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    progress.show();
    worker->start();
    // Excluding user input keeps the dialog from being clicked again while installing, while paint
    // events still reach the progress window.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted just before the thread fully ends, so wait() is needed before the
    // delete.
    worker->wait();
    delete worker;
    progress.close();

    if (!failure) {
        accept();
        return;
    }
    // Run before the message, so the folder and settings are already restored when the user reads
    // that nothing was changed.
    undo.run();
    const QString sentence = QStringLiteral("Veri tabanı klasörü hazırlanamadı; hiçbir şey değiştirilmedi.");
    // The stored exception is thrown again only to pick the message by its type: DbError has a
    // sentence and detail, others only what().
    try {
        std::rethrow_exception(failure);
    } catch (const db::DbError &e) {
        ui::showError(sentence + u'\n' + e.sentence(), e.detail(), this);
    } catch (const std::exception &e) {
        ui::showError(sentence + u'\n' + QString::fromUtf8(e.what()), QString(), this);
    }
}
