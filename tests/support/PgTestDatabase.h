#pragma once
// A fresh database on the PostgreSQL cluster that the CTest fixture "pg_cluster" started for this
// run (tests/support/pg_test_cluster.sh; its folder is named in the file $ZZ_PG_CLUSTER). It
// belongs to the books role and is dropped again with the object. Only that cluster's own socket
// is ever used, whatever PG* variables the environment holds.
#include "PgSession.h"

#include <QString>
#include <memory>

class PgTestDatabase {
public:
    // An empty database; its collation and character classes follow `locale`.
    explicit PgTestDatabase(const QString& locale = QStringLiteral("C"));
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    QString name() const { return name_; }
    // libpq connection parameters for this database.
    QString conninfo() const;
    // The session the object keeps open on it.
    PgSession& session() { return *session_; }

    // The server schema (src/db/pg) up to `version`, each step in a transaction of its own with
    // user_version set after it, as the program brings a server's books up to date.
    void loadSchema(int version);
    // The steps after the database's version up to `version`.
    void takeSteps(int version);
    // What CurrentOperator() answers on session() from now on.
    void setOperator(const QString& name);

private:
    QString name_;
    std::unique_ptr<PgSession> session_;
};
