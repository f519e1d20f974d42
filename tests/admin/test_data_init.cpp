/*
 * Tests the window and routine that empty the cash and bank journals. Each test gets a fresh
 * TestDatabase and FakeMessages in init(), which seeds an operator, a summary row, a bank row and
 * four rows in each of the XJRJZ and YHRJZ journals. Tests either tick the window's boxes and
 * click its confirm button, or call DataInitialisation::run directly. They then check the recorded
 * messages and the journal row counts, and use untouchedContent to confirm that the other tables
 * are unchanged. Refusals added through TestDatabase::addRefusal make a chosen deletion fail.
 */
#include "u_.h"

#include "ClosedMonths.h"
#include "Connection.h"
#include "FakeMessages.h"
#include "Refusal.h"
#include "TestDatabase.h"
#include "uDM.h"
#include "WindowRef.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Counts rows through a single scalar query. The table name is concatenated into the SQL, so only
// literal table names are passed in.
int count(const QString& table) { return TestDatabase::scalar(u"SELECT count(*) FROM "_s + table).toInt(); }

// Everything initialisation must leave alone, as one text.
QString untouchedContent()
{
    // Builds one "table=rows" line per table, each read ordered by its first column, so two reads
    // of unchanged tables give identical text.
    QString all;
    for (const QString& t : {u"ZhanYao"_s, u"bankInfo"_s, u"tuser"_s, u"FinscalYearMonth"_s})
        all += t + u'=' + TestDatabase::text(u"SELECT * FROM "_s + t + u" ORDER BY 1"_s, {}, u","_s, u"|"_s) + u'\n';
    return all;
}
} // namespace

// Both fields are rebuilt for every test function by init() and dropped by cleanup().
class TestDataInit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Records every message shown, which tests read through texts() and shown.
    std::unique_ptr<FakeMessages> msgs;

