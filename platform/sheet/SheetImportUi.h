#pragma once
// What the import windows share on screen: the open dialog offering every
// readable type (.xls first), a preview of the sheet's first rows under column
// letters and numbers, and a progress box with "Vazgeç" for long imports.

#include "SheetImport.h"

#include <QTableWidget>

#include <functional>
#include <memory>

class QProgressDialog;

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

} // namespace sheet
