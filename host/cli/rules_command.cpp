// kelvo rules: the validation rules of a model: makes rules (valid values, bounds or a free
// expression), gives them to columns and tables, lists each rule with its server
// expression and the check text of every column or table given one, and saves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/rules.h"
#include "kelvo/schemagen.h"
#include "model_file_commands.h"
#include "model_job.h"
#include "model_reading.h"
#include "target_argument.h"

// Makes or changes validation rules in a model, attaches them to columns and tables, and prints
// the resulting text. parse turns the arguments into Options without touching a model, and run_job
// then applies them to the opened one. Rules are made before anything is attached, so a column or
// table can name a rule from the same command line. Printing follows all attachments and saving
// comes last, so an error return before that point never reaches the save.
int run_rules(int argc, char** argv);

namespace {

// items depends on kind: the list for values, one bound for min or max, low then high for range,
// and one whole text for expr. A quote of -1 means neither quote nor noquote was given.
struct NewRule {
  std::string name, kind;  // kind: values, min, max, range, expr
  std::vector<std::string> items;
  bool negate = false, check = false;
  int quote = -1;
};
// One rule to give by name; column stays empty when the target is a table.
struct Attach {
  std::string table, column, name;
};

struct Options {
  const char* model = nullptr;
  long tables = 0;
  DbmsId dbms = 0;
  long version = -1;
  std::vector<NewRule> rules;
  std::vector<Attach> columns, tables_given;
  const char* save = nullptr;
};

// Empty parts are kept: "A,,B" gives three parts and an empty text gives one empty part. The
// result is therefore never empty, and parse_rule can find and refuse the blanks.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t comma = text.find(',', at);
    out.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return out;
    at = comma + 1;
  }
}

// NAME=KIND:ARGS[,not][,check][,quote|,noquote]; an expression keeps its commas.
bool parse_rule(const std::string& given, NewRule* r) {
  // The colon is looked for from the equals sign on, so a name may hold one: "A:B=min:1" gives the
  // name "A:B" and the kind "min".
  size_t eq = given.find('='), colon = given.find(':', eq == std::string::npos ? 0 : eq);
  if (eq == std::string::npos || eq == 0 || colon == std::string::npos) return false;
  r->name = given.substr(0, eq);
  r->kind = given.substr(eq + 1, colon - eq - 1);
  std::vector<std::string> parts = split(given.substr(colon + 1));
  // Flags are taken from the end until a part is not a flag, so "A,not,B,check" sets check and
  // keeps A, not and B as items. One part is always left, so "values:not" has the value "not".
  // Parts are read right to left, so with both quote and noquote the leftmost wins.
  while (parts.size() > 1) {
    const std::string& last = parts.back();
    if (last == "not")
      r->negate = true;
    else if (last == "check")
      r->check = true;
    else if (last == "quote")
      r->quote = 1;
    else if (last == "noquote")
      r->quote = 0;
    else
      break;
    parts.pop_back();
  }
  if (r->kind == "expr") {
    // Puts back the commas that split took out: "f(a,b),check" was cut into "f(a", "b)" and
    // "check", and without its flag becomes "f(a,b)" again.
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "," : "") + parts[i];
    r->items = {joined};
  } else {
    r->items = parts;
  }
  // Refuses an empty value, bound or expression, such as the second item of "range:1,".
  for (const std::string& item : r->items)
    if (item.empty()) return false;
  if (r->kind == "values") return !r->items.empty();
  if (r->kind == "min" || r->kind == "max" || r->kind == "expr") return r->items.size() == 1;
  if (r->kind == "range") return r->items.size() == 2;
  return false;
}

