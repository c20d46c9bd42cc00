// kelvo triggers: a thin driver over the exported trigger family. It opens a model (or
// builds gen:N), targets a DBMS, adds the user templates of a template file and assigns
// them to their purposes, then prints the diagram's purposes with their templates and, per
// table, its table triggers and the referential-integrity triggers generation would write;
// optionally it saves the model.
#include "triggers_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/table_runtime.h"
#include "kelvo/triggers.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "model_reading.h"
#include "target_argument.h"

namespace kvo_cli {

namespace {

enum : int { kPropModified = 46 };

const char* const kShortNames[24] = {"PU:R",  "PU:C",  "PU:SN", "PU:SD", "PD:R",  "PD:C",
                                     "PD:SN", "PD:SD", "CI:R",  "CI:C",  "CI:SN", "CI:SD",
                                     "CU:R",  "CU:C",  "CU:SN", "CU:SD", "CD:R",  "CD:C",
                                     "CD:SN", "CD:SD", "PI:R",  "PI:C",  "PI:SN", "PI:SD"};

// One section of a template file: its name, the purposes it serves and its code.
struct Section {
  std::string name;
  std::vector<int32_t> purposes;
  std::string code;
};

// The purpose a short name (PD:C) or a code names; 0 when none.
int32_t purpose_of(const std::string& word) {
  for (int i = 0; i < 24; ++i)
    if (word == kShortNames[i]) return 10000 + i;
  char* end = nullptr;
  long code = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || code < 10000 || code > 10033) return 0;
  return static_cast<int32_t>(code);
}

// Reads the sections headed "@@ NAME PURPOSE..."; false with the message printed.
bool read_sections(const char* path, std::vector<Section>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message(std::string("cannot read the template file ") + path);
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("@@", 0) == 0) {
      std::istringstream words(line.substr(2));
      Section section;
      words >> section.name;
      if (section.name.empty()) {
        usage_error(std::string(path) + ":" + std::to_string(number) +
                    ": a section names no template");
        return false;
      }
      for (std::string word; words >> word;) {
        int32_t purpose = purpose_of(word);
        if (!purpose) {
          usage_error(std::string(path) + ":" + std::to_string(number) + ": unknown purpose " +
                      word + " (short names such as PD:C, or codes 10000 to 10033)");
          return false;
        }
        section.purposes.push_back(purpose);
      }
      out->push_back(section);
    } else if (!out->empty()) {
      out->back().code += line + "\n";
    } else if (line.find_first_not_of(" \t") != std::string::npos) {
      usage_error(std::string(path) + ":" + std::to_string(number) +
                  ": text before the first section (sections start with @@ NAME PURPOSE...)");
      return false;
    }
  }
  for (Section& s : *out)
    while (!s.code.empty() && (s.code.back() == '\n' || s.code.back() == ' ')) s.code.pop_back();
  return true;
}

std::string event_words(intptr_t bits) {
  std::string words;
  for (auto [bit, word] : {std::pair<int, const char*>{4, "DELETE"}, {2, "INSERT"}, {1, "UPDATE"}})
    if (bits & bit) words += (words.empty() ? "" : ",") + std::string(word);
  return words.empty() ? "-" : words;
}

void print_indented(const char* text) {
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') {
      std::printf("  %s\n", line.c_str());
      line.clear();
    } else {
      line += *p;
    }
  }
  if (!line.empty()) std::printf("  %s\n", line.c_str());
}

// The purposes of the diagram: code to text.
std::map<int32_t, std::string> purpose_texts(HWND window) {
  std::map<int32_t, std::string> texts;
  int n = kvoTriggerPurposeCount(window);
  for (int i = 0; i < n; ++i) {
    const char* text = nullptr;
    int32_t code = 0;
    if (kvoTriggerPurposeAt(window, i, &text, &code, nullptr) && text) texts[code] = text;
  }
  return texts;
}

// Adds each section as a user template and assigns it; with only, every other purpose
// gets no template. 0, or the exit status of the failure.
int apply_sections(HWND window, const std::vector<Section>& sections, bool only) {
  std::map<int32_t, std::string> texts = purpose_texts(window);
  std::map<int32_t, bool> assigned;
  for (const Section& s : sections) {
    UdsRow tmpl = kvoUserTriggerTemplateAdd(window, s.name.c_str(), s.code.c_str(), 0);
    if (!tmpl) return failure("a template is already named " + s.name + " (nothing is saved)");
    for (int32_t purpose : s.purposes) {
      auto text = texts.find(purpose);
      if (text == texts.end() ||
          !kvoDiagramAttachTemplate(window, text->second.c_str(), tmpl, nullptr, 0))
        return usage_error("the diagram has no purpose " + std::to_string(purpose));
      assigned[purpose] = true;
    }
  }
  if (only)
    for (const auto& [code, text] : texts)
      if (!assigned.count(code))
        kvoDiagramAttachTemplate(window, text.c_str(), nullptr, nullptr, 0);
  return 0;
}

