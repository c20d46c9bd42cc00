// The model file's header sequence: version header, window-property block, numeric and
// string model properties and the model-level sections up to the data rules, then the
// file information.
#include <cstring>
#include <string>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_menus.h"
#include "dbms/epp.h"
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "domains/coldom_file_old.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "indexes/udp_keys.h"
#include "indexes/udp_list.h"
#include "kelvo/dbms.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/win_msgbox.h"
#include "model/data_rules.h"
#include "model/data_sources.h"
#include "model/notes.h"
#include "model/resets.h"
#include "model/ri_rules.h"
#include "persist/kv1_format.h"
#include "persist/kv1_kept.h"
#include "persist/kv1_neighbours.h"
#include "render/base_font.h"
#include "schemagen/udd_ddl.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/file_record.h"
#include "state/window_props.h"
#include "templates/templates.h"

int32_t DbmsSubstituteOnLoad(HWND window, int32_t dbms) {
  (void)window;
  return DBMSConfirmModelTarget(static_cast<DbmsId>(dbms));
}

void DbmsMapDatatypesAfterLoad(HWND window) {
  // From the DBMS the model was stored with to the one it is read with, each at its default
  // version; the mapping clears the stored DBMS, and the flag of the mapping to be done goes.
  auto stored = static_cast<DbmsId>(KelvoGetWindowProp(window, 18));
  DbmsId current = KelvoGetDBMS(window);
  if (stored && stored != current)
    DTMap_MapDatatypes(window, stored, dbms_default_version(stored), current,
                       dbms_default_version(current), 0, 1, 1);
  KelvoSetWindowProp(window, 19, KelvoGetWindowProp(window, 19) & ~static_cast<intptr_t>(3));
}

namespace {

constexpr int kRefusedFirst = 2570, kRefusedSecond = 2571;
constexpr size_t kRIDefaultBytes = 14;  // six rules and the rule word of one template

}  // namespace

const int KV1WindowPropBlock[16] = {108, 52, 54, 40, 0, 2, 56, 80, 84, 82, 76, 64, 66, 68, 70, 92};

const Kv1NumericProp KV1NumericPropIds[KV1NumericPropCount] = {
    {10, false},  {42, false}, {90, true}, {98, false}, {102, false}, {114, false}, {116, false},
    {118, false}, {20, true},  {32, true}, {55, true},  {30, true},   {62, true},   {69, true},
    {140, false}, {31, true},  {73, true}, {74, true},  {77, true},   {86, true},   {90, true}};

const uint16_t KV1StringPropIds[KV1StringPropCount] = {106, 66, 67, 68, 65, 70, 78, 84, 85, 91, 92};

