/*
 * Converts report templates to and from XML, unpacks gzip-packed template files, and lists the
 * expressions a template holds. Writer walks a ReportTemplate page by page: the single bands, then
 * the data bands recursively with their groups, details, header and footer. Most object look
 * attributes are written only where they differ from a default-constructed ReportObject. Reader
 * walks the same tree with readNextStartElement, fills defaults for missing attributes and throws
 * ReportError with the line number at the first element or value it does not accept. fromFileData
 * checks for the gzip magic bytes and unpacks with a size cap before parsing.
 */
#include "ReportTemplate.h"
#include "ReportError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <zlib.h>

namespace report {

namespace {

// More label columns than a page can show are a damaged template.
constexpr int kMaxBandColumns = 100;

// Pairs a band kind with its XML element name for the lookup in bandKindName.
struct NamedKind
{
    BandKind kind;
    const char *name;
};

// Element names of the bands; data bands share "data" and tell their level by nesting.
constexpr NamedKind kBandNames[] = {
    {BandKind::ReportTitle, "reportTitle"},     {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},   {BandKind::DataHeader, "dataHeader"},
    {BandKind::MasterData, "master"},           {BandKind::DetailData, "detail"},
    {BandKind::SubDetailData, "subDetail"},     {BandKind::GroupHeader, "groupHeader"},
    {BandKind::GroupFooter, "groupFooter"},     {BandKind::DataFooter, "dataFooter"},
    {BandKind::ReportSummary, "reportSummary"}, {BandKind::PageFooter, "pageFooter"},
};

// Ten significant digits, so 210 gives "210" and 12.5 gives "12.5"; a value with more digits is
// rounded when saved.
QString number(double v)
{
    return QString::number(v, 'g', 10);
}

// Gives the words the Reader's object() maps back to HAlign; a value outside the enum gives an
// empty string.
QString alignName(HAlign a)
{
    switch (a) {
    case HAlign::Left: return QStringLiteral("left");
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    case HAlign::Justify: return QStringLiteral("justify");
    }
    return {};
}

QString valignName(VAlign a)
{
    switch (a) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Center: return QStringLiteral("center");
    case VAlign::Bottom: return QStringLiteral("bottom");
    }
    return {};
}

// Opaque colours as "#rrggbb", others as "#aarrggbb" so the alpha survives; QColor::fromString in
// Reader::color reads both forms.
QString colorName(const QColor &c)
{
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Element names of the object kinds, in ObjectKind's order.
constexpr const char *kObjectTags[] = {"text", "line", "rect", "picture", "barcode", "richtext", "checkbox", "chart"};
// Names of the barcode symbologies, in BarcodeType's order.
constexpr const char *kBarcodeNames[] = {"code128", "code39", "ean8", "ean13", "qr", "datamatrix"};

// Kinds that print letters and so carry a font, a colour and a number format.
bool hasLook(ObjectKind kind)
{
    // Only the writer consults this; the Reader reads font, style and colour attributes for every
    // kind.
    return kind != ObjectKind::Line && kind != ObjectKind::Rect && kind != ObjectKind::Picture;
}

// ------------------------------------------------------------------ writing

class Writer
{
public:
    explicit Writer(QByteArray *out) : w(out) { w.setAutoFormatting(true); w.setAutoFormattingIndent(2); }

    // The name attribute is left out when empty; the Reader's empty fallback gives the same empty
    // name back. The version attribute is written but never checked by the Reader.
    void write(const ReportTemplate &r)
    {
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("report"));
        w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
        if (!r.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), r.name);
        for (const auto &p : r.pages)
            page(p);
        w.writeEndElement();
        w.writeEndDocument();
    }

private:
    // Bands are written in a fixed order (title, page header, column header, data, summary,
    // footer); the Reader accepts them in any order.
    void page(const PageTemplate &p)
    {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("paper"), p.paper);
        w.writeAttribute(QStringLiteral("orientation"),
                         p.orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        // A paper paperSize knows (A4, A5, DL) gets its size back from paperSize on reading, so
        // only other papers store width and height.
        if (!paperSize(p.paper)) {
            w.writeAttribute(QStringLiteral("width"), number(p.customSize.width()));
            w.writeAttribute(QStringLiteral("height"), number(p.customSize.height()));
        }
        w.writeAttribute(QStringLiteral("marginLeft"), number(p.marginLeft));
        w.writeAttribute(QStringLiteral("marginTop"), number(p.marginTop));
        w.writeAttribute(QStringLiteral("marginRight"), number(p.marginRight));
        w.writeAttribute(QStringLiteral("marginBottom"), number(p.marginBottom));
        band(p.reportTitle);
        band(p.pageHeader);
        band(p.columnHeader);
        for (const auto &d : p.data)
            data(d, 0);
        band(p.reportSummary);
        band(p.pageFooter);
        w.writeEndElement();
    }

