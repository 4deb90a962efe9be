/*
 * Turns a report template and its bound datasets into laid-out pages. Report keeps the template,
 * loaded from a file or set directly, and its datasets, keyed by upper-case name; prepare() runs
 * an Engine over them. The Engine parses every band's objects once in its constructor. Its run()
 * then walks each page template: title and headers, each data band with its groups and detail
 * bands recursively, the summary and the footer. When a template computes with the page count, a
 * first run only counts pages and a second run lays them out. A plain [TotalPages#] gets a mark
 * instead, filled in after the last page. A progress callback can stop preparation, and each
 * finished page is handed to pageReady.
 */
#include "Report.h"
#include "Chart.h"
#include "Expression.h"
#include "ObjectDrawing.h"
#include "ReportError.h"
#include "RichText.h"

#include "Dataset.h"
#include "DbError.h"
#include "Formats.h"
#include "NumberFormat.h"
#include "Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <unordered_map>

namespace report {

namespace {

// Thrown by tick() when the progress callback answers false. prepare() catches it and returns a
// report marked cancelled, so a user's stop is not reported as an error.
struct Cancelled
{
};

// Stands in a page's text for the page count until the last page is laid out.
// A private-use character: no data or template text holds it.
const QChar kTotalPagesMark(0xE000);
// Matched case-insensitively by name(), and looked for in object texts while compiling to decide
// between the mark and a counting run.
const QString kTotalPagesName = QStringLiteral("TotalPages#");

// A chart reads at most this many rows of its dataset and draws at most
// this many bars or slices; the labels past them are summed into "Diğer".
constexpr int kMaxChartRows = 10000;
// Once 30 distinct labels are taken, every new label goes into "Diğer". For example, 35 labels
// give 30 points plus "Diğer", 31 in all.
constexpr int kMaxChartPoints = 30;

// The text an item prints for a value. Null gives an empty string; dates and times use the ui
// formatters; a bool gives Evet/Hayır; integers and floating values go through formatNumber with
// the object's format. db::Decimal is tested under default because its id comes from qMetaTypeId
// at run time rather than from a fixed QMetaType case.
QString display(const QVariant &v, const QString &format)
{
    if (db::values::isNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return ui::formatDate(v.toDate());
    case QMetaType::QDateTime:
        return ui::formatDateTime(v.toDateTime());
    case QMetaType::QTime:
        return ui::formatTime(v.toTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return ui::formatNumber(v.toLongLong(), format);
    case QMetaType::Double:
    case QMetaType::Float:
        return ui::formatNumber(v.toDouble(), format);
    default:
        if (v.typeId() == qMetaTypeId<db::Decimal>())
            return ui::formatNumber(v.value<db::Decimal>(), format);
        return v.toString();
    }
}

// An expression written bare or in brackets.
std::shared_ptr<Expression> parseBare(const QString &text)
{
    // Trimmed before the bracket test, so " [Tutar*2] " parses as Tutar*2, and a bare "Tutar" is
    // parsed unchanged.
    QString t = text.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']'))
        t = t.mid(1, t.size() - 2);
    return Expression::parse(t);
}

// A picture file; only a regular file is read, since reading a pipe or a
// device named by a template or a field would wait for ever.
QImage readPicture(const QString &path)
{
    const QFileInfo info(path);
    // Missing paths and directories also fail isFile(); the caller then gets an empty QImage.
    if (!info.isFile())
        return {};
    return QImage(info.absoluteFilePath());
}

// Copies the object's presentation into one shared const style. Every item printed from the object
// points at it instead of carrying its own copy.
std::shared_ptr<const ItemStyle> styleOf(const ReportObject &o)
{
    auto style = std::make_shared<ItemStyle>();
    style->kind = o.kind;
    style->name = o.name;
    style->font = QFont(o.fontFamily);
    style->font.setPointSizeF(o.fontSize);
    style->font.setBold(o.bold);
    style->font.setItalic(o.italic);
    style->font.setUnderline(o.underline);
    style->align = o.align;
    style->valign = o.valign;
    style->wordWrap = o.wordWrap;
    style->textColor = o.textColor;
    style->frame = o.frame;
    style->fill = o.fill;
    style->keepAspect = o.keepAspect;
    style->gradient = o.gradient;
    style->barcode = o.barcode;
    style->showText = o.showText;
    style->chart = o.chart;
    return style;
}

// Built once per template object by compileBand and reused each time its band is evaluated, so no
// expression is parsed again for each row.
struct CompiledObject
{
    const ReportObject *source;
    TextTemplate text;
    std::shared_ptr<Expression> expression; // a picture's path, a check box's condition
    std::shared_ptr<Expression> chartLabel, chartValue;
    std::shared_ptr<Expression> visible; // null: always printed
    std::shared_ptr<Expression> format;  // a format given as "[expression]", evaluated for each item
    std::shared_ptr<const ItemStyle> style;
    bool fillsTotalPages = false; // [TotalPages#] stands in its text as a mark, filled in at the end
};

struct CompiledBand
{
    // Parallel to the band's objects, in the same order.
    std::vector<CompiledObject> objects;
};

// While dataset is set, field() reads this 0-based row of it instead of the current record.
// chartData and the group look-ahead in runData use it to read rows without moving the dataset.
struct RowOverride
{
    const db::Dataset *dataset = nullptr;
    int row = -1;
};

// Puts a dataset back on its row when a data band is done with it.
struct RecordKeeper
{
    db::Dataset *dataset;
    int recNo;
    // Restores only a real record position (recNo above 0) on a dataset still active. Exceptions
    // are swallowed because the destructor also runs while a Cancelled or ReportError unwinds, and
    // a throw there would terminate.
    ~RecordKeeper()
    {
        try {
            if (recNo > 0 && dataset->isActive())
                dataset->setRecNo(recNo);
        } catch (...) {
        }
    }
};

// One Engine serves one pass of the template. m_totalPages of 0 means the count is not known yet.
// As the EvalContext, it answers field and name lookups for every expression it evaluates.
class Engine : public EvalContext
{
public:
    Engine(const ReportTemplate &t, const QHash<QString, QPointer<db::Dataset>> &datasets,
           const Report::VariableHook &hook, const QString &folder, const Report::Progress &progress,
           const Report::PageReady &pageReady, int totalPages)
        : m_template(t), m_datasets(datasets), m_hook(hook), m_folder(folder), m_progress(progress),
          m_pageReady(pageReady), m_totalPages(totalPages)
    {
        // Compiling here sets m_usesTotalPages before run(), and counting() depends on it from the
        // first band on.
        for (const auto &page : t.pages)
            compilePage(page);
    }

