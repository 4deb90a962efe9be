// Statements and reconciliation letters for many accounts as PDF files, run
// on a small company through the shipped templates.
#include "BatchCompany.h"
#include "CompanyFixture.h"
#include "TempDatabase.h"

#include "BatchDocuments.h"
#include "Db.h"
#include "PreparedReport.h"
#include "Schema.h"
#include "SheetReader.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Rapor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace reporting;

namespace {

// Company title written into the registry's FIRMA_TANIM row in init(); the document tests require
// each account's prepared text to contain it.
const QString kCompany = QStringLiteral("Ege Ticaret Ltd. Şti.");

// Returns the first five bytes of a file, or an empty array when it cannot be opened. Tests
// compare the result with "%PDF-" to tell a written PDF from the "old" placeholder.
QByteArray fileHead(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(5);
}

} // namespace

// Each test starts from a freshly filled company and registry (init) and a new empty output
// folder, so files, index sheets and account edits from one test never reach the next.
class TestBatchDocuments : public QObject
{
    Q_OBJECT
private:
    // Reset and refilled in init(), so updates made by one test (an e-mail, account 5 renamed) do
    // not leak into later tests.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Registry schema built once in initTestCase; each test gets its own copy through m_registry.
    std::unique_ptr<testsupport::TemplateDatabase> m_registryTemplate;
    std::unique_ptr<testsupport::DatabaseCopy> m_registry;
    // Open dataset over FIRMA_TANIM, passed as the request's company. It reads through
    // m_registry's transaction, so cleanup() releases it before the registry copy.
    std::unique_ptr<db::Dataset> m_firma;
    std::unique_ptr<TFrm_DataModule_Rapor> m_reports;
    // New temporary folder per test; pdfs() and the expected file lists assume it starts empty.
    std::unique_ptr<QTemporaryDir> m_out;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Writes the accounts the expected ids, codes, titles and balances below depend on.
    void fillCompany() { testsupport::fillBatchCompany(*m_company); }

    // Builds a request for the period 1 Feb to 31 Mar 2025; the "01.02.2025" text expected in the
    // carried-over statement is this periodFrom. Output goes to the test's own folder.
    BatchRequest request(BatchDocument kind, const QList<QVariant> &accounts)
    {
        BatchRequest r;
        r.kind = kind;
        r.periodFrom = QDate(2025, 2, 1);
        r.periodTo = QDate(2025, 3, 31);
        r.accounts = accounts;
        r.folder = m_out->path();
        r.company = m_firma.get();
        return r;
    }

