/*
 * Imports a bank statement file into an account's stored lines in two steps. prepare reads the
 * sheet and picks a column layout: the account's remembered one if it fits, otherwise a detected
 * one. It then parses the lines and builds an ImportPreview holding the file's order, its balance
 * breaks within the file and against stored neighbours, and which lines are already stored. commit
 * refuses any preview with breaks and inserts the fresh lines in one statement inside a
 * transaction. Stored twins are matched by a text key of time, amounts, balance and case-folded
 * serial, and counted so that repeated identical lines match one for one.
 */
#include "StatementImport.h"

#include "AppError.h"
#include "Command.h"
#include "Connection.h"
#include "Dataset.h"
#include "Session.h"
#include "Tables.h"
#include "StatementParse.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <algorithm>

// The reconciliation tables' fields, by short names.
namespace LineField = StatementLineField;
namespace MappingField = StatementLayoutField;

// Writes one message line per break. Breaks against a stored line earlier or later get that line's
// time appended, and breaks inside the file get no suffix.
QString ImportPreview::breakText() const
{
    QStringList out;
    for (const BalanceBreak& b : breaks) {
        QString line = QStringLiteral("第 %1 行余额不连续：应为 %2，文件中为 %3").arg(b.sourceLine).arg(b.expected.toString(), b.printed.toString());
        if (b.against == BalanceBreak::Against::StoredBefore)
            line += QStringLiteral("（上接已导入的 %1 记录）").arg(b.storedWhen);
        else if (b.against == BalanceBreak::Against::StoredAfter)
            line += QStringLiteral("（下接已导入的 %1 记录）").arg(b.storedWhen);
        out << line;
    }
    return out.join(u'\n');
}

namespace StatementImport {
namespace {

// Built once, when the program starts, with the header search depth filled in.
const QString noHeader = QStringLiteral("找不到对账单的表头行：前 %1 行中没有交易日期和金额的列名").arg(StatementLayouts::HeaderSearchRows);

// Joins time, in units, out units, balance units (or "-" when null) and the case-folded serial
// with '|'. For in 100, out 0, no balance and serial AB, that gives <time>|100|0|-|ab. The time
// leads the key, which storedNeighbour relies on when it matches keys by prefix.
QString keyOf(const QString& when, qlonglong in, qlonglong out, const QVariant& balance, const QString& serial)
{
    return when + u'|' + QString::number(in) + u'|' + QString::number(out) + u'|'
        + (balance.isNull() ? QStringLiteral("-") : QString::number(balance.toLongLong())) + u'|' + serial.toCaseFolded();
}

// Builds the same key from a parsed line, so a file line and a stored row compare equal when their
// fields match.
QString keyOf(const StatementLine& l)
{
    return keyOf(l.whenText(), l.in.units(), l.out.units(), l.balance ? QVariant(qlonglong(l.balance->units())) : QVariant(),
                 l.serial);
}

// Holds the fields of a stored line needed to check a balance against it. The balance stays a
// QVariant so that null survives.
struct StoredLine {
    QString when;
    Money in, out;
    QVariant balance;
};

// The account's stored line next to `line`: the last one at or before its instant, passing over
// the stored twins of the file's own lines of that instant (`twins`, by key, as often as
// counted), or the first one after it.
std::optional<StoredLine> storedNeighbour(const QString& account, const StatementLine& line, bool before, QHash<QString, int> twins)
{
    // twins arrives as a copy, so the decrements below stay local to this call. passable counts
    // the twins at exactly this instant (time then '|'). The "before" query fetches that many rows
    // plus one, so after skipping twins there is still a candidate. For example, two twins at the
    // instant means fetch three, skip two and return the third.
    qlonglong passable = 0;
    const QString instant = line.whenText() + u'|';
    for (auto it = twins.cbegin(); it != twins.cend(); ++it)
        if (it.key().startsWith(instant))
            passable += it.value();
    Dataset q;
    // "Before" takes rows at or before the instant, newest first and higher key first on ties.
    // "After" takes the single earliest row strictly later.
    q.open(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %1 %8 ? ORDER BY %1 %9, %10 %9 LIMIT ?")
               .arg(LineField::when, LineField::moneyIn, LineField::moneyOut, LineField::balance,
                    LineField::serial, Table::statementLines, LineField::account)
               .arg(before ? QStringLiteral("<=") : QStringLiteral(">"), before ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                    LineField::key),
           {account, line.whenText(), before ? passable + 1 : 1});
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString when = q.valueAt(r, 0).toString();
        const qlonglong in = q.valueAt(r, 1).toLongLong(), out = q.valueAt(r, 2).toLongLong();
        auto twin = twins.find(keyOf(when, in, out, q.valueAt(r, 3), q.valueAt(r, 4).toString()));
        // Only the "before" side passes over twins, and each twin is skipped as many times as it
        // is counted.
        if (before && twin != twins.end() && twin.value() > 0) {
            --twin.value();
            continue;
        }
        return StoredLine{when, Money::fromUnits(in), Money::fromUnits(out), q.valueAt(r, 3)};
    }
    return std::nullopt;
}

// The break between the file's oldest new line and the stored line before it, or between the
// file's newest new line and the stored line after it.
std::optional<BalanceBreak> storedBreak(const QString& account, const StatementLine& line, bool before,
                                        const QHash<QString, int>& twins)
{
    // Either side lacking a balance means no break is reported. Before: the line follows the
    // stored one, so it should read stored balance + line in − line out. After: the stored line
    // follows, so the line should read stored balance − stored in + stored out. For example, a
    // stored balance of 1000 after a stored in of 200 expects 800.
    if (!line.balance)
        return std::nullopt;
    const auto stored = storedNeighbour(account, line, before, twins);
    if (!stored || stored->balance.isNull())
        return std::nullopt;
    const Money balance = Money::fromStorage(stored->balance);
    const Money expected = before ? balance + line.in - line.out : balance - stored->in + stored->out;
    if (expected == *line.balance)
        return std::nullopt;
    using A = BalanceBreak::Against;
    return BalanceBreak{line.sourceLine, expected, *line.balance, before ? A::StoredBefore : A::StoredAfter, stored->when};
}

} // namespace

