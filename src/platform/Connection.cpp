/*
 * Connection holds at most one session, to an SQLite file or a PostgreSQL server, opened on first
 * use; changing the target closes it so the next use opens the new one. Each query goes through
 * onSession, which closes the connection when the server is lost. Transaction keeps the session it
 * began on, so commit and rollback reach that session even after the connection has moved on, and
 * its destructor rolls back unless commit succeeded.
 */
#include "Connection.h"

#include "AppError.h"
#include "PgSession.h"
#include "SqliteSession.h"

#include <QDir>
#include <QFileInfo>

Connection& Connection::instance()
{
    static Connection c;
    return c;
}

void Connection::setDatabasePath(const QString& path)
{
    close();
    path_ = path;
    // An empty conninfo_ makes isServer() false, so the next opening uses the file.
    conninfo_.clear();
}

void Connection::setServer(const QString& conninfo, int lockWaitMilliseconds)
{
    close();
    path_.clear();
    conninfo_ = conninfo;
    lockWait_ = lockWaitMilliseconds;
}

void Connection::close()
{
    if (!session_)
        return;
    session_.reset();
    // Only a real closing counts; closing a closed connection leaves closings_ as it was.
    ++closings_;
}

void Connection::open() { session(); }

std::shared_ptr<Session> Connection::openFile() const
{
    // Error messages show the path in the platform's own separators.
    const QString shown = QDir::toNativeSeparators(path_);
    const QFileInfo fi(path_);
    if (path_.isEmpty() || !fi.exists() || !fi.isFile())
        throw AppError(QStringLiteral("找不到数据库文件 %1").arg(shown));
    if (!fi.isReadable() || !fi.isWritable())
        throw AppError(QStringLiteral("无法读写数据库文件 %1").arg(shown));
    try {
        auto s = std::make_shared<SqliteSession>(path_, SqliteSession::Mode::ReadWrite);
        // A file that is not an SQLite database fails here rather than at the first statement.
        s->run(QStringLiteral("PRAGMA schema_version"), {});
        s->run(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        s->run(QStringLiteral("PRAGMA synchronous=FULL"), {});
        return s;
    } catch (const DatabaseBusy&) {
        // Rethrown as it is, so callers see DatabaseBusy and not the wrapped AppError below.
        throw; // a locked file is sound, only busy
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("无法打开数据库文件 %1：%2").arg(shown, e.message()));
    }
}

std::shared_ptr<Session> Connection::openServer() const
{
    auto s = std::make_shared<PgSession>(conninfo_, lockWait_);
    // The store's triggers read the operator at work from the session, from the start ('' before
    // a login, as CurrentOperator() on a file).
    s->followSettings(true);
    return s;
}

std::shared_ptr<Session> Connection::session()
{
    if (session_)
        return session_;
    // Stored before the open check, so the check's own calls get this session back instead of
    // opening again.
    session_ = isServer() ? openServer() : openFile();
    if (openCheck_) {
        try {
            openCheck_(*this);
        } catch (...) {
            // A failed check leaves the connection closed and counts a closing.
            close();
            throw;
        }
    }
    return session_;
}

template <typename Use> auto Connection::onSession(Use use)
{
    const std::shared_ptr<Session> s = session();
    try {
        return use(*s);
    } catch (const ServerConnectionLost&) {
        // Closes only if the connection still holds the session that failed; the local `s` keeps
        // that session alive during `use` even if it is closed meanwhile.
        if (session_ == s)
            close();
        throw;
    }
}

Rows Connection::rows(const QString& sql, const QVariantList& params)
{
    return onSession([&](Session& s) { return s.rows(sql, params); });
}

QStringList Connection::column(const QString& sql, const QVariantList& params)
{
    const Rows r = rows(sql, params);
    QStringList out;
    out.reserve(qsizetype(r.rows.size()));
    for (const auto& row : r.rows)
        out << (row.isEmpty() ? QString() : row.first().toString());
    return out;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    return onSession([&](Session& s) { return s.scalar(sql, params); });
}

int Connection::run(const QString& sql, const QVariantList& params)
{
    return onSession([&](Session& s) { return s.run(sql, params); });
}

void Connection::scan(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each)
{
    onSession([&](Session& s) { s.scan(sql, params, each); });
}

int Connection::columnWidth(const QString& table, const QString& column)
{
    return onSession([&](Session& s) { return s.columnWidth(table, column); });
}

QStringList Connection::columnNames(const QString& table)
{
    return onSession([&](Session& s) { return s.columnNames(table); });
}

QString Connection::jsonArrayRows(const QList<JsonColumn>& columns) { return session()->jsonArrayRows(columns); }

QString Connection::anyJsonValueLike(const QString& column) { return session()->anyJsonValueLike(column); }

namespace {
// A lost server ends the transaction with it; the program's connection connects again next time.
template <typename Step> void closingWhenLost(const std::shared_ptr<Session>& session, Step step)
{
    try {
        step();
    } catch (const ServerConnectionLost&) {
        Connection& c = Connection::instance();
        // isOpen() comes first, so the check never opens a new session; a newer session is left
        // open.
        if (c.isOpen() && c.session() == session)
            c.close();
        throw;
    }
}
} // namespace

Transaction::Transaction() : Transaction(QStringList()) {}

Transaction::Transaction(const QStringList& balanceSets) : session_(Connection::instance().session())
{
    closingWhenLost(session_, [&] { session_->beginTransaction(balanceSets); });
    // Set only after the transaction began; if beginning throws, the constructor throws and
    // nothing is rolled back.
    open_ = true;
}

Transaction::~Transaction()
{
    // Any exit without a successful commit rolls back on the session the transaction began on.
    if (open_)
        session_->rollbackTransaction();
}

void Transaction::commit()
{
    closingWhenLost(session_, [&] { session_->commitTransaction(); });
    // Left true when the commit throws, so the destructor still rolls back.
    open_ = false;
}
