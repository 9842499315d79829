// The client socket on its own, against plain blocking peers on loopback: what reaches the peer,
// what the socket reports when the peer goes, and that a run of connections costs no descriptors.
#include "platform/eventwait.h"
#include "platform/network.h"
#include "tests/support/testprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvane;
using corvane::test::waitFor;

namespace {

// A listening socket on 127.0.0.1 with a port of the system's choosing.
struct Listener {
    explicit Listener(int backlog = 16)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, backlog) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0)
            return;
        port = ntohs(at.sin_port);
    }
    ~Listener() { ::close(fd); }
    int fd = -1;
    std::uint16_t port = 0;
};

// Bytes that tell a lost or moved piece from the rest.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}

QByteArray readToEnd(int fd)
{
    QByteArray all;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return all;
        all.append(buffer, static_cast<qsizetype>(n));
    }
}

// A peer on a thread of its own, joined before its test ends however the test ends: a failed check
// that returns early fails that test alone instead of stopping the program with a thread running.
// `release` wakes the thread wherever it may wait; it runs only on that early return.
class PeerThread {
public:
    PeerThread(std::function<void()> body, std::function<void()> release)
        : release_(std::move(release)), thread_(std::move(body))
    {
    }
    ~PeerThread()
    {
        if (thread_.joinable()) {
            release_();
            thread_.join();
        }
    }
    void join() { thread_.join(); }

private:
    std::function<void()> release_;
    std::thread thread_;
};

class TcpClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.DataArrival = [this](int) { ++arrivals; };
        client.SendComplete = [this] { ++completions; };
    }
    void connectTo(const Listener& peer)
    {
        client.Connect(QStringLiteral("127.0.0.1"), peer.port);
        ASSERT_TRUE(waitFor([this] { return client.State() != ITcpClient::Connecting; }));
        ASSERT_EQ(client.State(), ITcpClient::Connected);
    }

    // Wakes a peer thread: its flags set, our end of the connection gone, its listener shut.
    std::function<void()> release(const Listener& peer, std::initializer_list<std::atomic<bool>*> flags)
    {
        std::vector<std::atomic<bool>*> all(flags);
        return [this, fd = peer.fd, all] {
            for (std::atomic<bool>* flag : all)
                *flag = true;
            client.Close();
            ::shutdown(fd, SHUT_RDWR);
        };
    }

    LinuxTcpClient client;
    int arrivals = 0;
    int completions = 0;
};

TEST_F(TcpClient, ALargeSendCompletesOnlyOnceThePeerHasTakenItAllAndArrivesIntact)
{
    Listener peer;
    const QByteArray sent = pattern(32 * 1024 * 1024);
    QByteArray received;
    std::atomic<bool> startReading{false};
    PeerThread reader(
        [&] {
            const int fd = ::accept(peer.fd, nullptr, nullptr);
            while (!startReading)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            received = readToEnd(fd);
            ::close(fd);
        },
        release(peer, {&startReading}));
    connectTo(peer);

    client.SendData(sent);
    // More than the system holds for a peer that does not read: the rest waits in the socket.
    EXPECT_EQ(completions, 0);
    client.SendData("tail");
    waitFor([] { return false; }, 100);
    EXPECT_EQ(completions, 0);
    startReading = true;
    ASSERT_TRUE(waitFor([this] { return completions > 0; }, 20000));
    client.Close();
    reader.join();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(received.size(), sent.size() + 4);
    EXPECT_TRUE(received == sent + "tail");
}

TEST_F(TcpClient, APeerThatAnswersAndGoesLeavesItsAnswerToFetchEitherWay)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        Listener peer;
        std::atomic<bool> connected{false};
        PeerThread answerer(
            [&] {
                const int fd = ::accept(peer.fd, nullptr, nullptr);
                while (!connected) // a connection reset before it was seen standing only failed
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ::send(fd, "Received:PEND~#:1", 17, MSG_NOSIGNAL);
                if (reset) {
                    const linger now{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
                }
                ::close(fd);
            },
            release(peer, {&connected}));
        connectTo(peer);
        connected = true;
        answerer.join();
        ASSERT_TRUE(waitFor([this] { return client.State() != ITcpClient::Connected; }));
        EXPECT_EQ(client.State(), ITcpClient::Closing);
        EXPECT_GE(arrivals, 1);
        EXPECT_EQ(client.GetData(), QByteArray("Received:PEND~#:1"));
        // A client that has closed altogether answers what still reaches it with a reset.
        client.SendData("more");
        EXPECT_TRUE(waitFor([this] { return !client.CanSend(); }));
        EXPECT_EQ(client.Unacknowledged(), -1);
        arrivals = 0;
    }
}

