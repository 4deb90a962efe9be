/*
 * Keeps the remembered sign-in of the start screen in the ACILIS section of an ini file, explains
 * why the company list could not be opened, and checks a company, user and password against two
 * datasets. A remembered password is encrypted with the key file, prefixed with the mark, and then
 * scrambled. Reading unscrambles first and decrypts only a value that carries the mark.
 * checkSignIn reads the password from the row its locate found, and may rewrite that row.
 */
#include "SignIn.h"
#include "CredentialScrambler.h"

#include "CompanyFiles.h"
#include "Crypto.h"
#include "Db.h"
#include "IniFile.h"

#include <QFileInfo>

namespace shell {

namespace {
const QString kSection = QStringLiteral("ACILIS");
// Marks a remembered password that this program encrypted; other values are
// taken as the plain text an older installation remembered.
const QChar kEncryptedMark = u'~';
} // namespace

RememberedSignInFile::RememberedSignInFile(QString iniPath, QString keyFile)
    : m_path(std::move(iniPath)), m_keyFile(std::move(keyFile))
{
}

QString RememberedSignInFile::protectPassword(const QString &password) const
{
    // An empty password is stored as an empty value and is not encrypted.
    if (password.isEmpty())
        return {};
    const crypto::SecretBox box(m_keyFile);
    return scramble(kEncryptedMark + box.encrypt(password));
}

QString RememberedSignInFile::revealPassword(const QString &stored) const
{
    const QString unscrambled = unscramble(stored);
    if (!unscrambled.startsWith(kEncryptedMark))
        return unscrambled;
    const crypto::SecretBox box(m_keyFile);
    // The mark is stripped before decrypting. A value that fails to decrypt gives an empty
    // password, so the read does not fail.
    return box.decrypt(unscrambled.mid(1)).value_or(QString());
}

RememberedSignIn RememberedSignInFile::read() const
{
    const ui::IniFile ini(m_path);
    RememberedSignIn r;
    const QString tick = ini.readString(kSection, QStringLiteral("ANIMSA"));
    // Any other value, including a missing key, gives the third state, Unchanged.
    r.tick = tick == QLatin1String("True")    ? RememberedSignIn::Tick::Checked
             : tick == QLatin1String("False") ? RememberedSignIn::Tick::Unchecked
                                              : RememberedSignIn::Tick::Unchanged;
    r.company = ini.readString(kSection, QStringLiteral("FIRMA"));
    r.user = ini.readString(kSection, QStringLiteral("KULLANICI"));
    r.password = revealPassword(ini.readString(kSection, QStringLiteral("SIFRE")));
    return r;
}

void RememberedSignInFile::write(bool remember, const QString &company, const QString &user, const QString &password) const
{
    ui::IniFile ini(m_path);
    ini.writeString(kSection, QStringLiteral("ANIMSA"), remember ? QStringLiteral("True") : QStringLiteral("False"));
    // When remembering is off, company, user and password are written empty, so no earlier values
    // stay in the file.
    ini.writeString(kSection, QStringLiteral("FIRMA"), remember ? company : QString());
    ini.writeString(kSection, QStringLiteral("KULLANICI"), remember ? user : QString());
    ini.writeString(kSection, QStringLiteral("SIFRE"), remember ? protectPassword(password) : QString());
}

QString databaseFolderProblem(const QString &folder, const QString &settingsFile)
{
    const QString where = QStringLiteral("\nVeritabanı klasörü %1 dosyasında yazılıdır: %2").arg(QStringLiteral("Db_Ayar.ini"), settingsFile);
    // The causes are tried from the simplest to the most specific. The final message covers a
    // registry file that exists and is readable but still could not be opened.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Veritabanı klasörü ayarlanmamış.") + where;
    // A remote folder cannot be checked with QFileInfo, so only a general message is given for it.
    if (data::CompanyFiles::isRemote(folder))
        return QStringLiteral("Veritabanı sunucusundaki firma listesi açılamadı: %1\n"
                              "Sunucunun çalıştığını ve klasörün doğru yazıldığını denetleyin.").arg(folder) + where;
    const QFileInfo dir(folder);
    if (!dir.exists())
        return QStringLiteral("Veritabanı klasörü bulunamadı: %1").arg(folder) + where;
    if (!dir.isDir())
        return QStringLiteral("Veritabanı klasörü bir klasör değil: %1").arg(folder) + where;
    const QFileInfo registry(data::CompanyFiles::registryPath(folder));
    if (!registry.exists())
        return QStringLiteral("Veritabanı klasöründe firma listesi (FIRMA.FDB) yok: %1").arg(folder) + where;
    // Both the registry file and its folder must be readable.
    if (!registry.isReadable() || !dir.isReadable())
        return QStringLiteral("Firma listesi okunamıyor, dosya izinlerini denetleyin: %1").arg(registry.filePath()) + where;
    return QStringLiteral("Firma listesi açılamadı: %1 bir veritabanı dosyası değil ya da bozuk.").arg(registry.filePath()) + where;
}

SignInResult checkSignIn(db::Dataset &companies, db::Dataset &users, const QString &companyCode,
                         const QString &userName, const QString &password)
{
    // Whole value, letter case included; the first match in table order wins.
    if (!companies.locate(QStringLiteral("FIRMA_KODU"), companyCode))
        return SignInResult::UnknownCompany;
    // Empty fields are checked only after the company, so an unknown company is reported first,
    // and an empty user before an empty password.
    if (userName.isEmpty())
        return SignInResult::EmptyUser;
    if (password.isEmpty())
        return SignInResult::EmptyPassword;
    if (!users.locate(QStringLiteral("KULLANICI_ADI"), userName))
        return SignInResult::UnknownUser;
    const QString stored = users.field(QStringLiteral("SIFRE")).asString();
    // The stored value may be a hash or a value from an older registry, and verifyPassword is
    // given either kind.
    if (!crypto::verifyPassword(stored, password))
        return SignInResult::WrongPassword;
    if (!crypto::isPasswordHash(stored)) {
        // A row from an older registry: keep only the hash from now on.
        users.edit();
        users.setValue(QStringLiteral("SIFRE"), crypto::hashPassword(password));
        users.post();
        users.transaction()->commitRetaining();
    }
    return SignInResult::Ok;
}

} // namespace shell