private Q_SLOTS:
    // Runs once before the first test, so all tests share the one instance.
    void initTestCase() { DM = new TDM(QCoreApplication::instance()); }
    void init()
    {
        // The database is created before the messages fake and is destroyed after it in cleanup().
        db = std::make_unique<TestDatabase>();
        msgs = std::make_unique<FakeMessages>();
        DM->CurrentUser = u"admin"_s;
        // A second operator puts two rows in tuser, which untouchedContent must then find
        // unchanged.
        TestDatabase::addOperator(u"clerk"_s, u"pw"_s, {u"F5"_s});
        TestDatabase::exec(u"INSERT INTO ZhanYao (ZhanYao, ZYType, KuMuCode) VALUES ('销售收入', '增加', '1001')"_s);
        TestDatabase::exec(u"INSERT INTO bankInfo (bankName) VALUES ('工商银行')"_s);
        // Two operators times two dates gives the four rows per journal that the tests expect. The
        // dates fall in 2023-11 and 2024-03, so closing 2023-11 still leaves rows inside that
        // month.
        for (const QString& who : {u"admin"_s, u"clerk"_s}) {
            for (const QString& when : {u"2024-03-01 08:00:00"_s, u"2023-11-20 10:00:00"_s}) {
                TestDatabase::exec(u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, DaiFang, YuE, Fillter) VALUES (?, '销售收入', 10000, 0, 10000, ?)"_s, {when, who});
                TestDatabase::exec(u"INSERT INTO YHRJZ (yewuRQ, Zhanyao, JieFang, DaiFang, YuE, Fillter, KaiHuBank) VALUES (?, '销售收入', 10000, 0, 10000, ?, '工商银行')"_s, {when, who});
            }
        }
    }
    void cleanup()
    {
        // Destroys the objects in reverse order of creation.
        msgs.reset();
        db.reset();
    }

    void windowTexts()
    {
        // The unique_ptr owns the window that windowOf returns, so the window is destroyed when
        // the test ends. frm_ is then compared against it.
        const std::unique_ptr<Tfrm_> made(&windowOf(frm_, nullptr));
        Tfrm_& f = *made;
        QCOMPARE(frm_, &f);
        QCOMPARE(f.windowTitle(), u"数据初始化"_s);
        QCOMPARE(f.CheckBox1->text(), u"删除 现金记账信息"_s);
        QCOMPARE(f.CheckBox2->text(), u"删除银行记账信"_s);
        // The line break and leading spaces are part of the expected text, so the label must match
        // exactly.
        QCOMPARE(f.RzLabel1->text(), u"提示：该操作将删除所有记账数据，\n\n     一般在软件首次使用时操作。"_s);
        QVERIFY(f.RzLabel1->styleSheet().contains(u"red"_s));
        QCOMPARE(f.Button1->text(), u"确定"_s);
        QCOMPARE(f.Button2->text(), u"退出"_s);
        QVERIFY(!f.CheckBox1->isChecked());
        QVERIFY(!f.CheckBox2->isChecked());
    }

    // Expected messages are listed in their order of appearance, cash before bank; ticking neither
    // box shows nothing.
    void ticked_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("both") << true << true << QStringList{u"现金日记账信息已初始化完毕"_s, u"银行日记账信息已初始化完毕"_s};
        QTest::newRow("cash only") << true << false << QStringList{u"现金日记账信息已初始化完毕"_s};
        QTest::newRow("bank only") << false << true << QStringList{u"银行日记账信息已初始化完毕"_s};
        QTest::newRow("none") << false << false << QStringList{};
    }
    void ticked()
    {
        QFETCH(bool, cash);
        QFETCH(bool, bank);
        QFETCH(QStringList, messages);
        const QString before = untouchedContent();
        QVERIFY(!before.isEmpty());
        Tfrm_ f(nullptr);
        f.CheckBox1->setChecked(cash);
        f.CheckBox2->setChecked(bank);
        // On the second press the ticked journals are already empty, yet the same messages must
        // appear again and the counts stay the same.
        for (int press = 0; press < 2; ++press) { // pressing again deletes nothing more and says so again
            msgs->clear();
            f.Button1->click();
            QCOMPARE(msgs->texts(), messages);
            // An unticked journal keeps all four seeded rows.
            QCOMPARE(count(u"XJRJZ"_s), cash ? 0 : 4);
            QCOMPARE(count(u"YHRJZ"_s), bank ? 0 : 4);
            QCOMPARE(untouchedContent(), before);
            QCOMPARE(f.CheckBox1->isChecked(), cash); // the ticks stay
            QCOMPARE(f.CheckBox2->isChecked(), bank);
        }
    }

    // Space ticks the focused box. Return and Enter must not reach the confirm button, and neither
    // button is a default one that could catch them.
    void enterOnATickedBoxDeletesNothing()
    {
        const QString before = untouchedContent();
        Tfrm_ f(nullptr);
        // The window must be shown and exposed before the key clicks reach the focused box.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.CheckBox1->setFocus();
        QTest::keyClick(f.CheckBox1, Qt::Key_Space);
        QVERIFY(f.CheckBox1->isChecked());
        QTest::keyClick(f.CheckBox1, Qt::Key_Return);
        QTest::keyClick(f.CheckBox1, Qt::Key_Enter);
        QVERIFY(!f.Button1->isDefault() && !f.Button2->isDefault());
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(count(u"XJRJZ"_s), 4);
        QCOMPARE(untouchedContent(), before);
    }

    void failedCashDeletionStopsTheRest()
    {
        // Makes DELETE on XJRJZ fail with the given text, which must then appear in the error
        // message.
        TestDatabase::addRefusal(u"keep_cash"_s, u"DELETE"_s, u"XJRJZ"_s, u"现金日记账被锁定"_s);
        Tfrm_ f(nullptr);
        f.CheckBox1->setChecked(true);
        f.CheckBox2->setChecked(true);
        f.Button1->click(); // through the guard, as the window runs it
        // A single error and two untouched journals show that the bank deletion never ran after
        // the cash deletion failed.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().kind, FakeMessages::Kind::Error);
        QVERIFY2(msgs->shown.first().text.contains(u"现金日记账被锁定"_s), qPrintable(msgs->shown.first().text));
        QCOMPARE(count(u"XJRJZ"_s), 4);
        QCOMPARE(count(u"YHRJZ"_s), 4);
    }

    void failedBankDeletionKeepsTheCashReport()
    {
        TestDatabase::addRefusal(u"keep_bank"_s, u"DELETE"_s, u"YHRJZ"_s, u"银行日记账被锁定"_s);
        Tfrm_ f(nullptr);
        f.CheckBox1->setChecked(true);
        f.CheckBox2->setChecked(true);
        f.Button1->click();
        // Cash is emptied and reported first; the bank error follows as the second message.
        QCOMPARE(msgs->shown.size(), 2);
        QCOMPARE(msgs->shown.at(0).text, u"现金日记账信息已初始化完毕"_s);
        QCOMPARE(msgs->shown.at(1).kind, FakeMessages::Kind::Error);
        QCOMPARE(count(u"XJRJZ"_s), 0);
        QCOMPARE(count(u"YHRJZ"_s), 4);
    }

    // Entries of a closed month go too; the lock is back in force for the other journal, and the
    // closing goes once both journals are empty.
    void closedMonthsAreEmptied()
    {
        // Recording 2023-11 as closed only locks it once rewriteRefusals has run.
        TestDatabase::exec(u"INSERT INTO JieZhangYue (YueFen) VALUES ('2023-11')"_s);
        ClosedMonths::rewriteRefusals();
        // Emptying only the cash journal must remove its 2023-11 rows despite the lock. The month
        // then stays closed, because the bank journal still has rows.
        DataInitialisation::run(true, false, nullptr);
        QCOMPARE(count(u"XJRJZ"_s), 0);
        QCOMPARE(ClosedMonths::all(), QStringList{u"2023-11"_s});
        // A direct delete of bank rows dated before 2023-12 is refused with the closed-month text,
        // which shows the lock is in force again.
        QCOMPARE(refusalOf([] { TestDatabase::exec(u"DELETE FROM YHRJZ WHERE yewuRQ < '2023-12'"_s); }), u"2023年11月已结账，不能修改"_s);
        QCOMPARE(count(u"YHRJZ"_s), 4);

        DataInitialisation::run(false, true, nullptr);
        QCOMPARE(count(u"YHRJZ"_s), 0);
        QCOMPARE(ClosedMonths::all(), QStringList{});
        // Messages were never cleared between the two runs, so both reports appear in run order.
        QCOMPARE(msgs->texts(), (QStringList{u"现金日记账信息已初始化完毕"_s, u"银行日记账信息已初始化完毕"_s}));
    }

    void emptyJournalsStillReport()
    {
        // With both journals already empty, each ticked journal must still be reported as
        // initialised.
        TestDatabase::exec(u"DELETE FROM XJRJZ"_s);
        TestDatabase::exec(u"DELETE FROM YHRJZ"_s);
        DataInitialisation::run(true, true, nullptr);
        QCOMPARE(msgs->texts(), (QStringList{u"现金日记账信息已初始化完毕"_s, u"银行日记账信息已初始化完毕"_s}));
    }
};

QTEST_MAIN(TestDataInit)
#include "test_data_init.moc"
