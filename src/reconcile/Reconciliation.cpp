/*
 * Computes a bank reconciliation for one account as of the end of a day and turns it into display
 * rows. compute gathers the journal's debit-minus-credit total since the first of the day's month,
 * the statement's balance, and four lists of items found on one side only. Reconciliation's total,
 * verdict and adjusted balances then combine those values. rowsParams serialises the result into
 * one JSON array whose element order must match the five columns rowsSql declares, so the two
 * change together.
 */
#include "Reconciliation.h"

#include "Connection.h"
#include "Dataset.h"
#include "JournalKind.h"
#include "Session.h"
#include "Tables.h"

#include <QJsonArray>
#include <QJsonDocument>

// The reconciliation tables' fields, by short names.
namespace LineField = StatementLineField;
namespace PairField = StatementPairField;

// Adds up the items' amounts starting from a default Money, so an empty list returns Money().
Money Reconciliation::total(const QVector<ReconciliationItem>& items)
{
    Money sum;
    for (const ReconciliationItem& i : items)
        sum += i.amount;
    return sum;
}

// The difference is adjusted statement minus adjusted book, so a statement side 100 higher prints
// a positive 100.
QString Reconciliation::verdict() const
{
    if (agrees())
        return QStringLiteral("余额相符");
    return QStringLiteral("余额不符，差额 %1").arg((adjustedStatement() - adjustedBook()).toString());
}

