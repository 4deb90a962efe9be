/*
 * Runs one year-end transfer in order. It checks the target code and the source company, opens the
 * source only when no one else uses it and its schema matches the program's, and creates the new
 * company database under a name recorded as unfinished. In one transaction it copies account
 * groups, account cards with one opening movement per nonzero balance, and open cheques and notes.
 * Only then does it register the new company in FIRMA_TANIM by copying the source's registry row.
 * Each failure becomes a TransferError made of a sentence and a detail. Once the database exists,
 * a failure also drops it and rolls back pending registry writes.
 */
#include "YearEndTransfer.h"
#include "TFrm_DataModule.h"

#include "Attachments.h"
#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "Db.h"
#include "Statement.h"
#include "SchemaUpgrade.h"
#include "UnfinishedDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <memory>

namespace transfer {

namespace {

// The same text serves as both the document type and the description of each opening movement.
const QString kDevir = QStringLiteral("DEVİR");
// Progress is reported every 250 accounts and after the last one; for example, 600 accounts give
// calls at 0, 250, 500 and 600.
constexpr int kProgressEvery = 250;

// Each error path of the transfer ends here. The second overload puts the database error's
// sentence after the step's own sentence and keeps its detail.
[[noreturn]] void fail(const QString &sentence, const QString &detail = {})
{
    throw TransferError(sentence, detail);
}

[[noreturn]] void fail(const QString &action, const db::DbError &e)
{
    fail(action + u' ' + e.sentence(), e.detail());
}

// An amount column as an exact decimal: NULL is zero; a database that kept the
// totals in floating point gives them with six places, rounded exactly from there.
db::Decimal amount(const QVariant &v)
{
    // NULL or an invalid value counts as 0.00.
    if (!v.isValid() || v.isNull())
        return db::Decimal(0, 2);
    if (v.userType() == qMetaTypeId<db::Decimal>())
        return v.value<db::Decimal>();
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float)
        return db::Decimal::fromDouble(v.toDouble(), 6);
    // Any other type, such as an integer sum, is read as a whole number.
    return db::Decimal::fromInt(v.toLongLong());
}

struct SourceCompany
{
    QString code;
    QString dataYol;
};

// A missing row for the ID, or a blank database name, fails with a sentence; the second message
// names the company code.
SourceCompany readSourceCompany(db::Transaction *registry, int id)
{
    db::Query q(registry, QStringLiteral("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM where ID = :id"));
    q.setParam(QStringLiteral("id"), id);
    if (!q.open())
        fail(QStringLiteral("Devredilecek firma firma listesinde bulunamadı."));
    // The database name is trimmed, so a name of only spaces counts as blank.
    SourceCompany s{q.value(0).toString(), q.value(1).toString().trimmed()};
    q.close();
    if (s.dataYol.isEmpty())
        fail(QStringLiteral("Devredilecek firmanın (%1) veri tabanı adı boş.").arg(s.code));
    return s;
}

// Removes the new company database again; says so in the detail when it stays.
QString removeDatabase(db::Database *database, const QString &path, const QString &password)
{
    // When the target is still open, it is dropped through that connection; otherwise it is aimed
    // at the path and opened first.
    try {
        if (!database->isOpen()) {
            database->setFileName(path);
            database->setPassword(password);
            database->open();
        }
        database->dropDatabase();
        return {};
    } catch (const db::DbError &e) {
        // When the drop fails, a local file is deleted directly, but a remote path cannot be, so
        // its error text goes into the returned message. An empty return means the database is
        // gone.
        database->close();
        if (!data::CompanyFiles::isRemote(path) && QFile::remove(path))
            return {};
        return QStringLiteral("Yarım kalan veri tabanı şimdi silinemedi: %1. Devir programı bir sonraki açılışında "
                              "yeniden silmeyi dener.\n%2")
            .arg(path, e.text());
    }
}

} // namespace

// what() carries the sentence, while the detail is kept apart for the message box.
TransferError::TransferError(const QString &sentence, const QString &detail)
    : std::runtime_error(sentence.toStdString()), m_sentence(sentence), m_detail(detail)
{
}

