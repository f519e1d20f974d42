// Two computers saving and deleting at the same time on one server, each with the program's own
// save and delete: 500 entries each, every 7th deleted right after its save, once into the same
// balance set and once into two different ones. A save or delete refused as busy is tried again,
// as a cashier would; a delete of an entry whose listed balance the other computer's save
// rewrote goes ahead. Afterwards every set's balances are the running sums of its entries, every
// entry kept is there and none deleted, no key was given twice, and the log verifies with one
// row per save and per delete; and every state committed while they wrote held its balances.
#include "LogCheck.h"
#include "ServerJournal.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ServerJournal;

namespace {
constexpr int entries = 500;
constexpr int deleteEvery = 7;

struct Written {
    QList<qlonglong> kept;
    QList<qlonglong> deleted;
    int refusals = -1;
    qlonglong longestSave = -1; // milliseconds, printed only
};

Written readPrinted(const QStringList& lines)
{
    Written w;
    for (const QString& line : lines) {
        const QString what = line.section(u' ', 0, 0);
        const qlonglong value = line.section(u' ', 1, 1).toLongLong();
        if (what == u"kept"_s)
            w.kept << value;
        else if (what == u"deleted"_s)
            w.deleted << value;
        else if (what == u"busy"_s)
            w.refusals = int(value);
        else if (what == u"longest"_s)
            w.longestSave = value;
    }
    return w;
}

qlonglong logged(const QString& kind)
{
    return Connection::instance().scalar(u"SELECT count(*) FROM CaoZuoRiZhi WHERE BiaoMing = 'XJRJZ' AND LeiBie = ?"_s, {kind}).toLongLong();
}

QList<qlonglong> sorted(QList<qlonglong> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}
} // namespace

class ConcurrentSaves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoComputersSaveAndDelete_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("the same set") << admin;
        QTest::newRow("different sets") << u"李四"_s;
    }
    void twoComputersSaveAndDelete()
    {
        QFETCH(QString, second);
        Books books(Connection::defaultLockWaitMilliseconds);
        const auto command = [&](const QString& user) {
            return QStringList{u"run"_s, books.conninfo(), QString::number(Connection::defaultLockWaitMilliseconds), user, period,
                               QString::number(entries), QString::number(deleteEvery)};
        };
        // Every state committed on the way holds, not only the last one (a later rewrite of a set
        // would mend an earlier one's fault).
        QStringList brokenOnTheWay;
        const auto printed = runWriters({command(admin), command(second)}, std::chrono::minutes(8), [&] {
            if (brokenOnTheWay.isEmpty())
                brokenOnTheWay = brokenBalances();
        });
        QCOMPARE(brokenOnTheWay, QStringList());

        QList<qlonglong> kept;
        QList<qlonglong> given;
        qlonglong deletions = 0;
        for (const QStringList& lines : printed) {
            const Written w = readPrinted(lines);
            QVERIFY2(w.refusals >= 0, qPrintable(lines.mid(lines.size() - 3).join(u'\n')));
            QCOMPARE(w.kept.size() + w.deleted.size(), entries);
            qInfo("a writer beside %s: %d refused as busy and tried again, longest save %lld ms", qPrintable(second), w.refusals,
                  w.longestSave);
            kept << w.kept;
            given << w.kept << w.deleted;
            deletions += w.deleted.size();
        }
        QCOMPARE(QSet<qlonglong>(given.cbegin(), given.cend()).size(), given.size());
        QList<qlonglong> stored;
        for (const QString& key : Connection::instance().column(u"SELECT autoID FROM XJRJZ ORDER BY autoID"_s))
            stored << key.toLongLong();
        QCOMPARE(stored, sorted(kept));
        QCOMPARE(brokenBalances(), QStringList());

        QVERIFY(LogCheck::run().intact());
        QCOMPARE(logged(u"新增"_s), qlonglong(given.size()));
        QCOMPARE(logged(u"删除"_s), deletions);
    }
};

QTEST_GUILESS_MAIN(ConcurrentSaves)
#include "test_pg_concurrent_saves.moc"
