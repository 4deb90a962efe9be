#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

class QKeyEvent;

namespace grid {

// Typing in the grid jumps to the next row whose text in the focused column
// starts with what was typed so far. A key that would find nothing is not
// added. A pause longer than the timeout, Backspace or Escape start afresh.
class IncrementalSearch
{
public:
    // Tries a prefix; true when a row was found (and made current).
    using Finder = std::function<bool(const QString &prefix)>;

    explicit IncrementalSearch(Finder finder) : m_finder(std::move(finder)) {}

    void setTimeout(int ms) { m_timeoutMs = ms; }
    const QString &text() const;
    void reset() { m_text.clear(); }

    // True when the key was a search key and has been used up.
    bool handleKey(QKeyEvent *event);

private:
    Finder m_finder;
    QString m_text;
    QElapsedTimer m_lastKey;
    int m_timeoutMs = 1500;
};

} // namespace grid
