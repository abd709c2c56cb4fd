/*
 * Hands out the memory of built surfaces from a ring of blocks, and small pieces from an arena
 * that only grows until it is freed whole. CacheAlloc loops over InsertBlock, which cuts from the
 * rover or names a block to evict, and FreeBlock, which merges that block with its free neighbours
 * and makes the result the new rover. Slots stay packed, so a merge may move an element to another
 * slot: pointers to elements do not outlast a FreeBlock, and the owner's slot number is updated
 * with the move.
 */
#include "qzlib/bsp/cache.h"

#include <cstring>
#include <utility>

#include "qzlib/base/stackheap.h"
#include "qzlib/base/text.h"
#include "qzlib/bsp/report.h"

namespace {

int SlotOf(const cache_t& cache, const cache_el_t* element) {
    return static_cast<int>(element - cache.elements.data());
}

// Takes a slot that is out of the ring out of the table, by moving the last slot in use into it.
// Gives where `kept` is now.
cache_el_t* RemoveSlot(cache_t* cache, cache_el_t* gone, cache_el_t* kept) {
    cache_el_t* const last = &cache->elements[--cache->count];
    if (gone == last) return kept;
    *gone = *last;
    // A ring of one block points at itself, so the copied links still name the old slot and must
    // be turned to the new one before the neighbours are relinked.
    if (gone->next == last) gone->next = gone;
    if (gone->prev == last) gone->prev = gone;
    gone->next->prev = gone;
    gone->prev->next = gone;
    if (gone->owner) gone->owner->element = SlotOf(*cache, gone);
    if (cache->rover == last) cache->rover = gone;
    return kept == last ? gone : kept;
}

} // namespace

bool InitCache(cache_t* cache, int size) {
    cache->heap = size > 0 ? static_cast<uint8_t*>(StackheapAlloc(size)) : nullptr;
    if (!cache->heap) return false;
    cache_el_t& first = cache->elements[0];
    first = {.used = false, .offset = 0, .length = size, .next = &first, .prev = &first};
    cache->count = 1;
    cache->rover = &first;
    cache->size = size;
    std::memset(cache->heap, 0, size);
    return true;
}

void FreeCache(cache_t* cache) {
    StackheapFree(std::exchange(cache->heap, nullptr));
    cache->count = cache->size = 0;
    cache->rover = nullptr;
}

bool CheckCacheElement(const cache_t* cache, int slot) {
    const cache_el_t& element = cache->elements[slot];
    // Added in 64 bits, since the sum of two large ints could overflow and pass the test.
    if (element.offset >= 0 && element.length >= 0 &&
        int64_t{element.offset} + element.length <= cache->size)
        return true;
    BspException("Corrupt cache-element!!");
    return false;
}

insertion_t InsertBlock(cache_t* cache, int length, texcache_t* owner) {
    cache_el_t* const rover = cache->rover;
    if (rover->used) {
        BspException("cache-el at pos is not free!");
        return {};
    }
    if (length <= 0) {
        BspException("len = 0!");
        return {};
    }
    // A rover too small or a full table: either way the block below the rover, the oldest along
    // the sweep, gives way.
    if (length >= rover->length || cache->count == kCacheElements) return {.evict = rover->next};

    // The block comes off the rover's top, so the rover keeps its offset: 300 bytes from a rover
    // at 0 of length 1000 leave it 700, with the block at 700. An exact fit was turned away above,
    // so the rover never shrinks to nothing.
    rover->length -= length;
    cache_el_t* const block = &cache->elements[cache->count];
    *block = {.used = true,
              .offset = rover->offset + rover->length,
              .length = length,
              .next = rover,
              .prev = rover->prev,
              .owner = owner};
    rover->prev->next = block;
    rover->prev = block;
    CheckCacheElement(cache, cache->count++);
    return {.block = cache->heap + block->offset};
}

bool FreeBlock(cache_t* cache, cache_el_t* element) {
    if (!element->used) {
        BspException("Block freed twice! (or cache full)");
        return false;
    }
    if (element->owner) std::exchange(element->owner, nullptr)->pixels = nullptr;
    element->used = false;

    // A used block never lies at offset 0, so its next is truly the block beneath it and the two
    // join without crossing the wrap.
    if (cache_el_t* below = element->next; !below->used && below != element) {
        element->offset = below->offset;
        element->length += below->length;
        element->next = below->next;
        element->next->prev = element;
        // The merged block may itself have been in the last slot, so go on with the address given
        // back.
        element = RemoveSlot(cache, below, element);
    }
    // Not across the wrap: the block at offset 0 stays a block of its own.
    if (cache_el_t* above = element->prev; !above->used && above->offset != 0 && above != element) {
        element->length += above->length;
        element->prev = above->prev;
        element->prev->next = element;
        element = RemoveSlot(cache, above, element);
    }
    cache->rover = element;
    return true;
}

uint8_t* CacheAlloc(cache_t* cache, int length, texcache_t* entry) {
    for (;;) {
        const insertion_t insertion = InsertBlock(cache, length, entry);
        if (insertion.evict) {
            // Each eviction leaves one used block fewer. When a single free block is left, it is
            // its own next, and FreeBlock's refusal to free it ends the loop.
            if (!FreeBlock(cache, insertion.evict)) return nullptr;
            continue;
        }
        if (!insertion.block) {
            BspException("InsertBlock returned a dead pointer!");
            return nullptr;
        }
        // InsertBlock puts the new block in the last slot, and nothing has moved since.
        entry->element = cache->count - 1;
        return insertion.block;
    }
}

void DelTexEntry(cache_t* cache, texcache_t* entry) {
    if (!entry->pixels) return;
    cache_el_t* const element = &cache->elements[entry->element];
    element->owner = nullptr;
    entry->pixels = nullptr;
    FreeBlock(cache, element);
    // The newest block has the last slot, and joining the rover removes one slot: with 5 in use
    // and the entry in slot 4, the count drops to 4.
    if (cache->count != entry->element) BspException("error in cache (DelTex), !=");
}

bool InitPmem(int size) {
    // Forgets the old base without freeing it, so FreePmem has to come first.
    pmem = {};
    pmem.base = size > 0 ? static_cast<uint8_t*>(StackheapAlloc(size)) : nullptr;
    if (!pmem.base) return false;
    pmem.capacity = size;
    return true;
}

void FreePmem() {
    StackheapFree(pmem.base);
    pmem = {};
}

uint8_t* PmemAlloc(int64_t size) {
    // With capacity 100 and 90 used, 9 bytes fit but 10 are refused. An arena without memory has
    // capacity 0 and so refuses every size.
    if (size < 0 || pmem.used + size >= pmem.capacity) {
        // As a double, which prints whole numbers of any size with every C library.
        BspException(
            Format<64>("Out of pmem! (%.0f bytes needed)", static_cast<double>(size)).c_str());
        return nullptr;
    }
    return pmem.base + std::exchange(pmem.used, pmem.used + static_cast<int>(size));
}
