#pragma once
// Forms that group the books' names alike on every engine. Names compare with the letters A-Z
// folded and nothing else (SQLite's NOCASE; citext in a PostgreSQL database of C character
// classes); a statement that groups them says by which key, and which spelling a group shows.
#include <QString>

namespace SqlText {
// The key under which names fall together: lower() folds A-Z and nothing else on both engines.
// Ordering by it is ordering as NOCASE orders.
inline QString foldedKey(const QString& expr) { return QStringLiteral("lower(%1)").arg(expr); }
// A name compared byte for byte: substr() gives plain text without the column's folding on both
// engines.
inline QString exactText(const QString& expr) { return QStringLiteral("substr(%1, 1)").arg(expr); }
// The spelling a group of names shows: the least byte for byte, so every engine shows the same one.
inline QString shownSpelling(const QString& expr) { return QStringLiteral("min(%1)").arg(exactText(expr)); }
}