    // The "kind" attribute is written for readability; the Reader does not read it and takes the
    // kind from the nesting depth instead, with level only following that depth here.
    void data(const DataBand &d, int level)
    {
        w.writeStartElement(QStringLiteral("data"));
        w.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(bandKindName(d.band.kind)));
        w.writeAttribute(QStringLiteral("dataset"), d.dataset);
        w.writeAttribute(QStringLiteral("height"), number(d.band.height));
        if (!d.filter.isEmpty())
            w.writeAttribute(QStringLiteral("filter"), d.filter);
        // Written only when false; the Reader treats anything but the word "false" as true.
        if (!d.printIfDetailEmpty)
            w.writeAttribute(QStringLiteral("printIfDetailEmpty"), QStringLiteral("false"));
        if (!d.outline.isEmpty())
            w.writeAttribute(QStringLiteral("outline"), d.outline);
        // Columns and gap appear only for more than one column; the Reader defaults them to 1 and
        // 0.
        if (d.columns > 1) {
            w.writeAttribute(QStringLiteral("columns"), QString::number(d.columns));
            w.writeAttribute(QStringLiteral("columnGap"), number(d.columnGap));
        }
        // The band's own objects go straight inside <data>, before header, groups and details; the
        // Reader takes any child other than data, dataHeader, dataFooter and group as an object.
        for (const auto &o : d.band.objects)
            object(o);
        band(d.header);
        for (const auto &g : d.groups) {
            w.writeStartElement(QStringLiteral("group"));
            w.writeAttribute(QStringLiteral("expression"), g.expression);
            band(g.header);
            band(g.footer);
            w.writeEndElement();
        }
        for (const auto &child : d.details)
            data(child, level + 1);
        band(d.footer);
        w.writeEndElement();
    }

    // An absent band writes nothing; the element name comes from bandKindName.
    void band(const std::optional<Band> &b)
    {
        if (!b)
            return;
        w.writeStartElement(QString::fromLatin1(bandKindName(b->kind)));
        w.writeAttribute(QStringLiteral("height"), number(b->height));
        for (const auto &o : b->objects)
            object(o);
        w.writeEndElement();
    }

    // The static default object is the baseline: attributes equal to its values are omitted, and
    // the Reader starts from its own default ReportObject, so omitted values come back the same.
    void object(const ReportObject &o)
    {
        static const ReportObject defaults;
        // kObjectTags is indexed by the kind's integer value, so its order must follow ObjectKind.
        w.writeStartElement(QString::fromLatin1(kObjectTags[int(o.kind)]));
        if (!o.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), o.name);
        w.writeAttribute(QStringLiteral("x"), number(o.rect.x()));
        w.writeAttribute(QStringLiteral("y"), number(o.rect.y()));
        w.writeAttribute(QStringLiteral("width"), number(o.rect.width()));
        w.writeAttribute(QStringLiteral("height"), number(o.rect.height()));
        if (!o.visibleWhen.isEmpty())
            w.writeAttribute(QStringLiteral("visible"), o.visibleWhen);
        if (hasLook(o.kind)) {
            if (o.fontFamily != defaults.fontFamily)
                w.writeAttribute(QStringLiteral("font"), o.fontFamily);
            if (o.fontSize != defaults.fontSize)
                w.writeAttribute(QStringLiteral("size"), number(o.fontSize));
            QStringList style;
            if (o.bold)
                style << QStringLiteral("bold");
            if (o.italic)
                style << QStringLiteral("italic");
            if (o.underline)
                style << QStringLiteral("underline");
            if (!style.isEmpty())
                w.writeAttribute(QStringLiteral("style"), style.join(u' '));
            if (o.align != HAlign::Left)
                w.writeAttribute(QStringLiteral("align"), alignName(o.align));
            if (o.valign != VAlign::Top)
                w.writeAttribute(QStringLiteral("valign"), valignName(o.valign));
            if (o.wordWrap)
                w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
            if (o.growToFit)
                w.writeAttribute(QStringLiteral("grow"), QStringLiteral("true"));
            if (!o.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), o.format);
            if (o.textColor != defaults.textColor)
                w.writeAttribute(QStringLiteral("color"), colorName(o.textColor));
        }
        // A line always writes frameWidth (its stroke) but no sides; other kinds write the frame
        // only when some side is set, e.g. left and bottom give "lb".
        if (o.kind == ObjectKind::Line || o.frame.any()) {
            if (o.kind != ObjectKind::Line) {
                QString sides;
                if (o.frame.left)
                    sides += u'l';
                if (o.frame.top)
                    sides += u't';
                if (o.frame.right)
                    sides += u'r';
                if (o.frame.bottom)
                    sides += u'b';
                w.writeAttribute(QStringLiteral("frame"), sides);
            }
            w.writeAttribute(QStringLiteral("frameWidth"), number(o.frame.width));
            if (o.frame.color != defaults.frame.color)
                w.writeAttribute(QStringLiteral("frameColor"), colorName(o.frame.color));
        }
        // An invalid QColor means no fill or no gradient end, and the Reader's fallback for these
        // is also an invalid QColor.
        if (o.fill.isValid())
            w.writeAttribute(QStringLiteral("fill"), colorName(o.fill));
        if (o.gradient.start.isValid())
            w.writeAttribute(QStringLiteral("gradientStart"), colorName(o.gradient.start));
        if (o.gradient.end.isValid())
            w.writeAttribute(QStringLiteral("gradientEnd"), colorName(o.gradient.end));
        // Only horizontal is written; a missing attribute reads back as vertical.
        if (o.gradient.direction == Qt::Horizontal)
            w.writeAttribute(QStringLiteral("gradientDirection"), QStringLiteral("horizontal"));
        switch (o.kind) {
        case ObjectKind::Picture:
            if (!o.file.isEmpty())
                w.writeAttribute(QStringLiteral("file"), o.file);
            if (!o.expression.isEmpty())
                w.writeAttribute(QStringLiteral("expression"), o.expression);
            if (!o.keepAspect)
                w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("false"));
            break;
        case ObjectKind::Barcode:
            w.writeAttribute(QStringLiteral("type"), QString::fromLatin1(kBarcodeNames[int(o.barcode)]));
            if (!o.showText)
                w.writeAttribute(QStringLiteral("showText"), QStringLiteral("false"));
            break;
        case ObjectKind::CheckBox:
            // A checkbox always writes its expression, even empty, while a picture writes one only
            // when set.
            w.writeAttribute(QStringLiteral("expression"), o.expression);
            break;
        case ObjectKind::Chart:
            w.writeAttribute(QStringLiteral("type"), o.chart == ChartType::Pie ? QStringLiteral("pie") : QStringLiteral("bar"));
            w.writeAttribute(QStringLiteral("dataset"), o.chartDataset);
            w.writeAttribute(QStringLiteral("label"), o.chartLabel);
            w.writeAttribute(QStringLiteral("value"), o.chartValue);
            break;
        default:
            break;
        }
        // The text is the element's character content; the Reader reads it back with
        // readElementText.
        if (hasTextContent(o.kind) && !o.text.isEmpty())
            w.writeCharacters(o.text);
        w.writeEndElement();
    }

    QXmlStreamWriter w;
};

