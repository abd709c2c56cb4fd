#include "qzlib/bsp/cache.h"

#include <deque>
#include <random>

#include "tests/bsp/cache_check.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

std::string Report(const std::string& text) { return "EXCEPTION:\n  [" + text + "]  sorry..."; }

class Cache : public InScratchFolder {
protected:
    ~Cache() override { FreeCache(&cache); }

    // Allocates as the surface builder does: the entry takes the block.
    uint8_t* Alloc(int length, texcache_t* entry) {
        uint8_t* const block = CacheAlloc(&cache, length, entry);
        entry->pixels = reinterpret_cast<pixel_t*>(block);
        return block;
    }

    // Besides the ring's own order: every block in use is where its owner thinks it is.
    void ExpectIntact() {
        ExpectRingIntact(cache, [&](const cache_el_t& element, int slot) {
            if (!element.used) return;
            ASSERT_NE(element.owner, nullptr);
            EXPECT_EQ(element.owner->element, slot);
            EXPECT_EQ(reinterpret_cast<uint8_t*>(element.owner->pixels),
                      cache.heap + element.offset);
        });
    }

    cache_t cache;
};

TEST_F(Cache, BlocksAreCutDownwardFromTheTopOfTheRover) {
    ASSERT_TRUE(InitCache(&cache, 1000));
    texcache_t a, b, c;
    EXPECT_EQ(Alloc(100, &a), cache.heap + 900);
    EXPECT_EQ(cache.rover->offset, 0);
    EXPECT_EQ(cache.rover->length, 900);
    EXPECT_EQ(Alloc(100, &b), cache.heap + 800);
    EXPECT_EQ(b.element, 2);

    // A block just made goes back to the rover, and the next of its size comes from the same place.
    DelTexEntry(&cache, &b);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_EQ(Alloc(100, &c), cache.heap + 800);
    ASSERT_NO_FATAL_FAILURE(ExpectIntact());
}

// The rover at the bottom evicts the top block, and the sweep begins again from there; higher up
// it evicts the block below it and takes in its bytes.
TEST_F(Cache, ARoverTooSmallEvictsTheNextBlockOfTheSweep) {
    ASSERT_TRUE(InitCache(&cache, 1000));
    texcache_t a, b, c, d;
    Alloc(400, &a); // 600..1000
    Alloc(500, &b); // 100..600, and the rover at 0 keeps 100
    Alloc(100, &c); // as large as the rover: a goes, and c takes the top of its bytes
    EXPECT_EQ(a.pixels, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(c.pixels), cache.heap + 900);
    EXPECT_EQ(cache.rover->offset, 600);
    ASSERT_NO_FATAL_FAILURE(ExpectIntact());

    // As large as the rover again: b below it goes, and the free block at the bottom joins them.
    Alloc(300, &d);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d.pixels), cache.heap + 600);
    EXPECT_EQ(cache.rover->offset, 0);
    EXPECT_EQ(cache.rover->length, 600);
    EXPECT_EQ(cache.count, 3);
    ASSERT_NO_FATAL_FAILURE(ExpectIntact());
}

// A request that nothing can make room for fails, and leaves the cache as it was.
TEST_F(Cache, WhatCannotFitIsReportedAndRefused) {
    ASSERT_TRUE(InitCache(&cache, 1000));
    texcache_t a, b;
    EXPECT_EQ(CacheAlloc(&cache, 1000, &a), nullptr);
    EXPECT_THAT(TakeReports(), ElementsAre(Report("Block freed twice! (or cache full)")));
    EXPECT_EQ(CacheAlloc(&cache, 0, &a), nullptr);
    EXPECT_THAT(TakeReports(),
                ElementsAre(Report("len = 0!"), Report("InsertBlock returned a dead pointer!")));
    ASSERT_NO_FATAL_FAILURE(ExpectIntact());
    EXPECT_NE(Alloc(999, &b), nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectIntact());
}

// A full table makes room as a full heap does: the oldest blocks along the sweep give way. Then
// the table holds as many blocks as it has elements, but for the free block at offset 0 and the
// rover.
TEST_F(Cache, AFullTableEvictsTheOldestBlocks) {
    ASSERT_TRUE(InitCache(&cache, 1'000'000));
    std::vector<texcache_t> entries(kCacheElements + 10);
    for (texcache_t& entry : entries)
        ASSERT_NE(Alloc(8, &entry), nullptr) << &entry - entries.data();
    EXPECT_EQ(cache.count, kCacheElements);
    const size_t kept = kCacheElements - 2;
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].pixels != nullptr, i >= entries.size() - kept) << i;
    ASSERT_NO_FATAL_FAILURE(ExpectIntact());
}

// Surfaces of random sizes come and go, some freed at once as the builder may do, until the sweep
// has gone round the heap many times.
TEST_F(Cache, ALongWalkKeepsTheRingWhole) {
    ASSERT_TRUE(InitCache(&cache, 20'000));
    std::mt19937 random(29);
    std::deque<texcache_t> entries(4000);
    int evictions = 0;
    for (texcache_t& entry : entries) {
        const int length = std::uniform_int_distribution(1, 3000)(random);
        const int before = cache.count;
        ASSERT_NE(Alloc(length, &entry), nullptr);
        evictions += before + 1 > cache.count;
        if (random() % 4 == 0) DelTexEntry(&cache, &entry);
        ASSERT_NO_FATAL_FAILURE(ExpectIntact());
    }
    EXPECT_GT(evictions, 1000);
}

TEST_F(Cache, ThePermanentArenaNeverFillsToItsLastByte) {
    ASSERT_TRUE(InitPmem(100'000));
    EXPECT_EQ(PmemAlloc(99'999), pmem.base);
    EXPECT_EQ(PmemAlloc(1), nullptr);
    EXPECT_THAT(TakeReports(), ElementsAre(Report("Out of pmem! (1 bytes needed)")));
    FreePmem();
    FreePmem();
}

} // namespace
