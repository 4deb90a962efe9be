#pragma once
// Test stand-in for the desktop: while one lives, the Shell functions record
// what they would open instead of launching anything.

#include <QList>
#include <QUrl>

namespace ui {

class ShellRecorder
{
public:
    ShellRecorder();
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder &) = delete;
    ShellRecorder &operator=(const ShellRecorder &) = delete;

    QList<QUrl> urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

    // The innermost live recorder, or null.
    static ShellRecorder *active();
    void record(const QUrl &url) { m_urls.append(url); }
    // What the recorded calls answer: true (the desktop took it) unless set otherwise.
    void setOpens(bool opens) { m_opens = opens; }
    bool opens() const { return m_opens; }

private:
    QList<QUrl> m_urls;
    ShellRecorder *m_previous = nullptr;
    bool m_opens = true;
};

} // namespace ui
