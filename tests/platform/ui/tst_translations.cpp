// Qt's own dialogs speak Turkish once the program has installed its translations.
#include "Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardDialogsSpeakTurkish()
    {
        // Fails with the package hint when the Turkish Qt catalogue cannot be loaded, since every
        // check after this depends on it.
        QVERIFY2(ui::installQtTranslations(qApp), "qtbase_tr.qm not found (Debian package qt6-translations-l10n)");
        QFileDialog dialog(nullptr, QStringLiteral("Excel'e Aktar"));
        // Qt's own widget dialog rather than the platform's, so its labels and buttons can be
        // found as child widgets.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            texts << button->text();
        // The joined texts are printed when a check fails, to show what the dialog actually said.
        const QString all = texts.join(u'|');
        for (const char *english : {"Look in:", "File name:", "&Save", "Cancel"})
            QVERIFY2(!texts.contains(QLatin1String(english)), qPrintable(all));
        // Turkish Cancel must also be present, so a dialog with no texts at all cannot pass.
        QVERIFY2(texts.contains(QStringLiteral("İptal")), qPrintable(all));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
