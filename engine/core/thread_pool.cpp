#include "core/thread_pool.hpp"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#ifdef LINEATLAS_HAVE_THREADS
#include <condition_variable>
#include <thread>
#endif

namespace lineatlas {

#ifdef LINEATLAS_HAVE_THREADS
namespace {

thread_local bool t_inside_pool_task = false;

// One job at a time: the submitting thread publishes the job, wakes the workers, takes part
// itself, and waits until every worker has left the job.
class Pool {
 public:
  explicit Pool(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { worker_loop(); });
  }
  ~Pool() {
    {
      std::lock_guard lock(mu_);
      quit_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }
  unsigned size() const { return static_cast<unsigned>(threads_.size()) + 1; }

  void run(std::size_t n, const std::function<void(std::size_t)>& body) {
    std::lock_guard submit(submit_mu_);
    next_.store(0);
    error_ = nullptr;
    {
      std::lock_guard lock(mu_);
      body_ = &body;
      n_ = n;
      busy_ = threads_.size();
      ++generation_;
    }
    cv_.notify_all();
    work();
    std::unique_lock lock(mu_);
    done_cv_.wait(lock, [this] { return busy_ == 0; });
    body_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void work() {
    t_inside_pool_task = true;
    for (;;) {
      std::size_t i = next_.fetch_add(1);
      if (i >= n_) break;
      try {
        (*body_)(i);
      } catch (...) {
        std::lock_guard lock(err_mu_);
        if (!error_) error_ = std::current_exception();
      }
    }
    t_inside_pool_task = false;
  }
  void worker_loop() {
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
      }
      work();
      {
        std::lock_guard lock(mu_);
        if (--busy_ == 0) done_cv_.notify_one();
      }
    }
  }

  std::vector<std::thread> threads_;
  std::mutex submit_mu_, mu_, err_mu_;
  std::condition_variable cv_, done_cv_;
  const std::function<void(std::size_t)>* body_ = nullptr;
  std::size_t n_ = 0;
  std::size_t busy_ = 0;
  std::uint64_t generation_ = 0;
  bool quit_ = false;
  std::atomic<std::size_t> next_{0};
  std::exception_ptr error_;
};

std::mutex g_pool_mu;
std::shared_ptr<Pool> g_pool;

}  // namespace

bool is_parallel_available() { return true; }

bool start_thread_pool(unsigned threads) {
  if (threads == 0) {
    threads = std::thread::hardware_concurrency();
    if (threads == 0) threads = 4;
  }
  auto pool = threads > 1 ? std::make_shared<Pool>(threads - 1) : nullptr;
  std::lock_guard lock(g_pool_mu);
  g_pool = std::move(pool);
  return true;
}

unsigned thread_pool_size() {
  std::lock_guard lock(g_pool_mu);
  return g_pool ? g_pool->size() : 1;
}

void stop_thread_pool() {
  std::lock_guard lock(g_pool_mu);
  g_pool.reset();
}

namespace detail {
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
  std::shared_ptr<Pool> pool;
  if (!t_inside_pool_task && n > 1) {
    std::lock_guard lock(g_pool_mu);
    pool = g_pool;
  }
  if (!pool) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  pool->run(n, body);
}
}  // namespace detail

#else  // no threads in this build

bool is_parallel_available() { return false; }
bool start_thread_pool(unsigned) { return false; }
unsigned thread_pool_size() { return 1; }
void stop_thread_pool() {}
namespace detail {
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
  for (std::size_t i = 0; i < n; ++i) body(i);
}
}  // namespace detail

#endif

}  // namespace lineatlas
