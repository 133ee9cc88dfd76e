#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "core/thread_pool.hpp"

using namespace lineatlas;

TEST(ThreadPool, OrderedMapEqualsSequential) {
  auto work = [](std::size_t i) { return static_cast<double>(i * i) / 3.0; };
  stop_thread_pool();
  auto seq = parallel_map<double>(1000, work);
  ASSERT_TRUE(start_thread_pool(4));
  EXPECT_EQ(thread_pool_size(), 4u);
  for (int rep = 0; rep < 20; ++rep) {
    auto par = parallel_map<double>(1000, work);
    ASSERT_EQ(par, seq);
  }
  stop_thread_pool();
}

TEST(ThreadPool, NestedMapsRunAndExceptionsPropagate) {
  start_thread_pool(3);
  auto outer = parallel_map<int>(8, [](std::size_t i) {
    auto inner = parallel_map<int>(5, [i](std::size_t j) { return static_cast<int>(i * 10 + j); });
    int s = 0;
    for (int v : inner) s += v;
    return s;
  });
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(outer[i], static_cast<int>(i * 50 + 10));
  EXPECT_THROW(parallel_map<int>(100, [](std::size_t i) -> int {
                 if (i == 57) throw std::runtime_error("boom");
                 return 1;
               }),
               std::runtime_error);
  // The pool still works after an exception.
  auto after = parallel_map<int>(10, [](std::size_t i) { return static_cast<int>(i); });
  EXPECT_EQ(after[9], 9);
  stop_thread_pool();
  EXPECT_EQ(thread_pool_size(), 1u);
}
