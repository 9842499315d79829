/*
 * Finds which name cache runs here and flushes it: systemd-resolved is asked first, then nscd or
 * unscd by systemd unit or by socket file. refresh() runs the chosen flush command through
 * runProgram and maps the result to Refreshed, NothingToRefresh or Failed.
 */
#include "platform/namecache.h"

#include "platform/programrun.h"
#include "platform/servicestate.h"

#include <QFileInfo>

namespace corvane {

namespace {

// The state that currentState reports for a running unit, as unitRuns compares it.
constexpr int kRunning = 4;
// The most of a command's words a box shows.
constexpr qsizetype kSaidChars = 300;

bool unitRuns(const QString& unit)
{
    return SystemdServices().currentState(QString(), unit) == kRunning;
}

// nscd keeps its socket only while it runs; a system without systemd has no unit to ask.
bool nscdRuns()
{
    if (unitRuns(QStringLiteral("nscd")) || unitRuns(QStringLiteral("unscd")))
        return true;
    for (const char* socket : {"/run/nscd/socket", "/var/run/nscd/socket"}) {
        if (QFileInfo(QLatin1String(socket)).exists())
            return true;
    }
    return false;
}

} // namespace

QStringList LinuxNameCache::flushCommand() const
{
    // Checked before nscd, so where both run, only resolved's cache is flushed.
    if (unitRuns(QStringLiteral("systemd-resolved")))
        return {QStringLiteral("resolvectl"), QStringLiteral("flush-caches")};
    if (nscdRuns())
        return {QStringLiteral("nscd"), QStringLiteral("-i"), QStringLiteral("hosts")};
    return {};
}

INameCache::Refresh LinuxNameCache::refresh(QString* error)
{
    const QStringList command = flushCommand();
    if (command.isEmpty())
        return Refresh::NothingToRefresh;
    ProgramRunOptions options;
    options.timeoutMs = timeoutMs;
    options.mergeErrors = true;
    options.holdInput = true;
    const ProgramRun run = runProgram(command.first(), command.mid(1), options);
    if (run.succeeded())
        return Refresh::Refreshed;
    if (error) {
        // The output has its whitespace runs collapsed to single spaces and is cut to kSaidChars.
        const QString said = QString::fromLocal8Bit(run.output).simplified().left(kSaidChars);
        // A command that never finished gives runProgram's reason; a silent failure gives its exit
        // status; otherwise the command's own words.
        if (!run.finished)
            *error = run.why;
        else if (said.isEmpty())
            *error = QStringLiteral("%1 ended with status %2").arg(command.first()).arg(run.exitCode);
        else
            *error = command.first() + QStringLiteral(": ") + said;
    }
    return Refresh::Failed;
}

} // namespace corvane
