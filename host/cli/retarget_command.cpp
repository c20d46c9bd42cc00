// kelvo retarget: moves a model to another target as the target dialog does, with the
// conversion question answered Yes (the domains' box as --domains says) and the offer of the
// report answered No; prints the new target, the counts of converted and unconverted
// columns and one line per column whose datatype did not convert, then saves when asked.
// Exit 2 for a bad argument or an unknown table or column, 1 when the model cannot be read
// or saved.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "model_file_commands.h"
#include "model_reading.h"
#include "target_argument.h"

int run_retarget(int argc, char** argv);

namespace {

enum : int { kQuestionTemplate = 1650, kQuestionDomains = 1652, kDatatypeProperty = 2 };

int usage(const char* message, const char* argument) {
  return kvo_cli::usage_error(std::string(message) + (argument ? argument : ""));
}

struct SetType {
  std::string table;
  std::string column;
  std::string datatype;
};

struct Options {
  const char* model = nullptr;
  long tables = 0;
  const char* target = nullptr;
  DbmsId dbms = 0;
  bool has_version = false;
  int32_t version = 0;
  bool domains = false;
  std::vector<SetType> set_types;
  const char* save = nullptr;
};

int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    if (!std::strcmp(a, "--target") && has_value && !o->target) {
      o->target = argv[++i];
    } else if (!std::strcmp(a, "--version") && has_value && !o->has_version) {
      char* end = nullptr;
      const char* text = argv[++i];
      long v = std::strtol(text, &end, 10);
      if (!*text || *end || v < 0 || v > INT_MAX) return usage("bad version: ", text);
      o->has_version = true;
      o->version = static_cast<int32_t>(v);
    } else if (!std::strcmp(a, "--domains")) {
      o->domains = true;
    } else if (!std::strcmp(a, "--set-type") && has_value) {
      std::string pair = argv[++i];
      size_t dot = pair.find('.');
      size_t eq = pair.find('=');
      if (dot == std::string::npos || eq == std::string::npos || dot == 0 || eq < dot + 2 ||
          eq + 1 == pair.size())
        return usage("--set-type takes TABLE.COLUMN=TEXT: ", argv[i]);
      o->set_types.push_back(
          {pair.substr(0, dot), pair.substr(dot + 1, eq - dot - 1), pair.substr(eq + 1)});
    } else if (!std::strcmp(a, "--save") && has_value && !o->save) {
      o->save = argv[++i];
    } else if (a[0] == '-' && a[1]) {
      return usage("bad argument: ", a);
    } else if (!o->model) {
      o->model = a;
    } else {
      return usage("more than one model: ", a);
    }
  }
  if (!o->model) return usage("no model given", nullptr);
  if (!o->target) return usage("no target given (--target ID|NAME)", nullptr);
  if (!kvo_cli::parse_target(o->target, &o->dbms)) return 2;
  if (std::strncmp(o->model, "gen:", 4) == 0) {
    char* end = nullptr;
    o->tables = std::strtol(o->model + 4, &end, 10);
    if (!o->model[4] || *end || o->tables < 1 || o->tables > 100000)
      return usage("bad generated model (gen:1 to gen:100000): ", o->model);
  }
  return 0;
}

// The report offer is declined; what else the library says goes to standard error.
int answer_box(HWND, LPCSTR text, LPCSTR, UINT style, void*) {
  if ((style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL) return IDNO;
  std::fprintf(stderr, "kelvo retarget: %s\n", text ? text : "");
  return 0;
}

// The conversion question: Yes, with the domains' box as asked.
void answer_question(HWND dialog, int, void* context) {
  bool domains = *static_cast<const bool*>(context);
  bool checked = IsDlgButtonChecked(dialog, kQuestionDomains) == BST_CHECKED;
  if (checked != domains) kvoAutoPress(dialog, kQuestionDomains);
  kvoAutoPress(dialog, IDYES);
}

EntityRecord* find_table(HWND window, const char* name) {
  EntityRecord* entity = find_entity_by_id(window, 0, 5, name, nullptr);
  return entity ? entity : find_entity_by_id(window, 0, 3, name, nullptr);
}

const char* text_of(UdsRow row, int col) {
  const char* text = uds_GetText(col, row);
  return text ? text : "";
}

int run_job(kvo_host::Host& host, HWND window, Options& o) {
  if (o.tables) {
    if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(o.tables))) {
      std::fprintf(stderr, "kelvo retarget: the generated model could not be built\n");
      return 1;
    }
  } else {
    std::string path;
    if (!kvo_cli::model_file_argument(o.model, &path)) return 1;
    if (!kvo_cli::read_model_file(window, path, o.model)) return 1;
  }
  kvoAutoOnMessageBox(&answer_box, nullptr);
  for (const SetType& s : o.set_types) {
    EntityRecord* entity = find_table(window, s.table.c_str());
    if (!entity) return usage("no such table: ", s.table.c_str());
    AttributeRecord* att = kvoFindEAByPhysName(entity, s.column.c_str());
    if (!att) return usage("no such column: ", (s.table + "." + s.column).c_str());
    ColDom* own = kvoAttGetLocalDomain(att, entity);
    if (!own) {
      std::fprintf(stderr, "kelvo retarget: %s.%s cannot hold a datatype of its own\n",
                   s.table.c_str(), s.column.c_str());
      return 1;
    }
    ColDomSetStringValue(own, kvostr_copy(s.datatype.c_str()), kDatatypeProperty, nullptr, 1, 0);
  }
  DbmsId old_dbms = KelvoGetDBMS(window);
  int32_t old_version = KelvoGetDBMSVersion(window);
  int32_t version = o.has_version ? o.version : dbms_default_version(o.dbms);
  kvoAutoOnDialog(kQuestionTemplate, &answer_question, &o.domains);
  int answer = DBChoiceSetNewDBMS(window, 1, o.dbms, version, 0, old_dbms, old_version);
  kvoAutoOnDialog(kQuestionTemplate, nullptr, nullptr);
  if (answer == 2) {
    std::fprintf(stderr, "kelvo retarget: the target change was cancelled\n");
    return 1;
  }
  int32_t converted = 0, unconverted = 0;
  if (answer == 6) DTMap_LastCounts(&converted, &unconverted);
  DbmsId now = KelvoGetDBMS(window);
  int32_t now_version = KelvoGetDBMSVersion(window);
  std::printf("target %s version %d\n", dbms_get_name(now, now_version),
              static_cast<int>(now_version));
  std::printf("converted %d\nunconverted %d\n", static_cast<int>(converted),
              static_cast<int>(unconverted));
  if (answer == 6) {
    UdsTable* report = DTMap_UnmappedReportTable(window);
    for (int32_t i = 0, n = report ? kvoUdsGetNRows(report) : 0; i < n; ++i) {
      UdsRow row = kvoUdsRowByIndex(report, i);
      if (!row) continue;
      std::printf("unmapped %s %s %s\n", text_of(row, 0), text_of(row, 1), text_of(row, 2));
    }
    if (report) kvoUdsDelete(report);
  }
  if (o.save) {
    std::string error;
    if (!save_model_as(host, window, o.save, false, &error)) {
      std::fprintf(stderr, "kelvo retarget: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int run_retarget(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo retarget: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  int status = run_job(host, window, o);
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (!host.request_close(window)) status = status ? status : 1;
  if (!host.shutdown()) status = status ? status : 1;
  return status;
}
