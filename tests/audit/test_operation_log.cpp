// The log the database keeps: one row per change of the books, written by triggers, with the
// values before and after; the balance rewrite and passwords stay out; the log refuses changes;
// the chain check finds what was done to the books behind the triggers' back. On either engine.
#include "Balances.h"
#include "Connection.h"
#include "JournalEntry.h"
#include "LogCheck.h"
#include "LogFixture.h"
#include "OperationLog.h"
#include "PasswordHash.h"
#include "OtherProgram.h"
#include "PgSession.h"
#include "PgTestDatabase.h"
#include "SchemaVersion.h"
#include "StoreFunctions.h"
#include "TestDatabase.h"

#include "Refusal.h"
#include "Dataset.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using LogFixture::Row;

namespace {
// Returns the refusal text raised by the statement; this is an empty string when it runs, as the
// server branch of aConnectionWithoutTheFunctionsCannotChangeTheBooks expects.
QString errorOf(const QString& sql) { return refusalOf([&] { Connection::instance().run(sql); }); }

void run(const QString& sql, const QVariantList& params = {}) { Connection::instance().run(sql, params); }

// The first release's operators as its file fixture holds them: admin and 张三 keep the operators
// (F2), lisi does not.
const QStringList firstReleaseOperators{
    u"INSERT INTO tuser (username, password, F1, F2, F3) VALUES ('admin', 'not-a-real-hash', 1, 1, 1)"_s,
    u"INSERT INTO tuser (username, password, F1, F2, F3) VALUES ('张三', 'not-a-real-hash', 1, 1, 0)"_s,
    u"INSERT INTO tuser (username, password, F1, F2, F3) VALUES ('lisi', 'not-a-real-hash', 0, 0, 0)"_s,
};

// What the log's triggers on `table` watch in an update and write for a new row, as each engine
// keeps its triggers. The embedded file compares each column (OLD.c IS NOT NEW.c) and names it in
// the new row's JSON. The server lists it after UPDATE OF (folded to lower case) and passes it to
// the logging function after the first four arguments ('c'; '=c' for the balance, '~c' for the
// password, never written).
struct Watch {
    // On the embedded file these hold the whole update and insert trigger SQL. On the server they
    // hold the comma-joined UPDATE OF column lists and the log_change arguments past the fourth.
    QString updateText, insertText;
    // On the server, a column counts as watched if it is listed after UPDATE OF, or if it is
    // passed as '=c'. For example, the balance YuE is absent from UPDATE OF but present as '=YuE'.
    // The embedded file must compare the column in its update trigger.
    bool watches(const QString& column) const
    {
        if (TestDatabase::onServer()) // the balance alone fires nothing, beside a change it is written
            return updateText.split(u", "_s).contains(column, Qt::CaseInsensitive)
                || insertText.split(u", "_s).contains(u"'=%1'"_s.arg(column), Qt::CaseInsensitive);
        return updateText.contains(u"OLD.%1 IS NOT NEW.%1"_s.arg(column));
    }
    // On the server, a column is written if it is passed as 'c' or '=c'; the password passed as
    // '~password' matches neither. On the embedded file, the NEW.c reference must be followed by
    // ')' or ',', so that NEW.F1 is not found inside NEW.F16.
    bool writes(const QString& column) const
    {
        if (TestDatabase::onServer())
            return insertText.split(u", "_s).contains(u"'%1'"_s.arg(column), Qt::CaseInsensitive)
                || insertText.split(u", "_s).contains(u"'=%1'"_s.arg(column), Qt::CaseInsensitive);
        return insertText.contains(u"NEW.%1)"_s.arg(column)) || insertText.contains(u"NEW.%1,"_s.arg(column));
    }
};

// Builds a Watch for one table from the triggers as the connected engine stores them.
Watch watchOf(const QString& table)
{
    if (TestDatabase::onServer()) {
        QStringList watched, written;
        // The non-greedy capture stops at the first " ON ", leaving the column list. The second
        // pattern takes the argument list of a trailing log_change(...) call.
        const QRegularExpression updateOf(u" UPDATE OF (.+?) ON "_s), logged(u"log_change\\((.*)\\)$"_s);
        for (const QString& definition : Connection::instance().column(
                 u"SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = to_regclass(?) AND NOT tgisinternal"_s, {table})) {
            if (const auto m = updateOf.match(definition); m.hasMatch())
                watched << m.captured(1);
            if (const auto m = logged.match(definition); m.hasMatch())
                written << m.captured(1).split(u", "_s).mid(4);
        }
        // A table may have several triggers; their lists are joined into one text each.
        return {watched.join(u", "_s), written.join(u", "_s)};
    }
    // Embedded triggers are found by the names CaoZuoRiZhi_<table>_update and
    // CaoZuoRiZhi_<table>_insert. A missing trigger gives an empty text, which
    // everyColumnOfALoggedTableIsWatched rejects.
    const QString trigger = u"SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"_s;
    return {TestDatabase::scalar(trigger, {u"CaoZuoRiZhi_%1_update"_s.arg(table)}).toString(),
            TestDatabase::scalar(trigger, {u"CaoZuoRiZhi_%1_insert"_s.arg(table)}).toString()};
}
} // namespace

class TestOperationLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every row the triggers write carries this operator name, and every test's rows are checked
    // against 会计甲.
    void init() { StoreFunctions::setCurrentOperator([] { return u"会计甲"_s; }); }
    void cleanup() { StoreFunctions::setCurrentOperator([] { return QString(); }); }

    void theDeliveredLogBeginsWithTheDeliveredRows()
    {
        TestDatabase db;
        // A freshly made database already holds two log rows: the period's row and the admin
        // operator.
        const QList<Row> rows = LogFixture::rowsAfter(0);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].table, u"FinscalYearMonth"_s);
        QCOMPARE(rows[1].table, u"tuser"_s);
        QCOMPARE(LogFixture::json(rows[1].after).value(u"username"_s).toString(), u"admin"_s);
        QVERIFY(!LogFixture::json(rows[1].after).contains(u"password"_s));
        QCOMPARE(LogCheck::run().message(), u"日志完整，共2条"_s);
        // The delivered admin holds F16 as well as the other rights.
        QCOMPARE(db.scalar(u"SELECT F16 FROM tuser WHERE username = 'admin'"_s).toInt(), 1);
    }

    void anUpgradedFileGrantsTheLogToWhoeverKeepsTheOperators()
    {
        // The first release's books: those who hold F2 get F16, the others not.
        std::unique_ptr<PgTestDatabase> olderServer; // outlives the connection the test database closes
        // Declared after olderServer, so it is destroyed first, which is what lets the server
        // object outlive the connection.
        TestDatabase db(TestDatabase::Content::Empty);
        QTemporaryDir dir;
        if (TestDatabase::onServer()) {
            olderServer = std::make_unique<PgTestDatabase>();
            olderServer->loadSchema(SchemaVersion::firstRelease);
            for (const QString& add : firstReleaseOperators)
                olderServer->session().run(add, {});
            Connection::instance().setServer(olderServer->conninfo());
        } else {
            const QString old = dir.filePath(u"RARU.DLL"_s);
            // The first release's file is copied from the source tree named by ZZ_SOURCE_DIR. The
            // owner is given read and write access so the copy can be changed even if the source
            // file is read-only.
            QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("ZZ_SOURCE_DIR")) + u"/tests/db/fixtures/RARU-v1.DLL"_s, old));
            QFile(old).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            Connection::instance().setDatabasePath(old);
        }
        // After the switch, the copy reads with F16 granted to exactly those holding F2: admin and
        // 张三, but not lisi.
        QCOMPARE(TestDatabase::text(u"SELECT username, F16 FROM tuser ORDER BY userID"_s, {}, u"="_s, u","_s),
                 u"admin=1,张三=1,lisi=0"_s);
        // Bringing the file or server up to date writes no log rows; the first change afterwards
        // is row 1.
        QCOMPARE(LogFixture::lastNumber(), 0);
        run(u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s);
        const QList<Row> rows = LogFixture::rowsAfter(0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].kind, u"新增"_s);
        QVERIFY(LogCheck::run().intact());
    }

    void everyChangeOfTheBooksIsOneRow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("changeKind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Detail holds a double quote so the logged JSON must escape it. Amounts are in integer
        // units.
        QTest::newRow("cash") << u"XJRJZ"_s << u"autoID"_s
                              << u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, Fillter) VALUES ('2024-03-02 09:00:00', '销售收入', 1000000, 'admin')"_s
                              << u"UPDATE XJRJZ SET Detail = '办公\"用品', JieFang = 1200000"_s << u"修改"_s
                              << u"{\"Detail\":null,\"JieFang\":1000000}"_s << u"{\"Detail\":\"办公\\\"用品\",\"JieFang\":1200000}"_s;
        QTest::newRow("bank") << u"YHRJZ"_s << u"autoID"_s
                              << u"INSERT INTO YHRJZ (yewuRQ, Zhanyao, DaiFang, KaiHuBank) VALUES ('2024-03-02 09:00:00', '付货款', 50000, '工行')"_s
                              << u"UPDATE YHRJZ SET KaiHuBank = '农行'"_s << u"修改"_s
                              << u"{\"KaiHuBank\":\"工行\"}"_s << u"{\"KaiHuBank\":\"农行\"}"_s;
        QTest::newRow("summaries") << u"ZhanYao"_s << u"AutoID"_s
                                   << u"INSERT INTO ZhanYao (ZhanYao, ZYType, KuMuCode) VALUES ('差旅费', '减少', '6602')"_s
                                   << u"UPDATE ZhanYao SET ZhanYao = '差旅'"_s << u"修改"_s
                                   << u"{\"ZhanYao\":\"差旅费\"}"_s << u"{\"ZhanYao\":\"差旅\"}"_s;
        QTest::newRow("accounts") << u"bankInfo"_s << u"bankID"_s << u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s
                                  << u"UPDATE bankInfo SET bankName = '建行'"_s << u"修改"_s
                                  << u"{\"bankName\":\"工行\"}"_s << u"{\"bankName\":\"建行\"}"_s;
        // A password is given so that the logged row can be compared with the stored row once the
        // password is removed.
        QTest::newRow("operators") << u"tuser"_s << u"userID"_s
                                   << u"INSERT INTO tuser (username, password, F1) VALUES ('张三', 'not-a-real-hash', 1)"_s
                                   << u"UPDATE tuser SET F1 = 0 WHERE username = '张三'"_s << u"修改"_s
                                   << u"{\"F1\":1}"_s << u"{\"F1\":0}"_s;
        // The period's table holds one row, logged as row 1.
        QTest::newRow("period") << u"FinscalYearMonth"_s << QString()
                                << u"INSERT INTO FinscalYearMonth (YearMonth) VALUES ('2024-05-01 00:00:00')"_s
                                << u"UPDATE FinscalYearMonth SET YearMonth = '2024-06-01 00:00:00' WHERE YearMonth LIKE '2024-05%'"_s
                                << u"修改记账年月"_s << u"{\"YearMonth\":\"2024-05-01 00:00:00\"}"_s
                                << u"{\"YearMonth\":\"2024-06-01 00:00:00\"}"_s;
    }
    void everyChangeOfTheBooksIsOneRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, insert);
        QFETCH(QString, update);
        QFETCH(QString, changeKind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        TestDatabase db(TestDatabase::Content::Empty);
        // One second earlier, so a log time written in the same second still counts. Strings in
        // this format sort the same as the times they show.
        const QString start = QDateTime::currentDateTime().addSecs(-1).toString(u"yyyy-MM-dd HH:mm:ss"_s);

        QVariant id = 1;
        // Tables with a key return the generated id through RETURNING, and the log row's key must
        // equal it.
        if (key.isEmpty())
            run(insert);
        else
            id = db.scalar(insert + u" RETURNING "_s + key);
        QList<Row> rows = LogFixture::rowsAfter(0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].number, 1);
        QCOMPARE(rows[0].kind, u"新增"_s);
        QCOMPARE(rows[0].table, table);
        QCOMPARE(rows[0].key, id.toString());
        QCOMPARE(rows[0].operatorName, u"会计甲"_s);
        QVERIFY2(rows[0].time >= start && rows[0].time <= QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                 qPrintable(rows[0].time));
        QVERIFY(rows[0].before.isNull());
        // An insert logs every stored column except the password.
        QJsonObject whole = LogFixture::storedRow(table, key, id);
        whole.remove(u"password"_s); // never logged
        QCOMPARE(LogFixture::json(rows[0].after), whole);

        run(update);
        // An update logs only the columns that changed, with their values before and after.
        rows = LogFixture::rowsAfter(1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].kind, changeKind);
        QCOMPARE(rows[0].key, id.toString());
        QCOMPARE(rows[0].before.toString(), before);
        QCOMPARE(rows[0].after.toString(), after);

        // An update that changes nothing writes nothing.
        run(update);
        // Running the same update again changes nothing, so the log stays at two rows.
        QCOMPARE(LogFixture::lastNumber(), 2);

        // Read before deletion: the deletion's before must be the whole row as it last stood.
        QJsonObject last = LogFixture::storedRow(table, key, id);
        last.remove(u"password"_s);
        if (key.isEmpty())
            run(u"DELETE FROM %1"_s.arg(table));
        else
            run(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, key), {id});
        rows = LogFixture::rowsAfter(2);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].kind, u"删除"_s);
        QCOMPARE(rows[0].key, id.toString());
        QCOMPARE(LogFixture::json(rows[0].before), last);
        QVERIFY(rows[0].after.isNull());
        // Insert, update and delete give three rows whose chain still checks.
        QCOMPARE(LogCheck::run().message(), u"日志完整，共3条"_s);
    }

    void aChangeOfLetterCaseIsAChange()
    {
        TestDatabase db(TestDatabase::Content::Empty);
        run(u"INSERT INTO bankInfo (bankName) VALUES ('icbc')"_s);
        // Only the letter case changes, and this is logged: the comparison is exact.
        run(u"UPDATE bankInfo SET bankName = 'ICBC'"_s);
        const QList<Row> rows = LogFixture::rowsAfter(1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].after.toString(), u"{\"bankName\":\"ICBC\"}"_s);
    }

    void theBalanceRewriteIsNoEvent()
    {
        // A save in a month of 1,000 entries rewrites 1,001 balances and logs one row: the new entry.
        TestDatabase db(TestDatabase::Content::Empty);
        QJsonArray days;
        for (int i = 0; i < 1000; ++i)
            days.append(QJsonArray{QJsonValue(u"2024-03-%1 10:00:00"_s.arg(1 + i % 28, 2, 10, QChar(u'0')))});
        // One statement inserts the 1,000 rows in array order. Each row is logged, so the log ends
        // at 1000 before the save.
        run(u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, ZhanYaoType, JieFang, DaiFang, YuE, Fillter) "
            "SELECT d.YeWuRQ, '销售收入', '增加', 10000, 0, 0, 'admin' FROM %1 AS d ORDER BY d.ord"_s
                .arg(Connection::instance().jsonArrayRows({{u"YeWuRQ"_s}})),
            {QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact))});
        const qlonglong before = LogFixture::lastNumber();
        QCOMPARE(before, 1000);

        Dataset list;
        const QString period = u"2024-03-15"_s;
        // Goes through the journal's own open, stamp and save path, dated 2024-03-31 18:00, so
        // that the save rewrites the March balances as it would in use.
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, u"admin"_s);
        list.append();
        list.setValue(u"ZhanYao"_s, u"销售收入"_s);
        list.setValue(u"ZhanYaoType"_s, u"增加"_s);
        list.setValue(u"JieFang"_s, qlonglong(50000));
        Journals::stampEntry(list, JournalKind::Cash, u"admin"_s, QDateTime(QDate(2024, 3, 31), QTime(18, 0)), QString());
        Journals::SaveEntry(list, JournalKind::Cash, period, u"admin"_s, QString());

        // A positive balance on entry 1000 shows the rewrite reached the existing rows, yet only
        // entry 1001 is logged.
        QCOMPARE(db.scalar(u"SELECT YuE FROM XJRJZ WHERE autoID = 1000"_s).toLongLong() > 0, true);
        const QList<Row> rows = LogFixture::rowsAfter(before);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].kind, u"新增"_s);
        QCOMPARE(rows[0].key, u"1001"_s);

        // Setting other columns to what they hold, beside the balance, is no event either.
        run(u"UPDATE XJRJZ SET YuE = YuE + 1, ZhanYao = ZhanYao WHERE autoID <= 10"_s);
        QCOMPARE(LogFixture::lastNumber(), before + 1);
    }

    void passwordsNeverReachTheLog()
    {
        TestDatabase db(TestDatabase::Content::Empty);
        const QString firstHash = PasswordHash::hash(u"Secret-One"_s);
        const QString secondHash = PasswordHash::hash(u"Secret-Two"_s);
        run(u"INSERT INTO tuser (username, password) VALUES ('李四', ?)"_s, {firstHash});
        // Only the password changes: before is empty, and after holds a fixed marker instead of
        // the hash.
        run(u"UPDATE tuser SET password = ? WHERE username = '李四'"_s, {secondHash});
        const QList<Row> rows = LogFixture::rowsAfter(0);
        QCOMPARE(rows.size(), 2);
        QVERIFY(!LogFixture::json(rows[0].after).contains(u"password"_s));
        QCOMPARE(rows[1].before.toString(), u"{}"_s);
        QCOMPARE(rows[1].after.toString(), u"{\"password\":\"密码已修改\"}"_s);
        // A 20-character slice of each hash must appear in no row's before or after text, whatever
        // the row's kind.
        for (const Row& r : LogFixture::rowsAfter(0))
            for (const QString& hash : {firstHash, secondHash})
                QVERIFY2(!(r.before.toString() + r.after.toString()).contains(hash.mid(30, 20)), qPrintable(r.kind));
    }

    void theLogRefusesChanges_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("update") << u"UPDATE CaoZuoRiZhi SET CaoZuoYuan = '别人'"_s << u"操作日志不能修改"_s;
        // Changing only the chain value is refused like any other update.
        QTest::newRow("new chain") << u"UPDATE CaoZuoRiZhi SET JiaoYanZhi = 'x'"_s << u"操作日志不能修改"_s;
        QTest::newRow("delete") << u"DELETE FROM CaoZuoRiZhi WHERE XuHao = 1"_s << u"操作日志不能删除"_s;
        // A new row may not bring its own chain value; that value is left to the database.
        QTest::newRow("forged chain") << u"INSERT INTO CaoZuoRiZhi (LeiBie, JiaoYanZhi) VALUES ('新增', 'abc')"_s
                                      << u"操作日志的校验值由数据库生成"_s;
    }
    void theLogRefusesChanges()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        TestDatabase db(TestDatabase::Content::Empty);
        run(u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s);
        // After the refusal, the single row's chain value and operator must be exactly as before,
        // and no row may be added.
        const QString chain = db.scalar(u"SELECT JiaoYanZhi FROM CaoZuoRiZhi"_s).toString();
        QVERIFY2(errorOf(sql).contains(refusal), qPrintable(errorOf(sql)));
        QCOMPARE(LogFixture::lastNumber(), 1);
        QCOMPARE(db.scalar(u"SELECT JiaoYanZhi FROM CaoZuoRiZhi"_s).toString(), chain);
        QCOMPARE(db.scalar(u"SELECT CaoZuoYuan FROM CaoZuoRiZhi"_s).toString(), u"会计甲"_s);
    }

    void aConnectionWithoutTheFunctionsCannotChangeTheBooks()
    {
        TestDatabase db(TestDatabase::Content::Empty);
        const QString add = u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s;
        if (TestDatabase::onServer()) {
            // On a server the program names the operator on its connection; another never did.
            PgSession bare(Connection::instance().serverConnection());
            QCOMPARE(refusalOf([&] { bare.run(add, {}); }), u"此连接未经程序登录，不能修改账簿"_s);
            bare.setSetting(u"zz.operator"_s, u"会计甲"_s);
            QCOMPARE(refusalOf([&] { bare.run(add, {}); }), QString());
        } else {
            // Another program opening the file lacks the store functions. The triggers need
            // CurrentOperator, so the insert fails with that name until the functions are defined.
            OtherProgram bare(db.path());
            QVERIFY(!bare.exec(add));
            QVERIFY2(bare.error().contains(u"CurrentOperator"_s), qPrintable(bare.error()));
            bare.defineStoreFunctions();
            QVERIFY2(bare.exec(add), qPrintable(bare.error()));
        }
        // Only the accepted insert reached the table, and it was logged once.
        QCOMPARE(db.scalar(u"SELECT count(*) FROM bankInfo"_s).toInt(), 1);
        QCOMPARE(LogFixture::lastNumber(), 1);
        QVERIFY(LogCheck::run().intact());
    }

    void everyColumnOfALoggedTableIsWatched()
    {
        // A later change that adds a column to a logged table must add it to the table's triggers.
        TestDatabase db(TestDatabase::Content::Empty);
        // Every logged table must have both triggers, and each of its columns must be watched.
        for (const QString& table : OperationLog::loggedTables()) {
            const Watch watch = watchOf(table);
            QVERIFY2(!watch.updateText.isEmpty() && !watch.insertText.isEmpty(), qPrintable(table));
            const QStringList columns = Connection::instance().columnNames(table);
            QVERIFY2(!columns.isEmpty(), qPrintable(table));
            for (const QString& column : columns) {
                QVERIFY2(watch.watches(column), qPrintable(table + u'.' + column));
                // The password is watched, so its change is logged as a marker, but its value is
                // never written.
                if (column != u"password"_s)
                    QVERIFY2(watch.writes(column), qPrintable(table + u'.' + column));
            }
        }
    }

    void theCheckFindsWhatWasDoneBehindTheTriggers_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("report");
        // Twenty inserts give twenty rows, and an untouched chain reports all of them.
        QTest::newRow("intact") << u""_s << u"日志完整，共20条"_s;
        QTest::newRow("altered") << u"UPDATE CaoZuoRiZhi SET XiuGaiHou = replace(XiuGaiHou, '账户7', '账户8') WHERE XuHao = 7"_s
                                 << u"第7条日志记录已被改动或删除"_s;
        QTest::newRow("operator changed") << u"UPDATE CaoZuoRiZhi SET CaoZuoYuan = '别人' WHERE XuHao = 12"_s
                                          << u"第12条日志记录已被改动或删除"_s;
        QTest::newRow("deleted") << u"DELETE FROM CaoZuoRiZhi WHERE XuHao = 7"_s << u"第7条日志记录已被改动或删除"_s;
        QTest::newRow("last deleted") << u"DELETE FROM CaoZuoRiZhi WHERE XuHao = 20"_s << u"第20条日志记录已被改动或删除"_s;
        // The forged row fits after row 6, so the check first fails at row 8, the old row 7 whose
        // chain no longer follows.
        QTest::newRow("inserted") << u"insert at 7"_s << u"第8条日志记录已被改动或删除"_s;
    }
    void theCheckFindsWhatWasDoneBehindTheTriggers()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, report);
        TestDatabase db(TestDatabase::Content::Empty);
        // Log row i names 账户i, which the "altered" case relies on for row 7.
        for (int i = 1; i <= 20; ++i)
            run(u"INSERT INTO bankInfo (bankName) VALUES (?)"_s, {u"账户%1"_s.arg(i)});
        // The tampering runs inside this helper; outside it, such statements are refused as
        // theLogRefusesChanges shows.
        LogFixture::behindTheLogsGuards([&] { tamper(tampering); });
        QCOMPARE(LogCheck::run().message(), report);
    }

