// The server schema (src/db/pg) against the embedded file's at every version: the same tables with
// the same columns in the same order, of the same kinds, and the same indexes; whole rows read
// with the file's column names; and the upgrade steps turning the first release's rows into the
// same rows on both engines.
#include "BothEngines.h"
#include "Connection.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "SchemaUpgrade.h"
#include "SchemaVersion.h"
#include "StoreFunctions.h"
#include "PgSession.h"
#include "SqliteSession.h"
#include "Upgrades.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
Connection& conn() { return Connection::instance(); }

QStringList column(const Outcome& o, int i = 0)
{
    QStringList out;
    for (const QStringList& r : o.rows)
        out << r.at(i);
    return out;
}

// A file at `version`: schema.sql and the steps up to it.
void makeFileAt(const QString& path, int version)
{
    QList<Connection::Statement> st;
    for (const QString& s : Database::schemaStatements())
        st << Connection::Statement{s, {}};
    for (const SchemaStep& step : Database::history().steps)
        if (step.version <= version)
            for (const QString& s : SchemaUpgrade::statementsOf(step.script))
                st << Connection::Statement{s, {}};
    DatabaseFile::create(path, st);
}

sqlite3* fileHandle() { return dynamic_cast<SqliteSession&>(*conn().session()).handle(); }

// Tables the engines keep for themselves: SQLite's own, and the server's version table, its
// copy of SQLite's key counters (compared by content where it matters) and the log rows waiting
// for their transaction's commit.
const QString fileTables = u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY lower(name)"_s;
const QString serverOwnTables = u"('user_version', 'sqlite_sequence', 'caozuorizhi_waiting')"_s;

// "table.column:kind", kind integer, text (byte order) or nocase (A-Z folded), with ":key" for the
// primary key and ":not null" for another column that refuses NULL; names in lower case.
QStringList fileColumns()
{
    QStringList out;
    for (const QString& table : column(outcomeOnFile(fileTables))) {
        const Outcome cols = outcomeOnFile(u"SELECT name, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"_s, {table});
        for (const QStringList& c : cols.rows) {
            const char* type = nullptr;
            const char* collation = nullptr;
            int notNull = 0, key = 0, autoIncrement = 0;
            sqlite3_table_column_metadata(fileHandle(), "main", table.toUtf8().constData(), c[0].toUtf8().constData(), &type,
                                          &collation, &notNull, &key, &autoIncrement);
            const QString kind = qstricmp(type, "INTEGER") == 0      ? u"integer"_s
                                 : qstricmp(collation, "NOCASE") == 0 ? u"nocase"_s
                                                                      : u"text"_s;
            out << u"%1.%2:%3%4"_s.arg(table.toLower(), c[0].toLower(), kind,
                                      c[2] != u"0"_s ? u":key"_s : c[1] != u"0"_s ? u":not null"_s : QString());
        }
    }
    return out;
}

QStringList serverColumns(Session& server)
{
    const Outcome cols = outcomeOn(server, uR"(
        SELECT c.table_name, c.column_name,
               CASE WHEN c.udt_name = 'int8' THEN 'integer'
                    WHEN c.udt_name = 'text' AND c.collation_name = 'C' THEN 'text'
                    WHEN c.udt_name = 'citext' AND c.collation_name = 'C' THEN 'nocase'
                    ELSE c.udt_name || ' ' || coalesce(c.collation_name, 'default') END,
               EXISTS (SELECT 1 FROM information_schema.table_constraints t
                       JOIN information_schema.key_column_usage k USING (constraint_schema, constraint_name)
                       WHERE t.constraint_type = 'PRIMARY KEY' AND t.table_schema = c.table_schema
                         AND t.table_name = c.table_name AND k.column_name = c.column_name),
               c.is_nullable = 'NO'
        FROM information_schema.columns c
        WHERE c.table_schema = current_schema() AND c.table_name NOT IN %1
        ORDER BY c.table_name, c.ordinal_position)"_s.arg(serverOwnTables));
    QStringList out;
    for (const QStringList& c : cols.rows)
        out << u"%1.%2:%3%4"_s.arg(c[0], c[1], c[2], c[3] == u"1"_s ? u":key"_s : c[4] == u"1"_s ? u":not null"_s : QString());
    return out;
}

