// kelvo udp: the user-defined properties of a model: defines and removes keys per object
// class, sets objects' values, prints every key in display order and every value held,
// and saves. The changes are made in the order given.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/diagram_state.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "model_job.h"

// Turns the whole command line into an ordered list of changes before run_model_job is called, so
// a malformed argument is refused with no model opened. The job's callback then applies the
// changes one by one to the window's model, prints the outcome and saves if asked. The first
// change that fails ends the job before the printing and the save. Usage errors return 2, failed
// library calls 1.
int run_udp(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: kelvo udp (MODEL | gen:N) [--key CLASS:NAME[=TYPE[,DEFAULT]]]...\n"
    "                 [--remove CLASS:NAME]... [--set CLASS:OBJECT:NAME=VALUE]... [--save OUT]\n"
    "  --key CLASS:NAME[=TYPE[,DEFAULT]]  define a key (TYPE Integer, Text, Date, Command,\n"
    "                                     Real or List; Text when not given)\n"
    "  --remove CLASS:NAME                remove the key and every value of it\n"
    "  --set CLASS:OBJECT:NAME=VALUE      set a value (OBJECT: TABLE, TABLE.COLUMN,\n"
    "                                     PARENT>CHILD, or - for the diagram and library)\n"
    "  --save OUT                         save the model as OUT (a failed save keeps the old "
    "file)\n"
    "CLASS is a class name: Entity, Table, Attribute, Column, Diagram, Library,\n"
    "\"Relationship (logical)\", \"Relationship (physical)\", ...\n"
    "example: kelvo udp gen:2 --key Table:Owner --set Table:T00001:Owner=ops --save u.kv1\n";

int usage(const char* message, const std::string& argument) {
  std::fprintf(stderr, "kelvo udp: %s%s\n%s", message, argument.c_str(), kUsage);
  return 2;
}

enum class Kind { kKey, kRemove, kSet };

// --set fills object, name and value; --key fills name and type and puts its default in value;
// --remove needs the name alone.
struct Change {
  Kind kind;
  uint32_t udp_class;
  std::string object, name, value;
  uint32_t type = 2;  // Text
  // Tells an empty default from none: "=Text," passes an empty string to the library, "=Text"
  // passes null.
  bool has_default = false;
};

struct Options {
  const char* model = nullptr;
  long tables = 0;
  std::vector<Change> changes;
  const char* save = nullptr;
};

// Matches the exact spelling, case included, against the library's texts for types 1 to 6; 0 means
// no match.
uint32_t type_named(const std::string& name) {
  for (uint32_t t = 1; t <= 6; ++t)
    if (name == kvoUdpKeysGetTypeText(t)) return t;
  return 0;
}

// CLASS:REST: the class and what follows the first ':'.
bool split_class(const std::string& text, uint32_t* udp_class, std::string* rest) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  *udp_class = UdpClassFromName(text.substr(0, colon).c_str());
  *rest = text.substr(colon + 1);
  return *udp_class != 0;
}

int parse_change(Kind kind, const std::string& text, Options* o) {
  Change c{kind, 0, {}, {}, {}};
  std::string rest;
  if (!split_class(text, &c.udp_class, &rest)) return usage("unknown class in: ", text);
  if (kind == Kind::kSet) {
    size_t colon = rest.find(':');
    // The '=' is searched for after the second colon, so an '=' in the object name does not cut it
    // short. A missing colon is carried over as npos, so the one test below catches both cases.
    size_t eq = colon == std::string::npos ? colon : rest.find('=', colon + 1);
    if (eq == std::string::npos) return usage("--set takes CLASS:OBJECT:NAME=VALUE: ", text);
    c.object = rest.substr(0, colon);
    // For T00001:Owner=ops the colon is at 6 and the '=' at 12, so the name has 12 - 6 - 1 = 5
    // characters.
    c.name = rest.substr(colon + 1, eq - colon - 1);
    c.value = rest.substr(eq + 1);
  } else if (kind == Kind::kKey) {
    size_t eq = rest.find('=');
    c.name = rest.substr(0, eq);
    if (eq != std::string::npos) {
      std::string given = rest.substr(eq + 1);
      size_t comma = given.find(',');
      // "Integer,5" gives type Integer and default 5. The first comma splits, so a default may
      // hold commas itself; without a comma the whole text is the type.
      c.type = type_named(given.substr(0, comma));
      if (!c.type) return usage("unknown key type in: ", text);
      if (comma != std::string::npos) {
        c.value = given.substr(comma + 1);
        c.has_default = true;
      }
    }
  } else {
    c.name = rest;
  }
  if (c.name.empty()) return usage("no key name in: ", text);
  o->changes.push_back(c);
  return 0;
}

