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
        MessageRecorder recorder;
        QPushButton failing("Kaydet");
        QPushButton working("Vazgeç");
        bool reachedAfterThrow = false;
        int workingClicks = 0;
        QObject::connect(&failing, &QPushButton::clicked, &failing, [&] {
            throw std::runtime_error("Stok kartı bulunamadı: ÇĞŞ");
            reachedAfterThrow = true;
        });
        QObject::connect(&working, &QPushButton::clicked, &working, [&] { ++workingClicks; });
        failing.show();
        working.show();

        QTest::mouseClick(&failing, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().caption, QString("Hata"));
        QCOMPARE(recorder.last().icon, MsgIcon::Error);
        QVERIFY(recorder.last().text.contains("Stok kartı bulunamadı: ÇĞŞ"));
        QVERIFY(!reachedAfterThrow);
        QVERIFY(!failing.isDown());

        // Both buttons still work afterwards, the failing one failing again.
        QTest::mouseClick(&working, Qt::LeftButton);
        QCOMPARE(workingClicks, 1);
        QTest::mouseClick(&failing, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 2);
    }

    void exceptionOfUnknownTypeIsShownToo()
    {
        MessageRecorder recorder;
        QPushButton button("Aktar");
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
    SafeApplication app(argc, argv);
    TestSafeApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safeapplication.moc"
