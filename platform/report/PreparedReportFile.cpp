/*
 * Writes a prepared report to a binary file and reads it back in the same field order. Saving puts
 * a raw mark first, then a QDataStream holding the format version, the report name, a table of
 * distinct styles, a table of distinct images, each page with items that point into those tables
 * by index, and finally the outline. Loading walks the same order. It checks the stream status,
 * each count against a fixed ceiling and each index against the tables already read, and it
 * rejects bytes left over at the end. Both sides pin the stream version, so Qt types are encoded
 * the same way on save and on load.
 */
#include "PreparedReportFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace report {

namespace {

// Written as raw bytes ahead of the stream, so a foreign file is turned away by comparing its
// first bytes before any stream decoding starts.
const QByteArray kMark = QByteArrayLiteral("HAZIR-RAPOR\n");
// Stored right after the mark; loading refuses any other value rather than guessing at a different
// layout.
constexpr quint32 kVersion = 1;
// Pinned for both writing and reading, so fonts, colors and images are encoded the same way
// whichever Qt version runs the program.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// Bounds a file must keep: far past any real report, short of what a damaged count asks.
constexpr quint32 kMaxPages = 200000;
// Checked for each page separately, so a whole file may hold up to kMaxPages times this many
// items.
constexpr quint32 kMaxItemsPerPage = 200000;
constexpr quint32 kMaxStyles = 1000000;
constexpr quint32 kMaxOutline = 10000000;
constexpr quint32 kMaxImages = 100000;
// Image index an item stores when it has no picture; real indices stay below kMaxImages, so they
// can never equal it.
constexpr quint32 kNoImage = 0xFFFFFFFF;

// Paths in messages use the platform's separators, e.g. "C:/data/a.hrp" shows as "C:\data\a.hrp"
// on Windows.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The field order here is the file format: readStyle must read exactly this sequence. Enums go out
// as qint32 so their width does not depend on the enum's underlying type.
void writeStyle(QDataStream &out, const ItemStyle &s)
{
    out << qint32(s.kind) << s.name << s.font << qint32(s.align) << qint32(s.valign) << s.wordWrap << s.textColor
        << s.frame.left << s.frame.top << s.frame.right << s.frame.bottom << s.frame.width << s.frame.color << s.fill
        << s.keepAspect << s.gradient.start << s.gradient.end << qint32(s.gradient.direction) << qint32(s.barcode)
        << s.showText << qint32(s.chart);
}

// Enums are read into plain integers first, so a damaged value is rejected before it is ever cast
// to an enum type. Returns false and leaves the enum members unset on any failure.
bool readStyle(QDataStream &in, ItemStyle &s)
{
    qint32 kind = 0, align = 0, valign = 0, direction = 0, barcode = 0, chart = 0;
    in >> kind >> s.name >> s.font >> align >> valign >> s.wordWrap >> s.textColor >> s.frame.left >> s.frame.top
        >> s.frame.right >> s.frame.bottom >> s.frame.width >> s.frame.color >> s.fill >> s.keepAspect
        >> s.gradient.start >> s.gradient.end >> direction >> barcode >> s.showText >> chart;
    // Accepts 0 up to the enum's last listed value, so each check relies on that enum running
    // without gaps from zero to the named member.
    const auto within = [](qint32 v, auto last) { return v >= 0 && v <= qint32(last); };
    // One status check covers every read above: after a short read the stream stays failed and the
    // values read are not usable.
    if (in.status() != QDataStream::Ok || !within(kind, ObjectKind::Chart) || !within(align, HAlign::Justify)
        || !within(valign, VAlign::Bottom) || (direction != Qt::Horizontal && direction != Qt::Vertical)
        || !within(barcode, BarcodeType::DataMatrix) || !within(chart, ChartType::Pie))
        return false;
    s.kind = ObjectKind(kind);
    s.align = HAlign(align);
    s.valign = VAlign(valign);
    s.gradient.direction = Qt::Orientation(direction);
    s.barcode = BarcodeType(barcode);
    s.chart = ChartType(chart);
    return true;
}

} // namespace

QString preparedReportFilter()
{
    return QStringLiteral("Hazır rapor (*.hrp)");
}

// QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed or stopped
// save leaves any earlier file at `path` as it was.
bool savePreparedReport(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(shown(path), file.errorString());
        return false;
    }
    // The mark goes straight to the device before the stream exists, matching the raw read in
    // loadPreparedReport.
    file.write(kMark);
    QDataStream out(&file);
    out.setVersion(kStreamVersion);
    out << kVersion << report.name;

    // Each style once, however many items share it.
    QHash<const ItemStyle *, quint32> styleIndex;
    QList<const ItemStyle *> styles;
    for (const auto &page : report.pages)
        for (const auto &item : page.items)
            if (!styleIndex.contains(item.style.get())) {
                // The index is the style's position in `styles`, e.g. the third distinct style met
                // gets 2.
                styleIndex.insert(item.style.get(), quint32(styles.size()));
                styles << item.style.get();
            }
    out << quint32(styles.size());
    for (const ItemStyle *s : std::as_const(styles))
        writeStyle(out, *s);
    // Each picture once too: a logo on every page is one image shared by its items.
    QHash<qint64, quint32> imageIndex;
    QList<QImage> images;
    for (const auto &page : report.pages)
        for (const auto &item : page.items)
            if (!item.image.isNull() && !imageIndex.contains(item.image.cacheKey())) {
                // Copies of one QImage share a cache key and are stored once; separately loaded
                // but identical pictures have different keys and are each stored.
                imageIndex.insert(item.image.cacheKey(), quint32(images.size()));
                images << item.image;
            }
    out << quint32(images.size());
    for (const QImage &image : std::as_const(images))
        out << image;

    out << quint32(report.pages.size());
    for (int p = 0; p < report.pages.size(); ++p) {
        // Checked before each page is written; a stop discards the temporary file and returns
        // false with an empty error, so the caller has nothing to report.
        if (progress && !progress(p, int(report.pages.size()))) {
            file.cancelWriting();
            if (error)
                error->clear();
            return false;
        }
        const PreparedPage &page = report.pages.at(p);
        // The value() lookups below always hit, because both tables were built from these same
        // items.
        out << page.size << page.margins << quint32(page.items.size());
        for (const auto &item : page.items)
            out << item.rect << item.text << styleIndex.value(item.style.get())
                << (item.image.isNull() ? kNoImage : imageIndex.value(item.image.cacheKey()));
    }
    out << quint32(report.outline.size());
    for (const auto &entry : report.outline)
        out << entry.text << qint32(entry.page) << entry.top;

    // Stream errors persist once set, so this single check covers every write above; commit then
    // moves the finished file into place.
    if (out.status() != QDataStream::Ok || !file.commit()) {
        if (error)
            *error = QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(shown(path), file.errorString());
        return false;
    }
    return true;
}

