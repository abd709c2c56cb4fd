// The memory of the surface cache: one heap used as a ring of blocks, in which the oldest surfaces
// give way to new ones, and a bump arena for the light samples of faces that have none of their
// own.
#pragma once

#include <array>
#include <cstdint>

#include "qzlib/base/common.h"

// A built surface of one face at one mip level. An eviction clears `pixels`.
struct texcache_t {
    int width = 0, height = 0;
    pixel_t* pixels = nullptr;
    int element = 0; // the cache element that holds the pixels
};

// One block of the heap, free or holding one surface.
struct cache_el_t {
    bool used = false;
    int offset = 0, length = 0; // bytes
    cache_el_t* next = nullptr; // the block below, or for the block at offset 0 the top one
    cache_el_t* prev = nullptr; // the block above, or for the top block the one at offset 0
    texcache_t* owner = nullptr;
};

constexpr int kCacheElements = 5000;

// The elements in use are slots 0 to count - 1, and form one ring through next and prev that
// covers the heap. The block at offset 0 is always free, no two free blocks are neighbours but
// across the wrap, and the rover, from which blocks are cut, is free.
struct cache_t {
    std::array<cache_el_t, kCacheElements> elements;
    int count = 0;
    cache_el_t* rover = nullptr;
    uint8_t* heap = nullptr;
    int size = 0; // bytes
};

inline cache_t block_cache;

// A heap of `size` bytes, all zero, as one free block. False when it cannot be had.
bool InitCache(cache_t* cache, int size);
void FreeCache(cache_t* cache); // harmless twice

// Reports a block that does not lie inside the heap.
bool CheckCacheElement(const cache_t* cache, int slot);

// Either a new block at the top of the rover, or, when the rover is too small or the table full,
// the block below it, which has to go first. Neither after a report.
struct insertion_t {
    uint8_t* block = nullptr;
    cache_el_t* evict = nullptr;
};
insertion_t InsertBlock(cache_t* cache, int length, texcache_t* owner);

// Frees a block, which then joins its free neighbours and becomes the rover. False after a report.
bool FreeBlock(cache_t* cache, cache_el_t* element);

// A block of `length` bytes for `entry`, evicting the oldest blocks in the way, for room in the
// heap or in the element table. Null after a report: the request does not fit the heap.
uint8_t* CacheAlloc(cache_t* cache, int length, texcache_t* entry);

// Frees the surface of an entry, which must have been the last one allocated.
void DelTexEntry(cache_t* cache, texcache_t* entry);

struct pmem_t {
    uint8_t* base = nullptr;
    int capacity = 0, used = 0;
};
inline pmem_t pmem;

bool InitPmem(int size);
void FreePmem(); // harmless twice

// The next `size` bytes. The arena never fills to its last byte; null after a report.
uint8_t* PmemAlloc(int64_t size);
