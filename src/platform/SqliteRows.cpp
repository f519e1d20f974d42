/*
 * Runs SQL directly through SQLite's C interface under a Qt database connection. handleOf takes
 * the raw sqlite3 pointer from the Qt driver, and prepared compiles a statement and binds each
 * value. readSqliteRows then copies every row into QVariants, while scanRows gives each row in
 * place to a callback until the callback returns false. Each statement sits in a unique_ptr that
 * finalizes it on every path, including thrown errors.
 */
#include "SqliteRows.h"

#include "AppError.h"
#include "Connection.h"
#include "RowScan.h"

#include <QSqlDriver>
#include <memory>
#include <sqlite3.h>

namespace {
// Raises AppError unless the driver's handle is a valid QVariant of type sqlite3*, so a connection
// on another driver is refused before the cast below.
sqlite3* handleOf(QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("数据库驱动不是 SQLite"));
    return *static_cast<sqlite3* const*>(h.constData());
}

// Bools and integers are bound as 64-bit integers and doubles as reals; any other type goes in as
// the UTF-8 text of its toString. SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is
// destroyed at the end of its block. Null or invalid values bind SQL NULL.
void bind(sqlite3* h, sqlite3_stmt* st, int index, const QVariant& v)
{
    int rc;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(h)));
}

// Converts the current row's value by its storage class: integer to qlonglong, NULL to an invalid
// QVariant, blob to QByteArray, and text decoded from UTF-8 using its byte length.
QVariant column(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
}

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// `sql` prepared on `h` with every value of `params` bound.
Statement prepared(sqlite3* h, const QString& sql, const QVariantList& params)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(h)));
    // The statement is owned from here on, so a throw below still finalizes it.
    Statement st(raw);
    // The count must match exactly. For example, "a = ? AND b = ?" with one value is refused, and
    // the message quotes the first 80 characters of the SQL.
    if (sqlite3_bind_parameter_count(raw) != params.size())
        throw AppError(QStringLiteral("参数个数不符：%1").arg(sql.left(80)));
    // SQLite numbers parameters from 1.
    for (int i = 0; i < params.size(); ++i)
        bind(h, raw, i + 1, params[i]);
    return st;
}
} // namespace

SqliteRows readSqliteRows(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    sqlite3* h = handleOf(db);
    const Statement statement = prepared(h, sql, params);
    sqlite3_stmt* st = statement.get();
    SqliteRows out;
    // Names are read before stepping, so a query that returns no rows still reports its fields.
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        out.fields << QString::fromUtf8(sqlite3_column_name(st, i));
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        // Any result other than ROW or DONE, such as busy or a constraint failure, raises with the
        // connection's message.
        if (rc != SQLITE_ROW)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(h)));
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i)
            r[i] = column(st, i);
        out.rows.push_back(std::move(r));
    }
    return out;
}

sqlite3* sqliteHandle(QSqlDatabase& db) { return handleOf(db); }

bool RawRow::isNull(int column) const
{
    return sqlite3_column_type(static_cast<sqlite3_stmt*>(statement_), column) == SQLITE_NULL;
}

// The view points into SQLite's buffer for the current row and is valid only until the next step.
// A NULL gives an empty view.
QByteArrayView RawRow::text(int column) const
{
    auto* st = static_cast<sqlite3_stmt*>(statement_);
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? QByteArrayView(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, column)) : QByteArrayView();
}

// Runs on the program's connection. When each returns false, scanning stops and the statement is
// finalized.
void scanRows(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each)
{
    sqlite3* h = handleOf(Connection::instance().database());
    const Statement statement = prepared(h, sql, params);
    sqlite3_stmt* st = statement.get();
    // A single RawRow serves every row and always shows whatever the last step produced, so the
    // callback must copy anything it keeps.
    const RawRow row(st, sqlite3_column_count(st));
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(h)));
        if (!each(row))
            return;
    }
}
