/*
 * Builds the shared pieces of the import windows and runs an import from a file to committed rows.
 * chooseSheetFile and previewFile pick a file and show it in a SheetPreview. makeColumnEdit and
 * showPickedColumns keep each column field's letters and the preview's bold captions in step.
 * runImport reads the worksheet, calls importRows and reports the outcome. One ImportProgressBox
 * serves both phases: its read callback and its import callback drive the same dialog and poll its
 * Vazgeç, and the two static hooks let tests answer in place of the open dialog and the cancel
 * button.
 */
#include "SheetImportUi.h"

#include "platform/ui/ExportFile.h"

#include "platform/db/DbError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ExportFile.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QProgressDialog>

#include <optional>

namespace sheet {

// Empty unless set; chooseSheetFile asks it before building any dialog.
std::function<QString(QWidget *parent)> openFileChooser;
// Asked by the import callback at each step, before the dialog's own cancel flag; the read
// callback does not ask it.
std::function<bool(int done, int total)> ImportProgressBox::cancelHook;

QString chooseSheetFile(QWidget *parent)
{
    // With the hook set, no dialog is built and the remembered folder is neither read nor written.
    if (openFileChooser)
        return openFileChooser(parent);
    // Spreadsheets to import are looked for where the last one was.
    const QString kind = QStringLiteral("tablo");
    QFileDialog dialog(parent, QStringLiteral("Aç"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // openFilter joins its entries with ";;", so splitting gives one filter per file type, the
    // all-types entry first.
    dialog.setNameFilters(openFilter().split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setDirectory(ui::startFolder(kind));
    // A rejected dialog, or one with no selection, gives "", the same answer as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Only an accepted choice updates the remembered folder; a cancel leaves it as it was.
    ui::rememberFolder(kind, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

SheetPreview::SheetPreview(QWidget *parent) : QTableWidget(parent)
{
    // The preview only shows: its cells can be neither edited nor selected.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    // Rows are a few pixels taller than one text line, since showSheet keeps each cell's text to
    // one line.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultSectionSize(90);
}

void SheetPreview::showSheet(const Worksheet &sheet, int rows, int columns)
{
    // At most `rows` rows and `columns` columns, so by default a sheet 40 columns wide shows only
    // A to Z; a sheet reporting no columns still gets one, so the header exists.
    const int rowCount = std::min(rows, sheet.rowCount());
    const int columnCount = std::min(columns, std::max(sheet.columnCount(), 1));
    // clear() drops the previous file's items and captions before the new size is set.
    clear();
    setRowCount(rowCount);
    setColumnCount(columnCount);
    QStringList captions;
    for (int c = 1; c <= columnCount; ++c)
        captions << QStringLiteral("%1 / %2").arg(columnLetters(c)).arg(c);
    setHorizontalHeaderLabels(captions);
    QStringList rowNumbers;
    for (int r = 1; r <= rowCount; ++r) {
        rowNumbers << QString::number(r);
        for (int c = 1; c <= columnCount; ++c) {
            QString text = sheet.cell(r, c);
            // Empty cells get no item at all.
            if (text.isEmpty())
                continue;
            // A line break would make a row taller than the fixed section size, so it becomes a
            // space.
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The cell shows at most 200 characters and its tooltip at most 1000, however long the
            // text.
            auto *item = new QTableWidgetItem(text.left(200));
            item->setToolTip(text.left(1000));
            setItem(r - 1, c - 1, item);
        }
    }
    setVerticalHeaderLabels(rowNumbers);
}

void SheetPreview::markColumns(const QVector<int> &columns)
{
    // Every caption is set, bold or not, so a column no longer picked loses its earlier bold.
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *caption = horizontalHeaderItem(c);
        if (!caption)
            continue;
        QFont font = caption->font();
        // `columns` counts from 1, like the column fields, while header sections count from 0:
        // section 0 is column 1.
        font.setBold(columns.contains(c + 1));
        caption->setFont(font);
    }
}

ImportProgressBox::ImportProgressBox(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("Vazgeç"), 0, 100, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    // The box blocks its parent window, and it stays hidden unless the work lasts longer than 400
    // ms.
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    // It neither closes nor resets when the value reaches the maximum, so the box outlives the end
    // of reading and is reused for storing rows.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ImportProgressBox::~ImportProgressBox() = default;

ImportProgress ImportProgressBox::callback()
{
    return [this](int done, int total) {
        // A total of 0 still gives a maximum of 1, so the range never collapses to 0..0.
        m_dialog->setMaximum(std::max(total, 1));
        m_dialog->setValue(done);
        // Up to 20 ms of event handling per step lets the box paint and lets a click on Vazgeç
        // register while the work runs on this thread.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The test hook answers first; true from it stops the import even though the button was
        // not pressed.
        if (cancelHook && cancelHook(done, total))
            return false;
        return !m_dialog->wasCanceled();
    };
}

ReadProgress ImportProgressBox::readCallback()
{
    return [this](qint64 done, qint64 total) {
        m_dialog->setMaximum(1000);
        // Reading is shown in thousandths, whatever the file's size: 5,000,000 of 20,000,000 gives
        // 250. The product is taken in qint64, so large byte counts cannot overflow, and an
        // unknown total (0) leaves the bar at 0.
        m_dialog->setValue(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !m_dialog->wasCanceled();
    };
}

void ImportProgressBox::setLabel(const QString &label)
{
    m_dialog->setLabelText(label);
}

SheetFileRow makeFileRow()
{
    SheetFileRow row;
    // The widgets and the layout are made without a parent; they come to belong to the widget the
    // caller later places `layout` in.
    row.file = new QLineEdit;
    row.file->setObjectName(QStringLiteral("Dosya"));
    // The path is set by previewFile after a file reads, never typed.
    row.file->setReadOnly(true);
    row.file->setPlaceholderText(QStringLiteral("Kolonları görmek için bir dosya seçiniz."));
    row.choose = new QPushButton(QStringLiteral("Dosya Seç..."));
    row.choose->setObjectName(QStringLiteral("DosyaSec"));
    row.layout = new QHBoxLayout;
    row.layout->addWidget(new QLabel(QStringLiteral("Dosya :")));
    row.layout->addWidget(row.file, 1);
    row.layout->addWidget(row.choose);
    return row;
}

QSpinBox *makeColumnEdit(int number, int minimum, int initial, QLabel **letter)
{
    auto *edit = new QSpinBox;
    edit->setObjectName(QStringLiteral("cxSpinEdit%1").arg(number));
    // `minimum` decides whether the field can leave a column out, since showPickedColumns treats
    // any value below 1 as none.
    edit->setRange(minimum, Worksheet::kMaxColumns);
    edit->setValue(initial);
    *letter = new QLabel;
    (*letter)->setObjectName(QStringLiteral("Harf%1").arg(number));
    (*letter)->setMinimumWidth(34);
    return edit;
}

QSpinBox *makeRowEdit(const QString &name)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(1, Worksheet::kMaxRows);
    box->setValue(1);
    return box;
}

bool previewFile(const QString &path, SheetPreview *preview, QLineEdit *file, QString *chosen, QWidget *parent)
{
    try {
        // The busy cursor lives only inside the try block, so it is gone before the catch shows
        // its error box.
        ui::BusyCursor busy;
        const Worksheet ws = readWorksheet(path);
        preview->showSheet(ws);
    } catch (const ReadError &e) {
        // A failed read leaves nothing of the earlier file: the preview is emptied to no rows or
        // columns, and the shown and chosen paths are cleared.
        preview->clear();
        preview->setRowCount(0);
        preview->setColumnCount(0);
        file->clear();
        chosen->clear();
        ui::showError(e.sentence(), e.detail(), parent);
        return false;
    }
    *chosen = path;
    file->setText(QDir::toNativeSeparators(path));
    return true;
}

void showPickedColumns(const QVector<QSpinBox *> &edits, const QVector<QLabel *> &letters, SheetPreview *preview)
{
    QVector<int> picked;
    // letters.at(i) belongs to edits.at(i), so `letters` must hold at least as many labels as
    // `edits`.
    for (int i = 0; i < edits.size(); ++i) {
        const int column = edits.at(i)->value();
        letters.at(i)->setText(column > 0 ? columnLetters(column) : QString());
        if (column > 0)
            picked << column;
    }
    preview->markColumns(picked);
}

bool runImport(const QString &path, const ImportPlan &plan, db::Transaction *transaction, const ImportTexts &texts,
               QWidget *parent, const std::function<void()> &beforeImport)
{
    // The hourglass and the progress box go before any message shows.
    std::optional<ui::BusyCursor> busy(std::in_place);
    auto progress = std::make_unique<ImportProgressBox>(parent, QStringLiteral("Dosya okunuyor..."));
    // finish ends the progress box, then the cursor. Every return below calls it before showing a
    // message, and since both are owned objects, an unexpected exception also ends them.
    const auto finish = [&] {
        progress.reset();
        busy.reset();
    };
    const auto tellStopped = [&] {
        ui::showMessage(texts.stopped, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
    };
    Worksheet ws;
    try {
        // The read callback polls Vazgeç; a cancel arrives as ReadCancelled, apart from any
        // ReadError.
        ws = readWorksheet(path, progress->readCallback());
    } catch (const ReadCancelled &) {
        finish();
        tellStopped();
        return false;
    } catch (const ReadError &e) {
        finish();
        ui::showError(e.sentence(), e.detail(), parent);
        return false;
    }
    // The same box goes on into the storing phase under its new label.
    progress->setLabel(texts.importing);

    ImportOutcome outcome;
    try {
        // beforeImport runs inside the same try, so a db::DbError from it is reported with
        // texts.failed, like one from importRows, and importRows is then never reached.
        if (beforeImport)
            beforeImport();
        // With commit true, the rows are committed here; after any catch below, nothing of the
        // import remains.
        outcome = importRows(ws, plan, transaction, true, progress->callback());
    } catch (const ImportRowError &e) {
        finish();
        // The row's own sentence comes first, then texts.refused after a blank line.
        ui::showMessage(e.sentence() + QStringLiteral("\n\n") + texts.refused, QStringLiteral("Uyarı"),
                        ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
        return false;
    } catch (const db::DbError &e) {
        finish();
        ui::showError(texts.failed, e, parent);
        return false;
    }
    // A cancel from the callback is not an exception: importRows returns with `cancelled` set and
    // nothing added.
    if (outcome.cancelled) {
        finish();
        tellStopped();
        return false;
    }

    // E.g. 120 rows added and 3 skipped give the completion line, then texts.added with 120 as %1,
    // then texts.skippedEmpty with 3.
    QString text = QStringLiteral("Aktarım İşlemi Tamamlandı.\n\n") + texts.added.arg(outcome.added);
    if (outcome.skippedEmpty > 0)
        text += texts.skippedEmpty.arg(outcome.skippedEmpty);
    if (outcome.existingCodes > 0)
        text += texts.existing.arg(outcome.existingCodes).arg(outcome.existingSamples.join(QStringLiteral(", ")));
    // The box and the cursor go before the closing message, as on every other path.
    finish();
    ui::showMessage(text, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, parent);
    return true;
}

} // namespace sheet
