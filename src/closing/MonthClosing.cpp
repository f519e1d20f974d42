/*
 * Closes and reopens months over the cash and bank journals. A set is one operator's run, per
 * account as well in the bank journal. monthsWithEntries finds the months holding entries, and the
 * refusal checks make months close oldest first and reopen latest first. closeMonth, in one
 * transaction, rewrites the month's running balances, records the month as closed, adds one carry
 * entry per set at the start of the next month, rewrites that month, and moves the period forward;
 * reopenMonth undoes this. monthSummary gives each set's opening, month, year and closing figures.
 */
#include "MonthClosing.h"

#include "AppError.h"
#include "Balances.h"
#include "ClosedMonths.h"
#include "Dataset.h"
#include "Period.h"
#include "SqlText.h"
#include "Tables.h"

#include <QDate>

namespace {
// Detail text of every carry entry; the two words below are the categories it gets, decrease for a
// negative net and increase otherwise.
const QString carryDetail = QStringLiteral("上月结转");
const QString increase = QStringLiteral("增加");
const QString decrease = QStringLiteral("减少");

// Expects month as yyyy-MM; other text gives an invalid date.
QDate firstDay(const QString& month) { return QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")); }

// The first instant of `month`, as the journals store dates.
QString monthStart(const QString& month) { return month + QStringLiteral("-01 00:00:00"); }

// What differs between the journals' balance sets: the bank's run per account as well.
QString setColumns(const JournalDesign& d)
{
    // Partition columns of a balance set: the operator, and for the bank journal the account too.
    return d.isBank() ? QStringLiteral("Fillter, %1").arg(JournalField::account) : QStringLiteral("Fillter");
}

Connection::Statement earliestFrom(const JournalDesign& d, const QString& from)
{
    // Earliest date at or after from; dates are compared as stored text.
    return {QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 >= ?").arg(d.dateField, d.table), {from}};
}

void run(const Connection::Statement& st) { Connection::instance().run(st.sql, st.params); }

QString label(const QString& month) { return ClosedMonths::monthLabel(month); }

void movePeriodTo(const QString& month) { SavePeriod(QDateTime(firstDay(month), QTime(0, 0))); }
} // namespace

namespace MonthClosing {
// E.g. 2023-12 gives 2024-01; the year rolls over through QDate.
QString nextMonth(const QString& month) { return firstDay(month).addMonths(1).toString(QStringLiteral("yyyy-MM")); }

// Its first seven characters, read as the month key.
QString monthOfPeriod(const QString& periodText) { return periodText.left(7); }

QStringList monthsWithEntries()
{
    // One index seek per journal and month, whatever the journals' length.
    QStringList out;
    // A start before any stored date, so the first seek finds the earliest entry.
    QString from = QStringLiteral("0000-01-01 00:00:00");
    for (;;) {
        QString earliest;
        for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank}) {
            const Connection::Statement st = earliestFrom(designOf(kind), from);
            const QString d = Connection::instance().scalar(st.sql, st.params).toString();
            // Keeps the earlier of the two journals' dates.
            if (!d.isEmpty() && (earliest.isEmpty() || d < earliest))
                earliest = d;
        }
        if (earliest.isEmpty())
            return out;
        out << earliest.left(7);
        // Skips the rest of the month found. E.g. an earliest date in 2024-03 appends 2024-03, and
        // the next seek starts at 2024-04-01 00:00:00, so months without entries never appear.
        from = monthStart(nextMonth(out.last()));
    }
}

QVector<MonthState> monthStates()
{
    const QStringList closed = ClosedMonths::all();
    // Closed months join the months with entries, so a closed month with no entries is still
    // listed; sorting then removing duplicates gives each month once, oldest first.
    QStringList months = monthsWithEntries() + closed;
    months.sort();
    months.removeDuplicates();
    QVector<MonthState> out;
    for (const QString& m : months)
        out.append({m, closed.contains(m)});
    return out;
}

QString monthToClose(const QString& periodText)
{
    const QStringList closed = ClosedMonths::all();
    // The oldest month with entries that is not yet closed; when every such month is closed, the
    // period's own month.
    for (const QString& m : monthsWithEntries())
        if (!closed.contains(m))
            return m;
    return monthOfPeriod(periodText);
}

QString monthToReopen()
{
    const QStringList closed = ClosedMonths::all();
    // The last entry of ClosedMonths::all(), or empty when no month is closed.
    return closed.isEmpty() ? QString() : closed.last();
}

QString closeRefusal(const QString& month)
{
    if (ClosedMonths::isClosed(month))
        return label(month) + QStringLiteral("已结账");
    const QStringList closed = ClosedMonths::all();
    // Months with entries come oldest first, so the loop stops at the asked month; any earlier
    // unclosed month blocks the close and is named.
    for (const QString& m : monthsWithEntries()) {
        if (m >= month)
            break;
        if (!closed.contains(m))
            return QStringLiteral("请先结账") + label(m);
    }
    return {};
}

QString reopenRefusal(const QString& month)
{
    const QString last = monthToReopen();
    // Being closed is checked first, and only then being the last closed month.
    if (!ClosedMonths::isClosed(month))
        return label(month) + QStringLiteral("未结账");
    if (month != last)
        return QStringLiteral("请先反结账") + label(last);
    return {};
}

Connection::Statement monthRewrite(JournalKind kind, const QString& month)
{
    const JournalDesign& d = designOf(kind);
    // The running sum per set as a window over the month; only balances that change are written.
    // Cast, as a server sums bigints into a wider type.
    const QString sql = QStringLiteral(
        "UPDATE %1 SET YuE = s.balance FROM ("
        "SELECT autoID AS id, CAST(sum(coalesce(JieFang, 0) - coalesce(DaiFang, 0)) "
        "OVER (PARTITION BY %3 ORDER BY %4 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS BIGINT) AS balance "
        "FROM %1 WHERE %2 >= ? AND %2 < ?) AS s WHERE %1.autoID = s.id AND %1.YuE IS DISTINCT FROM s.balance")
                            .arg(d.table, d.dateField, setColumns(d), Journals::setOrder(kind));
    // Half-open range: from the first instant of the month up to, but not including, the first
    // instant of the next.
    return {sql, {monthStart(month), monthStart(nextMonth(month))}};
}

Connection::Statement carryEntries(JournalKind kind, const QString& month)
{
    const JournalDesign& d = designOf(kind);
    // A set's names in one spelling and the sets in the order names compare, on every engine.
    const QString who = SqlText::shownSpelling(JournalField::operatorName) + QStringLiteral(" AS who");
    // Sets are ordered by the folded operator name, with a null name first.
    const QString order = SqlText::foldedKey(QStringLiteral("who")) + QStringLiteral(" NULLS FIRST");
    const QString account = d.isBank() ? QStringLiteral(", ") + JournalField::account : QString();
    const QString bankOf = d.isBank() ? QStringLiteral(", %1 AS bank").arg(SqlText::shownSpelling(JournalField::account)) : QString();
    const QString bankOrder = d.isBank() ? QStringLiteral(", %1 NULLS FIRST").arg(SqlText::foldedKey(QStringLiteral("bank"))) : QString();
    // One row per set, dated the first instant of the next month and using the opening summary. A
    // negative net goes to credit as a positive amount with category decrease, any other net goes
    // to debit with increase, and the balance is the net. E.g. net -300 gives credit 300, debit 0,
    // balance -300. KeMuDM is the subject code of the lowest-numbered summary row with that text,
    // and the carried-from column holds month so that reopenMonth can delete these rows.
    const QString sql = QStringLiteral(
        "INSERT INTO %1 (%2, %3, Detail, %4, JieFang, DaiFang, YuE, Fillter%5, KeMuDM, %6) "
        "SELECT ?, ?, ?, CASE WHEN b < 0 THEN ? ELSE ? END, CASE WHEN b < 0 THEN 0 ELSE b END, "
        "CASE WHEN b < 0 THEN -b ELSE 0 END, b, who%7, "
        "(SELECT KuMuCode FROM ZhanYao WHERE ZhanYao = ? ORDER BY AutoID LIMIT 1), ? FROM ("
        "SELECT %8%9, CAST(sum(coalesce(JieFang, 0) - coalesce(DaiFang, 0)) AS BIGINT) AS b FROM %1 WHERE %2 >= ? AND %2 < ? "
        "GROUP BY %10) AS sets ORDER BY %11%12")
                            .arg(d.table, d.dateField, d.summaryField, d.categoryField, account, JournalField::carriedFrom,
                                 d.isBank() ? QStringLiteral(", bank") : QString(), who, bankOf)
                            .arg(setColumns(d), order, bankOrder);
    const QString next = nextMonth(month);
    // Bound in placeholder order: date, summary, detail, the two categories, the summary for the
    // subject lookup, the month, then the month's range.
    return {sql,
            {monthStart(next), openingEntrySummary, carryDetail, decrease, increase, openingEntrySummary, month, monthStart(month),
             monthStart(next)}};
}

Connection::Statement monthSummary(const QString& month)
{
    QStringList parts;
    QVariantList params;
    const QString from = monthStart(month);
    const QString to = monthStart(nextMonth(month));
    // Year figures run from January 1st of the month's year up to the end of the month.
    const QString yearStart = month.left(4) + QStringLiteral("-01-01 00:00:00");
    for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank}) {
        const JournalDesign& d = designOf(kind);
        const QString inMonth = QStringLiteral("%1 >= ?").arg(d.dateField);
        const QString opening = QStringLiteral("%1 = ?").arg(d.summaryField);
        // IS DISTINCT FROM, so a row whose summary is null is counted and not dropped as it would
        // be with <>.
        const QString counted = QStringLiteral("%1 IS DISTINCT FROM ?").arg(d.summaryField);
        const QString net = QStringLiteral("coalesce(JieFang, 0) - coalesce(DaiFang, 0)");
        const QString sumIf = QStringLiteral("CAST(sum(CASE WHEN %1 THEN %2 ELSE 0 END) AS BIGINT) AS %3");
        // Opening is the net of the month's opening entries, the month and year sums leave opening
        // entries out, and closing is the net of every row in the month.
        const QStringList columns{
            QStringLiteral("? AS %1").arg(SetRowField::journal),
            QStringLiteral("%1 AS %2").arg(SqlText::shownSpelling(JournalField::operatorName), SetRowField::operatorName),
            d.isBank() ? QStringLiteral("%1 AS %2").arg(SqlText::shownSpelling(JournalField::account), SetRowField::account)
                       : QStringLiteral("'' AS %1").arg(SetRowField::account),
            sumIf.arg(inMonth + QStringLiteral(" AND ") + opening, net, SetRowField::opening),
            sumIf.arg(inMonth + QStringLiteral(" AND ") + counted, QStringLiteral("coalesce(JieFang, 0)"), SetRowField::monthDebit),
            sumIf.arg(inMonth + QStringLiteral(" AND ") + counted, QStringLiteral("coalesce(DaiFang, 0)"), SetRowField::monthCredit),
            sumIf.arg(counted, QStringLiteral("coalesce(JieFang, 0)"), SetRowField::yearDebit),
            sumIf.arg(counted, QStringLiteral("coalesce(DaiFang, 0)"), SetRowField::yearCredit),
            sumIf.arg(inMonth, net, SetRowField::closing),
        };
        // Rows from the start of the year to the end of the month; HAVING keeps only the sets with
        // a row in the month itself.
        parts << QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ? GROUP BY %4 HAVING max(%3) >= ?")
                     .arg(columns.join(QStringLiteral(", ")), d.table, d.dateField, setColumns(d));
        // Thirteen values per journal, in placeholder order: caption, the six values of the month
        // and opening tests, the two year tests, closing's start, the range bounds and HAVING's
        // start.
        params << (d.isBank() ? bankJournalCaption : cashJournalCaption) << from << openingEntrySummary
               << from << openingEntrySummary << from << openingEntrySummary << openingEntrySummary << openingEntrySummary << from
               << yearStart << to << from;
    }
    // The sets in the order names compare, their names in one spelling, on every engine.
    return {QStringLiteral("SELECT * FROM (%1) AS sets ORDER BY %2, %3 NULLS FIRST, %4 NULLS FIRST")
                .arg(parts.join(QStringLiteral(" UNION ALL ")), SetRowField::journal, SqlText::foldedKey(SetRowField::operatorName),
                     SqlText::foldedKey(SetRowField::account)),
            params};
}

