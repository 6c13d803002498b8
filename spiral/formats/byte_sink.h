// Where an encoder puts a file's bytes as it makes them: a file saved
// commit-or-nothing (file_commit.h), standard output, or memory. The BMP
// encoder writes through it piece by piece, so that the picture reaches
// its file without a second copy of it in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace spiral {

class ByteSink {
public:
    // Takes every byte or raises (EWriteError where the file takes fewer).
    virtual void write(const void* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

// The bytes in memory.
class ByteBuffer final : public ByteSink {
public:
    void write(const void* data, std::size_t size) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace spiral
