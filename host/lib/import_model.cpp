// The host's import model behind the model-building table. Handles are 1-based indexes of
// the object list; 0 is no object. Names and texts are copies the model owns.
#include "import_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace kvo_host {

namespace {

// The slot functions carry no context argument, so they reach their data through this pointer. The
// constructor sets it and the destructor clears it. O() copes with a null value here, but slots
// that use g_active directly need a live model before they are called.
ImportModel* g_active = nullptr;

using Obj = ImportModel::Object;

// The table passes handles, text pointers, buffers and callbacks alike as intptr_t, so each slot
// must know from the argument's place which one it holds.
const char* str(intptr_t v) { return reinterpret_cast<const char*>(v); }
// A null pointer and an empty text both become "", so a slot that has to tell them apart tests the
// raw argument, as add() and slots 45 and 83 do.
std::string s_of(intptr_t v) { return v ? str(v) : ""; }

// Gives null for handle 0, for one out of range and when no model is active. Most slots lean on
// that: they do nothing, or answer 0 or 1, for a handle that names no object.
Obj* O(intptr_t h) { return g_active ? g_active->get(h) : nullptr; }

// Takes the name first and the owner second, while several slots receive them the other way round
// and swap them in the call. A name of 0 is passed on as null, which leaves has_name unset; a
// pointer to an empty text still counts as a name.
intptr_t add(ImportModel::Kind kind, intptr_t name, intptr_t owner) {
  std::string n = s_of(name);
  return g_active->add(kind, name ? &n : nullptr, owner);
}

// A property given by kind: text (2) or a 16- or 32-bit number (1).
std::string kind_value(intptr_t kind, intptr_t size, intptr_t data) {
  // The size is the text's length, so the data needs no terminator.
  if (kind == KVOO_KIND_TEXT) return data ? std::string(str(data), static_cast<size_t>(size)) : "";
  if (kind == KVOO_KIND_NUMBER && data) {
    // Size 2 reads a signed 16-bit number and any other size a signed 32-bit one. The bytes FF FF
    // with size 2 therefore become the text "-1".
    long v = size == 2 ? *reinterpret_cast<const int16_t*>(data)
                       : *reinterpret_cast<const int32_t*>(data);
    return std::to_string(v);
  }
  return "";
}

// Each slot gets the same eight-argument shape so that it fits KvooFn and can stand in one table.
// A slot that stands for another passes explicit zeros for the arguments it does not use.
#define SLOT(n)                                                               \
  intptr_t slot_##n([[maybe_unused]] intptr_t a, [[maybe_unused]] intptr_t b, \
                    [[maybe_unused]] intptr_t c, [[maybe_unused]] intptr_t d, \
                    [[maybe_unused]] intptr_t e, [[maybe_unused]] intptr_t f, \
                    [[maybe_unused]] intptr_t g, [[maybe_unused]] intptr_t h)

