// The books between a file and a server: "导入本机数据" of a RARU.DLL holding 1,000,000 journal
// entries (and the log rows the store wrote for them) into a new server database, and "备份" of
// that server back into a file, beside the same rows moved table by table by the shells
// (sqlite3 -csv piped into psql's \copy, and psql's \copy TO STDOUT piped into sqlite3's
// .import), as ratios. It starts a PostgreSQL cluster of its own (tests/support/pg_test_cluster.sh).
//   bench_server_copy [entries]

#include "BenchServer.h"

#include "AppError.h"
#include "BooksContent.h"
#include "Connection.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "OtherProgram.h"
#include "ServerBooks.h"
#include "StoreFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// A delivered file with `entries` cash entries in balance sets of ten operators' months, their
// balances as the running-sum rule has them, and the log rows the store writes for them.
void writeFile(const QString& path, int entries)
{
    Database::createDelivered(path);
    StoreFunctions::setCurrentOperator([] { return Database::deliveredOperator; });
    DatabaseFile(path).change([entries](Session& file) {
        file.run(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                     "e AS (SELECT i, 'op' || (i % 10) AS op, date('2020-01-01', '+' || (i % 1500) || ' days') || ' 09:00:00' AS d, "
                     "(i % 997) * 100 AS debit, (i % 13) * 50 AS credit FROM n) "
                     "INSERT INTO XJRJZ (autoID, YeWuRQ, PingZhengNo, ZhanYao, Detail, JieFang, DaiFang, YuE, Fillter) "
                     "SELECT i, d, 'P' || i, '销售收入', '业务明细 ' || i, debit, credit, "
                     "sum(debit - credit) OVER (PARTITION BY op, substr(d, 1, 7) ORDER BY d, i), op FROM e"),
                 {entries});
    });
}

QString columnsOf(const QString& file, const QString& table)
{
    return readScalar(file, QStringLiteral("SELECT group_concat(name, ', ') FROM pragma_table_info('%1')").arg(table)).toString();
}

// Milliseconds for `from` piped into `to`, each a program with its arguments.
double piped(const QStringList& from, const QStringList& to, const QString& errors)
{
    QProcess reader, writer;
    reader.setStandardOutputProcess(&writer);
    writer.setStandardOutputFile(QProcess::nullDevice());
    // Into a file: a full pipe would stop either program.
    reader.setStandardErrorFile(errors);
    writer.setStandardErrorFile(errors, QIODevice::Append);
    QElapsedTimer clock;
    clock.start();
    writer.start(to.first(), to.mid(1));
    reader.start(from.first(), from.mid(1));
    reader.waitForFinished(-1);
    writer.waitForFinished(-1);
    QFile log(errors);
    const QString err = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    if (reader.exitCode() != 0 || writer.exitCode() != 0 || !err.trimmed().isEmpty())
        throw AppError(QStringLiteral("%1 | %2: %3").arg(from.first(), to.first(), err.left(2000)));
    return clock.nsecsElapsed() / 1e6;
}

// The shells moving every table of the books from `file` into the server, each table in one
// transaction with its triggers set aside.
double shellImport(const QString& file, const QString& conninfo, const QString& errors)
{
    double ms = 0;
    for (const QString& table : BooksContent::tables()) {
        const QString columns = columnsOf(file, table);
        ms += piped({QStringLiteral("sqlite3"), QStringLiteral("-csv"), file, QStringLiteral("SELECT %1 FROM %2").arg(columns, table)},
                    BenchServer::psqlCommand(conninfo, {QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(table),
                                    QStringLiteral("DELETE FROM %1").arg(table),
                                    QStringLiteral("\\copy %1 (%2) FROM pstdin CSV").arg(table, columns),
                                    QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(table)}),
                    errors);
    }
    return ms;
}

