// The definitions window on a real company database: what it stores and the
// decimals it hands to every open grid at once.
#include "Admin.h"
#include "CompanyFixture.h"
#include "TFrm_Tanimlar.h"

#include "DataGrid.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "TFrm_DataModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Each test starts from a freshly reset company database with the definitions record open and both
// decimal formats applied, then drives the window through its "Kaydet" (cxButton1) and "Vazgeç"
// (cxButton2) buttons.
class TestTanimlar : public QObject
{
    Q_OBJECT
private:
    // One fixture serves every test; init() resets it, so no test sees what an earlier one stored.
    testsupport::CompanyFixture m_fx;

    TFrm_DataModule *module() const { return m_fx.module(); }

    // Splices the column name straight into the select text and asks the fixture for the result,
    // so callers pass only literal column names.
    QVariant committed(const char *column) const
    {
        return m_fx.committed(QStringLiteral("select %1 from TANIMLAR").arg(QLatin1String(column)));
    }

private Q_SLOTS:
    void init()
    {
        // The reset comes first; opening the record and reading the decimals afterwards makes the
        // formats start from the stored values.
        m_fx.reset();
        // As the main window leaves it: the record open and its decimals applied.
        module()->Tbl_Tanimlar->open();
        module()->Para_Ondalik();
        module()->Miktar_Ondalik();
    }

    void savesAndAppliesDecimalsToAnOpenGridAtOnce()
    {
        // Literal casts give one row, a six-decimal price and a four-decimal quantity, with no
        // table involved.
        db::Dataset prices(module()->IBTransaction);
        prices.setSelectSql(QStringLiteral("select cast(1234.567891 as numeric(18,6)) as BIRIM_FIYAT, "
                                           "cast(2.5 as numeric(18,4)) as MIKTAR from RDB$DATABASE"));
        prices.open();
        grid::DataGrid lines;
        lines.setColumns({grid::Column(QStringLiteral("MIKTAR"), QStringLiteral("Miktar")),
                          grid::Column(QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat"))});
        lines.setDataset(&prices);
        // Ties the grid column to the module's shared format object, so a later change to that
        // object reaches this already-open grid.
        admin::followFormat(&lines, QStringLiteral("MIKTAR"), module()->miktar_ondalik_format);
        admin::followFormat(&lines, QStringLiteral("BIRIM_FIYAT"), module()->para_ondalik_format);
        // Reads the row-0 display text; column 0 is MIKTAR and 1 is BIRIM_FIYAT, in setColumns
        // order; trimmed because display formats end in a space.
        auto cell = [&lines](int column) { return lines.model()->index(0, column).data().toString().trimmed(); };
        const QString priceBefore = cell(1);

        TFrm_Tanimlar w;
        w.show();
        ui::MessageRecorder messages;
        // Price offers 0..6 decimals (7 entries) and quantity 0..4 (5 entries), the same ranges
        // the refusal messages name.
        QCOMPARE(w.cbParaOndalik->count(), 7);
        QCOMPARE(w.cbMiktarOndalik->count(), 5);
        // Typed as edit text rather than picked, the same path the range test uses to type "iki".
        w.cbParaOndalik->setEditText(QStringLiteral("4"));
        w.cbMiktarOndalik->setEditText(QStringLiteral("2"));
        w.cariKartOzelAlan[0]->setText(QStringLiteral("Bölge"));
        w.cariHareketOzelAlan[2]->setText(QString());
        w.edVarsayilanKdv->setText(QStringLiteral("10"));
        // Index 1 is stored as 2, as checked below, so the stored value is not the raw index.
        w.cbKdvDurum->setCurrentIndex(1);
        QCOMPARE(w.cbEFaturaSenaryo->currentText(), QStringLiteral("TEMELFATURA")); // none stored yet
        w.edEFaturaSeri->setText(QStringLiteral("MR7"));
        w.cbEFaturaSenaryo->setCurrentText(QStringLiteral("TICARIFATURA"));
        QCOMPARE(cell(1), priceBefore); // nothing applies before "Kaydet"
        // An empty recorder means no message was shown; a successful save also hides the window.
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.last().text));
        QVERIFY(!w.isVisible());

        // 1234.567891 at 4 decimals rounds to 1234.5679 and is shown as "1.234,5679"; 2.5 at 2
        // decimals becomes "2,50".
        QCOMPARE(cell(1), QStringLiteral("1.234,5679"));
        QCOMPARE(cell(0), QStringLiteral("2,50"));
        QCOMPARE(module()->para_ondalik_format->decimals(), 4);
        QCOMPARE(committed("PARA_ONDALIK").toInt(), 4);
        QCOMPARE(committed("MIKTAR_ONDALIK").toInt(), 2);
        QCOMPARE(committed("CARI_KART_OZEL_ALAN_1").toString(), QStringLiteral("Bölge"));
        QVERIFY(committed("CARI_HAREKET_OZEL_ALAN_3").isNull()); // an empty caption, an empty label
        QCOMPARE(committed("VARSAYILAN_KDV").toInt(), 10);
        QCOMPARE(committed("VARSAYILAN_KDV_DURUM").toInt(), 2);
        QCOMPARE(committed("EFATURA_SERI").toString(), QStringLiteral("MR7"));
        QCOMPARE(committed("EFATURA_SENARYO").toString(), QStringLiteral("TICARIFATURA"));

        // Opened again, the window shows what it stored.
        TFrm_Tanimlar again;
        // A fresh window reads the stored series and scenario back instead of its TEMELFATURA
        // default.
        again.show();
        QCOMPARE(again.edEFaturaSeri->text(), QStringLiteral("MR7"));
        QCOMPARE(again.cbEFaturaSenaryo->currentText(), QStringLiteral("TICARIFATURA"));
        QTest::mouseClick(again.cxButton2, Qt::LeftButton);
    }

    // The series begins every e-invoice number: three of A-Z and 0-9, nothing else.
    void refusesAnEInvoiceSeriesOtherThanThreeLettersOrDigits_data()
    {
        // Each row breaks the rule in exactly one way.
        QTest::addColumn<QString>("seri");
        QTest::newRow("lower case") << "ab1";
        QTest::newRow("two characters") << "AB";
        QTest::newRow("Turkish letter") << "ÇAY";
        QTest::newRow("dash") << "A-1";
    }
    void refusesAnEInvoiceSeriesOtherThanThreeLettersOrDigits()
    {
        QFETCH(QString, seri);
        TFrm_Tanimlar w;
        w.show();
        ui::MessageRecorder messages;
        // A valid VAT rate, so the series is the only check that can fail.
        w.edVarsayilanKdv->setText(QStringLiteral("20"));
        w.edEFaturaSeri->setText(seri);
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("e-Fatura seri üç karakter olmalı ve yalnız büyük harf (A-Z) ile rakam içermelidir."));
        QVERIFY(w.isVisible());
        // Focus is moved to the field that caused the refusal.
        QCOMPARE(w.focusWidget(), w.edEFaturaSeri);
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        // The series was empty after the reset, and a refused save followed by "Vazgeç" leaves it
        // that way.
        QVERIFY(committed("EFATURA_SERI").isNull());
    }

