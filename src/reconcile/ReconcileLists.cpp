/*
 * Builds the queries and writes behind one bank account's reconciliation lists. It lists journal
 * entries and statement lines over a date range, and marks each as paired or not through a left
 * join on the pair table. It also inserts, updates, deletes and reads back single statement lines.
 * Both lists bind their dates as midnight timestamps, with the start of the day after `to` as an
 * exclusive end, so every time on the last day is inside the range. Typed lines pass
 * checkTypedLine before any write, and a missing row on update or read is raised as an AppError.
 */
#include "ReconcileLists.h"

#include "AppError.h"
#include "Command.h"
#include "Dataset.h"
#include "JournalKind.h"
#include "Tables.h"

// The reconciliation tables' fields, by short names.
namespace LineField = StatementLineField;
namespace PairField = StatementPairField;

namespace ReconcileLists {
namespace {

// Midnight timestamp text in yyyy-MM-dd 00:00:00 form, used as the lower or exclusive upper end of
// the half-open ranges below.
QString dayStart(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

// Builds a comma-separated run of n question marks for an IN list, so n = 3 gives "?, ?, ?". With
// n = 0 the list would be empty, so deleteLines returns before calling it.
QString placeholders(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

} // namespace

// Returns the account's journal entries dated from `from` up to the end of `to`, ordered by date
// then key. An extra column carries pairedMark when a pair row joins the entry and '' otherwise.
// The fourth parameter drops the opening entry by summary, and IS DISTINCT FROM keeps entries
// whose summary is null, which a plain <> would drop. With unpairedOnly, only rows with no pair
// match remain.
Connection::Statement entries(const QString& account, const QDate& from, const QDate& to, bool unpairedOnly)
{
    namespace J = JournalField;
    const QString sql =
        QStringLiteral("SELECT e.%1, e.%2, e.%3, e.%4, e.%5, e.%6, e.%7, CASE WHEN p.%8 IS NULL THEN '' ELSE '%9' END AS %10 "
                       "FROM %11 e LEFT JOIN %12 p ON p.%13 = e.%1 WHERE e.%14 = ? AND e.%2 >= ? AND e.%2 < ? AND e.%4 IS DISTINCT FROM ?%15 "
                       "ORDER BY e.%2, e.%1")
            .arg(J::key, J::bankDate, J::voucher, J::bankSummary, J::debit, J::credit, J::operatorName, PairField::group,
                 pairedMark)
            .arg(pairedField, Table::bank, Table::statementPairs, PairField::entry, J::account,
                 unpairedOnly ? QStringLiteral(" AND p.%1 IS NULL").arg(PairField::group) : QString());
    // to.addDays(1) makes the bound exclusive while still covering every time on the day `to`.
    return {sql, {account, dayStart(from), dayStart(to.addDays(1)), openingEntrySummary}};
}

// Returns the account's statement lines over the same half-open range, in time then key order,
// with the same paired marker and optional unpaired filter as entries. Unlike entries, no line is
// excluded by its summary.
Connection::Statement lines(const QString& account, const QDate& from, const QDate& to, bool unpairedOnly)
{
    using namespace StatementLineField;
    const QString sql =
        QStringLiteral("SELECT l.%1, l.%2, l.%3, l.%4, l.%5, l.%6, l.%7, l.%8, l.%9, CASE WHEN p.%10 IS NULL THEN '' ELSE '%11' END AS %12 "
                       "FROM %13 l LEFT JOIN %14 p ON p.%15 = l.%1 WHERE l.%16 = ? AND l.%2 >= ? AND l.%2 < ?%17 ORDER BY l.%2, l.%1")
            .arg(key, when, summary, moneyIn, moneyOut, balance, counterparty, serial, source)
            .arg(PairField::group, pairedMark, pairedField, Table::statementLines, Table::statementPairs, PairField::line,
                 LineField::account,
                 unpairedOnly ? QStringLiteral(" AND p.%1 IS NULL").arg(PairField::group) : QString());
    return {sql, {account, dayStart(from), dayStart(to.addDays(1))}};
}

// Rejects a hand-typed line before it is stored. The time must be valid, neither amount may be
// negative, and exactly one of in and out must be non-zero. So in 100 / out 0 passes, while both
// zero or both 100 throw.
void checkTypedLine(const StatementLine& line)
{
    if (!line.when.isValid())
        throw AppError(QStringLiteral("请输入交易日期"));
    if (line.in < Money() || line.out < Money())
        throw AppError(QStringLiteral("收入和支出不能为负数"));
    if (line.in.isZero() == line.out.isZero())
        throw AppError(QStringLiteral("收入和支出须填写其中一项"));
}

// Inserts one typed line for the account and returns its new key through RETURNING. The import
// time is stamped as text to the second, with the operator's name. A line without a balance stores
// null, and the source column is not written.
qint64 addLine(const QString& account, const StatementLine& l, const QString& operatorName, const QDateTime& now)
{
    using namespace StatementLineField;
    checkTypedLine(l);
    return Connection::instance()
        .scalar(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING %12")
                    .arg(Table::statementLines, LineField::account, when, summary, moneyIn, moneyOut, balance, counterparty, serial)
                    .arg(importedAt, importedBy, key),
                {account, l.whenText(), l.summary, l.in.toStorage(), l.out.toStorage(),
                 l.balance ? l.balance->toStorage() : QVariant(), l.counterparty, l.serial,
                 now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), operatorName})
        .toLongLong();
}

// Overwrites the editable fields of the line with key k after the same checks as addLine. The
// account and the import stamp keep their stored values.
void updateLine(qint64 k, const StatementLine& l)
{
    using namespace StatementLineField;
    checkTypedLine(l);
    const int changed = Command::execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ?, %8 = ? WHERE %9 = ?")
                                             .arg(Table::statementLines, when, summary, moneyIn, moneyOut, balance, counterparty,
                                                  serial, key),
                                         {l.whenText(), l.summary, l.in.toStorage(), l.out.toStorage(),
                                          l.balance ? l.balance->toStorage() : QVariant(), l.counterparty, l.serial,
                                          QVariant::fromValue<qlonglong>(k)});
    // Zero changed rows means the key no longer exists, so the edit is reported as lost to a
    // deletion instead of passing silently.
    if (changed == 0)
        throw AppError(QStringLiteral("该对账单记录已被删除"));
}

// Deletes all given keys in one statement inside a transaction. An empty list returns before any
// SQL is built.
void deleteLines(const QVector<qint64>& keys)
{
    if (keys.isEmpty())
        return;
    QVariantList params;
    for (qint64 k : keys)
        params << QVariant::fromValue<qlonglong>(k);
    Transaction t;
    Command::execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(Table::statementLines, LineField::key, placeholders(keys.size())), params);
    t.commit();
}

