/*
 * Creates one QLineEdit per filterable column inside that column's header viewport and turns their
 * texts into a dataset row filter. addColumn creates the entries, and layoutEditors has to be
 * called after header geometry changes to place them over their sections. Each text change emits
 * changed(), except inside clear(), which sets m_clearing so that the whole pass emits once.
 * predicate() copies the current texts into a closure that folds each row's displayed text the
 * Turkish way and requires every typed text to occur in it.
 */
#include "FilterRow.h"

#include "DatasetModel.h"
#include "GridHeader.h"
#include "Values.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace grid {

FilterRow::FilterRow(DatasetModel *model, QObject *parent) : QObject(parent), m_model(model) {}

FilterRow::~FilterRow()
{
    // Entries are owned by header viewports; a QPointer whose entry already went with its header
    // reads null, and deleting null does nothing.
    for (const auto &edit : std::as_const(m_editors))
        delete edit.data();
}

int FilterRow::rowHeight() const
{
    // A throwaway line edit measures the height an entry needs in the current style and font.
    QLineEdit probe;
    return probe.sizeHint().height();
}

void FilterRow::addColumn(int column, GridHeader *header)
{
    auto *edit = new QLineEdit(header->viewport());
    edit->setObjectName(QStringLiteral("filter_") + m_model->column(column).field);
    edit->setFrame(false);
    edit->setClearButtonEnabled(false);
    edit->setPlaceholderText(QString());
    // Typed where the column's values stand: amounts from the right.
    edit->setAlignment(Qt::Alignment(m_model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt()));
    edit->installEventFilter(this);
    // Texts set through setText also emit changed(); only clear() stays silent.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!m_clearing)
            Q_EMIT changed();
    });
    m_editors.insert(column, edit);
    m_headers.insert(column, header);
    // A new entry follows the current visibility; its position comes from layoutEditors.
    edit->setVisible(m_visible);
}

void FilterRow::setVisible(bool visible)
{
    m_visible = visible;
    layoutEditors();
}

QLineEdit *FilterRow::editor(int column) const
{
    return m_editors.value(column);
}

QString FilterRow::text(int column) const
{
    QLineEdit *e = m_editors.value(column);
    return e ? e->text() : QString();
}

void FilterRow::setText(int column, const QString &text)
{
    if (QLineEdit *e = m_editors.value(column))
        e->setText(text);
}

bool FilterRow::isEmpty() const
{
    for (const auto &e : m_editors) {
        if (e && !e->text().isEmpty())
            return false;
    }
    return true;
}

void FilterRow::clear()
{
    // Whether anything was typed is checked before clearing, so clearing entries that are already
    // empty emits nothing.
    const bool hadText = !isEmpty();
    m_clearing = true;
    for (const auto &e : std::as_const(m_editors)) {
        if (e)
            e->clear();
    }
    m_clearing = false;
    if (hadText)
        Q_EMIT changed();
}

namespace {

// One letter as db::values::turkishFold folds it (I to ı, İ to i, else lower case).
inline QChar foldLetter(QChar c)
{
    if (c == u'İ')
        return u'i';
    if (c == u'I')
        return u'ı';
    return c.toLower();
}

// Whether `text`, folded, holds `folded` (folded already): the same answer as
// turkishFold(text).contains(folded), without making the folded copy, since a
// filter asks it of every row on every keystroke. Letter by letter lower case
// is the whole text's lower case but for İ (folded above) and letters outside
// the basic plane, which are left to the copy.
bool containsFolded(const QString &text, const QString &folded)
{
    const qsizetype n = text.size();
    const qsizetype m = folded.size();
    if (m == 0)
        return true;
    const QChar *t = text.constData();
    const QChar *f = folded.constData();
    // Every start position is tried letter by letter, at most n·m comparisons and no allocation.
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && foldLetter(t[i + j]) == f[j])
            ++j;
        if (j == m)
            return true;
    }
    // Only after a miss: text with surrogate pairs is checked again on a fully folded copy, since
    // foldLetter works on single QChars.
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i].isSurrogate())
            return db::values::turkishFold(text).contains(folded);
    }
    return false;
}

} // namespace

db::Dataset::RowFilter FilterRow::predicate() const
{
    struct Condition
    {
        int field;
        CellFormat format;
        QString folded;
    };
    QVector<Condition> conditions;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        const QString text = it.value() ? it.value()->text() : QString();
        const int field = m_model->fieldIndex(it.key());
        // Empty entries and columns without a dataset field (computed or unknown) add no
        // condition.
        if (text.isEmpty() || field < 0)
            continue;
        // The typed text is folded once here, so each row only has to fold its own text.
        conditions.append({field, m_model->cellFormat(it.key()), db::values::turkishFold(text)});
    }
    // nullptr means no filter at all, rather than one that accepts every row.
    if (conditions.isEmpty())
        return nullptr;
    // Copies only: the dataset may keep the condition longer than this row lives.
    return [conditions](const db::RowView &row) {
        for (const auto &c : conditions) {
            // The value is formatted with the column's CellFormat first, so the match is against
            // the text the grid shows, not the raw value.
            if (!containsFolded(c.format.text(row.value(c.field)), c.folded))
                return false;
        }
        return true;
    };
}

void FilterRow::layoutEditors()
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QLineEdit *edit = it.value();
        GridHeader *header = m_headers.value(it.key());
        if (!edit)
            continue;
        const int column = it.key();
        // An entry is hidden when the row is hidden, its header is gone, its section is hidden or
        // the header reserves no filter height.
        const bool shown = m_visible && header && !header->isSectionHidden(column) && header->filterHeight() > 0;
        edit->setVisible(shown);
        if (!shown)
            continue;
        const int x = header->sectionViewportPosition(column);
        // Entries fill the bottom filterHeight pixels of the header, inset by one pixel on each
        // side so the section borders stay visible.
        const int top = header->height() - header->filterHeight();
        edit->setGeometry(x + 1, top + 1, header->sectionSize(column) - 2, header->filterHeight() - 2);
    }
}

bool FilterRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Down is consumed so that the entry never handles it.
        if (key->key() == Qt::Key_Down) {
            Q_EMIT leaveDown();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            auto *edit = qobject_cast<QLineEdit *>(watched);
            // Escape is consumed only when it clears text; in an empty entry it goes on to the
            // usual handling.
            if (edit && !edit->text().isEmpty()) {
                edit->clear();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace grid
