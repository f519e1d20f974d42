// The engine session over a PostgreSQL server (the test run's own cluster): values bound and read
// back as on SQLite, text that cannot be stored refused before it is cut, the server's errors in
// the program's words, transactions nesting as savepoints, writers taking turns, a lost connection
// told once with nothing half-written, rows walked one at a time, triggers set aside for a piece
// of work as on SQLite, the store's widths and column names read alike on both engines, and
// result columns named as the table is now.
#include "AppError.h"
#include "BothEngines.h"
#include "Connection.h"
#include "PgSession.h"
#include "RowScan.h"
#include "SchemaVersion.h"
#include "SqliteSession.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QVariantList)

namespace {
QString refusalOf(Session& s, const QString& sql, const QVariantList& params = {})
{
    try {
        s.run(sql, params);
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}

// The same table on each engine, in its own types.
void makeTable(SqliteSession& file, PgSession& server)
{
    file.run(u"CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB)"_s, {});
    server.run(u"CREATE TABLE t (i bigint, r double precision, s text COLLATE \"C\", b bytea)"_s, {});
}
} // namespace

class TestPgSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What goes in comes back as the same kind of value from either engine, whether bound by
    // position or by name; sums of integers stay integers, comparisons read as 1 or 0.
    void valuesReadAlike()
    {
        PgTestDatabase server;
        SqliteSession file(u":memory:"_s, SqliteSession::Mode::Create);
        makeTable(file, server.session());
        const QList<QVariantList> rows = {
            {qlonglong(5), 2.5, u"收款 ＩＣＢＣ 😀"_s, QByteArray("\x00\x01\xff", 3)},
            {std::numeric_limits<qlonglong>::min(), -0.125, u"it's \"quoted\"\\"_s, QByteArray()},
            {QVariant(), QVariant(), QVariant(), QVariant()},
            {7, 1e300, u""_s, QByteArray("x")},
            {qlonglong(30), 0.5, u"2024-03"_s, QByteArray()},
        };
        for (const QVariantList& r : rows) {
            file.run(u"INSERT INTO t (i, r, s, b) VALUES (?, ?, ?, ?)"_s, r);
            server.session().run(u"INSERT INTO t (i, r, s, b) VALUES (?, ?, ?, ?)"_s, r);
        }
        // A name used twice is one value (each use must take it as the same type on the server).
        const QVariantList named{u"named"_s, qlonglong(7)};
        QCOMPARE(file.run(u"UPDATE t SET s = :text WHERE i = :n OR i + 2 = :n"_s, named), 2);
        QCOMPARE(server.session().run(u"UPDATE t SET s = :text WHERE i = :n OR i + 2 = :n"_s, named), 2);

        // SQLite sorts NULL first, PostgreSQL last unless told: statements say which.
        for (const QString& read : {u"SELECT i, r, s, b FROM t ORDER BY i NULLS FIRST"_s,
                                    u"SELECT count(*), sum(i), max(s), min(r) FROM t WHERE i > -5"_s,
                                    u"SELECT avg(i), avg(r), i = 5, s IS NULL FROM t WHERE i > -1000 OR i IS NULL GROUP BY i, s ORDER BY i NULLS FIRST"_s,
                                    u"SELECT CAST(substr(s, 1, 2) AS INTEGER) FROM t WHERE s = ?"_s}) {
            const QVariantList params = read.contains(u'?') ? QVariantList{u"2024-03"_s} : QVariantList{};
            const Rows fromFile = file.rows(read, params);
            const Rows fromServer = server.session().rows(read, params);
            QCOMPARE(fromServer.rows.size(), fromFile.rows.size());
            for (size_t i = 0; i < fromFile.rows.size(); ++i)
                for (qsizetype c = 0; c < fromFile.rows[i].size(); ++c) {
                    const QVariant want = fromFile.rows[i][c];
                    const QVariant got = fromServer.rows[i][c];
                    QVERIFY2(got.typeId() == want.typeId() && got == want,
                             qPrintable(u"%1 row %2 column %3: %4 (%5), want %6 (%7)"_s.arg(read).arg(i).arg(c).arg(
                                 got.toString(), QString::fromLatin1(got.typeName()), want.toString(),
                                 QString::fromLatin1(want.typeName()))));
                }
        }
        QCOMPARE(server.session().scalar(u"SELECT count(*) FROM t WHERE i = ?"_s, {qlonglong(5)}), QVariant(1LL));
        QCOMPARE(server.session().scalar(u"SELECT s FROM t WHERE i = 99"_s, {}), QVariant());
    }

