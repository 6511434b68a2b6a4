#pragma once

#include <cstddef>
#include <cstring>
#include <new>

// A float buffer on a 16-byte boundary, zero-filled when it is allocated.
// Owners hold these by value (often in arrays), so copying and moving are
// disabled: a buffer only changes through allocate() and release().
class AlignedBuffer
{
public:
    static constexpr std::size_t alignment = 16;

    AlignedBuffer() noexcept = default;
    explicit AlignedBuffer (int numFloats) { allocate (numFloats); }
    ~AlignedBuffer() { release(); }

    AlignedBuffer (const AlignedBuffer&) = delete;
    AlignedBuffer& operator= (const AlignedBuffer&) = delete;
    AlignedBuffer (AlignedBuffer&&) = delete;
    AlignedBuffer& operator= (AlignedBuffer&&) = delete;

    // Replaces the contents with numFloats zeros (numFloats <= 0 releases).
    void allocate (int numFloats)
    {
        release();
        if (numFloats <= 0)
            return;
        const auto bytes = static_cast<std::size_t> (numFloats) * sizeof (float);
        data = static_cast<float*> (::operator new (bytes, std::align_val_t (alignment)));
        std::memset (data, 0, bytes);
        length = numFloats;
    }

    void release() noexcept
    {
        if (data != nullptr)
            ::operator delete (data, std::align_val_t (alignment));
        data = nullptr;
        length = 0;
    }

    void zero() noexcept
    {
        if (data != nullptr)
            std::memset (data, 0, static_cast<std::size_t> (length) * sizeof (float));
    }

    float* get() noexcept { return data; }
    const float* get() const noexcept { return data; }
    int size() const noexcept { return length; }

    float& operator[] (int i) noexcept { return data[i]; }
    const float& operator[] (int i) const noexcept { return data[i]; }

    operator float*() noexcept { return data; }
    operator const float*() const noexcept { return data; }

private:
    float* data = nullptr;
    int length = 0;
};

// Sets n floats to zero; a count of zero or below writes nothing.
inline void clearBuffer (float* buffer, int n) noexcept
{
    if (n > 0)
        std::memset (buffer, 0, static_cast<std::size_t> (n) * sizeof (float));
}
