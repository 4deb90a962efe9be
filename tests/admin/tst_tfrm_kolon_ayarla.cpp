// The column chooser on a movement grid.
#include "Admin.h"
#include "TFrm_Kolon_Ayarla.h"

#include "DataGrid.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Checks that the column chooser lists every column of a grid and applies ticks at once. Also
// checks that the admin entry point clears its target after the dialog closes.
class TestKolonAyarla : public QObject
{
    Q_OBJECT
private:
    // Four columns: ID starts hidden (the false argument), one column has an empty caption, and
    // two sit in the left and right bands.
    static QVector<grid::Column> columns()
    {
        grid::Column key(QStringLiteral("ID"), QStringLiteral("No"), 60, grid::Band::Left, false);
        grid::Column date(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 80);
        grid::Column blank(QStringLiteral("BORC_ALACAK"), QString(), 30);
        grid::Column amount(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), 90, grid::Band::Right);
        return {key, date, blank, amount};
    }

private Q_SLOTS:
    void listsEveryColumnAndAppliesAtOnce()
    {
        grid::DataGrid grid;
        grid.setColumns(columns());
        TFrm_Kolon_Ayarla w(&grid);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kolon Gizle/Göster"));
        QCOMPARE(w.CheckListBox1->count(), 4);
        QStringList texts;
        for (int i = 0; i < w.CheckListBox1->count(); ++i)
            texts << w.CheckListBox1->item(i)->text();
        // Entries follow column order and use the caption as their text, so the empty caption
        // gives an empty entry instead of being skipped.
        QCOMPARE(texts, (QStringList{"No", "Tarih", "", "Tutar"}));
        QCOMPARE(w.CheckListBox1->item(0)->checkState(), Qt::Unchecked); // hidden from the start, offered all the same

        // Unticking every entry leaves no visible column; ticking brings them back.
        for (int i = 0; i < w.CheckListBox1->count(); ++i)
            w.CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
        // Each change of check state is applied to the grid at once, without any confirm button.
        QVERIFY(grid.visibleColumns().isEmpty());
        for (int i = 0; i < w.CheckListBox1->count(); ++i)
            w.CheckListBox1->item(i)->setCheckState(Qt::Checked);
        QCOMPARE(grid.visibleColumns().size(), 4);
        QVERIFY(grid.isColumnVisible(QStringLiteral("ID")));
    }

    void openResetsTheTargetOnClose()
    {
        grid::DataGrid grid;
        grid.setColumns(columns());
        admin::registerColumnChooserGrid(admin::ColumnChooserTarget::MovementsPage, &grid);
        admin::ColumnChooserTarget seen = admin::ColumnChooserTarget::None;
        int entries = 0;
        // openColumnChooser runs the dialog modally, so the checks run from a zero-delay timer
        // inside its event loop. Clicking cxButton1 closes the dialog and lets openColumnChooser
        // return.
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<TFrm_Kolon_Ayarla *>(QApplication::activeModalWidget());
            QVERIFY(w);
            seen = admin::columnChooserTarget;
            entries = w->CheckListBox1->count();
            w->cxButton1->click();
        });
        admin::openColumnChooser(admin::ColumnChooserTarget::MovementsPage);
        QCOMPARE(seen, admin::ColumnChooserTarget::MovementsPage);
        QCOMPARE(entries, 4);
        // The target was set while the dialog was open and is back to None after it closes.
        QCOMPARE(admin::columnChooserTarget, admin::ColumnChooserTarget::None);
    }
};

QTEST_MAIN(TestKolonAyarla)
#include "tst_tfrm_kolon_ayarla.moc"
