#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class RememberedSignInFile;
}

// The sign-in window: picks the company, checks the user name and password,
// opens the company database and creates the main window.
class TFrm_Giris : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Giris(QWidget *parent = nullptr);
    ~TFrm_Giris() override;

    QComboBox *cxComboBox1;  // company code
    QLineEdit *cxTextEdit1;  // user name
    QLineEdit *cxTextEdit2;  // password
    QCheckBox *cb1;          // remember the sign-in data
    QPushButton *cxButton1;  // "&Tamam"
    QPushButton *cxButton2;  // "İ&ptal"
    QLabel *Label23;         // web address link
    QLabel *Label25;         // e-mail link

    // The main window made by a successful sign-in (null until then).
    static QWidget *mainWindow();

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void Label23Click();
    void Label25Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    bool m_shown = false;
};