// ------------------------------------------------------------------ reading

class Reader
{
public:
    // Each helper reads the attributes of the current start element, so they must run before
    // readNextStartElement moves into the children.
    explicit Reader(const QByteArray &xml) : r(xml) {}

    ReportTemplate read()
    {
        ReportTemplate result;
        if (!r.readNextStartElement())
            fail(QStringLiteral("belge boş"));
        if (r.name() != u"report")
            fail(QStringLiteral("kök öğe \"report\" olmalı"));
        result.name = attr(u"name");
        while (r.readNextStartElement()) {
            if (r.name() == u"page")
                result.pages.push_back(page());
            else
                unknown();
        }
        // readNextStartElement returns false both at the end and on malformed XML, so the loop
        // alone cannot tell the two apart.
        if (r.hasError())
            fail(r.errorString());
        if (result.pages.empty())
            fail(QStringLiteral("raporda sayfa yok"));
        return result;
    }

private:
    // Every check in the Reader ends in this throw, e.g. "satır 12: ...", so no partly read
    // template is ever returned.
    [[noreturn]] void fail(const QString &why)
    {
        throw ReportError(QStringLiteral("satır %1: %2").arg(r.lineNumber()).arg(why));
    }

    [[noreturn]] void unknown() { fail(QStringLiteral("beklenmeyen öğe \"%1\"").arg(r.name().toString())); }

