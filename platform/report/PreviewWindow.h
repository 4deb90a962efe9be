#pragma once
// The modal preview of a prepared report: one page at a time at a zoom,
// with page navigation, printing through the print dialog and export to PDF.

#include "PreparedReport.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace report {

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(PreparedReport report, QWidget *parent = nullptr);

    // Shows the report modally; returns when the window closes.
    static void run(PreparedReport report, QWidget *parent = nullptr);

    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    double zoom() const { return m_zoom; }
    QSize pageImageSize() const;

    void setPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();

    // The pages from `from` to `to` (1-based, 0 for all) on a printer that is set up.
    void printTo(QPrinter &printer, int from = 0, int to = 0) const;
    bool exportPdfTo(const QString &path, QString *error = nullptr) const;

public Q_SLOTS:
    void print();
    void exportPdf();

private:
    void showPage();

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll;
    QLabel *m_image;
    QLabel *m_pageLabel;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
};

} // namespace report
