#include "ReportExport.h"

#include "ExportError.h"

#include <QBuffer>
#include <QHash>

namespace report {

namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;
constexpr double kEmuPerMm = 36000;
// As the web page's backgrounds: sharp lines, a file one can still mail.
constexpr double kBackgroundDpi = 120;
// A text that is not wrapped may run this far past its box on the side away
// from its alignment: a word processor with a slightly wider font then keeps
// it on one line, as the printer does, rather than breaking it onto the next row.
constexpr double kUnwrappedSlackMm = 10;

QByteArray twips(double mm)
{
    return QByteArray::number(qRound(mm * kTwipsPerMm));
}

QByteArray emu(double mm)
{
    return QByteArray::number(qRound(mm * kEmuPerMm));
}

QByteArray property(const char *name, const QByteArray &value)
{
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

// RTF's own characters escaped; everything past ASCII as \uN? with N the
// UTF-16 unit as a signed number (so a character outside the BMP is two).
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// The document's font and colour tables, filled as the pages are written.
class RtfTables
{
public:
    int font(const QString &family)
    {
        const QString name = family.isEmpty() ? QStringLiteral("DejaVu Sans") : family;
        if (!m_fonts.contains(name)) {
            m_fonts.insert(name, int(m_fontOrder.size()));
            m_fontOrder << name;
        }
        return m_fonts.value(name);
    }
    // Colour 0 is the automatic one; ours start at 1.
    int colour(const QColor &colour)
    {
        const QRgb rgb = colour.rgb();
        if (!m_colours.contains(rgb)) {
            m_colourOrder << rgb;
            m_colours.insert(rgb, int(m_colourOrder.size()));
        }
        return m_colours.value(rgb);
    }
    QByteArray tables() const
    {
        QByteArray out = "{\\fonttbl";
        for (int i = 0; i < m_fontOrder.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset162 " + rtfText(m_fontOrder[i]) + ";}";
        out += "}\n{\\colortbl;";
        for (QRgb rgb : m_colourOrder)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                   + QByteArray::number(qBlue(rgb)) + ';';
        return out + "}\n";
    }

private:
    QHash<QString, int> m_fonts;
    QStringList m_fontOrder;
    QHash<QRgb, int> m_colours;
    QList<QRgb> m_colourOrder;
};

class RtfWriter
{
public:
    QByteArray document() const
    {
        return "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1\n" + m_tables.tables() + "{\\*\\generator Mirdane;}\n" + m_body
               + "}\n";
    }

    void page(const PreparedPage &page, bool first)
    {
        m_body += first ? documentLayout(page) : QByteArray("\\sect");
        m_body += sectionLayout(page);
        // One empty, tiny paragraph holds every shape of the page: the
        // shapes float over the page and take no room in the text.
        m_body += "\\pard\\plain\\f" + QByteArray::number(m_tables.font({})) + "\\fs2\n";
        if (hasBackground(page))
            background(page);
        for (const PreparedItem &item : page.items)
            if (item.style->kind == ObjectKind::Text && !item.text.isEmpty())
                text(item);
        m_body += "\\par\n";
    }

private:
    static QByteArray documentLayout(const PreparedPage &page)
    {
        return "\\paperw" + twips(page.size.width()) + "\\paperh" + twips(page.size.height()) + "\\margl"
               + twips(page.margins.left()) + "\\margr" + twips(page.margins.right()) + "\\margt"
               + twips(page.margins.top()) + "\\margb" + twips(page.margins.bottom()) + '\n';
    }

    static QByteArray sectionLayout(const PreparedPage &page)
    {
        QByteArray out = "\\sectd\\sbkpage\\pgwsxn" + twips(page.size.width()) + "\\pghsxn" + twips(page.size.height())
                         + "\\marglsxn" + twips(page.margins.left()) + "\\margrsxn" + twips(page.margins.right())
                         + "\\margtsxn" + twips(page.margins.top()) + "\\margbsxn" + twips(page.margins.bottom());
        if (page.size.width() > page.size.height())
            out += "\\lndscpsxn";
        return out + '\n';
    }

    // A shape at `rect` on the page, in front of the text or behind it.
    QByteArray shapeStart(const QRectF &rect, bool behind)
    {
        ++m_shapes;
        return "{\\shp{\\*\\shpinst\\shpleft" + twips(rect.left()) + "\\shptop" + twips(rect.top()) + "\\shpright"
               + twips(rect.right()) + "\\shpbottom" + twips(rect.bottom())
               + "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt" + (behind ? "1" : "0") + "\\shpz"
               + QByteArray::number(m_shapes) + "\\shplid" + QByteArray::number(1024 + m_shapes) + '\n'
               + property("posrelh", "1") + property("posrelv", "1") + property("fLine", "0")
               + property("fBehindDocument", behind ? "1" : "0");
    }

    void background(const PreparedPage &page)
    {
        const QImage image = renderBackground(page, kBackgroundDpi);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QByteArray hex = png.toHex();
        for (qsizetype at = 128; at < hex.size(); at += 129)
            hex.insert(at, '\n');
        m_body += shapeStart(QRectF(QPointF(0, 0), page.size), true) + property("shapeType", "75")
                  + property("pib", "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                                        + QByteArray::number(image.height()) + "\\picwgoal" + twips(page.size.width())
                                        + "\\pichgoal" + twips(page.size.height()) + '\n' + hex + '}')
                  + "}}\n";
    }

    void text(const PreparedItem &item)
    {
        const ItemStyle &style = *item.style;
        QRectF box = item.rect;
        if (!style.wordWrap) {
            switch (style.align) {
            case HAlign::Left:
            case HAlign::Justify: box.setRight(box.right() + kUnwrappedSlackMm); break;
            case HAlign::Right: box.setLeft(box.left() - kUnwrappedSlackMm); break;
            case HAlign::Center: box.adjust(-kUnwrappedSlackMm / 2, 0, kUnwrappedSlackMm / 2, 0); break;
            }
        }
        static const char *const anchors[] = {"0", "1", "2"}; // top, middle, bottom
        static const char *const aligns[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        const QFont &font = style.font;
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
        QByteArray format = aligns[int(style.align)] + QByteArray("\\f") + QByteArray::number(m_tables.font(font.family()))
                            + "\\fs" + QByteArray::number(qRound(points * 2)) + "\\cf"
                            + QByteArray::number(m_tables.colour(style.textColor));
        if (font.bold())
            format += "\\b";
        if (font.italic())
            format += "\\i";
        if (font.underline())
            format += "\\ul";
        if (font.strikeOut())
            format += "\\strike";
        // The box grows with its text rather than hide a line that another
        // font makes taller; the padding stays on the side the text sits against.
        const QByteArray pad = emu(kTextPadding);
        m_body += shapeStart(box, false) + property("shapeType", "202") + property("fFilled", "0")
                  + property("fFitShapeToText", "1") + property("anchorText", anchors[int(style.valign)])
                  + property("dxTextLeft", pad) + property("dxTextRight", pad)
                  + property("dyTextTop", style.valign == VAlign::Top ? pad : "0")
                  + property("dyTextBottom", style.valign == VAlign::Bottom ? pad : "0")
                  + "{\\shptxt\\pard\\plain" + format + ' ' + rtfText(item.text) + "\\par}}}\n";
    }

    RtfTables m_tables;
    QByteArray m_body;
    int m_shapes = 0;
};

} // namespace

bool exportRtf(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    RtfWriter writer;
    const int total = int(report.pages.size());
    for (int p = 0; p < total; ++p) {
        if (stoppedBefore(progress, p, total, error))
            return false;
        writer.page(report.pages[p], p == 0);
    }
    return writeExportFile(path, writer.document(), QStringLiteral("RTF dosyası"), error);
}

} // namespace report