namespace Reconciliations {
namespace {

// Midnight timestamp text, used here as the exclusive end of the day being reconciled.
QString stamp(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

// Groups with a member dated on or after the start of the day after (bound twice): not yet
// reconciled.
QString lateGroups()
{
    // Used inside IN (...) below. A pair whose group has any member past the day is therefore
    // treated as still open on that day. The first branch tests entries' bank dates and the second
    // tests lines' times, and UNION merges the group values of both.
    return QStringLiteral("SELECT p.%1 FROM %2 p JOIN %3 e ON e.%4 = p.%5 WHERE e.%6 >= ? "
                          "UNION SELECT p.%1 FROM %2 p JOIN %7 l ON l.%8 = p.%9 WHERE l.%10 >= ?")
        .arg(PairField::group, Table::statementPairs, Table::bank, JournalField::key, PairField::entry,
             JournalField::bankDate, Table::statementLines, LineField::key, PairField::line)
        .arg(LineField::when);
}

// Takes date, summary and number as text from columns 0 to 2 and the amount from the given column,
// so the same reader serves both in and out amounts.
ReconciliationItem itemOf(const Dataset& ds, int r, int amountField)
{
    return ReconciliationItem{ds.valueAt(r, 0).toString(), ds.valueAt(r, 1).toString(), ds.valueAt(r, 2).toString(),
                              Money::fromStorage(ds.valueAt(r, amountField))};
}

} // namespace

// Every query bounds times by the start of the next day, so rows at any time on `day` count.
Reconciliation compute(const QString& account, const QDate& day)
{
    Reconciliation r;
    r.account = account;
    r.day = day;
    const QString next = stamp(day.addDays(1));
    const QString monthStart = stamp(QDate(day.year(), day.month(), 1));
    Connection& c = Connection::instance();

    // The book figure is debit minus credit, with nulls as zero, over the account's entries from
    // the first of the day's month through the day. With no rows, the outer coalesce gives 0.
    r.bookBalance = Money::fromStorage(
        c.scalar(QStringLiteral("SELECT CAST(coalesce(sum(coalesce(%1, 0) - coalesce(%2, 0)), 0) AS BIGINT) FROM %3 "
                                "WHERE %4 = ? AND %5 >= ? AND %5 < ?")
                     .arg(JournalField::debit, JournalField::credit, Table::bank, JournalField::account,
                          JournalField::bankDate),
                 {account, monthStart, next}));

    // Sums are cast, as a server sums bigints into a wider type.
    // The last printed balance on or before the day, then the movements of the lines after it
    // (later in time, or at the same time with a later key).
    Dataset last;
    // Picks the latest line up to the day that has a printed balance. When two lines share that
    // time, the one with the higher key wins.
    last.open(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %3 < ? AND %2 IS NOT NULL ORDER BY %3 DESC, %1 DESC LIMIT 1")
                  .arg(LineField::key, LineField::balance, LineField::when, Table::statementLines,
                       LineField::account),
              {account, next});
    const QString movements = QStringLiteral("SELECT CAST(coalesce(sum(%1 - %2), 0) AS BIGINT) FROM %3 WHERE %4 = ? AND %5 < ?")
                                  .arg(LineField::moneyIn, LineField::moneyOut, Table::statementLines,
                                       LineField::account, LineField::when);
    // With no printed balance anywhere, the statement balance is the sum of all movements up to
    // the day.
    if (last.isEmpty()) {
        r.statementBalance = Money::fromStorage(c.scalar(movements, {account, next}));
    } else {
        const QVariant key = last.valueAt(0, 0), when = last.valueAt(0, 2);
        // Only lines after the anchor are added. With the anchor at 10:00 and key 7, a 10:00 line
        // with key 9 counts but one with key 5 does not. So a printed 500 followed by lines in 100
        // and out 30 gives 570.
        const QString after = QStringLiteral(" AND (%1 > ? OR (%1 = ? AND %2 > ?))").arg(LineField::when, LineField::key);
        r.statementBalance = Money::fromStorage(last.valueAt(0, 1))
            + Money::fromStorage(c.scalar(movements + after, {account, next, when, when, key}));
    }

    Dataset entries;
    // Selects entries up to the day, excluding the opening entry, that are unpaired or whose group
    // is late. The parameters are account, next and the opening summary, then next twice for the
    // two halves of lateGroups.
    entries.open(QStringLiteral("SELECT e.%1, e.%2, e.%3, e.%4, e.%5 FROM %6 e LEFT JOIN %7 p ON p.%8 = e.%9 "
                                "WHERE e.%10 = ? AND e.%1 < ? AND e.%2 IS DISTINCT FROM ? AND (p.%11 IS NULL OR p.%11 IN (%12)) "
                                "ORDER BY e.%1, e.%9")
                     .arg(JournalField::bankDate, JournalField::bankSummary, JournalField::voucher, JournalField::debit,
                          JournalField::credit, Table::bank, Table::statementPairs, PairField::entry, JournalField::key)
                     .arg(JournalField::account, PairField::group, lateGroups()),
                 {account, next, openingEntrySummary, next, next});
    // Sorts each entry by amount. A non-zero debit becomes received in the book but not the bank,
    // and a non-zero credit becomes paid in the book but not the bank. An entry with both amounts
    // lands in both lists.
    for (int i = 0; i < entries.rowCount(); ++i) {
        if (!Money::fromStorage(entries.valueAt(i, 3)).isZero())
            r.bookInBankNot << itemOf(entries, i, 3);
        if (!Money::fromStorage(entries.valueAt(i, 4)).isZero())
            r.bookOutBankNot << itemOf(entries, i, 4);
    }

    Dataset lines;
    // Applies the same selection to statement lines, with no opening exclusion. Money in goes to
    // bankInBookNot and money out to bankOutBookNot.
    lines.open(QStringLiteral("SELECT l.%1, l.%2, l.%3, l.%4, l.%5 FROM %6 l LEFT JOIN %7 p ON p.%8 = l.%9 "
                              "WHERE l.%10 = ? AND l.%1 < ? AND (p.%11 IS NULL OR p.%11 IN (%12)) ORDER BY l.%1, l.%9")
                   .arg(LineField::when, LineField::summary, LineField::serial, LineField::moneyIn,
                        LineField::moneyOut, Table::statementLines, Table::statementPairs, PairField::line, LineField::key)
                   .arg(LineField::account, PairField::group, lateGroups()),
               {account, next, next, next});
    for (int i = 0; i < lines.rowCount(); ++i) {
        if (!Money::fromStorage(lines.valueAt(i, 3)).isZero())
            r.bankInBookNot << itemOf(lines, i, 3);
        if (!Money::fromStorage(lines.valueAt(i, 4)).isZero())
            r.bankOutBookNot << itemOf(lines, i, 4);
    }
    return r;
}

// Reads the JSON parameter back as a table with these five typed columns, sorted on its ord
// column. The item, date, summary and number columns are text and the amount is an integer.
QString rowsSql()
{
    // The rows are computed here and handed over as one JSON array, so the grid, the export and
    // the print read them like any other result.
    using T = JsonColumn::Type;
    const QString rows = Connection::instance().jsonArrayRows(
        {{fieldItem, T::Text}, {fieldDate, T::Text}, {fieldSummary, T::Text}, {fieldNumber, T::Text}, {fieldAmount, T::Integer}});
    return QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 AS r ORDER BY r.ord")
        .arg(fieldItem, fieldDate, fieldSummary, fieldNumber, fieldAmount, rows);
}

// Builds the single parameter that rowsSql reads. Each element is a five-value array in rowsSql's
// column order, with amounts as raw integer units. Section headings carry their section total, and
// item rows leave the item column empty and keep only the first ten characters of the date. The
// final row holds the verdict with a null amount.
QVariantList rowsParams(const Reconciliation& r)
{
    QJsonArray rows;
    const auto heading = [&](const QString& title, const QJsonValue& amount) {
        rows.append(QJsonArray{title, QString(), QString(), QString(), amount});
    };
    const auto money = [](Money m) { return QJsonValue(qint64(m.units())); };
    const auto items = [&](const QString& title, const QVector<ReconciliationItem>& list) {
        heading(title, money(Reconciliation::total(list)));
        for (const ReconciliationItem& i : list)
            rows.append(QJsonArray{QString(), i.when.left(10), i.summary, i.number, money(i.amount)});
    };
    heading(QStringLiteral("银行对账单余额"), money(r.statementBalance));
    items(QStringLiteral("加：企业已收、银行未收"), r.bookInBankNot);
    items(QStringLiteral("减：企业已付、银行未付"), r.bookOutBankNot);
    heading(QStringLiteral("调节后余额"), money(r.adjustedStatement()));
    heading(QStringLiteral("银行日记账余额"), money(r.bookBalance));
    items(QStringLiteral("加：银行已收、企业未收"), r.bankInBookNot);
    items(QStringLiteral("减：银行已付、企业未付"), r.bankOutBookNot);
    heading(QStringLiteral("调节后余额"), money(r.adjustedBook()));
    rows.append(QJsonArray{r.verdict(), QString(), QString(), QString(), QJsonValue()});
    return {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))};
}

} // namespace Reconciliations
