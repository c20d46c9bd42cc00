// The model's storage objects, the catalogue of every property the system knows and the
// property values of one object or table, handed to outside callers as runtime tables.
#include "dbms/physical_lists.h"

#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "dbms/physical_objects.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/physical.h"
#include "state/current_window.h"
#include "templates/trigger_templates.h"

namespace {

// Cells are set as intptr_t, so a text goes in as its pointer; a null text becomes 0.
intptr_t text(const char* value) { return reinterpret_cast<intptr_t>(value); }

// A linear search through the system's handler rows, which end at the first id below 1. Null means
// an invalid system, a system without handlers or no row for the property; both callers then fall
// back to the property's keyword for the name.
const PhysPropHandlerRow* handler_row(int32_t system, int32_t prop_id) {
  if (!dbms_id_is_valid(static_cast<DbmsId>(system))) return nullptr;
  const PhysHandlerTable* handlers = dbms_phys_handlers(static_cast<DbmsId>(system));
  for (const PhysPropHandlerRow* r = handlers ? handlers->rows : nullptr; r && r->id >= 1; ++r)
    if (r->id == prop_id) return r;
  return nullptr;
}

// The value columns of a caller's table, found by name; -1 where it has none.
struct ValueColumns {
  KvoRtTable* rt;
  int name, system, string, number, object;
  // The columns are looked up once here, so the loop over the values does not search by name for
  // each cell.
  explicit ValueColumns(KvoRtTable* t)
      : rt(t),
        name(kvoRtFindColumn(t, "Name")),
        system(kvoRtFindColumn(t, "System Name")),
        string(kvoRtFindColumn(t, "String")),
        number(kvoRtFindColumn(t, "Number")),
        object(kvoRtFindColumn(t, "Value Object")) {}
  // Writes to a missing column (-1) are dropped, so a caller's table may have just some of the
  // five columns and still gets its rows.
  void set(int row, int col, intptr_t value) const {
    if (row >= 0 && col >= 0) kvoRtSetValue(rt, row, col, value);
  }
};

// The catalogue's columns, and its rows.
struct Catalogue {
  KvoRtTable* rt;
  int name, system, cls, is_string, is_number, is_list, value_class;
  // The columns are added in the order the fields are declared, since C++ initialises members in
  // that order whatever the initialiser list says. Reordering the fields would change the order of
  // the kvoRtAddColumn calls.
  explicit Catalogue(KvoRtTable* t)
      : rt(t),
        name(kvoRtAddColumn(t, "Name", KVO_RT_TEXT)),
        system(kvoRtAddColumn(t, "System", KVO_RT_TEXT)),
        cls(kvoRtAddColumn(t, "Class", KVO_RT_TEXT)),
        is_string(kvoRtAddColumn(t, "Is String", KVO_RT_NUMBER)),
        is_number(kvoRtAddColumn(t, "Is Number", KVO_RT_NUMBER)),
        is_list(kvoRtAddColumn(t, "Is List", KVO_RT_NUMBER)),
        value_class(kvoRtAddColumn(t, "Value Obj Class", KVO_RT_TEXT)) {}
  // How a row's value is typed.
  enum Type { kNone, kString, kNumber };
  // Appends without looking for an earlier row of the name, so one name may stand under several
  // classes, as "Stored Procedure" does for Diagram and Table. A null system or object class
  // leaves its cell unset, and kNone marks neither the string nor the number column.
  void add(const char* n, const char* sys, const char* c, Type type,
           const char* object_class = nullptr) const {
    int row = kvoRtAddRow(rt);
    if (row < 0) return;
    kvoRtSetValue(rt, row, name, text(n));
    if (sys) kvoRtSetValue(rt, row, system, text(sys));
    kvoRtSetValue(rt, row, cls, text(c));
    if (type == kString) kvoRtSetValue(rt, row, is_string, 1);
    if (type == kNumber) kvoRtSetValue(rt, row, is_number, 1);
    if (object_class) kvoRtSetValue(rt, row, value_class, text(object_class));
  }
  // Unlike add, this goes through physprop_list_add_fixed and reuses a row that already has the
  // name. An object class decides the type column before type does: "Entity Icon" puts "Bitmap" in
  // Value Obj Class, "Bitmap Flag" puts 1 in Is Number, and anything else is marked Is String.
  void fixed(const char* n, const char* c, Type type, const char* object_class = nullptr) const {
    int type_col = object_class ? value_class : type == kNumber ? is_number : is_string;
    physprop_list_add_fixed(rt, n, name, system, cls, c, type_col, object_class);
  }
};

constexpr const char* kPhysObject = "Physical Object";

// System 0 stands for the rows that belong to no DBMS, and reduced matters only there. Any other
// system lists its property definition, if it has one; the index options at the end are added in
// every case.
void add_system_rows(const Catalogue& c, int32_t system, bool reduced) {
  const char* sys = system ? dbms_get_internal_name(static_cast<DbmsId>(system)) : nullptr;
  if (system == 0) {
    if (UdsTable* purposes = TrgTmplPurposesGet(kvo_current_window())) {
      int n = uds_get_nslots(purposes);
      for (int i = 0; i < n; ++i) {
        UdsRow row = uds_row_by_index(purposes, i);
        if (!row) continue;
        auto code = static_cast<int32_t>(row[kPurposeCode]);
        // Both ends of the action range count as relationship purposes; a code outside it belongs
        // to the diagram.
        bool rel = code >= kPurposeFirstAction && code <= kPurposeLastAction;
        c.add(reinterpret_cast<const char*>(row[kPurposeText]), nullptr,
              rel ? "Relationship" : "Diagram", Catalogue::kNone, kPhysObject);
      }
    }
    c.add("Stored Procedure", nullptr, "Diagram", Catalogue::kNone, kPhysObject);
    c.add("Stored Procedure", nullptr, "Table", Catalogue::kNone, kPhysObject);
    if (!reduced) {
      c.add("Pre/Post Script", nullptr, "Diagram", Catalogue::kNone, kPhysObject);
      c.add("Pre/Post Script", nullptr, "Table", Catalogue::kNone, kPhysObject);
    }
    c.add("Generate as sp_bind", nullptr, kPhysObject, Catalogue::kNumber);
  } else if (const EppDefinition* definition = dbms_epps(static_cast<DbmsId>(system))) {
    // The definition gives no count: the first null descriptor ends the walk.
    for (int i = 0;; ++i) {
      const EppPropDesc* prop = epp_dlgprops_get_epps(definition, i);
      if (!prop) break;
      // The walk is flat, so leaving out the group entries still visits the properties that stand
      // between them.
      if (prop->kind == EPP_GROUP_OPEN || prop->kind == EPP_GROUP_CLOSE) continue;
      const char* keyword = epp_name_keyword(definition->names, prop->id);
      const PhysPropHandlerRow* handler = handler_row(system, prop->id);
      // A non-empty handler name replaces the keyword. physprop_values_to_list prefers the handler
      // name too, so a value row and its catalogue row carry the same name; change the two
      // together.
      if (handler && handler->name[0]) keyword = handler->name;
      // A flag counts as a number only when it has no entries or its first entry has a negative
      // keyword index. A flag whose first entry names a keyword is catalogued as a string, because
      // its value is then one of several words.
      bool plain_flag =
          prop->kind == EPP_FLAG && !(prop->entries && prop->entries[0].keyword_index >= 0);
      Catalogue::Type type = prop->kind == EPP_OBJECT ? Catalogue::kNone
                             : plain_flag             ? Catalogue::kNumber
                                                      : Catalogue::kString;
      // Each property is listed under all four classes, without asking which of them it applies
      // to: 10 properties give 40 rows.
      for (const char* cls : {"Table", "Index", kPhysObject, "Synonym"})
        c.add(keyword ? keyword : "", sys, cls, type,
              prop->kind == EPP_OBJECT ? kPhysObject : nullptr);
    }
  }
  // This stands outside the branches, so the six options are also added for system 0, with the
  // System cell unset, and for a system without a property definition.
  for (const char* option :
       {"COMPACT", "SIZE ROWS", "ACTIVE", "ABBREVIATED", "WORD INDEX", "WHERE NOT NULL"})
    c.add(option, sys, "Index", Catalogue::kString);
}

void add_domain_rows(const Catalogue& c) {
  // The catalogue ends at the record with id -1, and a null catalogue adds nothing.
  for (const ColDomTypeRecord* r = ColDomTypeCatalogue(); r && r->id != -1; ++r) {
    switch (ColDomTypeUdsType(r->id)) {
      case CDT_INTEGER:
        c.add(r->name, nullptr, "Domain", Catalogue::kNumber);
        break;
      case CDT_STRING:
      case CDT_LONG_TEXT:
        c.add(r->name, nullptr, "Domain", Catalogue::kString);
        break;
      // A handle refers to an object, so the row names the object's class instead of marking a
      // string or a number.
      case CDT_HANDLE:
        c.add(r->name, nullptr, "Domain", Catalogue::kNone, kPhysObject);
        break;
      default:
        c.add(r->name, nullptr, "Domain", Catalogue::kNone);
    }
  }
}

// The rows go in by two routes. Those sent through add are always appended, while kKeyed and
// kPbTable go through fixed, which finds a row by name first. A name in those two tables must
// therefore be unique: a second entry for "Data Source Table" under another class would rewrite
// the first row, not add one.
void add_fixed_rows(const Catalogue& c, bool reduced) {
  using T = Catalogue::Type;
  struct Row {
    const char* name;
    const char* cls;
    T type;
    const char* object_class;
    bool client;  // left out of the reduced catalogue
  };
  // The table is handed pointers to these texts, not copies made here, so they are literals that
  // outlive the call.
  static const Row kRows[] = {
      {"Valid Value", kPhysObject, T::kNone, kPhysObject, false},
      {"Server Expression", kPhysObject, T::kString, nullptr, false},
      {"Client Expression", kPhysObject, T::kString, nullptr, true},
      {"Server Warning", kPhysObject, T::kString, nullptr, false},
      {"Client Warning", kPhysObject, T::kString, nullptr, true},
      {"Min Value", kPhysObject, T::kString, nullptr, false},
      {"Max Value", kPhysObject, T::kString, nullptr, false},
      {"Not", kPhysObject, T::kNumber, nullptr, false},
      {"Quote", kPhysObject, T::kNumber, nullptr, false},
      {"Not for Replication", kPhysObject, T::kNumber, nullptr, false},
      {"Client Type", kPhysObject, T::kNumber, nullptr, false},
      {"Server Value", kPhysObject, T::kString, nullptr, false},
      {"Client Value", kPhysObject, T::kString, nullptr, true},
      {"Display Format String", kPhysObject, T::kString, nullptr, false},
      {"Server Format String", kPhysObject, T::kString, nullptr, false},
      {"Table Constraint", "Table", T::kNone, kPhysObject, false},
      {"Table Trigger", "Table", T::kNone, kPhysObject, false},
      {"Trigger Column", "Table", T::kNone, "Attribute", false},
  };
  // The reduced catalogue loses "Client Expression", "Client Warning" and "Client Value"; "Client
  // Type" is not marked and stays.
  for (const Row& r : kRows)
    if (!(reduced && r.client)) c.add(r.name, nullptr, r.cls, r.type, r.object_class);
  // Nine further diagram rows, left out as a block when reduced. "PBL File" is the one that names
  // a system directly.
  if (!reduced) {
    c.add("PBL File", "PowerBuilder", "Diagram", T::kString);
    c.add("Client Version", nullptr, "Diagram", T::kNumber);
    c.add("DBMS Minor Version", nullptr, "Diagram", T::kNumber);
    for (const char* n : {"Trigger Delim", "Create Trig Dir", "Delete Trig Dir", "Write Trig Dir"})
      c.add(n, nullptr, "Diagram", T::kString);
    c.add("Use Dump", nullptr, "Diagram", T::kNumber);
    c.add("Target Repository", nullptr, "Diagram", T::kNumber);
  }
  // The last argument is the class of the object the property refers to, so these rows are typed
  // by Value Obj Class alone.
  c.add("Parent Synonym", nullptr, "Relationship", T::kNone, "Synonym");
  c.add("Child Synonym", nullptr, "Relationship", T::kNone, "Synonym");
  c.add("Many To Many Assoc", nullptr, "Relationship", T::kNone, "Entity");

  static const Row kKeyed[] = {
      {"Udp Key QB Class", "Udp Key", T::kNumber, nullptr, false},
      {"Udp Key Client Class", "Udp Key", T::kNumber, nullptr, false},
      {"Udp Key Client Type", "Udp Key", T::kNumber, nullptr, false},
      {"Udp Key Description", "Udp Key", T::kString, nullptr, false},
      {"Udp Key Valid Values", "Udp Key", T::kString, nullptr, false},
      {"Udp Key Default Value", "Udp Key", T::kString, nullptr, false},
      {"Udp Key Client Flags", "Udp Key", T::kNumber, nullptr, false},
      {"Bitmap DIBSize", "Bitmap", T::kNumber, nullptr, false},
      {"Bitmap DIB", "Bitmap", T::kString, nullptr, false},
      {"Bitmap Flag", "Bitmap", T::kNumber, nullptr, false},
      {"Entity Icon", "Entity", T::kNone, "Bitmap", false},
      {"Entity Small Icon", "Entity", T::kNone, "Bitmap", false},
      {"Entity Display Icon", "Entity", T::kNumber, nullptr, false},
      {"Attribute Icon", "Attribute", T::kNone, "Bitmap", false},
      {"Domain Icon", "Domain", T::kNone, "Bitmap", false},
      {"Udp Value Key", "Udp Value", T::kNone, "Udp Key", false},
      {"Udp Value Value", "Udp Value", T::kString, nullptr, false},
      {"Data Source System Name", "Data Source", T::kString, nullptr, false},
      {"Data Source Host", "Data Source", T::kString, nullptr, false},
      {"Data Source DBMS Type", "Data Source", T::kString, nullptr, false},
      {"Data Source Database", "Data Source", T::kString, nullptr, false},
      {"Data Source Server", "Data Source", T::kString, nullptr, false},
      {"Data Source DBMS Version", "Data Source", T::kString, nullptr, false},
      {"Data Source Login", "Data Source", T::kString, nullptr, false},
      {"Data Source Source Type", "Data Source", T::kNumber, nullptr, false},
      {"Data Source Import Type", "Data Source", T::kNumber, nullptr, false},
      {"Data Source Definition", "Data Source", T::kString, nullptr, false},
      {"Data Source Table", "Data Source", T::kNone, "Data Source Table", false},
      {"Data Source Table Column", "Data Source Table", T::kNone, "Data Source Column", false},
      {"Data Source Column Data Type", "Data Source Column", T::kString, nullptr, false},
      {"Data Source Column Comment", "Data Source Column", T::kString, nullptr, false},
      {"Data Sources", "Domain", T::kNone, "Data Source Column", false},
      {"Entity Refresh Data Rule", "Entity", T::kNone, "Data Rule", false},
      {"Entity Append Data Rule", "Entity", T::kNone, "Data Rule", false},
      {"Entity Backup Data Rule", "Entity", T::kNone, "Data Rule", false},
      {"Entity Archive Data Rule", "Entity", T::kNone, "Data Rule", false},
      {"Entity Purge Data Rule", "Entity", T::kNone, "Data Rule", false},
      {"Entity Recovery Data Rule", "Entity", T::kNone, "Data Rule", false},
      {"Entity Dimension Type", "Entity", T::kNone, "Data Rule", false},
      {"Data Rule Data Type", "Data Rule", T::kNumber, nullptr, false},
      {"Data Rule Comment", "Data Rule", T::kString, nullptr, false},
  };
  // The client mark is not looked at here, so setting it on a kKeyed row would not take the row
  // out of the reduced catalogue.
  for (const Row& r : kKeyed) c.fixed(r.name, r.cls, r.type, r.object_class);

  // The PowerBuilder table properties: numbers where marked, else texts.
  static const struct {
    // The longest name, "PB Heading Font Character Set", has 29 characters and fills the array
    // with its terminator. A longer name needs a larger array, or the initialiser does not
    // compile.
    char name[30];
    uint16_t numeric;
  } kPbTable[22] = {
      {"PB Detail Font Height", 1},        {"PB Detail Font Weight", 1},
      {"PB Detail Font Italics", 0},       {"PB Detail Font Underline", 0},
      {"PB Detail Font Character Set", 1}, {"PB Detail Font Pitch", 1},
      {"PB Detail Font Face", 0},          {"PB Heading Font Height", 1},
      {"PB Heading Font Weight", 1},       {"PB Heading Font Italics", 0},
      {"PB Heading Font Underline", 0},    {"PB Heading Font Character Set", 1},
      {"PB Heading Font Pitch", 1},        {"PB Heading Font Face", 0},
      {"PB Label Font Height", 1},         {"PB Label Font Weight", 1},
      {"PB Label Font Italics", 0},        {"PB Label Font Underline", 0},
      {"PB Label Font Character Set", 1},  {"PB Label Font Pitch", 1},
      {"PB Label Font Face", 0},           {"PB Table Comment", 0},
  };
  // r has to stay a reference: name is an array inside the struct, so a copy of the entry would
  // hand the table the address of a loop variable.
  for (const auto& r : kPbTable) c.fixed(r.name, "Table", r.numeric ? T::kNumber : T::kString);
}

}  // namespace

