#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace grid {
class DataGrid;
}

// The column chooser: one ticked entry per column of the target movement grid,
// hidden ones included; ticking or unticking shows or hides that column at once.
class TFrm_Kolon_Ayarla : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kolon_Ayarla(grid::DataGrid *target, QWidget *parent = nullptr);
    ~TFrm_Kolon_Ayarla() override;

    QListWidget *CheckListBox1;
    QPushButton *cxButton1; // "Kapat"

public Q_SLOTS:
    void FormShow();
    void CheckListBox1ClickCheck(QListWidgetItem *item);
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<grid::DataGrid> m_target;
    bool m_filling = false;
};
