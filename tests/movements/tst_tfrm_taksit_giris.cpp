// The installment window on a real company database: the terms it refuses,
// the plan it shows, the movements "Kaydet" writes (order, sides, amounts,
// dates, the account's balance), a failure in the middle leaving nothing
// pending, and the installments reaching the due list.
#include "CompanyFixture.h"
#include "ModalWindows.h"
#include "TempDatabase.h"

#include "Db.h"
#include "DueList.h"
#include "Installments.h"
#include "MessageRecorder.h"
#include "RecentValueEdit.h"
#include "Schema.h"
#include "TFrm_Cari_Hareket.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_Taksit_Giris.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace db;

namespace {

// The :id parameter is bound to the account given to pointMovementsToAccount. It is used in init
// and again after the trigger's commit in aFailureInTheMiddleLeavesNothing.
const QString kAccountMovementsSql =
    QStringLiteral("select * from CARI_HAREKET where CARI_KART_ID = :id order by ID");

// QVERIFY inside this void helper only returns from the helper itself; the calling test goes on,
// and its later checks then fail.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestTaksitGiris : public QObject
{
    Q_OBJECT
private:
    // The registry template is built once from the schema. Each test copies it into a fresh
    // temporary folder, and m_registry opens that copy.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    std::unique_ptr<testsupport::TemplateDatabase> m_registryTemplate;
    std::unique_ptr<QTemporaryDir> m_registryDir;
    // In init this is reset before m_registryDir is replaced. That way the old module is destroyed
    // before its folder is deleted.
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
    TFrm_DataModule *dm() const { return m_company->module(); }

    QVariant committed(const QString &sql) const { return m_company->committed(sql); }
    // Reads inside the movement transaction, so uncommitted rows count; committed() is its
    // counterpart.
    QVariant pending(const QString &sql) { return Query::scalar(dm()->IBTransaction, sql); }

    static void show(TFrm_Taksit_Giris &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    // Chooses by item data, not by visible text: "B" selects the item shown as "Borç İşlemi". The
    // test fails if the value is missing.
    static void choose(QComboBox *combo, const QString &value)
    {
        const int index = combo->findData(value);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
    }

    // Terms as the user types them; the rest keep their start values.
    static void fill(TFrm_Taksit_Giris &w, const QString &total, const QString &count, const QString &down = {},
                     const QString &side = QStringLiteral("B"), const QString &kind = QStringLiteral("SENET"))
    {
        // The amount and count are always set. An empty down payment keeps the window's start
        // value of 0,00.
        w.TaksitTutari->setText(total);
        w.TaksitAdedi->setText(count);
        if (!down.isEmpty())
            w.Pesinat->setText(down);
        choose(w.BorcAlacak, side);
        choose(w.Islem, kind);
    }

    // The account's movements in order: "kind|description|side|amount|due|date".
    QStringList written()
    {
        // Rows are read inside the movement transaction, so they show even when uncommitted. ID >
        // 1 leaves out the opening movement inserted by init.
        QStringList rows;
        Query q(dm()->IBTransaction,
                QStringLiteral("select EVRAK_TIPI, ACIKLAMA, BORC_ALACAK, TUTAR, VADE_TARIHI, TARIH from CARI_HAREKET "
                               "where CARI_KART_ID = 1 and ID > 1 order by ID"));
        for (bool row = q.open(); row; row = q.next()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) {
                const QVariant v = q.value(c);
                // Nulls become "∅", dates become dd.MM.yyyy and everything else goes through
                // values::toText, for example "1000.00".
                cells << (values::isNull(v) ? QStringLiteral("∅")
                          : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                           : values::toText(v));
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    // Debit minus credit totals, read in the movement transaction. It starts at 500.00 from the
    // opening debit.
    QString accountBalance() { return values::toText(pending(QStringLiteral("select TOPLAM_BORC - TOPLAM_ALACAK from CARI_KART where ID = 1"))); }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        // Built once here, because each test only copies the template database.
        m_registryTemplate = std::make_unique<testsupport::TemplateDatabase>(data::registrySchemaSql());
    }

    void init()
    {
        m_registry.reset();
        m_company->reset();
        // The signed-in user: the current row of the registry's users.
        m_registryDir = std::make_unique<QTemporaryDir>();
        m_registryTemplate->copyTo(m_registryDir->path(), QStringLiteral("FIRMA.FDB"));
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_registry->openRegistry(m_registryDir->path());
        // AYŞE becomes the current user row. writesTheMovements then expects it in EKLEYEN on
        // every written movement.
        Query::exec(m_registry->IBTransaction,
                    QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE) values ('AYŞE', 'x')"));
        m_registry->Tbl_Kullanicilar->open();
        QVERIFY(m_registry->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("AYŞE")));
        // One account with a debit of 500 already on it.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (gen_id(GEN_CARI_HAREKET_ID, 1), 1, '2026-12-01', 'Açılış', 'B', 500, 'CH'); "
            "end"));
        // The caller's movement list stands on account 1, the account the window writes to.
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
    }

