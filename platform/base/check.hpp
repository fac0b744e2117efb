// Invariant checks that name the file, line and expression when they fail.
#pragma once
#include <cstdio>
#include <cstdlib>

// Prints the failed condition to stderr and aborts, whether or not NDEBUG is defined; expr is
// evaluated once, and the do/while makes the macro a single statement, fit for an unbraced if with
// an else.
#define KRX_CHECK(expr)                                                                       \
    do {                                                                                      \
        if (!(expr)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #expr); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
