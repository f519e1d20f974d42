/*
 * Reads and rewrites the client library's password file. Each field is escaped, existing lines are
 * matched by their still-escaped first four fields, and the whole file is replaced through
 * QSaveFile. store keeps every other line and appends the new one.
 */
#include "PgPass.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {
// The first four fields of a line as the file holds them (still escaped), or none for a comment.
QString keyOf(const QString& line)
{
    if (line.startsWith(u'#'))
        return {};
    int fields = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\') {
            // A backslash escapes the next character, so an escaped ':' never counts as a
            // separator: "h\:1:5432:db:u:pw" gives the key "h\:1:5432:db:u".
            ++i;
            continue;
        }
        if (line[i] == u':' && ++fields == 4)
            return line.left(i);
    }
    // A line with fewer than four separators gets an empty key, which never matches a built key
    // (that always holds three ':'), so it is kept.
    return {};
}
} // namespace

QString PgPass::defaultPath()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    // An empty PGPASSFILE counts as unset.
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : named;
}

QString PgPass::escaped(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        if (c == u':' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

void PgPass::store(const QString& path, const Entry& e)
{
    const QString key = QStringList{escaped(e.host), escaped(e.port), escaped(e.database), escaped(e.user)}.join(u':');
    QStringList lines;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取密码文件 %1：%2").arg(QDir::toNativeSeparators(path), old.errorString()));
        // Blank lines are dropped; comments and lines for other servers are kept unchanged.
        for (const QString& line : QString::fromUtf8(old.readAll()).split(u'\n'))
            if (!line.isEmpty() && keyOf(line) != key)
                lines << line;
    }
    lines << key + u':' + escaped(e.password);

    QSaveFile out(path);
    // Owner-only from the first byte: the library ignores a file others may read.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !out.commit())
        throw AppError(QStringLiteral("无法写入密码文件 %1：%2").arg(QDir::toNativeSeparators(path), out.errorString()));
}
