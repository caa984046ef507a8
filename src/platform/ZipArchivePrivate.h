#pragma once

#include "platform/ZipArchive.h"

#include <unistd.h>

// What the zipping and unpacking halves of ZipArchive share.
namespace ZipArchivePrivate {

// An open file descriptor, closed when it ends.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    int get() const { return m_fd; }

private:
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd;
};

// Whether the test seam asks this zip to fail.
bool faultInjectedFor(const QString& archivePath);

// Sets the error text (the reason, else the result's description) and answers the result.
ZipArchive::Result fail(ZipArchive::Result result, QString* error, const QString& reason = QString());

} // namespace ZipArchivePrivate
