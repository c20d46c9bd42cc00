// kelvo check: runs the model checks on a model file or a generated model and prints one
// line per finding (severity, rule, object kind, object, level, tab-separated), the rules
// in their order and each rule's findings in its check's order; then the counts on
// standard error. Exit 0 without an error finding, 1 with one or when the model cannot be
// read, 2 for bad arguments.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/checks.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/output_file.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "model_job.h"
#include "target_argument.h"

// A static table of rules drives the command: each rule has a severity and one or more checks, and
// each check names a library function, the levels it runs at and the kind of object its rows hold.
// After the arguments are parsed and the model is loaded, run_rules walks that table, turns each
// row found into a line and counts it by severity. The lines are gathered in one string and
// written at the end to standard output or the --out file, so the findings never mix with the
// messages on standard error.
int run_check(int argc, char** argv);

namespace {

// The values index kSeverityText and Counts::n, so a new severity needs a place in both, in the
// same order.
enum Severity { kError, kWarning, kNote };
const char* const kSeverityText[] = {"error", "warning", "note"};

// What a check's rows hold.
enum class Rows { kRelationships, kEntities, kAttributes, kIndexes, kDomains };

// The levels are bits, so kBoth is 1 | 2 = 3 and a level is tested with a bitwise and.
enum : int { kLogical = 1, kPhysical = 2, kBoth = 3 };

// The rows member tells object_text how to cast the cells of the table that run returns. It must
// match what the function really returns, as nothing checks the cast.
struct Check {
  Rows rows;
  int levels;  // the levels the check runs at
  // The check at one level (logical non-zero) for the DBMS.
  UdsTable* (*run)(HWND window, int logical, DbmsId dbms);
};

// A rule has several checks when one finding name covers several kinds of object, as no-definition
// does for entities, relationships, attributes and domains.
struct Rule {
  const char* name;
  Severity severity;
  std::vector<Check> checks;
};

// This and the small functions after it give library calls with other parameters the one signature
// Check::run needs. Library functions that already have it stand in the table directly.
UdsTable* dup_tables(HWND w, int logical, DbmsId) {
  return GetEntitiesWithDuplicateNames(w, logical);
}
UdsTable* dup_fks(HWND w, int logical, DbmsId) {
  return DiagramGetDuplicateFKNameList(w, logical, 0, 0, 0);
}
UdsTable* no_atts(HWND w, int logical, DbmsId) { return GetEntitiesWithNoAttributes(w, logical); }
UdsTable* no_pk(HWND w, int logical, DbmsId) { return GetEntitiesWithNoPK(w, logical); }
// The library call takes no level, so the rule table runs this check at one level only; at both
// levels the same findings would be printed twice. The same goes for too_long and one_subtype.
UdsTable* too_many(HWND w, int, DbmsId dbms) {
  return DiagramGetIndexesWithTooManyCols(w, dbms, 1, 1, 1, 1);
}
UdsTable* too_long(HWND w, int, DbmsId dbms) {
  return DiagramGetIndexesThatExceedMaxLength(w, dbms, 1, 1, 1, 1);
}
UdsTable* conflicting(HWND w, int logical, DbmsId) {
  return GetAttsWithConflictingDefs(w, logical, 0);
}
UdsTable* one_subtype(HWND w, int, DbmsId) { return DiagramGetSupertypesWithOnlyOneSubtype(w); }
UdsTable* unused(HWND w, int logical, DbmsId) { return DiagramGetUnusedDomains(w, logical, 0); }
UdsTable* entity_defs(HWND w, int logical, DbmsId) {
  return DiagramGetEntitiesWithoutDefinition(w, logical, 0);
}

// The rules in their order: errors where the target's DDL fails or is wrong, warnings,
// notes.
const std::vector<Rule>& rules() {
  // The table is built on the first call and never changed, so the address of a rule stays valid.
  // find_rule hands out such addresses and run_rules compares them.
  static const std::vector<Rule> kRules = {
      {"duplicate-table-name", kError, {{Rows::kEntities, kPhysical, dup_tables}}},
      {"duplicate-fk-name", kError, {{Rows::kRelationships, kPhysical, dup_fks}}},
      {"duplicate-column-name",
       kError,
       {{Rows::kAttributes, kPhysical, DiagramGetAttsWithSameNameInEntity}}},
      {"table-without-columns", kError, {{Rows::kEntities, kPhysical, no_atts}}},
      {"pk-column-allows-null",
       kError,
       {{Rows::kAttributes, kBoth, DiagramGetPKColumnsThatAllowNULL}}},
      {"fk-count-mismatch",
       kError,
       {{Rows::kRelationships, kBoth, DiagramGetRelsWithDifferentNumberOfFKs}}},
      {"index-too-many-columns", kError, {{Rows::kIndexes, kPhysical, too_many}}},
      {"index-too-long", kError, {{Rows::kIndexes, kPhysical, too_long}}},
      {"duplicate-entity-name", kWarning, {{Rows::kEntities, kLogical, dup_tables}}},
      {"duplicate-attribute-name",
       kWarning,
       {{Rows::kAttributes, kLogical, DiagramGetAttsWithSameNameInEntity}}},
      {"entity-without-attributes", kWarning, {{Rows::kEntities, kLogical, no_atts}}},
      {"no-primary-key", kWarning, {{Rows::kEntities, kBoth, no_pk}}},
      {"fk-datatype-differs",
       kWarning,
       {{Rows::kAttributes, kBoth, GetMigratedColsWithDiffDataType}}},
      {"conflicting-definitions", kWarning, {{Rows::kAttributes, kBoth, conflicting}}},
      {"supertype-one-subtype", kWarning, {{Rows::kEntities, kLogical, one_subtype}}},
      {"unused-domain", kWarning, {{Rows::kDomains, kBoth, unused}}},
      {"no-definition",
       kNote,
       {{Rows::kEntities, kBoth, entity_defs},
        {Rows::kRelationships, kBoth, DiagramGetRelsWithoutDefinition},
        {Rows::kAttributes, kBoth, DiagramGetAttributesWithoutDefinition},
        {Rows::kDomains, kBoth, DiagramGetDomainsWithoutDefinitions}}},
      {"default-datatype", kNote, {{Rows::kAttributes, kBoth, GetColsWithDefaultDataType}}},
      {"builtin-domain",
       kNote,
       {{Rows::kAttributes, kBoth, DiagramGetAttsAttachedToBuiltinDomain}}},
  };
  return kRules;
}

std::string rule_names() {
  std::string names;
  for (const Rule& r : rules()) names += std::string(names.empty() ? "" : ", ") + r.name;
  return names;
}

// A library string taken over: freed with the library's allocator.
std::string take(char* text) {
  std::string s = text ? text : "";
  if (text) kvoFreeMem(text);
  return s;
}

// The two names differ in ownership: the logical one is copied and left alone, while the table
// name is a string the caller must free, which take does.
std::string entity_name(HWND window, EntityRecord* e, bool logical) {
  if (!e) return "";
  if (logical) {
    const char* name = EntGetName(e);
    return name ? name : "";
  }
  return take(kvoGetTableName(window, e));
}

// Cell 0 of a row holds the object itself. For attributes and indexes cell 1 holds the owning
// entity, which is needed for the part before the dot.
std::string object_text(HWND window, Rows rows, UdsRow row, bool logical, DbmsId dbms) {
  UdsValue object = row[0];
  switch (rows) {
    case Rows::kEntities:
      return entity_name(window, reinterpret_cast<EntityRecord*>(object), logical);
    case Rows::kRelationships: {
      auto* rel = reinterpret_cast<RelationshipRecord*>(object);
      std::string text = entity_name(window, kvoGetRelParent(rel), logical) + " -> " +
                         entity_name(window, kvoGetRelChild(rel), logical);
      // The foreign key's name follows the two entities only when there is one, so the text is
      // either "A -> B" or "A -> B NAME".
      std::string name = take(RelGetPhysNameCopy(rel, dbms, 0));
      return name.empty() ? text : text + " " + name;
    }
    case Rows::kAttributes: {
      auto* att = reinterpret_cast<AttributeRecord*>(object);
      auto* owner = reinterpret_cast<EntityRecord*>(row[1]);
      std::string name;
      if (logical) {
        // The library says through must_free whether the text is a copy. Only a copy is freed, and
        // only after it has been taken into name.
        int must_free = 0;
        auto* text = reinterpret_cast<char*>(kvoGetEAProperty(window, owner, att, 1, &must_free));
        name = text ? text : "";
        if (must_free && text) kvoFreeMem(text);
      } else {
        name = take(kvoAttGetFieldName(att, dbms, owner));
      }
      return entity_name(window, owner, logical) + "." + name;
    }
    case Rows::kIndexes: {
      auto* owner = reinterpret_cast<EntityRecord*>(row[1]);
      auto index = reinterpret_cast<UdsRow>(object);
      std::string name = take(IndexGetName(index, 1, owner, dbms, 0));
      // An index without a name of its own, where no index-name macro gives one, is
      // named by its kind code.
      if (name.empty() && index[0]) name = reinterpret_cast<const char*>(index[0]);
      // The table name is used whatever the level, since both index rules run at the physical
      // level only.
      return entity_name(window, owner, false) + "." + name;
    }
    case Rows::kDomains: {
      auto* set = reinterpret_cast<ColDom*>(object);
      if (logical) {
        // As with must_free above, is_copy decides whether the name is freed after it is copied.
        int is_copy = 0;
        char* name = ColDomGetStringValue(set, 33, nullptr, nullptr, nullptr, &is_copy);
        std::string text = name ? name : "";
        if (is_copy && name) kvoFreeMem(name);
        return text;
      }
      int is_copy = 0;
      char* name = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
      std::string text = name ? name : "";
      if (is_copy && name) kvoFreeMem(name);
      return text;
    }
  }
  return "";
}

const char* kind_text(Rows rows, bool logical) {
  switch (rows) {
    case Rows::kEntities:
      return logical ? "entity" : "table";
    case Rows::kRelationships:
      return "relationship";
    case Rows::kAttributes:
      return logical ? "attribute" : "column";
    case Rows::kIndexes:
      return "index";
    case Rows::kDomains:
      return "domain";
  }
  return "";
}

// A dbms of 0 means that no --target was given and the model's own is used. The rules point into
// the static table, and an empty list stands for all of them.
struct Options {
  std::string model;
  long tables = 0;
  int levels = kBoth;
  DbmsId dbms = 0;
  std::vector<const Rule*> rules;
  std::string out;
  bool has_out = false;
};

// The name must match exactly, letter case included. Null means that there is no such rule.
const Rule* find_rule(const std::string& name) {
  for (const Rule& r : rules())
    if (name == r.name) return &r;
  return nullptr;
}

// 0 when the arguments are good, else the exit status (the reason printed).
int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    // A missing value is refused here for all four options, so the branches below can read
    // argv[++i] without testing the range again.
    if ((arg == "--level" || arg == "--target" || arg == "--rule" || arg == "--out") && !has_value)
      return kvo_cli::usage_error(arg + " needs a value");
    if (arg == "--level") {
      std::string level = argv[++i];
      if (level == "logical")
        o->levels = kLogical;
      else if (level == "physical")
        o->levels = kPhysical;
      else if (level == "both")
        o->levels = kBoth;
      else
        return kvo_cli::usage_error("--level takes logical, physical or both: " + level);
    } else if (arg == "--target") {
      if (!kvo_cli::parse_target(argv[++i], &o->dbms)) return kvo_cli::kExitUsage;
    } else if (arg == "--rule") {
      const Rule* rule = find_rule(argv[++i]);
      if (!rule)
        return kvo_cli::usage_error(std::string("unknown rule: ") + argv[i] +
                                    " (rules: " + rule_names() + ")");
      // Each --rule adds to the list, while a repeated --level, --target or --out replaces the
      // earlier value.
      o->rules.push_back(rule);
    } else if (arg == "--out") {
      o->out = argv[++i];
      o->has_out = true;
      if (o->out.empty()) return kvo_cli::usage_error("--out needs a file name");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return kvo_cli::usage_error("unknown option " + arg);
    } else if (o->model.empty()) {
      o->model = arg;
    } else {
      return kvo_cli::usage_error("unexpected argument " + arg);
    }
  }
  if (o->model.empty()) return kvo_cli::usage_error("name the model to check");
  // This sets o->tables for a generated model. The result is passed on as parse's own, so anything
  // but 0 ends the command.
  return kvo_cli::generated_tables_argument(o->model.c_str(), &o->tables);
}

