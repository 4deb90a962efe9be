#pragma once

#include <QDialog>
#include <QUrl>

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The help request: a rating from 1 to 5 and a question, handed as a new mail
// to the maker's support address to the user's mail program.
class TFrmOnlineYardim : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmOnlineYardim(QWidget *parent = nullptr);

    QRadioButton *rbPuan[5];   // "1" to "5"
    QButtonGroup *cxRadioGroup1;
    QPlainTextEdit *cxMemo1;   // the question
    QPushButton *cxButton1;    // "Gönder..."

    // "Puanlama: <rating>", and after a blank line "Yardım İstenen Konu:" and the
    // question on lines of their own when there is one.
    static QString mailBody(int rating, const QString &question);
    // The mail link "Gönder..." opens.
    static QUrl mailLink(int rating, const QString &question);

    // The single entry: shows the window modally and frees it.
    static void open(QWidget *parent);

public Q_SLOTS:
    void cxButton1Click();
};
