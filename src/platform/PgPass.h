#pragma once
// The password file of PostgreSQL's client library (~/.pgpass, or the file PGPASSFILE names): one
// line "host:port:database:user:password" per server, ':' and '\' escaped by '\'. The library
// reads it only when no one but its owner can read it, so it is written with mode 0600.
#include <QString>

namespace PgPass {

struct Entry {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
};

// The file the client library reads: PGPASSFILE when set, else ~/.pgpass.
QString defaultPath();

// The field as the file writes it.
QString escaped(const QString& field);

// Puts `entry` in the file at `path`: it replaces a line for the same host, port, database and
// user, and leaves every other line as it was. The file is written whole beside the old one and
// renamed over it, owner-only. Raises AppError naming the file when that fails.
void store(const QString& path, const Entry& entry);

} // namespace PgPass
