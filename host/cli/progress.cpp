/*
 * Draws a one-line progress display on standard error from a thread that each shown Progress owns,
 * while the job itself only changes atomic counters. The constructor starts the thread, run()
 * redraws until the destructor sets stop_, and the destructor joins before it clears the line.
 * mutex_ guards stop_ and watched_ within one object; g_line_mutex guards the terminal line and
 * g_line_shown, which progress_clear_line() also uses from other threads.
 */
#include "progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "cli_output.h"

namespace kvo_cli {

namespace {

bool g_quiet = false;
std::mutex g_line_mutex;
bool g_line_shown = false;  // a progress line stands on the terminal
Progress* g_current = nullptr;

// The moment before the first line (KELVO_PROGRESS_DELAY milliseconds when set), and
// between two lines.
std::chrono::milliseconds first_line_delay() {
  // "100" gives 100 ms; unset, empty, "5x" or "-1" all give 500.
  const char* text = std::getenv("KELVO_PROGRESS_DELAY");
  char* end = nullptr;
  long ms = text ? std::strtol(text, &end, 10) : -1;
  return std::chrono::milliseconds(text && *text && !*end && ms >= 0 ? ms : 500);
}
constexpr auto kEveryLine = std::chrono::milliseconds(250);

}  // namespace

void set_quiet(bool quiet) { g_quiet = quiet; }

bool progress_shown() { return !g_quiet && isatty(STDERR_FILENO); }

void progress_clear_line() {
  std::lock_guard<std::mutex> lock(g_line_mutex);
  if (!g_line_shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  g_line_shown = false;
}

Progress* current_progress() { return g_current; }

Progress::Progress(std::string what, const char* unit, long total, bool long_job)
    : what_(std::move(what)), unit_(unit), total_(total) {
  // The outermost job stays current: a Progress made while another is current does not replace it.
  if (!g_current) g_current = this;
  if (long_job && progress_shown()) thread_ = std::thread([this] { run(); });
}

Progress::~Progress() {
  if (thread_.joinable()) {
    {
      // The lock must be released before join(), because run() needs mutex_ to wake up and see
      // stop_.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    progress_clear_line();
  }
  if (g_current == this) g_current = nullptr;
}

void Progress::watch(std::function<long()> count) {
  // run() holds the same mutex while it calls watched_, so once watch() returns the old function
  // is no longer running.
  std::lock_guard<std::mutex> lock(mutex_);
  watched_ = std::move(count);
}

void Progress::run() {
  auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  // True means the job ended within the delay, so nothing was drawn.
  if (wake_.wait_for(lock, first_line_delay(), [this] { return stop_; })) return;
  do {
    long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count());
    // The watched count replaces done_, overwriting what step() or set() stored.
    if (watched_) done_.store(watched_(), std::memory_order_relaxed);
    std::string line = "kelvo " + std::string(command() ? command() : "") + ": " + what_;
    if (unit_) {
      line += ": " + std::to_string(done_.load(std::memory_order_relaxed));
      long total = total_.load(std::memory_order_relaxed);
      if (total > 0) line += " of " + std::to_string(total);
      line += std::string(" ") + unit_;
    }
    line += " (" + std::to_string(seconds) + " s)";
    std::lock_guard<std::mutex> line_lock(g_line_mutex);
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    g_line_shown = true;
  } while (!wake_.wait_for(lock, kEveryLine, [this] { return stop_; }));
}

}  // namespace kvo_cli
