/*
 * Builds the daily funds report: for one day, each cash and bank account's balance before the day,
 * the day's receipts and payments with their counts, and the closing balance. It also builds a
 * month grid of per-day receipts, payments and day-end balances. moves() produces a shared SQL
 * subquery over both journals and appends its placeholders' values to the caller's parameter list,
 * so it must sit in the text where those values fall in order. dailyFundStatement wraps it into
 * the one-day query, and dailyFundReport runs that and totals the rows. monthOfAccounts takes the
 * report's account list and then fills the days from a second moves query.
 */
#include "DailyFunds.h"

#include "JournalKind.h"
#include "Dataset.h"
#include "SameName.h"
#include "SqlText.h"
#include "Statistics.h"

#include <QHash>

namespace {
// Midnight at the start of the date, in the stored date-time text form, so that comparisons
// against it select whole days.
QString stamp(const QDate& d) { return Dataset::dateTimeText(QDateTime(d, QTime(0, 0))); }

// Every counted entry of both journals from `from` up to (not including) `to` as
// (grp 0 cash / 1 bank, account, opening, day "yyyy-MM-dd", inRange, j, d); `inRangeFrom`
// marks the entries from that instant on. The operator's date index serves each half.
QString moves(const OperatorFilter& onlyOperator, QVariantList& params, const QString& from, const QString& to,
              const QString& inRangeFrom)
{
    QString sql;
    for (const JournalKind j : {JournalKind::Cash, JournalKind::Bank}) {
        const bool bank = j == JournalKind::Bank;
        if (bank)
            sql += QStringLiteral(" UNION ALL ");
        // The cash half has no account column, so its account comes from a bound cash account
        // name, while bank rows use their own, empty when null. Each half's placeholders run:
        // account (cash only), opening summary, inRange start, then the from and to bounds. That
        // is the order in which params receives them below.
        sql += QStringLiteral("SELECT %1, %2, %3 IS NOT DISTINCT FROM ?, substr(%4,1,10), %4 >= ?, COALESCE(%5,0), COALESCE(%6,0) FROM %7 "
                              "WHERE %4 >= ? AND %4 < ?")
                   .arg(bank ? QStringLiteral("1") : QStringLiteral("0"),
                        bank ? QStringLiteral("COALESCE(%1,'')").arg(JournalField::account) : QStringLiteral("?"), designOf(j).summaryField,
                        designOf(j).dateField, JournalField::debit, JournalField::credit, designOf(j).table);
        if (!bank)
            params << cashAccountName();
        params << openingEntrySummary << inRangeFrom << from << to;
        // The operator condition is added inside each half, so it filters both journals alike.
        if (onlyOperator) {
            sql += QStringLiteral(" AND %1 = ?").arg(JournalField::operatorName);
            params << *onlyOperator;
        }
    }
    return QStringLiteral("moves(grp, account, opening, day, inRange, j, d) AS (") + sql + QStringLiteral(")");
}

// Columns are looked up by name, so the order of the select's columns does not matter here.
FundRow rowAt(const Dataset& ds, int r)
{
    const auto money = [&](const QString& f) { return Money::fromStorage(ds.valueAt(r, ds.fieldIndex(f))); };
    const auto number = [&](const QString& f) { return ds.valueAt(r, ds.fieldIndex(f)).toInt(); };
    FundRow row;
    row.account = ds.valueAt(r, ds.fieldIndex(DailyFundField::account)).toString();
    row.isBank = number(DailyFundField::isBank) != 0;
    row.previous = money(DailyFundField::previous);
    row.receipts = money(DailyFundField::receipts);
    row.payments = money(DailyFundField::payments);
    row.balance = money(DailyFundField::balance);
    row.receiptCount = number(DailyFundField::receiptCount);
    row.paymentCount = number(DailyFundField::paymentCount);
    return row;
}
} // namespace

QString cashAccountName() { return QStringLiteral("现金"); }

