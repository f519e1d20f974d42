#pragma once
// A connection to an SQLite file through SQLite's own interface: reads and writes share one
// binder (text as UTF-8, refused when it is not valid UTF-16) and one error path.
#include "Session.h"

struct sqlite3;

class SqliteSession : public Session {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };
    // Opens `path` (a file name, or ":memory:"); ReadWrite and ReadOnly never create a missing file.
    // Raises AppError with SQLite's reason, DatabaseBusy when the file stays locked.
    SqliteSession(const QString& path, Mode mode, int busyMilliseconds = defaultBusyMilliseconds);
    ~SqliteSession() override;

    static constexpr int defaultBusyMilliseconds = 5000;

    Rows rows(const QString& sql, const QVariantList& params) override;
    QVariant scalar(const QString& sql, const QVariantList& params) override;
    int run(const QString& sql, const QVariantList& params) override;
    void scan(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each) override;
    QStringList columnNames(const QString& table) override;
    // Read from the table's CHECK (length(col) <= n).
    int columnWidth(const QString& table, const QString& column) override;
    // json_each over the bound text.
    QString jsonArrayRows(const QList<JsonColumn>& columns) override;
    QString anyJsonValueLike(const QString& column) override;
    // Drops and creates the trigger: RAISE(ABORT, text) chosen by a CASE over the value.
    void writeValueRefusals(const ValueRefusals& refusals) override;

    // Runs `sql` once for each call of the function `produce` is given, with that call's values,
    // preparing it only once for all of them (the rows of a copy).
    using RunWith = std::function<void(const QVariantList& params)>;
    void runRepeatedly(const QString& sql, const std::function<void(const RunWith& run)>& produce);

    // How long a statement waits for another program's lock before it is refused.
    void setBusyTimeout(int milliseconds);
    // For SQLite's own file-level interfaces (the backup API).
    sqlite3* handle() const { return db_; }
    // Raises the error SQLite reports for result code `rc` on this connection.
    [[noreturn]] void fail(int rc) const;

protected:
    void beginWriting(const QStringList& balanceSets) override;
    // SQLite cannot disable a trigger: it is dropped and made again from its own text.
    TriggersAside setTriggersAside(const QString& table, const QStringList& names) override;

private:
    sqlite3* db_ = nullptr;
};
