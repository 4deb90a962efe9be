/*
 * Carries out the company book's upkeep commands against Firebird files through the data layer and
 * reports each outcome in a message box. prepareBookForSignIn opens the book and compares its
 * schema version with the program's. For an older book it requires, in order, an administrator,
 * the user's consent, no other attached programs, a finished backup and then the upgrade, refusing
 * at the first step that fails. backupOpenCompany and restoreCompanyBackup ask the user through
 * the replaceable BookMaintenanceDialogs functions, remember the folder under one shared kind, and
 * run their long work inside withProgress, reading the open company and user from the global data
 * modules.
 */
#include "BookMaintenance.h"

#include "Attachments.h"
#include "CompanyBackup.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "DbSettings.h"
#include "ExportFile.h"
#include "MessageBox.h"
#include "SchemaUpgrade.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>
#include <QStandardPaths>

namespace shell {

namespace {

// The folder key shared by the backup save dialog, the restore open dialog and rememberFolder, so
// each dialog starts in the folder last used by either command.
const QString kBackupKind = QStringLiteral("fbk");

// Runs `work` under a modal progress window whose label follows gbak's lines
// and whose "Vazgeç" stops it.
void withProgress(QWidget *parent, const QString &title, const std::function<void(const data::BackupProgress &)> &work)
{
    // A range of 0 to 0 makes the progress bar a busy indicator, and a minimum duration of 0 shows
    // the window at once instead of after Qt's usual delay.
    QProgressDialog window(title, QStringLiteral("Vazgeç"), 0, 0, parent);
    window.setWindowTitle(title);
    window.setWindowModality(Qt::WindowModal);
    window.setMinimumDuration(0);
    window.setMinimumWidth(420);
    window.show();
    // Lets the window paint before the work blocks this thread.
    QApplication::processEvents();
    data::BackupProgress progress;
    // Each line from the work replaces the label, cut to 80 characters, and pumping events here
    // keeps the window repainting and lets a "Vazgeç" click register.
    progress.line = [&](const QString &line) {
        window.setLabelText(title + u'\n' + line.left(80));
        QApplication::processEvents();
    };
    // The work polls this callback; events are processed first so a click made since the last poll
    // is seen.
    progress.stopRequested = [&] {
        QApplication::processEvents();
        return window.wasCanceled();
    };
    // The work runs on this thread, and any exception it throws passes straight through to the
    // caller while the window closes as it goes out of scope.
    work(progress);
}

bool isAdministrator()
{
    // False when no company data module exists; otherwise true only when YONETICI reads exactly
    // "True".
    return Frm_DataModule_Firma &&
           Frm_DataModule_Firma->Tbl_Kullanicilar->field(QStringLiteral("YONETICI")).asString() == QLatin1String("True");
}

QString openCompanyCode()
{
    // Empty when no company data module exists.
    return Frm_DataModule_Firma ? Frm_DataModule_Firma->Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString().trimmed()
                                : QString();
}

void showBackupError(const data::BackupError &e, QWidget *parent)
{
    ui::showError(e.sentence, e.detail, parent);
}

} // namespace

// Default file dialogs; the proposed path gives the starting folder and file name.
std::function<QString(QWidget *, const QString &)> BookMaintenanceDialogs::chooseBackupFile =
    [](QWidget *parent, const QString &proposed) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Yedek Dosyası"), proposed,
                                            QStringLiteral("Firebird yedeği (*.fbk)"));
    };
std::function<QString(QWidget *)> BookMaintenanceDialogs::chooseBackupToRestore = [](QWidget *parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Geri Yüklenecek Yedek"), ui::startFolder(kBackupKind),
                                        QStringLiteral("Firebird yedeği (*.fbk);;Bütün dosyalar (*)"));
};
std::function<QString(QWidget *)> BookMaintenanceDialogs::askNewCompanyCode = [](QWidget *parent) {
    return QInputDialog::getText(parent, QStringLiteral("Geri Yükle"), QStringLiteral("Yeni firmanın kodu :"));
};

QString backupFolderFor(const QString &databaseFolder)
{
    if (data::CompanyFiles::isRemote(databaseFolder))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Mirdane Yedekleri"));
    return QDir(databaseFolder).filePath(QStringLiteral("Yedek"));
}

