// The program's connection on books kept by a PostgreSQL server: opening checks the version
// (older books upgraded in one transaction, newer and empty ones refused), initialisation makes
// the delivered books and only in an empty database, the store's triggers name the operator the
// program has at work, and a lost server connection is reported once and reconnected.
#include "AppError.h"
#include "Connection.h"
#include "Database.h"
#include "PasswordHash.h"
#include "PgTestDatabase.h"
#include "SchemaVersion.h"
#include "StoreFunctions.h"
#include "TestDatabase.h"
#include "Upgrades.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QDateTime period(QDate(2024, 3, 15), QTime(9, 30));

// Every row of a statement, each value as text.
QStringList rowsOf(const Rows& r)
{
    QStringList out;
    for (const auto& row : r.rows) {
        QStringList values;
        for (const QVariant& v : row)
            values << (v.isNull() ? u"<null>"_s : v.toString());
        out << values.join(u'|');
    }
    return out;
}

QString refusalOfOpening()
{
    try {
        Connection::instance().open();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

int serverVersion(PgTestDatabase& db) { return db.session().scalar(u"SELECT user_version FROM user_version"_s, {}).toInt(); }
} // namespace

class TestServerBooks : public QObject {
    Q_OBJECT
    QString operatorAtWork;

private Q_SLOTS:
    void initTestCase()
    {
        StoreFunctions::setCurrentOperator([this] { return operatorAtWork; });
        Database::upgradeOnOpen(Connection::instance());
    }
    // A TestDatabase takes the check away again when it ends.
    void init()
    {
        operatorAtWork.clear();
        Database::upgradeOnOpen(Connection::instance());
    }
    void cleanup() { Connection::instance().setDatabasePath(QString()); }

    void emptyDatabaseIsRefusedUntilInitialised()
    {
        PgTestDatabase db;
        Connection::instance().setServer(db.conninfo());
        QVERIFY2(refusalOfOpening().contains(u"是空的"_s), qPrintable(refusalOfOpening()));
        QVERIFY(!Connection::instance().isOpen());
        QCOMPARE(db.session().scalar(u"SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"_s, {}).toInt(), 0);

        Database::initialiseServer(db.session(), period);
        QCOMPARE(refusalOfOpening(), QString());
        QCOMPARE(serverVersion(db), SchemaVersion::current);
        // Refused once the program's tables are there, with nothing changed.
        try {
            Database::initialiseServer(db.session(), period.addYears(1));
            QFAIL("initialised twice");
        } catch (const AppError& e) {
            QVERIFY(e.message().contains(u"已有本系统的数据表"_s));
        }
        QCOMPARE(Connection::instance().scalar(u"SELECT YearMonth FROM FinscalYearMonth"_s).toString(),
                 deliveredPeriodText());
    }

    void initialisedServerHoldsTheDeliveredRows()
    {
        // The password hash is salted anew each time; it is checked by what it accepts.
        const QString operators = u"SELECT username, %1, userID FROM tuser"_s.arg(Database::rightsColumns().join(u", "_s));
        const QStringList queries = {operators, u"SELECT * FROM FinscalYearMonth"_s,
                                     u"SELECT XuHao, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou "
                                     "FROM CaoZuoRiZhi ORDER BY XuHao"_s,
                                     u"SELECT count(*) FROM XJRJZ"_s, u"SELECT count(*) FROM bankInfo"_s};
        QList<QStringList> onFile;
        {
            TestDatabase file(TestDatabase::Content::Delivered, period);
            for (const QString& q : queries)
                onFile << rowsOf(Connection::instance().rows(q));
        }
        PgTestDatabase db;
        Database::initialiseServer(db.session(), period);
        Connection::instance().setServer(db.conninfo());
        for (int i = 0; i < queries.size(); ++i)
            QCOMPARE(rowsOf(Connection::instance().rows(queries[i])), onFile[i]);
        QVERIFY(PasswordHash::verify(Connection::instance().scalar(u"SELECT password FROM tuser"_s).toString(),
                                     Database::deliveredPassword));
    }

    // The server keeps unquoted names in lower case; rows read from it are named as a file names them.
    void resultColumnsAreNamedAsOnTheFile()
    {
        PgTestDatabase db;
        Database::initialiseServer(db.session(), period);
        Connection::instance().setServer(db.conninfo());
        const auto tables = Database::firstReleaseTables();
        for (const QString& table : {u"XJRJZ"_s, u"YHRJZ"_s, u"tuser"_s}) {
            const QStringList first = tables.value(table);
            QCOMPARE(Connection::instance().rows(u"SELECT * FROM "_s + table).fields.mid(0, first.size()), first);
        }
        QCOMPARE(Connection::instance().rows(u"SELECT count(*) AS Anzahl, min(yewuRQ) FROM YHRJZ"_s).fields,
                 (QStringList{u"Anzahl"_s, u"min"_s}));
    }

    void olderBooksAreUpgradedNewerRefused()
    {
        PgTestDatabase older;
        older.loadSchema(SchemaVersion::monthClosing);
        older.session().run(u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s, {});
        Connection::instance().setServer(older.conninfo());
        QCOMPARE(refusalOfOpening(), QString());
        QCOMPARE(serverVersion(older), SchemaVersion::current);
        QCOMPARE(Connection::instance().scalar(u"SELECT bankName FROM bankInfo"_s).toString(), u"工行"_s);
        QVERIFY(!Connection::instance().columnNames(u"CaoZuoRiZhi"_s).isEmpty());

        PgTestDatabase newer;
        newer.loadSchema(SchemaVersion::current);
        newer.session().run(u"UPDATE user_version SET user_version = ?"_s, {SchemaVersion::current + 1});
        Connection::instance().setServer(newer.conninfo());
        const QString refusal = refusalOfOpening();
        QVERIFY2(refusal.contains(QString::number(SchemaVersion::current + 1)) && refusal.contains(QString::number(SchemaVersion::current)),
                 qPrintable(refusal));
        QVERIFY(!Connection::instance().isOpen());
        QCOMPARE(serverVersion(newer), SchemaVersion::current + 1);
    }

    void failedUpgradeLeavesTheOldVersion()
    {
        PgTestDatabase older;
        older.loadSchema(SchemaVersion::storeHardening);
        // A table the month-closing step makes is there already: that step fails, the whole upgrade with it.
        older.session().run(u"CREATE TABLE JieZhangYue (x int)"_s, {});
        Connection::instance().setServer(older.conninfo());
        QVERIFY(!refusalOfOpening().isEmpty());
        QCOMPARE(serverVersion(older), SchemaVersion::storeHardening);
    }

    void triggersNameTheOperatorAtWork()
    {
        PgTestDatabase db;
        Database::initialiseServer(db.session(), period);
        Connection& c = Connection::instance();
        c.setServer(db.conninfo());
        // Before a login, as CurrentOperator() on a file.
        QCOMPARE(c.scalar(u"SELECT current_setting('zz.operator')"_s).toString(), QString());
        const auto lastOperator = [&] {
            return c.scalar(u"SELECT CaoZuoYuan FROM CaoZuoRiZhi ORDER BY XuHao DESC LIMIT 1"_s).toString();
        };
        operatorAtWork = u"张三"_s;
        c.run(u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s);
        QCOMPARE(lastOperator(), u"张三"_s);
        // Changed inside a transaction that is rolled back: the server forgets the value with it,
        // the program does not.
        operatorAtWork = u"李四"_s;
        {
            Transaction t;
            c.run(u"INSERT INTO bankInfo (bankName) VALUES ('建行')"_s);
        }
        c.run(u"INSERT INTO bankInfo (bankName) VALUES ('农行')"_s);
        QCOMPARE(lastOperator(), u"李四"_s);
        operatorAtWork = u"admin"_s;
        {
            Transaction t;
            c.run(u"UPDATE bankInfo SET bankName = '农业银行' WHERE bankName = '农行'"_s);
            t.commit();
        }
        QCOMPARE(lastOperator(), u"admin"_s);
    }

    void lostConnectionIsReportedAndReconnected()
    {
        PgTestDatabase db;
        Database::initialiseServer(db.session(), period);
        Connection& c = Connection::instance();
        c.setServer(db.conninfo());
        const QVariant pid = c.scalar(u"SELECT pg_backend_pid()"_s);
        const quint64 closings = c.closings();
        {
            Transaction t;
            c.run(u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s);
            db.session().run(u"SELECT pg_terminate_backend(?)"_s, {pid});
            QVERIFY_THROWS_EXCEPTION(ServerConnectionLost, c.run(u"INSERT INTO bankInfo (bankName) VALUES ('建行')"_s));
            QVERIFY(!c.isOpen());
            QCOMPARE(c.closings(), closings + 1);
        }
        // Nothing of the broken transaction was kept; the next command connects again.
        QCOMPARE(c.scalar(u"SELECT count(*) FROM bankInfo"_s).toInt(), 0);
        QVERIFY(c.scalar(u"SELECT pg_backend_pid()"_s) != pid);
    }

    void unreachableServerNamesTheReason()
    {
        Connection::instance().setServer(u"host=/nonexistent-socket-folder dbname=x connect_timeout=2"_s);
        QVERIFY(refusalOfOpening().startsWith(u"无法连接数据库服务器"_s));
        QVERIFY(!Connection::instance().isOpen());
    }

private:
    static QString deliveredPeriodText() { return u"2024-03-15 09:30:00"_s; }
};

QTEST_GUILESS_MAIN(TestServerBooks)
#include "test_server_books.moc"
