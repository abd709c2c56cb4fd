// Files under construction, for the tools and tests that run on the build machine.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

// Bytes that grow by little-endian fields.
struct Blob : std::vector<uint8_t> {
    using vector::vector;
    Blob(std::string_view text) : vector(text.begin(), text.end()) {}

    Blob& U8(uint32_t value) {
        push_back(static_cast<uint8_t>(value));
        return *this;
    }
    Blob& U16(uint32_t value) { return U8(value).U8(value >> 8); }
    Blob& U32(uint32_t value) { return U16(value).U16(value >> 16); }
    Blob& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    Blob& Append(std::span<const uint8_t> bytes);
    Blob& Zeros(size_t count) { return Chars({}, count); }

    // A field of `size` characters, filled up with zeros.
    Blob& Chars(std::string_view text, size_t size);

    // Overwrites a field that is already there.
    Blob& SetU32(size_t offset, uint32_t value);
};

// Both throw when they fail. Missing folders are made.
void WriteBlob(const std::filesystem::path& path, const Blob& blob);
Blob ReadBlob(const std::filesystem::path& path);

// Makes a folder the current one while it lives, for the reader's calls take plain names only.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};