    // OZEL_ALAN1 has a caption and OZEL_ALAN3 an empty one, while OZEL_ALAN2 is absent. Both of
    // the latter fall back to "Özel Alan n". Only list 1 has a file.
    void startsWithItsTermsCaptionsAndLists()
    {
        writeFile(m_company->settingsFolder() + QStringLiteral("/OzelAlanlar.ini"),
                  "[OZEL_ALAN]\r\nOZEL_ALAN1=Proje\r\nOZEL_ALAN3=\r\n");
        writeFile(m_company->settingsFolder() + QStringLiteral("/Ozel_Alan1.ini"), "Merkez\r\nDepo\r\n");
        TFrm_Taksit_Giris w;
        show(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Taksit Girişi"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        // Both dates start as today; the tests that check written dates set them explicitly.
        QCOMPARE(w.IslemTarihi->text(), today);
        QCOMPARE(w.IlkTaksitTarihi->text(), today);
        QCOMPARE(w.TaksitTutari->text().trimmed(), QStringLiteral("0,00"));
        QCOMPARE(w.Pesinat->text().trimmed(), QStringLiteral("0,00"));
        QCOMPARE(w.Aciklama->text(), QStringLiteral("TAKSİTLENDİRME"));
        QCOMPARE(w.BorcAlacak->currentText(), QStringLiteral("Borç İşlemi"));
        QCOMPARE(w.Islem->currentText(), QStringLiteral("SENET"));
        QCOMPARE(w.HerAyin->text(), QString());
        QCOMPARE(w.VadeAraligi->text(), QStringLiteral("30"));
        QCOMPARE(w.TaksitAdedi->text(), QStringLiteral("0"));
        QCOMPARE(w.OzelAlanCaption[0]->text(), QStringLiteral("Proje"));
        QCOMPARE(w.OzelAlanCaption[1]->text(), QStringLiteral("Özel Alan 2"));
        QCOMPARE(w.OzelAlanCaption[2]->text(), QStringLiteral("Özel Alan 3"));
        QCOMPARE(w.OzelAlan[0]->list().entries(), (QStringList{"Merkez", "Depo"}));
        // The list is read-only to the user; the check at the end confirms the file is never
        // written.
        QVERIFY(w.OzelAlan[0]->isListReadOnly());
        // A list that could not be read got its empty file.
        QVERIFY(QFile::exists(m_company->settingsFolder() + QStringLiteral("/Ozel_Alan2.ini")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.TaksitTutari));
        QCOMPARE(w.footerCount->text(), QStringLiteral("Taksit Sayısı : 0"));
        // A value typed and chosen is never written back to its list.
        w.OzelAlan[0]->acceptValue(QStringLiteral("Yeni"));
        w.cxButton3->click();
        QFile list(m_company->settingsFolder() + QStringLiteral("/Ozel_Alan1.ini"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The file bytes, CRLF endings included, are unchanged after the window closes.
        QCOMPARE(list.readAll(), QByteArray("Merkez\r\nDepo\r\n"));
    }

    // Return moves focus down the terms in the order given, one step per key.
    void enterGoesDownTheRows()
    {
        TFrm_Taksit_Giris w;
        show(w);
        const QList<QWidget *> order = {w.TaksitTutari, w.Pesinat, w.Aciklama, w.BorcAlacak, w.Islem,
                                        w.IlkTaksitTarihi, w.HerAyin, w.VadeAraligi, w.TaksitAdedi, w.EvrakNo,
                                        w.OzelAlan[0], w.OzelAlan[1], w.OzelAlan[2]};
        // Combo boxes and composite editors put focus on an inner child. This maps that child back
        // to the editor in the order list, and returns any other widget as is.
        auto owner = [&](QWidget *focus) -> QWidget * {
            for (QWidget *editor : order)
                if (focus == editor || editor->isAncestorOf(focus))
                    return editor;
            return focus;
        };
        QTRY_COMPARE(owner(QApplication::focusWidget()), w.TaksitTutari);
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(owner(QApplication::focusWidget()), order[i]);
        }
        w.cxButton3->click();
    }

    // 1000 in 3 gives 333,33 for the first two installments, and the last takes the remainder,
    // 333,34. With day 31, a short month falls back to its last day, the 29th in the leap-year
    // February shown.
    void planIsShownWithItsFooter()
    {
        TFrm_Taksit_Giris w;
        show(w);
        fill(w, QStringLiteral("1.000,00"), QStringLiteral("3"));
        w.IlkTaksitTarihi->setText(QStringLiteral("31.01.2024"));
        w.HerAyin->setText(QStringLiteral("31"));
        w.cxButton1->click();
        QCOMPARE(w.cxGrid1->rowCount(), 3);
        QStringList shown;
        for (int r = 0; r < 3; ++r)
            shown << w.cxGrid1->item(r, 0)->text() + u' ' + w.cxGrid1->item(r, 1)->text().trimmed();
        QCOMPARE(shown, (QStringList{"31.01.2024 333,33", "29.02.2024 333,33", "31.03.2024 333,34"}));
        QCOMPARE(w.footerCount->text(), QStringLiteral("Taksit Sayısı : 3"));
        // The footer sums the plan's rows: 333,33 + 333,33 + 333,34 = 1.000,00.
        QCOMPARE(w.footerSum->text(), QStringLiteral("1.000,00"));
        QCOMPARE(w.cxGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("Vade Tarihi"));
        QCOMPARE(w.cxGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("Taksit Tutarı"));
        w.cxButton3->click();
    }

    void refusedTerms_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("interval");
        // An empty focus goes with an empty message: no widget is checked for focus.
        QTest::addColumn<QString>("message"); // empty: refused without a word
        QTest::addColumn<QString>("focus");
        QTest::newRow("count 0") << "1000" << "0" << "" << "" << "30" << "Taksit adedi giriniz." << "TaksitAdedi";
        QTest::newRow("count below 0") << "1000" << "-3" << "" << "" << "30" << "Taksit adedi giriniz." << "TaksitAdedi";
        QTest::newRow("count empty") << "1000" << "" << "" << "" << "30" << "Taksit adedi giriniz." << "TaksitAdedi";
        // A zero or negative sum is refused without any message.
        QTest::newRow("sum 0") << "0" << "3" << "" << "" << "30" << "" << "";
        QTest::newRow("sum below 0") << "-100" << "3" << "" << "" << "30" << "" << "";
        QTest::newRow("day 0") << "1000" << "3" << "" << "0" << "30"
                               << "\"Her Ayın\" 1 ile 31 arasında bir gün olmalıdır." << "HerAyin";
        QTest::newRow("day 32") << "1000" << "3" << "" << "32" << "30"
                                << "\"Her Ayın\" 1 ile 31 arasında bir gün olmalıdır." << "HerAyin";
        // A down payment equal to the sum is refused; it must be strictly smaller.
        QTest::newRow("down payment = sum") << "1000" << "3" << "1000" << "" << "30"
                                            << "Peşinat taksit tutarından küçük olmalıdır." << "Pesinat";
        QTest::newRow("interval 0") << "1000" << "3" << "" << "" << "0" << "Vade aralığı en az 1 gün olmalıdır." << "VadeAraligi";
        QTest::newRow("interval below 0") << "1000" << "3" << "" << "" << "-5" << "Vade aralığı en az 1 gün olmalıdır."
                                          << "VadeAraligi";
        // 0,03 in 5 would end with -0,01.
        QTest::newRow("sum too small for the count")
            << "0,03" << "5" << "" << "" << "30"
            << "Taksit tutarı bu kadar taksite bölünemiyor: her taksit en az 0,01 olmalıdır. Taksit adedini azaltın ya da tutarı artırın."
            << "TaksitTutari";
    }

    void refusedTerms()
    {
        QFETCH(QString, total);
        QFETCH(QString, count);
        QFETCH(QString, down);
        QFETCH(QString, day);
        QFETCH(QString, interval);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ui::MessageRecorder recorder;
        TFrm_Taksit_Giris w;
        show(w);
        fill(w, total, count, down);
        w.HerAyin->setText(day);
        w.VadeAraligi->setText(interval);
        // "Kaydet" computes first; with no plan it writes nothing and stays open.
        for (QPushButton *button : {w.cxButton1, w.cxButton2}) {
            recorder.clear();
            button->click();
            QCOMPARE(w.cxGrid1->rowCount(), 0);
            if (message.isEmpty()) {
                QVERIFY(recorder.messages().isEmpty());
            } else {
                QCOMPARE(recorder.messages().size(), 1);
                QCOMPARE(recorder.last().text, message);
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            }
        }
        QVERIFY(w.isVisible());
        // Nothing reached the transaction, not even uncommitted.
        QCOMPARE(written(), QStringList());
        w.cxButton3->click();
    }

    void writesTheMovements_data()
    {
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("movements");
        QTest::addColumn<QString>("balance");
        // Due dates: first 10.01.2027, every 30 days. Movement date 05.01.2027.
        QTest::newRow("SENET with a down payment")
            << "100" << "B" << "SENET"
            << QStringList{"TAKSİT|TAKSİTLENDİRME|B|1000.00|∅|05.01.2027", "PEŞİNAT|PEŞİNAT|A|100.00|∅|05.01.2027",
                           "SENET|SENET 1.TAKSİT|A|300.00|10.01.2027|05.01.2027",
                           "SENET|SENET 2.TAKSİT|A|300.00|09.02.2027|05.01.2027",
                           "SENET|SENET 3.TAKSİT|A|300.00|11.03.2027|05.01.2027"}
            << "500.00";
        // The installments carry the side "-". Only the down payment offsets the main debit, so
        // 500 + 1000 − 100 = 1400.
        QTest::newRow("AÇIK HESAP: the rest stays on the account")
            << "100" << "B" << "AÇIK HESAP"
            << QStringList{"TAKSİT|TAKSİTLENDİRME|B|1000.00|∅|05.01.2027", "PEŞİNAT|PEŞİNAT|A|100.00|∅|05.01.2027",
                           "AÇIK HESAP|AÇIK HESAP 1.TAKSİT|-|300.00|10.01.2027|05.01.2027",
                           "AÇIK HESAP|AÇIK HESAP 2.TAKSİT|-|300.00|09.02.2027|05.01.2027",
                           "AÇIK HESAP|AÇIK HESAP 3.TAKSİT|-|300.00|11.03.2027|05.01.2027"}
            << "1400.00";
        // Sides flip for a credit main movement. 1000 in 3 gives 333,33, 333,33 and 333,34, and
        // the balance returns to 500 after −1000 + 1000.
        QTest::newRow("credit side, no down payment")
            << "0" << "A" << "KREDİ KARTI"
            << QStringList{"TAKSİT|TAKSİTLENDİRME|A|1000.00|∅|05.01.2027",
                           "KREDİ KARTI|KREDİ KARTI 1.TAKSİT|B|333.33|10.01.2027|05.01.2027",
                           "KREDİ KARTI|KREDİ KARTI 2.TAKSİT|B|333.33|09.02.2027|05.01.2027",
                           "KREDİ KARTI|KREDİ KARTI 3.TAKSİT|B|333.34|11.03.2027|05.01.2027"}
            << "500.00";
        // The main movement keeps "-", while the down payment and installments are written with no
        // side at all (null). The balance stays at the opening 500.
        QTest::newRow("side '-': no side on the others")
            << "100" << "-" << "ÇEK"
            << QStringList{"TAKSİT|TAKSİTLENDİRME|-|1000.00|∅|05.01.2027", "PEŞİNAT|PEŞİNAT|∅|100.00|∅|05.01.2027",
                           "ÇEK|ÇEK 1.TAKSİT|∅|300.00|10.01.2027|05.01.2027",
                           "ÇEK|ÇEK 2.TAKSİT|∅|300.00|09.02.2027|05.01.2027",
                           "ÇEK|ÇEK 3.TAKSİT|∅|300.00|11.03.2027|05.01.2027"}
            << "500.00";
    }

    // Each row passes the same terms and date inputs and varies only the down payment, side and
    // kind. The written rows, the balance and the caller's refreshed list are then compared.
    void writesTheMovements()
    {
        QFETCH(QString, down);
        QFETCH(QString, side);
        QFETCH(QString, kind);
        QFETCH(QStringList, movements);
        QFETCH(QString, balance);
        ui::MessageRecorder recorder;
        TFrm_Taksit_Giris w;
        show(w);
        fill(w, QStringLiteral("1000"), QStringLiteral("3"), down, side, kind);
        w.IslemTarihi->setText(QStringLiteral("05.01.2027"));
        w.IlkTaksitTarihi->setText(QStringLiteral("10.01.2027"));
        w.EvrakNo->setText(QStringLiteral("S-17"));
        w.OzelAlan[1]->setText(QStringLiteral("Bayi"));
        // The plan is computed first, then written; the window closes on success.
        w.cxButton1->click();
        w.cxButton2->click();
        QVERIFY(recorder.messages().isEmpty());
        QVERIFY(!w.isVisible());
        QCOMPARE(written(), movements);
        QCOMPARE(accountBalance(), balance);
        // Committed, stamped, and every row carries the shared values.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), movements.size() + 1);
        // Counts rows that lack a shared value. OZEL_KOD_1 must be null because OzelAlan[0] was
        // left empty, and OzelAlan[1] goes to OZEL_KOD_2.
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET where ID > 1 and (EKLEYEN <> 'AYŞE' or "
                                        "EKLEME_TARIH is null or EVRAK_NO <> 'S-17' or OZEL_KOD_2 <> 'Bayi' or "
                                        "OZEL_KOD_1 is not null or ISLEM_YERI <> 'CH')")).toInt(), 0);
        // The caller's lists were read again: the account shows its new totals.
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), movements.size() + 1);
        // TOPLAM_BAKIYE of the refreshed account dataset matches the balance read from the
        // database.
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("TOPLAM_BAKIYE")).asDecimal().toString(),
                 balance);
    }

    // "Kaydet" alone computes the plan. After "Taksitlendir", it writes the grid as corrected and
    // ignores later changes to the terms.
    void kaydetComputesAndTakesHandCorrections()
    {
        ui::MessageRecorder recorder;
        {
            // Without "Taksitlendir": computed and written in one go.
            TFrm_Taksit_Giris w;
            show(w);
            fill(w, QStringLiteral("1000"), QStringLiteral("2"));
            w.IlkTaksitTarihi->setText(QStringLiteral("10.01.2027"));
            w.cxButton2->click();
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(written().size(), 3);
        // 1000 in 2 gives 500 each, and the second installment falls 30 days after the first.
        QVERIFY(written().at(2).startsWith(QStringLiteral("SENET|SENET 2.TAKSİT|A|500.00|09.02.2027|")));

        // A plan corrected by hand is written as corrected; the full sum stays as typed.
        Query::exec(dm()->IBTransaction, QStringLiteral("delete from CARI_HAREKET where ID > 1"));
        // The removal is committed so the second half starts from the opening movement alone.
        dm()->IBTransaction->commitRetaining();
        TFrm_Taksit_Giris w;
        show(w);
        fill(w, QStringLiteral("1000"), QStringLiteral("2"));
        w.IlkTaksitTarihi->setText(QStringLiteral("10.01.2027"));
        w.cxButton1->click();
        // Opens the cell's editor, which must take focus as a QLineEdit, replaces its text and
        // confirms with Return.
        auto edit = [&](int row, int column, const QString &text) {
            QTableWidget *g = w.cxGrid1;
            g->setCurrentCell(row, column);
            g->editItem(g->item(row, column));
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY2(editor, qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none"));
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        edit(0, 1, QStringLiteral("400"));
        edit(1, 0, QStringLiteral("15.02.2027"));
        // The footer sums the corrected rows, 400 + 500 = 900, while the main movement still holds
        // the typed 1000.
        QCOMPARE(w.footerSum->text(), QStringLiteral("900,00"));
        // Text that does not read is answered and the cell keeps its value.
        edit(1, 1, QStringLiteral("1.2"));
        // The message may come only after the editor commits, so the count is polled.
        QTRY_COMPARE(recorder.messages().size(), 1);
        QCOMPARE(w.cxGrid1->item(1, 1)->text().trimmed(), QStringLiteral("500,00"));
        // Nor is an installment of nothing taken.
        edit(1, 1, QStringLiteral("0"));
        QTRY_COMPARE(recorder.messages().size(), 2);
        QCOMPARE(recorder.last().text, QStringLiteral("Taksit tutarı sıfırdan büyük olmalıdır."));
        QCOMPARE(w.cxGrid1->item(1, 1)->text().trimmed(), QStringLiteral("500,00"));
        // The terms changed after "Taksitlendir" do not recompute the plan.
        w.TaksitAdedi->setText(QStringLiteral("5"));
        w.cxButton2->click();
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        // IslemTarihi was not set, so every row carries today's date. The count of 5 typed
        // afterwards did not add rows.
        QCOMPARE(written(), (QStringList{QStringLiteral("TAKSİT|TAKSİTLENDİRME|B|1000.00|∅|") + today,
                                         QStringLiteral("SENET|SENET 1.TAKSİT|A|400.00|10.01.2027|") + today,
                                         QStringLiteral("SENET|SENET 2.TAKSİT|A|500.00|15.02.2027|") + today}));
    }

    // The trigger refuses any update that sets the description to the second installment's.
    void aFailureInTheMiddleLeavesNothing()
    {
        // The database refuses the second installment.
        Query::exec(dm()->IBTransaction, QStringLiteral("create exception E_TEST 'ikinci taksit reddedildi'"));
        Query::exec(dm()->IBTransaction,
                    QStringLiteral("create trigger T_TEST for CARI_HAREKET before update as begin "
                                   "if (new.ACIKLAMA = 'SENET 2.TAKSİT') then exception E_TEST; end"));
        // The exception and trigger are committed; the pending YETKILI change below is made only
        // after this.
        dm()->IBTransaction->commitRetaining();
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        // Something of another window already pending in the transaction stays as it was.
        Query::exec(dm()->IBTransaction, QStringLiteral("update CARI_KART set YETKILI = 'Ali' where ID = 1"));

        ui::MessageRecorder recorder;
        TFrm_Taksit_Giris w;
        show(w);
        fill(w, QStringLiteral("1000"), QStringLiteral("3"), QStringLiteral("100"));
        w.cxButton2->click();
        QCOMPARE(recorder.messages().size(), 1);
        // The message states that nothing was written, and its detail carries the database's error
        // text.
        QVERIFY(recorder.last().text.startsWith(QStringLiteral("Taksitler kaydedilemedi; hiçbiri yazılmadı.")));
        QVERIFY(recorder.last().detail.contains(QStringLiteral("ikinci taksit reddedildi")));
        QVERIFY(w.isVisible());
        QCOMPARE(written(), QStringList());
        QCOMPARE(accountBalance(), QStringLiteral("500.00"));
        QCOMPARE(pending(QStringLiteral("select YETKILI from CARI_KART where ID = 1")).toString(), QStringLiteral("Ali"));
        // The caller's list holds only the opening movement.
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), 1);
        w.cxButton3->click();
    }

    void installmentsReachTheDueList()
    {
        // From the account movement window's button, as the user goes.
        TFrm_Cari_Hareket::shiftHeld = [] { return true; };
        TFrm_Cari_Hareket list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // whenModalShows runs the lambda once the installment window appears modally. The lambda
        // fills in 600 in 2 and saves, which closes the window and returns control to the button
        // click.
        testsupport::whenModalShows<TFrm_Taksit_Giris>([](TFrm_Taksit_Giris *w) {
            fill(*w, QStringLiteral("600"), QStringLiteral("2"));
            w->IlkTaksitTarihi->setText(QStringLiteral("20.11.2026"));
            w->HerAyin->setText(QStringLiteral("5"));
            w->cxButton2->click();
        });
        list.btnTaksitGirisi->click();
        // Opening movement, main movement and two installments of 300; there is no down payment.
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), 4);
        // With HerAyin 5, the second installment falls on the 5th of the month after the first.
        // That is the day asked for, so it is the only row.
        data::DueList::showDueOn(QDate(2026, 12, 5));
        Dataset *due = dm()->Tbl_Vade_Listesi;
        QCOMPARE(due->recordCount(), 1);
        QCOMPARE(due->field(QStringLiteral("ACIKLAMA")).asString(), QStringLiteral("SENET 2.TAKSİT"));
        QCOMPARE(due->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Akın Ticaret"));
        list.btnKapat->click();
    }
};

QTEST_MAIN(TestTaksitGiris)
#include "tst_tfrm_taksit_giris.moc"
