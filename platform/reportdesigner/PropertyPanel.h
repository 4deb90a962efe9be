#pragma once
// The report designer's side panel: the properties of the selected objects
// (the first one's values shown, a change applied to all) and of the
// current band. Every change goes to the DesignDocument as an undo step;
// repeated changes of one property (typing, stepping a spin box) make one.

#include "DesignDocument.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace report {

class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    // Asks for a colour, given the one there; an invalid answer keeps it.
    // Unset: the colour dialog. Tests set it.
    static inline std::function<QColor(const QColor &current)> colorChooser;

    explicit PropertyPanel(DesignDocument *doc, QWidget *parent = nullptr);

    void setSelection(const QList<ObjectRef> &objects, const std::optional<BandRef> &band);
    // The names offered for a data band's dataset.
    void setDatasetNames(const QStringList &names);

    QPlainTextEdit *textEditor() const { return m_text; }
    // Inserts at the text editor's cursor; false when no text is shown.
    bool insertIntoText(const QString &text);

private:
    void refresh();
    void setProp(ObjectProperty p, const QVariant &value);
    QDoubleSpinBox *mmSpin(double min = -1000, double max = 1000);
    QToolButton *colorButton(ObjectProperty p, bool clearable);
    void showColor(QToolButton *button, const QColor &c);

    QPointer<DesignDocument> m_doc;
    QList<ObjectRef> m_objects;
    std::optional<BandRef> m_band;
    bool m_updating = false;

    QGroupBox *m_objectBox, *m_textBox, *m_frameBox, *m_pictureBox, *m_bandBox;
    QGroupBox *m_barcodeBox, *m_checkBox, *m_chartBox;
    QLabel *m_objectTitle, *m_nothing;
    QPlainTextEdit *m_text;
    QFontComboBox *m_font;
    QDoubleSpinBox *m_fontSize;
    QToolButton *m_bold, *m_italic, *m_underline;
    QToolButton *m_textColor, *m_fill, *m_frameColor;
    QComboBox *m_align, *m_valign;
    QCheckBox *m_frameSides[4];
    QDoubleSpinBox *m_frameWidth;
    QCheckBox *m_wrap, *m_grow, *m_keepRatio;
    QComboBox *m_format;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    QLineEdit *m_name, *m_file, *m_expression, *m_visibleWhen;
    QWidget *m_gradientRow;
    QToolButton *m_gradientStart, *m_gradientEnd;
    QComboBox *m_gradientDirection;
    QComboBox *m_barcodeType;
    QCheckBox *m_showText;
    QLineEdit *m_condition;
    QToolButton *m_tickColor;
    QComboBox *m_chartType, *m_chartDataset;
    QLineEdit *m_chartLabel, *m_chartValue;

    QLabel *m_bandTitle;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_dataset;
    QSpinBox *m_columns;
    QDoubleSpinBox *m_columnGap;
    QLineEdit *m_groupExpression;
    QWidget *m_dataRows, *m_groupRow;
};

} // namespace report
