#pragma once
// admin/: the administration windows (companies, users, definitions as they
// come) and the column chooser of the movement grids. Other subsystems open
// them through the entries declared here; they use data/ and platform/.

class QWidget;

namespace grid {
class DataGrid;
}

namespace admin {

// Which movement grid the column chooser works on: set by the caller just before
// opening it, back to None when it closes.
enum class ColumnChooserTarget { None = 0, AccountMovements = 1, MovementsPage = 2 };
extern ColumnChooserTarget columnChooserTarget;

// The grids that can be targets register themselves when they are built.
void registerColumnChooserGrid(ColumnChooserTarget target, grid::DataGrid *grid);

// "Kolon Gizle/Göster": sets the target, shows the chooser modally and frees it.
void openColumnChooser(ColumnChooserTarget target, QWidget *parent = nullptr);

} // namespace admin
