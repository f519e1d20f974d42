/*
 * Links the tests to a PostgreSQL server through libpq. The constructor connects or throws
 * AppError, then sets UTF8. exec rewrites the program's `?` marks to `$n`, sends every parameter
 * as text with nulls as SQL NULL, and returns column names and rows as strings, or only an error
 * message. runScript sends a whole script in one call and throws on failure.
 */
#include "PgLink.h"

#include "AppError.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {
using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

QString errorOf(const PGresult* r, PGconn* c)
{
    // The primary diagnostic field is preferred; without a result or that field, the connection's
    // message is used.
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(c)).trimmed();
}

// `?` to `$n`, outside quoted text.
QByteArray numbered(const QString& sql)
{
    QString out;
    int n = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        // Each quote flips the state, so a doubled '' leaves it unchanged, e.g. "a = ? AND b =
        // '?'" becomes "a = $1 AND b = '?'".
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted)
            out += u'$' + QString::number(++n);
        else
            out += c;
    }
    return out.toUtf8();
}
} // namespace

PgLink::PgLink(const QString& conninfo) : conn_(PQconnectdb(conninfo.toUtf8().constData()))
{
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn_));
        PQfinish(conn_);
        throw AppError(QStringLiteral("cannot reach the test server: ") + why);
    }
    PQsetClientEncoding(conn_, "UTF8");
}

PgLink::~PgLink() { PQfinish(conn_); }

PgLink::Result PgLink::exec(const QString& sql, const QVariantList& params)
{
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const QVariant& p : params)
        texts.push_back(p.isNull() ? QByteArray() : p.toString().toUtf8());
    // Pointers are taken only after texts is fully filled, so no later push_back can move the
    // buffers they point into.
    for (qsizetype i = 0; i < params.size(); ++i)
        values.push_back(params[i].isNull() ? nullptr : texts[size_t(i)].constData());
    // No parameter types are passed, so the server infers them; the last 0 asks for text results.
    ResultPtr r(PQexecParams(conn_, numbered(sql).constData(), int(values.size()), nullptr, values.data(), nullptr,
                             nullptr, 0),
                &PQclear);
    Result out;
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
        out.error = errorOf(r.get(), conn_);
        return out;
    }
    const int columns = PQnfields(r.get());
    for (int c = 0; c < columns; ++c)
        out.fields << QString::fromUtf8(PQfname(r.get(), c));
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        QVariantList values;
        for (int c = 0; c < columns; ++c)
            values << (PQgetisnull(r.get(), row, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r.get(), row, c))));
        out.rows << values;
    }
    return out;
}

void PgLink::runScript(const QString& script)
{
    // PQexec without parameters accepts several semicolon-separated statements, which lets a
    // schema script run in one call.
    ResultPtr r(PQexec(conn_, script.toUtf8().constData()), &PQclear);
    const ExecStatusType s = PQresultStatus(r.get());
    // An empty script is accepted as well.
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY)
        throw AppError(errorOf(r.get(), conn_));
}
