/*
 * Drives the sign-in window from the command line with nobody at the screen. The given company,
 * user and password are typed into its fields, and its Tamam handler runs as if clicked. Success
 * means a main window exists and the company database is open, which is then confirmed by counting
 * CARI_KART rows. Every message recorded along the way is printed to standard error once the
 * windows are gone.
 */
#include "SignInCheck.h"
#include "TFrm_Giris.h"

#include "Db.h"
#include "MessageRecorder.h"
#include "TFrm_DataModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextStream>

namespace shell {

int runSignInCheck(const QString &company, const QString &user, const QString &password)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    ui::MessageRecorder messages; // nobody is there to answer a box
    int code = 1;
    {
        TFrm_Giris signIn;
        signIn.show();
        signIn.cxComboBox1->setEditText(company);
        signIn.cxTextEdit1->setText(user);
        signIn.cxTextEdit2->setText(password);
        // The handler returns nothing, so the outcome is read afterwards from mainWindow() and the
        // data module.
        signIn.cxButton1Click();
        if (TFrm_Giris::mainWindow() && Frm_DataModule && Frm_DataModule->IBDatabase->isOpen()) {
            try {
                const QVariant accounts =
                    db::Query::scalar(Frm_DataModule->IBTransaction, QStringLiteral("select count(*) from CARI_KART"));
                out << "Giriş denetimi başarılı: " << company << " firmasına " << user << " olarak girildi ("
                    << accounts.toLongLong() << " cari kart).\n";
                code = 0;
            } catch (const db::DbError &e) {
                err << "Giriş denetimi başarısız: firma veri tabanı okunamadı. " << e.sentence() << '\n' << e.detail() << '\n';
            }
        } else {
            err << "Giriş denetimi başarısız: " << company << " firmasına " << user << " olarak girilemedi.\n";
        }
        // Deleting a null pointer does nothing, so this line also serves the failed case.
        delete TFrm_Giris::mainWindow();
    }
    // Printed only after the block, so messages raised while the windows are torn down are
    // included too.
    for (const ui::RecordedMessage &m : messages.messages()) {
        err << m.caption << ": " << m.text << '\n';
        if (!m.detail.isEmpty())
            err << m.detail << '\n';
    }
    return code;
}

} // namespace shell
