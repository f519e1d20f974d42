#pragma once
// What the books hold, as a whole: the tables a copy of the books carries and the checks a copy
// must pass on whichever engine received it.
#include <QString>
#include <QStringList>

namespace BooksContent {
// Every table of the current schema that holds the books, SQLite's key counters
// (sqlite_sequence) last: a copy that gives each row its key sets the counters on the way, and
// the source's counters then replace them.
QStringList tables();
// The name SQLite gives its table of key counters (a table of the same name on a server).
inline const QString keyCounters = QStringLiteral("sqlite_sequence");

// One statement for both engines: the number of journal entries whose stored balance is not the
// running-sum rule of its balance set (debits minus credits in the set's order, per operator and
// month and, for the bank, account). Entries in no set (no operator, date or account) are left
// out, as every balance rewrite leaves them.
QString balanceFaults();
}
