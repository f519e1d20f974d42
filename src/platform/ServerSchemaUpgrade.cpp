/*
 * Reads and advances the schema version of books on a PostgreSQL server through a PgSession. The
 * version is kept in a one-row table, user_version. Without that table the database counts as
 * empty (0) or foreign (-1), depending on whether any base table exists. bringUpToDate refuses
 * those cases and newer databases, then opens a transaction in which takeSteps runs each pending
 * step's script and records its version after it.
 */
#include "ServerSchemaUpgrade.h"

#include "AppError.h"
#include "Connection.h"
#include "PgSession.h"

namespace {
bool hasTable(PgSession& s, const QString& table)
{
    // to_regclass yields NULL for a name it cannot resolve, so a missing table gives 0 instead of
    // an error.
    return s.scalar(QStringLiteral("SELECT CASE WHEN to_regclass(?) IS NULL THEN 0 ELSE 1 END"), {table}).toInt() == 1;
}

QString databaseOf(PgSession& s) { return s.scalar(QStringLiteral("SELECT current_database()"), {}).toString(); }
} // namespace

int ServerSchemaUpgrade::version(PgSession& session, const SchemaHistory& history)
{
    if (hasTable(session, QStringLiteral("user_version")))
        return session.scalar(QStringLiteral("SELECT user_version FROM user_version"), {}).toInt();
    for (const QString& table : history.baseTables)
        if (hasTable(session, table))
            return -1;
    return 0;
}

void ServerSchemaUpgrade::takeSteps(PgSession& session, const SchemaHistory& history)
{
    const int have = version(session, history);
    for (const SchemaStep& step : history.steps) {
        if (step.version <= have)
            continue;
        try {
            session.runScript(step.script);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("数据库升级到版本 %1 失败：%2").arg(QString::number(step.version), e.message()));
        }
        // Recorded after each step, not only at the end; inside the caller's transaction, a later
        // failure still undoes all of them.
        session.run(QStringLiteral("UPDATE user_version SET user_version = ?"), {step.version});
    }
}

void ServerSchemaUpgrade::bringUpToDate(Connection& connection, const SchemaHistory& history)
{
    auto* session = dynamic_cast<PgSession*>(connection.session().get());
    if (!session)
        throw AppError(QStringLiteral("当前连接不是数据库服务器"));
    const int latest = history.latest();
    const int have = version(*session, history);
    if (have == latest)
        return;
    const QString name = databaseOf(*session);
    if (have == 0)
        throw AppError(QStringLiteral("服务器数据库 %1 是空的，请在“连接设置”中先初始化服务器数据库").arg(name));
    if (have < 0)
        throw AppError(QStringLiteral("服务器数据库 %1 不是本系统的数据库（缺少版本记录）").arg(name));
    if (have > latest)
        throw AppError(QStringLiteral("服务器数据库 %1 的版本为 %2，比本程序所用的版本 %3 新，请使用新版程序打开")
                           .arg(name, QString::number(have), QString::number(latest)));
    session->beginTransaction();
    try {
        takeSteps(*session, history);
        session->commitTransaction();
    } catch (...) {
        // Any exception, not only AppError, rolls the transaction back before it is passed on.
        session->rollbackTransaction();
        throw;
    }
}
