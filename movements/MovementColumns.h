#pragma once
// The columns of the movement grids (the movements page and the account
// movement window), and the captions of the three custom fields.

#include "Column.h"

#include <QVector>

namespace grid {
class DataGrid;
}

namespace movements {

inline const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00");
inline const QString kQuantityFormat = QStringLiteral(",0.0000 ;-,0.0000 ");
// Wide enough for dd.MM.yyyy in the program's font.
constexpr int kDateWidth = 84;

// The grid columns in their design layout. `withAccountTitle` adds the account's
// UNVANI after the place icon (a list of every account's movements); `withEditors`
// gives the cells their in-place editors (lists, recent values) and keeps the
// join's and the derived columns read-only.
QVector<grid::Column> movementColumns(bool withAccountTitle, bool withEditors = false);

// CARI_HAREKET_OZEL_ALAN_n (1-3) of the definitions record; empty when there is none.
QString customFieldCaption(int n);

// Sets the captions of the OZEL_KOD_1-3 columns from the definitions record.
void applyCustomFieldCaptions(grid::DataGrid *grid);

} // namespace movements