int parse(int argc, char** argv, Options* o) {
  const char* target = nullptr;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool valued = arg == "--target" || arg == "--version" || arg == "--rule" || arg == "--column" ||
                  arg == "--table" || arg == "--save";
    // Checked once here for the options that take a value, so each argv[++i] below stays within
    // argc.
    if (valued && i + 1 >= argc) return kvo_cli::usage_error(arg + " needs a value");
    if (arg == "--target") {
      target = argv[++i];
    } else if (arg == "--version") {
      char* end = nullptr;
      const char* text = argv[++i];
      o->version = std::strtol(text, &end, 10);
      if (!*text || *end || o->version < 0 || o->version > 99)
        return kvo_cli::usage_error(std::string("bad version: ") + text + " (0 to 99)");
    } else if (arg == "--rule") {
      NewRule r;
      std::string given = argv[++i];
      if (!parse_rule(given, &r))
        return kvo_cli::usage_error(
            "--rule takes NAME=values:A,B|min:X|max:X|range:X,Y|expr:TEXT[,not][,check]"
            "[,quote|,noquote]: " +
            given);
      o->rules.push_back(r);
    } else if (arg == "--column") {
      std::string given = argv[++i];
      size_t dot = given.find('.'), eq = given.find('=');
      // The equals sign must stand at least two places after the dot, which leaves room for a
      // column name. "T.C=R" has them at 1 and 3 and passes; "T.=R" has them at 1 and 2 and is
      // refused, as is an equals sign before the dot.
      if (dot == std::string::npos || eq == std::string::npos || dot == 0 || eq < dot + 2 ||
          eq + 1 == given.size())
        return kvo_cli::usage_error("--column takes TABLE.COLUMN=NAME: " + given);
      o->columns.push_back(
          {given.substr(0, dot), given.substr(dot + 1, eq - dot - 1), given.substr(eq + 1)});
    } else if (arg == "--table") {
      std::string given = argv[++i];
      size_t eq = given.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == given.size())
        return kvo_cli::usage_error("--table takes TABLE=NAME: " + given);
      o->tables_given.push_back({given.substr(0, eq), "", given.substr(eq + 1)});
    } else if (arg == "--save") {
      if (o->save) return kvo_cli::usage_error("--save given twice");
      o->save = argv[++i];
      if (!*o->save) return kvo_cli::usage_error("--save names no file");
    } else if (!o->model && arg.rfind("--", 0) != 0) {
      o->model = argv[i];
    } else {
      return kvo_cli::usage_error("unexpected argument: " + arg);
    }
  }
  if (!o->model) return kvo_cli::usage_error("name the model (a model file or gen:N)");
  if (!target) return kvo_cli::usage_error("no --target given (kelvo targets lists them)");
  if (!kvo_cli::parse_target(target, &o->dbms)) return kvo_cli::kExitUsage;
  // The outcome of this last check is the result of parse, and run_rules goes on only when it is
  // 0.
  return kvo_cli::generated_tables_argument(o->model, &o->tables);
}

UdsRow make_rule(HWND window, const NewRule& r) {
  // A rule that already has this name is changed in place, so a name given twice on the command
  // line ends up with the later definition.
  UdsRow rule = kvoFindValidRuleByName(window, r.name.c_str());
  if (!rule) rule = kvoValidRuleAdd(window, r.name.c_str(), 0, 0);
  if (!rule) return nullptr;
  // Everything an earlier definition may have set is cleared first. Otherwise a rule that was a
  // range and is now a list of values would keep its old bounds.
  kvoValidRuleClearValidValues(window, rule);
  kvoValidRuleSetServerExpr(window, rule, nullptr);
  kvoValidRuleSetMinValue(window, rule, nullptr);
  kvoValidRuleSetMaxValue(window, rule, nullptr);
  if (r.kind == "values") {
    UdsTable* values = kvoValidRuleGetValidValuesHandle(window, rule);
    for (const std::string& v : r.items)
      kvoValidValueSetServer(window, kvoAddValidValue(window, values, 0), v.c_str());
  } else if (r.kind == "min") {
    kvoValidRuleSetMinValue(window, rule, r.items[0].c_str());
  } else if (r.kind == "max") {
    kvoValidRuleSetMaxValue(window, rule, r.items[0].c_str());
  } else if (r.kind == "range") {
    kvoValidRuleSetMinValue(window, rule, r.items[0].c_str());
    kvoValidRuleSetMaxValue(window, rule, r.items[1].c_str());
  } else {
    kvoValidRuleSetServerExpr(window, rule, r.items[0].c_str());
  }
  kvoValidRuleSetNot(window, rule, r.negate ? 1 : 0);
  // The flag is the inverse of check: binding is on unless check was given. Like not, it is
  // written each time, so a rule changed without the flag loses the earlier setting.
  kvoValidRuleSetGenAsSPBind(rule, r.check ? 0 : 1);
  // Without quote or noquote the rule's setting is left as it is.
  if (r.quote >= 0) kvoValidRuleSetQuote(window, rule, r.quote);
  return rule;
}

