#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace grid {

// The one way a column is found by name, wherever a name comes from (a
// window, a layout file, a filter): case is ignored by Unicode case folding,
// so "unvani" finds UNVANI, while the dotless "ı" stays a letter of its own
// and "unvanı" finds nothing.
inline QString fieldKey(const QString &field)
{
    return field.toCaseFolded();
}

// Where a column sits: the left and right bands stay put while the middle one scrolls sideways.
enum class Band { Left, Middle, Right };

enum class Summary { None, Count, Sum };

// One column as a window declares it. `field` names the dataset column and
// identifies the column in layouts, filters and footers; a column whose
// `computedValue` is set shows what that function gives for a dataset row
// instead (its field is then only a name).
struct Column
{
    Column() = default;
    Column(QString field, QString caption, int width = 100, Band band = Band::Middle, bool visible = true)
        : field(std::move(field)), caption(std::move(caption)), width(width), visible(visible), band(band)
    {
    }

    QString field;
    QString caption;
    int width = 100;
    bool visible = true;
    Band band = Band::Middle;
    // Empty: numbers right, everything else left.
    Qt::Alignment alignment = {};
    // Numbers: a format of ui::formatNumber, e.g. ",0.00 ;-,0.00 ". Time stamps: a QDateTime
    // format. Dates always show as dd.MM.yyyy.
    QString displayFormat;
    // The longest text the column typically shows ("(0532) 555 40 40" for a
    // phone, a whole code): a design width too narrow for it is widened on
    // first show. A stored layout still sets the widths the user chose.
    QString typicalText;
    bool filterable = true;
    // False for columns whose values depend on the order itself (a running balance).
    bool sortable = true;
    bool focusable = true;
    QColor textColor;
    // For state, side and notes columns: a picture and/or a text in place of the stored value.
    std::function<QIcon(const QVariant &)> iconProvider;
    std::function<QString(const QVariant &)> textProvider;
    std::function<QVariant(int datasetRow)> computedValue;
    Summary summary = Summary::None;
    QString summaryFormat;
    // The window's afterSummary puts an amount under the column: it is laid out
    // for the same largest amount as a footer sum.
    bool footerAmount = false;
    QString objectName;

    // --- in-place editing, for grids that allow it (DataGrid::setEditable); a
    // column that takes no focus is never edited.
    bool readOnly = false;
    // The values the cell offers in a drop-down that takes no typing (with the
    // iconProvider's pictures); the chosen text is stored as typed text would be.
    QStringList pickList;
    // A window's own editor for the column. Its text is read and written through
    // its user property, a `text` property, or invokable text()/setText().
    std::function<QWidget *(QWidget *parent)> editorFactory;
    // A check of typed text that reads as the field's type (a rate within 0-100,
    // no fraction where the field would round it away), given the value it reads
    // as and the text itself: the message that refuses it, or an empty text for
    // a value that may be stored.
    std::function<QString(const QVariant &value, const QString &typed)> validate;
};

} // namespace grid
