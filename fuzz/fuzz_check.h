// What every fuzz target of the module asserts: a broken promise of a reader stops the run at once
// (libFuzzer then saves the input) instead of passing unnoticed.
#pragma once

#include <cstdio>
#include <cstdlib>

#define SPR_FUZZ_CHECK(condition)                                                                            \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
