// kelvo procedures: a thin driver over the exported procedure and script template
// functions. It opens a model (or builds gen:N), targets a DBMS, adds the templates of a
// template file (schema templates attach to the schema in file order, table templates
// where --attach names them), then prints every template, every attachment and, per
// attached procedure, what its expansion creates; optionally it saves the model.
#include "procedures_command.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/procedures.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "model_reading.h"
#include "target_argument.h"

namespace kvo_cli {

namespace {

enum : int { kPropModified = 46, kViewKind = 17 };

// One section of a template file.
struct Section {
  bool procedure = true;
  bool schema = true;
  std::string name;
  // Bit 1 is set by the word auto and bit 2 by pre, which only scripts may use; "auto pre" gives
  // 3. apply passes the bits on when it adds the template.
  int32_t flags = 0;
  std::string code;
};

// Reads the sections headed "@@ procedure|script schema|table NAME [auto] [pre]"; false
// with the message printed (a usage fault) or, for an unreadable file, *unreadable set.
bool read_sections(const char* path, std::vector<Section>* out, bool* unreadable) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message(std::string("cannot read the template file ") + path);
    *unreadable = true;
    return false;
  }
  std::string line;
  int number = 0;
  // Returns false each time, so a fault can be reported and returned in one statement. It uses the
  // current line number, so number must be raised before any check.
  auto bad = [&](const std::string& text) {
    usage_error(std::string(path) + ":" + std::to_string(number) + ": " + text);
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // The file is read in binary, so the carriage return of a CRLF line is dropped here; otherwise
    // it would end up in the template's code.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Any line that starts with @@ is taken as a heading, so a line of template code cannot start
    // that way.
    if (line.rfind("@@", 0) == 0) {
      std::istringstream words(line.substr(2));
      std::string kind, level;
      Section section;
      // Words missing from the heading leave their strings empty, and the checks below then refuse
      // them. A name is a single word, because spaces separate the fields.
      words >> kind >> level >> section.name;
      if (kind != "procedure" && kind != "script")
        return bad("a section starts with '@@ procedure' or '@@ script'");
      if (level != "schema" && level != "table")
        return bad("a section's level is 'schema' or 'table'");
      if (section.name.empty()) return bad("a section names no template");
      section.procedure = kind == "procedure";
      section.schema = level == "schema";
      for (std::string word; words >> word;) {
        if (word == "auto")
          section.flags |= 1;
        else if (word == "pre" && !section.procedure)
          section.flags |= 2;
        else
          return bad("unknown word " + word + " (auto, and pre for scripts)");
      }
      out->push_back(section);
    } else if (!out->empty()) {
      // Every other line, blank ones included, belongs to the latest section. Before the first
      // heading only blank lines are accepted.
      out->back().code += line + "\n";
    } else if (line.find_first_not_of(" \t") != std::string::npos) {
      return bad("text before the first section (sections start with @@)");
    }
  }
  // Line ends and spaces at the end of the code are cut, so blank lines between sections do not
  // become part of a template. A section without code ends up with an empty text.
  for (Section& s : *out)
    while (!s.code.empty() && (s.code.back() == '\n' || s.code.back() == ' ')) s.code.pop_back();
  return true;
}

// One request to attach the table template name to table, where "*" stands for every table in the
// list.
struct Attach {
  std::string table, name;
};

std::vector<EntityRecord*> tables_by_name(HWND window) {
  int32_t count = 0;
  EntityRecord** array = kvoGetEntityList(window, &count, 0, 1, 0, 1, 0, 0);
  std::vector<EntityRecord*> tables(array, array + count);
  // Only the array is freed, after its pointers have been copied; the records themselves are used
  // by the callers.
  kvoFreeMem(array);
  // By name, so that a model prints the same however its list was built or read.
  std::sort(tables.begin(), tables.end(), [](EntityRecord* a, EntityRecord* b) {
    // A record without a name sorts as an empty string, since strcmp must not be given null.
    const char *x = EntGetName(a), *y = EntGetName(b);
    return std::strcmp(x ? x : "", y ? y : "") < 0;
  });
  return tables;
}

const char* text_or_empty(const char* text) { return text ? text : ""; }

// Returns the first row whose column 0 equals name, or null. A missing list counts as empty, and
// slots without a row are skipped, so the row count is a bound for the index and not the number of
// templates.
UdsRow find_template(UdsTable* list, const std::string& name) {
  int32_t slots = list ? kvoUdsGetNRows(list) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = kvoUdsRowByIndex(list, i);
    if (row && name == text_or_empty(uds_GetText(0, row))) return row;
  }
  return nullptr;
}