SLOT(1) { return add(ImportModel::OBJ_MODEL, a, b); }
SLOT(3) { return 1; }
SLOT(4) {
  // (model, name, owner, id, synonym out)
  auto range = g_active->tables_by_name.equal_range(s_of(b));
  for (auto it = range.first; it != range.second; ++it) {
    intptr_t t = it->second;
    Obj* o = O(t);
    // Owner and id narrow the search just when they are known. A null or empty owner matches each
    // table of that name, and the ids are compared when both are nonzero, so a table stored with
    // id 0 is found whatever id is asked for.
    if (c && *str(c) && o->table_owner != str(c)) continue;
    if (d && o->table_id && o->table_id != d) continue;
    return t;
  }
  return 0;
}
SLOT(5) { return add(ImportModel::OBJ_LIBRARY, a, 0); }
SLOT(6) { return 1; }
SLOT(8) {
  Obj* o = O(a);
  if (!o) return 1;
  o->texts[s_of(b)] = s_of(c);
  // A default's value and a format's text are looked up by slots 77 and 91.
  if (o->kind == ImportModel::OBJ_DEFAULT && s_of(b) == "Server Value")
    g_active->defaults_by_value.emplace(s_of(c), a);
  if (o->kind == ImportModel::OBJ_FORMAT && s_of(b) == "Server Format String")
    g_active->formats_by_text.emplace(s_of(c), a);
  return 1;
}
SLOT(9) {
  Obj* o = O(a);
  if (!o) return 1;
  // refs keeps one object for a name, so a second constraint or trigger column replaces the first
  // there. The lists filled below are what keep them all for the dump.
  o->refs[s_of(b)] = c;
  // A table holds every constraint set on it, a trigger every column, in their order.
  if (s_of(b) == "Table Constraint") o->rare_part().constraints.push_back(c);
  if (s_of(b) == "Trigger Column")
    o->rare_part().trigger_columns.emplace_back(c, static_cast<int>(d));
  return 1;
}
SLOT(10) {
  if (Obj* o = O(a)) o->texts[s_of(b)] = std::to_string(static_cast<long>(c));
  return 1;
}
SLOT(11) {
  // The link is stored on the first object alone, so a pair that must be followed both ways takes
  // two calls. The dump goes from table to entity, entity to table, column to attribute and
  // attribute to column through this one field.
  if (Obj* o = O(a)) o->partner = b;
  return 1;
}
SLOT(12) { return O(a) ? O(a)->partner : 0; }
SLOT(13) { return O(a) ? O(a)->owner : 0; }
SLOT(14) {
  // A released object stays in the list, because removing it would shift the handles after it. Key
  // lookups and the dump skip released key groups instead.
  if (Obj* o = O(a)) o->released = true;
  return 1;
}
SLOT(17) { return add(ImportModel::OBJ_ENTITY, a, b); }
// Counts separately for each pair of handle and name. The entry starts at 0 and is raised before
// it is returned, so the first call answers 1 and the next one 2.
SLOT(18) { return ++g_active->key_numbers[a][s_of(b)]; }
// Finds or makes: the same owner and name give the same logical key until it is released, after
// which a new one is made and takes its place in the map.
SLOT(19) {
  auto key = std::make_pair(a, s_of(b));
  auto it = g_active->logical_keys.find(key);
  if (it != g_active->logical_keys.end() && !O(it->second)->released) return it->second;
  intptr_t k = add(ImportModel::OBJ_LOGICAL_KEY, b, a);
  g_active->logical_keys[key] = k;
  return k;
}
SLOT(20) {
  Obj* owner = O(a);
  if (!owner) return 0;
  for (intptr_t child : owner->children)
    if (O(child)->kind == ImportModel::OBJ_COLUMN && O(child)->name == s_of(b)) return child;
  return 0;
}
SLOT(21) {
  intptr_t t = add(ImportModel::OBJ_TABLE, a, d);
  // Slots 4 and 104 find tables through this index, so a table added without it would stay unknown
  // to them.
  g_active->tables_by_name.emplace(s_of(a), t);
  O(t)->table_owner = s_of(b);
  O(t)->table_id = static_cast<int32_t>(c);
  return t;
}
SLOT(22) {
  Obj* o = O(a);
  if (!o) return 0;
  return std::count_if(o->children.begin(), o->children.end(),
                       [](intptr_t ch) { return O(ch)->kind == ImportModel::OBJ_COLUMN; });
}
SLOT(23) { return O(a) && O(a)->loaded ? 1 : 0; }
SLOT(24) {
  if (Obj* o = O(a)) o->loaded = b != 0;
  return 1;
}
SLOT(26) { return O(a) && O(a)->pk ? 1 : 0; }
SLOT(28) { return 1; }
SLOT(29) {
  if (Obj* o = O(a)) o->pk = b != 0;
  return 1;
}
SLOT(30) { return 0; }
SLOT(31) {
  if (Obj* o = O(a)) o->relationship = b;
  return 1;
}
SLOT(32) {
  if (Obj* o = O(a)) o->migrated_from = b;
  return 1;
}
// Appends without looking at the kind or setting an owner. add() already lists a column, key group
// or member under its owner, so calling this for the same pair would list it twice.
SLOT(33) {
  if (Obj* o = O(a)) o->children.push_back(b);
  return 1;
}
SLOT(34) {
  if (Obj* o = O(a)) o->position = static_cast<int32_t>(b);
  return 1;
}
SLOT(35) { return O(a) ? O(a)->domain : 0; }
SLOT(37) {
  if (Obj* o = O(a)) o->texts["Catalog Column"] = std::to_string(static_cast<long>(b));
  return 1;
}
SLOT(38) { return add(ImportModel::OBJ_KEY_GROUP, a, b); }
// An empty code marks the primary key, so an empty string alone can't say whether a code was
// given. kind_set records that it was, and slots 40 and 81 and primary_key_columns ask for both.
SLOT(39) {
  if (Obj* o = O(a)) {
    o->code = s_of(c);
    o->kind_set = true;
  }
  return 1;
}
SLOT(40) { return O(a) && O(a)->kind_set && O(a)->code.empty() ? 1 : 0; }
SLOT(41) { return O(a) ? O(a)->column : 0; }
SLOT(42) { return O(a) ? O(a)->sequence : 0; }
SLOT(43) { return O(a) ? O(a)->null_option : 0; }
SLOT(44) {
  if (Obj* o = O(a)) o->datatype = s_of(b);
  return 1;
}
SLOT(16) {
  // (object, property name): the object an object property holds, or 0.
  const Obj* o = O(a);
  if (!o) return 0;
  auto it = o->refs.find(s_of(b));
  return it == o->refs.end() ? 0 : it->second;
}
SLOT(89) {
  // (object, buffer of KVOO_DATATYPE_TEXT_SIZE bytes): the datatype text, cut to fit.
  if (auto* buffer = reinterpret_cast<char*>(b))
    std::snprintf(buffer, KVOO_DATATYPE_TEXT_SIZE, "%s", O(a) ? O(a)->datatype.c_str() : "");
  return 1;
}
SLOT(45) {
  if (Obj* o = O(a)) {
    o->name = s_of(b);
    o->has_name = b != 0;
  }
  return 1;
}
SLOT(46) { return 1; }
SLOT(47) {
  if (Obj* o = O(a)) o->parent_domain = b;
  return 1;
}
SLOT(48) {
  if (Obj* o = O(a)) o->null_option = static_cast<int32_t>(b);
  return 1;
}
// The value comes first and the rule second. The rule keeps the values in call order, which is the
// order the dump prints them in.
SLOT(49) {
  if (Obj* rule = O(b)) rule->rare_part().valid_values.push_back(a);
  return 1;
}
SLOT(50) { return O(a) ? O(a)->owner : 0; }
// Slot 71 makes a trigger with no owner; this call ties it to its table. If either handle is
// unknown, nothing changes and the answer is 0.
SLOT(51) {
  Obj* trigger = O(a);
  Obj* table = O(b);
  if (!trigger || !table) return 0;
  trigger->owner = b;
  table->rare_part().triggers.push_back(a);
  return 1;
}
// The column itself carries just a name and this domain. The dump reads datatype, null option,
// defaults and checks from the domain, so a column without one prints "-" for its datatype and
// NULL.
SLOT(52) {
  intptr_t col = add(ImportModel::OBJ_COLUMN, a, b);
  O(col)->domain = c;
  return col;
}
SLOT(54) {
  intptr_t domain = add(ImportModel::OBJ_DOMAIN, a, b);
  O(domain)->domain_kind = static_cast<int32_t>(c);
  // Domain kind 1 is a user datatype. Only named ones go into the index that slot 74 searches, and
  // a later one of the same name replaces the earlier.
  if (O(domain)->domain_kind == 1 && a) g_active->udds_by_name[s_of(a)] = domain;
  return domain;
}
SLOT(55) { return add(ImportModel::OBJ_ATTRIBUTE, a, b); }
// Both handles are entities, not tables: the parent first, then the child. The dump gets from them
// to the tables through partner.
SLOT(57) {
  intptr_t rel = add(ImportModel::OBJ_RELATIONSHIP, 0, 0);
  O(rel)->parent = a;
  O(rel)->child = b;
  return rel;
}
// The common setter behind slots 64, 67, 72, 88 and 95. Numbers are stored as decimal text, so the
// dump prints each property the same way; a change here reaches all of those slots.
SLOT(59) {
  if (Obj* o = O(a)) o->texts[s_of(b)] = kind_value(c, d, e);
  return 1;
}
SLOT(60) {
  intptr_t m = add(ImportModel::OBJ_MEMBER, 0, a);
  O(m)->column = b;
  return m;
}
SLOT(61) {
  if (Obj* o = O(a)) {
    std::string v = kind_value(c, d, e);
    // The sequence is kept as a number as well as text, because members are sorted by it: as text,
    // "10" would come before "2". An empty value gives 0.
    if (s_of(b) == "Sequence Number") o->sequence = static_cast<int32_t>(std::atol(v.c_str()));
    o->texts[s_of(b)] = v;
  }
  return 1;
}
SLOT(63) { return O(a) ? O(a)->child : 0; }
SLOT(64) { return slot_59(a, b, c, d, e, 0, 0, 0); }
SLOT(65) {
  if (Obj* o = O(a)) o->rare_part().rules[s_of(c)] = static_cast<int32_t>(d);
  return 1;
}
SLOT(66) { return add(ImportModel::OBJ_RULE, b, a); }
SLOT(67) { return slot_59(a, b, c, d, e, 0, 0, 0); }
SLOT(68) { return add(ImportModel::OBJ_VALID_VALUE, b, a); }
SLOT(70) { return add(ImportModel::OBJ_DEFAULT, b, a); }
// Returns a pointer into the object's own name, good until the object is renamed or the model goes
// away. A name set to an empty text gives a pointer to "", and an object that was not named gives
// 0.
SLOT(73) {
  Obj* o = O(a);
  return o && (o->has_name || !o->name.empty()) ? reinterpret_cast<intptr_t>(o->name.c_str()) : 0;
}
SLOT(71) { return add(ImportModel::OBJ_TRIGGER, a, 0); }
SLOT(72) { return slot_59(a, b, c, d, e, 0, 0, 0); }
SLOT(74) {
  auto it = g_active->udds_by_name.find(s_of(b));
  return it == g_active->udds_by_name.end() ? 0 : it->second;
}
SLOT(75) {
  for (intptr_t d0 : g_active->all(ImportModel::OBJ_DEFAULT))
    if (O(d0)->name == s_of(b)) return d0;
  return 0;
}
SLOT(77) {
  auto it = g_active->defaults_by_value.find(s_of(b));
  return it == g_active->defaults_by_value.end() ? 0 : it->second;
}
// The has_name test keeps an unnamed rule from matching a search for an empty or null name.
SLOT(76) {
  for (intptr_t r : g_active->all(ImportModel::OBJ_RULE))
    if (O(r)->has_name && O(r)->name == s_of(b)) return r;
  return 0;
}
SLOT(78) {
  // (owner, name, callback, argument): every child of the owner with the name.
  Obj* owner = O(a);
  if (!owner || !c) return 0;
  // The name may be an object's own, and the callback may add objects (which moves them).
  std::vector<intptr_t> children = owner->children;
  const std::string name = s_of(b);
  // Walks the copied list, so columns that the callback adds are not visited in this call. The
  // callback's answer is ignored, unlike in slot 82.
  for (intptr_t child : children)
    if (O(child)->kind == ImportModel::OBJ_COLUMN && O(child)->name == name)
      reinterpret_cast<KvooFn>(c)(child, d, 0, 0, 0, 0, 0, 0);
  return 1;
}
// The answer tells whether the property exists; the text is copied just when text is asked for
// with a buffer and a positive length.
SLOT(80) {
  Obj* o = O(a);
  if (!o) return 0;
  auto it = o->texts.find(s_of(b));
  if (it == o->texts.end()) return 0;
  if (c == KVOO_KIND_TEXT && e && d > 0) {
    // The length counts characters without the terminator, so the buffer needs one byte more. With
    // length 4, "ABCDEF" is written as "ABCD" and the zero goes to the fifth byte.
    size_t n = std::min(it->second.size(), static_cast<size_t>(d));
    std::memcpy(reinterpret_cast<char*>(e), it->second.data(), n);
    reinterpret_cast<char*>(e)[n] = 0;
  }
  return 1;
}
// The primary key is the table's first key group that is not released and whose code was set to
// empty. A group whose code was not set yet is passed over.
SLOT(81) {
  Obj* t = O(a);
  if (!t) return 0;
  for (intptr_t k : t->children)
    if (O(k)->kind == ImportModel::OBJ_KEY_GROUP && !O(k)->released && O(k)->kind_set &&
        O(k)->code.empty())
      return k;
  return 0;
}
// Calls back for each member in the order they were added, not by sequence, and stops as soon as
// the callback returns 0. The list is copied first because the callback may change it.
SLOT(82) {
  Obj* kg = O(a);
  if (!kg || !b) return 0;
  std::vector<intptr_t> children = kg->children;
  for (intptr_t m : children)
    if (O(m)->kind == ImportModel::OBJ_MEMBER &&
        !reinterpret_cast<KvooFn>(b)(m, c, 0, 0, 0, 0, 0, 0))
      break;
  return 1;
}
SLOT(83) {
  if (Obj* o = O(a)) {
    o->name = s_of(b);
    o->has_name = b != 0;
  }
  return 1;
}
SLOT(85) {
  intptr_t o = add(ImportModel::OBJ_PHYSOBJ, b, a);
  O(o)->texts["DBMS"] = s_of(c);
  O(o)->code = s_of(d);
  return o;
}
// Name, code and DBMS must all match, so two physical objects that share a name but differ in code
// stay separate.
SLOT(87) {
  for (intptr_t o : g_active->all(ImportModel::OBJ_PHYSOBJ))
    if (O(o)->name == s_of(b) && O(o)->code == s_of(d) && O(o)->texts["DBMS"] == s_of(c)) return o;
  return 0;
}
SLOT(90) { return add(ImportModel::OBJ_FORMAT, b, a); }
SLOT(91) {
  auto it = g_active->formats_by_text.find(s_of(b));
  return it == g_active->formats_by_text.end() ? 0 : it->second;
}
SLOT(92) {
  for (intptr_t f : g_active->all(ImportModel::OBJ_FORMAT))
    if (O(f)->name == s_of(b)) return f;
  return 0;
}
SLOT(94) { return add(ImportModel::OBJ_PROCEDURE, a, b); }
SLOT(95) { return slot_59(a, b, c, d, e, 0, 0, 0); }
SLOT(86) { return O(a) && O(a)->texts.count(s_of(b)) ? 1 : 0; }
SLOT(88) { return slot_59(a, b, c, d, e, 0, 0, 0); }
// Options are on by default: options_off holds the exceptions, so a number that set_option was not
// called for answers 1.
SLOT(96) { return g_active->options_off.count(static_cast<int>(a)) ? 0 : 1; }
SLOT(98) {
  if (a) g_active->log.push_back(s_of(a));
  return 1;
}
SLOT(100) { return 1; }
SLOT(102) {
  intptr_t synonym = add(ImportModel::OBJ_SYNONYM, a, b);
  // add() does not list synonyms under their owner, so the table gets them here, in call order,
  // for the dump. The synonym is made even when the table handle is unknown.
  if (Obj* table = O(b)) table->rare_part().synonyms.push_back(synonym);
  return synonym;
}
SLOT(104) {
  auto it = g_active->tables_by_name.find(s_of(b));
  return it == g_active->tables_by_name.end() ? 0 : it->second;
}
SLOT(103) { return O(a) && O(a)->texts.count(s_of(b)) ? 1 : 0; }
SLOT(113) {
  // The byte goes before each piece, the first included. Adding "A" and then "B" to a property not
  // yet set gives \x06A\x06B.
  if (Obj* o = O(a)) o->texts[s_of(b)] += std::string("\x06") + s_of(c);
  return 1;
}
SLOT(114) { return 0; }
SLOT(115) { return 0; }
SLOT(116) {
  if (Obj* o = O(a)) o->is_view = b != 0;
  return 1;
}
// Follows column, domain and parent domain, and answers with the parent when it is a user
// datatype. A break anywhere in the chain turns into null through O(0) and ends in 0.
SLOT(111) {
  Obj* column = O(a);
  Obj* props = column ? O(column->domain) : nullptr;
  Obj* parent = props ? O(props->parent_domain) : nullptr;
  return parent && parent->domain_kind == 1 ? props->parent_domain : 0;
}
// Here the name comes first and the table second. Released key groups are skipped, so a name can
// be used again after its first holder is released.
SLOT(112) {
  Obj* table = O(b);
  if (!table) return 0;
  for (intptr_t k : table->children)
    if (O(k)->kind == ImportModel::OBJ_KEY_GROUP && !O(k)->released && O(k)->name == s_of(a))
      return k;
  return 0;
}
SLOT(117) {
  if (Obj* o = O(a)) o->texts["View Made"] = std::to_string(static_cast<long>(b));
  return 1;
}
SLOT(118) {
  Obj* view = O(a);
  if (!view) return 0;
  intptr_t n = 0;
  // Counts from 1 and counts columns alone. For the children key group, X, Y, position 2 gives Y;
  // position 0 or one past the last column gives 0.
  for (intptr_t ch : view->children)
    if (O(ch)->kind == ImportModel::OBJ_COLUMN && ++n == b) return ch;
  return 0;
}
SLOT(119) { return 0; }
SLOT(120) {
  if (Obj* o = O(a)) o->texts["Expression"] = std::to_string(static_cast<long>(b));
  return 1;
}
SLOT(122) {
  if (Obj* o = O(a)) o->texts.erase("Body");
  return 1;
}
SLOT(123) { return slot_104(a, b, 0, 0, 0, 0, 0, 0); }
// One definition exists for each name: asking again returns the first one and leaves its owner as
// it was.
SLOT(124) {
  std::string name = s_of(b);
  auto it = g_active->user_props.find(name);
  if (it != g_active->user_props.end()) return it->second;
  intptr_t def = add(ImportModel::OBJ_USER_PROP, b, a);
  g_active->user_props[name] = def;
  return def;
}
SLOT(125) {
  // The value is filed under the definition's name, not its handle, because slot 126 and the dump
  // look it up by name. A definition named "RowCount" is what the dump prints as the table's rows.
  if (Obj* o = O(a); o && O(b)) o->rare_part().user[O(b)->name] = s_of(c);
  return 1;
}
SLOT(126) {
  Obj* o = O(a);
  if (!o) return 0;
  const auto& user = o->rare_view().user;
  auto it = user.find(s_of(b));
  // Points into the stored value, so it is good until that value is set again. An object without
  // the property gives 0, which differs from an empty value.
  return it == user.end() ? 0 : reinterpret_cast<intptr_t>(it->second.c_str());
}

