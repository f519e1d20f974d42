// Month closing at scale: closing (and reopening) a month of 10,000 entries in 100 balance sets
// inside journals of 1,000,000 entries each, beside the sqlite3 shell running the same
// set-based statements on a copy of the same file. Prints milliseconds (median) and the ratio.
//   bench_closing [runs] [database file to build once and reuse]
#include "MonthClosing.h"

#include "BenchShell.h"

#include "AppError.h"
#include "ClosedMonths.h"
#include "Connection.h"
#include "Database.h"
#include "Upgrades.h"
#include "Dataset.h"
#include "Tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <cstdio>
#include <vector>

namespace {
// Rows per journal in all: 994,500 entries in the closed months, 5,000 in March and 500 in April,
// so each journal holds exactly this many.
constexpr int journalRows = 1000000;
// The month that both the program and the shell script close and reopen. `next` is the month after
// it, and both sides rewrite its entries after closing and again after reopening.
const QString month = QStringLiteral("2024-03");
const QString next = QStringLiteral("2024-04");
// The closing stamp handed to closeMonth. The shell script writes the same moment and the user
// 'admin' as literals into JieZhangYue.
const QDateTime closedAt(QDate(2024, 4, 1), QTime(18, 0));

// Runs one statement on the program's connection with no bound values.
void run(const QString& sql) { Connection::instance().run(sql); }

// Each journal: entries over 2022-01 to 2024-02 (closed), 5,000 entries of March in 50 sets
// (cash: 50 operators; bank: 10 operators on 5 accounts) and 500 entries of April in the same sets.
void populate()
{
    // The whole fill is one transaction, committed only after the closed months and the fiscal
    // month are set. ANALYZE runs after the commit.
    Transaction t;
    struct Journal {
        QString table, date, summary, category, accountCol, account;
    };
    // Cash and bank differ in column names and in the bank's account column. The cash row leaves
    // accountCol and account empty, so those placeholders vanish from its statements, and the
    // empty account is also what marks it as cash below.
    const Journal journals[] = {
        {QStringLiteral("XJRJZ"), QStringLiteral("YeWuRQ"), QStringLiteral("ZhanYao"), QStringLiteral("ZhanYaoType"), QString(), QString()},
        {QStringLiteral("YHRJZ"), QStringLiteral("yewuRQ"), QStringLiteral("Zhanyao"), QStringLiteral("Shuxing"),
         QStringLiteral(", KaiHuBank"), QStringLiteral(", 'ACC' || (i % 5)")},
    };
    const int inMonth = 5000, inNext = 500;
    // Placeholders in braces, so the printf formats of the statements stay as they are.
    const auto fill = [](QString sql, const QList<QPair<QString, QString>>& values) {
        // Each {name} is replaced everywhere in the text, in list order. A placeholder missing
        // from the list stays in the SQL as written.
        for (const auto& [name, value] : values)
            sql.replace(u'{' + name + u'}', value);
        run(sql);
    };
    // The recursive CTE yields i = 0 up to count − 1, one row each, so each fill inserts exactly
    // count entries. Debit and credit come from random(), and YuE starts at 0.
    const QString insert = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {count} - 1) "
        "INSERT INTO {table} ({date}, PingZhengNo, {summary}, Detail, {category}, JieFang, DaiFang, YuE, JingBR, Fillter{accountCol}) "
        "SELECT {when}, 'P' || i, '销售收入', '业务明细', '增加', abs(random()) % 10000000, abs(random()) % 5000000, 0, '张三', "
        "{operator}{account} FROM n");
    // Cycles i through 26 months. For example, i % 26 = 25 gives year 2022 + 25 / 12 = 2024 and
    // month 25 % 12 + 1 = 2, so dates run from 2022-01 to 2024-02. The day stays within 1 to 28,
    // which is valid in every month.
    const QString earlier = QStringLiteral("printf('%04d-%02d-%02d %02d:%02d:%02d', 2022 + (i % 26) / 12, (i % 26) % 12 + 1, "
                                           "1 + (i / 26) % 28, i % 24, i % 60, (i / 7) % 60)");
    // Spreads count entries over days 1 to 28 of {month}. With count 5,000, i = 0 gives day 1 and
    // i = 4,999 gives 1 + 139,972 / 5,000 = 28.
    const QString within = QStringLiteral("printf('{month}-%02d %02d:%02d:%02d', 1 + i * 28 / {count}, i % 24, i % 60, (i / 3) % 60)");
    for (const Journal& j : journals) {
        const bool bank = !j.account.isEmpty();
        // Operators and accounts both follow i % 50. Cash gives op0 to op49. Bank gives op(i / 5 %
        // 10) on account ACC(i % 5), which is 50 distinct pairs, so each journal has 50 sets and
        // the two together have the 100 sets named in the report.
        const QList<QPair<QString, QString>> names{
            {QStringLiteral("table"), j.table}, {QStringLiteral("date"), j.date}, {QStringLiteral("summary"), j.summary},
            {QStringLiteral("category"), j.category}, {QStringLiteral("accountCol"), j.accountCol}, {QStringLiteral("account"), j.account},
            {QStringLiteral("operator"), bank ? QStringLiteral("'op' || (i / 5 % 10)") : QStringLiteral("'op' || (i % 50)")}};
        const QString count = QStringLiteral("count"), m = QStringLiteral("month");
        // Every {when} is filled before {count}, so the month's own count reaches it too.
        fill(QString(insert).replace(QStringLiteral("{when}"), earlier), names + QList<QPair<QString, QString>>{{count, QString::number(journalRows - inMonth - inNext)}});
        fill(QString(insert).replace(QStringLiteral("{when}"), within), names + QList<QPair<QString, QString>>{{m, month}, {count, QString::number(inMonth)}});
        fill(QString(insert).replace(QStringLiteral("{when}"), within), names + QList<QPair<QString, QString>>{{m, next}, {count, QString::number(inNext)}});
    }
    // The months before were closed in their time.
    run(QStringLiteral("WITH RECURSIVE m(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM m WHERE k < 25) INSERT INTO ") + Table::closedMonths
        + u'(' + ClosedMonthField::month + QStringLiteral(") SELECT printf('%04d-%02d', 2022 + k / 12, k % 12 + 1) FROM m"));
    // Called inside the fill's transaction, after the closed months are written.
    ClosedMonths::rewriteRefusals();
    // Puts the fiscal month in March. The closing script moves it to the first of April, and the
    // reopening script moves it back to the first of March.
    run(QStringLiteral("UPDATE FinscalYearMonth SET YearMonth = '2024-03-15 09:00:00'"));
    t.commit();
    run(QStringLiteral("ANALYZE"));
}

