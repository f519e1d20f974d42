/*
 * Tests the shared Connection over a database file, with each test setting a path in the temporary
 * directory and cleanup closing it so the next test starts unopened. Opening refuses a missing or
 * foreign file with an AppError that names the path, and never creates the file. A Transaction
 * rolls back unless committed, and nested ones act as savepoints that only the outer commit makes
 * lasting. OtherProgram holds locks on the same file, as another program would. Within the wait, a
 * write goes through; past it, the write fails with a fixed message. readScalar reads the file
 * apart from the connection and sees only committed rows.
 */
#include "AppError.h"
#include "Connection.h"
#include "DatabaseFile.h"
#include "OtherProgram.h"
#include "SameName.h"
#include "Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

class TestConnection : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // One instance is shared by every test, so state carries over unless cleanup closes it.
    Connection& conn = Connection::instance();

private Q_SLOTS:
    void cleanup() { conn.close(); }

    void missingFileIsNeverCreated()
    {
        const QString path = dir.filePath(QStringLiteral("RARU.DLL"));
        conn.setDatabasePath(path);
        try {
            conn.open();
            // Reaching this line means the missing file was opened, which the test must not allow.
            QFAIL("opened a missing file");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        // A failed open must not leave an empty file behind.
        QVERIFY(!QFile::exists(path));
    }

    void foreignFileIsRefusedWithItsPath()
    {
        const QString path = dir.filePath(QStringLiteral("text.DLL"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists and has content, so the refusal comes from what it holds, not from its
        // absence.
        f.write("this is not a database file at all, just some words to fill the header........");
        f.close();
        conn.setDatabasePath(path);
        try {
            conn.open();
            QFAIL("opened a text file");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
    }

    void pathWithSpacesAndChineseOpens()
    {
        // The folder name has spaces, Chinese characters and a '#', so paths like this must open
        // unchanged.
        const QString folder = dir.filePath(QStringLiteral("我的 账本 #1"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/RARU.DLL");
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}, {QStringLiteral("INSERT INTO t VALUES (42)"), {}}});
        conn.setDatabasePath(path);
        // No open() is called: the first query opens the file.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT x FROM t")).toInt(), 42);
    }

    void transactionRollsBackUnlessCommitted()
    {
        const QString path = dir.filePath(QStringLiteral("tx.db"));
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}});
        conn.setDatabasePath(path);
        {
            // Destroyed without commit, so the insert is rolled back.
            Transaction t;
            conn.run(QStringLiteral("INSERT INTO t VALUES (1)"));
        }
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
        {
            Transaction t;
            conn.run(QStringLiteral("INSERT INTO t VALUES (1)"));
            t.commit();
        }
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    }

    // The program's sameness of names agrees with the store's NOCASE column comparison.
    void sameNameIsTheStoresRule_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("ascii case") << "ICBC" << "icbc" << true;
        QTest::newRow("identical chinese") << "工商银行" << "工商银行" << true;
        // Only ASCII letters fold. Full-width and accented capitals count as different, both in
        // the store's NOCASE comparison and in sameName.
        QTest::newRow("full-width case") << "ＩＣＢＣ" << "ｉｃｂｃ" << false;
        QTest::newRow("accented case") << "Éva" << "éva" << false;
        QTest::newRow("full-width against ascii") << "ＩＣＢＣ" << "ICBC" << false;
        QTest::newRow("trailing blank") << "ICBC " << "ICBC" << false;
        // '[' and '{' differ by the same bit as an ASCII capital and its small letter, but they
        // are not letters, so they must not match.
        QTest::newRow("brackets beside letters") << "[" << "{" << false;
    }
    void sameNameIsTheStoresRule()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        const QString path = dir.filePath(QStringLiteral("names.db"));
        // Every data row writes names.db, so the last row's file is removed first.
        QFile::remove(path);
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (name TEXT COLLATE NOCASE)"), {}},
                                      {QStringLiteral("INSERT INTO t VALUES (?)"), {a}}});
        conn.setDatabasePath(path);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM t WHERE name = ?"), {b}).toInt() == 1, same);
        // The same pair must give the same answer from the store query and from sameName.
        QCOMPARE(sameName(a, b), same);
    }

    void transactionEndsOnItsOwnSessionWithoutThrowing()
    {
        // The file moves away under an open transaction (as a restore once did) and the program
        // turns to another file: the transaction still ends on the file it began on.
        const QString path = dir.filePath(QStringLiteral("moved.db"));
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}});
        conn.setDatabasePath(path);
        const QString away = path + QStringLiteral(".away");
        {
            Transaction t;
            conn.run(QStringLiteral("INSERT INTO t VALUES (1)"));
            // The file moves while the transaction is open, and the path is set again, now
            // pointing at nothing.
            QVERIFY(QFile::rename(path, away));
            conn.setDatabasePath(path);
        }
        // The rollback reached the moved file: it holds no row.
        QCOMPARE(readScalar(away, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
        // Nothing exists at the old path, and open refuses to create it.
        QVERIFY_THROWS_EXCEPTION(AppError, conn.open());
    }

    void nestedTransactionIsASavepoint()
    {
        const QString path = dir.filePath(QStringLiteral("nested.db"));
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}});
        conn.setDatabasePath(path);
        {
            Transaction outer;
            conn.run(QStringLiteral("INSERT INTO t VALUES (1)"));
            {
                // Ends without commit: only the insert of 2 is undone, back to its savepoint.
                Transaction dropped;
                conn.run(QStringLiteral("INSERT INTO t VALUES (2)"));
            }
            {
                Transaction kept;
                conn.run(QStringLiteral("INSERT INTO t VALUES (3)"));
                kept.commit();
            }
            // Inner commits are not visible outside: a separate read sees no row until the outer
            // commit.
            QCOMPARE(readScalar(path, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0); // nothing before the outer commit
            outer.commit();
        }
        // 1 and 3 survive; 2 was rolled back with the dropped inner transaction.
        QCOMPARE(conn.column(QStringLiteral("SELECT x FROM t ORDER BY x")), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        {
            Transaction outer;
            conn.run(QStringLiteral("INSERT INTO t VALUES (4)"));
            // Declared in the same scope, so it is destroyed before outer. Its commit only
            // releases 5 into outer, which then rolls back both 4 and 5.
            Transaction inner;
            conn.run(QStringLiteral("INSERT INTO t VALUES (5)"));
            inner.commit();
        } // the outer one rolls back what the inner one released into it
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
    }

    void writeTransactionWaitsForAnotherWriter()
    {
        const QString path = dir.filePath(QStringLiteral("wait.db"));
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}});
        conn.setDatabasePath(path);
        conn.open();
        OtherProgram other(path);
        // The other program holds the write lock, and the thread below commits after 300 ms.
        QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(other.exec(QStringLiteral("INSERT INTO t VALUES ('other')")));
        // The other program finishes its write a little later, well within the wait.
        std::thread finish([&] {
            QThread::msleep(300);
            other.exec(QStringLiteral("COMMIT"));
        });
        try {
            // Reads, then writes: as a save that looks up the row it changes.
            Transaction t;
            // The read waits for the other commit and sees one row, so the value inserted is 1,
            // giving "other" then "1".
            const int before = conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt();
            conn.run(QStringLiteral("INSERT INTO t VALUES (?)"), {before});
            t.commit();
        } catch (const AppError& e) {
            // The thread is joined before failing, because destroying a std::thread that can still
            // be joined ends the program.
            finish.join();
            QFAIL(qPrintable(e.message()));
        }
        finish.join();
        QCOMPARE(conn.column(QStringLiteral("SELECT x FROM t ORDER BY rowid")), (QStringList{QStringLiteral("other"), QStringLiteral("1")}));
    }

    void lockHeldPastTheWaitIsSaidInChinese_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::newRow("a write") << false;
        // The connection is not opened in advance, so the lock is met while the file is being
        // opened.
        QTest::newRow("opening the file") << true;
    }
    void lockHeldPastTheWaitIsSaidInChinese()
    {
        QFETCH(bool, opening);
        const QString path = dir.filePath(QStringLiteral("locked.db"));
        QFile::remove(path);
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}});
        conn.setDatabasePath(path);
        if (!opening)
            conn.open();
        OtherProgram other(path);
        // An exclusive transaction blocks this connection from reading and from writing until the
        // wait runs out.
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        try {
            conn.run(QStringLiteral("INSERT INTO t VALUES (1)"));
            QFAIL("wrote into a locked file");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("数据库正被其他程序使用，请稍后再试"));
        }
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
        // After the other program rolls back, the same connection writes again without being
        // reopened.
        conn.run(QStringLiteral("INSERT INTO t VALUES (1)")); // once free, the same connection writes
        QCOMPARE(readScalar(path, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    }

    void driverErrorsRaise()
    {
        const QString path = dir.filePath(QStringLiteral("err.db"));
        DatabaseFile::create(path, {{QStringLiteral("CREATE TABLE t (x)"), {}}});
        conn.setDatabasePath(path);
        // A statement the driver rejects comes back as an AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, conn.run(QStringLiteral("SELECT nothing FROM nowhere")));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
