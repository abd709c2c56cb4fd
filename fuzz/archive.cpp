// Archives: every member whose name the input holds is opened, unpacked and read to its end.
#include <cctype>
#include <string>

#include "fuzz/fuzz.h"
#include "qzlib/base/packfile.h"

namespace {

constexpr size_t kLongestName = 55;

// Each run of characters that could be a name, as a guess at the directory's names.
template <class Visit>
void ForEachName(const uint8_t* data, size_t size, Visit visit) {
    std::string name;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && std::isgraph(data[i]) && name.size() < kLongestName) {
            name += static_cast<char>(data[i]);
            continue;
        }
        if (name.size() >= 3) visit(name.c_str());
        name.clear();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Provide("fuzz.dat", data, size);
    pfarchive("fuzz.dat");
    int names = 0;
    ForEachName(data, size, [&](const char* name) {
        if (++names > 64) return;
        File file(name);
        if (!file) return;
        char buffer[4096];
        while (pfread(buffer, 1, sizeof buffer, file) > 0) {
        }
        file.Contents();
    });
    return 0;
}
