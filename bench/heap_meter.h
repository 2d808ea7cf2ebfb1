#pragma once

#include <cstddef>

namespace tobrel::bench {

/// Counts the bytes held through global operator new in this process, so a benchmark can
/// report how much heap one operation needed at most. Linking heap_meter.cpp replaces the
/// global operator new and delete; each block is counted at its usable size.

/// Starts a new measurement: the peak is set back to what is held now.
void HeapMeterRestart();

/// The most bytes held at any moment since the last restart, less what was held then.
std::size_t HeapMeterPeak();

}  // namespace tobrel::bench
