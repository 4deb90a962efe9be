#pragma once
// The maker's banner above the navigation tree: the company name on a
// gradient. It behaves like a link: a click reports clicked().

#include <QWidget>

class LogoBanner : public QWidget
{
    Q_OBJECT
public:
    explicit LogoBanner(QWidget *parent = nullptr);

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
