#pragma once
// The schema version of books on a PostgreSQL server: the one-row table user_version (the
// counterpart of the file's PRAGMA user_version), brought up to date through the server's own steps.
#include "SchemaUpgrade.h"

class Connection;
class PgSession;

namespace ServerSchemaUpgrade {
// The version of the server's books: 0 for a database without the program's tables (an empty one,
// to be initialised), -1 for one holding tables of the program but no version (not its books).
int version(PgSession& session, const SchemaHistory& history);

// What the program does when it opens books on a server: a newer version is refused naming both,
// an empty database is refused (it is initialised only on request), an older one is brought up
// to date in one transaction that also marks the new version. Reads the version again inside the
// transaction, under the writers' lock, so books another PC upgraded meanwhile are left alone.
void bringUpToDate(Connection& connection, const SchemaHistory& history);

// Takes the steps after the version the session's books are at, in its open transaction.
void takeSteps(PgSession& session, const SchemaHistory& history);
}
