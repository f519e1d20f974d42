/*
 * Copies whole tables between an SQLite file session and a PostgreSQL server session, in either
 * direction. fileToServer counts the file's rows, sets the server's triggers aside, empties each
 * server table and streams the file's rows to it as COPY text, then runs keys_follow_counters().
 * serverToFile reads inside one read-only REPEATABLE READ server transaction: it counts, runs
 * atTheMoment, then sets the file's triggers aside, empties each file table and inserts the
 * server's rows through one repeated prepared insert. Both directions take each table's column
 * list from the file. One Reporter per copy counts rows over all its tables.
 */
#include "BooksCopy.h"

#include "AppError.h"
#include "PgSession.h"
#include "RowScan.h"
#include "SqliteSession.h"

#include <numeric>

namespace {
// Rows between two reports to the progress receiver (and between two hand-overs to the server).
constexpr qint64 rowsPerReport = 10000;

// Counts the rows of one whole copy over all its tables and reports progress at the start, at
// every rowsPerReport rows and once more when the caller calls report() at the end.
class Reporter {
public:
    Reporter(const Progress& progress, qint64 total) : progress_(progress), total_(total) { report(); }
    // One more row; true when a report (and a hand-over) is due.
    bool step()
    {
        // Every row counts, so on a multi-table copy the 10000th, 20000th… row is counted over all
        // tables together, not per table.
        ++done_;
        if (done_ % rowsPerReport != 0)
            return false;
        report();
        return true;
    }
    void report() const
    {
        // An empty Progress is never called.
        if (progress_)
            progress_(done_, total_);
    }

private:
    // Only a reference: the Progress must outlive the Reporter, as the callers' own parameters do.
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

// Starting from qint64(0) keeps the sum in 64 bits; an empty list gives 0.
qint64 sum(const QList<qint64>& counts) { return std::accumulate(counts.begin(), counts.end(), qint64(0)); }

// A value in the server's COPY text format.
void appendCopyValue(QByteArray& line, const RawRow& row, int column)
{
    // \N is COPY's null marker; an empty but non-null text writes nothing between its tabs and
    // arrives as an empty string.
    if (row.isNull(column)) {
        line += "\\N";
        return;
    }
    // The bytes between two that need an escape go over whole.
    const QByteArrayView text = row.text(column);
    // Start of the bytes not yet appended. For a\tb: at i = 1 "a" is appended, then the two
    // characters \t, plain becomes 2, and the final slice adds "b".
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
        case '\\': escaped = "\\\\"; break;
        case '\t': escaped = "\\t"; break;
        case '\n': escaped = "\\n"; break;
        case '\r': escaped = "\\r"; break;
        // Ordinary bytes leave `plain` in place and go over later in one slice.
        default: continue;
        }
        line.append(text.sliced(plain, i - plain));
        line += escaped;
        plain = i + 1;
    }
    line.append(text.sliced(plain));
}

// Naming the columns makes the rows come in the same order as the COPY or INSERT column list,
// whatever order the source table keeps.
QString selectAll(const QStringList& columns, const QString& table)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table);
}

// Throws AppError when the session is not a server session.
PgSession& onServer(Session& session)
{
    auto* server = dynamic_cast<PgSession*>(&session);
    if (!server)
        throw AppError(QStringLiteral("没有连接数据库服务器"));
    return *server;
}

// Throws AppError when the session is not a file session.
SqliteSession& onFile(Session& session)
{
    auto* file = dynamic_cast<SqliteSession*>(&session);
    if (!file)
        throw AppError(QStringLiteral("没有打开数据文件"));
    return *file;
}

void copyIntoFile(PgSession& server, SqliteSession& file, const QStringList& tables, const QList<qint64>& counts, const Progress& progress);
void copyRowsIntoFile(PgSession& server, SqliteSession& file, const QStringList& tables, Reporter& reporter);
void copyIntoServer(Session& file, PgSession& server, const QStringList& tables, Reporter& reporter);

// Which of `columns` the server keeps as integers.
QList<bool> wholeNumberColumns(PgSession& server, const QString& table, const QStringList& columns)
{
    QStringList integers;
    // to_regclass gives NULL for an unknown table, so no rows come back and every column counts as
    // not whole.
    for (const auto& row : server.rows(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum > 0 "
                                                      "AND NOT attisdropped AND atttypid IN ('bigint'::regtype, 'integer'::regtype, 'smallint'::regtype)"),
                                       {table})
                              .rows)
        integers << row[0].toString();
    QList<bool> out;
    for (const QString& c : columns)
        out << integers.contains(c, Qt::CaseInsensitive);
    return out;
}
} // namespace

// The counts follow the order of `tables`; this works on either kind of session.
QList<qint64> BooksCopy::rowCounts(Session& session, const QStringList& tables)
{
    QList<qint64> out;
    for (const QString& t : tables)
        out << session.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t), {}).toLongLong();
    return out;
}

