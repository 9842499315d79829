/*
 * Sends one echo through the system's ping program. find locates ping on PATH. sendEcho writes the
 * address as dotted text, runs ping once with a whole-second wait, and turns its exit code into
 * the reply status.
 */
#include "platform/systemping.h"

#include "platform/programrun.h"

#include <QStandardPaths>

#include <algorithm>
#include <arpa/inet.h>

namespace corvane {

namespace {

// What ping may take beyond its own wait for the answer: its start and its end.
constexpr int kStartAndEndMs = 5000;

} // namespace

std::unique_ptr<IEchoHandle> SystemPingHandle::find()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty())
        return nullptr;
    return std::make_unique<SystemPingHandle>(program);
}

void SystemPingHandle::sendEcho(std::uint32_t address, const QByteArray&, EchoReply& reply, int timeoutMs)
{
    // Set first so that every early return keeps kEchoNotSent. That covers an address that cannot
    // be printed, a run that did not finish, and any exit code other than 0 or 1.
    reply.status = kEchoNotSent;
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    if (!::inet_ntop(AF_INET, &a, dotted, sizeof dotted))
        return;
    // ping waits whole seconds, at least one.
    const int seconds = std::max(1, (timeoutMs + 999) / 1000);
    // For example, 1500 ms rounds up to 2 seconds, so the run is cut off after 2000 + 5000 = 7000
    // ms.
    ProgramRunOptions options;
    options.timeoutMs = seconds * 1000 + kStartAndEndMs;
    options.mergeErrors = true;
    const ProgramRun run =
        runProgram(program_,
                   QStringList{QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                               QString::number(seconds), QStringLiteral("-n"), QString::fromLatin1(dotted)},
                   options);
    if (!run.finished)
        return;
    if (run.exitCode == 0) {
        reply.status = kEchoSuccess;
        reply.address = address;
    } else if (run.exitCode == 1) {
        reply.status = kEchoTimedOut;
    }
}

} // namespace corvane