    // Lists files only, sorted by name, so a folder whose name ends in ".pdf" is not counted.
    QStringList pdfs() const
    {
        return QDir(m_out->path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        m_registryTemplate = std::make_unique<testsupport::TemplateDatabase>(data::registrySchemaSql());
    }

    // Copies each shipped .fr3 template into the program folder's Rapor subfolder unless a file of
    // that name is already there, so repeated init calls do not fail on QFile::copy.
    void init()
    {
        m_company->reset();
        fillCompany();
        const QString rapor = m_company->programFolder() + QStringLiteral("/Rapor");
        QDir().mkpath(rapor);
        for (const QString &file : QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files))
            if (!QFileInfo::exists(rapor + u'/' + file))
                QVERIFY(QFile::copy(QStringLiteral(RAPOR_DIR "/") + file, rapor + u'/' + file));
        m_registry = std::make_unique<testsupport::DatabaseCopy>(*m_registryTemplate);
        // The registry row takes the company title as the bound parameter U rather than spliced
        // into the SQL text.
        db::Query::exec(m_registry->transaction.get(),
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI) values (1, '001', :U)"),
                        {{QStringLiteral("U"), kCompany}});
        m_firma = std::make_unique<db::Dataset>(m_registry->transaction.get());
        m_firma->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
        m_firma->open();
        m_reports = std::make_unique<TFrm_DataModule_Rapor>();
        m_out = std::make_unique<QTemporaryDir>();
    }

    // Releases in dependency order: the dataset before the registry copy whose transaction it
    // uses, and the output folder last.
    void cleanup()
    {
        m_reports.reset();
        m_firma.reset();
        m_registry.reset();
        m_out.reset();
    }

    // The balance filter is carried as an int and cast back in the test. The expected ids follow
    // the selection's order, not id order: 4 (120.01.003) comes before 3 (320.01.001). Account 2
    // appears only with sub-groups, so it sits under a sub-group of group 1. Account 4 drops out
    // of every balance filter because its balance is zero.
    void selectsAccounts_data()
    {
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<bool>("subGroups");
        QTest::addColumn<int>("balance");
        QTest::addColumn<QList<int>>("expected");
        using B = AccountSelection::Balance;
        QTest::newRow("all") << QVariant() << false << int(B::Any) << QList<int>{1, 2, 4, 3, 5};
        QTest::newRow("group only") << QVariant(1) << false << int(B::Any) << QList<int>{1, 4};
        QTest::newRow("group and sub-groups") << QVariant(1) << true << int(B::Any) << QList<int>{1, 2, 4};
        QTest::newRow("non-zero balance") << QVariant() << false << int(B::NonZero) << QList<int>{1, 2, 3, 5};
        QTest::newRow("debtors") << QVariant() << false << int(B::Debtors) << QList<int>{1, 2};
        QTest::newRow("creditors") << QVariant() << false << int(B::Creditors) << QList<int>{3, 5};
        QTest::newRow("creditors of a group") << QVariant(2) << true << int(B::Creditors) << QList<int>{3, 5};
        QTest::newRow("debtors under customers") << QVariant(1) << true << int(B::Debtors) << QList<int>{1, 2};
    }

    void selectsAccounts()
    {
        QFETCH(QVariant, group);
        QFETCH(bool, subGroups);
        QFETCH(int, balance);
        QFETCH(QList<int>, expected);
        AccountSelection s;
        s.group = group;
        s.withSubGroups = subGroups;
        s.balance = AccountSelection::Balance(balance);
        QList<int> ids;
        // selectAccounts yields ids as QVariants; they are turned into ints so the list compares
        // with the expected QList<int>.
        for (const QVariant &id : selectAccounts(dm()->IBTransaction, s))
            ids << id.toInt();
        QCOMPARE(ids, expected);
    }

    // One PDF per chosen account, each carrying its own account and no other.
    void writesOneDocumentPerAccount_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("yildizTexts");
        // Worked totals for account 1: 1.700,00 debit minus 1.484,56 credit is 215,44 on the debit
        // side (B). The carried-over row is 1.200,00 − 250,00 = 950,00, also B.
        QTest::newRow("statement") << int(BatchDocument::Statement)
                                   << QStringList{"A-0001", "Genel Toplam;1.700,00 ;1.484,56 ;215,44 ;B"};
        QTest::newRow("statement carried over")
            << int(BatchDocument::StatementCarriedOver)
            << QStringList{"Önceki dönemden devreden;1.200,00 ;250,00 ;950,00 ;B", "Dönem Sonu Bakiye;215,44 ;B", "01.02.2025"};
        QTest::newRow("reconciliation") << int(BatchDocument::Reconciliation)
                                        << QStringList{"Toplam;1.700,00 ;1.484,56", "Bakiye;215,44 TL;BORÇ"};
        QTest::newRow("reconciliation carried over")
            << int(BatchDocument::ReconciliationCarriedOver) << QStringList{"Toplam;1.700,00 ;1.484,56", "Bakiye;215,44 TL;BORÇ"};
    }

    void writesOneDocumentPerAccount()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, yildizTexts);
        QHash<QString, QString> texts; // path -> prepared text
        // The callback receives each written file with its prepared pages; storing their text by
        // path lets every assertion check one account's document alone.
        const BatchResult r = writeBatchDocuments(request(BatchDocument(kind), {1, 3}), {},
                                                  [&](const BatchFile &f, const report::PreparedReport &pages) {
                                                      texts.insert(f.path, pages.toText());
                                                  });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error + u' ' + r.errorDetail));
        QCOMPARE(r.files.size(), 2);
        // A file name is the code, a space, the title and ".pdf". A title ending in a dot keeps
        // it, giving "Şti..pdf".
        QCOMPARE(pdfs(), (QStringList{"120.01.001 Yıldız Gıda San. ve Tic. Ltd. Şti..pdf", "320.01.001 Işık Ambalaj A.Ş..pdf"}));
        // Files come back in the request's order, so account 1 is first.
        const BatchFile &yildiz = r.files.at(0);
        const BatchFile &isik = r.files.at(1);
        QCOMPARE(yildiz.code, QStringLiteral("120.01.001"));
        QVERIFY(yildiz.pages >= 1);
        for (const BatchFile &f : r.files)
            QCOMPARE(fileHead(f.path), QByteArray("%PDF-"));
        const QString y = texts.value(yildiz.path);
        const QString i = texts.value(isik.path);
        QVERIFY2(y.contains(kCompany) && y.contains(yildiz.title), qPrintable(y));
        for (const QString &t : yildizTexts)
            QVERIFY2(y.contains(t), qPrintable(t + u'\n' + y));
        QVERIFY2(!y.contains(isik.title), qPrintable(y));
        QVERIFY2(i.contains(QStringLiteral("Işık Ambalaj A.Ş.")) && !i.contains(yildiz.title), qPrintable(i));
        QVERIFY2(!y.contains(QLatin1String("Fr_")), qPrintable(y));
    }

    // The index lists the files written, for a mail merge; a second run keeps the first index.
    void indexListsTheFiles()
    {
        // Only account 3 gets an e-mail, so row 2's e-mail cell stays empty while row 3 carries
        // it.
        m_company->exec(QStringLiteral("update CARI_KART set EMAIL = 'muhasebe@isik.com.tr' where ID = 3"));
        BatchResult r = writeBatchDocuments(request(BatchDocument::Statement, {1, 3}));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error + u' ' + r.errorDetail));
        QCOMPARE(QFileInfo(r.indexPath).fileName(), QStringLiteral("liste.xlsx"));
        const sheet::Worksheet w = sheet::readWorksheet(r.indexPath);
        // A header row plus one row per file; seven columns: code, title, balance, side, e-mail,
        // file name and page count.
        QCOMPARE(w.rowCount(), 3);
        QStringList captions;
        for (int c = 1; c <= 7; ++c)
            captions << w.cell(1, c);
        QCOMPARE(captions, batchIndexCaptions());
        auto row = [&w](int r) {
            QStringList cells;
            for (int c = 1; c <= 7; ++c)
                cells << w.cell(r, c);
            return cells.join(u';');
        };
        QCOMPARE(row(2), QStringLiteral("120.01.001;Yıldız Gıda San. ve Tic. Ltd. Şti.;215,44;B;;"
                                        "120.01.001 Yıldız Gıda San. ve Tic. Ltd. Şti..pdf;%1").arg(r.files.at(0).pages));
        QCOMPARE(row(3), QStringLiteral("320.01.001;Işık Ambalaj A.Ş.;1000;A;muhasebe@isik.com.tr;"
                                        "320.01.001 Işık Ambalaj A.Ş..pdf;%1").arg(r.files.at(1).pages));

        // A second run into the same folder names its index "liste (2).xlsx", leaving the first
        // index in place; one account gives two rows.
        r = writeBatchDocuments(request(BatchDocument::Statement, {1}));
        QCOMPARE(QFileInfo(r.indexPath).fileName(), QStringLiteral("liste (2).xlsx"));
        QCOMPARE(sheet::readWorksheet(r.indexPath).rowCount(), 2);
    }

    // The statement of an account without movements is left out and named.
    void accountWithoutMovementsIsSkipped()
    {
        // Account 4 (120.01.003 Boş Hesap) comes first in the request, yet only account 1's file
        // is written. The skipped account is named as code and title.
        const BatchResult r = writeBatchDocuments(request(BatchDocument::Statement, {4, 1}));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.files.size(), 1);
        QCOMPARE(r.skipped, QStringList{QStringLiteral("120.01.003 Boş Hesap")});
        QCOMPARE(pdfs().size(), 1);
    }

    // Expected base names. Reserved, quote and control characters each become "_", trailing dots
    // stay, and leading dots are dropped. A device name gets a "_" prefix, and a name with nothing
    // left falls back to "Cari". A 300-character title is cut so "4 " plus 118 letters makes 120
    // characters.
    void fileNamesAreSafeAndUnique_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("base");
        QTest::newRow("reserved characters") << "320.01.002" << "A/B: Ltd?" << "320.01.002 A_B_ Ltd_";
        QTest::newRow("quotes, stars, pipes") << "1" << "\"X\" *Y* <Z>|W\\" << "1 _X_ _Y_ _Z__W_";
        QTest::newRow("control characters") << "2" << QStringLiteral("Tab\tLine\nEnd") << "2 Tab_Line_End";
        QTest::newRow("trailing dots") << "3" << "Ltd. Şti.." << "3 Ltd. Şti..";
        QTest::newRow("leading dots") << "" << ".gizli" << "gizli";
        QTest::newRow("device name") << "" << "CON" << "_CON";
        QTest::newRow("nothing left") << "" << "..." << "Cari";
        QTest::newRow("very long") << "4" << QString(300, u'ş') << "4 " + QString(118, u'ş');
    }

    void fileNamesAreSafeAndUnique()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, base);
        QCOMPARE(documentBaseName(code, title), base);
        // Each name makes a file here.
        QFile f(QDir(m_out->path()).filePath(base + QStringLiteral(".pdf")));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.fileName()));
    }

    // Two accounts under one name, and a file already there: numbered names
    // unless overwriting, which still keeps the batch's own files apart.
    void existingAndRepeatedNamesAreNumbered()
    {
        // Account 5 is given account 3's code and title, so both documents want the same file name
        // that already exists holding "old".
        m_company->exec(QStringLiteral("update CARI_KART set CARI_KODU = '320.01.001', UNVANI = 'Işık Ambalaj A.Ş.' where ID = 5"));
        const QString existing = QDir(m_out->path()).filePath(QStringLiteral("320.01.001 Işık Ambalaj A.Ş..pdf"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // Without overwrite the existing file is untouched and the two new files take "(2)" and
        // "(3)".
        BatchResult r = writeBatchDocuments(request(BatchDocument::Reconciliation, {3, 5}));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(pdfs(), (QStringList{"320.01.001 Işık Ambalaj A.Ş. (2).pdf", "320.01.001 Işık Ambalaj A.Ş. (3).pdf",
                                      "320.01.001 Işık Ambalaj A.Ş..pdf"}));
        QCOMPARE(fileHead(existing), QByteArray("old"));

        BatchRequest again = request(BatchDocument::Reconciliation, {3, 5});
        again.overwrite = true;
        // With overwrite the first account reuses the existing name and the second takes "(2)".
        // The "(3)" file from the earlier run stays, so three PDFs remain.
        r = writeBatchDocuments(again);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.files.at(0).path, existing);
        QCOMPARE(QFileInfo(r.files.at(1).path).fileName(), QStringLiteral("320.01.001 Işık Ambalaj A.Ş. (2).pdf"));
        QCOMPARE(fileHead(existing), QByteArray("%PDF-"));
        QCOMPARE(pdfs().size(), 3);
    }

    // Stopping after the second account leaves the two finished files only.
    void stopLeavesFinishedFiles()
    {
        QList<int> told;
        // Progress is reported before each account with the count done so far: 0, 1, 2. Returning
        // false at 2 of 4 stops the run, and the index holds a header plus two rows.
        const BatchResult r = writeBatchDocuments(request(BatchDocument::Reconciliation, {1, 2, 3, 5}),
                                                  [&](int done, int total, const QString &current) {
                                                      told << done;
                                                      Q_UNUSED(current);
                                                      return !(done == 2 && total == 4);
                                                  });
        QVERIFY(r.stopped);
        QCOMPARE(told, (QList<int>{0, 1, 2}));
        QCOMPARE(r.files.size(), 2);
        QCOMPARE(pdfs(), (QStringList{"120.01.001 Yıldız Gıda San. ve Tic. Ltd. Şti..pdf", "120.01.002 Öztürk Yapı Malzemeleri.pdf"}));
        QCOMPARE(sheet::readWorksheet(r.indexPath).rowCount(), 3);
    }

    // A file that cannot be written stops the run with a message naming the
    // account; the files written whole stay and are listed, nothing
    // half-written is left (here a folder stands under the second file's name).
    void writeFailureKeepsWholeFiles_data()
    {
        QTest::addColumn<int>("writers");
        QTest::newRow("one writer thread") << 1;
        // A value of 0 asks for one writer thread per processor.
        QTest::newRow("one per processor") << 0;
    }

    void writeFailureKeepsWholeFiles()
    {
        QFETCH(int, writers);
        const QString blocked = QStringLiteral("120.01.002 Öztürk Yapı Malzemeleri.pdf");
        // A non-empty folder stands under the second account's file name, so even with overwrite
        // that file cannot be written.
        QVERIFY(QDir(m_out->path()).mkpath(blocked + QStringLiteral("/dolu")));
        BatchRequest req = request(BatchDocument::Reconciliation, {1, 2, 3, 5});
        req.overwrite = true;
        req.writerThreads = writers;
        const BatchResult r = writeBatchDocuments(req);
        QCOMPARE(r.error, QStringLiteral("120.01.002 Öztürk Yapı Malzemeleri için belge yazılamadı."));
        QVERIFY(!r.errorDetail.isEmpty());
        // With several writers, files for accounts after the failing one may or may not be
        // finished. The test therefore checks only the first file, the absence of account 2, and
        // that every listed file is a whole PDF.
        QVERIFY(!r.files.isEmpty());
        QCOMPARE(QFileInfo(r.files.first().path).fileName(), QStringLiteral("120.01.001 Yıldız Gıda San. ve Tic. Ltd. Şti..pdf"));
        QStringList listed;
        for (const BatchFile &f : r.files) {
            QVERIFY(f.account != QVariant(2));
            QCOMPARE(fileHead(f.path), QByteArray("%PDF-"));
            listed << QFileInfo(f.path).fileName();
        }
        QCOMPARE(pdfs(), listed); // the blocking folder's name ends in .pdf but is no file
        // Checks folders as well as files, so no leftover ".part" entry of either kind passes.
        QCOMPARE(QDir(m_out->path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Dirs), QStringList());
        // The index lists exactly the files returned, plus its header row.
        QCOMPARE(sheet::readWorksheet(r.indexPath).rowCount(), int(r.files.size()) + 1);
    }

    // A folder that cannot take files is told before any account runs.
    void unwritableFolderIsToldFirst_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only folder") << "kilitli" << "klasörüne yazılamıyor";
        QTest::newRow("system folder") << "/proc" << "klasörüne yazılamıyor";
        QTest::newRow("a file") << "dosya" << "bir klasör değil";
        QTest::newRow("under a file") << "dosya/alt" << "klasörü oluşturulamadı";
        QTest::newRow("none chosen") << "" << "klasörü seçin";
    }

    void unwritableFolderIsToldFirst()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        // A plain file "dosya" backs the "a file" and "under a file" rows; its open result is not
        // checked.
        QFile(m_out->path() + QStringLiteral("/dosya")).open(QIODevice::WriteOnly);
        if (folder == QLatin1String("kilitli")) {
            // Root ignores permission bits, so the read-only folder would accept files and the
            // case cannot be shown.
            if (::getuid() == 0)
                QSKIP("running as root: every folder is writable");
            folder = m_out->path() + u'/' + folder;
            QVERIFY(QDir().mkpath(folder));
            // Owner may read and enter but not write.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else if (!folder.isEmpty() && !folder.startsWith(u'/')) {
            folder = m_out->path() + u'/' + folder;
        }
        bool ran = false;
        BatchRequest req = request(BatchDocument::Statement, {1});
        req.folder = folder;
        // The progress callback records whether it ran; it must not be called, because the folder
        // is checked before any account is handled.
        const BatchResult r = writeBatchDocuments(req, [&](int, int, const QString &) { return ran = true; });
        // Gives write permission back so the temporary folder can be removed; the call's result is
        // ignored for folders where this fails.
        if (!folder.isEmpty())
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!ran);
        QVERIFY(r.files.isEmpty());
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        // The message names the folder in native separators.
        QVERIFY(r.error.contains(QDir::toNativeSeparators(folder)));
        // The standalone folder check must give the very message the batch run gave.
        QCOMPARE(checkOutputFolder(folder), r.error);
    }

    // A folder not there yet is made.
    void missingFolderIsMade()
    {
        BatchRequest req = request(BatchDocument::Statement, {1});
        // Two levels that do not exist yet; both must be created. The folder then holds the one
        // PDF and the index.
        req.folder = m_out->path() + QStringLiteral("/2025/Ocak");
        const BatchResult r = writeBatchDocuments(req);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(QDir(req.folder).entryList(QDir::Files, QDir::Name), (QStringList{"120.01.001 Yıldız Gıda San. ve Tic. Ltd. Şti..pdf", "liste.xlsx"}));
    }

};

// Builds the Qt application object and runs each private slot, with init and cleanup around every
// test.
QTEST_MAIN(TestBatchDocuments)
#include "tst_batchdocuments.moc"
