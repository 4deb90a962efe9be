// The invoice window on a real company database: lines picked from the stock
// cards and left empty, every cell change shown as the database computed it
// (line amount, totals, VAT breakdown, the account's balance), refused input,
// "Kaydet" and "Vazgeç", and "İşlem Güncelle" on an invoice row.
#include "CompanyFixture.h"
#include "ModalWindows.h"

#include "AccountPanel.h"
#include "DataGrid.h"
#include "Db.h"
#include "Invoice.h"
#include "MessageRecorder.h"
#include "MovementCommands.h"
#include "NumberFormat.h"
#include "TFrm_Cari_Hareket.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"
#include "TFrm_Hareket_Detay.h"
#include "TFrm_Stok_Karti.h"
#include "RecentValueEdit.h"
#include "VatModeBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace db;
using testsupport::whenModalShows;

namespace {

const QString kAccountMovementsSql = QStringLiteral(
    " select cari_hareket.*,cari_kart.unvani  \n"
    " from  cari_hareket  \n"
    " left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
    " where cari_hareket.cari_kart_id = :id \n"
    " order by cari_hareket.tarih,cari_hareket.id ");

const QString kTotalFormat = QStringLiteral(",0.00 ;-,0.00 ");

Decimal dec(const QVariant &v)
{
    return values::isNull(v) ? Decimal::fromInt(0) : values::toDecimal(v);
}

} // namespace