namespace {

constexpr int kNumericCount = KV1NumericPropCount, kNumericPrevious = 19;
constexpr int kStringCount = KV1StringPropCount, kStringPrevious = 9;

// DBMSs whose version defaults when a file holds 10 numeric values or fewer.
const int kDefaultVersionDbms[] = {170, 172, 173, 174, 175, 176, 179, 183,
                                   185, 186, 187, 188, 189, 190, 191, 192};

bool previous(HWND window) {
  return (static_cast<uint32_t>(GetWindowProp(window, 140)) & KV1_SAVE_PREVIOUS_BIT) != 0;
}

intptr_t numeric_value(HWND window, int pos, bool prev) {
  const Kv1NumericProp& p = KV1NumericPropIds[pos];
  if (p.id == 98) {
    intptr_t loaded_with = KelvoGetWindowProp(window, 18);
    return loaded_with ? loaded_with : GetWindowProp(window, 98);
  }
  if (p.id == 140) {
    auto v = static_cast<uint32_t>(GetWindowProp(window, 140));
    if (prev) v = (v ^ KV1_SAVE_PREVIOUS_BIT) | KV1_WRITTEN_PREVIOUS_BIT;
    return static_cast<intptr_t>(v);
  }
  return p.kelvo ? KelvoGetWindowProp(window, p.id) : GetWindowProp(window, p.id);
}

int write_i16(intptr_t file, intptr_t v) { return kv1_put_u16(file, static_cast<uint16_t>(v)); }

void KV1SetNumericProp(HWND window, int id, intptr_t value, int32_t version) {
  switch (id) {
    case 20:
    case 32:
    case 62:
    case 69:
    case 73:
    case 74:
    case 77:
    case 86:
    case 90:
      KelvoSetWindowProp(window, id, value);
      return;
    case 30:
      KelvoSetClient(window, static_cast<int32_t>(value));
      return;
    case 31:
      KelvoSetWindowProp(window, 31, value);
      KelvoSetWindowProp(window, 72, value);
      return;
    case 55: {
      auto dbms = GetWindowProp(window, 98);
      if (version < 218 && dbms == 181) value = 2;
      if (version < 218 && dbms == 172) value = 4;
      KelvoSetDBMSVersion(window, static_cast<int32_t>(value));
      return;
    }
    case 98:
      // The stored DBMS; a model that the repository target holds to one DBMS and was
      // stored with another asks for a replacement.
      KelvoSetWindowProp(window, 18, 0);
      if (KelvoGetWindowProp(window, 31) == 51 && value != 174)
        value = DbmsSubstituteOnLoad(window, static_cast<int32_t>(value));
      SetWindowProp(window, 98, value);
      TrgTmplsReloadBuiltins(window);
      return;
    default:
      SetWindowProp(window, id, value);
  }
}

void refuse(HWND window, const char* path) {
  std::string text = res_string(kRefusedFirst) ? res_string(kRefusedFirst) : "";
  text += path ? path : "";
  text += res_string(kRefusedSecond) ? res_string(kRefusedSecond) : "";
  text += "Kelvo";
  KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK | MB_ICONINFORMATION);
}

// String properties and the notes list are installed only once the whole file has been
// read, so that a failed load leaves the window's own.
std::vector<std::pair<int, hstring>> g_pending_strings;
UdsTable* g_pending_notes = nullptr;
UdsTable* g_pending_bitmaps = nullptr;  // the picture library read, until the load ends
bool g_bitmaps_read = false;            // the file held a library (possibly none)
bool g_notes_read = false;
// The diagram's property-set table read from the file; the table records' sets refer to
// its rows, so it is installed with them.
ColDoms* g_pending_coldoms = nullptr;
// Files before 187: the user datatypes (157 to 186) and, for 175 and 177 to 186, the
// per-attribute domain table through which the attribute records find their sets. Both
// are kept until the load ends.
UdsTable* g_old_udds = nullptr;
UdsTable* g_old_att_domains = nullptr;
// The default table read, installed with the sets that refer to its rows.
UdsTable* g_pending_defaults = nullptr;
UdsTable* g_pending_rules = nullptr;
// The user-defined property key registry and the diagram's own values read, installed
// once the whole file has been read.
UdpKeys* g_pending_udp_keys = nullptr;
bool g_udp_keys_read = false;
UdpList* g_pending_diagram_udps = nullptr;
bool g_diagram_udps_read = false;

void drop_old_tables() {
  uds_delete(g_old_udds);
  g_old_udds = nullptr;
  uds_delete(g_old_att_domains);
  g_old_att_domains = nullptr;
}

bool KV1UnpackWindowProps(HWND window, Kv1In* in) {
  intptr_t v[16];
  bool narrow = in->version < 194 || (in->version >= 210 && in->version <= 213);
  for (int i = 0; i < 16; ++i) {
    if (narrow) {
      uint16_t w;
      if (!kv1_u16(in, &w)) return false;
      // Words 1 and 2 are menu ids (without sign); the others are widened with it.
      v[i] = (i == 1 || i == 2) ? static_cast<intptr_t>(w) : static_cast<int16_t>(w);
    } else {
      uint32_t w;
      if (!kv1_u32(in, &w)) return false;
      v[i] = static_cast<int32_t>(w);
    }
  }
  int32_t ver = in->version;
  SetWindowProp(window, 108, v[0] == 0 || v[0] == 1 ? v[0] : 0);
  SetWindowProp(window, 52, ver == 241 ? KV1MapOldCommandId(v[1], ver) : 49836);
  SetWindowProp(window, 54, KV1MapOldCommandId(v[2], ver));
  SetWindowProp(window, 40, v[3]);
  SetWindowProp(window, 0, v[4]);
  SetWindowProp(window, 2, v[5]);
  SetWindowProp(window, 56, v[6]);
  SetWindowProp(window, 80, v[7]);
  SetWindowProp(window, 84, v[8]);
  SetWindowProp(window, 82, v[9]);
  for (int i = 10; i < 16; ++i)
    SetWindowProp(window, KV1WindowPropBlock[i], KV1MapOldCommandId(v[i], ver));
  g_pending_strings.emplace_back(78, nullptr);  // K78 is cleared; the string section may set it
  KelvoSetWindowProp(window, 23, 1);
  return true;
}

