#pragma once
// The program's cash journal on a fresh server database of the test run's cluster, and other
// computers writing into it: the journal_writer program (journal_writer.cpp) run as processes of
// their own, each with its own connection.
#include "Connection.h"
#include "Database.h"
#include "PgTestDatabase.h"
#include "StoreFunctions.h"
#include "Upgrades.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace ServerJournal {
inline const QString admin = QStringLiteral("admin");
inline const QString period = QStringLiteral("2024-03-15");
// Long enough for any lock held while a statement runs, short enough that waiting for a
// transaction left open is told "busy" at once.
inline constexpr int shortWait = 500;

// The delivered books on the server, the program's connection on them as `admin`.
class Books {
public:
    explicit Books(int lockWait = shortWait)
    {
        Database::initialiseServer(server_.session(), QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        StoreFunctions::setCurrentOperator([] { return admin; });
        Connection::instance().setServer(server_.conninfo(), lockWait);
        Database::upgradeOnOpen(Connection::instance());
    }
    ~Books()
    {
        Connection::instance().close();
        Connection::instance().setOpenCheck({});
    }
    QString conninfo() const { return server_.conninfo(); }
    // A connection apart from the program's: sees only what was committed.
    PgSession& observer() { return server_.session(); }

private:
    PgTestDatabase server_;
};

// Runs journal_writer with each list of arguments at once and waits for all of them, calling
// `meanwhile` again and again while any runs; one not done by the deadline is killed and fails
// the test. Returns each one's printed lines.
inline std::vector<QStringList> runWriters(const std::vector<QStringList>& commands, std::chrono::milliseconds deadline,
                                           const std::function<void()>& meanwhile = {})
{
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QStringList& args : commands) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers.back()->start(qEnvironmentVariable("ZZ_JOURNAL_WRITER"), args);
    }
    const QDeadlineTimer timer(deadline);
    const auto running = [&] {
        return std::find_if(writers.begin(), writers.end(), [](const auto& w) { return w->state() != QProcess::NotRunning; });
    };
    for (auto w = running(); w != writers.end() && !timer.hasExpired(); w = running()) {
        (*w)->waitForFinished(20);
        if (meanwhile)
            meanwhile();
    }
    const bool late = running() != writers.end();
    std::vector<QStringList> out;
    for (auto& w : writers) {
        if (w->state() != QProcess::NotRunning) {
            w->kill();
            w->waitForFinished();
        }
        out.push_back(QString::fromUtf8(w->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts));
        if (!late && (w->exitStatus() != QProcess::NormalExit || w->exitCode() != 0))
            qWarning("journal_writer %s: %s", qPrintable(w->arguments().join(u' ')), qPrintable(out.back().join(u'\n')));
    }
    if (late)
        QTest::qFail("a writer did not finish in time and was stopped", __FILE__, __LINE__);
    return out;
}

// Entries of both journals whose stored balance is not the running sum of their own set
// (operator, month, for the bank account), as "table key=stored/expected".
inline QStringList brokenBalances()
{
    QStringList out;
    for (const auto& [table, date, account] : {std::tuple{"XJRJZ", "YeWuRQ", ""}, std::tuple{"YHRJZ", "yewuRQ", ", lower(KaiHuBank)"}}) {
        const QString sql = QStringLiteral(
            "SELECT autoID, YuE, running FROM (SELECT autoID, YuE, sum(coalesce(JieFang, 0) - coalesce(DaiFang, 0)) "
            "OVER (PARTITION BY lower(Fillter), substr(%2, 1, 7)%3 ORDER BY %2, JieZhuanYue IS NULL, autoID "
            "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS running FROM %1) AS sums WHERE YuE IS DISTINCT FROM running")
                                .arg(QLatin1String(table), QLatin1String(date), QLatin1String(account));
        for (const auto& row : Connection::instance().rows(sql).rows)
            out << QStringLiteral("%1 %2=%3/%4").arg(QLatin1String(table), row[0].toString(), row[1].toString(), row[2].toString());
    }
    return out;
}
}