// "index on table(columns)" with " unique" and " partial"; names in lower case. Keys' own
// indexes are left out (SQLite makes them without a name of ours).
QStringList fileIndexes()
{
    QStringList out;
    const Outcome indexes = outcomeOnFile(u"SELECT m.name, m.tbl_name, l.\"unique\", l.partial FROM sqlite_master m "
                                          "JOIN pragma_index_list(m.tbl_name) l ON l.name = m.name "
                                          "WHERE m.type = 'index' AND m.sql IS NOT NULL ORDER BY lower(m.name)"_s);
    for (const QStringList& i : indexes.rows) {
        const QStringList cols = column(outcomeOnFile(u"SELECT name FROM pragma_index_info(?) ORDER BY seqno"_s, {i[0]}));
        out << u"%1 on %2(%3)%4%5"_s.arg(i[0].toLower(), i[1].toLower(), cols.join(u',').toLower(),
                                         i[2] == u"1"_s ? u" unique"_s : QString(), i[3] == u"1"_s ? u" partial"_s : QString());
    }
    return out;
}

QStringList serverIndexes(Session& server)
{
    const Outcome indexes = outcomeOn(server, uR"(
        SELECT i.relname, t.relname, x.indisunique, x.indpred IS NOT NULL,
               (SELECT string_agg(a.attname, ',' ORDER BY k.n)
                FROM unnest(x.indkey::int2[]) WITH ORDINALITY k(attnum, n)
                JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum)
        FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid
        WHERE t.relnamespace = current_schema()::regnamespace AND NOT x.indisprimary AND t.relname NOT IN %1
        ORDER BY i.relname)"_s.arg(serverOwnTables));
    QStringList out;
    for (const QStringList& i : indexes.rows)
        out << u"%1 on %2(%3)%4%5"_s.arg(i[0], i[1], i[4], i[2] == u"1"_s ? u" unique"_s : QString(),
                                         i[3] == u"1"_s ? u" partial"_s : QString());
    return out;
}

// Every row of the books' tables and the key counters, in key order.
const QStringList dumps = {
    u"SELECT * FROM XJRJZ ORDER BY autoID"_s,   u"SELECT * FROM YHRJZ ORDER BY autoID"_s,
    u"SELECT * FROM ZhanYao ORDER BY AutoID"_s, u"SELECT * FROM bankInfo ORDER BY bankID"_s,
    u"SELECT * FROM tuser ORDER BY userID"_s,   u"SELECT * FROM FinscalYearMonth"_s,
    u"SELECT name, seq FROM sqlite_sequence ORDER BY name"_s,
};
} // namespace