    void refusesValuesOutsideTheirRange_data()
    {
        QTest::addColumn<QString>("miktar");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("kdv");
        QTest::addColumn<QString>("message");
        const QString miktarMsg = QStringLiteral("Miktar ondalık hane 0 ile 4 arasında bir sayı olmalıdır.");
        const QString paraMsg = QStringLiteral("Fiyat ondalık hane 0 ile 6 arasında bir sayı olmalıdır.");
        const QString kdvMsg = QStringLiteral("Varsayılan KDV oranı 0 ile 100 arasında bir sayı olmalıdır.");
        // The other two fields stay valid (2, 2, 18) in every row; 5 and -1 lie just outside 0..4,
        // and 7 just outside 0..6.
        QTest::newRow("quantity 5") << "5" << "2" << "18" << miktarMsg;
        QTest::newRow("quantity -1") << "-1" << "2" << "18" << miktarMsg;
        QTest::newRow("price 7") << "2" << "7" << "18" << paraMsg;
        QTest::newRow("price text") << "2" << "iki" << "18" << paraMsg;
        QTest::newRow("price empty") << "2" << "" << "18" << paraMsg;
        QTest::newRow("vat 101") << "2" << "2" << "101" << kdvMsg;
        QTest::newRow("vat -1") << "2" << "2" << "-1" << kdvMsg;
        QTest::newRow("vat empty") << "2" << "2" << "" << kdvMsg;
    }
    void refusesValuesOutsideTheirRange()
    {
        QFETCH(QString, miktar);
        QFETCH(QString, para);
        QFETCH(QString, kdv);
        QFETCH(QString, message);
        // Taken before the window opens, so the checks below show that a refused save changed
        // neither the database nor the shared format.
        const QVariant paraBefore = committed("PARA_ONDALIK");
        const int formatBefore = module()->para_ondalik_format->decimals();
        TFrm_Tanimlar w;
        w.show();
        ui::MessageRecorder messages;
        w.cbMiktarOndalik->setEditText(miktar);
        w.cbParaOndalik->setEditText(para);
        w.edVarsayilanKdv->setText(kdv);
        // A valid change typed alongside the invalid one, which must not be stored either.
        w.cariKartOzelAlan[1]->setText(QStringLiteral("kaydedilmemeli"));
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, message);
        QVERIFY(w.isVisible());
        // "Vazgeç" leaves everything as it was, the typed values too.
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(committed("PARA_ONDALIK"), paraBefore);
        QVERIFY(committed("CARI_KART_OZEL_ALAN_2").toString() != QStringLiteral("kaydedilmemeli"));
        // The open dataset's record is checked too, so the typed caption cannot linger there
        // unposted.
        QVERIFY(module()->Tbl_Tanimlar->field(QStringLiteral("CARI_KART_OZEL_ALAN_2")).asString()
                != QStringLiteral("kaydedilmemeli"));
        QCOMPARE(module()->para_ondalik_format->decimals(), formatBefore);
    }
};

QTEST_MAIN(TestTanimlar)
#include "tst_tfrm_tanimlar.moc"
