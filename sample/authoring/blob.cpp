/*
 * Grows byte blobs field by field and moves them whole between memory and disk, where a failed
 * write or read ends in an exception.
 */
#include "sample/authoring/blob.h"

#include <fstream>
#include <stdexcept>

Blob& Blob::Append(std::span<const uint8_t> bytes) {
    insert(end(), bytes.begin(), bytes.end());
    return *this;
}

Blob& Blob::Chars(std::string_view text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        U8(i < text.size() ? text[i] : 0);
    return *this;
}

// at() checks each position, so an offset past the end throws instead of growing the blob.
Blob& Blob::SetU32(size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        at(offset + i) = static_cast<uint8_t>(value >> 8 * i);
    return *this;
}

void WriteBlob(const std::filesystem::path& path, const Blob& blob) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(blob.data()), std::ssize(blob));
    // The flush brings out errors that the destructor would swallow; a failed open shows here too,
    // since the stream stays failed.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

Blob ReadBlob(const std::filesystem::path& path) {
    Blob blob(std::filesystem::file_size(path));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(blob.data()), std::ssize(blob));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return blob;
}
