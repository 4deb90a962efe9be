/*
 * Recorders form a stack through m_previous: each constructor makes itself active and its
 * destructor restores the one before, so nested recorders must be destroyed in reverse order.
 */
#include "MessageRecorder.h"

namespace ui {

namespace {
MessageRecorder *g_active = nullptr;
}

MessageRecorder::MessageRecorder() : m_previous(g_active)
{
    g_active = this;
}

MessageRecorder::~MessageRecorder()
{
    g_active = m_previous;
}

MessageRecorder *MessageRecorder::active()
{
    return g_active;
}

void MessageRecorder::clear()
{
    m_messages.clear();
    m_answers.clear();
}

RecordedMessage MessageRecorder::last() const
{
    return m_messages.isEmpty() ? RecordedMessage{} : m_messages.last();
}

MsgAnswer MessageRecorder::record(const RecordedMessage &message)
{
    m_messages.append(message);
    // A queued answer is returned even when it does not match the box's buttons.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return message.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
}

} // namespace ui
