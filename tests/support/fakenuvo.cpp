/*
 * A scripted TCP peer for tests. The constructor listens, and accept wraps each new connection in
 * a Link tied by index to a new Session and to its Script. onData moves each link through its
 * stages (request, offer, file, done) and records the bytes in its Session. send applies the
 * script's delay and split to each reply, then may close or half-close the link. A duplicate
 * descriptor, the witness, lets programEnded read the connection's TCP state after Qt has closed
 * its own descriptor.
 */
#include "tests/support/fakenuvo.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane::test {

// Per-connection state, owned through unique_ptr in links_, so the Link* captured by the socket's
// lambdas keeps its address while links_ grows.
struct FakeNuvo::Link {
    QTcpSocket* socket = nullptr;
    int index = 0; // into sessions_
    Script script;
    int stage = 0; // 0 request, 1 offer, 2 file, 3 done
    // Set once closeLink starts. It stops onData, and it keeps the disconnected handler from
    // recording the end as the program's.
    bool closing = false;
    // Set by halfCloseLink; programEnded then reports no reset.
    bool halfClosed = false;
    // Block replies already sent, so each read sends only the new ones.
    qint64 blocksAnswered = 0;
    // A second descriptor of the connection: the socket outlives the one Qt closes at the end, so
    // that how it ended can still be looked at.
    int witness = -1;
    // Resets to -1, so calls from both closeLink and the disconnected handler close the descriptor
    // only once.
    void dropWitness()
    {
        if (witness >= 0)
            ::close(witness);
        witness = -1;
    }
};

namespace {
// The kernel's TCP state for the descriptor, or -1 when TCP_INFO cannot be read.
int tcpState(int fd)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 ? info.tcpi_state : -1;
}
} // namespace

FakeNuvo::FakeNuvo(const QString& address, quint16 port, int receiveBuffer)
    : address_(address), server_(std::make_unique<QTcpServer>())
{
    if (port != 0) {
        listenOn(port, receiveBuffer);
    } else {
        // Up to 200 tries on random ports from 20000 to 31999, stopping at the first listen that
        // succeeds; if all fail, listening() reports false.
        for (int attempt = 0; attempt < 200 && !server_->isListening(); ++attempt)
            listenOn(static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(12000)), receiveBuffer);
    }
    // Read after the listen, so that it holds the port actually chosen.
    port_ = server_->serverPort();
    connect(server_.get(), &QTcpServer::newConnection, this, &FakeNuvo::accept);
}

FakeNuvo::~FakeNuvo()
{
    for (auto& link : links_) {
        link->dropWitness();
        if (link->socket) {
            // Disconnected first, so that the disconnected signal that abort may raise reaches no
            // handler while the links are being torn down.
            link->socket->disconnect(this);
            link->socket->abort();
        }
    }
}

bool FakeNuvo::listening() const
{
    return server_->isListening();
}

bool FakeNuvo::listenOn(quint16 port, int receiveBuffer)
{
    // Without a buffer size, Qt's own listen is used; otherwise a raw socket gets SO_RCVBUF before
    // listen, so that accepted connections inherit it.
    if (receiveBuffer <= 0)
        return server_->listen(address_, port);
    // The server's own listen sets no buffer: the socket is made here and handed to it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(address_.toIPv4Address());
    // Any failing step closes the descriptor and returns false. Once setSocketDescriptor succeeds,
    // the server owns the descriptor.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 50) != 0 ||
        !server_->setSocketDescriptor(fd)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return true;
}

// The bytes the script recorded, plus those buffered in the QTcpSocket, plus those still queued in
// the kernel (FIONREAD, asked only while connected). For example, 4096 + 256 + 2048 = 6400. An
// unknown session gives 0.
qint64 FakeNuvo::taken(int session) const
{
    for (const auto& link : links_) {
        if (link->index != session)
            continue;
        int waiting = 0;
        if (link->socket->state() == QAbstractSocket::ConnectedState)
            ::ioctl(static_cast<int>(link->socket->socketDescriptor()), FIONREAD, &waiting);
        return sessions_.at(session).received.size() + link->socket->bytesAvailable() + waiting;
    }
    return 0;
}

