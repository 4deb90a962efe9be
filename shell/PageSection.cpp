/*
 * Builds a titled section: a bold plain-text heading label stacked directly above a framed body,
 * with no margins or spacing between the two. The body takes all extra height through its stretch
 * factor and expanding policy, and callers fill it through body().
 */
#include "PageSection.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PageSection::PageSection(const QString &title, QWidget *parent) : QWidget(parent)
{
    m_header = new QLabel(title, this);
    m_header->setObjectName(QStringLiteral("sectionHeader"));
    // Plain text, so a title containing markup characters is shown exactly as written.
    m_header->setTextFormat(Qt::PlainText);
    QFont f = m_header->font();
    f.setBold(true);
    // Scales the inherited size, so a 10 pt font becomes 11.5 pt.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    m_header->setFont(f);
    m_header->setStyleSheet(QStringLiteral(
        "#sectionHeader { color: #ffffff; padding: 6px 10px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b6cd4, stop:1 #1d3a66); }"));

    m_body = new QFrame(this);
    m_body->setObjectName(QStringLiteral("sectionBody"));
    m_body->setFrameShape(QFrame::StyledPanel);
    // With no top border, the body joins the heading band without a double line.
    m_body->setStyleSheet(QStringLiteral("#sectionBody { background: #ffffff; border: 1px solid #c9d0da; border-top: none; }"));
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body, 1);
}