    // Whether the page count is needed before the pages can be laid out: a
    // template that computes with it, formats it or grows by it. A plain
    // [TotalPages#] in a text is filled in once the last page is done.
    bool usesTotalPages() const { return m_usesTotalPages; }

    // Page numbers and the row counter keep running from one page template to the next, while
    // aggregates reset at the start of each page template.
    PreparedReport run()
    {
        for (const auto &page : m_template.pages) {
            m_pageTemplate = &page;
            resetAll(&page);
            startPage(true);
            for (const auto &d : page.data)
                runData(d);
            if (page.reportSummary)
                placeBand(*page.reportSummary);
            finishPage();
        }
        // The counting run keeps no items, so it has no marks to fill.
        if (m_fillsTotalPages && !counting())
            fillTotalPages();
        return std::move(m_out);
    }

    // ---------------------------------------------------------- EvalContext

    QVariant field(const QString &datasetName, const QString &fieldName) override
    {
        // dataset() throws when the name is not bound. An unbound name is an error, but an
        // inactive dataset just prints empty values.
        db::Dataset *d = dataset(datasetName);
        if (!d->isActive())
            return {};
        // An unknown field is an error even for an inactive dataset's template? No: it is checked
        // only after the active test above, so it is reported only once the dataset is open.
        const int column = d->fieldIndex(fieldName);
        if (column < 0)
            throw ReportError(QStringLiteral("Rapor veri kümesinde böyle bir alan yok: %1.\"%2\"").arg(datasetName, fieldName));
        // The override wins over the current record; its row is already 0-based.
        if (m_override.dataset == d)
            return d->rowValue(m_override.row, column);
        // recNo() is 1-based, and below 1 there is no current record, so the value is empty.
        // Otherwise recNo()-1 gives the row.
        if (d->recNo() < 1)
            return {};
        return d->rowValue(d->recNo() - 1, column);
    }

    // Built-in names come first, matched case-insensitively, then the variable hook. A name
    // neither knows is an error that names it.
    QVariant name(const QString &n) override
    {
        if (n.compare(u"Page#", Qt::CaseInsensitive) == 0)
            return qint64(m_pageNo);
        if (n.compare(kTotalPagesName, Qt::CaseInsensitive) == 0) {
            // Only a text compiled to fill the count later gets the mark, and only while the count
            // is unknown. In the counting run every other use gets 0, and in the second run every
            // use gets the real count.
            if (m_fillingText && m_totalPages == 0)
                return QString(kTotalPagesMark);
            return qint64(m_totalPages);
        }
        // The 1-based position of the row within the data band being printed; runData sets it and
        // restores the outer band's value after the details.
        if (n.compare(u"Line#", Qt::CaseInsensitive) == 0)
            return qint64(m_line);
        if (n.compare(u"Date", Qt::CaseInsensitive) == 0)
            return QDate::currentDate();
        if (n.compare(u"Time", Qt::CaseInsensitive) == 0)
            return QTime::currentTime();
        // A hook that gives no value for the name falls through to the error.
        if (m_hook)
            if (auto v = m_hook(n))
                return *v;
        throw ReportError(QStringLiteral("Rapor şablonunda bilinmeyen ad: [%1]").arg(n));
    }

private:
    db::Dataset *dataset(const QString &name) const
    {
        // Upper-cased to match the keys bindDataset stores, so dataset names in templates are
        // case-insensitive.
        const auto it = m_datasets.constFind(name.toUpper());
        // A QPointer becomes null once its dataset is destroyed, so a deleted dataset counts as
        // unbound.
        if (it == m_datasets.cend() || !it.value())
            throw ReportError(QStringLiteral("Rapor veri kümesi bağlanmamış: %1").arg(name));
        return it.value();
    }

    // ---------------------------------------------------------- compiling

