#include "CellEditing.h"

#include "CellText.h"
#include "DatasetModel.h"
#include "DbError.h"
#include "MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>

namespace grid {

namespace {

// The editor's text when it opened, to tell an untouched editor from a changed one.
constexpr char kStartText[] = "gridStartText";
// Marks the widgets inside an editor that this delegate watches.
constexpr char kInnerWidget[] = "gridInnerEditorWidget";

bool isWithin(const QWidget *outer, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == outer)
            return true;
    }
    return false;
}

} // namespace

CellDelegate::CellDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &CellDelegate::focusMoved);
    // Closing starts here, before the view hands the focus back to itself.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) {
        if (editor == m_editor)
            m_editor = nullptr;
    });
}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    if (!model || !model->isCellEditable(index.column()))
        return nullptr;
    const Column &column = model->column(index.column());
    const FieldType type = model->fieldType(index.column());
    QWidget *editor = column.editorFactory       ? column.editorFactory(parent)
                      : !column.pickList.isEmpty() ? pickListEditor(parent, column, type)
                                                   : fieldEditor(parent, type);
    if (!editor)
        return nullptr;
    if (editor->parentWidget() != parent)
        editor->setParent(parent);
    editor->setAutoFillBackground(true);
    watchInnerWidgets(editor);
    m_editor = editor;
    return editor;
}

QWidget *CellDelegate::pickListEditor(QWidget *parent, const Column &column, const FieldType &type)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(false);
    for (const QString &item : column.pickList) {
        const QIcon icon = column.iconProvider ? column.iconProvider(valueFromText(item, type).value) : QIcon();
        combo->addItem(icon, item);
    }
    combo->setMaxVisibleItems(std::max(10, int(column.pickList.size())));
    combo->setCurrentIndex(-1); // a value not in the list shows as nothing chosen
    return combo;
}

QWidget *CellDelegate::fieldEditor(QWidget *parent, const FieldType &type)
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    switch (type.kind) {
    case FieldKind::Text:
        if (type.maxLength > 0)
            edit->setMaxLength(type.maxLength);
        break;
    case FieldKind::Date:
        // Digits that may be left out: a blank mask is an empty date.
        edit->setInputMask(QStringLiteral("00.00.0000;_"));
        break;
    case FieldKind::DateTime:
        edit->setInputMask(QStringLiteral("00.00.0000 00:00:00;_"));
        break;
    case FieldKind::Integer:
    case FieldKind::Decimal:
    case FieldKind::Real:
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case FieldKind::Other:
        break;
    }
    return edit;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    if (!model) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    setEditorText(editor, editText(model->rawValue(index.row(), index.column()), model->fieldType(index.column())));
    editor->setProperty(kStartText, editorText(editor));
    // Typing replaces the value, in an editable combo box as in a line edit.
    QWidget *focus = editor;
    while (focus->focusProxy())
        focus = focus->focusProxy();
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *datasetModel = qobject_cast<DatasetModel *>(model);
    if (!datasetModel) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString text = editorText(editor);
    if (text == editor->property(kStartText).toString())
        return;
    const TypedValue typed = valueFromText(text, datasetModel->fieldType(index.column()));
    if (!typed.ok()) {
        ui::showMessage(typed.error, QStringLiteral("Uyarı"), ui::MsgIcon::Warning);
        return;
    }
    if (const Column &column = datasetModel->column(index.column()); column.validate) {
        if (const QString refused = column.validate(typed.value, text); !refused.isEmpty()) {
            ui::showMessage(refused, QStringLiteral("Uyarı"), ui::MsgIcon::Warning);
            return;
        }
    }
    try {
        datasetModel->setData(index, typed.value, Qt::EditRole);
    } catch (const db::DbError &error) {
        ui::showError(error);
    }
}

void CellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == m_editor)
        m_editor = nullptr;
    const auto inner = editor->findChildren<QWidget *>();
    for (QWidget *w : inner)
        w->removeEventFilter(const_cast<CellDelegate *>(this));
    QStyledItemDelegate::destroyEditor(editor, index);
}

QString CellDelegate::editorText(const QWidget *editor)
{
    const QMetaObject *meta = editor->metaObject();
    if (const QMetaProperty user = meta->userProperty(); user.isValid())
        return user.read(editor).toString();
    if (const int i = meta->indexOfProperty("text"); i >= 0)
        return meta->property(i).read(editor).toString();
    QString text;
    if (meta->indexOfMethod("text()") >= 0)
        QMetaObject::invokeMethod(const_cast<QWidget *>(editor), "text", Qt::DirectConnection, Q_RETURN_ARG(QString, text));
    return text;
}

void CellDelegate::setEditorText(QWidget *editor, const QString &text)
{
    const QMetaObject *meta = editor->metaObject();
    if (const QMetaProperty user = meta->userProperty(); user.isValid() && user.isWritable()) {
        user.write(editor, text);
        return;
    }
    if (const int i = meta->indexOfProperty("text"); i >= 0 && meta->property(i).isWritable()) {
        meta->property(i).write(editor, text);
        return;
    }
    if (meta->indexOfMethod("setText(QString)") >= 0)
        QMetaObject::invokeMethod(editor, "setText", Qt::DirectConnection, Q_ARG(QString, text));
}

// An editor made of several widgets gets its keys in an inner one, which the
// view's own filter on the editor does not see.
void CellDelegate::watchInnerWidgets(QWidget *editor) const
{
    const auto inner = editor->findChildren<QWidget *>();
    for (QWidget *w : inner) {
        if (w->window() == editor->window()) { // not the drop-down of a combo box
            w->setProperty(kInnerWidget, true);
            w->installEventFilter(const_cast<CellDelegate *>(this));
        }
    }
}

bool CellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The view's handling of editor events is for the editor itself only.
    if (watched->property(kInnerWidget).toBool()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        return m_editor && isWithin(m_editor, widget) && event->type() == QEvent::KeyPress
            && innerKey(m_editor, static_cast<QKeyEvent *>(event));
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// Tab ends an editor of several widgets as it ends a line edit: an inner
// widget would take it to move the focus. Enter and Escape, which inner
// widgets leave alone, reach the editor itself and the view's own handling.
bool CellDelegate::innerKey(QWidget *editor, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        return false;
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, event->key() == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem
                                                           : QAbstractItemDelegate::EditPreviousItem);
    return true;
}

// Leaving an editor of several widgets commits it, as leaving a line edit does.
void CellDelegate::focusMoved(QWidget *old, QWidget *now)
{
    QPointer<QWidget> editor(m_editor);
    // A hidden editor is being closed already (hiding it moved the focus).
    if (!editor || !editor->isVisible() || !old || old == editor || !now || !isWithin(editor, old) || isWithin(editor, now))
        return;
    Q_EMIT commitData(editor);
    if (editor)
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace grid