// Reads the saved layout text for the account. Whatever scalar returns is turned into text and
// handed to fromText, including when no row is saved.
StatementLayouts::Assigned assignedFor(const QString& account)
{
    const QVariant v = Connection::instance().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(MappingField::mapping, Table::statementLayouts, MappingField::account),
        {account});
    return StatementLayouts::fromText(v.toString());
}

// Upserts the account's layout, keyed on the account column, and stores the assignment taken from
// these rows.
void rememberLayout(const QString& account, const SheetReader::Rows& rows, const StatementLayout& layout)
{
    // The account keeps the spelling last given, as a replaced row would.
    Command::execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT (%2) DO UPDATE SET %2 = excluded.%2, %3 = excluded.%3")
                         .arg(Table::statementLayouts, MappingField::account, MappingField::mapping),
                     {account, StatementLayouts::toText(StatementLayouts::assignedOf(rows, layout))});
}

// The remembered layout wins when it still applies to these rows. Otherwise the rows are searched,
// and that search may find nothing.
std::optional<StatementLayout> layoutFor(const SheetReader::Rows& rows, const QString& account)
{
    if (auto remembered = StatementLayouts::fromAssigned(rows, assignedFor(account)))
        return remembered;
    return StatementLayouts::detect(rows);
}

// Checks each line that has a balance against the previous line that had one: expected = previous
// balance + in − out. Lines without a balance are skipped, together with their movements. So
// balances 100, then none with in 50, then 150 with no movement, report a break expecting 100.
QVector<BalanceBreak> balanceBreaks(const QVector<StatementLine>& lines)
{
    QVector<BalanceBreak> out;
    const StatementLine* previous = nullptr;
    for (const StatementLine& l : lines) {
        if (!l.balance)
            continue;
        if (previous) {
            const Money expected = *previous->balance + l.in - l.out;
            if (expected != *l.balance)
                out << BalanceBreak{l.sourceLine, expected, *l.balance, BalanceBreak::Against::FileLine, {}};
        }
        // previous points into `lines`, which stays alive for the whole loop.
        previous = &l;
    }
    return out;
}

