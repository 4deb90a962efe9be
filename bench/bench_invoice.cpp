// Invoices on a large book: an invoice with 500 lines in the invoice window,
// timing one cell change from the value entering the line to the line, the
// totals, the account and the VAT breakdown read back as the database computed
// them and painted; and the stock card window on 100,000 cards, timing its
// first rows and each keystroke of a search in its filter row.
//   QT_QPA_PLATFORM=offscreen bench_invoice [lines=500] [stock cards=100000] [cell changes=30]
#include "AppPaths.h"
#include "BenchSupport.h"
#include "DataGrid.h"
#include "DatasetModel.h"
#include "Db.h"
#include "Invoice.h"
#include "SafeApplication.h"
#include "TFrm_DataModule.h"
#include "TFrm_Hareket_Detay.h"
#include "TFrm_Stok_Karti.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using bench::peakMegabytes;

namespace {

// Everything is written in one transaction that is committed only at the end. The stock cards are
// inserted by one execute block run on the server, not by a statement per row. After the cards,
// the timer is restarted, so the second printed time covers the account, the invoice header, its
// lines and the commit.
void fill(const QString &path, int lines, int cards)
{
    db::Database database;
    database.setFileName(path);
    database.open();
    db::Transaction tr(&database);
    QElapsedTimer timer;
    timer.start();
    // Each card's values come from i alone. For i = 21: mod(21, 7) = 0 gives 'Ürün 21 şeker',
    // mod(21, 3) = 0 gives KDV 10, and mod(777, 10000) / 100.0 + 1 gives a price of 8.77.
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n) as declare i integer = 1; begin "
                             "while (i <= n) do begin "
                             "insert into STOK_KART (STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM, OZEL_ALAN) values ("
                             "'STK-' || lpad(:i, 6, '0'), 'Ürün ' || :i || iif(mod(:i, 7) = 0, ' şeker', ' un'), "
                             "iif(mod(:i, 3) = 0, 10, 20), 'Adet', mod(:i * 37, 10000) / 100.0 + 1, 1, 'Raf ' || mod(:i, 40)); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), cards}});
    std::printf("inserted %d stock cards: %lld ms\n", cards, timer.elapsed());
    timer.restart();
    db::Query::exec(&tr, QStringLiteral("insert into CARI_KART (ID, UNVANI) values (1, 'Şahin Ticaret')"));
    // The invoice is movement 1 of account 1. The invoice window below is opened on it by pointing
    // the movements at account 1.
    db::Query::exec(&tr, QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, EVRAK_TIPI, ISLEM_YERI) "
                                        "values (1, 1, current_date, 'B', 'FATURA', 'F')"));
    // Every line belongs to movement 1, and its stock card is 1 + mod(i * 13, 1000), so lines only
    // use cards 1 to 1000. The quantity is 1 to 9 and the discount is 0, 5, 10 or 15. For i = 5
    // that is card 66, quantity 6 and discount 5.
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n) as declare i integer = 1; begin "
                             "while (i <= n) do begin "
                             "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_KART_ID, MIKTAR, KDV_DURUM, ISKONTO_ORANI) "
                             "values (1, 1 + mod(:i * 13, 1000), 1 + mod(:i, 9), 1, mod(:i, 4) * 5); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), lines}});
    tr.commit();
    std::printf("an invoice of %d lines: %lld ms\n", lines, timer.elapsed());
}

struct Spread
{
    double min = 0, median = 0, max = 0;
};

// Takes the samples by value, so sorting does not reorder the caller's vector. An empty list gives
// all zeros. With an even count the median is the upper middle, so for 30 changes it is ms[15],
// the sixteenth smallest.
Spread spread(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// Only a KeyPress is sent, carrying the character as its text with Qt::Key_unknown. sendEvent
// delivers it synchronously, so the filter editor has handled it before typeKey returns.
void typeKey(QWidget *w, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
}

} // namespace

