#include "qzlib/base/packfile.h"

#include <sys/stat.h>

#include "qzlib/base/lzrw3.h"

namespace {

// DOS and Windows take either separator, so the one that every host knows is used.
constexpr std::array kLooseFolders{"",        "tex/",   "lens/",     "spher2c/", "misc/", "spher/",
                                   "spherc/", "phong/", "hellenvc/", "hellenv/", "env/",  "vtx/"};

// What DOS and Windows open as a device in any folder, whatever the extension. COM and LPT take
// a digit, or a superscript one in the Windows code page.
constexpr std::array<std::string_view, 7> kDevices{"CON",    "PRN",    "AUX",    "NUL",
                                                   "CLOCK$", "CONIN$", "CONOUT$"};
constexpr std::string_view kPortDigits = "0123456789\xB9\xB2\xB3";

constexpr int kHeaderBytes = 16;
constexpr int kEntryBytes = 80;
constexpr int kEntryNameBytes = 64;
constexpr int kStored = 0;
constexpr int kLzrw3 = 3;

struct pfentry_t {
    int offset;
    int method;
    int packed_size;
    int size;
    Text<kEntryNameBytes> name; // empty when the entry's name has no end
};

struct archive_t {
    Text<128> name{"data.kq"};
    bool initialised = false;
    FILE* stream = nullptr; // null: there is no archive
    int members = 0;        // open records that name the stream
    long length = 0;
    Block<pfentry_t> directory;
} archive;

// The files that are part of the program: a count, the entries, then the contents.
constexpr std::array<uint8_t, 4> kMemoryImage{};
constexpr int kMemoryEntryBytes = 64;

struct pfmem_t {
    std::string_view name;
    Bytes data;
};

int MemoryFileCount() { return Reader(kMemoryImage).I32(); }

pfmem_t MemoryFile(int index) {
    Reader in(kMemoryImage);
    const std::string_view name = in.Seek(4 + index * kMemoryEntryBytes).Chars(56);
    const int offset = in.I32();
    const int size = in.I32();
    return {name, in.Seek(4 + MemoryFileCount() * kMemoryEntryBytes + offset).Take(size)};
}

long StreamLength(FILE* stream) {
    return std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
}

// `size` bytes of a stream and `spare` zeros, or nothing; `unmet` as for pfopen.
Block<uint8_t> ReadAt(FILE* stream, long offset, int64_t size, int spare = 0,
                      int64_t* unmet = nullptr) {
    if (size < 0) return {};
    Block<uint8_t> bytes = TryBlock<uint8_t>(size + spare, unmet);
    if (!bytes || std::fseek(stream, offset, SEEK_SET) != 0) return {};
    const size_t wanted = bytes.size() - spare;
    if (std::fread(bytes.data(), 1, wanted, stream) != wanted) return {};
    return bytes;
}

Block<uint8_t> ReadArchive(int offset, int64_t size, int spare = 0, int64_t* unmet = nullptr) {
    if (offset < 0 || size < 0 || offset + size > archive.length) return {};
    return ReadAt(archive.stream, offset, size, spare, unmet);
}

pfentry_t ReadEntry(Reader& in) {
    pfentry_t entry{in.I32(), in.I32(), in.I32(), in.I32(), {}};
    const std::string_view name = in.Chars(kEntryNameBytes);
    if (name.size() < kEntryNameBytes) entry.name = name;
    return entry;
}

Block<pfentry_t> ReadDirectory() {
    const Block<uint8_t> header = ReadArchive(0, kHeaderBytes);
    Reader fields(header);
    const int offset = fields.Seek(8).I32();
    const int count = fields.I32();
    const Block<uint8_t> entries = ReadArchive(offset, int64_t{count} * kEntryBytes);
    if (!header || !entries) return {};

    Block<pfentry_t> directory(count);
    Reader in(entries);
    for (pfentry_t& entry : directory)
        entry = ReadEntry(in);
    return directory;
}

// A stream that open members name stays open, as an archive does for the whole run: a picture may
// still be decoded from it.
void CloseArchive() {
    if (archive.stream && archive.members == 0) std::fclose(archive.stream);
    archive.stream = nullptr;
    archive.members = 0;
    archive.directory = {};
}

// A member's bytes with a zero behind them, or null; `unmet` as for pfopen.
uint8_t* ReadMember(const pfentry_t& entry, int64_t* unmet) {
    if (entry.method == kStored) return ReadArchive(entry.offset, entry.size, 1, unmet).Release();
    if (entry.method != kLzrw3) return nullptr;
    const Block<uint8_t> packed = ReadArchive(entry.offset, entry.packed_size, 0, unmet);
    return packed ? UnpackBuffer(packed.data(), entry.packed_size, entry.size, unmet) : nullptr;
}

// What a part of a path names before its extension; Windows drops the blanks at its end.
std::string_view Stem(std::string_view part) {
    part = part.substr(0, part.find('.'));
    return part.substr(0, part.find_last_not_of(' ') + 1);
}

bool IsDevice(std::string_view part) {
    const std::string_view stem = Stem(part);
    const auto port = [stem](std::string_view kind) {
        return stem.size() == 4 && EqualsNoCase(stem.substr(0, 3), kind) &&
               kPortDigits.find(stem[3]) != std::string_view::npos;
    };
    return port("COM") || port("LPT") || std::ranges::any_of(kDevices, [stem](auto device) {
               return EqualsNoCase(stem, device);
           });
}

// "..", or what Windows reads as it: dots and blanks only, two dots at least.
bool LeadsUp(std::string_view part) {
    return std::ranges::count(part, '.') >= 2 && part.find_first_not_of(". ") == part.npos;
}

enum class Opened { kDiskFile, kFolder, kDevice };

// What an open stream is of, asked of the system through its handle; with the length of a file.
Opened WhatIsOpen(FILE* stream, long* length) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0) return Opened::kDevice; // nothing to trust
    if (S_ISDIR(status.st_mode)) return Opened::kFolder;
    if (!S_ISREG(status.st_mode)) return Opened::kDevice;
    if (length) *length = static_cast<long>(status.st_size);
    return Opened::kDiskFile;
}