    // Data bands under `d`, `d` first, with their depth.
    static void collect(const DataBand &d, int depth, std::vector<std::pair<const DataBand *, int>> &out)
    {
        // Depth-first, the band itself at `depth`. For example, Orders with detail Lines with
        // detail Notes gives (Orders,0), (Lines,1), (Notes,2).
        out.push_back({&d, depth});
        for (const auto &c : d.details)
            collect(c, depth + 1, out);
    }

    // `resetKey` is the page, data band or group whose start clears this band's aggregates;
    // `scope` lists the data bands the aggregates may count rows of.
    void compileBand(const Band &band, const std::vector<std::pair<const DataBand *, int>> &scope, const void *resetKey)
    {
        CompiledBand cb;
        for (const auto &o : band.objects) {
            // Only the source and style are set here; the expressions stay null unless the object
            // has them.
            CompiledObject co{&o, {}, {}, {}, {}, {}, {}, styleOf(o)};
            if (hasTextContent(o.kind))
                co.text = TextTemplate::parse(o.text);
            // "[Miktar_Bicimi]": the format comes from a variable or expression, such as the
            // decimals the company's definitions set.
            const QString format = o.format.trimmed();
            // Needs more than two characters, so "[]" is not parsed as an empty expression.
            // "[Miktar_Bicimi]" is evaluated for each item; any other format is used as written.
            if (format.size() > 2 && format.startsWith(QLatin1Char('[')) && format.endsWith(QLatin1Char(']')))
                co.format = parseBare(format);
            if ((o.kind == ObjectKind::Picture || o.kind == ObjectKind::CheckBox) && !o.expression.trimmed().isEmpty())
                co.expression = parseBare(o.expression);
            if (o.kind == ObjectKind::Chart) {
                if (!o.chartLabel.trimmed().isEmpty())
                    co.chartLabel = parseBare(o.chartLabel);
                if (!o.chartValue.trimmed().isEmpty())
                    co.chartValue = parseBare(o.chartValue);
            }
            if (!o.visibleWhen.trimmed().isEmpty())
                co.visible = parseBare(o.visibleWhen);
            if (co.text.mentionsName(kTotalPagesName)) {
                // Only a bare [TotalPages#] on an object with no format that does not grow can
                // take the mark. A format could change the number's text, and a growing object's
                // height could depend on it, so those, like any computation with it, need the
                // count before layout.
                if (co.text.nameStandsAlone(kTotalPagesName) && o.format.isEmpty() && !o.growToFit)
                    co.fillsTotalPages = m_fillsTotalPages = true;
                else
                    m_usesTotalPages = true;
            }
            // Aggregates from the text and from all five expressions are gathered, so a sum in a
            // visibility condition or a chart value is also counted and reset.
            std::vector<Aggregate *> aggregates = co.text.aggregates();
            for (const auto &e : {co.expression, co.chartLabel, co.chartValue, co.visible, co.format})
                if (e)
                    aggregates.insert(aggregates.end(), e->aggregates().begin(), e->aggregates().end());
            for (Aggregate *a : aggregates)
                attach(a, scope, resetKey);
            cb.objects.push_back(std::move(co));
        }
        m_bands.emplace(&band, std::move(cb));
    }

    // An aggregate counts the rows of the deepest band in its scope whose
    // dataset it reads, or else of the scope's own band.
    void attach(Aggregate *a, const std::vector<std::pair<const DataBand *, int>> &scope, const void *resetKey)
    {
        // The default target is the scope's first band: the band itself for its own bands, or the
        // page's first top-level data band for page bands. With no data band on the page, an
        // aggregate is only reset, never added to.
        const DataBand *target = scope.empty() ? nullptr : scope.front().first;
        int best = -1;
        // The deepest band whose dataset the aggregate reads wins; at equal depth the first one
        // listed does. For example, with scope (Orders,0), (Lines,1), a sum over LINES fields adds
        // once per line row.
        for (const auto &[band, depth] : scope)
            if (depth > best && a->datasets.contains(band->dataset.toUpper())) {
                target = band;
                best = depth;
            }
        if (target)
            m_accumulate[target].push_back(a);
        // Every aggregate is reset at its key, whether or not it has a band to count on.
        m_resets[resetKey].push_back(a);
    }

    // The data band, its header and its footer share &d as reset key, so their aggregates clear
    // each time the band runs for a new master row. Group bands use &g, so theirs clear at each
    // group start.
    void compileData(const DataBand &d)
    {
        std::vector<std::pair<const DataBand *, int>> scope;
        collect(d, 0, scope);
        if (!d.filter.trimmed().isEmpty())
            m_filters[&d] = parseBare(d.filter);
        if (!d.outline.trimmed().isEmpty())
            m_outlines[&d] = parseBare(d.outline);
        compileBand(d.band, scope, &d);
        if (d.header)
            compileBand(*d.header, scope, &d);
        if (d.footer)
            compileBand(*d.footer, scope, &d);
        // Always creates the entry, so m_groups.at(&d) in runData finds one even for a band
        // without groups.
        auto &groups = m_groups[&d];
        for (const auto &g : d.groups) {
            // The index in this vector is the group's level, matching d.groups.
            groups.push_back(parseBare(g.expression));
            if (g.header)
                compileBand(*g.header, scope, &g);
            if (g.footer)
                compileBand(*g.footer, scope, &g);
        }
        for (const auto &c : d.details)
            compileData(c);
    }

