#pragma once
// A plain libpq connection for tests that talk to the test cluster's server directly: one
// statement at a time with its values as text, or a whole script as the server takes it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_conn;

class PgLink {
public:
    // `conninfo` names the server fully (host, port, database, user); raises AppError when it
    // cannot connect.
    explicit PgLink(const QString& conninfo);
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    struct Result {
        QString error; // the server's primary message; empty on success
        QStringList fields;
        QList<QVariantList> rows; // values as text, NULL as a null QVariant
    };
    // One statement with `?` marks for `params` (a null QVariant is NULL, anything else its text,
    // typed by the server from where it stands).
    Result exec(const QString& sql, const QVariantList& params = {});
    // The whole script as one request (several statements, function bodies); raises AppError.
    void runScript(const QString& script);

private:
    pg_conn* conn_ = nullptr;
};
