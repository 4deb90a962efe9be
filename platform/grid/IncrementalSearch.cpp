/*
 * Keeps the typed prefix and the time of the last key. text() hides the prefix once the timeout
 * has passed, and handleKey extends the prefix only when the finder locates a row.
 */
#include "IncrementalSearch.h"

#include <QKeyEvent>

namespace grid {

const QString &IncrementalSearch::text() const
{
    static const QString none;
    const bool expired = !m_lastKey.isValid() || m_lastKey.elapsed() > m_timeoutMs;
    return expired ? none : m_text;
}

bool IncrementalSearch::handleKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape) {
        const bool searching = !text().isEmpty();
        reset();
        return searching; // Escape with no search under way is the window's
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    if (text().isEmpty())
        m_text.clear();
    const QString wanted = m_text + typed;
    // E.g. "ab" found but "abx" not: the text stays "ab", yet the key is still used and the timer
    // restarts.
    if (m_finder(wanted))
        m_text = wanted;
    m_lastKey.start();
    return true;
}

} // namespace grid
