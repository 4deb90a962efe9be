// Mirdane: the application. Signs in, then runs the main window until it closes.
#include "SignInCheck.h"
#include "TFRMANAFORM.h"
#include "TFrm_Giris.h"
#include "TFrm_Ilk_Kurulum.h"

#include "AccountSearch.h"
#include "AppPaths.h"
#include "ExportFile.h"
#include "MovementCommands.h"
#include "MovementEntry.h"
#include "ReportDispatch.h"
#include "SafeApplication.h"
#include "TFrm_DataModule_Rapor.h"
#include "Termination.h"
#include "TerminationWatcher.h"
#include "Translations.h"

#include <QCommandLineParser>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Before any thread starts: every thread of the program then leaves the termination
    // signals to the watcher installed below.
    ui::TerminationWatcher::holdSignals();
    ui::SafeApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirdane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora Cari 2.0.0"));
    // Qt's standard dialogs and menus in Turkish too.
    ui::installQtTranslations(&app);
    // Save and open dialogs start in the folder last used for their kind of file.
    ui::setFolderMemoryFile(data::AppPaths::settingsFile(QStringLiteral("Klasorler.ini")));
    // A new movement from the movements page first asks for its account.
    movements::chooseAccountForNewMovement = [](QWidget *parent) {
        return accounts::searchAccount(accounts::SearchMode::NewMovement, parent);
    };
    // "Yazdır" and "Çıktı Tasarla" of the account movement window.
    movements::MovementWindows::printReport = reporting::printMovementReport;
    movements::MovementWindows::designReport = reporting::designMovementReport;
    // Every "Çıktı Tasarla" and the preview's "Tasarla" open the report designer.
    reporting::designReport = reporting::openReportDesigner;
    // Ended by the system: undo what is pending and disconnect before exiting.
    shell::installTerminationHandling(&app, [] {
        std::fflush(nullptr);
        ::_exit(0);
    });
    // A connection found gone is said once; the user connects again or closes.
    app.setConnectionLostHandler([](const db::DbError &error) {
        shell::handleLostConnection(
            error,
            [] {
                if (auto *window = qobject_cast<TFRMANAFORM *>(TFrm_Giris::mainWindow()))
                    window->reloadActivePage();
            },
            [] { QCoreApplication::exit(1); });
    });
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption checkOpt(
        QStringLiteral("sign-in-check"),
        QStringLiteral("Pencere açmadan FIRMA firmasına KULLANICI olarak girip çıkar (şifre standart girişten okunur); "
                       "bir kurulumu denetlemek içindir."),
        QStringLiteral("FIRMA:KULLANICI"));
    parser.addOption(checkOpt);
    parser.process(app);
    if (parser.isSet(checkOpt)) {
        const QString value = parser.value(checkOpt);
        const qsizetype colon = value.indexOf(u':');
        std::string line;
        std::getline(std::cin, line);
        return shell::runSignInCheck(value.left(colon), colon < 0 ? QString() : value.mid(colon + 1),
                                     QString::fromStdString(line).trimmed());
    }
    // No database folder yet: the first start prepares one, then the sign-in opens it.
    if (TFrm_Ilk_Kurulum::needed()) {
        TFrm_Ilk_Kurulum firstStart;
        if (firstStart.exec() != QDialog::Accepted)
            return 0;
    }
    {
        TFrm_Giris signIn;
        signIn.exec();
    }
    // A cancelled sign-in made no main window: the program ends at once.
    if (!TFrm_Giris::mainWindow())
        return 0;
    return app.exec();
}
