#pragma once
// Where this PC keeps its books: the file beside the program (the default) or a PostgreSQL
// database on the office's server. The choice is kept per user and PC in the user's configuration
// folder; the password never is: it goes to the client library's own password file.
#include <QString>

class QSettings;

struct ServerSettings {
    bool useServer = false;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // Typed by hand instead of the fields: a libpq connection string ("host=… dbname=…"), a URI
    // ("postgresql://…") or a service name ("service=office"). It wins over the fields when set.
    QString connectionString;

    // What the client library is given: the typed string, else the fields as keyword='value' pairs.
    QString libpqConnectionString() const;
    // The server as a person reads it, e.g. "账务服务器:5432/cashbook".
    QString shownName() const;
    bool operator==(const ServerSettings&) const = default;
};

// A value of a libpq keyword='value' pair: quoted, with ' and \ escaped.
QString libpqQuoted(const QString& value);

namespace ServerSettingsStore {
// The settings file of this user: 连接设置 in the program's configuration folder.
QString defaultPath();
ServerSettings load(const QString& path = defaultPath());
void save(const ServerSettings& settings, const QString& path = defaultPath());
}
