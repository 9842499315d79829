#pragma once
// The system's ping program (Debian's iputils-ping, installed with the right to send echoes), for a
// computer where this program may open no ICMP socket of its own.
#include "platform/network.h"

#include <QString>
#include <memory>

namespace corvane {

// One echo per call: `ping -c 1 -W <seconds> -n <address>`, waited for in the event loop, its exit
// status the answer (0 answered, 1 no answer). Any other end (not started, killed at its limit, or
// ping's own error: no socket of its own, no route to the address) is no answer either way: the
// status is then kEchoNotSent.
class SystemPingHandle : public IEchoHandle {
public:
    explicit SystemPingHandle(QString program) : program_(std::move(program)) {}
    void sendEcho(std::uint32_t address, const QByteArray& payload, EchoReply& reply, int timeoutMs) override;

    // The ping program on PATH; nothing when there is none.
    static std::unique_ptr<IEchoHandle> find();

private:
    QString program_;
};

} // namespace corvane
