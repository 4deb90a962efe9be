/*
 * Runs the report designer as a modal dialog around an embedded main window: the design canvas
 * with rulers in the centre, the field picker docked on the left, the property panel docked on the
 * right, and a status bar. Menu and tool bar actions call into the DesignDocument (undoable edits)
 * and the DesignCanvas (selection, zoom, clipboard). The canvas's selection signals feed the panel
 * and status bar, and document changes feed the title. Saving writes the document and then reloads
 * the Report from that file. The static hooks (textAsked, saveAsChooser, previewShown,
 * closeQuestion, errorShown), when set, replace the dialogs they stand for.
 */
#include "ReportDesigner.h"

#include "CanvasRuler.h"
#include "DesignCanvas.h"
#include "FieldPicker.h"
#include "PageSetupDialog.h"
#include "PreviewWindow.h"
#include "PropertyPanel.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportProgress.h"

#include "MessageBox.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace report {

namespace {

// Formats a millimetre value with one decimal in Turkish notation, so 2.5 becomes "2,5" and 12
// becomes "12,0".
QString mm(double v)
{
    return QLocale(QLocale::Turkish).toString(v, 'f', 1);
}

} // namespace

// saveTo, when given, replaces the report's own file name as the place the design is saved to.
ReportDesigner::ReportDesigner(Report &report, const QStringList &variables, QWidget *parent, const QString &saveTo)
    : QDialog(parent), m_report(report)
{
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1200, 800);

    // A report with a template of at least one page is edited as it is; otherwise the design
    // starts from an empty report.
    const ReportTemplate start = report.hasTemplate() && !report.reportTemplate().pages.empty()
                                     ? report.reportTemplate()
                                     : ReportTemplate::emptyReport();
    m_doc.setTemplate(start, saveTo.isEmpty() ? report.fileName() : saveTo);
    // A file that exists but gave no template could not be read. Remembering it makes save() ask
    // before overwriting it, and makes the first show warn with the report's error text.
    if (!report.hasTemplate() && !report.fileName().isEmpty() && QFileInfo::exists(report.fileName())) {
        m_unreadableFile = report.fileName();
        m_unreadableReason = report.errorText();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The Qt::Widget flag embeds a main window inside the dialog, which gives the dialog docks, a
    // menu bar, tool bars and a status bar.
    m_main = new QMainWindow(nullptr, Qt::Widget);
    layout->addWidget(m_main);

    // The canvas with its rulers.
    auto *centre = new QWidget;
    auto *grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_canvas = new DesignCanvas(&m_doc);
    m_scroll->setWidget(m_canvas);
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Not resizable: the canvas keeps the size its zoom gives it, and the scroll area scrolls over
    // it instead of stretching it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Fills the square where the two rulers meet, so the horizontal ruler starts exactly above the
    // canvas.
    auto *corner = new QWidget;
    corner->setFixedSize(CanvasRuler::kThickness, CanvasRuler::kThickness);
    corner->setAutoFillBackground(true);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(new CanvasRuler(Qt::Horizontal, m_canvas), 0, 1);
    grid->addWidget(new CanvasRuler(Qt::Vertical, m_canvas), 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    m_main->setCentralWidget(centre);

    m_picker = new FieldPicker(report, variables);
    m_canvas->keepEditingWhileIn(m_picker);
    auto *fields = new QDockWidget(QStringLiteral("Alanlar"));
    fields->setObjectName(QStringLiteral("fieldsDock"));
    fields->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    fields->setWidget(m_picker);
    m_main->addDockWidget(Qt::LeftDockWidgetArea, fields);

    m_panel = new PropertyPanel(&m_doc);
    // Bound dataset names come first, then any template dataset names that differ
    // case-insensitively. For example, bound {"A"} and template {"a", "B"} give {"A", "B"}.
    QStringList datasets = report.boundDatasetNames();
    for (const QString &d : m_doc.datasetNames())
        if (!datasets.contains(d, Qt::CaseInsensitive))
            datasets << d;
    m_panel->setDatasetNames(datasets);
    auto *panelScroll = new QScrollArea;
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *props = new QDockWidget(QStringLiteral("Özellikler"));
    props->setObjectName(QStringLiteral("propertiesDock"));
    props->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    props->setWidget(panelScroll);
    m_main->addDockWidget(Qt::RightDockWidgetArea, props);
    // Initial dock widths: 200 for the field picker, 370 for the properties.
    m_main->resizeDocks({fields, props}, {200, 370}, Qt::Horizontal);

    m_mouseLabel = new QLabel;
    m_selectionLabel = new QLabel;
    // The mouse label stretches over the free space, and the selection label stays at the right
    // edge.
    m_main->statusBar()->addWidget(m_mouseLabel, 1);
    m_main->statusBar()->addPermanentWidget(m_selectionLabel);

    buildMenus();

    // One handler for both signals, so the panel and the status bar follow both a new selection
    // and a new current band.
    auto selectionChanged = [this] {
        m_panel->setSelection(m_canvas->selection(), m_canvas->currentBand());
        updateStatus();
    };
    connect(m_canvas, &DesignCanvas::selectionChanged, this, selectionChanged);
    connect(m_canvas, &DesignCanvas::currentBandChanged, this, selectionChanged);
    connect(m_canvas, &DesignCanvas::mouseMoved, this, [this](const QString &band, QPointF p) {
        // An empty band name means the pointer is over no band, so the label is cleared.
        m_mouseLabel->setText(band.isEmpty() ? QString()
                                             : QStringLiteral("%1   x: %2 mm   y: %3 mm").arg(band, mm(p.x()), mm(p.y())));
    });
    connect(m_picker, &FieldPicker::insertRequested, this, &ReportDesigner::insertExpression);
    connect(&m_doc, &DesignDocument::changed, this, &ReportDesigner::updateTitle);
    // Records whether the panel's text editor or the canvas had focus last. Focus moving anywhere
    // else, such as into the field picker, leaves the flag as it was, so a field picked afterwards
    // can still go into the panel's text.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == static_cast<QWidget *>(m_panel->textEditor()))
            m_panelTextActive = true;
        else if (now == m_canvas)
            m_panelTextActive = false;
    });
    updateTitle();
    updateStatus();
    m_canvas->setFocus();
}