struct SlotEntry {
  int slot;
  KvooFn fn;
};
// Each entry carries its own number, so the order here has no effect. A new SLOT must be listed as
// well, or the constructor leaves its place in the table unset.
const SlotEntry kSlots[] = {
    {1, slot_1},     {3, slot_3},     {4, slot_4},     {5, slot_5},     {6, slot_6},
    {8, slot_8},     {9, slot_9},     {10, slot_10},   {11, slot_11},   {12, slot_12},
    {13, slot_13},   {14, slot_14},   {16, slot_16},   {17, slot_17},   {18, slot_18},
    {19, slot_19},   {20, slot_20},   {21, slot_21},   {22, slot_22},   {23, slot_23},
    {24, slot_24},   {26, slot_26},   {28, slot_28},   {29, slot_29},   {30, slot_30},
    {31, slot_31},   {32, slot_32},   {33, slot_33},   {34, slot_34},   {35, slot_35},
    {37, slot_37},   {38, slot_38},   {39, slot_39},   {40, slot_40},   {41, slot_41},
    {42, slot_42},   {43, slot_43},   {44, slot_44},   {45, slot_45},   {46, slot_46},
    {47, slot_47},   {48, slot_48},   {49, slot_49},   {52, slot_52},   {54, slot_54},
    {55, slot_55},   {57, slot_57},   {59, slot_59},   {60, slot_60},   {61, slot_61},
    {63, slot_63},   {64, slot_64},   {65, slot_65},   {66, slot_66},   {67, slot_67},
    {68, slot_68},   {70, slot_70},   {73, slot_73},   {74, slot_74},   {75, slot_75},
    {76, slot_76},   {78, slot_78},   {80, slot_80},   {81, slot_81},   {82, slot_82},
    {83, slot_83},   {86, slot_86},   {88, slot_88},   {89, slot_89},   {96, slot_96},
    {98, slot_98},   {100, slot_100}, {103, slot_103}, {113, slot_113}, {114, slot_114},
    {115, slot_115}, {116, slot_116}, {119, slot_119}, {124, slot_124}, {125, slot_125},
    {126, slot_126}, {50, slot_50},   {51, slot_51},   {71, slot_71},   {72, slot_72},
    {77, slot_77},   {85, slot_85},   {87, slot_87},   {90, slot_90},   {91, slot_91},
    {92, slot_92},   {94, slot_94},   {95, slot_95},   {102, slot_102}, {104, slot_104},
    {111, slot_111}, {112, slot_112}, {117, slot_117}, {118, slot_118}, {120, slot_120},
    {122, slot_122}, {123, slot_123},
};

}  // namespace