    // Page-level bands see every data band on the page as scope, and run() resets them once at the
    // start of the page template.
    void compilePage(const PageTemplate &page)
    {
        std::vector<std::pair<const DataBand *, int>> scope;
        for (const auto &d : page.data)
            collect(d, 0, scope);
        for (const auto *b : {&page.reportTitle, &page.pageHeader, &page.columnHeader, &page.reportSummary, &page.pageFooter})
            if (*b)
                compileBand(**b, scope, &page);
        for (const auto &d : page.data)
            compileData(d);
    }

    void resetAll(const void *key)
    {
        const auto it = m_resets.find(key);
        if (it != m_resets.end())
            for (Aggregate *a : it->second)
                a->reset();
    }

    // Called once for each printed row, before its band is evaluated, so a running sum on that row
    // already includes it.
    void accumulate(const DataBand &d)
    {
        const auto it = m_accumulate.find(&d);
        if (it != m_accumulate.end())
            for (Aggregate *a : it->second)
                a->add(*this);
    }

    // ---------------------------------------------------------- layout

    struct Evaluated
    {
        QList<PreparedItem> items; // tops relative to the band
        double height = 0;
    };

    // The height starts at the band's design height and can only grow, through growToFit texts.
    // Hidden objects leave no item but keep the band's height.
    Evaluated evaluate(const Band &band, double width)
    {
        Evaluated e;
        e.height = band.height;
        const CompiledBand &cb = m_bands.at(&band);
        for (const auto &co : cb.objects) {
            const ReportObject &o = *co.source;
            if (co.visible && !values::truth(co.visible->evaluate(*this)))
                continue;
            PreparedItem item;
            item.rect = o.rect;
            item.style = co.style;
            if (hasTextContent(o.kind)) {
                const bool rich = o.kind == ObjectKind::RichText;
                // Tells name() whether this text takes the page-count mark. It is cleared again on
                // both the normal and the throwing path, so the flag never stays set for the next
                // object.
                m_fillingText = co.fillsTotalPages;
                try {
                    // A bracketed format is evaluated for this item, so each row can format with
                    // its own value; the result applies to every value in the text.
                    const QString format = co.format ? db::values::toText(co.format->evaluate(*this)) : o.format;
                    item.text = co.text.evaluate(*this, [&](const QVariant &v) {
                        return rich ? richTextValue(display(v, format)) : display(v, format);
                    });
                } catch (...) {
                    m_fillingText = false;
                    throw;
                }
                m_fillingText = false;
                // Grows the item to fit its text and the band with it, keeping the space below the
                // object. For example, band 20, object top 2 height 10 (8 below), need 25: the
                // item ends at 27 and the band becomes 35. Barcodes never grow.
                if (o.growToFit && o.kind != ObjectKind::Barcode) {
                    const double inner = o.rect.width() - 2 * kTextPadding;
                    const double need = (rich ? richTextHeight(item.text, co.style->font, inner)
                                              : textHeight(item.text, co.style->font, inner, o.wordWrap))
                                        + 2 * kTextPadding;
                    if (need > o.rect.height()) {
                        const double below = std::max(0.0, band.height - o.rect.bottom());
                        item.rect.setHeight(need);
                        e.height = std::max(e.height, item.rect.bottom() + below);
                    }
                }
            } else if (o.kind == ObjectKind::CheckBox) {
                // Unchecked when the box has no condition.
                item.text = co.expression && isChecked(co.expression->evaluate(*this)) ? QStringLiteral("1") : QStringLiteral("0");
            } else if (o.kind == ObjectKind::Chart) {
                item.text = chartText(chartData(co));
            } else if (o.kind == ObjectKind::Picture) {
                // A path from the expression overrides the fixed file. A relative path is taken
                // from the template's folder when one is known.
                QString path = co.expression ? db::values::toText(co.expression->evaluate(*this)) : o.file;
                if (!path.isEmpty()) {
                    if (QFileInfo(path).isRelative() && !m_folder.isEmpty())
                        path = QDir(m_folder).filePath(path);
                    item.image = readPicture(path);
                }
            }
            // In narrower column layouts, texts are clipped at the band width but never to
            // negative width. For example, width 56 and an item from 40 to 80 ends at 56, while
            // one starting at 60 gets zero width.
            if (item.rect.right() > width + 0.01 && (o.kind == ObjectKind::Text || o.kind == ObjectKind::RichText))
                item.rect.setRight(std::max(item.rect.left(), width));
            e.items.push_back(std::move(item));
        }
        return e;
    }

