// Stock import from a spreadsheet on a real company database.
#include "CompanyFixture.h"

#include "Db.h"
#include "MessageRecorder.h"
#include "StockImport.h"
#include "TFrm_DataModule.h"
#include "TFrm_Excel.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetImportUi.h"

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

class TestStokExcel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    QTemporaryDir m_dir;
    TFrm_DataModule *dm() const { return m_company->module(); }

    void answerFileDialog(const QString &path)
    {
        sheet::openFileChooser = [path](QWidget *) { return path; };
    }

    // A sheet whose first row is data too: our writer's caption row holds the first card.
    QString sheetOf(const QVector<QVector<QVariant>> &rows)
    {
        sheet::Table table;
        for (const QVariant &v : rows.first())
            table.headers << v.toString();
        table.rows = rows.mid(1);
        const QString path = m_dir.filePath(QStringLiteral("stok.xlsx"));
        sheet::writeFile(path, table);
        return path;
    }

    int cards(const QString &where = QStringLiteral("1=1")) const
    {
        return Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from STOK_KART where ") + where)
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_company = std::make_unique<testsupport::CompanyFixture>();
    }

    void init() { m_company->reset(); }
    void cleanup() { sheet::openFileChooser = nullptr; }

    // The defaults (columns 1 to 6, first row 1, count 1) read rows 1 and 2, not 3.
    void defaultsReadRowsOneAndTwo()
    {
        const QString path = sheetOf({
            {QStringLiteral("S001"), QStringLiteral("Çay"), QStringLiteral("18"), QStringLiteral("Adet"),
             QStringLiteral("12,5"), QStringLiteral("a")},
            {QStringLiteral("S002"), QStringLiteral("Şeker"), 8, QStringLiteral("Kg"), 32.75, QVariant()},
            {QStringLiteral("S003"), QStringLiteral("Un"), 1, QStringLiteral("Kg"), 19.9, QVariant()},
        });
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Excel w;
        QCOMPARE(w.cxSpinEdit7->value(), 1);
        QCOMPARE(w.cxSpinEdit8->value(), 1);
        QCOMPARE(w.columnEdits.at(1)->value(), 2);
        w.cxButton1Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("Aktarım İşlemi Tamamlandı.")), qPrintable(messages.last().text));
        QVERIFY(messages.last().text.contains(QStringLiteral("2 stok kartı eklendi")));
        QCOMPARE(cards(), 2);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S003'")), 0);
        QCOMPARE(cards(QStringLiteral("STOK_ADI = 'Çay' and KDV = 18 and BIRIM_FIYAT = 12.5 and OZEL_ALAN = 'a'")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_ADI = 'Şeker' and KDV = 8 and BIRIM_FIYAT = 32.75 and OZEL_ALAN is null")), 1);
    }

    // The sample: heading in row 1, so S = 2 and N = 4 read rows 2 to 5; a row without a name
    // is skipped although its code is filled; no VAT mode is set. Only the edit transaction is
    // committed: work pending in the movement transaction stays pending.
    void sampleWithHeading()
    {
        Query::exec(dm()->IBTransaction, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_NAME) values (7, 'Fatura sırasında')"));
        dm()->Tbl_Stok_Kart->open();
        ui::MessageRecorder messages;
        answerFileDialog(QStringLiteral(SAMPLES_DIR "/stock.xls"));
        TFrm_Excel w;
        w.cxSpinEdit7->setValue(2);
        w.cxSpinEdit8->setValue(4);
        w.cxButton1Click();
        QVERIFY2(messages.last().text.contains(QStringLiteral("3 stok kartı eklendi")), qPrintable(messages.last().text));
        QVERIFY(messages.last().text.contains(QStringLiteral("Stok adı boş olan 1 satır atlandı")));
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from STOK_KART")).toInt(), 3);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S003'")), 0);
        QCOMPARE(cards(QStringLiteral("KDV_DURUM is null")), 3);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S001' and BIRIM_FIYAT = 125.5 and OZEL_ALAN = 'raf 3'")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S004' and BIRIM_FIYAT = 19.9 and KDV = 1")), 1);
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_GRUP where PR_ID = 7")).toInt(), 0);
        QVERIFY(dm()->IBTransaction->hasPendingWrites());
        // The stock list shows the new cards.
        QCOMPARE(dm()->Tbl_Stok_Kart->recordCount(), 3);
    }

    // A VAT or price cell that is no number stops the import, naming row and column; nothing is added.
    void badNumberStopsEverything_data()
    {
        QTest::addColumn<QVariant>("vat");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("says");
        QTest::newRow("VAT with a fraction") << QVariant(QStringLiteral("18,5")) << QVariant(10)
                                             << "2. satırın C (3) sütunundaki \"Kdv Oranı\"";
        QTest::newRow("VAT as a word") << QVariant(QStringLiteral("yüzde on sekiz")) << QVariant(10)
                                       << "2. satırın C (3) sütunundaki \"Kdv Oranı\"";
        QTest::newRow("price with a point") << QVariant(18) << QVariant(QStringLiteral("12.50"))
                                            << "2. satırın E (5) sütunundaki \"Birim Fiyat\"";
        // The ranges the stock card window keeps.
        QTest::newRow("VAT over 100") << QVariant(118) << QVariant(10)
                                      << "2. satırın C (3) sütunundaki \"Kdv Oranı\" değeri kabul edilmedi: \"118\". Kdv oranı 0 ile 100 arasında olmalıdır.";
        QTest::newRow("VAT below 0") << QVariant(-1) << QVariant(10) << "Kdv oranı 0 ile 100 arasında olmalıdır.";
        QTest::newRow("negative price") << QVariant(18) << QVariant(QStringLiteral("-0,01"))
                                        << "2. satırın E (5) sütunundaki \"Birim Fiyat\" değeri kabul edilmedi: \"-0,01\". Birim fiyat eksi olamaz.";
    }

    void badNumberStopsEverything()
    {
        QFETCH(QVariant, vat);
        QFETCH(QVariant, price);
        QFETCH(QString, says);
        const QString path = sheetOf({
            {QStringLiteral("S001"), QStringLiteral("Çay"), QStringLiteral("18"), QStringLiteral("Adet"),
             QStringLiteral("12,5"), QStringLiteral("a")},
            {QStringLiteral("S002"), QStringLiteral("Şeker"), vat, QStringLiteral("Kg"), price, QVariant()},
        });
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Excel w;
        w.cxButton1Click();
        QVERIFY2(messages.last().text.contains(says), qPrintable(messages.last().text));
        QVERIFY(messages.last().text.contains(QStringLiteral("hiçbir stok kartı eklenmedi")));
        QCOMPARE(cards(), 0);
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // A computed price carries more decimals than the card keeps: it is rounded to the
    // price's six places, half away from zero, as the database would, not refused.
    void computedPricesAreRounded_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("stored");
        // What a sheet cell of "=1/3" reads as, in every format.
        QTest::newRow("a third") << QVariant(QStringLiteral("0,333333333333333")) << "0.333333";
        QTest::newRow("half up") << QVariant(QStringLiteral("1,1234565")) << "1.123457";
        QTest::newRow("half of the last place") << QVariant(QStringLiteral("0,0000005")) << "0.000001";
    }
    void computedPricesAreRounded()
    {
        QFETCH(QVariant, price);
        QFETCH(QString, stored);
        const QString path = sheetOf({
            {QStringLiteral("S001"), QStringLiteral("Çay"), QStringLiteral("18"), QStringLiteral("Adet"), price, QVariant()},
        });
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Excel w;
        w.cxButton1Click();
        QVERIFY2(messages.last().text.contains(QStringLiteral("1 stok kartı eklendi")), qPrintable(messages.last().text));
        QCOMPARE(m_company->committed(QStringLiteral("select cast(BIRIM_FIYAT as varchar(30)) from STOK_KART")).toString(), stored);
    }

    // A CSV file's separator tells its decimal mark: "," separated files write "0.125" and
    // "1,234.56", ";" separated ones "1.500" and "2,25". A number that does not fit the
    // file's mark is refused, naming its row and column, rather than read another way.
    void csvDecimalMarkFollowsTheSeparator_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("English settings")
            << QByteArray("S001,Çay,18,Adet,0.125,a\nS002,Un,18,Kg,2.250,\nS003,Tuz,8,Kg,\"1,234.56\",\nS004,Su,8,Lt,45.9,\n")
            << QStringList{"0.125000", "2.250000", "1234.560000", "45.900000"} << QString();
        QTest::newRow("Turkish settings") << QByteArray("S001;Çay;18;Adet;1.500;a\nS002;Un;18;Kg;2,25;\n")
                                          << QStringList{"1500.000000", "2.250000"} << QString();
        QTest::newRow("point decimals in a Turkish file") << QByteArray("S001;Çay;18;Adet;45.9;a\n") << QStringList()
                                                          << "1. satırın E (5) sütunundaki \"Birim Fiyat\"";
        QTest::newRow("a zero before a group") << QByteArray("S001;Çay;18;Adet;0.125;a\n") << QStringList()
                                               << "1. satırın E (5) sütunundaki \"Birim Fiyat\"";
        QTest::newRow("comma decimals in an English file")
            << QByteArray("S001,Çay,18,Adet,\"45,9\",a\n") << QStringList()
            << "\"45,9\". Bu dosyada ondalık ayıracı nokta, binlik ayıracı virgüldür";
    }
    void csvDecimalMarkFollowsTheSeparator()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, prices);
        QFETCH(QString, refusal);
        const QString path = m_dir.filePath(QStringLiteral("fiyat.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(csv);
        file.close();
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Excel w;
        w.cxSpinEdit8->setValue(4);
        w.cxButton1Click();
        if (!refusal.isEmpty()) {
            QVERIFY2(messages.last().text.contains(refusal), qPrintable(messages.last().text));
            QCOMPARE(cards(), 0);
            return;
        }
        QStringList stored;
        Query q(dm()->IBTransaction1, QStringLiteral("select cast(BIRIM_FIYAT as varchar(30)) from STOK_KART order by STOK_KODU"));
        for (bool more = q.open(); more; more = q.next())
            stored << q.value(0).toString();
        QCOMPARE(stored, prices);
    }

    // Cells read as the sheet shows them: a VAT rate formatted as a percentage (0,2 shown
    // "20%") or written "20%" / "%8" is 20 / 8; a number in a text field keeps its format's
    // zeros; a price keeps its value whatever its format shows. The same in .xls and .xlsx.
    void formattedCellsReadAsShown_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }
    void formattedCellsReadAsShown()
    {
        QFETCH(QString, suffix);
        sheet::Table table;
        table.headers = {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Kdv"), QStringLiteral("Birim"),
                         QStringLiteral("Fiyat"), QStringLiteral("Raf")};
        table.rows = {
            {QStringLiteral("S001"), QStringLiteral("Çay"), 0.2, QStringLiteral("Adet"), 1234.5, 7},
            {QStringLiteral("S002"), QStringLiteral("Un"), QStringLiteral("20%"), QStringLiteral("Kg"), 1.0 / 3, 42},
            {QStringLiteral("S003"), QStringLiteral("Tuz"), QStringLiteral("%8"), QStringLiteral("Kg"), 3, 0},
            {QStringLiteral("S004"), QStringLiteral("Su"), 0.01, QStringLiteral("Lt"), 0.5, 123456},
        };
        table.numberFormats = {QString(), QString(), QStringLiteral("0%"), QString(), QStringLiteral("#,##0.00"),
                               QStringLiteral("00000")};
        const QString path = m_dir.filePath(QStringLiteral("bicimli.") + suffix);
        sheet::writeFile(path, table);
        ui::MessageRecorder messages;
        answerFileDialog(path);
        TFrm_Excel w;
        w.cxSpinEdit7->setValue(2);
        w.cxSpinEdit8->setValue(4);
        w.cxButton1Click();
        QVERIFY2(messages.last().text.contains(QStringLiteral("4 stok kartı eklendi")), qPrintable(messages.last().text));
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S001' and KDV = 20 and BIRIM_FIYAT = 1234.5 and OZEL_ALAN = '00007'")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S002' and KDV = 20 and BIRIM_FIYAT = 0.333333 and OZEL_ALAN = '00042'")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S003' and KDV = 8 and BIRIM_FIYAT = 3 and OZEL_ALAN = '00000'")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'S004' and KDV = 1 and OZEL_ALAN = '123456'")), 1);
    }

    // A stock list saved by LibreOffice and Gnumeric in every format imports as the office
    // program shows it: computed prices rounded to the card's places, VAT rates shown as
    // percentages read as 20, zero-padded codes kept, a too long formula text refused by name.
    void officeFilesImportAsShown_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *suffix : {".xls", ".xlsx", ".ods", "_tr.csv", "_en.csv", "_gnumeric.xls", "_gnumeric.xlsx"})
            QTest::newRow(suffix) << QStringLiteral("stock_formulas") + QString::fromLatin1(suffix);
    }
    void officeFilesImportAsShown()
    {
        QFETCH(QString, file);
        ui::MessageRecorder messages;
        answerFileDialog(QStringLiteral(OFFICE_DIR "/") + file);
        // The window reads rows "first" to "count + 1".
        const auto importRows = [](int first, int last) {
            TFrm_Excel w;
            w.cxSpinEdit7->setValue(first);
            w.cxSpinEdit8->setValue(last - 1);
            w.cxButton1Click();
        };
        // Row 5's name is a formula of 333 characters; the card keeps 150.
        importRows(2, 7);
        QVERIFY2(messages.last().text.contains(QStringLiteral("5. satırın B (2) sütunundaki \"Stok Adı\" değeri en fazla 150 karakter")),
                 qPrintable(messages.last().text));
        QCOMPARE(cards(), 0);
        importRows(2, 4);
        QVERIFY2(messages.last().text.contains(QStringLiteral("3 stok kartı eklendi")), qPrintable(messages.last().text));
        importRows(6, 7);
        QVERIFY2(messages.last().text.contains(QStringLiteral("2 stok kartı eklendi")), qPrintable(messages.last().text));
        QCOMPARE(cards(), 5);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = '00123' and STOK_ADI = 'Çay Bardağı' and KDV = 20 and BIRIM = 'ADET' "
                                      "and BIRIM_FIYAT = 0.333333")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'A-1' and STOK_ADI = '00123-X' and KDV = 20 and BIRIM_FIYAT = 333.333333")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = '001001' and STOK_ADI = 'Şeker Küp' and KDV = 18 and BIRIM_FIYAT = 0.4")), 1);
        // Text fields take what the sheet shows, in the language it was saved in.
        const bool english = file.contains(QLatin1String("_en"));
        QCOMPARE(cards(QStringLiteral("STOK_KODU = '001001' and OZEL_ALAN = '%1'").arg(english ? "7.00" : "7,00")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = '00123' and OZEL_ALAN = '%1'").arg(english ? "FALSE" : "YANLIŞ")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'İ-7' and KDV = 1 and BIRIM_FIYAT = 0.125")), 1);
        QCOMPARE(cards(QStringLiteral("STOK_KODU = 'Z-9' and KDV = 100 and BIRIM_FIYAT = 45.9")), 1);
    }

    // The public entry shows the window modally; Escape closes it and nothing is read.
    void entryOpensModallyAndEscapeCloses()
    {
        QWidget main;
        main.resize(1000, 700);
        main.show();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFrm_Excel *>(QApplication::activeModalWidget());
            seen = w != nullptr;
            if (w)
                QTest::keyClick(w, Qt::Key_Escape);
        });
        movements::openStockImport(&main);
        QVERIFY(seen);
        QCOMPARE(cards(), 0);
    }
};

QTEST_MAIN(TestStokExcel)
#include "tst_tfrm_excel.moc"