class TestPgSchema : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void cleanup()
    {
        conn().close();
        conn().setOpenCheck({});
    }

    void sameTablesColumnsAndIndexes_data()
    {
        QTest::addColumn<int>("version");
        for (int v = SchemaVersion::firstRelease; v <= SchemaVersion::current; ++v)
            QTest::addRow("version %d", v) << v;
    }
    void sameTablesColumnsAndIndexes()
    {
        QFETCH(int, version);
        const QString path = dir.filePath(u"v%1.DLL"_s.arg(version));
        makeFileAt(path, version);
        conn().setDatabasePath(path);
        PgTestDatabase server;
        server.loadSchema(version);

        const QStringList columns = fileColumns();
        QVERIFY(columns.size() > 40);
        QCOMPARE(serverColumns(server.session()), columns);
        QCOMPARE(serverIndexes(server.session()), fileIndexes());
        QCOMPARE(outcomeOn(server.session(), u"SELECT user_version FROM user_version"_s).rows,
                 QList<QStringList>{{QString::number(version)}});
    }

    // A whole row (SELECT *) reads with the names the file gives its columns, whichever engine
    // keeps the books: the server folds unquoted names to lower case, the program reads them back
    // as the file spells them, for every table of the current schema.
    void wholeRowsReadWithTheFilesColumnNames()
    {
        const QString path = dir.filePath(u"current.DLL"_s);
        Database::createEmpty(path);
        PgTestDatabase server;
        server.loadSchema(SchemaVersion::current);
        Database::upgradeOnOpen(conn()); // as the program opens its books
        conn().setDatabasePath(path);
        QMap<QString, QStringList> fileNames;
        for (const QString& table : conn().column(fileTables))
            fileNames[table] = conn().rows(u"SELECT * FROM %1"_s.arg(table)).fields;
        QVERIFY(fileNames.size() > 8);
        conn().setServer(server.conninfo());
        for (auto t = fileNames.cbegin(); t != fileNames.cend(); ++t)
            QCOMPARE(conn().rows(u"SELECT * FROM %1"_s.arg(t.key())).fields, t.value());
    }

    // The first release's rows (the fixture every version must open) copied to a server at
    // version 1; both engines then take every step and hold the same rows: rights granted by the
    // steps, keys and key counters alike.
    void stepsChangeRowsAlike()
    {
        const QString path = dir.filePath(u"RARU-v1.DLL"_s);
        QVERIFY(QFile::copy(qEnvironmentVariable("ZZ_TEST_DATA") + u"/fixtures/RARU-v1.DLL"_s, path));
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        conn().setDatabasePath(path);
        PgTestDatabase server;
        server.loadSchema(SchemaVersion::firstRelease);

        const auto tables = Database::firstReleaseTables();
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            const Outcome rows = outcomeOnFile(u"SELECT %1 FROM %2"_s.arg(it.value().join(u','), it.key()));
            QVERIFY2(rows.error.isEmpty(), qPrintable(rows.error));
            QStringList marks(it.value().size(), u"?"_s);
            for (const QStringList& r : rows.rows) {
                QVariantList values;
                for (const QString& v : r)
                    values << (v == Outcome::null ? QVariant() : QVariant(v));
                const Outcome copied = outcomeOn(server.session(), u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(it.key(), it.value().join(u','), marks.join(u',')), values);
                QVERIFY2(copied.error.isEmpty(), qPrintable(copied.error));
            }
        }
        for (const QStringList& counter : outcomeOnFile(u"SELECT name, seq FROM sqlite_sequence"_s).rows)
            QCOMPARE(outcomeOn(server.session(), u"INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?) "
                                              "ON CONFLICT (name) DO UPDATE SET seq = excluded.seq"_s,
                               {counter[0], counter[1]})
                         .error,
                     QString());
        conn().close();

        SchemaUpgrade::upgradeFile(path, Database::history());
        server.takeSteps(SchemaVersion::current);
        conn().setDatabasePath(path);
        for (const QString& dump : dumps) {
            const Outcome file = outcomeOnFile(dump);
            QVERIFY2(file.rows.size() > 0, qPrintable(dump));
            QCOMPARE(outcomeOn(server.session(), dump), file);
        }

        // New keys go on after the largest the steps found, alike (on the server from sequences
        // the steps started there).
        StoreFunctions::define();
        server.setOperator(u"admin"_s);
        for (const QString& insert : {u"INSERT INTO XJRJZ (YeWuRQ, JieFang, Fillter) VALUES ('2024-05-01 09:00:00', 1, 'admin')"_s,
                                      u"INSERT INTO YHRJZ (yewuRQ, JieFang, Fillter, KaiHuBank) VALUES ('2024-05-01 09:00:00', 1, 'admin', 'B')"_s,
                                      u"INSERT INTO ZhanYao (ZhanYao) VALUES ('新')"_s, u"INSERT INTO bankInfo (bankName) VALUES ('新')"_s,
                                      u"INSERT INTO tuser (username) VALUES ('新')"_s}) {
            const Outcome file = outcomeOnFile(insert);
            QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
            QCOMPARE(outcomeOn(server.session(), insert), file);
        }
        for (const QString& dump : dumps)
            QCOMPARE(outcomeOn(server.session(), dump), outcomeOnFile(dump));
    }
};

QTEST_GUILESS_MAIN(TestPgSchema)
#include "test_pg_schema.moc"
