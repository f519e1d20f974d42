/*
 * Keeps a registry of SQL functions for the whole process and installs them on SQLite handles.
 * Each definition is copied into a std::function on the heap, which is handed to SQLite as user
 * data. A shared trampoline turns the arguments into QVariants, calls that function and turns the
 * returned QVariant back into an SQL value. A definition replaces any other with the same name, in
 * any letter case, and the same argument count. It is installed at once when the open connection
 * is SQLite.
 */
#include "SqlFunctions.h"

#include "AppError.h"
#include "Connection.h"
#include "SqliteSession.h"

#include <sqlite3.h>

#include <exception>
#include <memory>

namespace {
QList<SqlFunction>& registry()
{
    static QList<SqlFunction> functions;
    return functions;
}

QVariant argument(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

void result(sqlite3_context* ctx, const QVariant& r)
{
    // An invalid or null QVariant becomes SQL NULL.
    if (!r.isValid() || r.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (r.typeId()) {
    // Bool and each integer type are passed as a 64-bit integer.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, r.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_result_double(ctx, r.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = r.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed on return.
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    // Any other type, QString included, is passed as its QVariant string conversion.
    default: {
        const QByteArray utf8 = r.toString().toUtf8();
        sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

void call(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The body that install stored as this function's user data.
    const auto* body = static_cast<const std::function<QVariant(const QVariantList&)>*>(sqlite3_user_data(ctx));
    try {
        QVariantList args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args << argument(argv[i]);
        result(ctx, (*body)(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void destroy(void* body) { delete static_cast<std::function<QVariant(const QVariantList&)>*>(body); }

void install(sqlite3* h, const SqlFunction& f)
{
    auto body = std::make_unique<std::function<QVariant(const QVariantList&)>>(f.body);
    const QByteArray name = f.name.toUtf8();
    // SQLite owns the copy from here on and frees it through `destroy`, also on failure.
    if (sqlite3_create_function_v2(h, name.constData(), f.argCount, SQLITE_UTF8, body.release(), call, nullptr,
                                   nullptr, destroy)
        != SQLITE_OK)
        throw AppError(QStringLiteral("无法定义 SQL 函数 %1：%2").arg(f.name, QString::fromUtf8(sqlite3_errmsg(h))));
}
} // namespace

void SqlFunctions::define(const SqlFunction& function)
{
    QList<SqlFunction>& all = registry();
    all.removeIf([&](const SqlFunction& f) {
        // A function counts as the same when its name matches in any letter case and its argument
        // count is the same, as SQLite matches functions.
        return f.name.compare(function.name, Qt::CaseInsensitive) == 0 && f.argCount == function.argCount;
    });
    all << function;
    Connection& c = Connection::instance();
    if (!c.isOpen())
        return;
    // Another engine keeps its functions in the database itself.
    if (auto* sqlite = dynamic_cast<SqliteSession*>(c.session().get()))
        install(sqlite->handle(), function);
}

void SqlFunctions::installOn(sqlite3* db)
{
    // Installs every registered function on a new handle, in the order they were defined.
    for (const SqlFunction& f : registry())
        install(db, f);
}