class TestHareketDetay : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }
    Dataset *movement() const { return dm()->Tbl_Cari_Hareket; }

    QVariant pending(const QString &sql) const { return Query::scalar(dm()->IBTransaction, sql); }
    int count(const QString &sql) const { return pending(sql).toInt(); }

    // The account movement window's datasets on account 1, with a new invoice
    // posted as its "Fatura/Fiş Ekle" leaves it, and the window on it.
    std::unique_ptr<TFrm_Hareket_Detay> newInvoice(int accountId = 1)
    {
        dm()->pointMovementsToAccount(accountId, kAccountMovementsSql);
        movements::insertMovement(accountId, QStringLiteral("F"));
        movements::invoiceMode = movements::InvoiceWindowMode::Add;
        auto w = std::make_unique<TFrm_Hareket_Detay>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Types `text` into a cell of the lines grid and presses Enter, as the user does.
    static bool typeInto(TFrm_Hareket_Detay &w, int row, const QString &field, const QString &text)
    {
        grid::DataGrid *g = w.cxGrid1;
        if (!g->editCell(row, field))
            return false;
        QWidget *editor = g->cellEditor();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(combo->findText(text));
            QTest::keyClick(combo, Qt::Key_Return);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
        } else {
            return false;
        }
        settle();
        return true;
    }

    // A line added through "Boş Satır Ekle >>" and filled in: quantity, price, VAT mode, rate, discount.
    static bool addLine(TFrm_Hareket_Detay &w, const QStringList &cells)
    {
        w.btnBosSatirEkle->click();
        settle();
        const int row = w.cxGrid1->model()->rowCount() - 1;
        const char *fields[] = {"MIKTAR", "BIRIM_FIYAT", "KDV_DURUM", "KDV_ORANI", "ISKONTO_ORANI"};
        for (int i = 0; i < cells.size(); ++i) {
            if (!typeInto(w, row, QString::fromLatin1(fields[i]), cells[i]))
                return false;
        }
        return true;
    }

    // What the window shows against what the database holds in the open transaction:
    // every line's amount, the four totals, the breakdown rows and the account's debit.
    void verifyShownAsComputed(TFrm_Hareket_Detay &w)
    {
        const int id = movement()->value(QStringLiteral("ID")).toInt();
        grid::DataGrid *g = w.cxGrid1;
        const int amountColumn = g->columnIndex(QStringLiteral("TUTAR"));
        Query lines(dm()->IBTransaction, QStringLiteral("select TUTAR from HAREKET_DETAY where CARI_HAREKET_ID = %1 order by ID").arg(id));
        int row = 0;
        Decimal sum = Decimal::fromInt(0);
        for (bool ok = lines.open(); ok; ok = lines.next()) {
            const Decimal amount = dec(lines.value(0));
            sum = sum + amount;
            QCOMPARE(g->model()->displayText(row++, amountColumn), ui::formatNumber(amount, kTotalFormat));
        }
        QCOMPARE(row, g->model()->rowCount());
        QCOMPARE(g->footerText(QStringLiteral("TUTAR")), ui::formatNumber(sum, QStringLiteral(",0.00")));

        const QString money = dm()->para_ondalik_format->displayFormat();
        const std::pair<const char *, QLineEdit *> totals[] = {{"TOPLAM", w.edToplam},
                                                               {"ISKONTO_TOPLAM", w.edIskontoToplam},
                                                               {"KDV_TOPLAM", w.edKdvToplam},
                                                               {"TUTAR", w.edGenelToplam}};
        for (const auto &[field, edit] : totals) {
            const QVariant stored = pending(QStringLiteral("select %1 from CARI_HAREKET where ID = %2").arg(QLatin1String(field)).arg(id));
            QCOMPARE(edit->text(), ui::formatNumber(dec(stored), money));
        }

        Query groups(dm()->IBTransaction,
                     QStringLiteral("select KDV_ORANI, sum(MATRAH), sum(KDV_TUTARI) from HAREKET_DETAY "
                                    "where CARI_HAREKET_ID = %1 group by KDV_ORANI order by KDV_ORANI").arg(id));
        QStringList expected, shown;
        for (bool ok = groups.open(); ok; ok = groups.next())
            expected << groups.value(0).toString() + u'/' + ui::formatNumber(dec(groups.value(1)), kTotalFormat) + u'/'
                            + ui::formatNumber(dec(groups.value(2)), kTotalFormat);
        grid::DataGrid *b = w.cxGrid2;
        for (int r = 0; r < b->model()->rowCount(); ++r)
            shown << b->model()->displayText(r, 0) + u'/' + b->model()->displayText(r, 1) + u'/' + b->model()->displayText(r, 2);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);

        // The account's debit follows the invoice total (the side is 'B' in these cases).
        const QVariant debit = pending(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1"));
        QCOMPARE(w.lblBorc->text(), ui::formatNumber(dec(debit), kTotalFormat));
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        m_company->reset();
        // Account 1 with a plain debit of 100; stock card 1 priced without VAT, card 2 with it.
        // The definitions' defaults (18 %, included) differ from what a pick writes.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI, ADRES_1) values (1, 'Akın Ticaret', 'Atatürk Cad. 5'); "
            "insert into CARI_KART (ID, UNVANI) values (2, 'Beta Yapı'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (1, 1, '2026-12-01', 'B', 100, 'CH'); "
            "insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM) "
            "values (1, 'UN-050', 'Buğday unu 50 kg', 20, 'Çuval', 100, 1); "
            "insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM) "
            "values (2, 'YAG-5', 'Ayçiçek yağı 5 lt', 10, 'Adet', 330, 2); "
            "execute statement 'alter sequence GEN_STOK_KART_ID restart with 9'; "
            "execute statement 'alter sequence GEN_CARI_HAREKET_ID restart with 9'; "
            "update TANIMLAR set VARSAYILAN_KDV = 18, VARSAYILAN_KDV_DURUM = 2; "
            "end"));
        dm()->Tbl_Tanimlar->open();
        movements::MovementWindows::invoice = movements::openInvoice;
    }

    void cleanup() { movements::MovementWindows::invoice = movements::openInvoice; }

    // A new invoice left with "Vazgeç" leaves nothing: no movement, no line, the
    // account's totals as before; the window's mode goes back to none.
    void cancelLeavesNoInvoice()
    {
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(addLine(*w, {"3", "50"}));
        QCOMPARE(count(QStringLiteral("select count(*) from HAREKET_DETAY")), 1);
        w->cxButton5->click();
        QCOMPARE(count(QStringLiteral("select count(*) from CARI_HAREKET")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from HAREKET_DETAY")), 0);
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 1);
        QCOMPARE(movements::invoiceMode, movements::InvoiceWindowMode::None);
        QCOMPARE(dec(pending(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1"))), Decimal::fromInt(100));
        QVERIFY(!dm()->Tbl_Hareket_Detay->isActive());
    }

    // An empty line starts with quantity 1 and the definitions' VAT rate and mode; a
    // picked line with quantity 1, the card's code, name, unit, price and rate, and
    // VAT mode 1, unless the card's price includes VAT (the database then keeps the
    // card's mode with its price, so the price is not taxed a second time).
    void emptyAndPickedLinesStartAsWritten()
    {
        auto w = newInvoice();
        QVERIFY(w);
        w->btnBosSatirEkle->click();
        settle();
        // The code cell of the new line is open for typing.
        QVERIFY(qobject_cast<QLineEdit *>(w->cxGrid1->cellEditor()));
        QCOMPARE(w->cxGrid1->currentRow(), 0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ELLE"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();

        int picks = 0;
        whenModalShows<TFrm_Stok_Karti>([&](TFrm_Stok_Karti *s) {
            for (int card : {1, 2}) {
                Frm_DataModule->Tbl_Stok_Kart->locate(QStringLiteral("ID"), card);
                s->cxButton4->click();
                ++picks;
            }
            s->cxButton6->click();
        });
        w->btnSatirEkle->click();
        settle();
        QCOMPARE(picks, 2);

        Query q(dm()->IBTransaction, QStringLiteral("select STOK_KART_ID, STOK_KODU, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, "
                                                    "KDV_DURUM, KDV_ORANI from HAREKET_DETAY order by ID"));
        QStringList rows;
        for (bool ok = q.open(); ok; ok = q.next()) {
            QStringList cells;
            for (int i = 0; i < 8; ++i)
                cells << (values::isNull(q.value(i)) ? QStringLiteral("-") : values::toText(q.value(i)));
            rows << cells.join(u';');
        }
        QCOMPARE(rows, (QStringList{"0;ELLE;-;1.0000;-;-;2;18",
                                    "1;UN-050;Buğday unu 50 kg;1.0000;Çuval;100.000000;1;20",
                                    "2;YAG-5;Ayçiçek yağı 5 lt;1.0000;Adet;330.000000;2;10"}));
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("STOK_KODU")), QStringLiteral("Toplam Satır: 3"));
        w->cxButton5->click();
    }

    // After every cell change the line amount, the totals, the breakdown and the
    // account's balance are what the company database computed.
    void cellChangesShowWhatTheDatabaseComputed_data()
    {
        QTest::addColumn<QStringList>("lines"); // quantity|price|mode|rate|discount
        QTest::addColumn<QString>("total");     // the invoice's TUTAR, worked out by hand
        QTest::newRow("VAT excluded") << QStringList{"10|100|Hariç|20|0"} << "1200.00";
        QTest::newRow("VAT included") << QStringList{"2|59|Dahil|18|0"} << "118.00";
        QTest::newRow("discount on an excluded price") << QStringList{"4|25|Hariç|20|10"} << "108.00";
        QTest::newRow("discount on an included price") << QStringList{"1|120|Dahil|20|25"} << "90.00";
        QTest::newRow("several rates")
            << QStringList{"1|100|Hariç|20|0", "2|50|Hariç|10|0", "3|10|Hariç|20|0", "1|0,5|Hariç|1|0"} << "266.51";
        QTest::newRow("a return line") << QStringList{"5|10|Hariç|20|0", "-1|10|Hariç|20|0"} << "48.00";
        QTest::newRow("fractions rounded per line") << QStringList{"1,5|3,333|Hariç|18|0"} << "5.90";
    }
    void cellChangesShowWhatTheDatabaseComputed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        auto w = newInvoice();
        QVERIFY(w);
        w->ed2->setCurrentIndex(0);
        Q_EMIT w->ed2->activated(0); // "Borç İşlemi"
        for (const QString &line : lines) {
            const QStringList cells = line.split(u'|');
            QVERIFY(addLine(*w, cells));
            verifyShownAsComputed(*w);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(dec(movement()->value(QStringLiteral("TUTAR"))).toString(), total);
        // Changing a cell of the first line again follows as well.
        QVERIFY(typeInto(*w, 0, QStringLiteral("MIKTAR"), QStringLiteral("7")));
        verifyShownAsComputed(*w);
        w->cxButton5->click();
    }

    // Lines of one rate make one breakdown row; a rate no line uses any more has none.
    void breakdownFollowsTheRatesInUse()
    {
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(addLine(*w, {"1", "100", "Hariç", "8"}));
        QVERIFY(addLine(*w, {"1", "200", "Hariç", "20"}));
        QVERIFY(addLine(*w, {"1", "300", "Hariç", "20"}));
        auto rates = [&] {
            QStringList r;
            for (int i = 0; i < w->cxGrid2->model()->rowCount(); ++i)
                r << w->cxGrid2->model()->displayText(i, 0) + u'/' + w->cxGrid2->model()->displayText(i, 1);
            r.sort();
            return r;
        };
        QCOMPARE(rates(), (QStringList{"20/500,00 ", "8/100,00 "}));
        QVERIFY(typeInto(*w, 0, QStringLiteral("KDV_ORANI"), QStringLiteral("20")));
        QCOMPARE(rates(), (QStringList{"20/600,00 "}));
        QCOMPARE(w->cxGrid2->footerText(QStringLiteral("KDVTUTAR")), QStringLiteral("120,00"));
        // "<< Satır Sil" on the focused line, confirmed.
        ui::MessageRecorder recorder;
        w->cxGrid1->setCurrentRow(2);
        w->btnSatirSil->click();
        QCOMPARE(recorder.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(rates(), (QStringList{"20/300,00 "}));
        verifyShownAsComputed(*w);
        w->cxButton5->click();
    }

    // Text that is no number, a rate or discount outside 0-100 and a negative price
    // are refused with a message and change nothing; a negative quantity is a return.
    void refusedCellInput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in a quantity") << "MIKTAR" << "3a" << "'3a' geçerli bir sayı değil.";
        QTest::newRow("letters in a price") << "BIRIM_FIYAT" << "on" << "'on' geçerli bir sayı değil.";
        QTest::newRow("a point is no decimal point") << "BIRIM_FIYAT" << "12.5" << "'12.5' geçerli bir sayı değil.";
        QTest::newRow("rate above 100") << "KDV_ORANI" << "150" << "Kdv oranı 0 ile 100 arasında olmalıdır.";
        QTest::newRow("negative rate") << "KDV_ORANI" << "-1" << "Kdv oranı 0 ile 100 arasında olmalıdır.";
        QTest::newRow("rate with a fraction") << "KDV_ORANI" << "8,5" << "'8,5' geçerli bir tam sayı değil.";
        QTest::newRow("quantity finer than the column")
            << "MIKTAR" << "1,23456" << "'1,23456': en çok 4 ondalık hane yazılabilir.";
        QTest::newRow("discount above 100") << "ISKONTO_ORANI" << "100,01" << "İskonto oranı 0 ile 100 arasında olmalıdır.";
        QTest::newRow("negative discount") << "ISKONTO_ORANI" << "-5" << "İskonto oranı 0 ile 100 arasında olmalıdır.";
        QTest::newRow("negative price")
            << "BIRIM_FIYAT" << "-10" << "Birim fiyat eksi olamaz. İade satırı için miktarı eksi yazın.";
    }
    void refusedCellInput()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(addLine(*w, {"2", "10", "Hariç", "20", "5"}));
        const int column = w->cxGrid1->columnIndex(field);
        const QString before = w->cxGrid1->model()->displayText(0, column);
        const QVariant amount = pending(QStringLiteral("select TUTAR from HAREKET_DETAY"));
        ui::MessageRecorder recorder;
        QVERIFY(typeInto(*w, 0, field, typed));
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, message);
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(w->cxGrid1->model()->displayText(0, column), before);
        QCOMPARE(dec(pending(QStringLiteral("select TUTAR from HAREKET_DETAY"))), dec(amount));
        QVERIFY(!dm()->Tbl_Hareket_Detay->isModified());
        w->cxButton5->click();
    }

    // "<< Satır Sil" on an invoice without lines says so and deletes nothing.
    void deleteOnEmptyLines()
    {
        auto w = newInvoice();
        QVERIFY(w);
        ui::MessageRecorder recorder;
        w->btnSatirSil->click();
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
        w->cxButton5->click();
    }

    // "Kaydet" asks for the side first; then it stamps who added the invoice, commits
    // the movement with its lines, and the account's balance holds the invoice total.
    // An invoice without lines is stored too, with the zero totals of no lines.
    void saveNeedsASideAndCommitsEverything_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::newRow("with a line") << true;
        QTest::newRow("without lines") << false;
    }
    void saveNeedsASideAndCommitsEverything()
    {
        QFETCH(bool, withLine);
        auto w = newInvoice();
        QVERIFY(w);
        if (withLine)
            QVERIFY(addLine(*w, {"10", "100", "Hariç", "20"}));
        ui::MessageRecorder recorder;
        w->cxButton4->click();
        QCOMPARE(recorder.last().text, QStringLiteral("İşlem Türü Seçiniz !"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Information);
        QVERIFY(w->isVisible());
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 1);

        w->ed2->setCurrentIndex(0);
        Q_EMIT w->ed2->activated(0);
        QTest::keyClicks(w->ed3, QStringLiteral("A-0001"));
        // A return names the invoice it returns, for its e-invoice.
        QTest::keyClicks(w->edIadeNo, QStringLiteral("ABC2026000000007"));
        w->edIadeTarihi->setText(QStringLiteral("02.11.2026"));
        Q_EMIT w->edIadeTarihi->editingFinished();
        w->cxButton4->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(m_company->committed(QStringLiteral("select IADE_FATURA_NO || ' ' || IADE_FATURA_TARIHI from CARI_HAREKET "
                                                     "where ID = 10")).toString(),
                 QStringLiteral("ABC2026000000007 2026-11-02"));
        const QString expected = withLine ? QStringLiteral("1200.00") : QStringLiteral("0.00");
        QCOMPARE(m_company->committed(QStringLiteral("select TUTAR from CARI_HAREKET where ID = 10")).value<Decimal>().toString(), expected);
        QCOMPARE(m_company->committed(QStringLiteral("select EVRAK_NO from CARI_HAREKET where ID = 10")).toString(), QStringLiteral("A-0001"));
        QCOMPARE(m_company->committed(QStringLiteral("select EVRAK_TIPI || ISLEM_YERI from CARI_HAREKET where ID = 10")).toString(), QStringLiteral("FATURAF"));
        QVERIFY(!m_company->committed(QStringLiteral("select EKLEME_TARIH from CARI_HAREKET where ID = 10")).isNull());
        QVERIFY(m_company->committed(QStringLiteral("select DUZENLEYEN from CARI_HAREKET where ID = 10")).isNull());
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from HAREKET_DETAY")).toInt(), withLine ? 1 : 0);
        QCOMPARE(m_company->committed(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1")).value<Decimal>().toString(),
                 withLine ? QStringLiteral("1300.00") : QStringLiteral("100.00"));
        // The list stands on the invoice just saved.
        QCOMPARE(movement()->value(QStringLiteral("ID")).toInt(), 10);
    }

    // "İşlem Güncelle" on an invoice row of the account movement window opens the
    // invoice window in change mode on that invoice, and nothing else; "Kaydet"
    // there stamps the change pair.
    void changeOnAnInvoiceRowOpensTheInvoiceWindow()
    {
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, EVRAK_TIPI, ISLEM_YERI) "
            "values (5, 1, '2026-12-05', 'B', 'FATURA', 'F'); "
            "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KART_ID, MIKTAR, KDV_DURUM) values (5, 1, 2, 1); "
            "end"));
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        TFrm_Cari_Hareket list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(movement()->locate(QStringLiteral("ID"), 5));
        QString seen;
        movements::InvoiceWindowMode mode{};
        bool entryOpened = false;
        whenModalShows([&](QWidget *modal) {
            auto *w = qobject_cast<TFrm_Hareket_Detay *>(modal);
            entryOpened = qobject_cast<TFrm_Cari_Islem *>(modal) != nullptr;
            if (!w) {
                modal->close();
                return;
            }
            mode = movements::invoiceMode;
            seen = w->cxGrid1->model()->displayText(0, w->cxGrid1->columnIndex(QStringLiteral("STOK_KODU"))) + u'/'
                   + w->edGenelToplam->text().trimmed() + u'/' + w->ed2->currentText();
            typeInto(*w, 0, QStringLiteral("MIKTAR"), QStringLiteral("3"));
            w->cxButton4->click();
        });
        list.btnIslemGuncelle->click();
        QVERIFY(!entryOpened);
        QCOMPARE(mode, movements::InvoiceWindowMode::Change);
        QCOMPARE(seen.section(u'/', 0, 0), QStringLiteral("UN-050"));
        QCOMPARE(seen.section(u'/', 2), QStringLiteral("Borç İşlemi"));
        QCOMPARE(m_company->committed(QStringLiteral("select TUTAR from CARI_HAREKET where ID = 5")).value<Decimal>().toString(),
                 QStringLiteral("360.00"));
        QVERIFY(!m_company->committed(QStringLiteral("select DUZENLEME_TARIH from CARI_HAREKET where ID = 5")).isNull());
        QVERIFY(m_company->committed(QStringLiteral("select EKLEYEN from CARI_HAREKET where ID = 5")).isNull());
        // Back on the same row, which shows the new amount; the account panel its new debit.
        QCOMPARE(movement()->value(QStringLiteral("ID")).toInt(), 5);
        QCOMPARE(dec(movement()->value(QStringLiteral("BORC_TUTAR"))).toString(), QStringLiteral("360.00"));
    }

    // "Fatura/Fiş Ekle" of the account movement window: a new invoice for the
    // window's account, and after "Kaydet" the list shows it with its total.
    void addFromTheAccountMovementWindow()
    {
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        TFrm_Cari_Hareket list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        whenModalShows<TFrm_Hareket_Detay>([&](TFrm_Hareket_Detay *w) {
            addLine(*w, {"2", "100", "Hariç", "20"});
            w->ed2->setCurrentIndex(0);
            Q_EMIT w->ed2->activated(0);
            w->cxButton4->click();
        });
        list.btnFaturaEkle->click();
        QCOMPARE(movements::invoiceMode, movements::InvoiceWindowMode::None);
        grid::DataGrid *g = list.cxGrid1DBBandedTableView1;
        QCOMPARE(g->model()->rowCount(), 2);
        QCOMPARE(movement()->value(QStringLiteral("ID")).toInt(), 10);
        QCOMPARE(list.accountPanel->lblBorc->text(), QStringLiteral("340,00 "));
    }

    // From the movements page the account is the movement's detail: a changed line
    // still moves the account's balance shown, and "Kaydet" keeps the list on the invoice.
    void changeFromTheMovementsPage()
    {
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, EVRAK_TIPI, ISLEM_YERI) "
            "values (5, 1, '2026-12-05', 'B', 'FATURA', 'F'); "
            "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KART_ID, MIKTAR, KDV_DURUM) values (5, 1, 1, 1); "
            "end"));
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        QVERIFY(movement()->locate(QStringLiteral("ID"), 5));
        movement()->edit();
        movements::invoiceMode = movements::InvoiceWindowMode::Change;
        TFrm_Hareket_Detay w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.lblBorc->text(), QStringLiteral("220,00 "));
        QVERIFY(typeInto(w, 0, QStringLiteral("MIKTAR"), QStringLiteral("2")));
        verifyShownAsComputed(w);
        QCOMPARE(w.lblBorc->text(), QStringLiteral("340,00 "));
        w.cxButton4->click();
        QCOMPARE(movement()->value(QStringLiteral("ID")).toInt(), 5);
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->value(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(m_company->committed(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1")).value<Decimal>().toString(),
                 QStringLiteral("340.00"));
    }

    // Tab walks the header as a bookkeeper fills it: date, side, document number, due date,
    // description, then the three custom fields.
    void tabWalksTheHeaderInOrder()
    {
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ed1->setFocus();
        const QList<QWidget *> expected{w->ed1, w->ed2, w->ed3, w->ed4, w->ed8, w->ed5, w->ed6, w->ed7, w->edIadeNo, w->edIadeTarihi};
        for (int i = 0; i < expected.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus == expected[i] || expected[i]->isAncestorOf(focus),
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(focus ? focus->metaObject()->className() : "none")));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        w->cxButton5->click();
    }

    // The line grid shows every caption and the widest usual rates and prices whole.
    void lineColumnsShowCaptionsAndValuesWhole()
    {
        auto w = newInvoice();
        QVERIFY(w);
        grid::DataGrid *g = w->cxGrid1;
        for (const QString &field : g->visibleColumns())
            QVERIFY2(g->columnWidth(field) >= g->cellWidthFor(g->column(field).caption),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(field).arg(g->columnWidth(field)).arg(g->cellWidthFor(g->column(field).caption))));
        QVERIFY(g->columnWidth(QStringLiteral("ISKONTO_ORANI")) >= g->cellWidthFor(QStringLiteral("100,0000")));
        QVERIFY(g->columnWidth(QStringLiteral("KDV_DURUM")) >= g->cellWidthFor(movements::vatModeText(2)));
        w->cxButton5->click();
    }

    // "Kaydet" refuses an invoice without a date and puts the cursor in the date.
    void savingWithoutADateIsRefused()
    {
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ed2->setCurrentIndex(0);
        Q_EMIT w->ed2->activated(0); // "Borç İşlemi"
        w->ed1->setFocus();
        w->ed1->clear();
        ui::MessageRecorder messages;
        w->cxButton4->click();
        QVERIFY2(messages.last().text.contains(QStringLiteral("İşlem Tarihi boş olamaz")), qPrintable(messages.last().text));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->ed1));
        QVERIFY(w->isVisible());
        w->cxButton5->click();
        QCOMPARE(count(QStringLiteral("select count(*) from CARI_HAREKET where TARIH is null")), 0);
    }

    // Enter moves on through the header as Tab does, but not out of the description.
    void enterInTheHeader()
    {
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ed3->setFocus();
        QTest::keyClick(w->ed3, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->ed4));
        w->ed8->setFocus();
        QTest::keyClick(w->ed8, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->ed8));
        w->cxButton5->click();
    }

    // Closed some other way than its buttons, the window undoes what is pending as "Vazgeç" does.
    void closingUndoesAsCancel()
    {
        auto w = newInvoice();
        QVERIFY(w);
        QVERIFY(addLine(*w, {"1", "10"}));
        w->close();
        QCOMPARE(count(QStringLiteral("select count(*) from CARI_HAREKET")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from HAREKET_DETAY")), 0);
    }
};

QTEST_MAIN(TestHareketDetay)
#include "tst_tfrm_hareket_detay.moc"
