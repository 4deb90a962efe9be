#include "RecentValueEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <utility>

namespace ui {

void RecentDropDown::showPopup()
{
    m_picked = false;
    QComboBox::showPopup();
}

void RecentDropDown::hidePopup()
{
    if (view()->isVisible())
        m_picked = true;
    QComboBox::hidePopup();
}

bool RecentDropDown::takePicked()
{
    return std::exchange(m_picked, false);
}

void RecentDropDown::keyPressEvent(QKeyEvent *event)
{
    m_picked = false;
    QComboBox::keyPressEvent(event);
}

void RecentDropDown::wheelEvent(QWheelEvent *event)
{
    m_picked = false;
    QComboBox::wheelEvent(event);
}

RecentValueEdit::RecentValueEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    m_combo = new RecentDropDown;
    m_combo->setObjectName(QStringLiteral("comboBox"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Typing completes inline from the list. The completer sits on the line
    // edit, not on the combo box, so that taking a completion does not swap
    // the typed text for the stored entry.
    auto *completer = new QCompleter(m_combo->model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    m_combo->lineEdit()->setCompleter(completer);
    layout->addWidget(m_combo, 1);

    m_ellipsis = new QToolButton;
    m_ellipsis->setObjectName(QStringLiteral("ellipsisButton"));
    m_ellipsis->setText(QStringLiteral("..."));
    m_ellipsis->setFocusPolicy(Qt::NoFocus);
    m_ellipsis->setFixedWidth(m_ellipsis->sizeHint().height());
    layout->addWidget(m_ellipsis);

    setFocusProxy(m_combo);

    QLineEdit *edit = m_combo->lineEdit();
    // On Enter and on leaving, the combo box would replace a text that
    // matches an entry in another letter case by that entry and report it as
    // picked; the editor takes the text as typed instead.
    edit->disconnect(SIGNAL(returnPressed()), m_combo, nullptr);
    edit->disconnect(SIGNAL(editingFinished()), m_combo, nullptr);
    connect(edit, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(edit, &QLineEdit::returnPressed, this, [this] { acceptValue(text()); });
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_combo->takePicked())
            acceptValue(m_combo->itemText(index));
        else
            m_edited = true; // stepped onto the entry with the arrow keys or the wheel
    });
    connect(m_ellipsis, &QToolButton::clicked, this, [this] {
        if (!m_listReadOnly)
            Q_EMIT ellipsisClicked();
    });
    m_combo->installEventFilter(this);
    edit->installEventFilter(this);
}

void RecentValueEdit::setList(const RecentList &list)
{
    m_list = list;
    forgetLastAccepted();
    fillDropDown();
}

QString RecentValueEdit::text() const
{
    return m_combo->currentText();
}

void RecentValueEdit::setText(const QString &text)
{
    m_combo->setEditText(text);
    m_edited = false;
    forgetLastAccepted();
}

void RecentValueEdit::loadFromFile(const QString &path)
{
    setList(RecentList::loadOrCreate(path));
}

void RecentValueEdit::saveToFile(const QString &path) const
{
    m_list.save(path);
}

void RecentValueEdit::acceptValue(const QString &value)
{

    if (!m_edited && m_hasAccepted && value == m_lastAccepted)
        return;
    m_edited = false;
    m_hasAccepted = true;
    m_lastAccepted = value;
    if (!m_listReadOnly && m_list.accept(value))
        fillDropDown();
    Q_EMIT valueAccepted(value);
}

void RecentValueEdit::fillDropDown()
{
    // Refilling resets the editor's text; what the user sees stays.
    const QString shown = text();
    m_combo->clear();
    m_combo->addItems(m_list.entries());
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(shown);
}

void RecentValueEdit::forgetLastAccepted()
{
    m_hasAccepted = false;
    m_lastAccepted.clear();
}

bool RecentValueEdit::eventFilter(QObject *watched, QEvent *event)
{

    if (event->type() == QEvent::FocusOut && m_edited) {
        // Opening the drop-down or switching to another program is not
        // leaving the editor.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            acceptValue(text());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