ImportPreview preview(const QString& account, const QString& filePath, const QVector<StatementLine>& lines)
{
    // An empty file throws here, which also guarantees the first(), last() and minmax calls below
    // have a line to use.
    if (lines.isEmpty())
        throw AppError(QStringLiteral("文件中没有对账单记录"));
    ImportPreview p;
    p.account = account;
    p.fileName = QFileInfo(filePath).fileName();

    // Newest-first files run their balances backwards: a line's balance is the one below it plus
    // the line's movement. The reading with fewer breaks is the file's order; without balances
    // (or on a tie) the dates tell.
    QVector<StatementLine> reversed(lines.rbegin(), lines.rend());
    // Backwards breaks are found on the reversed list, then reversed again so they run in file
    // order like the forward ones. For example, 0 breaks read backwards against 3 read forwards
    // means newest first. A tie of 0 against 0 falls back to comparing the first and last lines'
    // times.
    const QVector<BalanceBreak> forwards = balanceBreaks(lines);
    QVector<BalanceBreak> backwards = balanceBreaks(reversed);
    std::reverse(backwards.begin(), backwards.end());
    p.newestFirst = backwards.size() != forwards.size() ? backwards.size() < forwards.size()
                                                        : lines.first().when > lines.last().when;
    p.breaks = p.newestFirst ? backwards : forwards;

    // Only stored lines between the file's earliest and latest times can be twins, so one range
    // query fills the stored-key counts.
    const auto [first, last] = std::minmax_element(lines.cbegin(), lines.cend(),
                                                   [](const StatementLine& a, const StatementLine& b) { return a.when < b.when; });
    QHash<QString, int> stored;
    Dataset q;
    q.open(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %1 BETWEEN ? AND ?")
            .arg(LineField::when, LineField::moneyIn, LineField::moneyOut, LineField::balance,
                 LineField::serial, Table::statementLines, LineField::account),
        {account, first->whenText(), last->whenText()});
    for (int r = 0; r < q.rowCount(); ++r)
        ++stored[keyOf(q.valueAt(r, 0).toString(), q.valueAt(r, 1).toLongLong(), q.valueAt(r, 2).toLongLong(), q.valueAt(r, 3),
                       q.valueAt(r, 4).toString())];

    // Stored oldest first, so lines of one day without times keep their order by key.
    const QVector<StatementLine>& oldestFirst = p.newestFirst ? reversed : lines;
    QHash<QString, int> twins; // the stored lines the file repeats, by key
    bool firstFresh = false, lastFresh = false;
    // Each file line uses up one stored count of its key. So a line repeated three times in the
    // file against two stored copies gives two duplicates and one fresh line. firstFresh and
    // lastFresh record whether each end of the oldest-first list is new.
    for (qsizetype i = 0; i < oldestFirst.size(); ++i) {
        const StatementLine& l = oldestFirst.at(i);
        const QString key = keyOf(l);
        auto it = stored.find(key);
        const bool fresh = it == stored.end() || it.value() == 0;
        if (fresh) {
            p.fresh << l;
        } else {
            --it.value();
            ++p.duplicates;
            ++twins[key];
        }
        if (i == 0)
            firstFresh = fresh;
        lastFresh = fresh;
    }

    // Where the file begins or ends with a new line, its balance runs on from the stored lines;
    // where it begins or ends with a stored one, its own lines carry the balance across.
    if (firstFresh)
        if (auto b = storedBreak(account, oldestFirst.first(), true, twins))
            p.breaks.prepend(*b);
    if (lastFresh)
        if (auto b = storedBreak(account, oldestFirst.last(), false, twins))
            p.breaks.append(*b);
    // A stable sort by source line keeps the stored-before break ahead of any file break on the
    // same line.
    std::stable_sort(p.breaks.begin(), p.breaks.end(),
                     [](const BalanceBreak& a, const BalanceBreak& b) { return a.sourceLine < b.sourceLine; });
    return p;
}

// Throws when no layout can be found for the sheet, and otherwise parses the rows with the chosen
// layout.
ImportPreview prepare(const QString& filePath, const QString& account)
{
    const SheetReader::Rows rows = SheetReader::read(filePath);
    const auto layout = layoutFor(rows, account);
    if (!layout)
        throw AppError(noHeader);
    return preview(account, filePath, StatementParse::lines(rows, *layout));
}

int commit(const ImportPreview& preview, const QString& operatorName, const QDateTime& now)
{
    // Any break blocks the whole import. With nothing fresh, the function returns 0 without
    // touching the database.
    if (!preview.breaks.isEmpty())
        throw AppError(QStringLiteral("对账单余额不连续，未导入：\n") + preview.breakText());
    if (preview.fresh.isEmpty())
        return 0;
    // One statement for the whole file: the lines travel as one JSON array, which the engine takes
    // apart itself; binding thousands of values one by one costs far more.
    QJsonArray rows;
    // Each array lists values in the column order declared to jsonArrayRows below. Amounts go as
    // integer units, and a missing balance goes as JSON null.
    for (const StatementLine& l : preview.fresh)
        rows.append(QJsonArray{l.whenText(), l.summary, qint64(l.in.units()), qint64(l.out.units()),
                               l.balance ? QJsonValue(qint64(l.balance->units())) : QJsonValue(), l.counterparty, l.serial,
                               l.sourceLine});
    using T = JsonColumn::Type;
    const QString lines = Connection::instance().jsonArrayRows(
        {{LineField::when, T::Text}, {LineField::summary, T::Text}, {LineField::moneyIn, T::Integer},
         {LineField::moneyOut, T::Integer}, {LineField::balance, T::Integer}, {LineField::counterparty, T::Text},
         {LineField::serial, T::Text}, {LineField::sourceLine, T::Integer}});
    const auto item = [](const QString& column) { return QStringLiteral("f.") + column; };
    Transaction t;
    // The four bound values fill account, source (the file name), import time and operator on
    // every row. Rows go in ord order, so new keys follow the oldest-first order of the fresh
    // lines.
    Command::execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13) "
                                    "SELECT ?, %14, %15, %16, %17, %18, %19, %20, ?, %21, ?, ? FROM %22 AS f ORDER BY f.ord")
                         .arg(Table::statementLines, LineField::account, LineField::when, LineField::summary,
                              LineField::moneyIn, LineField::moneyOut, LineField::balance,
                              LineField::counterparty, LineField::serial)
                         .arg(LineField::source, LineField::sourceLine, LineField::importedAt,
                              LineField::importedBy, item(LineField::when), item(LineField::summary),
                              item(LineField::moneyIn), item(LineField::moneyOut), item(LineField::balance))
                         .arg(item(LineField::counterparty), item(LineField::serial), item(LineField::sourceLine), lines),
                     {preview.account, preview.fileName, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), operatorName,
                      QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
    t.commit();
    // The count returned is the number of fresh lines, all inserted by the single statement above.
    return int(preview.fresh.size());
}

} // namespace StatementImport
