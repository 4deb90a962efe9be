/*
 * Tests the recent-value list editor TFrm_Mru and the recent-value edit widget ui::RecentValueEdit
 * against list files in a temporary settings folder. TestTFrmMru points the program folder at a
 * QTemporaryDir once, then before each test empties the settings folder and resets the edit
 * position that forms share; a test writes a list file with writeList, opens the form for a list
 * number, drives Edit1 and the buttons with real mouse and key events, and checks the form's
 * entries or the bytes on disk. TestRecentValueEdit builds a window holding the edit and a second
 * line edit so the focus can leave, and checks how Enter, drop-down picks, focus loss and arrow
 * keys reorder the list and emit valueAccepted. Both classes run under one QApplication from the
 * custom main.
 */
#include "AppPaths.h"
#include "MessageRecorder.h"
#include "ModalWindows.h"
#include "Movements.h"
#include "RecentValueEdit.h"
#include "TFrm_Mru.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, so such a file compares equal to an
    // empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeList(int number, const QStringList &entries)
{
    // Writing and reading through ui::RecentList and the program's own file name keeps the test
    // files in the format the form itself loads and saves.
    ui::RecentList(entries).save(movements::recentListFile(number));
}

QStringList readList(int number)
{
    ui::RecentList list;
    list.load(movements::recentListFile(number));
    return list.entries();
}

