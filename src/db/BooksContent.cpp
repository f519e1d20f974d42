/*
 * Lists the tables a copy of the books carries and builds one SQL count of journal entries whose
 * stored balance breaks the running-sum rule. faultsOf turns a journal's design into a count query
 * over window sums, and balanceFaults adds the cash and bank counts in a single statement that
 * runs on SQLite and on a server.
 */
#include "BooksContent.h"

#include "JournalKind.h"
#include "OperationLog.h"

QStringList BooksContent::tables()
{
    return {Table::cash,           Table::bank,           Table::summaries,      Table::bankAccounts,
            Table::operators,      Table::period,         Table::closedMonths,   Table::statementLines,
            Table::statementPairs, Table::statementLayouts, OperationLog::table, keyCounters};
}

namespace {
QString faultsOf(const JournalDesign& d)
{
    // The set's order and membership as the balance rewrite has them: date, a carried opening
    // line first, then key; a month is the first seven characters of a date.
    QString partition = QStringLiteral("%1, substr(%2, 1, 7)").arg(JournalField::operatorName, d.dateField);
    QString members = QStringLiteral("%1 IS NOT NULL AND %2 IS NOT NULL").arg(JournalField::operatorName, d.dateField);
    if (d.isBank()) {
        // Bank sets are also split by account, in both the window's partition and the membership
        // test; without it, two accounts' entries of one month would share one running sum.
        partition += QStringLiteral(", ") + JournalField::account;
        members += QStringLiteral(" AND %1 IS NOT NULL").arg(JournalField::account);
    }
    // For a set holding a debit of 100 and then a credit of 30, the rule gives 100 and then 70; a
    // stored 70 on the second row counts nothing. A stored NULL beside a rule of 70 counts 1,
    // because IS DISTINCT FROM treats NULL as a value.
    return QStringLiteral(
               "SELECT count(*) FROM (SELECT %1 AS stored, CAST(sum(coalesce(%2, 0) - coalesce(%3, 0)) OVER ("
               "PARTITION BY %4 ORDER BY %5, %6 IS NULL, %7 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS BIGINT) AS rule "
               "FROM %8 WHERE %9) AS s WHERE stored IS DISTINCT FROM rule")
        .arg(JournalField::balance, JournalField::debit, JournalField::credit, partition, d.dateField, JournalField::carriedFrom,
             JournalField::key, d.table, members);
}
} // namespace

QString BooksContent::balanceFaults()
{
    // Two scalar subqueries added in a SELECT without FROM, a form both SQLite and PostgreSQL
    // accept, so the check is one round trip.
    return QStringLiteral("SELECT (%1) + (%2)").arg(faultsOf(designOf(JournalKind::Cash)), faultsOf(designOf(JournalKind::Bank)));
}
