// A scope guard for an array from the memory layer.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "qzlib/base/stackheap.h"

// No block is larger, so that a byte offset into one always fits an int.
constexpr uint64_t kMaxBlockBytes = INT32_MAX;

// Owns `size()` elements. A block that could not be had is false and has no elements.
template <class T>
class Block {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = T*;

    Block() = default;

    // `count` elements, each zero, at its default or a copy of `value`. An absurd count fails.
    explicit Block(int64_t count, const auto&... value) {
        if (static_cast<uint64_t>(count) > kMaxBlockBytes / sizeof(T)) return;
        data_ = static_cast<T*>(StackheapAlloc(static_cast<size_t>(count) * sizeof(T)));
        if (!data_) return;
        size_ = static_cast<size_t>(count);
        for (T& element : *this)
            new (&element) T(value...);
    }

    // Takes over what a loader handed out, or its null.
    static Block Adopt(T* data, size_t count) {
        Block block;
        block.data_ = data;
        block.size_ = data ? count : 0;
        return block;
    }

    Block(Block&& other) noexcept { Swap(other); }
    Block& operator=(Block other) noexcept {
        Swap(other);
        return *this;
    }
    ~Block() {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (T& element : *this)
                element.~T();
        StackheapFree(data_);
    }

    // Hands the elements to someone who will call StackheapFree.
    T* Release() {
        size_ = 0;
        return std::exchange(data_, nullptr);
    }

    explicit operator bool() const { return data_ != nullptr; }
    T* data() const { return data_; }
    size_t size() const { return size_; }
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    T& operator[](size_t index) const { return data_[index]; }

private:
    void Swap(Block& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    T* data_ = nullptr;
    size_t size_ = 0;
};

// A block of `count` elements, as the constructor makes it. When it cannot be had, `unmet`, if
// given, learns the bytes that it asked for: a caller may tell a lack of memory from its other
// failures.
template <class T>
Block<T> TryBlock(int64_t count, int64_t* unmet) {
    Block<T> block(count);
    if (!block && count > 0 && unmet) *unmet = count * int64_t{sizeof(T)};
    return block;
}
