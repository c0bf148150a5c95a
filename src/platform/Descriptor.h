/*
 * Owns one file descriptor at a time: a move hands it over and leaves the source at -1, copies are
 * forbidden, and reset or destruction closes it, so each descriptor is closed once.
 */
#pragma once

#include <unistd.h>
#include <utility>

namespace platform {

// A file descriptor owned: closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // Without this check a self-move would close the descriptor and then keep -1.
        if (this != &other) {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    // The descriptor, no longer owned.
    int release() { return std::exchange(fd, -1); }
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    // Any negative value, such as a failed open's -1, counts as not open and is never closed.
    int fd = -1;
};

} // namespace platform
