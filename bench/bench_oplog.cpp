// What the operation log costs. A journal save (new entry + balance rewrite of its month) with its
// log row beside the same save on a copy of the file whose journal triggers are dropped, for the
// program and for the sqlite3 shell (which loads the log's functions); the budget is 1.2x. Then
// the chain check over a log of 100,000 rows beside the sqlite3 shell reading those rows; the
// budget is one second.
//   bench_oplog [runs]
#include "Balances.h"
#include "JournalEntry.h"
#include "LogCheck.h"

#include "BenchShell.h"

#include "AppError.h"
#include "Connection.h"
#include "Database.h"
#include "Dataset.h"
#include "Period.h"
#include "StoreFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Any day of March 2024 will do: both the program's saves and the shell's rewrite work on the
// range periodRange returns for it.
const QString period = QStringLiteral("2024-03-15");
constexpr int logRows = 100000;
// Each size gets its own operator through userOf, so a rewrite touches only that set's entries and
// the two sets stay apart.
const int setSizes[] = {1000, 10000};

void run(const QString& sql) { Connection::instance().run(sql); }

// The Fillter value of a set, for example "op1000", which the rewrite's WHERE clause filters on.
QString userOf(int entries) { return QStringLiteral("op%1").arg(entries); }

void populate()
{
    // Both sets are inserted in one transaction and stored with YuE 0. The day 1 + i * 28 / count
    // spreads the rows over days 1 to 28; for count 1000 and i 999 that is day 28.
    Transaction t;
    for (int n : setSizes)
        // Placeholders in braces, so the printf formats stay as they are.
        run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {count} - 1) "
                           "INSERT INTO XJRJZ (YeWuRQ, PingZhengNo, ZhanYao, Detail, ZhanYaoType, JieFang, DaiFang, YuE, JingBR, Fillter) "
                           "SELECT printf('2024-03-%02d %02d:%02d:%02d', 1 + i * 28 / {count}, i % 24, i % 60, (i / 3) % 60), "
                           "'S' || i, '销售收入', '业务明细', '增加', abs(random()) % 10000000, abs(random()) % 5000000, 0, '李四', '{user}' FROM n")
                .replace(QStringLiteral("{count}"), QString::number(n))
                .replace(QStringLiteral("{user}"), userOf(n)));
    t.commit();
}

// Milliseconds of each program save (the entry dialog's path), the entry deleted again untimed.
std::vector<double> programSaves(const QString& file, const QString& user, int runs)
{
    // The connection is closed at the end of the function, so the next file or the sqlite3 shell
    // finds every write finished.
    Connection::instance().setDatabasePath(file);
    std::vector<double> out;
    Dataset list;
    for (int r = 0; r < runs; ++r) {
        // The listing is reopened in each run, so it reflects the month after the previous run's
        // delete.
        Journals::OpenPeriodListing(list, JournalKind::Cash, period, user);
        list.append();
        const JournalDesign& d = designOf(JournalKind::Cash);
        list.setValue(d.summaryField, QStringLiteral("销售收入"));
        list.setValue(d.categoryField, QStringLiteral("增加"));
        list.setValue(JournalField::debit, qlonglong(1234500));
        // The entry is stamped with the month's last second, the same date the shell's INSERT
        // uses, so both sides save the same row.
        Journals::stampEntry(list, JournalKind::Cash, user, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), QString());
        // Only SaveEntry is timed. The delete that follows puts the month back for the next run.
        QElapsedTimer clock;
        clock.start();
        Journals::SaveEntry(list, JournalKind::Cash, period, user, QString());
        out.push_back(clock.nsecsElapsed() / 1e6);
        Journals::DeleteEntry(list, JournalKind::Cash, period, user);
    }
    Connection::instance().close();
    return out;
}

// The same save in the shell: insert and rewrite in one transaction, then the entry deleted.
std::vector<double> shellSaves(const QString& file, const QString& user, int runs)
{
    const PeriodRange range = periodRange(period);
    // The members of the rewrite are this operator's entries from range.from inclusive to range.to
    // exclusive.
    const QString members = QStringLiteral("Fillter='%1' AND YeWuRQ>='%2' AND YeWuRQ<'%3'").arg(user, range.from, range.to);
    // Each member's YuE becomes the running sum of debit minus credit, ordered by date and then
    // autoID. coalesce counts a missing side as 0.
    const QString rewrite = QStringLiteral(
        "UPDATE XJRJZ SET YuE = s.balance FROM (SELECT autoID AS id, sum(coalesce(JieFang, 0) - coalesce(DaiFang, 0)) "
        "OVER (ORDER BY YeWuRQ, autoID ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS balance FROM XJRJZ WHERE %1) AS s "
        "WHERE XJRJZ.autoID = s.id;\n")
                                .arg(members);
    QString script;
    // Each run adds eight statements: BEGIN IMMEDIATE, INSERT, rewrite, COMMIT, then BEGIN,
    // DELETE, rewrite, COMMIT. The delete finds the new row through last_insert_rowid().
    for (int r = 0; r < runs; ++r)
        script += QStringLiteral("BEGIN IMMEDIATE;\nINSERT INTO XJRJZ (YeWuRQ, ZhanYao, ZhanYaoType, JieFang, Fillter) VALUES "
                                 "('2024-03-31 23:59:59', '销售收入', '增加', 1234500, '%1');\n")
                      .arg(user)
                  + rewrite + QStringLiteral("COMMIT;\nBEGIN;\nDELETE FROM XJRJZ WHERE autoID = last_insert_rowid();\n") + rewrite
                  + QStringLiteral("COMMIT;\n");
    const std::vector<double> each = BenchShell::statementTimes(file, script);
    // Any other number of timings means the shell's output cannot be split into runs.
    if (each.size() != size_t(runs * 8))
        throw AppError(QStringLiteral("unexpected sqlite3 output"));
    std::vector<double> out;
    for (int r = 0; r < runs; ++r)
        out.push_back(each[r * 8] + each[r * 8 + 1] + each[r * 8 + 2] + each[r * 8 + 3]);
    return out;
}