// DOS and Windows do not open a folder at all, so that the search goes on past one; a device
// ends it, for it would answer in every folder.
FILE* OpenLoose(const char* name, const char* mode) {
    for (const char* folder : kLooseFolders) {
        auto path = Format<256>("%s%s", folder, name);
        if (path.view().size() == path.kCapacity) continue; // cut off: some other file's name
        std::ranges::replace(path.chars, '\\', '/');
        FILE* stream = std::fopen(path.c_str(), mode);
        if (!stream) continue;
        const Opened opened = WhatIsOpen(stream, nullptr);
        if (opened == Opened::kDiskFile) return stream;
        std::fclose(stream);
        if (opened == Opened::kDevice) return nullptr;
    }
    return nullptr;
}

std::optional<pFILE> Open(const char* name, const char* mode, int64_t* unmet) {
    const bool reading = EqualsNoCase(mode, "rb");
    if (const int index = pffindmem(name); index >= 0) {
        if (!reading) return std::nullopt;
        const Bytes data = MemoryFile(index).data;
        const int size = static_cast<int>(data.size());
        return pFILE{FileKind::kMemory, nullptr, 0, data.data(), name, 0, size};
    }
    if (FILE* stream = OpenLoose(name, mode))
        return pFILE{FileKind::kDisk, stream, 0, nullptr, name, 0, 0};

    const int index = pffind(name);
    if (index < 0 || !reading) return std::nullopt;
    const pfentry_t& entry = archive.directory[index];
    const uint8_t* data = ReadMember(entry, unmet);
    if (!data) return std::nullopt;
    ++archive.members;
    return pFILE{FileKind::kMember, archive.stream, entry.offset, data, name, 0, entry.size};
}

bool OnDisk(const pFILE* f) { return f->kind == FileKind::kDisk; }

// Gives back what an open file holds, but not its record: as pfclose.
int CloseOpened(const pFILE& f) {
    const int result = OnDisk(&f) ? std::fclose(f.stream) : 1;
    if (f.kind == FileKind::kMember) {
        if (f.stream == archive.stream) --archive.members;
        StackheapFree(const_cast<uint8_t*>(f.data));
    }
    return result;
}

// Where the word at pos ends, as "%s" reads it: past white space, then up to white space or a zero.
// With no word before a zero byte, past that zero and the bytes up to 32 behind it.
int WordEnd(const pFILE* f) {
    const auto at = [f](int i) { return i < f->size ? f->data[i] : 0; };
    int start = f->pos;
    while (IsSpace(at(start)))
        ++start;
    int end = start;
    while (at(end) != 0 && !IsSpace(at(end)))
        ++end;
    if (end > start) return end;
    while (end < f->size && f->data[end] <= ' ')
        ++end;
    return end;
}

} // namespace

void pfarchive(const char* name) {
    archive.name = name;
    pfinit();
}

