#pragma once
// admin/: the administration windows (companies, users, company
// definitions) and the column chooser of the movement grids. Other subsystems
// open them through the entries declared here; they use data/ and platform/.

class QString;
class QWidget;

namespace data {
class EditorFormat;
}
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

// "Firma Bilgisi": the companies and their databases (TFrm_Firma_Tanimlari).
void openCompanies(QWidget *parent = nullptr);
// "Kullanıcılar": the users and the administrator flag (TFrm_Kullanici).
void openUsers(QWidget *parent = nullptr);
// "Tanımlar": the definitions record of the open company (TFrm_Tanimlar).
void openDefinitions(QWidget *parent = nullptr);

// Keeps a number column of `grid` in the shared format `format` (the money or
// quantity format of the data module): the column shows it now and follows
// every change of its decimals at once, for as long as the grid lives.
void followFormat(grid::DataGrid *grid, const QString &column, data::EditorFormat *format);

} // namespace admin
