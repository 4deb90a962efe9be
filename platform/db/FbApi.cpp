/*
 * Obtains the Firebird master interface and its dispatcher, and keeps each in a function-local
 * static. It also wraps status objects for throwing calls and turns a Firebird exception into a
 * DbError carrying the formatted message, SQLSTATE, SQLCODE and first ISC code.
 */
#include "FbApi.h"
#include "ClientEnvironment.h"

#include <ibase.h>

#include <QStringList>

namespace db::fb {

Firebird::IMaster *master()
{
    // The static's initializer runs once, so the client environment is prepared before the first
    // call into the client library.
    static Firebird::IMaster *m = [] {
        ClientEnvironment::prepare();
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

Firebird::IProvider *provider()
{
    static Firebird::IProvider *p = master()->getDispatcher();
    return p;
}

Status::Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}

Status::~Status()
{
    dispose();
}

DbError toDbError(const Firebird::FbException &e)
{
    const Firebird::IStatus *st = e.getStatus();
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus *>(st));
    const ISC_STATUS *vector = st->getErrors();
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, vector);
    const int sqlCode = isc_sqlcode(vector);
    const long gds = (vector && vector[0] == isc_arg_gds) ? long(vector[1]) : 0;
    // The client formats one message line per status item; keep the lines as they are.
    QString text = QString::fromUtf8(buffer).trimmed();
    return DbError(text, sqlCode, QString::fromLatin1(state), gds);
}

} // namespace db::fb