    // Text travels NUL-terminated: a NUL would cut it short unseen, so it is refused, as is a lone
    // surrogate (in SQLite's words).
    void unstorableTextIsRefused()
    {
        PgTestDatabase server;
        SqliteSession file(u":memory:"_s, SqliteSession::Mode::Create);
        makeTable(file, server.session());
        const QString insert = u"INSERT INTO t (s) VALUES (?)"_s;
        QCOMPARE(refusalOf(server.session(), insert, {u"前\u0000后"_s}), u"文字中含有无法保存的字符（空字符）"_s);
        const QString lone = QString(QChar(0xD800)) + u"x"_s;
        QCOMPARE(refusalOf(server.session(), insert, {lone}), refusalOf(file, insert, {lone}));
        QCOMPARE(server.session().scalar(u"SELECT count(*) FROM t"_s, {}), QVariant(0LL));
    }

    void errorsInTheProgramsWords_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");
        QTest::newRow("the store's refusal, word for word") << u"SELECT refuse()"_s << QVariantList{} << u"该月已结账，不能修改"_s;
        QTest::newRow("a key twice") << u"INSERT INTO k VALUES (1)"_s << QVariantList{} << u"数据不符合要求：*"_s;
        QTest::newRow("a check") << u"INSERT INTO k VALUES (-1)"_s << QVariantList{} << u"数据不符合要求：*"_s;
        QTest::newRow("words for a number") << u"INSERT INTO k VALUES (?)"_s << QVariantList{u"abc"_s} << u"数据格式不正确：*"_s;
        QTest::newRow("a misspelt statement") << u"SELEC 1"_s << QVariantList{} << u"SQL 语句有误：*"_s;
        QTest::newRow("a missing table") << u"SELECT * FROM nowhere"_s << QVariantList{} << u"SQL 语句有误：*"_s;
        QTest::newRow("values missing") << u"SELECT ? + ?"_s << QVariantList{1} << u"参数个数不符：SELECT ? + ?"_s;
    }
    void errorsInTheProgramsWords()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        PgTestDatabase server;
        server.session().runScript(uR"(
            CREATE TABLE k (n bigint PRIMARY KEY CHECK (n >= 0));
            INSERT INTO k VALUES (1);
            CREATE FUNCTION refuse() RETURNS void LANGUAGE plpgsql AS $$
            BEGIN RAISE EXCEPTION '该月已结账，不能修改'; END $$;)"_s);
        const QString got = refusalOf(server.session(), sql, params);
        if (message.endsWith(u'*'))
            QVERIFY2(got.startsWith(message.chopped(1)) && got.size() > message.size(), qPrintable(got));
        else
            QCOMPARE(got, message);
    }

    // Inner transactions are savepoints: undoing one keeps the outer one's work, also after a
    // statement failed inside it (which spoils the whole transaction on the server otherwise).
    void transactionsNest()
    {
        PgTestDatabase server;
        PgSession& s = server.session();
        s.run(u"CREATE TABLE n (v bigint CHECK (v > 0))"_s, {});
        s.beginTransaction();
        s.run(u"INSERT INTO n VALUES (1)"_s, {});
        s.beginTransaction();
        s.run(u"INSERT INTO n VALUES (2)"_s, {});
        s.rollbackTransaction();
        s.beginTransaction();
        QVERIFY(!refusalOf(s, u"INSERT INTO n VALUES (-3)"_s).isEmpty());
        s.rollbackTransaction();
        s.beginTransaction();
        s.run(u"INSERT INTO n VALUES (4)"_s, {});
        s.commitTransaction();
        s.commitTransaction();
        QCOMPARE(s.scalar(u"SELECT string_agg(v::text, ',' ORDER BY v) FROM n"_s, {}), QVariant(u"1,4"_s));
    }

    // A transaction a failed statement spoilt is not reported committed.
    void spoiltTransactionIsNotCommitted()
    {
        PgTestDatabase server;
        PgSession& s = server.session();
        s.run(u"CREATE TABLE n (v bigint CHECK (v > 0))"_s, {});
        s.beginTransaction();
        s.run(u"INSERT INTO n VALUES (1)"_s, {});
        QVERIFY(!refusalOf(s, u"INSERT INTO n VALUES (-1)"_s).isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, s.commitTransaction());
        s.rollbackTransaction();
        QCOMPARE(s.scalar(u"SELECT count(*) FROM n"_s, {}), QVariant(0LL));
        s.run(u"INSERT INTO n VALUES (2)"_s, {});
        QCOMPARE(s.scalar(u"SELECT count(*) FROM n"_s, {}), QVariant(1LL));
    }

    // A write transaction holds the writer lock from its start, the same one the store's
    // triggers take: another writer waits, and past its wait is told the books are busy.
    void writersTakeTurns()
    {
        PgTestDatabase server;
        server.loadSchema(SchemaVersion::current);
        PgSession first(server.conninfo());
        PgSession second(server.conninfo(), 100);
        second.setSetting(u"zz.operator"_s, u"李四"_s);
        first.beginTransaction();
        QVERIFY_THROWS_EXCEPTION(DatabaseBusy, second.beginTransaction());
        QVERIFY_THROWS_EXCEPTION(DatabaseBusy, second.run(u"INSERT INTO ZhanYao (ZhanYao) VALUES ('收款')"_s, {}));
        QCOMPARE(second.scalar(u"SELECT count(*) FROM ZhanYao"_s, {}), QVariant(0LL)); // readers do not wait
        first.commitTransaction();
        second.beginTransaction();
        second.run(u"INSERT INTO ZhanYao (ZhanYao) VALUES ('收款')"_s, {});
        second.commitTransaction();
        QCOMPARE(first.scalar(u"SELECT count(*) FROM ZhanYao"_s, {}), QVariant(1LL));
    }

    // The server ends the connection in the middle of a transaction: one clear message, nothing
    // of the transaction kept, and the session refuses from then on without hanging.
    void lostConnectionIsToldOnce()
    {
        PgTestDatabase server;
        PgSession& watcher = server.session();
        watcher.run(u"CREATE TABLE n (v bigint)"_s, {});
        PgSession lost(server.conninfo());
        const QVariant pid = lost.scalar(u"SELECT pg_backend_pid()"_s, {});
        lost.beginTransaction();
        lost.run(u"INSERT INTO n VALUES (1)"_s, {});
        watcher.run(u"SELECT pg_terminate_backend(?)"_s, {pid});
        try {
            lost.run(u"INSERT INTO n VALUES (2)"_s, {});
            QFAIL("a statement ran on a closed connection");
        } catch (const ServerConnectionLost& e) {
            QVERIFY(e.message().startsWith(u"与服务器的连接已断开"_s));
        }
        lost.rollbackTransaction();
        QVERIFY_THROWS_EXCEPTION(ServerConnectionLost, lost.scalar(u"SELECT 1"_s, {}));
        QCOMPARE(watcher.scalar(u"SELECT count(*) FROM n"_s, {}), QVariant(0LL));
    }

    void unreachableServerIsNamed()
    {
        try {
            PgSession nowhere(u"host=/nonexistent/zz-no-server port=1 dbname=x connect_timeout=2"_s);
            QFAIL("connected to nothing");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(u"无法连接数据库服务器："_s), qPrintable(e.message()));
        }
    }

    // Rows one at a time as text; a stop, or an error of the reader's, leaves the session ready;
    // the server's error comes after the rows before it.
    void rowsAreWalkedOneAtATime()
    {
        PgTestDatabase server;
        PgSession& s = server.session();
        QStringList seen;
        s.scan(u"SELECT n, 'r' || n, NULL FROM generate_series(1, 1000) n WHERE n > ?"_s, {qlonglong(0)}, [&](const RawRow& row) {
            seen << QString::fromUtf8(row.text(0)) + u'/' + QString::fromUtf8(row.text(1)) + (row.isNull(2) ? u"/null"_s : QString());
            return seen.size() < 3;
        });
        QCOMPARE(seen, (QStringList{u"1/r1/null"_s, u"2/r2/null"_s, u"3/r3/null"_s}));
        QCOMPARE(s.scalar(u"SELECT 41 + 1"_s, {}), QVariant(42LL));
        QVERIFY_THROWS_EXCEPTION(AppError, s.scan(u"SELECT n FROM generate_series(1, 1000) n"_s, {}, [](const RawRow&) -> bool {
            throw AppError(u"stopped by the reader"_s);
        }));
        QCOMPARE(s.scalar(u"SELECT 41 + 1"_s, {}), QVariant(42LL));
        int rows = 0;
        QVERIFY_THROWS_EXCEPTION(AppError, s.scan(u"SELECT 10 / (5 - n) FROM generate_series(1, 9) n"_s, {}, [&](const RawRow&) {
            ++rows;
            return true;
        }));
        QCOMPARE(rows, 4);
    }

    // The entry dialogs limit typing by the store's widths; both engines give the same.
    void widthsAndColumnsReadAlike()
    {
        BothEngines engines;
        Session& server = engines.server().session();
        int widths = 0;
        for (const QString& table : Connection::instance().column(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"_s)) {
            const QStringList columns = Connection::instance().columnNames(table);
            QStringList lower;
            for (const QString& c : columns) {
                lower << c.toLower();
                const int width = Connection::instance().columnWidth(table, c);
                QCOMPARE(server.columnWidth(table, c), width);
                widths += width > 0;
            }
            QCOMPARE(server.columnNames(table), lower);
        }
        QVERIFY(widths > 30);
        QCOMPARE(server.columnWidth(u"YinHangDuiZhangDan"_s, u"KaiHuBank"_s), 60);
        QCOMPARE(server.columnNames(u"nowhere"_s), QStringList());
    }

    // Named triggers set aside for a piece of work and back in force after it, also when it fails;
    // the other triggers of the table keep working. Each engine writes the triggers in its own form.
    void triggersSetAside()
    {
        PgTestDatabase server;
        SqliteSession file(u":memory:"_s, SqliteSession::Mode::Create);
        server.session().runScript(uR"(
            CREATE TABLE t (v bigint);
            CREATE TABLE noted (v bigint);
            CREATE FUNCTION keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$;
            CREATE FUNCTION note() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO noted VALUES (OLD.v); RETURN OLD; END $$;
            CREATE TRIGGER keep BEFORE DELETE ON t FOR EACH ROW EXECUTE FUNCTION keep();
            CREATE TRIGGER note AFTER DELETE ON t FOR EACH ROW EXECUTE FUNCTION note();
            CREATE TRIGGER off BEFORE DELETE ON t FOR EACH ROW EXECUTE FUNCTION keep();
            ALTER TABLE t DISABLE TRIGGER off)"_s);
        for (const QString& statement : {u"CREATE TABLE t (v INTEGER)"_s, u"CREATE TABLE noted (v INTEGER)"_s,
                                         u"CREATE TRIGGER keep BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, 'kept'); END"_s,
                                         u"CREATE TRIGGER note AFTER DELETE ON t BEGIN INSERT INTO noted VALUES (OLD.v); END"_s})
            file.run(statement, {});
        for (Session* s : {static_cast<Session*>(&file), static_cast<Session*>(&server.session())}) {
            const auto count = [s](const QString& table) { return s->scalar(u"SELECT count(*) FROM "_s + table, {}).toLongLong(); };
            s->run(u"INSERT INTO t VALUES (1), (2)"_s, {});
            QCOMPARE(refusalOf(*s, u"DELETE FROM t"_s), u"kept"_s);

            s->beginTransaction();
            s->withTriggersAside({u"T"_s}, {u"KEEP"_s, u"other_engines_name"_s}, [&] {
                QVERIFY_THROWS_EXCEPTION(AppError, s->withTriggersAside({u"t"_s}, {u"keep"_s}, [] {})); // already aside
                s->run(u"DELETE FROM t WHERE v = 1"_s, {});
            });
            s->commitTransaction();
            QCOMPARE(count(u"t"_s), 1);
            QCOMPARE(count(u"noted"_s), 1);
            QCOMPARE(refusalOf(*s, u"DELETE FROM t"_s), u"kept"_s);

            // A failure on the way undoes the work and brings the triggers back.
            s->beginTransaction();
            QVERIFY_THROWS_EXCEPTION(AppError, s->withTriggersAside({u"t"_s}, {}, [&] {
                s->run(u"DELETE FROM t"_s, {});
                throw AppError(u"stopped"_s);
            }));
            s->commitTransaction();
            QCOMPARE(count(u"t"_s), 1);
            QCOMPARE(refusalOf(*s, u"DELETE FROM t"_s), u"kept"_s);

            // No name given: every trigger of the table is aside.
            s->beginTransaction();
            s->withTriggersAside({u"t"_s, u"noted"_s}, {}, [&] { s->run(u"DELETE FROM t"_s, {}); });
            s->commitTransaction();
            QCOMPARE(count(u"t"_s), 0);
            QCOMPARE(count(u"noted"_s), 1);

            // A table with none of the names is refused before the work runs.
            QString refused;
            try {
                s->withTriggersAside({u"t"_s, u"noted"_s}, {u"keep"_s}, [] { QFAIL("ran without its triggers aside"); });
            } catch (const AppError& e) {
                refused = e.message();
            }
            QCOMPARE(refused, u"数据表 noted 没有触发器 keep"_s);
            s->run(u"INSERT INTO t VALUES (3)"_s, {});
            QCOMPARE(refusalOf(*s, u"DELETE FROM t"_s), u"kept"_s);
        }
        // A trigger that was off stays off.
        QCOMPARE(server.session().scalar(u"SELECT tgenabled FROM pg_trigger WHERE tgname = 'off'"_s, {}).toString(), u"D"_s);
    }

    // A statement read again names its columns as they are now: a column added since the last
    // reading is named, and the spelling the statement gives a column is kept.
    void resultNamesFollowTheTable()
    {
        PgTestDatabase server;
        PgSession& s = server.session();
        s.run(u"CREATE TABLE t (i bigint)"_s, {});
        const QString all = u"SELECT *, i AS Total FROM t"_s;
        QCOMPARE(s.rows(all, {}).fields, (QStringList{u"i"_s, u"Total"_s}));
        s.run(u"ALTER TABLE t ADD COLUMN s text"_s, {});
        QCOMPARE(s.rows(all, {}).fields, (QStringList{u"i"_s, u"s"_s, u"Total"_s}));
    }

    // Times the store writes are this computer's local time (the test runs in another zone than
    // the server's).
    void sessionKeepsThisComputersTimeZone()
    {
        PgTestDatabase server;
        QCOMPARE(server.session().scalar(u"SELECT current_setting('TimeZone')"_s, {}).toString(),
                 QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        QVERIFY(QTimeZone::systemTimeZoneId() != "UTC");
    }
};

QTEST_GUILESS_MAIN(TestPgSession)
#include "test_pg_session.moc"
