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
PgSession& maintenance()
{
    static PgSession session(conninfoFor(booksRole));
    return session;
}
} // namespace

PgTestDatabase::PgTestDatabase(const QString& locale)
{
    static int made = 0;
    name_ = QStringLiteral("zz_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    maintenance().run(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE '%2' LC_CTYPE '%2'")
                          .arg(name_, locale),
                      {});
    session_ = std::make_unique<PgSession>(conninfo());
}

PgTestDatabase::~PgTestDatabase()
{
    session_.reset();
    try {
        maintenance().run(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name_), {});
    } catch (const AppError&) {
        // Left for the cluster's removal at the end of the run.
    }
}

QString PgTestDatabase::conninfo() const { return conninfoFor(name_); }

void PgTestDatabase::loadSchema(int version)
{
    session_->runScript(Database::serverSchema());
    takeSteps(version);
}

void PgTestDatabase::takeSteps(int version)
{
    const int now = session_->scalar(QStringLiteral("SELECT user_version FROM user_version"), {}).toInt();
    for (const SchemaStep& step : Database::serverHistory().steps) {
        if (step.version <= now || step.version > version)
            continue;
        // One request is one transaction: the step and its version stand or fall together.
        session_->runScript(QStringLiteral("%1;\nUPDATE user_version SET user_version = %2;")
                                .arg(step.script, QString::number(step.version)));
    }
}

void PgTestDatabase::setOperator(const QString& name) { session_->setSetting(QStringLiteral("zz.operator"), name); }