db::Decimal openingBalance(const db::Decimal &debit, const db::Decimal &credit)
{
    // Both amounts are brought to the larger scale, at least 2, before subtracting, so no digits
    // are lost. For example, 100.5 and 0.25 become 100.50 - 0.25 = 100.25, and the result is then
    // brought to two places.
    const int scale = std::max({debit.scale(), credit.scale(), 2});
    return (debit.rescaled(scale) - credit.rescaled(scale)).rescaledHalfEven(2);
}

LeftoverCleanup removeLeftoverDatabases(TFrm_DataModule &module)
{
    // Lets no db::DbError out. The counts of removed and left records are copied, and problems or
    // a failed look turn into a warning and a detail for the caller to show.
    LeftoverCleanup report;
    try {
        const data::UnfinishedCleanup done =
            data::removeUnfinishedDatabases(module.Firma_Database, module.databaseFolder(), module.password());
        report.removed = done.removed;
        report.left = done.left;
        if (!done.problems.isEmpty()) {
            report.warning = QStringLiteral("Yarım kalmış bir işlemden kalan veri tabanı silinemedi; program bir sonraki "
                                            "açılışında yeniden deneyecek.");
            report.detail = done.problems.join(u'\n');
        }
    } catch (const db::DbError &e) {
        report.warning = QStringLiteral("Yarım kalmış işlemlerden kalan veri tabanlarına bakılamadı. %1").arg(e.sentence());
        report.detail = e.detail();
    }
    return report;
}

int companyIdByCode(TFrm_DataModule &module, const QString &code)
{
    // Codes are compared after normalizedCompanyCode on both sides, so every registry row is read
    // and compared here rather than filtered in SQL.
    const QString wanted = data::normalizedCompanyCode(code);
    if (wanted.isEmpty())
        fail(QStringLiteral("Devredilecek firmanın kodu verilmedi."));
    QList<int> ids;
    try {
        db::Query q(module.Firma_Transaction, QStringLiteral("select ID, FIRMA_KODU from FIRMA_TANIM order by ID"));
        for (bool row = q.open(); row; row = q.next())
            if (data::normalizedCompanyCode(q.value(1).toString()) == wanted)
                ids << q.value(0).toInt();
    } catch (const db::DbError &e) {
        fail(QStringLiteral("Firma listesi okunamadı."), e);
    }
    if (ids.isEmpty())
        fail(QStringLiteral("\"%1\" kodlu bir firma yok.").arg(wanted));
    // When two companies share a normalized code, the choice is ambiguous, so neither is taken.
    if (ids.size() > 1)
        fail(QStringLiteral("\"%1\" kodunu birden fazla firma kullanıyor; hangisinin devredileceği belli değil. "
                            "Firma kodlarını Firma Bilgisi penceresinde ayırın.").arg(wanted));
    return ids.first();
}

