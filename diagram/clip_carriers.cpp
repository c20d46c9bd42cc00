// The clipboard's carriers between the tables of two models (see clip_carriers.h).
#include "diagram/clip_carriers.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/coldom_walk.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/bitmap_library.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "indexes/index_tables.h"
#include "indexes/udp_keys.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/udp.h"
#include "kelvo/warehouse.h"
#include "kelvo/win_kernel.h"
#include "model/attribute.h"
#include "model/data_rules.h"
#include "model/entity_access.h"
#include "model/id_counters.h"
#include "model/model_records.h"
#include "model/property_sets.h"
#include "model/text_params.h"
#include "render/font_table.h"
#include "templates/triggers.h"

namespace {

// The edit-style and foreign-key edit-style properties.
enum : int32_t { kEditStyle = 1015, kFkEditStyle = 1016 };

// Cells hold strings as integers, so the text stays the row's own; a null row gives null.
const char* row_text(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(row[col]) : nullptr;
}

// The logical name of a domain, empty when it has none.
std::string domain_name(ColDom* set) {
  // The name may lie in memory returned through owned, so it is copied into out before that memory
  // is freed.
  hstring owned = nullptr;
  const char* name = ColDomPlainTextRef(set, CDT_DOMAIN_NAME, &owned);
  std::string out = name ? name : "";
  mem_free(owned);
  return out;
}

// Relies on the built-in kinds forming one unbroken range from COLDOM_STRING to COLDOM_BLOB.
bool is_builtin(intptr_t kind) { return kind >= COLDOM_STRING && kind <= COLDOM_BLOB; }

// Whether a value the set inherits comes from a domain the carry brings along (or that the
// destination has of its name): the values of the model's default and template sets and of
// the built-in domains are every model's own.
bool inherited_from_domain(ColDom* set, int32_t type, intptr_t* value) {
  // The search begins at the parent, so a value held by the set itself is not considered. The
  // lookup also fills value, which the caller uses when the answer is true.
  ColDom* holder = set ? ColDomFindHolder(set->parent, type, value) : nullptr;
  return holder && (holder->kind == COLDOM_USER || holder->kind == COLDOM_LOCAL);
}

// A table given by the caller wins over the window's; with neither the result is null.
UdsTable* formats_of(const ClipCarrierTables* t) {
  return t->formats ? t->formats : t->window ? PBFormatsGet(t->window) : nullptr;
}

UdsTable* styles_of(const ClipCarrierTables* t) {
  return t->styles ? t->styles : t->window ? PBStylesGet(t->window) : nullptr;
}

// The destination's object for a handle value of the type; 0 when it has no equal.
intptr_t carry_handle(int32_t type, intptr_t value, const ClipCarrierTables* t) {
  // Handle values refer to objects of the source model, so each is replaced by an equal object of
  // the destination. A result of 0 makes ClipCopyColDomValue leave the destination's value alone.
  if (!value) return 0;
  switch (type) {
    case CDT_VALIDATION:
    case CDT_CLIENT_VALIDATION:
      return reinterpret_cast<intptr_t>(ClipCopyRuleRow(t->rules, reinterpret_cast<UdsRow>(value)));
    case CDT_DEFAULT:
    case CDT_CLIENT_INITIAL:
      return reinterpret_cast<intptr_t>(
          ClipCopyDefaultRow(t->defaults, reinterpret_cast<UdsRow>(value)));
    case CDT_UDP_DOMAIN_13:
    case CDT_UDP_DOMAIN_8:
    case CDT_UDP_LIST:
    case CDT_UDP_COLUMN: {
      // Indexed by the distance from CDT_UDP_DOMAIN_13, so the four type ids must stay consecutive
      // and in the order of the case labels: the third, CDT_UDP_LIST, takes class 3.
      static const uint32_t kClasses[] = {13, 8, 3, 4};
      return reinterpret_cast<intptr_t>(ClipCopyUDPList(t->keys_from, t->keys_to,
                                                        reinterpret_cast<const UdpList*>(value),
                                                        kClasses[type - CDT_UDP_DOMAIN_13]));
    }
    case CDT_DATA_SOURCES: {
      // A window gets its tree of sources with the first reference pasted into it.
      UdsTable* sources = t->data_sources;
      if (!sources && t->window) sources = kvoVksSrcsGet(t->window);
      if (!sources && t->window) sources = kvoVksSourcesNew(t->window);
      if (!sources) return 0;
      return reinterpret_cast<intptr_t>(
          DataSourceMerge(sources, reinterpret_cast<UdsTable*>(value), nullptr));
    }
    case CDT_DOMAIN_ICON:
    case CDT_ATT_ICON: {
      UdsTable* bitmaps = t->bitmaps ? t->bitmaps : t->window ? BitmapsGet(t->window, 1) : nullptr;
      return reinterpret_cast<intptr_t>(
          ClipCopyBitmapRow(bitmaps, reinterpret_cast<UdsRow>(value)));
    }
    case CDT_DISPLAY_FORMAT:
    case CDT_CLIENT_FORMAT:
      return reinterpret_cast<intptr_t>(
          PBFormatsCopyPasted(formats_of(t), reinterpret_cast<UdsRow>(value)));
    case kEditStyle:
    case kFkEditStyle:
      return reinterpret_cast<intptr_t>(PBStylesCopyPasted(
          styles_of(t), reinterpret_cast<UdsRow>(value), t->rules, formats_of(t)));
    default:
      return 0;
  }
}

}  // namespace

