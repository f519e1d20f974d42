// Journal balance rewrite at scale: save + rewrite, delete + rewrite and the period listing on a
// journal of 1,000,000 rows, each beside the sqlite3 shell doing the same set-based work on a
// copy of the same file. Prints milliseconds (median of several runs) and the ratio.
//   bench_journal [runs] [database file to build once and reuse]
#include "Balances.h"
#include "JournalEntry.h"

#include "BenchShell.h"

#include "AppError.h"
#include "Connection.h"
#include "Dataset.h"
#include "Period.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// periodRange turns this date into the from/to bounds the shell's statements use. Both measured
// sets fall in March 2024.
const QString period = QStringLiteral("2024-03-15");
constexpr int journalRows = 1000000;

// A measured operator and how many entries of the month it holds.
struct SetSize {
    QString user;
    int entries;
};
const SetSize sets[] = {{QStringLiteral("op1k"), 1000}, {QStringLiteral("op10k"), 10000}};

void run(const QString& sql) { Connection::instance().run(sql); }

// Fills both journals: twenty everyday operators over two years and five accounts, plus the two
// measured operators whose month holds exactly the set sizes (and, for the bank, a few entries
// of a second account that the set leaves out).
void populate()
{
    // A bulk fill, not two million entries typed one by one: the journals' log triggers stand
    // aside meanwhile and come back as they were.
    QStringList triggers;
    {
        // Each trigger's CREATE text is kept so the same definitions can be run again after the
        // fill, still inside the transaction.
        Dataset t;
        t.open(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN ('XJRJZ', 'YHRJZ')"));
        for (int i = 0; i < t.rowCount(); ++i) {
            run(QStringLiteral("DROP TRIGGER ") + t.valueAt(i, 0).toString());
            triggers << t.valueAt(i, 1).toString();
        }
    }
    Transaction t;
    // 11,000 entries belong to the two measured sets in each journal. They are subtracted so each
    // journal totals journalRows, for cash 989,000 + 1,000 + 10,000.
    const int measured = 1000 + 10000;
    // Placeholders in braces, so the printf formats of the statements stay as they are.
    auto fill = [](QString sql, const QList<QPair<QString, QString>>& values) {
        for (const auto& [name, value] : values)
            sql.replace(u'{' + name + u'}', value);
        run(sql);
    };
    // For i % 22 below 20, dates span 2023-01 to 2024-12, since (i / 22) % 24 / 12 adds 0 or 1 to
    // the year. For 20 and 21, the operators op1k and op10k, the year is always 2023, so none of
    // their everyday entries reaches March 2024 and their month holds only the set.
    const QString others = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {count} - 1) "
        "INSERT INTO {table} ({date}, PingZhengNo, {summary}, Detail, {category}, JieFang, DaiFang, YuE, JingBR, Fillter{accountCol}) "
        "SELECT CASE WHEN i % 22 < 20 "
        "  THEN printf('%04d-%02d-%02d %02d:%02d:%02d', 2023 + (i / 22) % 24 / 12, (i / 22) % 12 + 1, 1 + (i / 528) % 28, i % 24, i % 60, (i / 7) % 60) "
        "  ELSE printf('2023-%02d-%02d %02d:%02d:%02d', (i / 22) % 12 + 1, 1 + (i / 528) % 28, i % 24, i % 60, (i / 7) % 60) END, "
        "'P' || i, '销售收入', '业务明细', '增加', abs(random()) % 10000000, abs(random()) % 5000000, 0, '张三', "
        "CASE i % 22 WHEN 20 THEN 'op1k' WHEN 21 THEN 'op10k' ELSE 'op' || (i % 22) END{accountValue} FROM n");
    // Day 1 + i × 28 / count keeps every set entry on days 1 to 28 of March 2024, under the
    // operator named in {user}.
    const QString set = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {count} - 1) "
        "INSERT INTO {table} ({date}, PingZhengNo, {summary}, Detail, {category}, JieFang, DaiFang, YuE, JingBR, Fillter{accountCol}) "
        "SELECT printf('2024-03-%02d %02d:%02d:%02d', 1 + i * 28 / {count}, i % 24, i % 60, (i / 3) % 60), "
        "'S' || i, '销售收入', '业务明细', '增加', abs(random()) % 10000000, abs(random()) % 5000000, 0, '李四', '{user}'{accountValue} FROM n");
    // Cash leaves both account placeholders empty. Bank names its account column here but gets
    // {accountValue} in each fill, since it differs between the everyday rows and the two accounts
    // of a set.
    const QList<QPair<QString, QString>> cash{{QStringLiteral("table"), QStringLiteral("XJRJZ")},
                                              {QStringLiteral("date"), QStringLiteral("YeWuRQ")},
                                              {QStringLiteral("summary"), QStringLiteral("ZhanYao")},
                                              {QStringLiteral("category"), QStringLiteral("ZhanYaoType")},
                                              {QStringLiteral("accountCol"), QString()},
                                              {QStringLiteral("accountValue"), QString()}};
    const QList<QPair<QString, QString>> bank{{QStringLiteral("table"), QStringLiteral("YHRJZ")},
                                              {QStringLiteral("date"), QStringLiteral("yewuRQ")},
                                              {QStringLiteral("summary"), QStringLiteral("Zhanyao")},
                                              {QStringLiteral("category"), QStringLiteral("Shuxing")},
                                              {QStringLiteral("accountCol"), QStringLiteral(", KaiHuBank")}};
    // base is taken by value, so each call extends a copy and the cash and bank lists stay as
    // defined.
    auto with = [](QList<QPair<QString, QString>> base, const QList<QPair<QString, QString>>& more) {
        base += more;
        return base;
    };
    const QString count = QStringLiteral("count"), user = QStringLiteral("user"), account = QStringLiteral("accountValue");
    fill(others, with(cash, {{count, QString::number(journalRows - measured)}}));
    for (const SetSize& s : sets)
        fill(set, with(cash, {{count, QString::number(s.entries)}, {user, s.user}}));
    // The bank's measured operators also get 500 entries each on ACC1 in the same month, which the
    // set on ACC0 leaves out. 2 × 500 comes off the everyday count, so the bank totals 988,000 +
    // 11,000 + 1,000 = 1,000,000.
    const int extra = 500;
    fill(others, with(bank, {{count, QString::number(journalRows - measured - 2 * extra)},
                             {account, QStringLiteral(", 'ACC' || (i % 5)")}}));
    for (const SetSize& s : sets) {
        fill(set, with(bank, {{count, QString::number(s.entries)}, {user, s.user}, {account, QStringLiteral(", 'ACC0'")}}));
        fill(set, with(bank, {{count, QString::number(extra)}, {user, s.user}, {account, QStringLiteral(", 'ACC1'")}}));
    }
    // The triggers are created again before the commit, so the journals keep them after the fill.
    for (const QString& trigger : triggers)
        run(trigger);
    t.commit();
    // ANALYZE runs after the commit, so the planner sees the filled journals.
    run(QStringLiteral("ANALYZE"));
}

