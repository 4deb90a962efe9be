// The "Çıktı Tasarla" window: it starts in the template folder beside the
// program, lists only templates, follows the folder tree to other folders,
// and opens the designer on the file chosen (or on what the engine holds).
#include "AppPaths.h"
#include "MessageRecorder.h"
#include "ReportDesigner.h"
#include "ReportTemplate.h"
#include "TFRMTANIMLIRAPOR.h"
#include "TFrm_DataModule_Rapor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList listed(const TFRMTANIMLIRAPOR &window)
{
    QStringList names;
    for (int row = 0; row < window.FileListBox1->count(); ++row)
        names << window.FileListBox1->item(row)->text();
    return names;
}

} // namespace

class TstTfrmTanimliRapor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TFrm_DataModule_Rapor> m_reports;
    QStringList m_designed; // paths the designer was opened on

    QString rapor() const { return m_dir.filePath(QStringLiteral("Rapor")); }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(rapor());
        QDir().mkpath(m_dir.filePath(QStringLiteral("Baska")));
        data::AppPaths::setProgramFolderForTests(m_dir.path());
        const QByteArray xml = report::toXml(report::ReportTemplate::emptyReport());
        writeFile(rapor() + QStringLiteral("/Zarf.fr3"), xml);
        writeFile(rapor() + QStringLiteral("/Cari_Ekstre.fr3"), xml);
        writeFile(rapor() + QStringLiteral("/notlar.txt"), "not a template");
        writeFile(m_dir.filePath(QStringLiteral("Baska/Ozel.fr3")), xml);
        m_reports = std::make_unique<TFrm_DataModule_Rapor>();
        m_designed.clear();
        reporting::designReport = [this](const QString &path, QWidget *) { m_designed << path; };
    }

    void cleanup()
    {
        reporting::designReport = nullptr;
        m_reports.reset();
    }

    void startsInTheTemplateFolderWithTheFirstFileChosen()
    {
        TFRMTANIMLIRAPOR window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Çıktı Tasarla"));
        QCOMPARE(window.size(), QSize(441, 471));
        QCOMPARE(window.currentFolder(), QDir(rapor()).absolutePath());
        QCOMPARE(window.Label1->text(), QDir::toNativeSeparators(QDir(rapor()).absolutePath()));
        QCOMPARE(listed(window), (QStringList{"Cari_Ekstre.fr3", "Zarf.fr3"}));
        QCOMPARE(window.selectedFile(), QDir(rapor()).absoluteFilePath(QStringLiteral("Cari_Ekstre.fr3")));
        QVERIFY(window.btnKapat->font().bold());
    }

    void designsTheChosenFile()
    {
        TFRMTANIMLIRAPOR window;
        window.FileListBox1->setCurrentRow(1);
        window.btnTasarla->click();
        const QString zarf = QDir(rapor()).absoluteFilePath(QStringLiteral("Zarf.fr3"));
        QCOMPARE(m_designed, QStringList{zarf});
        QCOMPARE(m_reports->frxReport1->fileName(), zarf);
        QVERIFY(m_reports->frxReport1->hasTemplate());
    }

    // The folder tree moves the list to another folder, whose templates open too.
    void browsesToAnotherFolder()
    {
        TFRMTANIMLIRAPOR window;
        // The template folder's branch is open down to it, its neighbours listed.
        const QList<QTreeWidgetItem *> found =
            window.DirectoryListBox1->findItems(QStringLiteral("Baska"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QVERIFY(window.DirectoryListBox1->currentItem()->parent()->isExpanded());
        window.DirectoryListBox1->setCurrentItem(found[0]);
        QCOMPARE(listed(window), QStringList{"Ozel.fr3"});
        QVERIFY(window.Label1->text().endsWith(QStringLiteral("Baska")));
        window.btnTasarla->click();
        QCOMPARE(m_designed, QStringList{QDir(m_dir.path()).absoluteFilePath(QStringLiteral("Baska/Ozel.fr3"))});
    }

    // With no template in the folder the designer opens on what the engine
    // holds; the designer starts a report that could not be loaded from the
    // empty one.
    void anEmptyFolderDesignsWhatTheEngineHolds()
    {
        QVERIFY(!m_reports->frxReport1->loadFromFile(rapor() + QStringLiteral("/Eksik.fr3")));
        TFRMTANIMLIRAPOR window;
        QDir().mkpath(m_dir.filePath(QStringLiteral("Bos")));
        window.setFolder(m_dir.filePath(QStringLiteral("Bos")));
        QVERIFY(listed(window).isEmpty());
        QVERIFY(window.selectedFile().isEmpty());
        window.btnTasarla->click();
        QCOMPARE(m_designed, QStringList{rapor() + QStringLiteral("/Eksik.fr3")});
    }

    // A chosen template that cannot be read opens the designer with a message
    // naming the file and the reason, and "Kaydet" does not write over it
    // unless the user agrees: here "Hayır" and a cancelled "Farklı Kaydet".
    void anUnreadableTemplateIsNamedAndKept()
    {
        const QString path = QDir(rapor()).absoluteFilePath(QStringLiteral("Bozuk.fr3"));
        const QByteArray foreign("PK\x03\x04 başka bir biçimde kaydedilmiş şablon");
        writeFile(path, foreign);
        reporting::designReport = reporting::openReportDesigner;
        report::ReportDesigner::saveAsChooser = [] { return QString(); };
        report::ReportDesigner::closeQuestion = [] { return QMessageBox::No; };
        ui::MessageRecorder recorder;
        bool designed = false;
        QTimer::singleShot(0, [&] {
            auto *designer = qobject_cast<report::ReportDesigner *>(QApplication::activeModalWidget());
            QVERIFY(designer);
            designed = true;
            QTRY_COMPARE(recorder.messages().size(), 1);
            designer->document()->setBandHeight(report::BandRef::data(0, {0}), 7);
            recorder.queueAnswer(ui::MsgAnswer::No);
            designer->action(QStringLiteral("Kaydet"))->trigger();
            designer->reject();
        });
        TFRMTANIMLIRAPOR window;
        window.FileListBox1->setCurrentRow(0);
        QCOMPARE(window.selectedFile(), path);
        window.btnTasarla->click();
        report::ReportDesigner::saveAsChooser = nullptr;
        report::ReportDesigner::closeQuestion = nullptr;
        QVERIFY(designed);
        QCOMPARE(recorder.messages().size(), 2);
        const QString opened = recorder.messages()[0].text;
        QVERIFY2(opened.contains(QDir::toNativeSeparators(path)) && opened.contains(QStringLiteral("okunamadı")),
                 qPrintable(opened));
        QCOMPARE(recorder.messages()[1].buttons, ui::MsgButtons::YesNo);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), foreign);
    }

    // Installed, the shipped templates are listed; one the user changes is saved among his own
    // templates, the shipped file untouched, and from then on his copy is the one designed.
    void anInstalledTemplateIsSavedAmongTheUsersOwn()
    {
        const QString shipped = m_dir.filePath(QStringLiteral("usr/share/mirdane/Rapor"));
        QDir().mkpath(shipped);
        QDir().mkpath(m_dir.filePath(QStringLiteral("usr/bin")));
        const QByteArray original = report::toXml(report::ReportTemplate::emptyReport());
        writeFile(shipped + QStringLiteral("/Zarf.fr3"), original);
        data::AppPaths::setProgramFolderForTests(m_dir.filePath(QStringLiteral("usr/bin")));
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/.local/share")).toUtf8());
        const QString changed = m_dir.filePath(QStringLiteral("home/.local/share/Mirdane/Rapor/Zarf.fr3"));

        reporting::designReport = reporting::openReportDesigner;
        report::ReportDesigner::closeQuestion = [] { return QMessageBox::No; };
        QTimer::singleShot(0, [] {
            auto *designer = qobject_cast<report::ReportDesigner *>(QApplication::activeModalWidget());
            QVERIFY(designer);
            designer->document()->setBandHeight(report::BandRef::data(0, {0}), 7);
            designer->action(QStringLiteral("Kaydet"))->trigger();
            designer->reject();
        });
        {
            TFRMTANIMLIRAPOR window;
            QCOMPARE(window.currentFolder(), QDir(shipped).absolutePath());
            QCOMPARE(listed(window), QStringList{"Zarf.fr3"});
            window.btnTasarla->click();
        }
        report::ReportDesigner::closeQuestion = nullptr;
        QVERIFY(QFile::exists(changed));
        QFile file(shipped + QStringLiteral("/Zarf.fr3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);

        reporting::designReport = [this](const QString &path, QWidget *) { m_designed << path; };
        TFRMTANIMLIRAPOR window;
        window.btnTasarla->click();
        QCOMPARE(m_designed, QStringList{changed});
        QCOMPARE(TFrm_DataModule_Rapor::templatePath(QStringLiteral("Zarf.fr3")), changed);
        qputenv("XDG_DATA_HOME", dataHome);
    }
};

QTEST_MAIN(TstTfrmTanimliRapor)
#include "tst_tfrmtanimlirapor.moc"
