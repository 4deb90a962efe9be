#pragma once

#include <QObject>
#include <QString>

namespace Firebird {
class IAttachment;
}

namespace db {

// One connection to a Firebird database. A file name without a host opens the
// file with the embedded engine; "host:/path" (or "host/port:/path") reaches a
// Firebird server. Every connection speaks SQL dialect 3 and UTF8.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setFileName(const QString &fileName);
    const QString &fileName() const { return m_fileName; }
    void setUser(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    const QString &user() const { return m_user; }

    void open();
    // Ends the transactions (rolling back what was not committed) and detaches.
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    // Deletes the open database (its file, on this computer or on the server) and
    // detaches. The server refuses while another connection uses it.
    void dropDatabase();

    // Runs one statement that returns no rows in a transaction of its own, committed at once.
    void executeImmediate(const QString &sql);

    struct CreateOptions
    {
        int pageSize = 16384;
        bool forcedWrites = true;
    };
    // Creates an empty database with default character set UTF8 and dialect 3.
    static void create(const QString &fileName, const QString &user, const QString &password,
                       const CreateOptions &options);

    Firebird::IAttachment *attachment() const;

Q_SIGNALS:
    // Emitted before the attachment goes away: transactions end, statements are freed.
    void aboutToClose();
    void opened();

private:
    QString m_fileName;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment *m_attachment = nullptr;
};

} // namespace db