struct Times {
    std::vector<double> listing, save, remove;
};

// The program: the window's period listing, then a new entry saved through the entry dialog's
// path, then that entry deleted through the window's path.
Times programRuns(JournalKind kind, const QString& user, int runs)
{
    const JournalDesign& d = designOf(kind);
    Times t;
    // One dataset serves all runs. Each listing reopens it, and the save and delete act on its
    // current row.
    Dataset list;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        Journals::OpenPeriodListing(list, kind, period, user);
        t.listing.push_back(clock.nsecsElapsed() / 1e6);

        // Filling in the new entry is not timed; only SaveEntry below is.
        list.append();
        list.setValue(d.summaryField, QStringLiteral("销售收入"));
        list.setValue(d.categoryField, QStringLiteral("增加"));
        list.setValue(JournalField::debit, qlonglong(1234500));
        // Stamped 2024-03-31 23:59:59, later than every set entry (days 1 to 28). This is the same
        // moment the shell's insert writes as a literal.
        Journals::stampEntry(list, kind, user, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), QStringLiteral("ACC0"));
        clock.start();
        // Cash saves with an empty account, bank with ACC0, the set's account.
        Journals::SaveEntry(list, kind, period, user, d.isBank() ? QStringLiteral("ACC0") : QString());
        t.save.push_back(clock.nsecsElapsed() / 1e6);

        // The saved entry is the set's latest, so the list stands on it.
        clock.start();
        Journals::DeleteEntry(list, kind, period, user);
        t.remove.push_back(clock.nsecsElapsed() / 1e6);
    }
    return t;
}

