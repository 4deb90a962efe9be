#pragma once

#include "FooterValues.h"

namespace grid {

class DatasetModel;

// The column summaries over the rows the model has (every row that passes
// the filter, once all are fetched): counts, and sums kept exact as
// decimals. A sum too large for a decimal shows as empty.
FooterValues computeSummaries(const DatasetModel &model);

// True when any column asks for a summary.
bool hasSummaries(const DatasetModel &model);

} // namespace grid