bool prepareBookForSignIn(const QString &bookPath, const QString &databaseFolder, const QString &companyCode,
                          bool administrator, QWidget *parent)
{
    const QString password = data::DbSettings::databasePassword();
    db::Database book;
    book.setFileName(bookPath);
    book.setPassword(password);
    // Any failure to open the book or read its version refuses sign-in after showing the database
    // error.
    int version = 0;
    try {
        book.open();
        version = data::schemaVersion(book);
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("%1 firmasının veri tabanı açılamadı.").arg(companyCode), e, parent);
        return false;
    }
    const int program = data::programSchemaVersion(data::SchemaKind::Company);
    // Equal versions need no work and return without asking anything.
    if (version == program)
        return true;
    // A newer book is refused for every user, administrator or not.
    if (version > program) {
        ui::showMessage(data::schemaTooNewMessage(version, program), QStringLiteral("Uyarı"), ui::MsgIcon::Error,
                        ui::MsgButtons::Ok, parent);
        return false;
    }
    const QString older = QStringLiteral("%1 firmasının veri tabanı programın eski bir sürümüne ait (şema sürümü %2; bu "
                                         "programın şema sürümü %3).")
                              .arg(companyCode)
                              .arg(version)
                              .arg(program);
    if (!administrator) {
        ui::showMessage(older + QStringLiteral(" Kullanılabilmesi için bir yöneticinin giriş yapıp güncellemesi gerekir."),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
        return false;
    }
    if (ui::showMessage(older + QStringLiteral(" Güncellensin mi? Güncellemeden önce yedeği alınır."), QStringLiteral("Onay"),
                        ui::MsgIcon::Question, ui::MsgButtons::YesNo, parent)
        != ui::MsgAnswer::Yes)
        return false;
    // Another program attached to the book stops the upgrade; if the attachment list itself cannot
    // be read, sign-in is also refused.
    try {
        const QStringList others = data::otherAttachments(book);
        if (!others.isEmpty()) {
            ui::showMessage(QStringLiteral("Veri tabanı başka programlar kullanırken güncellenemez. Bağlı olanlar: %1. "
                                           "Onlar kapandıktan sonra yeniden giriş yapın.")
                                .arg(others.join(QStringLiteral("; "))),
                            QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
            return false;
        }
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Veri tabanına bağlı programlar okunamadı."), e, parent);
        return false;
    }

    QString backup;
    try {
        // The upgrade runs only after this backup succeeds, and `backup` keeps its path for the
        // messages that follow. A failed or stopped backup returns before the schema is touched.
        withProgress(parent, QStringLiteral("Güncellemeden önce yedek alınıyor..."), [&](const data::BackupProgress &p) {
            backup = data::backupCompany(bookPath, password, companyCode, backupFolderFor(databaseFolder), p);
        });
    } catch (const data::BackupError &e) {
        ui::showError(QStringLiteral("Yedek alınamadığı için veri tabanı güncellenmedi. %1").arg(e.sentence), e.detail, parent);
        return false;
    }
    try {
        // On a SchemaError the message names the backup written before the upgrade, so the user
        // knows where the earlier state is kept.
        data::upgradeSchema(book, data::SchemaKind::Company);
        ui::showMessage(QStringLiteral("%1 firmasının veri tabanı güncellendi (şema sürümü %2 → %3).\nGüncellemeden önceki yedek: %4")
                            .arg(companyCode)
                            .arg(version)
                            .arg(program)
                            .arg(QDir::toNativeSeparators(backup)),
                        QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
    } catch (const data::SchemaError &e) {
        ui::showError(e.sentence + QStringLiteral(" Güncellemeden önceki yedek: %1").arg(QDir::toNativeSeparators(backup)),
                      e.detail, parent);
        return false;
    }
    return true;
}

void backupOpenCompany(QWidget *parent)
{
    const QString code = openCompanyCode();
    // The proposed name is built from the company code and the current time, placed in the folder
    // last used for backups.
    const QString proposed = QDir(ui::startFolder(kBackupKind)).filePath(data::backupFileName(code, QDateTime::currentDateTime()));
    const QString file = BookMaintenanceDialogs::chooseBackupFile(parent, proposed);
    if (file.isEmpty())
        return;
    ui::rememberFolder(kBackupKind, file);
    const QString password = data::DbSettings::databasePassword();
    // The company list too, for an administrator who wants it, beside the company's file.
    const bool withRegistry =
        isAdministrator() &&
        ui::showMessage(QStringLiteral("Firma listesi ve kullanıcılar (FIRMA.FDB) da yedeklensin mi?"), QStringLiteral("Onay"),
                        ui::MsgIcon::Question, ui::MsgButtons::YesNo, parent)
            == ui::MsgAnswer::Yes;
    // Collects each file once its backup finishes. If the company list backup fails after the
    // company file was written, the error is shown and the company file is still reported; if
    // nothing was written, the command just ends.
    QStringList written;
    try {
        withProgress(parent, QStringLiteral("%1 firması yedekleniyor...").arg(code), [&](const data::BackupProgress &p) {
            data::backupDatabase(Frm_DataModule->IBDatabase->fileName(), password, file, p);
            written << file;
            if (withRegistry) {
                // The company list backup goes beside the chosen file, named from "FIRMA" and the
                // current time.
                const QString registryFile =
                    QFileInfo(file).dir().filePath(data::backupFileName(QStringLiteral("FIRMA"), QDateTime::currentDateTime()));
                data::backupDatabase(Frm_DataModule_Firma->IBDatabase->fileName(), password, registryFile, p);
                written << registryFile;
            }
        });
    } catch (const data::BackupError &e) {
        showBackupError(e, parent);
        if (written.isEmpty())
            return;
    }
    for (const QString &path : std::as_const(written))
        ui::tellFileWritten(path, parent);
}

void restoreCompanyBackup(QWidget *parent)
{
    const QString file = BookMaintenanceDialogs::chooseBackupToRestore(parent);
    if (file.isEmpty())
        return;
    ui::rememberFolder(kBackupKind, file);
    // A cancelled or blank code ends the command before anything is restored.
    const QString code = BookMaintenanceDialogs::askNewCompanyCode(parent).trimmed();
    if (code.isEmpty())
        return;
    try {
        data::NewCompany company;
        withProgress(parent, QStringLiteral("%1 geri yükleniyor...").arg(QFileInfo(file).fileName()),
                     [&](const data::BackupProgress &p) {
                         // The restore is done through the company list database, with the
                         // configured database folder and password.
                         company = data::restoreCompany(*Frm_DataModule_Firma->IBDatabase, data::DbSettings::databaseFolder(),
                                                        data::DbSettings::databasePassword(), file, code, p);
                     });
        ui::showMessage(QStringLiteral("Yedek %1 firması olarak geri yüklendi ve firma listesine eklendi.").arg(code),
                        QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
    } catch (const data::BackupError &e) {
        // Only backup errors are caught here; the success message appears only when the restore
        // returns normally.
        showBackupError(e, parent);
    }
}

} // namespace shell
