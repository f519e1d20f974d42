/*
 * Turns the settings dialog's typed fields and password into a libpq connection string, then opens
 * a session with it to test, initialise or import. Each call opens its own session, so nothing is
 * kept open between clicks. `keep` writes only the password file and the settings file and opens
 * no connection.
 */
#include "ServerSetup.h"

#include "AppError.h"
#include "Database.h"
#include "PgPass.h"
#include "PgSession.h"
#include "ServerBooks.h"
#include "ServerSchemaUpgrade.h"
#include "Upgrades.h"

QString ServerSetup::conninfoWith(const ServerSettings& settings, const QString& password)
{
    const QString conninfo = settings.libpqConnectionString();
    // A typed connection string is used as it stands: with "service=books" the typed password is
    // dropped, and the string or ~/.pgpass must supply one.
    if (password.isEmpty() || !settings.connectionString.trimmed().isEmpty())
        return conninfo;
    return conninfo + QStringLiteral(" password=") + libpqQuoted(password);
}

QString ServerSetup::testConnection(const ServerSettings& settings, const QString& password)
{
    try {
        PgSession session(conninfoWith(settings, password));
        const SchemaHistory& history = Database::serverHistory();
        // Order matters: 0 (empty) and negative (not this program's) are told apart before the
        // version is compared with the latest.
        const int version = ServerSchemaUpgrade::version(session, history);
        if (version == 0)
            return QStringLiteral("连接成功\n数据库是空的，请先初始化服务器数据库");
        if (version < 0)
            return QStringLiteral("连接成功\n但此数据库不是本系统的账簿");
        if (version > history.latest())
            return QStringLiteral("连接成功\n但账簿的版本为 %1，比本程序所用的版本 %2 新")
                .arg(QString::number(version), QString::number(history.latest()));
        return QStringLiteral("连接成功");
    } catch (const AppError& e) {
        return e.message();
    }
}

void ServerSetup::initialise(const ServerSettings& settings, const QString& password)
{
    PgSession session(conninfoWith(settings, password));
    Database::initialiseServer(session);
}

void ServerSetup::importLocal(const ServerSettings& settings, const QString& password, const QString& raruDll,
                              const Progress& progress)
{
    PgSession session(conninfoWith(settings, password));
    ServerBooks::importFile(raruDll, session, progress);
}

void ServerSetup::keep(const ServerSettings& settings, const QString& password, const QString& settingsPath,
                       const QString& passwordPath)
{
    // The entry uses trimmed fields and the port as text, so it matches what the connection string
    // sends.
    if (!password.isEmpty())
        PgPass::store(passwordPath, {settings.host.trimmed(), QString::number(settings.port), settings.database.trimmed(),
                                     settings.user.trimmed(), password});
    ServerSettingsStore::save(settings, settingsPath);
}
