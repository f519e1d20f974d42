#pragma once
// Bringing a database file of an earlier version up to the program's schema.
#include "SchemaUpgrade.h"
#include "SchemaVersion.h"

#include <QMap>
#include <QStringList>

class Connection;

namespace Database {
// schema.sql (the first release) followed by every upgrade step, up to SchemaVersion::current.
const SchemaHistory& history();
// The same for a PostgreSQL server: pg/schema.sql makes the first release's schema (with the
// version table user_version at 1), and each step under pg/upgrade/ is one whole script that the
// server runs as it stands (functions with bodies included), in the same order and versions.
QString serverSchema();
const SchemaHistory& serverHistory();
// The tables of the first release with the columns it read: what every file of this program holds.
QMap<QString, QStringList> firstReleaseTables();
// Makes `connection` bring older books up to date whenever it opens them (a file after a copy
// "<file>.v<old>.bak"; a server's books in one transaction), and refuse newer ones naming both
// versions; an empty server database is refused until it is initialised.
void upgradeOnOpen(Connection& connection);
// The version of the file at `path`: 0 when it is no database of this program.
int fileVersion(const QString& path);
}
