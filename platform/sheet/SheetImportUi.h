#pragma once
// What the import windows share on screen: the open dialog offering every
// readable type (.xls first), a preview of the sheet's first rows under column
// letters and numbers, and a progress box with "Vazgeç" for long imports.

#include "SheetImport.h"

#include <QTableWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QSpinBox;

namespace sheet {

// When set (by tests), answers the open dialog in its place: the chosen path, or "" for a cancel.
extern std::function<QString(QWidget *parent)> openFileChooser;
// The open dialog: "" when the user cancels.
QString chooseSheetFile(QWidget *parent);

// The first rows of a sheet, with "A / 1", "B / 2" over the columns and the sheet's row numbers on the left.
class SheetPreview : public QTableWidget
{
    Q_OBJECT
public:
    explicit SheetPreview(QWidget *parent = nullptr);
    void showSheet(const Worksheet &sheet, int rows = 25, int columns = 26);
    // Marks the columns the user picked (their captions in bold).
    void markColumns(const QVector<int> &columns);
};

// A progress box for reading the file and for importRows, shown after a moment; its
// "Vazgeç" stops the reading or cancels the import.
class ImportProgressBox
{
public:
    ImportProgressBox(QWidget *parent, const QString &label);
    ~ImportProgressBox();
    ImportProgressBox(const ImportProgressBox &) = delete;
    ImportProgressBox &operator=(const ImportProgressBox &) = delete;
    ImportProgress callback();
    ReadProgress readCallback();
    void setLabel(const QString &label);

    // When set (by tests), asked at each step instead of the box's button: true cancels.
    static std::function<bool(int done, int total)> cancelHook;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// The row above a preview: "Dosya :", the chosen file (read only, named
// "Dosya") and "Dosya Seç..." (named "DosyaSec").
struct SheetFileRow
{
    QLineEdit *file;
    QPushButton *choose;
    QHBoxLayout *layout;
};
SheetFileRow makeFileRow();

// A column number field (objects cxSpinEditN and HarfN) and the label that
// shows its column's letters.
QSpinBox *makeColumnEdit(int number, int minimum, int initial, QLabel **letter);
// A row number field, 1 to the last row a sheet may have.
QSpinBox *makeRowEdit(const QString &name);

// Reads the file into the preview, names it in `file` and keeps it in `chosen`.
// When it does not read, the preview, `file` and `chosen` are emptied and the
// reason is shown; false then.
bool previewFile(const QString &path, SheetPreview *preview, QLineEdit *file, QString *chosen, QWidget *parent);
// Shows each column field's letters beside it (none for a column left out,
// below 1) and marks the picked columns in the preview.
void showPickedColumns(const QVector<QSpinBox *> &edits, const QVector<QLabel *> &letters, SheetPreview *preview);

// What an import window says, in its own words.
struct ImportTexts
{
    QString stopped;      // the import was cancelled, nothing added
    QString importing;    // the progress label while rows are stored
    QString refused;      // after a row's reason: nothing added
    QString failed;       // the database refused: nothing added
    QString added;        // "%1 ... eklendi."
    QString skippedEmpty; // "\n... %1 satır atlandı."
    QString existing;     // "\n%1 ... zaten kayıtlıydı (%2); ..."
};

// Reads the file and imports its rows by the plan, all or nothing, committing
// `transaction`; the progress box (with "Vazgeç") stands meanwhile and every
// outcome is told. `beforeImport` runs first, its database errors told as the
// import's. True when the rows were imported.
bool runImport(const QString &path, const ImportPlan &plan, db::Transaction *transaction, const ImportTexts &texts,
               QWidget *parent, const std::function<void()> &beforeImport = {});

} // namespace sheet
