#pragma once

// Marks the automation layer's public functions and classes; the library builds with hidden visibility.
#define AUTOMATION_API __attribute__((visibility("default")))
