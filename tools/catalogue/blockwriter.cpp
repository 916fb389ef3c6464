/*
 * Gathers bytes and writes them to the descriptor once a mebibyte (1 << 20 bytes) has built up, on
 * flush(), or at destruction. Short and interrupted writes are resumed. Any other failure empties
 * the buffer and throws WriteFailed.
 */
#include "blockwriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace morvantic::catalogue {

namespace {

constexpr qsizetype kBlockSize = 1 << 20;

} // namespace

BlockWriter::~BlockWriter()
{
    try {
        flush();
    } catch (const WriteFailed&) {
        // Only reached after another failure, which is the one reported.
    }
}

void BlockWriter::write(const QByteArray& bytes)
{
    m_buffer += bytes;
    // The whole buffer goes out in one flush, so one large call can write far more than one block.
    if (m_buffer.size() >= kBlockSize)
        flush();
}

void BlockWriter::flush()
{
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = errno;
            // Emptied before throwing, so the destructor's flush finds nothing left and cannot
            // throw a second time.
            m_buffer.clear();
            throw WriteFailed(std::strerror(error));
        }
        data += written;
        left -= written;
    }
    m_buffer.clear();
}

} // namespace morvantic::catalogue
