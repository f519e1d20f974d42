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
void appendCash(Dataset& list, const QString& when, qlonglong debit)
{
    list.append();
    list.setValue(u"YeWuRQ"_s, when);
    list.setValue(u"ZhanYao"_s, u"销售收入"_s);
    list.setValue(u"Fillter"_s, admin);
    list.setValue(u"JieFang"_s, debit);
}

// admin's March entry saved with the program's own save inside a transaction of admin's March
// set that is left open: the entry and its balances are written, not committed.
std::unique_ptr<Transaction> holdSaveOpen()
{
    auto held = std::make_unique<Transaction>(QStringList{Journals::balanceSetName(JournalKind::Cash, period, admin)});
    Dataset list;
    Journals::OpenPeriodListing(list, JournalKind::Cash, period, admin);
    appendCash(list, u"2024-03-05 10:00:00"_s, 30000);
    Journals::SaveEntry(list, JournalKind::Cash, period, admin);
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
        QTest::newRow("another operator's month") << QStringList{u"save"_s, u"李四"_s, period} << u"saved"_s;
        QTest::newRow("the same operator's next month") << QStringList{u"save"_s, admin, u"2024-04-15"_s} << u"saved"_s;
        QTest::newRow("the same set") << QStringList{u"save"_s, admin, u"2024-03-28"_s} << u"busy"_s;
        QTest::newRow("the same set, the name in capitals") << QStringList{u"save"_s, u"ADMIN"_s, u"2024-03-01"_s} << u"busy"_s;
        QTest::newRow("closing the month") << QStringList{u"close"_s, admin, u"2024-03"_s} << u"busy"_s;
    }
    void anotherComputerBesideAnOpenSave()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, answer);
        Books books;
        auto held = holdSaveOpen();

        QStringList args{command[0], books.conninfo(), QString::number(shortWait)};
        args << command.mid(1);
        const QStringList printed = runWriters({args}, std::chrono::minutes(2)).front();
        QCOMPARE(printed.value(0).section(u' ', 0, 0), answer);

        // What the other computer committed, seen while the held save is still open.
        const bool saved = answer == u"saved"_s;
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM XJRJZ"_s), saved ? 1 : 0);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing IN ('XJRJZ', 'JieZhangYue')"_s), saved ? 1 : 0);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM JieZhangYue"_s), 0);

        held->commit();
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM XJRJZ"_s), saved ? 2 : 1);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing = 'XJRJZ'"_s), saved ? 2 : 1);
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
        appendCash(list, u"2024-03-06 10:00:00"_s, 20000);
        Journals::SaveEntry(list, JournalKind::Cash, period, admin);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM XJRJZ"_s), 1);
        QCOMPARE(committedCount(books, u"SELECT YuE FROM XJRJZ"_s), 20000);
        QCOMPARE(committedCount(books, u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing = 'XJRJZ'"_s), 1);
        QVERIFY(LogCheck::run().intact());
    }
};

QTEST_GUILESS_MAIN(BalanceSetWriters)
#include "test_pg_balance_sets.moc"
