/*
 * Pairs bank journal entries with bank statement lines, then stores and removes those pairings.
 * autoPairs sorts both sides by direction, amount and date, and gives each run of equal direction
 * and amount to GroupPairing, which matches within a window of days. autoReconcile reads an
 * account's unpaired rows for a period and stores each pair as its own group. pairByHand checks a
 * hand-picked selection and stores it as one group, and unpair deletes every group touching the
 * given ids. Each writer works inside a Transaction and commits after its checks pass.
 */
#include "Matching.h"

#include "AppError.h"
#include "Command.h"
#include "Connection.h"
#include "Dataset.h"
#include "JournalKind.h"
#include "Session.h"
#include "Tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <tuple>

// The reconciliation tables' fields, by short names.
namespace LineField = StatementLineField;
namespace PairField = StatementPairField;

namespace Matching {
namespace {

// sideBefore orders by direction, then amount, so the items for which sameSide holds are adjacent
// once sorted.
bool sameSide(const Item& a, const Item& b) { return a.in == b.in && a.amount == b.amount; }
bool sideBefore(const Item& a, const Item& b) { return std::tie(a.in, a.amount) < std::tie(b.in, b.amount); }
bool byDate(const Item& a, const Item& b) { return std::tie(a.date, a.id) < std::tie(b.date, b.id); }

// Pairs within one group of equal direction and amount; both sorted by date. First greedily by
// preference (equal numbers, then nearest dates); then, where an entry was left without a line,
// an augmenting path moves pairs along (never one of equal numbers) so no pair is lost to a
// nearer one: E1 03-01, E2 03-04 against L1 03-03, L2 03-06 pairs both, not only E2 with L1.
class GroupPairing {
public:
    // Because entries arrive sorted by date, the lower bound of the window never decreases and
    // firstLine only moves forward. With days = 2, an entry dated the 5th considers lines from the
    // 3rd to the 7th inclusive.
    GroupPairing(const Item* entries, qsizetype entryCount, const Item* lines, qsizetype lineCount, int days)
        : entries_(entries), lines_(lines), candidates_(size_t(entryCount)), entryLine_(size_t(entryCount), -1),
          lineEntry_(size_t(lineCount), -1), fixed_(size_t(lineCount), false)
    {
        struct Candidate {
            bool sameNumber;
            qint64 distance;
            qsizetype e, l;
        };
        std::vector<Candidate> all;
        qsizetype firstLine = 0;
        for (qsizetype e = 0; e < entryCount; ++e) {
            const QDate from = entries[e].date.addDays(-days);
            const QDate to = entries[e].date.addDays(days);
            while (firstLine < lineCount && lines[firstLine].date < from)
                ++firstLine;
            for (qsizetype l = firstLine; l < lineCount && lines[l].date <= to; ++l) {
                // A number match needs a non-empty entry number, compared without case, so two
                // empty numbers never count as equal.
                const bool sameNumber = !entries[e].number.isEmpty()
                    && entries[e].number.compare(lines[l].number, Qt::CaseInsensitive) == 0;
                all.push_back({sameNumber, std::abs(entries[e].date.daysTo(lines[l].date)), e, l});
            }
        }
        // Equal numbers first, then the nearest dates; ties go to the earlier entry, then line.
        std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
            return std::make_tuple(!a.sameNumber, a.distance, a.e, a.l) < std::make_tuple(!b.sameNumber, b.distance, b.e, b.l);
        });
        // Every candidate is recorded in preference order, even one that greedy matching skips,
        // because augment later walks these lists. fixed_ marks lines taken by an equal number.
        for (const Candidate& c : all) {
            candidates_[size_t(c.e)].push_back(c.l);
            if (entryLine_[size_t(c.e)] >= 0 || lineEntry_[size_t(c.l)] >= 0)
                continue;
            entryLine_[size_t(c.e)] = c.l;
            lineEntry_[size_t(c.l)] = c.e;
            fixed_[size_t(c.l)] = c.sameNumber;
        }
        // Each unpaired entry that has candidates tries one augmenting path, with visited cleared
        // for every attempt.
        for (qsizetype e = 0; e < entryCount; ++e) {
            if (entryLine_[size_t(e)] >= 0 || candidates_[size_t(e)].empty())
                continue;
            visited_.assign(size_t(lineCount), false);
            augment(e);
        }
    }

