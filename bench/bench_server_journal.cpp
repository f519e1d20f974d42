// The journal's everyday work with the books on a server and in the file: save + balance rewrite
// into a 10,000-entry balance set, the period listing and the six statistics, each on a server
// database (beside psql) and on a file with the same rows (beside the sqlite3 shell). The shells
// run the same statements with the values written in, in the same run, timed by themselves
// (psql's \timing, the sqlite3 shell's .timer; a statistic on the file, shorter than that timer
// shows, by the wall time of a shell repeating it); the program from its call to its return.
// Prints milliseconds (median of the runs) and their ratio, and the ratio of the fastest runs. The server is a PostgreSQL cluster of
// the run's own (tests/support/pg_test_cluster.sh); the file's rows reach it through the
// program's own import.
//   bench_server_journal [entries per journal besides the measured sets] [runs]
#include "BenchServer.h"
#include "BenchShell.h"

#include "Balances.h"
#include "Dataset.h"
#include "DatabaseFile.h"
#include "JournalEntry.h"
#include "Period.h"
#include "ServerBooks.h"
#include "Statistics.h"
#include "StoreFunctions.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const QString period = QStringLiteral("2024-03-15");
const QString setUser = QStringLiteral("op10k");
const QString setAccount = QStringLiteral("银行0");
constexpr int setEntries = 10000;

// `entries` entries per journal by five operators over 2015-2024 (four bank accounts, nineteen
// summaries and now and then an opening balance), and the measured set: `setUser`'s 10,000
// entries of March 2024 (for the bank, all of `setAccount`). Balances follow the running-sum
// rule; the file's triggers write the log rows.
void writeBooks(const QString& path, int entries)
{
    Database::createDelivered(path);
    StoreFunctions::setCurrentOperator([] { return Database::deliveredOperator; });
    DatabaseFile(path).change([entries](Session& file) {
        for (const JournalDesign& d : {designOf(JournalKind::Cash), designOf(JournalKind::Bank)}) {
            const bool bank = d.isBank();
            // Names in braces: the statement's printf formats hold % signs of their own.
            QString sql = QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                "e AS (SELECT i, CASE WHEN i <= ? THEN ? ELSE '操作员' || (i % 5) END AS op, "
                "CASE WHEN i <= ? THEN printf('2024-03-%02d %02d:%02d:%02d', 1 + (i - 1) * 28 / ?, i % 24, i % 60, (i / 3) % 60) "
                "ELSE strftime('%Y-%m-%d %H:%M:%S', 1420070400 + (i * 7919) % 315532800 - (i * 7919) % 315532800 % 60, 'unixepoch') END AS d, "
                "CASE WHEN i % 3 = 0 THEN 0 ELSE (i % 10000) * 100 END AS debit, "
                "CASE WHEN i % 3 = 0 THEN (i % 5000) * 100 ELSE 0 END AS credit, "
                "CASE WHEN i <= ? THEN ? ELSE '银行' || (i % 4) END AS account FROM n) "
                "INSERT INTO {table} (autoID, {date}, PingZhengNo, {summary}, {category}, Detail, JieFang, DaiFang, YuE, JingBR, Fillter{accountColumn}) "
                "SELECT i, d, 'P' || i, CASE WHEN i % 997 = 0 THEN '期初金额' ELSE '摘要' || (i % 19) END, '增加', "
                "'业务明细 ' || i, debit, credit, "
                "sum(debit - credit) OVER (PARTITION BY op, substr(d, 1, 7){account} ORDER BY d, i), '经办' || (i % 9), op{account} FROM e");
            sql.replace(QStringLiteral("{table}"), d.table)
                .replace(QStringLiteral("{date}"), d.dateField)
                .replace(QStringLiteral("{summary}"), d.summaryField)
                .replace(QStringLiteral("{category}"), d.categoryField)
                .replace(QStringLiteral("{accountColumn}"), bank ? QStringLiteral(", KaiHuBank") : QString())
                .replace(QStringLiteral("{account}"), bank ? QStringLiteral(", account") : QString());
            file.run(sql, {entries + setEntries, setEntries, setUser, setEntries, setEntries, setEntries, setAccount});
        }
        file.run(QStringLiteral("ANALYZE"), {});
    });
}

// A shell's own milliseconds for each statement of a script.
using ShellTimes = std::function<std::vector<double>(const QString& script)>;

// How one engine is measured: the program's connection on it; its shell's own time for each
// statement of a script; and its shell's time for one run of each of a few short statements
// (the statistics).
struct Engine {
    const char* name;
    const char* shell;
    std::function<void()> connect;
    ShellTimes shellTimes;
    std::function<std::vector<double>(const QStringList& statements)> shortTimes;
};