    // A missing attribute gives the fallback; one present but empty gives an empty string.
    QString attr(QStringView name, const QString &fallback = {}) const
    {
        const auto a = r.attributes();
        return a.hasAttribute(name.toString()) ? a.value(name.toString()).toString() : fallback;
    }

    // A missing attribute gives the fallback, while one present but not a number fails: x absent
    // gives 0, x="abc" throws.
    double num(QStringView name, double fallback = 0)
    {
        const auto a = r.attributes();
        if (!a.hasAttribute(name.toString()))
            return fallback;
        bool ok = false;
        const double v = a.value(name.toString()).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" bir sayı olmalı").arg(name.toString()));
        return v;
    }

    // An empty value counts as missing; only true/1/false/0 are accepted, so wrap="yes" throws.
    // Control never leaves the last line because fail does not return.
    bool flag(QStringView name, bool fallback)
    {
        const QString v = attr(name);
        if (v.isEmpty())
            return fallback;
        if (v == u"true" || v == u"1")
            return true;
        if (v == u"false" || v == u"0")
            return false;
        fail(QStringLiteral("\"%1\" true ya da false olmalı").arg(name.toString()));
    }

    // An empty value gives the fallback; anything QColor::fromString rejects throws.
    QColor color(QStringView name, const QColor &fallback)
    {
        const QString v = attr(name);
        if (v.isEmpty())
            return fallback;
        QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" geçerli bir renk değil").arg(v));
        return c;
    }

    // Paper defaults to A4 and orientation to portrait; margins default to 10 each.
    PageTemplate page()
    {
        PageTemplate p;
        p.paper = attr(u"paper", QStringLiteral("A4"));
        const QString orientation = attr(u"orientation", QStringLiteral("portrait"));
        if (orientation == u"landscape")
            p.orientation = Orientation::Landscape;
        else if (orientation != u"portrait")
            fail(QStringLiteral("yön portrait ya da landscape olmalı"));
        // A known paper's size is stored in customSize too, though the Writer writes it back only
        // for other papers; "Custom" needs both width and height above zero.
        if (const auto size = paperSize(p.paper)) {
            p.customSize = *size;
        } else if (p.paper == u"Custom") {
            p.customSize = QSizeF(num(u"width"), num(u"height"));
            if (p.customSize.width() <= 0 || p.customSize.height() <= 0)
                fail(QStringLiteral("özel kâğıdın eni ve boyu verilmeli"));
        } else {
            fail(QStringLiteral("bilinmeyen kâğıt \"%1\"").arg(p.paper));
        }
        p.marginLeft = num(u"marginLeft", 10);
        p.marginTop = num(u"marginTop", 10);
        p.marginRight = num(u"marginRight", 10);
        p.marginBottom = num(u"marginBottom", 10);
        // The single bands may come in any order but each only once; any number of data bands may
        // follow.
        while (r.readNextStartElement()) {
            const auto name = r.name();
            if (name == u"data")
                p.data.push_back(data(0));
            else if (name == u"reportTitle")
                single(p.reportTitle, BandKind::ReportTitle);
            else if (name == u"pageHeader")
                single(p.pageHeader, BandKind::PageHeader);
            else if (name == u"columnHeader")
                single(p.columnHeader, BandKind::ColumnHeader);
            else if (name == u"reportSummary")
                single(p.reportSummary, BandKind::ReportSummary);
            else if (name == u"pageFooter")
                single(p.pageFooter, BandKind::PageFooter);
            else
                unknown();
        }
        return p;
    }

    // A second element of the same band kind throws; a missing height reads as 0, and every child
    // element is taken as an object.
    void single(std::optional<Band> &slot, BandKind kind)
    {
        if (slot)
            fail(QStringLiteral("\"%1\" bandı bir kez olabilir").arg(r.name().toString()));
        slot = Band{kind, num(u"height"), {}};
        while (r.readNextStartElement())
            slot->objects.push_back(object());
    }

    // Depth 0, 1 and 2 map to master, detail and sub-detail; a fourth nested level throws before
    // any of its attributes are read.
    DataBand data(int level)
    {
        static constexpr BandKind kinds[] = {BandKind::MasterData, BandKind::DetailData, BandKind::SubDetailData};
        if (level > 2)
            fail(QStringLiteral("veri bantları en çok üç düzey iç içe olabilir"));
        DataBand d;
        d.band.kind = kinds[level];
        d.band.height = num(u"height");
        d.dataset = attr(u"dataset");
        if (d.dataset.isEmpty())
            fail(QStringLiteral("veri bandının veri kümesi adı yok"));
        d.filter = attr(u"filter");
        // Only the exact word "false" clears this; unlike flag(), "0" leaves it true.
        d.printIfDetailEmpty = attr(u"printIfDetailEmpty") != QLatin1String("false");
        d.outline = attr(u"outline");
        // The range is checked on the number as read: converting a huge value first is undefined.
        const double columns = num(u"columns", 1);
        // columns="2.5" fails the floor test, "1e9" the range, and NaN fails the negated
        // comparison because every comparison with NaN is false.
        if (!(columns >= 1 && columns <= kMaxBandColumns) || columns != std::floor(columns))
            fail(QStringLiteral("sütun sayısı 1 ile %1 arasında bir tam sayı olmalı").arg(kMaxBandColumns));
        d.columns = int(columns);
        d.columnGap = num(u"columnGap", 0);
        while (r.readNextStartElement()) {
            const auto name = r.name();
            if (name == u"data") {
                d.details.push_back(data(level + 1));
            } else if (name == u"dataHeader") {
                single(d.header, BandKind::DataHeader);
            } else if (name == u"dataFooter") {
                single(d.footer, BandKind::DataFooter);
            } else if (name == u"group") {
                Group g;
                g.expression = attr(u"expression");
                if (g.expression.isEmpty())
                    fail(QStringLiteral("grubun ifadesi yok"));
                while (r.readNextStartElement()) {
                    if (r.name() == u"groupHeader")
                        single(g.header, BandKind::GroupHeader);
                    else if (r.name() == u"groupFooter")
                        single(g.footer, BandKind::GroupFooter);
                    else
                        unknown();
                }
                d.groups.push_back(std::move(g));
            } else {
                // Tags that are not object kinds reach unknown() inside object().
                d.band.objects.push_back(object());
            }
        }
        // Checked once all children are read, so a multi-column band with a detail fails at its
        // closing tag.
        if (d.columns > 1 && !d.details.empty())
            fail(QStringLiteral("çok sütunlu veri bandının alt bandı olamaz"));
        return d;
    }

    // Every attribute is read for every kind, so a line may carry a font or a barcode type it
    // never uses.
    ReportObject object()
    {
        ReportObject o;
        const auto tag = r.name();
        const auto *kind = std::find_if(std::begin(kObjectTags), std::end(kObjectTags),
                                        [&](const char *t) { return tag == QLatin1String(t); });
        if (kind == std::end(kObjectTags))
            unknown();
        // The tag's index in kObjectTags becomes the kind, which relies on the same order the
        // Writer uses.
        o.kind = ObjectKind(kind - std::begin(kObjectTags));
        o.name = attr(u"name");
        o.visibleWhen = attr(u"visible");
        o.rect = QRectF(num(u"x"), num(u"y"), num(u"width"), num(u"height"));
        o.fontFamily = attr(u"font", o.fontFamily);
        o.fontSize = num(u"size", o.fontSize);
        const QStringList style = attr(u"style").split(u' ', Qt::SkipEmptyParts);
        for (const auto &s : style) {
            if (s == u"bold")
                o.bold = true;
            else if (s == u"italic")
                o.italic = true;
            else if (s == u"underline")
                o.underline = true;
            else
                fail(QStringLiteral("bilinmeyen yazı biçemi \"%1\"").arg(s));
        }
        const QString align = attr(u"align", QStringLiteral("left"));
        if (align == u"left")
            o.align = HAlign::Left;
        else if (align == u"center")
            o.align = HAlign::Center;
        else if (align == u"right")
            o.align = HAlign::Right;
        else if (align == u"justify")
            o.align = HAlign::Justify;
        else
            fail(QStringLiteral("bilinmeyen hizalama \"%1\"").arg(align));
        const QString valign = attr(u"valign", QStringLiteral("top"));
        if (valign == u"top")
            o.valign = VAlign::Top;
        else if (valign == u"center")
            o.valign = VAlign::Center;
        else if (valign == u"bottom")
            o.valign = VAlign::Bottom;
        else
            fail(QStringLiteral("bilinmeyen dikey hizalama \"%1\"").arg(valign));
        o.wordWrap = flag(u"wrap", false);
        o.growToFit = flag(u"grow", false);
        o.format = attr(u"format");
        o.textColor = color(u"color", o.textColor);
        // Sides may come in any order and repeat: "bl" equals "lb".
        const QString sides = attr(u"frame");
        for (const QChar c : sides) {
            if (c == u'l')
                o.frame.left = true;
            else if (c == u't')
                o.frame.top = true;
            else if (c == u'r')
                o.frame.right = true;
            else if (c == u'b')
                o.frame.bottom = true;
            else
                fail(QStringLiteral("çerçeve kenarları l, t, r, b harfleriyle verilir"));
        }
        o.frame.width = num(u"frameWidth", o.frame.width);
        o.frame.color = color(u"frameColor", o.frame.color);
        o.fill = color(u"fill", QColor());
        o.file = attr(u"file");
        o.expression = attr(u"expression");
        o.keepAspect = flag(u"keepAspect", true);
        o.gradient.start = color(u"gradientStart", QColor());
        o.gradient.end = color(u"gradientEnd", QColor());
        const QString direction = attr(u"gradientDirection", QStringLiteral("vertical"));
        if (direction == u"horizontal")
            o.gradient.direction = Qt::Horizontal;
        else if (direction != u"vertical")
            fail(QStringLiteral("geçiş yönü horizontal ya da vertical olmalı"));
        // The type defaults to code128 and becomes a BarcodeType by its index in kBarcodeNames.
        if (o.kind == ObjectKind::Barcode) {
            const QString type = attr(u"type", QStringLiteral("code128"));
            const auto *name = std::find_if(std::begin(kBarcodeNames), std::end(kBarcodeNames),
                                            [&](const char *n) { return type == QLatin1String(n); });
            if (name == std::end(kBarcodeNames))
                fail(QStringLiteral("bilinmeyen barkod türü \"%1\"").arg(type));
            o.barcode = BarcodeType(name - std::begin(kBarcodeNames));
            o.showText = flag(u"showText", true);
        } else if (o.kind == ObjectKind::Chart) {
            const QString type = attr(u"type", QStringLiteral("bar"));
            if (type == u"pie")
                o.chart = ChartType::Pie;
            else if (type != u"bar")
                fail(QStringLiteral("bilinmeyen grafik türü \"%1\"").arg(type));
            o.chartDataset = attr(u"dataset");
            o.chartLabel = attr(u"label");
            o.chartValue = attr(u"value");
        }
        // A child element inside a text raises a stream error, turned into a throw by the check
        // below; other kinds skip their content, children included.
        if (hasTextContent(o.kind))
            o.text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        else
            r.skipCurrentElement();
        if (r.hasError())
            fail(r.errorString());
        return o;
    }

    QXmlStreamReader r;
};

} // namespace

