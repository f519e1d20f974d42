// The statistics statements against real database files: groups, ranges and exact sums.
#include "AppError.h"
#include "Connection.h"
#include "ReportFixture.h"
#include "Statistics.h"

#include <QTest>

namespace {
// The operator passed to the statistics that take one; rows added without a user are this
// operator's.
const QString me = QStringLiteral("张三");

// Each result row as "group…|JF|DF|SR" with money as plain numbers, sorted for comparison.
QStringList rowsOf(const Connection::Statement& st)
{
    const Rows found = Connection::instance().rows(st.sql, st.params);
    QStringList out;
    for (const auto& row : found.rows) {
        QStringList cells;
        for (int i = 0; i < found.fields.size(); ++i) {
            const QString name = found.fields[i];
            const QVariant v = row[i];
            // Money columns come back in stored integer form and go through Money::fromStorage, so
            // they compare as written amounts; other columns compare as their plain text.
            if (name == QLatin1String("JF") || name == QLatin1String("DF") || name == QLatin1String("SR"))
                cells << Money::fromStorage(v).toString();
            else
                cells << v.toString();
        }
        out << cells.join(u'|');
    }
    // Sorting drops the statement's own order, so these comparisons check content only; ordering
    // is checked separately with inOrder.
    out.sort();
    return out;
}

// Expected rows, sorted like rowsOf's.
QStringList rowsL(std::initializer_list<const char*> rows)
{
    QStringList out;
    for (const char* r : rows)
        out << QString::fromUtf8(r);
    out.sort();
    return out;
}

// Returns the column names, which the query reports even for an empty result.
QStringList fieldsOf(const Connection::Statement& st)
{
    return Connection::instance().rows(st.sql, st.params).fields;
}

void addYearEntries()
{
    // Each row goes into both journals with the same amounts, so cash and bank results differ only
    // by the account column.
    for (auto add : {addCash, addBank}) {
        // One second before 2024, so it counts in 2023, the year the leading-zero case asks for.
        add({.when = QStringLiteral("2023-12-31 23:59:59"), .voucher = {}, .summary = QStringLiteral("杂费"), .debit = QStringLiteral("1"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-01-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("收款"), .debit = QStringLiteral("1000.5"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-01-15 10:00:00"), .voucher = {}, .summary = QStringLiteral("付款"), .credit = QStringLiteral("300.25"), .bank = QStringLiteral("工行")});
        // The 5000 opening falls in January but is never counted, nor is the other operator's 7777
        // in February.
        add({.when = QStringLiteral("2024-01-20 08:00:00"), .voucher = {}, .summary = QStringLiteral("期初金额"), .debit = QStringLiteral("5000"), .bank = QStringLiteral("工行")});
        // At January's last second this 0.0001 stays in January: cash January debit is 1000.5 +
        // 0.0001 = 1000.5001, and in the bank it is the second account's only January row.
        add({.when = QStringLiteral("2024-01-31 23:59:59"), .voucher = {}, .summary = QStringLiteral("收款"), .debit = QStringLiteral("0.0001"), .bank = QStringLiteral("建行")});
        add({.when = QStringLiteral("2024-02-10 09:00:00"), .voucher = {}, .summary = QStringLiteral("收款"), .debit = QStringLiteral("200"), .credit = QStringLiteral("50"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-02-10 09:00:00"), .voucher = {}, .summary = QStringLiteral("收款"), .debit = QStringLiteral("7777"), .user = QStringLiteral("李雷"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-12-31 23:59:59"), .voucher = {}, .summary = QStringLiteral("付款"), .credit = QStringLiteral("10"), .bank = QStringLiteral("建行")});
        // Far beyond the other years, it answers the 2030 case with a debit of 3.
        add({.when = QStringLiteral("2030-06-01 12:00:00"), .voucher = {}, .summary = QStringLiteral("收款"), .debit = QStringLiteral("3"), .bank = QStringLiteral("工行")});
    }
}

void addRangeEntries()
{
    // Rows at May 1 midnight and 08:00, May 2 midnight and one second after, and April 30's last
    // second lie around the range ends the statistics use.
    for (auto add : {addCash, addBank}) {
        add({.when = QStringLiteral("2024-05-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("办公费"), .debit = QStringLiteral("10"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-05-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("办公费"), .debit = QStringLiteral("0.25"), .bank = QStringLiteral("建行")});
        add({.when = QStringLiteral("2024-05-01 08:00:00"), .voucher = {}, .summary = QStringLiteral("办公费"), .debit = QStringLiteral("20"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-05-01 08:00:00"), .voucher = {}, .summary = QStringLiteral("差旅费"), .credit = QStringLiteral("4.5"), .bank = QStringLiteral("工行")});
        // The 999 opening at May 1 midnight is never counted.
        add({.when = QStringLiteral("2024-05-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("期初金额"), .debit = QStringLiteral("999"), .bank = QStringLiteral("工行")});
        // The other operator's 1000 is skipped by the summary statistics, which filter by
        // operator, but counted by the day statistics, which take no operator.
        add({.when = QStringLiteral("2024-05-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("办公费"), .debit = QStringLiteral("1000"), .user = QStringLiteral("李雷"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-05-02 00:00:00"), .voucher = {}, .summary = QStringLiteral("差旅费"), .credit = QStringLiteral("5"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-05-02 00:00:01"), .voucher = {}, .summary = QStringLiteral("差旅费"), .credit = QStringLiteral("7"), .bank = QStringLiteral("工行")});
        add({.when = QStringLiteral("2024-04-30 23:59:59"), .voucher = {}, .summary = QStringLiteral("办公费"), .debit = QStringLiteral("8"), .bank = QStringLiteral("工行")});
    }
}
}

class TestStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyStatementsHaveTheColumnsAndNoRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fields");
        QTest::newRow("cash per month") << int(StatKind::CashYearMonth) << "yeardu monthF JF DF SR";
        QTest::newRow("bank per month") << int(StatKind::BankYearMonth) << "yeardu monthF KaiHuBank JF DF SR";
        QTest::newRow("cash by summary") << int(StatKind::CashBySummary) << "ZhanYao JF DF SR";
        QTest::newRow("bank by summary") << int(StatKind::BankBySummary) << "KaiHuBank ZhanYao JF DF SR";
        QTest::newRow("cash by day") << int(StatKind::CashByDay) << "yewurq JF DF SR";
        QTest::newRow("bank by day") << int(StatKind::BankByDay) << "yewurq KaiHuBank JF DF SR";
    }
    void emptyStatementsHaveTheColumnsAndNoRows()
    {
        QFETCH(int, kind);
        QFETCH(QString, fields);
        TestDatabase db;
        addYearEntries();
        addRangeEntries();
        // Built while the journals hold entries, the statement still yields no rows, so its result
        // never depends on the stored data.
        const Connection::Statement st = emptyStatistics(StatKind(kind));
        QCOMPARE(fieldsOf(st).join(u' '), fields);
        QCOMPARE(rowsOf(st), QStringList());
    }

    void perMonth_data()
    {
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("user");
        // Cash, January: 1000.5001 debit and 300.25 credit, SR 700.2501; February 200 and 50;
        // December only the 10 credit, SR -10. Months have no leading zero, so the sorted strings
        // put 12 before 2.
        QTest::addColumn<QStringList>("rows");
        // Opening balances (5000) and the other operator's 7777 are never counted.
        QTest::newRow("cash 2024") << false << "2024" << "张三"
                                   << rowsL({"2024|1|1000.5001|300.25|700.2501", "2024|12|0|10|-10", "2024|2|200|50|150"});
        // The bank splits the same movements by account: the first account has 1000.5 and 300.25
        // in January, the second its January 0.0001 and December 10.
        QTest::newRow("bank 2024 per account") << true << "2024" << "张三"
                                               << rowsL({"2024|1|工行|1000.5|300.25|700.25", "2024|1|建行|0.0001|0|0.0001",
                                                              "2024|12|建行|0|10|-10", "2024|2|工行|200|50|150"});
        QTest::newRow("year beyond the list") << false << "2030" << "张三" << rowsL({"2030|6|3|0|3"});
        // The text 02023 reads as the year 2023; 99999 and 0 find nothing rather than failing.
        QTest::newRow("year with a leading zero") << false << "02023" << "张三" << rowsL({"2023|12|1|0|1"});
        QTest::newRow("year without entries") << false << "2025" << "张三" << QStringList();
        QTest::newRow("other operator") << false << "2024" << "李雷" << rowsL({"2024|2|7777|0|7777"});
        // A quote in the operator name is bound like any other value and simply matches no rows.
        QTest::newRow("operator with a quote") << false << "2024" << "O'Neil" << QStringList();
        QTest::newRow("not a year") << false << "99999" << "张三" << QStringList();
        QTest::newRow("year zero") << false << "0" << "张三" << QStringList();
    }
    void perMonth()
    {
        QFETCH(bool, bank);
        QFETCH(QString, year);
        QFETCH(QString, user);
        QFETCH(QStringList, rows);
        TestDatabase db;
        addYearEntries();
        const Connection::Statement st = yearMonthStatistics(bank ? JournalKind::Bank : JournalKind::Cash, year, user);
        QCOMPARE(rowsOf(st), rows);
        // A year is bound, never written into the SQL; the check skips short texts, since a lone 0
        // would match any zero in the statement.
        if (year.size() >= 4)
            QVERIFY(!st.sql.contains(year));
        QVERIFY(!st.sql.contains(u'\''));
    }

    void bySummary_data()
    {
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("rows");
        const QDate d1(2024, 5, 1), d2(2024, 5, 2);
        // With from and to on the same day only that day's midnight counts: 10 + 0.25 = 10.25; the
        // 08:00 rows fall after the end.
        QTest::newRow("cash same day: only midnight") << false << d1 << d1 << QString() << rowsL({"办公费|10.25|0|10.25"});
        // Two days reach May 2 midnight: debit 10 + 0.25 + 20 = 30.25; credit 4.5 + 5 = 9.5, SR
        // -9.5; the 7 one second later is out.
        QTest::newRow("cash two days: end day after midnight left out") << false << d1 << d2 << QString()
                                                                       << rowsL({"办公费|30.25|0|30.25", "差旅费|0|9.5|-9.5"});
        // A range that starts after it ends gives no rows.
        QTest::newRow("cash start after end") << false << d2 << d1 << QString() << QStringList();
        // By account: the first account has 10 + 20 = 30 debit and 9.5 credit, the second 0.25.
        QTest::newRow("bank every account") << true << d1 << d2 << QString()
                                            << rowsL({"工行|办公费|30|0|30", "工行|差旅费|0|9.5|-9.5", "建行|办公费|0.25|0|0.25"});
        // The account is trimmed before matching.
        QTest::newRow("bank one account with blanks") << true << d1 << d2 << QStringLiteral(" 建行 ") << rowsL({"建行|办公费|0.25|0|0.25"});
        QTest::newRow("bank unknown account") << true << d1 << d2 << QStringLiteral("农行") << QStringList();
        // The cash journal ignores an account argument.
        QTest::newRow("cash ignores an account") << false << d1 << d1 << QStringLiteral("建行") << rowsL({"办公费|10.25|0|10.25"});
    }
    void bySummary()
    {
        QFETCH(bool, bank);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, account);
        QFETCH(QStringList, rows);
        TestDatabase db;
        addRangeEntries();
        QCOMPARE(rowsOf(bySummaryStatistics(bank ? JournalKind::Bank : JournalKind::Cash, from, to, me, account)), rows);
    }

    void byDay_data()
    {
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        const QDate d1(2024, 5, 1), d2(2024, 5, 2);
        // Every operator counts here: the 1000 of 李雷 is in the midnight row.
        QTest::newRow("cash one row per stamp") << false << d1 << d2
                                                << rowsL({"2024-05-01 00:00:00|1010.25|0|1010.25", "2024-05-01 08:00:00|20|4.5|15.5",
                                                               "2024-05-02 00:00:00|0|5|-5"});
        QTest::newRow("cash same day") << false << d1 << d1 << rowsL({"2024-05-01 00:00:00|1010.25|0|1010.25"});
        // The bank splits the midnight row by account: 10 + 1000 for the first, 0.25 for the
        // second.
        QTest::newRow("bank two accounts at one stamp") << true << d1 << d1
                                                        << rowsL({"2024-05-01 00:00:00|工行|1010|0|1010", "2024-05-01 00:00:00|建行|0.25|0|0.25"});
        QTest::newRow("bank two days") << true << d1 << d2
                                       << rowsL({"2024-05-01 00:00:00|工行|1010|0|1010", "2024-05-01 00:00:00|建行|0.25|0|0.25",
                                                      "2024-05-01 08:00:00|工行|20|4.5|15.5", "2024-05-02 00:00:00|工行|0|5|-5"});
        // April 30 alone finds nothing; its only row is at 23:59:59, after that day's midnight.
        QTest::newRow("the day before") << false << QDate(2024, 4, 30) << QDate(2024, 4, 30) << QStringList();
    }
    void byDay()
    {
        QFETCH(bool, bank);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        TestDatabase db;
        addRangeEntries();
        QCOMPARE(rowsOf(byDayStatistics(bank ? JournalKind::Bank : JournalKind::Cash, from, to)), rows);
    }

    void manySmallAmountsSumExactly()
    {
        TestDatabase db;
        {
            // The 10000 inserts run in one Transaction, committed before the block ends and the
            // queries read them.
            Transaction t;
            for (int i = 0; i < 10000; ++i)
                addCash({.when = QStringLiteral("2024-07-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("零钱"),
                         .debit = QStringLiteral("0.0001"), .credit = QStringLiteral("0.0003")});
            t.commit();
        }
        // Sums kept in whole units give exactly 10000 × 0.0001 = 1 and 10000 × 0.0003 = 3, so SR
        // is 1 - 3 = -2 in both statements.
        QCOMPARE(rowsOf(bySummaryStatistics(JournalKind::Cash, QDate(2024, 7, 1), QDate(2024, 7, 1), me)),
                 rowsL({"零钱|1|3|-2"}));
        QCOMPARE(rowsOf(yearMonthStatistics(JournalKind::Cash, QStringLiteral("2024"), me)), rowsL({"2024|7|1|3|-2"}));
    }

    // Two amounts whose sum does not fit are refused, never shown wrapped to a negative total.
    void anOverflowingSumIsRefused()
    {
        TestDatabase db;
        // Two debits of 900000000000000 add up to 1800000000000000, past the largest amount
        // 922337203685477.5807 used by the printing test.
        for (int i = 0; i < 2; ++i)
            addCash({.when = QStringLiteral("2024-07-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("大额"),
                     .debit = QStringLiteral("900000000000000")});
        // Reading the per-month sums must throw AppError instead of returning a wrapped total.
        QVERIFY_THROWS_EXCEPTION(AppError, rowsOf(yearMonthStatistics(JournalKind::Cash, QStringLiteral("2024"), me)));
    }

    // Names that differ only in the letters A-Z form one group, shown in its least spelling byte for
    // byte whichever entry is read first; groups come in the order names compare, a missing name
    // first. Full-width letters are other names.
    void namesFoldedAsTheStoreComparesThem()
    {
        TestDatabase db;
        const auto cash = [](const char* summary, const char* debit) {
            addCash({.when = QStringLiteral("2024-05-01 00:00:00"), .voucher = {}, .summary = QString::fromUtf8(summary),
                     .debit = QString::fromLatin1(debit)});
        };
        // rent, Rent and RENT add to 1 + 2 + 4 = 7 in one group shown as RENT, the byte-wise least
        // spelling; the full-width spelling keeps its 8 apart.
        cash("rent", "1");
        cash("Rent", "2");
        cash("RENT", "4");
        cash("ＲＥＮＴ", "8");
        // A-fee sorts before b-fee because names are compared without regard to letter case.
        cash("b-fee", "16");
        cash("A-fee", "32");
        // Inserted with no summary and bound to this operator through Fillter; its stored 640000
        // reads back as 64, and its empty group comes first.
        TestDatabase::exec(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, JieFang, Fillter) VALUES ('2024-05-01 00:00:00', 640000, ?)"), {me});
        const auto bank = [](const char* account, const char* debit) {
            addBank({.when = QStringLiteral("2024-05-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("收款"),
                     .debit = QString::fromLatin1(debit), .bank = QString::fromLatin1(account)});
        };
        // The two letter cases of one account fold to 1 + 2 = 3 under the upper-case spelling; Abc
        // with 4 sorts before it.
        bank("icbc", "1");
        bank("ICBC", "2");
        bank("Abc", "4");
        const QDate d(2024, 5, 1);
        // Unlike rowsOf, keeps the statement's own order; it joins every column before the last
        // three with the first money column, JF in each layout listed above.
        const auto inOrder = [](const Connection::Statement& st) {
            QStringList out;
            for (const auto& row : Connection::instance().rows(st.sql, st.params).rows) {
                QStringList cells;
                for (qsizetype i = 0; i + 3 < row.size(); ++i)
                    cells << row[i].toString();
                out << cells.join(u'|') + u'|' + Money::fromStorage(row[row.size() - 3]).toString();
            }
            return out;
        };
        QCOMPARE(inOrder(bySummaryStatistics(JournalKind::Cash, d, d, me)),
                 (QStringList{QStringLiteral("|64"), QStringLiteral("A-fee|32"), QStringLiteral("b-fee|16"), QStringLiteral("RENT|7"),
                              QStringLiteral("ＲＥＮＴ|8")}));
        QCOMPARE(inOrder(bySummaryStatistics(JournalKind::Bank, d, d, me)),
                 (QStringList{QStringLiteral("Abc|收款|4"), QStringLiteral("ICBC|收款|3")}));
        // Day and per-month statistics fold account names the same way.
        QCOMPARE(inOrder(byDayStatistics(JournalKind::Bank, d, d)),
                 (QStringList{QStringLiteral("2024-05-01 00:00:00|Abc|4"), QStringLiteral("2024-05-01 00:00:00|ICBC|3")}));
        QCOMPARE(inOrder(yearMonthStatistics(JournalKind::Bank, QStringLiteral("2024"), me)),
                 (QStringList{QStringLiteral("2024|5|Abc|4"), QStringLiteral("2024|5|ICBC|3")}));
    }

    // Sums beyond what a double holds exactly (2^53 units) come back to the unit.
    void largeSumsStayExact()
    {
        TestDatabase db;
        // At four decimals each debit is 5000000000000001 units; two make 10000000000000002, past
        // 2^53, yet the sum and the 999999999999.9996 difference come back to the last unit.
        for (int i = 0; i < 2; ++i)
            addCash({.when = QStringLiteral("2024-07-01 00:00:00"), .voucher = {}, .summary = QStringLiteral("大额"),
                     .debit = QStringLiteral("500000000000.0001"), .credit = QStringLiteral("0.0003")});
        QCOMPARE(rowsOf(bySummaryStatistics(JournalKind::Cash, QDate(2024, 7, 1), QDate(2024, 7, 1), me)),
                 rowsL({"大额|1000000000000.0002|0.0006|999999999999.9996"}));
        QCOMPARE(rowsOf(yearMonthStatistics(JournalKind::Cash, QStringLiteral("2024"), me)),
                 rowsL({"2024|7|1000000000000.0002|0.0006|999999999999.9996"}));
    }

    void statementsSearchAnIndex_data()
    {
        QTest::addColumn<int>("which");
        // Each name labels the statement at the same index in the array below, so both lists must
        // keep the eight in the same order.
        const char* names[] = {"cash per month", "bank per month", "cash by summary", "bank by summary",
                               "bank by summary, one account", "cash by day", "bank by day", "search"};
        for (int i = 0; i < 8; ++i)
            QTest::newRow(names[i]) << i;
    }
    void statementsSearchAnIndex()
    {
        QFETCH(int, which);
        // The plan is read from SQLite's EXPLAIN QUERY PLAN, so the check runs only when the test
        // database is not on a server.
        if (TestDatabase::onServer())
            QSKIP("the plans read here are SQLite's; the server's speed is the benchmark's");
        TestDatabase db;
        addYearEntries();
        const QDate d1(2024, 1, 1), d2(2024, 12, 31);
        SearchCriteria c;
        c.from = d1;
        c.to = d2;
        c.summary = QStringLiteral("收款");
        const Connection::Statement st[] = {
            yearMonthStatistics(JournalKind::Cash, QStringLiteral("2024"), me),
            yearMonthStatistics(JournalKind::Bank, QStringLiteral("2024"), me),
            bySummaryStatistics(JournalKind::Cash, d1, d2, me),
            bySummaryStatistics(JournalKind::Bank, d1, d2, me),
            bySummaryStatistics(JournalKind::Bank, d1, d2, me, QStringLiteral("工行")),
            byDayStatistics(JournalKind::Cash, d1, d2),
            byDayStatistics(JournalKind::Bank, d1, d2),
            buildSearch(JournalKind::Cash, c, me),
        };
        QStringList plan;
        // Column 3 of each plan row holds the detail text; the first step must be an index search,
        // not a scan of the table.
        for (const auto& row : Connection::instance().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + st[which].sql, st[which].params).rows)
            plan << row[3].toString();
        QVERIFY2(plan.value(0).startsWith(QLatin1String("SEARCH ")) && plan.value(0).contains(QLatin1String("USING INDEX")),
                 qPrintable(plan.join(QStringLiteral("; "))));
    }

    void entryWithoutSummaryIsCounted()
    {
        TestDatabase db;
        // A row with no summary, stored as 50000 units, must still count as 5 in both per-month
        // and per-day results.
        TestDatabase::exec(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, JieFang, Fillter) VALUES ('2024-05-01 00:00:00', 50000, ?)"), {me});
        QCOMPARE(rowsOf(yearMonthStatistics(JournalKind::Cash, QStringLiteral("2024"), me)), rowsL({"2024|5|5|0|5"}));
        QCOMPARE(rowsOf(byDayStatistics(JournalKind::Cash, QDate(2024, 5, 1), QDate(2024, 5, 1))), rowsL({"2024-05-01 00:00:00|5|0|5"}));
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"