// All three journal triggers are dropped from the copy, so a save there writes no log row.
void dropJournalLog(const QString& file)
{
    Connection::instance().setDatabasePath(file);
    for (const char* what : {"insert", "update", "delete"})
        run(QStringLiteral("DROP TRIGGER CaoZuoRiZhi_XJRJZ_%1").arg(QLatin1String(what)));
    Connection::instance().close();
}

void saves(const QString& withLog, const QString& withoutLog, int runs)
{
    for (int n : setSizes) {
        const QString user = userOf(n);
        // Every size is measured four ways, and the median of each is taken. A zero denominator
        // prints a ratio of 0 instead of dividing by it.
        const double progLog = BenchShell::median(programSaves(withLog, user, runs));
        const double progBare = BenchShell::median(programSaves(withoutLog, user, runs));
        const double shellLog = BenchShell::median(shellSaves(withLog, user, runs));
        const double shellBare = BenchShell::median(shellSaves(withoutLog, user, runs));
        std::printf("save + rewrite, %5d entries   program %7.2f ms with log, %7.2f ms without: %4.2fx   "
                    "sqlite3 %7.2f / %7.2f ms: %4.2fx   program/sqlite3 with log %4.2f\n",
                    n, progLog, progBare, progBare > 0 ? progLog / progBare : 0.0, shellLog, shellBare,
                    shellBare > 0 ? shellLog / shellBare : 0.0, shellLog > 0 ? progLog / shellLog : 0.0);
    }
}

void chainCheck(const QString& file, int runs)
{
    // The with-log file already holds log rows from the timed saves and deletes, and the generated
    // rows are added after them.
    Connection::instance().setDatabasePath(file);
    {
        Transaction t;
        // Rows as the triggers write them (an entry's whole row), each chained by the database.
        run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO CaoZuoRiZhi (CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiHou) "
                           "SELECT '李四', '新增', 'XJRJZ', i, json_object('autoID', i, 'YeWuRQ', '2024-03-05 10:15:00', "
                           "'PingZhengNo', 'X' || i, 'ZhanYao', '销售收入', 'Detail', '三月业务', 'ZhanYaoType', '增加', "
                           "'QCJE', NULL, 'JieFang', 12800000, 'DaiFang', 0, 'YuE', 62800000, 'JingBR', '张三', "
                           "'Fillter', '李四', 'FilltDate', NULL, 'Remark', NULL, 'faPiaoDW', '某某公司', 'KeMuDM', '1002', "
                           "'MakeTime', NULL) FROM n")
                .arg(logRows));
        t.commit();
    }
    std::vector<double> prog;
    LogCheck::Result r;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        // r keeps the result of the last run, which is checked once the connection is closed.
        r = LogCheck::run();
        prog.push_back(clock.nsecsElapsed() / 1e6);
    }
    Connection::instance().close();
    // The count may be higher than logRows because of the earlier log rows, so only a shortfall or
    // a broken chain fails.
    if (!r.intact() || r.rows < logRows)
        throw AppError(r.message());
    QString script;
    // The shell reads every column in XuHao order, once per run, and the median of its statement
    // times is taken.
    for (int i = 0; i < runs; ++i)
        script += QStringLiteral("SELECT XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou, JiaoYanZhi "
                                 "FROM CaoZuoRiZhi ORDER BY XuHao;\n");
    const double shell = BenchShell::median(BenchShell::statementTimes(file, script));
    const double check = BenchShell::median(prog);
    std::printf("chain check, %lld rows   program %7.1f ms (%s)   sqlite3 reading the rows %7.1f ms   ratio %5.2f\n",
                r.rows, check, check < 1000 ? "within a second" : "OVER A SECOND", shell, shell > 0 ? check / shell : 0.0);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The number of runs defaults to 9. A value that atoi turns into 0 or less becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString withLog = dir.filePath(QStringLiteral("RARU.DLL"));
    const QString withoutLog = dir.filePath(QStringLiteral("nolog.DLL"));
    try {
        // The operator is given to the program's store functions and also put in the environment,
        // which the sqlite3 child process inherits.
        StoreFunctions::setCurrentOperator([] { return QStringLiteral("李四"); });
        qputenv("ZZ_OPERATOR", QStringLiteral("李四").toUtf8());
        Database::createEmpty(withLog);
        Connection::instance().setDatabasePath(withLog);
        populate();
        // The file is closed before it is copied, so the copy holds every populated row.
        Connection::instance().close();
        if (!QFile::copy(withLog, withoutLog))
            throw AppError(QStringLiteral("cannot copy the database"));
        dropJournalLog(withoutLog);
        saves(withLog, withoutLog, runs);
        // The chain check runs at most five times, on the file that still has its triggers.
        chainCheck(withLog, std::min(runs, 5));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_oplog: %s\n", e.what());
        return 1;
    }
    return 0;
}
