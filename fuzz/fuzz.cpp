#include "fuzz/fuzz.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"

namespace fs = std::filesystem;

namespace {

// The target's own, made at its first input. It goes when the program ends by returning or by
// exit(), as libFuzzer's ends do after their time or runs; an end by a finding skips it, and leaves
// the folder to whoever ran the target.
struct ScratchFolder {
    const fs::path path = fs::temp_directory_path() / ("vorn-fuzz-" + std::to_string(getpid()));

    ScratchFolder() {
        fs::create_directories(path);
        fs::current_path(path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        fs::current_path(path.parent_path(), ignored);
        fs::remove_all(path, ignored);
    }
};

void EnterScratchFolder() { static const ScratchFolder folder; }

} // namespace

// The programs' reporter, which comes back as vornwin's does: the caller goes on with its failure.
void FatalError(const char* /*text*/) {}

void RevealConsole() {
    if (before_ending) before_ending();
}

// Like vornwin, a fuzz target has nobody at a console.
void AwaitConsoleKey() {}

void Provide(const char* name, const uint8_t* data, size_t size) {
    EnterScratchFolder();
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
}

void ProvideFromSample(const char* name) {
    EnterScratchFolder();
    fs::copy_file(fs::path(VORN_SAMPLE_DIR) / name, name, fs::copy_options::overwrite_existing);
}

const char* SampleArchive() {
    static const std::string archive = (fs::path(VORN_SAMPLE_DIR) / "vorn.dat").string();
    return archive.c_str();
}
