// The "Toplu Belge Oluştur" window on a small company: the accounts chosen on
// the window get one PDF each in the chosen folder, the folder is remembered,
// "Vazgeç" (or closing the window) during the run stops after the file being
// written, and a folder that cannot take files is told before anything runs.
#include "BatchCompany.h"
#include "CompanyFixture.h"
#include "ModalWindows.h"
#include "TempDatabase.h"

#include "Db.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "Schema.h"
#include "SheetReader.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_DataModule_Rapor.h"
#include "TFrm_Toplu_Belge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace reporting;

namespace {

// Drives the batch-document window through its public widgets against a freshly filled company,
// then checks the PDFs, the liste.xlsx index, the status text and the remembered folder it leaves
// behind. initTestCase builds the company fixture and a registry template once. init runs before
// every test: it resets and refills the company, copies the .fr3 report files into the program's
// Rapor folder and opens a new registry holding one company, so each test starts from the same
// data. Each test reads the message recorder to see what the window told the user. The constants
// are the expected file names: account code, a space, the title, then ".pdf", so a title ending in
// a period gives "..pdf".
const QString kYildiz = QStringLiteral("120.01.001 Yıldız Gıda San. ve Tic. Ltd. Şti..pdf");
const QString kOzturk = QStringLiteral("120.01.002 Öztürk Yapı Malzemeleri.pdf");
const QString kBos = QStringLiteral("120.01.003 Boş Hesap.pdf");
const QString kIsik = QStringLiteral("320.01.001 Işık Ambalaj A.Ş..pdf");
const QString kAB = QStringLiteral("320.01.002 A_B_ Ltd_.pdf");

// Selects the entry whose item data equals value; the window's combos are matched by the enum
// value stored as data, not by their text. A value with no entry records a failure and leaves the
// combo unchanged.
void chooseData(QComboBox *box, int value)
{
    const int index = box->findData(value);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
}

// With MIRDANE_SCREENSHOTS naming a folder, the window (and a file it wrote)
// is kept there for a look.
void keepForLook(QWidget *w, const QString &name, const QString &file = QString())
{
    const QString folder = qEnvironmentVariable("MIRDANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    if (!file.isEmpty()) {
        // The copy takes the screenshot's name and the written file's suffix, e.g. name
        // toplu_belge_x and file a.pdf give toplu_belge_x.pdf. Any earlier copy is removed first
        // because QFile::copy does not overwrite an existing file.
        const QString copy = folder + u'/' + name + u'.' + QFileInfo(file).suffix();
        QFile::remove(copy);
        QFile::copy(file, copy);
    }
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestTFrmTopluBelge : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase and kept across tests; init resets and refills it rather than
    // rebuilding it.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Built once from the registry schema; each test copies it into a new folder, so rows inserted
    // in one test do not reach the next.
    std::unique_ptr<testsupport::TemplateDatabase> m_registryTemplate;
    std::unique_ptr<QTemporaryDir> m_registryDir;
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
    std::unique_ptr<TFrm_DataModule_Rapor> m_reports;
    // A new output folder for each test, deleted with its contents when cleanup resets it.
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<ui::MessageRecorder> m_messages;
    TFrm_DataModule *dm() const { return m_company->module(); }

    void fillCompany() { testsupport::fillBatchCompany(*m_company); }

    // Returns only file names, sorted by name, so the expected lists in the tests must be written
    // in that order.
    QStringList files(const QString &folder, const QString &pattern = QStringLiteral("*.pdf")) const
    {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }

    QString rememberedFolder() const
    {
        // Reads the value from the same settings file the window uses, through its settingsPath(),
        // under section "Toplu Belge" and key "Klasor".
        return ui::IniFile(TFrm_Toplu_Belge::settingsPath()).readString(QStringLiteral("Toplu Belge"), QStringLiteral("Klasor"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        m_registryTemplate = std::make_unique<testsupport::TemplateDatabase>(data::registrySchemaSql());
    }

    void init()
    {
        m_registry.reset();
        m_company->reset();
        fillCompany();
        // The window finds its report templates under the company's program folder. Any copy that
        // fails, including one whose target already exists, fails init.
        const QString rapor = m_company->programFolder() + QStringLiteral("/Rapor");
        QDir().mkpath(rapor);
        for (const QString &file : QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files))
            QVERIFY(QFile::copy(QStringLiteral(RAPOR_DIR "/") + file, rapor + u'/' + file));
        // The signed-in company: the current row of the registry's companies.
        m_registryDir = std::make_unique<QTemporaryDir>();
        m_registryTemplate->copyTo(m_registryDir->path(), QStringLiteral("FIRMA.FDB"));
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_registry->openRegistry(m_registryDir->path());
        // The insert comes before Tbl_Firmalar is opened, so the opened table already holds this
        // company as its row.
        db::Query::exec(m_registry->IBTransaction,
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI) values (1, '001', 'Ege Ticaret')"));
        m_registry->Tbl_Firmalar->open();
        m_reports = std::make_unique<TFrm_DataModule_Rapor>();
        m_out = std::make_unique<QTemporaryDir>();
        m_messages = std::make_unique<ui::MessageRecorder>();
    }

    void cleanup()
    {
        m_messages.reset();
        m_reports.reset();
        m_registry.reset();
        m_out.reset();
    }

    // The accounts the window is set to get one file each, an index beside
    // them, and the folder is remembered for the next time.
    void writesTheChosenAccounts_data()
    {
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<bool>("groupScope");
        QTest::addColumn<bool>("subGroups");
        QTest::addColumn<int>("balance");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("summary");
        using B = AccountSelection::Balance;
        // Kinds and balances are passed as ints so chooseData can match them against the combo's
        // item data.
        const int statement = int(BatchDocument::Statement);
        const int letter = int(BatchDocument::ReconciliationCarriedOver);
        // The carried-over letter goes to an account without movements too; the statement does not.
        QTest::newRow("group without sub-groups")
            << QVariant(1) << true << false << int(B::Any) << letter << QStringList{kYildiz, kBos} << "2 belge yazıldı.";
        // The same group with sub-groups reaches Yıldız, Öztürk and Boş. The statement skips Boş
        // because it has no movements, so the summary reads 2 written and 1 skipped.
        QTest::newRow("group with sub-groups")
            << QVariant(1) << true << true << int(B::Any) << statement << QStringList{kYildiz, kOzturk}
            << "2 belge yazıldı. Hareketi olmayan 1 cari atlandı.";
        // With scope set to all accounts, the group passed in does not narrow anything; the letter
        // reaches all five accounts, including Boş.
        QTest::newRow("all accounts") << QVariant(1) << false << true << int(B::Any) << letter
                                      << QStringList{kYildiz, kOzturk, kBos, kIsik, kAB} << "5 belge yazıldı.";
        // With no group, the group scope starts unchecked and disabled; creditors across all
        // accounts are the two 320 accounts.
        QTest::newRow("all creditors") << QVariant() << false << false << int(B::Creditors) << statement
                                       << QStringList{kIsik, kAB} << "2 belge yazıldı.";
        // Non-zero balance drops Boş from group 1 and its sub-groups, leaving Yıldız and Öztürk.
        QTest::newRow("non-zero balance of a group") << QVariant(1) << true << true << int(B::NonZero) << letter
                                                     << QStringList{kYildiz, kOzturk} << "2 belge yazıldı.";
        QTest::newRow("debtors of all") << QVariant(2) << false << false << int(B::Debtors) << statement
                                        << QStringList{kYildiz, kOzturk} << "2 belge yazıldı.";
    }

    void writesTheChosenAccounts()
    {
        QFETCH(QVariant, group);
        QFETCH(bool, groupScope);
        QFETCH(bool, subGroups);
        QFETCH(int, balance);
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        QFETCH(QString, summary);
        const QString folder = m_out->path() + QStringLiteral("/Ekstreler");
        TFrm_Toplu_Belge w(group);
        w.show();
        // The group scope is checked and enabled only when the window gets a group, and
        // Alt_Gruplar is enabled only while that scope is chosen.
        QCOMPARE(w.Kapsam_Grup->isChecked(), !group.isNull());
        QCOMPARE(w.Kapsam_Grup->isEnabled(), !group.isNull());
        (groupScope ? w.Kapsam_Grup : w.Kapsam_Tumu)->setChecked(true);
        QCOMPARE(w.Alt_Gruplar->isEnabled(), groupScope);
        w.Alt_Gruplar->setChecked(subGroups);
        chooseData(w.Bakiye, balance);
        chooseData(w.Belge, kind);
        // The period fields are enabled only for kinds that need a period. The dates are typed in
        // every row, so kinds without a period must ignore them.
        QCOMPARE(w.Baslangic->isEnabled(), batchDocumentNeedsPeriod(BatchDocument(kind)));
        w.Baslangic->setText(QStringLiteral("01.02.2025"));
        w.Bitis->setText(QStringLiteral("31.03.2025"));
        w.Klasor->setText(QDir::toNativeSeparators(folder));
        // The click returns only after the run has ended: the checks that follow expect
        // isRunning() to be false and all files written.
        QTest::mouseClick(w.Olustur, Qt::LeftButton);

        // Any recorded message means the run was refused or failed; its text and detail go into
        // the failure report.
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->last().text + u' ' + m_messages->last().detail));
        QVERIFY(!w.isRunning());
        QVERIFY(w.isVisible());
        QCOMPARE(files(folder), expected);
        QCOMPARE(files(folder, QStringLiteral("*.xlsx")), QStringList{QStringLiteral("liste.xlsx")});
        // The index has one row more than there are documents, e.g. two PDFs give three rows.
        QCOMPARE(sheet::readWorksheet(folder + QStringLiteral("/liste.xlsx")).rowCount(), expected.size() + 1);
        QCOMPARE(w.Durum->text(), summary);
        QCOMPARE(w.Ilerleme->value(), w.Ilerleme->maximum());
        QVERIFY(w.Olustur->isEnabled() && w.Klasor->isEnabled());
        // The folder is stored as typed, in native separators, and only after a successful run;
        // refusedBeforeAnythingRuns expects nothing to be stored.
        QCOMPARE(rememberedFolder(), QDir::toNativeSeparators(folder));
        keepForLook(&w, QStringLiteral("toplu_belge_%1").arg(QTest::currentDataTag()).replace(u' ', u'_'),
                    folder + u'/' + expected.first());

        // The next window starts in the folder used last.
        TFrm_Toplu_Belge next(group);
        QCOMPARE(next.Klasor->text(), QDir::toNativeSeparators(folder));
    }

