// The companies window on a real installed database folder: new company
// databases made from the template, the registry rows that point at them.
#include "RegistryFixture.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "DataGrid.h"
#include "MessageRecorder.h"
#include "SignIn.h"
#include "TFrm_DataModule.h"
#include "TFrm_Firma_Tanimlari.h"
#include "UnfinishedDatabases.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using testsupport::RegistryFixture;

namespace {

// Expected message text, compared exactly, for an empty or all-blank code in the window.
// addCompany uses its own shorter wording for the same case.
const QString kEmptyCode = QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz.");
// Expected text for a code that is already registered, with or without blanks around it.
const QString kCodeInUse = QStringLiteral("Bu firma kodu başka bir firmada kullanılıyor. Lütfen başka bir firma kodu giriniz.");

} // namespace

// Drives the companies window, and the data functions behind it, against a fresh copy of the
// installed folder in each test. Results are read back through a separate connection, so only
// committed rows count.
class TestFirmaTanimlari : public QObject
{
    Q_OBJECT
private:
    // Reset in init and released in cleanup, so every test function starts from the folder holding
    // only the DEMO company.
    RegistryFixture m_fx;

    // Lists the folder's database files under the three spellings of the extension, sorted by
    // name. Before and after lists compare equal only when no file was added or removed.
    QStringList databaseFiles() const
    {
        // folder() is a non-const member, hence the cast inside this const helper.
        QDir dir(const_cast<RegistryFixture &>(m_fx).folder().databaseFolder());
        return dir.entryList({QStringLiteral("*.fdb"), QStringLiteral("*.Fdb"), QStringLiteral("*.FDB")}, QDir::Files,
                             QDir::Name);
    }

    // Counts company rows as a separate connection sees them, so rows the window has posted but
    // not committed are not counted.
    int committedCompanies()
    {
        return m_fx.committed(QStringLiteral("select count(*) from FIRMA_TANIM")).toInt();
    }

private Q_SLOTS:
    // A fresh folder copy and registry module for each test, so rows and files made by one test
    // never reach the next.
    void init() { m_fx.reset(); }
    void cleanup() { m_fx.release(); }