// The connection opened and the schema read before anything is timed.
void connectWarm(const Engine& e)
{
    e.connect();
    Connection::instance().scalar(QStringLiteral("SELECT count(*) FROM tuser"));
}

using Statement = Connection::Statement;

// A statement of either kind (the journal's or the connection's) as a line of a shell's script.
template <typename AnyStatement> QString script(const AnyStatement& st)
{
    return BenchShell::withLiterals({st.sql, st.params}) + QStringLiteral(";\n");
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// The shell's times of the `statements` statements of `perRun`, run a second time in the same
// shell: the first run warms its session (catalog, pages) as the program's is warm.
std::vector<double> shellRun(const ShellTimes& shellTimes, const QString& perRun, int statements)
{
    const std::vector<double> each = shellTimes(perRun + perRun);
    if (each.size() != size_t(2 * statements))
        throw AppError(QStringLiteral("%1 statement times from the shell, expected %2").arg(each.size()).arg(2 * statements));
    return {each.begin() + statements, each.end()};
}

double sumOf(const std::vector<double>& v, int from, int count)
{
    double s = 0;
    for (int i = from; i < from + count; ++i)
        s += v[size_t(i)];
    return s;
}

// The medians and their ratio; beside it the ratio of the fastest runs, the least disturbed on a
// shared machine.
void report(const Engine& e, const QString& what, const std::vector<double>& program, const std::vector<double>& shell)
{
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double p = BenchShell::median(program), s = BenchShell::median(shell);
    const double fastestProgram = *std::min_element(program.begin(), program.end());
    const double fastestShell = *std::min_element(shell.begin(), shell.end());
    std::printf("%-6s %-36s program %9.2f ms   %-7s %9.2f ms   ratio %5.2f   (fastest %5.2f)\n", e.name, qPrintable(what), p, e.shell, s,
                ratio(p, s), ratio(fastestProgram, fastestShell));
    std::fflush(stdout);
}

// Save + rewrite: the entry dialog's path (SaveEntry: the insert, the rewrite, the set read back),
// the entry then deleted again untimed so each run meets the same set. The shell: BEGIN, the
// insert, the rewrite, COMMIT, the set's listing; then the delete and rewrite, untimed.
void saveAndListing(const Engine& e, JournalKind kind, int runs)
{
    const JournalDesign& d = designOf(kind);
    const QString account = d.isBank() ? setAccount : QString();
    const QDateTime when(QDate(2024, 3, 31), QTime(23, 59, 59));
    const Statement insert{QStringLiteral("INSERT INTO %1 (%2, %3, %4, JieFang, Fillter%5) VALUES (?, ?, ?, ?, ?%6) RETURNING *")
                               .arg(d.table, d.dateField, d.summaryField, d.categoryField,
                                    d.isBank() ? QStringLiteral(", KaiHuBank") : QString(), d.isBank() ? QStringLiteral(", ?") : QString()),
                           d.isBank() ? QVariantList{Dataset::dateTimeText(when), QStringLiteral("销售收入"), QStringLiteral("增加"), qlonglong(1234500), setUser, account}
                                      : QVariantList{Dataset::dateTimeText(when), QStringLiteral("销售收入"), QStringLiteral("增加"), qlonglong(1234500), setUser}};
    const QString rewrite = script(Journals::balanceRewrite(kind, period, setUser, account));
    const QString perRun = script(Journals::periodListing(kind, period, setUser)) + QStringLiteral("BEGIN;\n") + script(insert) + rewrite
                           + QStringLiteral("COMMIT;\n") + script(Journals::balanceSet(kind, period, setUser, account))
                           + QStringLiteral("BEGIN;\nDELETE FROM %1 WHERE autoID = (SELECT max(autoID) FROM %1);\n").arg(d.table) + rewrite
                           + QStringLiteral("COMMIT;\n");
    // Interleaved, so a change in the shared machine's load touches both alike; each side does
    // the work twice in a row and the second time counts, as the first warms the session.
    std::vector<double> save, listing, shellSave, shellListing;
    Dataset list;
    connectWarm(e);
    for (int r = 0; r < runs; ++r) {
        double listed = 0, saved = 0;
        for (int pass = 0; pass < 2; ++pass) {
            listed = timed([&] { Journals::OpenPeriodListing(list, kind, period, setUser); });
            list.append();
            list.setValue(d.summaryField, QStringLiteral("销售收入"));
            list.setValue(d.categoryField, QStringLiteral("增加"));
            list.setValue(JournalField::debit, qlonglong(1234500));
            Journals::stampEntry(list, kind, setUser, when, account);
            saved = timed([&] { Journals::SaveEntry(list, kind, period, setUser, account); });
            Journals::DeleteEntry(list, kind, period, setUser);
        }
        listing.push_back(listed);
        save.push_back(saved);
        // The shell's turn; the program's idle connection holds no lock.
        const std::vector<double> run = shellRun(e.shellTimes, perRun, 10);
        shellListing.push_back(run[0]);
        shellSave.push_back(sumOf(run, 1, 5));
    }
    const char* name = d.isBank() ? "bank" : "cash";
    report(e, QStringLiteral("%1 save + rewrite, %2-entry set").arg(QLatin1String(name)).arg(setEntries), save, shellSave);
    report(e, QStringLiteral("%1 period listing, %2 rows").arg(QLatin1String(name)).arg(list.rowCount()), listing, shellListing);
}

// Each statistic read whole on a Dataset, as its window opens it.
void statistics(const Engine& e, int runs)
{
    const QString op = QStringLiteral("操作员1");
    const QDate from(2020, 1, 1), to(2020, 12, 31);
    const struct {
        const char* name;
        Statement st;
    } cases[] = {
        {"cash per month (2020)", yearMonthStatistics(JournalKind::Cash, QStringLiteral("2020"), op)},
        {"bank per month and account (2020)", yearMonthStatistics(JournalKind::Bank, QStringLiteral("2020"), op)},
        {"cash by summary (2020)", bySummaryStatistics(JournalKind::Cash, from, to, op)},
        {"bank by summary, one account (2020)", bySummaryStatistics(JournalKind::Bank, from, to, op, QStringLiteral("银行2"))},
        {"cash by day (2020)", byDayStatistics(JournalKind::Cash, from, to)},
        {"bank by day (2020)", byDayStatistics(JournalKind::Bank, from, to)},
    };
    constexpr int count = int(std::size(cases));
    std::vector<std::vector<double>> program(count), shell(count);
    QStringList statements;
    for (const auto& c : cases)
        statements << script(c.st);
    // Each side runs them all twice in a row and the second time counts.
    connectWarm(e);
    for (int r = 0; r < runs; ++r) {
        for (int pass = 0; pass < 2; ++pass)
            for (int c = 0; c < count; ++c) {
                Dataset ds;
                const double opened = timed([&] { ds.open(cases[c].st.sql, cases[c].st.params); });
                if (pass == 1)
                    program[size_t(c)].push_back(opened);
            }
        const std::vector<double> times = e.shortTimes(statements);
        for (int c = 0; c < count; ++c)
            shell[size_t(c)].push_back(times[size_t(c)]);
    }
    Connection::instance().close();
    for (int c = 0; c < count; ++c)
        report(e, QLatin1String(cases[c].name), program[size_t(c)], shell[size_t(c)]);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(0, std::atoi(argv[1])) : 200000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    try {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RARU.DLL"));
        std::printf("writing a file of %d entries per journal besides the two sets of %d...\n", entries, setEntries);
        writeBooks(file, entries);
        const BenchServer::Cluster cluster(dir.filePath(QStringLiteral("cluster.location")));
        const std::unique_ptr<PgTestDatabase> server = BenchServer::deliveredServer();
        ServerBooks::importFile(file, server->session());
        server->session().run(QStringLiteral("ANALYZE"), {});
        const QString conninfo = server->conninfo();
        StoreFunctions::setCurrentOperator([] { return setUser; });

        const QString psqlSetUp = QStringLiteral("SELECT set_config('zz.operator', '%1', false);\n").arg(setUser);
        const auto psqlTimes = [conninfo, psqlSetUp](const QString& s) { return BenchServer::psqlStatementTimes(conninfo, psqlSetUp, s); };
        const Engine engines[] = {
            {"server", "psql", [conninfo] { Connection::instance().setServer(conninfo); }, psqlTimes,
             [psqlTimes](const QStringList& statements) { return shellRun(psqlTimes, statements.join(QString()), int(statements.size())); }},
            {"file", "sqlite3", [file] { Connection::instance().setDatabasePath(file); },
             [file](const QString& s) { return BenchShell::statementTimes(file, s); },
             [file](const QStringList& statements) {
                 std::vector<double> each;
                 for (const QString& statement : statements)
                     each.push_back(BenchShell::repeatedWallTime(file, statement, 50));
                 return each;
             }},
        };
        for (const Engine& e : engines) {
            for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank})
                saveAndListing(e, kind, runs);
            statistics(e, runs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server_journal: %s\n", e.what());
        return 1;
    }
    return 0;
}
