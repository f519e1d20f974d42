#pragma once
// Independent peers the tests run as programs: readers and writers of files in Python, unrtf.
#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace ExternalTool {

// The Debian interpreter, where the Python packages the tests use are installed.
inline QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Runs `program` to its end: its standard output, or nothing (with a warning naming the command
// and what it wrote on its error output) when it fails.
inline std::optional<QByteArray> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << args.join(u' ') << "failed:" << p.readAllStandardError();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

} // namespace ExternalTool
