// The first worksheet of a BIFF workbook (.xls) through libfreexl.

#include "SheetReader.h"

#include <QFile>

#include <freexl.h>

namespace sheet {

namespace {

class FreexlHandle
{
public:
    FreexlHandle() = default;
    ~FreexlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    FreexlHandle(const FreexlHandle &) = delete;
    FreexlHandle &operator=(const FreexlHandle &) = delete;
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString detail(int code)
{
    return QStringLiteral("freexl: %1").arg(code);
}

// freexl writes dates as "yyyy-mm-dd", date and time as "yyyy-mm-dd hh:mm:ss".
QString turkishDate(const char *text)
{
    const QString iso = QString::fromUtf8(text);
    if (iso.size() < 10 || iso.at(4) != QLatin1Char('-') || iso.at(7) != QLatin1Char('-'))
        return iso;
    QString out = iso.mid(8, 2) + QLatin1Char('.') + iso.mid(5, 2) + QLatin1Char('.') + iso.left(4);
    if (iso.size() > 10)
        out += iso.mid(10);
    return out;
}

} // namespace

Worksheet readXlsFile(const QString &path, const ReadProgress &progress)
{
    FreexlHandle handle;
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened != FREEXL_OK) {
        if (opened == FREEXL_FILE_NOT_FOUND)
            throw ReadError(QStringLiteral("Dosya bulunamadı ya da okunamıyor."), detail(opened));
        throw ReadError(QStringLiteral("Dosya bozuk ya da bir Excel 97-2003 çalışma kitabı değil."), detail(opened));
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
    unsigned int sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw ReadError(QStringLiteral("Dosyada çalışma sayfası yok."));
    unsigned int rows = 0;
    unsigned short columns = 0;
    const int selected = freexl_select_active_worksheet(handle.get(), 0);
    if (selected != FREEXL_OK || freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        throw ReadError(QStringLiteral("Dosyanın ilk çalışma sayfası okunamadı."), detail(selected));
    if (rows > unsigned(Worksheet::kMaxRows) || columns > Worksheet::kMaxColumns)
        throw ReadError(QStringLiteral("Dosya bozuk: sayfanın boyutları geçersiz."));

    Worksheet sheet;
    for (unsigned int r = 0; r < rows; ++r) {
        if (progress && r % 2048 == 0 && !progress(r, rows))
            throw ReadCancelled();
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle.get(), r, c, &value) != FREEXL_OK)
                continue;
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = celltext::number(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                if (value.value.text_value)
                    text = turkishDate(value.value.text_value);
                break;
            default:
                break;
            }
            sheet.add(int(r) + 1, int(c) + 1, text);
        }
    }
    sheet.finish();
    return sheet;
}

} // namespace sheet
