/*
 * Turns one logged row's before and after JSON snapshots into a per-field list of captions and
 * shown values. columnsOf gives a table's known columns with their captions in table order.
 * changeDetails takes the known columns present in either snapshot, then appends any other keys,
 * and formats each value through shown, which prints money columns with Money. A field is marked
 * changed only when both snapshots exist and its two values differ.
 */
#include "ChangeDetails.h"

#include "Money.h"
#include "Rights.h"
#include "Tables.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace {
// A stored column name paired with the caption shown for it.
struct Column {
    QString field, caption;
};

// Captions of the logged columns, in table order; a table's key first.
QVector<Column> columnsOf(const QString& table)
{
    // s builds a Column from two UTF-16 literals; is matches the asked table against a Table name
    // ignoring case, so any spelling of the table name finds its list.
    const auto s = [](const char16_t* f, const char16_t* c) { return Column{QString::fromUtf16(f), QString::fromUtf16(c)}; };
    const auto is = [&](const QString& name) { return table.compare(name, Qt::CaseInsensitive) == 0; };
    // The cash and bank journals share one column list, ending with the column that names the
    // month a carry entry came from.
    if (is(Table::cash) || is(Table::bank))
        return {s(u"autoID", u"编号"),       s(u"YeWuRQ", u"日期"),     s(u"PingZhengNo", u"凭证号"), s(u"ZhanYao", u"摘要"),
                s(u"Detail", u"明细"),       s(u"ZhanYaoType", u"摘要类型"), s(u"Shuxing", u"摘要类型"), s(u"QCJE", u"期初金额"),
                s(u"JieFang", u"借方（增加）"), s(u"DaiFang", u"贷方（减少）"), s(u"YuE", u"余额"),        s(u"JingBR", u"经办人"),
                s(u"Fillter", u"操作人"),     s(u"FilltDate", u"操作日期"),  s(u"Remark", u"备注"),        s(u"KaiHuBank", u"开户银行"),
                s(u"faPiaoDW", u"发票单位"),  s(u"KeMuDM", u"科目单位"),    s(u"MakeTime", u"制单时间"),
                {JournalField::carriedFrom, QStringLiteral("结转自")}};
    if (is(Table::summaries))
        return {s(u"AutoID", u"编号"), s(u"Code", u"代码"), s(u"ZhanYao", u"摘要"), s(u"ZYType", u"摘要类别"),
                s(u"Fillter", u"操作人"), s(u"FilltDate", u"操作日期"), s(u"KuMuCode", u"科目代码")};
    if (is(Table::bankAccounts))
        return {s(u"bankID", u"编号"), s(u"bankName", u"开户银行")};
    // The fixed operator columns, then one column per right from allRights(), so each right listed
    // there gets its caption without editing this list.
    if (is(Table::operators)) {
        QVector<Column> columns{s(u"userID", u"编号"), s(u"username", u"用户名"), s(u"password", u"密码")};
        for (const RightInfo& r : allRights())
            columns.append({r.column, rightLongCaption(r)});
        return columns;
    }
    if (is(Table::period))
        return {s(u"YearMonth", u"账务年月")};
    // A closing's values end with the number of carry entries, which is its own caption.
    if (is(Table::closedMonths))
        return {{ClosedMonthField::month, QStringLiteral("月份")},
                {ClosedMonthField::closedAt, QStringLiteral("结账时间")},
                {ClosedMonthField::closedBy, QStringLiteral("结账人")}};
    // An unknown table has no known columns, so every key is shown under its raw name.
    return {};
}

// The four amount columns, matched ignoring case.
bool isMoney(const QString& field)
{
    static const QStringList money{QStringLiteral("QCJE"), QStringLiteral("JieFang"), QStringLiteral("DaiFang"), QStringLiteral("YuE")};
    return money.contains(field, Qt::CaseInsensitive);
}

QString shown(const QString& field, const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return {};
    if (v.isDouble()) {
        // Numbers are read as whole integers. A money column's integer goes through
        // Money::fromUnits for its text; any other number is printed as is.
        const qint64 n = v.toInteger();
        return isMoney(field) ? Money::fromUnits(n).toString() : QString::number(n);
    }
    if (v.isString())
        return v.toString();
    // Booleans, arrays and objects are shown as compact JSON text, e.g. true gives "true".
    return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

QJsonObject parsed(const QString& json)
{
    // Empty text gives an empty object, and so does text that does not parse to a JSON object.
    return json.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(json.toUtf8()).object();
}
} // namespace

QVector<FieldChange> changeDetails(const QString& table, const QString& before, const QString& after)
{
    const QJsonObject b = parsed(before), a = parsed(after);
    QStringList names;
    // Known columns come first, in table order, but only those that appear in at least one
    // snapshot.
    for (const Column& c : columnsOf(table))
        if (b.contains(c.field) || a.contains(c.field))
            names << c.field;
    // The object keeps its keys sorted; values the table list does not know come after, so.
    for (const QJsonObject* o : {&b, &a})
        for (const QString& k : o->keys())
            if (!names.contains(k))
                names << k;
    const QVector<Column> known = columnsOf(table);
    QVector<FieldChange> out;
    for (const QString& n : names) {
        QString caption = n;
        // Captions match the field name exactly, case included; an unmatched key keeps its own
        // name as caption.
        for (const Column& c : known)
            if (c.field == n)
                caption = c.caption;
        FieldChange fc{n, caption, shown(n, b.value(n)), shown(n, a.value(n)), false};
        // An insert (no before) or a delete (no after) marks no field changed. Example: before
        // {"YuE":100} and after {"YuE":150} give changed true, with both values shown.
        fc.changed = !before.isEmpty() && !after.isEmpty() && b.value(n) != a.value(n);
        out << fc;
    }
    return out;
}
