/*
 * Carries out DatabaseFile's file-level work with SQLite and POSIX calls. A backup is written to
 * "<target>.part", flushed, verified and then renamed over the target. A restore copies the source
 * beside the live file, checks the copy, saves the live content to ".bak" and copies the new
 * content in through the backup API. Other operations verify a file's header, integrity and
 * tables, compare schemas and create new files in one transaction. Each operation opens
 * SqliteSession objects of its own, which close when their scope ends.
 */
#include "DatabaseFile.h"

#include "AppError.h"
#include "FileCopy.h"
#include "SqliteSession.h"
#include "SqliteSnapshot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Reads errno as it is at the call, so callers take it straight after the failed rename and before
// any cleanup that could change it.
QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A file that cannot be opened is skipped, and the result of fsync is not checked.
void syncFile(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        ::fsync(f.handle());
}

// Calling fsync on the folder makes a rename inside it durable on POSIX systems.
void syncFolder(const QString& folder)
{
    QFile d(folder);
    if (d.open(QIODevice::ReadOnly))
        ::fsync(d.handle());
}

bool renameFile(const QString& from, const QString& to)
{
    // std::rename is used because on POSIX it replaces an existing target in one step, whereas
    // QFile::rename refuses an existing target.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes a leftover file; a folder or anything else that cannot go is left for the caller to fail on.
void removeStale(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isFile() || fi.isSymLink())
        QFile::remove(path);
}

bool sameFile(const QString& a, const QString& b)
{
    // When both files exist, canonical paths see through symlinks and relative parts. Otherwise
    // the cleaned absolute paths are compared, which needs no file but cannot resolve links.
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Copies the whole content of `from` into `to` through SQLite's backup API, in one write
// transaction on `to` (which waits for another program's lock for the busy timeout).
void copyContent(const SqliteSession& from, const SqliteSession& to)
{
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        to.fail(sqlite3_extended_errcode(to.handle()));
    // A step size of -1 copies every page at once. finish runs before any failure is raised, so
    // the backup object is always released, and a step error is reported ahead of a finish error.
    const int stepped = sqlite3_backup_step(b, -1);
    const int finished = sqlite3_backup_finish(b);
    if (stepped != SQLITE_DONE)
        to.fail(stepped);
    if (finished != SQLITE_OK)
        to.fail(finished);
}

QString typeName(const QString& type)
{
    static const QHash<QString, QString> names{{QStringLiteral("table"), QStringLiteral("数据表")},
                                               {QStringLiteral("index"), QStringLiteral("索引")},
                                               {QStringLiteral("view"), QStringLiteral("视图")},
                                               {QStringLiteral("trigger"), QStringLiteral("触发器")}};
    // An unknown type comes back unchanged.
    return names.value(type, type);
}

// Joining type and name means a table and an index with the same name stay distinct, and
// lower-casing the name makes case not matter.
QString objectKey(const SchemaObject& o) { return o.type + u'\n' + o.name.toLower(); }
} // namespace

namespace {
AppError backupFailure(const QString& why) { return AppError(QStringLiteral("数据库备份失败：%1").arg(why)); }
}

void DatabaseFile::backupTo(const QString& target, const Progress& progress) const
{
    // Renaming a copy over the live file would leave every connection writing to a deleted file.
    if (!target.trimmed().isEmpty() && sameFile(target, path_))
        throw backupFailure(QStringLiteral("备份文件不能是正在使用的数据库文件本身 %1").arg(native(target)));
    // A blank target passes this check and is then refused by writeBackup.
    writeBackup(target, [this, &progress](const QString& temp) {
        // The copy reads inside one transaction: it is a snapshot even while others write.
        // A writer that commits often leaves a reader only short gaps, which SQLite's own busy
        // wait (coarse sleeps) tends to miss; so a locked database is tried again at short
        // intervals for a while instead.
        SqliteSession source(path_, SqliteSession::Mode::ReadWrite, 0);
        // The 30-second deadline counts from the first attempt. Each busy attempt deletes its
        // partial temp file and waits 2 ms, and once the deadline has passed the DatabaseBusy goes
        // on to writeBackup.
        const QDeadlineTimer deadline(30000);
        for (;;) {
            try {
                sqliteSnapshot(source, temp, progress);
                break;
            } catch (const DatabaseBusy&) {
                removeStale(temp);
                if (deadline.hasExpired())
                    throw;
                QThread::msleep(2);
            }
        }
    });
}

