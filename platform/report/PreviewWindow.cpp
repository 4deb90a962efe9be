#include "PreviewWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

QToolButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

PreviewWindow::PreviewWindow(PreparedReport report, QWidget *parent) : QDialog(parent), m_report(std::move(report))
{
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 1000);

    auto *bar = new QHBoxLayout;
    auto *printButton = button(QStringLiteral("Yazdır"), this);
    auto *pdfButton = button(QStringLiteral("PDF'e Aktar"), this);
    auto *zoomInButton = button(QStringLiteral("Yakınlaştır"), this);
    auto *zoomOutButton = button(QStringLiteral("Uzaklaştır"), this);
    m_first = button(QStringLiteral("|<"), this);
    m_prior = button(QStringLiteral("<"), this);
    m_next = button(QStringLiteral(">"), this);
    m_last = button(QStringLiteral(">|"), this);
    m_pageLabel = new QLabel(this);
    auto *closeButton = button(QStringLiteral("Kapat"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{printButton, pdfButton, zoomInButton, zoomOutButton, m_first,
                                                       m_prior, m_pageLabel, m_next, m_last})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(pdfButton, &QToolButton::clicked, this, &PreviewWindow::exportPdf);
    connect(zoomInButton, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    connect(m_first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_prior, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this, [this] { setPage(m_page + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this, [this] { setPage(m_page - 1); });
    connect(new QShortcut(QKeySequence::ZoomIn, this), &QShortcut::activated, this, &PreviewWindow::zoomIn);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, &PreviewWindow::zoomOut);
    showPage();
}

void PreviewWindow::run(PreparedReport report, QWidget *parent)
{
    PreviewWindow window(std::move(report), parent);
    window.exec();
}

QSize PreviewWindow::pageImageSize() const
{
    return m_image->pixmap().size();
}

void PreviewWindow::setPage(int index)
{
    const int page = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    showPage();
}

void PreviewWindow::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    showPage();
}

void PreviewWindow::zoomIn()
{
    for (double step : kZoomSteps)
        if (step > m_zoom + 1e-9) {
            setZoom(step);
            return;
        }
}

void PreviewWindow::zoomOut()
{
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_zoom - 1e-9) {
            setZoom(*it);
            return;
        }
}

void PreviewWindow::showPage()
{
    const int count = pageCount();
    m_pageLabel->setText(count ? QStringLiteral("Sayfa %1 / %2").arg(m_page + 1).arg(count) : QStringLiteral("Sayfa yok"));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    if (!count) {
        m_image->setPixmap(QPixmap());
        return;
    }
    // 100 % shows the sheet at its real size on the screen.
    const double dpi = logicalDpiX() * m_zoom * devicePixelRatioF();
    QImage image = renderImage(m_report.pages[m_page], dpi);
    image.setDevicePixelRatio(devicePixelRatioF());
    m_image->setPixmap(QPixmap::fromImage(image));
}

void PreviewWindow::printTo(QPrinter &printer, int from, int to) const
{
    if (m_report.pages.isEmpty())
        return;
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, pageCount()) - 1 : pageCount() - 1;
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(m_report.pages[first].size, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            printer.setPageSize(QPageSize(m_report.pages[i].size, QPageSize::Millimeter));
            printer.newPage();
        }
        renderPage(painter, m_report.pages[i], dotsPerMm);
    }
    painter.end();
}

bool PreviewWindow::exportPdfTo(const QString &path, QString *error) const
{
    return report::exportPdf(m_report, path, error);
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.printRange() == QPrinter::PageRange)
        printTo(printer, printer.fromPage(), printer.toPage());
    else if (printer.printRange() == QPrinter::CurrentPage)
        printTo(printer, m_page + 1, m_page + 1);
    else
        printTo(printer);
}

void PreviewWindow::exportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF'e Aktar"), QString(),
                                                      QStringLiteral("PDF dosyası (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportPdfTo(path, &error))
        QMessageBox::warning(this, QStringLiteral("Uyarı"), error);
}

} // namespace report
