#pragma once
// Closed months as the store keeps them (Table::closedMonths, one row per closed month) and the
// fixed messages of the lock triggers. The closing itself (结账 / 反结账) lives in src/closing;
// these few pieces are shared with the entry dialogs and the data initialisation, which must not
// depend on it.
#include <QString>
#include <QStringList>
#include <functional>

class Session;

namespace ClosedMonths {
// "2024年03月" for "2024-03".
QString monthLabel(const QString& month);
// "<yyyy>年<MM>月已结账，不能修改": what the store says when a change touches the closed `month`.
QString refusal(const QString& month);

// The closed months, earliest first.
QStringList all();
bool isClosed(const QString& month);

// Makes the store's refusal name each closed month (Session::writeValueRefusals): where the
// engine's triggers cannot format a text, the texts are rewritten whenever the closed months
// change (run it inside that change's transaction).
void rewriteRefusals();
// The same on a file's own session (a file being restored, whose texts are made anew from its
// closed months rather than taken as the file brings them).
void rewriteRefusals(Session& session);
// The name of the schema object that rewriteRefusals writes in an SQLite file.
QString refusalsObject();

// Runs `deletion` with the two delete locks of the journal `table` set aside: the one keeping the
// entries of closed months and the one keeping carry entries while their closing stands. Data
// initialisation empties a journal so, leaving the closings themselves untouched. The locks are
// back afterwards, also after a failure (Session::withTriggersAside); run it inside the
// transaction of the whole change.
void withoutDeleteLocks(const QString& table, const std::function<void()>& deletion);
}