    void addedCompanyGetsItsDatabaseAndSignsIn()
    {
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari w;
        w.show();
        QCOMPARE(w.databaseFolder(), m_fx.folder().databaseFolder());
        ui::MessageRecorder messages;
        // cxButton1 starts an add. In this window cxButton3 saves, cxButton4 cancels, and
        // cxButton5 stays disabled while adding.
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::Add);
        QVERIFY(!w.cxButton5->isEnabled());
        // The data name is not typed in; the committed row checked below shows it is generated
        // when saving.
        QVERIFY(w.editor(QStringLiteral("DATA_YOL"))->isReadOnly());
        // The blanks around the code are stripped before storing: the committed row is found later
        // under the code without them.
        w.editor(QStringLiteral("FIRMA_KODU"))->setText(QStringLiteral(" YENI "));
        w.editor(QStringLiteral("UNVANI"))->setText(QStringLiteral("Yeni Ticaret Ltd. Şti."));
        w.notlarEditor->setPlainText(QStringLiteral("ilk yıl"));
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        // On failure, prints the last message together with its detail, so the reason for the
        // refused save can be read.
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.last().text + messages.last().detail));
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::None);
        QCOMPARE(w.cxPageControl1->currentWidget(), w.cxTabSheet1);

        // Read through a separate connection, so this proves the row was committed and not just
        // posted.
        const QString dataName = m_fx.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'YENI'")).toString();
        // The generated name is four digits and three two-digit groups joined by underscores. A
        // numeric suffix follows only when that name is already taken (see
        // clashingNamesTakeTheNextFreeOne).
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d(_\\d+)?$")).match(dataName).hasMatch());
        QCOMPARE(m_fx.committed(QStringLiteral("select UNVANI from FIRMA_TANIM where FIRMA_KODU = 'YENI'")).toString(),
                 QStringLiteral("Yeni Ticaret Ltd. Şti."));
        // Exactly one new database file for the new company.
        QCOMPARE(databaseFiles().size(), before.size() + 1);
        // The grid shows DEMO and the new company.
        QCOMPARE(w.cxGrid1->dataset()->recordCount(), 2);
        // Registered: the record of the database being made is gone with the save.
        QCOMPARE(m_fx.committed(QStringLiteral("select count(*) from YARIM_VERI_TABANI")).toInt(), 0);
        w.close();

        // Sign-in finds the company by its code and opens its database.
        TFrm_DataModule_Firma *registry = m_fx.registry();
        // The fixture opened this dataset before the add, so it is refreshed to see the new row.
        registry->Tbl_Firmalar->fullRefresh();
        // Signs in with the fixture's administrator and password against the new code, as the
        // sign-in window would.
        QCOMPARE(shell::checkSignIn(*registry->Tbl_Firmalar, *registry->Tbl_Kullanicilar, QStringLiteral("YENI"),
                                    RegistryFixture::kAdmin, QString::fromUtf16(testsupport::InstalledFolder::kPassword)),
                 shell::SignInResult::Ok);
        TFrm_DataModule company;
        // resolve turns the stored data name into a path in the folder. Rows in Tbl_Tanimlar show
        // the file is a working company database and not an empty one.
        company.openCompany(data::CompanyFiles::resolve(m_fx.folder().databaseFolder(), dataName));
        company.Tbl_Tanimlar->open();
        QVERIFY(!company.Tbl_Tanimlar->isEmpty());
    }

    // Every row is a code that must be refused before any database file is made. Codes are
    // compared with their blanks stripped, so " DEMO " clashes with DEMO.
    void refusedBeforeAnyFileIsMade_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty code") << "" << kEmptyCode;
        QTest::newRow("blank code") << "   " << kEmptyCode;
        QTest::newRow("code in use") << "DEMO" << kCodeInUse;
        QTest::newRow("code in use with blanks") << " DEMO " << kCodeInUse;
    }
    void refusedBeforeAnyFileIsMade()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari w;
        w.show();
        ui::MessageRecorder messages;
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        w.editor(QStringLiteral("FIRMA_KODU"))->setText(code);
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        // Exactly one message, and the window stays in add mode so the code can be corrected.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, message);
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::Add);
        // The refused save created no file.
        QCOMPARE(databaseFiles(), before);
        // A second try with a good code makes one file only; cancelling instead leaves nothing.
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::None);
        // Cancelling drops the unsaved row from the grid, leaving only DEMO.
        QCOMPARE(w.cxGrid1->dataset()->recordCount(), 1);
        w.close();
        // Neither the refused save nor the cancel committed a company row, and the file list is
        // still unchanged.
        QCOMPARE(committedCompanies(), 1);
        QCOMPARE(databaseFiles(), before);
    }

    // nextFreeDataName derives a name from the moment. It skips any name taken by a file in the
    // folder, in any letter case of the extension, or by a DATA_YOL value in the registry.
    void clashingNamesTakeTheNextFreeOne()
    {
        const QDateTime moment(QDate(2026, 3, 1), QTime(14, 5, 33));
        const QString folder = m_fx.folder().databaseFolder();
        db::Transaction *registry = m_fx.registry()->IBTransaction;
        // With nothing clashing, the name is the moment's year, hour, minute and second joined by
        // underscores, with no suffix.
        QCOMPARE(data::nextFreeDataName(folder, registry, QString(), moment), QStringLiteral("2026_14_05_33"));
        // A file of that name, in another letter case, and a row naming the next one.
        QFile::copy(data::CompanyFiles::templatePath(folder), folder + QStringLiteral("/2026_14_05_33.FDB"));
        // m_fx.exec commits this row. The file now takes the base name and the row takes suffix
        // _2, so the next free name is _3.
        m_fx.exec(QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('ESKI', '2026_14_05_33_2')"));
        QCOMPARE(data::nextFreeDataName(folder, registry, QString(), moment), QStringLiteral("2026_14_05_33_3"));
        // The file made under the free name leaves the clashing one as it was.
        const QByteArray old = [&] {
            QFile f(folder + QStringLiteral("/2026_14_05_33.FDB"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        data::createCompanyDatabase(folder, QStringLiteral("2026_14_05_33_3"), QString());
        QFile f(folder + QStringLiteral("/2026_14_05_33.FDB"));
        f.open(QIODevice::ReadOnly);
        QVERIFY(f.readAll() == old);
        // pathForNew gives the path where a new data name's file is created; that file must exist
        // after the create.
        QVERIFY(QFileInfo::exists(data::CompanyFiles::pathForNew(folder, QStringLiteral("2026_14_05_33_3"))));
    }

    // The same rules for programs that add a company without the window.
    void addCompanyInOneStep()
    {
        const QString folder = m_fx.folder().databaseFolder();
        db::Transaction *registry = m_fx.registry()->IBTransaction;
        QStringList before = databaseFiles();
        // Calls addCompany expecting a std::runtime_error with exactly this text, then checks the
        // folder's files are unchanged. before is captured by reference so it can be taken again
        // later.
        const auto refused = [&](const QVariantMap &columns, const QString &message) {
            try {
                // QFAIL returns from the lambda only, so if the call is accepted the file check
                // after the try is skipped.
                data::addCompany(registry, folder, QString(), columns);
                QFAIL("accepted");
            } catch (const std::runtime_error &e) {
                QCOMPARE(QString::fromUtf8(e.what()), message);
            }
            QCOMPARE(databaseFiles(), before);
        };
        // With no FIRMA_KODU key at all, the code counts as empty.
        refused({{QStringLiteral("UNVANI"), QStringLiteral("Kodsuz")}}, QStringLiteral("Firma kodu boş bırakılamaz."));
        // The trailing blank is stripped before the duplicate check, and the message names the
        // code without it.
        refused({{QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO ")}},
                QStringLiteral("DEMO firma kodu başka bir firmada kullanılıyor."));
        // A key that is not a column of the company table is refused by its name. The file check
        // in refused shows that this happens before any database file is made.
        refused({{QStringLiteral("FIRMA_KODU"), QStringLiteral("X")}, {QStringLiteral("ID) values (1); --"), 1}},
                QStringLiteral("Firma tablosunda ID) values (1); -- diye bir alan yok."));

        // Column keys are matched whatever their letter case ("unvani"). The read-back below shows
        // that a title with a quote and an ampersand is stored unchanged.
        const data::NewCompany added = data::addCompany(
            registry, folder, QString(),
            {{QStringLiteral("FIRMA_KODU"), QStringLiteral("2027")}, {QStringLiteral("unvani"), QStringLiteral("O'Neil & Oğulları")}});
        // Committed here so the separate connection in committed() can read the new row.
        registry->commitRetaining();
        QVERIFY(QFileInfo::exists(added.databasePath));
        QCOMPARE(databaseFiles().size(), before.size() + 1);
        // added.id is the new row's key. The read-back is parameterized, so the title is compared
        // exactly as stored.
        QCOMPARE(m_fx.committed(QStringLiteral("select UNVANI from FIRMA_TANIM where ID = :id"), {{QStringLiteral("id"), added.id}})
                     .toString(),
                 QStringLiteral("O'Neil & Oğulları"));
        // The dataName in the result is the same name that was stored in DATA_YOL.
        QCOMPARE(m_fx.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = '2027'")).toString(),
                 added.dataName);
        // The code is taken now.
        before = databaseFiles();
        // A code made only of digits clashes like any other once it is stored.
        refused({{QStringLiteral("FIRMA_KODU"), QStringLiteral("2027")}},
                QStringLiteral("2027 firma kodu başka bir firmada kullanılıyor."));
    }

    void missingTemplateSavesNothing()
    {
        const QString folder = m_fx.folder().databaseFolder();
        // Removing the template makes database creation fail during the save.
        QVERIFY(QFile::remove(data::CompanyFiles::templatePath(folder)));
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari w;
        w.show();
        ui::MessageRecorder messages;
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        w.editor(QStringLiteral("FIRMA_KODU"))->setText(QStringLiteral("YENI"));
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        // The message says the company was not saved, and the detail carries the cause.
        QCOMPARE(messages.last().text, QStringLiteral("Firmanın veri tabanı oluşturulamadı; firma kaydedilmedi."));
        QVERIFY(messages.last().detail.contains(QStringLiteral("Şablon veri tabanı bulunamadı")));
        // The failed save leaves the window in add mode, commits no row and leaves no partly
        // written file.
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::Add);
        QCOMPARE(committedCompanies(), 1);
        QCOMPARE(databaseFiles(), before);
        // Cancels the pending add before the window is destroyed.
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
    }

    // A company database whose adding was stopped before its row was committed
    // (here or in the transfer program) is gone once the window shows.
    void showRemovesWhatAStoppedAddLeft()
    {
        const QStringList before = databaseFiles();
        const QString name = QStringLiteral("2026_01_02_03");
        // Makes a real company database, as an add that was interrupted would have left it.
        const QString path = data::createCompanyDatabase(m_fx.folder().databaseFolder(), name, data::DbSettings::databasePassword());
        {
            // Through a connection of its own that closes when the block ends, record marks name
            // as unfinished. Showing the window must then remove both the file and that record.
            db::Database gone;
            gone.setFileName(m_fx.registry()->IBDatabase->fileName());
            gone.setPassword(data::DbSettings::databasePassword());
            gone.open();
            data::UnfinishedDatabase record(&gone, name);
        }
        ui::MessageRecorder messages;
        TFrm_Firma_Tanimlari w;
        w.show();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(databaseFiles(), before);
        // The cleanup happens without any message.
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(m_fx.committed(QStringLiteral("select count(*) from YARIM_VERI_TABANI")).toInt(), 0);
    }

    void changeKeepsTheDatabase()
    {
        const QString dataName = m_fx.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM")).toString();
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari w;
        w.show();
        ui::MessageRecorder messages;
        // cxButton2 starts a change of the current company row, filling the editors from it.
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::Change);
        QCOMPARE(w.editor(QStringLiteral("FIRMA_KODU"))->text(), QStringLiteral("DEMO"));
        QCOMPARE(w.editor(QStringLiteral("DATA_YOL"))->text(), dataName);
        w.editor(QStringLiteral("UNVANI"))->setText(QStringLiteral("Değişti A.Ş."));
        QTest::mouseClick(w.cxButton3, Qt::LeftButton); // its own code is not "in use"
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(m_fx.committed(QStringLiteral("select UNVANI from FIRMA_TANIM")).toString(), QStringLiteral("Değişti A.Ş."));
        // DATA_YOL is unchanged and no file was added or removed, so the company keeps its own
        // database.
        QCOMPARE(m_fx.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM")).toString(), dataName);
        QCOMPARE(databaseFiles(), before);
        // The signed-in company's row follows.
        QCOMPARE(m_fx.registry()->Tbl_Firmalar->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Değişti A.Ş."));
    }

    void noCompanyToChange()
    {
        // A committed delete of every company row, so there is no current row to change.
        m_fx.exec(QStringLiteral("delete from FIRMA_TANIM"));
        TFrm_Firma_Tanimlari w;
        w.show();
        ui::MessageRecorder messages;
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        // The change is refused with a message, and the window never enters change mode.
        QCOMPARE(messages.last().text, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
        QCOMPARE(w.mode(), TFrm_Firma_Tanimlari::Mode::None);
    }
};

QTEST_MAIN(TestFirmaTanimlari)
#include "tst_tfrm_firma_tanimlari.moc"
