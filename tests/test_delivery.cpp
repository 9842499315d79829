// Delivery of one message to one target: echo, names, the Messenger road and its result texts.
#include "assistants/frmOptions.h"
#include "console/program.h"
#include "engine/module.h"
#include "engine/module1.h"
#include "engine/netsend.h"
#include "platform/messenger.h"
#include "platform/systemping.h"
#include "tests/support/fakenuvo.h"
#include "tests/support/testprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace corvane;
using namespace corvane::test;

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Builds expected buffers with the same MessageBuffer the sender uses, so the tests compare like
// with like: UTF-16 units followed by a two-byte NUL, as the 14-byte "Hi all" buffer checked below
// shows.
QByteArray utf16z(const QString& text)
{
    return NetSend::MessageBuffer(text);
}

// A started program in Messenger mode, with the echo and the names scripted.
class Delivery : public ::testing::Test {
protected:
    // The pinger and resolver go into t.pending before start() takes them. The raw pointers kept
    // here remain usable for the whole test only because TestProgram owns the objects. Only "PC1"
    // resolves, and with systemFallback off no other name can reach the machine's own resolver.
    void SetUp() override
    {
        auto p = std::make_unique<FakePinger>();
        pinger = p.get();
        t.pending.pinger = std::move(p);
        auto r = std::make_unique<FakeResolver>();
        resolver = r.get();
        r->names.insert("PC1", "10.1.2.3");
        r->systemFallback = false;
        t.pending.resolver = std::move(r);
        t.setSetting("STARTUP", "0");
        t.start();
        m1 = &t.program().module1();
        m1->ClientMode = 0;
        t.options().txtAlias->setText("HELPDESK");
    }
    // SINGLE is the default mode, and the DOMAIN tests pass their own. Only the true/false result
    // comes back here; the result text is read afterwards from m1->DeliveryStatus.
    bool deliver(const QString& target, const QString& message, const QString& mode = "SINGLE")
    {
        return t.program().netSend().DeliverMessage(target, message, mode);
    }

    TestProgram t;
    // Not owned; it points into the program that t started.
    FakePinger* pinger = nullptr;
    // Not owned either; tests change its names and results between deliveries.
    FakeResolver* resolver = nullptr;
    Module1* m1 = nullptr;
};

} // namespace

// Worked number: "Hi all" is 6 characters, so the length passed is 2*6+1 = 13, while the buffer
// holds 14 bytes (six UTF-16 units plus a two-byte NUL). The echo goes once, to the resolved
// address and not to the name, carrying a 3-byte payload, and the socket library is started and
// cleaned up exactly once per delivery.
TEST_F(Delivery, MessengerSendsTheBuffersWithLengthTwiceTheTextPlusOne)
{
    EXPECT_TRUE(deliver("PC1", "Hi all"));
    EXPECT_EQ(m1->DeliveryStatus, "The message was successfully sent");
    EXPECT_EQ(m1->AliasName, "HELPDESK");
    ASSERT_EQ(t.messenger->calls.size(), 1);
    const RecordingMessenger::Call& call = t.messenger->calls[0];
    EXPECT_EQ(call.recipient, utf16z("PC1"));
    EXPECT_EQ(call.fromName, utf16z("HELPDESK"));
    EXPECT_EQ(call.buffer, QByteArray("H\0i\0 \0a\0l\0l\0\0\0", 14));
    EXPECT_EQ(call.length, 13u);
    EXPECT_EQ(pinger->pinged, QStringList{"10.1.2.3"});
    EXPECT_EQ(pinger->payloads.value(0).size(), 3);
    EXPECT_EQ(resolver->startups, 1);
    EXPECT_EQ(resolver->lastVersion, 0x0101);
    EXPECT_EQ(resolver->cleanups, 1);
}

// An empty text still gets its terminator: length 2*0+1 = 1, and the buffer is two NUL bytes. An
// empty alias is likewise two NUL bytes, not an empty array.
TEST_F(Delivery, EmptyMessageAndEmptyAliasAreOnlyTheirNul)
{
    t.options().txtAlias->setText("");
    EXPECT_TRUE(deliver("PC1", ""));
    const RecordingMessenger::Call& call = t.messenger->calls.value(0);
    EXPECT_EQ(call.buffer, QByteArray("\0\0", 2));
    EXPECT_EQ(call.length, 1u);
    EXPECT_EQ(call.fromName, QByteArray("\0\0", 2));
}

