/*
 * Hands allocation to the C heap, so a block from StackheapAlloc may go to DosRealloc or
 * StackheapFree alike. The element table beside it serves only StackheapRealloc and DelEl.
 */
#include "qzlib/base/stackheap.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

namespace {

struct element_t {
    int offset; // from heap_base
    int size;
    bool used;
};

std::array<element_t, 4096> elements;
int n_elements;
const char* heap_base;

} // namespace

bool StackheapInit(int /*size*/) { return true; }

bool StackheapClose() {
    std::printf("+ stackheap closed. (emulated)\n");
    return true;
}

// An empty request still gets a block, so that null always means failure.
void* StackheapAlloc(size_t size) { return std::malloc(std::max<size_t>(size, 1)); }

void StackheapFree(void* block) { std::free(block); }

void* StackheapRealloc(void* block, size_t new_size) {
    // Allocated before the search, so a failure here leaves the old block intact.
    void* moved = StackheapAlloc(new_size);
    if (!moved) return nullptr;

    for (const element_t& element : std::span(elements).first(n_elements)) {
        if (!element.used || heap_base + element.offset != block) continue;
        // The smaller size bounds the copy: 100 bytes resized to 40 copy 40, resized to 300 copy
        // 100.
        std::memcpy(moved, block, std::min<size_t>(element.size, new_size));
        StackheapTrace("prealloc 1");
        StackheapFree(block);
        StackheapTrace("prealloc 2");
        return moved;
    }
    StackheapException("Element to realloc not found!");
    StackheapFree(moved);
    return nullptr;
}

void* DosRealloc(void* block, size_t new_size) {
    // At least one byte, because realloc with size 0 may free the block and return null.
    return std::realloc(block, std::max<size_t>(new_size, 1));
}

int DelEl(int index) {
    if (n_elements == 1) StackheapException("deleted last element!");
    if (index < 0 || index >= n_elements)
        StackheapException(Format("out of range in DelEl (%i / %i)!", index, n_elements).c_str());
    else
        elements[index] = elements[--n_elements];
    return n_elements;
}

void StackheapException(const char* text) {
    FatalError(Format<256>("Stackheap exception: [%s]\nn_elements = %i", text, n_elements).c_str());
}

const char* StackheapTrace(const char* text) { return text; }
