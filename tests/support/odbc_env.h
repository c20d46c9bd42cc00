// Real databases for tests: a private unixODBC configuration (ODBCSYSINI in a temporary
// folder naming the SQLite and PostgreSQL drivers and the DSNs a suite adds), and a
// private PostgreSQL cluster started with initdb and pg_ctl as user postgres on 127.0.0.1
// and a free port above 50000, stopped and removed at the end. Programs are run with an
// argument vector, never through a shell. Header-only, so that any suite can include it.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace kvo_test {

// Runs a program (in folder when given); its exit status (-1 when it could not start).
// Standard output (and error) goes to *output when given, else is dropped; its peak
// resident memory in KB to *peak_kb when given.
inline int run_program(const std::vector<std::string>& args, std::string* output = nullptr,
                       const char* folder = nullptr, long* peak_kb = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The output goes to an unnamed file, not a pipe: a server the program leaves running
  // keeps its copy of the descriptor, and a pipe would then never reach its end.
  FILE* sink = std::tmpfile();
  if (!sink) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fileno(sink), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(sink), 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (rc == 0) wait4(pid, &status, 0, &usage);
  if (peak_kb) *peak_kb = usage.ru_maxrss;
  std::string text;
  std::rewind(sink);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) text.append(buffer, n);
  std::fclose(sink);
  if (rc != 0) return -1;
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const char* prefix = "kelvo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The installed shared object of an ODBC driver (searched in the library folders).
inline std::string find_odbc_driver(const char* file_name) {
  const char* roots[] = {"/usr/lib", "/usr/lib64", "/usr/local/lib"};
  for (const char* root : roots) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it.depth() > 2) it.disable_recursion_pending();
      if (it->path().filename() == file_name) return it->path().string();
    }
  }
  return std::string();
}

// The private driver-manager configuration: ODBCSYSINI and ODBCINI point into a temporary
// folder while the object lives; the previous values come back afterwards. The driver
// manager reads ODBCSYSINI once per process, so a program keeps one (shared_odbc).
class OdbcSandbox {
 public:
  OdbcSandbox() : dir_("kelvo-odbc") {
    save("ODBCSYSINI", &saved_sysini_);
    save("ODBCINI", &saved_ini_);
    std::ofstream inst(dir_.file("odbcinst.ini"));
    // The drivers stay loaded once loaded, so that what they keep is reported by name.
    inst << "[SQLite3]\nDescription=SQLite 3\nDontDLClose=1\nDriver="
         << find_odbc_driver("libsqlite3odbc.so")
         << "\n\n[PostgreSQL Unicode]\nDescription=PostgreSQL\nDontDLClose=1\nDriver="
         << find_odbc_driver("psqlodbcw.so") << "\n";
    inst.close();
    std::ofstream(dir_.file("odbc.ini")).close();
    std::ofstream(dir_.file("user.ini")).close();
    // The driver manager loads and unloads its installer library as it reads the
    // configuration; keeping it mapped lets the leak check name what that library keeps.
    static void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    (void)installer;
    setenv("ODBCSYSINI", dir_.path().c_str(), 1);
    setenv("ODBCINI", dir_.file("user.ini").c_str(), 1);
  }
  ~OdbcSandbox() {
    restore("ODBCSYSINI", saved_sysini_);
    restore("ODBCINI", saved_ini_);
  }
  OdbcSandbox(const OdbcSandbox&) = delete;
  OdbcSandbox& operator=(const OdbcSandbox&) = delete;

  // Adds a DSN once (later calls with the same name are ignored).
  void add_sqlite_dsn(const std::string& name, const std::string& database_file) {
    if (!added(name)) append("[" + name + "]\nDriver=SQLite3\nDatabase=" + database_file + "\n\n");
  }
  void add_postgres_dsn(const std::string& name, int port, const std::string& database,
                        const std::string& user) {
    if (!added(name))
      append("[" + name + "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
             std::to_string(port) + "\nDatabase=" + database + "\nUsername=" + user + "\n\n");
  }
  const TempDir& dir() const { return dir_; }