bool KV1ReadNumericProps(HWND window, Kv1In* in) {
  int32_t count;
  if (!kv1_i16(in, &count)) return false;
  bool wide = in->version == 175 || in->version >= 177;
  for (int i = 0; i < count; ++i) {
    intptr_t value;
    if (wide) {
      uint32_t w;
      if (!kv1_u32(in, &w)) return false;
      value = static_cast<int32_t>(w);
    } else {
      uint16_t w;
      if (!kv1_u16(in, &w)) return false;
      value = w;
    }
    // Values beyond the table have no property to go to: read and dropped.
    if (i < kNumericCount) KV1SetNumericProp(window, KV1NumericPropIds[i].id, value, in->version);
  }
  if (count <= 10) {
    auto dbms = static_cast<int>(GetWindowProp(window, 98));
    for (int d : kDefaultVersionDbms)
      if (d == dbms) KelvoSetDBMSVersion(window, dbms_default_version(static_cast<DbmsId>(dbms)));
  }
  if (in->version < 232) {
    auto prefs = static_cast<uint32_t>(GetWindowProp(window, 116));
    SetWindowProp(window, 116, static_cast<intptr_t>((prefs | 8 | 16) & ~4u));
  }
  return true;
}

void KV1SetStringProp(HWND window, int id, hstring text) {
  if (id == 106) {
    mem_free(reinterpret_cast<void*>(GetWindowProp(window, 106)));
    SetWindowProp(window, 106, reinterpret_cast<intptr_t>(text));
  } else {
    KelvoSetPropString(window, id, text);
  }
}

bool KV1ReadStringProps(Kv1In* in) {
  int32_t count;
  if (!kv1_i16(in, &count)) return false;
  for (int i = 0; i < count; ++i) {
    hstring text;
    if (!kv1_counted(in, &text)) return false;
    if (i < kStringCount)
      g_pending_strings.emplace_back(KV1StringPropIds[i], text);
    else
      mem_free(text);  // beyond the table: read and dropped
  }
  if (in->version < 240) g_pending_strings.emplace_back(91, kvostr_dup("%EntityName()"));
  return true;
}

bool read_i16_prop(HWND window, Kv1In* in, int gate, int kelvo_prop, intptr_t absent) {
  int32_t v = static_cast<int32_t>(absent);
  if (in->version >= gate && !kv1_i16(in, &v)) return false;
  KelvoSetWindowProp(window, kelvo_prop, v);
  return true;
}

bool stream_ok(Kv1In* in, const UdsStream* s) {
  if (udsio_failed(s)) in->failed = true;
  return !in->failed;
}

// The user-defined property key registry, which replaces the window's when the load ends;
// an inconsistent registry fails the load as damaged, nothing of it kept.
bool read_udp_keys(Kv1In* in, UdsStream* s) {
  UdpKeysDelete(g_pending_udp_keys);
  bool short_read = false;
  g_pending_udp_keys = UdpKeysStreamRead(s, &short_read);
  if (!g_pending_udp_keys) {
    // A short read has shown the cut file's message; anything else is damaged data.
    return short_read ? stream_ok(in, s) : kv1_damaged(in);
  }
  g_udp_keys_read = true;
  return true;
}

