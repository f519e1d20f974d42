#pragma once
// Scalar SQL functions that the program defines on every database connection it opens, so that
// statements and the store's own triggers can call them.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;

struct SqlFunction {
    QString name;
    int argCount = 0;
    // Arguments arrive as null, integer, real, text or blob; an AppError becomes the statement's error.
    std::function<QVariant(const QVariantList& args)> body;
};

namespace SqlFunctions {
// Defines (or redefines) a function for every connection opened from now on and for the
// program's connection when it is open.
void define(const SqlFunction& function);
// Puts every defined function on `db`. Every SQLite connection the program opens gets them as it
// opens; a connection opened apart from the program (a test's second writer) calls this itself.
// Raises AppError when SQLite refuses.
void installOn(sqlite3* db);
}
