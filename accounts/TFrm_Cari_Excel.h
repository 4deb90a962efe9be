#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace sheet {
class SheetPreview;
}

// "Excel'den Veri Al": reads account cards from the first worksheet of a
// spreadsheet file into the account group chosen in the tree. Sixteen column
// numbers say where each field stands (-1 leaves it out), two row numbers
// which rows are read; a row whose title cell is empty is skipped. The
// import is all or nothing and is committed on the edit transaction.
class TFrm_Cari_Excel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Excel(QWidget *parent = nullptr);
    ~TFrm_Cari_Excel() override;

    QTreeWidget *cxDBTreeList1;       // the target group
    QVector<QSpinBox *> columnEdits;  // "Ünvanı Kolon No :" ... "Web Kolon No :", objects cxSpinEdit1..16
    QSpinBox *cxSpinEdit17;           // "Başlanğıç Satır No :"
    QSpinBox *cxSpinEdit18;           // "Bitiş Satır No :"
    QLineEdit *Dosya;                 // the file shown in the preview
    QPushButton *DosyaSec;            // "Dosya Seç..."
    sheet::SheetPreview *Onizleme;    // the first rows of the chosen sheet
    QPushButton *cxButton1;           // "Excel'den Aktar"
    QPushButton *cxButton2;           // "Kapat"

    // The account columns in the order of the column fields.
    static const QStringList &fieldColumns();

public Q_SLOTS:
    void cxButton1Click();
    void cxButton2Click();
    void DosyaSecClick();

private:
    void buildLayout();
    void buildTree();
    void treeCurrentChanged(QTreeWidgetItem *item);
    void updateIcons(QTreeWidgetItem *item);
    void columnsChanged();
    bool loadPreview(const QString &path);

    QVector<QLabel *> m_letters;
    QString m_path;
};
