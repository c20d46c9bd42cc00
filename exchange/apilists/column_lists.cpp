// The column properties of an attribute item (section COL_PROP) for the diagram's client
// tool, with the shared items of the model objects they name (edit styles, rules and their
// valid values, initial values, display formats), each built once per diagram item and
// imported into every attribute item that names it. Imported properties are counted, so
// an attribute item keeps them when a rebuild replaces the shared item.
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "clienttools/client.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "exchange/apilists/model_lists.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/rules.h"
#include "model/attribute.h"
#include "schemagen/column_access.h"
#include "state/current_window.h"

namespace {

// Builds an attribute item's properties from its column domain, one property type at a time.
// ApiBuildAttributePropList checks that the items still match the model, then calls
// add_column_property for the common types and those of the client tool. That adds an own property
// and, for a few codes whose value refers to another model object, goes on to build_shared, which
// finds or fills a shared item and imports its properties. Shared items are keyed by kind, window
// and model handle, so one rule can back both a rule item and a values item. Imports become
// visible only with the closing Rebuild, which Publish depends on.
enum SharedKind : int32_t {
  kEditStyle = 1,
  kEditStyleRule = 2,
  kEditStyleValues = 3,
  kColumnRule = 4,
  kColumnValues = 5,
  kDisplayFormat = 6,
  kInitialValue = 7,
};

const char kColProp[] = "COL_PROP";

// The property-type ids a client tool adds after the common ones.
const int32_t kPowerBuilderIds[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                                    1010, 1011, 1012, 1013, 1014, 1015, 1016};
const int32_t kVisualBasicIds[] = {1002, 1003, 1004, 1005, 1011, 1012, 1013, 1015,
                                   1016, 1501, 1502, 1503, 1504, 1505, 1506, 1507,
                                   2000, 2001, 2002, 2003, 2004, 2005};

// Borrowed pointers, good for one call of ApiBuildAttributePropList, which has checked the records
// beforehand.
struct Context {
  ApiDiagramItem* diagram;
  ApiAttributeItem* attribute;
  AttributeRecord* column;
  EntityRecord* table;
};

// Fills a new shared item's own properties from its model object; false when the model
// object has no record (no item is then built). Each reads its owner's records.
typedef bool (*SharedFill)(const Context& c, ApiSharedItem* item, const char* section);

// stand-in: clienttools
bool fill_edit_style(const Context&, ApiSharedItem*, const char*) { return false; }
// stand-in: clienttools
bool fill_display_format(const Context&, ApiSharedItem*, const char*) { return false; }

// Only for items of the rule and valid-value kinds, whose model handle is the rule's row.
UdsRow rule_of(const ApiSharedItem* item) { return reinterpret_cast<UdsRow>(item->model_handle); }

// A bound as the item holds it: at most 79 characters, without commas.
std::string bound_text(const char* bound) {
  std::string out;
  // Dropped commas do not count towards the limit: "1,000,000" gives the 7 characters "1000000".
  for (const char* p = bound; *p && out.size() < 79; ++p)
    if (*p != ',') out += *p;
  return out;
}

// The rule's name, its client rule and warning expanded for the attribute, and its bounds.
bool fill_rule(const Context& c, ApiSharedItem* item, const char* section) {
  UdsRow rule = rule_of(item);
  // Refused before anything is added; build_shared then deletes the empty item and the attribute
  // imports nothing.
  if (!rule || ValidRuleIsPlaceholder(rule)) return false;
  ApiPropertyList& list = item->properties;
  const char* name = ValidRuleText(rule, VR_NAME);
  DbmsId client = static_cast<DbmsId>(KelvoGetClient(item->window));
  char* text = DomainGetExpandedRule(rule, 0, c.table, c.column, client, 0);
  char* message = DomainGetExpandedErrorMsg(rule, 0, c.table, c.column, client);
  // A failure is only noted in ok, not returned at once, so that both expanded texts are freed
  // below on every path.
  bool ok = list.AddText(section, "NAME", name ? name : "") &&
            list.AddText(section, "RULE", text ? text : "") &&
            list.AddText(section, "MESSAGE", message ? message : "");
  mem_free(text);
  mem_free(message);
  // A rule without a bound gets no property for it, whereas a missing name, rule or message is
  // stored as an empty text.
  if (const char* min = ValidRuleText(rule, VR_MIN))
    ok = ok && list.AddText(section, "MIN_VALUE", bound_text(min).c_str());
  if (const char* max = ValidRuleText(rule, VR_MAX))
    ok = ok && list.AddText(section, "MAX_VALUE", bound_text(max).c_str());
  return ok;
}

// One property per valid value: named by its client value, holding its server value.
bool fill_valid_values(const Context&, ApiSharedItem* item, const char* section) {
  UdsRow rule = rule_of(item);
  if (!rule || ValidRuleIsPlaceholder(rule)) return false;
  UdsTable* values = ValidRuleValues(rule);
  // A rule without a value table counts as 0 values and still succeeds, so an empty item is kept
  // and found again next time.
  for (int32_t i = 0, n = values ? uds_get_nslots(values) : 0; i < n; ++i) {
    UdsRow value = uds_row_by_index(values, i);
    if (!value) continue;
    auto client = reinterpret_cast<const char*>(value[VV_CLIENT]);
    auto server = reinterpret_cast<const char*>(value[VV_SERVER]);
    if (!item->properties.AddText(section, client ? client : "", server ? server : ""))
      return false;
  }
  return true;
}

// The default's name and client value.
bool fill_initial_value(const Context&, ApiSharedItem* item, const char* section) {
  auto row = reinterpret_cast<UdsRow>(item->model_handle);
  // As with rules, a placeholder yields no item at all, while a real default lacking a name or
  // value yields empty texts.
  if (!row || DefaultIsPlaceholder(row)) return false;
  const char* name = DefaultGetName(row);
  const char* value = DefaultGetClientValue(row);
  return item->properties.AddText(section, "NAME", name ? name : "") &&
         item->properties.AddText(section, "VALUE", value ? value : "");
}

ApiSharedItem* build_shared(const Context& c, int32_t kind, intptr_t model_handle,
                            const char* section, int rebuild, SharedFill fill);

// An edit style's item and the items its properties name.
void import_edit_style(const Context& c, ApiSharedItem* style) {
  c.attribute->properties.Import(style->properties);
  for (int32_t i = 0; i < style->properties.All().GetSize(); ++i) {
    auto* p = static_cast<ApiProperty*>(style->properties.All().GetAt(i));
    // Only a nonzero number can name a model object; texts and zeros are passed over.
    if (!p || p->Kind() != 'N' || !p->Number()) continue;
    if (p->Key().Equals("ES_VLD")) {
      // The rebuild argument is 0 here, so items that already exist are reused even while the
      // style itself is being rebuilt. None of the kinds asked for is an edit style, so this goes
      // one level deep and no further.
      build_shared(c, kEditStyleRule, p->Number(), "ES_VLD_RULE", 0, fill_rule);
      build_shared(c, kEditStyleValues, p->Number(), "ES_VLD_VALUE", 0, fill_valid_values);
    } else if (p->Key().Equals("ESMFMT") || p->Key().Equals("ESEFOR")) {
      build_shared(c, kDisplayFormat, p->Number(), "CP_DFM", 0, fill_display_format);
    }
  }
}

ApiSharedItem* build_shared(const Context& c, int32_t kind, intptr_t model_handle,
                            const char* section, int rebuild, SharedFill fill) {
  HWND window = c.diagram->window;
  ApiSharedItemArray& shared = c.diagram->shared_items;
  ApiSharedItem* found = shared.Find(kind, window, model_handle);
  // The usual case once one attribute has named the object: no new fill, just another import into
  // the present attribute.
  if (found && !rebuild) {
    if (kind == kEditStyle)
      import_edit_style(c, found);
    else
      c.attribute->properties.Import(found->properties);
    return found;
  }
  // The old item goes before the new one is filled, so a failed fill leaves none under this key.
  // Attributes that imported from it hold their own references to its properties.
  if (found) shared.items.RemoveAndDelete(found);
  auto* item = new (std::nothrow) ApiSharedItem(kind, window, model_handle);
  if (!item) return nullptr;
  // The item is offered to the array only after a successful fill. Until the array has taken it,
  // it belongs to this function and must be deleted here.
  if (!fill(c, item, section) || shared.items.Add(item) < 0) {
    delete item;
    return nullptr;
  }
  // Import takes the properties present at that moment, so it has to come after the fill.
  if (kind == kEditStyle)
    import_edit_style(c, item);
  else
    c.attribute->properties.Import(item->properties);
  return item;
}

void add_column_property(const Context& c, AttributeRecord* a, EntityRecord* e, ColDom* set,
                         int32_t type, DbmsId dbms, int rebuild) {
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(a), reinterpret_cast<intptr_t>(e), dbms,
                      nullptr);
  const char* code = ColDomTypeGetCode(type);
  if (!code) return;
  ApiPropertyList& list = c.attribute->properties;
  intptr_t value = 0;
  bool found = false;
  int32_t uds_type = ColDomTypeUdsType(type);
  if (uds_type == CDT_STRING || uds_type == CDT_LONG_TEXT) {
    ColDom *holder = nullptr, *udd = nullptr;
    int is_copy = 0;
    hstring text = ColDomGetStringValue(set, type, &context, &holder, &udd, &is_copy);
    // No holder means that no value was found, so no property is added. One already present under
    // this code is kept as it is, so the first addition wins.
    if (holder && !list.FindOwn(kColProp, code)) list.AddText(kColProp, code, text ? text : "");
    found = holder != nullptr;
    // For a text, value only tells whether it is non-empty. It must be worked out before the text
    // is freed.
    value = text && *text ? 1 : 0;
    if (is_copy) mem_free(text);
  } else {
    ColDom *holder = nullptr, *udd = nullptr;
    found = ColDomLookupInherited(set, type, &value, &holder, &udd, 0) != 0;
    if (found && !list.FindOwn(kColProp, code))
      list.AddNumber(kColProp, code, static_cast<int32_t>(value));
  }
  // An inherited zero or empty text has already been added as a property, but it names no object
  // to share.
  if (!found || !value) return;
  if (!std::strcmp(code, "CD_PED")) {
    build_shared(c, kEditStyle, value, "CP_EST", rebuild, fill_edit_style);
  } else if (!std::strcmp(code, "CD_PTR")) {
    // The same rule handle serves two items, its texts and its valid values. Neither result is
    // checked, so a failure of one does not keep the other from the attribute.
    build_shared(c, kColumnRule, value, "COL_VLD_RULE", rebuild, fill_rule);
    build_shared(c, kColumnValues, value, "COL_VLD_VALUE", rebuild, fill_valid_values);
  } else if (!std::strcmp(code, "CD_PIN")) {
    build_shared(c, kInitialValue, value, "INIT_VALUE", rebuild, fill_initial_value);
  } else if (!std::strcmp(code, "CD_PMK")) {
    build_shared(c, kDisplayFormat, value, "CP_DFM", rebuild, fill_display_format);
  }
}

}  // namespace

