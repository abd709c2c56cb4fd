// Text exports of meshes, imported into a scene and freed. Malformed text ends the importer's
// program, on purpose; here that end comes back to take the next input, and the blocks and files
// that the ended import held are given back. The target is linked with the memory layer's two
// calls and fopen wrapped, so that it knows them.
#include "qzlib/3d/import.h"

#include <csetjmp>
#include <cstdio>
#include <set>

#include "fuzz/fuzz.h"
#include "qzlib/3d/scene.h"

namespace {

std::jmp_buf next_input;
bool importing = false;
std::set<void*> blocks;
std::set<FILE*> files;

} // namespace

extern "C" {
void* __real__Z14StackheapAllocm(size_t size);
void __real__Z13StackheapFreePv(void* block);
FILE* __real_fopen(const char* name, const char* mode);

void* __wrap__Z14StackheapAllocm(size_t size) {
    void* const block = __real__Z14StackheapAllocm(size);
    if (importing && block) blocks.insert(block);
    return block;
}

void __wrap__Z13StackheapFreePv(void* block) {
    blocks.erase(block);
    __real__Z13StackheapFreePv(block);
}

FILE* __wrap_fopen(const char* name, const char* mode) {
    FILE* const file = __real_fopen(name, mode);
    if (importing && file) files.insert(file);
    return file;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        // Each material is asked for on standard input: no answer gives material 0.
        before_ending = [] {
            if (importing) std::longjmp(next_input, 1);
        };
        return std::freopen("/dev/null", "r", stdin) != nullptr;
    }();
    if (!ready) return 0;

    static re3v_t scene;
    Provide("fuzz.asc", data, size);
    blocks.clear();
    files.clear();
    if (setjmp(next_input) == 0) {
        importing = true;
        ImportAsciiScene(&scene, "fuzz.asc", 1);
        importing = false;
        FreeScene(&scene);
    } else {
        importing = false;
        FreeScene(&scene);
        for (FILE* file : files)
            std::fclose(file);
        for (void* block : std::set<void*>(blocks))
            __real__Z13StackheapFreePv(block);
    }
    scene = {};
    return 0;
}
