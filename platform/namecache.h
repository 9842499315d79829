#pragma once
// The computer's cache of names and addresses, which must forget its answers for the hosts file's
// changes to be seen at once.
#include <QString>
#include <QStringList>

namespace corvane {

class INameCache {
public:
    enum class Refresh {
        Refreshed,        // the cache's flush command ran and ended well
        NothingToRefresh, // no cache runs: every lookup reads the hosts file afresh
        Failed,           // a cache runs but its flush command could not run, or refused
    };
    virtual ~INameCache() = default;
    // Flushes the cache that runs here, waiting for its command in the event loop. With Failed,
    // `error` says why, in the command's own words where it gave any.
    virtual Refresh refresh(QString* error = nullptr) = 0;
};

// systemd-resolved (`resolvectl flush-caches`) where it runs, else nscd (`nscd -i hosts`). Both
// refuse a user who is not root (nscd always, resolved unless its policy allows the user).
class LinuxNameCache : public INameCache {
public:
    Refresh refresh(QString* error = nullptr) override;

    // How long the flush command may take.
    int timeoutMs = 10000;

protected:
    // The flush command of the cache that runs here, the program first; empty when none runs.
    virtual QStringList flushCommand() const;
};

} // namespace corvane
