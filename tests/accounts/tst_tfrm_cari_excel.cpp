// Account import from a spreadsheet on a real company database, with the
// committed samples (tests/platform/sheet/samples) and sheets written here.
#include "CompanyFixture.h"

#include "Db.h"
#include "MessageRecorder.h"
#include "TFrm_Cari_Excel.h"
#include "TFrm_DataModule.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetImportUi.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace db;

// Qt Test class for TFrm_Cari_Excel. It uses committed sample sheets and sheets written into a
// temporary directory, replaces the file dialog with a fixed answer, and checks the resulting
// accounts through IBTransaction1 and through a separate committed read.
class TestCariExcel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Holds the sheets written by sheetOf; QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Counts how often the replaced file chooser was called; answerFileDialog resets it to 0.
    int m_chooserCalls = 0;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // SAMPLES_DIR is a path defined for the build.
    static QString sample(const char *name) { return QStringLiteral(SAMPLES_DIR "/") + QString::fromLatin1(name); }

    // The file dialog answers with `path` (and counts how often it was asked).
    void answerFileDialog(const QString &path)
    {
        m_chooserCalls = 0;
        // The lambda captures this, so cleanup() sets the chooser back to nullptr after each test.
        sheet::openFileChooser = [this, path](QWidget *) {
            ++m_chooserCalls;
            return path;
        };
    }

    // Sets only the first columns.size() spin boxes, in field order; the others keep their default
    // of -1. For example, {1} points only the title field at column A.
    static void setColumns(TFrm_Cari_Excel &w, const QVector<int> &columns)
    {
        for (int i = 0; i < columns.size(); ++i)
            w.columnEdits.at(i)->setValue(columns.at(i));
    }

    // Walks the whole group tree and makes current the item whose UserRole+1 data equals id. If no
    // item matches, the current item stays where it is.
    static void chooseGroup(TFrm_Cari_Excel &w, qint64 id)
    {
        for (QTreeWidgetItemIterator it(w.cxDBTreeList1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toLongLong() == id)
                w.cxDBTreeList1->setCurrentItem(*it);
    }

    // Counts accounts as seen by IBTransaction1, the transaction the import writes in. The where
    // text is appended to the statement as it is given.
    int count(const QString &where = QStringLiteral("1=1")) const
    {
        return Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART where ") + where)
            .toInt();
    }

    // Writes an xlsx sheet with one heading cell in row 1, so the given rows land in sheet rows 2
    // onward; that is why callers start their range at 2.
    QString sheetOf(const QVector<QVector<QVariant>> &rows, const char *name = "sheet.xlsx")
    {
        sheet::Table table;
        table.headers = {QStringLiteral("Başlık")};
        table.rows = rows;
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        sheet::writeFile(path, table);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fails early if the temporary directory could not be created, before the fixture is
        // built.
        QVERIFY(m_dir.isValid());
        m_company = std::make_unique<testsupport::CompanyFixture>();
    }

    // Groups 1 and 3 are roots and group 2 is a child of group 1. The accounts page is located on
    // group 2, which the window shows as its current group when it opens.
    void init()
    {
        m_company->reset();
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 1, 'İstanbul Müşterileri'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (3, -1, 'Tedarikçiler'); "
            "end"));
        // The accounts page stands on group 2.
        dm()->Tbl_Cari_Grup_Liste->open();
        dm()->Tbl_Cari_Liste->open();
        QVERIFY(dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 2));
        sheet::ImportProgressBox::cancelHook = nullptr;
    }

    void cleanup()
    {
        sheet::openFileChooser = nullptr;
        sheet::ImportProgressBox::cancelHook = nullptr;
    }

    // Title, code, tax number and phone of the samples; the heading and a row without a
    // title are skipped, a title of blanks is a title. Everything lands in the chosen group.
    void importsSampleIntoChosenGroup_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // The xls sample has its heading in row 1 and data in rows 2–5. The xlsx sample has more
        // rows above, so its data spans rows 4–7. Each range gives three accounts and one row
        // without a title.
        QTest::newRow("xls, heading in row 1") << sample("accounts.xls") << 2 << 5;
        QTest::newRow("xlsx, title, empty row and heading above") << sample("accounts.xlsx") << 4 << 7;
    }

    void importsSampleIntoChosenGroup()
    {
        QFETCH(QString, file);
        QFETCH(int, first);
        QFETCH(int, last);
        ui::MessageRecorder messages;
        answerFileDialog(file);
        TFrm_Cari_Excel w;
        QCOMPARE(w.cxDBTreeList1->currentItem()->text(0), QStringLiteral("İstanbul Müşterileri"));
        QCOMPARE(w.columnEdits.at(0)->value(), -1);
        chooseGroup(w, 3);
        // Field 0 (title) reads A, field 1 (code) reads B, field 8 reads D and field 13 reads C.
        // The query below shows D arriving as the phone and C as the tax number.
        setColumns(w, {1, 2, -1, -1, -1, -1, -1, -1, 4, -1, -1, -1, -1, 3});
        w.cxSpinEdit17->setValue(first);
        w.cxSpinEdit18->setValue(last);
        // Called directly, so the whole import has finished, and the window's result is set,
        // before the checks run.
        w.cxButton1Click();

        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_chooserCalls, 1);
        // Exactly one message, the final report; skipped rows produce no separate boxes.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Bilgi"));
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("Aktarım İşlemi Tamamlandı.")), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(QStringLiteral("3 cari kart eklendi")), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(QStringLiteral("1 satır atlandı")), qPrintable(messages.last().text));

        // Committed: another connection sees them.
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_KART where CARI_GRUP_ID = 3")).toInt(), 3);
        Query q(dm()->IBTransaction1,
                QStringLiteral("select UNVANI, CARI_KODU, VERGI_NO, TEL_NO_1, CARI_GRUP_ID from CARI_KART order by ID"));
        QVERIFY(q.open());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Şahin Ticaret"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("C001"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("1234567890"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("5325554040"));
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QStringLiteral("98765432101"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("0212 555 40 40"));
        QVERIFY(q.next());
        // A title of three blanks is kept as it is rather than being treated as missing.
        QCOMPARE(q.value(0).toString(), QStringLiteral("   "));
        QCOMPARE(q.value(1).toString(), QStringLiteral("C004"));
        QVERIFY(!q.next());
    }

    // An account list saved by LibreOffice and Gnumeric imports as the office program shows
    // it: titles and codes that are formulas arrive with their results (no row dropped for
    // an "empty" title), phones and tax numbers keep their format's leading zeros and
    // spaces, a computed note and a date-time without seconds arrive as shown.
    void officeFilesImportAsShown_data()
    {
        QTest::addColumn<QString>("file");
        // The same account list saved by several office programs and formats; each data row is
        // named by its file suffix.
        for (const char *suffix : {".xls", ".xlsx", ".ods", "_tr.csv", "_gnumeric.xls", "_gnumeric.xlsx"})
            QTest::newRow(suffix) << QStringLiteral("accounts_formulas") + QString::fromLatin1(suffix);
    }
    void officeFilesImportAsShown()
    {
        QFETCH(QString, file);
        ui::MessageRecorder messages;
        answerFileDialog(QStringLiteral(OFFICE_DIR "/") + file);
        TFrm_Cari_Excel w;
        chooseGroup(w, 3);
        // Title D, code A, note (address) G, phone E, tax number F.
        setColumns(w, {4, 1, -1, -1, 7, -1, -1, -1, 5, -1, -1, -1, -1, 6});
        // Sheet rows 2–5 are the four accounts, and every one must be added with nothing skipped.
        w.cxSpinEdit17->setValue(2);
        w.cxSpinEdit18->setValue(5);
        w.cxButton1Click();
        QVERIFY2(messages.last().text.contains(QStringLiteral("4 cari kart eklendi")), qPrintable(messages.last().text));
        QVERIFY2(!messages.last().text.contains(QStringLiteral("atlandı")), qPrintable(messages.last().text));
        Query q(dm()->IBTransaction1, QStringLiteral("select UNVANI, CARI_KODU, TEL_NO_1, VERGI_NO, ADRES_1 from CARI_KART order by ID"));
        const QList<QStringList> expected{
            {"Şahin Öztürk", "C001", "03223213213", "0123456789", "DOĞRU"},
            {"İlkay Işık", "00042", "05325554040", "1234567890", QString()},
            {"Çağrı Ünal", "C009-X", "0 532 555 40 40", "12345678901", "333,333333333333"},
            {"Gülşen Ağaoğlu", "C004", "2125550101", "9876543210", "15.03.2024 14:30"},
        };
        // Walks the result in ID order against the expected rows, then requires that no extra row
        // remains.
        bool more = q.open();
        for (const QStringList &row : expected) {
            QVERIFY(more);
            for (int c = 0; c < row.size(); ++c)
                if (!row.at(c).isNull()) // the error cell of row 2 reads as each program names it
                    QCOMPARE(q.value(c).toString(), row.at(c));
            more = q.next();
        }
        QVERIFY(!more);
    }

    // Each of the sixteen fields takes the cell of its own column (İl → IL, İlçe → ILCE).
    void everyFieldTakesItsColumn()
    {
        QVector<QVariant> row;
        QVector<int> columns;
        for (int i = 16; i >= 1; --i)
            row << QStringLiteral("d%1").arg(i); // column c holds "d(17 - c)"
        for (int i = 0; i < 16; ++i)
            columns << 16 - i; // field i reads "d(i + 1)"
        // One data row, so the range is 2 to 2.
        const QString path = sheetOf({row});
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Cari_Excel w;
        setColumns(w, columns);
        w.cxSpinEdit17->setValue(2);
        w.cxSpinEdit18->setValue(2);
        w.cxButton1Click();
        QCOMPARE(count(), 1);
        const QStringList fields = TFrm_Cari_Excel::fieldColumns();
        QCOMPARE(fields.at(6), QStringLiteral("IL"));
        QCOMPARE(fields.at(7), QStringLiteral("ILCE"));
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select %1 from CARI_KART").arg(fields.at(i)))
                         .toString(),
                     QStringLiteral("d%1").arg(i + 1));
        }
        // No group was chosen in the window, so the account lands in group 2, the group the page
        // stood on.
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select CARI_GRUP_ID from CARI_KART")).toInt(), 2);
    }

    // First row 5 and last row 2 give an empty range. The import still reports success with 0
    // accounts and accepts the dialog.
    void lastRowBelowFirstAddsNothing()
    {
        ui::MessageRecorder messages;
        answerFileDialog(sample("accounts.xls"));
        TFrm_Cari_Excel w;
        setColumns(w, {1});
        w.cxSpinEdit17->setValue(5);
        w.cxSpinEdit18->setValue(2);
        w.cxButton1Click();
        QCOMPARE(count(), 0);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("Aktarım İşlemi Tamamlandı.")));
        QVERIFY(messages.last().text.contains(QStringLiteral("0 cari kart eklendi")));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Refused before the file dialog opens.
    void refusals_data()
    {
        // Each row sets columns, whether groups exist, and a piece of the expected refusal text.
        // The first row leaves the title at -1, the second sets the code column to 0, and the
        // third has no groups.
        QTest::addColumn<QVector<int>>("columns");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QString>("says");
        QTest::newRow("title column left at -1") << QVector<int>{-1, 2} << true << "Ünvanı Kolon No :";
        QTest::newRow("column 0") << QVector<int>{1, 0} << true << "1'den başlar";
        QTest::newRow("no group") << QVector<int>{1} << false << "cari grubunu seçiniz";
    }

    void refusals()
    {
        QFETCH(QVector<int>, columns);
        QFETCH(bool, groups);
        QFETCH(QString, says);
        // Closes the group list before deleting every group, so the window opens with no group to
        // choose.
        if (!groups) {
            dm()->Tbl_Cari_Grup_Liste->close();
            m_company->exec(QStringLiteral("delete from CARI_GRUP"));
        }
        ui::MessageRecorder messages;
        answerFileDialog(sample("accounts.xls"));
        TFrm_Cari_Excel w;
        setColumns(w, columns);
        w.cxSpinEdit17->setValue(2);
        w.cxSpinEdit18->setValue(5);
        w.cxButton1Click();
        // No call to the chooser shows the refusal came before the file dialog.
        QCOMPARE(m_chooserCalls, 0);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.last().text.contains(says), qPrintable(messages.last().text));
        QCOMPARE(count(), 0);
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // A bad row stops the import before anything is written, naming its row and column.
    void badRowStopsEverything()
    {
        // Sheet rows 2 and 3 are valid and row 4 has a 151-letter title. The message must name row
        // 4, column A, and the 150-letter limit, and no account may be added.
        const QString path = sheetOf({{QStringLiteral("Birinci")}, {QStringLiteral("İkinci")}, {QString(151, u'Ş')}});
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Cari_Excel w;
        setColumns(w, {1});
        w.cxSpinEdit17->setValue(2);
        w.cxSpinEdit18->setValue(4);
        w.cxButton1Click();
        QCOMPARE(count(), 0);
        // No pending writes shows that rows 2 and 3 were not posted before the bad row was found.
        QVERIFY(!dm()->IBTransaction1->hasPendingWrites());
        QVERIFY2(messages.last().text.contains(QStringLiteral("4. satırın A (1) sütunundaki \"Ünvanı\"")),
                 qPrintable(messages.last().text));
        QVERIFY(messages.last().text.contains(QStringLiteral("150 karakter")));
        QVERIFY(messages.last().text.contains(QStringLiteral("hiçbir cari kart eklenmedi")));
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // "Vazgeç" in the progress box undoes what the import stored so far, and only that:
    // what the edit transaction held before stays pending.
    void cancelKeepsNothingOfTheImport()
    {
        // 2000 accounts fill sheet rows 2–2001. Group 9 is inserted in IBTransaction1 first but
        // not committed. The hook cancels once 1000 rows are done. Afterwards no account may
        // remain, and group 9 must still be pending: visible in IBTransaction1 and absent from the
        // committed view.
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < 2000; ++i)
            rows << QVector<QVariant>{QStringLiteral("Cari %1").arg(i)};
        const QString path = sheetOf(rows);
        Query::exec(dm()->IBTransaction1, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_NAME) values (9, 'Bekleyen')"));
        sheet::ImportProgressBox::cancelHook = [](int done, int) { return done >= 1000; };
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Cari_Excel w;
        setColumns(w, {1});
        w.cxSpinEdit17->setValue(2);
        w.cxSpinEdit18->setValue(2001);
        w.cxButton1Click();
        QCOMPARE(count(), 0);
        QVERIFY(messages.last().text.contains(QStringLiteral("hiçbir cari kart eklenmedi")));
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_GRUP where PR_ID = 9")).toInt(), 1);
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_GRUP where PR_ID = 9")).toInt(), 0);
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // Existing accounts are not looked up: a second import adds every account again and says
    // which codes were there already.
    void secondImportAddsAgainAndSaysSo()
    {
        // Each round uses a fresh window on the same sample rows 2–5, which give three accounts.
        // The second round must add them again and list the three codes that already existed, so
        // six accounts exist and C001 appears twice.
        for (int round = 0; round < 2; ++round) {
            ui::MessageRecorder messages;
            answerFileDialog(sample("accounts.xls"));
            TFrm_Cari_Excel w;
            setColumns(w, {1, 2});
            w.cxSpinEdit17->setValue(2);
            w.cxSpinEdit18->setValue(5);
            w.cxButton1Click();
            if (round == 0) {
                QVERIFY(!messages.last().text.contains(QStringLiteral("zaten kayıtlı")));
            } else {
                QVERIFY2(messages.last().text.contains(
                             QStringLiteral("3 kartın cari kodu zaten kayıtlıydı (C001, C002, C004)")),
                         qPrintable(messages.last().text));
            }
        }
        QCOMPARE(count(), 6);
        QCOMPARE(count(QStringLiteral("CARI_KODU = 'C001'")), 2);
    }

    // The preview shows the chosen file under column letters and numbers; the import then
    // reads that file without asking again. A file that does not read is named in the message.
    void previewThenImport()
    {
        // DosyaSecClick asks the chooser once and fills the preview. Header 1 reads "B / 2", and
        // preview row 3 is sheet row 4, where the xlsx data starts. Importing rows 4–5 must reuse
        // that file without asking again.
        ui::MessageRecorder messages;
        answerFileDialog(sample("accounts.xlsx"));
        TFrm_Cari_Excel w;
        w.DosyaSecClick();
        QCOMPARE(w.Onizleme->horizontalHeaderItem(1)->text(), QStringLiteral("B / 2"));
        QCOMPARE(w.Onizleme->item(3, 0)->text(), QStringLiteral("Şahin Ticaret"));
        setColumns(w, {1, 2});
        // After setColumns, the label next to the second field shows the letter of its column, B
        // for 2.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Harf2"))->text(), QStringLiteral("B"));
        w.cxSpinEdit17->setValue(4);
        w.cxSpinEdit18->setValue(5);
        w.cxButton1Click();
        QCOMPARE(m_chooserCalls, 1);
        QCOMPARE(count(), 2);

        // A file that does not read as a spreadsheet. The import must report it under the "Hata"
        // caption, naming the path in native form, and add nothing, so the count stays at 2.
        const QString broken = m_dir.filePath(QStringLiteral("bozuk.xlsx"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 not really");
        file.close();
        answerFileDialog(broken);
        TFrm_Cari_Excel again;
        setColumns(again, {1});
        again.cxButton1Click();
        QCOMPARE(messages.last().caption, QStringLiteral("Hata"));
        QVERIFY2(messages.last().text.contains(QDir::toNativeSeparators(broken)), qPrintable(messages.last().text));
        QCOMPARE(count(), 2);
    }
};

// QTEST_MAIN creates the application object and runs the slots; the moc include builds the
// Q_OBJECT code for this class.
QTEST_MAIN(TestCariExcel)
#include "tst_tfrm_cari_excel.moc"
