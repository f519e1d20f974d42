#include "PgSession.h"

#include "ColumnSpellings.h"
#include "RowScan.h"
#include "ServerStatement.h"
#include "SessionSettings.h"
#include "Sha256.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
Result own(PGresult* r) { return Result(r, &PQclear); }

// Type numbers of the server's built-in types (pg_type.oid), fixed across versions.
enum : Oid { boolType = 16, byteaType = 17, int8Type = 20, int2Type = 21, int4Type = 23, oidType = 26,
             float4Type = 700, float8Type = 701, numericType = 1700 };

// How many statements' result names a session keeps (PgSession::resultNames).
constexpr qsizetype maxRememberedStatements = 1000;

const QString surrogateText = QStringLiteral("文字中含有无法保存的字符（不成对的代理项）");
const QString nulText = QStringLiteral("文字中含有无法保存的字符（空字符）");

// A statement with its values, as libpq takes them.
class Bound {
public:
    Bound(const QString& sql, const QVariantList& params) : statement_(serverStatement(sql))
    {
        if (statement_.parameters != params.size())
            throw AppError(QStringLiteral("参数个数不符：%1").arg(sql.left(80)));
        data_.reserve(size_t(params.size()));
        for (const QVariant& v : params)
            add(v);
        for (size_t i = 0; i < data_.size(); ++i)
            pointers_.push_back(null_[i] ? nullptr : data_[i].constData());
    }
    const char* text() const { return statement_.text.constData(); }
    int count() const { return int(data_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    // The one binder. Text and numbers go as text of unstated type, so the server types each from
    // where it stands, as it does a literal, and as SQLite takes a value into any column: a name
    // compared with a case-blind column compares case-blind, a number fits a bigint or a text
    // column. Bytes go as bytes.
    void add(const QVariant& v)
    {
        Oid type = 0;
        int format = 0;
        QByteArray bytes;
        const bool isNull = v.isNull() || !v.isValid();
        if (!isNull) {
            switch (v.typeId()) {
            case QMetaType::Bool:
                bytes = v.toBool() ? "1" : "0";
                break;
            case QMetaType::Int:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
                bytes = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::UInt:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
            case QMetaType::UShort:
                bytes = QByteArray::number(v.toULongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                bytes = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                bytes = v.toByteArray();
                type = byteaType;
                format = 1;
                break;
            default: {
                const QString text = v.toString();
                // UTF-8 has no form for a lone surrogate; and text travels NUL-terminated, so a NUL
                // would silently cut it short. Both are refused for saves and searches alike.
                if (!text.isValidUtf16())
                    throw AppError(surrogateText);
                if (text.contains(QChar(0)))
                    throw AppError(nulText);
                bytes = text.toUtf8();
            }
            }
        }
        data_.push_back(bytes);
        null_.push_back(isNull);
        types_.push_back(type);
        lengths_.push_back(int(bytes.size()));
        formats_.push_back(format);
    }

    ServerStatement statement_;
    std::vector<QByteArray> data_;
    std::vector<bool> null_;
    std::vector<const char*> pointers_;
    std::vector<Oid> types_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

// A value as the program reads it from either engine: integers (also sums, and the truth of a
// comparison, which SQLite gives as 1 or 0), reals, bytes, text.
QVariant valueOf(const PGresult* r, int row, int column)
{
    if (PQgetisnull(r, row, column))
        return QVariant();
    const char* text = PQgetvalue(r, row, column);
    const int length = PQgetlength(r, row, column);
    switch (PQftype(r, column)) {
    case boolType:
        return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case int2Type:
    case int4Type:
    case int8Type:
    case oidType:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case numericType: {
        // sum() of bigint comes as numeric: whole numbers stay integers, as in SQLite. (avg() has
        // a fraction of 16 digits and reads as a real, short of values of 16 digits and more.)
        const QByteArray digits = QByteArray::fromRawData(text, length);
        bool whole = false;
        const qlonglong n = digits.toLongLong(&whole);
        return whole ? QVariant(n) : QVariant(digits.toDouble());
    }
    case float4Type:
    case float8Type:
        return QVariant(QByteArray::fromRawData(text, length).toDouble());
    case byteaType: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

QString field(const PGresult* r, int code)
{
    const char* f = r ? PQresultErrorField(r, code) : nullptr;
    return f ? QString::fromUtf8(f) : QString();
}

class PgRawRow : public RawRow {
public:
    void setResult(const PGresult* r) { r_ = r; }
    int columnCount() const override { return PQnfields(r_); }
    bool isNull(int column) const override { return PQgetisnull(r_, 0, column) != 0; }
    QByteArrayView text(int column) const override
    {
        return QByteArrayView(PQgetvalue(r_, 0, column), PQgetlength(r_, 0, column));
    }

private:
    const PGresult* r_ = nullptr;
};
} // namespace

PgSession::PgSession(const QString& conninfo, int lockWaitMilliseconds)
    : conn_(PQconnectdb(conninfo.toUtf8().constData()))
{
    try {
        if (PQstatus(conn_) != CONNECTION_OK)
            throw AppError(QStringLiteral("无法连接数据库服务器：%1").arg(QString::fromUtf8(PQerrorMessage(conn_)).trimmed()));
        // The server's notices (a rollback with nothing to undo) have no reader here.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        if (PQsetClientEncoding(conn_, "UTF8") != 0)
            throw AppError(QStringLiteral("数据库服务器不接受 UTF-8 编码"));
        // Times the store writes (the log's ShiJian) are this computer's local time, as on SQLite.
        setSetting(QStringLiteral("TimeZone"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        // As SQLite's busy timeout: how long a writer waits for another before it is told "busy".
        setSetting(QStringLiteral("lock_timeout"), QString::number(lockWaitMilliseconds));
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

PgSession::~PgSession() { PQfinish(conn_); }

void PgSession::fail(const PGresult* result) const
{
    const QString state = field(result, PG_DIAG_SQLSTATE);
    QString message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    if (PQstatus(conn_) == CONNECTION_BAD || state.startsWith(QStringLiteral("08")) || state == QStringLiteral("57P01")
        || state == QStringLiteral("57P02") || state == QStringLiteral("57P03"))
        throw ServerConnectionLost();
    // Waiting for another writer too long, or caught in a deadlock with one: busy, as on SQLite.
    if (state == QStringLiteral("55P03") || state == QStringLiteral("40P01") || state == QStringLiteral("40001"))
        throw DatabaseBusy();
    // The store's own refusals (RAISE in its triggers) are written for the user already.
    if (state == QStringLiteral("P0001"))
        throw AppError(message);
    if (state.startsWith(QStringLiteral("23")))
        throw AppError(QStringLiteral("数据不符合要求：%1").arg(message));
    if (state.startsWith(QStringLiteral("22")))
        throw AppError(QStringLiteral("数据格式不正确：%1").arg(message));
    if (state.startsWith(QStringLiteral("42")))
        throw AppError(QStringLiteral("SQL 语句有误：%1").arg(message));
    throw AppError(QStringLiteral("数据库服务器报错：%1").arg(message));
}

void PgSession::followSettings(bool follow)
{
    following_ = follow;
    held_.clear();
    sendChangedSettings();
}

void PgSession::sendChangedSettings()
{
    if (!following_)
        return;
    for (const SessionSetting& s : SessionSettings::all()) {
        const QString value = s.source();
        const auto held = held_.constFind(s.name);
        if (held != held_.cend() && *held == value)
            continue;
        const bool lasting = PQtransactionStatus(conn_) == PQTRANS_IDLE;
        held_.remove(s.name);
        setSetting(s.name, value);
        if (lasting)
            held_.insert(s.name, value);
    }
}

PGresult* PgSession::execute(const QString& sql, const QVariantList& params)
{
    sendChangedSettings();
    return send(sql, params);
}

PGresult* PgSession::send(const QString& sql, const QVariantList& params)
{
    const Bound b(sql, params);
    PGresult* r = PQexecParams(conn_, b.text(), b.count(), b.types(), b.values(), b.lengths(), b.formats(), 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const Result failed = own(r);
        fail(failed.get());
    }
    return r;
}

Rows PgSession::rows(const QString& sql, const QVariantList& params)
{
    const Result r = own(execute(sql, params));
    Rows out;
    const int columns = PQnfields(r.get());
    out.fields = resultNames(sql, r.get());
    const int count = PQntuples(r.get());
    out.rows.reserve(size_t(count));
    for (int row = 0; row < count; ++row) {
        QVector<QVariant> values(columns);
        for (int c = 0; c < columns; ++c)
            values[c] = valueOf(r.get(), row, c);
        out.rows.push_back(std::move(values));
    }
    return out;
}

QStringList PgSession::resultNames(const QString& sql, const pg_result* result)
{
    QStringList given;
    for (int c = 0; c < PQnfields(result); ++c)
        given << QString::fromUtf8(PQfname(result, c));
    const auto known = resultNames_.constFind(sql);
    if (known != resultNames_.cend() && known->given == given)
        return known->spelled;
    QStringList spelled;
    for (int c = 0; c < given.size(); ++c)
        spelled << resultName(sql, result, c);
    // Statements are the program's own texts with their values bound, so they are few; the bound
    // only guards against a caller that writes values into the text.
    if (resultNames_.size() >= maxRememberedStatements)
        resultNames_.clear();
    resultNames_.insert(sql, {given, spelled});
    return spelled;
}

QString PgSession::resultName(const QString& sql, const pg_result* result, int column)
{
    const QString given = QString::fromUtf8(PQfname(result, column));
    const QString written = spelledAsWritten(sql, given);
    if (!written.isEmpty())
        return written;
    const Oid table = PQftable(result, column);
    if (table == InvalidOid)
        return given;
    auto known = tableNames_.constFind(table);
    if (known == tableNames_.cend())
        known = tableNames_.insert(table, scalar(QStringLiteral("SELECT relname FROM pg_class WHERE oid = ?"), {qlonglong(table)}).toString());
    return ColumnSpellings::of(*known, given);
}

QVariant PgSession::scalar(const QString& sql, const QVariantList& params)
{
    const Result r = own(execute(sql, params));
    return PQntuples(r.get()) > 0 && PQnfields(r.get()) > 0 ? valueOf(r.get(), 0, 0) : QVariant();
}

int PgSession::run(const QString& sql, const QVariantList& params)
{
    const Result r = own(execute(sql, params));
    // The server ends a transaction that a failed statement spoilt with a rollback even when told
    // to commit: that is a failed commit, never a silent loss.
    if (qstrcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0 && sql.trimmed().compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0)
        throw AppError(QStringLiteral("事务中有语句失败，修改已全部撤销"));
    return QByteArray(PQcmdTuples(r.get())).toInt();
}

void PgSession::scan(const QString& sql, const QVariantList& params, const std::function<bool(const RawRow&)>& each)
{
    sendChangedSettings();
    const Bound b(sql, params);
    if (!PQsendQueryParams(conn_, b.text(), b.count(), b.types(), b.values(), b.lengths(), b.formats(), 0)
        || !PQsetSingleRowMode(conn_))
        fail(nullptr);
    // One row at a time; after a stop (or what `each` raises) the rest is read and dropped, so the
    // session is ready for the next statement.
    PgRawRow row;
    bool wanted = true;
    Result failed = own(nullptr);
    try {
        while (PGresult* next = PQgetResult(conn_)) {
            Result r = own(next);
            const ExecStatusType status = PQresultStatus(next);
            if (status == PGRES_SINGLE_TUPLE && wanted) {
                row.setResult(next);
                wanted = each(row);
            } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failed) {
                failed = std::move(r);
            }
        }
    } catch (...) {
        while (PGresult* rest = PQgetResult(conn_))
            PQclear(rest);
        throw;
    }
    if (failed)
        fail(failed.get());
}

QStringList PgSession::columnNames(const QString& table)
{
    QStringList out;
    for (const auto& row : rows(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                                               "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                                {table})
                               .rows)
        out << row[0].toString();
    return out;
}

int PgSession::columnWidth(const QString& table, const QString& column)
{
    // The server writes a check back as "(length((kaihubank)::text) <= 60)", a range as two of them.
    const QRegularExpression re(QStringLiteral("length\\(\\(?\"?%1\"?\\)?(?:::text)?\\)\\s*<=\\s*(\\d+)")
                                    .arg(QRegularExpression::escape(column)),
                                QRegularExpression::CaseInsensitiveOption);
    for (const auto& row : rows(QStringLiteral("SELECT pg_get_constraintdef(oid) FROM pg_constraint "
                                               "WHERE conrelid = to_regclass(?) AND contype = 'c'"),
                                {table})
                               .rows) {
        const auto m = re.match(row[0].toString());
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

void PgSession::runScript(const QString& script)
{
    sendChangedSettings();
    const Result r = own(PQexec(conn_, script.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        fail(r.get());
}

void PgSession::setSetting(const QString& name, const QString& value)
{
    own(send(QStringLiteral("SELECT set_config(?, ?, false)"), {name, value}));
}

void PgSession::copyIn(const QString& table, const QStringList& columns, const std::function<void(const CopySink& send)>& produce)
{
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
    const Result started = own(PQexec(conn_, sql.toUtf8().constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        fail(started.get());
    // Whatever stops the rows on the way (a refused value, a progress receiver) ends the copy with
    // an error, so the server drops it and the session is ready for the next statement.
    try {
        produce([this](const QByteArray& lines) {
            if (!lines.isEmpty() && PQputCopyData(conn_, lines.constData(), int(lines.size())) != 1)
                fail(nullptr);
        });
    } catch (...) {
        PQputCopyEnd(conn_, "stopped by the program");
        while (PGresult* rest = PQgetResult(conn_))
            PQclear(rest);
        throw;
    }
    if (PQputCopyEnd(conn_, nullptr) != 1)
        fail(nullptr);
    Result failed = own(nullptr);
    while (PGresult* r = PQgetResult(conn_)) {
        Result result = own(r);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && !failed)
            failed = std::move(result);
    }
    if (failed)
        fail(failed.get());
}

void PgSession::beginWriting(const QStringList& balanceSets)
{
    // READ COMMITTED: each statement sees what the writers before it committed. The store numbers
    // the operation log under a lock of its own taken at commit, reading the latest committed rows
    // each time; a snapshot of the whole transaction (REPEATABLE READ, SERIALIZABLE) would be taken
    // before that lock was granted and miss the rows of the writer it waited for. The writer lock
    // is taken here at the start, as SQLite's BEGIN IMMEDIATE takes its write lock: a writer of
    // the whole books follows every other writer, writers of balance sets follow only those of the
    // same sets, none waits for a lock while holding rows another writer needs (no deadlock), and
    // one kept waiting past the lock timeout is told "busy".
    run(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"), {});
    holdsWholeBooks_ = false;
    try {
        lockFor(balanceSets);
    } catch (...) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
}

void PgSession::widenWriting(const QStringList& balanceSets)
{
    // Locks taken after the first ones may come out of order with another writer's: the server
    // then finds the deadlock within a second and one of the two is told "busy".
    if (!holdsWholeBooks_)
        lockFor(balanceSets);
}

void PgSession::lockFor(const QStringList& balanceSets)
{
    if (balanceSets.isEmpty()) {
        run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {writerLock});
        holdsWholeBooks_ = true;
        return;
    }
    run(QStringLiteral("SELECT pg_advisory_xact_lock_shared(?)"), {writerLock});
    // The same set gives the same key on every computer; two sets sharing a key only wait for
    // each other.
    QList<qint32> keys;
    for (const QString& set : balanceSets)
        keys << qint32(Sha256::hex(set.toUtf8()).left(8).toUInt(nullptr, 16));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const qint32 key : keys)
        run(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), {balanceSetLocks, key});
}

QString PgSession::jsonArrayRows(const QList<JsonColumn>& columns)
{
    QStringList items{QStringLiteral("j.n - 1 AS ord")};
    for (int i = 0; i < columns.size(); ++i)
        items << QStringLiteral("(j.e->>%1)::%2 AS %3")
                     .arg(i)
                     .arg(columns[i].type == JsonColumn::Type::Integer ? QStringLiteral("bigint") : QStringLiteral("text"),
                          columns[i].name);
    return QStringLiteral("(SELECT %1 FROM json_array_elements(?::json) WITH ORDINALITY AS j(e, n))").arg(items.join(QStringLiteral(", ")));
}

QString PgSession::anyJsonValueLike(const QString& column)
{
    // As citext, so that LIKE folds A-Z as it does on the books' text.
    return QStringLiteral("EXISTS (SELECT 1 FROM json_each_text(%1::json) WHERE value::citext LIKE ? ESCAPE '\\')").arg(column);
}

Session::TriggersAside PgSession::setTriggersAside(const QString& table, const QStringList& names)
{
    TriggersAside aside;
    // A trigger already disabled stays so; the constraint triggers the server makes are not the store's.
    const QString enabledTriggers =
        QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgrelid = to_regclass(?) AND NOT tgisinternal AND tgenabled <> 'D'");
    for (const auto& row : rows(enabledTriggers, {table}).rows)
        if (isNamed(row[0].toString(), names))
            aside.names << row[0].toString();
    const auto alter = [this, table, triggers = aside.names](const QString& change) {
        for (const QString& trigger : triggers)
            run(QStringLiteral("ALTER TABLE %1 %2 TRIGGER \"%3\"").arg(table, change, trigger), {});
    };
    alter(QStringLiteral("DISABLE"));
    aside.restore = [alter] { alter(QStringLiteral("ENABLE")); };
    return aside;
}
