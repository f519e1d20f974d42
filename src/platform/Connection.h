#pragma once
// The program's one connection to its books, opened on first use. It never creates a missing
// file. The calls below are all the folders need, and all that knows the engine lives behind them.
#include "Rows.h"
#include "RowScan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class Session;
struct JsonColumn;

class Connection {
public:
    static Connection& instance();

    // The books in an embedded database file (the default); closes an open connection so the next
    // use opens the new file.
    void setDatabasePath(const QString& path);
    // Empty while the books are on a server.
    QString databasePath() const { return path_; }
    // The books on a PostgreSQL server instead: a libpq connection string, URI or "service=name".
    // Closes an open connection as setDatabasePath does; setDatabasePath turns back to the file.
    // `lockWaitMilliseconds`: how long a writer waits for another before it is told "busy".
    void setServer(const QString& conninfo, int lockWaitMilliseconds = defaultLockWaitMilliseconds);
    static constexpr int defaultLockWaitMilliseconds = 5000;
    QString serverConnection() const { return conninfo_; }
    bool isServer() const { return !conninfo_.isEmpty(); }
    // Runs right after each opening, before anything else uses the connection (the schema version
    // check and upgrade); what it raises closes the connection again and reaches the caller.
    void setOpenCheck(std::function<void(Connection&)> check) { openCheck_ = std::move(check); }

    // Opens now unless open. A missing, unreadable or foreign file raises AppError naming the path;
    // a file another program holds locked raises DatabaseBusy; a server that cannot be reached or
    // refuses the login raises AppError with its reason. A lost server connection closes the
    // connection (the next use connects again) and reaches the caller as ServerConnectionLost.
    void open();
    bool isOpen() const { return session_ != nullptr; }
    void close();
    // Counts the closings of the connection: rows read before the latest one may come from a
    // file since replaced (a restore) and are read again before they are shown.
    quint64 closings() const { return closings_; }
    // The open session (opened on first use), for a transaction that keeps hold of it.
    std::shared_ptr<Session> session();

    // Each binds every value in order (positional `?` or named `:name`); AppError on failure.
    // Every row of the result.
    Rows rows(const QString& sql, const QVariantList& params = {});
    // The first column of every row, as text.
    QStringList column(const QString& sql, const QVariantList& params = {});
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // A statement without rows; returns the number of rows it changed.
    int run(const QString& sql, const QVariantList& params = {});
    // Hands every row to `each` as it is read, without holding them; `each` returns false to stop.
    void scan(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each);

    // Width limit of a text column, read from its CHECK(length(col) <= n); 0 when there is none.
    int columnWidth(const QString& table, const QString& column);
    // Column names of a table of the live database, in table order; empty when there is no such table.
    QStringList columnNames(const QString& table);
    // Many rows bound as one JSON array, and a match of the values of a JSON object: the engine's
    // own forms (Session::jsonArrayRows, Session::anyJsonValueLike).
    QString jsonArrayRows(const QList<JsonColumn>& columns);
    QString anyJsonValueLike(const QString& column);

    struct Statement {
        QString sql;
        QVariantList params;
    };

private:
    Connection() = default;
    std::shared_ptr<Session> openFile() const;
    std::shared_ptr<Session> openServer() const;
    // What `use` gives on the open session; a lost server closes the connection on the way out.
    template <typename Use> auto onSession(Use use);
    QString path_;
    QString conninfo_;
    int lockWait_ = defaultLockWaitMilliseconds;
    std::shared_ptr<Session> session_;
    std::function<void(Connection&)> openCheck_;
    quint64 closings_ = 0;
};

// A write transaction on the program's connection: rolled back unless commit() is called. It keeps
// the session it began on, so it ends there even if the connection has since been closed; inside
// another transaction it is a savepoint of that one.
class Transaction {
public:
    // A change of the whole books: it writes after every other writer and before the next.
    Transaction();
    // A change of the journal that rewrites the balance sets `balanceSets` names (each by a text
    // that is the same for the same set on every computer): it waits only for writers of the
    // same sets and for changes of the whole books.
    explicit Transaction(const QStringList& balanceSets);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    std::shared_ptr<Session> session_;
    bool open_ = false;
};