Connection::Statement dailyFundStatement(const QDate& day, const OperatorFilter& onlyOperator)
{
    Connection::Statement st;
    // Example: for the 15th, the moves run from the 1st at midnight to the 16th at midnight, and
    // inRange starts at the 15th at midnight. The month's earlier rows and any opening entries
    // dated the 15th go to prev, the 15th's other rows go to rec and pay, and bal = prev + rec -
    // pay.
    const QDate monthStart(day.year(), day.month(), 1);
    const QString movesSql = moves(onlyOperator, st.params, stamp(monthStart), stamp(day.addDays(1)), stamp(day));
    // "today" means counted as the day's receipt or payment: dated D and no opening entry. Accounts
    // fall together as names compare (A-Z folded); each shows the catalogue's spelling, else one
    // of the journal's, the same on every engine. Sums are cast, as a server sums into a wider type.
    const QString key = SqlText::foldedKey(QStringLiteral("account"));
    // accounts lists the fixed cash row with ord 0, every catalogue bank account with its key as
    // ord, and each bank name found in sums with a NULL ord. named keeps one row per group and
    // folded key, lowest ord first, so a catalogue account wins and journal-only accounts still
    // appear. The LEFT JOIN gives accounts without moves all zeros. The second arg call fills %10
    // to %14, since Qt replaces the lowest markers left.
    st.sql = QStringLiteral("WITH ") + movesSql + QStringLiteral(
        ", sums AS (SELECT grp, %12 AS k, %13 AS name, "
        "CAST(SUM(CASE WHEN inRange AND NOT opening THEN 0 ELSE j - d END) AS BIGINT) AS prev, "
        "CAST(SUM(CASE WHEN inRange AND NOT opening THEN j ELSE 0 END) AS BIGINT) AS rec, "
        "CAST(SUM(CASE WHEN inRange AND NOT opening THEN d ELSE 0 END) AS BIGINT) AS pay, "
        "CAST(SUM(j - d) AS BIGINT) AS bal, "
        "SUM(CASE WHEN inRange AND NOT opening AND j <> 0 THEN 1 ELSE 0 END) AS nrec, "
        "SUM(CASE WHEN inRange AND NOT opening AND d <> 0 THEN 1 ELSE 0 END) AS npay "
        "FROM moves GROUP BY grp, %12), "
        "accounts(grp, account, ord) AS (SELECT 0, ?, 0 "
        "UNION ALL SELECT 1, %1, %2 FROM %3 WHERE %1 IS NOT NULL "
        "UNION ALL SELECT grp, name, NULL FROM sums WHERE grp = 1), "
        "named AS (SELECT grp, account, ord, k FROM (SELECT grp, account, ord, %12 AS k, "
        "row_number() OVER (PARTITION BY grp, %12 ORDER BY ord NULLS LAST, %14) AS pick FROM accounts) AS a "
        "WHERE pick = 1) "
        "SELECT n.account AS %4, n.grp AS %5, COALESCE(s.prev, 0) AS %6, COALESCE(s.rec, 0) AS %7, "
        "COALESCE(s.pay, 0) AS %8, COALESCE(s.bal, 0) AS %9, COALESCE(s.nrec, 0) AS %10, COALESCE(s.npay, 0) AS %11 "
        "FROM named n LEFT JOIN sums s ON s.grp = n.grp AND s.k = n.k "
        "ORDER BY n.grp, n.ord NULLS LAST, n.k")
                 .arg(BankAccountField::name, BankAccountField::key, Table::bankAccounts, DailyFundField::account,
                      DailyFundField::isBank, DailyFundField::previous, DailyFundField::receipts, DailyFundField::payments,
                      DailyFundField::balance)
                 .arg(DailyFundField::receiptCount, DailyFundField::paymentCount, key, SqlText::shownSpelling(QStringLiteral("account")),
                      SqlText::exactText(QStringLiteral("account")));
    // Appended last because the cash row's placeholder in accounts follows every placeholder
    // inside moves.
    st.params << cashAccountName();
    return st;
}

