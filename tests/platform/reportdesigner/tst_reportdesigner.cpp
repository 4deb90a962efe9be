/*
 * Drives the report designer's widgets with simulated mouse, keyboard and clipboard input, then
 * checks the effects on the DesignDocument, the canvas, the property panel, the field picker and
 * the Report being designed. ReportDesigner exposes static hooks (saveAsChooser, closeQuestion,
 * errorShown, previewShown, textAsked), and PropertyPanel exposes colorChooser. Tests set these so
 * dialogs get answered without a user, and init clears the designer's hooks before every test.
 * Tests on the statement work on a temporary copy, so saving never writes into RAPOR_DIR, and a
 * reporttest database fixture supplies the datasets. Other tests cover saving, unreadable files,
 * closing with unsaved changes, preview and running the designer modally.
 */
#include "DesignCanvas.h"
#include "FieldPicker.h"
#include "MessageRecorder.h"
#include "PageSetupDialog.h"
#include "PropertyPanel.h"
#include "ReportDesigner.h"
#include "ReportFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace report;

namespace {

// Refs into page 0 shared by the tests; master is the first top-level data band.
const BandRef title = BandRef::fixed(0, BandRef::Slot::ReportTitle);
const BandRef columnHeader = BandRef::fixed(0, BandRef::Slot::ColumnHeader);
const BandRef master = BandRef::data(0, {0});

// A copy of the account statement template that a test may overwrite.
struct StatementCopy
{
    // dir is declared before path so that the directory already exists when path is built from it.
    // The directory and the copy inside it are removed when the struct is destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Cari_Ekstre.fr3"));
    // The copy is made at construction, so every test starts from the shipped template. A failed
    // copy shows up later, when loading the path fails.
    StatementCopy() { QFile::copy(QStringLiteral(RAPOR_DIR "/Cari_Ekstre.fr3"), path); }
    QByteArray contents() const
    {
        QFile f(path);
        // Returns an empty array when the file cannot be read, so a comparison with it fails
        // instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QPoint centre(const QRectF &r)
{
    // Rounds the centre to whole pixels, the unit that QTest mouse events take.
    return r.center().toPoint();
}

// Finds a second-level item by its text under a top-level item with the parent text; returns null
// when either one is absent.
QTreeWidgetItem *child(QTreeWidget *tree, const QString &parent, const QString &name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        if (top->text(0) == parent)
            for (int j = 0; j < top->childCount(); ++j)
                if (top->child(j)->text(0) == name)
                    return top->child(j);
    }
    return nullptr;
}

// Collects, in tree order, the children's names of every top-level item whose text matches parent.
QStringList childNames(QTreeWidget *tree, const QString &parent)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == parent)
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                out << tree->topLevelItem(i)->child(j)->text(0);
    return out;
}

} // namespace

class TestReportDesigner : public QObject
{
    Q_OBJECT

    std::unique_ptr<reporttest::Database> m_db;

private Q_SLOTS:
    void init()
    {
        // init runs before each test function. It creates a fresh database and resets the
        // designer's static hooks, so a hook from an earlier test, whose lambda may refer to that
        // test's locals, is never called again.
        m_db = std::make_unique<reporttest::Database>();
        ReportDesigner::saveAsChooser = nullptr;
        ReportDesigner::closeQuestion = nullptr;
        ReportDesigner::errorShown = nullptr;
        ReportDesigner::previewShown = nullptr;
        ReportDesigner::textAsked = nullptr;
    }

    // "Ekle" asks a new data band for its dataset and a new group for its
    // expression; a cancelled question adds nothing.
    void bandMenuAsksForDatasetAndGroup()
    {
        Report r;
        r.setTemplate(ReportTemplate::emptyReport());
        ReportDesigner designer(r, {});
        DesignDocument *doc = designer.document();
        QStringList asked;
        std::optional<QString> answer;
        // The hook stands in for the question dialog: it records each question's title and returns
        // answer, where an empty optional means the question was cancelled.
        ReportDesigner::textAsked = [&](const QString &title, const QString &, const QStringList &) {
            asked << title;
            return answer;
        };
        const BandRef master = BandRef::data(0, {0});
        designer.canvas()->setCurrentBand(master);
        // answer is still empty here, so the question is cancelled and no detail band is added.
        designer.action(QStringLiteral("Detay Veri Bandı..."))->trigger();
        QVERIFY(doc->dataBand(master)->details.empty());

        // The spaces around the name are trimmed off before the dataset is stored.
        answer = QStringLiteral(" Fr_Rapor_Alt ");
        // The current band is set again before each command because adding a band makes the new
        // band current, as the menu commands test shows.
        designer.canvas()->setCurrentBand(master);
        designer.action(QStringLiteral("Detay Veri Bandı..."))->trigger();
        QCOMPARE(doc->dataBand(master)->details.size(), size_t(1));
        QCOMPARE(doc->dataBand(master)->details[0].dataset, QStringLiteral("Fr_Rapor_Alt"));

        answer = QStringLiteral("Fr_Rapor_Ust.\"GRUP\"");
        designer.canvas()->setCurrentBand(master);
        designer.action(QStringLiteral("Grup Başlığı Bandı..."))->trigger();
        QCOMPARE(doc->dataBand(master)->groups.size(), size_t(1));
        QCOMPARE(doc->dataBand(master)->groups[0].expression, QStringLiteral("Fr_Rapor_Ust.\"GRUP\""));
        QVERIFY(doc->dataBand(master)->groups[0].header.has_value());
        // Both data-band attempts asked, the cancelled one included, and the group asked once.
        QCOMPARE(asked, (QStringList{"Veri Bandı", "Veri Bandı", "Grup"}));

        // Adding the group was a single undo step.
        doc->undoStack()->undo();
        QVERIFY(doc->dataBand(master)->groups.empty());
    }

