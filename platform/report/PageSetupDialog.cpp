/*
 * Builds a form for a page's paper, orientation, custom size and four margins from a PageSetup.
 * setup() reads the widgets back into a new PageSetup once the dialog is accepted. The widget
 * pointers stay valid as long as the dialog, because adding them to the form makes the dialog
 * their parent. The custom width and height can only be edited while "Custom" is the chosen paper.
 */
#include "PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace report {

namespace {

// The range is set before the value, so an out-of-range value is clamped on the way in. For
// example, a stored margin of 250 mm shows as 200 mm, and setup() then returns 200.
QDoubleSpinBox *spin(double value, double max)
{
    auto *s = new QDoubleSpinBox;
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(value);
    return s;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup &setup, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sayfa Ayarları"));
    auto *form = new QFormLayout(this);
    m_paper = new QComboBox;
    m_paper->addItem(QStringLiteral("A4 (210 x 297 mm)"), QStringLiteral("A4"));
    m_paper->addItem(QStringLiteral("A5 (148 x 210 mm)"), QStringLiteral("A5"));
    m_paper->addItem(QStringLiteral("DL zarf (110 x 220 mm)"), QStringLiteral("DL"));
    m_paper->addItem(QStringLiteral("Özel boyut"), QStringLiteral("Custom"));
    // findData returns -1 for a paper name the list does not hold, and max(0, …) then selects A4.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(setup.paper)));
    form->addRow(QStringLiteral("Kâğıt:"), m_paper);
    m_width = spin(setup.customSize.width(), 2000);
    m_height = spin(setup.customSize.height(), 2000);
    form->addRow(QStringLiteral("Özel genişlik:"), m_width);
    form->addRow(QStringLiteral("Özel yükseklik:"), m_height);
    // Enables the size boxes only for the "Custom" entry. It is also called once right after
    // connecting, so the first state matches the paper selected above.
    auto customChanged = [this] {
        const bool custom = m_paper->currentData().toString() == QLatin1String("Custom");
        m_width->setEnabled(custom);
        m_height->setEnabled(custom);
    };
    connect(m_paper, &QComboBox::currentIndexChanged, this, customChanged);
    customChanged();
    m_orientation = new QComboBox;
    m_orientation->addItems({QStringLiteral("Dikey"), QStringLiteral("Yatay")});
    // Index 1 is "Yatay" (landscape) and index 0 is "Dikey" (portrait); setup() reads the index
    // back with the same mapping.
    m_orientation->setCurrentIndex(setup.orientation == Orientation::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("Yön:"), m_orientation);
    m_left = spin(setup.marginLeft, 200);
    m_top = spin(setup.marginTop, 200);
    m_right = spin(setup.marginRight, 200);
    m_bottom = spin(setup.marginBottom, 200);
    form->addRow(QStringLiteral("Sol kenar boşluğu:"), m_left);
    form->addRow(QStringLiteral("Üst kenar boşluğu:"), m_top);
    form->addRow(QStringLiteral("Sağ kenar boşluğu:"), m_right);
    form->addRow(QStringLiteral("Alt kenar boşluğu:"), m_bottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// customSize is read even when a standard paper is chosen, so the previously saved custom size
// survives a switch to A4 and back.
PageSetup PageSetupDialog::setup() const
{
    PageSetup s;
    s.paper = m_paper->currentData().toString();
    s.orientation = m_orientation->currentIndex() == 1 ? Orientation::Landscape : Orientation::Portrait;
    s.customSize = QSizeF(m_width->value(), m_height->value());
    s.marginLeft = m_left->value();
    s.marginTop = m_top->value();
    s.marginRight = m_right->value();
    s.marginBottom = m_bottom->value();
    return s;
}

} // namespace report
