// Shared by the fuzz targets: a property check that stops the run with the
// failed condition in every build (NDEBUG included), so libFuzzer and the
// replay driver both see it as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define VK_FUZZ_CHECK(cond)                                                        \
  do {                                                                             \
    if (!(cond)) {                                                                 \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)
