#pragma once
// A statement written for the program's one data layer (SQLite's parameter marks), in the form a
// PostgreSQL server takes: each `?` and each distinct `:name` becomes $1, $2, ... in the order they
// first appear, a name used again keeping its number, as SQLite numbers them. Quoted text, quoted
// names and comments are left as they are, and so are PostgreSQL's `::type` casts.
#include <QByteArray>
#include <QString>

struct ServerStatement {
    QByteArray text; // UTF-8
    int parameters = 0;
};

ServerStatement serverStatement(const QString& sql);

// A result column's name as the statement spells it: the server gives unquoted names back in
// lower case, SQLite as they were written. The name given after AS wins, then the first use in
// the statement; empty when the statement does not spell it (a column of SELECT *).
QString spelledAsWritten(const QString& sql, const QString& name);