    // Appends pairs in entry order, translating group indexes into ids.
    void collect(QVector<Pair>& out) const
    {
        for (size_t e = 0; e < entryLine_.size(); ++e)
            if (entryLine_[e] >= 0)
                out << Pair{entries_[e].id, lines_[entryLine_[e]].id};
    }

private:
    // A depth-first search that moves earlier pairs along. In the example above, greedy matching
    // takes E2 with L1 at distance 1. augment(E1) then finds L1 held by E2, moves E2 to L2, and
    // gives L1 to E1. visited stops cycles, and a fixed line is never taken from its holder.
    bool augment(qsizetype e)
    {
        for (qsizetype l : candidates_[size_t(e)]) {
            if (visited_[size_t(l)] || fixed_[size_t(l)])
                continue;
            visited_[size_t(l)] = true;
            const qsizetype holder = lineEntry_[size_t(l)];
            if (holder < 0 || augment(holder)) {
                entryLine_[size_t(e)] = l;
                lineEntry_[size_t(l)] = e;
                return true;
            }
        }
        return false;
    }

    const Item* entries_;
    const Item* lines_;
    std::vector<std::vector<qsizetype>> candidates_; // per entry, in order of preference
    // Indexes into this group's arrays, not ids; -1 means unpaired.
    std::vector<qsizetype> entryLine_, lineEntry_;
    std::vector<bool> fixed_, visited_;
};

// Makes n placeholders, so 3 gives "?, ?, ?".
QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

QVariantList idParams(const QVector<qint64>& ids)
{
    QVariantList out;
    for (qint64 id : ids)
        out << QVariant::fromValue<qlonglong>(id);
    return out;
}

// Paired with dayStart(to + 1) to form an exclusive upper bound, so any time of day on the last
// day still falls within the range.
QString dayStart(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

// Keeps the first ten characters, so stored text that is either a date or a date-time gives the
// day; anything unparsable gives an invalid QDate.
QDate dateOf(const QVariant& stored) { return QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd")); }

// An entry's side: a debit is money in, a credit money out; an entry with both or neither has none.
bool entryItem(qint64 id, const QVariant& when, Money debit, Money credit, const QString& voucher, Item& item)
{
    // Exactly one side must be non-zero: debit 100 with credit 0 gives money in of 100, while both
    // zero or both non-zero skips the entry.
    if (debit.isZero() == credit.isZero())
        return false;
    item = Item{id, dateOf(when), !debit.isZero(), debit.isZero() ? credit : debit, voucher};
    return true;
}

// The same rule for statement lines, with money in taking the role of debit.
bool lineItem(qint64 id, const QVariant& when, Money in, Money out, const QString& serial, Item& item)
{
    if (in.isZero() == out.isZero())
        return false;
    item = Item{id, dateOf(when), !in.isZero(), in.isZero() ? out : in, serial};
    return true;
}

// One past the largest stored group, or 1 when there are no pairs.
qlonglong nextGroup()
{
    return Connection::instance()
               .scalar(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(PairField::group, Table::statementPairs))
               .toLongLong();
}

// Stores groups: each group's entries and lines under one new group number. The members travel
// as one JSON array that the engine takes apart itself, one statement for any number of pairs.
void storeGroups(const QVector<QPair<QVector<qint64>, QVector<qint64>>>& groups, bool byHand, const QString& operatorName,
                 const QDateTime& now)
{
    // Groups take consecutive numbers from nextGroup, so with 7 next, the first group is 7 and the
    // second is 8. Members become triples of group, entry, null or group, null, line.
    qlonglong group = nextGroup();
    QJsonArray members;
    for (const auto& [entries, lines] : groups) {
        for (qint64 e : entries)
            members.append(QJsonArray{group, e, QJsonValue()});
        for (qint64 l : lines)
            members.append(QJsonArray{group, QJsonValue(), l});
        ++group;
    }
    using T = JsonColumn::Type;
    const QString rows = Connection::instance().jsonArrayRows({{QStringLiteral("grp"), T::Integer},
                                                               {QStringLiteral("entry"), T::Integer},
                                                               {QStringLiteral("line"), T::Integer}});
    // The three bound values come first because the JSON text's placeholder sits in the FROM
    // subquery that follows them. Ordering by ord inserts the members in array order.
    Command::execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) SELECT m.grp, m.entry, m.line, ?, ?, ? FROM %8 AS m "
                                    "ORDER BY m.ord")
                         .arg(Table::statementPairs, PairField::group, PairField::entry, PairField::line, PairField::byHand,
                              PairField::pairedAt, PairField::pairedBy, rows),
                     {byHand ? 1 : 0, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), operatorName,
                      QString::fromUtf8(QJsonDocument(members).toJson(QJsonDocument::Compact))});
}

} // namespace

