// What every state of the block cache keeps, for the tests of the cache and of its users.
#pragma once

#include <functional>

#include "qzlib/bsp/cache.h"
#include "tests/support/support.h"

// The ring covers the heap without gaps, from the free block at offset 0 upwards; its links agree
// both ways; free blocks are never neighbours; the rover is free. `each` sees every element with
// its slot.
inline void ExpectRingIntact(const cache_t& cache,
                             const std::function<void(const cache_el_t&, int)>& each) {
    ASSERT_GT(cache.count, 0);
    const cache_el_t* const first = &cache.elements[0];
    const cache_el_t* bottom = first;
    while (bottom->offset != 0)
        bottom = bottom->next;
    EXPECT_FALSE(bottom->used);
    EXPECT_FALSE(cache.rover->used);
    int covered = 0, visited = 0;
    const cache_el_t* element = bottom;
    do {
        const int slot = static_cast<int>(element - first);
        ASSERT_LT(slot, cache.count);
        EXPECT_EQ(element->offset, covered);
        EXPECT_EQ(element->prev->next, element);
        covered += element->length;
        ++visited;
        if (!element->used && element->prev->offset != 0) {
            EXPECT_TRUE(element->prev->used) << "two free blocks at " << element->offset;
        }
        each(*element, slot);
        element = element->prev;
    } while (element != bottom);
    EXPECT_EQ(covered, cache.size);
    EXPECT_EQ(visited, cache.count);
}