void FakeNuvo::accept()
{
    // Takes every pending connection in one call. Sessions are numbered in accept order, and the
    // script is scripts_[min(index, last)], so with two scripts, connections 0, 1 and 2 get
    // scripts 0, 1 and 1.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto link = std::make_unique<Link>();
        link->socket = socket;
        link->index = static_cast<int>(sessions_.size());
        link->script = scripts_.at(std::min<qsizetype>(link->index, scripts_.size() - 1));
        sessions_.push_back({});
        // -1 when the duplicate fails; programEnded then never reports a reset.
        link->witness = ::fcntl(static_cast<int>(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
        Link* l = link.get();
        links_.push_back(std::move(link));
        // A slow reader limits Qt's read buffer and reads on a 2 ms timer instead of on readyRead.
        // The timer is a child of the socket and goes with it.
        if (l->script.readBytes > 0) {
            // What the socket does not take yet stays with the system, and the sender waits.
            socket->setReadBufferSize(l->script.readBytes);
            auto* pace = new QTimer(socket);
            connect(pace, &QTimer::timeout, this, [this, l] { onData(*l); });
            pace->start(2);
        } else {
            connect(socket, &QTcpSocket::readyRead, this, [this, l] { onData(*l); });
        }
        // A disconnect that the script did not start is the program's end.
        connect(socket, &QTcpSocket::disconnected, this, [this, l] {
            if (!l->closing)
                programEnded(*l);
            l->dropWitness();
        });
        if (!l->script.onConnect.isEmpty())
            send(*l, l->script.onConnect);
    }
}

// The connection counts as reset only when the client had not half-closed, the witness is open,
// and the state is TCP_CLOSE. An orderly end from the program would leave the socket waiting for
// its own close instead.
void FakeNuvo::programEnded(Link& link)
{
    Session& session = sessions_[link.index];
    session.closedByProgram = true;
    // An orderly end leaves the client's side waiting for its own close; a reset leaves nothing.
    session.reset = !link.halfClosed && link.witness >= 0 && tcpState(link.witness) == TCP_CLOSE;
}

// The write lambda copies the bytes, so the caller's buffer may go before a delayed reply runs.
// Both timers use the socket as their context and are dropped if it is deleted. The close or
// half-close waits until the last piece is written.
void FakeNuvo::send(Link& link, const QByteArray& bytes, Then then)
{
    QTcpSocket* socket = link.socket;
    Link* l = &link;
    const auto finish = [this, l](Then then) {
        if (then == Then::Close)
            closeLink(*l);
        else if (then == Then::HalfClose)
            halfCloseLink(*l);
    };
    const auto write = [this, socket, l, bytes, then, finish] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        const int cut = l->script.splitAt;
        // With splitAt 5 and a 17-byte reply, 5 bytes go now and 12 go after splitPauseMs. A cut
        // of 0, or one at or past the end, sends everything in one write.
        if (cut > 0 && cut < bytes.size()) {
            socket->write(bytes.left(cut));
            socket->flush();
            QTimer::singleShot(l->script.splitPauseMs, socket, [socket, rest = bytes.mid(cut), then, finish] {
                if (socket->state() != QAbstractSocket::ConnectedState)
                    return;
                socket->write(rest);
                socket->flush();
                finish(then);
            });
            return;
        }
        if (!bytes.isEmpty()) {
            socket->write(bytes);
            socket->flush();
        }
        finish(then);
    };
    if (link.script.replyDelayMs > 0)
        QTimer::singleShot(link.script.replyDelayMs, socket, write);
    else
        write();
}