QVector<Pair> autoPairs(QVector<Item> entries, QVector<Item> lines, int days)
{
    // Sorting by side, then date and id, keeps each run of equal side contiguous and date-sorted,
    // as GroupPairing requires.
    const auto order = [](const Item& a, const Item& b) { return sideBefore(a, b) || (!sideBefore(b, a) && byDate(a, b)); };
    std::sort(entries.begin(), entries.end(), order);
    std::sort(lines.begin(), lines.end(), order);
    QVector<Pair> out;
    qsizetype e = 0, l = 0;
    // A merge walk in which a side present on only one list is skipped. With entry amounts 50 and
    // 80 against one line of 80, the 50 is passed over and the 80s are paired.
    while (e < entries.size() && l < lines.size()) {
        if (sideBefore(entries[e], lines[l])) {
            ++e;
        } else if (sideBefore(lines[l], entries[e])) {
            ++l;
        } else {
            qsizetype eEnd = e, lEnd = l;
            while (eEnd < entries.size() && sameSide(entries[eEnd], entries[e]))
                ++eEnd;
            while (lEnd < lines.size() && sameSide(lines[lEnd], lines[l]))
                ++lEnd;
            GroupPairing(entries.constData() + e, eEnd - e, lines.constData() + l, lEnd - l, days).collect(out);
            e = eEnd;
            l = lEnd;
        }
    }
    return out;
}

int autoReconcile(const QString& account, const QDate& from, const QDate& to, int days, const QString& operatorName,
                  const QDateTime& now)
{
    Transaction t;
    // From the start of the first day up to, but excluding, the start of the day after the last.
    const QVariantList range{account, dayStart(from), dayStart(to.addDays(1))};
    Dataset entryRows;
    // Excludes already-paired entries and those whose summary marks an opening entry. IS DISTINCT
    // FROM keeps entries with a null summary, which a plain <> would drop.
    entryRows.open(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %2 >= ? AND %2 < ? AND %8 IS DISTINCT FROM ? "
                                  "AND %1 NOT IN (SELECT %9 FROM %10 WHERE %9 IS NOT NULL)")
                       .arg(JournalField::key, JournalField::bankDate, JournalField::debit, JournalField::credit,
                            JournalField::voucher, Table::bank, JournalField::account, JournalField::bankSummary)
                       .arg(PairField::entry, Table::statementPairs),
                   range + QVariantList{openingEntrySummary});
    Dataset lineRows;
    lineRows.open(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %2 >= ? AND %2 < ? "
                                 "AND %1 NOT IN (SELECT %8 FROM %9 WHERE %8 IS NOT NULL)")
                      .arg(LineField::key, LineField::when, LineField::moneyIn, LineField::moneyOut,
                           LineField::serial, Table::statementLines, LineField::account, PairField::line,
                           Table::statementPairs),
                  range);
    QVector<Item> entries, lines;
    entries.reserve(entryRows.rowCount());
    lines.reserve(lineRows.rowCount());
    Item item;
    for (int r = 0; r < entryRows.rowCount(); ++r)
        if (entryItem(entryRows.valueAt(r, 0).toLongLong(), entryRows.valueAt(r, 1), Money::fromStorage(entryRows.valueAt(r, 2)),
                      Money::fromStorage(entryRows.valueAt(r, 3)), entryRows.valueAt(r, 4).toString(), item))
            entries << item;
    for (int r = 0; r < lineRows.rowCount(); ++r)
        if (lineItem(lineRows.valueAt(r, 0).toLongLong(), lineRows.valueAt(r, 1), Money::fromStorage(lineRows.valueAt(r, 2)),
                     Money::fromStorage(lineRows.valueAt(r, 3)), lineRows.valueAt(r, 4).toString(), item))
            lines << item;

    // Every automatic pair becomes its own group of one entry and one line, and the count of pairs
    // is returned.
    const QVector<Pair> pairs = autoPairs(entries, lines, days);
    QVector<QPair<QVector<qint64>, QVector<qint64>>> groups;
    groups.reserve(pairs.size());
    for (const Pair& p : pairs)
        groups.append({{p.entry}, {p.line}});
    storeGroups(groups, false, operatorName, now);
    t.commit();
    return int(pairs.size());
}

