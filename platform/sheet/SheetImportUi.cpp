#include "SheetImportUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QProgressDialog>

namespace sheet {

std::function<QString(QWidget *parent)> openFileChooser;
std::function<bool(int done, int total)> ImportProgressBox::cancelHook;

QString chooseSheetFile(QWidget *parent)
{
    if (openFileChooser)
        return openFileChooser(parent);
    QFileDialog dialog(parent, QStringLiteral("Aç"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(openFilter().split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

SheetPreview::SheetPreview(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultSectionSize(90);
}

void SheetPreview::showSheet(const Worksheet &sheet, int rows, int columns)
{
    const int rowCount = std::min(rows, sheet.rowCount());
    const int columnCount = std::min(columns, std::max(sheet.columnCount(), 1));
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
            if (text.isEmpty())
                continue;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            auto *item = new QTableWidgetItem(text.left(200));
            item->setToolTip(text.left(1000));
            setItem(r - 1, c - 1, item);
        }
    }
    setVerticalHeaderLabels(rowNumbers);
}

void SheetPreview::markColumns(const QVector<int> &columns)
{
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *caption = horizontalHeaderItem(c);
        if (!caption)
            continue;
        QFont font = caption->font();
        font.setBold(columns.contains(c + 1));
        caption->setFont(font);
    }
}

ImportProgressBox::ImportProgressBox(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("Vazgeç"), 0, 100, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ImportProgressBox::~ImportProgressBox() = default;

ImportProgress ImportProgressBox::callback()
{
    return [this](int done, int total) {
        m_dialog->setMaximum(std::max(total, 1));
        m_dialog->setValue(done);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (cancelHook && cancelHook(done, total))
            return false;
        return !m_dialog->wasCanceled();
    };
}

ReadProgress ImportProgressBox::readCallback()
{
    return [this](qint64 done, qint64 total) {
        m_dialog->setMaximum(1000);
        m_dialog->setValue(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !m_dialog->wasCanceled();
    };
}

void ImportProgressBox::setLabel(const QString &label)
{
    m_dialog->setLabelText(label);
}

} // namespace sheet
