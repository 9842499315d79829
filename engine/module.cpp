/*
 * Reachability checks built on the platform's services. PingHost turns dotted text into an address
 * and sends one echo through the platform's pinger. ResolveHostIP waits in the event loop for the
 * resolver's callback. The socket start-up and clean-up wrap the resolver's library calls, and
 * every platform service is reached through the Module1 given at construction.
 */
#include "engine/module.h"

#include "engine/module1.h"
#include "engine/textfile.h"
#include "platform/eventwait.h"

#include <QStringList>
#include <optional>

namespace corvane {

std::int32_t Module::PingHost(const QString& address, const QByteArray& payload, EchoReply& reply)
{
    std::uint32_t a = 0;
    // Text that is not a dotted IPv4 address returns -1 before any echo handle is made.
    if (!dottedToAddress(toAnsi(address), a))
        return -1;
    std::unique_ptr<IEchoHandle> h = m1_.platform().pinger->createFile();
    // With no handle, the result is kEchoNotSent, which callers treat as untried.
    if (!h)
        return static_cast<std::int32_t>(kEchoNotSent);
    // Only the payload's first three bytes go out; the reply's status becomes the result.
    h->sendEcho(a, payload.left(3), reply, EchoTimeoutMs);
    return static_cast<std::int32_t>(reply.status);
}

QString Module::ResolveHostIP(const QString& name)
{
    IResolver& resolver = *m1_.platform().resolver;
    std::optional<QByteArray> found;
    const unsigned lookup = resolver.lookUp(toAnsi(name), [&found](const QByteArray& address) { found = address; });
    // The callback fills found. A lookup still unanswered after NameLookupMs is abandoned, so a
    // late callback is not expected to touch this frame.
    if (!waitInEventLoop([&found] { return found.has_value(); }, NameLookupMs)) {
        resolver.abandon(lookup);
        return {};
    }
    const QByteArray bytes = *found;
    // Only a four-byte address is accepted; any other size gives empty text.
    if (bytes.size() != 4)
        return {};
    return BytesToDottedIP(bytes);
}

QString Module::BytesToDottedIP(const QByteArray& bytes)
{
    QStringList parts;
    // Each byte is read unsigned, so 0xC0 shows as 192, not -64.
    for (const char c : bytes)
        parts << QString::number(static_cast<unsigned char>(c));
    return parts.join(QLatin1Char('.'));
}

bool Module::SocketsStartup()
{
    // Only a zero return from the resolver's start-up counts as success.
    return m1_.platform().resolver->startup(0x0101) == 0;
}

void Module::SocketsCleanup()
{
    if (m1_.platform().resolver->cleanup() != 0)
        m1_.dialogs().msgBox(QStringLiteral("Windows Sockets error occurred in Cleanup."), MsgButtons::Ok,
                             MsgIcon::Exclamation, QStringLiteral("Corvane"));
}

} // namespace corvane
