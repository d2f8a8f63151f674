#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property that every input must keep: a broken one stops the run, as a crash does, so that the
// fuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)

// The entry point of every target: libFuzzer calls it, and so does the plain driver of the
// ordinary build with each kept input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