TEST_F(Delivery, SendAsIpAddressesTheResolvedAddress)
{
    m1->SendAsIP = "YES";
    EXPECT_TRUE(deliver("PC1", "x"));
    EXPECT_EQ(t.messenger->calls.value(0).to(), "10.1.2.3");
    m1->SendAsIP = "NO";
    resolver->names.insert("10.9.9.9", "10.9.9.9");
    EXPECT_TRUE(deliver("10.9.9.9", "x"));
    EXPECT_EQ(t.messenger->calls.value(1).to(), "10.9.9.9");
    EXPECT_EQ(pinger->pinged.value(1), "10.9.9.9");
}

// The codes cover a denial, an unsupported request, a missing node, a negative value and an
// unknown value. On a SINGLE delivery every one of them collapses into the same status, not the
// per-code texts that NetSendResultText gives.
TEST_F(Delivery, AnyMessagingFailureBecomesServiceOrCommsError)
{
    for (const int code : {5, 50, 2273, -1, 99999}) {
        t.messenger->code = code;
        EXPECT_FALSE(deliver("PC1", "x")) << code;
        EXPECT_EQ(m1->DeliveryStatus, "Service or Comms Error") << code;
    }
}

// Three refusals in turn: a name the resolver lacks (with no address, nothing is echoed), a known
// address the pinger keeps silent, and that same silent node with ClientMode 1. Afterwards there
// is no messaging call, no TCP connection and no box, so a failed echo stops delivery in both
// modes before any transport is touched.
TEST_F(Delivery, UnresolvedOrSilentNodesGetNoReplyToPingAndNothingIsSent)
{
    m1->SendAsIP = "YES";
    EXPECT_FALSE(deliver("NOSUCHPC", "x"));
    EXPECT_EQ(m1->DeliveryStatus, "No reply to PING");
    EXPECT_TRUE(pinger->pinged.isEmpty()); // no address: the echo is refused before it is sent
    pinger->silent.insert("10.1.2.3");
    EXPECT_FALSE(deliver("PC1", "x"));
    EXPECT_EQ(m1->DeliveryStatus, "No reply to PING");
    m1->ClientMode = 1;
    EXPECT_FALSE(deliver("PC1", "x"));
    EXPECT_TRUE(t.messenger->calls.isEmpty());
    EXPECT_TRUE(t.tcp->connectedTo.isEmpty());
    EXPECT_TRUE(t.dialogs->shown.empty());
}

TEST_F(Delivery, WithoutAnEchoFacilityEveryNodeCountsAsAnswering)
{
    // With available false the pinger offers no echo at all, and DeliverMessage then sends as if
    // the node had answered.
    pinger->available = false;
    EXPECT_TRUE(deliver("PC1", "x"));
    EXPECT_EQ(t.messenger->calls.size(), 1);
}

// Where this user may open no ICMP socket, the system's ping (a stand-in on PATH) answers for the
// node; where it cannot be used either, the node counts as answering, untried.
TEST_F(Delivery, WithoutAnIcmpSocketTheSystemsPingDecides)
{
    // The real pinger is swapped in after start, told it may open no sockets, which forces the
    // fallback to whatever "ping" is first on PATH.
    auto real = std::make_unique<LinuxPinger>();
    real->openSockets = false;
    m1->platform().pinger = std::move(real);
    const StandInPrograms bin(true);
    const QString asked = bin.path() + "/asked";
    // Each row gives a ping script, the expected delivery result and the expected PingUntried.
    // Exit 0 answers; exit 1 with "0 received" means no reply; a socket permission error and a
    // missing program both let delivery go ahead, but they set PingUntried.
    const struct {
        const char* ping; // its script; none: no ping program
        bool delivered;
        bool untried;
    } cases[] = {
        {"exit 0", true, false},
        {"echo '1 packets transmitted, 0 received'; exit 1", false, false},
        {"echo 'ping: socket: Operation not permitted' >&2; exit 2", true, true},
        {nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ping ? c.ping : "no ping program");
        // Both files are removed each round so one case's arguments or script cannot leak into the
        // next. Without removing ping, the nullptr row would still find the previous script.
        QFile::remove(asked);
        QFile::remove(bin.path() + "/ping");
        if (c.ping)
            bin.add("ping", "echo \"$*\" > " + QFile::encodeName(asked) + "\n" + c.ping + "\n");
        EXPECT_EQ(deliver("PC1", "x"), c.delivered);
        EXPECT_EQ(m1->DeliveryStatus, c.delivered ? "The message was successfully sent" : "No reply to PING");
        EXPECT_EQ(m1->PingUntried, c.untried);
        if (c.ping) {
            QFile file(asked);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "-c 1 -W 1 -n 10.1.2.3\n");
        }
    }
}