// The model made last becomes the active one, and the slots of all models work on it, since the
// functions are shared.
ImportModel::ImportModel() {
  for (const SlotEntry& entry : kSlots) api_.slot[entry.slot] = entry.fn;
  g_active = this;
}

ImportModel::~ImportModel() {
  // A model that is no longer the active one must not clear the pointer, or it would cut off the
  // newer model. Destroying the active model does not bring an earlier one back.
  if (g_active == this) g_active = nullptr;
}

ImportModel* ImportModel::active() { return g_active; }

void ImportModel::set_option(int number, bool on) {
  if (on)
    options_off.erase(number);
  else
    options_off.insert(number);
}

ImportModel::Object* ImportModel::get(intptr_t handle) {
  // The sign is tested first because a negative handle cast to size_t would become a huge number.
  // With two objects, handles 1 and 2 read places 0 and 1, and 0 or 3 gives null.
  if (handle <= 0 || static_cast<size_t>(handle) > by_handle_.size()) return nullptr;
  return by_handle_[static_cast<size_t>(handle - 1)];
}
const ImportModel::Object* ImportModel::object(intptr_t handle) const {
  if (handle <= 0 || static_cast<size_t>(handle) > by_handle_.size()) return nullptr;
  return by_handle_[static_cast<size_t>(handle - 1)];
}