void physprop_list_add_fixed(KvoRtTable* t, const char* name, int name_col, int system_col,
                             int class_col, const char* class_text, int type_col,
                             const char* value_class) {
  if (!t || !name) return;
  // Calling this again with the same name updates the row instead of adding a second one. The
  // class and the one type column passed in are overwritten, while the other type columns keep
  // what they held.
  int row = kvoRtFindRow(t, name_col, text(name));
  if (row < 0) row = kvoRtAddRow(t);
  if (row < 0) return;
  kvoRtSetValue(t, row, name_col, text(name));
  // Written even on a reused row, so that a system left there by an earlier step is cleared.
  kvoRtSetValue(t, row, system_col, 0);
  kvoRtSetValue(t, row, class_col, text(class_text));
  // The cell takes a text pointer or the number 1, so type_col must be a text column when
  // value_class is given and a number column when it is not.
  kvoRtSetValue(t, row, type_col, value_class ? text(value_class) : 1);
}

// Rows are filtered before anything is appended, so a skipped value leaves no half-filled row. The
// caller's existing rows are not touched.
void physprop_values_to_list(UdsTable* epps, KvoRtTable* rt) {
  if (!epps || !rt) return;
  const ValueColumns cols(rt);
  int n = uds_get_nslots(epps);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(epps, i);
    if (!row) continue;
    auto system = static_cast<int32_t>(row[EPP_COL_SYSTEM]);
    // A row whose system is not a valid DBMS id is passed over here, before its value is looked
    // at.
    if (!dbms_id_is_valid(static_cast<DbmsId>(system))) continue;
    auto kind = static_cast<int32_t>(row[EPP_COL_KIND]);
    // An entry above 0 means that one of the flag's words was chosen and the value is that word.
    // With entry 0 the flag is simply on.
    bool chosen = kind == EPP_FLAG && row[EPP_COL_ENTRY] > 0;
    // An untyped row that names an object class holds an id, not a text.
    if (kind == EPP_UNTYPED && epp_value_is_number(row)) continue;
    // This is a real text pointer only for the kinds that count as textual below; for an object
    // the same cell holds an id. Test textual before reading through value.
    const char* value = reinterpret_cast<const char*>(row[EPP_COL_VALUE]);
    bool textual = kind == EPP_TEXT || kind == EPP_QUOTED || kind == EPP_UNTYPED || chosen;
    if (textual && (!value || !*value)) continue;
    int added = kvoRtAddRow(rt);
    // A failed append ends the whole listing; the rows added so far stay in the caller's table.
    if (added < 0) return;
    const PhysPropHandlerRow* handler =
        handler_row(system, static_cast<int32_t>(row[EPP_COL_PROP_ID]));
    cols.set(
        added, cols.name,
        text(handler && handler->name[0] ? handler->name
                                         : reinterpret_cast<const char*>(row[EPP_COL_KEYWORD])));
    cols.set(added, cols.system, text(dbms_get_internal_name(static_cast<DbmsId>(system))));
    // A flag with entry 0 gives Number 1, and a flag with entry 2 and the value "YES" gives String
    // "YES". An object gives its row and its class name. A row of another kind, such as a nested
    // table, keeps just its name and system.
    if (kind == EPP_FLAG && !chosen) {
      cols.set(added, cols.number, 1);
    } else if (kind == EPP_OBJECT) {
      auto cls = static_cast<int32_t>(row[EPP_COL_CLASS]);
      // The id is resolved in the current window's object table, so epps should belong to that
      // window's model. An id that is not found leaves a null object, but the class name is still
      // written.
      UdsRow object = epp_dpo_find(dpo_table_of(kvo_current_window()), system, cls,
                                   static_cast<int32_t>(row[EPP_COL_VALUE]));
      cols.set(added, cols.object, reinterpret_cast<intptr_t>(object));
      const DpoClassRow* class_row = dpo_class_by_id(static_cast<DbmsId>(system), cls);
      if (class_row) cols.set(added, cols.string, text(class_row->name));
    } else if (textual) {
      cols.set(added, cols.string, text(value));
    }
  }
}