// argv[0] is already an argument here, not a program name. An option given last without its value,
// or a second --save, falls through to "bad argument", while a lone "-" counts as the model.
int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    int bad = 0;
    if (!std::strcmp(a, "--key") && has_value) {
      bad = parse_change(Kind::kKey, argv[++i], o);
    } else if (!std::strcmp(a, "--remove") && has_value) {
      bad = parse_change(Kind::kRemove, argv[++i], o);
    } else if (!std::strcmp(a, "--set") && has_value) {
      bad = parse_change(Kind::kSet, argv[++i], o);
    } else if (!std::strcmp(a, "--save") && has_value && !o->save) {
      o->save = argv[++i];
    } else if (a[0] == '-' && a[1]) {
      return usage("bad argument: ", a);
    } else if (!o->model) {
      o->model = a;
    } else {
      return usage("more than one model: ", a);
    }
    if (bad) return bad;
  }
  if (!o->model) return usage("no model given", "");
  o->tables = kvo_cli::generated_tables(o->model);
  if (o->tables < 0) return usage("bad generated model (gen:1 to gen:100000): ", o->model);
  return 0;
}

int apply(HWND window, const Change& c) {
  UdpKeyList* keys = GetUdpKeyList(window, c.udp_class);
  if (!keys) return 1;
  switch (c.kind) {
    case Kind::kKey:
      if (!AddUdpKeyRecord(window, keys, c.name.c_str(), c.type, nullptr,
                           c.has_default ? c.value.c_str() : nullptr, nullptr, 0))
        return 1;
      return 0;
    case Kind::kRemove: {
      // The id is looked up first because both calls below need it, and the second takes the key
      // out of this list.
      uint32_t key = UdpKeyListLookupID(keys, c.name.c_str());
      if (!key) return usage("no such key: ", c.name);
      UdpClassRemoveKey(window, c.udp_class, key);
      RemoveKeyFromUdpKeyList(keys, key);
      return 0;
    }
    case Kind::kSet: {
      uint32_t key = UdpKeyListLookupID(keys, c.name.c_str());
      if (!key) return usage("no such key: ", c.name);
      int found = 0;
      // found separates two failures: no such object is a usage error (2), an object without a
      // value list returns 1.
      UdpList* values = kvoUdpObjectValues(window, c.udp_class, c.object.c_str(), 1, &found);
      if (!found) return usage("no such object of the class: ", c.object);
      if (!values) return 1;
      SetUdpListValWithTypeValidation(values, key, c.value.c_str(),
                                      static_cast<int32_t>(GetUdpKeyType(keys, key)));
      return 0;
    }
  }
  return 1;
}

int run_job(kvo_host::Host& host, HWND window, const Options& o) {
  // Order matters: a --set may use a key that an earlier --key defined, but stops the job if it
  // comes first and the model lacks the key.
  for (const Change& c : o.changes)
    if (int failed = apply(window, c)) return failed;
  if (hstring lines = kvoUdpLines(window)) {
    std::fputs(lines, stdout);
    kvoFreeMem(lines);
  }
  return kvo_cli::save_if_asked(host, window, o.save);
}

}  // namespace

int run_udp(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  return kvo_cli::run_model_job(o.model, o.tables, [&](kvo_host::Host& host, HWND window) {
    return run_job(host, window, o);
  });
}
