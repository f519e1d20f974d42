// Journal saves on a server, written beside each other by balance set: while one computer holds
// a save open in its set, another saves into a different set at once, and waits (told "busy"
// when the wait runs out) for the same set and for a change of the whole books; a save whose
// connection is lost before its commit leaves nothing behind.
#include "Balances.h"
#include "Dataset.h"
#include "LogCheck.h"
#include "PgSession.h"
#include "ServerJournal.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ServerJournal;

namespace {
void appendEntry(Dataset& list, JournalKind kind, const QString& when, qlonglong debit, const QString& account = {})
{
    list.append();
    list.setValue(designOf(kind).dateField, when);
    list.setValue(u"Fillter"_s, admin);
    list.setValue(u"JieFang"_s, debit);
    if (kind == JournalKind::Bank)
        list.setValue(u"KaiHuBank"_s, account);
}

// admin's March entry (in the bank journal when an account is named) saved with the program's
// own save inside a transaction of its balance set that is left open: the entry and its
// balances are written, not committed.
std::unique_ptr<Transaction> holdSaveOpen(const QString& account = {})
{
    const JournalKind kind = account.isEmpty() ? JournalKind::Cash : JournalKind::Bank;
    auto held = std::make_unique<Transaction>(QStringList{Journals::balanceSetName(kind, period, admin, account)});
    Dataset list;
    Journals::OpenPeriodListing(list, kind, period, admin);
    appendEntry(list, kind, u"2024-03-05 10:00:00"_s, 30000, account);
    Journals::SaveEntry(list, kind, period, admin, account);
    return held;
}

qlonglong committedCount(Books& books, const QString& sql) { return books.observer().scalar(sql, {}).toLongLong(); }
} // namespace

class BalanceSetWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anotherComputerBesideAnOpenSave_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("entriesAdded");
        QTest::addColumn<int>("rowsLogged");
        QTest::addColumn<QString>("heldAccount"); // the held save's bank account; none: cash
        const QStringList save{u"save"_s};
        QTest::newRow("another operator's month") << save + QStringList{u"李四"_s, period} << u"saved"_s << 1 << 1 << QString();
        QTest::newRow("the same operator's next month") << save + QStringList{admin, u"2024-04-15"_s} << u"saved"_s << 1 << 1 << QString();
        QTest::newRow("the same set") << save + QStringList{admin, u"2024-03-28"_s} << u"busy"_s << 0 << 0 << QString();
        QTest::newRow("the same set, the name in capitals") << save + QStringList{u"ADMIN"_s, u"2024-03-01"_s} << u"busy"_s << 0 << 0 << QString();
        // Entry 1 is admin's April entry written before the save was held open.
        QTest::newRow("an entry moved between two other months")
            << QStringList{u"move"_s, admin, u"2024-04-15"_s, u"1"_s, u"2024-05-02 09:00:00"_s} << u"saved"_s << 0 << 1 << QString();
        QTest::newRow("an entry moved into the set")
            << QStringList{u"move"_s, admin, u"2024-04-15"_s, u"1"_s, u"2024-03-02 09:00:00"_s} << u"busy"_s << 0 << 0 << QString();
        QTest::newRow("another bank account of the month")
            << save + QStringList{admin, u"2024-03-20"_s, u"建行"_s} << u"saved"_s << 1 << 1 << u"工行"_s;
        QTest::newRow("the same bank account, in other letter case")
            << save + QStringList{admin, u"2024-03-20"_s, u"icbc"_s} << u"busy"_s << 0 << 0 << u"ICBC"_s;
        QTest::newRow("closing the month") << QStringList{u"close"_s, admin, u"2024-03"_s} << u"busy"_s << 0 << 0 << QString();
    }
    void anotherComputerBesideAnOpenSave()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, answer);
        QFETCH(int, entriesAdded);
        QFETCH(int, rowsLogged);
        QFETCH(QString, heldAccount);
        Books books;
        Connection::instance().run(u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, YuE, Fillter) VALUES ('2024-04-03 09:00:00', '销售收入', 10000, 10000, ?)"_s,
                                   {admin});
        const auto committed = [&](const QString& sql) { return committedCount(books, sql); };
        const QString entries = u"SELECT (SELECT count(*) FROM XJRJZ) + (SELECT count(*) FROM YHRJZ)"_s;
        const QString loggedRows = u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing IN ('XJRJZ', 'YHRJZ', 'JieZhangYue')"_s;
        const qlonglong entriesBefore = committed(entries);
        const qlonglong loggedBefore = committed(loggedRows);
        auto held = holdSaveOpen(heldAccount);

        QStringList args{command[0], books.conninfo(), QString::number(shortWait)};
        args << command.mid(1);
        const QStringList printed = runWriters({args}, std::chrono::minutes(2)).front();
        QCOMPARE(printed.value(0), answer == u"busy"_s ? u"busy "_s + DatabaseBusy::text() : answer);

        // What the other computer committed, seen while the held save is still open.
        QCOMPARE(committed(entries), entriesBefore + entriesAdded);
        QCOMPARE(committed(loggedRows), loggedBefore + rowsLogged);
        QCOMPARE(committed(u"SELECT count(*) FROM JieZhangYue"_s), 0);
        QCOMPARE(brokenBalances(), QStringList());

        held->commit();
        QCOMPARE(committed(entries), entriesBefore + entriesAdded + 1);
        QCOMPARE(committed(loggedRows), loggedBefore + rowsLogged + 1);
        QCOMPARE(brokenBalances(), QStringList());
        QVERIFY(LogCheck::run().intact());
    }

    // The server ends the connection between the save's writes and its commit.
    void aSaveLostBeforeItsCommitLeavesNothing()
    {
        Books books;
        const QVariant pid = Connection::instance().scalar(u"SELECT pg_backend_pid()"_s);
        {
            auto held = holdSaveOpen();
            books.observer().run(u"SELECT pg_terminate_backend(?)"_s, {pid});
            for (int tries = 0; tries < 500 && books.observer().scalar(u"SELECT count(*) FROM pg_stat_activity WHERE pid = ?"_s, {pid}).toLongLong();
                 ++tries)
                QTest::qWait(10);
            QVERIFY_THROWS_EXCEPTION(ServerConnectionLost, held->commit());
        }
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM XJRJZ"_s), 0);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM CaoZuoRiZhi_waiting"_s), 0);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing = 'XJRJZ'"_s), 0);

        // The next save connects again and is kept whole.
        Dataset list;
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, admin);
        appendEntry(list, JournalKind::Cash, u"2024-03-06 10:00:00"_s, 20000);
        Journals::SaveEntry(list, JournalKind::Cash, period, admin);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM XJRJZ"_s), 1);
        QCOMPARE(committedCount(books, u"SELECT YuE FROM XJRJZ"_s), 20000);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing = 'XJRJZ'"_s), 1);
        QVERIFY(LogCheck::run().intact());
    }
};

QTEST_GUILESS_MAIN(BalanceSetWriters)
#include "test_pg_balance_sets.moc"