private:
    static void tamper(const QString& tampering)
    {
        if (tampering == u"insert at 7"_s) {
            // Rows 7.. move up by one and a row that looks right takes number 7: its chain value
            // follows row 6 by the published rule, yet the row after it no longer fits.
            run(u"UPDATE CaoZuoRiZhi SET XuHao = -XuHao WHERE XuHao >= 7"_s);
            run(u"UPDATE CaoZuoRiZhi SET XuHao = 1 - XuHao WHERE XuHao < 0"_s);
            // The forged row takes row 6's time and chains from row 6's chain value, so on its own
            // it looks genuine.
            const QString previous = TestDatabase::scalar(u"SELECT JiaoYanZhi FROM CaoZuoRiZhi WHERE XuHao = 6"_s).toString();
            const QString time = TestDatabase::scalar(u"SELECT ShiJian FROM CaoZuoRiZhi WHERE XuHao = 6"_s).toString();
            const QString after = u"{\"bankName\":\"假账户\",\"bankID\":99}"_s;
            const QString chain = StoreFunctions::logChain(previous, OperationLog::chainContent(7, time, u"会计甲"_s, u"新增"_s,
                                                                                              u"bankInfo"_s, u"99"_s, {}, after));
            // Inserted with an explicit XuHao of 7 and the computed chain value.
            run(u"INSERT INTO CaoZuoRiZhi (XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiHou, JiaoYanZhi) "
                "VALUES (7, ?, '会计甲', '新增', 'bankInfo', '99', ?, ?)"_s,
                {time, after, chain});
        } else if (!tampering.isEmpty()) {
            run(tampering);
        }
    }
};

QTEST_MAIN(TestOperationLog)
#include "test_operation_log.moc"
