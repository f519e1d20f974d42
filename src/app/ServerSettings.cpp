/*
 * Builds the libpq connection text from ServerSettings, and reads and writes those settings to an
 * INI file. A hand-typed connection string, once trimmed, replaces the fields both for the library
 * and for display. Otherwise each empty field is left out and a ten-second connect timeout is
 * always added. load() falls back to defaults for absent keys, and save() creates the folder,
 * trims the text values and throws AppError when the file cannot be written.
 */
#include "ServerSettings.h"

#include "AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {
namespace Key {
// These are INI keys; the part before the slash is the section name.
const QString useServer = QStringLiteral("books/useServer");
const QString host = QStringLiteral("server/host");
const QString port = QStringLiteral("server/port");
const QString database = QStringLiteral("server/database");
const QString user = QStringLiteral("server/user");
const QString connectionString = QStringLiteral("server/connectionString");
}
} // namespace

QString libpqQuoted(const QString& value)
{
    QString v = value;
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
    // For example, a'b\c becomes 'a\'b\\c'.
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

QString ServerSettings::libpqConnectionString() const
{
    if (!connectionString.trimmed().isEmpty())
        return connectionString.trimmed();
    QStringList pairs;
    const auto add = [&](const char* keyword, const QString& value) {
        // An empty value leaves its keyword out, so libpq uses its own default for it.
        if (!value.isEmpty())
            pairs << QLatin1String(keyword) + u'=' + libpqQuoted(value);
    };
    add("host", host.trimmed());
    // A port of 0 or below is left out.
    add("port", port > 0 ? QString::number(port) : QString());
    add("dbname", database.trimmed());
    add("user", user.trimmed());
    // A server that does not answer is told within seconds, not after the system's long wait.
    pairs << QStringLiteral("connect_timeout='10'");
    // For example, host "srv", port 5432 and database "books" give host='srv' port='5432'
    // dbname='books' connect_timeout='10'.
    return pairs.join(u' ');
}

QString ServerSettings::shownName() const
{
    if (!connectionString.trimmed().isEmpty())
        return connectionString.trimmed();
    // For example, "srv", 5432 and "books" show as srv:5432/books. An empty host or database
    // leaves its place blank, and the port is always shown.
    return QStringLiteral("%1:%2/%3").arg(host.trimmed(), QString::number(port), database.trimmed());
}

QString ServerSettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/连接设置.ini");
}

ServerSettings ServerSettingsStore::load(const QString& path)
{
    const QSettings s(path, QSettings::IniFormat);
    ServerSettings out;
    out.useServer = s.value(Key::useServer, false).toBool();
    out.host = s.value(Key::host).toString();
    // The port defaults to 5432 when the key is absent. A stored value that is not a number reads
    // as 0, and libpqConnectionString then leaves the port out.
    out.port = s.value(Key::port, 5432).toInt();
    out.database = s.value(Key::database).toString();
    out.user = s.value(Key::user).toString();
    out.connectionString = s.value(Key::connectionString).toString();
    return out;
}

void ServerSettingsStore::save(const ServerSettings& settings, const QString& path)
{
    // Creates the configuration folder if needed, so that the file can be written on first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.setValue(Key::useServer, settings.useServer);
    s.setValue(Key::host, settings.host.trimmed());
    s.setValue(Key::port, settings.port);
    s.setValue(Key::database, settings.database.trimmed());
    s.setValue(Key::user, settings.user.trimmed());
    s.setValue(Key::connectionString, settings.connectionString.trimmed());
    // Syncing first flushes the values to disk, so status() reports any write error before the
    // function returns.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw AppError(QStringLiteral("无法保存连接设置：%1").arg(QDir::toNativeSeparators(path)));
}