int main(int argc, char **argv)
{
    ui::SafeApplication app(argc, argv);
    // Arguments are positional. A value that toInt cannot read becomes 0.
    const int lineCount = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500;
    const int cardCount = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 100000;
    const int changes = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 30;
    QTemporaryDir dir;
    // The settings folder is created inside the temporary directory before it is made the program
    // folder, so the windows find it there.
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    data::AppPaths::setProgramFolderForTests(dir.path());
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    bench::createCompanyDatabase(path);
    fill(path, lineCount, cardCount);

    TFrm_DataModule module;
    module.openCompany(path);
    module.Tbl_Tanimlar->open();
    module.Para_Ondalik();
    module.Miktar_Ondalik();

    {
        std::printf("-- invoice window, %d lines\n", lineCount);
        // The movement dataset, its edit state and the Change mode are all set before
        // TFrm_Hareket_Detay is constructed below.
        module.pointMovementsToAccount(1, QStringLiteral("select * from CARI_HAREKET where CARI_KART_ID = :id order by ID"));
        module.Tbl_Cari_Hareket->edit();
        movements::invoiceMode = movements::InvoiceWindowMode::Change;
        QElapsedTimer timer;
        // The time covers constructing the window, showing it and one event pass.
        timer.start();
        TFrm_Hareket_Detay window;
        window.show();
        QApplication::processEvents();
        std::printf("window open with its lines: %lld ms\n", timer.elapsed());

        grid::DataGrid *grid = window.cxGrid1;
        grid::DatasetModel *model = grid->model();
        const int quantity = grid->columnIndex(QStringLiteral("MIKTAR"));
        const int amount = grid->columnIndex(QStringLiteral("TUTAR"));
        std::vector<double> ms;
        for (int i = 0; i < changes; ++i) {
            const int row = (i * 97) % model->rowCount();
            grid->setCurrentRow(row);
            QApplication::processEvents();
            QElapsedTimer one;
            one.start();
            // What a committed cell editor does, then the queued re-reading and the repaint.
            const qint64 now = db::values::toDecimal(module.Tbl_Hareket_Detay->value(QStringLiteral("MIKTAR"))).rescaled(0).units();
            // The new quantity is the current one plus 1. It goes through the model's setData in
            // EditRole, and the following event pass lets the queued re-reading and repaint finish
            // inside the measured time.
            model->setData(model->index(row, quantity), QVariant::fromValue(db::Decimal::fromInt(now + 1)), Qt::EditRole);
            QApplication::processEvents();
            ms.push_back(one.nsecsElapsed() / 1e6);
            // After each change the dataset row must show the new quantity and be back in Browse
            // state; otherwise the line is reported.
            if (db::values::toDecimal(module.Tbl_Hareket_Detay->value(QStringLiteral("MIKTAR"))).rescaled(0).units() != now + 1)
                std::printf("line %d did not take its new quantity\n", row);
            if (module.Tbl_Hareket_Detay->state() != db::DatasetState::Browse)
                std::printf("line %d still being edited\n", row);
            // Only the first change prints the line amount and grand total, as a check that the
            // database's arithmetic reached the window.
            if (i == 0)
                std::printf("first change: line amount now %s, invoice total %s\n",
                            qPrintable(model->displayText(row, amount).trimmed()),
                            qPrintable(window.edGenelToplam->text().trimmed()));
        }
        const Spread s = spread(ms);
        std::printf("one cell change (store, database arithmetic, line, totals, account, breakdown, repaint), %d changes: "
                    "min %.1f ms, median %.1f ms, max %.1f ms\n",
                    changes, s.min, s.median, s.max);
        // No raw operation stands for a whole cell change: the goal itself is the yardstick.
        bench::reportRatio("Fatura: bir hücre değişikliği, medyan (hedef 30 ms)", s.median, 30, bench::Better::Lower, 1.0);
        window.cxButton5Click();
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
    }

    {
        std::printf("-- stock card window, %d cards\n", cardCount);
        module.Tbl_Cari_Hareket->edit();
        QElapsedTimer timer;
        timer.start();
        TFrm_Stok_Karti window;
        window.show();
        QApplication::processEvents();
        grid::DataGrid *grid = window.cxGrid1;
        // Taken after one event pass, so rowCount is the rows fetched so far, not all the cards.
        const qint64 firstRows = timer.elapsed();
        std::printf("first rows shown: %lld ms (%d rows fetched)\n", firstRows, grid->model()->rowCount());
        bench::reportRatio("Stok kartları, 100.000 kart: ilk satırlar (hedef 200 ms)", firstRows, 200, bench::Better::Lower, 1.0);
        // The same timer keeps running, so this time includes the first rows. The loop only spins
        // the event loop until the stock dataset has nothing left to fetch.
        while (module.Tbl_Stok_Kart->canFetchMore())
            QApplication::processEvents();
        std::printf("every card fetched in the background: %lld ms\n", timer.elapsed());

        QLineEdit *filter = grid->filterEditor(QStringLiteral("STOK_ADI"));
        std::vector<double> ms;
        const QString typed = QStringLiteral("ürün 12");
        // Seven keystrokes, each timed together with the event pass that filters and repaints.
        // Their median is ms[3], the fourth smallest.
        for (const QChar c : typed) {
            QElapsedTimer one;
            one.start();
            typeKey(filter, c);
            QApplication::processEvents();
            ms.push_back(one.nsecsElapsed() / 1e6);
        }
        const Spread s = spread(ms);
        std::printf("search \"%s\" in the name filter, per keystroke (filter and repaint): min %.1f ms, median %.1f ms, "
                    "max %.1f ms; %d rows shown\n",
                    qPrintable(typed), s.min, s.median, s.max, grid->model()->rowCount());
        bench::reportRatio("Stok kartları: süzgeçte her tuş, medyan (hedef 50 ms)", s.median, 50, bench::Better::Lower, 1.0);
        timer.restart();
        grid->clearFilter();
        QApplication::processEvents();
        std::printf("filter cleared: %lld ms\n", timer.elapsed());
        window.cxButton6Click();
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
    }
    bench::reportPeak("bench_invoice");
    return 0;
}
