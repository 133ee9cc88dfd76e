// Engine-wide operations: the thread pool and the GlobePoint host class.
#include <emscripten/bind.h>

#include "core/thread_pool.hpp"

namespace lineatlas::api::wasm {

namespace {

struct GlobePointValue {
  double lat = 0.0;  // degrees
  double lng = 0.0;  // degrees
  GlobePointValue(double lat_deg, double lng_deg) : lat(lat_deg), lng(lng_deg) {}
};

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_core) {
  using namespace emscripten;
  function("is_parallel_available", &is_parallel_available);
  // The loader's init_thread_pool(threads) first loads the workers, then calls this.
  function("__lineatlas_start_thread_pool", &start_thread_pool);
  function("thread_pool_size", &thread_pool_size);
  class_<GlobePointValue>("GlobePoint")
      .constructor<double, double>()
      .property("lat", &GlobePointValue::lat)
      .property("lng", &GlobePointValue::lng);
}

}  // namespace lineatlas::api::wasm