    // A chart's points: every row of its dataset read in place (the dataset
    // does not move, so the bands printing it keep their row), amounts of one
    // label summed, in the order the labels first come.
    QList<ChartPoint> chartData(const CompiledObject &co)
    {
        const ReportObject &o = *co.source;
        // Checked before the counting test, so a chart without a dataset fails in every run.
        if (o.chartDataset.trimmed().isEmpty())
            throw ReportError(QStringLiteral("Grafiğin veri kümesi verilmemiş%1.")
                                  .arg(o.name.isEmpty() ? QString() : QStringLiteral(": ") + o.name));
        db::Dataset *ds = dataset(o.chartDataset.trimmed());
        // With no value expression, an inactive dataset or a counting run, the chart has no
        // points.
        if (!co.chartValue || !ds->isActive() || counting())
            return {};
        // Fetches 256 rows at a time until 10000 rows are in or nothing more can come. The last
        // step may overshoot, hence the min below.
        while (ds->fetchedCount() < kMaxChartRows && ds->canFetchMore())
            ds->fetchMore(256);
        const int rows = std::min(ds->fetchedCount(), kMaxChartRows);
        QStringList labels;
        QHash<QString, QVariant> sums;
        // The outer override is saved and put back on both paths, so a chart evaluated while a
        // group look-ahead or another chart holds an override leaves it intact.
        const RowOverride outer = m_override;
        try {
            for (int row = 0; row < rows; ++row) {
                m_override = {ds, row};
                const QString label = co.chartLabel ? display(co.chartLabel->evaluate(*this), {}) : QString();
                const QVariant value = co.chartValue->evaluate(*this);
                // A string is not an amount, so the row adds nothing and its label is not listed.
                if (value.typeId() == QMetaType::QString)
                    continue; // not an amount
                if (labels.size() >= kMaxChartPoints && !sums.contains(label)) {
                    const QString other = QStringLiteral("Diğer");
                    if (!sums.contains(other))
                        labels << other;
                    sums[other] = values::add(sums.value(other), value);
                    continue;
                }
                if (!sums.contains(label))
                    labels << label;
                sums[label] = values::add(sums.value(label), value);
            }
        } catch (...) {
            m_override = outer;
            throw;
        }
        m_override = outer;
        QList<ChartPoint> points;
        for (const QString &label : std::as_const(labels)) {
            const QVariant &sum = sums[label];
            // Each label's sum is shown with the object's format, and its double value sets the
            // bar or slice size.
            points << ChartPoint{label, display(sum, o.format), db::values::toDouble(sum)};
        }
        return points;
    }

    // The run that only counts the pages for [TotalPages#] keeps no items.
    bool counting() const { return m_usesTotalPages && m_totalPages == 0; }

    // Puts the page count where the pages hold its mark; only pages that hold
    // one are touched, so pages handed out already stay shared.
    void fillTotalPages()
    {
        // All pages are finished here, so this is the final count.
        const QString total = QString::number(m_out.pages.size());
        for (auto &page : m_out.pages) {
            // Read through a const reference: Qt's implicitly shared lists do not detach on const
            // access, so only pages holding the mark get their own copy below.
            const auto &items = std::as_const(page.items);
            if (std::none_of(items.begin(), items.end(),
                             [](const PreparedItem &i) { return i.text.contains(kTotalPagesMark); }))
                continue;
            for (auto &item : page.items)
                if (item.text.contains(kTotalPagesMark))
                    item.text.replace(kTotalPagesMark, total);
        }
    }

    // In the counting run nothing is kept. Otherwise each item's band-relative rectangle is moved
    // to its place on the page.
    void put(const Evaluated &e, double x, double y)
    {
        if (counting())
            return;
        for (auto item : e.items) {
            item.rect.translate(x, y);
            m_page->items.push_back(std::move(item));
        }
    }

    double left() const { return m_pageTemplate->marginLeft; }
    double width() const { return m_pageTemplate->printableWidth(); }

    // Places a band at the current position, on a new page when it does not fit.
    void placeBand(const Band &band)
    {
        // Evaluated before the fit test, so a band grown by its texts is measured at its real
        // height. For example, with limit 272, m_y 250 and a band of 30, it moves to a new page
        // when the page has body.
        const Evaluated e = evaluate(band, width());
        if (m_y + e.height > m_limit + 1e-6 && m_pageHasBody)
            newPage();
        put(e, left(), m_y);
        m_y += e.height;
        m_pageHasBody = true;
    }

    // `first` marks the first page of a page template, the only one that gets the report title.
    void startPage(bool first)
    {
        ++m_pageNo;
        PreparedPage page;
        page.size = m_pageTemplate->size();
        page.margins = QMarginsF(m_pageTemplate->marginLeft, m_pageTemplate->marginTop, m_pageTemplate->marginRight,
                                 m_pageTemplate->marginBottom);
        // m_page points into m_out.pages. It is reassigned right after each push_back, since
        // growing the list can move its elements.
        m_out.pages.push_back(page);
        m_page = &m_out.pages.back();
        m_y = m_pageTemplate->marginTop;
        // The body ends above the footer's design height. For example, page height 297, bottom
        // margin 10 and footer 15 give a limit of 272.
        m_limit = page.size.height() - m_pageTemplate->marginBottom
                  - (m_pageTemplate->pageFooter ? m_pageTemplate->pageFooter->height : 0);
        m_pageHasBody = false;
        // Headers are placed without a fit test, since they start a page.
        auto fixed = [&](const std::optional<Band> &b) {
            if (!b)
                return;
            const Evaluated e = evaluate(*b, width());
            put(e, left(), m_y);
            m_y += e.height;
        };
        // The title is the report's first body band, though it comes before the page header.
        if (first && m_pageTemplate->reportTitle) {
            fixed(m_pageTemplate->reportTitle);
            // Counting the title as body lets a first data band that does not fit under it go to
            // the next page.
            m_pageHasBody = true;
        }
        fixed(m_pageTemplate->pageHeader);
        fixed(m_pageTemplate->columnHeader);
    }