// The rule and default slots of the user datatypes, given to the sets they became as their
// server rule and server default: rows of the diagram's tables, read before the datatypes.
void apply_old_udd_refs() {
  for (const ColDomOldUddRefs& r : ColDomsTakeOldUddRefs()) {
    if (UdsRow rule = ValidRuleResolveRef(r.rule))
      ColDomSetHandleValue(r.set, CDT_VALIDATION, reinterpret_cast<intptr_t>(rule), 1);
    if (UdsRow row = DefaultRefResolve(r.default_value))
      ColDomSetHandleValue(r.set, CDT_DEFAULT, reinterpret_cast<intptr_t>(row), 1);
  }
}

// Files before 187 hold the domains in their old forms: the domain table of 175 and 177
// to 186 with the attribute-domain table, converted with the user datatypes; older files
// only the user datatypes, each of which becomes a user domain.
bool read_old_domains(Kv1In* in, UdsStream* s) {
  ColDomsDelete(g_pending_coldoms);
  g_pending_coldoms = nullptr;
  if (in->version == 175 || in->version >= 177) {
    g_pending_coldoms = ColDomsReadOldTable(s);
    if (!stream_ok(in, s)) return false;
    g_old_att_domains = AttDomainsReadOld(s);
    if (!stream_ok(in, s)) return false;
    ColDomsTakeOldUddRefs();  // none of this file's
    AttDomainsConvertOld(g_old_att_domains, g_pending_coldoms, g_old_udds);
    ColDomsAddUnusedOldUdds(g_old_att_domains, g_pending_coldoms, g_old_udds);
    apply_old_udd_refs();
    return true;
  }
  g_pending_coldoms = ColDomsNew();
  ColDomsTakeOldUddRefs();
  ColDomsAddOldUdds(g_pending_coldoms, g_old_udds);
  apply_old_udd_refs();
  return g_pending_coldoms || kv1_fail(in);
}

// The default table (from 168; older files get an empty one), through which the property
// sets and user datatypes read after it find their defaults.
bool read_rules(Kv1In* in, UdsStream* s) {
  uds_delete(g_pending_rules);
  g_pending_rules = in->version >= 168 ? ValidRulesRead(s) : nullptr;
  if (!stream_ok(in, s)) return false;
  if (!g_pending_rules) g_pending_rules = ValidRulesNew();
  ValidRulesSetStreamTable(g_pending_rules);
  return true;
}

bool read_defaults(Kv1In* in, UdsStream* s) {
  uds_delete(g_pending_defaults);
  g_pending_defaults = in->version >= 168 ? DefaultsRead(s) : nullptr;
  if (!stream_ok(in, s)) return false;
  if (!g_pending_defaults) g_pending_defaults = DefaultsNew();
  DefaultsSetStreamTable(g_pending_defaults);
  return true;
}

