#include "ServerBooks.h"

#include "AppError.h"
#include "BooksContent.h"
#include "BooksCopy.h"
#include "ClosedMonths.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "OperationLog.h"
#include "Session.h"
#include "Tables.h"
#include "Upgrades.h"
#include "u_DBbak.h"

#include <QTemporaryDir>

namespace {
void requireCurrentVersion(Session& server)
{
    const int version = server.scalar(QStringLiteral("SELECT user_version FROM user_version"), {}).toInt();
    if (version != SchemaVersion::current)
        throw AppError(QStringLiteral("服务器数据库的版本为 %1，本程序所用的版本为 %2").arg(version).arg(SchemaVersion::current));
}

qint64 count(Session& server, const QString& sql, const QVariantList& params = {})
{
    return server.scalar(sql, params).toLongLong();
}

// A new server database holds the rows it is delivered with: the accounting period, the operator
// admin, their entries in the operation log and the key counters. The file's rows replace them as
// they replace everything else. Any other row means the server keeps books already; an import
// never overwrites those ("恢复" does, on purpose).
void requireNoBooks(Session& server, const QStringList& tables)
{
    const QStringList delivered{Table::operators, Table::period, OperationLog::table, BooksContent::keyCounters};
    const AppError kept(QStringLiteral("服务器数据库中已有账簿数据，只能导入到新建的数据库"));
    for (const QString& table : tables)
        if (!delivered.contains(table) && count(server, QStringLiteral("SELECT count(*) FROM %1").arg(table)) > 0)
            throw kept;
    if (count(server, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> ?").arg(Table::operators, OperatorField::name),
              {Database::deliveredOperator})
            > 0
        || count(server, QStringLiteral("SELECT count(*) FROM %1").arg(Table::period)) > 1
        || count(server, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL OR %2 NOT IN (?, ?)")
                             .arg(OperationLog::table, OperationLog::Field::loggedTable),
                 {Table::operators, Table::period})
            > 0)
        throw kept;
}

// What every copy must show on the side that received it: the source's rows, and as many balances
// off their running sums as the source had (none for books loaded into the server; a backup keeps
// damaged books as they are, since it is what lets them be looked into).
void checkCopied(Session& target, const QStringList& tables, const QList<qint64>& expected, qint64 expectedFaults = 0)
{
    const QString difference = BooksCopy::countDifference(tables, expected, BooksCopy::rowCounts(target, tables));
    if (!difference.isEmpty())
        throw AppError(QStringLiteral("复制后核对不符：%1").arg(difference));
    const qint64 faults = count(target, BooksContent::balanceFaults());
    if (faults != expectedFaults)
        throw AppError(QStringLiteral("复制后核对不符：有 %1 条日记账记录的余额与借贷方累计不符").arg(faults));
}

enum class Target { NewDatabase, AnyBooks };

void loadFile(const QString& source, Session& server, Target target, const Progress& progress)
{
    BackupRestore::checkRestorable(source);
    requireCurrentVersion(server);
    // The file's books at one moment, upgraded and checked on a copy of their own.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw AppError(QStringLiteral("无法建立临时文件夹：%1").arg(dir.errorString()));
    const QString copy = dir.filePath(QStringLiteral("RARU.DLL"));
    // The copy's pages were checked as backupTo wrote it; what it holds is checked again, as the
    // file may have changed since it was checked.
    DatabaseFile(source).backupTo(copy);
    BackupRestore::checkRestorable(copy, DatabaseFile::Pages::CheckedByBackup);
    BackupRestore::bringCopyUpToDate(copy, source);
    const QStringList tables = BooksContent::tables();
    DatabaseFile(copy).change([&](Session& file) {
        const QList<qint64> counts = BooksCopy::rowCounts(file, tables);
        server.beginTransaction();
        try {
            if (target == Target::NewDatabase)
                requireNoBooks(server, tables);
            BooksCopy::fileToServer(file, server, tables, progress);
            checkCopied(server, tables, counts);
            server.commitTransaction();
        } catch (...) {
            server.rollbackTransaction();
            throw;
        }
    });
}

template <typename Work> void reportingFailure(const QString& what, const Work& work)
{
    try {
        work();
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("%1失败：%2").arg(what, e.message()));
    }
}
} // namespace

void ServerBooks::importFile(const QString& raruDll, Session& server, const Progress& progress)
{
    reportingFailure(QStringLiteral("导入本机数据"), [&] { loadFile(raruDll, server, Target::NewDatabase, progress); });
}

void ServerBooks::restoreFile(const QString& raruDll, Session& server, const Progress& progress)
{
    reportingFailure(QStringLiteral("数据库恢复"), [&] { loadFile(raruDll, server, Target::AnyBooks, progress); });
}

void ServerBooks::backupTo(Session& server, const QString& target, const Progress& progress)
{
    requireCurrentVersion(server);
    DatabaseFile::writeBackup(target, [&](const QString& temp) {
        Database::createEmpty(temp);
        DatabaseFile(temp).change([&](Session& file) {
            const QStringList tables = BooksContent::tables();
            qint64 faults = 0;
            const QList<qint64> counts = BooksCopy::serverToFile(server, file, tables, progress, [&](Session& atTheMoment) {
                faults = count(atTheMoment, BooksContent::balanceFaults());
            });
            // The closed months' refusal texts are written anew from the copied closed months.
            ClosedMonths::rewriteRefusals(file);
            checkCopied(file, tables, counts, faults);
        });
    });
}
