#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace base {

// Scratch vectors lent out per thread. A user that is done gives its vector back, and the next user on the
// same thread gets that memory again instead of fresh pages from the system: repeated work of a similar
// size (one letter after another) then neither allocates nor faults pages in. A few vectors are kept, and
// none larger than kLargestKept bytes: a thread that once worked on a huge mesh does not hold on to it.
template <typename T> class ThreadScratch {
public:
    static constexpr size_t kKept = 4;
    static constexpr size_t kLargestKept = size_t(8) << 20;

    // An empty vector, with the capacity of one given back earlier when there is one.
    static std::vector<T> take()
    {
        std::vector<std::vector<T>>& kept = spare();
        if (kept.empty())
            return {};
        std::vector<T> lent = std::move(kept.back());
        kept.pop_back();
        lent.clear();
        return lent;
    }

    static void giveBack(std::vector<T>&& used)
    {
        std::vector<std::vector<T>>& kept = spare();
        if (kept.size() < kKept && used.capacity() > 0 && used.capacity() * sizeof(T) <= kLargestKept)
            kept.push_back(std::move(used));
    }

private:
    static std::vector<std::vector<T>>& spare()
    {
        thread_local std::vector<std::vector<T>> kept;
        return kept;
    }
};

} // namespace base
