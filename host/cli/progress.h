// The progress line of the long jobs: on standard error when it is a terminal, one line
// rewritten in place while the job runs and cleared when it ends; nothing when standard
// error is not a terminal or with --quiet. A line appears only once the job has run for a
// moment, so short jobs print nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kvo_cli {

// --quiet: no progress lines.
void set_quiet(bool quiet);
// True when progress lines are shown (standard error a terminal, not --quiet).
bool progress_shown();
// Clears the progress line on the terminal, so that a message starts at the line's start.
void progress_clear_line();

// Sizes above which a job counts as long.
constexpr long kLongJobTables = 1000;
constexpr long long kLongModelFileBytes = 10LL * 1024 * 1024;

class Progress {
 public:
  // what: the job ("writing the DDL of 5000 tables"); unit: what step() counts ("tables",
  // "statements"; none: the line shows only the time taken); total: the count expected,
  // 0 when not known. Nothing is shown unless long is true and progress_shown().
  Progress(std::string what, const char* unit = nullptr, long total = 0, bool long_job = true);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void step(long n = 1) { done_.fetch_add(n, std::memory_order_relaxed); }
  void set(long done) { done_.store(done, std::memory_order_relaxed); }
  // A count the line reads for itself while the job runs (null: none any more); read on
  // the line's own thread, so it may only load what it reads atomically.
  void watch(std::function<long()> count);
  // More objects expected, for a job that learns its total as it goes.
  void expect(long n = 1) { total_.fetch_add(n, std::memory_order_relaxed); }

 private:
  void run();

  std::string what_;
  const char* unit_;
  std::atomic<long> total_;
  std::atomic<long> done_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::function<long()> watched_;
  std::thread thread_;
};

// The progress of the job under way, or null; the library's callbacks step it.
Progress* current_progress();

}  // namespace kvo_cli
