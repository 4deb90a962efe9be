#pragma once
// A text editor with a drop-down of a recent-value list and an ellipsis
// button ("...") that the window uses to open the list editor.
//
// A value is accepted by Enter (when no drop-down entry is highlighted), by
// choosing an entry from the drop-down, or by leaving the editor after its
// text was changed. Each accepted value goes through RecentList::accept and
// is announced by valueAccepted(); the drop-down follows the list at once.
// The text itself stays as typed even when it matched an entry in another
// letter case.
//
// With the list read-only (windows that only offer the list) accepted values
// never reach the list and the ellipsis button does nothing.

#include "RecentList.h"

#include <QComboBox>

class QToolButton;

namespace ui {

// The combo box of the editor. It reports "activated" also for stepping
// through the entries with the arrow keys or the wheel while it is closed;
// takePicked() tells whether the last one came from the open drop-down.
class RecentDropDown : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;
    bool takePicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_picked = false;
};

class RecentValueEdit : public QWidget
{
    Q_OBJECT
    // The editor's value for whoever handles widgets generically (a grid's cell editors).
    Q_PROPERTY(QString text READ text WRITE setText USER true)
public:
    explicit RecentValueEdit(QWidget *parent = nullptr);

    void setList(const RecentList &list);
    const RecentList &list() const { return m_list; }

    QString text() const;
    // Shows `text` without accepting it.
    void setText(const QString &text);

    // RecentList::loadOrCreate into this editor.
    void loadFromFile(const QString &path);
    // RecentList::save of this editor's list (throws std::runtime_error).
    void saveToFile(const QString &path) const;

    void setListReadOnly(bool readOnly) { m_listReadOnly = readOnly; }
    bool isListReadOnly() const { return m_listReadOnly; }

    // What every way of accepting ends in.
    void acceptValue(const QString &value);

    RecentDropDown *comboBox() const { return m_combo; }
    QToolButton *ellipsisButton() const { return m_ellipsis; }

Q_SIGNALS:
    void valueAccepted(const QString &value);
    void ellipsisClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillDropDown();
    void forgetLastAccepted();

    RecentDropDown *m_combo = nullptr;
    QToolButton *m_ellipsis = nullptr;
    RecentList m_list;
    bool m_listReadOnly = false;
    // The text was typed into since it was last accepted or set.
    bool m_edited = false;
    // One key press can reach us along more than one path (the editor's
    // Enter, then the drop-down's own completion); the second one is the
    // same value again and is not announced twice.
    bool m_hasAccepted = false;
    QString m_lastAccepted;
};

} // namespace ui