TEST_F(Delivery, SocketLibraryThatWillNotStartShowsItsBoxForEachNode)
{
    // A nonzero startup result ends each delivery before any name is asked. The box is shown on
    // every delivery, not only the first, hence two boxes for two calls.
    resolver->startupResult = 10091;
    EXPECT_FALSE(deliver("PC1", "x"));
    EXPECT_FALSE(deliver("PC1", "x"));
    EXPECT_EQ(m1->DeliveryStatus, "No reply to PING");
    ASSERT_EQ(t.dialogs->shown.size(), 2u);
    EXPECT_EQ(t.dialogs->last()->text, "Windows Sockets for 32 bit Windows is not successfully responding.");
    EXPECT_EQ(t.dialogs->last()->title, "Corvane");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::None);
    EXPECT_TRUE(resolver->asked.isEmpty());
}

TEST_F(Delivery, FailingCleanupShowsItsBoxAndTheDeliveryGoesOn)
{
    // A nonzero cleanup result adds a single box with the exclamation icon, yet DeliverMessage
    // still returns true.
    resolver->cleanupResult = 1;
    EXPECT_TRUE(deliver("PC1", "x"));
    ASSERT_EQ(t.dialogs->shown.size(), 1u);
    EXPECT_EQ(t.dialogs->last()->text, "Windows Sockets error occurred in Cleanup.");
    EXPECT_EQ(t.dialogs->last()->icon, MsgIcon::Exclamation);
}

// DOMAIN mode appends "*" to the name and sends even with ClientMode 1. It does no echo and no
// socket-library startup. The length 11 is 2*5+1 for "Lunch". When this send fails, the status is
// the DOMAIN-specific text, not "Service or Comms Error".
TEST_F(Delivery, DomainGoesToTheNameAndStarWithoutEchoInEitherMode)
{
    m1->ClientMode = 1;
    EXPECT_TRUE(deliver("WORKGROUP", "Lunch", "DOMAIN"));
    EXPECT_EQ(m1->DeliveryStatus, "The message was successfully sent");
    EXPECT_EQ(t.messenger->calls.value(0).recipient, utf16z("WORKGROUP*"));
    EXPECT_EQ(t.messenger->calls.value(0).length, 11u);
    EXPECT_TRUE(pinger->pinged.isEmpty());
    EXPECT_EQ(resolver->startups, 0);
    t.messenger->code = 2273;
    EXPECT_FALSE(deliver("WORKGROUP", "Lunch", "DOMAIN"));
    EXPECT_EQ(m1->DeliveryStatus, "The message to DOMAIN failed");
}

