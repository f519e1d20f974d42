/*
 * Builds the books' schema and their starting rows, for a new SQLite file or an empty PostgreSQL
 * database. currentSchema joins schema.sql, every upgrade step from history() and the version mark
 * into one statement list. createEmpty and createDelivered pass that list to DatabaseFile::create,
 * createDelivered with deliveredRows appended, after defining the SQL functions the triggers call.
 * deliveredSchema makes a throwaway file to read the current objects back, and initialiseServer
 * runs the server script, its steps and the delivered rows inside one transaction.
 */
#include "Database.h"

#include "AppError.h"
#include "Connection.h"
#include "DatabaseFile.h"
#include "Dataset.h"
#include "PasswordHash.h"
#include "PgSession.h"
#include "Rights.h"
#include "ServerSchemaUpgrade.h"
#include "StoreFunctions.h"
#include "Upgrades.h"

#include <QFile>
#include <QTemporaryDir>

// Kept at file scope because Q_INIT_RESOURCE must be used outside any namespace.
static void initDbResources() { Q_INIT_RESOURCE(db); }

QString Database::sqlResource(const QString& name)
{
    initDbResources();
    // The resources are registered before the lookup, as paths under :/db/ resolve only once the
    // db resource is registered.
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("缺少数据库结构定义 %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

QStringList Database::schemaStatements() { return SchemaUpgrade::statementsOf(sqlResource(QStringLiteral("schema.sql"))); }

namespace {
// schema.sql, every step, and the mark of the latest version.
QList<Connection::Statement> currentSchema()
{
    QList<Connection::Statement> st;
    for (const QString& s : Database::schemaStatements())
        st << Connection::Statement{s, {}};
    const SchemaHistory& h = Database::history();
    for (const SchemaStep& step : h.steps)
        for (const QString& s : SchemaUpgrade::statementsOf(step.script))
            st << Connection::Statement{s, {}};
    // The version mark comes after every step's statements, so it names h.latest() only alongside
    // the schema those steps build.
    st << Connection::Statement{QStringLiteral("PRAGMA user_version = %1").arg(h.latest()), {}};
    return st;
}
} // namespace

QStringList Database::rightsColumns()
{
    return rightsColumnNames();
}

void Database::createEmpty(const QString& path)
{
    StoreFunctions::define();
    DatabaseFile::create(path, currentSchema());
}

QList<SchemaObject> Database::deliveredSchema()
{
    // Made the way a delivered file is made, so whatever later versions add is in it too.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw AppError(QStringLiteral("无法建立临时文件夹：%1").arg(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("reference.DLL"));
    createEmpty(path);
    return DatabaseFile::schemaObjects(path);
}

QList<Connection::Statement> Database::deliveredRows(const QDateTime& period)
{
    QList<Connection::Statement> st;
    st << Connection::Statement{QStringLiteral("INSERT INTO FinscalYearMonth (YearMonth) VALUES (?)"),
                                {Dataset::dateTimeText(period)}};
    const QStringList rights = rightsColumns();
    QStringList marks;
    // One literal 1 per rights column, so the number of values always matches the column list
    // joined below and the operator holds every right.
    for (int i = 0; i < rights.size(); ++i)
        marks << QStringLiteral("1");
    st << Connection::Statement{QStringLiteral("INSERT INTO tuser (username, password, %1) VALUES (?, ?, %2)")
                                    .arg(rights.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                {deliveredOperator, PasswordHash::hash(deliveredPassword)}};
    return st;
}

void Database::createDelivered(const QString& path, const QDateTime& period)
{
    // The rows it is delivered with are the first entries of its operation log.
    StoreFunctions::define();
    DatabaseFile::create(path, currentSchema() + deliveredRows(period));
}

void Database::initialiseServer(PgSession& session, const QDateTime& period)
{
    const SchemaHistory& h = serverHistory();
    // A nonzero version means the program's tables are already there.
    if (ServerSchemaUpgrade::version(session, h) != 0)
        throw AppError(QStringLiteral("服务器数据库中已有本系统的数据表，不能再初始化"));
    // Its delivered rows are logged as the program logs them: by the operator at work.
    StoreFunctions::define();
    // With settings followed, the session sets zz.operator before each statement, so the server's
    // log triggers can name the operator for the rows written below.
    session.followSettings(true);
    session.beginTransaction();
    try {
        session.runScript(serverSchema());
        ServerSchemaUpgrade::takeSteps(session, h);
        for (const Connection::Statement& s : deliveredRows(period))
            session.run(s.sql, s.params);
        session.commitTransaction();
    } catch (...) {
        session.rollbackTransaction();
        throw;
    }
}