// The list is built afresh from the model's object table on each call, and the window argument is
// ignored. Null means that the table could not be created; a model without objects gives a table
// with columns and no rows.
KvoRtTable* kvoGetPhysicalObjList(HWND) {
  KvoRtTable* rt = kvoRtCreate("Physical Object List");
  if (!rt) return nullptr;
  int name = kvoRtAddColumn(rt, "Name", KVO_RT_TEXT);
  int type = kvoRtAddColumn(rt, "Type", KVO_RT_TEXT);
  int system = kvoRtAddColumn(rt, "System", KVO_RT_TEXT);
  int id = kvoRtAddColumn(rt, "Kelvo Id", KVO_RT_NUMBER);
  int jtr = kvoRtAddColumn(rt, "JTR Id", KVO_RT_NUMBER);
  int handle = kvoRtAddColumn(rt, "Kelvo Handle", KVO_RT_OBJECT);
  UdsTable* objects = kvoGetDpoUds();
  int n = uds_get_nslots(objects);
  for (int i = 0; objects && i < n; ++i) {
    UdsRow object = uds_row_by_index(objects, i);
    if (!object) continue;
    auto dbms = static_cast<DbmsId>(object[DPO_COL_DBMS]);
    int row = kvoRtAddRow(rt);
    // When a row cannot be added, the objects listed so far are still returned.
    if (row < 0) break;
    kvoRtSetValue(rt, row, name, static_cast<intptr_t>(object[DPO_COL_NAME]));
    kvoRtSetValue(rt, row, type,
                  text(dbms_epp_name_by_index(static_cast<int>(object[DPO_COL_CLASS]), dbms)));
    kvoRtSetValue(rt, row, system, text(dbms_get_internal_name(dbms)));
    kvoRtSetValue(rt, row, id, static_cast<intptr_t>(object[DPO_COL_ID]));
    kvoRtSetValue(rt, row, jtr, static_cast<intptr_t>(object[DPO_COL_JTR_ID]));
    // The handle is the address of the object's row in the model, the same kind of row that
    // kvoGetPhysObjPhysPropsHandle and kvoGetPhysObjPhysicalProps take as their object.
    kvoRtSetValue(rt, row, handle, reinterpret_cast<intptr_t>(object));
  }
  return rt;
}

