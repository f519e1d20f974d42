// The books between a file and a real server: a file imported into a new server database and
// backed up again comes back row for row, value for value (keys, key counters, the log's chain
// values, text with every character the server's copy format escapes); a restore replaces the
// server's books; a file or a server failing a check leaves the server as it was.
#include "BooksContent.h"
#include "Connection.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "LogCheck.h"
#include "OtherProgram.h"
#include "PgTestDatabase.h"
#include "u_DBbak.h"
#include "SchemaVersion.h"
#include "ServerBooks.h"
#include "StoreFunctions.h"
#include "TestDatabase.h"
#include "Upgrades.h"

#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Text with the characters COPY's text format escapes, and some it must leave alone.
const QString awkward = u"a\tb\nc\r\\d\\N 中文 '\"😀"_s;

// Books with a row in every table: both journals in two balance sets each, a second operator,
// the catalogues, a closed month, statement lines paired with an entry, a statement layout, the
// log the store wrote for all of it, and a key counter ahead of the largest key (a row removed).
void writeBooks()
{
    StoreFunctions::setCurrentOperator([] { return Database::deliveredOperator; });
    const QStringList statements = {
        u"INSERT INTO XJRJZ (YeWuRQ, PingZhengNo, ZhanYao, JieFang, DaiFang, YuE, Fillter, Detail) "
        "VALUES ('2024-03-01 09:00:00', 'P-1', '收款', 1000000, 0, 1000000, 'admin', ?)"_s,
        u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, DaiFang, YuE, Fillter) "
        "VALUES ('2024-03-02 09:00:00', '付款', 0, 250000, 750000, 'admin')"_s,
        u"INSERT INTO XJRJZ (YeWuRQ, QCJE, JieFang, DaiFang, YuE, Fillter) "
        "VALUES ('2024-04-01 00:00:00', 9223372036854775807, 5, 0, 5, '李四')"_s,
        u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, JieFang, DaiFang, YuE, Fillter) VALUES ('2024-03-05 00:00:00', '工行', 100, 0, 100, 'admin')"_s,
        u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, JieFang, DaiFang, YuE, Fillter) VALUES ('2024-03-06 00:00:00', '工行', 0, 40, 60, 'admin')"_s,
        u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, JieFang, DaiFang, YuE, Fillter) VALUES ('2024-03-06 00:00:00', '建行', 7, 0, 7, 'admin')"_s,
        u"INSERT INTO ZhanYao (Code, ZhanYao, ZYType) VALUES ('01', '收款', '收')"_s,
        u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s,
        u"INSERT INTO bankInfo (bankName) VALUES ('农行')"_s,
        u"DELETE FROM bankInfo WHERE bankName = '农行'"_s,
        u"INSERT INTO tuser (username, password, F1, F18) VALUES ('李四', 'h1', 1, 0)"_s,
        u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES ('2024-02', '2024-03-01 08:00:00', 'admin')"_s,
        u"INSERT INTO YinHangDuiZhangDan (KaiHuBank, JiaoYiSJ, ZhanYao, ShouRu, YuE, LaiYuan, LaiYuanHang, DaoRuSJ, DaoRuRen) "
        "VALUES ('工行', '2024-03-05 10:00:00', ?, 100, 100, 'march.csv', 3, '2024-03-31 12:00:00', 'admin')"_s,
        u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, ShouGong, DuiZhangSJ, DuiZhangRen) VALUES (1, 1, 0, '2024-03-31 12:01:00', 'admin')"_s,
        u"INSERT INTO YinHangDuiZhang (ZuHao, DuiZhangDanID, ShouGong, DuiZhangSJ, DuiZhangRen) VALUES (1, 1, 0, '2024-03-31 12:01:00', 'admin')"_s,
        u"INSERT INTO YinHangDuiZhangGeShi (KaiHuBank, GeShi) VALUES ('工行', ?)"_s,
    };
    for (const QString& sql : statements)
        TestDatabase::exec(sql, sql.contains(u'?') ? QVariantList{awkward} : QVariantList{});
}

