// Another computer writing into the same server's cash journal with the program's own saves and
// deletes, for the tests of writers side by side. Commands (the books at <conninfo>, the cash
// journal of <operator>'s month of <period>, "yyyy-MM-dd"):
//   save <conninfo> <lock wait ms> <operator> <period> [<bank account>]
//       saves one entry (into the bank journal when an account is named); prints "saved", or
//       "busy <message>" when refused as busy
//   move <conninfo> <lock wait ms> <operator> <period> <key> <date>
//       moves the entry <key> of the period's month to <date> ("yyyy-MM-dd hh:mm:ss"); prints
//       "saved <key>", or "busy"
//   close <conninfo> <lock wait ms> <operator> <month>
//       closes the month; prints "closed", or "busy"
//   run <conninfo> <lock wait ms> <operator> <period> <entries> <every>
//       saves <entries> entries and deletes every <every>th one just after saving it, trying a
//       busy save or delete again as a cashier would; prints "kept <key>" and "deleted <key>"
//       for each entry, then "busy <n>", the refusals as busy, and
//       "longest <ms>", the longest a save took (for the reader of the test's output; no test
//       depends on it)
// Anything else that goes wrong is printed and ends the program with status 1.
#include "Balances.h"
#include "Connection.h"
#include "Dataset.h"
#include "MonthClosing.h"
#include "Session.h"
#include "StoreFunctions.h"
#include "Upgrades.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

namespace {
QTextStream out(stdout);

// Tries `step` again while the books are busy; counts the refusals.
template <typename Step> void untilNotBusy(int& refusals, Step step)
{
    for (;;) {
        try {
            step();
            return;
        } catch (const DatabaseBusy&) {
            ++refusals;
            QThread::msleep(20);
        }
    }
}

// The entry's voucher number names it, so it is found among entries others saved meanwhile.
void appendEntry(Dataset& list, const QString& user, const QString& when, int amount, const QString& voucher)
{
    list.append();
    list.setValue(QStringLiteral("PingZhengNo"), voucher);
    list.setValue(QStringLiteral("YeWuRQ"), when);
    list.setValue(QStringLiteral("ZhanYao"), QStringLiteral("销售收入"));
    list.setValue(QStringLiteral("Fillter"), user);
    list.setValue(amount % 3 ? QStringLiteral("JieFang") : QStringLiteral("DaiFang"), qlonglong(amount) * 10000);
}

// A moment of the period's month, spread over its days so saves land between earlier entries.
QString momentOf(const QString& period, int i)
{
    return QStringLiteral("%1-%2 %3:%4:00")
        .arg(period.left(7))
        .arg(1 + i * 7 % 28, 2, 10, QLatin1Char('0'))
        .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

// Prints what `change` answers: "<done>", or "busy <message>" when refused as busy.
template <typename Change> int answer(const Change& change)
{
    try {
        out << change() << "\n";
    } catch (const DatabaseBusy& e) {
        out << "busy " << e.message() << "\n";
    }
    return 0;
}

int save(const QString& user, const QString& period, const QString& account)
{
    const JournalKind kind = account.isEmpty() ? JournalKind::Cash : JournalKind::Bank;
    Dataset list;
    Journals::OpenPeriodListing(list, kind, period, user);
    list.append();
    list.setValue(designOf(kind).dateField, momentOf(period, 0));
    list.setValue(QStringLiteral("Fillter"), user);
    list.setValue(QStringLiteral("JieFang"), 120000);
    if (kind == JournalKind::Bank)
        list.setValue(QStringLiteral("KaiHuBank"), account);
    return answer([&] {
        Journals::SaveEntry(list, kind, period, user, account);
        return QStringLiteral("saved");
    });
}

int move(const QString& user, const QString& period, qlonglong key, const QString& date)
{
    Dataset list;
    Journals::OpenPeriodListing(list, JournalKind::Cash, period, user);
    if (!list.locate(QStringLiteral("autoID"), key))
        throw AppError(QStringLiteral("no entry %1 in the period").arg(key));
    list.edit();
    list.setValue(QStringLiteral("YeWuRQ"), date);
    return answer([&] {
        Journals::SaveEntry(list, JournalKind::Cash, period, user);
        return QStringLiteral("saved");
    });
}

int close(const QString& user, const QString& month)
{
    return answer([&] {
        MonthClosing::closeMonth(month, user, QDateTime::currentDateTime());
        return QStringLiteral("closed");
    });
}

int run(const QString& user, const QString& period, int entries, int every)
{
    int refusals = 0;
    qint64 longest = 0;
    Dataset list;
    Journals::OpenPeriodListing(list, JournalKind::Cash, period, user);
    for (int i = 1; i <= entries; ++i) {
        const QString voucher = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
        appendEntry(list, user, momentOf(period, i), i % 97 + 1, voucher);
        QElapsedTimer saving;
        saving.start();
        untilNotBusy(refusals, [&] { Journals::SaveEntry(list, JournalKind::Cash, period, user); });
        longest = std::max(longest, saving.elapsed());
        if (!list.locate(QStringLiteral("PingZhengNo"), voucher))
            throw AppError(QStringLiteral("the saved entry %1 is not listed").arg(voucher));
        const qlonglong key = list.value(QStringLiteral("autoID")).toLongLong();
        if (i % every) {
            out << "kept " << key << "\n";
            continue;
        }
        // Another computer's saves into the same set rewrite the balances listed here; the
        // entry is still the one listed, so its delete goes ahead without opening the list again.
        untilNotBusy(refusals, [&] {
            if (!list.locate(QStringLiteral("autoID"), key) || !Journals::DeleteEntry(list, JournalKind::Cash, period, user))
                throw AppError(QStringLiteral("the saved entry %1 is not listed").arg(key));
        });
        out << "deleted " << key << "\n";
    }
    out << "busy " << refusals << "\n";
    out << "longest " << longest << "\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6) {
        out << "usage: journal_writer save|move|close|run <conninfo> <lock wait ms> <operator> <period or month> ...\n";
        return 1;
    }
    const QString user = a[4];
    try {
        StoreFunctions::setCurrentOperator([user] { return user; });
        Connection::instance().setServer(a[2], a[3].toInt());
        Database::upgradeOnOpen(Connection::instance());
        if (a[1] == QLatin1String("save"))
            return save(user, a[5], a.value(6));
        if (a[1] == QLatin1String("move") && a.size() == 8)
            return move(user, a[5], a[6].toLongLong(), a[7]);
        if (a[1] == QLatin1String("close"))
            return close(user, a[5]);
        if (a[1] == QLatin1String("run") && a.size() == 8)
            return run(user, a[5], a[6].toInt(), a[7].toInt());
        out << "unknown command " << a[1] << "\n";
    } catch (const std::exception& e) {
        out << "error " << QString::fromUtf8(e.what()) << "\n";
    }
    return 1;
}