intptr_t ImportModel::add(Kind kind, const std::string* name, intptr_t owner) {
  Object o;
  o.kind = kind;
  if (name) {
    o.name = *name;
    o.has_name = true;
  }
  o.owner = owner;
  objects_.push_back(std::move(o));
  // The address is kept for the model's life, so objects_ must be a container whose elements stay
  // in place as it grows.
  by_handle_.push_back(&objects_.back());
  // Taken after the push, so the size is the new object's 1-based handle.
  auto handle = static_cast<intptr_t>(objects_.size());
  // Just these three kinds are listed under their owner, because the walks over children look for
  // them. Other kinds record the owner and are found through all() or a list of their own.
  if (Object* parent = get(owner);
      parent && (kind == OBJ_COLUMN || kind == OBJ_KEY_GROUP || kind == OBJ_MEMBER))
    parent->children.push_back(handle);
  return handle;
}

// Gives the key's column names by member sequence, not by column position. Members B with sequence
// 2 and A with sequence 1 give A, B; equal sequences keep the order of adding. The result is empty
// when the table or its key is unknown.
std::vector<std::string> ImportModel::primary_key_columns(intptr_t table) const {
  std::vector<std::string> out;
  const Object* t = object(table);
  if (!t) return out;
  for (intptr_t k : t->children) {
    const Object* key = object(k);
    if (key->kind != OBJ_KEY_GROUP || key->released || !key->kind_set || !key->code.empty())
      continue;
    std::vector<std::pair<int32_t, std::string>> members;
    for (intptr_t m : key->children) {
      const Object* member = object(m);
      const Object* column = member->kind == OBJ_MEMBER ? object(member->column) : nullptr;
      if (column) members.emplace_back(member->sequence, column->name);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& member : members) out.push_back(member.second);
    // One primary key is enough: later groups are not read, even if this one had no members.
    break;
  }
  return out;
}

