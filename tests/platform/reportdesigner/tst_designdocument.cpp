/*
 * Exercises the editing model behind the report designer, using the statement template shipped in
 * RAPOR_DIR and a small three-box template built in code. Each test edits through DesignDocument
 * and then checks the resulting ReportTemplate in one of three ways: field by field, through toXml
 * snapshots, or by saving and letting a Report engine load the file back. Undo is checked through
 * the document's undo stack: which edits merge into one step, and whether undo and redo walk back
 * to exact earlier snapshots. Bands and objects are named by BandRef and ObjectRef values, which
 * give a page, a fixed slot or a path of data bands, and an object index.
 */
#include "DesignDocument.h"
#include "Report.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Path of the shipped statement template, taken from the build's RAPOR_DIR. Most tests load this
// file, so their object counts and indices depend on its contents.
const QString statement = QStringLiteral(RAPOR_DIR "/Cari_Ekstre.fr3");

// Refs into page 0 that the tests reuse. The fixed ones name a band by slot; master names the
// first top-level data band by its path {0}.
const BandRef title = BandRef::fixed(0, BandRef::Slot::ReportTitle);
const BandRef columnHeader = BandRef::fixed(0, BandRef::Slot::ColumnHeader);
const BandRef master = BandRef::data(0, {0});
const BandRef summary = BandRef::fixed(0, BandRef::Slot::ReportSummary);

// Collects the caption of every band of page 0 in the order doc.bands returns them, so one list
// comparison checks both which bands exist and their order.
QStringList captions(const DesignDocument &doc)
{
    QStringList out;
    for (const auto &ref : doc.bands(0))
        out << bandCaption(doc, ref);
    return out;
}

// One band with three objects for the alignment cases.
ReportTemplate threeBoxes()
{
    // The boxes span x 10..30, 40..50 and 70..100 and y 5..9, 2..8 and 8..10, in a 30 mm high
    // title band. The alignment, snapping and distribution numbers below are all worked from
    // these.
    PageTemplate page;
    Band b{BandKind::ReportTitle, 30, {}};
    for (const QRectF &r : {QRectF(10, 5, 20, 4), QRectF(40, 2, 10, 6), QRectF(70, 8, 30, 2)}) {
        ReportObject o;
        o.rect = r;
        b.objects.push_back(o);
    }
    page.reportTitle = b;
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

// Builds the refs in the order given, which matters where the first ref is the reference object,
// as in align.
QList<ObjectRef> objects(const BandRef &band, std::initializer_list<int> indices)
{
    QList<ObjectRef> out;
    for (int i : indices)
        out << ObjectRef{band, i};
    return out;
}

// Dereferences without a check, so the band and the index must exist.
QRectF rectOf(const DesignDocument &doc, const BandRef &band, int index)
{
    return doc.object({band, index})->rect;
}

} // namespace

class TestDesignDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheBandsInPrintOrder()
    {
        DesignDocument doc;
        QString error;
        // Loading alone leaves the document unmodified; the captions run title, column header,
        // master data, summary and page footer.
        QVERIFY2(doc.load(statement, &error), qPrintable(error));
        QCOMPARE(captions(doc), (QStringList{QStringLiteral("Rapor Başlığı"), QStringLiteral("Sütun Başlığı"),
                                             QStringLiteral("Ana Veri: Fr_Rapor_Alt"), QStringLiteral("Rapor Özeti"),
                                             QStringLiteral("Sayfa Altı")}));
        QVERIFY(!doc.isModified());
        // Lookups outside the template return null instead of failing: there is one top-level data
        // band, no page 3 and no object 999 in the master band.
        QVERIFY(!doc.band(BandRef::data(0, {1})));
        QVERIFY(!doc.band(BandRef::fixed(3, BandRef::Slot::ReportTitle)));
        QVERIFY(!doc.object({master, 999}));
        // A fresh document given a path that does not exist fails and writes its reason into
        // error.
        QVERIFY(!DesignDocument().load(QStringLiteral("/yok/boyle.fr3"), &error));
        QVERIFY(error.contains(QStringLiteral("açılamadı")));
    }

    // Each kind of change, saved: the engine reads back the very template edited.
    void editsSurviveSaveAndReload()
    {
        DesignDocument doc;
        QVERIFY(doc.load(statement));
        const ObjectRef unvan{title, 0};
        doc.moveObjects({unvan}, QPointF(2.3, 1.2), true); // the top left corner snaps to the 1 mm grid
        QCOMPARE(rectOf(doc, title, 0).topLeft(), QPointF(2, 1));
        // A negative width delta shrinks the object: it was 118 by 7, so (-8, 1) gives 110 by 8.
        doc.resizeObjects({unvan}, QSizeF(-8, 1));
        QCOMPARE(rectOf(doc, title, 0).size(), QSizeF(110, 8));
        doc.setText(unvan, QStringLiteral("Firma: [Fr_Firma.\"UNVANI\"]"));
        doc.setProperty({unvan}, ObjectProperty::Fill, QColor(0xee, 0xee, 0xee));
        doc.setProperty({unvan}, ObjectProperty::FrameBottom, true);
        doc.setProperty({unvan}, ObjectProperty::HAlign, int(HAlign::Center));
        doc.setProperty({unvan}, ObjectProperty::Format, QStringLiteral(",0.00"));
        doc.setDataset(master, QStringLiteral("Fr_Hareket"));
        // A band under a data band is added by passing the master ref; a group header needs its
        // expression, a data footer does not.
        QVERIFY(doc.addBand(0, BandKind::DataFooter, {}, master));
        QVERIFY(doc.addBand(0, BandKind::GroupHeader, QStringLiteral("Fr_Hareket.\"TARIH\""), master));
        QVERIFY(doc.addBand(0, BandKind::PageHeader));
        doc.removeBand(columnHeader);
        // The PageSetup fields run paper, orientation, custom size, then the margins left, top,
        // right and bottom, which is why marginBottom reads back as 8.
        doc.setPageSetup(0, PageSetup{QStringLiteral("A5"), Orientation::Landscape, {210, 297}, 5, 6, 7, 8});
        QVERIFY(doc.isModified());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ekstre.fr3"));
        QString error;
        // Saving clears the modified flag and takes the path as the document's file name.
        QVERIFY2(doc.save(path, &error), qPrintable(error));
        QVERIFY(!doc.isModified());
        QCOMPARE(doc.fileName(), path);

        Report engine;
        QVERIFY2(engine.loadFromFile(path), qPrintable(engine.errorText()));
        // Comparing the XML of both templates checks every field at once; the checks after it name
        // each edit, so a failure points at one of them.
        QCOMPARE(toXml(engine.reportTemplate()), toXml(doc.reportTemplate()));
        const ReportTemplate &t = engine.reportTemplate();
        const PageTemplate &p = t.pages.front();
        QCOMPARE(p.paper, QStringLiteral("A5"));
        QCOMPARE(p.orientation, Orientation::Landscape);
        QCOMPARE(p.marginBottom, 8.0);
        QVERIFY(!p.columnHeader);
        QVERIFY(p.pageHeader);
        const ReportObject &o = p.reportTitle->objects.front();
        QCOMPARE(o.rect, QRectF(2, 1, 110, 8));
        QCOMPARE(o.text, QStringLiteral("Firma: [Fr_Firma.\"UNVANI\"]"));
        QCOMPARE(o.fill, QColor(0xee, 0xee, 0xee));
        QVERIFY(o.frame.bottom && !o.frame.top);
        QCOMPARE(o.align, HAlign::Center);
        QCOMPARE(o.format, QStringLiteral(",0.00"));
        QCOMPARE(p.data.front().dataset, QStringLiteral("Fr_Hareket"));
        QVERIFY(p.data.front().footer);
        QCOMPARE(p.data.front().groups.size(), size_t(1));
        QCOMPARE(p.data.front().groups.front().expression, QStringLiteral("Fr_Hareket.\"TARIH\""));
    }

    void undoAndRedoWalkEveryStep()
    {
        DesignDocument doc;
        QVERIFY(doc.load(statement));
        // states[0] is the loaded template and step appends a snapshot after each edit, so
        // states[i] is the expected template after the first i edits.
        QList<QByteArray> states{toXml(doc.reportTemplate())};
        auto step = [&] { states << toXml(doc.reportTemplate()); };
        doc.moveObjects(objects(columnHeader, {0, 1}), QPointF(0, 1));
        step();
        doc.setText({columnHeader, 0}, QStringLiteral("İşlem Tarihi"));
        step();
        doc.deleteObjects(objects(summary, {0, 2}));
        step();
        doc.addObject(master, ObjectKind::Rect, QPointF(3, 0));
        step();
        doc.setBandHeight(master, 7.5);
        step();
        doc.removeBand(title);
        step();
        QVERIFY(doc.addBand(0, BandKind::DetailData, QStringLiteral("Fr_Detay"), master));
        step();
        // Seven edits give seven commands: none of these edits merges with the one before it.
        QCOMPARE(doc.undoStack()->count(), int(states.size()) - 1);

        // Undoing from the last command back to the first must reproduce each earlier snapshot,
        // newest first.
        for (int i = states.size() - 2; i >= 0; --i) {
            doc.undoStack()->undo();
            QCOMPARE(toXml(doc.reportTemplate()), states[i]);
        }
        // The loaded state is the clean state, so undoing everything clears the modified flag
        // again.
        QVERIFY(!doc.isModified());
        for (int i = 1; i < states.size(); ++i) {
            doc.undoStack()->redo();
            QCOMPARE(toXml(doc.reportTemplate()), states[i]);
        }
    }

    // Repeated small changes of one property of the same objects are one step;
    // another property, other objects or an unmergeable change start a new one.
    void smallRepeatedChangesMerge()
    {
        DesignDocument doc;
        doc.setTemplate(threeBoxes());
        const BandRef b = title;
        const QList<ObjectRef> ab = objects(b, {0, 1});
        // The fourth moveObjects argument asks for merging. The five 1 mm nudges therefore make
        // one step, and box 1 ends at 40 + 5 = 45.
        for (int i = 0; i < 5; ++i)
            doc.moveObjects(ab, QPointF(1, 0), false, true);
        QCOMPARE(doc.undoStack()->count(), 1);
        QCOMPARE(rectOf(doc, b, 1).x(), 45.0);
        doc.moveObjects(objects(b, {1}), QPointF(0, 1), false, true); // other objects
        QCOMPARE(doc.undoStack()->count(), 2);
        doc.moveObjects(objects(b, {1}), QPointF(0, 1)); // a mouse drag stands alone
        QCOMPARE(doc.undoStack()->count(), 3);

        const ObjectRef c{b, 2};
        // Each call passes the whole text typed so far. The four calls merge into one step, and
        // the two font sizes merge into another, five steps in all.
        for (const QString &typed : {QStringLiteral("T"), QStringLiteral("To"), QStringLiteral("Top"), QStringLiteral("Topl")})
            doc.setText(c, typed);
        doc.setProperty({c}, ObjectProperty::FontSize, 11);
        doc.setProperty({c}, ObjectProperty::FontSize, 12);
        QCOMPARE(doc.undoStack()->count(), 5);
        doc.setProperty({c}, ObjectProperty::FontSize, 12); // no change, no step
        QCOMPARE(doc.undoStack()->count(), 5);

        // Undo runs the five steps in reverse: the font size goes back to its default of 10, then
        // the text to empty, then the three moves are undone.
        doc.undoStack()->undo();
        QCOMPARE(doc.object(c)->fontSize, 10.0);
        doc.undoStack()->undo();
        QCOMPARE(doc.object(c)->text, QString());
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        QCOMPARE(rectOf(doc, b, 0), QRectF(10, 5, 20, 4));
        QCOMPARE(rectOf(doc, b, 1), QRectF(40, 2, 10, 6));
        QVERIFY(!doc.isModified());

        // There and back again leaves nothing to undo.
        doc.moveObjects(ab, QPointF(1, 0), false, true);
        doc.moveObjects(ab, QPointF(-1, 0), false, true);
        // A merged step whose net change is nothing is dropped. The first move also discarded the
        // redo steps left by the undos above, so the index is back at 0.
        QCOMPARE(doc.undoStack()->index(), 0);
        QVERIFY(!doc.isModified());
    }

    void objectsMoveToAnotherBand()
    {
        DesignDocument doc;
        QVERIFY(doc.load(statement));
        const QByteArray before = toXml(doc.reportTemplate());
        // The texts are read before the move because the moved objects get new indices in the
        // target band.
        const QString firstText = doc.object({title, 0})->text;
        const QString thirdText = doc.object({title, 2})->text;
        const QList<ObjectRef> moved = doc.moveObjectsToBand(objects(title, {0, 2}), summary, QPointF(5, -2));
        // The summary band held 11 objects (0..10), so the two arrive appended at 11 and 12 in the
        // order given, and the title band drops from 25 to 23.
        QCOMPARE(moved, objects(summary, {11, 12}));
        QCOMPARE(doc.band(title)->objects.size(), size_t(23));
        QCOMPARE(doc.object(moved[0])->text, firstText);
        QCOMPARE(doc.object(moved[1])->text, thirdText);
        QCOMPARE(doc.object(moved[1])->rect.topLeft(), QPointF(5, 9.5));
        // The move across bands is a single undo step, and undoing it restores the template
        // exactly.
        QCOMPARE(doc.undoStack()->count(), 1);
        doc.undoStack()->undo();
        QCOMPARE(toXml(doc.reportTemplate()), before);
    }

    void align_data()
    {
        // Each row gives the expected top left of boxes 1 and 2 after all three are aligned to box
        // 0, which comes first in the list and stays put.
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPointF>("second");
        QTest::addColumn<QPointF>("third");
        // The first box is (10, 5) 20 x 4; the others 10 x 6 and 30 x 2.
        QTest::newRow("sol") << int(AlignEdge::Left) << QPointF(10, 2) << QPointF(10, 8);
        // Right edges on 30: widths 10 and 30 give x 20 and 0.
        QTest::newRow("sağ") << int(AlignEdge::Right) << QPointF(20, 2) << QPointF(0, 8);
        QTest::newRow("üst") << int(AlignEdge::Top) << QPointF(40, 5) << QPointF(70, 5);
        // Bottoms on 9: heights 6 and 2 give y 3 and 7.
        QTest::newRow("alt") << int(AlignEdge::Bottom) << QPointF(40, 3) << QPointF(70, 7);
        // Centres on x 20: widths 10 and 30 give x 15 and 5.
        QTest::newRow("yatay orta") << int(AlignEdge::HCenter) << QPointF(15, 2) << QPointF(5, 8);
        // Centres on y 7: heights 6 and 2 give y 4 and 6.
        QTest::newRow("dikey orta") << int(AlignEdge::VCenter) << QPointF(40, 4) << QPointF(70, 6);
    }

    void align()
    {
        QFETCH(int, edge);
        QFETCH(QPointF, second);
        QFETCH(QPointF, third);
        DesignDocument doc;
        doc.setTemplate(threeBoxes());
        doc.align(objects(title, {0, 1, 2}), AlignEdge(edge));
        QCOMPARE(rectOf(doc, title, 0), QRectF(10, 5, 20, 4));
        QCOMPARE(rectOf(doc, title, 1).topLeft(), second);
        QCOMPARE(rectOf(doc, title, 2).topLeft(), third);
        // Alignment moves boxes only; their sizes are unchanged.
        QCOMPARE(rectOf(doc, title, 2).size(), QSizeF(30, 2));
    }

    // A drag lands on the nearest edge of another object of the band when one
    // is within reach; each axis on its own.
    void edgeSnapping_data()
    {
        // Each row moves the listed boxes by delta and expects edgeSnapped to return the adjusted
        // delta for the given reach in mm.
        QTest::addColumn<QList<int>>("moved");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<double>("reach");
        // First row: box 1's left edge lands at 40 - 9.2 = 30.8, which is 0.8 from box 0's right
        // edge at 30 and inside reach 1, so the x delta becomes -10.
        QTest::addColumn<QPointF>("snapped");
        // The boxes: 10..30 x 5..9, 40..50 x 2..8, 70..100 x 8..10.
        QTest::newRow("left edge on the first box's right")
            << QList<int>{1} << QPointF(-9.2, 0) << 1.0 << QPointF(-10, 0);
        // The top lands at 2 + 2.6 = 4.6, 0.4 from box 0's top at 5. The bottom at 10.6 is 0.6
        // from box 2's bottom at 10, so the nearer top wins and the delta becomes 3.
        QTest::newRow("top edge on the first box's top")
            << QList<int>{1} << QPointF(0, 2.6) << 1.0 << QPointF(0, 3);
        // Box 1 would sit at 45..55, with no edge of another box within 1 mm, so the delta comes
        // back as given.
        QTest::newRow("nothing near") << QList<int>{1} << QPointF(5, 0) << 1.0 << QPointF(5, 0);
        // This is the same 0.8 mm gap as the first row, but a reach of 0.5 does not cover it.
        QTest::newRow("out of reach") << QList<int>{1} << QPointF(-9.2, 0) << 0.5 << QPointF(-9.2, 0);
        // Boxes 0 and 1 move as their joint bounds 10..50, which land at 29.5..69.5. Only box 2's
        // edges count, and its left edge at 70 is 0.5 away, inside 0.6.
        QTest::newRow("two together by their bounds")
            << QList<int>{0, 1} << QPointF(19.5, 0) << 0.6 << QPointF(20, 0);
    }

    void edgeSnapping()
    {
        QFETCH(QList<int>, moved);
        QFETCH(QPointF, delta);
        QFETCH(double, reach);
        QFETCH(QPointF, snapped);
        DesignDocument doc;
        doc.setTemplate(threeBoxes());
        QList<ObjectRef> refs;
        for (int i : moved)
            refs << ObjectRef{title, i};
        const QPointF got = doc.edgeSnapped(refs, delta, reach);
        // The result is compared with a tolerance because the snapped delta comes out of sums of
        // doubles.
        QVERIFY2(std::abs(got.x() - snapped.x()) < 1e-9 && std::abs(got.y() - snapped.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
    }

    void distribute()
    {
        DesignDocument doc;
        doc.setTemplate(threeBoxes());
        // Given in any order, spread by position: 10..30, 40..50, 70..100 take 60 of 90 mm.
        doc.distribute(objects(title, {2, 0, 1}), Qt::Horizontal);
        // A 90 mm span less 60 mm of boxes leaves 30 mm, which makes two gaps of 15. Box 1 goes to
        // 30 + 15 = 45, and the outer boxes stay where they are.
        QCOMPARE(rectOf(doc, title, 0).x(), 10.0);
        QCOMPARE(rectOf(doc, title, 1).x(), 45.0);
        QCOMPARE(rectOf(doc, title, 2).x(), 70.0);
        // Tops 2 (6 high), 5 (4 high), 8 (2 high): 12 mm of boxes between 2 and
        // 10 mm, so each overlaps the one before by the same 2 mm.
        doc.distribute(objects(title, {0, 1, 2}), Qt::Vertical);
        // The span 2..10 is 8 mm and the boxes total 12 mm, so each gap is (8 - 12) / 2 = -2. Box
        // 1 stays at 2 and ends at 8, box 0 starts at 6 and ends at 10, and box 2 starts at 8.
        QCOMPARE(rectOf(doc, title, 1).y(), 2.0);
        QCOMPARE(rectOf(doc, title, 0).y(), 6.0);
        QCOMPARE(rectOf(doc, title, 2).y(), 8.0);
        // Distributing fewer than three objects pushes no undo step.
        const int steps = doc.undoStack()->count();
        doc.distribute(objects(title, {0, 1}), Qt::Horizontal); // two have nothing between them
        QCOMPARE(doc.undoStack()->count(), steps);
    }

    void copyAndPaste()
    {
        DesignDocument doc;
        QVERIFY(doc.load(statement));
        const auto copied = objects(columnHeader, {1, 5});
        // copy puts the objects on the system clipboard, whose text form carries the copied
        // objects' texts.
        doc.copy(copied);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->text().contains(QStringLiteral("İşlem Şekli")));

        const int before = int(doc.band(summary)->objects.size());
        // Pasting into another band appends the copies at its end and keeps their rectangles and
        // fills unchanged.
        const QList<ObjectRef> pasted = doc.paste(summary);
        QCOMPARE(pasted, objects(summary, {before, before + 1}));
        QCOMPARE(doc.object(pasted[0])->text, QStringLiteral("İşlem Şekli"));
        QCOMPARE(doc.object(pasted[1])->rect, doc.object(copied[1])->rect);
        QCOMPARE(doc.object(pasted[1])->fill, QColor(0xdf, 0xe5, 0xf0));
        // Back in its own band a copy is shifted so as not to hide the original.
        const QList<ObjectRef> again = doc.paste(columnHeader);
        // In the source band each copy is offset by 2 mm on both axes from its original.
        QCOMPARE(doc.object(again[0])->rect, doc.object(copied[0])->rect.translated(2, 2));
        doc.undoStack()->undo();
        // Undoing the paste removes the copies, leaving the band's 9 objects.
        QCOMPARE(doc.band(columnHeader)->objects.size(), size_t(9));

        // Another program's text on the clipboard: what was copied here is still there to paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("düz metin"));
        QCOMPARE(int(doc.paste(master).size()), 2);
    }

    void bandsFollowTheTemplateRules()
    {
        DesignDocument doc;
        QVERIFY(doc.load(statement));
        QVERIFY(!doc.addBand(0, BandKind::ReportTitle)); // there already
        QVERIFY(!doc.addBand(0, BandKind::MasterData)); // no dataset
        QVERIFY(!doc.addBand(0, BandKind::DetailData, QStringLiteral("Fr_X"))); // no master
        QVERIFY(!doc.addBand(0, BandKind::GroupHeader, {}, master)); // no expression for a new group

        // A second top-level data band gets the path {1}.
        const auto second = doc.addBand(0, BandKind::MasterData, QStringLiteral("Fr_Ikinci"));
        QCOMPARE(*second, BandRef::data(0, {1}));
        const auto detail = doc.addBand(0, BandKind::DetailData, QStringLiteral("Fr_Alt"), master);
        QCOMPARE(doc.band(*detail)->kind, BandKind::DetailData);
        // A detail of a detail is stored as a sub-detail band, and its caption says so. A detail
        // under that sub-detail is refused, so three levels is the deepest.
        const auto sub = doc.addBand(0, BandKind::DetailData, QStringLiteral("Fr_Altin_Alti"), *detail);
        QCOMPARE(doc.band(*sub)->kind, BandKind::SubDetailData);
        QCOMPARE(bandCaption(doc, *sub), QStringLiteral("Alt Detay Veri: Fr_Altin_Alti"));
        QVERIFY(!doc.addBand(0, BandKind::DetailData, QStringLiteral("Fr_Cok_Derin"), *sub));

        // A footer goes to the group that has none before a new group is made.
        const auto gh = doc.addBand(0, BandKind::GroupHeader, QStringLiteral("Fr_Rapor_Alt.\"TARIH\""), master);
        const auto gf = doc.addBand(0, BandKind::GroupFooter, {}, master);
        // The footer's caption names its group by the group's expression.
        QCOMPARE(gh->group, 0);
        QCOMPARE(gf->group, 0);
        QCOMPARE(bandCaption(doc, *gf), QStringLiteral("Grup Altı: Fr_Rapor_Alt.\"TARIH\""));
        doc.setGroupExpression(master, 0, QStringLiteral("Fr_Rapor_Alt.\"EVRAK_TIPI\""));
        doc.setGroupExpression(master, 0, QStringLiteral("  ")); // a group needs an expression
        // The blank expression was ignored, so the earlier one stays.
        QCOMPARE(doc.dataBand(master)->groups.front().expression, QStringLiteral("Fr_Rapor_Alt.\"EVRAK_TIPI\""));

        // Columns and details exclude each other.
        doc.setColumns(master, 3, 2);
        // The master already has a detail band, so the request for three columns is ignored and it
        // keeps one.
        QCOMPARE(doc.dataBand(master)->columns, 1);
        doc.setColumns(*second, 3, 2.5);
        QCOMPARE(doc.dataBand(*second)->columns, 3);
        // The other way round, a band with columns takes no detail.
        QVERIFY(!doc.addBand(0, BandKind::DetailData, QStringLiteral("Fr_Y"), *second));

        // Saved, it loads: every band the document allowed is a valid template.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bantlar.fr3"));
        QVERIFY(doc.save(path));
        Report engine;
        QVERIFY2(engine.loadFromFile(path), qPrintable(engine.errorText()));

        // Reordering moves the band with everything under it.
        const auto moved = doc.moveDataBand(master, 1);
        // Moving the master to position 1 swaps the two top-level data bands. The moved band gets
        // a new ref, and its detail goes with it.
        QCOMPARE(*moved, BandRef::data(0, {1}));
        QCOMPARE(doc.dataBand(*moved)->details.size(), size_t(1));
        QCOMPARE(doc.dataBand(BandRef::data(0, {0}))->dataset, QStringLiteral("Fr_Ikinci"));
        // A move to the position the band already holds returns nothing.
        QVERIFY(!doc.moveDataBand(*moved, 1));

        // A group whose header and footer are both gone goes with them.
        doc.removeBand(BandRef::data(0, {1}, BandRef::Role::GroupHeader, 0));
        // Removing only the header keeps the group, because its footer is still there.
        QCOMPARE(doc.dataBand(*moved)->groups.size(), size_t(1));
        doc.removeBand(BandRef::data(0, {1}, BandRef::Role::GroupFooter, 0));
        QVERIFY(doc.dataBand(*moved)->groups.empty());
        doc.removeBand(*moved);
        // With the master gone, only the second band is left, and its caption shows its three
        // columns.
        QCOMPARE(captions(doc).filter(QStringLiteral("Veri")), QStringList{QStringLiteral("Ana Veri: Fr_Ikinci (3 sütun)")});
    }
};

QTEST_MAIN(TestDesignDocument)
#include "tst_designdocument.moc"