// 0, or the exit status of the failure.
int apply(HWND window, const std::vector<Section>& sections, std::vector<Attach> attaches) {
  std::vector<Attach> autos;
  for (const Section& s : sections) {
    // The second argument selects the level, 0 for schema and 1 for table, so each kind and level
    // has its own list.
    UdsTable* list = s.procedure ? SPTmplsGet(window, s.schema ? 0 : 1, nullptr)
                                 : TPPGet(window, s.schema ? 0 : 1, nullptr);
    // Each section is added before the next is checked, so this finds repeats within the file as
    // well as names the model already has. A procedure and a script may share a name, as they are
    // in different lists.
    if (find_template(list, s.name))
      return failure("a template is already named " + s.name + " (nothing is saved)");
    UdsRow tmpl = s.procedure ? SPTmplsAdd(list, s.name.c_str(), s.code.c_str(), s.flags)
                              : TPPAdd(list, s.name.c_str(), s.code.c_str(), s.flags);
    if (!tmpl) return failure("the template " + s.name + " could not be added");
    if (!s.schema) {
      // A template every new table receives goes to the tables already there as well.
      if (s.flags & 1) autos.push_back(Attach{"*", s.name});
      // Table templates are not attached here; that waits until all sections have been added.
      continue;
    }
    if (s.procedure)
      kvoSetSchemaStoredProcAttached(window, 1, tmpl);
    else
      kvoSetSchemaPrePostAttached(window, 1, tmpl);
  }
  // Automatic templates go first, so each table gets them before those named by --attach.
  attaches.insert(attaches.begin(), autos.begin(), autos.end());
  std::vector<EntityRecord*> tables = tables_by_name(window);
  for (const Attach& a : attaches) {
    // Looked up by name in the model, so --attach can also name a template the model already had.
    // If a procedure and a script share the name, both are attached.
    UdsRow procedure = find_template(SPTmplsGet(window, 1, nullptr), a.name);
    UdsRow script = find_template(TPPGet(window, 1, nullptr), a.name);
    if (!procedure && !script) return usage_error("no table template is named " + a.name);
    bool found = false;
    for (EntityRecord* e : tables) {
      if (a.table != "*" && a.table != text_or_empty(EntGetName(e))) continue;
      // Set before the duplicate tests, so a table that already has the template still counts as
      // found.
      found = true;
      // Each template once per table, however often it is named.
      if (procedure && !sptmplIsRowInInstance(procedure, SPTmplAttGetFromEntity(e, nullptr)))
        kvoSetTableStoredProcAttached(window, e, 1, procedure);
      if (script && !tppIsTmpltInAtt(script, TPPAttGetFromEntity(e, nullptr)))
        kvoSetTablePrePostAttached(window, e, 1, script);
    }
    if (!found) return usage_error("the model has no table " + a.table);
  }
  return 0;
}

void print_list(UdsTable* list, const char* kind, const char* level) {
  int32_t slots = list ? kvoUdsGetNRows(list) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = kvoUdsRowByIndex(list, i);
    if (!row) continue;
    std::printf("template %s %s %s flags %ld id %ld\n", kind, level,
                text_or_empty(uds_GetText(0, row)), static_cast<long>(uds_GetInt(2, row)),
                static_cast<long>(uds_GetInt(3, row)));
  }
}

// Prints one object's attachments, procedures first. object is the label in the output; entity is
// null for the schema and is passed to the expansion.
void print_attachments(HWND window, const char* object, EntityRecord* entity, UdsTable* procs,
                       UdsTable* scripts) {
  for (UdsTable* atts : {procs, scripts}) {
    int32_t slots = atts ? kvoUdsGetNRows(atts) : 0;
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = kvoUdsRowByIndex(atts, i);
      // Column 0 of an attachment row holds the template's row pointer stored as a plain value,
      // hence the cast. The template's name is then read from column 0 of that row.
      auto tmpl = row ? reinterpret_cast<UdsRow>(uds_row_val(0, row)) : nullptr;
      if (!tmpl) continue;
      std::printf("attached %s %s\n", object, text_or_empty(uds_GetText(0, tmpl)));
      // Scripts are only listed; just procedures go on to the expansion below.
      if (atts != procs) continue;
      hstring text = sptmplGetTemplateExpansion(nullptr, tmpl, entity, 0);
      hstring keyword = nullptr;
      hstring name = SPTextGetProcName(text, KelvoGetDBMS(window), &keyword);
      // If no name is found in the expanded text, dashes take the place of both keyword and name,
      // which keeps the number of fields the same.
      std::printf("creates %s %s %s\n", object, name ? keyword : "-", name ? name : "-");
      // All three strings are released here for each attachment. keyword starts as null so that it
      // has a defined value even if the call does not set it.
      kvoFreeMem(name);
      kvoFreeMem(keyword);
      kvoFreeMem(text);
    }
  }
}

