#pragma once
// A titled part of a page: a heading band over a body that the page's
// contents fill.

#include <QWidget>

class QLabel;
class QFrame;

class PageSection : public QWidget
{
    Q_OBJECT
public:
    explicit PageSection(const QString &title, QWidget *parent = nullptr);

    QLabel *header() const { return m_header; }
    QFrame *body() const { return m_body; }

private:
    QLabel *m_header;
    QFrame *m_body;
};
