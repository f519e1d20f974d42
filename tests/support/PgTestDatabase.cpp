#include "PgTestDatabase.h"

#include "AppError.h"
#include "Upgrades.h"

#include <QCoreApplication>
#include <QFile>

namespace {
const QString booksRole = QStringLiteral("zz_books");

QString clusterFolder()
{
    QFile location(qEnvironmentVariable("ZZ_PG_CLUSTER"));
    if (!location.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("no test cluster: this test needs the CTest fixture pg_cluster (ZZ_PG_CLUSTER='%1')")
                           .arg(location.fileName()));
    return QString::fromUtf8(location.readAll()).trimmed();
}

QString conninfoFor(const QString& database)
{
    // Socket folder, port and names given in full, so no environment setting can point elsewhere.
    return QStringLiteral("host='%1' port=5432 dbname='%2' user='%3' connect_timeout=10")
        .arg(clusterFolder(), database, booksRole);
}

// The role's own database, from which the test databases are made and dropped.
PgLink& maintenance()
{
    static PgLink link(conninfoFor(booksRole));
    return link;
}

void mustRun(PgLink& link, const QString& sql, const QVariantList& params = {})
{
    const PgLink::Result r = link.exec(sql, params);
    if (!r.error.isEmpty())
        throw AppError(r.error + QStringLiteral(": ") + sql);
}
} // namespace

PgTestDatabase::PgTestDatabase(const QString& locale)
{
    static int made = 0;
    name_ = QStringLiteral("zz_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    mustRun(maintenance(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE '%2' LC_CTYPE '%2'")
                               .arg(name_, locale));
    link_ = std::make_unique<PgLink>(conninfo());
}

PgTestDatabase::~PgTestDatabase()
{
    link_.reset();
    maintenance().exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name_));
}

QString PgTestDatabase::conninfo() const { return conninfoFor(name_); }

void PgTestDatabase::loadSchema(int version)
{
    link_->runScript(Database::serverSchema());
    takeSteps(version);
}

void PgTestDatabase::takeSteps(int version)
{
    const PgLink::Result now = link_->exec(QStringLiteral("SELECT user_version FROM user_version"));
    if (!now.error.isEmpty())
        throw AppError(now.error);
    for (const SchemaStep& step : Database::serverHistory().steps) {
        if (step.version <= now.rows.at(0).at(0).toInt() || step.version > version)
            continue;
        // One request is one transaction: the step and its version stand or fall together.
        link_->runScript(QStringLiteral("%1;\nUPDATE user_version SET user_version = %2;")
                             .arg(step.script, QString::number(step.version)));
    }
}

void PgTestDatabase::setOperator(const QString& name)
{
    mustRun(*link_, QStringLiteral("SELECT set_config('zz.operator', ?, false)"), {name});
}
