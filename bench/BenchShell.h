#pragma once
// What the benchmarks share to do the same work through the sqlite3 shell beside the program:
// the shell set up as the program's connection is, its timings, statements with their values.
#include "AppError.h"
#include "Connection.h"
#include "Database.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace BenchShell {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The shell as the program's connection is: the same journal mode and syncing, and the two
// functions the store's triggers call, loaded from the module built beside the benchmarks.
inline QString setUp()
{
    return QStringLiteral(".load " ZZ_LOG_EXTENSION " sqlite3_extension_init\nPRAGMA journal_mode=DELETE;\nPRAGMA synchronous=FULL;\n");
}

// Leaves the program's connection on the benchmark's database `file`, made first by `fill` on
// that connection (which says what it built) unless it exists: a file kept from an earlier run
// is reused as it is.
inline void openBuiltOnce(const QString& file, const std::function<QString()>& fill)
{
    if (!QFileInfo::exists(file)) {
        Database::createEmpty(file);
        Connection::instance().setDatabasePath(file);
        QElapsedTimer clock;
        clock.start();
        const QString built = fill();
        std::printf("%s, built in %.1f s\n", qPrintable(built), clock.elapsed() / 1000.0);
    }
    Connection::instance().setDatabasePath(file);
}

// Runs `script` through a sqlite3 shell on `file`; its standard output. A failure raises AppError.
inline QString output(QProcess& p, const QStringList& args, const QString& script)
{
    p.start(QStringLiteral("sqlite3"), args);
    if (!p.waitForStarted())
        throw AppError(QStringLiteral("sqlite3 shell not found"));
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0 || !err.isEmpty())
        throw AppError(QStringLiteral("sqlite3: ") + err);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Milliseconds from starting the shell on `file` to its end, running `script` with its output
// discarded: start, open, run, as a user of the shell waits for it.
inline double wallTime(const QString& file, const QString& script)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    output(p, {QStringLiteral("-batch"), file}, setUp() + script);
    return clock.nsecsElapsed() / 1e6;
}

// The shell's milliseconds for one run of `statement` where its own timer (whole milliseconds) is
// too coarse: the wall time of a shell running it `repeats` times less that of a shell running
// nothing, divided by `repeats`.
inline double repeatedWallTime(const QString& file, const QString& statement, int repeats)
{
    const double idle = wallTime(file, QString());
    const double busy = wallTime(file, statement.repeated(repeats));
    return std::max(0.0, (busy - idle) / repeats);
}

// The shell's own milliseconds for each statement of `script`, in order (".timer on", output
// discarded).
inline std::vector<double> statementTimes(const QString& file, const QString& script)
{
    QProcess p;
    const QString out = output(p, {file}, setUp() + QStringLiteral(".output /dev/null\n.timer on\n") + script);
    std::vector<double> each;
    const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+)"));
    for (auto it = re.globalMatch(out); it.hasNext();)
        each.push_back(it.next().captured(1).toDouble() * 1000);
    return each;
}

inline bool isInteger(const QVariant& v) { return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int; }

// A value as an SQL literal, as both engines read it.
inline QString literal(const QVariant& v)
{
    if (isInteger(v))
        return QString::number(v.toLongLong());
    QString t = v.toString();
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// A value as the argument of ".parameter set".
inline QString parameter(const QVariant& v) { return isInteger(v) ? literal(v) : u'"' + literal(v) + u'"'; }

// A statement with its values written in as literals, as a user of a shell types it: each `?`
// outside quoted text takes the next value.
inline QString withLiterals(const Connection::Statement& st)
{
    QString out;
    bool quoted = false;
    int next = 0;
    for (const QChar c : st.sql) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted)
            out += literal(st.params.value(next++));
        else
            out += c;
    }
    if (next != st.params.size())
        throw AppError(QStringLiteral("%1 values for %2 marks: %3").arg(st.params.size()).arg(next).arg(st.sql.left(80)));
    return out;
}

// A statement with its values bound as the shell binds them.
inline QString bound(const Connection::Statement& st)
{
    QString script = QStringLiteral(".parameter clear\n");
    for (int i = 0; i < st.params.size(); ++i)
        script += QStringLiteral(".parameter set ?%1 %2\n").arg(i + 1).arg(parameter(st.params[i]));
    return script + st.sql + QStringLiteral(";\n");
}

} // namespace BenchShell
