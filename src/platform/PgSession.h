#pragma once
// A connection to the books on a PostgreSQL server through libpq. Every statement goes through one
// binder and one error path, as on SQLite: SQLite's parameter marks are numbered for the server in
// one place (ServerStatement), every value is sent apart from the statement, and the server's
// errors become the program's Chinese messages; the store's own refusals keep their exact words.
#include "Session.h"

#include <QHash>

struct pg_conn;
struct pg_result;

// The server went away (network, restart): nothing of the unfinished transaction was kept. The
// session is of no further use; a new one connects again.
class ServerConnectionLost : public AppError {
public:
    ServerConnectionLost() : AppError(text()) {}
    static QString text() { return QStringLiteral("与服务器的连接已断开，未完成的修改没有保存；请检查网络后重试"); }
};

class PgSession : public Session {
public:
    // `conninfo`: a libpq connection string, URI or "service=<name>" (passwords from ~/.pgpass).
    // A writer waits `lockWaitMilliseconds` for another writer before it is refused as busy.
    // Raises AppError naming the reason when the server cannot be reached or refuses the login.
    explicit PgSession(const QString& conninfo, int lockWaitMilliseconds = defaultLockWaitMilliseconds);
    ~PgSession() override;

    static constexpr int defaultLockWaitMilliseconds = 5000;
    // The advisory lock every writer takes first: exclusive for a change of the whole books,
    // shared for a change of balance sets, which then takes each set's lock. The server schema
    // takes the same key (take_writer_lock(); take_writer_lock_shared() for every new key and log
    // row, so none is written beside a change of the whole books).
    static constexpr qlonglong writerLock = 20240301;
    // The first half of the two-part advisory lock of a balance set; the second is the set's hash.
    static constexpr int balanceSetLocks = 20240303;

    Rows rows(const QString& sql, const QVariantList& params) override;
    QVariant scalar(const QString& sql, const QVariantList& params) override;
    int run(const QString& sql, const QVariantList& params) override;
    void scan(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each) override;
    // Names as the server keeps them (unquoted names are kept in lower case).
    QStringList columnNames(const QString& table) override;
    // Read from the table's CHECK (length(col) <= n).
    int columnWidth(const QString& table, const QString& column) override;
    QString jsonArrayRows(const QList<JsonColumn>& columns) override;
    QString anyJsonValueLike(const QString& column) override;
    // The server's lock trigger formats each month's refusal itself: nothing to write.
    void writeValueRefusals(const ValueRefusals&) override {}

    // A whole script as one request: several statements and function bodies, in one transaction
    // unless the script says otherwise (the server schema and its upgrade steps).
    void runScript(const QString& script);
    // From now on, before each statement, the values SessionSettings defines follow their sources
    // (the program's own connection; a session apart from it names what it needs itself).
    void followSettings(bool follow);
    // A setting of this session that the store reads (current_setting), such as the operator at
    // work.
    void setSetting(const QString& name, const QString& value);
    // COPY `table` (`columns`) FROM STDIN in the server's text format: `produce` hands over whole
    // lines ("\t" between values, "\N" for null, a line ending each row) through the function it
    // is given, as many times as it likes. Runs inside the session's transaction, if one is open.
    using CopySink = std::function<void(const QByteArray& lines)>;
    void copyIn(const QString& table, const QStringList& columns, const std::function<void(const CopySink& send)>& produce);

protected:
    void beginWriting(const QStringList& balanceSets) override;
    void widenWriting(const QStringList& balanceSets) override;
    // ALTER TABLE ... DISABLE TRIGGER, which the table's owner may do; part of the transaction.
    TriggersAside setTriggersAside(const QString& table, const QStringList& names) override;

private:
    // Takes the writer lock exclusively (no sets) or shared with the sets' locks, in the order of
    // their keys, so that two writers of the same sets never wait for each other in a circle.
    void lockFor(const QStringList& balanceSets);
    bool holdsWholeBooks_ = false; // the open transaction holds the writer lock exclusively
    // The statement's result, or the program's error for its failure; the session's settings
    // follow their sources first.
    pg_result* execute(const QString& sql, const QVariantList& params);
    pg_result* send(const QString& sql, const QVariantList& params);
    // Sends each SessionSettings value that differs from the one the server holds.
    void sendChangedSettings();
    bool following_ = false;
    // The values the server holds for the session, as sent outside a transaction (a value sent
    // inside one is undone by its rollback, so it is not remembered and goes again).
    QHash<QString, QString> held_;
    // The result columns' names as the statement or the schema spells them.
    QStringList resultNames(const QString& sql, const pg_result* result);
    QString resultName(const QString& sql, const pg_result* result, int column);
    QHash<unsigned, QString> tableNames_; // source tables of result columns, by oid
    // The names found for a statement's result, by its text: finding them takes a search of the
    // text for each column, which would cost a short statement more than the server's answer.
    struct ResultNames {
        QStringList given, spelled;
    };
    QHash<QString, ResultNames> resultNames_;
    [[noreturn]] void fail(const pg_result* result) const;
    pg_conn* conn_ = nullptr;
};
