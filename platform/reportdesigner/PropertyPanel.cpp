/*
 * Edits the selected objects and the selected band of a DesignDocument. The constructor builds one
 * group box per concern (object, text, frame, picture, barcode, check box, chart, band). Each
 * editor forwards user changes either through setProp, which sends one property to every selected
 * object, or directly to the document's band functions. refresh() runs after every document change
 * and after setSelection; it drops stale refs, shows the boxes that fit the first object's kind
 * and the band, and writes the current values back into the editors. It holds m_updating while it
 * does so, so those programmatic writes are not sent back to the document as new edits.
 */
#include "PropertyPanel.h"
#include "Barcode.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// The +1 on both sides is needed because qFuzzyCompare cannot match a value against zero (0 and 0
// become 1 and 1). When the value already matches, setValue is skipped and the spin box is left
// untouched.
void setSpin(QDoubleSpinBox *s, double v)
{
    if (!qFuzzyCompare(s->value() + 1, v + 1))
        s->setValue(v);
}

} // namespace

// Every change handler below is guarded by m_updating, either in setProp or inline, because the
// programmatic setValue, setChecked and setCurrentIndex calls made in refresh() emit the same
// signals a user does.
PropertyPanel::PropertyPanel(DesignDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_nothing = new QLabel(QStringLiteral("Özelliklerini görmek için sayfada bir nesneye ya da bir bandın başlık şeridine tıklayın."));
    m_nothing->setWordWrap(true);
    m_nothing->setStyleSheet(QStringLiteral("color: #667; padding: 8px;"));
    layout->addWidget(m_nothing);

    // --- object: place and size
    m_objectBox = new QGroupBox(QStringLiteral("Nesne"));
    auto *of = new QFormLayout(m_objectBox);
    m_objectTitle = new QLabel;
    of->addRow(m_objectTitle);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("İsteğe bağlı"));
    of->addRow(QStringLiteral("Ad:"), m_name);
    // textEdited fires only for user typing and not for setText, so refresh() filling in the name
    // sends nothing back to the document.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::Name, t); });
    m_visibleWhen = new QLineEdit;
    m_visibleWhen->setObjectName(QStringLiteral("visibleWhen"));
    m_visibleWhen->setPlaceholderText(QStringLiteral("Her zaman"));
    m_visibleWhen->setToolTip(QStringLiteral("Yanlış olduğunda nesnenin basılmadığı koşul, örneğin "
                                             "NOT ISEMPTY(Fr_Rapor_Alt.\"BANKA\")"));
    of->addRow(QStringLiteral("Görünme koşulu:"), m_visibleWhen);
    connect(m_visibleWhen, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::VisibleWhen, t); });
    m_x = mmSpin();
    m_x->setObjectName(QStringLiteral("x"));
    m_y = mmSpin();
    m_y->setObjectName(QStringLiteral("y"));
    // Width and height spins start at zero, so a size cannot be entered below it.
    m_w = mmSpin(0);
    m_w->setObjectName(QStringLiteral("width"));
    m_h = mmSpin(0);
    m_h->setObjectName(QStringLiteral("height"));
    auto pair = [](QWidget *a, QWidget *b) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a);
        l->addWidget(b);
        return w;
    };
    of->addRow(QStringLiteral("Konum:"), pair(m_x, m_y));
    m_x->setToolTip(QStringLiteral("Soldan uzaklık"));
    m_y->setToolTip(QStringLiteral("Bandın üstünden uzaklık"));
    of->addRow(QStringLiteral("Boyut:"), pair(m_w, m_h));
    m_w->setToolTip(QStringLiteral("Genişlik"));
    m_h->setToolTip(QStringLiteral("Yükseklik"));
    // valueChanged fires for every step and also for setValue from refresh(); the latter is
    // dropped by setProp while m_updating is set.
    connect(m_x, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProp(ObjectProperty::X, v); });
    connect(m_y, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProp(ObjectProperty::Y, v); });
    connect(m_w, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProp(ObjectProperty::Width, v); });
    connect(m_h, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProp(ObjectProperty::Height, v); });
    // Clearable buttons get a "Renksiz" menu entry that sends an invalid QColor, which showColor
    // then displays as "Yok".
    m_fill = colorButton(ObjectProperty::Fill, true);
    of->addRow(QStringLiteral("Zemin rengi:"), m_fill);
    m_gradientStart = colorButton(ObjectProperty::GradientStart, true);
    m_gradientStart->setObjectName(QStringLiteral("gradientStart"));
    m_gradientStart->setToolTip(QStringLiteral("Geçişin ilk rengi"));
    m_gradientEnd = colorButton(ObjectProperty::GradientEnd, true);
    m_gradientEnd->setObjectName(QStringLiteral("gradientEnd"));
    m_gradientEnd->setToolTip(QStringLiteral("Geçişin son rengi"));
    m_gradientDirection = new QComboBox;
    m_gradientDirection->setObjectName(QStringLiteral("gradientDirection"));
    m_gradientDirection->addItems({QStringLiteral("Yukarıdan aşağı"), QStringLiteral("Soldan sağa")});
    // The combo index is sent as the value: 0 for top to bottom and 1 for left to right, the same
    // mapping refresh() reads back from gradient.direction.
    connect(m_gradientDirection, &QComboBox::currentIndexChanged, this,
            [this](int i) { setProp(ObjectProperty::GradientDirection, i); });
    m_gradientRow = new QWidget;
    auto *gl = new QHBoxLayout(m_gradientRow);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(m_gradientStart);
    gl->addWidget(m_gradientEnd);
    gl->addWidget(m_gradientDirection, 1);
    m_gradientRow->setToolTip(QStringLiteral("İki renk de seçildiğinde zemin rengi yerine renk geçişi"));
    of->addRow(QStringLiteral("Renk geçişi:"), m_gradientRow);
    layout->addWidget(m_objectBox);

    // --- text
    m_textBox = new QGroupBox(QStringLiteral("Metin"));
    auto *tf = new QFormLayout(m_textBox);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("textEditor"));
    m_text->setFixedHeight(72);
    m_text->setPlaceholderText(QStringLiteral("Metin ve [Veri.\"ALAN\"] ifadeleri"));
    tf->addRow(m_text);
    // textChanged fires on every keystroke and also on setPlainText. refresh() only calls
    // setPlainText when the text differs, and m_updating blocks the echo.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { setProp(ObjectProperty::Text, m_text->toPlainText()); });
    m_font = new QFontComboBox;
    m_font->setEditable(true);
    tf->addRow(QStringLiteral("Yazı tipi:"), m_font);
    connect(m_font, &QComboBox::currentTextChanged, this, [this](const QString &f) {
        // An editable font combo can report an empty text while it is being cleared or typed over;
        // an empty family is never sent.
        if (!f.isEmpty())
            setProp(ObjectProperty::FontFamily, f);
    });
    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setObjectName(QStringLiteral("fontSize"));
    // Font size in points from 1 to 200, in half-point steps with one decimal.
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSingleStep(0.5);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProp(ObjectProperty::FontSize, v); });
    auto *styleRow = new QWidget;
    auto *sl = new QHBoxLayout(styleRow);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(m_fontSize);
    // Captures `sl` by reference, so it is only usable inside this constructor. Each button's own
    // font shows the style it toggles, and the tooltip doubles as the object name.
    auto styleButton = [&](const QString &label, const QString &tip, ObjectProperty p) {
        auto *b = new QToolButton;
        b->setObjectName(tip);
        b->setText(label);
        b->setToolTip(tip);
        b->setCheckable(true);
        QFont f = b->font();
        f.setBold(p == ObjectProperty::Bold);
        f.setItalic(p == ObjectProperty::Italic);
        f.setUnderline(p == ObjectProperty::Underline);
        b->setFont(f);
        connect(b, &QToolButton::toggled, this, [this, p](bool on) { setProp(p, on); });
        sl->addWidget(b);
        return b;
    };
    m_bold = styleButton(QStringLiteral("K"), QStringLiteral("Kalın"), ObjectProperty::Bold);
    m_italic = styleButton(QStringLiteral("İ"), QStringLiteral("Eğik"), ObjectProperty::Italic);
    m_underline = styleButton(QStringLiteral("A"), QStringLiteral("Altı çizili"), ObjectProperty::Underline);
    m_textColor = colorButton(ObjectProperty::TextColor, false);
    m_textColor->setToolTip(QStringLiteral("Yazı rengi"));
    sl->addWidget(m_textColor);
    tf->addRow(QStringLiteral("Punto:"), styleRow);
    m_align = new QComboBox;
    // The combo index is sent as the alignment, and refresh() selects int(o->align) and
    // int(o->valign), so the item order has to follow the order of the alignment values.
    m_align->addItems({QStringLiteral("Sola"), QStringLiteral("Ortaya"), QStringLiteral("Sağa"), QStringLiteral("İki yana")});
    m_valign = new QComboBox;
    m_valign->addItems({QStringLiteral("Üste"), QStringLiteral("Ortaya"), QStringLiteral("Alta")});
    tf->addRow(QStringLiteral("Hiza:"), pair(m_align, m_valign));
    m_align->setToolTip(QStringLiteral("Yatay hiza"));
    m_valign->setToolTip(QStringLiteral("Dikey hiza"));
    connect(m_align, &QComboBox::currentIndexChanged, this, [this](int i) { setProp(ObjectProperty::HAlign, i); });
    connect(m_valign, &QComboBox::currentIndexChanged, this, [this](int i) { setProp(ObjectProperty::VAlign, i); });
    m_wrap = new QCheckBox(QStringLiteral("Satır kaydır"));
    m_grow = new QCheckBox(QStringLiteral("Metne göre uza"));
    tf->addRow(pair(m_wrap, m_grow));
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) { setProp(ObjectProperty::WordWrap, on); });
    connect(m_grow, &QCheckBox::toggled, this, [this](bool on) { setProp(ObjectProperty::GrowToFit, on); });
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("format"));
    m_format->setEditable(true);
    // The first entry is empty, meaning no format. Per the tooltip, a comma turns on thousands
    // grouping, the digits after the point set the decimals, and parts after a semicolon give the
    // negative and zero formats; for example the last entry prints a blank for zero.
    m_format->addItems({QString(), QStringLiteral(",0.00 ;-,0.00 "), QStringLiteral(",0.00"), QStringLiteral(",0"),
                        QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral(",0.00 ;,0.00 "),
                        QStringLiteral(",0.00 ;-,0.00 ; ")});
    m_format->setToolTip(QStringLiteral("Sayı biçimi: virgül binlik ayırıcı, noktadan sonra ondalıklar; "
                                        "noktalı virgülle eksi ve sıfır için ayrı biçim"));
    tf->addRow(QStringLiteral("Sayı biçimi:"), m_format);
    // The combo is editable, so each keystroke in it sends the format as typed so far.
    connect(m_format, &QComboBox::currentTextChanged, this, [this](const QString &f) { setProp(ObjectProperty::Format, f); });
    layout->addWidget(m_textBox);

    // --- frame
    m_frameBox = new QGroupBox(QStringLiteral("Çerçeve ve çizgi"));
    auto *ff = new QFormLayout(m_frameBox);
    auto *sides = new QWidget;
    auto *sidesLayout = new QHBoxLayout(sides);
    sidesLayout->setContentsMargins(0, 0, 0, 0);
    // These arrays run in the same left, top, right, bottom order as m_frameSides and the `sides`
    // array in refresh(); index i has to mean the same side in all three.
    const QString sideNames[] = {QStringLiteral("Sol"), QStringLiteral("Üst"), QStringLiteral("Sağ"), QStringLiteral("Alt")};
    const ObjectProperty sideProps[] = {ObjectProperty::FrameLeft, ObjectProperty::FrameTop, ObjectProperty::FrameRight,
                                        ObjectProperty::FrameBottom};
    for (int i = 0; i < 4; ++i) {
        m_frameSides[i] = new QCheckBox(sideNames[i]);
        sidesLayout->addWidget(m_frameSides[i]);
        const ObjectProperty p = sideProps[i];
        connect(m_frameSides[i], &QCheckBox::toggled, this, [this, p](bool on) { setProp(p, on); });
    }
    ff->addRow(QStringLiteral("Kenarlar:"), sides);
    // Frame line width from 0 to 10 mm in 0.1 mm steps.
    m_frameWidth = mmSpin(0, 10);
    m_frameWidth->setSingleStep(0.1);
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) { setProp(ObjectProperty::FrameWidth, v); });
    m_frameColor = colorButton(ObjectProperty::FrameColor, false);
    ff->addRow(QStringLiteral("Kalınlık:"), pair(m_frameWidth, m_frameColor));
    layout->addWidget(m_frameBox);

    // --- picture
    m_pictureBox = new QGroupBox(QStringLiteral("Resim"));
    auto *pf = new QFormLayout(m_pictureBox);
    m_file = new QLineEdit;
    auto *browse = new QToolButton;
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Resim dosyası seç"));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Resim dosyası"), m_file->text(),
                                                       QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp)"));
        if (!f.isEmpty()) {
            // setText does not emit textEdited, so the chosen file is sent explicitly on the next
            // line.
            m_file->setText(f);
            setProp(ObjectProperty::File, f);
        }
    });
    pf->addRow(QStringLiteral("Dosya:"), pair(m_file, browse));
    connect(m_file, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::File, t); });
    m_expression = new QLineEdit;
    m_expression->setPlaceholderText(QStringLiteral("Dosya yolunu veren ifade"));
    pf->addRow(QStringLiteral("İfade:"), m_expression);
    // The picture's expression and the check box's condition (below) both write
    // ObjectProperty::Expression, and refresh() fills both editors from o->expression.
    connect(m_expression, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::Expression, t); });
    m_keepRatio = new QCheckBox(QStringLiteral("En-boy oranını koru"));
    pf->addRow(m_keepRatio);
    connect(m_keepRatio, &QCheckBox::toggled, this, [this](bool on) { setProp(ObjectProperty::KeepRatio, on); });
    layout->addWidget(m_pictureBox);

    // --- barcode (its data is the text above)
    m_barcodeBox = new QGroupBox(QStringLiteral("Barkod"));
    auto *bcf = new QFormLayout(m_barcodeBox);
    m_barcodeType = new QComboBox;
    m_barcodeType->setObjectName(QStringLiteral("barcodeType"));
    // One item per barcode type from value 0 through DataMatrix, so the combo index is the
    // BarcodeType value, as refresh() reads back with int(o->barcode).
    for (int t = 0; t <= int(BarcodeType::DataMatrix); ++t)
        m_barcodeType->addItem(barcodeTitle(BarcodeType(t)));
    bcf->addRow(QStringLiteral("Tür:"), m_barcodeType);
    connect(m_barcodeType, &QComboBox::currentIndexChanged, this, [this](int i) { setProp(ObjectProperty::BarcodeType, i); });
    m_showText = new QCheckBox(QStringLiteral("Okunur yazıyı göster"));
    m_showText->setObjectName(QStringLiteral("showText"));
    bcf->addRow(m_showText);
    connect(m_showText, &QCheckBox::toggled, this, [this](bool on) { setProp(ObjectProperty::ShowText, on); });
    layout->addWidget(m_barcodeBox);

    // --- check box
    m_checkBox = new QGroupBox(QStringLiteral("Onay kutusu"));
    auto *cf = new QFormLayout(m_checkBox);
    m_condition = new QLineEdit;
    m_condition->setObjectName(QStringLiteral("condition"));
    m_condition->setPlaceholderText(QStringLiteral("Fr_FT.\"ODENDI\""));
    m_condition->setToolTip(QStringLiteral("Doğru olduğunda (Evet, 1, true) kutu işaretli basılır"));
    cf->addRow(QStringLiteral("Koşul:"), m_condition);
    connect(m_condition, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::Expression, t); });
    // The tick colour writes TextColor, the same property the text box's colour button edits.
    m_tickColor = colorButton(ObjectProperty::TextColor, false);
    cf->addRow(QStringLiteral("Renk:"), m_tickColor);
    layout->addWidget(m_checkBox);

    // --- chart
    m_chartBox = new QGroupBox(QStringLiteral("Grafik"));
    auto *chf = new QFormLayout(m_chartBox);
    m_chartType = new QComboBox;
    m_chartType->setObjectName(QStringLiteral("chartType"));
    m_chartType->addItems({QStringLiteral("Sütun"), QStringLiteral("Pasta")});
    chf->addRow(QStringLiteral("Tür:"), m_chartType);
    connect(m_chartType, &QComboBox::currentIndexChanged, this, [this](int i) { setProp(ObjectProperty::ChartType, i); });
    m_chartDataset = new QComboBox;
    m_chartDataset->setObjectName(QStringLiteral("chartDataset"));
    m_chartDataset->setEditable(true);
    chf->addRow(QStringLiteral("Veri kümesi:"), m_chartDataset);
    connect(m_chartDataset, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { setProp(ObjectProperty::ChartDataset, t.trimmed()); });
    m_chartLabel = new QLineEdit;
    m_chartLabel->setObjectName(QStringLiteral("chartLabel"));
    m_chartLabel->setPlaceholderText(QStringLiteral("Fr_Rapor.\"GRUP\""));
    m_chartLabel->setToolTip(QStringLiteral("Her satırın etiketi; aynı etiketli satırların değerleri toplanır"));
    chf->addRow(QStringLiteral("Etiket:"), m_chartLabel);
    connect(m_chartLabel, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::ChartLabel, t); });
    m_chartValue = new QLineEdit;
    m_chartValue->setObjectName(QStringLiteral("chartValue"));
    m_chartValue->setPlaceholderText(QStringLiteral("Fr_Rapor.\"BORC\""));
    chf->addRow(QStringLiteral("Değer:"), m_chartValue);
    connect(m_chartValue, &QLineEdit::textEdited, this, [this](const QString &t) { setProp(ObjectProperty::ChartValue, t); });
    layout->addWidget(m_chartBox);

    // --- band
    m_bandBox = new QGroupBox(QStringLiteral("Bant"));
    auto *bf = new QFormLayout(m_bandBox);
    m_bandTitle = new QLabel;
    m_bandTitle->setWordWrap(true);
    bf->addRow(m_bandTitle);
    m_bandHeight = mmSpin(0, 500);
    m_bandHeight->setObjectName(QStringLiteral("bandHeight"));
    bf->addRow(QStringLiteral("Yükseklik (mm):"), m_bandHeight);
    // Band height goes directly to the document with merge on, so successive steps of this spin
    // box can combine into one undo step.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_updating && m_band)
            m_doc->setBandHeight(*m_band, v, true);
    });
    m_dataRows = new QWidget;
    auto *df = new QFormLayout(m_dataRows);
    df->setContentsMargins(0, 0, 0, 0);
    m_dataset = new QComboBox;
    m_dataset->setObjectName(QStringLiteral("dataset"));
    m_dataset->setEditable(true);
    df->addRow(QStringLiteral("Veri kümesi:"), m_dataset);
    // textActivated fires only when the user picks an item or presses Enter, not for
    // setCurrentText from refresh(). A typed dataset name is therefore applied on Enter, not
    // letter by letter.
    connect(m_dataset, &QComboBox::textActivated, this, [this](const QString &name) {
        if (!m_updating && m_band)
            m_doc->setDataset(*m_band, name);
    });
    m_columns = new QSpinBox;
    m_columns->setRange(1, 20);
    m_columnGap = mmSpin(0, 100);
    df->addRow(QStringLiteral("Sütunlar:"), pair(m_columns, m_columnGap));
    m_columns->setToolTip(QStringLiteral("Sütun sayısı (etiket dizerken)"));
    m_columnGap->setToolTip(QStringLiteral("Sütunlar arası boşluk"));
    // A change to either spin box sends the count and the gap together.
    auto columnsChanged = [this] {
        if (!m_updating && m_band)
            m_doc->setColumns(*m_band, m_columns->value(), m_columnGap->value());
    };
    connect(m_columns, &QSpinBox::valueChanged, this, columnsChanged);
    connect(m_columnGap, &QDoubleSpinBox::valueChanged, this, columnsChanged);
    bf->addRow(m_dataRows);
    m_groupRow = new QWidget;
    auto *gf = new QFormLayout(m_groupRow);
    gf->setContentsMargins(0, 0, 0, 0);
    m_groupExpression = new QLineEdit;
    gf->addRow(QStringLiteral("Grup ifadesi:"), m_groupExpression);
    // Applied on Enter or loss of focus rather than per keystroke. The group is addressed through
    // owner(), the data band's body, together with the group index from the selected band ref.
    connect(m_groupExpression, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_band)
            m_doc->setGroupExpression(m_band->owner(), m_band->group, m_groupExpression->text());
    });
    bf->addRow(m_groupRow);
    layout->addWidget(m_bandBox);
    layout->addStretch(1);

    // Refreshes after every edit, undo and redo, so the editors follow the template even when the
    // change came from elsewhere.
    connect(doc, &DesignDocument::changed, this, &PropertyPanel::refresh);
    refresh();
}

