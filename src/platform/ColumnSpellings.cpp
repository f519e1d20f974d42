/*
 * Keeps, for the whole process, a map from the lower-cased "table.column" to the spelling last
 * defined for it, so a lookup in any letter case finds the defined spelling.
 */
#include "ColumnSpellings.h"

#include <QHash>

namespace {
QHash<QString, QString>& registry()
{
    static QHash<QString, QString> spellings; // "table.column" in lower case → spelling
    return spellings;
}

QString key(const QString& table, const QString& column) { return (table + u'.' + column).toLower(); }
} // namespace

void ColumnSpellings::define(const QString& table, const QStringList& columns)
{
    for (const QString& c : columns)
        registry().insert(key(table, c), c);
}

QString ColumnSpellings::of(const QString& table, const QString& column)
{
    return registry().value(key(table, column), column);
}
