#pragma once

// Marks the library's public functions and classes; the library builds with hidden visibility.
#define KOVRA_API __attribute__((visibility("default")))
