#include "Shell.h"

#include "ShellRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>

namespace ui {

namespace {

bool open(const QUrl &url)
{
    if (ShellRecorder *recorder = ShellRecorder::active()) {
        recorder->record(url);
        return recorder->opens();
    }
    return QDesktopServices::openUrl(url);
}

} // namespace

QByteArray mailLinkEncode(const QString &text)
{
    QString crlf = text;
    crlf.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\r\n"));
    // Unreserved characters and the delimiters a header value may hold as they are;
    // "+" is encoded all the same, since some mail programs read it as a blank.
    return QUrl::toPercentEncoding(crlf, "!$'()*,;:@");
}

QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address.trimmed(), "@");
    QByteArray query;
    if (!subject.isEmpty())
        query += "subject=" + mailLinkEncode(subject);
    if (!body.isEmpty()) {
        if (!query.isEmpty())
            query += '&';
        query += "body=" + mailLinkEncode(body);
    }
    if (!query.isEmpty())
        encoded += '?' + query;
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool openUrl(const QString &url)
{
    return open(QUrl::fromUserInput(url.trimmed()));
}

bool openMail(const QString &address, const QString &subject, const QString &body)
{
    return open(mailtoUrl(address, subject, body));
}

void openFolder(const QString &path)
{
    open(QUrl::fromLocalFile(QDir::cleanPath(QDir(path).absolutePath())));
}

} // namespace ui
