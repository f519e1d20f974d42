#pragma once
// One open connection to the books, whatever engine keeps them. Every statement goes through the
// engine's one binder and one error path; the engine also says how a write transaction starts.
// Transactions nest: the outermost begins a write transaction, the inner ones are savepoints.
#include "AppError.h"
#include "Rows.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class RawRow;

// A column of rows handed over as one JSON array (Session::jsonArrayRows).
struct JsonColumn {
    enum class Type { Text, Integer };
    QString name;
    Type type = Type::Text;
};

// The texts a refusing trigger raises, chosen by one value of the row it refuses
// (Session::writeValueRefusals).
struct ValueRefusals {
    QString trigger;                     // INSTEAD OF INSERT on `view`
    QString view;
    QString column;                      // the value inserted into `view`
    QList<QPair<QString, QString>> texts; // value, refusal
    QString otherwise;                   // the refusal for any other value
};

// The refusal when another program holds the books locked for longer than the program waits.
class DatabaseBusy : public AppError {
public:
    DatabaseBusy() : AppError(text()) {}
    static QString text() { return QStringLiteral("数据库正被其他程序使用，请稍后再试"); }
};

class Session {
public:
    virtual ~Session() = default;
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Each binds `params` in order (positional `?` or named `:name`) and raises AppError on failure
    // (DatabaseBusy when the books stay locked past the wait). A statement is the same text on
    // every engine, so a bound text takes the type of what it meets: compared with a column that
    // folds A-Z, it folds A-Z too. Money comes back as 64-bit integers: the statements cast their
    // sums to BIGINT.
    virtual Rows rows(const QString& sql, const QVariantList& params) = 0;
    // First column of the first row; an invalid QVariant when there is none.
    virtual QVariant scalar(const QString& sql, const QVariantList& params) = 0;
    // Runs a statement to its end and returns the number of rows it changed.
    virtual int run(const QString& sql, const QVariantList& params) = 0;

    // Hands every row to `each` as it is read, without holding the rows; `each` returns false to stop.
    virtual void scan(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each) = 0;

    // What each engine writes in its own way; everything else is one statement for both.

    // Column names of a table, in table order; empty when there is no such table.
    virtual QStringList columnNames(const QString& table) = 0;
    // Width limit of a text column, as the store checks it; 0 when there is none.
    virtual int columnWidth(const QString& table, const QString& column) = 0;

    // Many rows bound as one value: the text of a JSON array of arrays, one inner array a row.
    // Returns a parenthesised SELECT for a FROM clause (give it an alias), with one `?` for that
    // text, yielding one row per inner array: its element i as column columns[i] (a JSON null as
    // NULL) and its position in the array as column `ord` (0, 1, 2, ...), to order by.
    virtual QString jsonArrayRows(const QList<JsonColumn>& columns) = 0;

    // A condition with one `?`, a LIKE pattern with `\` as its escape, that holds when any value of
    // the JSON object held in `column` matches it (A-Z folded, as LIKE folds the books' text).
    virtual QString anyJsonValueLike(const QString& column) = 0;

    // Makes the store's refusal name the value that is refused (a closed month). An engine whose
    // triggers format their own texts has nothing to write; SQLite's RAISE takes only a fixed text,
    // so there the refusing trigger is written anew with one text per value.
    virtual void writeValueRefusals(const ValueRefusals& refusals) = 0;

    // Runs `work` with the triggers named `triggers` on each of `tables` set aside (every trigger of
    // those tables when `triggers` is empty), in a savepoint of the open transaction: they are in
    // force again when `work` returns, and a failure on the way rolls the savepoint back, triggers
    // included. Each engine's schema names its triggers in its own way, so a name a table lacks is
    // passed over, but a table with none of the names is an error. On a server the program's role
    // must own the tables (ALTER TABLE ... DISABLE TRIGGER).
    void withTriggersAside(const QStringList& tables, const QStringList& triggers, const std::function<void()>& work);

    // `balanceSets` names the balance sets a journal change rewrites (each by a text that is the
    // same for the same set on every computer): such a transaction writes beside changes of other
    // sets where the engine allows it, and after any change of its own sets. Without sets it
    // writes after every other writer and before the next, as every change outside the journals.
    void beginTransaction(const QStringList& balanceSets = {});
    void commitTransaction();
    // Never raises: a failed rollback leaves nothing to do for the caller.
    void rollbackTransaction() noexcept;

protected:
    // Starts the outermost transaction so that it already holds the right to write what
    // `balanceSets` names (everything when empty).
    virtual void beginWriting(const QStringList& balanceSets) = 0;
    // A transaction nested in an open one writes what `balanceSets` names too (everything when
    // empty). An engine whose outermost transaction already holds the whole store has nothing to do.
    virtual void widenWriting(const QStringList& balanceSets) { Q_UNUSED(balanceSets) }
    // Sets aside the triggers of `table` named in `names` (all when empty), inside the open
    // transaction; returns the names set aside and what brings them back.
    struct TriggersAside {
        QStringList names;
        std::function<void()> restore;
    };
    virtual TriggersAside setTriggersAside(const QString& table, const QStringList& names) = 0;
    // Whether `trigger` is one of `names` (any trigger when `names` is empty); names fold A-Z.
    static bool isNamed(const QString& trigger, const QStringList& names)
    {
        return names.isEmpty() || names.contains(trigger, Qt::CaseInsensitive);
    }

private:
    // The savepoint of the transaction begun at `level` (the outermost is level 0 and has none).
    static QString savepoint(int level) { return QStringLiteral("zz_nested_%1").arg(level); }
    int depth_ = 0; // transactions begun and not yet ended

};