    void canvasSelectsMovesAndResizesWithMouseAndKeys()
    {
        StatementCopy file;
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        ReportDesigner designer(r, {});
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QCoreApplication::processEvents();
        DesignCanvas *canvas = designer.canvas();
        DesignDocument *doc = designer.document();
        canvas->setZoom(1.0);
        // At zoom 1, ppm is the pixel length of one millimetre; it turns the distances in mm below
        // into mouse positions.
        const double ppm = canvas->pixelsPerMm();

        // Click, then drag 10 mm to the right: on the grid.
        const ObjectRef date{columnHeader, 1};
        const QPoint at = centre(canvas->objectRect(date));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(canvas->selection(), QList<ObjectRef>{date});
        // The press lands on the object that is now selected, so the following moves drag it.
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseMove(canvas, at + QPoint(qRound(5 * ppm), 0));
        // After the 10 mm drag the object sits at x 27 with y still 0: the 1 pixel wobble is lost
        // to the 1 mm grid.
        QTest::mouseMove(canvas, at + QPoint(qRound(10 * ppm), 1));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(qRound(10 * ppm), 1));
        QCOMPARE(doc->object(date)->rect, QRectF(27, 0, 22, 6));
        // With Alt held the drag is free of the grid.
        const QPoint moved = centre(canvas->objectRect(date));
        QTest::mousePress(canvas, Qt::LeftButton, {}, moved);
        // QTest::mouseMove takes no modifiers, so the move with Alt held is sent as a hand-built
        // event that carries the pressed left button.
        QMouseEvent altMove(QEvent::MouseMove, moved + QPointF(20, 0), canvas->mapToGlobal(moved + QPointF(20, 0)),
                            Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(canvas, &altMove);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::AltModifier, moved + QPoint(20, 0));
        // Free of the grid, the move is exactly 20 pixels, that is 20 / ppm mm.
        QCOMPARE(doc->object(date)->rect.x(), 27.0 + 20 / ppm);
        // The undo puts the object back at x 27 for the key steps below.
        doc->undoStack()->undo();

        // Arrows: three grid steps are one undo step; Ctrl a tenth; Shift resizes.
        const int steps = doc->undoStack()->index();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(doc->object(date)->rect.x(), 30.0);
        QCOMPARE(doc->undoStack()->index(), steps + 1);
        QTest::keyClick(canvas, Qt::Key_Up, Qt::ControlModifier);
        // Ctrl+Up moves by a tenth of a step, from 0 to -0.1, which puts the object above the
        // band's top.
        QCOMPARE(doc->object(date)->rect.y(), -0.1);
        QCOMPARE(doc->undoStack()->index(), steps + 1); // fine moves join the step of the arrows
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        // Shift+Down grows the height from 6 to 7 as a step of its own, so two undos return the
        // object to its dragged rectangle.
        QCOMPARE(doc->object(date)->rect.height(), 7.0);
        doc->undoStack()->undo();
        doc->undoStack()->undo();
        QCOMPARE(doc->object(date)->rect, QRectF(27, 0, 22, 6));