void print_triggers(HWND window, DbmsId dbms) {
  int n = kvoTriggerPurposeCount(window);
  for (int i = 0; i < n; ++i) {
    const char *text = nullptr, *name = nullptr;
    int32_t code = 0;
    if (!kvoTriggerPurposeAt(window, i, &text, &code, &name)) continue;
    std::printf("purpose %d %s: %s\n", code, text ? text : "", name ? name : "--  --  --");
  }
  int32_t count = 0;
  EntityRecord** tables = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  // By name, so that a model prints the same however its list was built or read.
  std::sort(tables, tables + count, [](EntityRecord* a, EntityRecord* b) {
    const char *x = EntGetName(a), *y = EntGetName(b);
    return std::strcmp(x ? x : "", y ? y : "") < 0;
  });
  for (int32_t i = 0; i < count; ++i) {
    const char* name = EntGetName(tables[i]);
    std::printf("table %s\n", name ? name : "");
    KvoRtTable* own = kvoRtCreate("Table Triggers");
    KvoRtTable* ri = kvoRtCreate("RI Triggers");
    kvoRtAddColumn(own, "Value Object", KVO_RT_OBJECT);
    for (const char* column : {"Name", "Code"}) kvoRtAddColumn(ri, column, KVO_RT_TEXT);
    kvoRtAddColumn(ri, "Type", KVO_RT_NUMBER);
    int rows = kvoGetTableTriggers(window, tables[i], own, ri, 1, dbms);
    for (int r = 0; r < rows; ++r) {
      auto row = reinterpret_cast<UdsRow>(kvoRtGetValue(own, r, 0));
      const char* trigger = row ? uds_GetText(0, row) : nullptr;
      std::printf("trigger %s %s\n", trigger ? trigger : "",
                  event_words(uds_GetInt(1, row)).c_str());
    }
    for (int r = 0; r < kvoRtRowCount(ri); ++r) {
      auto display = reinterpret_cast<const char*>(kvoRtGetValue(ri, r, 0));
      std::printf("ri %s %s\n", event_words(kvoRtGetValue(ri, r, 2)).c_str(),
                  display ? display : "");
      print_indented(reinterpret_cast<const char*>(kvoRtGetValue(ri, r, 1)));
    }
    kvoRtDelete(own);
    kvoRtDelete(ri);
  }
  kvoFreeMem(tables);
}

}  // namespace

int run_triggers(int argc, char** argv) {
  const char *model = nullptr, *target = nullptr, *version_text = nullptr;
  const char *templates = nullptr, *save = nullptr;
  bool only = false;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool value = arg == "--target" || arg == "--version" || arg == "--templates" || arg == "--save";
    if (value && i + 1 >= argc) return usage_error(arg + " needs a value");
    if (arg == "--target")
      target = argv[++i];
    else if (arg == "--version")
      version_text = argv[++i];
    else if (arg == "--templates")
      templates = argv[++i];
    else if (arg == "--save")
      save = argv[++i];
    else if (arg == "--only")
      only = true;
    else if (!model && arg.rfind("--", 0) != 0)
      model = argv[i];
    else
      return usage_error("unexpected argument: " + arg);
  }
  if (!model) return usage_error("name the model (a model file or gen:N)");
  if (!target) return usage_error("no --target given (kelvo targets lists them)");
  if (only && !templates) return usage_error("--only needs --templates");
  if (save && !*save) return usage_error("--save names no file (an empty argument)");
  DbmsId dbms = 0;
  if (!parse_target(target, &dbms)) return kExitUsage;
  long version = -1;
  if (version_text) {
    char* end = nullptr;
    version = std::strtol(version_text, &end, 10);
    if (!*version_text || *end || version < 0 || version > 99)
      return usage_error(std::string("bad version: ") + version_text + " (a number from 0 to 99)");
  }
  long tables = 0;
  if (!std::strncmp(model, "gen:", 4)) {
    char* end = nullptr;
    tables = std::strtol(model + 4, &end, 10);
    if (!model[4] || *end || tables < 1 || tables > 100000)
      return usage_error(std::string("bad generated model: ") + model + " (gen:1 to gen:100000)");
  }
  std::vector<Section> sections;
  if (templates && !read_sections(templates, &sections)) {
    // An unknown purpose or a malformed section is a usage fault; an unreadable file fails.
    std::ifstream probe(templates);
    return probe ? kExitUsage : kExitFailed;
  }
  std::string path;
  if (!tables && !model_file_argument(model, &path)) return kExitFailed;

  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    message(host.error());
    host.shutdown();
    return kExitFailed;
  }
  int status = kExitDone;
  KelvoSetDBMS(window, dbms);
  if (!path.empty()) {
    if (!read_model_file(window, path, model)) status = kExitFailed;
    KelvoSetDBMS(window, dbms);
  } else if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    status = failure("the generated model could not be built");
  }
  if (version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  if (!status) status = apply_sections(window, sections, only);
  if (!status) print_triggers(window, KelvoGetDBMS(window));
  std::string error;
  if (!status && save && !save_model_as(host, window, save, false, &error))
    status = failure("cannot save " + std::string(save) + ": " + error);
  SetWindowProp(window, kPropModified, 0);  // nothing is asked at the close
  if (!host.request_close(window)) status = status ? status : kExitFailed;
  if (!host.shutdown()) status = status ? status : kExitFailed;
  return status;
}

}  // namespace kvo_cli
