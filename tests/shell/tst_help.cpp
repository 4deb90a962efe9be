// The help request form and the About box.
#include "MessageRecorder.h"
#include "ModalWindows.h"
#include "ShellRecorder.h"
#include "ShellWindows.h"
#include "TFRMHAKKINDA.h"
#include "TFrmOnlineYardim.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

class TestHelp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Expected bodies: the rating line stands alone when the question is empty; otherwise it is
    // followed by CR LF CR LF, the heading, CR LF and the text, with non-ASCII letters as
    // percent-encoded UTF-8.
    void mailLink_data()
    {
        QTest::addColumn<int>("rating");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("rating only") << 4 << "" << QByteArray("Puanlama:%204");
        // '%' must become %25 and '&' must become %26, or the '&' would start a new query item and
        // the '%' would be read as an escape.
        QTest::newRow("percent and ampersand")
            << 1 << "50% & more"
            << QByteArray("Puanlama:%201%0D%0A%0D%0AYard%C4%B1m%20%C4%B0stenen%20Konu:%0D%0A50%25%20%26%20more");
        // '#' would end the query, '?' and '+' are escaped as %3F and %2B, and the newline becomes
        // %0D%0A.
        QTest::newRow("characters that would end the body")
            << 5 << "a#b?c+d\nsatır"
            << QByteArray("Puanlama:%205%0D%0A%0D%0AYard%C4%B1m%20%C4%B0stenen%20Konu:%0D%0Aa%23b%3Fc%2Bd%0D%0Asat%C4%B1r");
    }
    void mailLink()
    {
        QFETCH(int, rating);
        QFETCH(QString, question);
        QFETCH(QByteArray, body);
        const QByteArray link = TFrmOnlineYardim::mailLink(rating, question).toEncoded();
        // The subject is fixed; the body is the last query item, so the expected link is the fixed
        // prefix plus the encoded body.
        QCOMPARE(link, QByteArray("mailto:destek@velmorayazilim.com.tr?subject=Velmora%20Yazilim%20Cari%20Online%20Yardim&body=")
                           + body);
        // The mail program gets the body back whole, line breaks as CR LF.
        QString expected = TFrmOnlineYardim::mailBody(rating, question);
        // CR LF is first folded to LF and then every LF becomes CR LF, so the expectation holds
        // whether mailBody uses LF or CR LF, without turning an existing CR LF into CR CR LF.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        // FullyDecoded undoes every percent escape, so the decoded value must match the body text
        // character for character.
        QCOMPARE(QUrlQuery(QUrl::fromEncoded(link)).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), expected);
    }

    void sendWaitsForARatingAndOpensTheMail()
    {
        TFrmOnlineYardim w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Online Yardım İsteme"));
        // Send stays disabled until a rating is chosen.
        QVERIFY(!w.cxButton1->isEnabled());
        // rbPuan[3] stands for rating 4; the link checked below is built with 4.
        QTest::mouseClick(w.rbPuan[3], Qt::LeftButton);
        QVERIFY(w.cxButton1->isEnabled());
        w.cxMemo1->setPlainText(QStringLiteral("50% & more"));
        // The recorder is created before the click so that it captures the URL the form asks to
        // open.
        ui::ShellRecorder shell;
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(shell.urls().size(), 1);
        QCOMPARE(shell.urls().first(), TFrmOnlineYardim::mailLink(4, QStringLiteral("50% & more")));
        // After a successful send the form hides and the wait cursor is gone.
        QVERIFY(!w.isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Without a mail program nothing is lost: the window stays with the text, and the
    // text goes to the clipboard when the user says so.
    void noMailProgramKeepsTheText_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("copied") << true;
        QTest::newRow("not copied") << false;
    }
    void noMailProgramKeepsTheText()
    {
        QFETCH(bool, copy);
        // A long report of about a megabyte, as a user pasted it.
        const QString question = QStringLiteral("Fatura yazdırılırken hata oluştu: ğüşiöç İŞĞÜ\n").repeated(25000);
        // The clipboard is filled with a known text first, so the "not copied" row can prove it
        // was left untouched.
        QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
        TFrmOnlineYardim w;
        w.show();
        // rbPuan[0] is rating 1, which matches the mailBody(1, ...) expected on the clipboard.
        QTest::mouseClick(w.rbPuan[0], Qt::LeftButton);
        w.cxMemo1->setPlainText(question);
        ui::ShellRecorder shell;
        // Opening the link fails here, which is how the absence of a mail program is simulated.
        shell.setOpens(false);
        ui::MessageRecorder messages;
        // The queued answer replies to the single question the form asks after the failure.
        messages.queueAnswer(copy ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QVERIFY(w.isVisible());
        // The roughly one-megabyte text is still whole in the memo after the failure.
        QCOMPARE(w.cxMemo1->toPlainText(), question);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("E-posta programı açılamadı; yardım isteği gönderilmedi. Sorunuzu "
                                                      "destek@velmorayazilim.com.tr adresine e-posta ile gönderebilirsiniz.\n"
                                                      "Yazdığınız metin panoya kopyalansın mı?"));
        // When the answer is Yes, the clipboard gets the full mail body with its rating line, not
        // only the memo text.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 copy ? TFrmOnlineYardim::mailBody(1, question) : QStringLiteral("önceki"));
    }

    void theNavigationTreeOpensBoth()
    {
        QStringList opened;
        // A handler is set before each open; it records the class of the window that shows and
        // closes it, so that open can return.
        testsupport::whenModalShows([&opened](QWidget *w) {
            opened << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        ShellWindows::open(ShellWindows::helpRequest, nullptr);
        testsupport::whenModalShows([&opened](QWidget *w) {
            opened << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        ShellWindows::open(ShellWindows::about, nullptr);
        // The order shows that helpRequest opened the help form and about opened the About box.
        QCOMPARE(opened, (QStringList{"TFrmOnlineYardim", "TFRMHAKKINDA"}));
        // The administration windows are set too (they are opened on a registry in tests/admin).
        QVERIFY(ShellWindows::companies && ShellWindows::users && ShellWindows::definitions);
    }

    void aboutShowsTheProductAndClosesOnEsc()
    {
        TFRMHAKKINDA w;
        w.show();
        QCOMPARE(w.size(), QSize(369, 314));
        QTreeWidgetItem *category = w.cxVerticalGrid1->topLevelItem(0);
        QCOMPARE(category->text(0), QStringLiteral("Velmora Yazılım Hakkında"));
        QStringList captions;
        for (int i = 0; i < category->childCount(); ++i) {
            captions << category->child(i)->text(0);
            // Each value in the second column starts with ": ", which lines the values up after
            // their captions.
            QVERIFY(category->child(i)->text(1).startsWith(QStringLiteral(": ")));
        }
        QCOMPARE(captions, (QStringList{"Ürün Adı", "Ürün Sürümü", "Telif Hakkı", "E-Mail", "Web Adresi", "Gsm No", "Telefon"}));
        // The second row is the product version.
        QCOMPARE(category->child(1)->text(1), QStringLiteral(": 2.0.0"));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