TEST(NetSendTexts, ResultCodesMapToTheirTexts)
{
    // Matching is on the exact signed value: 1 and -2273 are absent from the map, so both get the
    // unknown-error text.
    const std::pair<int, const char*> table[] = {
        {0, "The message was successfully sent"},        {5, "Access to computer denied"},
        {50, "Network request not supported."},          {53, "Sent From server name not found."},
        {87, "Invalid parameter(s) specified."},         {123, "Illegal character or malformed name."},
        {2136, "General network error occurred"},        {2250, "Network connection not found"},
        {2273, "Could not locate node name on network"}, {1, "Unknown error executing command."},
        {-2273, "Unknown error executing command."},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(NetSend::NetSendResultText(code), text) << code;
}

// --- the real echo and resolver ---

TEST(EchoAndNames, RealEchoToLoopbackAnswers)
{
    TestProgram t;
    t.create();
    Module& module = t.program().module();
    EchoReply reply{};
    // PingHost returns 0 on an answer and -1 when the address cannot be parsed or is empty.
    EXPECT_EQ(module.PingHost("127.0.0.1", NetSend::EchoPayload, reply), 0);
    // Whether the reply fields are filled depends on this machine. A null handle, or one that is a
    // SystemPingHandle, means the system's ping answered, so the payload and address are only
    // checked on the socket path.
    const std::unique_ptr<IEchoHandle> own = LinuxPinger().createFile();
    if (own && !dynamic_cast<SystemPingHandle*>(own.get())) {
        // A real answer carries our payload back from the address asked.
        EXPECT_EQ(reply.dataSize, 3);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reply.dataArea), 3), NetSend::EchoPayload);
        EXPECT_EQ(reply.address, 0x0100007Fu); // 127.0.0.1 in network order
    } else {
        GTEST_LOG_(INFO) << "no ICMP socket can be opened here: the system's ping answered";
    }
    EXPECT_EQ(module.PingHost("not.an.address", NetSend::EchoPayload, reply), -1);
    EXPECT_EQ(module.PingHost("", NetSend::EchoPayload, reply), -1);
    // A dotted address comes back unchanged. An empty name, an unknown name, and a name with
    // spaces and shell characters all give "".
    EXPECT_EQ(module.ResolveHostIP("127.0.0.5"), "127.0.0.5");
    EXPECT_EQ(module.ResolveHostIP(""), "");
    EXPECT_EQ(module.ResolveHostIP("no-such-host.invalid"), "");
    EXPECT_EQ(module.ResolveHostIP("bad name; rm -rf /"), "");
    // Each byte is taken as unsigned, so 0xff prints as 255 and not as a negative number.
    EXPECT_EQ(Module::BytesToDottedIP(QByteArray("\x0a\x00\xff\x07", 4)), "10.0.255.7");
}