bool read_sections(HWND window, Kv1In* in, UdsStream* s) {
  int32_t ver = in->version;
  kv1_at(in, "model options");
  if (!read_i16_prop(window, in, 215, 58, 0) || !read_i16_prop(window, in, 232, 75, 0) ||
      !read_i16_prop(window, in, 227, 61, 0))
    return false;
  kv1_at(in, "model notes");
  if (ver >= 152) {
    g_pending_notes = uds_read(s, nullptr);
    g_notes_read = true;
    if (!stream_ok(in, s)) return false;
  }
  kv1_at(in, "validation rules and defaults");
  if (!read_rules(in, s)) return false;
  if (!read_defaults(in, s)) return false;
  if (ver >= 157 && ver <= 186) {
    drop_old_tables();
    kv1_at(in, "old user datatypes");
    g_old_udds = UddReadOldTable(s);
    if (!stream_ok(in, s)) return false;
  }
  kv1_at(in, "template lists");
  if (!read_i16_prop(window, in, 169, 0, 1)) return false;
  if (ver >= 170 && !TrgTmplsRead(window, s)) return stream_ok(in, s);
  if (ver >= 180 && !SPTmplsRead(window, s, 0)) return stream_ok(in, s);
  if (ver >= 188 && !TppTmplsRead(window, s, 0)) return stream_ok(in, s);
  kv1_at(in, "referential-integrity defaults");
  if (ver >= 173) {
    for (int prop = 12; prop <= 15; ++prop) {
      // A window without that template steps over its 14 bytes.
      bool read = KelvoGetWindowProp(window, prop) ? KV1ReadRIDefaults(in->file, prop) != 0
                                                   : kv1_skip(in, kRIDefaultBytes);
      if (!read) return kv1_fail(in);
    }
  }
  kv1_at(in, "bitmap library");
  if (ver >= 238) {
    // The picture library comes before the sets and records that refer to its rows, which
    // are read through it.
    uds_delete(g_pending_bitmaps);
    g_pending_bitmaps = BitmapsRead(s);
    g_bitmaps_read = true;
    BitmapsSetStreamLibrary(g_pending_bitmaps, true);
    if (!stream_ok(in, s)) return false;
  }
  kv1_at(in, "data sources");
  if (ver >= 240) {
    // Read before the property sets, whose lineage lists refer to its slots.
    VksSourcesLoadSet(VksSourcesRead(s));
    if (!stream_ok(in, s)) return false;
  } else {
    VksSourcesLoadSet(nullptr);  // older files hold none: an empty tree
  }
  if (ver == 175 || ver >= 177) {
    kv1_at(in, "client formats and styles");
    if (!Kv1KeptReadTable(in, s, KV1_KEPT_DISPLAY_FORMATS)) return false;
    if (ver >= 177 && !Kv1KeptReadTable(in, s, KV1_KEPT_EDIT_STYLES)) return false;
    kv1_at(in, "column and domain property sets");
    if (ver >= 187) {
      ColDomsDelete(g_pending_coldoms);
      g_pending_coldoms = ColDomsRead(s, window, false, ver < COLDOM_VERSION_CURRENT_FORM);
      if (!stream_ok(in, s)) return false;
      // An absent table (a model saved without sets) leaves the window's own.
      if (g_pending_coldoms) ColDomsResolveParents(g_pending_coldoms, nullptr, g_pending_coldoms);
    } else if (!read_old_domains(in, s)) {
      return false;
    }
    // An absent table reads as none (the defaults are made below); a cut one fails.
    kv1_at(in, "migration features");
    ResetsReadMigrateFeatures(window, s, ver);
    if (!stream_ok(in, s)) return false;
    UdsTable* resets = ResetsGet(window, KP_MIGRATE_FEATURES);
    if (ver < 218) {
      auto prefs = static_cast<uint32_t>(GetWindowProp(window, 116));
      ResetsSetType(resets, 3, (prefs & 64) == 0);
      ResetsSetType(resets, 4, (prefs & 128) == 0);
      ResetsSetType(resets, 2, true);
    }
    if (ver < 232) ResetsSetType(resets, 27, true);
  }
  if (ver < 175 || ver == 176) {
    kv1_at(in, "column and domain property sets");
    if (!read_old_domains(in, s)) return false;
  }
  kv1_at(in, "user-defined property keys");
  if (ver >= 236 && !read_udp_keys(in, s)) return false;
  kv1_at(in, "data rules");
  if (ver >= 238) {
    // Read before the records, whose rule blocks refer to its slots.
    DataRulesLoadSet(DataRulesRead(s));
    if (!stream_ok(in, s)) return false;
  }
  return stream_ok(in, s);
}

}  // namespace

UdsTable* NotesListEnsureColumns(UdsTable* list) {
  // A list is made only once the window's end frees it (the model's notes owner); until
  // then a file without one leaves none.
  if (!list) return nullptr;
  // The note number and the note text, named by their resource texts.
  const struct {
    uint16_t type;
    int name;
  } columns[2] = {{UDS_INT, 2568}, {UDS_STRING, 2569}};
  for (int c = uds_get_ncols(list); c < 2; ++c)
    uds_add_col(list, columns[c].type, kvostr_dup_opt(res_string(columns[c].name)), 0, nullptr, 0);
  return list;
}