// A bitmap of the same name is reused without comparing the pixels. Otherwise the new row gets its
// own DIB memory and its own bitmap handle, sharing nothing with the source row.
UdsRow ClipCopyBitmapRow(UdsTable* table, UdsRow row) {
  if (!table || !row) return nullptr;
  const char* name = BitmapRowName(row);
  if (UdsRow found = name ? BitmapsFindRowWithName(table, name) : nullptr) return found;
  auto size = static_cast<uint32_t>(row[kBitmapDibSize]);
  auto source = reinterpret_cast<HGLOBAL>(row[kBitmapDib]);
  // Each step from here to the new row runs only if the one before it succeeded, so every failure,
  // a zero size included, ends in the single clean-up branch below.
  const void* bytes = source && size ? GlobalLock(source) : nullptr;
  HGLOBAL dib = bytes ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
  void* into = dib ? GlobalLock(dib) : nullptr;
  if (into) {
    std::memcpy(into, bytes, size);
    GlobalUnlock(dib);
  }
  if (bytes) GlobalUnlock(source);
  HBITMAP bitmap = into ? DIBToBitmap(dib, nullptr) : nullptr;
  // The row is added last, so that a failed allocation or conversion leaves no half-filled row in
  // the table.
  UdsRow added = bitmap ? uds_add_new_row(table) : nullptr;
  if (!added) {
    if (bitmap) DeleteObject(bitmap);
    if (dib) GlobalFree(dib);
    return nullptr;
  }
  added[kBitmapName] = reinterpret_cast<UdsValue>(name ? kvostr_dup(name) : nullptr);
  added[kBitmapFlag] = row[kBitmapFlag];
  added[kBitmapDibSize] = size;
  added[kBitmapDib] = reinterpret_cast<UdsValue>(dib);
  added[kBitmapBitmap] = reinterpret_cast<UdsValue>(bitmap);
  BitmapsSort(table);
  return added;
}

// Rules are matched by name alone, and a match is returned with its own content and flags
// untouched. A rule without a name cannot be matched and is copied anew on each call.
UdsRow ClipCopyRuleRow(UdsTable* rules, UdsRow rule) {
  if (!rules || !rule) return nullptr;
  const char* name = row_text(rule, VR_NAME);
  UdsRow row = nullptr;
  if (name && *name && ValidRulesFindByName(rules, name, nullptr, &row) && row) return row;
  row = uds_add_new_row(rules);
  if (!row) return nullptr;
  ValidRuleCopyContent(row, rule);
  // The copy belongs to the destination alone: no link to the row it came from, which the
  // next copy or an emptied store frees.
  row[VR_EDIT_LINK] = 0;
  // Only the new copy loses the placeholder flag, and this must follow the content copy, which
  // could otherwise bring the flag back.
  row[VR_FLAGS] = ValidRuleFlags(row) & ~VRF_PLACEHOLDER;
  ValidRulesSort(rules);
  return row;
}

