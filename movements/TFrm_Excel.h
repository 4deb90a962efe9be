#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace sheet {
class SheetPreview;
}

// "Excel'den Veri Al" for stock cards: six column numbers (code, name, VAT,
// unit, unit price, free field), the first row S and the count N; rows S to
// N + 1 are read, a row without a name is skipped. The import is all or
// nothing and commits the edit transaction.
class TFrm_Excel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Excel(QWidget *parent = nullptr);
    ~TFrm_Excel() override;

    QVector<QSpinBox *> columnEdits; // cxSpinEdit1..6: "Stok Kodu Kolon No" ... "Özel Alan Kolon No"
    QSpinBox *cxSpinEdit7;           // "Aktarıma Başlanacak Satır No"
    QSpinBox *cxSpinEdit8;           // "Aktarım Yapılacak Kayıt Sayısı :"
    QLineEdit *Dosya;
    QPushButton *DosyaSec;           // "Dosya Seç..."
    sheet::SheetPreview *Onizleme;
    QPushButton *cxButton1;          // "Excel'den Aktar"
    QPushButton *cxButton2;          // "Kapat"

public Q_SLOTS:
    void cxButton1Click();
    void cxButton2Click();
    void DosyaSecClick();

private:
    void buildLayout();
    void columnsChanged();
    bool loadPreview(const QString &path);

    QVector<QLabel *> m_letters;
    QString m_path;
};
