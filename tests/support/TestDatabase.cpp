/*
 * Builds each test's books on one of two engines, chosen by ZZ_TEST_ENGINE, and installs them on
 * the program's shared Connection, which the static helpers then use for every statement. On the
 * server a PgTestDatabase is made, otherwise a file in the temporary folder. Either way
 * upgradeOnOpen runs before the test starts, and the destructor closes the connection.
 */
#include "TestDatabase.h"

#include "Connection.h"
#include "Database.h"
#include "PasswordHash.h"
#include "PgTestDatabase.h"
#include "SchemaVersion.h"
#include "Upgrades.h"

// Only the exact value "server" selects PostgreSQL; unset or any other value means the file
// engine.
bool TestDatabase::onServer() { return qEnvironmentVariable("ZZ_TEST_ENGINE") == QLatin1String("server"); }

TestDatabase::TestDatabase(Content c, const QDateTime& period)
{
    if (onServer()) {
        server_ = std::make_unique<PgTestDatabase>();
        // Empty takes the schema up to SchemaVersion::current, with no delivered content and no
        // period.
        if (c == Content::Delivered)
            Database::initialiseServer(server_->session(), period);
        else
            server_->loadSchema(SchemaVersion::current);
        Connection::instance().setServer(server_->conninfo());
        Database::upgradeOnOpen(Connection::instance());
        // Returning here leaves path_ empty, as path() promises on the server.
        return;
    }
    path_ = dir_.filePath(QStringLiteral("RARU.DLL"));
    if (c == Content::Delivered)
        Database::createDelivered(path_, period);
    else
        Database::createEmpty(path_);
    Connection::instance().setDatabasePath(path_);
    Database::upgradeOnOpen(Connection::instance());
}

TestDatabase::~TestDatabase()
{
    // The body runs before the members are destroyed, so the connection is closed before server_
    // drops its database and dir_ removes the file.
    Connection::instance().close();
    Connection::instance().setOpenCheck({});
}

void TestDatabase::exec(const QString& sql, const QVariantList& params) { Connection::instance().run(sql, params); }

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& params)
{
    return Connection::instance().scalar(sql, params);
}

QString TestDatabase::text(const QString& sql, const QVariantList& params, const QString& between, const QString& rowEnd)
{
    QStringList rows;
    for (const auto& row : Connection::instance().rows(sql, params).rows) {
        QStringList values;
        for (const QVariant& v : row)
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << values.join(between);
    }
    return rows.join(rowEnd);
}

void TestDatabase::addRefusal(const QString& name, const QString& event, const QString& table, const QString& text)
{
    if (onServer()) {
        // PostgreSQL triggers need a function, named like the trigger; SQLite raises inside the
        // trigger body itself.
        exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; END $$").arg(name, text));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, event, table));
        return;
    }
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END").arg(name, event, table, text));
}

void TestDatabase::addOperator(const QString& name, const QString& password, const QStringList& rights)
{
    QStringList sets;
    QVariantList params{name, PasswordHash::hash(password)};
    QStringList cols = Database::rightsColumns();
    QStringList marks;
    for (const QString& col : cols) {
        // With columns (a, b) and rights {b}, params become name, hash, 0, 1 and marks "?,?".
        params << (rights.contains(col) ? 1 : 0);
        marks << QStringLiteral("?");
    }
    exec(QStringLiteral("INSERT INTO tuser (username, password, %1) VALUES (?, ?, %2)")
             .arg(cols.join(u','), marks.join(u',')),
         params);
}