// Works as ClipCopyRuleRow does: a default of the same name is reused as it stands, an unnamed one
// is imported each time, and only an imported row has its placeholder flag cleared.
UdsRow ClipCopyDefaultRow(UdsTable* defaults, UdsRow row) {
  if (!defaults || !row) return nullptr;
  const char* name = DefaultGetName(row);
  UdsRow found = nullptr;
  if (name && *name && DefaultsFindByName(defaults, name, nullptr, &found) && found) return found;
  found = DefaultsImport(defaults, row);
  if (found) found[DEF_FLAGS] = DefaultGetFlags(found) & ~DEF_PLACEHOLDER;
  return found;
}

UdsTable* ClipCopyCheckConstraints(UdsTable* rules, UdsTable* list) {
  int32_t n = list ? uds_get_nslots(list) : 0;
  UdsTable* out = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    // The first cell of a constraint row holds the rule it refers to, a row of the source's rule
    // table.
    UdsRow rule = row ? ClipCopyRuleRow(rules, reinterpret_cast<UdsRow>(row[0])) : nullptr;
    if (!rule) continue;
    // The list is made with the first rule that is carried, so the result is null rather than an
    // empty table when there is none.
    if (!out) out = TableConstraintsNew();
    // Two source rules of one name resolve to the same destination row, which must be listed only
    // once.
    if (out && !TableConstraintsFind(out, rule, nullptr, nullptr)) TableConstraintsAdd(out, rule);
  }
  return out;
}

UdsTable* ClipCopyTriggers(UdsTable* triggers, UdpKeys* from, UdpKeys* to) {
  if (!triggers) return nullptr;
  UdsTable* copy = TriggersCopy(triggers);
  int32_t n = copy ? uds_get_nslots(copy) : 0;
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(copy, i);
    if (!row || !row[kTrgUdps]) continue;
    auto* list = reinterpret_cast<UdpList*>(row[kTrgUdps]);
    // The property list is rebuilt against the destination's keys, and the list the copied row
    // held is destroyed only after it has been read.
    row[kTrgUdps] = reinterpret_cast<UdsValue>(ClipCopyUDPList(from, to, list, 26));
    DestroyUdpList(list);
  }
  return copy;
}

// Carries one value. The set's own value is always a candidate; an inherited one only if its type
// can be inherited and it comes from a user or local domain. Numbers and texts are written
// directly, while handles go through carry_handle first.
void ClipCopyColDomValue(ColDom* source, int32_t type, ColDom* destination,
                         const ClipCarrierTables* t) {
  if (!source || !destination || type == CDT_DOMAIN_NAME) return;
  // A column's own name is its record's: the attribute copy gives it.
  if (type == CDT_ATT_NAME && destination->kind == COLDOM_LOCAL) return;
  intptr_t value = 0;
  bool local = ColDomFindLocalValue(source, type, &value) != nullptr;
  // The order of the tests matters: inherited_from_domain fills value, and it must run only when
  // the set has no value of its own.
  if (!local && (!ColDomTypeIsInheritable(type) || !inherited_from_domain(source, type, &value)))
    return;
  intptr_t inherited = 0;
  switch (ColDomTypeUdsType(type)) {
    case CDT_INTEGER:
      if (local)
        ColDomSetIntValue(destination, type, static_cast<int32_t>(value), 1);
      else
        ColDomSetIntValue(destination, type, static_cast<int32_t>(value), 0);
      break;
    case CDT_STRING:
    case CDT_LONG_TEXT: {
      const char* text = reinterpret_cast<const char*>(value);
      // The local flag is passed on so that an inherited text is not stored as the destination's
      // own; a null text carries nothing.
      if (text) ColDomSetStringValue(destination, type, text, local, true);
      break;
    }
    case CDT_HANDLE: {
      intptr_t carried = carry_handle(type, value, t);
      if (!carried) break;
      // An inherited object the destination inherits already stays inherited.
      if (!local && ColDomFindHolder(destination->parent, type, &inherited) && inherited == carried)
        break;
      ColDomPutValue(destination, type, carried);
      break;
    }
    default:
      break;
  }
}

