#pragma once
// A report laid out onto pages: what the preview, the printer and the
// exports draw. Every position is in millimetres from the sheet's top left.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "ReportTemplate.h"

class QPainter;

namespace report {

// How the items laid out from one template object look. Every item of that
// object shares one, so a long report keeps little more than each item's
// place and text.
struct ItemStyle
{
    ObjectKind kind = ObjectKind::Text;
    QString name; // the template object's name
    QFont font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;
    QColor textColor = Qt::black;
    Frame frame;
    QColor fill;
    bool keepAspect = true;
    Gradient gradient; // in place of the fill when both its colours are given
    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true; // a barcode's human-readable line
    ChartType chart = ChartType::Bar;
};

// What `text` holds by kind: a text's letters; a barcode's data; rich text's
// HTML with its expressions filled in; "1" or "0" for a check box; a chart's
// points as Chart.h writes them.
struct PreparedItem
{
    QRectF rect;
    QString text;
    QImage image; // pictures
    std::shared_ptr<const ItemStyle> style = defaultStyle(); // never null

    static const std::shared_ptr<const ItemStyle> &defaultStyle();
};

struct PreparedPage
{
    QSizeF size; // mm
    QMarginsF margins; // mm, the page template's: exports that keep a page layout write them
    QList<PreparedItem> items;
};

// An entry of the preview's outline: a row of a band that names its rows (an account of
// a balance list), on the page and at the height it was printed.
struct OutlineEntry
{
    QString text;
    int page = 0;   // from 0
    double top = 0; // mm from the sheet's top
};

struct PreparedReport
{
    QList<PreparedPage> pages;
    QList<OutlineEntry> outline;
    bool cancelled = false;
    // The report's name ("Cari Ekstre"): exports propose their files under it.
    QString name;

    // The texts of each page as lines of ';'-separated cells: texts whose
    // tops are level make one line, read left to right. Pages start with
    // a line "--- Sayfa N ---".
    QString toText() const;
};

// The text items of a page (plain and rich texts) in reading order: texts whose tops are
// level (to a tenth of a mm) make one row, left to right; rows run top to bottom.
QList<QList<const PreparedItem *>> textItemRows(const PreparedPage &page);
// What an item reads as plain text: a rich text without its markup.
QString plainText(const PreparedItem &item);
// Their texts.
QList<QStringList> textRows(const PreparedPage &page);

// Inner gap between a text object's frame and its text.
inline constexpr double kTextPadding = 0.5;

// The height in mm that `text` needs in a box `width` mm wide.
double textHeight(const QString &text, const QFont &font, double width, bool wordWrap);

// Draws a page on a painter whose device has `dotsPerMm` dots per mm
// (points of the fonts follow the device's own resolution).
void renderPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// A page as an image at `dpi`, white behind.
QImage renderImage(const PreparedPage &page, double dpi);
// The page without its texts' letters (their frames and fills stay): what the
// exports that keep texts as text (HTML, RTF) lay behind them.
QImage renderBackground(const PreparedPage &page, double dpi);
// Whether the page has anything such a background would show.
bool hasBackground(const PreparedPage &page);

// Told the pages done and the page count as page-by-page work (printing,
// exports) goes on; false stops the work.
using PageProgress = std::function<bool(int done, int total)>;

// The exports below replace an existing file without asking. They return
// false (or no files) with `error` set to a Turkish sentence naming the file,
// with the system's reason on the lines under it; stopped by `progress`, they
// return the same with `error` empty and leave no file behind.

// Writes every page to a PDF with its fonts embedded.
bool exportPdf(const PreparedReport &report, const QString &path, QString *error = nullptr,
               const PageProgress &progress = {});
// Writes one picture per page, `basePath`_1.<suffix>, _2.<suffix> ..., in the
// format the suffix names ("png", "bmp", "jpg"/"jpeg", "tif"/"tiff"; TIFF
// needs Qt's image format plugins). Returns the files written.
QStringList exportImages(const PreparedReport &report, const QString &basePath, const QString &suffix, double dpi = 150,
                         QString *error = nullptr, const PageProgress &progress = {});
QStringList exportPng(const PreparedReport &report, const QString &basePath, double dpi = 150, QString *error = nullptr,
                      const PageProgress &progress = {});
// The text dump (toText) as a file in UTF-8.
bool exportText(const PreparedReport &report, const QString &path, QString *error = nullptr,
                const PageProgress &progress = {});

} // namespace report
