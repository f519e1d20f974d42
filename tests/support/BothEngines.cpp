/*
 * Runs SQL through either the program's file connection or a PostgreSQL session and turns the
 * result into an Outcome: rows as text, or the AppError message when the store refuses. Tests can
 * then compare the two engines with QCOMPARE. BothEngines starts an empty file database and a
 * server database loaded at the current schema version, both set to one operator name.
 */
#include "BothEngines.h"

#include "AppError.h"
#include "Connection.h"
#include "SchemaVersion.h"
#include "StoreFunctions.h"

#include <QTest>

// QTest calls this to print an Outcome when a comparison fails, e.g. two rows {1, a} and {2, b}
// print as "rows [1 | a; 2 | b]", a refusal as "refused: " plus the message.
char* toString(const Outcome& outcome)
{
    QStringList rows;
    for (const QStringList& r : outcome.rows)
        rows << r.join(QStringLiteral(" | "));
    const QString text = outcome.error.isEmpty() ? QStringLiteral("rows [%1]").arg(rows.join(QStringLiteral("; ")))
                                                 : QStringLiteral("refused: %1").arg(outcome.error);
    return QTest::toString(text);
}

namespace {
Outcome outcomeOf(const std::function<Rows()>& read)
{
    Outcome out;
    try {
        // read() returns all its rows before any is copied, so a thrown AppError leaves rows empty
        // and only error set.
        for (const QVector<QVariant>& values : read().rows) {
            QStringList row;
            for (const QVariant& v : values)
                row << (v.isNull() ? Outcome::null : v.toString());
            out.rows << row;
        }
    } catch (const AppError& e) {
        out.error = e.message();
    }
    return out;
}
} // namespace

Outcome outcomeOnFile(const QString& sql, const QVariantList& params)
{
    return outcomeOf([&] { return Connection::instance().rows(sql, params); });
}

Outcome outcomeOn(Session& session, const QString& sql, const QVariantList& params)
{
    return outcomeOf([&] { return session.rows(sql, params); });
}

BothEngines::BothEngines(const QString& operatorName) : file_(TestDatabase::Content::Empty)
{
    // The store functions' current operator and the server's operator get the same name, so
    // triggers on both sides record the same person.
    StoreFunctions::setCurrentOperator([operatorName] { return operatorName; });
    server_.loadSchema(SchemaVersion::current);
    server_.setOperator(operatorName);
}

std::pair<Outcome, Outcome> BothEngines::run(const QString& sql, const QVariantList& params)
{
    // The file statement is run into a local first, so it always runs before the server one.
    Outcome file = onFile(sql, params);
    return {file, onServer(sql, params)};
}
