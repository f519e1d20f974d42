#pragma once
// Copying the books' tables whole between the embedded file and a server, each row as it is
// (keys, the operation log's chain values, SQLite's key counters in sqlite_sequence). The rows of
// a copied table replace the target's; the target's triggers are set aside for the copy (they
// would number keys anew, log the copy and refuse the log's own rows) and are back in force
// before the caller's transaction ends. Both targets run inside a transaction the caller opened,
// so a failure on the way leaves the target as it was once the caller rolls back.
#include "Progress.h"

#include <QStringList>
#include <QtGlobal>
#include <functional>

class Session;

namespace BooksCopy {
// The number of rows of each of `tables`, in the same order.
QList<qint64> rowCounts(Session& session, const QStringList& tables);

// Replaces the rows of `tables` on the server by the file's, through COPY, inside the server's
// open transaction. `progress` hears rows done of the file's rows in all `tables`.
void fileToServer(Session& file, Session& server, const QStringList& tables, const Progress& progress = {});

// Replaces the rows of `tables` in the file (inside its open transaction) by the server's as of
// one moment: the server's rows are read in one read-only REPEATABLE READ transaction of their
// own, so other programs may keep writing. Returns the server's row counts of that moment.
// `atTheMoment` runs on the server inside that transaction, before the rows are read, to measure
// what the caller checks on the copy.
QList<qint64> serverToFile(Session& server, Session& file, const QStringList& tables, const Progress& progress = {},
                           const std::function<void(Session& server)>& atTheMoment = {});

// Names each table whose row count differs between `expected` and `actual` (from rowCounts over
// `tables`); empty when all agree.
QString countDifference(const QStringList& tables, const QList<qint64>& expected, const QList<qint64>& actual);
}
