#pragma once

#include <QByteArray>
#include <stdexcept>

namespace morvantic::catalogue {

// Standard output for data, written in large blocks. A failed write (a full
// disk, a closed pipe) throws, so that an export never ends as a success with
// part of its output lost.
class StandardOutput
{
public:
    struct WriteFailed : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    StandardOutput() = default;
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    void write(const QByteArray& bytes);
    // Writes out what is buffered; throws WriteFailed.
    void flush();

private:
    QByteArray m_buffer;
};

} // namespace morvantic::catalogue