void KV1PendingApply(HWND window) {
  if (g_udp_keys_read) {
    kvoUdpKeysDestroy(window);
    kvoUdpKeysSet(window, g_pending_udp_keys);
  }
  if (g_diagram_udps_read) {
    DestroyUdpList(kvoDiagramGetUdpHandle(window, 0));
    kvoDiagramSetUdpHandle(window, g_pending_diagram_udps);
  }
  g_pending_udp_keys = nullptr;
  g_udp_keys_read = false;
  g_pending_diagram_udps = nullptr;
  g_diagram_udps_read = false;
  for (auto& [id, text] : g_pending_strings) KV1SetStringProp(window, id, text);
  g_pending_strings.clear();
  // The notes list read (a file before 152 holds none: the window's goes too), with its two
  // columns, and a new note-link table.
  uds_delete(reinterpret_cast<UdsTable*>(GetWindowProp(window, 94)));
  SetWindowProp(
      window, 94,
      reinterpret_cast<intptr_t>(NotesListEnsureColumns(g_notes_read ? g_pending_notes : nullptr)));
  NoteLinksCreate(window);
  g_pending_notes = nullptr;
  g_notes_read = false;
  // The picture library goes in once the window's old sets are gone (only rows that the
  // records kept still use move over) and before a default domain takes its icon from it.
  if (g_pending_coldoms) ColDomsSet(window, g_pending_coldoms);
  if (g_pending_rules) ValidRulesAdopt(window, g_pending_rules);
  g_pending_rules = nullptr;
  ValidRulesSetStreamTable(nullptr);
  if (g_pending_defaults) DefaultsAdopt(window, g_pending_defaults);
  g_pending_defaults = nullptr;
  DefaultsSetStreamTable(nullptr);
  if (g_bitmaps_read) BitmapsAdopt(window, g_pending_bitmaps);
  g_pending_bitmaps = nullptr;
  g_bitmaps_read = false;
  BitmapsSetStreamLibrary(nullptr, false);
  if (g_pending_coldoms) ColDomsCreateDefaultDomain(g_pending_coldoms, window);
  g_pending_coldoms = nullptr;
  DataRulesLoadApply(window);
  VksSourcesLoadApply(window);
  NoteLinksLoadApply(window);
  drop_old_tables();
}

ColDoms* KV1PendingColDoms(void) { return g_pending_coldoms; }

UdsTable* KV1PendingNotes(void) { return g_notes_read ? g_pending_notes : nullptr; }

UdsTable* KV1PendingOldAttDomains(void) { return g_old_att_domains; }

void KV1PendingDrop(void) {
  ColDomsDelete(g_pending_coldoms);
  g_pending_coldoms = nullptr;
  DefaultsSetStreamTable(nullptr);
  ValidRulesSetStreamTable(nullptr);
  uds_delete(g_pending_rules);
  g_pending_rules = nullptr;
  uds_delete(g_pending_defaults);
  g_pending_defaults = nullptr;
  for (auto& entry : g_pending_strings) mem_free(entry.second);
  g_pending_strings.clear();
  uds_delete(g_pending_notes);
  g_pending_notes = nullptr;
  g_notes_read = false;
  uds_delete(g_pending_bitmaps);
  g_pending_bitmaps = nullptr;
  g_bitmaps_read = false;
  BitmapsSetStreamLibrary(nullptr, false);
  DataRulesLoadDrop();
  VksSourcesLoadDrop();
  NoteLinksLoadDrop();
  drop_old_tables();
  UdpKeysDelete(g_pending_udp_keys);
  g_pending_udp_keys = nullptr;
  g_udp_keys_read = false;
  DestroyUdpList(g_pending_diagram_udps);
  g_pending_diagram_udps = nullptr;
  g_diagram_udps_read = false;
}