// Integers go in bare. Anything else is quoted with each ' doubled, so O'Brien becomes 'O''Brien'.
QString literal(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toString();
    QString t = v.toString();
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A statement with its values written in, for the shell.
QString inlined(const Connection::Statement& st)
{
    QString out;
    int p = 0;
    // Every ? takes the next value in order, including a ? inside quoted text.
    for (const QChar c : st.sql)
        out += c == u'?' ? literal(st.params.value(p++)) : QString(c);
    // Each statement ends in its own ;\n, so the shell times it as one statement.
    return out + QStringLiteral(";\n");
}

// The closing and the reopening as the shell runs them: the same statements, set-based.
QStringList closingScript()
{
    // Each list element must be exactly one statement, because shellRuns expects one timing per
    // element: 12 for the closing and 10 for the reopening.
    QStringList s{QStringLiteral("BEGIN;\n")};
    // The month's balances are rewritten first, before its row goes into JieZhangYue.
    for (JournalKind k : {JournalKind::Cash, JournalKind::Bank})
        s << inlined(MonthClosing::monthRewrite(k, month));
    s << QStringLiteral("INSERT INTO JieZhangYue VALUES ('%1', '2024-04-01 18:00:00', 'admin');\n").arg(month);
    // The insert trigger is dropped and created again with the same text in both scripts, so every
    // run rebuilds it the same way.
    s << QStringLiteral("DROP TRIGGER JieZhangTiShi_insert;\n");
    s << QStringLiteral("CREATE TRIGGER JieZhangTiShi_insert INSTEAD OF INSERT ON JieZhangTiShi BEGIN SELECT RAISE(ABORT, '该月已结账，不能修改'); END;\n");
    // In each journal, carryEntries runs before the rewrite of next month.
    for (JournalKind k : {JournalKind::Cash, JournalKind::Bank})
        s << inlined(MonthClosing::carryEntries(k, month)) << inlined(MonthClosing::monthRewrite(k, next));
    s << QStringLiteral("UPDATE FinscalYearMonth SET YearMonth = '%1-01 00:00:00';\n").arg(next) << QStringLiteral("COMMIT;\n");
    return s;
}

QStringList reopeningScript()
{
    // Reopening removes the month's JieZhangYue row and rebuilds the same trigger as the closing
    // does.
    QStringList s{QStringLiteral("BEGIN;\n"), QStringLiteral("DELETE FROM JieZhangYue WHERE YueFen = '%1';\n").arg(month),
                  QStringLiteral("DROP TRIGGER JieZhangTiShi_insert;\n"),
                  QStringLiteral("CREATE TRIGGER JieZhangTiShi_insert INSTEAD OF INSERT ON JieZhangTiShi BEGIN SELECT RAISE(ABORT, '该月已结账，不能修改'); END;\n")};
    for (JournalKind k : {JournalKind::Cash, JournalKind::Bank})
        s << QStringLiteral("DELETE FROM %1 WHERE JieZhuanYue = '%2';\n").arg(designOf(k).table, month)
          << inlined(MonthClosing::monthRewrite(k, next));
    // The fiscal month returns to the first of the reopened month.
    s << QStringLiteral("UPDATE FinscalYearMonth SET YearMonth = '%1-01 00:00:00';\n").arg(month) << QStringLiteral("COMMIT;\n");
    return s;
}

struct Times {
    std::vector<double> close, reopen;
};

// Each run closes the month and then reopens it, so every run starts on an open month.
// nsecsElapsed / 1e6 keeps fractions of a millisecond.
Times programRuns(int runs)
{
    Times t;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        MonthClosing::closeMonth(month, QStringLiteral("admin"), closedAt);
        t.close.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        MonthClosing::reopenMonth(month);
        t.reopen.push_back(clock.nsecsElapsed() / 1e6);
    }
    return t;
}