// The system-less rows come first, then each DBMS, the client edit styles, the domains and the
// fixed rows. The fixed rows search what is already there by name, so moving them forward can
// change which rows they reuse.
KvoRtTable* kvoGetPhysPropList(int reduced) {
  KvoRtTable* rt = kvoRtCreate("Physical Properties");
  if (!rt) return nullptr;
  const Catalogue c(rt);
  add_system_rows(c, 0, reduced != 0);
  // Runs through every id from DBMS_DB2 to DBMS_INTERBASE inclusive; a DBMS numbered outside that
  // range would not be catalogued.
  for (int32_t dbms = DBMS_DB2; dbms <= DBMS_INTERBASE; ++dbms)
    add_system_rows(c, dbms, reduced != 0);
  if (!reduced) client_edit_style_catalogue_rows(rt);
  add_domain_rows(c);
  add_fixed_rows(c, reduced != 0);
  return rt;
}

// Hands out the object's own value table, not a listing of it; the window and the last two
// arguments are ignored.
UdsTable* kvoGetPhysObjPhysPropsHandle(HWND, UdsRow object, intptr_t, intptr_t) {
  return object ? kvoGetEppUds(object) : nullptr;
}

// Returns the size of the whole table, not the number of rows added: a table of 3 rows that
// receives 5 values gives 8. A null object adds nothing and gives the count as it was.
int kvoGetPhysObjPhysicalProps(HWND, UdsRow object, intptr_t, intptr_t, KvoRtTable* rt) {
  if (object) physprop_values_to_list(kvoGetEppUds(object), rt);
  return kvoRtRowCount(rt);
}

// Counts like kvoGetPhysObjPhysicalProps. A table record without property values adds nothing,
// since a null epps is passed over.
int kvoGetTablePhysicalProps(HWND, EntityRecord* table, KvoRtTable* rt, intptr_t) {
  if (table) physprop_values_to_list(static_cast<UdsTable*>(table->epps), rt);
  return kvoRtRowCount(rt);
}
