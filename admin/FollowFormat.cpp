/*
 * Applies the shared format's display format to the column now, then again on every change signal
 * from the format, for as long as the grid lives.
 */
#include "Admin.h"

#include "DataGrid.h"
#include "EditorFormat.h"

#include <QPointer>

void admin::followFormat(grid::DataGrid *grid, const QString &column, data::EditorFormat *format)
{
    grid->setColumnFormat(column, format->displayFormat());
    QPointer<data::EditorFormat> source(format);
    QObject::connect(format, &data::EditorFormat::changed, grid, [grid, column, source] {
        if (source)
            grid->setColumnFormat(column, source->displayFormat());
    });
}
