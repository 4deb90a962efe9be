#pragma once
// Hands web addresses, e-mail and folders to the desktop. Everything goes
// through one place so that a ShellRecorder can catch it in tests.

#include <QString>
#include <QUrl>

namespace ui {

// Text without a scheme, such as "www.ornek.com.tr", is taken as a web address.
// Each answers whether the desktop took the address (a program was found for it).
bool openUrl(const QString &url);
bool openMail(const QString &address, const QString &subject, const QString &body);
void openFolder(const QString &path);

// One header value of a mail link (subject or body) percent-encoded as a
// "mailto:" link carries it: its UTF-8 bytes, every line break (CR LF, a lone
// LF or CR) as "%0D%0A", and everything but letters, digits and - . _ ~ ! $ '
// ( ) * , ; : @ as %XX. So "%", "&", "=", "#", "?", "+" and blanks can never end
// a part early or change its meaning: "50% & more" -> "50%25%20%26%20more".
QByteArray mailLinkEncode(const QString &text);

// "mailto:address?subject=...&body=..." with subject and body encoded by
// mailLinkEncode(). Empty parts are left out.
QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body);

} // namespace ui
