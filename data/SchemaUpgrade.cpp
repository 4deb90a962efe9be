/*
 * Reads the numbered step scripts compiled into the program, works out the schema version a
 * database records, and brings the database up to the program's version one step at a time.
 * upgradeSchema first makes sure SEMA_SURUMU exists. Then, for each step past the recorded
 * version, it runs in one transaction the statements whose guards hold against the system tables,
 * and records the step in SEMA_SURUMU before committing. That recorded row is also how a step
 * another program already ran is recognised and skipped. upgradeRegistry wraps the registry
 * upgrade in a short retry loop.
 */
#include "SchemaUpgrade.h"

#include "Db.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this global helper.
static void initStepResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace data {

namespace {

const QString kVersionTable = QStringLiteral("SEMA_SURUMU");

// Reads every .sql file of a resource folder in name order: the number before the first '_' is the
// version, and the first line without its leading '--' is the name. Files 2_a.sql and 3_b.sql give
// versions 2 and 3. A first step numbered 3, or a jump from 2 to 4, throws logic_error, since
// version 1 is a database with no recorded steps.
QVector<SchemaStep> readSteps(const QString &folder)
{
    initStepResources();
    QVector<SchemaStep> steps;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        QFile f(folder + u'/' + file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("missing resource " + file).toStdString());
        SchemaStep step;
        step.version = file.section(u'_', 0, 0).toInt();
        step.script = QString::fromUtf8(f.readAll());
        // The first line says what the step does.
        step.name = step.script.section(u'\n', 0, 0).remove(QRegularExpression(QStringLiteral("^--\\s*"))).trimmed();
        steps.append(step);
    }
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].version != i + 2)
            throw std::logic_error("schema steps must be numbered from 2 without gaps");
    return steps;
}

// One statement of a step with the guard it runs under.
struct GuardedStatement
{
    QString guard; // empty: always
    QString sql;
};

// Splits a step into statements, each carrying the guard from the last '--@' line above it. Text
// before the first guard line runs unguarded, and '--@ always' clears the guard. Guard lines never
// reach the SQL; each run of text between them is split by db::splitScript. For example, '--@
// unless column CARI_KART.WEB' followed by one ALTER gives one statement with that guard.
QVector<GuardedStatement> guardedStatements(const QString &script)
{
    QVector<GuardedStatement> statements;
    QString guard;
    QString chunk;
    const auto flush = [&] {
        for (const QString &sql : db::splitScript(chunk))
            statements.append({guard, sql});
        chunk.clear();
    };
    for (const QString &line : script.split(u'\n')) {
        if (line.startsWith(QLatin1String("--@"))) {
            flush();
            guard = line.mid(3).trimmed();
            if (guard == QLatin1String("always"))
                guard.clear();
            continue;
        }
        chunk += line + u'\n';
    }
    flush();
    return statements;
}

// Prefixes 'select count(*) from ' to a 'table where ...' fragment; true for one row or more.
bool exists(db::Transaction *tr, const QString &sql, const QVariantMap &params)
{
    return db::Query::scalar(tr, QStringLiteral("select count(*) from ") + sql, params).toInt() > 0;
}

// Looks the name up in the matching system table, in upper case. A column is TABLE.COLUMN, so
// 'cari_kart.web' checks relation CARI_KART, field WEB; stored-column also requires that the field
// has no computed expression. An unknown kind throws logic_error.
bool objectExists(db::Transaction *tr, const QString &kind, const QString &name)
{
    const QString table = name.section(u'.', 0, 0).toUpper();
    const QString column = name.section(u'.', 1, 1).toUpper();
    const QString upper = name.toUpper();
    if (kind == QLatin1String("table"))
        return exists(tr, QStringLiteral("RDB$RELATIONS where RDB$RELATION_NAME = :N"), {{QStringLiteral("N"), upper}});
    if (kind == QLatin1String("column") || kind == QLatin1String("stored-column")) {
        const QString computed = kind == QLatin1String("stored-column") ? QStringLiteral(" and F.RDB$COMPUTED_BLR is null")
                                                                         : QString();
        return exists(tr,
                      QStringLiteral("RDB$RELATION_FIELDS R join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                     "where R.RDB$RELATION_NAME = :T and R.RDB$FIELD_NAME = :C") + computed,
                      {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}});
    }
    if (kind == QLatin1String("index"))
        return exists(tr, QStringLiteral("RDB$INDICES where RDB$INDEX_NAME = :N"), {{QStringLiteral("N"), upper}});
    if (kind == QLatin1String("trigger"))
        return exists(tr, QStringLiteral("RDB$TRIGGERS where RDB$TRIGGER_NAME = :N"), {{QStringLiteral("N"), upper}});
    if (kind == QLatin1String("generator"))
        return exists(tr, QStringLiteral("RDB$GENERATORS where RDB$GENERATOR_NAME = :N"), {{QStringLiteral("N"), upper}});
    if (kind == QLatin1String("exception"))
        return exists(tr, QStringLiteral("RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = :N"), {{QStringLiteral("N"), upper}});
    if (kind == QLatin1String("collation"))
        return exists(tr, QStringLiteral("RDB$COLLATIONS where RDB$COLLATION_NAME = :N"), {{QStringLiteral("N"), upper}});
    throw std::logic_error(("unknown guard kind " + kind).toStdString());
}