TEST(EchoAndNames, ANameTheSystemNeverAnswersFailsAtTheProgramsOwnTimeOutWhileTheWindowsRun)
{
    // A resolver that never answers but for localhost, until the test is over.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // Every lookup except localhost sleeps in 10 ms steps, up to 3000 of them (30 s), unless
    // released is set. The shared_ptr keeps the flag alive for lookup threads that outlive this
    // test body.
    auto resolver = std::make_unique<LinuxResolver>();
    HostLookups& lookups = resolver->lookups;
    lookups.lookup = [released](const QByteArray& name) {
        for (int i = 0; name != "localhost" && i < 3000 && !*released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return name == "localhost" ? systemHostByName(name) : QByteArray();
    };
    TestProgram t;
    t.pending.resolver = std::move(resolver);
    t.create();
    Module& module = t.program().module();
    // A 150 ms limit per name. Two names more than kMaxRunning push the lookups past their bound
    // on threads running at once.
    module.NameLookupMs = 150;
    const Ticks ticks(10);
    QElapsedTimer clock;
    clock.start();
    const int names = HostLookups::kMaxRunning + 2;
    // Each name in turn must fail no sooner than the 150 ms limit, and well inside 2 s per name,
    // far below the 30 s the lookup itself would sleep.
    for (int i = 0; i < names; ++i) {
        QElapsedTimer one;
        one.start();
        EXPECT_EQ(module.ResolveHostIP(QStringLiteral("pc%1.invalid").arg(i)), "") << i;
        EXPECT_GE(one.elapsed(), module.NameLookupMs) << "never before the limit: " << i;
        ASSERT_LT(clock.elapsed(), (i + 1) * 2000) << "each name gives up at the program's own time-out";
    }
    // names*140 instead of names*150 leaves room for timer slack.
    EXPECT_GE(clock.elapsed(), names * 140);
    // ticks is read at the end, after all the names: more than 5 per name means the event loop
    // kept running while the lookups waited.
    EXPECT_GT(ticks.count(), names * 5) << "the event loop ran while the names were looked up";
    // The lookups nobody waits for hold no more threads than the bound, and end with the system's.
    EXPECT_EQ(lookups.running(), HostLookups::kMaxRunning);
    *released = true;
    // Once released, the sleeping lookups finish and the running count falls to zero. Localhost
    // then resolves through the system lookup.
    EXPECT_TRUE(waitFor([&] { return lookups.running() == 0; }));
    EXPECT_EQ(module.ResolveHostIP("localhost"), "127.0.0.1");
}

// --- the smbclient road ---

class Smbclient : public ::testing::Test {
protected:
    // The smbclient script writes each argument on its own line to "args", copies its stdin to
    // "stdin", prints "say" if that file exists, and exits with the number in "code", or 0 when
    // there is none. The testparm script prints its banner to stderr and CP850 to stdout, yet
    // CP850 is still the page used.
    void SetUp() override
    {
        script("smbclient", "out=\"$(dirname \"$0\")\"\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args\"\n"
                            "cat > \"$out/stdin\"\n"
                            "[ -f \"$out/say\" ] && cat \"$out/say\"\n"
                            "exit $(cat \"$out/code\" 2>/dev/null || echo 0)\n");
        // smb.conf as this test has it, whatever the machine's says.
        messenger.testparm = script("testparm", "echo 'Load smb config files from /etc/samba/smb.conf' >&2\n"
                                                "echo CP850\n");
    }
    QString script(const QString& name, const QByteArray& body) { return bin.add(name, body); }
    // Both files are rewritten on each call, so a shorter or empty "say" never keeps text from an
    // earlier case.
    void setExit(int code, const QByteArray& say = {})
    {
        QFile f(bin.path() + "/code");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(code));
        QFile s(bin.path() + "/say");
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(say);
    }
    QByteArray file(const char* name)
    {
        QFile f(bin.path() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The length follows the same 2*size+1 rule as the delivery path. An empty address gives no -I
    // option, as the DOMAIN arguments below show.
    std::int32_t send(const QString& to, const QString& from, const QString& text, const QString& address = {})
    {
        const QByteArray buffer = NetSend::MessageBuffer(text);
        return messenger.NetMessageBufferSend(NetSend::MessageBuffer(to), NetSend::MessageBuffer(from), buffer,
                                              static_cast<std::uint32_t>(2 * text.size() + 1), address);
    }

    StandInPrograms bin;
    SmbclientMessenger messenger;
};

// The text goes in smb.conf's code page, or in CP850 where it names none that is known, pinned on
// the command line.
TEST_F(Smbclient, RunsWithTheAddressAndTheTextInSmbConfsCodePage)
{
    // The text mixes é, which CP850 has (0x82), with curly quotes, a dash and a euro sign, which
    // it lacks. It also holds shell syntax that must arrive unchanged on stdin, and CRLF, which
    // becomes LF. The arguments place the name after -M, the address after -I and the sender after
    // -U, then -N and both charsets pinned.
    EXPECT_EQ(send(QStringLiteral("PC1"), QStringLiteral("HELP DESK"),
                   QStringLiteral("Caf\u00e9 \u201cdrill\u201d \u2013 3 \u20ac ; $(reboot) `x`\r\nbye"), "10.0.0.9"),
              0);
    EXPECT_EQ(file("args"), "-M\nPC1\n-I\n10.0.0.9\n-U\nHELP DESK\n-N\n--option=dos charset=CP850\n"
                            "--option=unix charset=CP850\n");
    EXPECT_EQ(file("stdin"), "Caf\x82 \"drill\" - 3 EUR ; $(reboot) `x`\nbye");
    // CP437 gives yen as 0x9d. An unknown charset name or a failing testparm both fall back to
    // CP850, where yen is 0xbe.
    const std::tuple<QByteArray, QByteArray, QByteArray> others[] = {
        {"echo CP437", "CP437", "\x9d"}, {"echo NO-SUCH-CHARSET", "CP850", "\xbe"}, {"exit 1", "CP850", "\xbe"}};
    for (const auto& [said, page, yen] : others) {
        SmbclientMessenger fresh;
        fresh.testparm = script("testparm", said + "\n");
        // The length 3 is 2*1+1 for the one-character text.
        fresh.NetMessageBufferSend(NetSend::MessageBuffer("PC1"), NetSend::MessageBuffer("A"),
                                   NetSend::MessageBuffer(QStringLiteral("\u00a5")), 3, {});
        EXPECT_TRUE(file("args").endsWith("--option=unix charset=" + page + "\n")) << said.toStdString();
        EXPECT_EQ(file("stdin"), yen) << said.toStdString();
    }
}

TEST_F(Smbclient, ExitCodesGiveTheMessagingCodes)
{
    // Exit 1 with BAD_NETWORK_NAME gives 2273 and IO_TIMEOUT gives 2136. An exit of 0 still gives
    // 2136 when the output reports a cli_message failure, and gives 0 only without one.
    setExit(1, "Connection to NOPC failed (Error NT_STATUS_BAD_NETWORK_NAME)\n");
    EXPECT_EQ(send("NOPC", "A", "x"), 2273);
    setExit(1, "Connection to PC1 failed (Error NT_STATUS_IO_TIMEOUT)\n");
    EXPECT_EQ(send("PC1", "A", "x"), 2136);
    // A refusal ends smbclient well: only what it says tells.
    setExit(0, "Type your message, ending it with a Control-D\ncli_message returned NT_STATUS_REQUEST_NOT_ACCEPTED\n");
    EXPECT_EQ(send("PC1", "A", "x"), 2136);
    setExit(0, "Type your message, ending it with a Control-D\n");
    EXPECT_EQ(send("PC1", "A", "x"), 0);
    // One refused part of a long message fails it: here the second.
    script("smbclient", "grep -q '^(2/2)' && echo 'cli_message returned NT_STATUS_CONNECTION_DISCONNECTED' >&2\n"
                        "exit 0\n");
    EXPECT_EQ(send("PC1", "A", QString(2000, QLatin1Char('x'))), 2136);
}

// The text is taken by its length, not up to a NUL; smbclient, which would end it there, gets "?".
TEST_F(Smbclient, ANulInTheTextIsSentAsAQuestionMarkWithTheRestAfterIt)
{
    // 13 UTF-16 units, so the length given is 27. The NUL in the middle arrives as '?' and the
    // text after it is kept.
    const QString text = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    EXPECT_EQ(send("PC1", "A", text), 0);
    EXPECT_EQ(file("stdin"), "before?after");
}

TEST_F(Smbclient, NamesThatLookLikeOptionsAreRefusedUnrun)
{
    // Names starting with '-' return 123 before smbclient is run, which the still empty args file
    // confirms.
    EXPECT_EQ(send("-c ls", "A", "x"), 123);
    EXPECT_EQ(send("PC1", "--debuglevel=10", "x"), 123);
    EXPECT_TRUE(file("args").isEmpty());
}

TEST_F(Smbclient, MissingSmbclientIsNotSupported)
{
    // With no smbclient found on PATH, the send returns 50, the "not supported" code.
    qputenv("PATH", "/nonexistent");
    EXPECT_EQ(send("PC1", "A", "x"), 50);
}

TEST_F(Smbclient, DeliveryThroughSmbclientReportsItsTexts)
{
    TestProgram t;
    auto real = std::make_unique<SmbclientMessenger>();
    real->testparm = messenger.testparm;
    t.pending.messenger = std::move(real);
    t.setSetting("STARTUP", "0");
    t.start();
    t.program().module1().ClientMode = 0;
    t.options().txtAlias->setText("OPS");
    EXPECT_TRUE(t.program().netSend().DeliverMessage("localhost", "Hello", "SINGLE"));
    EXPECT_TRUE(file("args").startsWith("-M\nlocalhost\n-I\n127.0.0.1\n-U\nOPS\n-N\n"));
    EXPECT_EQ(file("stdin"), "Hello");
    setExit(1, "NT_STATUS_NOT_FOUND");
    EXPECT_FALSE(t.program().netSend().DeliverMessage("EVERYONE", "Hello", "DOMAIN"));
    EXPECT_TRUE(file("args").startsWith("-M\nEVERYONE*\n-U\nOPS\n-N\n"));
    EXPECT_EQ(t.program().module1().DeliveryStatus, "The message to DOMAIN failed");
}

// --- what smbclient is given ---

TEST(CodePageText, WhatTheCodePageLacksBecomesItsPlainEquivalent)
{
    const CodePage cp850("CP850");
    ASSERT_TRUE(cp850.known());
    const CodePage none("NO-SUCH-CHARSET"); // no converter: ASCII alone
    EXPECT_FALSE(none.known());
    // encodeText returns one byte array per character, and they are joined here for comparison.
    const auto text = [](const CodePage& page, const QString& s) {
        QByteArray bytes;
        for (const QByteArray& c : page.encodeText(s))
            bytes += c;
        return bytes;
    };
    // Quotes and dashes become ASCII, the euro sign becomes "EUR" and the ellipsis "...". Letters
    // CP850 holds become its bytes, ő falls back to its base letter, and ł and the emoji become
    // "?". Only CRLF collapses; a lone CR stays.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("\u2018a\u2019 \u201cb\u201d \u201e"), "'a' \"b\" \""},
        {QStringLiteral("1\u20132\u20143"), "1-2-3"},
        {QStringLiteral("5 \u20ac\u2026"), "5 EUR..."},
        {QStringLiteral("\u00e0 bient\u00f4t"), "\x85 bient\x93t"},
        {QStringLiteral("\u0151\u0142\U0001F600"), "o??"}, // ő has its letter; ł and the emoji have none
        {QStringLiteral("a\r\nb\rc"), "a\nb\rc"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(text(cp850, in), out) << in.toStdString();
    // An unknown page keeps plain ASCII and drops the accents: é becomes e and À becomes A.
    EXPECT_EQ(text(none, QStringLiteral("Caf\u00e9 \u00c0")), "Cafe A");
}

TEST(CodePageText, ALongMessageGoesInMarkedPartsThatEachFit)
{
    // Splits the bytes into one-byte characters, the form messageParts takes.
    const auto partsOf = [](const QByteArray& text) {
        QList<QByteArray> characters;
        for (const char c : text)
            characters << QByteArray(1, c);
        return SmbclientMessenger::messageParts(characters);
    };
    const QByteArray exact(1598, 'x');
    EXPECT_EQ(partsOf(exact), QList<QByteArray>{exact});
    // 1598 bytes fit in one unmarked part. Ending with a newline counts 1597+2 = 1599, so the text
    // splits.
    EXPECT_EQ(partsOf(exact.left(1597) + "\n").size(), 2) << "a line break counts two";
    // No space in sight: the cut falls where the room ends.
    EXPECT_EQ(partsOf(QByteArray(3000, 'y')),
              (QList<QByteArray>{"(1/2) " + QByteArray(1592, 'y'), "(2/2) " + QByteArray(1408, 'y')}));

    QByteArray words;
    // At least 20000 bytes of words, with a newline after every ninth word instead of a space.
    for (int i = 0; words.size() < 20000; ++i)
        words += "word" + QByteArray::number(i) + (i % 9 == 8 ? "\n" : " ");
    const QList<QByteArray> parts = partsOf(words);
    ASSERT_GE(parts.size(), 10);
    QByteArray whole;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray mark = QStringLiteral("(%1/%2) ").arg(i + 1).arg(parts.size()).toLatin1();
        ASSERT_TRUE(parts[i].startsWith(mark)) << i;
        EXPECT_LE(parts[i].size() + parts[i].count('\n'), 1598) << i;
        // The space or line break at each cut is dropped from the parts, so it is taken back from
        // words at the current length before the next part's text, without its mark, is appended.
        whole += (whole.isEmpty() ? "" : QByteArray(1, words.at(whole.size()))) + parts[i].mid(mark.size());
    }
    EXPECT_EQ(whole, words) << "cut only at spaces and line breaks, which go";
}