DailyFundReport dailyFundReport(const QDate& day, const OperatorFilter& onlyOperator)
{
    const Connection::Statement st = dailyFundStatement(day, onlyOperator);
    Dataset ds;
    ds.open(st.sql, st.params);
    DailyFundReport report;
    report.day = day;
    // The total row starts at zero and adds every account row, cash and bank alike.
    report.total.account = QStringLiteral("合计");
    for (int r = 0; r < ds.rowCount(); ++r) {
        const FundRow row = rowAt(ds, r);
        report.rows << row;
        report.total.previous += row.previous;
        report.total.receipts += row.receipts;
        report.total.payments += row.payments;
        report.total.balance += row.balance;
        report.total.receiptCount += row.receiptCount;
        report.total.paymentCount += row.paymentCount;
    }
    return report;
}

QVector<AccountMonth> monthOfAccounts(const QDate& anyDay, const OperatorFilter& onlyOperator)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    const int days = first.daysInMonth();
    QVector<AccountMonth> out;
    QHash<QPair<bool, QString>, int> index; // (bank, name key) -> position in out
    // The account list and its order come from the one-day report for the month's last day, so
    // every account that report shows gets a slot even with no moves. index maps each (bank flag,
    // nameKey) pair to that slot.
    for (const FundRow& row : dailyFundReport(first.addDays(days - 1), onlyOperator).rows) {
        index.insert({row.isBank, nameKey(row.account)}, int(out.size()));
        out << AccountMonth{row.account, row.isBank, QVector<Money>(days), QVector<Money>(days), QVector<Money>(days)};
    }
    QVariantList params;
    // Here inRange starts at the range start, so it holds on every row and only the opening flag
    // matters. net takes all debits minus credits per account and day, while receipts and payments
    // leave out opening entries.
    const QString movesSql = moves(onlyOperator, params, stamp(first), stamp(first.addMonths(1)), stamp(first));
    Dataset ds;
    const QString key = SqlText::foldedKey(QStringLiteral("account"));
    ds.open(QStringLiteral("WITH ") + movesSql
                + QStringLiteral(" SELECT grp, %1, day, CAST(SUM(j - d) AS BIGINT), "
                                 "CAST(SUM(CASE WHEN opening THEN 0 ELSE j END) AS BIGINT), "
                                 "CAST(SUM(CASE WHEN opening THEN 0 ELSE d END) AS BIGINT) "
                                 "FROM moves GROUP BY grp, %1, day")
                      .arg(key),
            params);
    QVector<QVector<Money>> net(out.size(), QVector<Money>(days));
    for (int r = 0; r < ds.rowCount(); ++r) {
        const auto it = index.constFind({ds.valueAt(r, 0).toInt() != 0, nameKey(ds.valueAt(r, 1).toString())});
        // The day column is the date's first ten characters. An unparsable date gives day() 0, so
        // d becomes -1 and the row is skipped, as is a row whose account has no slot. A row for
        // the 5th lands at index 4.
        const int d = QDate::fromString(ds.valueAt(r, 2).toString(), Qt::ISODate).day() - 1;
        if (it == index.constEnd() || d < 0)
            continue;
        net[*it][d] += Money::fromStorage(ds.valueAt(r, 3));
        out[*it].receipts[d] += Money::fromStorage(ds.valueAt(r, 4));
        out[*it].payments[d] += Money::fromStorage(ds.valueAt(r, 5));
    }
    // Day-end balances are running sums of the nets from the 1st, so an opening entry on the 1st
    // carries the earlier balance in. Nets of 100, 0 and -30 give 100, 100 and 70.
    for (int a = 0; a < out.size(); ++a) {
        Money run;
        for (int d = 0; d < days; ++d)
            out[a].dayEnd[d] = run += net[a][d];
    }
    return out;
}