// Every row of `table` in the file at `path`, each as SQLite quotes its values (type included),
// in key order (whole rows for a table without a key), whatever order they were written in.
QString rowsOf(const QString& path, const QString& table)
{
    const QString info = u"pragma_table_info('%1')"_s.arg(table);
    const QString values = readScalar(path, u"SELECT group_concat('quote(' || name || ')', ' || '','' || ') FROM %1"_s.arg(info)).toString();
    const QString key = readScalar(path, u"SELECT group_concat(name) FROM (SELECT name FROM %1 WHERE pk > 0 ORDER BY pk)"_s.arg(info)).toString();
    return readScalar(path, u"SELECT group_concat(r, char(10)) FROM (SELECT %1 AS r FROM %2 ORDER BY %3)"_s
                                .arg(values, table, key.isEmpty() ? u"1"_s : key))
        .toString();
}

qlonglong countOn(PgSession& server, const QString& table)
{
    return server.scalar(u"SELECT count(*) FROM %1"_s.arg(table), {}).toLongLong();
}

// Every table of the server, as text, to see that nothing changed.
QString serverBooks(PgSession& server)
{
    QString out;
    for (const QString& table : BooksContent::tables())
        out += server.scalar(u"SELECT string_agg(t::text, E'\\n' ORDER BY t::text COLLATE \"C\") FROM %1 AS t"_s.arg(table), {}).toString()
             + u"\n--\n"_s;
    return out;
}

// A new server database as "初始化服务器数据库" leaves it: the schema and the delivered rows.
void deliverOn(PgTestDatabase& server)
{
    server.loadSchema(SchemaVersion::current);
    server.setOperator(Database::deliveredOperator);
    server.session().run(u"INSERT INTO FinscalYearMonth (YearMonth) VALUES ('2024-03-15 09:30:00')"_s, {});
    server.session().run(u"INSERT INTO tuser (username, password, F0) VALUES ('admin', 'x', 1)"_s, {});
}
// The books of `writeBooks`, in a file and imported into a new server database.
struct ImportedBooks {
    TestDatabase file;
    PgTestDatabase server;
    ImportedBooks()
    {
        writeBooks();
        Connection::instance().close();
        deliverOn(server);
        ServerBooks::importFile(file.path(), server.session());
    }
};

// The first table whose rows in a backup of `server` are not those of the file at `original`.
QString backupDifference(PgSession& server, const QString& original)
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(u"RARU.DLL"_s);
    ServerBooks::backupTo(server, backup);
    for (const QString& table : BooksContent::tables())
        if (rowsOf(backup, table) != rowsOf(original, table))
            return table;
    return {};
}
} // namespace

class TestServerBooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTableListIsEveryTableOfTheSchema()
    {
        QStringList schemaTables;
        for (const SchemaObject& o : Database::deliveredSchema())
            if (o.type == u"table"_s)
                schemaTables << o.name.toLower();
        schemaTables << BooksContent::keyCounters;
        QStringList copied;
        for (const QString& t : BooksContent::tables())
            copied << t.toLower();
        QCOMPARE(copied.last(), BooksContent::keyCounters);
        copied.sort();
        schemaTables.sort();
        QCOMPARE(copied, schemaTables);
    }

    void importedAndBackedUpComeBackRowForRow()
    {
        TestDatabase file;
        writeBooks();
        Connection::instance().close();
        PgTestDatabase server;
        deliverOn(server);

        QList<qint64> heard;
        ServerBooks::importFile(file.path(), server.session(), [&](qint64 done, qint64 total) { heard << done << total; });
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.at(heard.size() - 2), heard.last()); // all rows done at the end
        QCOMPARE(server.session().scalar(u"SELECT Detail FROM XJRJZ WHERE autoID = 1"_s, {}).toString(), awkward);

        // The server's books work on after the copy: its triggers are back in force.
        QCOMPARE(outcomeOrError(server.session(), u"UPDATE CaoZuoRiZhi SET LeiBie = '登录'"_s), u"操作日志不能修改"_s);
        server.session().run(u"INSERT INTO bankInfo (bankName) VALUES ('招行')"_s, {});
        QCOMPARE(server.session().scalar(u"SELECT bankID FROM bankInfo WHERE bankName = '招行'"_s, {}).toLongLong(), 3);
        server.session().run(u"DELETE FROM bankInfo WHERE bankName = '招行'"_s, {});
        const qint64 logged = countOn(server.session(), u"CaoZuoRiZhi"_s);

        QTemporaryDir dir;
        const QString backup = dir.filePath(u"RARU.DLL"_s);
        ServerBooks::backupTo(server.session(), backup);
        DatabaseFile::verify(backup, Database::firstReleaseTables());
        QCOMPARE(readScalar(backup, u"PRAGMA user_version"_s).toInt(), SchemaVersion::current);
        for (const QString& table : BooksContent::tables()) {
            if (table == u"CaoZuoRiZhi"_s || table == BooksContent::keyCounters)
                continue; // the two rows the server added since, compared below
            QCOMPARE(rowsOf(backup, table), rowsOf(file.path(), table));
            QVERIFY(!rowsOf(backup, table).isEmpty());
        }
        // The log as the file had it, then the server's two rows; the counters moved by those.
        const QString fileLog = rowsOf(file.path(), u"CaoZuoRiZhi"_s);
        QVERIFY(rowsOf(backup, u"CaoZuoRiZhi"_s).startsWith(fileLog + u'\n'));
        QCOMPARE(readScalar(backup, u"SELECT count(*) FROM CaoZuoRiZhi"_s).toLongLong(), logged);
        QCOMPARE(readScalar(backup, u"SELECT seq FROM sqlite_sequence WHERE name = 'bankInfo'"_s).toLongLong(), 3);
        QCOMPARE(readScalar(file.path(), u"SELECT seq FROM sqlite_sequence WHERE name = 'bankInfo'"_s).toLongLong(), 2);

        Connection::instance().setDatabasePath(backup);
        const LogCheck::Result check = LogCheck::run();
        QVERIFY2(check.intact(), qPrintable(check.message()));
        QCOMPARE(check.rows, logged);
        Connection::instance().close();
    }

    void aBackupOfAnImportIsTheFileItself()
    {
        ImportedBooks books;
        QCOMPARE(backupDifference(books.server.session(), books.file.path()), QString());
    }

    void aRestoreReplacesTheServersBooks()
    {
        ImportedBooks books;
        PgTestDatabase& server = books.server;
        const TestDatabase& file = books.file;
        server.session().run(u"INSERT INTO ZhanYao (ZhanYao) VALUES ('后来的')"_s, {});

        // An import goes only into a new database.
        const QString before = serverBooks(server.session());
        QVERIFY_THROWS_EXCEPTION(AppError, ServerBooks::importFile(file.path(), server.session()));
        QCOMPARE(serverBooks(server.session()), before);

        ServerBooks::restoreFile(file.path(), server.session());
        QCOMPARE(server.session().scalar(u"SELECT count(*) FROM ZhanYao WHERE ZhanYao = '后来的'"_s, {}).toInt(), 0);
        QCOMPARE(backupDifference(server.session(), file.path()), QString());
    }

    // The backup dialog's copies, with the program's books on the server.
    void backupAndRestoreOfTheDialogReachTheServer()
    {
        ImportedBooks books;
        Connection& c = Connection::instance();
        c.setServer(books.server.conninfo());
        QTemporaryDir dir;
        const QString target = dir.filePath(u"RARU.DLL"_s);
        BackupRestore::backup(target);
        for (const QString& table : {u"XJRJZ"_s, u"YHRJZ"_s, u"ZhanYao"_s})
            QCOMPARE(rowsOf(target, table), rowsOf(books.file.path(), table));
        c.run(u"INSERT INTO ZhanYao (ZhanYao) VALUES ('恢复后消失')"_s);
        BackupRestore::restore(target);
        QCOMPARE(c.scalar(u"SELECT count(*) FROM ZhanYao WHERE ZhanYao = '恢复后消失'"_s).toInt(), 0);
        QCOMPARE(c.scalar(u"SELECT LeiBie FROM CaoZuoRiZhi ORDER BY XuHao DESC LIMIT 1"_s).toString(), u"恢复"_s);
        c.setDatabasePath(books.file.path());
    }

    void aFileFailingTheChecksChangesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        QTest::newRow("balance off its running sum") << u"UPDATE XJRJZ SET YuE = 1 WHERE autoID = 2"_s << u"余额"_s;
        QTest::newRow("foreign trigger") << u"CREATE TRIGGER extra AFTER INSERT ON ZhanYao BEGIN SELECT 1; END"_s << u"extra"_s;
        QTest::newRow("newer version") << u"PRAGMA user_version = 99"_s << u"99"_s;
        QTest::newRow("missing table") << u"DROP TABLE bankInfo"_s << u"bankInfo"_s;
        QTest::newRow("text a server refuses") << u"UPDATE ZhanYao SET ZhanYao = 'a' || char(0) || 'b'"_s << QString();
    }
    void aFileFailingTheChecksChangesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        ImportedBooks books;
        PgTestDatabase& server = books.server;
        const QString before = serverBooks(server.session());

        TestDatabase bad;
        writeBooks();
        Connection::instance().close();
        {
            OtherProgram other(bad.path());
            other.defineStoreFunctions();
            if (!other.exec(change)) {
                // The store's checks refuse it: set them aside, as another tool could.
                QVERIFY(other.exec(u"PRAGMA ignore_check_constraints = ON"_s));
                QVERIFY2(other.exec(change), qPrintable(other.error()));
            }
        }
        try {
            ServerBooks::restoreFile(bad.path(), server.session());
            QFAIL("the file was restored");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QCOMPARE(serverBooks(server.session()), before);

        PgTestDatabase fresh;
        deliverOn(fresh);
        const QString delivered = serverBooks(fresh.session());
        try {
            ServerBooks::importFile(bad.path(), fresh.session());
            QFAIL("the file was imported");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QCOMPARE(serverBooks(fresh.session()), delivered);
    }

    // A file of the first release goes in as the program's upgrade of it.
    void anOlderFileIsImportedAsItsUpgrade()
    {
        QTemporaryDir dir;
        const QString original = dir.filePath(u"old.DLL"_s);
        const QString upgraded = dir.filePath(u"upgraded.DLL"_s);
        const QString fixture = qEnvironmentVariable("ZZ_TEST_DATA") + u"/../db/fixtures/RARU-v1.DLL"_s;
        QVERIFY(QFile::copy(fixture, original) && QFile::copy(fixture, upgraded));
        QFile(original).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile(upgraded).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SchemaUpgrade::upgradeFile(upgraded, Database::history());
        PgTestDatabase server;
        deliverOn(server);
        ServerBooks::importFile(original, server.session());
        QCOMPARE(SchemaUpgrade::fileVersion(original, Database::history()), SchemaVersion::firstRelease);
        QCOMPARE(countOn(server.session(), u"XJRJZ"_s), 5);
        QCOMPARE(backupDifference(server.session(), upgraded), QString());
    }

    // A copy stopped on the way (here by its progress receiver, in the middle of a table and
    // after the last row) is rolled back whole, and the session serves the next copy.
    void aStoppedCopyLeavesTheServerAsItWas()
    {
        TestDatabase file;
        writeBooks();
        TestDatabase::exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                           "INSERT INTO ZhanYao (ZhanYao) SELECT 'z' || i FROM n"_s);
        Connection::instance().close();
        PgTestDatabase server;
        deliverOn(server);
        const QString delivered = serverBooks(server.session());
        const auto stopAt = [](qint64 when) {
            return [when](qint64 done, qint64 total) {
                if (done == (when < 0 ? total : when))
                    throw AppError(u"stopped"_s);
            };
        };
        for (const qint64 when : {qint64(10000), qint64(-1)}) {
            QVERIFY_THROWS_EXCEPTION(AppError, ServerBooks::importFile(file.path(), server.session(), stopAt(when)));
            QCOMPARE(serverBooks(server.session()), delivered);
        }
        ServerBooks::importFile(file.path(), server.session());
        QCOMPARE(countOn(server.session(), u"ZhanYao"_s), 12001);

        QTemporaryDir dir;
        const QString backup = dir.filePath(u"RARU.DLL"_s);
        QVERIFY_THROWS_EXCEPTION(AppError, ServerBooks::backupTo(server.session(), backup, stopAt(10000)));
        QVERIFY(!QFile::exists(backup) && !QFile::exists(backup + u".part"_s));
        QCOMPARE(backupDifference(server.session(), file.path()), QString());
    }

    // Others keep writing while a backup runs; the backup is the books of the moment it began.
    void aBackupIsTheBooksOfOneMoment()
    {
        ImportedBooks books;
        PgSession other(books.server.conninfo());
        other.setSetting(u"zz.operator"_s, Database::deliveredOperator);
        QTemporaryDir dir;
        const QString backup = dir.filePath(u"RARU.DLL"_s);
        bool written = false;
        ServerBooks::backupTo(books.server.session(), backup, [&](qint64, qint64) {
            if (!std::exchange(written, true))
                other.run(u"INSERT INTO ZhanYao (ZhanYao) VALUES ('备份中')"_s, {});
        });
        QVERIFY(written);
        QCOMPARE(countOn(books.server.session(), u"ZhanYao"_s), 2);
        QCOMPARE(readScalar(backup, u"SELECT count(*) FROM ZhanYao"_s).toInt(), 1);
        for (const QString& table : BooksContent::tables())
            QCOMPARE(rowsOf(backup, table), rowsOf(books.file.path(), table));
    }

    // Books damaged on the server (a balance off its running sum, written by some other tool) are
    // backed up as they are: the backup is what lets the cashier look into it. A damaged backup
    // that the copy itself had damaged would differ from the server, and that is refused.
    void damagedBooksAreBackedUpAsTheyAre()
    {
        ImportedBooks books;
        PgSession& server = books.server.session();
        server.run(u"UPDATE XJRJZ SET YuE = 1 WHERE autoID = 2"_s, {});
        QTemporaryDir dir;
        const QString backup = dir.filePath(u"RARU.DLL"_s);
        ServerBooks::backupTo(server, backup);
        QCOMPARE(readScalar(backup, u"SELECT YuE FROM XJRJZ WHERE autoID = 2"_s).toLongLong(), 1);
        QCOMPARE(readScalar(backup, u"SELECT sum(YuE) FROM XJRJZ"_s).toLongLong(),
                 server.scalar(u"SELECT sum(YuE) FROM XJRJZ"_s, {}).toLongLong());
        QCOMPARE(rowsOf(backup, u"YHRJZ"_s), rowsOf(books.file.path(), u"YHRJZ"_s));
    }

    // A server of another version is refused before anything is copied, either way.
    void aServerOfAnotherVersionIsRefused()
    {
        TestDatabase file;
        Connection::instance().close();
        PgTestDatabase server;
        server.loadSchema(SchemaVersion::current - 1);
        QVERIFY_THROWS_EXCEPTION(AppError, ServerBooks::importFile(file.path(), server.session()));
        QTemporaryDir dir;
        const QString backup = dir.filePath(u"RARU.DLL"_s);
        QVERIFY_THROWS_EXCEPTION(AppError, ServerBooks::backupTo(server.session(), backup));
        QVERIFY(!QFile::exists(backup));
        QVERIFY(!QFile::exists(backup + u".part"_s));
    }

private:
    static QString outcomeOrError(PgSession& s, const QString& sql)
    {
        try {
            s.run(sql, {});
            return {};
        } catch (const AppError& e) {
            return e.message();
        }
    }
};

QTEST_MAIN(TestServerBooks)
#include "test_server_copies.moc"