// A guard is exactly three words: 'if' or 'unless', a kind and a name. 'if index IX_A' holds when
// IX_A exists, 'unless index IX_A' when it does not; any other shape throws logic_error.
bool guardHolds(db::Transaction *tr, const QString &guard)
{
    if (guard.isEmpty())
        return true;
    const QStringList words = guard.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 3 || (words[0] != QLatin1String("if") && words[0] != QLatin1String("unless")))
        throw std::logic_error(("bad step guard: " + guard).toStdString());
    return objectExists(tr, words[1], words[2]) == (words[0] == QLatin1String("if"));
}

bool versionTableExists(db::Transaction *tr)
{
    return objectExists(tr, QStringLiteral("table"), kVersionTable);
}

// Used by versionTableSql for new databases and by upgradeSchema when an older database lacks the
// table; SURUM is the key, so a step can be recorded only once.
const QString kVersionTableDdl = QStringLiteral("CREATE TABLE SEMA_SURUMU (\n"
                                                "  SURUM    INTEGER NOT NULL,\n"
                                                "  ADIM     VARCHAR(200),\n"
                                                "  ZAMAN    TIMESTAMP DEFAULT CURRENT_TIMESTAMP,\n"
                                                "  PROGRAM  VARCHAR(255),\n"
                                                "  CONSTRAINT PK_SEMA_SURUMU PRIMARY KEY (SURUM)\n"
                                                ")");

QString programName()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

// The sentence names the step's version and name plus the database's own sentence; the database's
// full text goes along as the detail.
[[noreturn]] void failStep(const SchemaStep &step, const db::DbError &e)
{
    throw SchemaError(QStringLiteral("Veri tabanı %1. şema sürümüne yükseltilemedi (%2); bu adım geri alındı. %3")
                          .arg(step.version)
                          .arg(step.name, e.sentence()),
                      e.text());
}

} // namespace

// Both folders are read on the first call, whichever kind is asked for, and kept for the run; a
// bad step folder makes that call throw.
const QVector<SchemaStep> &schemaSteps(SchemaKind kind)
{
    static const QVector<SchemaStep> registry = readSteps(QStringLiteral(":/sql/steps/registry"));
    static const QVector<SchemaStep> company = readSteps(QStringLiteral(":/sql/steps/company"));
    return kind == SchemaKind::Registry ? registry : company;
}

// No steps means version 1, the version of a database that records none.
int programSchemaVersion(SchemaKind kind)
{
    const QVector<SchemaStep> &steps = schemaSteps(kind);
    return steps.isEmpty() ? 1 : steps.last().version;
}

// The creation script ends by recording the program's version, so a freshly built database reads
// as current and upgradeSchema has nothing to do on it.
QString versionTableSql(SchemaKind kind)
{
    return QStringLiteral("\n%1;\nINSERT INTO SEMA_SURUMU (SURUM, ADIM) VALUES (%2, 'yeni veri tabanı');\n")
        .arg(kVersionTableDdl)
        .arg(programSchemaVersion(kind));
}

// Read in a read-only transaction; a missing or empty SEMA_SURUMU gives 1, otherwise the highest
// recorded step.
int schemaVersion(db::Database &database)
{
    db::Transaction::Options readOnly;
    readOnly.write = false;
    db::Transaction tr(&database, readOnly);
    if (!versionTableExists(&tr))
        return 1;
    const QVariant v = db::Query::scalar(&tr, QStringLiteral("select max(SURUM) from SEMA_SURUMU"));
    return db::values::isNull(v) ? 1 : v.toInt();
}

