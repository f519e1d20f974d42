// The operation log on both engines: the same changes write the same rows, byte for byte (JSON
// keys, order and escapes included); each engine's chain verifies, and a log copied from one
// engine to the other gets the same chain values there; the log refuses change and removal
// alike, and a server connection the program did not log in cannot change the books.
#include "BothEngines.h"
#include "Database.h"
#include "OperationLog.h"
#include "OtherProgram.h"
#include "SchemaVersion.h"
#include "StoreFunctions.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Every escape JSON has, and text it must leave as it is.
QString awkwardText()
{
    QString t;
    for (char16_t c = 1; c < 0x20; ++c)
        t += QChar(c);
    return t + u"\"\\/\x7f\u2028😀中文ＩＣＢＣ'"_s;
}

const QStringList changes = {
    u"INSERT INTO XJRJZ (YeWuRQ, PingZhengNo, ZhanYao, JieFang, DaiFang, YuE, Fillter, Remark) "
    "VALUES ('2024-03-01 09:00:00', 'P-1', '收款', 1234500, 0, 1234500, '张三', 'abc')"_s,
    u"INSERT INTO XJRJZ (YeWuRQ, QCJE, JieFang, Fillter) VALUES ('2024-03-02 09:00:00', 9223372036854775807, -12345, '张三')"_s,
    u"UPDATE XJRJZ SET YuE = 5 WHERE autoID = 1"_s,             // the balance alone is no event
    u"UPDATE XJRJZ SET YuE = 6, Remark = 'R' WHERE autoID = 1"_s, // written beside a change
    u"UPDATE XJRJZ SET Remark = 'r' WHERE autoID = 1"_s,          // letter case is a change
    u"UPDATE XJRJZ SET Remark = Remark WHERE autoID = 1"_s,       // nothing changed
    u"INSERT INTO ZhanYao (Code, ZhanYao, ZYType) VALUES ('01', '收款', '收')"_s,
    u"INSERT INTO tuser (username, password, F1, F18) VALUES ('李四', 'h1', 1, 0)"_s,
    u"UPDATE tuser SET password = 'h2' WHERE username = '李四'"_s,
    u"UPDATE tuser SET password = 'h3', F2 = 1, F16 = 1 WHERE username = '李四'"_s,
    u"INSERT INTO bankInfo (bankName) VALUES ('工行')"_s,
    u"UPDATE bankInfo SET bankName = '工商银行' WHERE bankName = '工行'"_s,
    u"DELETE FROM bankInfo"_s,
    u"INSERT INTO FinscalYearMonth (YearMonth) VALUES ('2024-03-01 00:00:00')"_s,
    u"UPDATE FinscalYearMonth SET YearMonth = '2024-04-01 00:00:00'"_s,
    u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, JieFang) VALUES ('2024-03-05 00:00:00', '工行', 100)"_s,
    u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, DaiFang) VALUES ('2024-03-06 00:00:00', '工行', 40)"_s,
    // A data initialisation: its own row stands for the deletions of that journal that follow.
    u"INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing) VALUES (CurrentOperator(), '数据初始化', 'yhrjz')"_s,
    u"DELETE FROM YHRJZ"_s,
    u"DELETE FROM XJRJZ WHERE autoID = 2"_s,
    u"INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, XiuGaiHou) VALUES ('王五', '登录失败', '{\"窗口\":\"登录\"}')"_s,
    // A closing, its change and its reopening, with the carry entries counted.
    u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES ('2024-03', '2024-04-01 08:00:00', 'admin')"_s,
    u"UPDATE JieZhangYue SET JieZhangRen = '李四'"_s,
    u"DELETE FROM JieZhangYue"_s,
};

const QString logRows = u"SELECT XuHao, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou FROM CaoZuoRiZhi ORDER BY XuHao"_s;
const QString wholeLog =
    u"SELECT XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou, JiaoYanZhi FROM CaoZuoRiZhi ORDER BY XuHao"_s;

QVariant valueOf(const QString& text) { return text == Outcome::null ? QVariant() : QVariant(text); }

// The chain values recomputed from the rows of `log` (wholeLog's columns).
QStringList chainOf(const Outcome& log)
{
    QStringList out;
    QVariant previous;
    for (const QStringList& r : log.rows) {
        const QString content = OperationLog::chainContent(r[0].toLongLong(), r[1], r[2] == Outcome::null ? QString() : r[2], r[3],
                                                           valueOf(r[4]), valueOf(r[5]), valueOf(r[6]), valueOf(r[7]));
        out << StoreFunctions::logChain(previous, content);
        previous = out.last();
    }
    return out;
}

