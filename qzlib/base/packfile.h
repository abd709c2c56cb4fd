// The pack-file layer: content files by name, read like standard streams wherever they come from.
//
// A name is looked for in the program's in-memory table, then as a loose file in twelve folders,
// then in the archive. Nothing here reports: a failure is a null or zero result. Main thread only.
#pragma once

#include <cstdio>

#include "qzlib/base/block.h"
#include "qzlib/base/reader.h"
#include "qzlib/base/text.h"

enum class FileKind { kMemory, kMember, kDisk };

// An open file: its opener's from pfopen to pfclose.
struct pFILE {
    FileKind kind;
    FILE* stream;        // a disk file's own, or the archive's for a member
    int offset;          // of a member's data in the archive
    const uint8_t* data; // not for disk files; a zero follows a member's last byte
    Text<56> name;
    int pos;  // not for disk files
    int size; // not for disk files
};

// Names the archive and opens it. One that is missing or damaged leaves the loose files alone.
void pfarchive(const char* name);

// Opens the archive under its present name; the first pfopen does so when nobody has.
void pfinit();

// The index of a name, in any case, in the in-memory table or the archive's directory; or -1.
int pffindmem(const char* name);
int pffind(const char* name);

// Whether a name is an ordinary file's in the magazine's folder or archive: not absolute, on no
// drive, never "..", and no part of it a device of DOS or Windows (CON, NUL, COM1 ...) in any case
// and with any extension. pfopen takes no other name, whatever the origin or the mode.
bool IsOrdinaryFileName(std::string_view name);

// The stream, opened by std::fopen or null, when it is of a file on a disk; else it is closed, and
// null. Whether it is a device (or a folder) is asked of the system through the handle, before a
// byte passes: no list of names covers them all, for DOS drops the blanks inside a name, so that
// "C ON.WAV" is the console, and its drivers bring device names of their own. With `length`, the
// file's length in bytes.
FILE* KeepDiskFile(FILE* stream, long* length = nullptr);

// Only mode "rb" finds what is not on disk; a writing mode creates the file in the current folder.
// A member is read and unpacked whole. Null when the file cannot be had. When that is for want of
// memory, the file being there, `unmet`, if given, learns the bytes of the block that could not be
// had; else it is set to 0.
pFILE* pfopen(const char* name, const char* mode, int64_t* unmet = nullptr);

// On a disk file the calls below are their standard namesakes. The comments tell the other kinds.
int pfclose(pFILE* f);                                         // 1
int pfgetc(pFILE* f);                                          // 0 at the end
size_t pfread(void* dst, size_t size, size_t count, pFILE* f); // copies a partial element too
int pfseek(pFILE* f, long offset, int whence);                 // clamps; 1, or 0 for no whence
long pftell(pFILE* f);                                         //
int pfeof(pFILE* f);                                           // true once all is read
int pfscanf(pFILE* f, const char* format, void* dst);          // converts exactly one word; 0
int pfputc(int c, pFILE* f);                                   // writes nothing; 0
size_t pfwrite(const void* src, size_t size, size_t count, pFILE* f); // writes nothing; 0

// The standard seek, for whoever reads a member straight from the archive's stream.
int pffseek(FILE* stream, long offset, int whence);

// The word that pfscanf with "%s" takes, taken whole however long; what fits is kept. Empty at the
// end.
Text<1024> pfword(pFILE* f);

// A scope guard for pfopen.
class File {
public:
    explicit File(const char* name, const char* mode = "rb") : file_(pfopen(name, mode, &unmet_)) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Close(); }

    operator pFILE*() const { return file_; }
    pFILE* operator->() const { return file_; }

    // All the file's bytes, valid while it is open; none when it cannot be read.
    Bytes Contents();

    // The bytes of the block that opening the file, or reading its contents, could not have: the
    // file is there, but memory ran out. 0 when no block was refused.
    int64_t Unmet() const { return unmet_; }

    // False when the file was not open, or what was written did not all arrive.
    bool Close();

private:
    int64_t unmet_ = 0; // before file_, which pfopen sets it with
    pFILE* file_;
    Block<uint8_t> contents_; // of a disk file
};
