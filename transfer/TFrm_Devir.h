#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace transfer {

class TFrm_DataModule;

// The window of the transfer program: the source company on the left, the new
// company's code on the right, "Devir İşlemini Başlat" runs the transfer.
class TFrm_Devir : public QWidget
{
    Q_OBJECT
public:
    // `settingsFile`: the Db_Ayar.ini to read the database folder and password from.
    explicit TFrm_Devir(const QString &settingsFile, QWidget *parent = nullptr);
    ~TFrm_Devir() override;

    TFrm_DataModule *dataModule() const { return m_module.get(); }
    bool isRunning() const { return m_running; }

    QTableWidget *cxGrid1;    // the companies (kaynak_Firma)
    QLineEdit *cxTextEdit1;   // "Firma Kodu :" of the new company
    QLabel *cxLabel_Yol;      // "..." and then the new database's path
    QLabel *cxLabel_Durum;    // status, red bold
    QProgressBar *ProgressBar1; // accounts copied of all, while a transfer runs
    QPushButton *cxButton1;   // "Devir İşlemini Başlat"
    QPushButton *cxButton2;   // "&Kapat"

public Q_SLOTS:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillCompanyList(int currentId);
    void setRunning(bool running);

    QString m_settingsFile;
    std::unique_ptr<TFrm_DataModule> m_module;
    bool m_shown = false;
    bool m_running = false;
};

} // namespace transfer
