// The first worksheet of a BIFF workbook (.xls) through libfreexl.
//
// libfreexl trusts the lengths a file states: a crafted workbook makes it read
// past its buffers (found by fuzzing). So on POSIX systems the library runs in
// a child process that sends the cells back through a pipe; whatever the
// library does on a damaged file, the program only sees "the file is damaged".

#include "SheetReader.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>

#include <freexl.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

Worksheet readXlsFileInProcess(const QString &path, const ReadProgress &progress)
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

#ifdef Q_OS_UNIX

namespace {

// What the child sends: a status byte, then cells (row, column, text) or the error's texts.
enum : quint8 { kCells = 1, kError = 2 };

void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += n;
    }
}

[[noreturn]] void childRead(int fd, const QString &path)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    try {
        const Worksheet ws = readXlsFileInProcess(path, {});
        stream << quint8(kCells) << qint32(ws.cellCount());
        for (int r = 1; r <= ws.rowCount(); ++r) {
            for (int c = 1; c <= ws.columnCount(); ++c) {
                const QString text = ws.cell(r, c);
                if (!text.isEmpty())
                    stream << qint32(r) << qint32(c) << text;
            }
        }
    } catch (const ReadError &e) {
        out.clear();
        QDataStream error(&out, QIODevice::WriteOnly);
        error << quint8(kError) << e.sentence() << e.detail();
    } catch (...) {
        out.clear();
    }
    writeAll(fd, out);
    ::_exit(0);
}

ReadError damagedFile(const QString &detail)
{
    return ReadError(QStringLiteral("Dosya bozuk ya da bir Excel 97-2003 çalışma kitabı değil."), detail);
}

} // namespace

Worksheet readXlsFile(const QString &path, const ReadProgress &progress)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return readXlsFileInProcess(path, progress);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return readXlsFileInProcess(path, progress);
    }
    if (pid == 0) {
        ::close(fds[0]);
        childRead(fds[1], path);
    }
    ::close(fds[1]);

    // Read until the child closes its end; a child that stops answering is ended.
    constexpr int kQuietLimitMs = 60000;
    QByteArray bytes;
    QElapsedTimer quiet;
    quiet.start();
    bool stopped = false, stalled = false;
    const qint64 fileSize = QFile(path).size();
    char buffer[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            bytes.append(buffer, n);
            quiet.restart();
        } else if (quiet.elapsed() > kQuietLimitMs) {
            stalled = true;
            break;
        }
        // The cells come over about as many bytes as the file has; enough to show a moving bar.
        if (progress && !progress(std::min<qint64>(bytes.size(), fileSize), std::max<qint64>(fileSize, 1))) {
            stopped = true;
            break;
        }
    }
    ::close(fds[0]);
    if (stopped || stalled)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped)
        throw ReadCancelled();
    if (stalled)
        throw damagedFile(QStringLiteral("freexl: no answer"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw damagedFile(QStringLiteral("freexl: reader ended by signal %1").arg(WIFSIGNALED(status) ? WTERMSIG(status) : 0));

    QDataStream stream(bytes);
    quint8 kind = 0;
    stream >> kind;
    if (kind == kError) {
        QString sentence, detail;
        stream >> sentence >> detail;
        throw ReadError(sentence, detail);
    }
    if (kind != kCells)
        throw damagedFile(QStringLiteral("freexl: no answer"));
    qint32 count = 0;
    stream >> count;
    Worksheet sheet;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 row = 0, column = 0;
        QString text;
        stream >> row >> column >> text;
        if (stream.status() == QDataStream::Ok)
            sheet.add(row, column, text);
    }
    if (stream.status() != QDataStream::Ok)
        throw damagedFile(QStringLiteral("freexl: answer cut short"));
    sheet.finish();
    return sheet;
}

#else

Worksheet readXlsFile(const QString &path, const ReadProgress &progress)
{
    return readXlsFileInProcess(path, progress);
}

#endif

} // namespace sheet
