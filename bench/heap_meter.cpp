/*
 * Counts heap use by replacing the global operator new and delete with malloc-backed functions
 * that add and subtract each block's usable size from one shared total. Each allocation also
 * raises a peak whenever the total passes it. HeapMeterRestart takes the current total as both the
 * baseline and the starting peak, and HeapMeterPeak reports the peak minus that baseline. So one
 * restart followed by one peak reading gives the most extra bytes held in between.
 */
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace tobrel::bench {

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> baseline{0};

void* Allocate(std::size_t asked) {
  // A zero-byte request still gets a real one-byte block, because operator new must return a
  // distinct non-null pointer.
  void* block = std::malloc(asked == 0 ? 1 : asked);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  // The usable size, not the asked size, is counted here and subtracted in Release, so every
  // allocate and release pair cancels exactly.
  const std::size_t size = malloc_usable_size(block);
  const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t highest = peak.load(std::memory_order_relaxed);
  // On failure compare_exchange_weak reloads highest, so the loop ends once the peak is at least
  // now, whether this thread or another set it.
  while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
  }
  return block;
}

void Release(void* block) noexcept {
  if (block != nullptr) {
    held.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
  }
}

}  // namespace

void HeapMeterRestart() {
  const std::size_t now = held.load(std::memory_order_relaxed);
  baseline.store(now, std::memory_order_relaxed);
  peak.store(now, std::memory_order_relaxed);
}

// Restart sets the peak equal to the baseline, and after that the peak only rises, so in a single
// thread this difference never goes below zero.
std::size_t HeapMeterPeak() {
  return peak.load(std::memory_order_relaxed) - baseline.load(std::memory_order_relaxed);
}

}  // namespace tobrel::bench

// The replaceable global allocation functions. The array, sized and nothrow forms are
// replaced too, so every block is counted by the same pair. Over-aligned forms keep their
// library versions: nothing measured here asks for them.

void* operator new(std::size_t size) {
  return tobrel::bench::Allocate(size);
}
void* operator new[](std::size_t size) {
  return tobrel::bench::Allocate(size);
}
// The nothrow forms share Allocate and turn its bad_alloc into nullptr, so their blocks are
// counted the same way.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tobrel::bench::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tobrel::bench::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept {
  tobrel::bench::Release(block);
}
void operator delete[](void* block) noexcept {
  tobrel::bench::Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  tobrel::bench::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  tobrel::bench::Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  tobrel::bench::Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  tobrel::bench::Release(block);
}
