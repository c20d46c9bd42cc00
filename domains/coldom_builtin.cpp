// The sets every model has: the hidden template set with the model's defaults, the
// "<default>" domain under it and the built-in domains String, Number, Datetime and Blob
// under that, with the built-in datatypes of the target DBMS.
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "domains/coldom.h"
#include "domains/coldom_lookup_cache.h"
#include "domains/coldom_neighbours.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kTextDefaultComment = 2324, kTextDefaultName = 2325, kTextDefaultDomain = 3094 };
enum : int { kPropDefaultDatatype = 106, kPropDefaultNullOption = 114 };

hstring res_copy(int id) { return kvostr_dup(res_string(id)); }

// The template's label is the default name plus a colon, so a name "x" gives "x:". For
// DBMS_PROGRESS the name stays without one.
hstring label_text(DbmsId dbms) {
  hstring text = res_copy(kTextDefaultName);
  return dbms == DBMS_PROGRESS ? text : kvostr_append(text, ":");
}

void set_icon(ColDom* set, HWND window, int32_t kind) {
  // Without a bitmap library a domain has no icon, and no empty icon is stored.
  if (UdsRow icon = BitmapsGetDomainBitmap(BitmapsGet(window, 1), kind))
    ColDomSetHandleValue(set, CDT_DOMAIN_ICON, reinterpret_cast<intptr_t>(icon), 1);
}

}  // namespace

// The unknown flag matters for COLDOM_DEFAULT alone. Kinds outside the built-in ones, such as
// COLDOM_TEMPLATE, have no name and give null.
const char* ColDomKindGetBuiltinName(int32_t kind, int unknown) {
  switch (kind) {
    case COLDOM_DEFAULT:
      return unknown ? "<unknown>" : "<default>";
    case COLDOM_STRING:
      return "String";
    case COLDOM_NUMBER:
      return "Number";
    case COLDOM_DATETIME:
      return "Datetime";
    case COLDOM_BLOB:
      return "Blob";
    default:
      return nullptr;
  }
}

// A built-in kind serves as its own icon index, and other kinds get 0. The range test needs the
// kinds from COLDOM_STRING to COLDOM_BLOB to stay consecutive.
int ColDomKindGetIconIndex(int32_t kind) {
  return kind == COLDOM_DEFAULT || (kind >= COLDOM_STRING && kind <= COLDOM_BLOB) ? kind : 0;
}

// Makes the set the root of inheritance: kind and parent are overwritten every time, while a value
// is filled in only where the set has none of its own. Calling it again therefore keeps values
// already stored.
void ColDomTemplateSetDefaults(ColDom* set) {
  if (!set) return;
  set->kind = COLDOM_TEMPLATE;
  set->parent = nullptr;
  coldom_lookup_cache_drop();
  HWND window = kvo_current_window();
  auto lacks = [&](int32_t id) { return !ColDomFindLocalValue(set, id, nullptr); };
  if (lacks(CDT_DATATYPE)) {
    // A datatype set on the window wins; without one, the default of the window's DBMS and version
    // is used.
    const char* setting =
        reinterpret_cast<const char*>(GetWindowProp(window, kPropDefaultDatatype));
    DbmsId dbms = KelvoGetDBMS(window);
    ColDomSetDatatype(set,
                      setting ? kvostr_dup(setting)
                              : dbms_default_datatype_dup(dbms, KelvoGetDBMSVersion(window)),
                      nullptr);
  }
  // Only the low 16 bits of the window property count: 0x10001 would be stored as 1.
  if (lacks(CDT_NULL_OPTION))
    ColDomSetIntValue(set, CDT_NULL_OPTION,
                      static_cast<int32_t>(GetWindowProp(window, kPropDefaultNullOption) & 0xFFFF),
                      1);
  if (lacks(CDT_FIELD_NAME)) ColDomSetFieldName(set, res_copy(kTextDefaultName), nullptr);
  // Each text comes from a function, so a copy is made only once its property is known to be
  // lacking. The texts starting with a percent sign are stored as they stand, not expanded here.
  struct Text {
    int32_t id;
    hstring (*make)();
  } texts[] = {
      {CDT_LABEL, [] { return kvostr_append(res_copy(kTextDefaultName), ":"); }},
      {CDT_HEADER, [] { return res_copy(kTextDefaultName); }},
      {CDT_COMMENT, [] { return res_copy(kTextDefaultComment); }},
      {CDT_DOMAIN_COMMENT, [] { return kvostr_dup("%DomainDef"); }},
      {CDT_DOMAIN_PHYS_NAME, [] { return kvostr_dup("%DomainName"); }},
      {CDT_ATT_NAME, [] { return kvostr_dup("%AttDomain"); }},
      {CDT_CLIENT_COMMENT, [] { return res_copy(kTextDefaultComment); }},
  };
  for (const Text& t : texts)
    if (lacks(t.id)) ColDomPutValue(set, t.id, reinterpret_cast<intptr_t>(t.make()));
  // Bitmap and visibility hold character codes, so 'y' is stored as 121.
  const struct {
    int32_t id;
    int32_t value;
  } numbers[] = {{CDT_LABEL_POSITION, 23}, {CDT_HEADER_POSITION, 25}, {CDT_JUSTIFICATION, 23},
                 {CDT_CLIENT_CASE, 26},    {CDT_BITMAP, 'n'},         {CDT_VISIBILITY, 'y'}};
  for (const auto& n : numbers)
    if (lacks(n.id)) ColDomPutValue(set, n.id, n.value);
}