QStringList storedChain(const Outcome& log)
{
    QStringList out;
    for (const QStringList& r : log.rows)
        out << r[8];
    return out;
}

// The rows of `log` as they would be copied: every field but the chain value.
QList<QVariantList> copiedRows(const Outcome& log)
{
    QList<QVariantList> out;
    for (const QStringList& r : log.rows) {
        QVariantList values;
        for (int i = 0; i < 8; ++i)
            values << valueOf(r[i]);
        out << values;
    }
    return out;
}

const QString copyRow = u"INSERT INTO CaoZuoRiZhi (XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
} // namespace

class TestPgOperationLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A data initialisation as the program makes it, in one transaction: on the server its own
    // row still waits for the commit when the deletions it stands for follow.
    void initialisationInOneTransaction()
    {
        BothEngines engines;
        for (const QString& change : {u"INSERT INTO XJRJZ (YeWuRQ, JieFang) VALUES ('2024-03-01 09:00:00', 1)"_s,
                                      u"INSERT INTO XJRJZ (YeWuRQ, JieFang) VALUES ('2024-03-02 09:00:00', 2)"_s, u"BEGIN"_s,
                                      u"INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing) VALUES (CurrentOperator(), '数据初始化', 'XJRJZ')"_s,
                                      u"DELETE FROM XJRJZ"_s, u"COMMIT"_s}) {
            const auto [file, server] = engines.run(change);
            QVERIFY2(file.error.isEmpty() && server.error.isEmpty(), qPrintable(change + u": "_s + file.error + server.error));
        }
        const auto [file, server] = engines.run(logRows);
        QCOMPARE(server, file);
        QCOMPARE(file.rows.size(), 3);
        QCOMPARE(file.rows[2][2], u"数据初始化"_s);
    }

    void sameChangesSameLog()
    {
        BothEngines engines;
        for (const QString& change : changes) {
            const auto [file, server] = engines.run(change);
            QVERIFY2(file.error.isEmpty() && server.error.isEmpty(), qPrintable(change + u": "_s + file.error + server.error));
        }
        for (const QString& text : {awkwardText(), u"a\"b"_s, u"\\"_s}) {
            const auto [file, server] = engines.run(u"INSERT INTO XJRJZ (Detail) VALUES (?)"_s, {text});
            QVERIFY2(file.error.isEmpty() && server.error.isEmpty(), qPrintable(file.error + server.error));
        }

        const auto [file, server] = engines.run(logRows);
        QCOMPARE(file.rows.size(), 24);
        QCOMPARE(server, file);
        // What the rows say, once, on the file.
        QCOMPARE(file.rows[2], (QStringList{u"3"_s, u"张三"_s, u"修改"_s, u"XJRJZ"_s, u"1"_s, u"{\"YuE\":5,\"Remark\":\"abc\"}"_s,
                                             u"{\"YuE\":6,\"Remark\":\"R\"}"_s}));
        QCOMPARE(file.rows[6].mid(5), (QStringList{u"{}"_s, u"{\"password\":\"密码已修改\"}"_s}));
        QCOMPARE(file.rows[12][2], u"修改记账年月"_s);
        QCOMPARE(file.rows[15][2], u"数据初始化"_s);
        QCOMPARE(file.rows[16][2], u"删除"_s);
        QCOMPARE(file.rows[18].mid(2), (QStringList{u"结账"_s, u"JieZhangYue"_s, u"2024-03"_s, Outcome::null,
                                                    u"{\"YueFen\":\"2024-03\",\"JieZhangSJ\":\"2024-04-01 08:00:00\",\"JieZhangRen\":\"admin\",\"结转条数\":1}"_s}));
        QCOMPARE(file.rows[20][2], u"反结账"_s);
        QVERIFY(file.rows[21][6].contains(u"\\u0001\\u0002"_s));

        const auto [fileLog, serverLog] = engines.run(wholeLog);
        QCOMPARE(chainOf(fileLog), storedChain(fileLog));
        QCOMPARE(chainOf(serverLog), storedChain(serverLog));
        const auto [fileCounter, serverCounter] = engines.run(u"SELECT seq FROM sqlite_sequence WHERE name = 'CaoZuoRiZhi'"_s);
        QCOMPARE(serverCounter, fileCounter);

        // The file's log copied to a new server database gets the file's chain values there...
        {
            PgTestDatabase copy;
            copy.loadSchema(SchemaVersion::current);
            for (const QVariantList& row : copiedRows(fileLog))
                QCOMPARE(outcomeOn(copy.session(), copyRow, row).error, QString());
            QCOMPARE(storedChain(outcomeOn(copy.session(), wholeLog)), storedChain(fileLog));
        }
        // ...and the server's log copied to a new file gets the server's.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"copy.DLL"_s);
        Database::createEmpty(path);
        OtherProgram other(path);
        other.defineStoreFunctions();
        for (const QVariantList& row : copiedRows(serverLog))
            QVERIFY2(other.exec(copyRow, row), qPrintable(other.error()));
        QCOMPARE(other.scalar(u"SELECT group_concat(JiaoYanZhi, ' ') FROM (SELECT JiaoYanZhi FROM CaoZuoRiZhi ORDER BY XuHao)"_s).toString(),
                 storedChain(serverLog).join(u' '));
    }

    void logRowsAreKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("changed") << u"UPDATE CaoZuoRiZhi SET LeiBie = '登录'"_s << u"操作日志不能修改"_s;
        QTest::newRow("changed to itself") << u"UPDATE CaoZuoRiZhi SET LeiBie = LeiBie"_s << u"操作日志不能修改"_s;
        QTest::newRow("removed") << u"DELETE FROM CaoZuoRiZhi WHERE XuHao = 1"_s << u"操作日志不能删除"_s;
        QTest::newRow("chain value given") << u"INSERT INTO CaoZuoRiZhi (LeiBie, JiaoYanZhi) VALUES ('登录', 'abc')"_s
                                           << u"操作日志的校验值由数据库生成"_s;
    }
    void logRowsAreKept()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        BothEngines engines;
        const auto [fileAdded, serverAdded] = engines.run(u"INSERT INTO ZhanYao (ZhanYao) VALUES ('收款')"_s);
        QVERIFY(fileAdded.error.isEmpty() && serverAdded.error.isEmpty());
        const auto [file, server] = engines.run(change);
        QCOMPARE(file.error, refusal);
        QCOMPARE(server.error, refusal);
        const auto [fileLog, serverLog] = engines.run(logRows);
        QCOMPARE(serverLog, fileLog);
    }

    // The server has TRUNCATE, which passes by row triggers: refused on every table they guard.
    void wholeTablesAreNotEmptied()
    {
        PgTestDatabase server;
        server.loadSchema(SchemaVersion::current);
        for (const QString& table : {u"XJRJZ"_s, u"YHRJZ"_s, u"ZhanYao"_s, u"bankInfo"_s, u"tuser"_s, u"FinscalYearMonth"_s,
                                     u"YinHangDuiZhangDan"_s, u"YinHangDuiZhang"_s})
            QCOMPARE(outcomeOn(server.session(), u"TRUNCATE %1"_s.arg(table)).error, u"账簿的表只能逐行删除"_s);
        QCOMPARE(outcomeOn(server.session(), u"TRUNCATE CaoZuoRiZhi"_s).error, u"操作日志不能删除"_s);
    }

    // CurrentOperator() answers only once the program has named the operator on the connection.
    void connectionNotLoggedInCannotChangeTheBooks()
    {
        PgTestDatabase server;
        server.loadSchema(SchemaVersion::current);
        PgSession other(server.conninfo());
        const QString add = u"INSERT INTO ZhanYao (ZhanYao) VALUES ('收款')"_s;
        QCOMPARE(outcomeOn(other, add).error, u"此连接未经程序登录，不能修改账簿"_s);
        QCOMPARE(other.scalar(u"SELECT count(*) FROM ZhanYao"_s, {}), QVariant(0LL));
        other.setSetting(u"zz.operator"_s, QString());
        QCOMPARE(outcomeOn(other, add).error, QString());
        QCOMPARE(other.scalar(u"SELECT CaoZuoYuan FROM CaoZuoRiZhi"_s, {}), QVariant(QString()));
    }
};

QTEST_GUILESS_MAIN(TestPgOperationLog)
#include "test_pg_operation_log.moc"