int print_box(HWND, LPCSTR text, LPCSTR, UINT, void*) {
  std::string line;
  // Carriage returns are dropped because on a terminal they would move the cursor back over the
  // line. A null text prints as an empty one.
  for (const char* p = text; p && *p; ++p)
    if (*p != '\r') line += *p;
  std::fprintf(stderr, "kelvo check: %s\n", line.c_str());
  return 0;
}

// Loads the model into the window; false with the reason printed.
bool load(HWND window, const Options& o) {
  // A number of tables other than 0 means a generated model, and then the name is never looked up
  // as a file.
  if (o.tables) {
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(o.tables)) == 1) return true;
    std::fprintf(stderr, "kelvo check: the generated model could not be built\n");
    return false;
  }
  struct stat info;
  char resolved[PATH_MAX];
  // Only a regular file is accepted. realpath gives the library an absolute path, while the
  // messages show the name as the user typed it.
  if (stat(o.model.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      !realpath(o.model.c_str(), resolved)) {
    std::fprintf(stderr, "kelvo check: no such file: %s\n", o.model.c_str());
    return false;
  }
  if (kvoOpenFile(window, resolved, 0, 1, 1)) return true;
  std::fprintf(stderr, "kelvo check: the model file %s could not be read\n", o.model.c_str());
  return false;
}

