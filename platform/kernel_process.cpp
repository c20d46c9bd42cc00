// Starting programs. Every start is an argument vector handed to posix_spawn, never a
// shell command line, so nothing in an argument (blanks, quotes, "$", ";") is expanded
// or split again. WinExec splits its command line by the Windows rules first. Programs
// started without a handle are reaped when they end, so they leave no zombies.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kelvo/reset.h"
#include "platform/kernel_shared.h"

extern char** environ;

namespace {

constexpr size_t kMaxRecorded = 1000;
constexpr UINT kStarted = 33;

struct Process {
  pid_t pid;
  bool ended = false;
  DWORD exit_code = 0;
};

std::mutex g_mutex;
KvoProgramStartHandler g_handler = nullptr;
std::deque<std::vector<std::string>> g_started;     // a deque keeps handed-out texts in place
std::vector<pid_t> g_unwaited;                      // started without a handle
std::vector<std::unique_ptr<Process>> g_processes;  // handles given out

void reap_unwaited_locked() {
  for (auto it = g_unwaited.begin(); it != g_unwaited.end();) {
    int status;
    pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r == *it || (r < 0 && errno == ECHILD))
      it = g_unwaited.erase(it);
    else
      ++it;
  }
}

void reset_processes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = nullptr;
  g_started.clear();
  reap_unwaited_locked();
}
const KvoResetRegistrar kReset(&reset_processes);

bool executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool ends_with_exe(const std::string& s) {
  return s.size() > 4 && kernel::text_iequal(s.substr(s.size() - 4), ".exe");
}