    // The footer is fixed above the bottom margin wherever the body ended. Each page goes to
    // pageReady with its 1-based number, except in the counting run.
    void finishPage()
    {
        if (const auto &footer = m_pageTemplate->pageFooter) {
            const Evaluated e = evaluate(*footer, width());
            put(e, left(), m_page->size.height() - m_pageTemplate->marginBottom - footer->height);
        }
        m_page->items.squeeze(); // a long report keeps thousands of pages
        if (m_pageReady && !counting())
            m_pageReady(*m_page, m_pageNo);
    }

    void newPage()
    {
        finishPage();
        startPage(false);
    }

    // Called once per printed row, after its details. m_rows counts rows across the whole report.
    // The thrown Cancelled unwinds through the RecordKeepers, which put the datasets back on their
    // rows.
    void tick()
    {
        ++m_rows;
        if (m_progress && !m_progress(m_pageNo, m_rows))
            throw Cancelled{};
    }

    // Whether a detail of the current master row has a row that prints.
    bool anyDetailRow(const DataBand &master)
    {
        // Without a filter, any record in the detail dataset counts. With one, its rows are
        // scanned on the current master row until one passes, and the keeper restores the detail's
        // position.
        for (const DataBand &detail : master.details) {
            db::Dataset *ds = dataset(detail.dataset);
            const int total = ds->isActive() ? ds->recordCount() : 0;
            const auto filter = m_filters.find(&detail);
            if (filter == m_filters.end()) {
                if (total > 0)
                    return true;
                continue;
            }
            RecordKeeper keeper{ds, ds->recNo()};
            for (int row = 0; row < total; ++row) {
                ds->setRecNo(row + 1);
                if (values::truth(filter->second->evaluate(*this)))
                    return true;
            }
        }
        return false;
    }

    // The rows of a data band that print, as record numbers less one, found as
    // they are needed: a long list starts on its first page before its last
    // rows are fetched. Looking ahead puts the dataset back on its row.
    class PrintingRows
    {
    public:
        PrintingRows(Engine &engine, const DataBand &d, db::Dataset *ds) : m_engine(engine), m_d(d), m_ds(ds)
        {
            const auto filter = engine.m_filters.find(&d);
            if (filter != engine.m_filters.end())
                m_filter = filter->second.get();
            // The dataset only has to move when a filter or the empty-detail test must see the row
            // as current; otherwise rows are taken by index without moving it.
            m_moves = m_filter || (!d.printIfDetailEmpty && !d.details.empty());
        }

        // Scans only as far as row i, so a long list starts printing before its later rows are
        // fetched. The dataset goes back to its record when the scan moved it.
        bool has(int i)
        {
            if (i < int(m_rows.size()))
                return true;
            const int back = m_ds->recNo();
            bool moved = false;
            while (i >= int(m_rows.size()) && next(moved)) {
            }
            if (moved && back > 0)
                m_ds->setRecNo(back);
            return i < int(m_rows.size());
        }
        int operator[](int i) const { return m_rows[i]; }

    private:
        // Answers true for each row scanned, even when rejected, so has() keeps going; it answers
        // false only when no row is left to fetch.
        bool next(bool &moved)
        {
            while (m_scan >= m_ds->fetchedCount() && m_ds->canFetchMore())
                m_ds->fetchMore(kFetchRows);
            if (m_scan >= m_ds->fetchedCount())
                return false;
            const int row = m_scan++;
            if (m_moves) {
                m_ds->setRecNo(row + 1);
                moved = true;
                if (m_filter && !values::truth(m_filter->evaluate(m_engine)))
                    return true;
                if (!m_d.printIfDetailEmpty && !m_d.details.empty() && !m_engine.anyDetailRow(m_d))
                    return true;
            }
            m_rows.push_back(row);
            return true;
        }

        static constexpr int kFetchRows = 64;
        Engine &m_engine;
        const DataBand &m_d;
        db::Dataset *m_ds;
        const Expression *m_filter = nullptr;
        bool m_moves = false;
        int m_scan = 0;
        std::vector<int> m_rows;
    };

