// Month closings in the operation log: a closing writes one 结账 row and its carry entries, a
// reopening one 反结账 row and the removal of those entries, exactly; closings written by hand are
// logged too; data initialisation stepping past closed months writes no closing rows of its own;
// a file made before closings were logged logs them once upgraded. The chain holds throughout.
#include "../journal/JournalFixture.h"

#include "ChangeDetails.h"
#include "ClosedMonths.h"
#include "Connection.h"
#include "DatabaseFile.h"
#include "Database.h"
#include "FakeMessages.h"
#include "LogCheck.h"
#include "LogFixture.h"
#include "LogQuery.h"
#include "MonthClosing.h"
#include "OperationLog.h"
#include "StoreFunctions.h"
#include "TestDatabase.h"
#include "Upgrades.h"
#include "u_.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace JournalFixture;
using LogFixture::Row;

namespace {
const QDateTime closedAt(QDate(2024, 4, 1), QTime(18, 0, 5));

// "kind/table/key" of each row, in log order.
QStringList shapes(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.kind + u'/' + r.table + u'/' + r.key;
    return out;
}

// March for two operators: cash of both, bank of both on two accounts (five balance sets), and
// an April entry whose balance the closing rewrites.
void writeMarch()
{
    addCash(u"2024-03-02 09:00:00"_s, u"100"_s, {});
    addCash(u"2024-03-05 09:00:00"_s, {}, u"20"_s, u"lisi"_s);
    addCash(u"2024-03-09 09:00:00"_s, {}, u"30.5"_s);
    addBank(u"2024-03-01 09:00:00"_s, u"50"_s, {}, u"工商银行"_s);
    addBank(u"2024-03-02 09:00:00"_s, u"10"_s, {}, u"建设银行"_s);
    addBank(u"2024-03-04 09:00:00"_s, {}, u"5"_s, u"工商银行"_s, u"lisi"_s);
    addBank(u"2024-03-31 23:59:59"_s, u"7"_s, {}, u"工商银行"_s, u"lisi"_s);
    addCash(u"2024-04-02 09:00:00"_s, u"1"_s, {});
}

// The keys of the carry entries of `month` in a journal, in key order.
QStringList carryKeys(const QString& table, const QString& month)
{
    return Connection::instance().column(u"SELECT autoID FROM %1 WHERE JieZhuanYue = ? ORDER BY autoID"_s.arg(table), {month});
}

QStringList expectedCarries(const QString& kind, const QStringList& cash, const QStringList& bank)
{
    QStringList out;
    for (const QString& k : cash)
        out << kind + u"/XJRJZ/"_s + k;
    for (const QString& k : bank)
        out << kind + u"/YHRJZ/"_s + k;
    return out;
}

// The schema of the files that logged the books but not yet their closings.
QList<Connection::Statement> schemaBeforeClosingsWereLogged()
{
    QList<Connection::Statement> st;
    for (const QString& s : Database::schemaStatements())
        st << Connection::Statement{s, {}};
    for (const SchemaStep& step : Database::history().steps)
        if (step.version <= SchemaVersion::operationLog)
            for (const QString& s : SchemaUpgrade::statementsOf(step.script))
                st << Connection::Statement{s, {}};
    st << Connection::Statement{u"PRAGMA user_version = %1"_s.arg(SchemaVersion::operationLog), {}};
    st << Connection::Statement{u"INSERT INTO FinscalYearMonth (YearMonth) VALUES ('2024-03-15 09:30:00')"_s, {}};
    return st;
}
} // namespace

