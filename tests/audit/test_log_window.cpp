// The window "操作日志" and its statement: filters by date, operator, kind, table and text over a
// log of several operators and months; newest first with the count below; before and after side
// by side with changed values marked; the check button.
#include "ChangeDetails.h"
#include "Connection.h"
#include "DBGrid.h"
#include "FakeMessages.h"
#include "LogQuery.h"
#include "Money.h"
#include "Rights.h"
#include "TestDatabase.h"
#include "uCaoZuoRiZhi.h"
#include "uDM.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Six rows over three months and three operators, written as the log itself would hold them.
void writeLog()
{
    // Each field is a UTF-16 literal or a null pointer; a null pointer stands for an absent value
    // and is bound as SQL NULL through v below.
    struct R {
        const char16_t *time, *op, *kind, *table, *key, *before, *after;
    };
    // The filters' expected numbers treat these rows as log rows 1 to 6 in array order. The last
    // row's file name holds '%' and '_' so the text filter can be checked against LIKE wildcards.
    const R rows[] = {
        {u"2024-01-05 10:00:00", u"张三", u"新增", u"XJRJZ", u"1", nullptr, u"{\"ZhanYao\":\"销售收入\",\"JieFang\":100000}"},
        {u"2024-01-20 11:00:00", u"李四", u"修改", u"XJRJZ", u"1", u"{\"JieFang\":100000}", u"{\"JieFang\":120000}"},
        {u"2024-02-03 09:00:00", u"张三", u"删除", u"YHRJZ", u"5", u"{\"Zhanyao\":\"付货款\"}", nullptr},
        {u"2024-02-10 08:30:00", u"admin", u"登录", nullptr, nullptr, nullptr, nullptr},
        {u"2024-03-01 12:00:00", u"李四", u"修改", u"bankInfo", u"2", u"{\"bankName\":\"工行\"}", u"{\"bankName\":\"建行\"}"},
        {u"2024-03-31 23:59:59", u"张三", u"导出", nullptr, nullptr, nullptr, u"{\"文件\":\"/home/会计/月报_50%.xls\",\"条数\":12}"},
    };
    // Turns a null pointer into a null QVariant, so a row without table, key or values gets NULL
    // in those columns.
    const auto v = [](const char16_t* t) { return t ? QVariant(QString::fromUtf16(t)) : QVariant(); };
    for (const R& r : rows)
        Connection::instance().run(u"INSERT INTO CaoZuoRiZhi (ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                                   {v(r.time), v(r.op), v(r.kind), v(r.table), v(r.key), v(r.before), v(r.after)});
}

// Runs the listing statement built from the filter and joins the first column of each result row
// with commas. For example, the operator 李四 yields "5,2", and no match yields an empty string.
QString numbersOf(const LogQuery::Filter& f)
{
    const LogQuery::Statement st = LogQuery::listing(f);
    Dataset ds;
    ds.open(st.sql, st.params);
    QStringList out;
    for (int i = 0; i < ds.rowCount(); ++i)
        out << ds.valueAt(i, 0).toString();
    return out.join(u',');
}
} // namespace

class TestLogWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Created once for all tests and parented to the application object, so it lives until the
    // application goes.
    void initTestCase() { DM = new TDM(QCoreApplication::instance()); }
    void init()
    {
        // An empty database means the log holds only the six rows written here, which is what the
        // counts of 6 in theWindow rely on.
        db = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        writeLog();
    }
    void cleanup() { db.reset(); }

    // Each row gives a date range (a null date leaves that end open), operator, kind, table, free
    // text and the expected numbers, newest first.
    void filters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("numbers");
        const QDate none;
        QTest::newRow("all, newest first") << none << none << "" << "" << "" << "" << "6,5,4,3,2,1";
        QTest::newRow("February") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "" << "" << "" << "" << "4,3";
        // The end date is inclusive: row 2 at 2024-01-20 11:00:00 is found although it lies after
        // that day's midnight.
        QTest::newRow("to a day includes it") << none << QDate(2024, 1, 20) << "" << "" << "" << "" << "2,1";
        QTest::newRow("from the last day") << QDate(2024, 3, 31) << none << "" << "" << "" << "" << "6";
        // The operator is matched without regard to case: ADMIN finds row 4, written as admin.
        QTest::newRow("operator, any case") << none << none << "ADMIN" << "" << "" << "" << "4";
        QTest::newRow("operator") << none << none << "李四" << "" << "" << "" << "5,2";
        QTest::newRow("operator and kind") << none << none << "张三" << "删除" << "" << "" << "3";
        QTest::newRow("kind") << none << none << "" << "修改" << "" << "" << "5,2";
        QTest::newRow("table") << none << none << "" << "" << "XJRJZ" << "" << "2,1";
        QTest::newRow("text after") << none << none << "" << "" << "" << "建行" << "5";
        // Text is searched in the before values as well as the after values: 工行 only appears in
        // row 5's before.
        QTest::newRow("text before") << none << none << "" << "" << "" << "工行" << "5";
        QTest::newRow("number text") << none << none << "" << "" << "" << "120000" << "2";
        QTest::newRow("percent is a percent") << none << none << "" << "" << "" << "50%" << "6";
        QTest::newRow("underscore is an underscore") << none << none << "" << "" << "" << "报_5" << "6";
        // Read as a LIKE pattern, "月_" would match "月报" in row 6. The empty result shows that '_'
        // is taken literally.
        QTest::newRow("wildcards are no wildcards") << none << none << "" << "" << "" << "月_" << "";
        // JieFang occurs only as a JSON key in rows 1 and 2, so an empty result shows that keys
        // are not searched as content.
        QTest::newRow("column names are no content") << none << none << "" << "" << "" << "JieFang" << "";
        // Every filter together leaves only row 5.
        QTest::newRow("everything at once") << QDate(2024, 1, 1) << QDate(2024, 3, 31) << "李四" << "修改" << "bankInfo"
                                            << "建" << "5";
    }
    void filters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, who);
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QString, numbers);
        // The braces fill LogQuery::Filter in its member order: from, to, operator, kind, table,
        // text.
        QCOMPARE(numbersOf({from, to, who, kind, table, text}), numbers);
    }

    // A name the log holds in several spellings (a failed login keeps what was typed) is offered
    // once, in one spelling whichever row is read first, in the order names compare.
    void operatorsOncePerName()
    {
        // Together with admin from writeLog, the log now spells one name three ways.
        Connection::instance().run(u"INSERT INTO CaoZuoRiZhi (ShiJian, CaoZuoYuan, LeiBie) VALUES ('2024-04-01 08:00:00', 'ADMIN', '登录失败')"_s);
        Connection::instance().run(u"INSERT INTO CaoZuoRiZhi (ShiJian, CaoZuoYuan, LeiBie) VALUES ('2024-04-01 08:01:00', 'Admin', '登录失败')"_s);
        // The expected list has one entry for the three spellings, and ADMIN sorts before the two
        // Chinese names.
        QCOMPARE(LogQuery::operators(), (QStringList{u"ADMIN"_s, u"张三"_s, u"李四"_s}));
    }

    void changesSideBySide()
    {
        // Amounts are stored as integer units and shown through Money's formatting, so the
        // expected texts are built the same way rather than written out.
        const QVector<FieldChange> c = changeDetails(u"XJRJZ"_s, u"{\"JieFang\":100000}"_s, u"{\"JieFang\":120000}"_s);
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0].caption, u"借方（增加）"_s);
        QCOMPARE(c[0].before, Money::fromUnits(100000).toString());
        QCOMPARE(c[0].after, Money::fromUnits(120000).toString());
        QVERIFY(c[0].changed);
        // For a new row, each field has an empty before and none is marked changed; a null value
        // such as Detail still gets its line.
        const QVector<FieldChange> added =
            changeDetails(u"XJRJZ"_s, QString(), u"{\"autoID\":1,\"YeWuRQ\":\"2024-03-02 09:00:00\",\"ZhanYao\":\"销售收入\",\"Detail\":null}"_s);
        QStringList captions;
        for (const FieldChange& f : added) {
            captions << f.caption;
            QVERIFY(!f.changed && f.before.isEmpty());
        }
        QCOMPARE(captions, (QStringList{u"编号"_s, u"日期"_s, u"摘要"_s, u"明细"_s}));
    }

    // Rights read by the captions of their check boxes; the column stays beside them, and a
    // caption two groups share names its group.
    void rightsByTheirCaptions()
    {
        // The JSON lists F15 second, yet the captions come out as F6, F11, F15. F6 and F11 share
        // the caption 摘要设置, so each is prefixed with its group.
        const QVector<FieldChange> c = changeDetails(u"tuser"_s, u"{\"F6\":1,\"F15\":0,\"F11\":1}"_s,
                                                     u"{\"F6\":0,\"F15\":1,\"F11\":0}"_s);
        QStringList captions;
        for (const FieldChange& f : c)
            captions << f.caption + u'=' + f.before + u'>' + f.after;
        QCOMPARE(captions, (QStringList{u"现金日记账权限·摘要设置 (F6)=1>0"_s, u"银行日记账权限·摘要设置 (F11)=1>0"_s,
                                        u"月末结账 (F15)=0>1"_s}));

        // A whole operator row: every right by its caption, none by its column alone.
        QString row = u"{\"username\":\"张三\""_s;
        // Builds an operator row with every right set to 1, with username first and userID last.
        for (const RightInfo& r : allRights())
            row += u",\"%1\":1"_s.arg(r.column);
        const QVector<FieldChange> added = changeDetails(u"tuser"_s, QString(), row + u",\"userID\":2}"_s);
        // Two fields beyond the rights: userID (编号) and username (用户名). userID comes first
        // although the JSON gives it last.
        QCOMPARE(added.size(), allRights().size() + 2);
        QCOMPARE(added[0].caption, u"编号"_s);
        QCOMPARE(added[1].caption, u"用户名"_s);
        for (int i = 0; i < allRights().size(); ++i) {
            const RightInfo& r = allRights().at(i);
            QVERIFY2(added[i + 2].caption.endsWith(u" (%1)"_s.arg(r.column)) && added[i + 2].caption.contains(r.caption),
                     qPrintable(added[i + 2].caption));
        }
    }

    void theWindow()
    {
        FakeMessages msgs;
        // FakeMessages captures the check's message, which is read back through msgs.last() below.
        auto w = std::make_unique<TfrmCaoZuoRiZhi>(nullptr);
        w->show();
        QCOMPARE(w->windowTitle(), u"操作日志"_s);
        // On opening, the window lists the whole log without any filter.
        QCOMPARE(w->DBGridEh1->dataset()->rowCount(), 6);
        QCOMPARE(w->DBGridEh1->footerText(0), u"共6条"_s);
        QVERIFY(w->cbOperator->findText(u"李四"_s) >= 0);
        // Closings are kinds and a table of their own.
        for (const QString& kind : {u"结账"_s, u"反结账"_s})
            QCOMPARE(w->cbKind->itemText(w->cbKind->findData(kind)), kind);
        QCOMPARE(w->cbTable->itemText(w->cbTable->findData(u"JieZhangYue"_s)), u"月末结账"_s);

        // Choosing an operator does not filter by itself; the query button applies it.
        w->cbOperator->setCurrentText(u"李四"_s);
        w->btnQuery->trigger();
        QCOMPARE(w->DBGridEh1->dataset()->rowCount(), 2);
        QCOMPARE(w->DBGridEh1->footerText(0), u"共2条"_s);
        // The newest is current: the account renamed, before and after side by side, marked.
        QCOMPARE(w->tblChange->rowCount(), 1);
        QCOMPARE(w->tblChange->item(0, 0)->text(), u"开户银行"_s);
        QCOMPARE(w->tblChange->item(0, 1)->text(), u"工行"_s);
        QCOMPARE(w->tblChange->item(0, 2)->text(), u"建行"_s);
        QVERIFY(w->tblChange->item(0, 2)->font().bold());
        // Moving to the second listed row, row 2, refills the change table with that row's cash
        // change.
        w->DBGridEh1->dataset()->moveTo(1);
        QCOMPARE(w->tblChange->item(0, 0)->text(), u"借方（增加）"_s);

        // The check's result is shown as a message, not in the window.
        w->btnCheck->trigger();
        QCOMPARE(msgs.last(), u"日志完整，共6条"_s);
    }
};

QTEST_MAIN(TestLogWindow)
#include "test_log_window.moc"
