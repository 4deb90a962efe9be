#pragma once
// The report template: pages, bands and the objects printed on them, with
// every size in millimetres. A page holds its fixed bands (title, page
// header, column header, summary, page footer) and a list of data bands; a
// data band may nest detail data bands, groups, and its own header and
// footer. Templates are stored in the XML format that README.md describes.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace report {

// New kinds go at the end: the designer and the tests index by the number.
enum class ObjectKind { Text, Line, Rect, Picture, Barcode, RichText, CheckBox, Chart };
enum class BarcodeType { Code128, Code39, Ean8, Ean13, Qr, DataMatrix };
enum class ChartType { Bar, Pie };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Frame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
    static Frame all(double width = 0.2)
    {
        Frame f;
        f.left = f.top = f.right = f.bottom = true;
        f.width = width;
        return f;
    }
};

// A fill running from one colour to another across the object; used in
// place of the plain fill when both colours are given.
struct Gradient
{
    QColor start, end;
    Qt::Orientation direction = Qt::Vertical; // vertical: start at the top

    bool isValid() const { return start.isValid() && end.isValid(); }
    bool operator==(const Gradient &o) const { return start == o.start && end == o.end && direction == o.direction; }
};

// One object on a band. Text objects mix plain text with bracketed
// expressions; a line runs from the rectangle's top left to its bottom right
// corner (a zero height or width makes it straight) in the frame's width and
// colour; a rectangle draws its frame and fill; a picture shows an image file,
// named directly or by an expression. A barcode encodes its text (with
// expressions, like a text object's); rich text is HTML with expressions; a
// check box is ticked when `expression` is true; a chart draws one bar or
// slice per label of its dataset's rows.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // relative to the band's top left corner

    QString text;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;
    bool growToFit = false; // the band grows to show all of the text
    QString format;         // number format for ui::formatNumber
    QColor textColor = Qt::black;

    Frame frame;
    QColor fill; // invalid: transparent

    // An expression; when given and false for the row being printed, the
    // object is left out (it takes no room and does not grow the band).
    QString visibleWhen;

    QString file;       // picture file; a relative path starts at the template's folder
    QString expression; // picture: an expression giving the file path; check box: its condition
    bool keepAspect = true;

    Gradient gradient; // rects, texts and the other boxes

    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true; // barcode: the human-readable line where the symbology has one

    ChartType chart = ChartType::Bar;
    QString chartDataset; // every row of it is read
    QString chartLabel;   // expressions over the row: the label and the amount
    QString chartValue;
};

// Kinds whose `text` holds plain text with bracketed expressions.
inline bool hasTextContent(ObjectKind kind)
{
    return kind == ObjectKind::Text || kind == ObjectKind::RichText || kind == ObjectKind::Barcode;
}

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    DataHeader,
    MasterData,
    DetailData,
    SubDetailData,
    GroupHeader,
    GroupFooter,
    DataFooter,
    ReportSummary,
    PageFooter,
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    double height = 0;
    std::vector<ReportObject> objects;
};

// Rows of a data band are grouped while `expression` keeps its value; the
// header prints as a group starts and the footer as it ends.
struct Group
{
    QString expression;
    std::optional<Band> header;
    std::optional<Band> footer;
};

// A band printed once for every row of the dataset bound to `dataset`.
// Details nested in it print after each of its rows, iterating their own
// datasets, which follow this band's dataset through the data layer's
// master link. With more than one column, rows fill a line across the page
// before the next line starts (label sheets); such a band has no details.
struct DataBand
{
    Band band;
    QString dataset;
    // An expression; when given, only the rows for which it is true print
    // (and count in the aggregates and Line#); the others are passed over.
    QString filter;
    // False: a row whose details print no row at all is passed over with them
    // (a list of accounts that leaves out those without movements).
    bool printIfDetailEmpty = true;
    // An expression; when given, each row printed makes an entry of the preview's outline
    // with its text (one per account of a balance list), to jump to the row's page.
    QString outline;
    int columns = 1;
    double columnGap = 0;
    std::optional<Band> header; // before the first row
    std::optional<Band> footer; // after the last row; aggregates cover the rows of this run
    std::vector<Group> groups;  // outermost first
    std::vector<DataBand> details;
};

enum class Orientation { Portrait, Landscape };

struct PageTemplate
{
    QString paper = QStringLiteral("A4"); // A4, A5, DL, or Custom
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize{210, 297}; // portrait width and height for Custom paper
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    std::optional<Band> reportTitle;
    std::optional<Band> pageHeader;
    std::optional<Band> columnHeader;
    std::vector<DataBand> data;
    std::optional<Band> reportSummary;
    std::optional<Band> pageFooter;

    // The sheet as printed, with the orientation applied.
    QSizeF size() const;
    double printableWidth() const { return size().width() - marginLeft - marginRight; }
};

// Portrait width and height of a named paper; empty for an unknown name.
std::optional<QSizeF> paperSize(const QString &paper);

struct ReportTemplate
{
    QString name;
    std::vector<PageTemplate> pages;

    // What a report holds before a template is loaded: an A4 portrait page
    // with a title, a master data band and a page footer printing the page number.
    static ReportTemplate emptyReport();
};

// A page's paper, orientation, custom size and margins (mm): what the designer sets for
// one page and the preview's "Sayfa Ayarları" for every page of a report, which is then
// prepared anew, so printing and every export agree.
struct PageSetup
{
    QString paper = QStringLiteral("A4");
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize{210, 297};
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
};
PageSetup pageSetupOf(const PageTemplate &page);
void applyPageSetup(PageTemplate &page, const PageSetup &setup);
// The setup of the template's first page; every page set to one setup.
PageSetup pageSetupOf(const ReportTemplate &t);
void applyPageSetup(ReportTemplate &t, const PageSetup &setup);

// XML form. fromXml throws ReportError with the line and the reason on a bad document.
QByteArray toXml(const ReportTemplate &report);
ReportTemplate fromXml(const QByteArray &xml);
// A template file's bytes: XML, or XML compressed with gzip (told by its
// first two bytes), unpacked up to kMaxTemplateBytes. Throws ReportError.
ReportTemplate fromFileData(const QByteArray &data);
inline constexpr qint64 kMaxTemplateBytes = 50 * 1024 * 1024;

// Every expression of the template (texts, visibility conditions, filters,
// groups, pictures), with where it stands, for checks over a whole template.
struct ExpressionSite
{
    QString where; // "Fr_Rapor_Alt bandı", "Başlık bandı" ...
    QString text;  // as written: a text object's content with its brackets, else the bare expression
    bool bracketed = false;
};
std::vector<ExpressionSite> expressionSites(const ReportTemplate &report);

const char *bandKindName(BandKind kind);

} // namespace report
