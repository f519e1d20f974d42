/*
 * Describes the schema history of both engines from one list of step files, along with the first
 * release's tables and the hook that upgrades books as a connection opens them. makeHistory reads
 * each step's script from the compiled resources and checks that the versions run without gaps up
 * to SchemaVersion::current. history and serverHistory each build that once, one from the file
 * folder and one from the server folder. upgradeOnOpen defines the store functions and column
 * spellings, then installs an open check that runs the server or file upgrade.
 */
#include "Upgrades.h"

#include "AppError.h"
#include "ColumnSpellings.h"
#include "Connection.h"
#include "Database.h"
#include "OperationLog.h"
#include "Rights.h"
#include "ServerSchemaUpgrade.h"
#include "StoreFunctions.h"
#include "Tables.h"

namespace {
// Every step, in order: the version it makes and its file under upgrade/.
struct StepFile {
    int version;
    const char* file;
};
// A new step needs both a SchemaVersion constant and an entry here, in order; otherwise
// makeHistory throws when the history is first built.
constexpr StepFile stepFiles[] = {
    {SchemaVersion::storeHardening, "002_store_hardening.sql"},
    {SchemaVersion::monthClosing, "003_month_closing.sql"},
    {SchemaVersion::bankReconciliation, "004_bank_reconciliation.sql"},
    {SchemaVersion::dailyReportRight, "005_daily_report_right.sql"},
    {SchemaVersion::operationLog, "006_operation_log.sql"},
    {SchemaVersion::closingLog, "007_closing_log.sql"},
    {SchemaVersion::balanceSetWriters, "008_balance_set_writers.sql"},
};

// The steps as written for the engine whose files are under `folder` ("" or "pg/").
SchemaHistory makeHistory(const QString& folder)
{
    SchemaHistory h;
    h.baseVersion = SchemaVersion::firstRelease;
    h.baseTables = Database::firstReleaseTables().keys();
    for (const StepFile& s : stepFiles) {
        // Each entry must carry the version one past the last accepted one, so a gap, a repeat or
        // a swapped pair stops with an error instead of building a history with holes.
        const int expected = h.latest() + 1;
        if (s.version != expected)
            throw AppError(QStringLiteral("数据库升级步骤不连续：第 %1 步之后是第 %2 步").arg(h.latest()).arg(s.version));
        // With folder "" the script is read from upgrade/002_store_hardening.sql; with "pg/" it is
        // read from pg/upgrade/002_store_hardening.sql. A missing file throws in sqlResource.
        h.steps << SchemaStep{s.version, Database::sqlResource(folder + QStringLiteral("upgrade/") + QLatin1String(s.file))};
    }
    // Catches a raised SchemaVersion::current that has no matching entry in stepFiles.
    if (h.latest() != SchemaVersion::current)
        throw AppError(QStringLiteral("数据库升级步骤只到版本 %1，程序需要版本 %2").arg(h.latest()).arg(SchemaVersion::current));
    return h;
}

// The columns the steps added to the first release's tables, and the tables they made, as the
// file spells them.
QMap<QString, QStringList> laterColumns()
{
    namespace Log = OperationLog::Field;
    // Used only to define column spellings, so a server's rows of these tables read with the names
    // a file gives them.
    return {
        {Table::cash, {JournalField::carriedFrom}},
        {Table::bank, {JournalField::carriedFrom}},
        {Table::operators, rightsColumnNames()},
        {Table::closedMonths, {ClosedMonthField::month, ClosedMonthField::closedAt, ClosedMonthField::closedBy}},
        {Table::statementLines,
         {StatementLineField::key, StatementLineField::account, StatementLineField::when, StatementLineField::summary,
          StatementLineField::moneyIn, StatementLineField::moneyOut, StatementLineField::balance, StatementLineField::counterparty,
          StatementLineField::serial, StatementLineField::source, StatementLineField::sourceLine, StatementLineField::importedAt,
          StatementLineField::importedBy}},
        {Table::statementPairs,
         {StatementPairField::key, StatementPairField::group, StatementPairField::entry, StatementPairField::line,
          StatementPairField::byHand, StatementPairField::pairedAt, StatementPairField::pairedBy}},
        {Table::statementLayouts, {StatementLayoutField::account, StatementLayoutField::mapping}},
        {OperationLog::table,
         {Log::number, Log::time, Log::operatorName, Log::kind, Log::loggedTable, Log::rowKey, Log::before, Log::after,
          Log::chain}},
    };
}
} // namespace

QMap<QString, QStringList> Database::firstReleaseTables()
{
    // Splits on single spaces; the trailing space before each literal break keeps neighbouring
    // names apart after concatenation.
    const auto cols = [](const char* names) { return QString::fromLatin1(names).split(u' '); };
    return {
        {QStringLiteral("XJRJZ"), cols("autoID YeWuRQ PingZhengNo ZhanYao Detail ZhanYaoType QCJE JieFang DaiFang YuE JingBR "
                                       "Fillter FilltDate Remark faPiaoDW KeMuDM MakeTime")},
        {QStringLiteral("YHRJZ"), cols("autoID yewuRQ PingZhengNo Zhanyao Detail Shuxing JieFang DaiFang YuE JingBR Fillter "
                                       "FilltDate Remark KaiHuBank FaPiaoDW KeMuDM")},
        {QStringLiteral("ZhanYao"), cols("AutoID Code ZhanYao ZYType Fillter FilltDate KuMuCode")},
        {QStringLiteral("bankInfo"), cols("bankName bankID")},
        {QStringLiteral("tuser"), cols("username password F1 F2 F3 F4 F5 F6 F7 F8 F9 F0 F11 F12 F13 F14 userID")},
        {QStringLiteral("FinscalYearMonth"), cols("YearMonth")},
    };
}

const SchemaHistory& Database::history()
{
    // Built on the first call, under C++'s thread-safe static initialisation; if makeHistory
    // throws, the static stays unbuilt and the next call tries again.
    static const SchemaHistory h = makeHistory(QString());
    return h;
}

QString Database::serverSchema() { return sqlResource(QStringLiteral("pg/schema.sql")); }

const SchemaHistory& Database::serverHistory()
{
    static const SchemaHistory h = makeHistory(QStringLiteral("pg/"));
    return h;
}

void Database::upgradeOnOpen(Connection& connection)
{
    // The store's triggers call these; an upgraded file is one the program then writes to.
    StoreFunctions::define();
    // Rows of a server read with the names a file gives them.
    for (const auto& tables : {firstReleaseTables(), laterColumns()})
        for (auto t = tables.cbegin(); t != tables.cend(); ++t)
            ColumnSpellings::define(t.key(), t.value());
    // The check picks the upgrade by engine, using the server history for a server and the file
    // history otherwise.
    connection.setOpenCheck([](Connection& c) {
        if (c.isServer())
            ServerSchemaUpgrade::bringUpToDate(c, serverHistory());
        else
            SchemaUpgrade::bringUpToDate(c, history());
    });
}

// Reads a file's version against the file history, never the server one.
int Database::fileVersion(const QString& path) { return SchemaUpgrade::fileVersion(path, history()); }
