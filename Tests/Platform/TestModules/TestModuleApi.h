#pragma once

// Marks the counters a test module exports for the tests to read through dlsym.
#define TEST_MODULE_EXPORT __attribute__((visibility("default")))
