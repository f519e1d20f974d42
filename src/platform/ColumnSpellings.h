#pragma once
// How the books' schema spells the columns of its tables. A server keeps unquoted names in lower
// case and gives them back so for SELECT *; the program reads them as the embedded file gives them.
#include <QString>
#include <QStringList>

namespace ColumnSpellings {
// Defines the spelling of `columns` of `table` (replacing an earlier one).
void define(const QString& table, const QStringList& columns);
// The spelling of `column` of `table`, letter case ignored; `column` itself when none is defined.
QString of(const QString& table, const QString& column);
}
