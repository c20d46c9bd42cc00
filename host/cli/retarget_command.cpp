// kelvo retarget: moves a model to another target through the target dialog, played as a
// user plays it (the target's button, its version, OK), with the conversion question
// answered Yes (the domains' box as --domains says) and the offer of the report answered
// No; prints the new target, the counts of converted and unconverted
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
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "model_reading.h"
#include "target_argument.h"

int run_retarget(int argc, char** argv);

namespace {

enum : int {
  kTargetTemplate = 169,
  kVersionCombo = 212,
  kQuestionTemplate = 1650,
  kQuestionDomains = 1652,
  kDatatypeProperty = 2,
  kPropModified = 46,
};
const char kDialogCaption[] = "Torvane Kelvo/KVX";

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

// The target dialog's question before a model kept for a repository moves off it is
// answered Yes, the report offer No; what else the library says goes to standard error.
int answer_box(HWND, LPCSTR text, LPCSTR caption, UINT style, void* context) {
  bool in_dialog = *static_cast<const bool*>(context);
  if (in_dialog && (style & 0xF) == MB_YESNO && caption && !std::strcmp(caption, kDialogCaption))
    return IDYES;
  if ((style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL) return IDNO;
  std::fprintf(stderr, "kelvo retarget: %s\n", text ? text : "");
  return 0;
}

struct Play {
  DbmsId dbms;
  const char* version_text;  // null: the version the dialog selects
  bool domains;
  bool asked = false;   // the conversion question came
  bool played = false;  // the target's button and version could be chosen
};

// The conversion question: Yes, with the domains' box as asked.
void answer_question(HWND dialog, int, void* context) {
  auto* play = static_cast<Play*>(context);
  play->asked = true;
  bool checked = IsDlgButtonChecked(dialog, kQuestionDomains) == BST_CHECKED;
  if (checked != play->domains) kvoAutoPress(dialog, kQuestionDomains);
  kvoAutoPress(dialog, IDYES);
}

// The target dialog: the target's button (DB2's for DB2/CS), the version's text, OK.
void answer_target_dialog(HWND dialog, int, void* context) {
  auto* play = static_cast<Play*>(context);
  int button = play->dbms == DBMS_DB2CS ? DBMS_DB2 : play->dbms;
  bool ok = kvoAutoPress(dialog, button);
  if (ok && play->version_text) {
    auto at = SendDlgItemMessage(dialog, kVersionCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(play->version_text));
    ok = at >= 0 && kvoAutoChooseComboItem(dialog, kVersionCombo, static_cast<int>(at));
  }
  play->played = ok;
  kvoAutoPress(dialog, ok ? IDOK : IDCANCEL);
}

// The text the target dialog lists for the version; null when the target offers a single
// version (the dialog then shows none) or none of that number. *listed tells them apart.
const char* version_text(DbmsId dbms, int32_t version, bool* listed) {
  *listed = true;
  int32_t v = 0;
  const char* text = nullptr;
  int count = 0;
  for (int i = 0; kvoDbmsVersionAt(dbms, i, &v, &text); ++i, ++count)
    if (v == version) return text;
  if (count <= 1 && version == dbms_default_version(dbms)) return nullptr;
  *listed = false;
  return nullptr;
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
  static bool in_target_dialog = false;
  kvoAutoOnMessageBox(&answer_box, &in_target_dialog);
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
  int32_t version = o.has_version ? o.version : dbms_default_version(o.dbms);
  bool listed = true;
  Play play{o.dbms, version_text(o.dbms, version, &listed), o.domains};
  if (!listed) {
    return usage("no such version of the target: ", std::to_string(version).c_str());
  }
  kvoAutoOnDialog(kQuestionTemplate, &answer_question, &play);
  kvoAutoOnDialog(kTargetTemplate, &answer_target_dialog, &play);
  in_target_dialog = true;
  int end = DBChoiceFunction(window, 0, 1, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  in_target_dialog = false;
  // The dialog marks the model changed; the job ends with the save asked for or none, so
  // the window closes without the save question.
  SetWindowProp(window, kPropModified, 0);
  kvoAutoOnDialog(kTargetTemplate, nullptr, nullptr);
  kvoAutoOnDialog(kQuestionTemplate, nullptr, nullptr);
  if (end != 1 || !play.played) {
    std::fprintf(stderr, "kelvo retarget: the target change was cancelled\n");
    return 1;
  }
  bool converted_now = play.asked;
  int32_t converted = 0, unconverted = 0;
  if (converted_now) DTMap_LastCounts(&converted, &unconverted);
  DbmsId now = KelvoGetDBMS(window);
  int32_t now_version = KelvoGetDBMSVersion(window);
  std::printf("target %s version %d\n", dbms_get_name(now, now_version),
              static_cast<int>(now_version));
  std::printf("converted %d\nunconverted %d\n", static_cast<int>(converted),
              static_cast<int>(unconverted));
  if (converted_now) {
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