// Finds the program to run: a path is mapped; a bare name is searched in PATH. A Windows
// program name "name.exe" also finds "name". Returns a WinExec code (kStarted when found).
UINT resolve_program(const std::string& given, std::string* path) {
  std::vector<std::string> names{given};
  if (ends_with_exe(given)) names.push_back(given.substr(0, given.size() - 4));
  bool has_folder = given.find('/') != std::string::npos || given.find('\\') != std::string::npos ||
                    (given.size() > 1 && given[1] == ':');
  if (has_folder) {
    UINT code = ERROR_FILE_NOT_FOUND;
    for (const std::string& n : names) {
      std::string p = kernel::map_path(n.c_str());
      struct stat st;
      if (::stat(p.c_str(), &st) != 0) {
        size_t slash = p.find_last_of('/');
        if (slash != std::string::npos && slash > 0 && ::stat(p.substr(0, slash).c_str(), &st) != 0)
          code = ERROR_PATH_NOT_FOUND;
        continue;
      }
      if (!S_ISREG(st.st_mode) || ::access(p.c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
      *path = p;
      return kStarted;
    }
    return code;
  }
  const char* env = std::getenv("PATH");
  std::string search = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& n : names) {
    size_t start = 0;
    while (start <= search.size()) {
      size_t end = search.find(':', start);
      if (end == std::string::npos) end = search.size();
      std::string dir = search.substr(start, end - start);
      if (dir.empty()) dir = ".";
      std::string candidate = dir + "/" + n;
      if (executable_file(candidate)) {
        *path = candidate;
        return kStarted;
      }
      start = end + 1;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

UINT spawn_code(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    default:
      return 0;
  }
}

// Splits the arguments after the program name by the Windows rules: blanks separate
// outside quotes; 2n backslashes before a quote give n and the quote opens or closes;
// 2n+1 give n and a literal quote; other backslashes are literal; "" inside quotes is a
// literal quote.
std::vector<std::string> split_arguments(const char* s) {
  std::vector<std::string> args;
  while (*s) {
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s) break;
    std::string arg;
    bool quoted = false;
    while (*s && (quoted || (*s != ' ' && *s != '\t'))) {
      if (*s == '\\') {
        size_t n = 0;
        while (s[n] == '\\') ++n;
        if (s[n] == '"') {
          arg.append(n / 2, '\\');
          s += n;
          if (n % 2) {
            arg += '"';
            ++s;
          }
          continue;
        }
        arg.append(n, '\\');
        s += n;
        continue;
      }
      if (*s == '"') {
        if (quoted && s[1] == '"') {
          arg += '"';
          s += 2;
          continue;
        }
        quoted = !quoted;
        ++s;
        continue;
      }
      arg += *s++;
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace

namespace kernel {

bool close_process(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_processes.begin(); it != g_processes.end(); ++it) {
    if (static_cast<HANDLE>(it->get()) != h) continue;
    if (!(*it)->ended) g_unwaited.push_back((*it)->pid);
    g_processes.erase(it);
    reap_unwaited_locked();
    return true;
  }
  return false;
}

}  // namespace kernel

UINT kvoStartProgram(const char* const* argv, UINT show, HANDLE* process) {
  if (process) *process = nullptr;
  if (!argv || !argv[0] || !argv[0][0]) return ERROR_FILE_NOT_FOUND;
  KvoProgramStartHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_started.size() < kMaxRecorded) {
      std::vector<std::string> rec;
      for (const char* const* a = argv; *a; ++a) rec.emplace_back(*a);
      g_started.push_back(std::move(rec));
    }
    handler = g_handler;
    reap_unwaited_locked();
  }
  if (handler) return handler(argv, show);
  std::string path;
  UINT code = resolve_program(argv[0], &path);
  if (code != kStarted) return code;
  pid_t pid;
  int err =
      ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (err != 0) return spawn_code(err);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (process) {
    auto p = std::make_unique<Process>();
    p->pid = pid;
    *process = p.get();
    g_processes.push_back(std::move(p));
  } else {
    g_unwaited.push_back(pid);
  }
  return kStarted;
}

UINT WinExec(LPCSTR command_line, UINT show) {
  if (!command_line) return ERROR_FILE_NOT_FOUND;
  const char* s = command_line;
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return ERROR_FILE_NOT_FOUND;
  // The program name: quoted, or up to a blank. An unquoted name followed by more text
  // may itself hold blanks ("C:\Program Files\x.exe a"): each longer prefix is tried in
  // turn until one names a program.
  std::vector<std::pair<std::string, const char*>> candidates;
  if (*s == '"') {
    const char* close = std::strchr(s + 1, '"');
    const char* end = close ? close : s + std::strlen(s);
    candidates.emplace_back(std::string(s + 1, end), close ? close + 1 : end);
  } else {
    for (const char* p = s;; ++p) {
      if (*p == ' ' || *p == '\t' || !*p) {
        if (p > s) candidates.emplace_back(std::string(s, p), p);
        if (!*p) break;
      }
    }
  }
  size_t chosen = 0;
  std::string ignored;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (resolve_program(candidates[i].first, &ignored) == kStarted) {
      chosen = i;
      break;
    }
  }
  std::vector<std::string> args{candidates[chosen].first};
  for (std::string& a : split_arguments(candidates[chosen].second)) args.push_back(std::move(a));
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return kvoStartProgram(argv.data(), show, nullptr);
}

BOOL kvoWaitProgram(HANDLE process, DWORD timeout_ms, DWORD* exit_code) {
  pid_t pid;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    Process* p = nullptr;
    for (auto& q : g_processes)
      if (static_cast<HANDLE>(q.get()) == process) p = q.get();
    if (!p) {
      kernel::set_error(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (p->ended) {
      if (exit_code) *exit_code = p->exit_code;
      return TRUE;
    }
    pid = p->pid;
  }
  int status = 0;
  pid_t r;
  if (timeout_ms == INFINITE) {
    do r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
  } else {
    timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      r = ::waitpid(pid, &status, WNOHANG);
      if (r != 0) break;
      timespec now;
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      long long elapsed =
          (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (elapsed >= timeout_ms) return FALSE;
      timespec nap{0, 2000000};
      ::nanosleep(&nap, nullptr);
    }
  }
  if (r != pid) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD code = WIFEXITED(status)
                   ? static_cast<DWORD>(WEXITSTATUS(status))
                   : 128u + static_cast<DWORD>(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& q : g_processes) {
    if (static_cast<HANDLE>(q.get()) == process) {
      q->ended = true;
      q->exit_code = code;
    }
  }
  if (exit_code) *exit_code = code;
  return TRUE;
}

void kvoSetProgramStartHandler(KvoProgramStartHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = handler;
}

int kvoStartedProgramCount(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_started.size());
}

LPCSTR kvoStartedProgramArg(int index, int arg) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (index < 0 || arg < 0 || static_cast<size_t>(index) >= g_started.size()) return nullptr;
  const auto& rec = g_started[static_cast<size_t>(index)];
  return static_cast<size_t>(arg) < rec.size() ? rec[static_cast<size_t>(arg)].c_str() : nullptr;
}
