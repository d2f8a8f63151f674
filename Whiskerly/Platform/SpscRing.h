#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <vector>

// A fixed ring between one producer thread and one consumer thread. Neither side waits, locks or
// allocates, so a real-time thread can be either.
template <typename T>
class SpscRing {
public:
    explicit SpscRing(size_t capacityPowerOfTwo) : m_items(capacityPowerOfTwo), m_mask(capacityPowerOfTwo - 1)
    {
        assert(capacityPowerOfTwo > 0 && (capacityPowerOfTwo & m_mask) == 0);
    }

    size_t capacity() const { return m_items.size(); }

    // Producer: copies as many of `items` as there is room for; how many it took.
    size_t push(const T* items, size_t count)
    {
        const size_t head = m_head.load(std::memory_order_relaxed);
        const size_t tail = m_tail.load(std::memory_order_acquire);
        const size_t take = std::min(m_items.size() - (head - tail), count);
        for (size_t i = 0; i < take; ++i)
            m_items[(head + i) & m_mask] = items[i];
        m_head.store(head + take, std::memory_order_release);
        return take;
    }
    bool push(const T& item) { return push(&item, 1) == 1; }

    // Consumer: takes up to `max` of the oldest items.
    size_t pop(T* out, size_t max)
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t head = m_head.load(std::memory_order_acquire);
        const size_t take = std::min(head - tail, max);
        for (size_t i = 0; i < take; ++i)
            out[i] = m_items[(tail + i) & m_mask];
        m_tail.store(tail + take, std::memory_order_release);
        return take;
    }
    bool pop(T& out) { return pop(&out, 1) == 1; }

    // Consumer: the oldest item, left in place; null when there is none.
    const T* peek() const
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        return m_head.load(std::memory_order_acquire) == tail ? nullptr : &m_items[tail & m_mask];
    }
    void drop() { m_tail.store(m_tail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    std::vector<T> m_items;
    size_t m_mask;
    // Apart, so that the two threads do not share a cache line.
    alignas(64) std::atomic<size_t> m_head{0};
    alignas(64) std::atomic<size_t> m_tail{0};
};