// Any failure returns no value through `fail`, so the caller never gets a partly read report.
std::optional<PreparedReport> loadPreparedReport(const QString &path, QString *error)
{
    const auto fail = [&](const QString &sentence) -> std::optional<PreparedReport> {
        if (error)
            *error = sentence;
        return std::nullopt;
    };
    // One message serves every structural problem, since a damaged file and a foreign file cannot
    // be told apart past the mark.
    const QString damaged = QStringLiteral("\"%1\" dosyası okunamadı: dosya bozuk ya da bir hazır rapor dosyası değil.")
                                .arg(shown(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("\"%1\" dosyası açılamadı: %2").arg(shown(path), file.errorString()));
    if (file.read(kMark.size()) != kMark)
        return fail(damaged);
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    quint32 version = 0;
    PreparedReport report;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return fail(damaged);
    // Checked before anything else is parsed, because a different version may lay out the rest
    // differently.
    if (version != kVersion)
        return fail(QStringLiteral("\"%1\" dosyası bu programdan yeni bir sürümle kaydedilmiş (biçim %2); açılamadı.")
                        .arg(shown(path))
                        .arg(version));
    in >> report.name;

    quint32 styleCount = 0;
    in >> styleCount;
    if (in.status() != QDataStream::Ok || styleCount > kMaxStyles)
        return fail(damaged);
    std::vector<std::shared_ptr<const ItemStyle>> styles;
    // The reservation is capped so that a damaged count still under kMaxStyles cannot allocate a
    // huge block before the reads run out and fail.
    styles.reserve(std::min<quint32>(styleCount, 4096));
    for (quint32 i = 0; i < styleCount; ++i) {
        // Each style read becomes one shared object; every item that names its index shares that
        // object, so the sharing at save time comes back.
        auto style = std::make_shared<ItemStyle>();
        if (!readStyle(in, *style))
            return fail(damaged);
        styles.push_back(std::move(style));
    }

    quint32 imageCount = 0;
    in >> imageCount;
    if (in.status() != QDataStream::Ok || imageCount > kMaxImages)
        return fail(damaged);
    QList<QImage> images;
    for (quint32 i = 0; i < imageCount; ++i) {
        QImage image;
        in >> image;
        // A null image is refused because saving never stores one: items without pictures are
        // skipped when the table is built.
        if (in.status() != QDataStream::Ok || image.isNull())
            return fail(damaged);
        images << image;
    }

    quint32 pageCount = 0;
    in >> pageCount;
    if (in.status() != QDataStream::Ok || pageCount > kMaxPages)
        return fail(damaged);
    for (quint32 p = 0; p < pageCount; ++p) {
        PreparedPage page;
        quint32 itemCount = 0;
        in >> page.size >> page.margins >> itemCount;
        // The item count is bounded before the loop, and a page with an invalid size is rejected
        // as damage.
        if (in.status() != QDataStream::Ok || itemCount > kMaxItemsPerPage || !page.size.isValid())
            return fail(damaged);
        page.items.reserve(int(std::min<quint32>(itemCount, 4096)));
        for (quint32 i = 0; i < itemCount; ++i) {
            PreparedItem item;
            quint32 style = 0, image = kNoImage;
            in >> item.rect >> item.text >> style >> image;
            // The style index must fall inside the style table; the image index must either be
            // kNoImage or fall inside the image table.
            if (in.status() != QDataStream::Ok || style >= styles.size()
                || (image != kNoImage && image >= quint32(images.size())))
                return fail(damaged);
            item.style = styles.at(style);
            if (image != kNoImage)
                item.image = images.at(int(image));
            page.items.push_back(std::move(item));
        }
        report.pages.push_back(std::move(page));
    }
    quint32 outlineCount = 0;
    in >> outlineCount;
    if (in.status() != QDataStream::Ok || outlineCount > kMaxOutline)
        return fail(damaged);
    for (quint32 i = 0; i < outlineCount; ++i) {
        OutlineEntry entry;
        qint32 page = 0;
        in >> entry.text >> page >> entry.top;
        // Outline entries must point at a page that was actually read, e.g. with 3 pages only 0, 1
        // and 2 pass.
        if (in.status() != QDataStream::Ok || page < 0 || quint32(page) >= pageCount)
            return fail(damaged);
        entry.page = page;
        report.outline.push_back(std::move(entry));
    }
    // Trailing bytes mean the file is not what it claims to be, so they count as damage as well.
    if (!in.atEnd())
        return fail(damaged);
    return report;
}

} // namespace report