// A finished connection waits in the background for its client to close, at most for its grace.
TEST_F(TcpClient, FinishEndsInOrderWhileTheNextConnectionIsServedAndAtTheLatestWithTheGrace)
{
    Listener peer;
    // More than the system holds on the way, so that much of it is still to come when the sending
    // side ends; the client answers as it reads, and had answered before it read anything.
    const QByteArray sent = pattern(8 * 1024 * 1024);
    QByteArray received;
    int error = -1;
    std::atomic<bool> ended{false};
    std::atomic<bool> mayClose{false}; // the client holds its end open until both connections were seen lingering
    PeerThread client1(
        [&] {
            const int fd = ::accept(peer.fd, nullptr, nullptr);
            ::send(fd, "Received:accept:1", 17, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            char buffer[65536];
            ssize_t n = 0;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
                received.append(buffer, static_cast<qsizetype>(n));
                ::send(fd, "Received:accept:1", 17, MSG_NOSIGNAL);
            }
            error = n < 0 ? errno : 0;
            while (!mayClose)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::close(fd);
            ended = true;
        },
        release(peer, {&mayClose}));
    const int before = openDescriptors();
    connectTo(peer);
    client.SendData(sent);
    ASSERT_TRUE(waitFor([this] { return completions > 0; }, 20000));
    client.EndSending();
    ASSERT_TRUE(waitFor([this] { return client.Unacknowledged() == 0; }, 20000));
    client.Finish(10000);
    EXPECT_EQ(client.State(), ITcpClient::Closed);
    EXPECT_EQ(client.lingering(), 1);
    // The next node, which the system holds for a listener that never takes it: it never closes.
    connectTo(peer);
    client.Finish(300);
    EXPECT_EQ(client.lingering(), 2);
    mayClose = true;

    ASSERT_TRUE(waitFor([&] { return ended.load(); }, 20000));
    client1.join();
    EXPECT_EQ(error, 0) << "the end came as an orderly close, not a reset";
    EXPECT_TRUE(received == sent) << received.size();
    EXPECT_TRUE(waitFor([this] { return client.lingering() == 0; }));
    EXPECT_EQ(openDescriptors(), before);
}

// A client that ends its side at once and reads later: what was sent still reaches it whole, and
// nothing is unacknowledged before it has all of it.
TEST_F(TcpClient, AClientThatEndsItsSideEarlyKeepsTheConnectionUntilItHasEveryByte)
{
    Listener peer;
    const QByteArray sent = pattern(8 * 1024 * 1024);
    QByteArray received;
    int error = -1;
    std::atomic<bool> reading{false};
    PeerThread reader(
        [&] {
            const int fd = ::accept(peer.fd, nullptr, nullptr);
            ::shutdown(fd, SHUT_WR);
            while (!reading)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            char buffer[65536];
            ssize_t n = 0;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                received.append(buffer, static_cast<qsizetype>(n));
            error = n < 0 ? errno : 0;
            ::close(fd);
        },
        release(peer, {&reading}));
    connectTo(peer);
    client.SendData(sent);
    ASSERT_TRUE(waitFor([this] { return client.State() == ITcpClient::Closing; }));
    client.EndSending();
    EXPECT_GT(client.Unacknowledged(), 0);
    reading = true;
    ASSERT_TRUE(waitFor([this] { return client.Unacknowledged() == 0; }, 20000));
    EXPECT_EQ(completions, 1);
    client.Close();
    reader.join();
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(received == sent) << received.size();
}