// Handles come out in creation order, which fixes the order of the dump's sections and decides
// which object wins in the searches by name.
std::vector<intptr_t> ImportModel::all(Kind kind) const {
  std::vector<intptr_t> out;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].kind == kind) out.push_back(static_cast<intptr_t>(i + 1));
  return out;
}

int ImportModel::count(Kind kind) const { return static_cast<int>(all(kind).size()); }

intptr_t ImportModel::find_table(const std::string& name) const {
  for (intptr_t t : all(OBJ_TABLE))
    if (object(t)->name == name) return t;
  return 0;
}

namespace {

// Indexes the relationships once so that the dump need not search them for each table. It holds a
// reference and a snapshot: the model must outlive it, and relationships added later are not seen.
// The keys are entity handles, so table lookups go through partner first.
struct DumpView {
  const ImportModel& m;
  std::map<intptr_t, std::vector<intptr_t>> as_child;  // entity -> relationships
  std::set<intptr_t> as_parent;                        // entities
  explicit DumpView(const ImportModel& model) : m(model) {
    for (intptr_t r : m.all(ImportModel::OBJ_RELATIONSHIP)) {
      as_child[m.object(r)->child].push_back(r);
      as_parent.insert(m.object(r)->parent);
    }
  }
  const ImportModel::Object* o(intptr_t h) const { return m.object(h); }
  std::vector<intptr_t> columns(intptr_t table) const {
    std::vector<intptr_t> out;
    for (intptr_t c : o(table)->children)
      if (o(c)->kind == ImportModel::OBJ_COLUMN) out.push_back(c);
    // The sort is stable, so columns that share a position keep the order in which they were
    // added.
    std::stable_sort(out.begin(), out.end(),
                     [&](intptr_t a, intptr_t b) { return o(a)->position < o(b)->position; });
    return out;
  }
  const ImportModel::Object* attribute(intptr_t column) const { return o(o(column)->partner); }
  // The key flag lives on the attribute, not on the column; a column with no attribute linked to
  // it counts as non-key.
  bool is_pk(intptr_t column) const {
    const auto* a = attribute(column);
    return a && a->pk;
  }
  const ImportModel::Object* domain(intptr_t column) const { return o(o(column)->domain); }
  std::vector<intptr_t> members(intptr_t key_group) const {
    std::vector<intptr_t> out;
    for (intptr_t c : o(key_group)->children)
      if (o(c)->kind == ImportModel::OBJ_MEMBER) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [&](intptr_t a, intptr_t b) { return o(a)->sequence < o(b)->sequence; });
    return out;
  }
  // The relationships whose child is the table's entity.
  std::vector<intptr_t> parents_of(intptr_t table) const {
    auto it = as_child.find(o(table)->partner);
    return it == as_child.end() ? std::vector<intptr_t>() : it->second;
  }
  bool is_parent(intptr_t table) const { return as_parent.count(o(table)->partner) != 0; }
  std::string table_name_of_entity(intptr_t entity) const {
    const auto* e = o(entity);
    return e && o(e->partner) ? o(e->partner)->name : "?";
  }
};

std::string text_of(const ImportModel::Object* o, const char* name) {
  if (!o) return "";
  auto it = o->texts.find(name);
  return it == o->texts.end() ? "" : it->second;
}
// Tells a property set to empty text from one not set, which text_of can't. The dump uses it to
// print a line for the first and none for the second.
bool has_text(const ImportModel::Object* o, const char* name) {
  return o && o->texts.count(name) != 0;
}
intptr_t ref_of(const ImportModel::Object* o, const char* name) {
  if (!o) return 0;
  auto it = o->refs.find(name);
  return it == o->refs.end() ? 0 : it->second;
}
std::string name_or_dash(const ImportModel::Object* o) {
  return o && !o->name.empty() ? o->name : "-";
}

// A text of several lines: the first after the label, the others indented under it, line
// breaks of either kind.
void put_lines(std::ostringstream& out, const std::string& indent, const std::string& label,
               const std::string& text) {
  out << indent << label;
  std::string line;
  bool first = true;
  auto flush = [&] {
    out << (first ? "" : indent + "  ") << line << "\n";
    line.clear();
    first = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // Dropping the carriage return makes both kinds of line break count once. With indent of two
    // spaces and label "body: ", the text "a\r\nb" prints "body: a" and then "b" indented by four
    // spaces.
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      flush();
      continue;
    }
    line += text[i];
  }
  // Writes the last line, which has no break after it. It also ends the label's line when the text
  // is empty.
  flush();
}