struct Counts {
  long n[3] = {0, 0, 0};
};

// Runs the rules and appends their finding lines to text.
void run_rules(HWND window, const Options& o, std::string* text, Counts* counts) {
  // The DBMS is read from the window and not from the options, because without --target it is the
  // one the model brought.
  DbmsId dbms = KelvoGetDBMS(window);
  std::vector<const Rule*> chosen = o.rules;
  if (chosen.empty())
    for (const Rule& r : rules()) chosen.push_back(&r);
  // The outer loop goes over the whole table and not over the chosen rules. The output therefore
  // keeps the table's order whatever the order of the --rule options, and a rule named twice runs
  // once.
  for (const Rule& rule : rules()) {
    bool asked = false;
    for (const Rule* c : chosen) asked = asked || c == &rule;
    if (!asked) continue;
    for (const Check& check : rule.checks) {
      for (int level : {kLogical, kPhysical}) {
        // Both the check and the user must want the level. With --level physical (2),
        // no-primary-key (3) skips logical because 2 & 1 is 0, and runs at physical because 3 & 2
        // and 2 & 2 are not 0. A physical-only rule asked for with --level logical runs at neither
        // level and prints nothing.
        if (!(check.levels & level) || !(o.levels & level)) continue;
        bool logical = level == kLogical;
        UdsTable* found = check.run(window, logical ? 1 : 0, dbms);
        // No table counts as no findings.
        if (!found) continue;
        int32_t n = kvoUdsGetNumRows(found);
        for (int32_t i = 0; i < n; ++i) {
          UdsRow row = kvoUdsNthRow(found, i);
          if (!row) continue;
          // Each row is counted just where its line is added, so the totals agree with the lines
          // written.
          ++counts->n[rule.severity];
          *text += std::string(kSeverityText[rule.severity]) + "\t" + rule.name + "\t" +
                   kind_text(check.rows, logical) + "\t" +
                   object_text(window, check.rows, row, logical, dbms) + "\t" +
                   (logical ? "logical" : "physical") + "\n";
        }
        // The table returned by a check is freed here. The lines hold copies of the names, so they
        // outlive it.
        kvoUdsDelete(found);
      }
    }
  }
}