void ClipCopyColDomValues(ColDom* source, ColDom* destination, const ClipCarrierTables* t) {
  if (!source || !destination) return;
  // A type neither the set nor a set above it holds carries nothing, so only the ids found
  // in the chain's value lists are visited, in the order of the type iterator (ascending).
  // A paste runs this for every attribute, and most hold a few of the eighty-odd types.
  // The ids are gathered on the stack; a chain holding more than it has room for goes to
  // the heap. A carried domain may carry its own sets on the way, so nothing is shared.
  int32_t room[128];
  std::vector<int32_t> spill;
  int32_t* ids = room;
  size_t count = 0, capacity = std::size(room);
  auto add = [&](int32_t id) {
    if (count == capacity) {
      spill.assign(ids, ids + count);
      spill.resize(capacity * 2);
      ids = spill.data();
      capacity = spill.size();
    }
    ids[count++] = id;
  };
  // The walk covers the set and those above it, because a value to carry may be held by either;
  // each set's rows lie in a chain of blocks.
  for (ColDomChainWalk walk(source); walk.current(); walk.up())
    for (const UdsTable* b = walk.current()->values; b && b->nslots > 0; b = b->next)
      for (int32_t i = 0; i < b->nslots; ++i)
        if (UdsRow row = b->slots[i]) {
          auto id = static_cast<int32_t>(row[0]);
          add(id);
          // The inherited icon is read as the domain icon itself.
          if (id == CDT_DOMAIN_ICON) add(CDT_INHERITED_ICON);
        }
  // An id held at several levels is gathered several times, and unique drops only neighbours, so
  // the sort comes first: 12, 5, 12 becomes 5, 12 and each type is carried once.
  std::sort(ids, ids + count);
  int32_t* end = std::unique(ids, ids + count);
  for (int32_t* type = ids; type != end; ++type)
    if (coldom_type_visited(*type)) ClipCopyColDomValue(source, *type, destination, t);
}

// Returns the destination's counterpart of a set, making it if needed. Null, default and local
// sets map to the destination's default set, a template to its template set or else the default,
// built-in kinds to the same kind, and user domains to the one of the same name.
ColDom* ClipCopyColDom(ColDom* set, ColDoms* destination, const ClipCarrierTables* t,
                       int assign_new_ids) {
  if (!destination) return nullptr;
  if (!set || set->kind == COLDOM_DEFAULT || set->kind == COLDOM_LOCAL ||
      set->kind == COLDOM_TEMPLATE) {
    ColDom* found = nullptr;
    if (set && set->kind == COLDOM_TEMPLATE)
      ColDomsFindByKind(destination, COLDOM_TEMPLATE, &found);
    if (!found) ColDomsFindByKind(destination, COLDOM_DEFAULT, &found);
    return found;
  }
  if (is_builtin(set->kind)) {
    auto kind = static_cast<int32_t>(set->kind);
    if (t && t->window) return ColDomsGetBuiltin(destination, kind);
    // The store keeps a bare set of the kind: every model has its own built-in domains.
    ColDom* found = nullptr;
    if (ColDomsFindByKind(destination, kind, &found) && found) return found;
    return ColDomNew(destination, kind, nullptr);
  }
  std::string name = domain_name(set);
  // A user domain is recognised by its name only, so one without a name has no counterpart.
  if (name.empty()) return nullptr;
  ColDom* found = nullptr;
  // An existing domain is taken as it is: neither its values nor its parent are brought into line
  // with the source.
  if (ColDomsHasNamedColDom(destination, name.c_str(), nullptr, &found, 1, nullptr) && found)
    return found;
  // The parent first; a chain that turns back on itself ends at the set it started from.
  ColDom* parent = nullptr;
  if (set->parent && set->parent != set) {
    ColDom* above = set->parent;
    set->parent = nullptr;  // a cycle through this set stops here
    parent = ClipCopyColDom(above, destination, t, assign_new_ids);
    // The link must be put back on the source set, which is changed only for the length of the
    // recursive call.
    set->parent = above;
  }
  // The recursion may have made this very domain. If A has parent B and B has parent A, copying A
  // copies B, which copies A again with its link cut; without this second lookup A would be made
  // twice.
  if (ColDomsHasNamedColDom(destination, name.c_str(), nullptr, &found, 1, nullptr) && found)
    return found;
  ColDom* made = ColDomNew(destination, COLDOM_USER, parent);
  if (!made) return nullptr;
  // The name is set here because ClipCopyColDomValue skips CDT_DOMAIN_NAME, and later lookups find
  // the domain by it.
  ColDomSetStringValue(made, CDT_DOMAIN_NAME, name.c_str(), true, false);
  // New ids come from the window's counter, so without a window the set keeps what ColDomNew gave
  // it.
  if (assign_new_ids && t && t->window) made->domain_id = ModelNewColDomId(t->window);
  ColDomsSortLater(destination);
  ClipCopyColDomValues(set, made, t);
  return made;
}