class TestClosingLog : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        StoreFunctions::setCurrentOperator([] { return u"会计甲"_s; });
        db = std::make_unique<TestDatabase>();
        TestDatabase::exec(u"INSERT INTO ZhanYao (ZhanYao, ZYType, KuMuCode) VALUES ('期初金额', '增加', '1001')"_s);
    }
    void cleanup()
    {
        db.reset();
        StoreFunctions::setCurrentOperator([] { return QString(); });
    }

    void closingAndReopeningAreLoggedExactly()
    {
        writeMarch();
        qlonglong base = LogFixture::lastNumber();
        MonthClosing::closeMonth(u"2024-03"_s, u"会计甲"_s, closedAt);

        const QStringList cash = carryKeys(u"XJRJZ"_s, u"2024-03"_s), bank = carryKeys(u"YHRJZ"_s, u"2024-03"_s);
        QCOMPARE(cash.size(), 2);
        QCOMPARE(bank.size(), 3);
        QList<Row> rows = LogFixture::rowsAfter(base);
        // The closing, one new row per carry entry, the period moved on; the balance rewrites of
        // March and April are no events.
        QCOMPARE(shapes(rows), QStringList{u"结账/JieZhangYue/2024-03"_s} + expectedCarries(u"新增"_s, cash, bank)
                                   + QStringList{u"修改记账年月/FinscalYearMonth/1"_s});
        const QString closing = u"{\"YueFen\":\"2024-03\",\"JieZhangSJ\":\"2024-04-01 18:00:05\",\"JieZhangRen\":\"会计甲\","
                                "\"结转条数\":5}"_s;
        QVERIFY(rows[0].before.isNull());
        QCOMPARE(rows[0].after.toString(), closing);
        for (const Row& r : rows) {
            QCOMPARE(r.operatorName, u"会计甲"_s);
            if (r.kind == u"新增"_s)
                QCOMPARE(LogFixture::json(r.after).value(u"JieZhuanYue"_s).toString(), u"2024-03"_s);
        }
        QCOMPARE(rows.last().after.toString(), u"{\"YearMonth\":\"2024-04-01 00:00:00\"}"_s);
        QCOMPARE(LogCheck::run().message(), u"日志完整，共%1条"_s.arg(base + 7));

        base = LogFixture::lastNumber();
        MonthClosing::reopenMonth(u"2024-03"_s);
        rows = LogFixture::rowsAfter(base);
        QCOMPARE(shapes(rows), QStringList{u"反结账/JieZhangYue/2024-03"_s} + expectedCarries(u"删除"_s, cash, bank)
                                   + QStringList{u"修改记账年月/FinscalYearMonth/1"_s});
        QCOMPARE(rows[0].before.toString(), closing);
        QVERIFY(rows[0].after.isNull());
        QCOMPARE(rows.last().after.toString(), u"{\"YearMonth\":\"2024-03-01 00:00:00\"}"_s);
        QCOMPARE(LogCheck::run().message(), u"日志完整，共%1条"_s.arg(base + 7));

        // The window finds them by kind and table, and names their values.
        LogQuery::Filter byKind;
        byKind.kind = u"反结账"_s;
        const LogQuery::Statement st = LogQuery::listing(byKind);
        QCOMPARE(TestDatabase::scalar(u"SELECT count(*) FROM (%1) AS found"_s.arg(st.sql), st.params).toInt(), 1);
        QCOMPARE(LogQuery::tableCaption(u"JieZhangYue"_s), u"月末结账"_s);
        QStringList captions;
        for (const FieldChange& f : changeDetails(u"JieZhangYue"_s, closing, QString()))
            captions << f.caption + u'=' + f.before;
        QCOMPARE(captions, (QStringList{u"月份=2024-03"_s, u"结账时间=2024-04-01 18:00:05"_s, u"结账人=会计甲"_s,
                                        u"结转条数=5"_s}));
    }

    // A month without entries closes with nothing to carry.
    void anEmptyMonthCarriesNothing()
    {
        const qlonglong base = LogFixture::lastNumber();
        MonthClosing::closeMonth(u"2024-03"_s, u"会计甲"_s, closedAt);
        const QList<Row> rows = LogFixture::rowsAfter(base);
        QCOMPARE(shapes(rows), (QStringList{u"结账/JieZhangYue/2024-03"_s, u"修改记账年月/FinscalYearMonth/1"_s}));
        QCOMPARE(LogFixture::json(rows[0].after).value(u"结转条数"_s).toInt(), 0);
    }

    // Whoever writes the closings table, the log sees it: a closing, a change of it, its removal.
    void closingsWrittenByHandAreLogged()
    {
        addCash(u"2024-02-03 09:00:00"_s, u"1"_s, {});
        addCash(u"2024-02-04 09:00:00"_s, u"1"_s, {}, u"lisi"_s);
        const qlonglong base = LogFixture::lastNumber();
        TestDatabase::exec(u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES ('2024-02', '2024-03-01 08:00:00', 'admin')"_s);
        TestDatabase::exec(u"UPDATE JieZhangYue SET JieZhangRen = 'lisi'"_s);
        TestDatabase::exec(u"UPDATE JieZhangYue SET JieZhangRen = 'lisi'"_s); // no change, no row
        TestDatabase::exec(u"DELETE FROM JieZhangYue"_s);
        const QList<Row> rows = LogFixture::rowsAfter(base);
        QCOMPARE(shapes(rows), (QStringList{u"结账/JieZhangYue/2024-02"_s, u"修改/JieZhangYue/2024-02"_s,
                                            u"反结账/JieZhangYue/2024-02"_s}));
        // Two balance sets would be carried; no carry entry stands when it goes.
        QCOMPARE(rows[0].after.toString(), u"{\"YueFen\":\"2024-02\",\"JieZhangSJ\":\"2024-03-01 08:00:00\","
                                           "\"JieZhangRen\":\"admin\",\"结转条数\":2}"_s);
        QCOMPARE(rows[1].before.toString(), u"{\"JieZhangRen\":\"admin\"}"_s);
        QCOMPARE(rows[1].after.toString(), u"{\"JieZhangRen\":\"lisi\"}"_s);
        QCOMPARE(rows[2].before.toString(), u"{\"YueFen\":\"2024-02\",\"JieZhangSJ\":\"2024-03-01 08:00:00\","
                                            "\"JieZhangRen\":\"lisi\",\"结转条数\":0}"_s);
        QVERIFY(LogCheck::run().intact());
    }

    // Emptying a journal steps past the closed months without closing or reopening them; once
    // both journals are empty the closings go, and the log says so.
    void dataInitialisationWritesNoClosingsOfItsOwn()
    {
        FakeMessages messages;
        writeMarch();
        MonthClosing::closeMonth(u"2024-03"_s, u"会计甲"_s, closedAt);
        qlonglong base = LogFixture::lastNumber();

        DataInitialisation::run(true, false, nullptr);
        QCOMPARE(shapes(LogFixture::rowsAfter(base)), QStringList{u"数据初始化/XJRJZ/"_s});
        QCOMPARE(ClosedMonths::all(), QStringList{u"2024-03"_s});
        QCOMPARE(count(u"XJRJZ"_s), 0);

        base = LogFixture::lastNumber();
        DataInitialisation::run(false, true, nullptr);
        const QList<Row> rows = LogFixture::rowsAfter(base);
        QCOMPARE(shapes(rows), (QStringList{u"数据初始化/YHRJZ/"_s, u"反结账/JieZhangYue/2024-03"_s}));
        QCOMPARE(LogFixture::json(rows[1].before).value(u"结转条数"_s).toInt(), 0);
        QCOMPARE(ClosedMonths::all(), QStringList());
        QVERIFY(LogCheck::run().intact());

        // The month closes again as any other, and the log shows it.
        addCash(u"2024-03-02 09:00:00"_s, u"100"_s, {});
        base = LogFixture::lastNumber();
        MonthClosing::closeMonth(u"2024-03"_s, u"会计甲"_s, closedAt);
        QCOMPARE(shapes(LogFixture::rowsAfter(base)).first(), u"结账/JieZhangYue/2024-03"_s);
    }

    // A month closed while its file did not log closings yet: once the file is upgraded, its
    // reopening is logged and the chain goes on.
    void aFileClosedBeforeClosingsWereLoggedLogsThemOnceUpgraded()
    {
        db.reset();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"RARU.DLL"_s);
        StoreFunctions::define();
        DatabaseFile::create(path, schemaBeforeClosingsWereLogged());
        Connection& c = Connection::instance();
        c.setDatabasePath(path);
        TestDatabase::exec(u"INSERT INTO ZhanYao (ZhanYao, ZYType, KuMuCode) VALUES ('期初金额', '增加', '1001')"_s);
        writeMarch();
        MonthClosing::closeMonth(u"2024-03"_s, u"会计甲"_s, closedAt);
        QCOMPARE(TestDatabase::scalar(u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing = 'JieZhangYue'"_s).toInt(), 0);
        const qlonglong base = LogFixture::lastNumber();
        c.close();

        Database::upgradeOnOpen(c);
        QCOMPARE(TestDatabase::scalar(u"PRAGMA user_version"_s).toInt(), SchemaVersion::current);
        QVERIFY(QFile::exists(path + u".v%1.bak"_s.arg(SchemaVersion::operationLog)));
        QCOMPARE(LogFixture::lastNumber(), base);
        MonthClosing::reopenMonth(u"2024-03"_s);
        const QList<Row> rows = LogFixture::rowsAfter(base);
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0].kind, u"反结账"_s);
        QCOMPARE(rows[0].before.toString(), u"{\"YueFen\":\"2024-03\",\"JieZhangSJ\":\"2024-04-01 18:00:05\","
                                            "\"JieZhangRen\":\"会计甲\",\"结转条数\":5}"_s);
        QCOMPARE(LogCheck::run().message(), u"日志完整，共%1条"_s.arg(base + 7));
        c.close();
        c.setOpenCheck({});
    }
};

QTEST_MAIN(TestClosingLog)
#include "test_closing_log.moc"