// Linear search over the table; a kind it lacks gives an empty name.
const char *bandKindName(BandKind kind)
{
    for (const auto &k : kBandNames)
        if (k.kind == kind)
            return k.name;
    return "";
}

// Portrait sizes in millimetres, e.g. A4 is 210 by 297; any other name, "Custom" included, gives
// no value.
std::optional<QSizeF> paperSize(const QString &paper)
{
    if (paper == u"A4")
        return QSizeF(210, 297);
    if (paper == u"A5")
        return QSizeF(148, 210);
    if (paper == u"DL")
        return QSizeF(110, 220);
    return std::nullopt;
}

PageSetup pageSetupOf(const PageTemplate &page)
{
    PageSetup s;
    s.paper = page.paper;
    s.orientation = page.orientation;
    s.customSize = page.customSize;
    s.marginLeft = page.marginLeft;
    s.marginTop = page.marginTop;
    s.marginRight = page.marginRight;
    s.marginBottom = page.marginBottom;
    return s;
}

void applyPageSetup(PageTemplate &page, const PageSetup &s)
{
    page.paper = s.paper;
    page.orientation = s.orientation;
    page.customSize = s.customSize;
    page.marginLeft = s.marginLeft;
    page.marginTop = s.marginTop;
    page.marginRight = s.marginRight;
    page.marginBottom = s.marginBottom;
}