// The copy is a new block whose six places keep their positions; an empty place, or one whose row
// could not be added, stays null. The block is returned even when it holds no rules.
DataRuleBlock* ClipCopyDataRules(UdsTable* table, const DataRuleBlock* block) {
  if (!table || !block) return nullptr;
  auto* copy = static_cast<DataRuleBlock*>(mem_alloc(MEM_ZEROINIT, sizeof(DataRuleBlock)));
  if (!copy) return nullptr;
  copy->dimension_type = block->dimension_type;
  for (int i = 0; i < 6; ++i) {
    UdsRow rule = block->rules[i];
    if (!rule) continue;
    const char* name = row_text(rule, kDataRuleName);
    const char* text = row_text(rule, kDataRuleText);
    UdsRow found = nullptr;
    for (int32_t r = 0, n = uds_get_nslots(table); r < n && !found; ++r) {
      UdsRow row = uds_row_by_index(table, r);
      // Type and name together identify a rule; the text is not compared, so a matching row keeps
      // its own.
      if (row && row[kDataRuleType] == rule[kDataRuleType] &&
          kvostr_cmp(row_text(row, kDataRuleName), name, 0) == 0)
        found = row;
    }
    if (!found && (found = uds_add_new_row(table))) {
      found[kDataRuleName] = reinterpret_cast<UdsValue>(name ? kvostr_dup(name) : nullptr);
      found[kDataRuleType] = rule[kDataRuleType];
      found[kDataRuleText] = reinterpret_cast<UdsValue>(text ? kvostr_dup(text) : nullptr);
    }
    copy->rules[i] = found;
  }
  return copy;
}

// Rewrites the table in place and destroys the lists it held, so the table must own them: pass the
// pasted copy, not the source's table.
void ClipCopyIndexUdps(HWND, UdsTable* index_table, UdpKeys* from, UdpKeys* to) {
  int32_t n = index_table ? uds_get_nslots(index_table) : 0;
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(index_table, i);
    if (!row) continue;
    for (auto [col, udp_class] : {std::pair{IX_UDPS, 6u}, std::pair{IX_KEY_UDPS, 7u}}) {
      auto* list = reinterpret_cast<UdpList*>(row[col]);
      if (!list) continue;
      row[col] = reinterpret_cast<UdsValue>(ClipCopyUDPList(from, to, list, udp_class));
      DestroyUdpList(list);
    }
  }
}

// Fonts and colours are kept by value, so later changes to the window's table do not affect them.
// Unused entries are stored too, since the remap functions look an entry up by its old index.
ClipFontSnapshot ClipTakeFontSnapshot(HWND window) {
  ClipFontSnapshot snapshot;
  DiagramFontTable* table = FontTableOf(window);
  if (!table) return snapshot;
  for (int i = 0; i < table->font_capacity; ++i)
    if (FontEntry* entry = FontTableEntry(table, i))
      snapshot.fonts.push_back({entry->logfont, entry->used});
  for (int i = 0; i < table->color_capacity; ++i)
    if (ColorEntry* entry = ColorTableEntry(table, i))
      snapshot.colours.push_back({entry->color, entry->used});
  return snapshot;
}

