// EBelge: writes the e-Fatura / e-Arşiv documents of the invoices a company
// issued in a period, one UBL-TR file per invoice named by its number, for
// firms that hand them to their integrator by a script. Reads the same
// settings as the other programs.
//   EBelge --company CODE --from dd.MM.yyyy --to dd.MM.yyyy --folder DIR [--settings-folder DIR]
#include "AppPaths.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "DbError.h"
#include "DbSettings.h"
#include "Formats.h"
#include "InvoiceExport.h"
#include "SchemaUpgrade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

// A plain message carrier that run throws for problems with the command line, the settings or the
// company. main prints its sentence after a prefix, and its detail only when it is not empty.
struct Refusal
{
    QString sentence;
    QString detail;
};

// Checks the settings file, the arguments, the registry's company row and the company database's
// schema version before reading anything for export. Any problem is thrown, and main turns it into
// exit code 1. Returns 0 only after the files are written.
int run(const QCommandLineParser &parser, QTextStream &out)
{
    // --settings-folder replaces the default settings folder; in either case the file read is
    // Db_Ayar.ini inside it.
    const QString settingsFile = (parser.isSet(QStringLiteral("settings-folder")) ? parser.value(QStringLiteral("settings-folder"))
                                                                                   : data::AppPaths::settingsFolder())
                                 + QStringLiteral("/Db_Ayar.ini");
    // All four options are checked before anything is read; a missing one gives one refusal that
    // names all four.
    for (const char *option : {"company", "from", "to", "folder"})
        if (!parser.isSet(QString::fromLatin1(option)))
            throw Refusal{QStringLiteral("Eksik seçenek: --company, --from, --to ve --folder gerekli."), {}};
    const std::optional<QDate> from = ui::parseDate(parser.value(QStringLiteral("from")));
    const std::optional<QDate> to = ui::parseDate(parser.value(QStringLiteral("to")));
    // from equal to to is allowed and means a one-day period; only a start after the end, or a
    // date that does not parse, is refused.
    if (!from || !to || *from > *to)
        throw Refusal{QStringLiteral("Dönem gün.ay.yıl olarak verilmeli ve başlangıç bitişten sonra olmamalı (--from, --to)."), {}};
    const QString folder = data::DbSettings::databaseFolderForTransfer(settingsFile);
    if (folder.trimmed().isEmpty())
        throw Refusal{QStringLiteral("Veri tabanı klasörü ayarlanmamış (%1, [DB_YOL] \"Veri Tabanı Yol\").")
                          .arg(QDir::toNativeSeparators(settingsFile)),
                      {}};
    const QString password = data::DbSettings::databasePassword(settingsFile);

    // The registry and the company database are opened with the same password read from the
    // settings.
    db::Database registry;
    registry.setFileName(data::CompanyFiles::registryPath(folder));
    registry.setPassword(password);
    registry.open();
    QVariantMap companyRow;
    {
        // This transaction is committed and closed before the company database is opened.
        db::Transaction tr(&registry);
        companyRow = efatura::readCompanyRow(&tr, parser.value(QStringLiteral("company")));
        tr.commit();
    }
    // An empty row means the company code was not found in the registry.
    if (companyRow.isEmpty())
        throw Refusal{QStringLiteral("\"%1\" kodlu bir firma yok.").arg(parser.value(QStringLiteral("company")).trimmed()), {}};

    db::Database company;
    // DATA_YOL is trimmed and resolved against the configured database folder.
    company.setFileName(data::CompanyFiles::resolve(folder, companyRow.value(QStringLiteral("DATA_YOL")).toString().trimmed()));
    company.setPassword(password);
    company.open();
    const int version = data::schemaVersion(company);
    const int expected = data::programSchemaVersion(data::SchemaKind::Company);
    // The schema version must match exactly. For example, version 12 against an expected 14 asks
    // for an upgrade, while 15 against 14 asks for a newer program.
    if (version != expected)
        throw Refusal{version < expected ? QStringLiteral("Firmanın veri tabanı eski bir sürümde (%1; bu program %2 bekliyor). Önce "
                                                          "\"Kurulum --upgrade\" ile yükseltiniz.")
                                               .arg(version)
                                               .arg(expected)
                                         : QStringLiteral("Firmanın veri tabanı bu programdan yeni bir sürümde (%1; bu program %2 "
                                                          "bekliyor). Programı güncelleyiniz.")
                                               .arg(version)
                                               .arg(expected),
                      {}};
    efatura::IssuerSettings settings;
    QVector<qint64> invoices;
    {
        // The issuer settings and the list of invoice ids are read in one transaction.
        // exportInvoices is then given the database itself, not this transaction.
        db::Transaction tr(&company);
        settings = efatura::issuerSettings(companyRow, efatura::readDefinitions(&tr));
        invoices = efatura::issuedInvoices(&tr, *from, *to);
        tr.commit();
    }
    const QVector<efatura::WrittenFile> written =
        efatura::exportInvoices(company, invoices, settings, parser.value(QStringLiteral("folder")));
    // One line per written file, with the number and the native path separated by a tab, so a
    // script can read the output.
    for (const efatura::WrittenFile &f : written)
        out << f.number << '\t' << QDir::toNativeSeparators(f.path) << '\n';
    out << written.size() << " fatura yazıldı (" << ui::formatDate(*from) << " - " << ui::formatDate(*to) << ").\n";
    out << "İmza, dosyaları alan entegratör tarafından atılır.\n";
    return 0;
}

} // namespace

// parser.process handles --help and malformed options by itself before run is reached. Every
// exception caught below ends with exit code 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("EBelge"));
    ui::applyProgramConventions();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Bir firmanın bir dönemde düzenlediği satış faturalarını e-Fatura / e-Arşiv "
                                                    "(UBL-TR 1.2) dosyaları olarak yazar; imzayı entegratör atar."));
    parser.addHelpOption();
    parser.addOptions({{QStringLiteral("company"), QStringLiteral("Firma kodu."), QStringLiteral("CODE")},
                       {QStringLiteral("from"), QStringLiteral("Dönem başı (gün.ay.yıl)."), QStringLiteral("dd.MM.yyyy")},
                       {QStringLiteral("to"), QStringLiteral("Dönem sonu (gün.ay.yıl)."), QStringLiteral("dd.MM.yyyy")},
                       {QStringLiteral("folder"), QStringLiteral("Dosyaların yazılacağı klasör."), QStringLiteral("DIR")},
                       {QStringLiteral("settings-folder"),
                        QStringLiteral("Ayarlar klasörü (varsayılan: programın yanındaki Ayarlar; kurulu programda "
                                       "~/.config/Mirdane/Ayarlar)."),
                        QStringLiteral("DIR")}});
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        return run(parser, out);
    } catch (const Refusal &r) {
        err << "e-Fatura yazılamadı: " << r.sentence << '\n';
        if (!r.detail.isEmpty())
            err << r.detail << '\n';
    } catch (const einvoice::Error &e) {
        err << e.sentence() << '\n';
        if (!e.detail().isEmpty())
            err << e.detail() << '\n';
    } catch (const db::DbError &e) {
        err << "e-Fatura yazılamadı: " << e.sentence() << '\n';
        if (!e.detail().isEmpty())
            err << e.detail() << '\n';
    } catch (const std::exception &e) {
        err << "e-Fatura yazılamadı: " << QString::fromLocal8Bit(e.what()) << '\n';
    }
    return 1;
}
