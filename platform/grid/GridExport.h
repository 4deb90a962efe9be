#pragma once

#include "Sheet.h"

#include <QVector>

namespace grid {

class DatasetModel;

// A grid's rows as a spreadsheet table: the given columns (the visible ones,
// in their order on screen) with their captions, every row the model holds
// in display order, numbers and dates as typed values.
sheet::Table buildSheetTable(const DatasetModel &model, const QVector<int> &columns);

// The spreadsheet's number format for one of the program's display formats,
// e.g. ",0.00 ;-,0.00 " gives "#,##0.00"; empty for no format.
QString spreadsheetNumberFormat(const QString &displayFormat);

} // namespace grid
