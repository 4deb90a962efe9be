#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace grid {

class DatasetModel;
struct Column;
struct FieldType;

// Opens, fills and reads the editors of one band's cells: a drop-down that
// takes no typing for a column with a pick list, the column's own editor when
// it brings one, and otherwise a line edit that fits the field (text up to the
// field's length, dates in a dd.MM.yyyy mask that may be left blank, numbers
// right-aligned with the field's decimals). The editor's text becomes the
// field's value as CellText reads it; text that does not read is refused with
// a message and the value stays as it was. An editor closed with its text
// untouched writes nothing.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CellDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // The editor open now, or null.
    QWidget *openEditor() const { return m_editor; }

    // Any editor's text: its user property, else a `text` property, else invokable text()/setText().
    static QString editorText(const QWidget *editor);
    static void setEditorText(QWidget *editor, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QWidget *pickListEditor(QWidget *parent, const Column &column, const FieldType &type);
    static QWidget *fieldEditor(QWidget *parent, const FieldType &type);
    void watchInnerWidgets(QWidget *editor) const;
    bool innerKey(QWidget *editor, QKeyEvent *event);
    void focusMoved(QWidget *old, QWidget *now);

    mutable QPointer<QWidget> m_editor;
};

} // namespace grid