// Reads one stored line back for editing, and throws when the key is gone. The stored time text is
// split into its first ten characters as the date and everything from index 11 on as the time. The
// two are rebuilt as a UTC date-time.
StatementLine line(qint64 k)
{
    using namespace StatementLineField;
    Dataset ds;
    ds.open(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %10 = ?")
                .arg(when, summary, moneyIn, moneyOut, balance, counterparty, serial, sourceLine, Table::statementLines)
                .arg(key),
            {QVariant::fromValue<qlonglong>(k)});
    if (ds.isEmpty())
        throw AppError(QStringLiteral("该对账单记录已被删除"));
    StatementLine l;
    l.when = QDateTime(QDate::fromString(ds.valueAt(0, 0).toString().left(10), QStringLiteral("yyyy-MM-dd")),
                       QTime::fromString(ds.valueAt(0, 0).toString().mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    l.summary = ds.valueAt(0, 1).toString();
    l.in = Money::fromStorage(ds.valueAt(0, 2));
    l.out = Money::fromStorage(ds.valueAt(0, 3));
    // A null balance leaves l.balance empty, so a line without a printed balance stays distinct
    // from one showing zero.
    if (!ds.valueAt(0, 4).isNull())
        l.balance = Money::fromStorage(ds.valueAt(0, 4));
    l.counterparty = ds.valueAt(0, 5).toString();
    l.serial = ds.valueAt(0, 6).toString();
    l.sourceLine = ds.valueAt(0, 7).toInt();
    return l;
}

} // namespace ReconcileLists