// The shells moving every table of the server into `file` (made at the current version, its
// triggers dropped beforehand, untimed). CSV has no null, so the rows pass through a table of
// text with a mark for null, in the same sqlite3 run.
double shellBackup(const QString& conninfo, const QString& file, const QString& errors)
{
    Database::createEmpty(file);
    DatabaseFile(file).change([](Session& s) {
        for (const auto& row : s.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"), {}).rows)
            s.run(QStringLiteral("DROP TRIGGER \"%1\"").arg(row[0].toString()), {});
        s.run(QStringLiteral("DELETE FROM sqlite_sequence"), {});
    });
    double ms = 0;
    for (const QString& table : BooksContent::tables()) {
        const QString columns = columnsOf(file, table);
        QStringList values;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            values << QStringLiteral("nullif(%1, '\\N')").arg(c);
        const QString script = QStringLiteral(".import --csv /dev/stdin zz_stage\nBEGIN;\nINSERT INTO %1 (%2) SELECT %3 FROM zz_stage;\n"
                                              "DROP TABLE zz_stage;\nCOMMIT;")
                                   .arg(table, columns, values.join(QStringLiteral(", ")));
        ms += piped(BenchServer::psqlCommand(conninfo, {QStringLiteral("\\copy (SELECT %1 FROM %2) TO STDOUT WITH (FORMAT csv, HEADER, NULL '\\N')").arg(columns, table)}),
                    {QStringLiteral("sqlite3"), QStringLiteral("-cmd"), script.section(u'\n', 0, 0), file, script.section(u'\n', 1)},
                    errors);
    }
    return ms;
}

// Rows of the books in `a` that `b` does not hold exactly (values and their types), and the
// other way round.
qlonglong rowsDiffering(const QString& a, const QString& b)
{
    OtherProgram reader(a, true);
    if (!reader.exec(QStringLiteral("ATTACH ? AS other"), {b}))
        throw AppError(reader.error());
    qlonglong differing = 0;
    for (const QString& table : BooksContent::tables()) {
        differing += reader.scalar(QStringLiteral("SELECT (SELECT count(*) FROM (SELECT * FROM main.%1 EXCEPT SELECT * FROM other.%1)) + "
                                                  "(SELECT count(*) FROM (SELECT * FROM other.%1 EXCEPT SELECT * FROM main.%1))")
                                       .arg(table))
                          .toLongLong();
        if (!reader.error().isEmpty())
            throw AppError(reader.error());
    }
    return differing;
}

template <typename Work> double timed(const Work& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    try {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RARU.DLL"));
        std::printf("writing a file of %d entries...\n", entries);
        writeFile(file, entries);
        const BenchServer::Cluster cluster(dir.filePath(QStringLiteral("cluster.location")));
        const qlonglong rows = readScalar(file, QStringLiteral("SELECT (SELECT count(*) FROM XJRJZ) + (SELECT count(*) FROM CaoZuoRiZhi)")).toLongLong();

        const std::unique_ptr<PgTestDatabase> server = BenchServer::deliveredServer();
        const double programImport = timed([&] { ServerBooks::importFile(file, server->session()); });
        const std::unique_ptr<PgTestDatabase> shellServer = BenchServer::deliveredServer();
        const QString errors = dir.filePath(QStringLiteral("shell-errors.txt"));
        const double shellIn = shellImport(file, shellServer->conninfo(), errors);

        const QString programCopy = dir.filePath(QStringLiteral("program.DLL"));
        const QString shellCopy = dir.filePath(QStringLiteral("shell.DLL"));
        const double programBackup = timed([&] { ServerBooks::backupTo(server->session(), programCopy); });
        const double shellOut = shellBackup(server->conninfo(), shellCopy, errors);

        std::printf("%lld rows (entries and their log rows)\n", rows);
        std::printf("import  program %9.0f ms   sqlite3 -csv | psql \\copy %9.0f ms   ratio %.2f\n", programImport, shellIn,
                    programImport / shellIn);
        std::printf("backup  program %9.0f ms   psql \\copy | sqlite3 .import %9.0f ms   ratio %.2f\n", programBackup, shellOut,
                    programBackup / shellOut);
        std::printf("round trip: %lld rows differ between the file and the program's backup\n", rowsDiffering(file, programCopy));
        std::printf("(the program also upgrades-checks a copy of the file, checks counts and balances, and verifies the backup)\n");
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
