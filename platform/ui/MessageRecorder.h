#pragma once
// Test stand-in for message boxes: while one lives, showMessage() records
// the message and answers from a queue instead of opening a window.

#include "MessageBox.h"

#include <QList>
#include <QString>

namespace ui {

struct RecordedMessage
{
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString detail;
};

class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QList<RecordedMessage> messages() const { return m_messages; }
    // Answers are handed out in order; with none left an Ok box gets Ok and a
    // Yes/No box gets Yes.
    void queueAnswer(MsgAnswer answer) { m_answers.append(answer); }
    void clear();
    // The newest message; an empty one when nothing was recorded.
    RecordedMessage last() const;

    // The innermost live recorder, or null.
    static MessageRecorder *active();
    MsgAnswer record(const RecordedMessage &message);

private:
    QList<RecordedMessage> m_messages;
    QList<MsgAnswer> m_answers;
    MessageRecorder *m_previous = nullptr;
};

} // namespace ui
