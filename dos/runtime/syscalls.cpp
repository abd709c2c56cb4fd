// What newlib asks of the system. Files are always binary; only the console gets DOS's line ends.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "dos/runtime/console.h"
#include "dos/runtime/dpmi.h"
#include "dos/runtime/start.h"

namespace {

char* Transfer() { return reinterpret_cast<char*>(LinearToPointer(transfer_address)); }

int Fail(int error) {
    errno = error;
    return -1;
}

int Result(const RealRegisters& registers) {
    const int ax = registers.eax & 0xFFFF;
    // DOS errors 2 and 3 are file and path not found; open relies on seeing them as ENOENT.
    return registers.carry() ? Fail(ax == 2 || ax == 3 ? ENOENT : EIO) : ax;
}

// Copies through the transfer buffer in pieces: 40000 bytes go as 16384, 16384 and 7232. Empty
// input makes no call, which matters because DOS takes a write of 0 bytes as an order to cut the
// file there.
int WriteBytes(int handle, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const int wanted = bytes.copy(Transfer(), kTransferBytes, done);
        const int written = Result(CallDos(0x4000, handle, wanted));
        if (written < 0) return -1;
        done += written;
        if (written < wanted) break; // the disk is full
    }
    return done;
}

int WriteLines(int handle, std::string_view text) {
    for (const char& c : text)
        if (WriteBytes(handle, c == '\n' ? "\r\n" : std::string_view(&c, 1)) < 0) return -1;
    // The added carriage returns are not counted, so the caller sees its own length written.
    return text.size();
}

} // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

int open(const char* path, int flags, ...) {
    const size_t bytes = std::strlen(path) + 1;
    if (bytes > kTransferBytes) return Fail(ENAMETOOLONG);
    std::memcpy(Transfer(), path, bytes);
    constexpr uint16_t kCreate = 0x3C00, kOpen = 0x3D00;
    // Create also empties a file that exists. The path is still in the transfer buffer for
    // whichever call follows.
    if (flags & O_TRUNC) return Result(CallDos(kCreate));
    // O_RDONLY, O_WRONLY and O_RDWR are 0, 1 and 2, the same as DOS's access modes.
    const int handle = Result(CallDos(kOpen | (flags & O_ACCMODE)));
    return handle < 0 && errno == ENOENT && (flags & O_CREAT) ? Result(CallDos(kCreate)) : handle;
}

// The standard handles stay open. AX means nothing after a successful close, so min turns anything
// but -1 into 0.
int close(int handle) { return isatty(handle) ? 0 : std::min(Result(CallDos(0x3E00, handle)), 0); }

_READ_WRITE_RETURN_TYPE read(int handle, void* buffer, size_t bytes) {
    // Gives at most 16384 bytes a call, a short count that read may return; 0 is the end of the
    // file.
    const int got = Result(CallDos(0x3F00, handle, std::min<size_t>(bytes, kTransferBytes)));
    if (got > 0) std::memcpy(buffer, Transfer(), got);
    return got;
}

_READ_WRITE_RETURN_TYPE write(int handle, const void* buffer, size_t bytes) {
    const std::string_view data(static_cast<const char*>(buffer), bytes);
    if (!isatty(handle)) return WriteBytes(handle, data);
    return HoldConsoleOutput(data) ? static_cast<_READ_WRITE_RETURN_TYPE>(bytes)
                                   : WriteLines(handle, data);
}

off_t lseek(int handle, off_t offset, int whence) {
    // The whence values match DOS's, and the offset travels in CX:DX, so -2 goes as FFFF:FFFE. The
    // new position returns in DX:AX: 70000 is 1 and 4464.
    const RealRegisters moved = CallDos(0x4200 | whence, handle, offset >> 16, offset);
    return moved.carry() ? Fail(EINVAL)
                         : static_cast<off_t>(moved.edx << 16 | (moved.eax & 0xFFFF));
}

int isatty(int handle) { return handle <= STDERR_FILENO; }

// DOS says whether a handle is a device, and a name can open one (CON, NUL, EMMXXXX0 and any that
// a driver brings) wherever it stands. The standard handles count as the console, whatever DOS has
// behind them.
int fstat(int handle, struct stat* status) {
    constexpr uint16_t kDeviceInformation = 0x4400;
    constexpr uint32_t kDevice = 0x80; // of DX
    *status = {};
    status->st_mode = S_IFCHR;
    if (isatty(handle)) return 0;
    const RealRegisters information = CallDos(kDeviceInformation, handle);
    if (information.carry()) return Fail(EBADF);
    if (information.edx & kDevice) return 0;
    status->st_mode = S_IFREG;
    // Seeking to the end gives the size. The old position must come back, as the caller may be in
    // the middle of the file.
    const off_t position = lseek(handle, 0, SEEK_CUR);
    status->st_size = lseek(handle, 0, SEEK_END);
    return lseek(handle, position, SEEK_SET) < 0 ? -1 : 0;
}

int stat(const char* path, struct stat* status) {
    const int handle = open(path, O_RDONLY);
    if (handle < 0) return -1;
    const int result = fstat(handle, status);
    close(handle);
    return result;
}

// The local time of day, without a date.
int gettimeofday(timeval* now, void* /*zone*/) {
    const RealRegisters time = CallDos(0x2C00);
    // From CH, CL and DH. 13:05:09 becomes 47109; hundredths are dropped, and the count starts
    // again at midnight.
    const uint8_t hour = time.ecx >> 8, minute = time.ecx, second = time.edx >> 8;
    *now = {(hour * 60 + minute) * 60 + second, 0};
    return 0;
}

void* sbrk(ptrdiff_t bytes) {
    // Failure is the pointer -1, not null. A negative count passes the test and hands memory back.
    if (bytes > std::ssize(free_memory)) return reinterpret_cast<void*>(Fail(ENOMEM));
    char* const start = free_memory.data();
    free_memory = {start + bytes, free_memory.size() - bytes};
    return start;
}

pid_t getpid() { return 1; }

// For abort, which then leaves through _exit.
int kill(pid_t /*process*/, int /*signal*/) { return Fail(EINVAL); }

void _exit(int code) {
    // A DPMI client must end by a protected-mode int 21h, so this does not go through CallDos,
    // which calls real mode.
    asm volatile("int $0x21" : : "a"(0x4C00 | (code & 0xFF)));
    __builtin_unreachable();
}

} // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