void closeMonth(const QString& month, const QString& operatorName, const QDateTime& now)
{
    // The refusal is thrown before any transaction begins.
    const QString refusal = closeRefusal(month);
    if (!refusal.isEmpty())
        throw AppError(refusal);
    const QString next = nextMonth(month);
    Transaction t;
    for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank})
        run(monthRewrite(kind, month));
    Connection::instance().run(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                   .arg(Table::closedMonths, ClosedMonthField::month, ClosedMonthField::closedAt, ClosedMonthField::closedBy),
                               {month, Dataset::dateTimeText(now), operatorName});
    // Called each time the closed list changes, here and in reopenMonth.
    ClosedMonths::rewriteRefusals();
    for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank}) {
        run(carryEntries(kind, month));
        // The next month is rewritten after its carry entries exist, so its running balances start
        // from them.
        run(monthRewrite(kind, next));
    }
    // The period moves forward only when it is at or before the closed month; yyyy-MM text
    // compares in calendar order.
    if (monthOfPeriod(GetPeriodDate()) <= month)
        movePeriodTo(next);
    t.commit();
}

void reopenMonth(const QString& month)
{
    const QString refusal = reopenRefusal(month);
    if (!refusal.isEmpty())
        throw AppError(refusal);
    const QString next = nextMonth(month);
    Transaction t;
    Connection::instance().run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Table::closedMonths, ClosedMonthField::month), {month});
    ClosedMonths::rewriteRefusals();
    for (JournalKind kind : {JournalKind::Cash, JournalKind::Bank}) {
        // Only the carry entries made from this month are removed, found by their carried-from
        // value.
        Connection::instance().run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(designOf(kind).table, JournalField::carriedFrom),
                                   {month});
        // The next month's balances are rewritten without the removed carry entries.
        run(monthRewrite(kind, next));
    }
    // The period always returns to the reopened month.
    movePeriodTo(month);
    t.commit();
}
} // namespace MonthClosing
