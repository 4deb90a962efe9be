/*
 * Builds each kind's creation SQL from a compiled-in resource script, followed by the
 * version-table statements, so a new database starts at the program's schema version.
 */
#include "Schema.h"
#include "SchemaUpgrade.h"

#include <QFile>
#include <stdexcept>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this global helper.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace data {

namespace {
QString readResource(const QString &path)
{
    initSchemaResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("missing resource " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString registrySchemaSql()
{
    return readResource(QStringLiteral(":/sql/registry.sql")) + versionTableSql(SchemaKind::Registry);
}

QString companySchemaSql()
{
    return readResource(QStringLiteral(":/sql/company.sql")) + versionTableSql(SchemaKind::Company);
}

} // namespace data
