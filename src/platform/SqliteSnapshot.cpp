/*
 * Copies the SQLite database behind a session into another file using the backup API, holding one
 * read transaction on the source for the whole copy. It steps in chunks of about a hundredth of
 * the pages and reports the pages done after each step. The guards are destroyed in reverse order,
 * so the backup is finished first, then the read ends, then the target closes.
 */
#include "SqliteSnapshot.h"

#include "AppError.h"
#include "SqliteSession.h"

#include <QFile>

#include <algorithm>
#include <sqlite3.h>

namespace {
QString textOf(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// The target connection, closed on every path.
struct Target {
    sqlite3* h = nullptr;
    ~Target() { sqlite3_close(h); }
};
} // namespace

void sqliteSnapshot(SqliteSession& session, const QString& target, const Progress& progress)
{
    sqlite3* source = session.handle();
    Target out;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &out.h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw AppError(out.h ? textOf(out.h) : QStringLiteral("out of memory"));

    // One read transaction for the whole copy: no other connection can commit meanwhile.
    const int began = sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    // If BEGIN succeeded but the SELECT failed, a transaction is open, so it is rolled back before
    // raising.
    if (began != SQLITE_OK) {
        if (!sqlite3_get_autocommit(source))
            sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
        session.fail(began);
    }
    struct EndRead {
        sqlite3* h;
        ~EndRead() { sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr); }
    } endRead{source};

    sqlite3_backup* b = sqlite3_backup_init(out.h, "main", source, "main");
    if (!b)
        throw AppError(textOf(out.h));
    struct Finish {
        sqlite3_backup* b;
        ~Finish() { sqlite3_backup_finish(b); }
    } finish{b};
    // About a hundred steps, so a progress bar moves smoothly without costing the copy anything.
    int perStep = 16;
    // The first step copies 16 pages and reveals the total. A 5,000-page file then moves 50 pages
    // per step, while any file under 1,600 pages keeps 16.
    for (bool first = true;; first = false) {
        const int rc = sqlite3_backup_step(b, perStep);
        const int total = sqlite3_backup_pagecount(b);
        if (first)
            perStep = std::max(16, total / 100);
        if (progress)
            progress(total - sqlite3_backup_remaining(b), total);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK)
            session.fail(rc);
    }
}
