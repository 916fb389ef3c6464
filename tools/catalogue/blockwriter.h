#pragma once

#include <QByteArray>
#include <stdexcept>

namespace morvantic::catalogue {

// Data for a file descriptor, written in large blocks. A failed write (a full
// disk, a closed pipe) throws, so that an export never ends as a success with
// part of its output lost.
class BlockWriter
{
public:
    struct WriteFailed : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    explicit BlockWriter(int fd) : m_fd(fd) {}
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void write(const QByteArray& bytes);
    // Writes out what is buffered; throws WriteFailed.
    void flush();

private:
    int m_fd;
    QByteArray m_buffer;
};

} // namespace morvantic::catalogue