namespace {

int16_t remap_font(int index, const ClipFontSnapshot& s, DiagramFontTable* table,
                   ClipFontMemo* memo) {
  // An index outside the snapshot, or of an unused entry, has nothing to translate and is returned
  // unchanged.
  if (index < 0 || static_cast<size_t>(index) >= s.fonts.size() || !s.fonts[index].used)
    return static_cast<int16_t>(index);
  if (!memo) return FontTableAdd(table, s.fonts[index].logfont, -1);
  // The memo is sized on first use, with -1 for an index not yet translated. If 40 attributes use
  // font 3, FontTableAdd runs once and the other 39 take the remembered index.
  if (memo->fonts.size() != s.fonts.size()) memo->fonts.assign(s.fonts.size(), -1);
  int16_t& found = memo->fonts[static_cast<size_t>(index)];
  if (found < 0) found = FontTableAdd(table, s.fonts[index].logfont, -1);
  return found;
}

int16_t remap_colour(int index, const ClipFontSnapshot& s, DiagramFontTable* table,
                     ClipFontMemo* memo) {
  if (index < 0 || static_cast<size_t>(index) >= s.colours.size() || !s.colours[index].used)
    return static_cast<int16_t>(index);
  if (!memo) return ColorTableAdd(table, s.colours[index].colour, -1);
  if (memo->colours.size() != s.colours.size()) memo->colours.assign(s.colours.size(), -1);
  int16_t& found = memo->colours[static_cast<size_t>(index)];
  if (found < 0) found = ColorTableAdd(table, s.colours[index].colour, -1);
  // Noted on a remembered colour as well, since ClipFontMemoFinish needs the last one asked for,
  // not the last one added.
  memo->last_colour = index;
  return found;
}

}  // namespace

// Run it once for each text: the indexes are replaced in place, so if 5 became 2, a second run
// would look up old entry 2. Without fill the object colour index keeps its source value.
void ClipRemapTextFonts(TextParams* text, const ClipFontSnapshot& s, HWND window, bool fill,
                        ClipFontMemo* memo) {
  DiagramFontTable* table = FontTableOf(window);
  if (!text || !table) return;
  text->font_index = remap_font(text->font_index, s, table, memo);
  text->text_color_index = remap_colour(text->text_color_index, s, table, memo);
  if (fill)
    text->object_color_index =
        static_cast<uint16_t>(remap_colour(text->object_color_index, s, table, memo));
  TextParamsNoteChange();
}

// Texts that are null are passed on freely, as ClipRemapTextFonts ignores them.
void ClipRemapEntityFonts(EntityRecord* e, const ClipFontSnapshot& s, HWND window,
                          ClipFontMemo* memo) {
  if (!e) return;
  ClipRemapTextFonts(e->name_text, s, window, true, memo);
  ClipRemapTextFonts(e->def_text, s, window, true, memo);
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
    ClipRemapTextFonts(a->display, s, window, true, memo);
}

void ClipRemapRelFonts(RelationshipRecord* r, const ClipFontSnapshot& s, HWND window,
                       ClipFontMemo* memo) {
  if (!r) return;
  ClipRemapTextFonts(r->phrase, s, window, true, memo);
  ClipRemapTextFonts(r->inverse_phrase, s, window, true, memo);
}

// Call this after the last remap that used the memo. Without a memo the final ColorTableAdd would
// be for the last colour asked for; a remembered colour skips that call, so it is repeated here
// and its index ignored.
void ClipFontMemoFinish(const ClipFontMemo& memo, const ClipFontSnapshot& s, HWND window) {
  DiagramFontTable* table = FontTableOf(window);
  if (!table || memo.last_colour < 0 || static_cast<size_t>(memo.last_colour) >= s.colours.size())
    return;
  ColorTableAdd(table, s.colours[static_cast<size_t>(memo.last_colour)].colour, -1);
}