void print_all(HWND window) {
  print_list(SPTmplsGet(window, 0, nullptr), "procedure", "schema");
  print_list(SPTmplsGet(window, 1, nullptr), "procedure", "table");
  print_list(TPPGet(window, 0, nullptr), "script", "schema");
  print_list(TPPGet(window, 1, nullptr), "script", "table");
  print_attachments(window, "schema", nullptr, SPTmplSchemaAttGet(window, nullptr),
                    TPPSchemaAttGet(window, nullptr));
  for (EntityRecord* e : tables_by_name(window)) {
    print_attachments(window, text_or_empty(EntGetName(e)), e, SPTmplAttGetFromEntity(e, nullptr),
                      TPPAttGetFromEntity(e, nullptr));
  }
}

}  // namespace

// Reads the arguments, target and template file before starting the host, so mistakes there are
// reported without opening a window. After that, status carries the first failure: later work is
// skipped while it is set, but the close and the shutdown still run.
int run_procedures(int argc, char** argv) {
  const char *model = nullptr, *target = nullptr, *templates = nullptr, *save = nullptr;
  std::vector<Attach> attaches;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool value = arg == "--target" || arg == "--templates" || arg == "--attach" || arg == "--save";
    // One check for all options that take a value, so each argv[++i] below stays inside the array.
    if (value && i + 1 >= argc) return usage_error(arg + " needs a value");
    if (arg == "--target") {
      target = argv[++i];
    } else if (arg == "--templates") {
      templates = argv[++i];
    } else if (arg == "--save") {
      save = argv[++i];
    } else if (arg == "--attach") {
      std::string pair = argv[++i];
      // The first '=' ends the table, so a template name may contain one: "T=A=B" attaches "A=B"
      // to table T.
      size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
        return usage_error("--attach takes TABLE=NAME (TABLE * for every table and view)");
      attaches.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
    } else if (!model && arg.rfind("--", 0) != 0) {
      model = argv[i];
    } else {
      return usage_error("unexpected argument: " + arg);
    }
  }
  if (!model) return usage_error("name the model (a model file or gen:N)");
  if (!target) return usage_error("no --target given (kelvo targets lists them)");
  if (save && !*save) return usage_error("--save names no file (an empty argument)");
  DbmsId dbms = 0;
  if (!parse_target(target, &dbms)) return kExitUsage;
  // Stays 0 for a model file; the test on it below decides whether a path must be found.
  long tables = 0;
  if (!std::strncmp(model, "gen:", 4)) {
    char* end = nullptr;
    tables = std::strtol(model + 4, &end, 10);
    if (!model[4] || *end || tables < 1 || tables > 100000)
      return usage_error(std::string("bad generated model: ") + model + " (gen:1 to gen:100000)");
  }
  std::vector<Section> sections;
  bool unreadable = false;
  if (templates && !read_sections(templates, &sections, &unreadable))
    return unreadable ? kExitFailed : kExitUsage;
  std::string path;
  if (!tables && !model_file_argument(model, &path)) return kExitFailed;

  kvo_host::Host host;
  // A failed start and a failed open both give a null window, so one branch handles them.
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    message(host.error());
    host.shutdown();
    return kExitFailed;
  }
  int status = kExitDone;
  KelvoSetDBMS(window, dbms);
  // path is filled only for a model file, so an empty path means a generated model.
  if (!path.empty()) {
    if (!read_model_file(window, path, model)) status = kExitFailed;
    // Set again after the read, so the --target choice applies whatever DBMS the read left in the
    // window.
    KelvoSetDBMS(window, dbms);
  } else if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    status = failure("the generated model could not be built");
  }
  // Runs only while status is zero, so a failed read or build is neither changed nor printed.
  if (!status) status = apply(window, sections, attaches);
  if (!status) print_all(window);
  std::string error;
  // Saving comes last and needs every earlier step to have succeeded, so a refused template or
  // attachment leaves the output file unwritten.
  if (!status && save && !save_model_as(host, window, save, false, &error))
    status = failure("cannot save " + std::string(save) + ": " + error);
  SetWindowProp(window, kPropModified, 0);  // nothing is asked at the close
  // An earlier failure keeps its exit status; the close or shutdown sets one only if all went well
  // before.
  if (!host.request_close(window)) status = status ? status : kExitFailed;
  if (!host.shutdown()) status = status ? status : kExitFailed;
  return status;
}

}  // namespace kvo_cli