int run_job(kvo_host::Host& host, HWND window, const Options& o) {
  KelvoSetDBMS(window, o.dbms);
  if (o.version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(o.version));
  std::vector<std::pair<std::string, UdsRow>> made;
  for (const NewRule& r : o.rules) {
    UdsRow rule = make_rule(window, r);
    if (!rule) return kvo_cli::failure("the rule " + r.name + " could not be made");
    made.push_back({r.name, rule});
  }
  // What was attached, kept for printing once all attachments are done; column is null for a
  // table, and label is the name as given.
  struct Shown {
    EntityRecord* table;
    AttributeRecord* column;
    std::string label;
    UdsRow rule;
  };
  std::vector<Shown> shown;
  for (const Attach& c : o.columns) {
    EntityRecord* table = kvoFindEntityByID(window, 0, c.table.c_str(), nullptr);
    if (!table) return kvo_cli::usage_error("no such table: " + c.table);
    AttributeRecord* column = kvoFindEAByPhysName(table, c.column.c_str());
    if (!column) return kvo_cli::usage_error("no such column: " + c.table + "." + c.column);
    // Looked up in the model rather than in made, so rules the model already had can be attached
    // too.
    UdsRow rule = kvoFindValidRuleByName(window, c.name.c_str());
    if (!rule) return kvo_cli::usage_error("no such rule: " + c.name);
    ColDom* own = kvoAttGetLocalDomain(column, table);
    if (!own) return kvo_cli::failure("the column " + c.table + "." + c.column + " has no set");
    // The rule is stored as a property of the column's own domain, its handle passed as an
    // integer.
    kvoSetDomainPV(window, own, "Domain Server Validation", reinterpret_cast<intptr_t>(rule),
                   column, table, o.dbms);
    shown.push_back({table, column, c.column, rule});
  }
  for (const Attach& t : o.tables_given) {
    EntityRecord* table = kvoFindEntityByID(window, 0, t.table.c_str(), nullptr);
    if (!table) return kvo_cli::usage_error("no such table: " + t.table);
    UdsRow rule = kvoFindValidRuleByName(window, t.name.c_str());
    if (!rule) return kvo_cli::usage_error("no such rule: " + t.name);
    kvoAddNewTableConstraint(window, table, 0, rule);
    shown.push_back({table, nullptr, t.table, rule});
  }
  if (made.empty()) {
    // Without rules given, every rule of the model is listed.
    KvoRtTable* rt = kvoRtCreate("Rules");
    int name = kvoRtAddColumn(rt, "Name", KVO_RT_TEXT);
    int handle = kvoRtAddColumn(rt, "KV1 Handle", KVO_RT_OBJECT);
    // The call fills rt and gives the number of rows; it stands in the initializer so that it runs
    // only once.
    for (int r = 0, n = kvoGetValidRules(window, rt, 0); r < n; ++r) {
      auto text = reinterpret_cast<const char*>(kvoRtGetValue(rt, r, name));
      made.push_back({text ? text : "", reinterpret_cast<UdsRow>(kvoRtGetValue(rt, r, handle))});
    }
    // The names were copied into made as strings, so they outlast the table they were read from.
    kvoRtDelete(rt);
  }
  for (const auto& m : made) {
    // No table or column is passed here, so this is the rule's text on its own; the check lines
    // below expand it for the place it was given to.
    char* text = DomainGetExpandedRule(m.second, 1, nullptr, nullptr, o.dbms, 0);
    char* type = kvoValidRuleGetTypeText(m.second);
    std::printf("rule %s %s %s\n", m.first.c_str(), type ? type : "--", text ? text : "");
    kvoFreeMem(type);
    kvoFreeMem(text);
  }
  for (const Shown& s : shown) {
    // The returned text is the caller's to free, once it has been printed.
    char* text = DomainGetExpandedRule(s.rule, 1, s.table, s.column, o.dbms, 0);
    std::printf("check %s %s\n", s.label.c_str(), text ? text : "");
    kvoFreeMem(text);
  }
  return kvo_cli::save_if_asked(host, window, o.save);
}

}  // namespace

int run_rules(int argc, char** argv) {
  Options o;
  // Any nonzero result of parse is the exit status, and no model is opened.
  if (int bad = parse(argc, argv, &o)) return bad;
  return kvo_cli::run_model_job(o.model, o.tables, [&](kvo_host::Host& host, HWND window) {
    return run_job(host, window, o);
  });
}
