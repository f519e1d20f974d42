// The running balance on real database files: the rewrite of a set, and the save and delete
// that run it in one transaction.
#include "Balances.h"
#include "JournalFixture.h"
#include "TestDatabase.h"

#include "AppError.h"
#include "Dataset.h"
#include "Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace JournalFixture;

namespace {
// Builds a QStringList from plain C string literals, decoding each as UTF-8 and keeping their
// order, so the data rows below can be written as short brace lists.
QStringList sl(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Any day of March 2024 names the period; the data rows show that only its month counts, since
// "2024-03-31 23:59:59" is rewritten while "2024-02-29 23:59:59" and "2024-04-01 00:00:00" are
// not.
const QString period = QStringLiteral("2024-03-15");
// The operator whose sets the tests rewrite and list; the data rows show that "ADMIN" falls into
// the same set, so the operator is compared without letter case.
const QString admin = QStringLiteral("admin");

// "when|debit|credit|operator|account" → key
qlonglong addFrom(JournalKind kind, const QString& spec)
{
    // A spec such as "2024-03-02 09:00:00|99||bob" splits into the moment, "99", an empty credit
    // and "bob"; value() answers an empty string for a missing field, so a cash spec with four
    // fields never needs a fifth.
    const QStringList p = spec.split(u'|');
    // An empty operator field means the entry belongs to admin.
    const QString user = p.value(3).isEmpty() ? admin : p.value(3);
    // Cash entries have no account, so the fifth field is used only for bank entries.
    if (kind == JournalKind::Cash)
        return addCash(p.value(0), p.value(1), p.value(2), user);
    return addBank(p.value(0), p.value(1), p.value(2), p.value(4), user);
}

// Collects the key of every row in list order, as text, so the result can be compared with a
// QStringList built from QString::number.
QStringList listedKeys(const Dataset& list)
{
    QStringList keys;
    // The column index is looked up once and reused for every row.
    const int k = list.fieldIndex(QStringLiteral("autoID"));
    for (int r = 0; r < list.rowCount(); ++r)
        keys << list.valueAt(r, k).toString();
    return keys;
}

// A new cash entry in the list, stamped as the dialog stamps it.
void appendCash(Dataset& list, const QString& when, const QString& debit, const QString& credit)
{
    // Appending leaves the list inserting a new row that exists only in the list until SaveEntry
    // stores it; the failure tests rely on that pending row surviving a refused save.
    list.append();
    list.setValue(QStringLiteral("YeWuRQ"), when);
    list.setValue(QStringLiteral("ZhanYao"), QStringLiteral("销售收入"));
    list.setValue(QStringLiteral("Fillter"), admin);
    list.setValue(QStringLiteral("JieFang"), amount(debit));
    list.setValue(QStringLiteral("DaiFang"), amount(credit));
}

// Entries whose stored balance breaks the running-sum rule of their own set (operator, month,
// for the bank account), as "key=stored/expected".
QStringList brokenBalances(JournalKind kind)
{
    // Recomputes each entry's balance in SQL, apart from the code under test: the window sums
    // debit minus credit (a null amount counts as zero) per operator, per "yyyy-MM" prefix of the
    // date and, for the bank journal, per account, ordered by date and then by key.
    const JournalDesign& d = designOf(kind);
    // The leading comma lets the account be appended to the PARTITION BY list, or nothing at all
    // for the cash journal.
    const QString account = d.isBank() ? QStringLiteral(", KaiHuBank") : QString();
    // IS DISTINCT FROM also reports an entry whose stored balance is null while its running sum is
    // not, so a set left unwritten shows up as broken, not only one written with a wrong number.
    const Rows broken = Connection::instance().rows(
        QStringLiteral("SELECT autoID, YuE, running FROM (SELECT autoID, YuE, sum(coalesce(JieFang, 0) - coalesce(DaiFang, 0)) "
                       "OVER (PARTITION BY Fillter, substr(%2, 1, 7)%3 ORDER BY %2, autoID "
                       "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS running FROM %1) AS sums "
                       "WHERE YuE IS DISTINCT FROM running")
            .arg(d.table, d.dateField, account));
    QStringList out;
    // Each reported row is rendered as "key=stored/expected".
    for (const auto& row : broken.rows)
        out << QStringLiteral("%1=%2/%3").arg(row[0].toString(), row[1].toString(), row[2].toString());
    return out;
}

// A trigger refusing the balance of one entry, written in each engine's own form.
void failOnUpdateOf(const QString& table, qlonglong id)
{
    // On the server the refusal is a PL/pgSQL function plus a trigger that calls it; on a local
    // file it is an SQLite trigger raising ABORT. Either way only the update of YuE on the one
    // given row fails, so a rewrite that reaches that row fails partway through.
    if (TestDatabase::onServer()) {
        TestDatabase::exec(QStringLiteral("CREATE FUNCTION refuse_balance() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN RAISE EXCEPTION 'balance refused'; END $$"));
        TestDatabase::exec(QStringLiteral("CREATE TRIGGER refuse_balance BEFORE UPDATE OF YuE ON %1 FOR EACH ROW "
                                          "WHEN (NEW.autoID = %2) EXECUTE FUNCTION refuse_balance()")
                               .arg(table)
                               .arg(id));
        // Returning here keeps the SQLite form from also being run on the server.
        return;
    }
    // SQLite triggers take a WHEN clause and the RAISE(ABORT) call directly, with no separate
    // function.
    TestDatabase::exec(QStringLiteral("CREATE TRIGGER refuse_balance BEFORE UPDATE OF YuE ON %1 WHEN NEW.autoID = %2 "
                                      "BEGIN SELECT RAISE(ABORT, 'balance refused'); END")
                           .arg(table)
                           .arg(id));
}

void dropRefusal(const QString& table)
{
    // A PostgreSQL trigger is named together with its table, while an SQLite trigger name stands
    // alone in the database, hence the two forms.
    TestDatabase::exec(TestDatabase::onServer() ? QStringLiteral("DROP TRIGGER refuse_balance ON %1").arg(table)
                                                : QStringLiteral("DROP TRIGGER refuse_balance"));
}
} // namespace

// Each test function and each data row works on a TestDatabase created in init and released in
// cleanup, so the counts and keys a test checks come only from entries that test added.
class TestBalances : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // QTest calls init before every test function and every data row.
    void init() { db = std::make_unique<TestDatabase>(); }
    // Resetting the pointer releases the database before the next test's init creates another.
    void cleanup() { db.reset(); }

