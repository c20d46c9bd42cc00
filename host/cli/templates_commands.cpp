// kelvo macros and kelvo expand: thin drivers over the exported macro-name and expansion
// functions, on one diagram window of the headless host.
#include "templates_commands.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/templates.h"
#include "model_reading.h"
#include "target_argument.h"

namespace kvo_cli {

namespace {

enum : int { kMacroCount = 165 };

// Runs job on a diagram window targeting dbms (0: the window's default); 1 when the host
// cannot start.
template <typename Job>
int with_window(const char* command, DbmsId dbms, Job job) {
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo %s: %s\n", command, host.error().c_str());
    host.shutdown();
    return 1;
  }
  if (dbms) KelvoSetDBMS(window, dbms);
  int status = job(window, KelvoGetDBMS(window));
  if (!host.request_close(window)) status = 1;
  if (!host.shutdown()) status = 1;
  return status;
}

}  // namespace

int run_macros(int argc, char** argv) {
  DbmsId dbms = 0;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--target") && i + 1 < argc) {
      if (!parse_target(argv[++i], &dbms)) return kExitUsage;
    } else {
      return usage_error(std::string("bad argument: ") + argv[i]);
    }
  }
  return with_window("macros", dbms, [](HWND, DbmsId target) {
    int listed = 0;
    for (int id = 0; id < kMacroCount; ++id) {
      char name[256];
      if (kvoTmplMacroName(target, id, name, sizeof name) < 0) continue;
      // A macro that stands in for a part not built yet is listed as such.
      std::printf("%d\t%s%s\n", id, name, kvoTmplMacroIsBuilt(id) ? "" : "\tnot yet");
      ++listed;
    }
    if (listed == 0) {
      std::fprintf(stderr, "kelvo macros: DBMS %d has no macro table\n", target);
      return 1;
    }
    return 0;
  });
}

int run_expand(int argc, char** argv) {
  DbmsId dbms = 0;
  long long limit = 0;  // the library's default output limit
  const char* model = nullptr;
  const char* table = nullptr;
  const char* attribute = nullptr;
  const char* text = nullptr;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    bool has_value = i + 1 < argc;
    if (!std::strcmp(arg, "--target") && has_value) {
      if (!parse_target(argv[++i], &dbms)) return kExitUsage;
    } else if (!std::strcmp(arg, "--model") && has_value) {
      model = argv[++i];
    } else if (!std::strcmp(arg, "--table") && has_value) {
      table = argv[++i];
    } else if (!std::strcmp(arg, "--attribute") && has_value) {
      attribute = argv[++i];
    } else if (!std::strcmp(arg, "--limit") && has_value) {
      char* end = nullptr;
      limit = std::strtoll(argv[++i], &end, 10);
      if (!*argv[i] || *end || limit < 1) {
        return usage_error(std::string("bad output limit: ") + argv[i] + " (bytes, at least 1)");
      }
    } else if (!text && (std::strncmp(arg, "--", 2) != 0 || !arg[2])) {
      text = arg;
    } else {
      return usage_error(std::string("bad argument: ") + arg);
    }
  }
  if (!text) {
    return usage_error("no TEXT given");
  }
  if (attribute && !table) {
    return usage_error("--attribute needs --table");
  }
  if (table && !model) {
    return usage_error("--table needs --model");
  }
  // MODEL as for kelvo ddl: gen:N is the generated model of N tables, else a model file.
  long tables = 0;
  std::string model_path;
  if (model && std::strncmp(model, "gen:", 4) == 0) {
    char* end = nullptr;
    tables = std::strtol(model + 4, &end, 10);
    if (!model[4] || *end || tables < 1 || tables > 100000) {
      std::fprintf(stderr, "kelvo expand: bad generated model: %s (gen:1 to gen:100000)\n", model);
      return 2;
    }
  } else if (model) {
    if (!model_file_argument(model, &model_path)) return kExitFailed;
  }
  std::string code;
  if (!std::strcmp(text, "-"))
    code.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  else
    code = text;
  return with_window("expand", dbms, [&](HWND window, DbmsId target) {
    EntityRecord* entity = nullptr;
    AttributeRecord* att = nullptr;
    if (tables && !KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
      std::fprintf(stderr, "kelvo expand: the generated model could not be built\n");
      return 1;
    }
    if (!model_path.empty()) {
      if (!read_model_file(window, model_path, model)) return 1;
      // The file brings its own DBMS; an explicit target replaces it.
      if (dbms) KelvoSetDBMS(window, dbms);
      target = KelvoGetDBMS(window);
    }
    if (table) {
      entity = find_entity_by_id(window, 0, 5, table, nullptr);
      if (!entity) entity = find_entity_by_id(window, 0, 3, table, nullptr);
      if (!entity) {
        std::fprintf(stderr, "kelvo expand: no table %s in %s\n", table, model);
        return 2;
      }
    }
    if (attribute) {
      att = kvoFindEAByPhysName(entity, attribute);
      if (!att) {
        std::fprintf(stderr, "kelvo expand: no attribute %s in %s\n", attribute, table);
        return 2;
      }
    }
    kvoTmplSetOutputLimit(limit);
    kvoAutoOnMessageBox(&report_box, nullptr);
    hstring out = GetExpandedCode(target, code.c_str(), entity, att, nullptr, 0);
    kvoAutoOnMessageBox(nullptr, nullptr);
    // A stopped expansion has said why; nothing of it is printed.
    if (kvoTmplExpansionStopped()) return 1;
    if (out) std::fwrite(out, 1, std::strlen(out), stdout);
    kvoFreeExpandedCode(out);
    return 0;
  });
}

}  // namespace kvo_cli
