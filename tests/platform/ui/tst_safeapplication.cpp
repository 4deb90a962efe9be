/*
 * Checks that an exception thrown from a slot under SafeApplication becomes a recorded error
 * message, and that the program keeps running afterwards. Each test connects a throwing lambda to
 * a button's clicked signal and clicks it with QTest. It then reads what a fresh MessageRecorder
 * captured: caption, icon, text and detail. Database errors are checked for the Turkish sentence
 * chosen for them. Lost connections are checked for reaching a handler set on the application.
 * main builds the SafeApplication itself, because one test casts the application instance to that
 * type.
 */
#include "DbError.h"
#include "MessageRecorder.h"
#include "SafeApplication.h"

#include <QPushButton>
#include <QtTest>
#include <stdexcept>

using namespace ui;

class TestSafeApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void throwingHandlerBecomesErrorBoxAndProgramGoesOn()
    {
        // Made before any click so the message raised by the failure is recorded. The counts below
        // assume it starts empty.
        MessageRecorder recorder;
        QPushButton failing("Kaydet");
        QPushButton working("Vazgeç");
        bool reachedAfterThrow = false;
        int workingClicks = 0;
        // The button is also the context object, so the connection ends when the button does.
        QObject::connect(&failing, &QPushButton::clicked, &failing, [&] {
            throw std::runtime_error("Stok kartı bulunamadı: ÇĞŞ");
            // This runs only if the throw does not leave the lambda. The check below shows the
            // handler stopped at the throw.
            reachedAfterThrow = true;
        });
        QObject::connect(&working, &QPushButton::clicked, &working, [&] { ++workingClicks; });
        failing.show();
        working.show();

        QTest::mouseClick(&failing, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().caption, QString("Hata"));
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        // contains rather than equality: the exception's own text, Turkish letters included, must
        // survive into the message, possibly with more around it.
        QVERIFY(recorder.last().text.contains("Stok kartı bulunamadı: ÇĞŞ"));
        QVERIFY(!reachedAfterThrow);
        // A throw in the middle of the click must not leave the button stuck in its pressed state.
        QVERIFY(!failing.isDown());

        // Both buttons still work afterwards, the failing one failing again.
        QTest::mouseClick(&working, Qt::LeftButton);
        QCOMPARE(workingClicks, 1);
        // A second failure gives a second message, so the handling does not stop after first use.
        QTest::mouseClick(&failing, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 2);
    }

    // A database error reaches the user as a Turkish sentence by its kind, the
    // server's own English text under it; errors of our own are Turkish already.
    void databaseErrorsAreTurkishWithServerTextAsDetail_data()
    {
        // Each row pairs a server text and code with the sentence the user must get. The
        // erased-record and generic rows share code 335544382 but get different sentences, so the
        // text also takes part in the choice. An unfamiliar code falls to the generic sentence.
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<qlonglong>("gdsCode");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("lock conflict") << "lock conflict on no wait transaction" << qlonglong(335544345)
                                       << "Bu kayıt şu anda başka bir kullanıcı tarafından değiştiriliyor. Lütfen biraz sonra yeniden deneyin.";
        QTest::newRow("connection lost") << "Error writing data to the connection." << qlonglong(335544727)
                                         << "Veritabanı sunucusuyla bağlantı kurulamadı ya da bağlantı koptu. Sunucunun çalıştığını ve ağ bağlantısını denetleyin.";
        QTest::newRow("row erased by another user") << "cannot update erased record" << qlonglong(335544382)
                                                    << "Kayıt başka bir kullanıcı tarafından değiştirilmiş ya da silinmiş. Liste yeniden okunuyor.";
        QTest::newRow("other generic error") << "some other failure" << qlonglong(335544382) << "Veritabanı işlemi tamamlanamadı.";
        QTest::newRow("unknown kind") << "some other failure" << qlonglong(335544999) << "Veritabanı işlemi tamamlanamadı.";
        // A zero code marks the program's own error. Its text is shown unchanged.
        QTest::newRow("our own") << "Veri kümesi kapalı." << qlonglong(0) << "Veri kümesi kapalı.";
    }
    void databaseErrorsAreTurkishWithServerTextAsDetail()
    {
        QFETCH(QString, serverText);
        QFETCH(qlonglong, gdsCode);
        QFETCH(QString, sentence);
        MessageRecorder recorder;
        QPushButton button("Kaydet");
        QObject::connect(&button, &QPushButton::clicked, &button, [&] {
            // The second and third arguments are the same in every row, so only the text and code
            // vary.
            throw db::DbError(serverText, -901, QString(), long(gdsCode));
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, sentence);
        // The server text appears as detail only when there is a code. For the program's own error
        // the text already is the sentence, so the detail stays empty.
        QCOMPARE(recorder.last().detail, gdsCode ? serverText : QString());
    }

    // A lost connection goes to the handler, not to an error box; a second loss met
    // while the handler asks is not said again.
    void lostConnectionGoesToItsHandlerOnce()
    {
        // The cast relies on main having made a SafeApplication the one application object.
        auto *app = static_cast<SafeApplication *>(QCoreApplication::instance());
        MessageRecorder recorder;
        QPushButton button("Kaydet");
        // Thrown by value from the lambda, so each click throws its own copy of this error.
        const db::DbError lost(QStringLiteral("connection shutdown"), -902, QString(), 335544856);
        QObject::connect(&button, &QPushButton::clicked, &button, [&] { throw lost; });
        button.show();
        int handled = 0;
        app->setConnectionLostHandler([&](const db::DbError &e) {
            ++handled;
            QVERIFY(e.isConnectionLost());
            // This nested click loses the connection again while the handler runs. handled staying
            // at 1 and the empty recorder show that the second loss is neither handed on nor
            // shown.
            QTest::mouseClick(&button, Qt::LeftButton); // fails again while being handled
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(handled, 1);
        QVERIFY(recorder.messages().isEmpty());
        // Removing the handler brings back the ordinary path: the next click gives one error
        // message.
        app->setConnectionLostHandler(nullptr);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1); // without a handler: the Turkish error box
    }

    void exceptionOfUnknownTypeIsShownToo()
    {
        MessageRecorder recorder;
        QPushButton button("Aktar");
        // An int carries no message, yet the user must still get an error with some text.
        QObject::connect(&button, &QPushButton::clicked, &button, [] { throw 42; });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().caption, QString("Hata"));
        QVERIFY(!recorder.last().text.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The SafeApplication must exist before qExec runs the tests, since they depend on its
    // catching and one casts to it.
    SafeApplication app(argc, argv);
    TestSafeApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safeapplication.moc"
