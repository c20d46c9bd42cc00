// kelvo warehouse: the dimensional side of a model: fixes or frees the role of tables
// (each role checked first), writes data rules and attaches them to tables, sets the
// tables' dimension types, prints every table's role with its rules and every rule, and
// saves.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/notes.h"
#include "kelvo/warehouse.h"
#include "kelvo/window_props.h"
#include "model_job.h"

// Collects each kind of option in its own list, then works on the model in two passes: one that
// only looks names up, and one that makes the changes. The changes run by kind, not in
// command-line order: roles, icons, rules, attachments, dimension types, lineage. Rules come
// before attachments because an attachment may name a rule written in the same run. The listing
// and the save come last, so a failure on the way returns before either.
int run_warehouse(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: kelvo warehouse (MODEL | gen:N) [--role TABLE=fact|dimension|outrigger|auto]... "
    "[--show-roles] [--rule NAME=TYPE:TEXT]... [--attach TABLE=RULE]... "
    "[--dimension-type TABLE=N]... [--lineage TABLE.COLUMN=SOURCE.TABLE.COLUMN]... [--save OUT]\n"
    "  --role TABLE=ROLE        fix the table's role (checked against its relationships) or, "
    "with auto,\n"
    "                           let its relationships decide\n"
    "  --show-roles             show the role icons in front of the table names\n"
    "  --rule NAME=TYPE:TEXT    write the data rule NAME of TYPE (refresh, append, backup, "
    "recovery,\n"
    "                           archive or purge)\n"
    "  --attach TABLE=RULE      make RULE the table's rule of its type\n"
    "  --dimension-type TABLE=N set the table's dimension type\n"
    "  --lineage TABLE.COLUMN=SOURCE.TABLE.COLUMN\n"
    "                           record a source of the column's data\n"
    "  --save OUT               save the model as OUT (a failed save keeps the old file)\n"
    "example: kelvo warehouse gen:3 --role T00001=outrigger --rule NIGHTLY=refresh:CALL\\ r() "
    "--attach T00002=NIGHTLY --save w.kv1\n";

// The position is the role's code: parse stores it, run_job picks the check by it, and the listing
// indexes this array with the computed role. Reordering the names would change what each option
// does.
const char* const kRoleNames[4] = {"fact", "dimension", "outrigger", "auto"};

int usage(const char* message, const char* argument) {
  std::fprintf(stderr, "kelvo warehouse: %s%s\n%s", message, argument ? argument : "", kUsage);
  return 2;
}

using Pair = std::pair<std::string, std::string>;

// The lists keep names, not records, since parsing ends before a model is open; run_job looks the
// names up in the window.
struct Options {
  const char* model = nullptr;
  long tables = 0;
  std::vector<std::pair<std::string, uint32_t>> roles;
  bool show_roles = false;
  struct Rule {
    std::string name, text;
    int32_t type;
  };
  std::vector<Rule> rules;
  std::vector<Pair> attaches;
  std::vector<std::pair<std::string, uint32_t>> dimension_types;
  std::vector<Pair> lineage;  // TABLE.COLUMN, SOURCE.TABLE.COLUMN
  const char* save = nullptr;
};

// NAME=VALUE with both sides non-empty.
bool split(const char* text, char sep, Pair* out) {
  std::string s = text;
  // The first separator splits, so the value may contain more of them: NIGHTLY=refresh:a=b gives
  // NIGHTLY and refresh:a=b. "A=" fails because its '=' at 1 is the last of 2 characters.
  size_t at = s.find(sep);
  if (at == std::string::npos || at == 0 || at + 1 == s.size()) return false;
  *out = {s.substr(0, at), s.substr(at + 1)};
  return true;
}

int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    Pair pair;
    if (!std::strcmp(a, "--role") && has_value) {
      if (!split(argv[++i], '=', &pair)) return usage("--role takes TABLE=ROLE: ", argv[i]);
      // 4 is one past the last index of kRoleNames and stands for "no match".
      uint32_t role = 4;
      for (uint32_t r = 0; r < 4; ++r)
        if (pair.second == kRoleNames[r]) role = r;
      if (role == 4) return usage("not a role (fact, dimension, outrigger, auto): ", argv[i]);
      o->roles.emplace_back(pair.first, role);
    } else if (!std::strcmp(a, "--show-roles")) {
      o->show_roles = true;
    } else if (!std::strcmp(a, "--rule") && has_value) {
      Pair kind;
      if (!split(argv[++i], '=', &pair)) return usage("--rule takes NAME=TYPE:TEXT: ", argv[i]);
      std::string rest = pair.second;
      size_t colon = rest.find(':');
      // The colon is optional: NIGHTLY=refresh is a refresh rule with empty text. Only the first
      // colon splits, so the text may hold others.
      std::string type = colon == std::string::npos ? rest : rest.substr(0, colon);
      int32_t code = DataRuleTypeFromName(type.c_str());
      if (!code)
        return usage("not a rule type (refresh, append, backup, recovery, archive, purge): ",
                     argv[i]);
      o->rules.push_back(
          {pair.first, colon == std::string::npos ? "" : rest.substr(colon + 1), code});
    } else if (!std::strcmp(a, "--attach") && has_value) {
      if (!split(argv[++i], '=', &pair)) return usage("--attach takes TABLE=RULE: ", argv[i]);
      o->attaches.push_back(pair);
    } else if (!std::strcmp(a, "--dimension-type") && has_value) {
      if (!split(argv[++i], '=', &pair)) return usage("--dimension-type takes TABLE=N: ", argv[i]);
      char* end = nullptr;
      // strtoul sets errno on overflow but does not clear it on success, so an old error would
      // otherwise be taken for a bad number.
      errno = 0;
      unsigned long n = std::strtoul(pair.second.c_str(), &end, 10);
      // *end catches trailing characters as well as text without digits, where end stays at the
      // start. A leading '-' is refused because strtoul would accept it and wrap the value. The
      // upper bound matters where unsigned long is wider than 32 bits; elsewhere errno reports the
      // overflow.
      if (*end || errno || pair.second[0] == '-' || n > 0xFFFFFFFFul)
        return usage("not a dimension type (0 to 4294967295): ", argv[i]);
      o->dimension_types.emplace_back(pair.first, static_cast<uint32_t>(n));
    } else if (!std::strcmp(a, "--lineage") && has_value) {
      // The source needs at least two dots: SRC.ORDERS.ID passes, ORDERS.ID does not. split runs
      // first, so both sides are known to be non-empty.
      if (!split(argv[++i], '=', &pair) || pair.first.find('.') == std::string::npos ||
          std::count(pair.second.begin(), pair.second.end(), '.') < 2)
        return usage("--lineage takes TABLE.COLUMN=SOURCE.TABLE.COLUMN: ", argv[i]);
      o->lineage.push_back(pair);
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
  o->tables = kvo_cli::generated_tables(o->model);
  if (o->tables < 0) return usage("bad generated model (gen:1 to gen:100000): ", o->model);
  return 0;
}

// The diagram's rule of that name (exact); null when none.
UdsRow find_rule(HWND window, const char* name) {
  // A null rule table counts as zero rows, so the search simply finds nothing.
  UdsTable* rules = DataRulesGet(window);
  for (int32_t i = 0, n = rules ? kvoUdsGetNRows(rules) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(rules, i);
    const char* own = DataRuleName(row);
    if (own && !std::strcmp(own, name)) return row;
  }
  return nullptr;
}

void print_warehouse(HWND window) {
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 1, 1);
  // By name, so that a model prints the same however its list was read.
  std::sort(entities, entities + count, [](const EntityRecord* a, const EntityRecord* b) {
    return std::strcmp(EntGetName(a), EntGetName(b)) < 0;
  });
  for (int32_t i = 0; i < count; ++i) {
    EntityRecord* e = entities[i];
    // The role is computed from the model as it now stands; the next word tells whether it is
    // automatic or was fixed.
    std::printf("table %s %s %s type %lu", EntGetName(e), kRoleNames[EntComputeVKSRole(e)],
                IsVKSAutomatic(e) ? "auto" : "explicit",
                static_cast<unsigned long>(TableGetVKSTableType(e)));
    // A table can show one rule for each of the six types; types without a named rule add nothing
    // to the line.
    for (int32_t type = 1; type <= 6; ++type) {
      const char* name = DataRuleName(TableGetDataRule(e, type));
      if (name) std::printf(" %s=%s", DataRuleTypeName(type), name);
    }
    std::printf("\n");
  }
  // Releases the list only; the entity records it points to are left alone.
  kvoFreeMem(entities);
  UdsTable* rules = DataRulesGet(window);
  for (int32_t i = 0, n = rules ? kvoUdsGetNRows(rules) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(rules, i);
    if (!row) continue;
    const char* type = DataRuleTypeName(DataRuleTypeOf(row));
    std::printf("rule %s %s\n", DataRuleName(row) ? DataRuleName(row) : "", type ? type : "none");
  }
  if (hstring lines = kvoLineageLines(window)) {
    std::fputs(lines, stdout);
    kvoFreeMem(lines);
  }
}

