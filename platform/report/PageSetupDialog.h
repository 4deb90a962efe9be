#pragma once
// "Sayfa Ayarları": paper, orientation, a custom paper's size and the margins of a page
// (the designer's page, or every page of a report in the preview).

#include "ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace report {

class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup &setup, QWidget *parent = nullptr);
    PageSetup setup() const;

private:
    QComboBox *m_paper, *m_orientation;
    QDoubleSpinBox *m_width, *m_height;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
};

} // namespace report