namespace {

// The papers still open in the old year (in hand, at the bank, our own not yet
// paid) go on in the new one with their state and due date. Each gets a movement
// without balance effect (side '-': the carried balance holds its amount already)
// so that the due page finds it, and a first history row "Devir".
int carryOpenPapers(db::Transaction *in, db::Transaction *out, const QHash<qint64, QVariant> &newAccountIds, const QDate &day)
{
    // Only papers in these four states are carried, ordered by due date and then ID, so the copies
    // are created in that order.
    db::Statement read(in, QStringLiteral("select TURU, YONU, SERI_NO, BORCLU, BANKA, SUBE, HESAP_NO, VADE_TARIHI, TUTAR, "
                                          "CARI_KART_ID, DURUM, DURUM_TARIHI, BULUNDUGU_YER from CEK_SENET "
                                          "where DURUM in ('Portföyde', 'Tahsilde', 'Teminatta', 'Verildi') "
                                          "order by VADE_TARIHI, ID"));
    db::Statement movement(out, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, "
                                               "BORC_ALACAK, TUTAR, ISLEM_YERI, VADE_TARIHI, BANKA, SUBE, HESAP_NO, HESAP_SAHIBI, "
                                               "KENDI_CIRO) values (:CARI, :TARIH, :ACIKLAMA, :TURU, :NO, '-', :TUTAR, 'CS', "
                                               ":VADE, :BANKA, :SUBE, :HESAP_NO, :BORCLU, :KENDI) returning ID"));
    db::Statement paper(out, QStringLiteral("insert into CEK_SENET (TURU, YONU, SERI_NO, BORCLU, BANKA, SUBE, HESAP_NO, "
                                            "VADE_TARIHI, TUTAR, CARI_KART_ID, CARI_HAREKET_ID, DURUM, DURUM_TARIHI, "
                                            "BULUNDUGU_YER) values (:TURU, :YONU, :NO, :BORCLU, :BANKA, :SUBE, :HESAP_NO, :VADE, "
                                            ":TUTAR, :CARI, :HAREKET, :DURUM, :DURUM_TARIHI, :YER) returning ID"));
    db::Statement history(out, QStringLiteral("insert into CEK_SENET_HAREKET (CEK_SENET_ID, TARIH, ISLEM, DURUM, CARI_KART_ID, "
                                              "CARI_HAREKET_ID, KULLANICI) values (:ID, :TARIH, 'Devir', :DURUM, :CARI, "
                                              ":HAREKET, CURRENT_USER)"));
    // The paper's own columns, the same in its movement and its portfolio row: parameter, read column.
    const auto describe = [](db::Statement &st, const db::Row &row) {
        // Each entry is a parameter name and a column index of the read; for example, NO takes
        // SERI_NO at column 2 and VADE takes VADE_TARIHI at column 7.
        static const std::pair<const char *, int> columns[] = {{"TURU", 0},  {"NO", 2},       {"BORCLU", 3}, {"BANKA", 4},
                                                               {"SUBE", 5}, {"HESAP_NO", 6}, {"VADE", 7},   {"TUTAR", 8}};
        for (const auto &[name, column] : columns)
            st.setParam(QString::fromLatin1(name), row.value(column));
    };
    int carried = 0;
    read.openCursor();
    db::Row row;
    while (read.fetch(row)) {
        const QString kind = row.value(0).toString();
        const QString number = row.value(2).toString();
        const QString state = row.value(10).toString();
        // A paper whose account was not copied has no entry, so QHash::value returns a default
        // QVariant, which is null.
        const QVariant account = newAccountIds.value(row.value(9).toLongLong());
        QVariant movementId;
        // Without an account, no movement is written, and the paper and its history row get a null
        // account and a null movement.
        if (!account.isNull()) {
            movement.setParam(QStringLiteral("CARI"), account);
            movement.setParam(QStringLiteral("TARIH"), day);
            movement.setParam(QStringLiteral("ACIKLAMA"),
                              QStringLiteral("Devreden %1 %2 (%3)").arg(kind, number, state).simplified().left(250));
            describe(movement, row);
            // KENDI is set only for papers whose YONU is V; all others get NULL.
            movement.setParam(QStringLiteral("KENDI"),
                              row.value(1).toString() == QLatin1String("V") ? QVariant(QStringLiteral("KENDİ")) : QVariant());
            movement.execute();
            movementId = movement.result().value(0);
        }
        describe(paper, row);
        paper.setParam(QStringLiteral("YONU"), row.value(1));
        paper.setParam(QStringLiteral("CARI"), account);
        paper.setParam(QStringLiteral("HAREKET"), movementId);
        paper.setParam(QStringLiteral("DURUM"), state);
        paper.setParam(QStringLiteral("DURUM_TARIHI"), row.value(11));
        paper.setParam(QStringLiteral("YER"), row.value(12));
        paper.execute();
        // The history row points to the new paper through the ID its insert returned.
        history.setParam(QStringLiteral("ID"), paper.result().value(0));
        history.setParam(QStringLiteral("TARIH"), day);
        history.setParam(QStringLiteral("DURUM"), state);
        history.setParam(QStringLiteral("CARI"), account);
        history.setParam(QStringLiteral("HAREKET"), movementId);
        history.execute();
        ++carried;
    }
    read.closeCursor();
    return carried;
}

} // namespace