    // A selection that no account meets is told; nothing is written.
    void emptySelectionIsTold()
    {
        TFrm_Toplu_Belge w(3);
        // The window names the group it works on.
        QCOMPARE(w.Kapsam_Grup->text(), QStringLiteral("Seçili grubun carileri: İzmir"));
        // Group 3 without its sub-groups has no creditor, so the window reports one message.
        // QDir::isEmpty then shows that neither a PDF nor liste.xlsx was created.
        w.Alt_Gruplar->setChecked(false);
        chooseData(w.Bakiye, int(AccountSelection::Balance::Creditors));
        w.Klasor->setText(m_out->path());
        QTest::mouseClick(w.Olustur, Qt::LeftButton);
        QCOMPARE(m_messages->messages().size(), 1);
        QCOMPARE(m_messages->last().text, QStringLiteral("Seçime uyan cari bulunamadı."));
        QVERIFY(QDir(m_out->path()).isEmpty());
    }

    // "Vazgeç", closing the window or Esc while the documents are written
    // stops before the next account: the accounts laid out so far are
    // written whole, the finished files and their index stay, and the window
    // stays open with its settings for another run.
    void stopDuringTheRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Vazgeç") << "button";
        QTest::newRow("window closed") << "close";
        QTest::newRow("Esc") << "escape";
    }

    void stopDuringTheRun()
    {
        QFETCH(QString, how);
        // Brace initialisation: w(QVariant()) would declare a function instead of a window.
        TFrm_Toplu_Belge w{QVariant()};
        w.show();
        // The window must be exposed so that the close request and the Esc key reach a visible
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Klasor->setText(m_out->path());
        // Non-zero balance over all accounts gives four accounts, hence the "3 / 4" status.
        chooseData(w.Bakiye, int(AccountSelection::Balance::NonZero));
        QString shownDuringRun;
        // The handler fires when progress reaches 2, i.e. after two accounts are done and while
        // the status already names the third. It asks for the stop from inside the run.
        connect(w.Ilerleme, &QProgressBar::valueChanged, &w, [&](int done) {
            if (done != 2)
                return;
            shownDuringRun = w.Durum->text();
            keepForLook(&w, QStringLiteral("toplu_belge_calisirken"));
            QVERIFY(w.isRunning() && !w.Olustur->isEnabled() && w.Vazgec->isEnabled());
            if (how == QLatin1String("button"))
                QTest::mouseClick(w.Vazgec, Qt::LeftButton);
            else if (how == QLatin1String("close"))
                QVERIFY(!w.close());
            else
                QTest::keyClick(&w, Qt::Key_Escape);
        });
        QTest::mouseClick(w.Olustur, Qt::LeftButton);

        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->last().text));
        QCOMPARE(shownDuringRun, QStringLiteral("3 / 4  320.01.001 Işık Ambalaj A.Ş."));
        QVERIFY(w.lastResult().stopped);
        // The third account named in the status is not written: only the two finished PDFs remain.
        QCOMPARE(files(m_out->path()), (QStringList{kYildiz, kOzturk}));
        QCOMPARE(files(m_out->path(), QStringLiteral("*.part")), QStringList());
        // The index holds three rows for the two documents written before the stop.
        QCOMPARE(sheet::readWorksheet(m_out->path() + QStringLiteral("/liste.xlsx")).rowCount(), 3);
        QCOMPARE(w.Durum->text(), QStringLiteral("Durduruldu; 2 belge yazıldı."));
        QVERIFY(w.isVisible());
        QVERIFY(!w.isRunning() && w.Olustur->isEnabled());

        // Once stopped, "Vazgeç" closes the window.
        QTest::mouseClick(w.Vazgec, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // What cannot run is told before anything is written or remembered,
    // and the field to fix takes the keyboard.
    void refusedBeforeAnythingRuns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const int statement = int(BatchDocument::Statement);
        const int carried = int(BatchDocument::StatementCarriedOver);
        // "dosya" is a plain file made by the test, so a folder beneath it cannot be created, and
        // "dosya" itself is not a folder.
        QTest::newRow("under a file") << statement << "" << "dosya/alt" << "klasörü oluşturulamadı" << "Klasor";
        QTest::newRow("a file") << statement << "" << "dosya" << "bir klasör değil" << "Klasor";
        // Absolute paths are used as given; the others are placed under the output folder.
        QTest::newRow("system folder") << statement << "" << "/proc" << "klasörüne yazılamıyor" << "Klasor";
        QTest::newRow("no folder") << statement << "" << "" << "klasörü seçin" << "Klasor";
        QTest::newRow("period backwards") << carried << "01.04.2025" << "belgeler"
                                          << "başlangıç tarihi bitiş tarihinden sonra olamaz" << "Baslangic";
        // An empty message means only the single message and the focus are checked, not the text.
        QTest::newRow("bad date") << carried << "31.02.2025" << "belgeler" << "" << "Baslangic";
    }

    void refusedBeforeAnythingRuns()
    {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Creates the empty plain file "dosya" that the folder rows refer to.
        QFile(m_out->path() + QStringLiteral("/dosya")).open(QIODevice::WriteOnly);
        if (!folder.isEmpty() && !folder.startsWith(u'/'))
            folder = m_out->path() + u'/' + folder;
        TFrm_Toplu_Belge w{QVariant()};
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        chooseData(w.Belge, kind);
        if (!from.isEmpty())
            w.Baslangic->setText(from);
        w.Bitis->setText(QStringLiteral("31.03.2025"));
        w.Klasor->setText(folder);
        // Focus starts on Olustur, so the last check shows that the window moved focus to the
        // field at fault.
        w.Olustur->setFocus();
        bool ran = false;
        // Any change to the progress bar means a run started, which a refused request must not do.
        connect(w.Ilerleme, &QProgressBar::valueChanged, &w, [&ran] { ran = true; });
        QTest::mouseClick(w.Olustur, Qt::LeftButton);

        QCOMPARE(m_messages->messages().size(), 1);
        if (!message.isEmpty())
            QVERIFY2(m_messages->last().text.contains(message), qPrintable(m_messages->last().text));
        QVERIFY(!ran && !w.isRunning());
        QCOMPARE(w.Ilerleme->value(), 0);
        QVERIFY(w.lastResult().files.isEmpty());
        // The output folder still holds only "dosya": no document, no index and no "belgeler"
        // folder was created.
        QCOMPARE(files(m_out->path(), QStringLiteral("*")), QStringList{QStringLiteral("dosya")});
        QCOMPARE(QFileInfo::exists(m_out->path() + QStringLiteral("/belgeler")), false);
        QCOMPARE(rememberedFolder(), QString());
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget *>(focus));
    }

    // The accounts page opens the window on the group focused in its tree.
    void opensOnTheFocusedGroup()
    {
        dm()->Tbl_Cari_Grup_Liste->open();
        // Moves the group list to PR_ID 2, the group the accounts page is expected to hand to the
        // window.
        QVERIFY(dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 2));
        bool checked = false;
        // The callback checks the modal window once it shows, then clicks Vazgeç so that
        // openBatchDocuments can return.
        testsupport::whenModalShows<TFrm_Toplu_Belge>([&checked](TFrm_Toplu_Belge *w) {
            checked = w->windowTitle() == QStringLiteral("Toplu Belge Oluştur") && w->Kapsam_Grup->isChecked()
                      && w->Kapsam_Grup->isEnabled() && w->Alt_Gruplar->isChecked();
            w->Vazgec->click();
        });
        openBatchDocuments();
        QVERIFY(checked);
    }
};

// Generates main() for this test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestTFrmTopluBelge)
#include "tst_tfrm_toplu_belge.moc"