 private:
  bool added(const std::string& name) {
    for (const std::string& n : names_)
      if (n == name) return true;
    names_.push_back(name);
    return false;
  }
  void append(const std::string& text) {
    std::ofstream(dir_.file("odbc.ini"), std::ios::app) << text;
  }
  static void save(const char* name, std::unique_ptr<std::string>* slot) {
    if (const char* v = getenv(name)) *slot = std::make_unique<std::string>(v);
  }
  static void restore(const char* name, const std::unique_ptr<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  TempDir dir_;
  std::vector<std::string> names_;
  std::unique_ptr<std::string> saved_sysini_, saved_ini_;
};

// A private PostgreSQL cluster (trust authentication, UTF8). start() is false, with the
// reason in error(), when the server programs are missing or the cluster cannot start.
// The programs are looked up on PATH only, so that a PATH without them makes PostgreSQL
// unavailable (scripts/test adds the server's own folder to PATH).
class PostgresCluster {
 public:
  PostgresCluster() = default;
  ~PostgresCluster() { stop(); }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool start() {
    if (started_) return true;
    std::string initdb = program("initdb"), pg_ctl = program("pg_ctl");
    if (initdb.empty() || pg_ctl.empty()) return fail("initdb or pg_ctl not found on PATH");
    struct passwd* pw = getpwnam("postgres");
    if (!pw) return fail("no user postgres");
    dir_ = std::make_unique<TempDir>("kelvo-pg");
    if (dir_->path().empty() || chown(dir_->path().c_str(), pw->pw_uid, pw->pw_gid) != 0)
      return fail("cannot prepare the cluster folder");
    std::string data = dir_->file("data"), out;
    if (as_postgres(
            {initdb, "-D", data, "-A", "trust", "-E", "UTF8", "--locale=C", "-U", "postgres"},
            &out) != 0)
      return fail("initdb failed: " + out);
    pg_ctl_ = pg_ctl;
    // A port found free can be taken by another test program before the server binds it,
    // and many clusters starting at once can make one give up: a start that failed is tried
    // again on another port, and the last failure says what the server logged.
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt) {
      port_ = free_port();
      if (!port_) return fail("no free port above 50000");
      std::string options =
          "-p " + std::to_string(port_) + " -k " + dir_->path() + " -c listen_addresses=127.0.0.1";
      if (as_postgres(
              {pg_ctl, "start", "-w", "-D", data, "-l", dir_->file("server.log"), "-o", options},
              &out) == 0) {
        why.clear();
        break;
      }
      why = "pg_ctl start failed: " + out + server_log_tail();
      // A server still starting when the wait gave up is stopped before the next try.
      as_postgres({pg_ctl, "stop", "-m", "immediate", "-D", data}, nullptr);
    }
    if (!why.empty()) return fail(why);
    started_ = true;
    return true;
  }

  void stop() {
    if (started_) {
      as_postgres({pg_ctl_, "stop", "-m", "fast", "-D", dir_->file("data")}, nullptr);
      started_ = false;
    }
    dir_.reset();
  }

  // Runs SQL with psql on a database of the cluster; the exit status, the unaligned
  // output in *output.
  int psql(const std::string& database, const std::string& sql, std::string* output = nullptr) {
    return run_program({"psql", "-X", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U",
                        "postgres", "-d", database, "-v", "ON_ERROR_STOP=1", "-At", "-c", sql},
                       output);
  }
  bool create_database(const std::string& name) {
    return psql("postgres", "CREATE DATABASE \"" + name + "\"") == 0;
  }

  int port() const { return port_; }
  bool started() const { return started_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }
  std::string server_log_tail() const {
    std::ifstream log(dir_->file("server.log"));
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.size() > 2000) text.erase(0, text.size() - 2000);
    return text.empty() ? std::string() : "\nserver log:\n" + text;
  }
  static std::string program(const char* name) {
    std::vector<std::string> dirs;
    if (const char* path = getenv("PATH")) {
      std::string p = path;
      size_t start = 0;
      while (start <= p.size()) {
        size_t end = p.find(':', start);
        dirs.push_back(p.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    for (const std::string& d : dirs) {
      std::string candidate = d + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
  }
  static int as_postgres(std::vector<std::string> args, std::string* output) {
    if (geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    return run_program(args, output);
  }
  static int free_port() {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 200; ++attempt) {
      int port = 50001 + static_cast<int>(random() % 15000);
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(fd);
      if (free) return port;
    }
    return 0;
  }

  std::unique_ptr<TempDir> dir_;
  std::string pg_ctl_;
  std::string error_;
  int port_ = 0;
  bool started_ = false;
};

// The configuration of the test program, made on first use; the DSNs that suites add stay
// for the program's life.
inline OdbcSandbox& shared_odbc() {
  static OdbcSandbox sandbox;
  return sandbox;
}

// One cluster per test program, started on first use and stopped when the program ends.
inline PostgresCluster& shared_postgres() {
  static PostgresCluster cluster;
  static bool tried = false;
  if (!tried) {
    tried = true;
    cluster.start();
  }
  return cluster;
}

}  // namespace kvo_test
