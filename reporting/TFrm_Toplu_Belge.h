#pragma once
// "Toplu Belge Oluştur": statements or reconciliation letters for the accounts
// of the focused group (with or without its sub-groups) or for all accounts,
// one PDF per account in a folder, with progress and "Vazgeç" that stops
// after the file being written.

#include "BatchDocuments.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TFrm_Toplu_Belge : public QDialog
{
    Q_OBJECT
public:
    // `group`: PR_ID of the group focused on the accounts page (null: none).
    explicit TFrm_Toplu_Belge(const QVariant &group, QWidget *parent = nullptr);

    QComboBox *Belge;
    QLineEdit *Baslangic;
    QLineEdit *Bitis;
    QRadioButton *Kapsam_Grup;
    QRadioButton *Kapsam_Tumu;
    QCheckBox *Alt_Gruplar;
    QComboBox *Bakiye;
    QLineEdit *Klasor;
    QPushButton *Klasor_Sec;
    QCheckBox *Uzerine_Yaz;
    QLabel *Durum;
    QProgressBar *Ilerleme;
    QPushButton *Olustur;
    QPushButton *Vazgec;

    void OlusturClick();
    void VazgecClick();
    bool isRunning() const { return m_running; }
    const reporting::BatchResult &lastResult() const { return m_result; }

    // Where the output folder is remembered: Ayarlar/Toplu_Belge.ini.
    static QString settingsPath();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void updateControls();
    QVariant m_group;
    bool m_running = false;
    bool m_stop = false;
    reporting::BatchResult m_result;
};

namespace reporting {
// Opens the window on the group focused on the accounts page.
void openBatchDocuments(QWidget *parent = nullptr);
} // namespace reporting