namespace {

// The window-property block: the 16 slots of KV1WindowPropBlock, each a u32.
int KV1PackWindowProps(HWND window, intptr_t file) {
  int ok = 1;
  for (int i = 0; i < 16 && ok; ++i)
    ok = kv1_put_u32(file, static_cast<uint32_t>(GetWindowProp(window, KV1WindowPropBlock[i])));
  return ok;
}

// The numeric model properties: their count (19 in the previous form), then each a u32.
int KV1WriteNumericProps(HWND window, intptr_t file, bool prev) {
  int numeric = prev ? kNumericPrevious : kNumericCount;
  int ok = kv1_put_u16(file, static_cast<uint16_t>(numeric));
  for (int i = 0; i < numeric && ok; ++i)
    ok = kv1_put_u32(file, static_cast<uint32_t>(numeric_value(window, i, prev)));
  return ok;
}

// The string model properties: their count (9 in the previous form), then each counted.
int KV1WriteStringProps(HWND window, intptr_t file, bool prev) {
  int strings = prev ? kStringPrevious : kStringCount;
  int ok = kv1_put_u16(file, static_cast<uint16_t>(strings));
  for (int i = 0; i < strings && ok; ++i) {
    int id = KV1StringPropIds[i];
    intptr_t text = id == 106 ? GetWindowProp(window, 106) : KelvoGetWindowProp(window, id);
    ok = kvoFileWriteCountedStr(file, reinterpret_cast<const char*>(text));
  }
  return ok;
}

}  // namespace

int32_t KV1WriteHeader(HWND window, intptr_t file) {
  bool prev = previous(window);
  UdsStream s;
  udsio_init_file(&s, file, KV1_VERSION);
  s.saveAsPrevious = prev ? 1 : 0;
  int ok = kv1_put_bytes(file, prev ? "V2.35 Kelv" : "V2.41 Kelv", 10);
  ok = ok && KV1PackWindowProps(window, file) && KV1WriteNumericProps(window, file, prev) &&
       KV1WriteStringProps(window, file, prev);
  intptr_t k75 = KelvoGetWindowProp(window, 75);
  ok = ok && write_i16(file, KelvoGetWindowProp(window, 58)) &&
       write_i16(file, prev && k75 == 2 ? 0 : k75) &&
       write_i16(file, KelvoGetWindowProp(window, 61));
  ok = ok && uds_write(reinterpret_cast<UdsTable*>(GetWindowProp(window, 94)), &s, nullptr);
  ok = ok && ValidRulesWrite(ValidRulesGet(window), &s) && DefaultsWrite(DefaultsGet(window), &s);
  ok = ok && write_i16(file, KelvoGetWindowProp(window, 0));
  ok = ok && TrgTmplsWrite(window, &s) && SPTmplsWrite(window, &s, 0) &&
       TppTmplsWrite(window, &s, 0);
  static const unsigned char kNoTemplate[kRIDefaultBytes] = {};
  for (int prop = 12; prop <= 15 && ok; ++prop)
    ok = KelvoGetWindowProp(window, prop) ? KV1WriteRIDefaults(file, prop)
                                          : kv1_put_bytes(file, kNoTemplate, sizeof kNoTemplate);
  if (!prev) {
    // References are written as slots of the library as written: no holes.
    UdsTable* pictures = BitmapsGet(window, 0);
    uds_compact(pictures);
    ok = ok && uds_write(pictures, &s, nullptr) && VksSourcesWrite(kvoVksSrcsGet(window), &s);
  }
  ok = ok && Kv1KeptWriteTable(file, &s, KV1_KEPT_DISPLAY_FORMATS) &&
       Kv1KeptWriteTable(file, &s, KV1_KEPT_EDIT_STYLES);
  ColDoms* sets = ColDomsGetIfAny(window);
  if (sets) {
    uds_compact(sets);  // parents and attributes refer to the slots as written
    ColDomsStoreParentIndexes(sets, sets);
  }
  ok = ok && ColDomsWrite(sets, &s);
  ok = ok && uds_write(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, KP_MIGRATE_FEATURES)),
                       &s, nullptr);
  if (!prev) {
    ok = ok && UdpKeysStreamWrite(kvoUdpKeysGet(window), &s);
    // References are written as slots of the table as written: no holes.
    UdsTable* rules = DataRulesGet(window);
    uds_compact(rules);
    ok = ok && DataRulesWrite(rules, &s);
  }
  return ok && !udsio_failed(&s) ? KV1_VERSION : 0;
}