// The same work as one sqlite3 shell session per run, timed by the shell itself per statement.
Times shellRuns(const QString& file, JournalKind kind, const QString& user, int runs)
{
    const JournalDesign& d = designOf(kind);
    const PeriodRange range = periodRange(period);
    const bool bank = d.isBank();
    // The listing covers all of the operator's entries in the period. For the bank, the set
    // listing and the rewrite are narrowed to ACC0, leaving the ACC1 entries out.
    const QString members = QStringLiteral("Fillter='%1' AND %2>='%3' AND %2<'%4'").arg(user, d.dateField, range.from, range.to);
    const QString setMembers = members + (bank ? QStringLiteral(" AND KaiHuBank='ACC0'") : QString());
    const QString order = Journals::setOrder(kind);
    const QString listing = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3;\n").arg(d.table, members, order);
    const QString setListing = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3;\n").arg(d.table, setMembers, order);
    // Computes the running balance over the set as a window sum of debit minus credit in setOrder,
    // and writes it back to YuE by autoID through UPDATE … FROM.
    const QString rewrite = QStringLiteral(
        "UPDATE %1 SET YuE = s.balance FROM (SELECT autoID AS id, sum(coalesce(JieFang, 0) - coalesce(DaiFang, 0)) "
        "OVER (ORDER BY %3 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS balance FROM %1 WHERE %2) AS s "
        "WHERE %1.autoID = s.id;\n")
                                .arg(d.table, setMembers, order);
    // Same date, summary, category, debit, operator and, for the bank, account as the program's
    // new entry.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, JieFang, Fillter%5) VALUES "
                                          "('2024-03-31 23:59:59', '销售收入', '增加', 1234500, '%6'%7);\n")
                               .arg(d.table, d.dateField, d.summaryField, d.categoryField,
                                    bank ? QStringLiteral(", KaiHuBank") : QString(), user,
                                    bank ? QStringLiteral(", 'ACC0'") : QString());
    // The warm-up statement comes first, so opening the file falls outside the measured
    // statements.
    QString script = QStringLiteral("SELECT count(*) FROM sqlite_master;\n");
    for (int r = 0; r < runs; ++r) {
        script += listing;
        script += QStringLiteral("BEGIN;\n") + insert + rewrite + QStringLiteral("COMMIT;\n") + setListing;
        // last_insert_rowid() is the entry inserted earlier in this run of the same session, so
        // each delete removes exactly that entry.
        script += QStringLiteral("BEGIN;\nDELETE FROM %1 WHERE autoID = last_insert_rowid();\n").arg(d.table) + rewrite
                  + QStringLiteral("COMMIT;\n") + setListing;
    }
    const std::vector<double> each = BenchShell::statementTimes(file, script);
    // Statement times in script order: the warm-up, then per run 1 listing, 5 for the save, 5 for the delete.
    Times t;
    // Each run contributes 11 timings, so with runs = 7 the shell must print 78.
    if (each.size() != size_t(1 + runs * 11))
        throw AppError(QStringLiteral("unexpected sqlite3 output: %1 statement times").arg(each.size()));
    for (int r = 0; r < runs; ++r) {
        const double* s = each.data() + 1 + r * 11;
        t.listing.push_back(s[0]);
        // The save sums BEGIN, INSERT, the rewrite, COMMIT and the set listing that follows. The
        // delete sums the same five with DELETE in place of INSERT.
        t.save.push_back(s[1] + s[2] + s[3] + s[4] + s[5]);
        t.remove.push_back(s[6] + s[7] + s[8] + s[9] + s[10]);
    }
    return t;
}

void report(const char* what, const char* kind, int entries, double program, double shell)
{
    // A ratio above 1 means the program was slower. A shell time of 0 prints 0.
    std::printf("%-16s %-4s %6d entries   program %8.2f ms   sqlite3 %8.2f ms   ratio %5.2f\n", what, kind, entries,
                program, shell, shell > 0 ? program / shell : 0.0);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 7 runs. A count that atoi reads as 0 or less still gives one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("RARU.DLL"));
    const QString copy = dir.filePath(QStringLiteral("shell.DLL"));
    try {
        BenchShell::openBuiltOnce(file, [] {
            populate();
            return QStringLiteral("two journals of %1 rows each").arg(journalRows);
        });
        // Closed before copying, so the copy is taken from a file the program's connection does
        // not hold open. It is then reopened on the original.
        Connection::instance().close();
        if (!QFile::copy(file, copy))
            throw AppError(QStringLiteral("cannot copy the database"));
        Connection::instance().setDatabasePath(file);
        // For each journal and set, all program runs finish before the shell session starts on its
        // own copy.
        for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank}) {
            const char* name = kind == JournalKind::Cash ? "cash" : "bank";
            for (const SetSize& s : sets) {
                // Each program run saves one entry and then deletes it, so every run lists the
                // same set of entries.
                const Times prog = programRuns(kind, s.user, runs);
                const Times shell = shellRuns(copy, kind, s.user, runs);
                report("period listing", name, s.entries, BenchShell::median(prog.listing), BenchShell::median(shell.listing));
                report("save + rewrite", name, s.entries, BenchShell::median(prog.save), BenchShell::median(shell.save));
                report("delete + rewrite", name, s.entries, BenchShell::median(prog.remove), BenchShell::median(shell.remove));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_journal: %s\n", e.what());
        return 1;
    }
    return 0;
}
