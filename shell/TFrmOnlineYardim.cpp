/*
 * Builds the help-request dialog: five rating buttons from Kötü to Mükemmel, a free-text question,
 * and a send button that stays disabled until a rating is chosen. Sending builds a mail body from
 * the rating and the text and hands it to ui::openMail with the support address and a fixed
 * subject. On success the dialog is accepted. On failure it stays open and offers to copy the body
 * to the clipboard. mailBody is static, so the text can be built without a window.
 */
#include "TFrmOnlineYardim.h"

#include "BusyCursor.h"
#include "Maker.h"
#include "MessageBox.h"
#include "Shell.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Plain ASCII letters only, like the main window's mail subject.
const QString kSubject = QStringLiteral("Velmora Yazilim Cari Online Yardim");

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

TFrmOnlineYardim::TFrmOnlineYardim(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOnlineYardim"));
    setWindowTitle(QStringLiteral("Online Yardım İsteme"));
    // Only the system menu in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->addWidget(boldLabel(QStringLiteral("Velmora Yazılım Cari Puanlama :")));
    auto *ratings = new QHBoxLayout;
    ratings->setSpacing(3);
    ratings->addWidget(new QLabel(QStringLiteral("Kötü")));
    cxRadioGroup1 = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        rbPuan[i] = new QRadioButton(QString::number(i + 1));
        rbPuan[i]->setObjectName(QStringLiteral("rbPuan%1").arg(i + 1));
        // Each button's id is its rating from 1 to 5, so checkedId() gives the rating directly and
        // -1 means none is chosen.
        cxRadioGroup1->addButton(rbPuan[i], i + 1);
        ratings->addWidget(rbPuan[i]);
    }
    ratings->addWidget(new QLabel(QStringLiteral("Mükemmel")));
    root->addLayout(ratings);
    root->addWidget(boldLabel(QStringLiteral("Online Yardım İstenen Konu :")));
    cxMemo1 = new QPlainTextEdit;
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    root->addWidget(cxMemo1, 1);
    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Gönder..."));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setEnabled(false);
    cxButton1->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    root->addLayout(buttons);
    // Any rating click enables sending. In the exclusive group a choice cannot be undone, so the
    // button stays enabled afterwards.
    connect(cxRadioGroup1, &QButtonGroup::idClicked, this, [this] { cxButton1->setEnabled(true); });
    connect(cxButton1, &QPushButton::clicked, this, &TFrmOnlineYardim::cxButton1Click);
    setFixedSize(306, 254);
    // Centred on the screen's available area only after setFixedSize, so that rect() already has
    // its final size.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TFrmOnlineYardim::mailBody(int rating, const QString &question)
{
    // For example, rating 4 with question "X" gives "Puanlama: 4", a blank line, the heading line,
    // then "X", with every break written as CRLF. An empty question leaves only the first line.
    QString body = QStringLiteral("Puanlama: %1").arg(rating);
    if (!question.isEmpty())
        body += QStringLiteral("\r\n\r\nYardım İstenen Konu:\r\n") + question;
    return body;
}

QUrl TFrmOnlineYardim::mailLink(int rating, const QString &question)
{
    return ui::mailtoUrl(QString::fromUtf16(shell::maker::kSupportMail), kSubject, mailBody(rating, question));
}

void TFrmOnlineYardim::cxButton1Click()
{
    const int rating = cxRadioGroup1->checkedId();
    // Guards against the case of no checked button, where checkedId() returns -1.
    if (rating < 1)
        return;
    const QString address = QString::fromUtf16(shell::maker::kSupportMail);
    bool opened = false;
    {
        // The inner block ends the busy cursor right after openMail, before any message box
        // appears.
        ui::BusyCursor busy;
        opened = ui::openMail(address, kSubject, mailBody(rating, cxMemo1->toPlainText()));
    }
    if (opened) {
        accept();
        return;
    }
    // Nothing was sent (no mail program, or a text too long for it to take): the
    // window stays open with the text, which the user may take along to any mail.
    const ui::MsgAnswer copy = ui::showMessage(
        QStringLiteral("E-posta programı açılamadı; yardım isteği gönderilmedi. Sorunuzu %1 adresine "
                       "e-posta ile gönderebilirsiniz.\nYazdığınız metin panoya kopyalansın mı?")
            .arg(address),
        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::YesNo, this);
    // The body is rebuilt from the current text, in the same form the mail would have carried.
    if (copy == ui::MsgAnswer::Yes)
        QGuiApplication::clipboard()->setText(mailBody(rating, cxMemo1->toPlainText()));
}

void TFrmOnlineYardim::open(QWidget *parent)
{
    // A stack object run modally and destroyed when open() returns; on a failed send it stays open
    // until the user closes it.
    TFrmOnlineYardim window(parent);
    window.exec();
}