// What the catalogue told of a table beside its columns and keys: the columns' defaults,
// checks and rules, the table's constraints, triggers, synonyms and, for a view, its body.
void dump_table_catalogue(const DumpView& v, intptr_t t, std::ostringstream& out) {
  const ImportModel& m = v.m;
  const ImportModel::Object* table = m.object(t);
  for (intptr_t c : v.columns(t)) {
    const ImportModel::Object* dom = v.domain(c);
    const std::string& name = m.object(c)->name;
    // A default written on the column itself is a text of its domain; one bound from a named
    // default object is a reference, printed further down as "bound default". A column may have
    // both lines.
    if (has_text(dom, "Default"))
      out << "  default " << name << ": " << text_of(dom, "Default") << "\n";
    if (has_text(dom, "Check")) out << "  check " << name << ": " << text_of(dom, "Check") << "\n";
    if (intptr_t rule = ref_of(dom, "Domain Server Validation"))
      out << "  rule " << name << ": " << name_or_dash(m.object(rule)) << "\n";
    if (intptr_t def = ref_of(dom, "Domain Default"))
      out << "  bound default " << name << ": " << name_or_dash(m.object(def)) << "\n";
    if (intptr_t format = ref_of(dom, "Domain Server Display Format"))
      out << "  display format " << name << ": " << name_or_dash(m.object(format)) << "\n";
  }
  for (intptr_t rule : table->rare_view().constraints) {
    const ImportModel::Object* o = m.object(rule);
    out << "  table constraint " << name_or_dash(o) << ": " << text_of(o, "Server Expression")
        << "\n";
  }
  for (intptr_t trigger : table->rare_view().triggers) {
    const ImportModel::Object* o = m.object(trigger);
    out << "  trigger " << name_or_dash(o) << ": type " << text_of(o, "Trigger Type") << " fire "
        << text_of(o, "Trigger Fire") << " scope " << text_of(o, "Trigger Scope") << " disabled "
        << text_of(o, "Trigger Disabled") << "\n";
    for (const auto& [column, index] : o->rare_view().trigger_columns)
      out << "    column " << index << ": " << name_or_dash(m.object(column)) << "\n";
    put_lines(out, "    ", "code: ", text_of(o, "Trigger Code"));
  }
  for (intptr_t synonym : table->rare_view().synonyms)
    out << "  synonym " << name_or_dash(m.object(synonym)) << "\n";
  if (has_text(table, "Body")) put_lines(out, "  ", "body: ", text_of(table, "Body"));
}

// The objects of the database outside its tables: rules with their values and limits,
// named defaults, user datatypes, display formats, physical storage objects, procedures.
void dump_database_objects(const ImportModel& m, std::ostringstream& out) {
  for (intptr_t r : m.all(ImportModel::OBJ_RULE)) {
    const ImportModel::Object* rule = m.object(r);
    out << "rule " << name_or_dash(rule) << ":";
    if (has_text(rule, "Server Expression"))
      out << " expression \"" << text_of(rule, "Server Expression") << "\"";
    if (has_text(rule, "Min Value")) out << " min " << text_of(rule, "Min Value");
    if (has_text(rule, "Max Value")) out << " max " << text_of(rule, "Max Value");
    const auto& values = rule->rare_view().valid_values;
    if (!values.empty()) {
      out << " values";
      for (size_t i = 0; i < values.size(); ++i)
        out << (i ? ", " : " ") << text_of(m.object(values[i]), "Server Value");
    }
    for (const char* number : {"Quote", "Generate as sp_bind"})
      if (has_text(rule, number)) out << " \"" << number << "\" " << text_of(rule, number);
    out << "\n";
  }
  for (intptr_t d : m.all(ImportModel::OBJ_DEFAULT)) {
    const ImportModel::Object* def = m.object(d);
    out << "default " << name_or_dash(def) << ": " << text_of(def, "Server Value");
    if (has_text(def, "Generate as sp_bind"))
      out << " \"Generate as sp_bind\" " << text_of(def, "Generate as sp_bind");
    out << "\n";
  }
  for (intptr_t d : m.all(ImportModel::OBJ_DOMAIN)) {
    const ImportModel::Object* udd = m.object(d);
    // Other domains belong to columns and show up in the column lines, so just the user datatypes
    // are listed here.
    if (udd->domain_kind != 1) continue;
    out << "user datatype " << name_or_dash(udd) << ": "
        << (udd->datatype.empty() ? "-" : udd->datatype)
        << (udd->null_option == 1 ? " NOT NULL" : " NULL");
    if (intptr_t def = ref_of(udd, "Domain Default"))
      out << " default " << name_or_dash(m.object(def));
    if (intptr_t rule = ref_of(udd, "Domain Server Validation"))
      out << " rule " << name_or_dash(m.object(rule));
    out << "\n";
  }
  for (intptr_t f : m.all(ImportModel::OBJ_FORMAT)) {
    const ImportModel::Object* format = m.object(f);
    out << "display format " << name_or_dash(format) << ": "
        << text_of(format, "Server Format String") << "\n";
  }
  for (intptr_t p : m.all(ImportModel::OBJ_PHYSOBJ)) {
    const ImportModel::Object* o = m.object(p);
    out << "physical object " << o->code << " " << name_or_dash(o) << "\n";
  }
  for (intptr_t p : m.all(ImportModel::OBJ_PROCEDURE)) {
    const ImportModel::Object* procedure = m.object(p);
    if (has_text(procedure, "Template Code"))
      put_lines(out, "", "procedure " + name_or_dash(procedure) + ": ",
                text_of(procedure, "Template Code"));
    else
      out << "procedure " << name_or_dash(procedure) << "\n";
  }
}

}  // namespace