void DatabaseFile::writeBackup(const QString& target, const std::function<void(const QString& temp)>& write)
{
    if (target.trimmed().isEmpty())
        throw backupFailure(QStringLiteral("没有备份路径"));
    if (QFileInfo(target).isDir())
        throw backupFailure(QStringLiteral("%1 是一个文件夹").arg(native(target)));
    // The temporary file sits beside the target so that the rename stays within one filesystem.
    const QString temp = target + QStringLiteral(".part");
    removeStale(temp);
    try {
        // Order matters: write, flush, verify (full integrity check, no table list), then rename.
        // The target is replaced only by a file already on disk that has passed the check.
        write(temp);
        syncFile(temp);
        verify(temp);
    } catch (const AppError& e) {
        removeStale(temp);
        // An AppError's message is rewrapped as a backup failure.
        throw backupFailure(e.message());
    } catch (...) { // a progress receiver that stopped the copy
        removeStale(temp);
        throw;
    }
    if (!renameFile(temp, target)) {
        const QString why = errnoText();
        removeStale(temp);
        throw backupFailure(QStringLiteral("%1：%2").arg(native(target), why));
    }
    // Flushes the folder so the rename itself survives a crash.
    syncFolder(QFileInfo(target).absolutePath());
}

// The live file is written only by the last copyContent. Before that come the copy to live.part,
// the check, the switch to rollback journal, and the save of the current content into
// live.bak.part. Afterwards the .part save is renamed to live.bak.
void DatabaseFile::restoreFrom(const QString& source, const std::function<void(const QString& copy)>& check,
                               const Progress& progress) const
{
    const auto fail = [](const QString& why) { return AppError(QStringLiteral("数据库恢复失败：%1").arg(why)); };
    if (path_.isEmpty())
        throw fail(QStringLiteral("没有数据库文件"));
    const QString live = QFileInfo(path_).absoluteFilePath();
    const QString temp = live + QStringLiteral(".part");
    const QString kept = live + QStringLiteral(".bak");
    const QString keptNew = kept + QStringLiteral(".part");
    // Leftovers from an interrupted run are cleared first so the new copies start from nothing.
    removeStale(temp);
    removeStale(keptNew);
    try {
        copyFileWithProgress(source, temp, progress);
    } catch (const AppError& e) {
        removeStale(temp);
        throw fail(e.message());
    }
    const auto abandon = [&] {
        removeStale(temp);
        removeStale(keptNew);
    };
    // The copy is what goes live, so it is the copy that is checked: the chosen file may change
    // after a check of it.
    try {
        // The copy may carry read-only permissions from the source, and the owner must be able to
        // read and write it for the sessions below.
        QFile(temp).setPermissions(QFile(temp).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (check)
            check(temp);
    } catch (...) {
        abandon();
        throw;
    }
    try {
        SqliteSession restored(temp, SqliteSession::Mode::ReadWrite);
        // Page 1 travels with the content: a copy in WAL mode would turn the live file to WAL.
        restored.run(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        SqliteSession target(live, SqliteSession::Mode::ReadWrite);
        {
            // The inner scope closes the save before the live content is overwritten.
            SqliteSession keep(keptNew, SqliteSession::Mode::Create);
            copyContent(target, keep);
        }
        copyContent(restored, target);
    } catch (const AppError& e) {
        abandon();
        throw fail(e.message());
    }
    // At this point the live file already holds the restored content, so a failure from here on is
    // reported as such rather than as a failed restore.
    removeStale(temp);
    syncFile(keptNew);
    if (!renameFile(keptNew, kept)) {
        const QString why = errnoText();
        removeStale(keptNew);
        throw AppError(QStringLiteral("数据库已恢复，但无法保留原数据库 %1：%2").arg(native(kept), why));
    }
    syncFolder(QFileInfo(live).absolutePath());
}

void DatabaseFile::change(const std::function<void(Session& session)>& change) const
{
    SqliteSession file(path_, SqliteSession::Mode::ReadWrite);
    file.beginTransaction();
    try {
        // Any exception, AppError or not, rolls the transaction back and is rethrown.
        change(file);
        file.commitTransaction();
    } catch (...) {
        file.rollbackTransaction();
        throw;
    }
}

void DatabaseFile::verify(const QString& path, const QMap<QString, QStringList>& tables, Pages pages)
{
    const QFileInfo fi(path);
    // Cheap checks come first: existence, kind of file and the 16-byte header, then opening, then
    // the optional full page check, then the tables.
    if (path.trimmed().isEmpty() || !fi.exists())
        throw AppError(QStringLiteral("文件不存在：%1").arg(native(path)));
    if (!fi.isFile())
        throw AppError(QStringLiteral("不是文件：%1").arg(native(path)));
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(native(path), f.errorString()));
        // The explicit length keeps the trailing NUL byte, which a plain C-string constructor
        // would drop.
        static const QByteArray sqliteHeader("SQLite format 3\0", 16);
        if (f.read(16) != sqliteHeader)
            throw AppError(QStringLiteral("不是数据库文件（文件头不符）：%1").arg(native(path)));
    }
    std::unique_ptr<SqliteSession> file;
    try {
        file = std::make_unique<SqliteSession>(path, SqliteSession::Mode::ReadOnly);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("无法打开 %1：%2").arg(native(path), e.message()));
    }
    const QString damaged = QStringLiteral("数据库文件已损坏 %1").arg(native(path));
    const auto column = [&](const QString& sql, const QVariantList& params) {
        try {
            QStringList out;
            for (const auto& row : file->rows(sql, params).rows)
                out << row.value(0).toString();
            return out;
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("%1：%2").arg(damaged, e.message()));
        }
    };
    if (pages == Pages::Check) {
        const QStringList report = column(QStringLiteral("PRAGMA integrity_check"), {});
        // integrity_check returns the single row "ok" for a sound file; otherwise at most its
        // first three messages are quoted.
        if (report != QStringList{QStringLiteral("ok")})
            throw AppError(QStringLiteral("%1：%2").arg(damaged, report.mid(0, 3).join(QStringLiteral("；"))));
    }
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QStringList have = column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {it.key()});
        if (have.isEmpty())
            throw AppError(QStringLiteral("不是本系统的数据库文件，缺少数据表 %1：%2").arg(it.key(), native(path)));
        for (const QString& col : it.value())
            if (!have.contains(col, Qt::CaseInsensitive))
                throw AppError(QStringLiteral("不是本系统的数据库文件，数据表 %1 缺少字段 %2：%3").arg(it.key(), col, native(path)));
    }
}