        // Resize by the right handle.
        const QRectF px = canvas->objectRect(date);
        // The handle is the middle of the right edge, in pixels. A 3 mm drag widens the object
        // from 22 to 25 and leaves the left edge where it was.
        const QPoint handle(qRound(px.right()), qRound(px.center().y()));
        QTest::mousePress(canvas, Qt::LeftButton, {}, handle);
        QTest::mouseMove(canvas, handle + QPoint(qRound(3 * ppm), 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, handle + QPoint(qRound(3 * ppm), 0));
        QCOMPARE(doc->object(date)->rect, QRectF(27, 0, 25, 6));

        // Shift+click adds, Delete takes both away.
        const ObjectRef number{columnHeader, 2};
        // Shift+click toggles: the first click adds number, the second removes it again, and the
        // third adds it back for the delete.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, centre(canvas->objectRect(number)));
        QCOMPARE(canvas->selection(), (QList<ObjectRef>{date, number}));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, centre(canvas->objectRect(number)));
        QCOMPARE(canvas->selection(), QList<ObjectRef>{date});
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, centre(canvas->objectRect(number)));
        QTest::keyClick(canvas, Qt::Key_Delete);
        // Both selected objects are deleted, taking the band from 9 objects to 7, and the
        // selection is emptied.
        QCOMPARE(doc->band(columnHeader)->objects.size(), size_t(7));
        QVERIFY(canvas->selection().isEmpty());

        // A rubber band from the empty bottom of the title picks what it touches.
        const auto *g = canvas->geometry(title);
        // The drag goes upward from 57 mm to 44 mm below the band's top and from 1 to 30 mm
        // across. It starts on empty band area so that it draws a rubber band instead of grabbing
        // an object.
        const QPoint from(qRound(g->area.left() + 1 * ppm), qRound(g->area.top() + 57 * ppm));
        const QPoint to(qRound(g->area.left() + 30 * ppm), qRound(g->area.top() + 44 * ppm));
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        QList<ObjectRef> picked = canvas->selection();
        // The selection is sorted by index so the comparison does not depend on the order the
        // canvas reports it in.
        std::sort(picked.begin(), picked.end(), [](const ObjectRef &a, const ObjectRef &b) { return a.index < b.index; });
        QCOMPARE(picked, (QList<ObjectRef>{{title, 9}, {title, 12}, {title, 13}, {title, 14}}));

        // The bottom edge of a band sets its height, on the grid.
        const auto *m = canvas->geometry(master);
        // A press on the band's bottom edge drags its height; 5 mm down makes the height 10.
        const QPoint edge(qRound(m->area.center().x()), qRound(m->area.bottom()));
        QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
        QTest::mouseMove(canvas, edge + QPoint(0, qRound(5 * ppm)));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, edge + QPoint(0, qRound(5 * ppm)));
        QCOMPARE(doc->band(master)->height, 10.0);

        // Dropped on another band, an object goes over to it.
        const ObjectRef dated{title, 7};
        QCOMPARE(doc->object(dated)->text, QStringLiteral("Tarih: [Date]"));
        const QPoint grab = centre(canvas->objectRect(dated));
        // The drop point is at the vertical centre of the column header with x unchanged, so the
        // object crosses into that band.
        const QPoint drop(grab.x(), qRound(canvas->geometry(columnHeader)->area.center().y()));
        QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
        QTest::mouseMove(canvas, grab + QPoint(0, 10));
        QTest::mouseMove(canvas, drop);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, drop);
        // The object leaves the title (25 objects to 24) and is appended to the column header,
        // which holds 7 after the delete. It becomes index 7 there and is selected.
        QCOMPARE(doc->band(title)->objects.size(), size_t(24));
        const ObjectRef arrived{columnHeader, 7};
        QCOMPARE(canvas->selection(), QList<ObjectRef>{arrived});
        QCOMPARE(doc->object(arrived)->text, QStringLiteral("Tarih: [Date]"));
        // x stays at 100 because the drag was vertical; y is placed inside the new band, within
        // its first millimetre.
        QCOMPARE(doc->object(arrived)->rect.x(), 100.0);
        QVERIFY(doc->object(arrived)->rect.y() >= 0 && doc->object(arrived)->rect.y() <= 1);
        // One undo returns the object to the title at index 7 and clears the selection.
        doc->undoStack()->undo();
        QCOMPARE(doc->object(dated)->text, QStringLiteral("Tarih: [Date]"));
        QVERIFY(canvas->selection().isEmpty());

        // A double click edits the text in place; Ctrl+Enter keeps it, as one undo step.
        const ObjectRef description{columnHeader, 2};
        // The index is read instead of the count because the undos above left redo steps, which
        // the next push discards.
        const int before = doc->undoStack()->index();
        // The double click opens the canvas text editor over the object; the typed text reaches
        // the document only when Ctrl+Return commits it.
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, centre(canvas->objectRect(description)));
        auto *editor = canvas->textEditor();
        QVERIFY(editor && canvas->isEditingText());
        QTest::keyClicks(editor, QStringLiteral("Not: [Fr_Rapor_Alt.\"ACIKLAMA\"]"));
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!canvas->isEditingText());
        // The whole typed text arrives as a single undo step.
        QCOMPARE(doc->object(description)->text, QStringLiteral("Not: [Fr_Rapor_Alt.\"ACIKLAMA\"]"));
        QCOMPARE(doc->undoStack()->index(), before + 1);
        // Esc leaves the text as it was.
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, centre(canvas->objectRect(description)));
        editor = canvas->textEditor();
        QVERIFY(editor);
        // Escape closes the editor and drops what was typed, so the committed text stays.
        QTest::keyClicks(editor, QStringLiteral("bosa"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(doc->object(description)->text, QStringLiteral("Not: [Fr_Rapor_Alt.\"ACIKLAMA\"]"));
    }

    // The panel shows the first selected object and changes them all, each
    // run of changes to one property as one undo step.
    void propertyPanelEditsThroughTheDocument()
    {
        DesignDocument doc;
        QVERIFY(doc.load(QStringLiteral(RAPOR_DIR "/Cari_Ekstre.fr3")));
        PropertyPanel panel(&doc);
        const ObjectRef debit{columnHeader, 5}, credit{columnHeader, 6};
        panel.setSelection({debit, credit}, columnHeader);
        auto *size = panel.findChild<QDoubleSpinBox *>(QStringLiteral("fontSize"));
        // The two steps of the font size box apply to both selected objects, end at 8.5 and merge
        // into one undo step.
        size->stepUp();
        size->stepUp();
        QCOMPARE(doc.object(debit)->fontSize, 8.5);
        QCOMPARE(doc.object(credit)->fontSize, 8.5);
        QCOMPARE(doc.undoStack()->count(), 1);
        // The bold button toggles; both objects come out not bold, in one more step.
        panel.findChild<QToolButton *>(QStringLiteral("Kalın"))->click();
        QVERIFY(!doc.object(debit)->bold && !doc.object(credit)->bold);
        QCOMPARE(doc.undoStack()->count(), 2);

        panel.setSelection({debit}, columnHeader);
        auto *x = panel.findChild<QDoubleSpinBox *>(QStringLiteral("x"));
        // Only debit is selected now, so the x box shows its 119; two steps raise it to 120 as a
        // single undo step, while credit reads 141.
        QCOMPARE(x->value(), 119.0);
        x->stepUp();
        x->stepUp();
        QCOMPARE(doc.object(debit)->rect.x(), 120.0);
        QCOMPARE(doc.object(credit)->rect.x(), 141.0);
        QCOMPARE(doc.undoStack()->count(), 3);
        // Typing at the end of the panel's text editor sends each keystroke to the debit text, and
        // the three keys merge into one step.
        panel.textEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(panel.textEditor(), QStringLiteral(" TL"));
        QCOMPARE(doc.object(debit)->text, QStringLiteral("Borç TL"));
        QCOMPARE(doc.undoStack()->count(), 4);
        // Setting the text of the editable format box applies the format, as a step of its own.
        panel.findChild<QComboBox *>(QStringLiteral("format"))->setCurrentText(QStringLiteral(",0.00"));
        QCOMPARE(doc.object(debit)->format, QStringLiteral(",0.00"));

        // Undo shows in the panel.
        doc.undoStack()->undo();
        // The three undos take back the format, the typed text and the x change in turn, and the
        // panel's widgets show the restored values.
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        QCOMPARE(x->value(), 119.0);
        QCOMPARE(panel.textEditor()->toPlainText(), QStringLiteral("Borç"));

        // A data band: its height and its dataset.
        panel.setSelection({}, master);
        // The names fill the dataset box, and the band's current dataset is shown as selected.
        panel.setDatasetNames({QStringLiteral("Fr_Rapor_Alt"), QStringLiteral("Fr_Hareket")});
        panel.findChild<QDoubleSpinBox *>(QStringLiteral("bandHeight"))->setValue(8);
        QCOMPARE(doc.band(master)->height, 8.0);
        auto *dataset = panel.findChild<QComboBox *>(QStringLiteral("dataset"));
        QCOMPARE(dataset->currentText(), QStringLiteral("Fr_Rapor_Alt"));
        dataset->setCurrentIndex(1);
        // setCurrentIndex called from code does not emit textActivated, which Qt emits only for a
        // user's choice, so the signal is raised by hand.
        Q_EMIT dataset->textActivated(dataset->currentText());
        QCOMPARE(doc.dataBand(master)->dataset, QStringLiteral("Fr_Hareket"));
    }

    // The Ekle and Düzen commands work on the current band, and say so when there is none fit.
    void menuCommandsActOnTheCurrentBand()
    {
        StatementCopy file;
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        ReportDesigner designer(r, {});
        DesignDocument *doc = designer.document();
        DesignCanvas *canvas = designer.canvas();
        QStringList errors;
        // errorShown collects the messages instead of showing them, so each refused command can be
        // counted.
        ReportDesigner::errorShown = [&](const QString &m) { errors << m; };

        // With no current band the text command is refused with a message, and nothing changes.
        designer.action(QStringLiteral("Metin"))->trigger();
        QCOMPARE(errors.size(), 1);
        QVERIFY(!doc->isModified());

        canvas->setCurrentBand(columnHeader);
        designer.action(QStringLiteral("Çizgi"))->trigger();
        // The line is appended after the column header's 9 objects, at index 9, and becomes the
        // selection.
        const ObjectRef line{columnHeader, 9};
        QCOMPARE(doc->object(line)->kind, ObjectKind::Line);
        QCOMPARE(canvas->selection(), QList<ObjectRef>{line});

        designer.action(QStringLiteral("Veri Başlığı Bandı"))->trigger(); // the column header is no data band
        QCOMPARE(errors.size(), 2);
        designer.action(QStringLiteral("Sayfa Altı Bandı"))->trigger(); // there already
        QCOMPARE(errors.size(), 3);

        canvas->setCurrentBand(master);
        designer.action(QStringLiteral("Veri Başlığı Bandı"))->trigger();
        const BandRef header = BandRef::data(0, {0}, BandRef::Role::Header);
        QVERIFY(doc->band(header));
        // The new header band becomes the current band. Deleting it leaves no current band and
        // shows no message.
        QCOMPARE(canvas->currentBand(), std::optional<BandRef>(header));
        designer.action(QStringLiteral("Bandı Sil"))->trigger();
        QVERIFY(!doc->band(header));
        QVERIFY(!canvas->currentBand());
        QCOMPARE(errors.size(), 3);

        // Landscape: the page on the canvas turns wide.
        const double portrait = canvas->pageGeometries().front().sheet.width();
        designer.action(QStringLiteral("Yatay"))->trigger();
        QCOMPARE(doc->reportTemplate().pages.front().orientation, Orientation::Landscape);
        // The sheet's pixel width grows by the factor 297 / 210 when the page turns to landscape.
        QCOMPARE(canvas->pageGeometries().front().sheet.width(), portrait * 297 / 210);
    }

    // "Ekle" places a barcode, rich text, a check box and a chart in the
    // current band; the panel edits what each has of its own, every edit is
    // an undo step, the canvas draws them all (a barcode whose data cannot be
    // encoded too) and the saved file gives them back.
    void newObjectKindsArePlacedEditedAndSaved()
    {
        Report r;
        // The template starts empty, so the four new objects take indices 0 to 3 in the title
        // band.
        r.setTemplate(ReportTemplate::emptyReport());
        ReportDesigner designer(r, {});
        DesignDocument *doc = designer.document();
        DesignCanvas *canvas = designer.canvas();
        PropertyPanel *panel = designer.propertyPanel();
        canvas->setCurrentBand(title);
        const QStringList commands{"Barkod", "Zengin Metin", "Onay Kutusu", "Grafik"};
        // Each command adds one object to the current band and selects it, one undo step each; the
        // last one added, the chart, ends up selected.
        for (const QString &command : commands)
            designer.action(command)->trigger();
        const ObjectRef barcode{title, 0}, rich{title, 1}, check{title, 2}, chart{title, 3};
        QCOMPARE(doc->object(barcode)->kind, ObjectKind::Barcode);
        QCOMPARE(doc->object(rich)->kind, ObjectKind::RichText);
        QCOMPARE(doc->object(check)->kind, ObjectKind::CheckBox);
        QCOMPARE(doc->object(chart)->kind, ObjectKind::Chart);
        QCOMPARE(doc->object(chart)->chartDataset, QStringLiteral("Fr_Rapor")); // the template's first dataset
        QCOMPARE(canvas->selection(), QList<ObjectRef>{chart});
        QCOMPARE(doc->undoStack()->count(), 4);

        canvas->setSelection({barcode});
        // The panel shows only the editors that fit the selected object's kind: the barcode type
        // box is visible and the chart type box is hidden.
        auto *type = panel->findChild<QComboBox *>(QStringLiteral("barcodeType"));
        QVERIFY(type->isVisibleTo(panel));
        QVERIFY(!panel->findChild<QComboBox *>(QStringLiteral("chartType"))->isVisibleTo(panel));
        type->setCurrentIndex(int(BarcodeType::Ean13));
        QCOMPARE(doc->object(barcode)->barcode, BarcodeType::Ean13);
        panel->textEditor()->selectAll();
        // selectAll before typing replaces the object's whole text with the keys typed.
        QTest::keyClicks(panel->textEditor(), QStringLiteral("86901234567A"));
        QCOMPARE(doc->object(barcode)->text, QStringLiteral("86901234567A"));
        QVERIFY(!canvas->grab().isNull()); // the reason in place of the code
        panel->findChild<QCheckBox *>(QStringLiteral("showText"))->click();
        QVERIFY(!doc->object(barcode)->showText);
        // colorChooser stands in for the colour dialog: each gradient button takes the colour the
        // hook returns. The hook is cleared afterwards.
        PropertyPanel::colorChooser = [](const QColor &) { return QColor(255, 0, 0); };
        panel->findChild<QToolButton *>(QStringLiteral("gradientStart"))->click();
        PropertyPanel::colorChooser = [](const QColor &) { return QColor(0, 0, 255); };
        panel->findChild<QToolButton *>(QStringLiteral("gradientEnd"))->click();
        PropertyPanel::colorChooser = nullptr;
        panel->findChild<QComboBox *>(QStringLiteral("gradientDirection"))->setCurrentIndex(1);
        QVERIFY(doc->object(barcode)->gradient == (Gradient{QColor(255, 0, 0), QColor(0, 0, 255), Qt::Horizontal}));
        // Ten steps: four additions, then the type, the text, the show-text switch, two gradient
        // colours and the direction, one step each; the typed keys merged into one.
        QCOMPARE(doc->undoStack()->count(), 10);
        for (int i = 0; i < 5; ++i)
            doc->undoStack()->undo();
        // Five undos take back the direction, both colours, the show-text switch and the text,
        // which leaves the default data 123456789012 and no gradient.
        QCOMPARE(doc->object(barcode)->text, QStringLiteral("123456789012"));
        QVERIFY(doc->object(barcode)->showText && !doc->object(barcode)->gradient.start.isValid());
        QCOMPARE(type->currentIndex(), int(BarcodeType::Ean13)); // the panel follows the undo
        doc->undoStack()->undo();
        // The sixth undo restores the default Code128 type; the two redos then put back the type
        // and the text.
        QCOMPARE(type->currentIndex(), int(BarcodeType::Code128));
        doc->undoStack()->redo();
        doc->undoStack()->redo();

        canvas->setSelection({check});
        // The condition field belongs to check boxes and is shown for them; typing into it sets
        // the object's expression.
        auto *condition = panel->findChild<QLineEdit *>(QStringLiteral("condition"));
        QVERIFY(condition->isVisibleTo(panel));
        QTest::keyClicks(condition, QStringLiteral("Fr_Rapor.\"ODENDI\""));
        QCOMPARE(doc->object(check)->expression, QStringLiteral("Fr_Rapor.\"ODENDI\""));

        canvas->setSelection({chart});
        // Index 1 of the chart type box is the pie chart.
        panel->findChild<QComboBox *>(QStringLiteral("chartType"))->setCurrentIndex(1);
        QTest::keyClicks(panel->findChild<QLineEdit *>(QStringLiteral("chartLabel")), QStringLiteral("Fr_Rapor.\"AD\""));
        QTest::keyClicks(panel->findChild<QLineEdit *>(QStringLiteral("chartValue")), QStringLiteral("Fr_Rapor.\"TUTAR\""));
        QCOMPARE(doc->object(chart)->chart, ChartType::Pie);
        QCOMPARE(doc->object(chart)->chartLabel, QStringLiteral("Fr_Rapor.\"AD\""));
        QCOMPARE(doc->object(chart)->chartValue, QStringLiteral("Fr_Rapor.\"TUTAR\""));

        // Rich text is edited in place like a text.
        canvas->setSelection({rich});
        // Return on the canvas opens the in-place editor for the selected object, as the double
        // click does for a text.
        QTest::keyClick(canvas, Qt::Key_Return);
        auto *editor = canvas->textEditor();
        QVERIFY(editor && canvas->isEditingText());
        // The markup is set as plain text and committed unchanged, tags included.
        editor->setPlainText(QStringLiteral("<i>[Fr_Rapor.\"AD\"]</i>"));
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(doc->object(rich)->text, QStringLiteral("<i>[Fr_Rapor.\"AD\"]</i>"));
        QVERIFY(!canvas->grab().isNull());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Nesneler.fr3"));
        // saveAs takes its file name from the hook instead of a dialog.
        ReportDesigner::saveAsChooser = [&] { return path; };
        QVERIFY(designer.saveAs());
        Report back;
        QVERIFY2(back.loadFromFile(path), qPrintable(back.errorText()));
        // The saved file reloads to the same template, with all four objects in the title band.
        QCOMPARE(toXml(back.reportTemplate()), toXml(doc->reportTemplate()));
        QCOMPARE(back.reportTemplate().pages[0].reportTitle->objects.size(), size_t(4));
    }

    void pageSetupDialogGivesBackWhatItShows()
    {
        const PageSetup custom{QStringLiteral("Custom"), Orientation::Landscape, {100, 150}, 1, 2, 3, 4};
        // The dialog is filled from custom, and setup() reads its widgets back, so every field has
        // to survive that round trip.
        PageSetupDialog dialog(custom);
        const PageSetup back = dialog.setup();
        QCOMPARE(back.paper, custom.paper);
        QCOMPARE(back.orientation, custom.orientation);
        QCOMPARE(back.customSize, custom.customSize);
        QCOMPARE(QList<double>({back.marginLeft, back.marginTop, back.marginRight, back.marginBottom}),
                 QList<double>({1, 2, 3, 4}));
        // An unknown paper name falls back to A4.
        QCOMPARE(PageSetupDialog(PageSetup{QStringLiteral("Letter")}).setup().paper, QStringLiteral("A4"));
    }

    // Every template the programs ship opens, draws, and saves back unchanged.
    void everyShippedTemplateOpensAndSavesBack_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(RAPOR_DIR));
        // One row per .fr3 file in RAPOR_DIR, sorted by name and named after the file.
        for (const QString &name : dir.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void everyShippedTemplateOpensAndSavesBack()
    {
        QFETCH(QString, path);
        DesignDocument doc;
        QString error;
        QVERIFY2(doc.load(path, &error), qPrintable(error));
        DesignCanvas canvas(&doc);
        // The canvas lays out one geometry per band across all pages, so its count must equal the
        // number of bands summed over every page.
        QCOMPARE(canvas.bandGeometries().size(), [&] {
            qsizetype n = 0;
            for (int p = 0; p < int(doc.reportTemplate().pages.size()); ++p)
                n += doc.bands(p).size();
            return n;
        }());
        // grab renders the whole canvas, so every band and object is drawn once.
        QVERIFY(!canvas.grab().isNull());
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("kopya.fr3"));
        QVERIFY(doc.save(copy, &error));
        Report engine;
        QVERIFY2(engine.loadFromFile(copy), qPrintable(engine.errorText()));
        // The engine, reading the saved copy, must see the same template the document holds.
        QCOMPARE(toXml(engine.reportTemplate()), toXml(doc.reportTemplate()));
    }

    void reportListsTheDatasetsBoundNow()
    {
        auto accounts = m_db->dataset(QStringLiteral("select * from CARI_KART order by ID"));
        auto movements = m_db->dataset(QStringLiteral("select * from CARI_HAREKET order by ID"));
        Report r;
        r.bindDataset(QStringLiteral("Fr_Rapor_Ust"), accounts.get());
        r.bindDataset(QStringLiteral("Fr_Rapor_Alt"), movements.get());
        // The names come back in binding order.
        QCOMPARE(r.boundDatasetNames(), (QStringList{QStringLiteral("Fr_Rapor_Ust"), QStringLiteral("Fr_Rapor_Alt")}));
        r.bindDataset(QStringLiteral("FR_RAPOR_UST"), movements.get()); // rebound: same place, new spelling
        QCOMPARE(r.boundDatasetNames(), (QStringList{QStringLiteral("FR_RAPOR_UST"), QStringLiteral("Fr_Rapor_Alt")}));
        // Binding nullptr removes the name, which is matched regardless of case.
        r.bindDataset(QStringLiteral("fr_rapor_ust"), nullptr);
        QCOMPARE(r.boundDatasetNames(), QStringList{QStringLiteral("Fr_Rapor_Alt")});
        movements.reset(); // a dataset that is gone is not listed
        // accounts still exists, but after the rebind and the removal above no name refers to it,
        // so the list is empty.
        QVERIFY(r.boundDatasetNames().isEmpty());
    }

    void fieldPickerInsertsFieldsAndVariables()
    {
        StatementCopy file;
        auto accounts = m_db->dataset(QStringLiteral("select * from CARI_KART order by ID"));
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        r.bindDataset(QStringLiteral("Fr_Rapor_Ust"), accounts.get());
        // The second argument lists the program's own variables; the picker shows them before the
        // built-in ones.
        ReportDesigner designer(r, {QStringLiteral("BaslangicTarihi")});
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QTreeWidget *tree = designer.fieldPicker()->tree();
        QVERIFY(!accounts->isActive()); // opened for its fields only: the program opens it with its own parameters
        // The fields of a bound dataset are listed under an item named after the binding.
        QCOMPARE(childNames(tree, QStringLiteral("Fr_Rapor_Ust")),
                 (QStringList{QStringLiteral("ID"), QStringLiteral("KOD"), QStringLiteral("UNVANI"), QStringLiteral("GRUP")}));
        QCOMPARE(childNames(tree, QStringLiteral("Değişkenler")),
                 (QStringList{QStringLiteral("BaslangicTarihi"), QStringLiteral("Page#"), QStringLiteral("TotalPages#"),
                              QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Line#")}));

        DesignDocument *doc = designer.document();
        auto doubleClick = [tree](QTreeWidgetItem *item) {
            // The item is scrolled into view first, so that visualItemRect gives a point on the
            // item inside the viewport.
            tree->scrollToItem(item);
            const QPoint at = tree->visualItemRect(item).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at); // a view takes a double click after a press
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        };
        // The one text selected gets the field at its end.
        const ObjectRef heading{columnHeader, 0};
        designer.canvas()->setSelection({heading});
        doubleClick(child(tree, QStringLiteral("Fr_Rapor_Ust"), QStringLiteral("UNVANI")));
        // The field is appended to the selected text as a bracketed reference, with the field name
        // in quotes.
        QCOMPARE(doc->object(heading)->text, QStringLiteral("Tarih[Fr_Rapor_Ust.\"UNVANI\"]"));

        // Nothing selected: a new text in the current band.
        designer.canvas()->setSelection({});
        designer.canvas()->setCurrentBand(master);
        tree->setCurrentItem(child(tree, QStringLiteral("Değişkenler"), QStringLiteral("Page#")));
        // The picker's button, its first QPushButton, inserts the current item. With nothing
        // selected it makes a new text object at the end of the current band and selects it.
        designer.fieldPicker()->findChild<QPushButton *>()->click();
        const Band *band = doc->band(master);
        QCOMPARE(band->objects.back().text, QStringLiteral("[Page#]"));
        const QList<ObjectRef> added{ObjectRef{master, int(band->objects.size()) - 1}};
        QCOMPARE(designer.canvas()->selection(), added);

        // The text being typed in the panel gets it at the cursor.
        designer.canvas()->setSelection({heading});
        // The window has to be active for the focus changes below to take effect. The panel editor
        // is given focus first so that the picker inserts into it.
        QApplication::setActiveWindow(&designer);
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        QPlainTextEdit *panelText = designer.propertyPanel()->textEditor();
        panelText->setFocus();
        // With the cursor at the start, the reference lands before the existing text; focus then
        // goes to the tree, as it would for a real double click.
        panelText->moveCursor(QTextCursor::Start);
        tree->setFocus();
        doubleClick(child(tree, QStringLiteral("Değişkenler"), QStringLiteral("Date")));
        QCOMPARE(doc->object(heading)->text, QStringLiteral("[Date]Tarih[Fr_Rapor_Ust.\"UNVANI\"]"));
        // After the insertion, focus goes back to the panel editor.
        QVERIFY(panelText->hasFocus());

        // So does a text edited in place, which stays open while a field is picked.
        designer.canvas()->editText(heading);
        auto *editor = designer.canvas()->textEditor();
        QVERIFY(editor);
        editor->setPlainText(QStringLiteral("Ünvan: "));
        editor->moveCursor(QTextCursor::End);
        tree->setFocus();
        // Pending events are processed so the focus change reaches the canvas, which must keep the
        // in-place editor open.
        QCoreApplication::processEvents();
        QVERIFY(designer.canvas()->isEditingText());
        doubleClick(child(tree, QStringLiteral("Değişkenler"), QStringLiteral("BaslangicTarihi")));
        // The reference goes in at the editor's cursor, here at the end, and the editor gets focus
        // back.
        QCOMPARE(editor->toPlainText(), QStringLiteral("Ünvan: [BaslangicTarihi]"));
        QVERIFY(editor->hasFocus());
    }

    void saveWritesTheFileAndTheReportPrintsIt()
    {
        StatementCopy file;
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        ReportDesigner designer(r, {});
        // The window title names the template file.
        QVERIFY(designer.windowTitle().startsWith(QStringLiteral("Rapor Tasarımcısı - Cari_Ekstre.fr3")));
        DesignDocument *doc = designer.document();
        doc->setText({title, 6}, QStringLiteral("HESAP EKSTRESİ"));
        QVERIFY(doc->isModified());

        // This command writes the report's own file. The file then equals the document's XML, and
        // the Report's template takes the edit too.
        designer.action(QStringLiteral("Kaydet"))->trigger();
        QVERIFY(designer.savedAnything());
        QVERIFY(!doc->isModified());
        QCOMPARE(file.contents(), toXml(doc->reportTemplate()));
        QCOMPARE(r.reportTemplate().pages.front().reportTitle->objects[6].text, QStringLiteral("HESAP EKSTRESİ"));

        // Save as: the new file, and the report follows it.
        const QString other = file.dir.filePath(QStringLiteral("Ekstre_Yeni"));
        ReportDesigner::saveAsChooser = [&] { return other; };
        doc->setBandHeight(master, 6);
        designer.action(QStringLiteral("Farklı Kaydet..."))->trigger();
        // The name from the hook has no extension, so .fr3 is added. The Report then points at the
        // new file, and the window title follows.
        QCOMPARE(r.fileName(), other + QStringLiteral(".fr3"));
        QCOMPARE(r.reportTemplate().pages.front().data.front().band.height, 6.0);
        QVERIFY(designer.windowTitle().contains(QStringLiteral("Ekstre_Yeni.fr3")));

        // A file that cannot be written is told, and the document stays modified.
        QStringList errors;
        ReportDesigner::errorShown = [&](const QString &m) { errors << m; };
        // The path lies in a directory that does not exist, so the write fails.
        ReportDesigner::saveAsChooser = [] { return QStringLiteral("/yok/klasor/rapor.fr3"); };
        doc->setBandHeight(master, 7);
        QVERIFY(!designer.saveAs());
        // The failure gives one error message containing the expected word; the document stays
        // modified and the report keeps its file name.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.front().contains(QStringLiteral("kaydedilemedi")));
        QVERIFY(doc->isModified());
        QCOMPARE(r.fileName(), other + QStringLiteral(".fr3"));
    }

    // A template file that cannot be read is named with the reason as the
    // designer opens, and "Kaydet" writes over it only when the user agrees;
    // "Hayır" leads to "Farklı Kaydet".
    void unreadableTemplateIsNamedAndKept_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("saveAs"); // the name "Farklı Kaydet" is given; empty cancels
        QTest::newRow("Evet writes over the file") << true << QString();
        QTest::newRow("Hayır, saved under another name") << false << QStringLiteral("Yeni_Ekstre.fr3");
        QTest::newRow("Hayır, Farklı Kaydet cancelled") << false << QString();
    }
    void unreadableTemplateIsNamedAndKept()
    {
        QFETCH(bool, overwrite);
        QFETCH(QString, saveAs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Cari_Ekstre.fr3"));
        // These bytes cannot be read as a template, so the engine's loadFromFile fails below.
        const QByteArray foreign("PK\x03\x04 başka bir biçimde kaydedilmiş şablon");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(foreign);
        }
        Report r;
        QVERIFY(!r.loadFromFile(path));
        // MessageRecorder records the message boxes and answers them from a queue instead of
        // showing them.
        ui::MessageRecorder recorder;
        ReportDesigner designer(r, {});
        designer.show();
        // The warning appears some time after show, so QTRY_COMPARE polls for it. The message
        // starts with the engine's error and names the file with native separators.
        QTRY_COMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.last().text.startsWith(r.errorText()), qPrintable(recorder.last().text));
        QVERIFY(recorder.last().text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);

        // A change, so that the save command has something to write.
        designer.document()->setBandHeight(master, 7);
        const QString other = saveAs.isEmpty() ? QString() : dir.filePath(saveAs);
        int asked = 0;
        ReportDesigner::saveAsChooser = [&] { ++asked; return other; };
        // The queued answer goes to the overwrite question, a Yes/No box that names the file.
        recorder.queueAnswer(overwrite ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        designer.action(QStringLiteral("Kaydet"))->trigger();
        QCOMPARE(recorder.messages().size(), 2);
        QCOMPARE(recorder.last().buttons, ui::MsgButtons::YesNo);
        QVERIFY(recorder.last().text.contains(QDir::toNativeSeparators(path)));
        // Yes writes over the file without asking for a name; No asks once for another name, and
        // an empty name cancels the save.
        QCOMPARE(asked, overwrite ? 0 : 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The original bytes survive unless the user agreed to overwrite.
        QCOMPARE(f.readAll() == foreign, !overwrite);
        // Something counts as saved after an overwrite or when a name was given, and the report
        // then points at the file it was saved to.
        QCOMPARE(designer.savedAnything(), overwrite || !other.isEmpty());
        if (designer.savedAnything())
            QCOMPARE(r.fileName(), overwrite ? path : other);

        // Once written over with consent, the file is the designer's own: no more questions.
        if (overwrite) {
            designer.document()->setBandHeight(master, 8);
            designer.action(QStringLiteral("Kaydet"))->trigger();
            // No new message: the second save writes straight to the file.
            QCOMPARE(recorder.messages().size(), 2);
        }
    }

    void runTellsWhetherAnythingWasSaved()
    {
        StatementCopy file;
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        for (const bool saving : {false, true}) {
            // The zero timer fires once run's modal loop is running, so the lambda finds the
            // designer as the active modal widget and closes it with reject.
            QTimer::singleShot(0, [saving] {
                auto *designer = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget());
                QVERIFY(designer);
                QVERIFY(designer->isModal());
                if (saving) {
                    // The second pass changes the band height and saves before closing; the first
                    // pass closes with nothing changed.
                    designer->document()->setBandHeight(master, 9);
                    designer->save();
                }
                designer->reject();
            });
            // run returns true only when the session saved something.
            QCOMPARE(ReportDesigner::run(r, {}), saving);
        }
        // The saved band height reached the Report's own template.
        QCOMPARE(r.reportTemplate().pages.front().data.front().band.height, 9.0);
    }

    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saves");
        QTest::newRow("Evet") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("Hayır") << int(QMessageBox::No) << true << false;
        QTest::newRow("Vazgeç") << int(QMessageBox::Cancel) << false << false;
    }

    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saves);
        StatementCopy file;
        const QByteArray original = file.contents();
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        int asked = 0;
        // closeQuestion replaces the three-button question and counts how often it is asked.
        ReportDesigner::closeQuestion = [&] {
            ++asked;
            return QMessageBox::StandardButton(answer);
        };
        ReportDesigner designer(r, {});
        designer.show();
        // With no changes, reject closes at once without asking.
        designer.reject(); // nothing changed: no question
        QCOMPARE(asked, 0);
        QVERIFY(!designer.isVisible());

        designer.show();
        designer.document()->moveObjects({{title, 0}}, QPointF(1, 0));
        // With an unsaved move, reject asks once. Yes saves and closes, No closes without saving,
        // and Cancel keeps the window open with the file untouched.
        designer.reject();
        QCOMPARE(asked, 1);
        QCOMPARE(designer.isVisible(), !closes);
        QCOMPARE(file.contents() != original, saves);
        QCOMPARE(designer.savedAnything(), saves);
    }

    void previewRunsTheTemplateAsEdited()
    {
        auto list = m_db->dataset(QStringLiteral("select * from SATIR where ID <= 3 order by ID"));
        // The dataset is opened here because the designer does not open it for preview.
        list->open(); // as the program opens its datasets before printing
        Report r;
        r.bindDataset(QStringLiteral("Fr_Rapor"), list.get());
        ReportDesigner designer(r, {});
        DesignDocument *doc = designer.document();
        // Puts a text that prints the dataset's AD field into the master band.
        doc->addObject(master, ObjectKind::Text, {}, QStringLiteral("[Fr_Rapor.\"AD\"]"));
        QStringList printed, errors;
        // previewShown receives the prepared pages instead of a preview window, and
        // reporttest::lines turns them into printed text lines.
        ReportDesigner::previewShown = [&](PreparedReport &pages) { printed = reporttest::lines(pages); };
        ReportDesigner::errorShown = [&](const QString &m) { errors << m; };
        designer.action(QStringLiteral("Önizleme"))->trigger();
        // The first three printed lines are the three rows selected, in order.
        QCOMPARE(printed.mid(0, 3), (QStringList{QStringLiteral("Satır 1"), QStringLiteral("Satır 2"), QStringLiteral("Satır 3")}));
        QVERIFY(errors.isEmpty());
        QVERIFY(!designer.savedAnything()); // the report's own template is untouched
        // The preview ran the edited template, but the Report's own template still has no objects
        // in its master band.
        QVERIFY(r.reportTemplate().pages.front().data.front().band.objects.empty());

        // Nothing is bound under this name, so preparing the report fails: no preview is shown and
        // one error is reported.
        doc->setDataset(master, QStringLiteral("Fr_Olmayan"));
        printed.clear();
        designer.preview();
        QVERIFY(printed.isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().startsWith(QStringLiteral("Rapor hazırlanamadı")), qPrintable(errors.front()));
    }

    // DESIGNER_SCREENSHOT=/tmp/designer.png writes a picture of the designer on the account statement.
    void screenshot()
    {
        // The test runs only when the variable names an output file; otherwise it is skipped.
        const QString out = qEnvironmentVariable("DESIGNER_SCREENSHOT");
        if (out.isEmpty())
            QSKIP("DESIGNER_SCREENSHOT not set");
        StatementCopy file;
        auto accounts = m_db->dataset(QStringLiteral("select * from CARI_KART order by ID"));
        auto movements = m_db->dataset(QStringLiteral("select * from CARI_HAREKET order by ID"));
        Report r;
        QVERIFY(r.loadFromFile(file.path));
        r.bindDataset(QStringLiteral("Fr_Rapor_Ust"), accounts.get());
        r.bindDataset(QStringLiteral("Fr_Rapor_Alt"), movements.get());
        ReportDesigner designer(r, {QStringLiteral("BaslangicTarihi"), QStringLiteral("BitisTarihi")});
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // The short waits let the window paint, and repaint with the selection, before it is
        // grabbed.
        QTest::qWait(100);
        designer.canvas()->setSelection({{columnHeader, 5}, {columnHeader, 6}});
        QTest::qWait(50);
        QVERIFY(designer.grab().save(out));
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
