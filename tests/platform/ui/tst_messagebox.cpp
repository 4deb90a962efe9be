/*
 * Exercises the message box helpers in two ways. With a MessageRecorder in scope, showMessage and
 * showErrorBox are captured with their text, caption, icon and buttons, and they are answered from
 * a queue that falls back to a default answer. Without a recorder, a real modal QMessageBox is
 * shown and driven through whenBoxShows, which polls from the event loop until the box is the
 * active modal widget. Recorders nest, and the innermost one in scope takes the calls.
 */
#include "MessageBox.h"
#include "MessageRecorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace ui;

class TestMessageBox : public QObject
{
    Q_OBJECT

private:
    // Runs `act` on the message box once it is up; closes it in any case so
    // that a failing check can never leave the test waiting on exec().
    static void whenBoxShows(std::function<void(QMessageBox *)> act)
    {
        // A zero-delay single shot runs once exec() has started its event loop; if the box is not
        // yet the active modal widget, the lambda re-arms itself and tries again on a later pass.
        QTimer::singleShot(0, [act] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                whenBoxShows(act);
                return;
            }
            act(box);
            // done(-1) ends exec() when act did not close the box, so the test returns to its
            // checks instead of blocking.
            if (box->isVisible())
                box->done(-1);
        });
    }

    static QStringList buttonTexts(QMessageBox *box)
    {
        QStringList texts;
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
        // Sorting means the comparison does not depend on the order in which the box lays out its
        // buttons; the "yes/no" row lists "Evet" before "Hayır" in that sorted order.
        texts.sort();
        return texts;
    }

private Q_SLOTS:
    void recorderAnswersInOrderThenByDefault()
    {
        MessageRecorder recorder;
        recorder.queueAnswer(MsgAnswer::No);
        QCOMPARE(showMessage("Silinsin mi?", "Onay", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
        // The queue held one answer, so this second call falls back to Yes for a YesNo box, and
        // the Ok-only box after it gets Ok.
        QCOMPARE(showMessage("Silinsin mi?", "Onay", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
        QCOMPARE(showMessage("Kaydedildi", "Bilgi", MsgIcon::Information), MsgAnswer::Ok);

        QCOMPARE(recorder.messages().size(), 3);
        const RecordedMessage first = recorder.messages().first();
        QCOMPARE(first.text, QString("Silinsin mi?"));
        QCOMPARE(first.caption, QString("Onay"));
        QCOMPARE(first.icon, MsgIcon::Question);
        QCOMPARE(first.buttons, MsgButtons::YesNo);
        QCOMPARE(recorder.last().text, QString("Kaydedildi"));

        recorder.queueAnswer(MsgAnswer::No);
        // clear() empties the answer queue as well as the recorded messages: the queued No is
        // gone, so the next YesNo call gets Yes.
        recorder.clear();
        QVERIFY(recorder.messages().isEmpty());
        QCOMPARE(showMessage("?", "Onay", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
    }

    void errorBoxGoesThroughTheRecorder()
    {
        MessageRecorder recorder;
        showErrorBox("violation of FOREIGN KEY constraint");
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().caption, QString("Hata"));
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        QCOMPARE(recorder.last().buttons, MsgButtons::Ok);
        QCOMPARE(recorder.last().text, QString("violation of FOREIGN KEY constraint"));
    }

    void innerRecorderHandsBackToOuter()
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            showMessage("iç", "x", MsgIcon::Warning);
            QCOMPARE(inner.messages().size(), 1);
        }
        showMessage("dış", "x", MsgIcon::Warning);
        QCOMPARE(outer.messages().size(), 1);
        QCOMPARE(outer.last().text, QString("dış"));
    }

    void realBoxHasTurkishButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("ok") << int(MsgButtons::Ok) << QStringList{"Tamam"};
        QTest::newRow("yes/no") << int(MsgButtons::YesNo) << QStringList{"Evet", "Hayır"};
    }

    void realBoxHasTurkishButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList seen;
        QString title;
        whenBoxShows([&](QMessageBox *box) {
            seen = buttonTexts(box);
            title = box->windowTitle();
        });
        // MsgButtons travels through the data table as an int and is cast back here.
        showMessage("Metin", "Başlık", MsgIcon::Information, MsgButtons(buttons));
        QCOMPARE(seen, texts);
        QCOMPARE(title, QString("Başlık"));
    }

    void realYesNoBoxAnswers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Escape means Hayır") << int(Qt::Key_Escape) << int(MsgAnswer::No);
        QTest::newRow("Enter takes Evet") << int(Qt::Key_Return) << int(MsgAnswer::Yes);
    }

    void realYesNoBoxAnswers()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        whenBoxShows([key](QMessageBox *box) { QTest::keyClick(box, Qt::Key(key)); });
        QCOMPARE(int(showMessage("Silinsin mi?", "Onay", MsgIcon::Question, MsgButtons::YesNo)), answer);
    }

    // A box that refuses a step hands the keyboard back to its window at once, so
    // the field the caller focuses next takes what the user types.
    void windowHasTheKeyboardBackWhenTheBoxCloses()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit;
        auto *toFix = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(toFix);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        whenBoxShows([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        showMessage("İşlem Türü Seçiniz !", "Uyarı", MsgIcon::Information, MsgButtons::Ok, &window);
        // toFix is focused only after showMessage returns; the checks then need the window itself
        // active again, or the typed "B" would not reach the field.
        toFix->setFocus();
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), toFix);
        QTest::keyClicks(QApplication::focusWidget(), "B");
        QCOMPARE(toFix->text(), QString("B"));
    }

    void realBoxClosedOtherwiseIsNo()
    {
        // Closing the box with a code that matches no button must read as No for a YesNo box.
        whenBoxShows([](QMessageBox *box) { box->done(-1); });
        QCOMPARE(showMessage("Silinsin mi?", "Onay", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