// Key by key, also for letters the test library has no key code for.
void typeText(QWidget *widget, const QString &text)
{
    // Key_unknown with the character as text sends letters such as İ or ş that have no key code as
    // typed text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

using testsupport::whenModalShows;

class TestTFrmMru : public QObject
{
    Q_OBJECT

private:
    // The temporary folder lives as long as the test object; each open replaces m_form, and
    // cleanup destroys it after every test.
    QTemporaryDir m_dir;
    QString m_settings;
    std::unique_ptr<TFrm_Mru> m_form;

    // Shows the list editor on `number`, as the callers do after saving the file.
    TFrm_Mru *open(int number)
    {
        m_form = std::make_unique<TFrm_Mru>(number);
        m_form->show();
        // QVERIFY returns from the function and so cannot be used where a pointer is returned; a
        // warning is logged instead.
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qWarning("window not exposed");
        return m_form.get();
    }

    void click(const char *button)
    {
        auto *b = m_form->findChild<QPushButton *>(QString::fromLatin1(button));
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    void type(const QString &text)
    {
        // Clearing first makes Edit1 hold exactly the given text after the typing.
        m_form->Edit1->clear();
        typeText(m_form->Edit1, text);
    }

    void select(int row)
    {
        QListWidget *list = m_form->ListBox1;
        // The click lands on the middle of the row's rectangle in the viewport, as a user's would,
        // and exactly one row must end up selected.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCOMPARE(list->selectedItems().size(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        data::AppPaths::setProgramFolderForTests(m_dir.path());
        m_settings = data::AppPaths::settingsFolder();
    }

    void init()
    {
        // Removing and recreating the folder leaves no list file from an earlier test.
        QDir(m_settings).removeRecursively();
        QVERIFY(QDir().mkpath(m_settings));
        // The edit position outlives forms, so it is put back to its start value for every test.
        TFrm_Mru::resetEditPosition();
    }

    void cleanup() { m_form.reset(); }

    void listFiles_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file");
        QTest::newRow("1") << 1 << "Mru.ini";
        QTest::newRow("2") << 2 << "Mru_Birim.ini";
        QTest::newRow("3") << 3 << "Mru_Banka.ini";
        QTest::newRow("4") << 4 << "Mru_Sube.ini";
        QTest::newRow("5") << 5 << "Mru_Hesap_Sahibi.ini";
        QTest::newRow("6") << 6 << "Ozel_Alan1.ini";
        QTest::newRow("7") << 7 << "Ozel_Alan2.ini";
        QTest::newRow("8") << 8 << "Ozel_Alan3.ini";
        QTest::newRow("9") << 9 << "Cari_Ozel_Kod.ini";
        // Numbers 0 and 10 lie outside the nine lists and map to no file at all.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("10") << 10 << "";
    }

    void listFiles()
    {
        QFETCH(int, number);
        QFETCH(QString, file);
        // An empty file name in the data row stands for an expected null path.
        QCOMPARE(movements::recentListFile(number), file.isEmpty() ? QString() : m_settings + '/' + file);
    }

    void window()
    {
        open(3);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Otomatik Tamamlama : Ayarlar"));
        QCOMPARE(m_form->size(), QSize(385, 394));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        // Neither a close button nor a system menu is offered, so Kapat is the way to close the
        // window.
        QVERIFY(!(m_form->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
        const QList<QPair<const char *, QString>> buttons{
            {"btnYeni", "Yeni"}, {"btnGuncelle", "Güncelle"}, {"btnEkle", "Ekle"},
            {"btnDegistir", "Değiştir"}, {"btnSil", "Sil"}, {"btnKapat", "Kapat"}};
        for (const auto &[name, text] : buttons) {
            auto *b = m_form->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY2(b, name);
            QCOMPARE(b->text(), text);
            // Only Kapat is drawn bold.
            QCOMPARE(b->font().bold(), text == "Kapat");
        }
        QCOMPARE(m_form->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
        // Sorting stays off, so the list shows entries in file order.
        QVERIFY(!m_form->ListBox1->isSortingEnabled());
    }

    void ekleAppendsAndKapatWritesTheFile()
    {
        writeList(3, {"Akbank"});
        open(3);
        QCOMPARE(m_form->entries(), QStringList{"Akbank"});
        type("Ziraat");
        click("btnEkle");
        QCOMPARE(m_form->entries(), (QStringList{"Akbank", "Ziraat"}));
        // Ekle appends Edit1's text at the end and then empties Edit1.
        QVERIFY(m_form->Edit1->text().isEmpty());

        click("btnKapat");
        QVERIFY(!m_form->isVisible());
        // The file is written on Kapat, each line ending in CR LF, the last one included.
        QCOMPARE(readBytes(movements::recentListFile(3)), QByteArray("Akbank\r\nZiraat\r\n"));
    }

    void ekleKeepsTwinsAndSkipsEmptyText()
    {
        writeList(1, {});
        open(1);
        type("Kira");
        click("btnEkle");
        type("Kira");
        click("btnEkle");
        click("btnEkle"); // Edit1 is empty now
        // A duplicate is added again, while an empty Edit1 adds nothing.
        QCOMPARE(m_form->entries(), (QStringList{"Kira", "Kira"}));
    }

    void silThenDegistirReplacesTheEntryMovedUp()
    {
        writeList(2, {"Adet", "Kg", "Metre"});
        open(2);
        select(1);
        click("btnSil");
        QCOMPARE(m_form->entries(), (QStringList{"Adet", "Metre"}));
        // Removing row 1 ("Kg") sets the edit position to 1, so "Metre", now at index 1, is the
        // entry Değiştir replaces.
        QCOMPARE(TFrm_Mru::editPosition(), 1);
        type("Litre");
        click("btnDegistir");
        QCOMPARE(m_form->entries(), (QStringList{"Adet", "Litre"}));
        QVERIFY(m_form->Edit1->text().isEmpty());

        // Nothing stays selected, so a second "Sil" takes nothing along.
        click("btnSil");
        QCOMPARE(m_form->entries(), (QStringList{"Adet", "Litre"}));
    }

    void degistirAtProgramStartReplacesTheFirst()
    {
        writeList(4, {"Merkez", "Kadıköy"});
        open(4);
        type("Beşiktaş");
        click("btnDegistir");
        // After resetEditPosition the position is 0, so Değiştir with no selection replaces the
        // first entry.
        QCOMPARE(m_form->entries(), (QStringList{"Beşiktaş", "Kadıköy"}));
        click("btnKapat");
        QCOMPARE(readList(4), (QStringList{"Beşiktaş", "Kadıköy"}));
    }

    void guncelleThenDegistir()
    {
        writeList(5, {"Ali", "Veli", "Ayşe"});
        open(5);
        select(2);
        // Güncelle copies the selected entry, row 2, into Edit1, and Değiştir then writes Edit1
        // back at that index.
        click("btnGuncelle");
        QCOMPARE(m_form->Edit1->text(), QStringLiteral("Ayşe"));
        type("Ayşe Yılmaz");
        click("btnDegistir");
        QCOMPARE(m_form->entries(), (QStringList{"Ali", "Veli", "Ayşe Yılmaz"}));

        // An empty text gives an empty entry.
        click("btnDegistir");
        // Değiştir emptied Edit1, so a second Değiştir writes an empty entry at index 2.
        QCOMPARE(m_form->entries(), (QStringList{"Ali", "Veli", ""}));
    }

    void guncelleWithoutSelectionChangesNothing()
    {
        writeList(6, {"A", "B"});
        open(6);
        type("X");
        click("btnGuncelle");
        QCOMPARE(m_form->Edit1->text(), QStringLiteral("X"));
        click("btnDegistir");
        // After Güncelle with nothing selected, Değiştir leaves the list alone, unlike the
        // untouched start position.
        QCOMPARE(m_form->entries(), (QStringList{"A", "B"}));
    }

    // The position outlives the window and belongs to no list.
    void positionIsSharedAndMayBePastTheEnd()
    {
        writeList(7, {"a", "b", "c", "d"});
        open(7);
        // Güncelle on row 3 sets position 3, which the next two forms then use.
        select(3);
        click("btnGuncelle");
        click("btnKapat");

        writeList(8, {"p", "q", "r", "s", "t"});
        open(8);
        type("X");
        click("btnDegistir");
        // Position 3 from list 7 replaces "s", index 3 of list 8.
        QCOMPARE(m_form->entries(), (QStringList{"p", "q", "r", "X", "t"}));
        click("btnKapat");

        writeList(9, {"tek"});
        open(9);
        type("Y");
        click("btnDegistir");
        // List 9 has only index 0, so position 3 is past the end: nothing is replaced and Edit1
        // keeps its text.
        QCOMPARE(m_form->entries(), QStringList{"tek"});
        QCOMPARE(m_form->Edit1->text(), QStringLiteral("Y"));
    }

    void emptyListButtonsDoNothing()
    {
        writeList(1, {});
        open(1);
        click("btnGuncelle");
        click("btnSil");
        click("btnDegistir");
        QVERIFY(m_form->entries().isEmpty());
        // On an empty list Güncelle, Sil and Değiştir leave the position at its start value 0.
        QCOMPARE(TFrm_Mru::editPosition(), 0);
    }

    void yeniEmptiesEdit1()
    {
        writeList(1, {});
        open(1);
        type("X");
        // Moving the focus away first shows that Yeni itself gives Edit1 the focus.
        m_form->ListBox1->setFocus();
        click("btnYeni");
        QVERIFY(m_form->Edit1->text().isEmpty());
        QVERIFY(m_form->Edit1->hasFocus());
    }

    void numberOutsideTheListsWritesNothing_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("0") << 0;
        QTest::newRow("10") << 10;
        QTest::newRow("-1") << -1;
    }

    void numberOutsideTheListsWritesNothing()
    {
        QFETCH(int, number);
        writeList(1, {"Kira"});
        // For 0, 10 and -1 the form opens with no entries, and Ekle followed by Kapat still closes
        // it.
        open(number);
        QVERIFY(m_form->entries().isEmpty());
        type("Kira");
        click("btnEkle");
        click("btnKapat");
        QVERIFY(!m_form->isVisible());
        // Only Mru.ini, written by writeList, is in the folder, and its content is unchanged.
        QCOMPARE(QDir(m_settings).entryList(QDir::Files), QStringList{"Mru.ini"});
        QCOMPARE(readList(1), QStringList{"Kira"});
    }

    void encodingOfTheFileIsKept()
    {
        const QString file = movements::recentListFile(3);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with the UTF-8 byte order mark EF BB BF.
        f.write("\xEF\xBB\xBF" "Ziraat\r\n");
        f.close();
        open(3);
        type("İş Bankası");
        click("btnEkle");
        click("btnKapat");
        // The byte order mark is kept, and the new entry is written as UTF-8 with CR LF after the
        // old line.
        QCOMPARE(readBytes(file), QByteArray("\xEF\xBB\xBF" "Ziraat\r\n" "\xC4\xB0\xC5\x9F Bankas\xC4\xB1\r\n"));
    }

    void unwritableFileKeepsTheWindowOpen()
    {
        const QString file = movements::recentListFile(3);
        // A folder at the file's path makes saving fail.
        QVERIFY(QDir().mkpath(file)); // a folder where the file should be
        ui::MessageRecorder recorder;
        open(3);
        type("Ziraat");
        click("btnEkle");
        click("btnKapat");
        // A failed save leaves the form open and shows one error message naming the file.
        QVERIFY(m_form->isVisible());
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Error);
        QVERIFY(recorder.last().text.contains("Mru_Banka.ini"));

        QVERIFY(QDir(file).removeRecursively());
        // Once the folder is gone, Kapat saves the list and closes the form.
        click("btnKapat");
        QVERIFY(!m_form->isVisible());
        QCOMPARE(readList(3), QStringList{"Ziraat"});
    }

    void openRecentListEditorIsModal()
    {
        writeList(2, {"Adet"});
        bool sawWindow = false;
        // The callback runs once the modal form shows; it checks the loaded entries, adds "Kutu"
        // through Edit1 and the Ekle button, then closes the form so openRecentListEditor returns.
        whenModalShows([&](QWidget *modal) {
            auto *form = qobject_cast<TFrm_Mru *>(modal);
            sawWindow = form && form->entries() == QStringList{"Adet"};
            if (form) {
                form->Edit1->setText("Kutu");
                form->btnEkle->click();
            }
            modal->close();
        });
        movements::openRecentListEditor(2);
        QVERIFY(sawWindow);
        // The file holds the added entry after the modal form has closed.
        QCOMPARE(readList(2), (QStringList{"Adet", "Kutu"}));
    }

    // The ellipsis button's steps: the editor's unsaved values reach the list
    // editor, and what was edited there comes back into the editor.
    void editRecentListRoundTrip()
    {
        writeList(6, {"eski"});
        ui::RecentValueEdit edit;
        edit.loadFromFile(movements::recentListFile(6));
        // acceptValue puts "yeni" in front of the loaded "eski" in the edit only, so the list
        // editor seeing both shows those values were passed on.
        edit.acceptValue("yeni");
        QStringList seen;
        whenModalShows([&](QWidget *modal) {
            auto *form = qobject_cast<TFrm_Mru *>(modal);
            if (form) {
                seen = form->entries();
                form->ListBox1->setCurrentRow(1);
                // Row 1 is "eski", so only "yeni" is left in the list.
                form->btnSil->click();
            }
            modal->close();
        });
        bool refreshed = false;
        // The last argument is called after the list editor closes, and the edit's list and combo
        // box then hold what was left there.
        movements::editRecentList(&edit, 6, nullptr, [&] { refreshed = true; });
        QCOMPARE(seen, (QStringList{"yeni", "eski"}));
        QVERIFY(refreshed);
        QCOMPARE(edit.list().entries(), QStringList{"yeni"});
        QCOMPARE(edit.comboBox()->count(), 1);
    }
};

// The recent-value editor, driven by keys and clicks.
class TestRecentValueEdit : public QObject
{
    Q_OBJECT

private:
    // The window owns the edit and the line edit through its layout; m_edit and m_other only point
    // at them and die with it in cleanup.
    std::unique_ptr<QWidget> m_window;
    ui::RecentValueEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;

    // Keys go where the user's keys go: to the combo box, which has the focus.
    QWidget *keys() const { return m_edit->comboBox(); }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_edit = new ui::RecentValueEdit;
        m_other = new QLineEdit;
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        // Every test starts from these three entries in this order.
        m_edit->setList(ui::RecentList(QStringList{"Akbank", "Ziraat", "Vakıf"}));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_edit->setFocus();
    }

    void cleanup() { m_window.reset(); }

    void enterAccepts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // Matching ignores case, Turkish İ included: the stored entry moves to the front with its
        // stored spelling.
        QTest::newRow("other case of a stored entry") << "ZİRAAT" << QStringList{"Ziraat", "Akbank", "Vakıf"};
        QTest::newRow("first entry") << "akbank" << QStringList{"Akbank", "Ziraat", "Vakıf"};
        QTest::newRow("new value") << "Halkbank" << QStringList{"Halkbank", "Akbank", "Ziraat", "Vakıf"};
        // An empty text adds nothing but still emits valueAccepted once, with an empty value.
        QTest::newRow("empty") << "" << QStringList{"Akbank", "Ziraat", "Vakıf"};
    }

    void enterAccepts()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QSignalSpy accepted(m_edit, &ui::RecentValueEdit::valueAccepted);
        typeText(keys(), typed);
        QTest::keyClick(keys(), Qt::Key_Return);

        QCOMPARE(m_edit->list().entries(), after);
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().first().toString(), typed);
        // The text stays as typed, whatever entry it matched.
        QCOMPARE(m_edit->text(), typed);
        QStringList dropDown;
        for (int i = 0; i < m_edit->comboBox()->count(); ++i)
            dropDown << m_edit->comboBox()->itemText(i);
        // The combo box items mirror the list order after each accept.
        QCOMPARE(dropDown, after);
    }

    void pickFromTheDropDown()
    {
        QSignalSpy accepted(m_edit, &ui::RecentValueEdit::valueAccepted);
        QComboBox *combo = m_edit->comboBox();
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        // Row 2 is "Vakıf"; Return in the popup view accepts it, moves it to the front and emits
        // once.
        combo->view()->setCurrentIndex(combo->model()->index(2, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);

        QCOMPARE(m_edit->text(), QStringLiteral("Vakıf"));
        QCOMPARE(m_edit->list().entries(), (QStringList{"Vakıf", "Akbank", "Ziraat"}));
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().first().toString(), QStringLiteral("Vakıf"));
    }

    void leavingAcceptsOnlyAChangedText()
    {
        QSignalSpy accepted(m_edit, &ui::RecentValueEdit::valueAccepted);
        // A text set through setText counts as unchanged, so losing the focus accepts nothing.
        m_edit->setText("Ziraat");
        m_other->setFocus();
        QCOMPARE(accepted.size(), 0);
        QCOMPARE(m_edit->list().entries(), (QStringList{"Akbank", "Ziraat", "Vakıf"}));

        m_edit->setFocus();
        m_edit->setText(QString());
        typeText(keys(), "Denizbank");
        // Typed text followed by Tab moves the focus away, and that accepts the text and puts it
        // first.
        QTest::keyClick(keys(), Qt::Key_Tab);
        QVERIFY(!m_edit->comboBox()->hasFocus());
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().first().toString(), QStringLiteral("Denizbank"));
        QCOMPARE(m_edit->list().entries(), (QStringList{"Denizbank", "Akbank", "Ziraat", "Vakıf"}));
    }

    // Stepping through the closed drop-down only shows entries; leaving
    // accepts the one stepped onto.
    void arrowKeysDoNotReorder()
    {
        QSignalSpy accepted(m_edit, &ui::RecentValueEdit::valueAccepted);
        QTest::keyClick(keys(), Qt::Key_Down);
        QTest::keyClick(keys(), Qt::Key_Down);
        QTest::keyClick(keys(), Qt::Key_Down);
        // The Down keys only show "Vakıf", emitting nothing and leaving the order as it was.
        QCOMPARE(m_edit->text(), QStringLiteral("Vakıf"));
        QCOMPARE(accepted.size(), 0);
        QCOMPARE(m_edit->list().entries(), (QStringList{"Akbank", "Ziraat", "Vakıf"}));

        m_other->setFocus();
        // Losing the focus accepts the shown entry and moves it to the front.
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(m_edit->list().entries(), (QStringList{"Vakıf", "Akbank", "Ziraat"}));
    }

    void readOnlyListOnlyOffers()
    {
        m_edit->setListReadOnly(true);
        QSignalSpy accepted(m_edit, &ui::RecentValueEdit::valueAccepted);
        QSignalSpy ellipsis(m_edit, &ui::RecentValueEdit::ellipsisClicked);
        typeText(keys(), "Halkbank");
        QTest::keyClick(keys(), Qt::Key_Return);
        QTest::mouseClick(m_edit->ellipsisButton(), Qt::LeftButton);

        // With a read-only list Enter still emits valueAccepted but leaves the list unchanged, and
        // the ellipsis button emits nothing.
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(ellipsis.size(), 0);
        QCOMPARE(m_edit->list().entries(), (QStringList{"Akbank", "Ziraat", "Vakıf"}));

        m_edit->setListReadOnly(false);
        QTest::mouseClick(m_edit->ellipsisButton(), Qt::LeftButton);
        // Turning read-only off makes the ellipsis button emit ellipsisClicked again.
        QCOMPARE(ellipsis.size(), 1);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Each object lives in its own block, so it is destroyed before the next class runs; OR-ing
    // the results of qExec leaves status nonzero if either class had a failure.
    int status = 0;
    {
        TestTFrmMru t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestRecentValueEdit t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_tfrm_mru.moc"