void pairByHand(const QString& account, const QVector<qint64>& entries, const QVector<qint64>& lines,
                const QString& operatorName, const QDateTime& now)
{
    if (entries.isEmpty() || lines.isEmpty())
        throw AppError(QStringLiteral("请在日记账和对账单中各选择至少一条记录"));
    Transaction t;
    // Whether a row is paired already, as 1 or 0 on every engine.
    Dataset e;
    e.open(QStringLiteral("SELECT %1, %2, %3, %4, CASE WHEN EXISTS (SELECT 1 FROM %5 WHERE %6 = %7.%1) THEN 1 ELSE 0 END FROM %7 "
                          "WHERE %1 IN (%8)")
               .arg(JournalField::key, JournalField::account, JournalField::debit, JournalField::credit, Table::statementPairs,
                    PairField::entry, Table::bank, marks(entries.size())),
           idParams(entries));
    Dataset l;
    l.open(QStringLiteral("SELECT %1, %2, %3, %4, CASE WHEN EXISTS (SELECT 1 FROM %5 WHERE %6 = %7.%1) THEN 1 ELSE 0 END FROM %7 "
                          "WHERE %1 IN (%8)")
               .arg(LineField::key, LineField::account, LineField::moneyIn, LineField::moneyOut,
                    Table::statementPairs, PairField::line, Table::statementLines, marks(lines.size())),
           idParams(lines));
    // Counts are compared with distinct ids, so an id selected twice passes, but an id with no row
    // means the row is gone.
    if (e.rowCount() != QSet<qint64>(entries.begin(), entries.end()).size()
        || l.rowCount() != QSet<qint64>(lines.begin(), lines.end()).size())
        throw AppError(QStringLiteral("所选记录已被删除，请刷新后重试"));

    Money entryIn, entryOut, lineIn, lineOut;
    for (Dataset* ds : {&e, &l}) {
        const bool isEntry = ds == &e;
        for (int r = 0; r < ds->rowCount(); ++r) {
            // Every row must belong to the account, compared without case, and none may be paired
            // already (column 4 is 1 when it is).
            if (ds->valueAt(r, 1).toString().compare(account, Qt::CaseInsensitive) != 0)
                throw AppError(QStringLiteral("所选记录不属于开户银行“%1”").arg(account));
            if (ds->valueAt(r, 4).toInt() != 0)
                throw AppError(QStringLiteral("所选记录中有已对账的记录，请先取消对账"));
            (isEntry ? entryIn : lineIn) += Money::fromStorage(ds->valueAt(r, 2));
            (isEntry ? entryOut : lineOut) += Money::fromStorage(ds->valueAt(r, 3));
        }
    }
    // Totals are compared per direction, not net. Debits of 30 and 70 against one line of money in
    // 100 pass, while debit 100 and credit 20 against money in 80 fail.
    if (entryIn != lineIn || entryOut != lineOut)
        throw AppError(QStringLiteral("金额不符，不能对账：日记账借方（增加）%1、贷方（减少）%2；对账单收入 %3、支出 %4")
                           .arg(entryIn.toString(), entryOut.toString(), lineIn.toString(), lineOut.toString()));
    storeGroups({{entries, lines}}, true, operatorName, now);
    t.commit();
}

int unpair(const QVector<qint64>& entries, const QVector<qint64>& lines)
{
    // With nothing named, 0 is returned without opening a transaction.
    if (entries.isEmpty() && lines.isEmpty())
        return 0;
    // A condition for each side that names members: an empty IN list is SQLite's alone.
    QStringList named;
    if (!entries.isEmpty())
        named << QStringLiteral("%1 IN (%2)").arg(PairField::entry, marks(entries.size()));
    if (!lines.isEmpty())
        named << QStringLiteral("%1 IN (%2)").arg(PairField::line, marks(lines.size()));
    const QString members = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(PairField::group, Table::statementPairs, named.join(QStringLiteral(" OR ")));
    // Entry ids come before line ids, in the same order as the conditions in named, and both
    // statements reuse the same list.
    const QVariantList params = idParams(entries) + idParams(lines);
    Transaction t;
    // Counted before the delete. Whole groups are removed, so unpairing one entry also frees every
    // other member of its group.
    const int groups = Connection::instance()
                           .scalar(QStringLiteral("SELECT count(DISTINCT %1) FROM %2 WHERE %1 IN (%3)")
                                       .arg(PairField::group, Table::statementPairs, members),
                                   params)
                           .toInt();
    Command::execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(Table::statementPairs, PairField::group, members), params);
    t.commit();
    return groups;
}

} // namespace Matching