// An empty template gives a default PageSetup; otherwise the first page's setup, while
// applyPageSetup below writes to every page.
PageSetup pageSetupOf(const ReportTemplate &t)
{
    return t.pages.empty() ? PageSetup() : pageSetupOf(t.pages.front());
}

void applyPageSetup(ReportTemplate &t, const PageSetup &setup)
{
    for (PageTemplate &page : t.pages)
        applyPageSetup(page, setup);
}

// A named paper's size wins over customSize; landscape swaps the sides, so A4 landscape is 297 by
// 210.
QSizeF PageTemplate::size() const
{
    const QSizeF portrait = paperSize(paper).value_or(customSize);
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

// A starting template: a 20 high title, a 5 high master band on "Fr_Rapor", and a 6 high footer
// whose 40 wide right-aligned page number box ends at the printable width.
ReportTemplate ReportTemplate::emptyReport()
{
    ReportTemplate r;
    PageTemplate page;
    page.reportTitle = Band{BandKind::ReportTitle, 20, {}};
    DataBand master;
    master.band = Band{BandKind::MasterData, 5, {}};
    master.dataset = QStringLiteral("Fr_Rapor");
    page.data.push_back(master);
    ReportObject pageNo;
    pageNo.name = QStringLiteral("SayfaNo");
    pageNo.rect = QRectF(page.printableWidth() - 40, 0, 40, 5);
    pageNo.align = HAlign::Right;
    pageNo.text = QStringLiteral("[Page#]");
    page.pageFooter = Band{BandKind::PageFooter, 6, {pageNo}};
    r.pages.push_back(page);
    return r;
}

namespace {

// Names the single bands for messages; the data-band kinds fall to the generic word, though
// expressionSites only passes single bands here.
QString bandPlace(const Band &band)
{
    switch (band.kind) {
    case BandKind::ReportTitle: return QStringLiteral("Rapor başlığı");
    case BandKind::PageHeader: return QStringLiteral("Sayfa başlığı");
    case BandKind::ColumnHeader: return QStringLiteral("Sütun başlığı");
    case BandKind::ReportSummary: return QStringLiteral("Rapor özeti");
    case BandKind::PageFooter: return QStringLiteral("Sayfa altlığı");
    default: return QStringLiteral("Bant");
    }
}

// The third field is true only for an object's text, false for visibility conditions and picture,
// checkbox and chart expressions; a chart's dataset name is not included.
void bandSites(const Band &band, const QString &where, std::vector<ExpressionSite> &out)
{
    for (const auto &o : band.objects) {
        if (hasTextContent(o.kind) && !o.text.isEmpty())
            out.push_back({where, o.text, true});
        if (!o.visibleWhen.isEmpty())
            out.push_back({where, o.visibleWhen, false});
        if ((o.kind == ObjectKind::Picture || o.kind == ObjectKind::CheckBox) && !o.expression.isEmpty())
            out.push_back({where, o.expression, false});
        if (o.kind == ObjectKind::Chart)
            for (const QString *e : {&o.chartLabel, &o.chartValue})
                if (!e->isEmpty())
                    out.push_back({where, *e, false});
    }
}

// Sites are placed under "<dataset> veri bandı"; group expressions are always added since the
// Reader refuses empty ones, and details recurse under their own dataset name.
void dataSites(const DataBand &d, std::vector<ExpressionSite> &out)
{
    const QString where = QStringLiteral("%1 veri bandı").arg(d.dataset);
    if (!d.filter.isEmpty())
        out.push_back({where, d.filter, false});
    if (!d.outline.isEmpty())
        out.push_back({where, d.outline, false});
    bandSites(d.band, where, out);
    if (d.header)
        bandSites(*d.header, where, out);
    if (d.footer)
        bandSites(*d.footer, where, out);
    for (const auto &g : d.groups) {
        out.push_back({where, g.expression, false});
        if (g.header)
            bandSites(*g.header, where, out);
        if (g.footer)
            bandSites(*g.footer, where, out);
    }
    for (const auto &c : d.details)
        dataSites(c, out);
}

} // namespace

// Per page, the single bands come first in title, page header, column header, summary, footer
// order, then the data bands depth first.
std::vector<ExpressionSite> expressionSites(const ReportTemplate &report)
{
    std::vector<ExpressionSite> out;
    for (const auto &p : report.pages) {
        for (const auto *b : {&p.reportTitle, &p.pageHeader, &p.columnHeader, &p.reportSummary, &p.pageFooter})
            if (*b)
                bandSites(**b, bandPlace(**b), out);
        for (const auto &d : p.data)
            dataSites(d, out);
    }
    return out;
}

QByteArray toXml(const ReportTemplate &report)
{
    QByteArray out;
    Writer(&out).write(report);
    return out;
}

ReportTemplate fromXml(const QByteArray &xml)
{
    return Reader(xml).read();
}

namespace {

// The two gzip magic bytes; anything else, including data shorter than two bytes, is taken as
// plain XML.
bool isGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// Unpacks gzip data, members one after another as gzip itself writes them,
// refusing to go past kMaxTemplateBytes: a small file must not fill memory.
QByteArray gunzip(const QByteArray &data)
{
    // 16 plus MAX_WBITS makes zlib expect a gzip wrapper rather than a raw zlib stream.
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw ReportError(QStringLiteral("sıkıştırılmış şablon açılamadı (zlib başlatılamadı)"));
    // The guard frees zlib's state on every exit, the throws included.
    struct End
    {
        z_stream *z;
        ~End() { inflateEnd(z); }
    } end{&z};
    QByteArray out;
    char chunk[64 * 1024];
    // The whole input is handed over at once; each round only refreshes the output chunk.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        // With all input given and a fresh empty chunk each round, a buffer error means the input
        // ended before the stream did.
        if (rc == Z_BUF_ERROR)
            throw ReportError(QStringLiteral("sıkıştırılmış şablon yarıda kesilmiş"));
        if (rc != Z_OK && rc != Z_STREAM_END)
            throw ReportError(QStringLiteral("sıkıştırılmış şablon bozuk (zlib: %1)")
                                  .arg(QString::fromLatin1(z.msg ? z.msg : "beklenmeyen son")));
        const qint64 produced = qint64(sizeof chunk - z.avail_out);
        // Checked before appending, so the result never grows past kMaxTemplateBytes.
        if (out.size() + produced > kMaxTemplateBytes)
            throw ReportError(QStringLiteral("sıkıştırılmış şablon açılınca %1 MB sınırını aşıyor")
                                  .arg(kMaxTemplateBytes / (1024 * 1024)));
        out.append(chunk, produced);
        // A stream end with input left means another gzip member follows; inflateReset starts it
        // and its output is appended to the same result.
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0)
                return out;
            if (inflateReset(&z) != Z_OK)
                throw ReportError(QStringLiteral("sıkıştırılmış şablon açılamadı"));
        }
    }
}

} // namespace

// Gzip data is unpacked first; anything else is parsed as XML as it stands.
ReportTemplate fromFileData(const QByteArray &data)
{
    return fromXml(isGzip(data) ? gunzip(data) : data);
}

} // namespace report
