// The journal search statement against real database files.
#include "AppError.h"
#include "Connection.h"
#include "ReportFixture.h"
#include "SearchQuery.h"

#include <QTest>

namespace {
// The default operator; entries added without a user are expected to be this operator's, as the
// rows finding V001 to V005 show.
const QString me = QStringLiteral("张三");

// Criteria from "field" → text pairs; the range is March 2024 unless given.
SearchCriteria criteriaOf(const QVariantMap& m)
{
    // Only the dates get defaults; every other criterion comes out empty when absent, and an empty
    // criterion filters nothing.
    SearchCriteria c;
    c.from = QDate::fromString(m.value(QStringLiteral("from"), QStringLiteral("2024-03-01")).toString(), Qt::ISODate);
    c.to = QDate::fromString(m.value(QStringLiteral("to"), QStringLiteral("2024-03-31")).toString(), Qt::ISODate);
    c.bank = m.value(QStringLiteral("bank")).toString();
    c.voucher = m.value(QStringLiteral("voucher")).toString();
    c.summary = m.value(QStringLiteral("summary")).toString();
    c.debitMin = m.value(QStringLiteral("debitMin")).toString();
    c.debitMax = m.value(QStringLiteral("debitMax")).toString();
    c.creditMin = m.value(QStringLiteral("creditMin")).toString();
    c.creditMax = m.value(QStringLiteral("creditMax")).toString();
    c.invoiceUnit = m.value(QStringLiteral("invoiceUnit")).toString();
    c.detail = m.value(QStringLiteral("detail")).toString();
    c.handler = m.value(QStringLiteral("handler")).toString();
    c.remark = m.value(QStringLiteral("remark")).toString();
    return c;
}

// Returns the PingZhengNo column in the statement's own order, so each expected list also checks
// the date ordering.
QStringList vouchersFound(JournalKind journal, const SearchCriteria& c, const QString& user = me)
{
    const Connection::Statement st = buildSearch(journal, c, user);
    const Rows found = Connection::instance().rows(st.sql, st.params);
    const qsizetype voucher = found.fields.indexOf(QStringLiteral("PingZhengNo"));
    QStringList out;
    for (const auto& row : found.rows)
        out << row.value(voucher).toString();
    return out;
}

// Adds the same nine rows to whichever journal the function pointer names, so cash and bank
// searches run over identical data.
void addSearchEntries(void (*add)(const Entry&))
{
    auto e = [&](Entry x) { add(x); };
    // V000 is one second before March on the leap day, inside only ranges that start on February
    // 29.
    e({.when = QStringLiteral("2024-02-29 23:59:59"), .voucher = QStringLiteral("V000"), .summary = QStringLiteral("办公费"), .debit = QStringLiteral("100"), .bank = QStringLiteral("工行")});
    e({.when = QStringLiteral("2024-03-10 09:00:00"), .voucher = QStringLiteral("V001"), .summary = QStringLiteral("办公费"), .debit = QStringLiteral("100"), .bank = QStringLiteral("工行"), .invoiceUnit = QStringLiteral("文具店"), .detail = QStringLiteral("纸张"), .handler = QStringLiteral("李四"), .remark = QStringLiteral("急")});
    e({.when = QStringLiteral("2024-03-11 10:00:00"), .voucher = QStringLiteral("V002"), .summary = QStringLiteral("差旅费"), .debit = QStringLiteral("200"), .bank = QStringLiteral("建行")});
    e({.when = QStringLiteral("2024-03-12 11:00:00"), .voucher = QStringLiteral("V003"), .summary = QStringLiteral("工资"), .credit = QStringLiteral("150"), .bank = QStringLiteral("工行"), .invoiceUnit = QStringLiteral("O'Brien公司"), .detail = QStringLiteral("it's"), .handler = QStringLiteral("王五"), .remark = QStringLiteral("月末")});
    // V004 at the last second of the 15th and V005 at midnight of the 16th sit at the end of a
    // range ending on the 15th; V006 follows one second later.
    e({.when = QStringLiteral("2024-03-15 23:59:59"), .voucher = QStringLiteral("V004"), .summary = QStringLiteral("办公费"), .debit = QStringLiteral("99"), .credit = QStringLiteral("149.9999"), .bank = QStringLiteral("建行")});
    e({.when = QStringLiteral("2024-03-16 00:00:00"), .voucher = QStringLiteral("V005"), .summary = QStringLiteral("办公费"), .debit = QStringLiteral("200.0001"), .credit = QStringLiteral("200"), .bank = QStringLiteral("工行")});
    e({.when = QStringLiteral("2024-03-16 00:00:01"), .voucher = QStringLiteral("V006"), .summary = QStringLiteral("办公费"), .debit = QStringLiteral("150"), .bank = QStringLiteral("工行")});
    // Another operator's entries match most criteria but must never be found.
    e({.when = QStringLiteral("2024-03-11 12:00:00"), .voucher = QStringLiteral("V007"), .summary = QStringLiteral("办公费"), .debit = QStringLiteral("100"), .user = QStringLiteral("李雷"), .bank = QStringLiteral("工行"), .handler = QStringLiteral("王五")});
    // A second V003 under an operator named with a quote, identical in date and amount to this
    // operator's V003.
    e({.when = QStringLiteral("2024-03-12 11:00:00"), .voucher = QStringLiteral("V003"), .summary = QStringLiteral("工资"), .credit = QStringLiteral("150"), .user = QStringLiteral("O'Neil"), .bank = QStringLiteral("工行")});
}

// Builds the criteria map from literal pairs; keys must match the names criteriaOf reads or they
// are silently ignored.
QVariantMap m(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QVariantMap out;
    for (const auto& [k, v] : pairs)
        out.insert(QString::fromLatin1(k), v);
    return out;
}
}

class TestSearchQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void criteria_data()
    {
        QTest::addColumn<QVariantMap>("criteria");
        QTest::addColumn<QStringList>("found");
        const QString all5 = QStringLiteral("V001 V002 V003 V004 V005");
        auto row = [](const char* name, const QVariantMap& c, const QString& found) {
            QTest::newRow(name) << c << found.split(u' ', Qt::SkipEmptyParts);
        };
        // With the range ending on the 15th, V005 at midnight of the 16th is found and V006 one
        // second later is not: the end day reaches up to and including the next midnight.
        row("no criterion, in date order", m({{"to", QStringLiteral("2024-03-15")}}), all5);
        row("end day up to the next midnight inclusive", m({{"from", QStringLiteral("2024-03-15")}, {"to", QStringLiteral("2024-03-15")}}), QStringLiteral("V004 V005"));
        // March 1 to 9 holds no row; V000 on February 29 stays out.
        row("start day from its midnight", m({{"from", QStringLiteral("2024-03-01")}, {"to", QStringLiteral("2024-03-09")}}), QString());
        row("an entry late on the start day is found, the day before is not", m({{"from", QStringLiteral("2024-02-29")}, {"to", QStringLiteral("2024-03-10")}}), QStringLiteral("V000 V001"));
        // A range that starts after it ends finds nothing; the dates are not swapped.
        row("start after end", m({{"from", QStringLiteral("2024-03-20")}, {"to", QStringLiteral("2024-03-10")}}), QString());
        // The voucher matches whole and exactly, apart from outer blanks and letter case; a
        // percent sign is taken literally.
        row("voucher", m({{"voucher", QStringLiteral("V002")}}), QStringLiteral("V002"));
        row("voucher with surrounding blanks", m({{"voucher", QStringLiteral(" \tV002  ")}}), QStringLiteral("V002"));
        row("voucher in other letter case", m({{"voucher", QStringLiteral("v002")}}), QStringLiteral("V002"));
        row("voucher is not a pattern", m({{"voucher", QStringLiteral("V00%")}}), QString());
        // A voucher of blanks trims to empty and is left out.
        row("blank voucher is left out", m({{"voucher", QStringLiteral("   ")}, {"to", QStringLiteral("2024-03-15")}}), all5);
        row("summary", m({{"summary", QStringLiteral("办公费")}, {"to", QStringLiteral("2024-03-15")}}), QStringLiteral("V001 V004 V005"));
        row("summary not in the catalogue", m({{"summary", QStringLiteral("不存在")}}), QString());
        // Debit bounds are inclusive: 100 and 200 match, V004's 99 and V005's 200.0001 do not.
        row("debit between 100 and 200 inclusive", m({{"debitMin", QStringLiteral("100")}, {"debitMax", QStringLiteral("200")}}), QStringLiteral("V001 V002 V006"));
        // A bound is applied only when both ends of the pair are given; one alone, even one that
        // is no amount, leaves the column unfiltered.
        row("debit lower bound alone filters nothing", m({{"debitMin", QStringLiteral("100")}, {"to", QStringLiteral("2024-03-15")}}), all5);
        row("debit upper bound alone filters nothing", m({{"debitMax", QStringLiteral("100")}, {"to", QStringLiteral("2024-03-15")}}), all5);
        // Four-decimal bounds: V004's 149.9999 meets the low bound exactly and V003's 150 lies
        // inside; V005's 200 is above 150.5.
        row("pasted decimal bounds", m({{"creditMin", QStringLiteral("149.9999")}, {"creditMax", QStringLiteral("150.5")}}), QStringLiteral("V003 V004"));
        row("a lone bound that is no amount filters nothing", m({{"debitMin", QStringLiteral("abc")}, {"to", QStringLiteral("2024-03-15")}}), all5);
        row("credit between 150 and 200", m({{"creditMin", QStringLiteral("150")}, {"creditMax", QStringLiteral("200")}}), QStringLiteral("V003 V005"));
        row("credit bounds with blanks", m({{"creditMin", QStringLiteral(" 150 ")}, {"creditMax", QStringLiteral("150\t")}}), QStringLiteral("V003"));
        row("invoice unit with a quote", m({{"invoiceUnit", QStringLiteral("O'Brien公司")}}), QStringLiteral("V003"));
        row("invoice unit", m({{"invoiceUnit", QStringLiteral("文具店")}}), QStringLiteral("V001"));
        row("detail with a quote", m({{"detail", QStringLiteral("it's")}}), QStringLiteral("V003"));
        row("handler", m({{"handler", QStringLiteral("王五")}}), QStringLiteral("V003"));
        row("remark", m({{"remark", QStringLiteral(" 急 ")}}), QStringLiteral("V001"));
        // V001 has no credit, yet a 0 to 0 credit range excludes it: an empty amount does not
        // count as zero.
        row("all together", m({{"voucher", QStringLiteral("V001")}, {"summary", QStringLiteral("办公费")}, {"debitMin", QStringLiteral("100")}, {"debitMax", QStringLiteral("100")}, {"creditMin", QStringLiteral("0")}, {"creditMax", QStringLiteral("0")}, {"invoiceUnit", QStringLiteral("文具店")}, {"detail", QStringLiteral("纸张")}, {"handler", QStringLiteral("李四")}, {"remark", QStringLiteral("急")}}), QString());
        row("all but the credit", m({{"voucher", QStringLiteral("V001")}, {"summary", QStringLiteral("办公费")}, {"debitMin", QStringLiteral("100")}, {"debitMax", QStringLiteral("100")}, {"invoiceUnit", QStringLiteral("文具店")}, {"detail", QStringLiteral("纸张")}, {"handler", QStringLiteral("李四")}, {"remark", QStringLiteral("急")}}), QStringLiteral("V001"));
        // Over all of March: V001 with 100, V004 with 99 and V006 with 150 match; V005's 200.0001
        // is above the bound.
        row("three criteria", m({{"summary", QStringLiteral("办公费")}, {"debitMin", QStringLiteral("90")}, {"debitMax", QStringLiteral("150")}}), QStringLiteral("V001 V004 V006"));
        // The other operator's voucher is not found even when asked for by number.
        row("other operator's voucher", m({{"voucher", QStringLiteral("V007")}}), QString());
    }
    void criteria()
    {
        QFETCH(QVariantMap, criteria);
        QFETCH(QStringList, found);
        TestDatabase db;
        addSearchEntries(addCash);
        QCOMPARE(vouchersFound(JournalKind::Cash, criteriaOf(criteria)), found);
        // The bank journal holds the same entries and answers the same way without an account.
        addSearchEntries(addBank);
        // The bank rows join the same database after the cash query; each bank voucher is still
        // found once, so the two journals stay apart.
        QCOMPARE(vouchersFound(JournalKind::Bank, criteriaOf(criteria)), found);
    }

    void bankAccount_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QStringList>("found");
        // An empty account keeps every account: V001 to V005 within the range to the 15th.
        QTest::newRow("empty box: every account") << QString() << QStringLiteral("V001 V002 V003 V004 V005").split(u' ');
        QTest::newRow("one account") << QStringLiteral("建行") << QStringList{QStringLiteral("V002"), QStringLiteral("V004")};
        // Account text is trimmed before it is matched.
        QTest::newRow("typed with blanks") << QStringLiteral("  工行 ") << QStringLiteral("V001 V003 V005").split(u' ');
        QTest::newRow("unknown account") << QStringLiteral("农行") << QStringList();
    }
    void bankAccount()
    {
        QFETCH(QString, bank);
        QFETCH(QStringList, found);
        TestDatabase db;
        addSearchEntries(addBank);
        // The range ends on the 15th, so V006 never appears; the account comes from the data row.
        SearchCriteria c = criteriaOf(m({{"to", QStringLiteral("2024-03-15")}}));
        c.bank = bank;
        QCOMPARE(vouchersFound(JournalKind::Bank, c), found);
    }

    void operatorWithAQuoteFindsOnlyTheirEntries()
    {
        TestDatabase db;
        addSearchEntries(addCash);
        // The operator with a quote finds only their own V003, not this operator's identical one.
        QCOMPARE(vouchersFound(JournalKind::Cash, criteriaOf({}), QStringLiteral("O'Neil")), QStringList{QStringLiteral("V003")});
        // The operator's name is used as given, not trimmed.
        QCOMPARE(vouchersFound(JournalKind::Cash, criteriaOf({}), QStringLiteral(" 张三")), QStringList());
    }

    void valuesAreBoundNeverPasted()
    {
        // A quoted account, a voucher written as SQL text, a quoted operator and amount bounds,
        // all of which must travel as parameters.
        const Connection::Statement st = buildSearch(
            JournalKind::Bank, criteriaOf(m({{"bank", QStringLiteral("工'行")}, {"voucher", QStringLiteral("x' or '1'='1")}, {"debitMin", QStringLiteral("5")}, {"debitMax", QStringLiteral("7")}})),
            QStringLiteral("O'Neil"));
        // No quote, no year digits and no digit 5 in the SQL text means none of these values was
        // written into it.
        QVERIFY(!st.sql.contains(u'\''));
        QVERIFY(!st.sql.contains(QStringLiteral("2024")));
        QVERIFY(!st.sql.contains(u'5'));
        // The statement ends with the ordering that vouchersFound relies on.
        QVERIFY(st.sql.endsWith(QStringLiteral("order by yewurq")));
        // Amount bounds travel as money units.
        QVERIFY(st.params.contains(QVariant::fromValue<qlonglong>(5 * Money::Scale)));
    }

    void badAmountBoundsAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Each row breaks the amount rule one way: a fifth decimal, a lone dot, letters, a
        // negative, SQL text, a value beyond the money range, full-width digits.
        QTest::newRow("five decimals debit low") << "debitMin" << "1.00001";
        QTest::newRow("lone dot") << "debitMin" << ".";
        QTest::newRow("letters debit high") << "debitMax" << "abc";
        QTest::newRow("negative credit low") << "creditMin" << "-5";
        QTest::newRow("sql credit high") << "creditMax" << "1 or 1=1";
        QTest::newRow("too large") << "debitMax" << "99999999999999999999";
        QTest::newRow("full-width digits") << "debitMin" << "１２";
    }
    void badAmountBoundsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        // All four bounds start valid so the one bad value sits in a full pair; a lone bound is
        // ignored rather than checked, as the criteria rows show.
        QVariantMap c = m({{"debitMin", QStringLiteral("1")}, {"debitMax", QStringLiteral("2")}, {"creditMin", QStringLiteral("1")}, {"creditMax", QStringLiteral("2")}});
        c[field] = text;
        try {
            // buildSearch must throw here; reaching QFAIL means the bad text was taken as an
            // amount.
            buildSearch(JournalKind::Cash, criteriaOf(c), me);
            QFAIL("a bad bound was accepted");
        } catch (const AppError& e) {
            // The message must quote the rejected text and state the four-decimal rule.
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("最多四位小数")));
        }
    }

    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        // Blanks go from both ends; inner blanks stay.
        QTest::newRow("blanks") << "  a b  " << "a b";
        // Control characters such as 0x01 are trimmed like blanks.
        QTest::newRow("controls") << "\t\r\na\x01" << "a";
        // An ideographic space inside the text is kept; only its inner position is tested.
        QTest::newRow("ideographic space kept inside") << "a\u3000b" << "a\u3000b";
        // Text of blanks alone trims to empty, which the search treats as no criterion.
        QTest::newRow("nothing") << " \t " << "";
    }
    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(trimCriterion(text), trimmed);
    }
};

QTEST_GUILESS_MAIN(TestSearchQuery)
#include "test_search_query.moc"