// One sqlite3 shell session, timed by the shell itself per statement.
Times shellRuns(const QString& file, int runs)
{
    // The warm-up SELECT comes first so that opening the file and reading the schema fall outside
    // the timed statements. Its timing, at index 0, is skipped.
    const QStringList close = closingScript(), reopen = reopeningScript();
    QString script = QStringLiteral("SELECT count(*) FROM sqlite_master;\n");
    for (int r = 0; r < runs; ++r)
        script += close.join(QString()) + reopen.join(QString());
    const std::vector<double> each = BenchShell::statementTimes(file, script);
    const size_t perRun = size_t(close.size() + reopen.size());
    // One timing per statement is expected, for example 1 + 22 = 23 when runs = 1. Any other count
    // means the shell printed more or fewer Run Time lines than the script has elements.
    if (each.size() != 1 + runs * perRun)
        throw AppError(QStringLiteral("unexpected sqlite3 output: %1 statement times").arg(each.size()));
    Times t;
    for (int r = 0; r < runs; ++r) {
        // Run r's timings start after the warm-up, at 1 + r × perRun. The first close.size() of
        // them belong to the closing, the rest to the reopening.
        const double* s = each.data() + 1 + r * perRun;
        t.close.push_back(std::accumulate(s, s + close.size(), 0.0));
        t.reopen.push_back(std::accumulate(s + close.size(), s + perRun, 0.0));
    }
    return t;
}

void report(const char* what, double program, double shell)
{
    // A ratio above 1 means the program took longer. A shell time of 0 prints a ratio of 0.
    std::printf("%-28s program %9.2f ms   sqlite3 %9.2f ms   ratio %5.2f\n", what, program, shell, shell > 0 ? program / shell : 0.0);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 5 runs. A count that atoi reads as 0 or less still gives one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    // Without a file argument, the database lives in the temporary directory and is built anew on
    // each start.
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("RARU.DLL"));
    // The shell's copy always goes in the fresh temporary directory, so QFile::copy never finds a
    // file already in its way.
    const QString copy = dir.filePath(QStringLiteral("shell.DLL"));
    try {
        BenchShell::openBuiltOnce(file, [] {
            populate();
            return QStringLiteral("two journals of %1 rows each").arg(journalRows);
        });
        // The program's connection is closed before copying, so the copy is taken from a file it
        // does not hold open.
        Connection::instance().close();
        if (!QFile::copy(file, copy))
            throw AppError(QStringLiteral("cannot copy the database"));
        Connection::instance().setDatabasePath(file);
        // Runs on the program's file only, after the copy has been taken.
        Database::upgradeOnOpen(Connection::instance());
        // Interleaved, so both meet the same state of the machine.
        Times prog, shell;
        // Each round runs one program cycle and one shell session of one cycle, so both files go
        // through the same number of closings and reopenings.
        for (int r = 0; r < runs; ++r) {
            const Times p = programRuns(1), s = shellRuns(copy, 1);
            prog.close.push_back(p.close[0]);
            prog.reopen.push_back(p.reopen[0]);
            shell.close.push_back(s.close[0]);
            shell.reopen.push_back(s.reopen[0]);
        }
        // BenchShell::median takes the upper middle value when the count is even.
        report("close 10,000 in 100 sets", BenchShell::median(prog.close), BenchShell::median(shell.close));
        report("reopen", BenchShell::median(prog.reopen), BenchShell::median(shell.reopen));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_closing: %s\n", e.what());
        return 1;
    }
    return 0;
}
