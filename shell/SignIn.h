#pragma once

#include <QString>

namespace db {
class Dataset;
}

namespace shell {

// What Ayarlar/Acilis.ini remembers of the last sign-in.
struct RememberedSignIn
{
    enum class Tick { Checked, Unchecked, Unchanged };
    Tick tick = Tick::Unchanged; // "True" ticks, "False" clears, anything else leaves the box
    QString company;
    QString user;
    QString password;
};

// The remembered password is never kept as it was typed: it is encrypted with
// the user's own key (kept outside the program folder) and the result is run
// through the credential scrambler, so the settings folder alone reveals nothing.
class RememberedSignInFile
{
public:
    explicit RememberedSignInFile(QString iniPath, QString keyFile = {});
    RememberedSignIn read() const;
    // remember=false writes "False" and empties company, user and password.
    void write(bool remember, const QString &company, const QString &user, const QString &password) const;

    QString protectPassword(const QString &password) const;
    QString revealPassword(const QString &stored) const;

private:
    QString m_path;
    QString m_keyFile;
};

// Why the company list could not be read from `folder` (the database folder that
// Db_Ayar.ini names), in Turkish, naming the folder and the settings file.
QString databaseFolderProblem(const QString &folder, const QString &settingsFile);

enum class SignInResult { Ok, UnknownCompany, EmptyUser, EmptyPassword, UnknownUser, WrongPassword };

// Steps of "Tamam" that decide whether the entered data may sign in. On
// success the two datasets stand on the company and the user found; a user
// row that still held a plain password gets its hash instead.
SignInResult checkSignIn(db::Dataset &companies, db::Dataset &users, const QString &companyCode,
                         const QString &userName, const QString &password);

} // namespace shell