// Prints tables with their columns and keys, then relationships, database objects and many-to-many
// tables. Each section follows creation order, so the same sequence of calls gives the same text
// and two dumps can be compared line by line.
std::string ImportModel::dump() const {
  DumpView v(*this);
  std::ostringstream out;
  for (intptr_t t : all(OBJ_TABLE)) {
    const Object* table = object(t);
    out << (table->is_view ? "view " : "table ") << table->name;
    if (!table->table_owner.empty()) out << " (owner " << table->table_owner << ")";
    out << "\n";
    if (auto it = table->texts.find("Exp Cmnt"); it != table->texts.end())
      out << "  comment: " << it->second << "\n";
    if (auto it = table->rare_view().user.find("RowCount"); it != table->rare_view().user.end())
      out << "  rows: " << it->second << "\n";
    std::vector<std::string> pk;
    for (intptr_t c : v.columns(t)) {
      const Object* col = object(c);
      const Object* dom = v.domain(c);
      out << "  column " << col->name << " "
          << (dom && !dom->datatype.empty() ? dom->datatype : "-")
          << (dom && dom->null_option == 1 ? " NOT NULL" : " NULL");
      if (v.is_pk(c)) {
        out << " key";
        pk.push_back(col->name);
      }
      const Object* att = v.attribute(c);
      if (att && att->migrated_from) out << " migrated";
      if (auto it = col->texts.find("Domain Name"); it != col->texts.end())
        out << " domain=" << it->second;
      if (dom)
        for (const char* p :
             {"ExpColCmnt", "Percent Null", "Average Width", "Domain Label", "Domain Header",
              "Domain View As", "Domain Prompt", "Domain Order Number", "Domain Decimals",
              "Domain Extent", "Domain Server Case"})
          if (auto it = dom->texts.find(p); it != dom->texts.end())
            out << " " << p << "=" << it->second;
      out << "\n";
    }
    // The key's order is its members' (the catalogue's key order) when the import gave it.
    if (std::vector<std::string> ordered = primary_key_columns(t); !ordered.empty()) pk = ordered;
    if (!pk.empty()) {
      out << "  primary key:";
      for (const std::string& n : pk) out << " " << n;
      out << "\n";
    }
    for (intptr_t k : table->children) {
      const Object* key = object(k);
      if (key->kind != OBJ_KEY_GROUP || key->released) continue;
      std::vector<std::string> names;
      for (intptr_t mem : v.members(k)) {
        const Object* member = object(mem);
        std::string n = object(member->column) ? object(member->column)->name : "?";
        if (auto it = member->texts.find("Sort Order");
            it != member->texts.end() && it->second == "DESC")
          n += " DESC";
        names.push_back(n);
      }
      out << "  key " << (key->name.empty() ? "-" : key->name) << " "
          << (key->code.empty() ? "PK" : key->code);
      if (auto it = key->texts.find("Unique"); it != key->texts.end() && it->second == "1")
        out << " unique";
      // Names and order must both agree: for a key A, B an index on B, A gets no such note.
      if (!key->code.empty() && names == pk) out << " (the primary key's index)";
      out << ":";
      for (const std::string& n : names) out << " " << n;
      out << "\n";
    }
    dump_table_catalogue(v, t, out);
  }
  for (intptr_t r : all(OBJ_RELATIONSHIP)) {
    const Object* rel = object(r);
    std::string child_table = v.table_name_of_entity(rel->child);
    intptr_t child_t = object(rel->child) ? object(rel->child)->partner : 0;
    std::vector<std::string> pairs;
    // Starts as identifying, and one migrated column outside the child's key clears it. A
    // relationship with no migrated columns would slip through, so the any flag turns it to
    // non-identifying after the loop.
    bool identifying = true, nulls = false, any = false;
    if (child_t)
      for (intptr_t c : v.columns(child_t)) {
        const Object* att = v.attribute(c);
        // An attribute names the relationship it came through, which separates the columns when a
        // child has two relationships to the same parent.
        if (!att || att->relationship != r) continue;
        any = true;
        const Object* parent_att = object(att->migrated_from);
        const Object* parent_col = parent_att ? object(parent_att->partner) : nullptr;
        // The child's column comes first and the parent's second, so a renamed key reads like
        // "BUYER_ID=ID".
        pairs.push_back(object(c)->name + "=" + (parent_col ? parent_col->name : "?"));
        if (!att->pk) identifying = false;
        const Object* dom = v.domain(c);
        if (dom && dom->null_option != 1) nulls = true;
      }
    if (!any) identifying = false;
    out << "relationship ";
    auto name = rel->texts.find("Physical Name");
    out << (name != rel->texts.end() ? name->second : "-") << ": "
        << v.table_name_of_entity(rel->parent) << " -> " << child_table << " "
        << (identifying ? "identifying" : "non-identifying") << (nulls ? " nulls allowed" : "");
    for (const char* rule : {"Parent Delete Rule", "Parent Update Rule", "Parent Insert Rule"}) {
      const auto& rules = rel->rare_view().rules;
      auto it = rules.find(rule);
      // A rule that was not set prints 0, which keeps the three numbers in fixed places.
      out << " " << (it != rules.end() ? it->second : 0);
    }
    out << " (";
    for (size_t i = 0; i < pairs.size(); ++i) out << (i ? ", " : "") << pairs[i];
    out << ")\n";
  }
  dump_database_objects(*this, out);
  // A table that is the child of exactly two relationships, the parent of none, and holds
  // only migrated key columns stands for a many-to-many between its two parents.
  for (intptr_t t : all(OBJ_TABLE)) {
    std::vector<intptr_t> parents = v.parents_of(t);
    // parents holds relationships, not tables, so two relationships from one parent qualify too
    // and print that table on both sides.
    if (parents.size() != 2 || v.is_parent(t) || object(t)->is_view) continue;
    bool all_migrated = true;
    std::vector<intptr_t> cols = v.columns(t);
    for (intptr_t c : cols) {
      const Object* att = v.attribute(c);
      if (!att || !att->pk || !att->migrated_from) all_migrated = false;
    }
    // all_migrated stays true for a table without columns, so emptiness needs its own test.
    if (!all_migrated || cols.empty()) continue;
    out << "many-to-many " << v.table_name_of_entity(object(parents[0])->parent) << " <-> "
        << v.table_name_of_entity(object(parents[1])->parent) << " through " << object(t)->name
        << "\n";
  }
  return out.str();
}

}  // namespace kvo_host
