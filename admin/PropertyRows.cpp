/*
 * Builds a two-column grid of caption labels and editors. The constructor fixes the caption
 * column's width and gives the editor column all the spare width. addRow appends one row at the
 * running count, and finish puts the leftover stretch below the last row.
 */
#include "PropertyRows.h"

#include <QGridLayout>
#include <QLabel>

namespace admin {

PropertyRows::PropertyRows(int captionWidth, QWidget *parent) : QFrame(parent), m_captionWidth(captionWidth)
{
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    setStyleSheet(QStringLiteral(
        "admin--PropertyRows { background: white; }"
        "QLabel[rowCaption=\"true\"] { background: #eef1f6; border-bottom: 1px solid #d8dde6; padding-left: 4px; }"
        "QLineEdit, QComboBox, QPlainTextEdit { color: #000080; border: none; border-bottom: 1px solid #e3e6ec; }"
        "QLineEdit:disabled, QComboBox:disabled, QPlainTextEdit:disabled, QCheckBox:disabled { color: #6070a0; background: #f4f5f8; }"));
    m_rows = new QGridLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setHorizontalSpacing(0);
    m_rows->setVerticalSpacing(0);
    m_rows->setColumnMinimumWidth(0, captionWidth);
    m_rows->setColumnStretch(1, 1);
}

QLabel *PropertyRows::addRow(const QString &caption, QWidget *editor, const QColor &captionColor)
{
    auto *label = new QLabel(caption, this);
    label->setProperty("rowCaption", true);
    label->setFixedWidth(m_captionWidth);
    label->setMinimumHeight(21);
    if (captionColor.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, captionColor);
        label->setPalette(pal);
        // The colour goes into both the palette and a label style sheet, because a style sheet in
        // effect can override the palette's text colour.
        label->setStyleSheet(QStringLiteral("color: %1;").arg(captionColor.name()));
    }
    label->setBuddy(editor);
    editor->setMinimumHeight(21);
    m_rows->addWidget(label, m_count, 0);
    m_rows->addWidget(editor, m_count, 1);
    ++m_count;
    return label;
}

void PropertyRows::finish()
{
    // Stretching the empty row after the last one keeps every row at its own height, packed at the
    // top.
    m_rows->setRowStretch(m_count, 1);
}

} // namespace admin