int32_t KV1ReadHeader(HWND window, Kv1In* in, UdsStream* s) {
  unsigned char header[10];
  kv1_at(in, "version header");
  if (!kv1_bytes(in, header, sizeof header)) return 0;
  int32_t version = KV1VersionFromHeader(header);
  if (version < 0) {
    refuse(window, in->path);
    in->reported = true;
    return kv1_fail(in);
  }
  in->version = version;
  s->version = version;
  kv1_at(in, "font record");
  if (version < 179 && (!KV1ReadOldFontRecord(window, s, version) || !stream_ok(in, s)))
    return kv1_fail(in);
  kv1_at(in, "window-property block");
  if (!KV1UnpackWindowProps(window, in)) return 0;
  kv1_at(in, "numeric model properties");
  if (version >= 151 && !KV1ReadNumericProps(window, in)) return 0;
  kv1_at(in, "string model properties");
  if (version >= 155 && !KV1ReadStringProps(in)) return 0;
  if (!read_sections(window, in, s)) return 0;
  return version;
}

int KV1WriteFileInfo(HWND window, intptr_t file, UdsStream* s) {
  DiagramFileRecord* r = DiagramGetFileRecord(window);
  if (!r) return 1;
  static const unsigned char kMark[4] = {1, 4, 9, 16};
  int ok = kv1_put_bytes(file, r->repository_text, sizeof r->repository_text) &&
           kv1_put_u32(file, static_cast<uint32_t>(r->repository_session)) &&
           kv1_put_u32(file, static_cast<uint32_t>(r->list_filter));
  for (int i = 0; i < 9 && ok; ++i)
    ok = kv1_put_u32(file, static_cast<uint32_t>(r->repository_block[i]));
  ok = ok && kv1_put_u32(file, static_cast<uint32_t>(r->repository_word)) &&
       kv1_put_bytes(file, kMark, sizeof kMark);
  if (!ok) return 0;
  if (s->saveAsPrevious) return epp_uds_write(nullptr, s) && epp_uds_write(nullptr, s);
  return kvoUdpListWrite(file, static_cast<const UdpList*>(r->diagram_udps), 0);
}

bool KV1ReadFileInfo(HWND window, Kv1In* in) {
  DiagramFileRecord* r = DiagramGetFileRecord(window);
  if (!r) return true;
  char text[sizeof r->repository_text];
  uint32_t first, option = static_cast<uint32_t>(r->list_filter), second, block[9];
  if (!kv1_bytes(in, text, sizeof text) || !kv1_u32(in, &first)) return false;
  if (in->version >= 228 && !kv1_u32(in, &option)) return false;
  for (uint32_t& w : block)
    if (!kv1_u32(in, &w)) return false;
  if (!kv1_u32(in, &second) || !kv1_skip(in, 4)) return false;
  UdpList* list = nullptr;
  if (in->version >= 236) {
    long before = kv1_left(in);
    list = kvoUdpListRead(in->file, 0);
    // An absent list is 4 bytes; a list that could not be read leaves the file at a place
    // the following fields cannot be read from.
    if (!list && before >= 0 && before - kv1_left(in) != 4) return kv1_fail(in);
  } else if (in->version >= 230) {
    UdsStream s;
    udsio_init_file(&s, in->file, in->version);
    UdpOldTableSkip(&s);
    UdpOldTableSkip(&s);
    if (udsio_failed(&s)) return kv1_fail(in);
  }
  std::memcpy(r->repository_text, text, sizeof text);
  r->repository_text[sizeof text - 1] = '\0';
  r->repository_session = static_cast<int32_t>(first);
  r->list_filter = static_cast<int32_t>(option);
  for (int i = 0; i < 9; ++i) r->repository_block[i] = static_cast<int32_t>(block[i]);
  r->repository_word = static_cast<int32_t>(second);
  DestroyUdpList(g_pending_diagram_udps);
  g_pending_diagram_udps = list;
  g_diagram_udps_read = true;
  return true;
}
