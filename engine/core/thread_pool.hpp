// Data-parallel thread pool with an ordered parallel map.
//
// One pool per engine instance, started once by the host with a thread count. parallel_map
// runs f(i) for every i in [0, n) and stores each result in its own slot, so results are
// always in input order and the per-item work needs no locking. Without a started pool (or in
// a build without threads, or when called from inside a pool task) the map runs sequentially
// on the calling thread; the output is identical either way.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace lineatlas {

// True in a build that has the pool (native, or WebAssembly with pthreads).
bool is_parallel_available();

// Starts the shared pool with `threads` workers in total (the calling thread counts as one).
// A count of 0 means one per logical processor (4 when unknown). Calling it again resizes.
// Returns false when the build has no threads.
bool start_thread_pool(unsigned threads);

// Number of threads that take part in a parallel map (1 when the pool is not started).
unsigned thread_pool_size();

// Stops the pool's workers; maps run sequentially afterwards.
void stop_thread_pool();

namespace detail {
// Runs body(i) for i in [0, n), possibly on several threads; returns when all are done.
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);
}  // namespace detail

// Ordered parallel map: out[i] = f(i).
template <class R, class F>
std::vector<R> parallel_map(std::size_t n, F&& f) {
  std::vector<R> out(n);
  detail::parallel_for(n, [&](std::size_t i) { out[i] = f(i); });
  return out;
}

}  // namespace lineatlas
