/*
 * Provides random integers from a 64-bit Mersenne Twister, seeded from the random device or from a
 * given number.
 */
#include "RandomSource.h"

#include <array>

EngineRandomSource::EngineRandomSource()
{
    std::random_device device;
    std::array<std::random_device::result_type, 8> seed{};
    for (auto& word : seed)
        word = device();
    std::seed_seq sequence(seed.begin(), seed.end());
    m_engine.seed(sequence);
}

EngineRandomSource::EngineRandomSource(uint64_t seed) : m_engine(seed) {}

RandomSource& RandomSource::system()
{
    // Each thread has its own engine, so draws need no lock; do not hand the reference to another
    // thread.
    static thread_local EngineRandomSource source;
    return source;
}