// Writes the findings as every output file is written: whole, through a temporary file for
// a regular file, directly into a pipe or a device.
bool write_whole(const std::string& path, const std::string& text) {
  if (kvoWriteOutputFile(path.c_str(), text.data(), text.size())) return true;
  // errno may still be 0 after a failed write; EIO then stands in, so that the message does not
  // end in "Success".
  std::fprintf(stderr, "kelvo check: cannot write the output file %s: %s\n", path.c_str(),
               std::strerror(errno ? errno : EIO));
  return false;
}

}  // namespace

int run_check(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo check: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  kvoAutoOnMessageBox(&print_box, nullptr);
  int status = 0;
  // The target is set before loading too, so that a generated model is built with it already in
  // place.
  if (o.dbms) KelvoSetDBMS(window, o.dbms);
  if (!load(window, o)) status = 1;
  // A model file brings its own DBMS; the target named replaces it.
  if (!status && o.dbms) KelvoSetDBMS(window, o.dbms);
  if (!status) {
    std::string text;
    Counts counts;
    run_rules(window, o, &text, &counts);
    if (o.has_out) {
      // With --out the file is written even when there are no findings, and is then empty.
      if (!write_whole(o.out, text)) status = 1;
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    }
    // The counts come after the findings and also when the file could not be written.
    std::fprintf(stderr, "%ld errors, %ld warnings, %ld notes\n", counts.n[kError],
                 counts.n[kWarning], counts.n[kNote]);
    // Only errors change the status; a run with nothing but warnings and notes ends with 0.
    if (!status && counts.n[kError]) status = 1;
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  // The check changes nothing the user must keep: the window closes without asking.
  SetWindowProp(window, 46, 0);
  // A failed close or shutdown matters only when the status is still 0.
  if (!host.request_close(window) && !status) status = 1;
  if (!host.shutdown() && !status) status = 1;
  return status;
}
