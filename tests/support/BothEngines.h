#pragma once
// The same statements on a fresh database of each engine at the program's schema version: the
// embedded file (a TestDatabase on the program's connection) and a database on the test run's
// PostgreSQL cluster. Both start without rows, with the same operator at work.
#include "PgTestDatabase.h"
#include "TestDatabase.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <utility>

// What a statement gave: the store's refusal, or the rows with every value as text.
struct Outcome {
    QString error;
    QList<QStringList> rows;
    bool operator==(const Outcome&) const = default;
    static inline const QString null = QStringLiteral("<null>");
};
char* toString(const Outcome& outcome);

// Statements with `?` marks for `params`, on the program's connection or on a session of its own.
Outcome outcomeOnFile(const QString& sql, const QVariantList& params = {});
Outcome outcomeOn(Session& session, const QString& sql, const QVariantList& params = {});

class BothEngines {
public:
    explicit BothEngines(const QString& operatorName = QStringLiteral("张三"));

    Outcome onFile(const QString& sql, const QVariantList& params = {}) { return outcomeOnFile(sql, params); }
    Outcome onServer(const QString& sql, const QVariantList& params = {}) { return outcomeOn(server_.session(), sql, params); }
    // {file, server}
    std::pair<Outcome, Outcome> run(const QString& sql, const QVariantList& params = {});

    PgTestDatabase& server() { return server_; }

private:
    TestDatabase file_;
    PgTestDatabase server_;
};
