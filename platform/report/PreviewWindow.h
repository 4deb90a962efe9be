#pragma once
// The modal preview of a prepared report: one page at a time at a zoom,
// with page navigation, printing through the print dialog, export ("Dışa
// Aktar": PDF, HTML, RTF, XLS, XLSX, CSV, PNG, BMP, JPEG, TIFF, text), a find
// box ("Bul") that walks the texts of every page, Turkish letter case ignored,
// the report saved to a file and opened again ("Dosya": "Kaydet", "Aç"), the page setup
// ("Sayfa Ayarları") and an outline of the rows a template names ("Ana Hatlar").
//
// Keys: PgUp/PgDn a page, Home/End the first and last page, Ctrl+F the find
// box, F3 / Shift+F3 (or Enter in the box) the next / previous find, Esc closes.

#include "PreparedReport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace report {

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class ExportFormat { Pdf, Html, Rtf, Xls, Xlsx, Csv, Png, Bmp, Jpeg, Tiff, Text };

    // Asks for the file an export writes, given the save dialog's filter
    // (e.g. "CSV dosyası (*.csv)"); an empty answer cancels. Unset: the save
    // dialog. Tests set it to choose the path themselves.
    static inline std::function<QString(const QString &filter)> exportFileChooser;

    // Asks for the prepared report file "Aç" reads; empty cancels. Unset: the open dialog.
    static inline std::function<QString(const QString &filter)> openFileChooser;

    // Opens the designer on the template of the report shown and, when it
    // closes, gives the report prepared anew (no value keeps the pages shown).
    using Redesign = std::function<std::optional<PreparedReport>(QWidget *parent)>;
    // Prepares the report anew with another page setup (no value keeps the pages shown).
    using Reprepare = std::function<std::optional<PreparedReport>(const PageSetup &setup, QWidget *parent)>;

    explicit PreviewWindow(PreparedReport report, QWidget *parent = nullptr);

    // Shows the report modally; returns when the window closes. With a
    // redesign the window offers "Tasarla".
    static void run(PreparedReport report, QWidget *parent = nullptr, Redesign redesign = {});

    void setRedesign(Redesign redesign);
    // With a way to prepare the report anew the window offers "Sayfa Ayarları", starting from `current`.
    void setPageSetup(const PageSetup &current, Reprepare reprepare);
    // Shows other pages in place of the report's, on the same page number where there is one.
    void setReport(PreparedReport report);

    // While the report is still being prepared the window takes its pages one
    // by one as they are laid out (the first is shown at once); a page count
    // the pages print shows as "…" until the last page is there. Printing,
    // export, find and "Tasarla" wait for finishPreparing(), which puts the
    // finished report in place. Closing the window meanwhile asks the
    // preparation to stop (stopRequested()).
    void startPreparing();
    void addPreparedPage(const PreparedPage &page);
    void finishPreparing(PreparedReport report);
    bool isPreparing() const { return m_preparing; }
    bool stopRequested() const { return m_stopRequested; }
    void done(int result) override;

    const PreparedReport &report() const { return m_report; }
    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    double zoom() const { return m_zoom; }
    QSize pageImageSize() const;

    void setPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();

    // The pages from `from` to `to` (1-based, 0 for all) on a printer that is
    // set up; `progress` may stop it between pages.
    void printTo(QPrinter &printer, int from = 0, int to = 0, const PageProgress &progress = {}) const;
    bool exportPdfTo(const QString &path, QString *error = nullptr) const;
    // Writes the report in `format`, over an existing file without asking.
    // Pictures are one file per page: the path without its suffix followed by
    // _1.png, _2.png ... (the suffix the path has where it is one of the
    // format's). Stopped by `progress`: false with `error` empty. A failure
    // sets `error` to a sentence naming the file, with the reason under it.
    bool exportTo(ExportFormat format, const QString &path, QString *error = nullptr,
                  const PageProgress &progress = {}) const;
    // The save dialog's filter for `format`, e.g. "JPEG resmi (*.jpg *.jpeg)".
    static QString exportFilter(ExportFormat format);
    // The file suffixes of `format`, the one proposed first ("jpg", "jpeg").
    static QStringList exportSuffixes(ExportFormat format);

    // "Kaydet" and "Aç": the pages as laid out, in a file of our own (PreparedReportFile.h).
    // A report read back prints and exports like the one saved; it is no longer tied to a
    // template, so "Tasarla" and "Sayfa Ayarları" do not apply to it.
    bool saveTo(const QString &path, QString *error = nullptr) const;
    bool openFrom(const QString &path, QString *error = nullptr);

    // The outline ("Ana Hatlar"): the rows a template names, to jump to.
    void showOutline(bool shown);
    bool outlineShown() const;
    void goToOutlineEntry(int index);

    // Looks for `text` in the texts of every page (Turkish letter case
    // ignored), in reading order from the page shown; shows and highlights
    // the first find. False when nothing holds it.
    bool find(const QString &text);
    // The next / previous find, round the end of the report.
    bool findNext();
    bool findPrevious();
    int findCount() const { return int(m_finds.size()); }
    // The text item highlighted, null when none.
    const PreparedItem *foundItem() const;

public Q_SLOTS:
    void print();
    void exportPdf();
    // Ask for the file (exportFileChooser / openFileChooser or the dialogs); failures are told.
    void save();
    void open();
    void pageSetup();
    // "Tasarla": the designer, then the report as it is prepared afterwards.
    void redesign();
    // Asks for the file (exportFileChooser or the save dialog, which does not
    // ask again about a file that exists: it is written over) and writes it
    // with a progress box; a failure is told in a message box.
    void exportAs(report::PreviewWindow::ExportFormat format);

private:
    struct Found
    {
        int page;
        int item;
    };

    void showPage();
    void showFind(int index);
    void showPageLabel();

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll;
    QLabel *m_image;
    QLabel *m_pageLabel;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
    QToolButton *m_designButton;
    QToolButton *m_pageSetupButton;
    QToolButton *m_outlineButton;
    QListWidget *m_outline;
    Redesign m_redesign;
    Reprepare m_reprepare;
    PageSetup m_pageSetup;
    QLineEdit *m_findEdit;
    QLabel *m_findLabel;
    QList<Found> m_finds;
    int m_find = -1; // into m_finds
    bool m_preparing = false;
    bool m_stopRequested = false;
    QList<QWidget *> m_needFinishedReport; // print, export, find, design
};

} // namespace report