    // The band's aggregates reset even when the dataset is inactive or has no printing row. Such a
    // band prints neither header nor footer.
    void runData(const DataBand &d)
    {
        db::Dataset *ds = dataset(d.dataset);
        resetAll(&d);
        if (!ds->isActive())
            return;
        // Restores the dataset's record after the band, so a master band printing this detail
        // again finds the dataset where it was.
        RecordKeeper keeper{ds, ds->recNo()};
        PrintingRows rows(*this, d, ds);
        if (!rows.has(0))
            return;
        const auto &groupExprs = m_groups.at(&d);
        const int groupCount = int(d.groups.size());
        std::vector<QVariant> groupValues(groupCount);
        // At the first row every group starts. Afterwards it is the outermost level whose value
        // changes at the next row, or groupCount when none does.
        int startLevel = 0; // groups from this level on start at the current row

        const bool columns = d.columns > 1;
        // Columns share the printable width less the gaps. For example, width 180, 3 columns and
        // gap 6 give (180-12)/3 = 56.
        const double columnWidth = columns ? (width() - (d.columns - 1) * d.columnGap) / d.columns : width();
        int column = 0;
        double lineTop = 0, lineHeight = 0;

        if (d.header)
            placeBand(*d.header);
        for (int row = 0; rows.has(row); ++row) {
            ds->setRecNo(rows[row] + 1);
            for (int level = startLevel; level < groupCount; ++level) {
                resetAll(&d.groups[level]);
                groupValues[level] = groupExprs[level]->evaluate(*this);
                if (d.groups[level].header) {
                    placeBand(*d.groups[level].header);
                    column = 0;
                }
            }
            // Accumulates before Line# is set and the band evaluated, so totals on this row
            // include it.
            accumulate(d);
            const int outerLine = m_line;
            m_line = row + 1;
            const int pageBefore = m_pageNo;
            const double yBefore = m_y;
            if (columns) {
                const Evaluated e = evaluate(d.band, columnWidth);
                // Only the first column of a line decides a new page and sets the line's top.
                // Later columns sit at lineTop, and a taller one pushes m_y down by the
                // difference.
                if (column == 0) {
                    if (m_y + e.height > m_limit + 1e-6 && m_pageHasBody)
                        newPage();
                    m_pageHasBody = true;
                    lineTop = m_y;
                    lineHeight = e.height;
                    m_y += e.height;
                } else if (e.height > lineHeight) {
                    m_y += e.height - lineHeight;
                    lineHeight = e.height;
                }
                put(e, left() + column * (columnWidth + d.columnGap), lineTop);
                // Group headers and footers set the column back to 0, so the row after them starts
                // a new line.
                column = (column + 1) % d.columns;
            } else {
                placeBand(d.band);
            }
            if (const auto outline = m_outlines.find(&d); outline != m_outlines.end() && !counting()) {
                // The row stands where it started, or at the top of the page it moved on to.
                const double top = columns ? lineTop : m_pageNo == pageBefore ? yBefore : m_pageTemplate->marginTop;
                // The outline entry holds the evaluated text, the 0-based page index and the top
                // of the row.
                m_out.outline.push_back({db::values::toText(outline->second->evaluate(*this)), m_pageNo - 1, top});
            }
            // Details run once per master row, with the master dataset on this row; their Line#
            // counts from 1 again.
            for (const auto &detail : d.details)
                runData(detail);
            m_line = outerLine;
            tick();

            // Look at the next row to see which groups end here.
            startLevel = groupCount;
            // Looks ahead with the override instead of moving the dataset. For example, with
            // groups Bolge then Sehir, a next row with the same Bolge and another Sehir gives
            // startLevel 1. Sehir's footer prints now, and its header before that row.
            if (groupCount > 0 && rows.has(row + 1)) {
                m_override = {ds, rows[row + 1]};
                for (int level = 0; level < groupCount; ++level) {
                    QVariant next;
                    try {
                        next = groupExprs[level]->evaluate(*this);
                    } catch (...) {
                        m_override = {};
                        throw;
                    }
                    if (!db::values::equal(next, groupValues[level])) {
                        startLevel = level;
                        break;
                    }
                }
                m_override = {};
            } else {
                startLevel = 0;
            }
            // Footers print from the innermost group outward down to startLevel. After the last
            // row startLevel is 0, so every group's footer prints.
            for (int level = groupCount - 1; level >= startLevel; --level)
                if (d.groups[level].footer) {
                    placeBand(*d.groups[level].footer);
                    column = 0;
                }
        }
        if (d.footer)
            placeBand(*d.footer);
    }

    // References to Report's members and prepare()'s arguments; the Engine lives only inside
    // prepare(), while they stay unchanged.
    const ReportTemplate &m_template;
    const QHash<QString, QPointer<db::Dataset>> &m_datasets;
    const Report::VariableHook &m_hook;
    QString m_folder;
    const Report::Progress &m_progress;
    const Report::PageReady &m_pageReady;

    // Keyed by band addresses inside m_template, so the template must not change while an Engine
    // exists.
    std::unordered_map<const Band *, CompiledBand> m_bands;
    std::unordered_map<const DataBand *, std::vector<std::shared_ptr<Expression>>> m_groups;
    std::unordered_map<const DataBand *, std::shared_ptr<Expression>> m_filters;
    std::unordered_map<const DataBand *, std::shared_ptr<Expression>> m_outlines;
    std::unordered_map<const DataBand *, std::vector<Aggregate *>> m_accumulate;
    // Keys are page, data band or group addresses, as passed to compileBand.
    std::unordered_map<const void *, std::vector<Aggregate *>> m_resets;
    bool m_usesTotalPages = false;
    bool m_fillsTotalPages = false;
    bool m_fillingText = false; // a text that fills in [TotalPages#] afterwards is being evaluated