// Returns at the first mismatch, so only the first differing table is named. value(i) gives 0 past
// a list's end.
QString BooksCopy::countDifference(const QStringList& tables, const QList<qint64>& expected, const QList<qint64>& actual)
{
    for (int i = 0; i < tables.size(); ++i)
        if (expected.value(i) != actual.value(i))
            return QStringLiteral("数据表 %1 应有 %2 行，实有 %3 行").arg(tables[i]).arg(expected.value(i)).arg(actual.value(i));
    return {};
}

void BooksCopy::fileToServer(Session& file, Session& serverSession, const QStringList& tables, const Progress& progress)
{
    PgSession& server = onServer(serverSession);
    Reporter reporter(progress, sum(rowCounts(file, tables)));
    // The whole copy runs while the triggers are set aside; the rows are counted beforehand so the
    // progress total is known.
    server.withTriggersAside(tables, {}, [&] { copyIntoServer(file, server, tables, reporter); });
    // The copied keys and counters passed by the triggers that move the server's key sequences on.
    server.run(QStringLiteral("SELECT keys_follow_counters()"), {});
    // A final report, so the receiver hears the full count even when it is not a multiple of
    // 10000.
    reporter.report();
}

namespace {
void copyIntoServer(Session& file, PgSession& server, const QStringList& tables, Reporter& reporter)
{
    for (const QString& table : tables) {
        // The file decides the columns; a table the file lacks stops the copy with an error.
        const QStringList columns = file.columnNames(table);
        if (columns.isEmpty())
            throw AppError(QStringLiteral("数据文件缺少数据表 %1").arg(table));
        // Emptied first so the file's rows replace the server's instead of adding to them.
        server.run(QStringLiteral("DELETE FROM %1").arg(table), {});
        server.copyIn(table, columns, [&](const PgSession::CopySink& send) {
            // Rows gather here and go to the server at each report, at most rowsPerReport rows at
            // a time.
            QByteArray lines;
            file.scan(selectAll(columns, table), {}, [&](const RawRow& row) {
                for (int c = 0; c < row.columnCount(); ++c) {
                    if (c > 0)
                        lines += '\t';
                    appendCopyValue(lines, row, c);
                }
                lines += '\n';
                if (reporter.step()) {
                    send(lines);
                    lines.clear();
                }
                return true;
            });
            // Sends whatever the last rows left over, possibly nothing.
            send(lines);
        });
    }
}
} // namespace

QList<qint64> BooksCopy::serverToFile(Session& serverSession, Session& file, const QStringList& tables, const Progress& progress,
                                      const std::function<void(Session& server)>& atTheMoment)
{
    PgSession& server = onServer(serverSession);
    // One snapshot: the counts, atTheMoment's measures and the rows read all see the same moment,
    // while other writers go on.
    server.run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {});
    try {
        const QList<qint64> counts = rowCounts(server, tables);
        if (atTheMoment)
            atTheMoment(server);
        copyIntoFile(server, onFile(file), tables, counts, progress);
        server.run(QStringLiteral("COMMIT"), {});
        return counts;
    } catch (...) {
        try {
            // A ROLLBACK that fails with AppError is swallowed so it cannot hide the original
            // error.
            server.run(QStringLiteral("ROLLBACK"), {});
        } catch (const AppError&) {
            // A lost connection ended the transaction already.
        }
        throw;
    }
}

namespace {
void copyIntoFile(PgSession& server, SqliteSession& file, const QStringList& tables, const QList<qint64>& counts, const Progress& progress)
{
    // The total is the server's counts from the snapshot, the same rows that will be read.
    Reporter reporter(progress, sum(counts));
    file.withTriggersAside(tables, {}, [&] { copyRowsIntoFile(server, file, tables, reporter); });
    reporter.report();
}

void copyRowsIntoFile(PgSession& server, SqliteSession& file, const QStringList& tables, Reporter& reporter)
{
    for (const QString& table : tables) {
        const QStringList columns = file.columnNames(table);
        if (columns.isEmpty())
            throw AppError(QStringLiteral("数据文件缺少数据表 %1").arg(table));
        // Emptied first so the server's rows replace the file's.
        file.run(QStringLiteral("DELETE FROM %1").arg(table), {});
        // One ? per column, e.g. three columns give "?, ?, ?".
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // Numbers go as numbers: a column without a declared type (sqlite_sequence's) keeps a
        // value as it is bound.
        const QList<bool> whole = wholeNumberColumns(server, table, columns);
        // One insert prepared for all the table's rows.
        file.runRepeatedly(insert, [&](const SqliteSession::RunWith& insertRow) {
            // Reused for every row and cleared before each.
            QVariantList values;
            server.scan(selectAll(columns, table), {}, [&](const RawRow& row) {
                values.clear();
                for (int c = 0; c < row.columnCount(); ++c) {
                    // A null becomes an invalid QVariant, bound as NULL.
                    if (row.isNull(c))
                        values << QVariant();
                    else if (whole[c])
                        values << QVariant(row.text(c).toLongLong());
                    else
                        values << QVariant(QString::fromUtf8(row.text(c)));
                }
                insertRow(values);
                // The result is ignored: inserts go one by one, so there is nothing to hand over,
                // only progress to report.
                reporter.step();
                return true;
            });
        });
    }
}
} // namespace
