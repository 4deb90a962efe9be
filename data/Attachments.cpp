/*
 * Lists the other client connections to a Firebird database by reading the MON$ATTACHMENTS
 * monitoring table in a read-only transaction, turning each row into one Turkish description.
 */
#include "Attachments.h"

#include "Db.h"

#include <QFileInfo>

namespace data {

QStringList otherAttachments(db::Database &database)
{
    db::Transaction::Options readOnly;
    readOnly.write = false;
    db::Transaction tr(&database, readOnly);
    // CURRENT_CONNECTION leaves out this connection, and the system flag filter leaves out the
    // server's own attachments; a null flag counts as a user attachment.
    db::Query q(&tr, QStringLiteral("select trim(MON$REMOTE_HOST), trim(MON$REMOTE_ADDRESS), trim(MON$REMOTE_PROCESS), "
                                    "MON$REMOTE_PID, trim(MON$REMOTE_OS_USER) from MON$ATTACHMENTS "
                                    "where MON$ATTACHMENT_ID <> CURRENT_CONNECTION and coalesce(MON$SYSTEM_FLAG, 0) = 0 "
                                    "order by MON$ATTACHMENT_ID"));
    QStringList found;
    for (bool row = q.open(); row; row = q.next()) {
        QStringList parts;
        const QString host = q.value(0).toString();
        const QString address = q.value(1).toString();
        const QString process = q.value(2).toString();
        const QVariant pid = q.value(3);
        const QString osUser = q.value(4).toString();
        if (!host.isEmpty())
            parts << QStringLiteral("bilgisayar %1").arg(host);
        if (!address.isEmpty())
            parts << QStringLiteral("adres %1").arg(address);
        if (!osUser.isEmpty())
            parts << QStringLiteral("kullanıcı %1").arg(osUser);
        if (!process.isEmpty())
            parts << QStringLiteral("program %1").arg(QFileInfo(process).fileName());
        // A null process ID is skipped; the text fields are skipped when empty after the trim in
        // the query.
        if (pid.isValid() && !pid.isNull())
            parts << QStringLiteral("süreç %1").arg(pid.toLongLong());
        // A row with nothing known still yields an entry, so the list has one entry per
        // connection.
        found << (parts.isEmpty() ? QStringLiteral("bilinmeyen bir bağlantı") : parts.join(QStringLiteral(", ")));
    }
    q.close();
    tr.commit();
    return found;
}

} // namespace data