EntityRecord* find_table(HWND window, const std::string& name) {
  return kvoFindEntityByID(window, 0, name.c_str(), nullptr);
}

// Returns 2 for a name that is not found, 1 when a role is refused or the library fails to add
// something, and otherwise the result of the save step.
int run_job(kvo_host::Host& host, HWND window, const Options& o) {
  // Every name is checked before anything changes.
  for (const auto& [table, role] : o.roles)
    if (!find_table(window, table)) return usage("no such table: ", table.c_str());
  for (const auto& [table, rule] : o.attaches) {
    if (!find_table(window, table)) return usage("no such table: ", table.c_str());
    bool given = find_rule(window, rule.c_str()) != nullptr;
    // A rule counts as known if the model has it or a --rule of this run will write it, so --rule
    // NIGHTLY=... with --attach T00002=NIGHTLY works on a model without rules.
    for (const auto& r : o.rules) given = given || r.name == rule;
    if (!given) return usage("no such rule: ", rule.c_str());
  }
  for (const auto& [table, type] : o.dimension_types)
    if (!find_table(window, table)) return usage("no such table: ", table.c_str());
  // Only the column that receives the data is looked up here; the source goes to kvoLineageAdd as
  // given.
  for (const auto& [column, source] : o.lineage)
    if (!kvoNoteObjectFind(window, column.c_str()))
      return usage("no such column: ", column.c_str());

  for (const auto& [table, role] : o.roles) {
    EntityRecord* e = find_table(window, table);
    uint32_t message = 0;
    // Each role is checked just before it is set, so a later check sees the roles set earlier in
    // this loop. "auto" (3) needs no check and always passes.
    uint16_t allowed = role == 0   ? valid_FACT(e, &message)
                       : role == 1 ? valid_DIM(e, &message)
                       : role == 2 ? valid_OUTG(e, &message)
                                   : 1;
    if (!allowed) {
      const char* text = VksMessageText(message);
      std::fprintf(stderr, "kelvo warehouse: %s cannot be %s: %s\n", table.c_str(),
                   kRoleNames[role], text ? text : "refused");
      return 1;
    }
    SetTblVKSRole(e, role);
  }
  // The OR adds one bit and keeps the rest, so a value of 1 becomes 3. Without the option the
  // property is not touched.
  if (o.show_roles) KelvoSetWindowProp(window, 90, KelvoGetWindowProp(window, 90) | 2);
  for (const auto& r : o.rules) {
    // An existing name is rewritten instead of added twice, so when --rule repeats a name the last
    // one wins.
    UdsRow row = find_rule(window, r.name.c_str());
    if (!row) {
      row = DataRuleAdd(window, r.name.c_str(), r.type, r.text.c_str());
      if (!row) return 1;
    } else {
      DataRuleChange(window, row, r.type, r.text.c_str());
    }
  }
  for (const auto& [table, rule] : o.attaches) {
    UdsRow row = find_rule(window, rule.c_str());
    // The type is read from the row, not from the options, so it is right for rules already in the
    // model and for ones just changed.
    TableSetDataRule(find_table(window, table), row, DataRuleTypeOf(row));
  }
  for (const auto& [table, type] : o.dimension_types)
    TableSetVKSTableType(find_table(window, table), type);
  for (const auto& [column, source] : o.lineage)
    if (!kvoLineageAdd(window, column.c_str(), source.c_str())) return 1;
  // Printed before the save, so the listing appears even when saving fails.
  print_warehouse(window);
  return kvo_cli::save_if_asked(host, window, o.save);
}

}  // namespace

int run_warehouse(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  return kvo_cli::run_model_job(o.model, o.tables, [&](kvo_host::Host& host, HWND window) {
    return run_job(host, window, o);
  });
}