// Millimetre spin box: two decimals, 0.5 mm steps, a " mm" suffix, and the range given by the
// caller.
QDoubleSpinBox *PropertyPanel::mmSpin(double min, double max)
{
    auto *s = new QDoubleSpinBox;
    s->setRange(min, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    s->setMinimumWidth(80);
    return s;
}

// The current colour is read back from the "color" property that showColor stores on the button. A
// colorChooser, when set, replaces the dialog; the dialog starts at white when the button has no
// colour. An invalid result, such as a cancelled dialog, changes nothing.
QToolButton *PropertyPanel::colorButton(ObjectProperty p, bool clearable)
{
    auto *b = new QToolButton;
    b->setMinimumWidth(48);
    connect(b, &QToolButton::clicked, this, [this, b, p] {
        const QColor current = b->property("color").value<QColor>();
        const QColor c = colorChooser ? colorChooser(current)
                                      : QColorDialog::getColor(current.isValid() ? current : QColor(Qt::white), this,
                                                               QStringLiteral("Renk seçin"));
        if (c.isValid())
            setProp(p, c);
    });
    if (clearable) {
        b->setPopupMode(QToolButton::MenuButtonPopup);
        auto *none = new QAction(QStringLiteral("Renksiz"), b);
        connect(none, &QAction::triggered, this, [this, p] { setProp(p, QColor()); });
        b->addAction(none);
    }
    return b;
}

void PropertyPanel::showColor(QToolButton *button, const QColor &c)
{
    // Keeps the colour on the button so the click handler in colorButton can offer it as the
    // starting colour.
    button->setProperty("color", c);
    QPixmap swatch(28, 14);
    // With no colour the swatch is transparent and the button shows the text "Yok" instead of the
    // icon.
    swatch.fill(c.isValid() ? c : QColor(Qt::transparent));
    button->setIcon(QIcon(swatch));
    button->setText(c.isValid() ? QString() : QStringLiteral("Yok"));
    button->setToolButtonStyle(c.isValid() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}

// The refs are stored unchecked; refresh() then drops those that no longer resolve.
void PropertyPanel::setSelection(const QList<ObjectRef> &objects, const std::optional<BandRef> &band)
{
    m_objects = objects;
    m_band = band;
    refresh();
}

void PropertyPanel::setDatasetNames(const QStringList &names)
{
    // The previous flag is restored instead of being cleared, so calling this during refresh()
    // keeps that call's guard. clear() and setCurrentText emit currentTextChanged, which for the
    // chart combo would otherwise send a ChartDataset edit.
    const bool was = m_updating;
    m_updating = true;
    for (QComboBox *box : {m_dataset, m_chartDataset}) {
        const QString current = box->currentText();
        box->clear();
        box->addItems(names);
        // Whatever was typed or selected before the list changed is put back, even when it is not
        // among the new names.
        box->setCurrentText(current);
    }
    m_updating = was;
}

bool PropertyPanel::insertIntoText(const QString &text)
{
    // isVisibleTo(this) checks the text box relative to the panel, so the result does not depend
    // on whether the panel itself is on screen. Returns false when no text editor is shown for the
    // current object.
    if (!m_textBox->isVisibleTo(this) || !m_text->isEnabled())
        return false;
    // Inserts at the cursor; the resulting textChanged sends the whole text to the selected
    // objects as a Text edit.
    m_text->insertPlainText(text);
    m_text->setFocus();
    return true;
}

void PropertyPanel::setProp(ObjectProperty p, const QVariant &value)
{
    // Dropped while refresh() writes values into the editors, and when nothing is selected.
    if (m_updating || m_objects.isEmpty())
        return;
    // One call covers every selected object, not just the first one whose values are shown.
    m_doc->setProperty(m_objects, p, value);
}

void PropertyPanel::refresh()
{
    if (!m_doc)
        return;
    m_updating = true;
    // Objects that are gone (an undo, a deleted band) are no longer edited.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), [this](const ObjectRef &r) { return !m_doc->object(r); }),
                    m_objects.end());
    // Only the first selected object decides which boxes appear and which values are shown; edits
    // still go to all of them.
    const ReportObject *o = m_objects.isEmpty() ? nullptr : m_doc->object(m_objects.first());
    const ObjectKind kind = o ? o->kind : ObjectKind::Line;
    m_objectBox->setVisible(o);
    // The letters' look: texts, rich texts, a barcode's readable line and a chart's labels.
    m_textBox->setVisible(o && (hasTextContent(kind) || kind == ObjectKind::Chart));
    m_frameBox->setVisible(o);
    m_pictureBox->setVisible(o && kind == ObjectKind::Picture);
    m_barcodeBox->setVisible(o && kind == ObjectKind::Barcode);
    m_checkBox->setVisible(o && kind == ObjectKind::CheckBox);
    m_chartBox->setVisible(o && kind == ObjectKind::Chart);
    if (o) {
        // Indexed by int(kind) in the same order as `kinds` below: text, line, rectangle, picture,
        // barcode, rich text, check box, chart. The empty titles belong to kinds whose text box is
        // hidden.
        static const QString titles[] = {QStringLiteral("Metin"), {}, {}, {}, QStringLiteral("Barkod verisi"),
                                         QStringLiteral("Zengin metin (HTML)"), {}, QStringLiteral("Grafik yazıları")};
        m_textBox->setTitle(titles[int(kind)]);
        auto *tf = static_cast<QFormLayout *>(m_textBox->layout());
        // A chart shows the box for its label font but not the text editor; a barcode shows the
        // editor for its data.
        tf->setRowVisible(m_text, hasTextContent(kind));
        tf->setRowVisible(m_align->parentWidget(), kind == ObjectKind::Text || kind == ObjectKind::RichText);
        tf->setRowVisible(m_wrap->parentWidget(), kind == ObjectKind::Text || kind == ObjectKind::RichText);
        // For rich text the row stays visible for "Metne göre uza" while the word-wrap check box
        // itself is hidden.
        m_wrap->setVisible(kind == ObjectKind::Text);
        m_gradientRow->setEnabled(kind != ObjectKind::Line);
        m_text->setPlaceholderText(kind == ObjectKind::RichText
                                       ? QStringLiteral("<b>kalın</b>, <i>eğik</i>, <br> ve [Veri.\"ALAN\"] ifadeleri")
                                       : QStringLiteral("Metin ve [Veri.\"ALAN\"] ifadeleri"));
        static const QString kinds[] = {QStringLiteral("Metin"), QStringLiteral("Çizgi"), QStringLiteral("Dikdörtgen"),
                                        QStringLiteral("Resim"), QStringLiteral("Barkod"), QStringLiteral("Zengin metin"),
                                        QStringLiteral("Onay kutusu"), QStringLiteral("Grafik")};
        // For example, three objects selected with a barcode first show "3 nesne seçili (ilki:
        // Barkod)".
        m_objectTitle->setText(m_objects.size() > 1 ? QStringLiteral("%1 nesne seçili (ilki: %2)").arg(m_objects.size()).arg(kinds[int(o->kind)])
                                                    : kinds[int(o->kind)]);
        // Line edits are only rewritten when the model differs, so a field being typed in keeps
        // its cursor.
        if (m_name->text() != o->name)
            m_name->setText(o->name);
        if (m_visibleWhen->text() != o->visibleWhen)
            m_visibleWhen->setText(o->visibleWhen);
        setSpin(m_x, o->rect.x());
        setSpin(m_y, o->rect.y());
        setSpin(m_w, o->rect.width());
        setSpin(m_h, o->rect.height());
        showColor(m_fill, o->fill);
        // Typing goes on where it is; only a text changed elsewhere is put in.
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        if (m_font->currentText() != o->fontFamily)
            m_font->setCurrentText(o->fontFamily);
        setSpin(m_fontSize, o->fontSize);
        // setChecked and setCurrentIndex emit toggled and currentIndexChanged here, but m_updating
        // makes setProp ignore them.
        m_bold->setChecked(o->bold);
        m_italic->setChecked(o->italic);
        m_underline->setChecked(o->underline);
        showColor(m_textColor, o->textColor);
        m_align->setCurrentIndex(int(o->align));
        m_valign->setCurrentIndex(int(o->valign));
        m_wrap->setChecked(o->wordWrap);
        m_grow->setChecked(o->growToFit);
        if (m_format->currentText() != o->format)
            m_format->setCurrentText(o->format);
        const bool sides[] = {o->frame.left, o->frame.top, o->frame.right, o->frame.bottom};
        for (int i = 0; i < 4; ++i) {
            m_frameSides[i]->setChecked(sides[i]);
            // Frame sides are shown but disabled for lines; the width and colour stay editable.
            m_frameSides[i]->setEnabled(o->kind != ObjectKind::Line);
        }
        setSpin(m_frameWidth, o->frame.width);
        showColor(m_frameColor, o->frame.color);
        if (m_file->text() != o->file)
            m_file->setText(o->file);
        if (m_expression->text() != o->expression)
            m_expression->setText(o->expression);
        m_keepRatio->setChecked(o->keepAspect);
        showColor(m_gradientStart, o->gradient.start);
        showColor(m_gradientEnd, o->gradient.end);
        // Any direction other than horizontal selects index 0 (top to bottom).
        m_gradientDirection->setCurrentIndex(o->gradient.direction == Qt::Horizontal ? 1 : 0);
        m_barcodeType->setCurrentIndex(int(o->barcode));
        m_showText->setChecked(o->showText);
        if (m_condition->text() != o->expression)
            m_condition->setText(o->expression);
        showColor(m_tickColor, o->textColor);
        m_chartType->setCurrentIndex(int(o->chart));
        if (m_chartDataset->currentText() != o->chartDataset)
            m_chartDataset->setCurrentText(o->chartDataset);
        if (m_chartLabel->text() != o->chartLabel)
            m_chartLabel->setText(o->chartLabel);
        if (m_chartValue->text() != o->chartValue)
            m_chartValue->setText(o->chartValue);
    }

    // The band part is independent of the object part, so both boxes can show at once; the hint
    // label shows only when neither does.
    const Band *b = m_band ? m_doc->band(*m_band) : nullptr;
    m_bandBox->setVisible(b);
    m_nothing->setVisible(!o && !b);
    if (b) {
        // The caption is HTML-escaped because the label renders rich text, which is needed here
        // for the <b> tags.
        m_bandTitle->setText(QStringLiteral("<b>%1</b>").arg(bandCaption(*m_doc, *m_band).toHtmlEscaped()));
        setSpin(m_bandHeight, b->height);
        const DataBand *d = m_band->isData() ? m_doc->dataBand(*m_band) : nullptr;
        // Dataset and column rows apply only to a data band's body, not to its headers, footers or
        // group bands.
        const bool body = d && m_band->role == BandRef::Role::Body;
        m_dataRows->setVisible(body);
        if (body) {
            m_dataset->setCurrentText(d->dataset);
            m_columns->setValue(d->columns);
            setSpin(m_columnGap, d->columnGap);
            // The column count can only be changed while the data band has no detail bands; the
            // gap stays editable.
            m_columns->setEnabled(d->details.empty());
        }
        const bool group = d && (m_band->role == BandRef::Role::GroupHeader || m_band->role == BandRef::Role::GroupFooter);
        m_groupRow->setVisible(group);
        // While the group expression field has focus it is not overwritten, so an edit in progress
        // survives until editingFinished sends it.
        if (group && !m_groupExpression->hasFocus())
            m_groupExpression->setText(d->groups[size_t(m_band->group)].expression);
    }
    // The guard is cleared only here, after every editor has been written; the only early return
    // comes before it is set.
    m_updating = false;
}

} // namespace report
