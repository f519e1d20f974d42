// Pairing entries with statement lines: the automatic rule on a table of cases, pairs by hand,
// undoing pairs, and what the store does when a paired entry or line changes or goes.
#include "Refusal.h"
#include "Matching.h"
#include "Database.h"
#include "SchemaUpgrade.h"
#include "Upgrades.h"
#include "ReconcileFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

using namespace ReconcileFixture;
using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed clock is passed as the pairing time, so the stored times do not depend on the real date;
// it falls after the March range.
const QDateTime now(QDate(2024, 4, 2), QTime(10, 0));
// Every store test reconciles this March range, so rows dated April 1 fall outside it.
const QDate from(2024, 3, 1), to(2024, 3, 31);

// Runs autoReconcile on the first fixture account over March, with a three-day window by default.
// The tests compare its result with the number of groups newly paired: 2 on a first run and 0 on a
// rerun.
int autoMatch(int days = 3) { return Matching::autoReconcile(account, from, to, days, u"admin"_s, now); }

// Gives the same text that pairs() yields for a group with one entry, one line and no hand mark.
QString pairText(qint64 e, qint64 l) { return QString::number(e) + u':' + QString::number(l); }

} // namespace

class TestMatching : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each Item's id is its position in its list, so "1:0" names the second entry and the first
    // line.
    void automaticCases_data()
    {
        // Entries "date amount direction [number]" against lines; the pairs expected by index.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("expected"); // "entry index:line index"
        // Pairing each entry with the line of its own date gives two pairs zero days apart, rather
        // than two crossed pairs one day apart.
        QTest::newRow("same amount twice: nearest dates")
            << QStringList{u"2024-03-05 100 in"_s, u"2024-03-06 100 in"_s}
            << QStringList{u"2024-03-06 100 in"_s, u"2024-03-05 100 in"_s} << 3 << QStringList{u"0:1"_s, u"1:0"_s};
        // March 1 to March 5 is four days, one more than the window allows.
        QTest::newRow("date just outside the window")
            << QStringList{u"2024-03-01 50 out"_s} << QStringList{u"2024-03-05 50 out"_s} << 3 << QStringList{};
        // A line exactly three days off still pairs, so the window includes its bound.
        QTest::newRow("date on the window's edge")
            << QStringList{u"2024-03-01 50 out"_s} << QStringList{u"2024-03-04 50 out"_s} << 3 << QStringList{u"0:0"_s};
        QTest::newRow("window of four days")
            << QStringList{u"2024-03-01 50 out"_s} << QStringList{u"2024-03-05 50 out"_s} << 4 << QStringList{u"0:0"_s};
        // The distance counts in either direction, so a line two days before the entry pairs.
        QTest::newRow("line before the entry")
            << QStringList{u"2024-03-10 50 out"_s} << QStringList{u"2024-03-08 50 out"_s} << 3 << QStringList{u"0:0"_s};
        QTest::newRow("opposite direction")
            << QStringList{u"2024-03-05 70 in"_s} << QStringList{u"2024-03-05 70 out"_s} << 3 << QStringList{};
        // Amounts must be exactly equal; 0.01 apart is enough to refuse.
        QTest::newRow("other amount")
            << QStringList{u"2024-03-05 70 in"_s} << QStringList{u"2024-03-05 70.01 in"_s} << 3 << QStringList{};
        // Entry V9 pairs with line v9 two days later rather than with the same-day line Z1. A
        // matching number therefore outranks the date, and here the numbers differ only in case.
        QTest::newRow("equal number before the nearer date")
            << QStringList{u"2024-03-10 300 out V9"_s} << QStringList{u"2024-03-10 300 out Z1"_s, u"2024-03-12 300 out v9"_s} << 3
            << QStringList{u"0:1"_s};
        // The entry dated March 6 is one day from the line and the one dated March 3 is two days,
        // so the first is chosen.
        QTest::newRow("one line, two candidates: the nearer entry")
            << QStringList{u"2024-03-03 20 in"_s, u"2024-03-06 20 in"_s} << QStringList{u"2024-03-05 20 in"_s} << 3
            << QStringList{u"1:0"_s};
        // Both entries are one day from the line, and the tie goes to the earlier entry, index 0.
        QTest::newRow("equal distance: the earlier entry")
            << QStringList{u"2024-03-04 20 in"_s, u"2024-03-06 20 in"_s} << QStringList{u"2024-03-05 20 in"_s} << 3
            << QStringList{u"0:0"_s};
        QTest::newRow("greedy by distance leaves no better pair undone")
            << QStringList{u"2024-03-01 9 in"_s, u"2024-03-04 9 in"_s} << QStringList{u"2024-03-03 9 in"_s, u"2024-03-06 9 in"_s} << 3
            << QStringList{u"0:0"_s, u"1:1"_s};
    }
    void automaticCases()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, lines);
        QFETCH(int, days);
        QFETCH(QStringList, expected);
        const auto items = [](const QStringList& specs) {
            QVector<Matching::Item> out;
            for (const QString& s : specs) {
                const QStringList f = s.split(u' ');
                // The fields are: id = position, date, in when the third word is "in" (anything
                // else is out), amount, and number. f.value(3) gives an empty number when the spec
                // has no fourth word.
                out << Matching::Item{out.size(), QDate::fromString(f[0], Qt::ISODate), f[2] == u"in",
                                      Money::parse(f[1]).value(), f.value(3)};
            }
            return out;
        };
        QStringList got;
        for (const Matching::Pair& p : Matching::autoPairs(items(entries), items(lines), days))
            got << pairText(p.entry, p.line);
        // The order autoPairs returns is not checked; only the set of pairs is.
        got.sort();
        QCOMPARE(got, expected);
    }

    void automaticMatchingOnTheStore()
    {
        TestDatabase db;
        // Bank money in (贷方) meets a debit entry (增加); money out (借方) a credit entry (减少).
        const qint64 eIn = addEntry(u"2024-03-05"_s, u"1000"_s, {}, u"V1"_s);
        const qint64 eOut = addEntry(u"2024-03-06"_s, {}, u"250"_s);
        const qint64 eOpening = addEntry(u"2024-03-01"_s, u"5000"_s, {}, {}, account, u"期初金额"_s);
        const qint64 eOther = addEntry(u"2024-03-05"_s, u"1000"_s, {}, {}, otherAccount);
        const qint64 eLate = addEntry(u"2024-04-01"_s, {}, u"250"_s);
        const qint64 lIn = addLine(u"2024-03-06"_s, u"1000"_s, {});
        const qint64 lOut = addLine(u"2024-03-07"_s, {}, u"250"_s);
        const qint64 lOpening = addLine(u"2024-03-01"_s, u"5000"_s, {});
        const qint64 lReversed = addLine(u"2024-03-05"_s, {}, u"1000"_s);
        // eIn (March 5) pairs with lIn (March 6) and eOut (March 6) with lOut (March 7), each one
        // day apart.
        QCOMPARE(autoMatch(), 2);
        QCOMPARE(pairs(), (QStringList{pairText(eIn, lIn), pairText(eOut, lOut)}));
        // Nothing left that could pair: the brought-forward entry, another account's entry, an
        // entry after the range and a line of the opposite direction stay unpaired.
        QCOMPARE(autoMatch(), 0);
        // These ids exist only to be left unpaired; Q_UNUSED keeps the compiler from warning about
        // them.
        Q_UNUSED(eOpening);
        Q_UNUSED(eOther);
        Q_UNUSED(eLate);
        Q_UNUSED(lOpening);
        Q_UNUSED(lReversed);
    }

    void handPairsAreKept()
    {
        TestDatabase db;
        const qint64 e = addEntry(u"2024-03-05"_s, u"80"_s, {});
        const qint64 lFar = addLine(u"2024-03-20"_s, u"80"_s, {});
        const qint64 lNear = addLine(u"2024-03-05"_s, u"80"_s, {});
        // lFar is 15 days off, beyond any automatic window, so only a hand pair can join it.
        Matching::pairByHand(account, {e}, {lFar}, u"admin"_s, now);
        // lNear has the same date and amount, yet nothing pairs: an entry already in a hand pair
        // is not taken again, and the hand pair stays.
        QCOMPARE(autoMatch(), 0);
        QCOMPARE(pairs(), QStringList{pairText(e, lFar) + u" 手工"_s});
        Q_UNUSED(lNear);
    }

    void oneToSeveralByHand()
    {
        TestDatabase db;
        const qint64 e1 = addEntry(u"2024-03-05"_s, u"30"_s, {});
        const qint64 e2 = addEntry(u"2024-03-06"_s, u"70"_s, {});
        const qint64 e3 = addEntry(u"2024-03-06"_s, {}, u"5"_s);
        const qint64 l1 = addLine(u"2024-03-07"_s, u"100"_s, {});
        const qint64 l2 = addLine(u"2024-03-07"_s, {}, u"5"_s);
        const qint64 l3 = addLine(u"2024-03-08"_s, {}, u"6"_s);
        const qint64 other = addLine(u"2024-03-07"_s, u"30"_s, {}, {}, {}, otherAccount);

        // refusalOf returns the refusal text, which is empty when pairByHand accepts.
        const auto byHand = [&](const QVector<qint64>& es, const QVector<qint64>& ls) {
            return refusalOf([&] { Matching::pairByHand(account, es, ls, u"admin"_s, now); });
        };
        // Refused because no line was chosen.
        QCOMPARE(byHand({e1, e2}, {}), u"请在日记账和对账单中各选择至少一条记录"_s);
        // Amounts are summed per direction, and both directions must agree: 30 + 70 = 100 in
        // matches, but 0 out against 6 out does not.
        QCOMPARE(byHand({e1, e2}, {l1, l3}),
                 u"金额不符，不能对账：日记账借方（增加）100、贷方（减少）0；对账单收入 100、支出 6"_s);
        // A line of another account is refused even when the amounts would agree.
        QCOMPARE(byHand({e1}, {other}), u"所选记录不属于开户银行“工行基本户”"_s);
        // None of the refused attempts stored a group.
        QCOMPARE(pairs(), QStringList{});

        // Several entries for one line, in each direction at once.
        QCOMPARE(byHand({e1, e2, e3}, {l1, l2}), QString());
        // One group holds both directions: 100 in and 5 out in the journal, against 100 in and 5
        // out on the statement.
        QCOMPARE(pairs(), QStringList{u"%1,%2,%3:%4,%5 手工"_s.arg(e1).arg(e2).arg(e3).arg(l1).arg(l2)});
        // e1 already belongs to a group, so any new pair naming it is refused.
        QCOMPARE(byHand({e1}, {l3}), u"所选记录中有已对账的记录，请先取消对账"_s);

        // Undoing any member undoes the whole group.
        QCOMPARE(Matching::unpair({}, {l2}), 1);
        QCOMPARE(pairs(), QStringList{});
        QCOMPARE(Matching::unpair({e1}, {}), 0);
    }

    void changesAndDeletionsUndoPairs()
    {
        TestDatabase db;
        const qint64 e1 = addEntry(u"2024-03-05"_s, u"10"_s, {});
        const qint64 e2 = addEntry(u"2024-03-05"_s, u"20"_s, {});
        const qint64 e3 = addEntry(u"2024-03-05"_s, u"30"_s, {});
        const qint64 l1 = addLine(u"2024-03-05"_s, u"10"_s, {});
        const qint64 l2 = addLine(u"2024-03-05"_s, u"20"_s, {});
        const qint64 l3 = addLine(u"2024-03-05"_s, u"30"_s, {});
        // Each amount matches only its own line, so there are three one-to-one pairs.
        QCOMPARE(autoMatch(), 3);

        // The running balance rewrite and an edit that keeps the amount leave the pair.
        Command::execute(u"UPDATE YHRJZ SET YuE = 99, Detail = 'x', JieFang = JieFang WHERE autoID = ?"_s, {e1});
        QCOMPARE(pairs().size(), 3);
        // Deleting an entry, changing a line's amount or its account each undo their pair.
        Command::execute(u"DELETE FROM YHRJZ WHERE autoID = ?"_s, {e1});
        // A stored amount different from l2's, so the pair e2:l2 goes.
        Command::execute(u"UPDATE YinHangDuiZhangDan SET ShouRu = 2100000 WHERE autoID = ?"_s, {l2});
        // Deleting e1 undid e1:l1 and the change to l2 undid e2:l2, which leaves e3:l3.
        QCOMPARE(pairs(), QStringList{pairText(e3, l3)});
        Command::execute(u"UPDATE YHRJZ SET KaiHuBank = ? WHERE autoID = ?"_s, {otherAccount, e3});
        QCOMPARE(pairs(), QStringList{});

        // Deleting a line undoes its pair too; the store refuses a pair naming a missing row.
        QCOMPARE(autoMatch(), 0);
        Command::execute(u"UPDATE YHRJZ SET KaiHuBank = ? WHERE autoID = ?"_s, {account, e3});
        // Moving e3 back makes it pair with l3 again.
        QCOMPARE(autoMatch(), 1);
        Command::execute(u"DELETE FROM YinHangDuiZhangDan WHERE autoID = ?"_s, {l3});
        QCOMPARE(pairs(), QStringList{});
        // RiJiZhangID 999 names no entry, so the store refuses the insert and refusalOf returns a
        // non-empty text.
        QVERIFY(!refusalOf([] {
                     Command::execute(u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, ShouGong, DuiZhangSJ) VALUES (1, 999, 1, '2024-04-01 00:00:00')"_s);
                 }).isEmpty());
        Q_UNUSED(e2);
        Q_UNUSED(l1);
    }

    void upgradeGrantsTheRightToBankJournalKeepers()
    {
        // The server build has no database file to copy, so the test is skipped there.
        if (TestDatabase::onServer())
            QSKIP("The first release's database file brought up to date; test_pg_schema shows the server's steps give the same rows");
        // The first release's database as it shipped, brought up to date.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"RARU.DLL"_s);
        QVERIFY(QFile::copy(qEnvironmentVariable("ZZ_SOURCE_DIR") + u"/tests/db/fixtures/RARU-v1.DLL"_s, path));
        // QFile::copy keeps the source file's permissions, so the copy is made writable before the
        // upgrade writes to it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The file is upgraded before the connection is pointed at it.
        SchemaUpgrade::upgradeFile(path, Database::history());
        Connection::instance().setDatabasePath(path);
        const auto right = [](const QString& user) {
            return Connection::instance().scalar(u"SELECT F17 FROM tuser WHERE username = ?"_s, {user}).toInt();
        };
        QCOMPARE(right(u"admin"_s), 1); // holds F0
        QCOMPARE(right(u"张三"_s), 0);  // cash only
        // The old bank entries take part: pairing one and deleting it undoes the pair.
        const qint64 e = Connection::instance().scalar(u"SELECT min(autoID) FROM YHRJZ WHERE JieFang > 0"_s).toLongLong();
        const QString acct = Connection::instance().scalar(u"SELECT KaiHuBank FROM YHRJZ WHERE autoID = ?"_s, {e}).toString();
        const QString amount = Money::fromStorage(Connection::instance().scalar(u"SELECT JieFang FROM YHRJZ WHERE autoID = ?"_s, {e})).toString();
        const qint64 l = addLine(u"2024-03-05"_s, amount, {}, {}, {}, acct);
        Matching::pairByHand(acct, {e}, {l}, u"admin"_s, now);
        QCOMPARE(pairs().size(), 1);
        Command::execute(u"DELETE FROM YHRJZ WHERE autoID = ?"_s, {e});
        QCOMPARE(pairs(), QStringList{});
        // Closing the connection before dir goes out of scope leaves no open handle on the file it
        // removes.
        Connection::instance().close();
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestMatching)
#include "test_matching.moc"