// A client that has just answered holds its acknowledgement back (delayed acknowledgement) and then
// neither reads nor closes: nothing else happens, yet the wait ends as the acknowledgement comes.
TEST_F(TcpClient, TheClientsAcknowledgementOfTheEndWakesTheEventLoop)
{
    Listener peer;
    std::atomic<bool> done{false};
    PeerThread answerer(
        [&] {
            const int fd = ::accept(peer.fd, nullptr, nullptr);
            char request[64];
            if (::recv(fd, request, sizeof request, 0) > 0)
                ::send(fd, "Received:PEND~#:1", 17, MSG_NOSIGNAL);
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::close(fd);
        },
        release(peer, {&done}));
    connectTo(peer);
    client.SendData("File~~~#:size~#:100");
    ASSERT_TRUE(waitFor([this] { return arrivals > 0; }));
    client.SendData(QByteArray(100, 'x'));
    client.EndSending();
    const bool heldBack = client.Unacknowledged() > 0;
    // The acknowledgement comes within 40 ms or so; only the limit would end the wait otherwise.
    QElapsedTimer clock;
    clock.start();
    waitInEventLoop([this] { return client.Unacknowledged() == 0; }, 4000);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(client.Unacknowledged(), 0);
    done = true;
    answerer.join();
    if (!heldBack)
        GTEST_SKIP() << "this system acknowledged at once: the wake was not needed";
}

TEST_F(TcpClient, ARefusedConnectionFails)
{
    std::uint16_t port = 0;
    {
        Listener gone; // a port that was free a moment ago and has no listener now
        port = gone.port;
    }
    client.Connect(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waitFor([this] { return client.State() != ITcpClient::Connecting; }));
    EXPECT_EQ(client.State(), ITcpClient::Error);
    // The delivery connects to the address that answered the echo: a name is not looked up.
    client.Connect(QStringLiteral("localhost"), port);
    EXPECT_EQ(client.State(), ITcpClient::Error);
}

TEST_F(TcpClient, AConnectionNeitherAcceptedNorRefusedFailsAtTheConnectTimeOut)
{
    // A listener whose queue is full drops further connection requests without an answer.
    Listener peer(0);
    std::vector<int> queued;
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(peer.port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        queued.push_back(fd);
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, 100) == 0)
            break; // this one hangs: the queue is full
    }
    client.connectTimeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    client.Connect(QStringLiteral("127.0.0.1"), peer.port);
    EXPECT_TRUE(waitFor([this] { return client.State() == ITcpClient::Error; }));
    EXPECT_GE(clock.elapsed(), 250);
    for (const int fd : queued)
        ::close(fd);
}

// With no descriptor free for the next connection, the oldest lingering one gives up its own: its
// client has everything already, and the next node is not failed for want of a descriptor.
TEST_F(TcpClient, WithNoDescriptorFreeTheOldestLingeringConnectionMakesRoom)
{
    Listener peer(64); // never accepts: the system holds the connections open for it
    // A limit just above the third free descriptor number leaves three free, whatever else is open.
    std::set<int> open;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
        open.insert(name.toInt());
    int limit = 0;
    for (int free = 0; free < 3; ++limit)
        free += open.count(limit) ? 0 : 1;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto restore = qScopeGuard([&saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        connectTo(peer);
        client.SendData("x");
        client.EndSending();
        ASSERT_TRUE(waitFor([this] { return client.Unacknowledged() == 0; }));
        client.Finish(60000);
    }
    EXPECT_LE(client.lingering(), 3);
}

TEST_F(TcpClient, ARunOfConnectionsKeepsNoDescriptorAndCloseIsAllowedAnyTime)
{
    Listener peer(64);
    std::atomic<bool> stop{false};
    PeerThread acceptor(
        [&] {
            while (!stop) {
                pollfd ready{peer.fd, POLLIN, 20};
                if (::poll(&ready, 1, 20) == 1) {
                    const int fd = ::accept(peer.fd, nullptr, nullptr);
                    readToEnd(fd);
                    ::close(fd);
                }
            }
        },
        release(peer, {&stop}));
    client.Close(); // never connected
    const int before = openDescriptors();
    for (int i = 0; i < 200; ++i) {
        connectTo(peer);
        client.SendData("x");
        client.Close();
        client.Close();
    }
    stop = true;
    acceptor.join();
    EXPECT_EQ(completions, 200);
    EXPECT_EQ(client.State(), ITcpClient::Closed);
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
