#pragma once
// Reading the operation log of the test database, and shaping it as an attacker would.
#include "Connection.h"
#include "OperationLog.h"
#include "Session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace LogFixture {

struct Row {
    qlonglong number = 0;
    QString time, operatorName, kind, table, key;
    QVariant before, after, chain;
};

// The log rows numbered above `after`, oldest first.
inline QList<Row> rowsAfter(qlonglong after = 0)
{
    const Rows found = Connection::instance().rows(
        QStringLiteral("SELECT XuHao, ShiJian, CaoZuoYuan, LeiBie, BiaoMing, JiLuHao, XiuGaiQian, XiuGaiHou, JiaoYanZhi "
                       "FROM CaoZuoRiZhi WHERE XuHao > ? ORDER BY XuHao"),
        {after});
    QList<Row> out;
    for (const auto& r : found.rows)
        out << Row{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString(),
                   r[6], r[7], r[8]};
    return out;
}

inline qlonglong lastNumber()
{
    return Connection::instance().scalar(QStringLiteral("SELECT coalesce(max(XuHao), 0) FROM CaoZuoRiZhi")).toLongLong();
}

inline QJsonObject json(const QVariant& text) { return QJsonDocument::fromJson(text.toString().toUtf8()).object(); }

// A stored row as the log writes a whole row: integers as numbers, texts as strings, nulls as null.
// An empty `key` reads a table of one row (the period's).
inline QJsonObject storedRow(const QString& table, const QString& key, const QVariant& value)
{
    const Rows found = key.isEmpty() ? Connection::instance().rows(QStringLiteral("SELECT * FROM %1").arg(table))
                                     : Connection::instance().rows(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key),
                                                                   {value});
    QJsonObject o;
    if (found.rows.empty())
        return o;
    for (int i = 0; i < found.fields.size(); ++i) {
        const QVariant v = found.rows[0][i];
        o.insert(found.fields[i], v.isNull() ? QJsonValue() : v.typeId() == QMetaType::QString ? QJsonValue(v.toString())
                                                                                             : QJsonValue(v.toLongLong()));
    }
    return o;
}

// Runs `work` with the log's own triggers set aside, in a transaction of its own: someone editing
// the books by other means (the file with another tool, the server as the tables' owner) is not
// held by them.
inline void behindTheLogsGuards(const std::function<void()>& work)
{
    Connection::instance().session()->withTriggersAside({OperationLog::table}, {}, work);
}

} // namespace LogFixture
