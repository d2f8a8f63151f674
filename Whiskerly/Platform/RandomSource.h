#pragma once

#include <cstdint>
#include <random>

// A uniform, unbiased source of integers.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A draw from lo to hi, both included.
    virtual int64_t uniform(int64_t lo, int64_t hi) = 0;

    static RandomSource& system();  // seeded from the operating system's entropy
};

class EngineRandomSource final : public RandomSource {
public:
    EngineRandomSource();                        // seeded from std::random_device
    explicit EngineRandomSource(uint64_t seed);  // reproducible, for tests
    int64_t uniform(int64_t lo, int64_t hi) override
    {
        return std::uniform_int_distribution<int64_t>(lo, hi)(m_engine);
    }

private:
    std::mt19937_64 m_engine;
};
