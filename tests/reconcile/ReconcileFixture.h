/*
 * Writes bank journal entries into YHRJZ and statement lines into YinHangDuiZhangDan straight
 * through the Connection singleton, then reads the pair groups in YinHangDuiZhang back as sorted
 * text that tests can compare. addEntry and addLine return the new row's autoID through RETURNING,
 * so a test can build its expected pairs from those ids. Amount text reaches the store only
 * through money(). writeStatement produces statement files to import by running a Python script
 * found under ZZ_SOURCE_DIR.
 */
#pragma once
// Rows written straight into the test database (which has the reconciliation tables).
#include "Command.h"
#include "Connection.h"
#include "ExternalTool.h"
#include "Money.h"
#include "Tables.h"
#include "TestDatabase.h"

#include <QMap>
#include <algorithm>

namespace ReconcileFixture {

inline const QString account = QStringLiteral("工行基本户");
inline const QString otherAccount = QStringLiteral("建行一般户");

// Empty text gives a null QVariant, so the column is stored as NULL; any other text must be an
// amount Money::parse accepts, since value() is taken unchecked.
inline QVariant money(const QString& text)
{
    if (text.isEmpty())
        return QVariant();
    return Money::parse(text).value().toStorage();
}

// A bank journal entry; debit = 增加 (money in), credit = 减少 (money out).
inline qint64 addEntry(const QString& when, const QString& debit, const QString& credit, const QString& voucher = {},
                       const QString& acct = account, const QString& summary = QStringLiteral("货款"),
                       const QString& user = QStringLiteral("admin"))
{
    // A bare date of 10 characters gets " 09:00:00" appended. Shuxing is 减少 whenever debit is
    // empty, so an entry with both amounts empty is marked 减少.
    return Connection::instance()
        .scalar(QStringLiteral("INSERT INTO YHRJZ (yewuRQ, PingZhengNo, Zhanyao, Shuxing, JieFang, DaiFang, Fillter, KaiHuBank) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING autoID"),
                {when.size() == 10 ? when + QStringLiteral(" 09:00:00") : when, voucher, summary,
                 debit.isEmpty() ? QStringLiteral("减少") : QStringLiteral("增加"), money(debit), money(credit), user, acct})
        .toLongLong();
}

// A statement line typed by hand; in = the bank's 贷方, out = its 借方.
inline qint64 addLine(const QString& when, const QString& in, const QString& out, const QString& serial = {},
                      const QString& balance = {}, const QString& acct = account, const QString& summary = QStringLiteral("转账"))
{
    // Dates get " 00:00:00", and the import time and user are fixed. An empty in or out amount is
    // stored as 0 rather than NULL, but an empty balance stays NULL.
    return Connection::instance()
        .scalar(QStringLiteral("INSERT INTO YinHangDuiZhangDan (KaiHuBank, JiaoYiSJ, ZhanYao, ShouRu, ZhiChu, YuE, LiuShuiHao, "
                               "DaoRuSJ, DaoRuRen) VALUES (?, ?, ?, ?, ?, ?, ?, '2024-04-01 08:00:00', 'admin') RETURNING autoID"),
                {acct, when.size() == 10 ? when + QStringLiteral(" 00:00:00") : when, summary,
                 in.isEmpty() ? QVariant(0) : money(in), out.isEmpty() ? QVariant(0) : money(out), money(balance), serial})
        .toLongLong();
}

// The table name is pasted into the SQL text, so only fixed table names belong here.
inline qlonglong count(const QString& table)
{
    return Connection::instance().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

// The pairs as "entry:line" of one-to-one groups and "{entries}{lines}" otherwise, sorted.
inline QStringList pairs()
{
    // Gathers all rows of one ZuHao: their entry ids, their line ids, and whether the group was
    // made by hand.
    struct Group {
        QList<qint64> entries, lines;
        bool byHand = false;
    };
    QMap<qint64, Group> groups;
    // A row may carry only an entry id or only a line id, so a null side adds nothing to the
    // group.
    for (const auto& row : Connection::instance().rows(QStringLiteral("SELECT ZuHao, RiJiZhangID, DuiZhangDanID, ShouGong FROM YinHangDuiZhang")).rows) {
        Group& g = groups[row[0].toLongLong()];
        if (!row[1].isNull())
            g.entries << row[1].toLongLong();
        if (!row[2].isNull())
            g.lines << row[2].toLongLong();
        // The group counts as by hand as soon as any one of its rows has a nonzero ShouGong.
        g.byHand = g.byHand || row[3].toInt();
    }
    // Sorts the ids and joins them with commas, e.g. {5, 3} gives "3,5".
    const auto joined = [](QList<qint64> keys) {
        std::sort(keys.begin(), keys.end());
        QStringList texts;
        for (const qint64 k : keys)
            texts << QString::number(k);
        return texts.join(u',');
    };
    QStringList out;
    for (const Group& g : groups)
        out << joined(g.entries) + u':' + joined(g.lines) + (g.byHand ? QStringLiteral(" 手工") : QString());
    // The sort compares text, so "10:11" comes before "9:12"; expected lists must be sorted the
    // same way.
    out.sort();
    return out;
}

// Writes one of statement_files.py's files; false when the writer fails.
inline bool writeStatement(const QString& kind, const QString& path)
{
    const QString script = qEnvironmentVariable("ZZ_SOURCE_DIR") + QStringLiteral("/tests/reconcile/statement_files.py");
    // Only whether the run yielded a value is kept; the tool's output is dropped.
    return ExternalTool::run(ExternalTool::python(), {script, kind, path}).has_value();
}

} // namespace ReconcileFixture