// Returns 0 when the list is built or was built before, 1 without a local column domain, 2 when
// the diagram item or the model records cannot be found again, and 3 when the attribute belongs to
// another entity item.
int ApiBuildAttributePropList(ApiEntityItem* entity, ApiAttributeItem* attribute, int rebuild) {
  if (attribute->entity_item != entity->handle()) return 3;
  auto* diagram =
      static_cast<ApiDiagramItem*>(ApiHandleLookup(entity->diagram_item, kApiKindDiagramItem));
  if (!diagram) return 2;
  AttributeRecord* a = ApiAttributeNow(attribute, entity);
  if (!a) return 2;
  // Tested after the checks above, so an outdated item reports 2 even if it was built. A built
  // item returns here whatever rebuild says; built must be cleared for its properties to be read
  // again.
  if (attribute->built) return 0;
  EntityRecord* e = entity->entity;
  HWND window = entity->window;
  DbmsId dbms = KelvoGetDBMS(window);
  ColDom* set = AttGetOrCreateLocalColDom(a, e);
  if (!set) return 1;
  Context c{diagram, attribute, a, e};
  for (int32_t type : {1, 2, 5}) add_column_property(c, a, e, set, type, dbms, 0);
  if (ColDomTypeIsUsedByDBMS(6, dbms)) add_column_property(c, a, e, set, 6, dbms, 0);
  int32_t client = KelvoGetClient(kvo_current_window());
  if (client == 1) {
    hstring datatype = AttGetDatatype(a, dbms, e);
    if (datatype) {
      char mapped[100] = "";
      // A datatype without a mapping still gets the CD_PBT property, with an empty text.
      if (!DTMapPBDatatype(datatype, mapped, sizeof mapped)) mapped[0] = 0;
      // Ends the text within the buffer even if the mapping filled all 100 bytes.
      mapped[99] = 0;
      attribute->properties.AddText(kColProp, "CD_PBT", mapped);
      mem_free(datatype);
    }
    for (int32_t type : kPowerBuilderIds) add_column_property(c, a, e, set, type, dbms, 0);
  } else if (client == 3) {
    // The only place that passes rebuild on; the other calls give 0 and reuse shared items already
    // there.
    for (int32_t type : kVisualBasicIds) add_column_property(c, a, e, set, type, dbms, rebuild);
  }
  // The shared items' properties are so far only in imported_; this brings them into all_, which
  // Publish reads.
  attribute->properties.Rebuild();
  attribute->built = 1;
  attribute->properties.Publish();
  return 0;
}