void FakeNuvo::closeLink(Link& link)
{
    // Closing twice does nothing; closedByPeer marks that the script ended the connection.
    if (link.closing)
        return;
    link.closing = true;
    sessions_[link.index].closedByPeer = true;
    const int one = 1; // the last words go at once, not held back for an acknowledgement
    ::setsockopt(static_cast<int>(link.socket->socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!link.script.beforeClose.isEmpty())
        link.socket->write(link.script.beforeClose);
    link.socket->flush();
    const int fd = static_cast<int>(link.socket->socketDescriptor());
    // A zero-timeout linger makes the close send a reset instead of an orderly end.
    if (link.script.reset) {
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        // The witness is closed before abort, since an extra open descriptor would keep the kernel
        // socket alive.
        link.dropWitness();
        link.socket->abort();
        return;
    }
    // The peer closes for good after its last words, which go at once and with its end before
    // the socket goes: whatever the program sends after that is answered with a reset.
    ::shutdown(fd, SHUT_WR);
    char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    link.dropWitness();
    link.socket->abort();
}

// Ends only the sending side; reads go on, and onData keeps recording.
void FakeNuvo::halfCloseLink(Link& link)
{
    link.halfClosed = true;
    ::shutdown(static_cast<int>(link.socket->socketDescriptor()), SHUT_WR);
}

void FakeNuvo::onData(Link& link)
{
    Session& session = sessions_[link.index];
    // A slow reader takes at most readBytes for each timer tick; ticks with nothing to read, and
    // any reads after closing, change nothing.
    const QByteArray bytes =
        link.script.readBytes > 0 ? link.socket->read(link.script.readBytes) : link.socket->readAll();
    if (link.closing || bytes.isEmpty())
        return;
    session.received += bytes;
    const QByteArray& all = session.received;

    if (link.stage == 0) {
        // The request is the first 15 bytes, whichever reads they arrive in. The code then falls
        // through to stage 1, so an offer that arrived in the same read is handled at once.
        if (all.size() < 15)
            return;
        session.request = all.left(15);
        link.stage = 1;
        if (link.script.requestReply)
            send(link, *link.script.requestReply, link.script.closeAfterRequestReply ? Then::Close : Then::Nothing);
        else if (link.script.closeAfterRequestReply)
            closeLink(link);
    }
    if (link.stage == 1) {
        static const QByteArray nameMark = "File~~~#:name~#:";
        static const QByteArray sizeMark = "File~~~#:size~#:";
        // The name mark is searched for after the request, and the size mark after the name; at
        // least one digit must follow, or parsing waits for more bytes.
        const qsizetype name = all.indexOf(nameMark, 15);
        const qsizetype size = name < 0 ? -1 : all.indexOf(sizeMark, name);
        if (size < 0)
            return;
        qsizetype end = size + sizeMark.size();
        while (end < all.size() && all.at(end) >= '0' && all.at(end) <= '9')
            ++end;
        if (end == size + sizeMark.size())
            return;
        // Example: after the request, name mark + "a.txt" + size mark + "120xyz" gives name
        // "a.txt", size 120 and file "xyz".
        session.name = all.mid(name + nameMark.size(), size - name - nameMark.size());
        session.size = all.mid(size + sizeMark.size(), end - size - sizeMark.size()).toLongLong();
        session.file = all.mid(end);
        link.stage = 2;
        // When both are set, a close takes precedence over a half-close.
        const Then then = link.script.closeAfterOfferReply                 ? Then::Close
                          : link.script.halfClose == HalfClose::AfterGrant ? Then::HalfClose
                                                                           : Then::Nothing;
        if (link.script.offerReply)
            send(link, *link.script.offerReply, then);
        else if (then == Then::Close)
            closeLink(link);
        if (link.closing)
            return;
    } else if (link.stage == 2 || link.stage == 3) {
        session.file += bytes;
    }
    // Also reached right after the offer is parsed, with any file bytes from that same read.
    if (link.stage == 2) {
        if (link.script.halfClose == HalfClose::AfterFirstRead && !link.halfClosed && !session.file.isEmpty())
            halfCloseLink(link);
        // A limit of 0 closes right after the offer has been parsed.
        if (link.script.closeAfterFileBytes >= 0 && session.file.size() >= link.script.closeAfterFileBytes) {
            closeLink(link);
            return;
        }
        if (!link.script.blockReply.isEmpty()) {
            // Full 2048-byte blocks of min(file, size), plus one more for a partial last block
            // once the file is complete. With size 5000: at 4096 bytes this gives 2, and at 5000
            // it gives 2 + 1 = 3. With size 4096, a complete file gives 2.
            const qint64 blocks = std::min(session.file.size(), session.size) / 2048 +
                                  (session.file.size() >= session.size && session.size % 2048 ? 1 : 0);
            if (blocks > link.blocksAnswered)
                send(link, link.script.blockReply.repeated(blocks - link.blocksAnswered));
            link.blocksAnswered = blocks;
        }
        if (session.file.size() >= session.size) {
            session.complete = true;
            link.stage = 3;
            if (!link.script.afterFile.isEmpty())
                send(link, link.script.afterFile);
        }
    }
}

} // namespace corvane::test
