/*
 * Keeps time-stamped safety copies of the open books file in a folder beside it. `write` copies
 * the books through `BackupRestore::backup` into a name stamped with the time, then deletes the
 * oldest matching copies so only `Kept` remain. `atNormalEnd` does this for an open file and shows
 * any failure in a message instead of throwing.
 */
#include "SafetyCopies.h"

#include "AppError.h"
#include "Connection.h"
#include "Messages.h"
#include "u_DBbak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace SafetyCopies {

QString folderFor(const QString& databasePath)
{
    return QDir(QFileInfo(databasePath).absolutePath()).filePath(QStringLiteral("自动备份"));
}

QString fileName(const QDateTime& at) { return at.toString(QStringLiteral("'RARU-'yyyy-MM-dd-HHmmss'.DLL'")); }

QStringList copiesIn(const QString& folder)
{
    // Only names made by `fileName` match, so other files in the folder are never deleted.
    static const QRegularExpression ours(QStringLiteral("^RARU-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.DLL$"));
    QStringList out;
    // Sorting by name puts the oldest copies first, because the stamp has a fixed width.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& n : names)
        if (ours.match(n).hasMatch())
            out << QDir(folder).filePath(n);
    return out;
}

QString write(const QString& databasePath, const QDateTime& at)
{
    const QString folder = folderFor(databasePath);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw AppError(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder)));
    const QString target = QDir(folder).filePath(fileName(at));
    BackupRestore::backup(target);
    // Only once the new copy is safe do old ones go.
    const QStringList copies = copiesIn(folder);
    // With `Kept` at 3 and five copies, `i` takes 0 and 1, so the two oldest copies are removed.
    for (qsizetype i = 0; i + Kept < copies.size(); ++i)
        QFile::remove(copies[i]);
    return target;
}

void atNormalEnd()
{
    Connection& c = Connection::instance();
    // Books on a server have no file here to copy; the server keeps them.
    if (!c.isOpen() || c.databasePath().isEmpty())
        return;
    // The error is shown to the user rather than rethrown, so nothing escapes the normal end.
    try {
        write(c.databasePath(), QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        Messages::current().error(nullptr, QStringLiteral("自动备份没有完成。\n%1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace SafetyCopies
