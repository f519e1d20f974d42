/*
 * Loads and lays out the monthly cash and bank journal ledgers. ledgerStatements builds three
 * per-book queries for a month: the opening entries, the month's other entries in order, and the
 * year's debits and credits before the month. readLedgerBooks runs these queries and gathers the
 * rows into one LedgerBook per account. layoutLedger turns a book into lines (the opening, each
 * entry with its running balance, optional day totals, and the month and year totals) and cuts
 * them into numbered pages joined by brought-forward and carried-forward lines. ledgerAmount
 * formats money for those lines.
 */
#include "LedgerPages.h"

#include "JournalKind.h"
#include "Dataset.h"
#include "SameName.h"
#include "SqlText.h"
#include "Statistics.h"

#include <QMap>
#include <algorithm>
#include <cstdlib>

// Decides whether a counterpart column is printed; a code made only of spaces does not count.
bool LedgerBook::hasCounterpart() const
{
    return std::any_of(entries.begin(), entries.end(), [](const LedgerEntry& e) { return !e.subjectCode.trimmed().isEmpty(); });
}

QString ledgerTitle(JournalKind journal)
{
    return journal == JournalKind::Cash ? QStringLiteral("现金日记账") : QStringLiteral("银行存款日记账");
}

// Rounds half away from zero to cents and groups thousands with commas. With perCent 100, units
// 123450 give cents 1234 and rest 50, which rounds up to 1235 and shows as 12.35. Units -150 give
// cents -1 and rest -50, because division truncates toward zero, so the result is -2, shown as
// -0.02.
QString ledgerAmount(Money m)
{
    // Divided first, so the largest amounts round without overflowing.
    constexpr std::int64_t perCent = Money::Scale / 100;
    const std::int64_t u = m.units();
    std::int64_t cents = u / perCent;
    const std::int64_t rest = u % perCent;
    if (rest >= perCent / 2)
        ++cents;
    else if (rest <= -perCent / 2)
        --cents;
    // The digits come from the magnitude, and a leading minus is added when cents is negative.
    const std::uint64_t a = static_cast<std::uint64_t>(cents < 0 ? -cents : cents);
    QString whole = QString::number(a / 100);
    // Example: 1234567 gets a comma before index 4 and then before index 1, giving 1,234,567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QVector<LedgerPage> layoutLedger(const LedgerBook& book, const LedgerOptions& options)
{
    using Kind = LedgerLine::Kind;
    const QDate first(book.year, book.month, 1);
    const QDate last(book.year, book.month, first.daysInMonth());

    // The month's lines in order; "承前页"/"过次页" come in when they are cut into pages.
    QVector<LedgerLine> content;
    // balance runs from the book's opening through every entry, so each line shows the balance
    // after that line.
    Money balance = book.opening, monthDebit, monthCredit;
    content << LedgerLine{Kind::Opening, first, {}, book.carried ? LedgerText::carriedOpening : LedgerText::opening, {}, {}, {}, balance};
    Money dayDebit, dayCredit;
    for (qsizetype i = 0; i < book.entries.size(); ++i) {
        const LedgerEntry& e = book.entries[i];
        balance += e.debit - e.credit;
        monthDebit += e.debit;
        monthCredit += e.credit;
        dayDebit += e.debit;
        dayCredit += e.credit;
        // A detail that is not blank is appended to the summary after a space.
        const QString summary = e.detail.trimmed().isEmpty() ? e.summary : e.summary + u' ' + e.detail.trimmed();
        content << LedgerLine{Kind::Entry, e.date, e.voucher, summary, e.subjectCode.trimmed(),
                              e.debit.isZero() ? std::nullopt : std::optional<Money>(e.debit),
                              e.credit.isZero() ? std::nullopt : std::optional<Money>(e.credit), balance};
        // A day ends at the last entry, or where the next entry has a different date. This relies
        // on the entries arriving sorted by date, as the entries query orders them. The day sums
        // reset at each day's end whether or not day totals are shown.
        const bool dayEnds = i + 1 == book.entries.size() || book.entries[i + 1].date != e.date;
        if (dayEnds && options.dayTotals)
            content << LedgerLine{Kind::DayTotal, e.date, {}, LedgerText::dayTotal, {}, dayDebit, dayCredit, balance};
        if (dayEnds)
            dayDebit = dayCredit = Money();
    }
    content << LedgerLine{Kind::MonthTotal, last, {}, LedgerText::monthTotal, {}, monthDebit, monthCredit, balance};
    // The year total adds the month's sums to the year's sums before this month; the opening
    // line's amount is in neither.
    content << LedgerLine{Kind::YearTotal, last, {}, LedgerText::yearTotal, {}, book.yearDebitBefore + monthDebit,
                          book.yearCreditBefore + monthCredit, balance};

    // Cut into pages, carrying the month's totals so far and the balance.
    const int perPage = std::max(3, options.linesPerPage);
    QVector<LedgerPage> pages;
    Money carriedDebit, carriedCredit, carriedBalance;
    qsizetype next = 0;
    while (next < content.size()) {
        LedgerPage page;
        page.number = int(pages.size()) + 1;
        if (!pages.isEmpty())
            page.lines << LedgerLine{Kind::BroughtForward, {}, {}, LedgerText::broughtForward, {}, carriedDebit, carriedCredit, carriedBalance};
        const qsizetype room = perPage - page.lines.size();
        // Unless the rest fits, one row is held back for the carried-forward line. With 5 per page
        // and 9 lines: page 1 takes 4 plus carried-forward; page 2 has brought-forward, takes 3,
        // plus carried-forward; page 3 has brought-forward and the last 2.
        const bool lastPage = content.size() - next <= room;
        const qsizetype take = lastPage ? content.size() - next : room - 1;
        for (qsizetype i = 0; i < take; ++i) {
            const LedgerLine& l = content[next + i];
            // Only entry lines add to the carried sums, so those sums are the month's entries so
            // far and totals are never counted twice. The carried balance is simply the last line
            // taken.
            if (l.kind == Kind::Entry) {
                carriedDebit += l.debit.value_or(Money());
                carriedCredit += l.credit.value_or(Money());
            }
            carriedBalance = l.balance;
            page.lines << l;
        }
        next += take;
        if (!lastPage)
            page.lines << LedgerLine{Kind::CarriedForward, {}, {}, LedgerText::carriedForward, {}, carriedDebit, carriedCredit, carriedBalance};
        pages << page;
    }
    return pages;
}

namespace {
QString stamp(const QDate& d) { return Dataset::dateTimeText(QDateTime(d, QTime(0, 0))); }

// The date of a stored "yyyy-MM-dd HH:mm:ss" text, read without any time-zone lookup.
QDate storedDate(const QString& t)
{
    // Positions 0-3, 5-6 and 8-9 hold the year, month and day; a shorter text gives zeros and so
    // an invalid date.
    return QDate(QStringView(t).mid(0, 4).toInt(), QStringView(t).mid(5, 2).toInt(), QStringView(t).mid(8, 2).toInt());
}

// " AND Fillter = ?" with its value when one operator's entries are asked for.
QString operatorCondition(const OperatorFilter& onlyOperator, QVariantList& params)
{
    if (!onlyOperator)
        return {};
    // It appends its value to params while building the text, so any params before its placeholder
    // must already be in place when it runs.
    params << *onlyOperator;
    return QStringLiteral(" AND %1 = ?").arg(JournalField::operatorName);
}
} // namespace

LedgerStatements ledgerStatements(JournalKind journal, int year, int month, const OperatorFilter& onlyOperator)
{
    const JournalDesign& design = designOf(journal);
    const QString& table = design.table;
    const bool bank = journal == JournalKind::Bank;
    // Books by account as names compare (A-Z folded), one spelling shown, the same on every engine.
    const QString account = bank ? QStringLiteral("COALESCE(%1,'')").arg(JournalField::account) : QStringLiteral("''");
    const QString book = SqlText::foldedKey(account);
    const QString bookName = SqlText::shownSpelling(account) + QStringLiteral(" AS ") + DailyFundField::account;
    const QDate first(year, month, 1);
    const QString from = stamp(first), to = stamp(first.addMonths(1)), yearFrom = stamp(QDate(year, 1, 1));
    LedgerStatements st;

    // Sums are cast, as a server sums into a wider type.
    st.openings.params = {LedgerText::carriedOpening, from, to, openingEntrySummary};
    // Sums each book's opening entries in the month, and flags the book as carried when any of
    // them has the carried-opening text as its detail. The params were assigned on the line
    // before, so operatorCondition adds the operator value after them, matching its placeholder at
    // the end of the WHERE.
    st.openings.sql = QStringLiteral("SELECT %1, CAST(SUM(COALESCE(%2,0) - COALESCE(%3,0)) AS BIGINT), "
                                     "MAX(CASE WHEN %4 IS NOT DISTINCT FROM ? THEN 1 ELSE 0 END) FROM %5 "
                                     "WHERE %6 >= ? AND %6 < ? AND %7 IS NOT DISTINCT FROM ?%8 GROUP BY %9")
                          .arg(bookName, JournalField::debit, JournalField::credit, JournalField::detail, table, design.dateField,
                               design.summaryField, operatorCondition(onlyOperator, st.openings.params), book);

    st.entries.params = {from, to, openingEntrySummary};
    // Every non-opening entry of the month, sorted by book, then date, then key, so each book's
    // entries come in the order layoutLedger needs. The second arg call fills %10 with the account
    // column's name.
    st.entries.sql = QStringLiteral("SELECT %1 AS %10, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %2 >= ? AND %2 < ? AND %4 IS DISTINCT FROM ?")
                         .arg(account, design.dateField, JournalField::voucher, design.summaryField, JournalField::detail,
                              JournalField::subjectCode, JournalField::debit, JournalField::credit, table)
                         .arg(DailyFundField::account)
                     + operatorCondition(onlyOperator, st.entries.params)
                     + QStringLiteral(" ORDER BY %1, %2, %3").arg(book, design.dateField, JournalField::key);

    st.yearBefore.params = {yearFrom, from, openingEntrySummary};
    // Debits and credits of non-opening entries from the first of the year up to this month, used
    // for the year-to-date line.
    st.yearBefore.sql = QStringLiteral("SELECT %1, CAST(SUM(COALESCE(%2,0)) AS BIGINT), CAST(SUM(COALESCE(%3,0)) AS BIGINT) FROM %4 "
                                       "WHERE %5 >= ? AND %5 < ? AND %6 IS DISTINCT FROM ?%7 GROUP BY %8")
                            .arg(bookName, JournalField::debit, JournalField::credit, table, design.dateField, design.summaryField,
                                 operatorCondition(onlyOperator, st.yearBefore.params), book);
    return st;
}

QVector<LedgerBook> readLedgerBooks(JournalKind journal, int year, int month, const OperatorFilter& onlyOperator)
{
    const LedgerStatements st = ledgerStatements(journal, year, month, onlyOperator);

    // Books by account name, one book for the names the store takes as one account.
    QMap<QString, LedgerBook> books;
    // Books are keyed by nameKey, and the first spelling met names the book. That is the openings'
    // shown spelling when the book has an opening, otherwise the first entry's account text. QMap
    // keeps the books sorted by key, and that is the order returned.
    const auto bookOf = [&](const QString& name) -> LedgerBook& {
        const QString key = nameKey(name);
        auto it = books.find(key);
        if (it == books.end()) {
            LedgerBook b;
            b.journal = journal;
            b.account = name;
            b.year = year;
            b.month = month;
            it = books.insert(key, b);
        }
        return *it;
    };

    Dataset openings;
    openings.open(st.openings.sql, st.openings.params);
    for (int r = 0; r < openings.rowCount(); ++r) {
        LedgerBook& b = bookOf(openings.valueAt(r, 0).toString());
        b.opening = Money::fromStorage(openings.valueAt(r, 1));
        b.carried = openings.valueAt(r, 2).toInt() != 0;
    }
    Dataset entries;
    entries.open(st.entries.sql, st.entries.params);
    for (int r = 0; r < entries.rowCount(); ++r) {
        const auto at = [&](int c) { return entries.valueAt(r, c); };
        bookOf(at(0).toString()).entries << LedgerEntry{storedDate(at(1).toString()), at(2).toString(), at(3).toString(),
                                                        at(4).toString(), at(5).toString(), Money::fromStorage(at(6)),
                                                        Money::fromStorage(at(7))};
    }
    if (journal == JournalKind::Cash && books.isEmpty())
        bookOf(QString()); // the cash book has its pages even in a month without entries
    Dataset before;
    before.open(st.yearBefore.sql, st.yearBefore.params);
    // Runs last, so it only fills books that the openings or entries already created.
    for (int r = 0; r < before.rowCount(); ++r) {
        const auto it = books.find(nameKey(before.valueAt(r, 0).toString()));
        if (it == books.end())
            continue; // an account without entries this month has no pages
        it->yearDebitBefore = Money::fromStorage(before.valueAt(r, 1));
        it->yearCreditBefore = Money::fromStorage(before.valueAt(r, 2));
    }
    return books.values();
}
