#include "fuzz/fuzz.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"

namespace fs = std::filesystem;

namespace {

void EnterScratchFolder() {
    static const bool entered = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("vorn-fuzz-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
        return true;
    }();
    (void)entered;
}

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
