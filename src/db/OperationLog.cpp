#include "OperationLog.h"

#include "Connection.h"
#include "Tables.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OperationLog {

QStringList Kind::all()
{
    return {added, changed, removed, login, failedLogin, closing, reopening, backup, restore, initialisation, exportFile, period};
}

QStringList loggedTables()
{
    return {Table::cash, Table::bank, Table::summaries, Table::bankAccounts, Table::operators, Table::period, Table::closedMonths};
}

namespace {
// A value (a text or an integer) in JSON as SQLite's json_quote() and the log triggers write it:
// Qt escapes text exactly as SQLite does, and an integer is its digits.
QString jsonValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toString();
    default:
        const QByteArray array = QJsonDocument(QJsonArray{v.toString()}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2)); // the text without the brackets
    }
}

// The JSON object of the values in the order given, or NULL. Written here rather than by the
// database, so that every engine stores the same text; QJsonObject would order the names.
QVariant jsonOf(const Values& values)
{
    if (values.isEmpty())
        return QVariant();
    QStringList members;
    for (const auto& [name, value] : values)
        members << jsonValue(name) + u':' + jsonValue(value);
    return QString(u'{' + members.join(u',') + u'}');
}

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

void record(const Event& event)
{
    QVariantList params;
    QString who = QStringLiteral("CurrentOperator()");
    if (event.operatorName) {
        who = QStringLiteral("?");
        params << *event.operatorName;
    }
    params << event.kind << (event.loggedTable.isEmpty() ? QVariant() : QVariant(event.loggedTable)) << event.rowKey
           << jsonOf(event.before) << jsonOf(event.after);
    Connection::instance().run(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (%8, ?, ?, ?, ?, ?)")
                                   .arg(table, Field::operatorName, Field::kind, Field::loggedTable, Field::rowKey,
                                        Field::before, Field::after, who),
                               params);
}

QString chainContent(qlonglong number, const QString& time, const QString& operatorName, const QString& kind,
                     const QVariant& loggedTable, const QVariant& rowKey, const QVariant& before, const QVariant& after)
{
    const QChar sep(0x1f);
    return QString::number(number) + sep + time + sep + operatorName + sep + kind + sep + textOf(loggedTable) + sep
           + textOf(rowKey) + sep + textOf(before) + sep + textOf(after);
}



} // namespace OperationLog