QList<SchemaObject> DatabaseFile::schemaObjects(const QString& path)
{
    SqliteSession file(path, SqliteSession::Mode::ReadOnly);
    // SQLite's own tables and the indexes it makes for constraints carry reserved "sqlite_" names.
    const Rows r = file.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                            "WHERE NOT (type IN ('table', 'index') AND name LIKE 'sqlite\\_%' ESCAPE '\\') "
                                            "ORDER BY type, name"),
                             {});
    QList<SchemaObject> out;
    for (const auto& row : r.rows)
        out << SchemaObject{row[0].toString(), row[1].toString(), row[2].toString()};
    return out;
}

QString DatabaseFile::schemaDifference(const QList<SchemaObject>& actual, const QList<SchemaObject>& reference,
                                       const QStringList& madeByProgram)
{
    // Stops at the first difference, checked in this order: an object of actual that is absent
    // from reference, then a definition that differs, then a reference object that actual lacks.
    // simplified() collapses runs of whitespace, but case differences in the SQL text still count.
    // With duplicate keys in reference, the last one wins.
    QHash<QString, const SchemaObject*> own;
    for (const SchemaObject& o : reference)
        own.insert(objectKey(o), &o);
    QSet<QString> found;
    for (const SchemaObject& o : actual) {
        const SchemaObject* mine = own.value(objectKey(o));
        if (!mine)
            return QStringLiteral("含有不属于本系统的%1 %2").arg(typeName(o.type), o.name);
        if (o.sql.simplified() != mine->sql.simplified() && !madeByProgram.contains(o.name, Qt::CaseInsensitive))
            return QStringLiteral("%1 %2 的定义与本系统的不同").arg(typeName(o.type), o.name);
        found.insert(objectKey(o));
    }
    for (const SchemaObject& o : reference)
        if (!found.contains(objectKey(o)))
            return QStringLiteral("缺少%1 %2").arg(typeName(o.type), o.name);
    return {};
}

void DatabaseFile::create(const QString& path, const QList<Connection::Statement>& statements)
{
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("数据库文件已存在 %1").arg(native(path)));
    // The message is taken out of the try block, so the session has been destroyed and the file
    // closed before the file is removed.
    QString failure;
    try {
        SqliteSession file(path, SqliteSession::Mode::Create);
        file.beginTransaction();
        for (const Connection::Statement& st : statements) {
            try {
                file.run(st.sql, st.params);
            } catch (const AppError& e) {
                // The first 60 characters of the failing statement are added so the message shows
                // which statement it was.
                throw AppError(e.message() + QStringLiteral(" (") + st.sql.left(60) + u')');
            }
        }
        file.commitTransaction();
    } catch (const AppError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        QFile::remove(path);
        throw AppError(QStringLiteral("无法建立数据库文件 %1：%2").arg(native(path), failure));
    }
}
