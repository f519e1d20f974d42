#pragma once
// A consistent copy of an open SQLite database into a new file, page by page, reporting progress.
#include "Progress.h"

#include <QString>

class SqliteSession;

// Copies `source` into a new database file `target` (which must not exist) through SQLite's backup
// interface while holding a read transaction on `source`, so the copy is one moment's state even
// while other programs write. Raises AppError with SQLite's text, DatabaseBusy when a writer holds
// the file; a partly written `target` is left for the caller to remove.
void sqliteSnapshot(SqliteSession& source, const QString& target, const Progress& progress = {});
