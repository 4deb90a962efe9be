/*
 * Ends a session on a system termination or a lost connection. It rolls back the main module's two
 * transactions and closes both databases, and after a lost connection it first offers to
 * reconnect.
 */
#include "Termination.h"

#include "Db.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TerminationWatcher.h"


namespace shell {

void endSession()
{
    // What any open window holds is undone as its "Vazgeç" would: both transactions roll back.
    if (Frm_DataModule) {
        for (db::Transaction *tr : {Frm_DataModule->IBTransaction, Frm_DataModule->IBTransaction1}) {
            try {
                // Each transaction is tried on its own, so a failure of the first still lets the
                // second roll back.
                tr->rollbackRetaining();
            } catch (const db::DbError &) {
                // A lost connection has nothing left to undo.
            }
        }
        // Each module is checked for null separately, so this runs even before sign-in.
        Frm_DataModule->IBDatabase->close();
    }
    if (Frm_DataModule_Firma)
        Frm_DataModule_Firma->IBDatabase->close();
}

// Yes reopens the databases and reloads the page. No, or a failed reopen, ends the session and
// calls quit.
void handleLostConnection(const db::DbError &error, const std::function<void()> &reload,
                          const std::function<void()> &quit)
{
    const QString question = QStringLiteral("Veritabanı bağlantısı koptu.\nYeniden bağlanılsın mı? "
                                            "(Hayır: program kapanır)\n\nAyrıntılar: %1")
                                 .arg(error.text());
    if (ui::showMessage(question, QStringLiteral("Bağlantı Koptu"), ui::MsgIcon::Warning, ui::MsgButtons::YesNo)
        == ui::MsgAnswer::Yes) {
        try {
            for (db::Database *database : {Frm_DataModule ? Frm_DataModule->IBDatabase : nullptr,
                                           Frm_DataModule_Firma ? Frm_DataModule_Firma->IBDatabase : nullptr}) {
                // Skips a missing module and a database that was never given a file, such as the
                // company database before sign-in.
                if (!database || database->fileName().isEmpty())
                    continue;
                database->close();
                database->open();
            }
            // An empty reload is allowed; the databases are reopened either way.
            if (reload)
                reload();
            return;
        } catch (const db::DbError &e) {
            ui::showError(QStringLiteral("Veritabanına yeniden bağlanılamadı; program kapanacak."), e);
        }
    }
    // Reached after No, and after a failed reconnect whose error was already shown.
    endSession();
    quit();
}

void installTerminationHandling(QObject *owner, std::function<void()> quit)
{
    auto *watcher = new ui::TerminationWatcher(owner);
    // The signal's number is ignored; every termination request ends the same way.
    QObject::connect(watcher, &ui::TerminationWatcher::terminationRequested, owner, [quit = std::move(quit)](int) {
        endSession();
        quit();
    });
}

} // namespace shell
