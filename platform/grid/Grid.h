#pragma once
// The banded data grid that shows every list of the program: a dataset's
// rows under columns in a fixed left band, a scrolling middle band and a
// fixed right band, with a filter row that filters the dataset itself,
// footer counts and exact sums, sorting by header clicks, incremental
// search, a column layout stored in a file, a box to show and hide columns,
// export to .xls/.xlsx and, where a window allows it, editing cells in place.
// DataGrid puts the parts together: the model over the dataset
// (DatasetModel, CellFormat, RowSorter), the band views and headers, the
// cell editors (CellEditing, CellText), the row indicator, the filter row,
// the footer, the layout maps and the export table. This folder may use Qt
// Widgets, platform/db (datasets and values), platform/ui (number and date
// formats, layout files, message boxes) and platform/sheet (spreadsheet
// writing); it knows nothing of the program's tables or windows.

#include "Column.h"
#include "ColumnCustomizationBox.h"
#include "DataGrid.h"
#include "DatasetModel.h"
#include "FooterValues.h"
#include "GridExport.h"
#include "LayoutMap.h"