ReportDesigner::~ReportDesigner() = default;

// Blocks until the dialog closes, then reports whether any save succeeded during the session.
bool ReportDesigner::run(Report &report, const QStringList &variables, QWidget *parent, const QString &saveTo)
{
    ReportDesigner designer(report, variables, parent, saveTo);
    designer.exec();
    return designer.savedAnything();
}

// An empty key sequence leaves the action without a shortcut. Connecting with this as the context
// ties the slot's lifetime to the designer.
QAction *ReportDesigner::add(QMenu *menu, const QString &text, const QKeySequence &key, const std::function<void()> &slot)
{
    auto *a = menu->addAction(text);
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

// Finds an action by its text with ampersands removed, so an action titled "&Kaydet" matches
// "Kaydet". The first match wins, and null means none matched.
QAction *ReportDesigner::action(const QString &text) const
{
    for (auto *a : findChildren<QAction *>())
        if (QString(a->text()).remove(u'&') == text)
            return a;
    return nullptr;
}

void ReportDesigner::buildMenus()
{
    QMenuBar *bar = m_main->menuBar();
    auto *tools = m_main->addToolBar(QStringLiteral("Araçlar"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *file = bar->addMenu(QStringLiteral("&Dosya"));
    QAction *saveAct = add(file, QStringLiteral("Kaydet"), QKeySequence::Save, [this] { save(); });
    add(file, QStringLiteral("Farklı Kaydet..."), {}, [this] { saveAs(); });
    file->addSeparator();
    QAction *previewAct = add(file, QStringLiteral("Önizleme"), QKeySequence(Qt::Key_F5), [this] { preview(); });
    file->addSeparator();
    add(file, QStringLiteral("Kapat"), {}, [this] { reject(); });

    // Edit commands on objects act in the canvas only, so that in the
    // panel's fields the same keys cut, copy and paste text.
    auto canvasScoped = [this](QAction *a) {
        // A WidgetWithChildrenShortcut fires only while focus is in a widget holding the action,
        // so the action must also be added to the canvas, as the next line does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_canvas->addAction(a);
        return a;
    };
    QMenu *edit = bar->addMenu(QStringLiteral("Dü&zen"));
    // The stack's undo and redo actions rename themselves after the next step and enable
    // themselves only when there is one.
    QAction *undo = m_doc.undoStack()->createUndoAction(this, QStringLiteral("Geri Al"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIconText(QStringLiteral("Geri Al")); // the tool bar keeps its width as the step's name changes
    QAction *redo = m_doc.undoStack()->createRedoAction(this, QStringLiteral("Yinele"));
    redo->setIconText(QStringLiteral("Yinele"));
    // Redo gets both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction *cut = canvasScoped(add(edit, QStringLiteral("Kes"), QKeySequence::Cut, [this] { m_canvas->cutSelection(); }));
    QAction *copy = canvasScoped(add(edit, QStringLiteral("Kopyala"), QKeySequence::Copy, [this] { m_canvas->copySelection(); }));
    QAction *paste = canvasScoped(add(edit, QStringLiteral("Yapıştır"), QKeySequence::Paste, [this] { m_canvas->paste(); }));
    QAction *del = canvasScoped(add(edit, QStringLiteral("Sil"), QKeySequence::Delete, [this] { m_canvas->deleteSelection(); }));
    canvasScoped(add(edit, QStringLiteral("Tümünü Seç"), QKeySequence::SelectAll, [this] { m_canvas->selectAll(); }));
    edit->addSeparator();
    // Does nothing when no band is current.
    QAction *removeBand = add(edit, QStringLiteral("Bandı Sil"), {}, [this] {
        if (auto band = m_canvas->currentBand())
            m_doc.removeBand(*band);
    });
    // With the canvas's ActionsContextMenu policy, its right-click menu lists the canvas-scoped
    // edit actions, then this separator, then the band removal.
    auto *separator = new QAction(m_canvas);
    separator->setSeparator(true);
    m_canvas->addAction(separator);
    m_canvas->addAction(removeBand);
    // Only a current data band moves. The document returns the band's new reference when the move
    // happens, and the canvas is pointed at it so the moved band stays current.
    auto moveBand = [this](int step) {
        if (auto band = m_canvas->currentBand(); band && band->isData())
            if (auto moved = m_doc.moveDataBand(band->owner(), step))
                m_canvas->setCurrentBand(*moved);
    };
    add(edit, QStringLiteral("Veri Bandını Yukarı Taşı"), {}, [moveBand] { moveBand(-1); });
    add(edit, QStringLiteral("Veri Bandını Aşağı Taşı"), {}, [moveBand] { moveBand(1); });
    // A group index of zero or more marks a band that belongs to a group of its owning data band.
    add(edit, QStringLiteral("Grubu Sil"), {}, [this] {
        if (auto band = m_canvas->currentBand(); band && band->group >= 0)
            m_doc.removeGroup(band->owner(), band->group);
    });

    QMenu *insert = bar->addMenu(QStringLiteral("&Ekle"));
    // Objects go into the current band, so without one only an error is shown. The new object
    // becomes the whole selection.
    auto addObject = [this](ObjectKind kind) {
        std::optional<BandRef> band = m_canvas->currentBand();
        if (!band) {
            showError(QStringLiteral("Önce nesnenin ekleneceği bandı seçin (bandın başlık şeridine tıklayın)."));
            return;
        }
        m_canvas->setSelection({m_doc.addObject(*band, kind)});
    };
    QAction *text = add(insert, QStringLiteral("Metin"), {}, [addObject] { addObject(ObjectKind::Text); });
    QAction *line = add(insert, QStringLiteral("Çizgi"), {}, [addObject] { addObject(ObjectKind::Line); });
    QAction *rect = add(insert, QStringLiteral("Dikdörtgen"), {}, [addObject] { addObject(ObjectKind::Rect); });
    QAction *picture = add(insert, QStringLiteral("Resim"), {}, [addObject] { addObject(ObjectKind::Picture); });
    add(insert, QStringLiteral("Barkod"), {}, [addObject] { addObject(ObjectKind::Barcode); });
    add(insert, QStringLiteral("Zengin Metin"), {}, [addObject] { addObject(ObjectKind::RichText); });
    add(insert, QStringLiteral("Onay Kutusu"), {}, [addObject] { addObject(ObjectKind::CheckBox); });
    add(insert, QStringLiteral("Grafik"), {}, [addObject] { addObject(ObjectKind::Chart); });
    insert->addSeparator();
    // Entries ending in "..." are the kinds for which addBand asks for a dataset or a group
    // expression.
    const std::pair<BandKind, QString> bandItems[] = {
        {BandKind::ReportTitle, QStringLiteral("Rapor Başlığı Bandı")},
        {BandKind::PageHeader, QStringLiteral("Sayfa Başlığı Bandı")},
        {BandKind::ColumnHeader, QStringLiteral("Sütun Başlığı Bandı")},
        {BandKind::MasterData, QStringLiteral("Ana Veri Bandı...")},
        {BandKind::DetailData, QStringLiteral("Detay Veri Bandı...")},
        {BandKind::SubDetailData, QStringLiteral("Alt Detay Veri Bandı...")},
        {BandKind::DataHeader, QStringLiteral("Veri Başlığı Bandı")},
        {BandKind::DataFooter, QStringLiteral("Veri Altı Bandı")},
        {BandKind::GroupHeader, QStringLiteral("Grup Başlığı Bandı...")},
        {BandKind::GroupFooter, QStringLiteral("Grup Altı Bandı...")},
        {BandKind::ReportSummary, QStringLiteral("Rapor Özeti Bandı")},
        {BandKind::PageFooter, QStringLiteral("Sayfa Altı Bandı")},
    };
    for (const auto &[kind, label] : bandItems) {
        // Copied to a plain variable because a structured binding cannot be captured by a lambda
        // in C++17.
        const BandKind k = kind;
        add(insert, label, {}, [this, k] { addBand(k); });
    }

    QMenu *alignMenu = bar->addMenu(QStringLiteral("&Hizala"));
    const std::pair<AlignEdge, QString> aligns[] = {
        {AlignEdge::Left, QStringLiteral("Sola Hizala")},     {AlignEdge::Right, QStringLiteral("Sağa Hizala")},
        {AlignEdge::Top, QStringLiteral("Üste Hizala")},      {AlignEdge::Bottom, QStringLiteral("Alta Hizala")},
        {AlignEdge::HCenter, QStringLiteral("Yatay Ortala")}, {AlignEdge::VCenter, QStringLiteral("Dikey Ortala")},
    };
    for (const auto &[edge, label] : aligns) {
        const AlignEdge e = edge;
        // The selection is read when the action fires, not when the menu is built.
        add(alignMenu, label, {}, [this, e] { m_doc.align(m_canvas->selection(), e); });
    }
    alignMenu->addSeparator();
    add(alignMenu, QStringLiteral("Yatay Dağıt"), {}, [this] { m_doc.distribute(m_canvas->selection(), Qt::Horizontal); });
    add(alignMenu, QStringLiteral("Dikey Dağıt"), {}, [this] { m_doc.distribute(m_canvas->selection(), Qt::Vertical); });

    QMenu *view = bar->addMenu(QStringLiteral("&Görünüm"));
    add(view, QStringLiteral("Yakınlaştır"), QKeySequence::ZoomIn, [this] { m_canvas->zoomIn(); });
    add(view, QStringLiteral("Uzaklaştır"), QKeySequence::ZoomOut, [this] { m_canvas->zoomOut(); });
    add(view, QStringLiteral("Gerçek Boyut (%100)"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_canvas->setZoom(1); });
    add(view, QStringLiteral("Sayfa Genişliği"), {}, [this] { m_canvas->zoomToWidth(m_scroll->viewport()->width()); });
    view->addSeparator();
    // The empty slot does nothing. The toggled connection below does the work.
    QAction *gridAct = add(view, QStringLiteral("Izgarayı Göster"), {}, [] {});
    gridAct->setCheckable(true);
    gridAct->setChecked(m_canvas->gridVisible());
    connect(gridAct, &QAction::toggled, m_canvas, &DesignCanvas::setGridVisible);
    QAction *snapAct = add(view, QStringLiteral("Izgaraya Yapıştır"), {}, [] {});
    snapAct->setCheckable(true);
    snapAct->setChecked(m_doc.snapToGrid());
    connect(snapAct, &QAction::toggled, this, [this](bool on) { m_doc.setSnapToGrid(on); });
    QMenu *step = view->addMenu(QStringLiteral("Izgara Aralığı"));
    // An action group is exclusive by default, so exactly one grid step shows as checked after a
    // pick.
    auto *steps = new QActionGroup(step);
    for (double s : {0.5, 1.0, 2.0, 2.5, 5.0}) {
        QAction *a = step->addAction(QStringLiteral("%1 mm").arg(mm(s)));
        a->setCheckable(true);
        // The document's current step is checked here. A step outside this list leaves none
        // checked.
        a->setChecked(qFuzzyCompare(s, m_doc.gridStep()));
        steps->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] {
            m_doc.setGridStep(s);
            // Repaints so the grid is drawn at the new step.
            m_canvas->update();
        });
    }

    QMenu *pageMenu = bar->addMenu(QStringLiteral("&Sayfa"));
    // Page of the current band, or page 0 when none is current. It is evaluated each time an
    // action fires.
    auto currentPage = [this] { return m_canvas->currentBand() ? m_canvas->currentBand()->page : 0; };
    add(pageMenu, QStringLiteral("Sayfa Ayarları..."), {}, [this, currentPage] {
        PageSetupDialog dialog(m_doc.pageSetup(currentPage()), this);
        if (dialog.exec() == QDialog::Accepted)
            m_doc.setPageSetup(currentPage(), dialog.setup());
    });
    for (const auto &[orientation, label] : {std::make_pair(Orientation::Portrait, QStringLiteral("Dikey")),
                                             std::make_pair(Orientation::Landscape, QStringLiteral("Yatay"))}) {
        const Orientation o = orientation;
        add(pageMenu, label, {}, [this, o, currentPage] {
            // Only the orientation changes; the rest of the page setup is kept.
            PageSetup s = m_doc.pageSetup(currentPage());
            s.orientation = o;
            m_doc.setPageSetup(currentPage(), s);
        });
    }

    tools->addAction(saveAct);
    tools->addAction(previewAct);
    tools->addSeparator();
    tools->addAction(undo);
    tools->addAction(redo);
    tools->addSeparator();
    tools->addAction(cut);
    tools->addAction(copy);
    tools->addAction(paste);
    tools->addAction(del);
    tools->addSeparator();
    tools->addAction(text);
    tools->addAction(line);
    tools->addAction(rect);
    tools->addAction(picture);
    tools->addSeparator();
    // Opens the same Align menu from the tool bar on a single click.
    auto *alignButton = new QToolButton;
    alignButton->setText(QStringLiteral("Hizala"));
    alignButton->setMenu(alignMenu);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(alignButton);
    tools->addSeparator();
    auto *zoom = new QComboBox;
    zoom->setEditable(false);
    // Each item carries its factor as data, so "%125" holds 1.25.
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        zoom->addItem(QStringLiteral("%%1").arg(z), z / 100.0);
    tools->addWidget(zoom);
    // Shows the canvas zoom. A value not in the list, such as 0.83, clears the selection and shows
    // "%83" as placeholder text.
    auto showZoom = [zoom](double z) {
        const int i = zoom->findData(z);
        if (i >= 0) {
            zoom->setCurrentIndex(i);
        } else {
            zoom->setCurrentIndex(-1);
            zoom->setPlaceholderText(QStringLiteral("%%1").arg(qRound(z * 100)));
        }
    };
    showZoom(m_canvas->zoom());
    // activated fires only on a user pick, so setting the index in showZoom does not set the zoom
    // again.
    connect(zoom, &QComboBox::activated, this, [this, zoom](int i) { m_canvas->setZoom(zoom->itemData(i).toDouble()); });
    connect(m_canvas, &DesignCanvas::zoomChanged, zoom, showZoom);
}

void ReportDesigner::addBand(BandKind kind)
{
    // The new band goes on the current band's page, or page 0. Its parent is the owner of the
    // current band when that band is a data band.
    const int page = m_canvas->currentBand() ? m_canvas->currentBand()->page : 0;
    std::optional<BandRef> parent;
    if (auto band = m_canvas->currentBand(); band && band->isData())
        parent = band->owner();
    QString text;
    const bool needsParent = kind == BandKind::DetailData || kind == BandKind::SubDetailData || kind == BandKind::DataHeader
                             || kind == BandKind::DataFooter || kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
    // Detail, sub-detail, data header/footer and group header/footer bands attach to a data band,
    // so one must be current.
    if (needsParent && !parent) {
        showError(QStringLiteral("Önce bu bandın ekleneceği veri bandını seçin."));
        return;
    }
    // The path length is the data band's depth: a detail goes under a master (length 1), and a
    // sub-detail goes under a detail (length 2).
    if ((kind == BandKind::DetailData && parent->path.size() != 1) || (kind == BandKind::SubDetailData && parent->path.size() != 2)) {
        showError(kind == BandKind::DetailData ? QStringLiteral("Detay veri bandı bir ana veri bandının altına eklenir; önce onu seçin.")
                                               : QStringLiteral("Alt detay veri bandı bir detay veri bandının altına eklenir; önce onu seçin."));
        return;
    }
    if (kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubDetailData) {
        // Data bands need a dataset name. Cancelling, or entering only spaces, adds nothing.
        const std::optional<QString> dataset = askDataset();
        if (!dataset || dataset->trimmed().isEmpty())
            return;
        text = dataset->trimmed();
    } else if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) {
        const DataBand *d = m_doc.dataBand(*parent);
        // When an existing group still lacks this kind of band, no expression is asked and the
        // text stays empty. Otherwise a new group expression is needed.
        const bool hasFreeGroup = std::any_of(d->groups.begin(), d->groups.end(), [kind](const Group &g) {
            return kind == BandKind::GroupHeader ? !g.header : !g.footer;
        });
        if (!hasFreeGroup) {
            const std::optional<QString> expression = askGroupExpression(d->dataset);
            if (!expression)
                return;
            text = *expression;
        }
    }
    // An empty result from the document means the band was not added, and the error names the band
    // kind.
    if (auto added = m_doc.addBand(page, kind, text, parent))
        m_canvas->setCurrentBand(*added);
    else
        showError(QStringLiteral("Bu bant buraya eklenemez: %1 zaten var ya da seçili bant buna uygun değil.").arg(bandKindTitle(kind)));
}

std::optional<QString> ReportDesigner::askDataset()
{
    const QString title = QStringLiteral("Veri Bandı");
    const QString label = QStringLiteral("Veri kümesi:");
    const QStringList names = m_report.boundDatasetNames();
    // The hook, when set, answers instead of the dialog.
    if (textAsked)
        return textAsked(title, label, names);
    bool ok = false;
    // The combo box is editable, so a name not in the list can be typed. Cancel gives nullopt.
    const QString name = QInputDialog::getItem(this, title, label, names, 0, true, &ok);
    return ok ? std::optional<QString>(name) : std::nullopt;
}

std::optional<QString> ReportDesigner::askGroupExpression(const QString &dataset)
{
    const QString title = QStringLiteral("Grup");
    // The prompt's example uses the data band's dataset name.
    const QString label = QStringLiteral("Grup ifadesi (ör. %1.\"GRUP\"):").arg(dataset);
    if (textAsked)
        return textAsked(title, label, {});
    bool ok = false;
    const QString expression = QInputDialog::getText(this, title, label, QLineEdit::Normal, QString(), &ok);
    return ok ? std::optional<QString>(expression) : std::nullopt;
}

void ReportDesigner::insertExpression(const QString &expression)
{
    // Insert targets, in order: the canvas's open in-place editor; the panel's text if it had
    // focus last; the end of the text of a single selected object that holds text; otherwise a new
    // text object in the current band. With no current band, nothing happens.
    if (m_canvas->insertIntoEditor(expression))
        return;
    if (m_panelTextActive && m_panel->insertIntoText(expression))
        return;
    const QList<ObjectRef> &sel = m_canvas->selection();
    if (sel.size() == 1)
        if (const ReportObject *o = m_doc.object(sel.first()); o && hasTextContent(o->kind)) {
            m_doc.setText(sel.first(), o->text + expression);
            return;
        }
    if (auto band = m_canvas->currentBand())
        m_canvas->setSelection({m_doc.addObject(*band, ObjectKind::Text, {}, expression)});
}

// --- saving and closing

bool ReportDesigner::saveTo(const QString &path)
{
    // Receives the document's save error for the message.
    QString error;
    if (!m_doc.save(path, &error)) {
        showError(error);
        return false;
    }
    // The report reads the file back, so that the next print is the one saved.
    if (!m_report.loadFromFile(path)) {
        showError(m_report.errorText());
        return false;
    }
    // Marks that something was saved, for run()'s result.
    m_saved = true;
    updateTitle();
    return true;
}

bool ReportDesigner::save()
{
    // A design with no file name yet goes through Save As.
    if (m_doc.fileName().isEmpty())
        return saveAs();
    // Only saving over the unreadable file itself asks. Any answer but Yes turns this into Save As
    // instead.
    if (!m_unreadableFile.isEmpty() && QFileInfo(m_doc.fileName()) == QFileInfo(m_unreadableFile)) {
        const ui::MsgAnswer answer = ui::showMessage(
            QStringLiteral("\"%1\" okunamayan bir şablon; üzerine kaydederseniz dosyanın şimdiki içeriği kaybolur.\n"
                           "Dosyanın üzerine yazılsın mı? \"Hayır\" derseniz tasarımı \"Farklı Kaydet\" ile başka bir "
                           "dosyaya kaydedebilirsiniz.")
                .arg(QDir::toNativeSeparators(m_unreadableFile)),
            QStringLiteral("Rapor Tasarımcısı"), ui::MsgIcon::Question, ui::MsgButtons::YesNo, this);
        if (answer != ui::MsgAnswer::Yes)
            return saveAs();
    }
    if (!saveTo(m_doc.fileName()))
        return false;
    // Once the file is overwritten, later saves no longer ask.
    m_unreadableFile.clear();
    return true;
}

bool ReportDesigner::saveAs()
{
    // The hook, when set, supplies the path instead of the file dialog.
    QString path = saveAsChooser ? saveAsChooser()
                                 : QFileDialog::getSaveFileName(this, QStringLiteral("Farklı Kaydet"), m_doc.fileName(),
                                                                QStringLiteral("Rapor şablonu (*.fr3)"));
    // An empty path means the choice was cancelled.
    if (path.isEmpty())
        return false;
    // A name without a suffix gets ".fr3": "rapor" becomes "rapor.fr3", while "a.txt" is kept as
    // it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    return saveTo(path);
}

void ReportDesigner::preview()
{
    // A copy of the report, bound to the same datasets, runs the template as it is now.
    Report trial = m_report;
    // The folder of the saved file, or empty before any save, goes with the template.
    const QString folder = m_doc.fileName().isEmpty() ? QString() : QFileInfo(m_doc.fileName()).absolutePath();
    trial.setTemplate(m_doc.reportTemplate(), folder);
    std::optional<PreparedReport> pages;
    try {
        // With the preview hook set, the report is prepared directly without the progress dialog.
        // Otherwise an empty result from the progress preparation ends the preview quietly.
        pages = previewShown ? std::optional<PreparedReport>(trial.prepare()) : prepareWithProgress(trial, this);
    } catch (const ReportError &e) {
        showError(QStringLiteral("Rapor hazırlanamadı:\n%1").arg(e.message()));
        return;
    } catch (const std::exception &e) {
        showError(QStringLiteral("Rapor hazırlanamadı:\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    if (!pages)
        return;
    if (previewShown)
        previewShown(*pages);
    else
        PreviewWindow::run(std::move(*pages), this);
}

// Runs on Close, and also on Escape, since QDialog routes it here.
void ReportDesigner::reject()
{
    // Only unsaved changes ask. "No" closes and discards them.
    if (m_doc.isModified()) {
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        if (closeQuestion) {
            answer = closeQuestion();
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Rapor Tasarımcısı"),
                            QStringLiteral("Değişiklikler kaydedilsin mi?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
            box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Vazgeç"));
            box.setDefaultButton(QMessageBox::Yes);
            answer = QMessageBox::StandardButton(box.exec());
        }
        // Cancel, or Yes followed by a failed save, keeps the designer open.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::reject();
}

void ReportDesigner::showError(const QString &message)
{
    // The hook, when set, receives the message instead of a warning box.
    if (errorShown)
        errorShown(message);
    else
        QMessageBox::warning(this, QStringLiteral("Rapor Tasarımcısı"), message);
}

void ReportDesigner::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs once, on the first show only.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (!m_unreadableReason.isEmpty())
            QMetaObject::invokeMethod(this, [this] {
                ui::showMessage(QStringLiteral("%1\n\nTasarım boş bir raporla açıldı; \"Kaydet\" bu dosyanın üzerine "
                                               "sormadan yazmaz.")
                                    .arg(m_unreadableReason),
                                QStringLiteral("Rapor Tasarımcısı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
            }, Qt::QueuedConnection);
        // The page fills the width when it fits under true size.
        QMetaObject::invokeMethod(this, [this] {
            // Fits the page width, minus a 4-pixel margin. A fit above true size is undone: it
            // falls back to the earlier zoom, or to 1 if that was smaller. For example, an earlier
            // zoom of 0.75 with a fit of 1.4 gives 1, while a fit of 0.8 stays 0.8.
            const double before = m_canvas->zoom();
            m_canvas->zoomToWidth(m_scroll->viewport()->width() - 4);
            if (m_canvas->zoom() > 1)
                m_canvas->setZoom(std::max(1.0, before));
        }, Qt::QueuedConnection);
    }
}

void ReportDesigner::updateTitle()
{
    const QString name = m_doc.fileName().isEmpty() ? QStringLiteral("Yeni rapor") : QFileInfo(m_doc.fileName()).fileName();
    // The [*] placeholder shows a modified marker when setWindowModified is true.
    setWindowTitle(QStringLiteral("Rapor Tasarımcısı - %1[*]").arg(name));
    setWindowModified(m_doc.isModified());
}

void ReportDesigner::updateStatus()
{
    const QList<ObjectRef> &sel = m_canvas->selection();
    // More than one object shows a count. One object shows its band and rectangle in mm, or a zero
    // rectangle if the reference no longer resolves. With no objects, the current band is shown,
    // and with no band the label says there is no selection.
    if (sel.size() > 1) {
        m_selectionLabel->setText(QStringLiteral("%1 nesne seçili").arg(sel.size()));
    } else if (sel.size() == 1) {
        const ReportObject *o = m_doc.object(sel.first());
        const QRectF r = o ? o->rect : QRectF();
        m_selectionLabel->setText(QStringLiteral("Seçili: %1   %2; %3 mm   %4 x %5 mm")
                                      .arg(bandCaption(m_doc, sel.first().band), mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height())));
    } else if (auto band = m_canvas->currentBand()) {
        m_selectionLabel->setText(QStringLiteral("Bant: %1").arg(bandCaption(m_doc, *band)));
    } else {
        m_selectionLabel->setText(QStringLiteral("Seçim yok"));
    }
}

} // namespace report