// The progress callback may be empty. When set, it receives the accounts done and the total.
// Nothing is written to the registry before the new database is committed.
TransferResult runTransfer(TFrm_DataModule &m, const TransferRequest &request, const Progress &progress)
{
    TransferResult result;
    const QString folder = m.databaseFolder();
    const QString password = m.password();
    db::Transaction *registry = m.Firma_Transaction;

    // 1. The target code: not empty, fits its column, not in use (sign-in picks companies by code).
    result.companyCode = data::normalizedCompanyCode(request.targetCode);
    if (result.companyCode.isEmpty())
        fail(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    // The length is counted by companyCodeLength on the normalized code, so the window's maxLength
    // alone does not decide it.
    if (data::companyCodeLength(result.companyCode) > data::kCompanyCodeLength)
        fail(QStringLiteral("Firma Kodu en fazla %1 karakter olabilir; girilen kod %2 karakter. Lütfen daha kısa bir firma kodu giriniz.")
                 .arg(data::kCompanyCodeLength)
                 .arg(data::companyCodeLength(result.companyCode)));
    SourceCompany source;
    try {
        if (data::companyCodeInUse(registry, result.companyCode))
            fail(QStringLiteral("\"%1\" firma kodu başka bir firmada kullanılıyor. Lütfen başka bir firma kodu giriniz.")
                     .arg(result.companyCode));
        // A db::DbError from either registry read becomes "Firma listesi okunamadı." with its
        // detail. The TransferErrors of fail pass through unchanged.
        source = readSourceCompany(registry, request.sourceCompanyId);
    } catch (const db::DbError &e) {
        fail(QStringLiteral("Firma listesi okunamadı."), e);
    }

    // 2. The source, unused by anyone else.
    QString sourcePath;
    try {
        // resolve signals a bad name with std::invalid_argument, whose text becomes the sentence.
        sourcePath = data::CompanyFiles::resolve(folder, source.dataYol);
    } catch (const std::invalid_argument &e) {
        fail(QString::fromUtf8(e.what()));
    }
    // Existence is checked only for a local folder; a remote path is left to the open below to
    // report.
    if (!data::CompanyFiles::isRemote(folder) && !QFileInfo::exists(sourcePath))
        fail(QStringLiteral("Devredilecek firmanın (%1) veri tabanı bulunamadı: %2").arg(source.code, sourcePath));
    // Any earlier source connection is closed before the database is aimed at this company's file.
    m.kayak_Database->close();
    m.kayak_Database->setPassword(password);
    m.kayak_Database->setFileName(sourcePath);
    try {
        m.kayak_Database->open();
    } catch (const db::DbError &e) {
        fail(QStringLiteral("Devredilecek firmanın (%1) veri tabanı açılamadı: %2.").arg(source.code, sourcePath), e);
    }
    // Whatever happens below, the source is let go of at the end.
    struct CloseSource
    {
        db::Database *db;
        // close may throw. Swallowing the error keeps a destructor that runs during unwinding from
        // ending the program.
        ~CloseSource()
        {
            try {
                db->close();
            } catch (...) {
            }
        }
    } closeSource{m.kayak_Database};
    try {
        // Any other attachment means another program is using the source. The descriptions are
        // listed in the sentence, separated by semicolons.
        const QStringList others = data::otherAttachments(*m.kayak_Database);
        if (!others.isEmpty())
            fail(QStringLiteral("Devredilecek firmanın veri tabanı şu anda kullanılıyor (%1). Devir işlemine başlamadan önce "
                                "\"Tilvara\" programını bütün bilgisayarlarda kapatınız.")
                     .arg(others.join(QStringLiteral("; "))));
    } catch (const db::DbError &e) {
        fail(QStringLiteral("Devredilecek firmanın veri tabanını kimin kullandığına bakılamadı."), e);
    }
    // The transfer reads the book as this program's schema has it.
    try {
        const int version = data::schemaVersion(*m.kayak_Database);
        const int program = data::programSchemaVersion(data::SchemaKind::Company);
        // Only an equal version passes. A newer one gets the shared too-new message; an older one
        // is told to upgrade first.
        if (version > program)
            fail(data::schemaTooNewMessage(version, program));
        if (version < program)
            fail(QStringLiteral("Devredilecek firmanın veri tabanı programın eski bir sürümüne ait (şema sürümü %1; bu "
                                "programın şema sürümü %2). Önce bir yöneticiyle firmaya giriş yapıp veri tabanını "
                                "güncelleyin ya da \"Kurulum --upgrade\" çalıştırın.")
                     .arg(version)
                     .arg(program));
    } catch (const db::DbError &e) {
        fail(QStringLiteral("Devredilecek firmanın veri tabanının sürümü okunamadı."), e);
    }

    // 3. A free name, recorded in the registry as being made before the new
    // database exists: should this program stop before the company is
    // registered (killed, a power loss), the next run drops the file
    // (removeUnfinishedDatabases). Until then no other program takes the name.
    std::unique_ptr<data::UnfinishedDatabase> making;
    try {
        // The name is picked using the registry and the request's moment. The UnfinishedDatabase
        // record is written before the file is created.
        result.dataName = data::nextFreeDataName(folder, registry, password, request.moment);
        making = std::make_unique<data::UnfinishedDatabase>(m.Firma_Database, result.dataName);
    } catch (const db::DbError &e) {
        fail(QStringLiteral("Yeni veri tabanının adı firma listesine kaydedilemedi."), e);
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromUtf8(e.what());
        // The error text is split at its first newline: the first line ends the sentence and the
        // rest becomes the detail. A text without a newline gives an empty detail.
        const int newline = text.indexOf(u'\n');
        fail(QStringLiteral("Yeni firmanın veri tabanına ad bulunamadı: ") + text.left(newline),
             newline < 0 ? QString() : text.mid(newline + 1));
    }
    try {
        result.databasePath = data::createCompanyDatabase(folder, result.dataName, password);
    } catch (const std::runtime_error &e) {
        // The record stays while a file may be left under the name: a later run drops it.
        try {
            // The record is finished only when no database exists under the name. If the check
            // itself throws, the record stays for a later run.
            if (!data::databaseExists(data::CompanyFiles::resolve(folder, result.dataName), password))
                making->finish();
        } catch (const std::exception &) {
        }
        const QString text = QString::fromUtf8(e.what());
        const int newline = text.indexOf(u'\n');
        fail(QStringLiteral("Yeni firmanın veri tabanı oluşturulamadı: ") + text.left(newline),
             newline < 0 ? QString() : text.mid(newline + 1));
    }

    // 4. Fill it in one transaction, then register the company: all or nothing.
    db::Database *target = m.IBDatabase;
    // step names the stage under way. The catch below starts a database error's sentence with it,
    // or uses it as the sentence for any other std::exception.
    QString step;
    try {
        step = QStringLiteral("Yeni firmanın veri tabanı açılamadı.");
        // The target connection is closed and aimed at the newly created file before it opens.
        target->close();
        target->setPassword(password);
        target->setFileName(result.databasePath);
        target->open();
        db::Transaction *in = m.kaynak_Transaction;
        db::Transaction *out = m.IBTransaction;

        step = QStringLiteral("Cari gruplar aktarılamadı.");
        {
            db::Statement read(in, QStringLiteral("select PR_ID, PR_PARENT, PR_NAME from CARI_GRUP"));
            db::Statement write(out, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (:PR_ID, :PR_PARENT, :PR_NAME)"));
            read.openCursor();
            db::Row row;
            while (read.fetch(row)) {
                // All three columns, the key included, are copied as they are, so each PR_PARENT
                // still points to the right group.
                for (int i = 0; i < 3; ++i)
                    write.setParam(i, row.value(i));
                write.execute();
                ++result.groups;
            }
            read.closeCursor();
            // Groups added later in the new company take keys above every copied one.
            const qint64 next = db::Query::scalar(in, QStringLiteral("select max(PR_ID) from CARI_GRUP")).toLongLong() + 1;
            // An empty group table gives a NULL maximum, read as 0, so the generator is set to 1.
            // With a largest key of 17, it is set to 18.
            db::Query::exec(out, QStringLiteral("SET GENERATOR GEN_CARI_GRUP_ID TO %1").arg(next));
        }

        step = QStringLiteral("Cari kartlar aktarılamadı.");
        // The count runs in the same snapshot transaction as the cursor below, so it matches the
        // rows that cursor reads.
        const int total = db::Query::scalar(in, QStringLiteral("select count(*) from CARI_KART")).toInt();
        static const char *const copied[] = {"CARI_GRUP_ID", "CARI_KODU", "UNVANI", "OZEL_KOD", "YETKILI", "ADRES_1",
                                             "ADRES_2", "IL", "ILCE", "VERGI_DAIRESI", "VERGI_NO", "TEL_NO_1", "TEL_NO_2",
                                             "FAKS_NO", "GSM_NO", "EMAIL", "WEB", "NOTLAR", "EFATURA_KULLANICI",
                                             "EFATURA_ETIKETI"};
        // kCopied is 20. The read row holds these columns at 0 to 19, the balance at 20 and the
        // source ID at 21.
        constexpr int kCopied = int(std::size(copied));
        QStringList names;
        for (const char *c : copied)
            names << QString::fromLatin1(c);
        // The balance is debit minus credit of the account's movements, worked out
        // exactly as the card's TOPLAM_BAKIYE does, but for every account in one pass
        // over the movements instead of an index walk per account. Accounts come in the
        // order the source keeps them.
        db::Statement read(in, QStringLiteral("select k.%1, coalesce(t.BAKIYE, 0), k.ID from CARI_KART k left join "
                                              "(select CARI_KART_ID, sum(BORC_TUTAR - ALACAK_TUTAR) as BAKIYE "
                                              "from CARI_HAREKET group by CARI_KART_ID) t on t.CARI_KART_ID = k.ID")
                                   .arg(names.join(QStringLiteral(", k."))));
        // The placeholders follow the column order, so setParam(i) binds read column i to the same
        // column.
        db::Statement insertAccount(out, QStringLiteral("insert into CARI_KART (%1) values (:%2) returning ID")
                                             .arg(names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :"))));
        db::Statement insertMovement(out, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, ISLEM_YERI, "
                                                         "BORC_ALACAK, TUTAR, ACIKLAMA) values (:CARI_KART_ID, :TARIH, "
                                                         ":EVRAK_TIPI, 'CH', :BORC_ALACAK, :TUTAR, :ACIKLAMA)"));
        // Date, type and description are the same for every opening movement, so they are bound
        // once. By parameter order, 3 is BORC_ALACAK and 4 is TUTAR.
        insertMovement.setParam(1, request.moment.date());
        insertMovement.setParam(2, kDevir);
        insertMovement.setParam(5, kDevir);
        QHash<qint64, QVariant> newAccountIds; // source CARI_KART.ID -> the copy's
        if (progress)
            progress(0, total);
        read.openCursor();
        db::Row row;
        while (read.fetch(row)) {
            for (int i = 0; i < kCopied; ++i)
                insertAccount.setParam(i, row.value(i));
            insertAccount.execute();
            const QVariant newId = insertAccount.result().value(0);
            // The new ID is kept for carryOpenPapers, which links each paper to the copy of its
            // account.
            newAccountIds.insert(row.value(kCopied + 1).toLongLong(), newId);
            // The summed balance, less a zero credit, is brought to two places. A zero result
            // writes no movement.
            const db::Decimal d = openingBalance(amount(row.value(kCopied)), db::Decimal(0, 2));
            if (!d.isZero()) {
                insertMovement.setParam(0, newId);
                // A negative balance becomes an A movement for its absolute value and adds to
                // creditTotal; a positive one becomes a B movement and adds to debitTotal. For
                // example, -150.00 writes A 150.00.
                insertMovement.setParam(3, d.isNegative() ? QStringLiteral("A") : QStringLiteral("B"));
                insertMovement.setParam(4, QVariant::fromValue(d.isNegative() ? -d : d));
                insertMovement.execute();
                ++result.movements;
                if (d.isNegative())
                    result.creditTotal = result.creditTotal - d;
                else
                    result.debitTotal = result.debitTotal + d;
            }
            ++result.accounts;
            // Taking the max keeps the reported total at least as large as the count already done.
            if (progress && (result.accounts % kProgressEvery == 0 || result.accounts == total))
                progress(result.accounts, std::max(total, result.accounts));
        }
        read.closeCursor();

        step = QStringLiteral("Açık çek ve senetler aktarılamadı.");
        result.papers = carryOpenPapers(in, out, newAccountIds, request.moment.date());

        step = QStringLiteral("Yeni firmanın veri tabanı kaydedilemedi.");
        // The target's data is committed before registration, yet a failure after this still drops
        // the whole database in the catch.
        out->commit();
        target->close();

        // 5. Only a complete database is registered.
        step = QStringLiteral("Yeni firma firma listesine kaydedilemedi.");
        // The code is checked again because another program may have taken it while the copy ran.
        if (data::companyCodeInUse(registry, result.companyCode))
            fail(QStringLiteral("\"%1\" firma kodu bu arada başka bir firmaya verilmiş. Lütfen başka bir firma kodu giriniz.")
                     .arg(result.companyCode));
        result.companyId = db::Query::scalar(registry, QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 1) from RDB$DATABASE")).toInt();
        // Copies the source's registry row with the new ID, code and database name. exec returns
        // the number of rows inserted.
        const int added = db::Query::exec(
            registry,
            QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, IL, "
                           "TELEFON_1, TELEFON_2, FAKS, GSM, VERGI_DAIRESI, VERGI_NO, NOTLAR, OZEL_ALAN_1, OZEL_ALAN_2, "
                           "OZEL_ALAN_3, OZEL_ALAN_4) "
                           "select :yeni_id, :kod, :yol, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, IL, TELEFON_1, TELEFON_2, "
                           "FAKS, GSM, VERGI_DAIRESI, VERGI_NO, NOTLAR, OZEL_ALAN_1, OZEL_ALAN_2, OZEL_ALAN_3, OZEL_ALAN_4 "
                           "from FIRMA_TANIM where ID = :kaynak_id"),
            {{QStringLiteral("yeni_id"), result.companyId},
             {QStringLiteral("kod"), result.companyCode},
             {QStringLiteral("yol"), result.dataName},
             {QStringLiteral("kaynak_id"), request.sourceCompanyId}});
        // A count of 0 means the source row was removed while the transfer ran.
        if (added != 1)
            fail(QStringLiteral("Devredilen firma bu arada firma listesinden silinmiş."));
        // commitRetaining keeps the registry transaction open for the company dataset that reads
        // through it.
        registry->commitRetaining();
        // Registered for good; a record that cannot go now is one a later cleanup finds registered.
        making->finish();
    } catch (...) {
        QString cleanup;
        try {
            // Only uncommitted registry writes are rolled back. A database error here is ignored,
            // so the cleanup goes on.
            if (registry->hasPendingWrites())
                registry->rollbackRetaining();
        } catch (const db::DbError &) {
        }
        // The new database is dropped whether it is open or not. Its record is finished only when
        // the drop worked, so a failed drop is tried again on a later start.
        cleanup = removeDatabase(target, result.databasePath, password);
        if (cleanup.isEmpty())
            making->finish();
        // Appends the cleanup message to the detail after a newline, or uses it alone when the
        // detail is empty.
        auto withCleanup = [&](const QString &detail) {
            return cleanup.isEmpty() ? detail : (detail.isEmpty() ? cleanup : detail + u'\n' + cleanup);
        };
        try {
            // Rethrowing sorts the caught exception. A TransferError keeps its sentence, a
            // database error gets step in front, and any other std::exception gets step as its
            // sentence and its own text as the detail.
            throw;
        } catch (const TransferError &e) {
            throw TransferError(e.sentence(), withCleanup(e.detail()));
        } catch (const db::DbError &e) {
            throw TransferError(step + u' ' + e.sentence(), withCleanup(e.detail()));
        } catch (const std::exception &e) {
            throw TransferError(step, withCleanup(QString::fromUtf8(e.what())));
        }
    }
    return result;
}

} // namespace transfer