void pfinit() {
    CloseArchive();
    archive.initialised = true;
    archive.stream = std::fopen(archive.name.c_str(), "rb");
    if (!archive.stream) return;
    archive.length = StreamLength(archive.stream);
    archive.directory = ReadDirectory();
    if (!archive.directory) CloseArchive();
}

FILE* KeepDiskFile(FILE* stream, long* length) {
    if (!stream || WhatIsOpen(stream, length) == Opened::kDiskFile) return stream;
    std::fclose(stream);
    return nullptr;
}

int pffindmem(const char* name) {
    for (int i = 0; i < MemoryFileCount(); ++i)
        if (EqualsNoCase(MemoryFile(i).name, name)) return i;
    return -1;
}

int pffind(const char* name) {
    const auto* found = std::ranges::find_if(archive.directory, [=](const pfentry_t& entry) {
        return !entry.name.empty() && EqualsNoCase(entry.name, name);
    });
    return found == archive.directory.end() ? -1 : found - archive.directory.begin();
}

bool IsOrdinaryFileName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != name.npos)
        return false;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (LeadsUp(part) || IsDevice(part)) return false;
        start = end + 1;
    }
    return true;
}

pFILE* pfopen(const char* name, const char* mode, int64_t* unmet) {
    if (unmet) *unmet = 0;
    if (!archive.initialised) pfinit();
    if (!IsOrdinaryFileName(name)) return nullptr;
    const std::optional<pFILE> opened = Open(name, mode, unmet);
    if (!opened) return nullptr;
    Block<pFILE> record = TryBlock<pFILE>(1, unmet);
    if (!record) {
        CloseOpened(*opened);
        return nullptr;
    }
    record[0] = *opened;
    return record.Release();
}

int pfclose(pFILE* f) {
    const int result = CloseOpened(*f);
    StackheapFree(f);
    return result;
}

int pfgetc(pFILE* f) {
    if (OnDisk(f)) return std::fgetc(f->stream);
    return pfeof(f) ? 0 : f->data[f->pos++];
}

size_t pfread(void* dst, size_t size, size_t count, pFILE* f) {
    if (OnDisk(f)) return std::fread(dst, size, count, f->stream);
    if (size == 0) return 0;
    const size_t left = f->size - f->pos;
    const size_t bytes = count > left / size ? left : size * count;
    std::copy_n(f->data + f->pos, bytes, static_cast<uint8_t*>(dst));
    f->pos += static_cast<int>(bytes);
    return bytes / size;
}

int pfseek(pFILE* f, long offset, int whence) {
    if (OnDisk(f)) return std::fseek(f->stream, offset, whence);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return 0;
    const int origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->size;
    f->pos = origin + static_cast<int>(std::clamp<long>(offset, -origin, f->size - origin));
    return 1;
}

long pftell(pFILE* f) { return OnDisk(f) ? std::ftell(f->stream) : f->pos; }

int pfeof(pFILE* f) { return OnDisk(f) ? std::feof(f->stream) : f->pos >= f->size; }

int pfscanf(pFILE* f, const char* format, void* dst) {
    if (OnDisk(f)) return std::fscanf(f->stream, format, dst);
    // The format reads the text up to the word's end, blanks before it included.
    const int start = f->pos;
    f->pos = WordEnd(f);
    Block<char> text(f->pos - start + 1);
    if (!text) return 0;
    std::copy(f->data + start, f->data + f->pos, text.data());
    std::sscanf(text.data(), format, dst);
    return 0;
}

int pfputc(int c, pFILE* f) { return OnDisk(f) ? std::fputc(c, f->stream) : 0; }

size_t pfwrite(const void* src, size_t size, size_t count, pFILE* f) {
    return OnDisk(f) ? std::fwrite(src, size, count, f->stream) : 0;
}

int pffseek(FILE* stream, long offset, int whence) { return std::fseek(stream, offset, whence); }

Text<1024> pfword(pFILE* f) {
    Text<1024> word;
    static_assert(word.kCapacity == 1023);
    pfscanf(f, "%1023s", word.chars.data());
    if (OnDisk(f)) std::fscanf(f->stream, "%*[^ \t\n\v\f\r]"); // the rest of a longer word
    return word;
}

Bytes File::Contents() {
    if (!file_) return {};
    if (!OnDisk(file_)) return {file_->data, static_cast<size_t>(file_->size)};
    if (!contents_) contents_ = ReadAt(file_->stream, 0, StreamLength(file_->stream), 0, &unmet_);
    return contents_;
}

bool File::Close() {
    if (!file_) return false;
    const bool on_disk = OnDisk(file_);
    return pfclose(std::exchange(file_, nullptr)) == 0 || !on_disk;
}
