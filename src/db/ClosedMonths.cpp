#include "ClosedMonths.h"

#include "Connection.h"
#include "Session.h"
#include "Tables.h"


namespace {
// The view the lock triggers insert the month into, and its trigger holding the texts.
const QString refusalView = QStringLiteral("JieZhangTiShi");
const QString refusalTrigger = QStringLiteral("JieZhangTiShi_insert");
// For a month closed without the program (a row added by hand): the store still refuses.
const QString anyMonthRefusal = QStringLiteral("该月已结账，不能修改");
} // namespace

QString ClosedMonths::monthLabel(const QString& month)
{
    return month.left(4) + QStringLiteral("年") + month.mid(5, 2) + QStringLiteral("月");
}

QString ClosedMonths::refusal(const QString& month) { return monthLabel(month) + QStringLiteral("已结账，不能修改"); }

namespace {
QStringList closedMonthsOf(Session& session)
{
    QStringList months;
    for (const auto& row : session.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(ClosedMonthField::month, Table::closedMonths), {}).rows)
        months << row[0].toString();
    return months;
}
} // namespace

QStringList ClosedMonths::all() { return closedMonthsOf(*Connection::instance().session()); }

bool ClosedMonths::isClosed(const QString& m)
{
    return Connection::instance().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(Table::closedMonths, ClosedMonthField::month), {m}).toInt() > 0;
}

QString ClosedMonths::refusalsObject() { return refusalTrigger; }

void ClosedMonths::rewriteRefusals() { rewriteRefusals(*Connection::instance().session()); }

void ClosedMonths::rewriteRefusals(Session& session)
{
    ValueRefusals r{refusalTrigger, refusalView, ClosedMonthField::month, {}, anyMonthRefusal};
    for (const QString& m : closedMonthsOf(session))
        r.texts.append({m, refusal(m)});
    session.writeValueRefusals(r);
}

void ClosedMonths::withoutDeleteLocks(const QString& table, const std::function<void()>& deletion)
{
    // The file keeps the two locks as triggers of their own; the server keeps all of a journal's
    // rules in one trigger, of which a deletion meets only the delete part.
    const QStringList locks{table + QStringLiteral("_JieZhang_delete"), table + QStringLiteral("_JieZhuan_delete"),
                            QStringLiteral("journal_rules")};
    Connection::instance().session()->withTriggersAside({table}, locks, deletion);
}