QString schemaTooNewMessage(int databaseVersion, int programVersion)
{
    return QStringLiteral("Bu veri tabanı programın daha yeni bir sürümüyle güncellenmiş (veri tabanı şema sürümü %1, "
                          "bu programın şema sürümü %2). Programın yeni sürümünü kurun.")
        .arg(databaseVersion)
        .arg(programVersion);
}

SchemaTooNew::SchemaTooNew(int databaseVersion, int programVersion)
    : SchemaError(schemaTooNewMessage(databaseVersion, programVersion), QString()), databaseVersion(databaseVersion),
      programVersion(programVersion)
{
}

QStringList upgradeSchema(db::Database &database, SchemaKind kind, const StepProgress &progress)
{
    const int program = programSchemaVersion(kind);
    const int current = schemaVersion(database);
    // A database ahead of the program is refused before anything is written.
    if (current > program)
        throw SchemaTooNew(current, program);
    if (current == program)
        return {};

    {
        // The version table is made and committed in its own transaction, so the step transactions
        // below can read it and insert into it.
        db::Transaction tr(&database);
        if (!versionTableExists(&tr)) {
            try {
                db::Query::exec(&tr, kVersionTableDdl);
                tr.commit();
            } catch (const db::DbError &e) {
                tr.rollback();
                // Another program may have made it at the same moment.
                db::Transaction check(&database);
                // Only a table still missing when checked in a fresh transaction makes the failure
                // fatal.
                if (!versionTableExists(&check))
                    throw SchemaError(QStringLiteral("Veri tabanının sürüm tablosu oluşturulamadı. %1").arg(e.sentence()),
                                      e.text());
            }
        }
    }

    QStringList done;
    // Steps run in version order from the one after the recorded version: with current 3 and steps
    // 2..5, steps 4 and 5 run.
    for (const SchemaStep &step : schemaSteps(kind)) {
        if (step.version <= current)
            continue;
        // The callback sees each step before its transaction starts, even one that turns out to be
        // recorded already.
        if (progress)
            progress(step);
        db::Transaction tr(&database);
        try {
            // Another program may have run the step meanwhile.
            if (exists(&tr, QStringLiteral("SEMA_SURUMU where SURUM = :V"), {{QStringLiteral("V"), step.version}})) {
                tr.commit();
                continue;
            }
            // Statements whose guard does not hold are skipped; the step is still recorded, so it
            // is not tried again.
            for (const GuardedStatement &s : guardedStatements(step.script))
                if (guardHolds(&tr, s.guard))
                    tr.executeImmediate(s.sql);
            // The record goes into the same transaction as the statements, so a step is either
            // applied and recorded or neither; name and program are cut to the column widths 200
            // and 255.
            db::Query::exec(&tr,
                            QStringLiteral("insert into SEMA_SURUMU (SURUM, ADIM, PROGRAM) values (:V, :ADIM, :PROGRAM)"),
                            {{QStringLiteral("V"), step.version},
                             {QStringLiteral("ADIM"), step.name.left(200)},
                             {QStringLiteral("PROGRAM"), programName().left(255)}});
            tr.commit();
        } catch (const db::DbError &e) {
            // Only db::DbError is caught and rolled back here; a logic_error from a bad guard
            // leaves the function as it is.
            tr.rollback();
            failStep(step, e);
        }
        // A step skipped because it was already recorded does not appear in the returned list.
        done << QStringLiteral("%1 %2").arg(step.version).arg(step.name);
    }
    return done;
}

void upgradeRegistry(db::Database &registry)
{
    // Two programs starting together: the one that loses the race finds the
    // steps done once the other has committed.
    for (int attempt = 0;; ++attempt) {
        // SchemaTooNew must be caught before SchemaError, which it derives from, and is rethrown
        // at once. Any other SchemaError is retried after 200 ms, at most three times, so four
        // tries in all; exceptions of other types pass straight through.
        try {
            upgradeSchema(registry, SchemaKind::Registry);
            return;
        } catch (const SchemaTooNew &) {
            throw;
        } catch (const SchemaError &) {
            if (attempt >= 3)
                throw;
            QThread::msleep(200);
        }
    }
}

} // namespace data
