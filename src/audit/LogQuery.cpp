/*
 * Builds the operation log viewer's queries. captions maps each logged table to its display name;
 * tableCaption uses it in C++, and listing puts the same pairs into the SQL as a bound CASE, so
 * every listed row carries its caption. listing turns a Filter into one parameterised SELECT,
 * newest number first, and operators lists each operator name found in the log once.
 */
#include "LogQuery.h"

#include "Connection.h"
#include "Dataset.h"
#include "OperationLog.h"
#include "SqlText.h"
#include "Tables.h"

namespace LogQuery {

namespace {
struct Caption {
    QString table, caption;
};
const QList<Caption>& captions()
{
    // Built once, on first use; its order fixes the order of the CASE pairs.
    static const QList<Caption> all{
        {Table::cash, QStringLiteral("现金日记账")},      {Table::bank, QStringLiteral("银行日记账")},
        {Table::summaries, QStringLiteral("摘要")},       {Table::bankAccounts, QStringLiteral("开户银行")},
        {Table::operators, QStringLiteral("操作员")},     {Table::period, QStringLiteral("记账年月")},
        {Table::closedMonths, QStringLiteral("月末结账")},
    };
    return all;
}

// "%", "_" and the escape itself stand for themselves.
QString likeAnywhere(const QString& text)
{
    QString t = text;
    // The backslash is escaped first, so the escapes added for % and _ are not doubled. Example:
    // 5%_off becomes %5\%\_off%.
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + t + u'%';
}
} // namespace

QString tableCaption(const QString& table)
{
    for (const Caption& c : captions())
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return c.caption;
    // A table with no caption is shown under its own name.
    return table;
}

Statement listing(const Filter& f)
{
    namespace F = OperationLog::Field;
    // Each WHEN/THEN pair binds a table and its caption, so these parameters come before all of
    // the WHERE values, in the order the placeholders appear.
    QString caption = QStringLiteral("CASE %1").arg(F::loggedTable);
    QVariantList params;
    for (const Caption& c : captions()) {
        caption += QStringLiteral(" WHEN ? THEN ?");
        params << c.table << c.caption;
    }
    caption += QStringLiteral(" ELSE %1 END AS %2").arg(F::loggedTable, tableCaptionField);

    // Starts true, so every condition can be appended with AND whichever filters are set.
    QString where = QStringLiteral("1=1");
    const auto add = [&](const QString& condition, const QVariantList& values) {
        where += QStringLiteral(" AND ") + condition;
        params += values;
    };
    if (f.from.isValid())
        add(F::time + QStringLiteral(" >= ?"), {f.from.toString(QStringLiteral("yyyy-MM-dd"))});
    if (f.to.isValid())
        add(F::time + QStringLiteral(" < ?"), {f.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    // The name is trimmed and must then match exactly.
    if (!f.operatorName.trimmed().isEmpty())
        add(F::operatorName + QStringLiteral(" = ?"), {f.operatorName.trimmed()});
    if (!f.kind.isEmpty())
        add(F::kind + QStringLiteral(" = ?"), {f.kind});
    if (!f.table.isEmpty())
        add(F::loggedTable + QStringLiteral(" = ?"), {f.table});
    if (!f.text.trimmed().isEmpty()) {
        // The values themselves, not the names of the columns or the JSON around them.
        const QString pattern = likeAnywhere(f.text.trimmed());
        Connection& c = Connection::instance();
        // The same pattern is bound twice, once for the before snapshot and once for the after
        // snapshot.
        add(QStringLiteral("(%1 OR %2)").arg(c.anyJsonValueLike(F::before), c.anyJsonValueLike(F::after)), {pattern, pattern});
    }
    const QStringList fields{F::number, F::time, F::operatorName, F::kind, F::loggedTable, F::rowKey, F::before, F::after};
    return {QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5 DESC")
                .arg(fields.join(QStringLiteral(", ")), caption, OperationLog::table, where, F::number),
            params};
}

QStringList operators()
{
    namespace F = OperationLog::Field;
    Dataset names;
    // One entry per operator, however the log spells the name (a failed login keeps what was typed).
    names.open(QStringLiteral("SELECT %1 FROM %2 WHERE %3 <> '' GROUP BY %4 ORDER BY %4")
                   .arg(SqlText::shownSpelling(F::operatorName), OperationLog::table, F::operatorName,
                        SqlText::foldedKey(F::operatorName)));
    QStringList out;
    for (int i = 0; i < names.rowCount(); ++i)
        out << names.valueAt(i, 0).toString();
    return out;
}

} // namespace LogQuery
