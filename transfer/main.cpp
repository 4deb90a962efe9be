// Sorvel: the year-end transfer program. Without options it opens its window;
// with --source and --target it runs the same transfer from the command line.
#include "TFrm_DataModule.h"
#include "TFrm_Devir.h"
#include "YearEndTransfer.h"

#include "AppPaths.h"
#include "DbSettings.h"
#include "NumberFormat.h"
#include "SafeApplication.h"
#include "Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstring>

namespace {

// Amounts the Turkish way, as the window shows them: "1.866.344,56".
QString money(const db::Decimal &d)
{
    return ui::formatNumber(d, QStringLiteral(",0.00"));
}

// Runs the transfer without a window, under a plain QCoreApplication. It opens the registry,
// clears leftovers, resolves the source code, transfers, then prints a summary. Returns 0 on
// success, 2 when --source or --target is missing, and 1 for any failure that arrives as an
// exception.
int runCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorvel"));
    ui::installQtTranslations(&app);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Devir programı: bir firmanın cari gruplarını, cari kartlarını ve bakiyelerini (birer \"DEVİR\" hareketi olarak) "
        "yeni bir firmaya aktarır. Seçeneksiz çalıştırılınca penceresini açar."));
    parser.addHelpOption();
    const QCommandLineOption sourceOpt(QStringLiteral("source"), QStringLiteral("Devredilecek firmanın kodu."), QStringLiteral("CODE"));
    const QCommandLineOption targetOpt(QStringLiteral("target"), QStringLiteral("Yeni firmanın kodu."), QStringLiteral("CODE"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings-folder"),
                                         QStringLiteral("Ayarlar klasörü (varsayılan: programın yanındaki Ayarlar; kurulu programda ~/.config/Mirdane/Ayarlar)."),
                                         QStringLiteral("DIR"));
    parser.addOptions({sourceOpt, targetOpt, settingsOpt});
    // With addHelpOption, process() prints the help and exits on --help, and exits with an error
    // on an unknown option, so neither case returns here.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.isSet(sourceOpt) || !parser.isSet(targetOpt)) {
        err << "Eksik seçenek: --source ve --target gerekli.\n";
        return 2;
    }
    // A --settings-folder value replaces the default folder; Db_Ayar.ini is appended either way,
    // the same rule main applies for the window.
    const QString settingsFile = (parser.isSet(settingsOpt) ? parser.value(settingsOpt) : data::AppPaths::settingsFolder())
                                 + QStringLiteral("/Db_Ayar.ini");
    const QString folder = data::DbSettings::databaseFolderForTransfer(settingsFile);
    if (folder.trimmed().isEmpty()) {
        err << "Devir yapılamadı: veri tabanı klasörü ayarlanmamış (" << QDir::toNativeSeparators(settingsFile)
            << ", [DB_YOL] \"Veri Tabanı Yol\").\n";
        return 1;
    }
    transfer::TFrm_DataModule module;
    try {
        // The inner handler turns a database error from opening the registry into a TransferError
        // that names the registry file, so the outer handler reports it like any other transfer
        // failure.
        try {
            module.openRegistry(folder, data::DbSettings::databasePassword(settingsFile));
        } catch (const db::DbError &e) {
            throw transfer::TransferError(QStringLiteral("Firma listesi açılamadı: %1. %2")
                                              .arg(module.Firma_Database->fileName(), e.sentence()),
                                          e.detail());
        }
        // What an earlier run stopped half way left behind goes first.
        const transfer::LeftoverCleanup leftovers = transfer::removeLeftoverDatabases(module);
        // Files left for a later run are not listed; only removals and the warning are reported.
        for (const QString &path : leftovers.removed)
            out << "Yarım kalmış bir işlemden kalan veri tabanı silindi: " << path << '\n';
        if (!leftovers.warning.isEmpty())
            err << "Uyarı: " << leftovers.warning << '\n' << leftovers.detail << '\n';
        // Flushed so the cleanup report appears before the transfer starts instead of waiting in
        // the stream buffers until exit.
        out.flush();
        err.flush();
        transfer::TransferRequest request;
        // Throws TransferError when the code matches no company or several, which ends the run
        // with exit code 1 before anything is created.
        request.sourceCompanyId = transfer::companyIdByCode(module, parser.value(sourceOpt));
        request.targetCode = parser.value(targetOpt);
        // No Progress callback is passed, so nothing is printed while accounts are copied.
        const transfer::TransferResult r = transfer::runTransfer(module, request);
        out << "Devir İşlemi Tamamlandı.\n"
            << "Yeni firma: " << r.companyCode << '\n'
            << "Veri tabanı: " << r.databasePath << " (" << r.dataName << ")\n"
            << "Cari grup: " << r.groups << '\n'
            << "Cari kart: " << r.accounts << '\n'
            << "Devir hareketi: " << r.movements << '\n'
            << "Açık çek/senet: " << r.papers << '\n'
            << "Devredilen borç bakiyeleri: " << money(r.debitTotal) << '\n'
            << "Devredilen alacak bakiyeleri: " << money(r.creditTotal) << '\n'
            << "Bakiye toplamı (borç - alacak): " << money(r.balanceTotal()) << '\n';
        return 0;
    } catch (const transfer::TransferError &e) {
        err << "Devir yapılamadı: " << e.sentence() << '\n';
        if (!e.detail().isEmpty())
            err << e.detail() << '\n';
        return 1;
    } catch (const std::exception &e) {
        err << "Devir yapılamadı: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}

// True when any argument starts with one of these options. The test is by prefix, so
// "--source=A01" counts. A lone --settings-folder does not, and keeps the window.
bool wantsCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--source", "--target", "--help", "-h", "-?", "--help-all"})
            if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before any application object exists, so a command-line run never builds a
    // QApplication.
    if (wantsCommandLine(argc, argv))
        return runCommandLine(argc, argv);

    ui::SafeApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvel"));
    // The program's title is the window's caption; a display name would be
    // appended to it by the window system, so none is set.
    ui::installQtTranslations(&app);
    // The window accepts only --settings-folder. Help requests have already gone to the
    // command-line path; any other option makes process() exit with an error.
    QCommandLineParser parser;
    const QCommandLineOption settingsOpt(QStringLiteral("settings-folder"), QString(), QStringLiteral("DIR"));
    parser.addOption(settingsOpt);
    parser.process(app);
    const QString settingsFolder = parser.isSet(settingsOpt) ? parser.value(settingsOpt) : data::AppPaths::settingsFolder();
    // The window receives the settings file path and reads the database folder and password from
    // it itself, as the command line does.
    transfer::TFrm_Devir window(settingsFolder + QStringLiteral("/Db_Ayar.ini"));
    window.show();
    return app.exec();
}