    PreparedReport m_out;
    const PageTemplate *m_pageTemplate = nullptr;
    PreparedPage *m_page = nullptr;
    // m_y is the next free position from the page's top edge; m_limit is where the footer area
    // begins.
    double m_y = 0, m_limit = 0;
    bool m_pageHasBody = false; // a band under the page's headers; a band that does not fit goes on
                                // the next page only then, so that an oversized band cannot loop
    int m_pageNo = 0;
    int m_totalPages = 0;
    int m_rows = 0;
    int m_line = 0;
    RowOverride m_override;
};

} // namespace

// Refuses a template whose expressions go beyond what the engine evaluates
// safely; other faults of an expression are told when the report runs, so
// that the designer can still open the template and mend it.
static void checkLimits(const ReportTemplate &t)
{
    // Bracketed sites, such as texts, parse as templates, and the others as bare expressions,
    // matching how the engine compiles them.
    for (const ExpressionSite &site : expressionSites(t)) {
        try {
            if (site.bracketed)
                TextTemplate::parse(site.text);
            else
                parseBare(site.text);
        } catch (const ExpressionLimitError &e) {
            throw ReportError(QStringLiteral("%1: %2").arg(site.where, e.message()));
        } catch (const ReportError &) {
        }
    }
}

// Lets code outside the engine recognise the mark in pages handed to pageReady before
// fillTotalPages replaces it.
QChar Report::totalPagesMark()
{
    return kTotalPagesMark;
}

Report::Report() : m_template(ReportTemplate::emptyReport()) {}

Report::~Report() = default;

// One entry per upper-cased name, keeping the spelling given last. For example, binding "Musteri"
// and then "MUSTERI" leaves one name, "MUSTERI". A null dataset unbinds the name.
void Report::bindDataset(const QString &name, db::Dataset *dataset)
{
    const QString key = name.toUpper();
    const auto known = std::find_if(m_boundNames.begin(), m_boundNames.end(),
                                    [&](const QString &n) { return n.toUpper() == key; });
    if (dataset) {
        m_datasets.insert(key, dataset);
        if (known == m_boundNames.end())
            m_boundNames << name;
        else
            *known = name;
    } else {
        m_datasets.remove(key);
        if (known != m_boundNames.end())
            m_boundNames.erase(known);
    }
}

QStringList Report::boundDatasetNames() const
{
    QStringList names;
    // Names whose dataset has since been destroyed are left out, since their QPointer is null.
    for (const auto &name : m_boundNames)
        if (m_datasets.value(name.toUpper()))
            names << name;
    return names;
}

db::Dataset *Report::dataset(const QString &name) const
{
    return m_datasets.value(name.toUpper());
}

bool Report::loadFromFile(const QString &path)
{
    // State is cleared before anything can fail, so a failed load leaves an empty template,
    // m_loaded false and m_error explaining why.
    m_fileName = path;
    m_loaded = false;
    m_template = ReportTemplate();
    QFile file(path);
    if (!file.exists()) {
        m_error = QStringLiteral("Rapor şablonu bulunamadı: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Rapor şablonu açılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    try {
        m_template = fromFileData(file.readAll());
        // Reading and the limits check both report through ReportError, so either failure discards
        // the template.
        checkLimits(m_template);
    } catch (const ReportError &e) {
        m_template = ReportTemplate();
        m_error = QStringLiteral("Rapor şablonu okunamadı: %1, %2").arg(QDir::toNativeSeparators(path), e.message());
        return false;
    }
    // Relative picture paths in the template are later resolved against this folder.
    m_folder = QFileInfo(path).absolutePath();
    m_loaded = true;
    m_error.clear();
    return true;
}

bool Report::saveToFile(const QString &path)
{
    // QSaveFile writes aside and replaces the file only on commit(), so a failed save leaves the
    // old template file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml(m_template)) < 0 || !file.commit()) {
        m_error = QStringLiteral("Rapor şablonu kaydedilemedi: %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    m_fileName = path;
    return true;
}

void Report::setTemplate(const ReportTemplate &t, const QString &folder)
{
    m_template = t;
    m_folder = folder;
    m_loaded = true;
    m_error.clear();
}

// A template that never loaded fails with the load's error, or a general message when none was
// recorded.
PreparedReport Report::prepare(const Progress &progress, const PageReady &pageReady)
{
    if (!m_loaded)
        throw ReportError(m_error.isEmpty() ? QStringLiteral("Yüklü rapor şablonu yok.") : m_error);
    try {
        int pageCount = 0;
        {
            // Run with a count of 0. When the template needs no count in advance, this run's pages
            // are the result, with any bare [TotalPages#] already filled.
            Engine first(m_template, m_datasets, m_hook, m_folder, progress, pageReady, 0);
            PreparedReport result = first.run();
            // Otherwise this run kept no items and sent no pages to pageReady; only its page count
            // is used by the second run.
            if (!first.usesTotalPages())
                return result;
            // Only the count is needed: the first pages go before the second run lays out its own.
            pageCount = int(result.pages.size());
        }
        Engine second(m_template, m_datasets, m_hook, m_folder, progress, pageReady, pageCount);
        return second.run();
    } catch (const Cancelled &) {
        PreparedReport cancelled;
        cancelled.cancelled = true;
        return cancelled;
    } catch (const db::DbError &e) {
        throw ReportError(QStringLiteral("Rapor verisi okunamadı: %1").arg(e.text()));
    }
}

} // namespace report
