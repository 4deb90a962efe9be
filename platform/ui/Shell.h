#pragma once
// Hands web addresses, e-mail and folders to the desktop. Everything goes
// through one place so that a ShellRecorder can catch it in tests.

#include <QString>
#include <QUrl>

namespace ui {

// Text without a scheme, such as "www.ornek.com.tr", is taken as a web address.
void openUrl(const QString &url);
void openMail(const QString &address, const QString &subject, const QString &body);
void openFolder(const QString &path);

// "mailto:address?subject=...&body=..." with every part percent-encoded as
// UTF-8; line breaks in the body become CR LF. Empty parts are left out.
QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body);

} // namespace ui
