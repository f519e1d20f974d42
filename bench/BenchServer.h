#pragma once
// What the server benchmarks share: a PostgreSQL cluster of the run's own
// (tests/support/pg_test_cluster.sh), a new server database as "初始化服务器数据库" delivers it,
// and psql doing the same work beside the program, timed by psql itself.
#include "AppError.h"
#include "Database.h"
#include "PgTestDatabase.h"
#include "SchemaVersion.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <memory>
#include <vector>

namespace BenchServer {

inline void runClusterScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(ZZ_SOURCE_DIR "/tests/support/pg_test_cluster.sh"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw AppError(QStringLiteral("pg_test_cluster.sh %1 failed").arg(args.join(u' ')));
}

// The cluster of this run, stopped and removed again on every way out.
class Cluster {
public:
    explicit Cluster(const QString& location) : location_(location)
    {
        runClusterScript({QStringLiteral("start"), location_});
        qputenv("ZZ_PG_CLUSTER", location_.toUtf8());
    }
    ~Cluster()
    {
        try {
            runClusterScript({QStringLiteral("stop"), location_});
        } catch (const AppError&) {
        }
    }
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

private:
    QString location_;
};

// A database at the current schema holding what a new server's books are delivered with.
inline std::unique_ptr<PgTestDatabase> deliveredServer()
{
    auto server = std::make_unique<PgTestDatabase>();
    server->loadSchema(SchemaVersion::current);
    server->setOperator(Database::deliveredOperator);
    server->session().run(QStringLiteral("INSERT INTO tuser (username, password, F0) VALUES ('admin', 'x', 1)"), {});
    return server;
}

// psql on `conninfo`, stopping at the first error, each -c in `commands` one after another in
// one transaction.
inline QStringList psqlCommand(const QString& conninfo, const QStringList& commands)
{
    QStringList args{QStringLiteral("psql"), QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                     QStringLiteral("-1"), QStringLiteral("-d"), conninfo};
    for (const QString& c : commands)
        args << QStringLiteral("-c") << c;
    return args;
}

// psql's own milliseconds for each statement of `script` (\timing, rows discarded), in order;
// `setUp` runs first, untimed.
inline std::vector<double> psqlStatementTimes(const QString& conninfo, const QString& setUp, const QString& script)
{
    QProcess p;
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                     QStringLiteral("-d"), conninfo});
    if (!p.waitForStarted())
        throw AppError(QStringLiteral("psql not found"));
    p.write((setUp + QStringLiteral("\\o /dev/null\n\\timing on\n") + script).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0 || !err.isEmpty())
        throw AppError(QStringLiteral("psql: ") + err);
    std::vector<double> each;
    const QRegularExpression re(QStringLiteral("Time: ([0-9.]+) ms"));
    for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();)
        each.push_back(it.next().captured(1).toDouble());
    return each;
}

} // namespace BenchServer
