// The stock card window on a real company database: new cards with the
// definitions' VAT defaults, "&Kaydet" and "&Vazgeç" on the edit
// transaction, deleting, the filter row, the import hook, and "<< Kayıt Seç"
// into the invoice being edited, which it never commits.
#include "CompanyFixture.h"

#include "DataGrid.h"
#include "Db.h"
#include "Invoice.h"
#include "MessageRecorder.h"
#include "MovementCommands.h"
#include "TFrm_DataModule.h"
#include "TFrm_Hareket_Detay.h"
#include "TFrm_Stok_Karti.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace db;

class TestStokKarti : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }
    Dataset *cards() const { return dm()->Tbl_Stok_Kart; }

    QVariant committed(const QString &sql) const { return m_company->committed(sql); }
    QVariant pending(const QString &sql) const { return Query::scalar(dm()->IBTransaction, sql); }

    std::unique_ptr<TFrm_Stok_Karti> openWindow()
    {
        auto w = std::make_unique<TFrm_Stok_Karti>();
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            return nullptr;
        return w;
    }

    // What the invoice window has when it opens the stock cards: a new invoice
    // of account 1 current and its lines open.
    void prepareInvoice()
    {
        dm()->pointMovementsToAccount(1, QStringLiteral("select * from CARI_HAREKET where CARI_KART_ID = :id order by ID"));
        movements::insertMovement(1, QStringLiteral("F"));
        Dataset *lines = dm()->Tbl_Hareket_Detay;
        lines->close();
        lines->setMasterSource(dm()->Ds_Cari_Hareket);
        lines->setSelectSql(TFrm_Hareket_Detay::linesSql());
        lines->open();
        dm()->Tbl_Kdv_Toplam->open();
    }

    // Keys as the keyboard sends them, Turkish letters too.
    static void typeText(QWidget *w, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    static void typeCell(grid::DataGrid *g, int row, const QString &field, const QString &text)
    {
        QVERIFY(g->editCell(row, field));
        auto *line = qobject_cast<QLineEdit *>(g->cellEditor());
        QVERIFY(line);
        line->selectAll();
        typeText(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        m_company->reset();
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret'); "
            "insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM) "
            "values (1, 'UN-050', 'Buğday unu', 20, 'Çuval', 100, 1); "
            "insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM) "
            "values (2, 'şeker-1', 'Toz şeker', 10, 'Kg', 40, 1); "
            "insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM) "
            "values (3, 'ŞEKER-5', 'Küp şeker', 10, 'Paket', 55, 1); "
            "execute statement 'alter sequence GEN_STOK_KART_ID restart with 9'; "
            "update TANIMLAR set VARSAYILAN_KDV = 8, VARSAYILAN_KDV_DURUM = 2; "
            "end"));
        dm()->Tbl_Tanimlar->open();
        TFrm_Stok_Karti::importOpener = nullptr;
    }

    void cleanup() { TFrm_Stok_Karti::importOpener = nullptr; }

    // A new card starts with the definitions' VAT rate and mode and its code cell
    // open; "&Kaydet" commits it, "&Vazgeç" takes it away again.
    void newCardWithDefaults_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("Vazgeç") << false;
    }
    void newCardWithDefaults()
    {
        QFETCH(bool, save);
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ürün/Hizmet Tanımları"));
        // Typing at once goes into the code column's filter.
        QCOMPARE(QApplication::focusWidget(), w->cxGrid1->filterEditor(QStringLiteral("STOK_KODU")));
        w->cxButton1->click();
        auto *code = qobject_cast<QLineEdit *>(w->cxGrid1->cellEditor());
        QVERIFY(code);
        typeText(code, QStringLiteral("YENİ-1"));
        QTest::keyClick(code, Qt::Key_Return);
        QCoreApplication::processEvents();
        typeCell(w->cxGrid1, 3, QStringLiteral("BIRIM_FIYAT"), QStringLiteral("12,5"));
        grid::DataGrid *g = w->cxGrid1;
        QCOMPARE(g->model()->displayText(3, g->columnIndex(QStringLiteral("KDV"))), QStringLiteral("8"));
        QCOMPARE(g->model()->displayText(3, g->columnIndex(QStringLiteral("KDV_DURUM"))), QStringLiteral("Dahil"));
        (save ? w->cxButton5 : w->cxButton6)->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!cards()->isActive());
        const QVariant row = committed(QStringLiteral("select STOK_KODU || '/' || KDV || '/' || KDV_DURUM || '/' || BIRIM_FIYAT "
                                                      "from STOK_KART where ID = 10"));
        QCOMPARE(row.toString(), save ? QStringLiteral("YENİ-1/8/2/12.500000") : QString());
    }

    // "Kayıt &Sil": an empty list says so; otherwise it asks, and the deletion is
    // permanent with "&Kaydet" only.
    void deleting()
    {
        m_company->exec(QStringLiteral("delete from STOK_KART where ID > 1"));
        auto w = openWindow();
        QVERIFY(w);
        ui::MessageRecorder recorder;
        recorder.queueAnswer(ui::MsgAnswer::Yes);
        w->cxButton2->click();
        QCOMPARE(recorder.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Dikkat"));
        QVERIFY(cards()->isEmpty());
        QCOMPARE(committed(QStringLiteral("select count(*) from STOK_KART")).toInt(), 1);
        w->cxButton2->click();
        QCOMPARE(recorder.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        w->cxButton5->click();
        QCOMPARE(committed(QStringLiteral("select count(*) from STOK_KART")).toInt(), 0);
    }

    // The filter row filters by the column typed into, at once and ignoring case
    // (Turkish letters too); the window opens again without filters.
    void filterRowIgnoresCase()
    {
        auto w = openWindow();
        QVERIFY(w);
        typeText(w->cxGrid1->filterEditor(QStringLiteral("STOK_KODU")), QStringLiteral("şek"));
        QTRY_COMPARE(cards()->recordCount(), 2);
        w->cxButton6->click();
        auto again = openWindow();
        QCOMPARE(again->cxGrid1->filterText(QStringLiteral("STOK_KODU")), QString());
        QCOMPARE(cards()->recordCount(), 3);
        again->cxButton6->click();
    }

    // The filter row searches every card, not only the first ones read: the rest
    // are read while the window is idle.
    void filterFindsCardsBeyondTheFirstRead()
    {
        m_company->exec(QStringLiteral("execute block as declare i int = 1; begin while (i <= 4500) do begin "
                                       "insert into STOK_KART (STOK_KODU, STOK_ADI) values ('K-' || :i, 'Kart ' || :i); "
                                       "i = i + 1; end end"));
        auto w = openWindow();
        QVERIFY(w);
        QVERIFY(cards()->canFetchMore());
        typeText(w->cxGrid1->filterEditor(QStringLiteral("STOK_KODU")), QStringLiteral("k-4321"));
        QTRY_VERIFY(!cards()->canFetchMore());
        QCOMPARE(w->cxGrid1->model()->rowCount(), 1);
        QCOMPARE(cards()->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Kart 4321"));
        w->cxButton6->click();
    }

    // A rate outside 0-100 and a negative price are refused; the card keeps its values.
    void refusedValues()
    {
        auto w = openWindow();
        QVERIFY(w);
        ui::MessageRecorder recorder;
        typeCell(w->cxGrid1, 0, QStringLiteral("KDV"), QStringLiteral("101"));
        QCOMPARE(recorder.last().text, QStringLiteral("Kdv oranı 0 ile 100 arasında olmalıdır."));
        typeCell(w->cxGrid1, 0, QStringLiteral("BIRIM_FIYAT"), QStringLiteral("-3"));
        QCOMPARE(recorder.last().text, QStringLiteral("Birim fiyat eksi olamaz."));
        // Enter on the price, the last cell, moved on to the next card; the first stays as it was.
        QCOMPARE(w->cxGrid1->currentRow(), 1);
        QCOMPARE(cards()->rowValue(0, QStringLiteral("KDV")).toInt(), 20);
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select KDV || '/' || BIRIM_FIYAT from STOK_KART where ID = 1"))
                     .toString(),
                 QStringLiteral("20/100.000000"));
        w->cxButton6->click();
    }

    // A card typed in and picked at once is committed before the line names it; the
    // line stays in the invoice's own transaction. "&Vazgeç" afterwards keeps the
    // picked line but undoes a card change made after the pick.
    void pickCommitsTheCardNotTheInvoice()
    {
        prepareInvoice();
        auto w = openWindow();
        QVERIFY(w);
        w->cxButton1->click();
        auto *code = qobject_cast<QLineEdit *>(w->cxGrid1->cellEditor());
        QVERIFY(code);
        QTest::keyClicks(code, QStringLiteral("KALEM"));
        QTest::keyClick(code, Qt::Key_Return);
        QCoreApplication::processEvents();
        typeCell(w->cxGrid1, 3, QStringLiteral("BIRIM_FIYAT"), QStringLiteral("7"));
        w->cxButton4->click();
        QCOMPARE(committed(QStringLiteral("select STOK_KODU from STOK_KART where ID = 10")).toString(), QStringLiteral("KALEM"));
        QCOMPARE(pending(QStringLiteral("select STOK_KART_ID || '/' || STOK_KODU || '/' || BIRIM_FIYAT || '/' || MIKTAR "
                                        "from HAREKET_DETAY"))
                     .toString(),
                 QStringLiteral("10/KALEM/7.000000/1.0000"));
        QCOMPARE(committed(QStringLiteral("select count(*) from HAREKET_DETAY")).toInt(), 0);
        QCOMPARE(dm()->Tbl_Hareket_Detay->recordCount(), 1);
        QCOMPARE(dm()->Tbl_Kdv_Toplam->recordCount(), 1);

        typeCell(w->cxGrid1, 3, QStringLiteral("STOK_ADI"), QStringLiteral("Tükenmez kalem"));
        w->cxButton6->click();
        QVERIFY(committed(QStringLiteral("select STOK_ADI from STOK_KART where ID = 10")).isNull());
        QCOMPARE(pending(QStringLiteral("select count(*) from HAREKET_DETAY")).toInt(), 1);
        // The invoice's transaction is the invoice window's to commit or undo.
        dm()->IBTransaction->rollbackRetaining();
        QCOMPARE(pending(QStringLiteral("select count(*) from HAREKET_DETAY")).toInt(), 0);
    }

    // "Excel'den Aktar" opens what the hook gives and shows the cards it committed;
    // with no hook it does nothing.
    void importHook()
    {
        auto w = openWindow();
        QVERIFY(w);
        w->cxButton3->click();
        QCOMPARE(cards()->recordCount(), 3);
        int opened = 0;
        TFrm_Stok_Karti::importOpener = [&](QWidget *parent) {
            ++opened;
            QCOMPARE(parent, static_cast<QWidget *>(w.get()));
            Query::exec(dm()->IBTransaction1, QStringLiteral("insert into STOK_KART (STOK_KODU) values ('AKTARILAN')"));
            dm()->IBTransaction1->commitRetaining();
        };
        w->cxButton3->click();
        QCOMPARE(opened, 1);
        QCOMPARE(cards()->recordCount(), 4);
        w->cxButton6->click();
        QCOMPARE(committed(QStringLiteral("select count(*) from STOK_KART")).toInt(), 4);
    }
};

QTEST_MAIN(TestStokKarti)
#include "tst_tfrm_stok_karti.moc"