// Finds or creates the template alone. ColDomsCreateDefaultDomain starts with this call, so
// creating the default domain from here would recurse.
ColDom* ColDomsGetTemplate(ColDoms* table) {
  if (!table) return nullptr;
  ColDom* set = nullptr;
  if (ColDomsFindByKind(table, COLDOM_TEMPLATE, &set)) return set;
  set = ColDomNew(table, nullptr, nullptr, 0, COLDOM_TEMPLATE, 0, nullptr);
  ColDomTemplateSetDefaults(set);
  return set;
}

// Unlike ColDomsGetTemplate, a missing template brings the default and built-in domains with it.
// The second search is needed because ColDomsCreateDefaultDomain returns the default domain, not
// the template.
ColDom* ColDomsFindTemplate(ColDoms* table) {
  ColDom* set = nullptr;
  if (!table) return nullptr;
  if (!ColDomsFindByKind(table, COLDOM_TEMPLATE, &set)) {
    ColDomsCreateDefaultDomain(table, kvo_current_window());
    ColDomsFindByKind(table, COLDOM_TEMPLATE, &set);
  }
  return set;
}

ColDom* ColDomsDefault(ColDoms* table) {
  if (!table) return nullptr;
  ColDom* set = nullptr;
  if (ColDomsFindByKind(table, COLDOM_DEFAULT, &set)) return set;
  return ColDomsCreateDefaultDomain(table, kvo_current_window());
}

ColDom* ColDomsGetBuiltin(ColDoms* table, int32_t kind) {
  if (!table) return nullptr;
  ColDom* set = nullptr;
  if (ColDomsFindByKind(table, kind, &set)) return set;
  set = ColDomNew(table, kvostr_dup(ColDomKindGetBuiltinName(kind, 0)), nullptr, 0, kind, 0,
                  ColDomsDefault(table));
  if (set) set_icon(set, kvo_current_window(), kind);
  return set;
}

// Returns the default domain, linked under the template. One that already exists is only relinked;
// the built-in domains and parentless sets are handled only when it is new.
ColDom* ColDomsCreateDefaultDomain(ColDoms* table, HWND window) {
  ColDom* templ = ColDomsGetTemplate(table);
  if (!templ) return nullptr;
  ColDom* fallback = nullptr;
  if (ColDomsFindByKind(table, COLDOM_DEFAULT, &fallback)) {
    ColDomLinkParent(fallback, templ);
    coldom_lookup_cache_drop();
    return fallback;
  }
  fallback = ColDomNew(table, res_copy(kTextDefaultDomain), nullptr, 0, COLDOM_DEFAULT, 0, templ);
  if (!fallback) return nullptr;
  set_icon(fallback, window, COLDOM_DEFAULT);
  // This has to follow the creation of the default domain: each new built-in asks ColDomsDefault
  // for its parent, which would otherwise come back into this function.
  for (int32_t kind = COLDOM_STRING; kind <= COLDOM_BLOB; ++kind) ColDomsGetBuiltin(table, kind);
  // Sets without a parent now inherit from the default domain. The template is left out because it
  // is the root: linking it below its own child would close a loop.
  ColDomsForEach(table, [&](ColDom* set) {
    if (set != fallback && set != templ && !set->parent) {
      ColDomLinkParent(set, fallback);
    }
    return true;
  });
  // Lookups cached before the relinking may have missed values the sets now inherit.
  coldom_lookup_cache_drop();
  ColDomsSortLater(table);
  return fallback;
}

// Overwrites the datatype of each built-in domain, even one already set, and creates a domain that
// is lacking.
void ColDomsSetBuiltinDatatypes(ColDoms* table, DbmsId dbms, int32_t) {
  struct {
    int32_t kind;
    hstring (*datatype)(DbmsId);
  } builtins[] = {{COLDOM_STRING, dbms_string_default_datatype_dup},
                  {COLDOM_NUMBER, dbms_number_default_datatype_dup},
                  {COLDOM_DATETIME, dbms_datetime_default_datatype_dup},
                  {COLDOM_BLOB, dbms_blob_default_datatype_dup}};
  for (const auto& b : builtins)
    if (ColDom* set = ColDomsGetBuiltin(table, b.kind))
      ColDomSetDatatype(set, b.datatype(dbms), nullptr);
}

// Replaces the template's label even if it was changed before, since the colon depends on the
// DBMS. The template's own datatype is left alone; only the built-in domains get new ones.
void ColDomsSetDBMS(ColDoms* table, DbmsId dbms) {
  if (!table) return;
  if (ColDom* templ = ColDomsFindTemplate(table))
    ColDomPutValue(templ, CDT_LABEL, reinterpret_cast<intptr_t>(label_text(dbms)));
  ColDomsSetBuiltinDatatypes(table, dbms, dbms_current_version());
}