    void rewritesTheSet_data()
    {
        // The kind is stored as an int column and turned back into a JournalKind in the test
        // itself.
        QTest::addColumn<int>("kind");
        // Insertion order fixes the keys, which break ties between equal time stamps.
        QTest::addColumn<QStringList>("entries");  // in insertion (key) order
        QTest::addColumn<QString>("account");
        // Balances are read per key in insertion order, not in the set's order.
        QTest::addColumn<QStringList>("expected"); // balance per entry, "-" when untouched
        // A rewrite lists only the set it rewrote, so this also checks which entries belong to the
        // set.
        QTest::addColumn<int>("listed");           // rows the list holds afterwards

        const int cash = int(JournalKind::Cash), bank = int(JournalKind::Bank);
        // February and April fall outside the set, so March starts from zero: 100, then 100 − 30 =
        // 70, with 2 rows listed.
        QTest::newRow("first entry of a month starts from zero")
            << cash
            << sl({"2024-02-29 23:59:59|500||", "2024-03-01 00:00:00|100||", "2024-03-31 23:59:59||30|",
                           "2024-04-01 00:00:00|5||"})
            << QString() << sl({"-", "100", "70", "-"}) << 2;
        // An entry with no amounts still gets a balance: the first is 0, and later empty or zero
        // entries carry the 10 forward.
        QTest::newRow("empty or zero amounts repeat the previous balance")
            << cash
            << sl({"2024-03-02 08:00:00|||", "2024-03-03 08:00:00|10||", "2024-03-04 08:00:00|0|0|",
                           "2024-03-05 08:00:00|||"})
            << QString() << sl({"0", "10", "10", "10"}) << 4;
        // Sorted by date, the March 10 entry gives 100, the March 15 credit gives 100 − 40 = 60,
        // and March 20 gives 60 + 5 = 65; read in key order, that is 65, 100, 60.
        QTest::newRow("date order, not key order")
            << cash << sl({"2024-03-20 08:00:00|5||", "2024-03-10 08:00:00|100||", "2024-03-15 08:00:00||40|"})
            << QString() << sl({"65", "100", "60"}) << 3;
        // Nothing clamps at zero: −50, then −50 + 20 = −30.
        QTest::newRow("a balance may be negative")
            << cash << sl({"2024-03-02 08:00:00||50|", "2024-03-03 08:00:00|20||"}) << QString()
            << sl({"-50", "-30"}) << 2;
        // Three entries share one time stamp and run in key order: 10, 10 − 3 = 7, 7 + 5 = 12, and
        // then the next second's 12 + 1 = 13.
        QTest::newRow("equal time stamps run in key order")
            << cash
            << sl({"2024-03-09 10:00:00|10||", "2024-03-09 10:00:00||3|", "2024-03-09 10:00:00|5||",
                           "2024-03-09 10:00:01|1||"})
            << QString() << sl({"10", "7", "12", "13"}) << 4;
        // bob's entry keeps no balance, while "ADMIN" joins admin's set: 10, then 10 + 1 = 11.
        QTest::newRow("another operator's entries are untouched")
            << cash
            << sl({"2024-03-02 08:00:00|10||", "2024-03-02 09:00:00|99||bob", "2024-03-03 08:00:00|1||ADMIN"})
            << QString() << sl({"10", "-", "11"}) << 2;
        // 0.0001 + 0.0002 − 0.0003 comes out exactly 0, and the last amount keeps all four
        // decimals; amounts are stored as whole ten-thousandths, which is why a stored 10 reads
        // back as 100000 further below.
        QTest::newRow("four decimals sum exactly")
            << cash
            << sl({"2024-03-02 08:00:00|0.0001||", "2024-03-02 08:00:01|0.0002||", "2024-03-02 08:00:02||0.0003|",
                           "2024-03-02 08:00:03|12345678901.2345||"})
            << QString() << sl({"0.0001", "0.0003", "0", "12345678901.2345"}) << 4;
        // Accounts A and B share their time stamps, yet only A, the account named, is rewritten:
        // 100, then 100 − 30 = 70.
        QTest::newRow("bank accounts on the same day are independent")
            << bank
            << sl({"2024-03-05 09:00:00|100|||A", "2024-03-05 09:00:00|1000|||B", "2024-03-05 10:00:00||30||A",
                           "2024-03-05 10:00:00||300||B"})
            << QStringLiteral("A") << sl({"100", "-", "70", "-"}) << 2;
        // "icbc", "ICBC" and the account named as "Icbc" all form one set: 100, then 101.
        QTest::newRow("bank account compares without letter case")
            << bank << sl({"2024-03-05 09:00:00|100|||icbc", "2024-03-06 09:00:00|1|||ICBC"})
            << QStringLiteral("Icbc") << sl({"100", "101"}) << 2;
        // bob's entry and February's entry keep no balance, and only the single March entry of
        // admin's account A is listed.
        QTest::newRow("bank: other operator and month untouched")
            << bank
            << sl({"2024-03-05 09:00:00|100|||A", "2024-03-05 09:00:00|7||bob|A", "2024-02-05 09:00:00|7|||A"})
            << QStringLiteral("A") << sl({"100", "-", "-"}) << 1;
    }
    // Inserts the entries through the fixture, rewrites the one set with RewriteBalances, and then
    // checks the stored balances per key, the number of rows listed, the cursor left on the last
    // row and the list back in browsing state.
    void rewritesTheSet()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, entries);
        QFETCH(QString, account);
        QFETCH(QStringList, expected);
        QFETCH(int, listed);
        const auto k = JournalKind(kind);
        const QString table = designOf(k).table;
        QList<qlonglong> keys;
        for (const QString& e : entries)
            keys << addFrom(k, e);

        Dataset list;
        RewriteBalances(list, k, period, admin, account);

        QStringList got;
        for (qlonglong id : keys)
            got << balanceOf(table, id);
        QCOMPARE(got, expected);
        QCOMPARE(list.rowCount(), listed);
        QCOMPARE(list.currentRow(), listed - 1);
        QCOMPARE(list.state(), Dataset::State::Browsing);
        // The list shows the stored balances, in the set's order: each balance follows from the last.
        Money running;
        for (int r = 0; r < list.rowCount(); ++r) {
            running += Money::fromStorage(list.valueAt(r, list.fieldIndex(QStringLiteral("JieFang"))));
            running -= Money::fromStorage(list.valueAt(r, list.fieldIndex(QStringLiteral("DaiFang"))));
            QCOMPARE(Money::fromStorage(list.valueAt(r, list.fieldIndex(QStringLiteral("YuE")))), running);
        }
    }

    // Ten thousand debits of one ten-thousandth each must add up to exactly 1; each time stamp is
    // built from i and lands on one of the days 01 to 03 of March, so every row is in admin's
    // March set.
    void tenThousandSmallAmountsShowNoDrift()
    {
        QJsonArray rows;
        for (int i = 0; i < 10000; ++i)
            rows.append(QJsonArray{QStringLiteral("2024-03-%1 %2:%3:%4")
                                       .arg(1 + i / 3600 % 28, 2, 10, QLatin1Char('0'))
                                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                                       .arg(i % 7, 2, 10, QLatin1Char('0'))});
        Connection& c = Connection::instance();
        // A single INSERT … SELECT adds all rows: the compact JSON array is bound as the
        // statement's one value and read back as rows through the FROM expression jsonArrayRows
        // returns, with the column d as text.
        c.run(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, JieFang, Fillter) SELECT m.d, 1, 'admin' FROM %1 AS m")
                  .arg(c.jsonArrayRows({{QStringLiteral("d"), JsonColumn::Type::Text}})),
              {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, admin);
        QCOMPARE(list.rowCount(), 10000);
        // The cursor sits on the last row, whose balance is 10000 × 0.0001 = 1.
        QCOMPARE(list.money(QStringLiteral("YuE")).toString(), QStringLiteral("1"));
        // Read raw, the largest stored balance is 10000 ten-thousandths, with nothing lost or
        // gained along the way.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT max(YuE) FROM XJRJZ")).toLongLong(), 10000);
    }

    void anEmptySetWritesNothingAndListsNothing()
    {
        // This entry is in February, so admin's March set is empty.
        const qlonglong other = addCash(QStringLiteral("2024-02-01 08:00:00"), QStringLiteral("5"), QString());
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, admin);
        // An empty set still leaves the list open, with no rows and no balance written to the
        // February entry.
        QVERIFY(list.isOpen());
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), other), QStringLiteral("-"));
    }

    void savingBeforeOthersChangesOnlyLaterBalances()
    {
        // Before the save, early holds 10 and late 10 + 5 = 15.
        const qlonglong early = addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        const qlonglong late = addCash(QStringLiteral("2024-03-20 08:00:00"), QStringLiteral("5"), QString());
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, admin);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), late), QStringLiteral("15"));

        // A credit of 2.5 dated between the two entries makes late 10 − 2.5 + 5 = 12.5, while
        // early, which comes before it, keeps 10.
        appendCash(list, QStringLiteral("2024-03-10 08:00:00"), QString(), QStringLiteral("2.5"));
        Journals::SaveEntry(list, JournalKind::Cash, period, admin);

        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), late), QStringLiteral("12.5"));
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), early), QStringLiteral("10"));
        // After the save the list shows the three stored rows with the cursor on the last one,
        // which is late and not the new entry.
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.currentRow(), 2);
        QCOMPARE(list.value(QStringLiteral("autoID")).toLongLong(), late);
        QCOMPARE(list.money(QStringLiteral("YuE")).toString(), QStringLiteral("12.5"));
        QCOMPARE(list.state(), Dataset::State::Browsing);
    }

    void savingAnEditedEntryRewritesItsSet()
    {
        addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        // Changing the second debit from 5 to 7 gives 10 + 7 = 17, and the count stays 2, so the
        // edit updates the row in place.
        const qlonglong second = addCash(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("5"), QString());
        Dataset list;
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, admin);
        QVERIFY(list.locate(QStringLiteral("autoID"), second));
        list.edit();
        list.setMoney(QStringLiteral("JieFang"), Money::parse(QStringLiteral("7")).value());
        Journals::SaveEntry(list, JournalKind::Cash, period, admin);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), second), QStringLiteral("17"));
        QCOMPARE(count(QStringLiteral("XJRJZ")), 2);
    }

    void bankEntryMovedToAnotherAccountLeavesNoStaleBalance()
    {
        // All three entries start out in account A: 10, 15, 16.
        const qlonglong a1 = addBank(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString(), QStringLiteral("A"));
        const qlonglong a2 = addBank(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("5"), QString(), QStringLiteral("A"));
        const qlonglong a3 = addBank(QStringLiteral("2024-03-03 08:00:00"), QStringLiteral("1"), QString(), QStringLiteral("A"));
        Dataset list;
        RewriteBalances(list, JournalKind::Bank, period, admin, QStringLiteral("A"));
        QVERIFY(list.locate(QStringLiteral("autoID"), a2));
        list.edit();
        list.setValue(QStringLiteral("KaiHuBank"), QStringLiteral("B"));
        // The save names the new account B. a2 now sits alone in B with 5, and account A is
        // rewritten as well, so a3 becomes 10 + 1 = 11 instead of keeping a stale 16.
        Journals::SaveEntry(list, JournalKind::Bank, period, admin, QStringLiteral("B"));
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a2), QStringLiteral("5"));
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a1), QStringLiteral("10"));
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a3), QStringLiteral("11"));
        // The list shows account B only.
        QCOMPARE(listedKeys(list), QStringList{QString::number(a2)});
    }

    // Another computer's save into the same set rewrites the balances this list shows; the listed
    // entries are still the ones shown, so deleting or editing one goes ahead on the stored
    // balances. A change of an entry's own values is still refused.
    void aListedEntryWhoseBalanceAnotherSaveRewroteIsStillItself_data()
    {
        // One row deletes the entry shown, the other edits it.
        QTest::addColumn<bool>("deleting");
        QTest::newRow("delete") << true;
        QTest::newRow("edit") << false;
    }
    void aListedEntryWhoseBalanceAnotherSaveRewroteIsStillItself()
    {
        QFETCH(bool, deleting);
        addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        const qlonglong middle = addCash(QStringLiteral("2024-03-10 08:00:00"), QStringLiteral("5"), QString());
        const qlonglong late = addCash(QStringLiteral("2024-03-20 08:00:00"), QStringLiteral("1"), QString());
        Dataset shown;
        // shown lists 10, 15, 16, with its cursor on middle.
        RewriteBalances(shown, JournalKind::Cash, period, admin);
        QVERIFY(shown.locate(QStringLiteral("autoID"), middle));

        Dataset other; // the other computer's window on the same set
        Journals::OpenPeriodListing(other, JournalKind::Cash, period, admin);
        // The other computer's credit of 4 on March 5 makes middle 10 − 4 + 5 = 11 and late 12,
        // while shown still displays the old balances.
        appendCash(other, QStringLiteral("2024-03-05 08:00:00"), QString(), QStringLiteral("4"));
        Journals::SaveEntry(other, JournalKind::Cash, period, admin);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), middle), QStringLiteral("11"));

        if (deleting) {
            // Deleting middle leaves 10, −4 and then late at 10 − 4 + 1 = 7, so three entries
            // remain.
            QVERIFY(Journals::DeleteEntry(shown, JournalKind::Cash, period, admin));
            QCOMPARE(count(QStringLiteral("XJRJZ")), 3);
            QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), late), QStringLiteral("7"));
        } else {
            shown.edit();
            // A debit of 3 gives middle 10 − 4 + 3 = 9 and late 9 + 1 = 10.
            shown.setMoney(QStringLiteral("JieFang"), Money::parse(QStringLiteral("3")).value());
            Journals::SaveEntry(shown, JournalKind::Cash, period, admin);
            QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), middle), QStringLiteral("9"));
            QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), late), QStringLiteral("10"));
        }

        // An entry's own value changed elsewhere: the listing no longer shows it, and that is refused.
        QVERIFY(shown.locate(QStringLiteral("autoID"), late));
        // Changing Detail directly stands for another computer changing late's own values, not
        // only its balance.
        Connection::instance().run(QStringLiteral("UPDATE XJRJZ SET Detail = '别处改过' WHERE autoID = ?"), {late});
        QVERIFY_THROWS_EXCEPTION(AppError, Journals::DeleteEntry(shown, JournalKind::Cash, period, admin));
        // The refused delete removes nothing, so the count stays at what the first change left: 3
        // after a delete, 4 after an edit.
        QCOMPARE(count(QStringLiteral("XJRJZ")), deleting ? 3 : 4);
    }

    void deletingTheOnlyEntryLeavesAnEmptyList()
    {
        // A single entry, which the listing opened below puts under the cursor.
        addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        Dataset list;
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, admin);
        QVERIFY(Journals::DeleteEntry(list, JournalKind::Cash, period, admin));
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(count(QStringLiteral("XJRJZ")), 0);
        // With the list empty there is nothing to delete, and DeleteEntry answers false instead of
        // throwing.
        QVERIFY(!Journals::DeleteEntry(list, JournalKind::Cash, period, admin));
    }

    void bankEntryMovedBetweenFullWidthSpellingsLeavesNoStaleBalance()
    {
        // Full-width letters are different accounts to the store: the old one must be rewritten.
        const QString upper = QStringLiteral("ＩＣＢＣ"), lower = QStringLiteral("ｉｃｂｃ");
        // All three entries start out in the full-width upper-case account: 10, 15, 16.
        const qlonglong a1 = addBank(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString(), upper);
        const qlonglong a2 = addBank(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("5"), QString(), upper);
        const qlonglong a3 = addBank(QStringLiteral("2024-03-03 08:00:00"), QStringLiteral("1"), QString(), upper);
        Dataset list;
        RewriteBalances(list, JournalKind::Bank, period, admin, upper);
        QVERIFY(list.locate(QStringLiteral("autoID"), a2));
        list.edit();
        list.setValue(QStringLiteral("KaiHuBank"), lower);
        // a2 is saved under the lower-case spelling, which forms a set of its own. The old set is
        // rewritten too, so a3 becomes 10 + 1 = 11, and no balance anywhere in the table breaks
        // the rule.
        Journals::SaveEntry(list, JournalKind::Bank, period, admin, lower);
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a1), QStringLiteral("10"));
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a3), QStringLiteral("11"));
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a2), QStringLiteral("5"));
        QCOMPARE(brokenBalances(JournalKind::Bank), QStringList());
    }

    // An entry found by a search in another month (or of another operator) is changed while the
    // period is March: the list shows the period's set, and the set the entry left (and joined)
    // keeps the running-sum rule too.
    void changesFromASearchKeepEverySetSound_data()
    {
        QTest::addColumn<int>("kind");
        // An edit moves the entry to admin's March on March 5, with a debit of 7.
        QTest::addColumn<QString>("change"); // "delete", or "edit" (moves the entry into the period)
        QTest::addColumn<QString>("owner");  // operator of the changed entry
        for (const int kind : {int(JournalKind::Cash), int(JournalKind::Bank)}) {
            const char* k = kind == int(JournalKind::Cash) ? "cash" : "bank";
            // Rows are added with addRow so the kind's name can go into each row's name.
            QTest::addRow("%s delete of another month", k) << kind << "delete" << "admin";
            QTest::addRow("%s edit of another month", k) << kind << "edit" << "admin";
            QTest::addRow("%s edit of another operator", k) << kind << "edit" << "bob";
            QTest::addRow("%s delete of another operator", k) << kind << "delete" << "bob";
        }
    }
    // Starts with an entry outside the period's listing, changes it through a list opened on that
    // one row, and checks that both the set it left and the set it joined keep the running-sum
    // rule.
    void changesFromASearchKeepEverySetSound()
    {
        QFETCH(int, kind);
        QFETCH(QString, change);
        QFETCH(QString, owner);
        const JournalKind k = JournalKind(kind);
        const JournalDesign& d = designOf(k);
        const QString account = QStringLiteral("A");
        auto add = [&](const QString& when, const QString& debit, const QString& user) {
            return k == JournalKind::Cash ? addCash(when, debit, QString(), user) : addBank(when, debit, QString(), account, user);
        };
        // For admin the changed entry and its neighbour lie in February; for bob they lie in March
        // but in bob's own set.
        const QString month = owner == admin ? QStringLiteral("2024-02") : QStringLiteral("2024-03");
        const qlonglong changed = add(month + QStringLiteral("-01 08:00:00"), QStringLiteral("10"), owner);
        add(month + QStringLiteral("-02 08:00:00"), QStringLiteral("10"), owner);
        const qlonglong mar1 = add(QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("3"), admin);
        const qlonglong mar2 = add(QStringLiteral("2024-03-02 09:00:00"), QStringLiteral("1"), admin);
        Dataset list;
        // All four sets are rewritten first, so every stored balance already follows the rule
        // before the change and brokenBalances starts out empty.
        for (const QString& p : {QStringLiteral("2024-02-15"), period})
            for (const QString& user : {admin, QStringLiteral("bob")})
                RewriteBalances(list, k, p, user, account);
        QCOMPARE(brokenBalances(k), QStringList());

        // The list is reopened on the changed row alone, found by its key, as a search would find
        // it.
        list.setTable(d.table, QStringLiteral("autoID"));
        list.open(QStringLiteral("SELECT * FROM %1 WHERE autoID = ?").arg(d.table), {changed});
        if (change == QLatin1String("delete")) {
            QVERIFY(Journals::DeleteEntry(list, k, period, admin));
        } else {
            list.edit();
            list.setValue(d.dateField, QStringLiteral("2024-03-05 08:00:00"));
            list.setValue(QStringLiteral("Fillter"), admin);
            list.setMoney(QStringLiteral("JieFang"), Money::parse(QStringLiteral("7")).value());
            // Only the bank journal takes the account to rewrite.
            Journals::SaveEntry(list, k, period, admin, k == JournalKind::Bank ? account : QString());
        }
        // The set the entry left (admin's February or bob's March) must have been rewritten as
        // well, or its later entry would keep a stale balance.
        QCOMPARE(brokenBalances(k), QStringList());
        // Afterwards the list holds admin's March set in date order: mar1, mar2 and, after an
        // edit, the moved entry dated March 5.
        QStringList expected{QString::number(mar1), QString::number(mar2)};
        if (change == QLatin1String("edit"))
            expected << QString::number(changed);
        QCOMPARE(listedKeys(list), expected);
    }

    void bankDeleteRewritesAndListsThatAccountOnly()
    {
        const qlonglong a1 = addBank(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString(), QStringLiteral("A"));
        const qlonglong b1 = addBank(QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("10"), QString(), QStringLiteral("B"));
        const qlonglong a2 = addBank(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("4"), QString(), QStringLiteral("A"));
        const qlonglong a3 = addBank(QStringLiteral("2024-03-03 08:00:00"), QStringLiteral("1"), QString(), QStringLiteral("A"));
        Dataset list;
        Journals::OpenPeriodListing(list, JournalKind::Bank, period, admin);
        // Opened without naming an account, the bank listing holds all four of admin's March
        // entries, from both accounts.
        QCOMPARE(list.rowCount(), 4);
        QVERIFY(list.locate(QStringLiteral("autoID"), a2));
        QVERIFY(Journals::DeleteEntry(list, JournalKind::Bank, period, admin));
        // The delete rewrites only account A, so a3 becomes 10 + 1 = 11, b1 keeps no balance, and
        // the list then shows account A alone, with the cursor on its last row.
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), a3), QStringLiteral("11"));
        QCOMPARE(balanceOf(QStringLiteral("YHRJZ"), b1), QStringLiteral("-"));
        QCOMPARE(listedKeys(list), (QStringList{QString::number(a1), QString::number(a3)}));
        QCOMPARE(list.currentRow(), 1);
    }

    void aFailedRewriteLeavesTheSaveUndone()
    {
        addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        const qlonglong later = addCash(QStringLiteral("2024-03-20 08:00:00"), QStringLiteral("5"), QString());
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, admin);
        // The text of every stored balance, taken before the change, to compare with afterwards.
        const QString before = allBalances(QStringLiteral("XJRJZ"));
        failOnUpdateOf(QStringLiteral("XJRJZ"), later);

        // A debit dated March 10 forces later's balance to be rewritten, and the trigger refuses
        // that rewrite.
        appendCash(list, QStringLiteral("2024-03-10 08:00:00"), QStringLiteral("1"), QString());
        QVERIFY_THROWS_EXCEPTION(AppError, Journals::SaveEntry(list, JournalKind::Cash, period, admin));

        // The insert is rolled back together with the rewrite: two entries remain and no balance
        // changed.
        QCOMPARE(count(QStringLiteral("XJRJZ")), 2);
        QCOMPARE(allBalances(QStringLiteral("XJRJZ")), before);
        // The list keeps the pending row, still inserting and holding its date, so the user loses
        // nothing.
        QCOMPARE(list.state(), Dataset::State::Inserting);
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.text(QStringLiteral("YeWuRQ")), QStringLiteral("2024-03-10 08:00:00"));
        // Once the cause is gone, the same pending row saves.
        dropRefusal(QStringLiteral("XJRJZ"));
        // Once the trigger is dropped, the same pending row saves, and later becomes 10 + 1 + 5 =
        // 16.
        Journals::SaveEntry(list, JournalKind::Cash, period, admin);
        QCOMPARE(count(QStringLiteral("XJRJZ")), 3);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), later), QStringLiteral("16"));
    }

    void aFailedEditedSaveKeepsTheStoredValues()
    {
        const qlonglong first = addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        const qlonglong later = addCash(QStringLiteral("2024-03-20 08:00:00"), QStringLiteral("5"), QString());
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, admin);
        const QString before = allBalances(QStringLiteral("XJRJZ"));
        // Raising first to 99 would require rewriting later, which the trigger refuses.
        failOnUpdateOf(QStringLiteral("XJRJZ"), later);
        QVERIFY(list.locate(QStringLiteral("autoID"), first));
        list.edit();
        list.setMoney(QStringLiteral("JieFang"), Money::parse(QStringLiteral("99")).value());
        QVERIFY_THROWS_EXCEPTION(AppError, Journals::SaveEntry(list, JournalKind::Cash, period, admin));
        // The stored debit remains 10, that is 100000 ten-thousandths.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT JieFang FROM XJRJZ WHERE autoID=?"), {first}).toLongLong(), 100000);
        QCOMPARE(allBalances(QStringLiteral("XJRJZ")), before);
        // The list stays in editing with the 99 typed, so the save can be tried again.
        QCOMPARE(list.state(), Dataset::State::Editing);
        QCOMPARE(list.money(QStringLiteral("JieFang")).toString(), QStringLiteral("99"));
    }

    void aFailedRewriteLeavesTheDeleteUndone()
    {
        addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("10"), QString());
        const qlonglong doomed = addCash(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("3"), QString());
        const qlonglong later = addCash(QStringLiteral("2024-03-20 08:00:00"), QStringLiteral("5"), QString());
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, admin);
        const QString before = allBalances(QStringLiteral("XJRJZ"));
        // Deleting doomed requires later's balance to change, which the trigger refuses.
        failOnUpdateOf(QStringLiteral("XJRJZ"), later);
        QVERIFY(list.locate(QStringLiteral("autoID"), doomed));

        QVERIFY_THROWS_EXCEPTION(AppError, Journals::DeleteEntry(list, JournalKind::Cash, period, admin));

        // The delete is rolled back: all three entries and their balances stay, and the list still
        // shows doomed under its cursor.
        QCOMPARE(count(QStringLiteral("XJRJZ")), 3);
        QCOMPARE(allBalances(QStringLiteral("XJRJZ")), before);
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.value(QStringLiteral("autoID")).toLongLong(), doomed);
    }

    void aFailedBankRewriteLeavesTheDeleteUndone()
    {
        // doomed and later are both in account A, so deleting doomed requires rewriting later.
        const qlonglong doomed = addBank(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("3"), QString(), QStringLiteral("A"));
        const qlonglong later = addBank(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("5"), QString(), QStringLiteral("A"));
        addBank(QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("5"), QString(), QStringLiteral("B"));
        Dataset list;
        // This listing is only opened, so any entries never rewritten keep no balance; the
        // comparison with before covers those as well.
        Journals::OpenPeriodListing(list, JournalKind::Bank, period, admin);
        const QString before = allBalances(QStringLiteral("YHRJZ"));
        failOnUpdateOf(QStringLiteral("YHRJZ"), later);
        QVERIFY(list.locate(QStringLiteral("autoID"), doomed));
        QVERIFY_THROWS_EXCEPTION(AppError, Journals::DeleteEntry(list, JournalKind::Bank, period, admin));
        QCOMPARE(count(QStringLiteral("YHRJZ")), 3);
        QCOMPARE(allBalances(QStringLiteral("YHRJZ")), before);
        QCOMPARE(list.rowCount(), 3);
    }

    void anOverflowingSumIsRefusedAndRolledBack()
    {
        // The entry is added without amounts and its debit is then set directly to a raw value
        // close to the 64-bit maximum of 9223372036854775807.
        const qlonglong big = addCash(QStringLiteral("2024-03-01 08:00:00"), QString(), QString());
        TestDatabase::exec(QStringLiteral("UPDATE XJRJZ SET JieFang = 9223372036854775000 WHERE autoID = ?"), {big});
        Dataset list;
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, admin);
        // Adding 1, stored as 10000, would push the running sum to 9223372036854785000, past that
        // maximum.
        appendCash(list, QStringLiteral("2024-03-02 08:00:00"), QStringLiteral("1"), QString());
        QVERIFY_THROWS_EXCEPTION(AppError, Journals::SaveEntry(list, JournalKind::Cash, period, admin));
        // The save is refused and rolled back: one entry remains, it still has no balance, and the
        // list keeps the new row inserting.
        QCOMPARE(count(QStringLiteral("XJRJZ")), 1);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), big), QStringLiteral("-"));
        QCOMPARE(list.state(), Dataset::State::Inserting);
    }

    void listingHoldsTheOperatorsMonthInDateOrder()
    {
        // b is added first but dated later.
        const qlonglong b = addCash(QStringLiteral("2024-03-09 08:00:00"), QStringLiteral("1"), QString());
        const qlonglong a = addCash(QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("1"), QString());
        // bob's entry, April's and February 29's are all outside admin's March listing.
        addCash(QStringLiteral("2024-03-05 08:00:00"), QStringLiteral("1"), QString(), QStringLiteral("bob"));
        addCash(QStringLiteral("2024-04-01 00:00:00"), QStringLiteral("1"), QString());
        addCash(QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("1"), QString());
        Dataset list;
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, admin);
        QCOMPARE(listedKeys(list), (QStringList{QString::number(a), QString::number(b)}));
        // Unlike a rewrite, which leaves the cursor on the last row, a freshly opened listing
        // starts on its first row.
        QCOMPARE(list.currentRow(), 0);
    }

    void valuesAreBoundNotPasted()
    {
        // An operator name containing a quote would break any SQL it was pasted into.
        const QString quoted = QStringLiteral("o'brien");
        const qlonglong id = addCash(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("4"), QString(), quoted);
        Dataset list;
        RewriteBalances(list, JournalKind::Cash, period, quoted);
        QCOMPARE(balanceOf(QStringLiteral("XJRJZ"), id), QStringLiteral("4"));
        // Neither the operator name nor the period's year appears in the SQL text of the listing,
        // balance-set or rewrite statements, so both must reach the database as bound values.
        for (const Journals::Statement& st : {Journals::periodListing(JournalKind::Bank, period, quoted),
                                             Journals::balanceSet(JournalKind::Bank, period, quoted, quoted),
                                             Journals::balanceRewrite(JournalKind::Bank, period, quoted, quoted)})
            QVERIFY(!st.sql.contains(quoted) && !st.sql.contains(QStringLiteral("2024")));
    }
};

// The test runs with a QCoreApplication and needs no window system.
QTEST_GUILESS_MAIN(TestBalances)
#include "test_balances.moc"
