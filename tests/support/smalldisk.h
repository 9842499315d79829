#pragma once
// A small file system of its own (root only), bind mounts onto files, and a folder this program may
// not write, all taken away again whatever the test's outcome.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test {

class SmallDisk {
public:
    // Mounts a tmpfs of this size at the folder, which is made when missing; without a folder, only
    // the bind mounts.
    explicit SmallDisk(const QString& folder = {}, int kilobytes = 64) : path_(folder)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + 'k';
        mounted_ = !path_.isEmpty() && QDir().mkpath(path_) &&
                   ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        for (const QString& point : bound_ + (mounted_ ? QStringList{path_} : QStringList{}))
            ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const QString& path() const { return path_; }
    // Mounts the file `from` over the file `onto`, read-only when asked.
    bool bind(const QString& from, const QString& onto, bool readOnly)
    {
        const QByteArray target = QFile::encodeName(onto);
        if (::mount(QFile::encodeName(from).constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        bound_ << onto;
        return !readOnly ||
               ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    // Leaves not one free block.
    void fill() const
    {
        QFile filler(path_ + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            while (filler.write(QByteArray(4096, 'f')) == 4096) {
            }
        }
    }

private:
    QString path_;
    bool mounted_ = false;
    QStringList bound_;
};

// A folder this program may not write, as one installed by root is for an ordinary user: root, whom
// the folder's mode does not stop, gets it mounted read-only over itself.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : path_(QFile::encodeName(folder))
    {
        struct stat info {};
        if (::geteuid() == 0) {
            if (mount_.bind(folder, folder, true))
                error_ = EROFS;
        } else if (::stat(path_.constData(), &info) == 0 && ::chmod(path_.constData(), 0555) == 0) {
            mode_ = info.st_mode & 07777;
            error_ = EACCES;
        }
    }
    ~ReadOnlyFolder()
    {
        if (error_ == EACCES)
            ::chmod(path_.constData(), mode_);
    }
    bool made() const { return error_ != 0; }
    // What the system answers a new file in the folder.
    int error() const { return error_; }

private:
    QByteArray path_;
    SmallDisk mount_;
    int error_ = 0;
    mode_t mode_ = 0755;
};

} // namespace corvane::test
