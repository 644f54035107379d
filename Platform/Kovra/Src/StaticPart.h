#pragma once

namespace Kovra {

// Marks the static part open on this thread (if any) as failed.
void MarkStaticPartFailed();

} // namespace Kovra
