#include "Statistics.h"

#include "Dataset.h"
#include "SqlText.h"

namespace {
struct Shape {
    QString table, select, groupBy, orderBy;
};

// A name column of a group: grouped with A-Z folded, shown in one spelling (SqlText).
QString shownName(const QString& column) { return SqlText::shownSpelling(column) + QStringLiteral(" AS ") + column; }
QString nameKey(const QString& column) { return SqlText::foldedKey(column); }
// Names in the order names compare, a missing one first.
QString nameOrder(const QString& column) { return nameKey(column) + QStringLiteral(" NULLS FIRST"); }

// Result columns carry the names the windows' grids use, whatever the table's spelling; the rows
// come in the order of the groups.
Shape shapeOf(StatKind kind)
{
    const QString yearMonth = QStringLiteral("CAST(substr(yewurq,1,4) AS INTEGER) AS yeardu, "
                                             "CAST(substr(yewurq,6,2) AS INTEGER) AS monthF");
    const QString months = QStringLiteral("yeardu, monthF");
    const QString& cash = Table::cash;
    const QString& bank = Table::bank;
    const QString& account = JournalField::account;
    const QString& summary = JournalField::cashSummary;
    const QString day = QStringLiteral("yewurq");
    const QString sep = QStringLiteral(", ");
    switch (kind) {
    case StatKind::CashYearMonth:
        return {cash, yearMonth, months, months};
    case StatKind::BankYearMonth:
        return {bank, yearMonth + sep + shownName(account), months + sep + nameKey(account), months + sep + nameOrder(account)};
    case StatKind::CashBySummary:
        return {cash, shownName(summary), nameKey(summary), nameOrder(summary)};
    case StatKind::BankBySummary:
        return {bank, shownName(account) + sep + shownName(summary), nameKey(account) + sep + nameKey(summary),
                nameOrder(account) + sep + nameOrder(summary)};
    case StatKind::CashByDay:
        return {cash, day + QStringLiteral(" AS ") + day, day, day};
    case StatKind::BankByDay:
        return {bank, day + QStringLiteral(" AS ") + day + sep + shownName(account), day + sep + nameKey(account),
                day + sep + nameOrder(account)};
    }
    return {};
}

Connection::Statement compose(StatKind kind, const QString& where, const QVariantList& params)
{
    const Shape s = shapeOf(kind);
    // Sums of no values read as zero, so SR is always JF minus DF; cast, as a server sums bigints
    // into a wider type.
    return {QStringLiteral("Select ") + s.select
                + QStringLiteral(", CAST(COALESCE(Sum(JieFang),0) AS BIGINT) AS JF, CAST(COALESCE(Sum(DaiFang),0) AS BIGINT) AS DF, "
                                 "CAST(COALESCE(Sum(JieFang),0)-COALESCE(Sum(DaiFang),0) AS BIGINT) AS SR From ")
                + s.table + QStringLiteral(" where ") + where + QStringLiteral(" Group By ") + s.groupBy
                + QStringLiteral(" Order By ") + s.orderBy,
            params};
}

// An entry without a summary is no opening balance and is counted.
const QString notOpening = QStringLiteral(" and zhanyao IS DISTINCT FROM ?");

QString midnight(const QDate& d) { return Dataset::dateTimeText(QDateTime(d, QTime(0, 0))); }
}


Connection::Statement emptyStatistics(StatKind kind) { return compose(kind, QStringLiteral("1<>1"), {}); }

Connection::Statement yearMonthStatistics(JournalKind journal, const QString& year, const QString& user)
{
    const StatKind kind = journal == JournalKind::Cash ? StatKind::CashYearMonth : StatKind::BankYearMonth;
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok || y < 1 || y > 9999)
        return emptyStatistics(kind);
    // The year as a range of stored stamps, so the operator's date index serves it.
    const QString yyyy = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
    return compose(kind, QStringLiteral("yewurq >= ? and yewurq <= ?") + notOpening + QStringLiteral(" and Fillter=?"),
                   {yyyy + QStringLiteral("-01-01 00:00:00"), yyyy + QStringLiteral("-12-31 23:59:59"),
                    openingEntrySummary, user});
}

Connection::Statement bySummaryStatistics(JournalKind journal, const QDate& from, const QDate& to, const QString& user,
                                          const QString& bank)
{
    QString where = QStringLiteral("yewurq >= ? and yewurq <= ?") + notOpening + QStringLiteral(" and Fillter=?");
    QVariantList params{midnight(from), midnight(to), openingEntrySummary, user};
    const QString account = trimCriterion(bank);
    if (journal == JournalKind::Bank && !account.isEmpty()) {
        where += QStringLiteral(" and KaiHuBank=?");
        params << account;
    }
    return compose(journal == JournalKind::Cash ? StatKind::CashBySummary : StatKind::BankBySummary, where, params);
}

Connection::Statement byDayStatistics(JournalKind journal, const QDate& from, const QDate& to)
{
    return compose(journal == JournalKind::Cash ? StatKind::CashByDay : StatKind::BankByDay,
                   QStringLiteral("yewurq >= ? and yewurq <= ?") + notOpening,
                   {midnight(from), midnight(to), openingEntrySummary});
}
