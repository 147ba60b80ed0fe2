/*
 * Tests the per-thread store of reusable vectors: take lends one, emptied, and giveBack returns it
 * for later takes on the same thread only, unless its capacity exceeds kLargestKept or the store
 * already holds kKept.
 */
#include "base/ThreadScratch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Scratch = base::ThreadScratch<int>;

TEST(ThreadScratch, LendsAGivenBackVectorAgainOnItsThreadOnly)
{
    std::vector<int> used = Scratch::take();
    used.assign(1000, 7);
    const int* memory = used.data();
    Scratch::giveBack(std::move(used));

    std::vector<int> elsewhere{1};
    // A fresh thread has its own empty store, so its take gets a vector with no capacity.
    std::thread([&elsewhere] { elsewhere = Scratch::take(); }).join();
    EXPECT_EQ(elsewhere.capacity(), 0u);

    std::vector<int> again = Scratch::take();
    EXPECT_TRUE(again.empty());
    EXPECT_GE(again.capacity(), 1000u);
    // The same data pointer shows the very buffer given back is lent again, emptied but with its
    // capacity.
    EXPECT_EQ(again.data(), memory);
    Scratch::giveBack(std::move(again));
}

TEST(ThreadScratch, KeepsNeitherHugeVectorsNorMoreThanAFew)
{
    std::vector<char> huge;
    huge.reserve(base::ThreadScratch<char>::kLargestKept + 1);
    base::ThreadScratch<char>::giveBack(std::move(huge));
    EXPECT_EQ(base::ThreadScratch<char>::take().capacity(), 0u);

    // kKept + 2 vectors are given back; taking until a vector comes back with no capacity counts
    // only kKept of them.
    for (size_t i = 0; i < Scratch::kKept + 2; ++i) {
        std::vector<int> small(8);
        Scratch::giveBack(std::move(small));
    }
    size_t lent = 0;
    while (Scratch::take().capacity() > 0)
        ++lent;
    EXPECT_EQ(lent, Scratch::kKept);
}

} // namespace
