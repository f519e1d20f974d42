/*
 * Implements the parts of Session that do not depend on the engine. Nested transactions are
 * counted by depth_: the outermost one starts through the engine's beginWriting, and the inner
 * ones are numbered savepoints. withTriggersAside runs work, with triggers set aside, inside one
 * such transaction.
 */
#include "Session.h"

void Session::withTriggersAside(const QStringList& tables, const QStringList& triggers, const std::function<void()>& work)
{
    beginTransaction();
    try {
        QList<std::function<void()>> restores;
        for (const QString& table : tables) {
            TriggersAside aside = setTriggersAside(table, triggers);
            // With an empty trigger list, any result is accepted.
            if (aside.names.isEmpty() && !triggers.isEmpty())
                throw AppError(QStringLiteral("数据表 %1 没有触发器 %2").arg(table, triggers.join(QStringLiteral("、"))));
            restores << std::move(aside.restore);
        }
        // If work throws, the rollback below brings the triggers back together with everything
        // else.
        work();
        for (const auto& restore : restores)
            restore();
        commitTransaction();
    } catch (...) {
        rollbackTransaction();
        throw;
    }
}

void Session::beginTransaction(const QStringList& balanceSets)
{
    if (depth_ == 0) {
        beginWriting(balanceSets);
    } else {
        run(QStringLiteral("SAVEPOINT ") + savepoint(depth_), {});
        try {
            widenWriting(balanceSets);
        } catch (...) {
            // The savepoint exists but is not counted yet; counting it first lets
            // rollbackTransaction undo exactly that savepoint.
            ++depth_;
            rollbackTransaction();
            throw;
        }
    }
    ++depth_;
}

void Session::commitTransaction()
{
    // A failed commit leaves the transaction open, for the caller's rollback.
    run(depth_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint(depth_ - 1), {});
    --depth_;
}

void Session::rollbackTransaction() noexcept
{
    // Counted down before any statement runs, so the count stays right even when the rollback
    // fails.
    --depth_;
    try {
        if (depth_ == 0) {
            run(QStringLiteral("ROLLBACK"), {});
        } else {
            run(QStringLiteral("ROLLBACK TO ") + savepoint(depth_), {});
            run(QStringLiteral("RELEASE ") + savepoint(depth_), {});
        }
    } catch (...) {
        // The engine has ended the transaction itself (an I/O error, a lost file): nothing is left open.
    }
}
