// Sections 29 and 30 of the model file: the entity records with their attributes and
// per-table sections, and the relationship records. Records are written field by field in
// the current layout; older layouts are read by version and converted.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "dbms/epp.h"
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "domains/coldom_file_old.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "indexes/udp_list.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "kelvo/udp.h"
#include "model/att_name_check.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/data_rules.h"
#include "model/entity_access.h"
#include "model/entity_coldoms.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/notes.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
#include "model/ri_rules.h"
#include "model/table_physical.h"
#include "model/text_params.h"
#include "persist/kv1_format.h"
#include "persist/kv1_kept.h"
#include "persist/kv1_lookahead.h"
#include "persist/kv1_neighbours.h"
#include "persist/model_file.h"
#include "persist/view_col_refs.h"
#include "render/font_table.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/triggers.h"

namespace {

// The key kind an old role name is checked under, and the message of one that is taken.
constexpr int32_t kOldRoleKeyKind = 101;
constexpr int kOldRoleNameTaken = 2266;
// The choice among an old column's candidate rules: its title, prompt and most rows.
constexpr int kOldRuleTitle = 2265, kOldRulePrompt = 42;
constexpr size_t kOldRuleChoices = 20;

// Display words of a name or phrase: an index, or minus its inheritance mark when set.
int16_t font_word(const TextParams* p) {
  if (!p) return 0;
  return p->font_mark ? static_cast<int16_t>(-p->font_mark) : p->font_index;
}
int16_t second_word(const TextParams* p) {
  if (!p) return 0;
  return p->color_mark ? static_cast<int16_t>(-p->color_mark) : p->text_color_index;
}

void KV1SetTextParamsFonts(TextParams* p, int32_t version, int32_t font, int32_t second) {
  if (!p) return;
  if (version < 179) {
    p->font_mark = p->color_mark = 1;
    p->font_index = p->text_color_index = 0;
    return;
  }
  auto store = [](int32_t word, int16_t* index, uint8_t* mark) {
    *index = static_cast<int16_t>(word);
    *mark = word < 0 ? static_cast<uint8_t>(-word) : 0;
  };
  store(font, &p->font_index, &p->font_mark);
  store(second, &p->text_color_index, &p->color_mark);
}

int put_i32(intptr_t file, int32_t v) { return kv1_put_u32(file, static_cast<uint32_t>(v)); }
int put_i16(intptr_t file, int32_t v) { return kv1_put_u16(file, static_cast<uint16_t>(v)); }
int put_str(intptr_t file, const char* text) { return kv1_put_counted(file, text); }

const char* text_of(const TextParams* p) { return p ? p->string : nullptr; }

bool stream_ok(Kv1In* in, const UdsStream* s) {
  if (udsio_failed(s)) in->failed = true;
  return !in->failed;
}

// ---- writing -------------------------------------------------------------------------

// A text the attribute's own set holds (borrowed), or null.
const char* own_text(const AttributeRecord* att, int32_t id) {
  intptr_t value = 0;
  ColDom* own = AttGetOwnColDom(att);
  return own && ColDomFindLocalValue(own, id, &value) ? reinterpret_cast<const char*>(value)
                                                      : nullptr;
}

// The diagram's property sets by slot, for the attribute records of one save, and those of
// the table being written when it holds many (a walk of its table per column would grow
// with the square of its columns).
struct WriteState {
  ColDoms* diagram = nullptr;
  std::unordered_map<const ColDom*, int32_t> diagram_slots;
  const ColDoms* table = nullptr;  // the table whose slots table_slots holds
  std::unordered_map<UdsRow, int32_t> table_slots;
  bool links = true;  // whether the model may have note links (none: no object is asked)
};
constexpr int32_t kIndexedTableSets = 32;

// Readies the slots of a table's own property sets for its attribute records.
void index_table_sets(const EntityRecord* e, WriteState* ws) {
  ws->table = nullptr;
  ws->table_slots.clear();
  if (!e->property_sets) return;
  int32_t n = uds_get_nslots(e->property_sets);
  if (n <= kIndexedTableSets) return;
  ws->table_slots.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(e->property_sets, i)) ws->table_slots.emplace(row, i);
  ws->table = e->property_sets;
}

// The stored property-set index: a set of the table's own table by its slot, a set of the
// diagram's table by the table's slot count plus its slot there, -1 for none.
int32_t property_set_index(const EntityRecord* e, const AttributeRecord* att,
                           const WriteState& ws) {
  ColDom* set = att->property_set;
  if (!set) return -1;
  int32_t local_slots = e->property_sets ? uds_get_nslots(e->property_sets) : 0;
  if (set->kind == COLDOM_LOCAL && e->property_sets) {
    int index = -1;
    if (ws.table == e->property_sets) {
      auto slot = ws.table_slots.find(ColDomRow(set));
      if (slot != ws.table_slots.end()) index = slot->second;
    } else {
      index = uds_row_index(e->property_sets, ColDomRow(set));
    }
    if (index >= 0) return index;
  }
  auto found = ws.diagram_slots.find(set);
  if (found == ws.diagram_slots.end()) return -1;
  int32_t index = local_slots + found->second;
  return index > 0x7FFF ? -1 : index;
}

// The place of a view column's source column in its table's list; -1 when it is not there.
int32_t source_index(const AttributeRecord* att) {
  int32_t n = 0;
  for (AttributeRecord* a = EntFirstAtt(att->source_table); a; a = a->next, ++n)
    if (a == att->source_column) return n;
  return -1;
}

// An attribute record of the current form put among the save's gathered bytes in one
// piece, the same bytes as field by field below; false, with nothing written, when they do
// not fit there (or a text is longer than a counted string holds).
bool write_attribute_gathered(intptr_t file, const EntityRecord* e, const AttributeRecord* att,
                              const char* groups, const WriteState& ws) {
  if (Kv1KeptColumnHasBlock(att)) return false;  // its client block is written field by field
  constexpr size_t kCap = 32767;
  const char* texts[3] = {att->path, groups, att->last_db_col_name};
  size_t lens[3];
  size_t links = ws.links ? NoteLinksStoredSize(att) : kNoteLinksCountSize;
  size_t n = 42 - kNoteLinksCountSize + links;
  for (int i = 0; i < 3; ++i) {
    lens[i] = texts[i] ? std::strlen(texts[i]) : 0;
    if (lens[i] > kCap) return false;
    n += lens[i];
  }
  int32_t view_type = att->view_col_type == 1 && !att->source_table ? 0 : att->view_col_type;
  if (view_type == 1) n += 12;
  unsigned char* at = kvo_model_file_reserve(file, n);
  if (!at) return false;
  auto u16 = [&at](int32_t v) {
    kvo_put_le16(at, static_cast<uint16_t>(v));
    at += 2;
  };
  auto u32 = [&at](uint32_t v) {
    kvo_put_le32(at, v);
    at += 4;
  };
  auto text = [&](int i) {
    u16(static_cast<int32_t>(lens[i]));
    if (lens[i]) std::memcpy(at, texts[i], lens[i]);
    at += lens[i];
  };
  u32(static_cast<uint32_t>(att->name_item->name_id));
  u16(att->key_kind);
  text(0);
  text(1);
  if (ws.links)
    at = NoteLinksStore(att, at);
  else
    u32(0);  // note links: none
  u16(att->logical_pos);
  u16(att->physical_pos);
  u32(static_cast<uint32_t>(att->column_id));
  text(2);
  u16(property_set_index(e, att, ws));
  u16(0);  // client properties: none
  u16(font_word(att->display));
  u16(second_word(att->display));
  u32(static_cast<uint32_t>(att->persistent_id));
  u32(att->flags);
  u16(view_type);
  if (view_type == 1) {
    u32(static_cast<uint32_t>(att->source_table->id));
    u32(static_cast<uint32_t>(source_index(att)));
    u32(static_cast<uint32_t>(att->view_rel ? att->view_rel->id : -1));
  }
  kvo_model_file_commit(at);
  return true;
}

// The flag word of the previous form, whose bit 0x200 says whether the column is logical
// only (a switch the current form keeps in the column's set).
uint32_t old_flags(const AttributeRecord* att) {
  uint32_t flags = att->flags & ~static_cast<uint32_t>(ATTF_LOGICAL_ONLY_OLD);
  return AttGetLogicalOnly(att) ? flags | ATTF_LOGICAL_ONLY_OLD : flags;
}

int AttWrite(intptr_t file, UdsStream* s, const EntityRecord* e, const AttributeRecord* att,
             bool prev, const WriteState& ws) {
  if (!prev) {
    // The record's table is the one being written: its owner field is not read.
    hstring groups = KeyGroupMarkerText(att, e, false, false, false);
    bool written = write_attribute_gathered(file, e, att, groups, ws);
    mem_free(groups);
    if (written) return 1;
  }
  int ok = put_i32(file, att->name_item->name_id) && put_i16(file, att->key_kind) &&
           put_str(file, att->path);
  // The previous version keeps names, definition and note in the record, not in the set.
  if (prev) {
    std::string role;
    const char* name = AttNameRef(att);
    if (name && AttIsRoleNamed(att)) role = std::string(name) + ".0";
    ok = ok && put_str(file, role.empty() ? nullptr : role.c_str()) &&
         put_str(file, AttGetBaseName(att));
  }
  hstring groups = KeyGroupMarkerText(att, att->owner, false, false, false);
  ok = ok && put_str(file, groups);
  mem_free(groups);
  if (prev)
    ok = ok && put_str(file, own_text(att, CDT_DEFINITION)) &&
         put_str(file, own_text(att, CDT_NOTE));
  ok = ok && NoteLinksWriteForObject(s, att);
  ok = ok && put_i16(file, att->logical_pos) && put_i16(file, att->physical_pos) &&
       put_i32(file, att->column_id) && put_str(file, att->last_db_col_name);
  ok = ok && put_i16(file, property_set_index(e, att, ws));
  ok = ok && Kv1KeptWriteClientBlock(file, att);
  ok = ok && put_i16(file, font_word(att->display)) && put_i16(file, second_word(att->display)) &&
       put_i32(file, att->persistent_id) && kv1_put_u32(file, prev ? old_flags(att) : att->flags);
  if (prev) ok = ok && epp_uds_write(nullptr, s) && epp_uds_write(nullptr, s);
  int32_t view_type = att->view_col_type == 1 && !att->source_table ? 0 : att->view_col_type;
  ok = ok && put_i16(file, view_type);
  if (ok && view_type == 1) {
    ok = put_i32(file, att->source_table->id) && put_i32(file, source_index(att)) &&
         put_i32(file, att->view_rel ? att->view_rel->id : -1);
  }
  return ok;
}

// The entity's attribute records, ended by a 0 name id.
int EntWriteAttributes(intptr_t file, UdsStream* s, const EntityRecord* e, bool prev,
                       const WriteState& ws, Kv1WriteAhead& next) {
  int ok = 1;
  for (const AttributeRecord* a = EntFirstAtt(e); a && ok; a = a->next) {
    if (a->name_item) ok = AttWrite(file, s, e, a, prev, ws);
    next.step();
  }
  return ok && put_i32(file, 0);
}

int write_entity(intptr_t file, UdsStream* s, EntityRecord* e, bool prev, WriteState& ws,
                 Kv1WriteAhead& next) {
  next.begin(e);
  const char* name = text_of(e->name_text);
  unsigned char record[KV1_ENTITY_RECORD_SIZE];
  KV1PackEntity(e, record);
  size_t name_len = kvo_get_le16(record) - 1u;
  int ok = kv1_put_bytes(file, record, sizeof record);
  ok = ok && kv1_put_bytes(file, name ? name : "", name_len) && kv1_put_bytes(file, "", 1);
  ok = ok && put_i16(file, font_word(e->name_text)) && put_i16(file, second_word(e->name_text)) &&
       kv1_put_u16(file, e->name_text ? e->name_text->object_color_index : 0);
  ok = ok && put_i32(file, e->display_membership) && TextParamsWrite(s, e->def_text);
  ok = ok && put_str(file, e->comment) && put_str(file, e->first_text) &&
       put_str(file, e->query_text) && put_str(file, e->data_text) && put_str(file, e->table_name);
  ok = ok && NoteLinksWriteForObject(s, e);
  next.step();
  // Compacted as written: the attributes refer to the slots as written. A view's column
  // sets may refer to their source columns' sets in other tables: their parents' slots are
  // found first.
  if (e->kind == ENT_VIEW && e->property_sets) {
    uds_compact(e->property_sets);
    EntPrepareColDomsForSave(e, ws.diagram);
    ok = ok && ColDomsWrite(e->property_sets, s);
  } else {
    ok = ok && ColDomsWriteWithParents(e->property_sets, ws.diagram, s);
  }
  next.step();
  index_table_sets(e, &ws);
  ok = ok && EntWriteAttributes(file, s, e, prev, ws, next);
  ok = ok && TableIndexesWrite(e, s);
  next.step();
  ok = ok && epp_uds_write(static_cast<UdsTable*>(e->epps), s);
  ok = ok && put_i32(file, e->catalogue_id) && put_i32(file, e->repository_id);
  ok = ok && TriggersWrite(static_cast<UdsTable*>(e->triggers), s) &&
       SPTmplAttsWrite(e->sp_templates, s) && TppTmplAttsWrite(e->script_templates, s);
  next.step();
  ok = ok && TableConstraintsWrite(static_cast<UdsTable*>(e->check_constraints), s);
  ok = ok && put_str(file, e->db_name) && put_str(file, e->owner) && TableWriteClientExt(e, s);
  next.step();
  if (prev)
    ok = ok && put_str(file, nullptr);
  else
    ok = ok && BitmapRefWrite(static_cast<UdsRow>(e->logical_icon), s) &&
         BitmapRefWrite(static_cast<UdsRow>(e->physical_icon), s);
  ok = ok && SynonymsWrite(static_cast<UdsTable*>(e->synonyms), s);
  if (prev) {
    ok = ok && epp_uds_write(nullptr, s) && epp_uds_write(nullptr, s);
  } else {
    ok = ok && kvoUdpListWrite(file, static_cast<const UdpList*>(e->entity_udps), 0) &&
         kvoUdpListWrite(file, static_cast<const UdpList*>(e->table_udps), 0) &&
         DataRuleBlockWrite(e, s, DataRulesGet(kvo_current_window()));
  }
  ok = ok && put_str(file, e->view_where);
  for (int i = 0; i < 4 && ok; ++i) ok = put_str(file, e->view_texts[i]);
  return ok && kv1_put_u16(file, e->view_options) && kv1_put_u32(file, e->flags) &&
         !udsio_failed(s);
}

int KV1WriteVerbPhrase(intptr_t file, const TextParams* p) {
  const char* text = text_of(p);
  size_t len = text && *text ? std::strlen(text) : 0;
  if (len > 65534) len = 65534;
  int ok = 1;
  if (len) ok = kv1_put_bytes(file, text, len) && kv1_put_bytes(file, "", 1);
  return ok && put_i16(file, font_word(p)) && put_i16(file, second_word(p));
}

uint16_t phrase_length(const TextParams* p) {
  const char* text = text_of(p);
  size_t len = text && *text ? std::strlen(text) : 0;
  return static_cast<uint16_t>(len ? (len > 65534 ? 65534 : len) + 1 : 0);
}

// The slot of a relationship's synonym in the table of its end; -1 for none.
int32_t synonym_slot(UdsTable* synonyms, void* synonym) {
  return synonym ? uds_row_index(synonyms, static_cast<UdsRow>(synonym)) : -1;
}

int write_rel(intptr_t file, UdsStream* s, const RelationshipRecord* r, bool prev) {
  unsigned char record[KV1_REL_RECORD_SIZE];
  KV1PackRel(r, record);
  int ok = kv1_put_bytes(file, record, sizeof record);
  ok = ok && put_i32(file, r->persistent_id) && KV1WriteVerbPhrase(file, r->phrase) &&
       KV1WriteVerbPhrase(file, r->inverse_phrase);
  ok = ok && put_str(file, r->definition) && NoteLinksWriteForObject(s, r) &&
       put_str(file, r->phys_name);
  ok = ok && TrgPurposeTableWrite(r->trigger_data, s);
  ok = ok && put_i32(file, synonym_slot(RelParentSynonymTable(r), r->parent_synonym)) &&
       put_i32(file, synonym_slot(TableGetSynonyms(r->child, 0), r->child_synonym));
  if (prev)
    ok = ok && epp_uds_write(nullptr, s);
  else
    ok = ok && kvoUdpListWrite(file, static_cast<const UdpList*>(r->rel_udps), 0) &&
         kvoUdpListWrite(file, static_cast<const UdpList*>(r->constraint_udps), 0);
  ok = ok && put_i16(file, r->sequence) && kv1_put_u16(file, r->second_word) &&
       put_i32(file, r->assoc_entity ? r->assoc_entity->id : 0) && kv1_put_u32(file, r->flags) &&
       put_str(file, r->comment);
  return ok && !udsio_failed(s);
}

// ---- reading -------------------------------------------------------------------------

// Reads a name or phrase stored as raw bytes with its NUL: the whole text, however long.
bool read_raw_text(Kv1In* in, uint16_t length, std::string* out) {
  out->assign(length, '\0');
  if (length && !kv1_bytes(in, out->data(), length)) return false;
  out->resize(std::strlen(out->c_str()));
  return true;
}

// The note numbers of one object's links; false when the file fails (a row that is not a
// link row makes it damaged).
bool read_note_numbers(Kv1In* in, UdsStream* s, std::vector<int32_t>* numbers) {
  if (in->version < 152) return true;
  if (NoteLinksReadNumbers(s, numbers)) return stream_ok(in, s);
  return udsio_failed(s) ? stream_ok(in, s) : kv1_damaged(in);
}
// The links of an object already made, into the load's link table; numbers is the reader's
// buffer.
bool read_note_links(Kv1In* in, UdsStream* s, void* object, std::vector<int32_t>* numbers) {
  numbers->clear();
  if (!read_note_numbers(in, s, numbers)) return false;
  NoteLinksAttachRead(object, *numbers, NoteLinksLoading(), KV1PendingNotes());
  return true;
}

// A record's user-defined property list into its field (which owns it from then on).
bool read_udp_list(Kv1In* in, void** field) {
  long before = kv1_left(in);
  UdpList* list = kvoUdpListRead(in->file, 0);
  bool absent_ok = list || before < 0 || before - kv1_left(in) == 4;
  DestroyUdpList(static_cast<UdpList*>(*field));
  *field = list;
  return absent_ok || kv1_fail(in);
}

bool skip_old_udp_table(Kv1In* in, UdsStream* s) {
  UdpOldTableSkip(s);
  return stream_ok(in, s);
}

// The role name (up to its first dot) or else the base name becomes the attribute's name;
// definition and note become its own.
// The role name of an old record (the text before its first dot) as a name the attribute
// may bear in its entity; empty, after message 2266 with the name, when it can have none.
std::string AttUniqueOldRoleName(EntityRecord* e, AttributeRecord* att, const char* role) {
  std::string name = role ? role : "";
  if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.empty()) return name;
  hstring unique = AttMakeUniqueName(name.c_str(), e->id, kOldRoleKeyKind, false, att);
  if (!unique) {
    FileMessageWithName(kvo_current_window(), kOldRoleNameTaken, name.c_str());
    return "";
  }
  std::string result = unique;
  mem_free(unique);
  return result;
}

void AttApplyOldNames(EntityRecord* e, AttributeRecord* att, hstring* texts) {
  // A role name replaces the base name; one that cannot be had leaves the inherited name.
  bool has_role = texts[0] && *texts[0];
  std::string name = has_role ? AttUniqueOldRoleName(e, att, texts[0]) : (texts[1] ? texts[1] : "");
  if (!has_role)
    if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  const std::pair<int32_t, const char*> values[] = {
      {CDT_ATT_NAME, name.empty() ? nullptr : name.c_str()},
      {CDT_DEFINITION, texts[2] && *texts[2] ? texts[2] : nullptr},
      {CDT_NOTE, texts[3] && *texts[3] ? texts[3] : nullptr}};
  for (const auto& [id, text] : values)
    if (text)
      if (ColDom* local = AttGetOrCreateLocalColDom(att, e))
        ColDomSetStringValue(local, id, text, true, true);
}

// Files before 187: the set an attribute record names, through its row of the
// attribute-domain table (175, 177 to 186) or, for 168 to 174 and 176, through the logical
// name of the diagram's set at its domain index.
// A row of the attribute-domain table that names a user datatype gives the datatype itself:
// *names_datatype tells the caller to drop the record's own datatype text.
ColDom* old_attribute_set(int32_t ver, int32_t set_index, int32_t domain_index,
                          bool* names_datatype) {
  ColDoms* diagram = KV1PendingColDoms();
  *names_datatype = false;
  if (ver == 175 || ver >= 177) {
    UdsTable* rows = KV1PendingOldAttDomains();
    if (!rows || set_index < 0 || set_index >= uds_get_nslots(rows)) return nullptr;
    UdsRow row = uds_row_by_index(rows, set_index);
    if (!row) return nullptr;
    *names_datatype = row[ATTDOM_UDD] >= 0;
    return reinterpret_cast<ColDom*>(row[ATTDOM_SET]);
  }
  if (ver < 168 || !diagram || domain_index < 0 || domain_index >= uds_get_nslots(diagram))
    return nullptr;
  UdsRow row = uds_row_by_index(diagram, domain_index);
  intptr_t name = 0;
  if (!row || !ColDomFindLocalValue(ColDomOfRow(row), CDT_DOMAIN_NAME, &name) || !name)
    return nullptr;
  ColDom* found = nullptr;
  ColDomsHasNamedColDom(diagram, reinterpret_cast<const char*>(name), nullptr, &found, 1, nullptr);
  return found;
}

// Gives the attribute of an old file its set. An unnamed set is the column's own: it moves
// from the diagram's table (its slot emptied) into the table record's table as the
// attribute's local override; once moved, another attribute naming it gets a copy.
void apply_old_set(EntityRecord* e, AttributeRecord* att, ColDom* set) {
  ColDoms* diagram = KV1PendingColDoms();
  if (!set || !diagram) return;
  intptr_t name = 0;
  if (!ColDomFindLocalValue(set, CDT_DOMAIN_NAME, &name) || !name) {
    int slot = uds_row_index(diagram, ColDomRow(set));
    if (slot < 0) {
      // Moved already for another attribute: this one gets its own copy in its table.
      if (set->kind != COLDOM_LOCAL || !set->owner || set->owner == att) return;
      ColDoms* own = TableGetColDoms(e);
      ColDom* copy = own ? ColDomCopyForOwner(own, set, nullptr) : nullptr;
      if (!copy) return;
      if (ColDom* made = AttGetOwnColDom(att)) {
        att->property_set = nullptr;
        ColDomsRemove(own, made);
      }
      copy->owner = att;
      att->property_set = copy;
      return;
    }
    ColDoms* own = TableGetColDoms(e);
    if (!own) return;
    uds_clear_slot(diagram, slot);
    if (ColDom* made = AttGetOwnColDom(att)) {
      att->property_set = nullptr;
      ColDomsRemove(own, made);
    }
    coldom_add_view_col_parent(own, set);
    set->kind = COLDOM_LOCAL;
    ColDomLocalHeirsPossible();  // a set of the diagram's table may be a parent already
    set->owner = att;
    att->property_set = set;
    return;
  }
  if (ColDom* local = AttGetOwnColDom(att)) {
    ColDomLinkParent(local, set);
  } else {
    att->property_set = set;
  }
}

// The column fields of an attribute record before 187, stored in the record's own set: the
// name, datatype text and null option, and from 168 the rule and default they name (rows of
// the diagram's tables, read before the records).
struct OldColumn {
  hstring name = nullptr, datatype = nullptr;
  int32_t null_option = 0;
  int32_t rule_slot = -1, default_slot = -1;  // -1: none
  UdsTable* candidate_rules = nullptr;        // 168 to 174 and 176: the rules to choose from
  UdsRow rule = nullptr, default_value = nullptr;
  ~OldColumn() {
    mem_free(name);
    mem_free(datatype);
    uds_delete(candidate_rules);
  }
};

// The position of the first word (any case) in text from a position on, or npos.
size_t find_nocase(const std::string& text, const char* word, size_t from = 0) {
  size_t n = std::strlen(word);
  for (size_t i = from; i + n <= text.size(); ++i)
    if (kvostr_nicmp(text.c_str() + i, word, n) == 0) return i;
  return std::string::npos;
}

std::string trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Files before 168 keep the null option in the datatype text ("CHAR(8) NOT NULL", with
// "WITH_DEFAULT" after it for the option that supplies a default) and name a user datatype
// as "name:datatype". The option found there replaces the one read; the datatype is the
// domain of that name (found, or made under "<default>") or the column's own.
void apply_old_datatype_text(EntityRecord* e, AttributeRecord* att, const std::string& raw,
                             int32_t* null_option) {
  std::string text = raw;
  if (size_t at = find_nocase(text, "NOT NULL"); at != std::string::npos) {
    int32_t found = find_nocase(text, "WITH_DEFAULT", at + 8) != std::string::npos ? 2 : 1;
    *null_option = found;
    text.resize(at);
  }
  text = trimmed(text);
  if (text.empty()) return;
  size_t colon = text.find(':');
  std::string name = colon == std::string::npos ? std::string() : trimmed(text.substr(0, colon));
  std::string datatype = colon == std::string::npos ? text : trimmed(text.substr(colon + 1));
  ColDoms* diagram = KV1PendingColDoms();
  if (!name.empty() && !datatype.empty() && diagram) {
    ColDom* domain = nullptr;
    ColDomsHasNamedColDom(diagram, name.c_str(), nullptr, &domain, 1, nullptr);
    if (!domain) {
      ColDom* fallback = nullptr;
      ColDomsFindByKind(diagram, COLDOM_DEFAULT, &fallback);
      domain = ColDomNew(diagram, COLDOM_USER, fallback);
      if (domain) {
        ColDomSetStringValue(domain, CDT_DOMAIN_NAME, name.c_str(), true, false);
        ColDomSetStringValue(domain, CDT_DATATYPE, datatype.c_str(), true, false);
      }
    }
    if (domain) {
      if (ColDom* local = AttGetOwnColDom(att))
        ColDomLinkParent(local, domain);
      else
        att->property_set = domain;
      return;
    }
  }
  if (ColDom* local = AttGetOrCreateLocalColDom(att, e))
    ColDomSetStringValue(local, CDT_DATATYPE, (name.empty() ? text : datatype).c_str(), true,
                         false);
}

// Files before 187 keep a column's name, datatype and null option in the attribute record;
// they become the values of the attribute's own set, as a column edited now holds them.
void apply_old_column(EntityRecord* e, AttributeRecord* att, int32_t ver, const OldColumn& c) {
  int32_t null_option = c.null_option == 3 ? 0 : c.null_option;
  if (c.datatype && *c.datatype) {
    if (ver < 168) {
      apply_old_datatype_text(e, att, c.datatype, &null_option);
    } else if (ColDom* local = AttGetOrCreateLocalColDom(att, e)) {
      ColDomSetStringValue(local, CDT_DATATYPE, c.datatype, true, false);
    }
  }
  ColDom* local = AttGetOrCreateLocalColDom(att, e);
  if (!local) return;
  ColDomSetIntValue(local, CDT_NULL_OPTION, null_option, 1);
  if (c.name && *c.name) ColDomSetStringValue(local, CDT_FIELD_NAME, c.name, true, false);
  // The server default and server rule of the column, whatever the set inherits.
  if (c.default_value)
    ColDomSetHandleValue(local, CDT_DEFAULT, reinterpret_cast<intptr_t>(c.default_value), 1);
  if (c.rule) ColDomSetHandleValue(local, CDT_VALIDATION, reinterpret_cast<intptr_t>(c.rule), 1);
}

// A relationship's stored synonym slots, looked up once every relationship is read (the
// parent side of a subtype symbol is its generic parent's, known from the symbol's links).
struct SynonymSlots {
  RelationshipRecord* rel;
  int32_t parent, child;
};

struct LoadState {
  HWND window;
  AttNameDictItem* dict;
  std::unordered_map<int32_t, EntityRecord*> by_id;
  AttributeRecord* last_att = nullptr;  // the last attribute of the entity being read
  std::vector<SynonymSlots> synonym_slots;
  bool ownership_to_mend = false;     // an attribute read needs ModelCheckAttOwnership
  std::vector<int32_t> note_numbers;  // of the record being read, kept for every record
};

// The fields of an attribute record of the forms from 237 on whose texts are empty and
// which has no client properties, as most have, with the note numbers of its links (each
// a row of three values): taken from the load window after one check of room instead of
// one per field. False, with nothing taken, for any other record, which the reader takes
// field by field.
struct AttFields {
  int32_t key_kind = 0, logical = -1, physical = -1, column_id = 0, set_index = -1, font = 0;
  int32_t second = 0, persistent = 0, view_type = 0, source_id = 0, source_index = -1;
  int32_t view_rel = -1;
  uint32_t flags = 0;
};

[[gnu::always_inline]] inline bool take_plain_attribute(Kv1In* in, AttFields* f,
                                                        std::vector<int32_t>* note_numbers) {
  KvoModelFileWindow& w = kvo_model_file_in;
  // Key kind, path, key groups, note links, positions, column id, last column name, set
  // index, client properties, display words, persistent id, flags, view column type.
  constexpr size_t kFixed = 38, kViewSource = 12, kLinksAt = 6;
  if (in->failed || in->file != w.file || w.filled - w.pos < kFixed) return false;
  const unsigned char* q = w.bytes + w.pos;
  if (kvo_get_le16(q + 2) || kvo_get_le16(q + 4)) return false;
  // The links' rows stand between the key groups and the positions: the fields after them
  // are read past them.
  uint32_t links = kvo_get_le32(q + kLinksAt);
  size_t room = w.filled - w.pos;
  if (links > (room - kFixed) / kNoteLinkStoredSize) return false;
  size_t shift = links * kNoteLinkStoredSize;
  for (size_t k = 0; k < links; ++k)
    if (kvo_get_le32(q + kLinksAt + kNoteLinksCountSize + k * kNoteLinkStoredSize) != 3)
      return false;  // an empty stored slot, or a row the reader refuses
  const unsigned char* p = q + shift;
  auto u16 = [p](size_t at) { return kvo_get_le16(p + at); };
  auto i16 = [&u16](size_t at) { return static_cast<int32_t>(static_cast<int16_t>(u16(at))); };
  auto i32 = [p](size_t at) { return static_cast<int32_t>(kvo_get_le32(p + at)); };
  if (u16(18) || u16(22)) return false;
  f->view_type = i16(36);
  size_t size = shift + kFixed + (f->view_type == 1 ? kViewSource : 0);
  if (room < size) return false;
  f->key_kind = static_cast<int16_t>(kvo_get_le16(q));
  for (size_t k = 0; k < links; ++k)
    note_numbers->push_back(static_cast<int32_t>(
        kvo_get_le32(q + kLinksAt + kNoteLinksCountSize + k * kNoteLinkStoredSize + 10)));
  f->logical = i16(10);
  f->physical = i16(12);
  f->column_id = i32(14);
  f->set_index = i16(20);
  f->font = i16(24);
  f->second = i16(26);
  f->persistent = i32(28);
  f->flags = kvo_get_le32(p + 32);
  if (f->view_type == 1) {
    f->source_id = i32(38);
    f->source_index = i32(42);
    f->view_rel = i32(46);
  }
  w.pos += size;
  return true;
}

bool AttRead(Kv1In* in, UdsStream* s, LoadState* st, EntityRecord* e, bool* done) {
  int32_t ver = in->version, name_id, domain_index = -1;
  *done = false;
  if (!KV1ReadId(in, &name_id)) return false;
  if (name_id == 0) {
    *done = true;
    return true;
  }
  // The item was made long before, when the dictionary was read: it is asked for now, so
  // that it arrives while the rest of the record is read.
  AttNameDictItem* item = AttNameDictFind(st->dict, name_id);
  if (item) __builtin_prefetch(item);
  AttFields f;
  hstring path = nullptr, groups = nullptr;
  bool ok = true;
  // Names, definition and note of files before 237, applied once the record is read.
  hstring old_texts[4] = {nullptr, nullptr, nullptr, nullptr};
  struct TextsFree {
    hstring* texts;
    ~TextsFree() {
      for (int i = 0; i < 4; ++i) mem_free(texts[i]);
    }
  } texts_free{old_texts};
  hstring last_name = nullptr;
  std::vector<unsigned char> client_bytes;  // the client block as read, kept for the column
  OldColumn column;
  std::vector<int32_t>& note_numbers = st->note_numbers;
  note_numbers.clear();
  if (ver < 237 || !take_plain_attribute(in, &f, &note_numbers)) {
    if (ver < 187 && (!kv1_counted(in, &column.name) || !kv1_counted(in, &column.datatype) ||
                      !kv1_i16(in, &column.null_option)))
      return false;
    if (!kv1_i16(in, &f.key_kind)) return false;
    if (!kv1_counted(in, &path)) return false;
    if (ver < 237) ok = kv1_counted(in, &old_texts[0]) && kv1_counted(in, &old_texts[1]);
    ok = ok && kv1_counted(in, &groups);
    if (ok && ver < 237) ok = kv1_counted(in, &old_texts[2]);
    if (ok && ver >= 82 && ver <= 236) ok = kv1_counted(in, &old_texts[3]);
    ok = ok && read_note_numbers(in, s, &note_numbers);
    if (ok && ver >= 164) ok = kv1_i16(in, &f.logical) && kv1_i16(in, &f.physical);
    if (ok && ver == 163) ok = kv1_i16(in, &f.logical), f.physical = f.logical;
    if (ok && ver >= 168 && ver <= 186) {
      // The rule as a slot of the diagram's rule table, or (168 to 174, 176) a list of
      // candidate rules; then the domain slot and the default slot.
      if (ver == 175 || ver >= 177) {
        ok = kv1_i16(in, &column.rule_slot);
      } else {
        column.candidate_rules = TableConstraintsRead(s);
        ok = stream_ok(in, s);
      }
      ok = ok && kv1_i16(in, &domain_index) && kv1_i16(in, &column.default_slot);
    }
    if (ok && (ver == 175 || ver >= 177)) {
      uint16_t client = 0;
      ok = KV1ReadId(in, &f.column_id) && kv1_counted(in, &last_name) &&
           kv1_i16(in, &f.set_index) && kv1_u16(in, &client);
      // The client block: a presence word, 1 when the two column-property records follow.
      if (ok && client > 1) ok = kv1_damaged(in);
      if (ok) ok = Kv1KeptReadClientBlock(in, client != 0, &client_bytes);
    }
    if (ok && ver >= 181) ok = kv1_i16(in, &f.font) && kv1_i16(in, &f.second);
    if (ok && ver >= 220) ok = kv1_i32(in, &f.persistent);
    if (ok && ver >= 234) ok = kv1_u32(in, &f.flags);
    if (ok && ver >= 230 && ver <= 235) ok = skip_old_udp_table(in, s) && skip_old_udp_table(in, s);
    if (ok && ver >= 231) {
      ok = kv1_i16(in, &f.view_type);
      if (ok && f.view_type == 1)
        ok = kv1_i32(in, &f.source_id) && kv1_i32(in, &f.source_index) && kv1_i32(in, &f.view_rel);
    }
  }
  if (!ok) {
    mem_free(path);
    mem_free(groups);
    mem_free(last_name);
    return false;
  }
  AttributeRecord* last = st->last_att;
  // From 187 the file holds the attribute's sets: the default override a new attribute
  // gets is not one of them.
  bool kept_defaults = AttCreateWithoutDefaultNull(ver >= 187);
  AttributeRecord* att =
      AttCreate(e, static_cast<int16_t>(f.key_kind), item, last, nullptr, nullptr);
  AttCreateWithoutDefaultNull(kept_defaults);
  if (!att) {
    mem_free(path);
    mem_free(groups);
    mem_free(last_name);
    return kv1_fail(in);
  }
  st->last_att = att;
  NoteLinksAttachRead(att, note_numbers, NoteLinksLoading(), KV1PendingNotes());
  Kv1KeptAttachColumn(att, &client_bytes);
  if (item) item->mark = 0;
  if (path) {
    mem_free(att->path);
    att->path = path;
  }
  if (groups) {
    KeyGroupsAddAttFromText(e, att, groups);
    mem_free(groups);
  }
  att->logical_pos = static_cast<int16_t>(f.logical);
  att->physical_pos = static_cast<int16_t>(f.physical);
  att->column_id = f.column_id;
  att->last_db_col_name = last_name;
  att->persistent_id = f.persistent;
  att->flags = static_cast<uint16_t>(f.flags);
  att->view_col_type = f.view_type;
  // A column of a table is found by the table's id and the column's place once every
  // table and relationship is read.
  if (f.view_type == 1)
    ViewColRefsAdd(st->window, {e, att, f.source_id, f.source_index, std::string(), f.view_rel});
  if (ver >= 181 && att->display) {
    auto store = [](int32_t w, int16_t* index, uint8_t* mark) {
      *index = static_cast<int16_t>(w);
      *mark = w < 0 ? static_cast<uint8_t>(-w) : 0;
    };
    store(f.font, &att->display->font_index, &att->display->font_mark);
    store(f.second, &att->display->text_color_index, &att->display->color_mark);
  }
  FontTableLoadText(att->display, false);
  if (AttOwnershipNeedsMending(e, att)) st->ownership_to_mend = true;
  if (ver >= 187 && f.set_index >= 0) {
    // A slot of the table's own table, else of the diagram's; a hole gives none.
    int32_t local_slots = e->property_sets ? uds_get_nslots(e->property_sets) : 0;
    ColDoms* diagram = KV1PendingColDoms();
    UdsRow row = nullptr;
    if (f.set_index < local_slots)
      row = uds_row_by_index(e->property_sets, f.set_index);
    else if (diagram && f.set_index - local_slots < uds_get_nslots(diagram))
      row = uds_row_by_index(diagram, f.set_index - local_slots);
    ColDom* set = row ? ColDomOfRow(row) : nullptr;
    // A set of the table's own table is one record's own: bytes that name it for a second
    // record (no save writes them) give the second a copy of it, so that neither record's
    // deletion frees a set the other still names. A view column's set may still wait for
    // its parent from the source table: the second view column gets none, as a hole gives.
    if (set && f.set_index < local_slots && set->owner && set->owner != att)
      set = e->kind == ENT_VIEW ? nullptr : ColDomCopyForOwner(e->property_sets, set, att);
    if (set) {
      att->property_set = set;
      if (f.set_index < local_slots) set->owner = att;
    }
  }
  if (ver < 187) {
    bool names_datatype = false;
    apply_old_set(e, att, old_attribute_set(ver, f.set_index, domain_index, &names_datatype));
    if (names_datatype) {
      mem_free(column.datatype);
      column.datatype = nullptr;
    }
    if (ver >= 168) {
      column.default_value = DefaultRefResolve(column.default_slot);
      if (ver == 175 || ver >= 177) {
        column.rule = ValidRuleResolveRef(column.rule_slot);
      } else {
        column.rule = AttChooseOldRule(st->window, e, att, column.candidate_rules);
        column.candidate_rules = nullptr;
      }
    }
    apply_old_column(e, att, ver, column);
  }
  AttApplyOldNames(e, att, old_texts);
  return true;
}

// The empty physical-property and trigger tables most records hold, each kind kept by
// its bytes (for the current DBMS and the file's version, by which the bytes are read).
UdsEmptyTableMemo g_epps_memo, g_triggers_memo;
void reset_memos() {
  uds_memo_clear(&g_epps_memo);
  uds_memo_clear(&g_triggers_memo);
}
const KvoResetRegistrar kResetMemos(&reset_memos);

// Reads a table through read (false on a failed read), or takes the memo's empty table.
template <class Read>
bool read_table_kept(UdsStream* s, UdsEmptyTableMemo* memo, UdsTable** out, Read read) {
  intptr_t key =
      static_cast<intptr_t>(KelvoGetDBMS(kvo_current_window())) << 16 | (s->version & 0xFFFF);
  if (uds_take_kept_empty(s, memo, key, out)) return true;
  if (udsio_failed(s)) return false;
  UdsReadMark mark = uds_read_mark(s);
  bool ok = read(s, out);
  if (ok) uds_keep_empty(memo, key, mark, s, *out);
  return ok;
}

// A table's attachment list as read: an empty one is kept as none.
UdsTable* kv1_attachments(UdsTable* list) {
  if (list && uds_get_nrows(list) == 0) {
    uds_delete(list);
    return nullptr;
  }
  return list;
}

// The entity record in the current layout: 32 bytes from 178, before that the 18 bytes of
// the old layout, the id and box widened with sign, the box converted from the old units and
// the old reserved word copied to both reserved dwords.
bool KV1ReadEntityRecord(Kv1In* in, unsigned char record[KV1_ENTITY_RECORD_SIZE]) {
  if (in->version >= 178) return kv1_bytes(in, record, KV1_ENTITY_RECORD_SIZE);
  unsigned char old[18];
  if (!kv1_bytes(in, old, sizeof old)) return false;
  auto word = [&old](size_t at) { return static_cast<int16_t>(kvo_get_le16(old + at)); };
  std::memset(record, 0, KV1_ENTITY_RECORD_SIZE);
  kvo_put_le16(record, kvo_get_le16(old));
  kvo_put_le32(record + 2, static_cast<uint32_t>(static_cast<int32_t>(word(2))));
  for (size_t i = 0; i < 4; ++i)
    kvo_put_le32(record + 6 + 4 * i, static_cast<uint32_t>(ConvertUnits(word(4 + 2 * i))));
  auto reserved = static_cast<uint32_t>(static_cast<int32_t>(word(12)));
  kvo_put_le32(record + 22, reserved);
  kvo_put_le32(record + 26, reserved);
  kvo_put_le16(record + 30, kvo_get_le16(old + 16));
  return true;
}

// The entity's attribute records up to the 0 name id, appended after those it holds.
bool EntReadAttributes(Kv1In* in, UdsStream* s, LoadState* st, EntityRecord* e) {
  st->last_att = e->atts;
  while (st->last_att && st->last_att->next) st->last_att = st->last_att->next;
  AttributeRecord* before = st->last_att;
  for (bool done = false; !done;)
    if (!AttRead(in, s, st, e, &done)) return false;
  // Files of 231 to 238 carry the logical-only switch in a flag bit: it goes into the
  // column's set, where the model keeps it, and the bit goes.
  if (in->version >= 231 && in->version <= 238)
    for (AttributeRecord* a = before ? before->next : e->atts; a; a = a->next)
      if (a->flags & ATTF_LOGICAL_ONLY_OLD) {
        a->flags &= static_cast<uint16_t>(~ATTF_LOGICAL_ONLY_OLD);
        AttSetLogicalOnly(a, true);
      }
  return true;
}

bool read_entity(Kv1In* in, UdsStream* s, LoadState* st) {
  int32_t ver = in->version;
  unsigned char record[KV1_ENTITY_RECORD_SIZE];
  if (!KV1ReadEntityRecord(in, record)) return false;
  uint16_t name_len = kvo_get_le16(record);
  std::string name;
  if (!read_raw_text(in, name_len, &name)) return false;
  int32_t words[3] = {0, 0, 0};
  if (ver >= 179 && (!kv1_i16(in, &words[0]) || !kv1_i16(in, &words[1]) || !kv1_i16(in, &words[2])))
    return false;
  EntityRecord* e = EntityRecordNew();
  if (!e) return kv1_fail(in);
  // Linked first, so that every failure below frees it with the model.
  EntityRecord* root = DiagramEntityRoot(st->window);
  e->next = root->next;
  root->next = e;
  KV1ApplyEntityRecord(st->window, record, e);
  int32_t kind = e->kind, id = e->id;
  e->display_membership = 1;
  if (ver >= 160 && !KV1ReadId(in, &e->display_membership)) return false;
  TextParams* def = TextParamsRead(s, 12);
  if (!stream_ok(in, s) || !def) return kv1_fail(in);
  TextParamsFree(e->def_text);
  e->def_text = def;
  if (ver >= 231 && !kv1_counted(in, &e->comment)) return false;
  if (!kv1_counted(in, &e->first_text) || !kv1_counted(in, &e->query_text) ||
      !kv1_counted(in, &e->data_text))
    return false;
  if (ver >= 81 && !kv1_counted(in, &e->table_name)) return false;
  if (!read_note_links(in, s, e, &st->note_numbers)) return false;
  EntSetName(e, kvostr_dup(name.c_str()));
  e->display_name = kvostr_dup(name.c_str());
  if (ver >= 179) {
    KV1SetTextParamsFonts(e->name_text, ver, words[0], words[1]);
    if (e->name_text) e->name_text->object_color_index = static_cast<uint16_t>(words[2]);
  } else if (EntTypeIsSubtypeSymbol(kind) && e->name_text) {
    e->name_text->font_mark = e->name_text->color_mark = 1;
    e->name_text->object_color_index = 1;
  }
  FontTableLoadText(e->name_text, true);
  FontTableLoadText(e->def_text, true);
  if (ver >= 187) {
    e->property_sets = ColDomsRead(s, st->window, false, ver < COLDOM_VERSION_CURRENT_FORM);
    if (!stream_ok(in, s)) return false;
    // A view's column sets name their parents in the source tables' tables: those wait
    // until every table is read.
    if (e->property_sets)
      ColDomsResolveParents(e->property_sets, kind == ENT_VIEW ? nullptr : e->property_sets,
                            KV1PendingColDoms());
  }
  if (!EntReadAttributes(in, s, st, e)) return false;
  KeyGroupsRebuildMembership(e, 0);
  if (ver >= 179 && ver <= 184 && !kv1_skip(in, 10)) return false;
  if (ver >= 154 && !TableIndexesRead(e, s)) return stream_ok(in, s) && kv1_damaged(in);
  if (!stream_ok(in, s)) return false;
  if (ver >= 159) {
    UdsTable* epps = nullptr;
    bool read = read_table_kept(s, &g_epps_memo, &epps, [](UdsStream* st, UdsTable** t) {
      return epp_uds_read(t, st) != 0;
    });
    if (!read || !stream_ok(in, s)) return kv1_fail(in);
    e->epps = epps;
  }
  if (ver >= 162 && !kv1_i32(in, &e->catalogue_id)) return false;
  if (ver >= 225 && ver != 226 && !JtrReadFileBlock(in, &e->repository_id)) return false;
  if (ver >= 167) {
    UdsTable* triggers = nullptr;
    read_table_kept(s, &g_triggers_memo, &triggers, [](UdsStream* st, UdsTable** t) {
      *t = TriggersRead(st);
      return !udsio_failed(st);
    });
    e->triggers = triggers;
    if (!stream_ok(in, s)) return false;
  }
  if (ver >= 180) {
    e->sp_templates = kv1_attachments(SPTmplAttsRead(s));
    if (!stream_ok(in, s)) return false;
  }
  if (ver >= 188) {
    e->script_templates = kv1_attachments(TppTmplAttsRead(s));
    if (!stream_ok(in, s)) return false;
  }
  if (ver >= 168) {
    e->check_constraints = TableConstraintsRead(s);
    if (!stream_ok(in, s)) return false;
  }
  if (ver == 175 || ver >= 177) {
    if (!kv1_counted(in, &e->db_name) || !kv1_counted(in, &e->owner)) return false;
    if (ver >= 223 && (!TableReadClientExt(e, s) || !stream_ok(in, s))) return kv1_fail(in);
  }
  if (ver >= 238) {
    e->logical_icon = BitmapRefRead(s);
    e->physical_icon = BitmapRefRead(s);
    if (!stream_ok(in, s)) return false;
  } else if (ver >= 180) {
    hstring bitmap_file = nullptr;
    if (!kv1_counted(in, &bitmap_file)) return false;
    mem_free(bitmap_file);
  }
  if (ver >= 229) {
    bool refused = false;
    UdsTable* synonyms = SynonymsRead(s, &refused);
    if (refused) return kv1_damaged(in);
    if (!stream_ok(in, s)) return false;
    TableSetSynonyms(e, synonyms);
  }
  if (ver >= 230 && ver <= 235 && (!skip_old_udp_table(in, s) || !skip_old_udp_table(in, s)))
    return false;
  if (ver >= 236 && (!read_udp_list(in, &e->entity_udps) || !read_udp_list(in, &e->table_udps)))
    return false;
  if (ver >= 239) {
    uint16_t has_rules;
    if (!kv1_u16(in, &has_rules)) return false;
    if (has_rules > 1) return kv1_damaged(in);
    if (!DataRuleBlockRead(e, has_rules != 0, s, DataRulesLoading())) return stream_ok(in, s);
  }
  if (ver >= 231) {
    if (!kv1_counted(in, &e->view_where) || !kv1_counted(in, &e->view_texts[0])) return false;
    if (ver >= 235 && !kv1_counted(in, &e->view_texts[1])) return false;
    if (ver >= 234 && !kv1_counted(in, &e->view_texts[2])) return false;
    if (!kv1_counted(in, &e->view_texts[3])) return false;
    uint16_t options;
    uint32_t flags;
    if (!kv1_u16(in, &options) || !kv1_u32(in, &flags)) return false;
    e->view_options = options;
    e->flags = flags;
  }
  st->by_id[id] = e;
  return true;
}

// The relationship record in the current layout, from any stored layout: 126 bytes from
// 227, their first 100 from 221 and first 74 from 178 (the rest zero); before 178 the 48
// bytes of 156 to 177 or the 38 of older files, the id and the twelve words after the null
// option widened with sign, then the RI rule words as they are (the first two only in 38).
bool KV1ReadRelRecord(int32_t version, Kv1In* in, unsigned char record[KV1_REL_RECORD_SIZE]) {
  std::memset(record, 0, KV1_REL_RECORD_SIZE);
  if (version >= 178) {
    size_t n = version >= 227 ? 126 : version >= 221 ? 100 : 74;
    return kv1_bytes(in, record, n);
  }
  unsigned char old[48] = {};
  size_t n = version >= 156 ? 48 : 38;
  if (!kv1_bytes(in, old, n)) return false;
  auto word = [&old](size_t at) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(static_cast<int16_t>(kvo_get_le16(old + at))));
  };
  kvo_put_le16(record, kvo_get_le16(old));
  kvo_put_le32(record + 2, word(2));
  for (size_t at = 4; at <= 8; at += 2) kvo_put_le16(record + at + 2, kvo_get_le16(old + at));
  for (size_t i = 0; i < 12; ++i) kvo_put_le32(record + 12 + 4 * i, word(10 + 2 * i));
  std::memcpy(record + 60, old + 34, n - 34);
  return true;
}

bool KV1ReadVerbPhrase(Kv1In* in, uint16_t length, std::string* text, int32_t* font,
                       int32_t* second) {
  *font = *second = 0;
  if (!read_raw_text(in, length, text)) return false;
  return in->version < 179 || (kv1_i16(in, font) && kv1_i16(in, second));
}

bool read_rel(Kv1In* in, UdsStream* s, LoadState* st, int32_t* dropped) {
  int32_t ver = in->version;
  unsigned char record[KV1_REL_RECORD_SIZE];
  if (!KV1ReadRelRecord(ver, in, record)) return false;
  int32_t persistent = 0;
  if (ver >= 210 && !JtrReadFileBlock(in, &persistent)) return false;
  std::string phrase, inverse;
  int32_t font, second, inv_font = 0, inv_second = 0;
  if (!KV1ReadVerbPhrase(in, kvo_get_le16(record), &phrase, &font, &second)) return false;
  if (ver >= 227 &&
      !KV1ReadVerbPhrase(in, kvo_get_le16(record + 100), &inverse, &inv_font, &inv_second))
    return false;
  RelationshipRecord* r = RelationshipRecordNew();
  if (!r) return kv1_fail(in);
  // Kept outside the model until its ends are known.
  struct Holder {
    RelationshipRecord* rel;
    ~Holder() {
      if (rel) RelationshipFree(rel);
    }
  } holder{r};
  r->persistent_id = persistent;
  if (!kv1_counted(in, &r->definition) || !read_note_links(in, s, r, &st->note_numbers))
    return false;
  if (ver >= 165 && !kv1_counted(in, &r->phys_name)) return false;
  KV1UnpackRel(st->window, record, r, ver);
  RelSetName(r, phrase.c_str(), 1, 1);
  KV1SetTextParamsFonts(r->phrase, ver, font, second);
  if (!inverse.empty()) {
    RelSetName(r, inverse.c_str(), 1, 0);
    KV1SetTextParamsFonts(r->inverse_phrase, ver, inv_font > 200 ? 0 : inv_font,
                          inv_second > 200 ? 0 : inv_second);
  }
  if (ver >= 170) {
    RelTrgPurposesFree(r);
    r->trigger_data = TrgPurposeTableRead(s);
    if (!stream_ok(in, s)) return false;
  }
  int32_t parent_synonym = -1, child_synonym = -1;
  if (ver >= 229 && (!kv1_i32(in, &parent_synonym) || !kv1_i32(in, &child_synonym))) return false;
  if (ver >= 230 && ver <= 235 && !skip_old_udp_table(in, s)) return false;
  if (ver >= 236 && (!read_udp_list(in, &r->rel_udps) || !read_udp_list(in, &r->constraint_udps)))
    return false;
  if ((ver == 179 || ver == 180) && !kv1_skip(in, 4)) return false;
  if (ver >= 231) {
    int32_t seq;
    uint16_t word;
    if (!kv1_i16(in, &seq) || !kv1_u16(in, &word)) return false;
    r->sequence = static_cast<int16_t>(seq);
    r->second_word = word;
  }
  int32_t assoc = 0;
  if (ver >= 232 && !kv1_i32(in, &assoc)) return false;
  if (ver >= 233 && (!kv1_u32(in, &r->flags) || !kv1_counted(in, &r->comment))) return false;
  if (ver >= 237 && ver <= 240) {
    int32_t count;
    if (!kv1_skip(in, 8) || !kv1_count(in, &count, 4) || !kv1_skip(in, 4u * count)) return false;
  }
  auto parent = st->by_id.find(static_cast<int32_t>(kvo_get_le32(record + 36)));
  auto child = st->by_id.find(static_cast<int32_t>(kvo_get_le32(record + 40)));
  if (parent == st->by_id.end() || child == st->by_id.end()) {
    ++*dropped;  // a relationship without both ends cannot be kept
    return true;
  }
  r->parent = parent->second;
  r->child = child->second;
  // The path's point count follows from the ends (5 for a loop, else 4), as for a
  // relationship made in the window; a stored display lays its own path over it.
  RelInitRouteStyle(r->parent, r->child, r);
  if (assoc) {
    auto found = st->by_id.find(assoc);
    if (found != st->by_id.end()) {
      r->assoc_entity = found->second;
      if (r->kind == REL_MANY_TO_MANY) found->second->many_to_many = r;
    }
  }
  RelationshipRecord* root = DiagramRelRoot(st->window);
  r->next = root->next;
  root->next = r;
  holder.rel = nullptr;
  FontTableLoadText(r->phrase, false);
  FontTableLoadText(r->inverse_phrase, false);
  EntAddRelRef(0, r->parent, r);
  EntAddRelRef(1, r->child, r);
  if (parent_synonym >= 0 || child_synonym >= 0)
    st->synonym_slots.push_back({r, parent_synonym, child_synonym});
  return true;
}

void link_synonyms(LoadState* st) {
  for (const SynonymSlots& slots : st->synonym_slots) {
    RelationshipRecord* r = slots.rel;
    if (slots.parent >= 0)
      r->parent_synonym = uds_row_by_index(RelParentSynonymTable(r), slots.parent);
    if (slots.child >= 0)
      r->child_synonym = uds_row_by_index(TableGetSynonyms(r->child, 0), slots.child);
  }
  st->synonym_slots.clear();
}

LoadState* g_load = nullptr;
bool g_ownership_to_mend = false;
void reset_ownership() { g_ownership_to_mend = false; }
const KvoResetRegistrar kResetOwnership(&reset_ownership);

}  // namespace

void KV1PackEntity(const EntityRecord* e, unsigned char record[KV1_ENTITY_RECORD_SIZE]) {
  const char* name = text_of(e->name_text);
  size_t name_len = name ? std::strlen(name) : 0;
  if (name_len > 65534) name_len = 65534;
  std::memset(record, 0, KV1_ENTITY_RECORD_SIZE);  // the reserved bytes: zeros
  kvo_put_le16(record, static_cast<uint16_t>(name_len + 1));
  kvo_put_le32(record + 2, static_cast<uint32_t>(e->id));
  const int32_t box[4] = {e->box.left, e->box.top, e->box.right, e->box.bottom};
  for (size_t i = 0; i < 4; ++i) kvo_put_le32(record + 6 + 4 * i, static_cast<uint32_t>(box[i]));
  kvo_put_le16(record + 30, static_cast<uint16_t>(e->kind));
}

void KV1ApplyEntityRecord(HWND window, const unsigned char record[KV1_ENTITY_RECORD_SIZE],
                          EntityRecord* e) {
  (void)window;
  e->kind = static_cast<int16_t>(kvo_get_le16(record + 30));
  e->id = static_cast<int32_t>(kvo_get_le32(record + 2));
  // The box places the entity of a file without stored displays; the displays move it.
  auto at = [record](size_t offset) { return static_cast<int32_t>(kvo_get_le32(record + offset)); };
  e->box = RECT{at(6), at(10), at(14), at(18)};
}

void KV1PackRel(const RelationshipRecord* r, unsigned char record[KV1_REL_RECORD_SIZE]) {
  std::memset(record, 0, KV1_REL_RECORD_SIZE);
  auto u16 = [record](size_t at, int32_t v) {
    kvo_put_le16(record + at, static_cast<uint16_t>(v));
  };
  auto u32 = [record](size_t at, int32_t v) {
    kvo_put_le32(record + at, static_cast<uint32_t>(v));
  };
  u16(0, phrase_length(r->phrase));
  u32(2, r->id);
  u16(6, r->kind);
  u16(8, r->cardinality);
  u16(10, r->null_option);
  for (size_t i = 0; i < 6; ++i) u32(12 + 4 * i, r->drag_offsets[i]);
  u32(36, r->parent ? r->parent->id : 0);
  u32(40, r->child ? r->child->id : 0);
  u32(44, r->route_points[0].x);
  u32(48, r->route_points[0].y);
  u32(52, r->route_points[3].x);
  u32(56, r->route_points[3].y);
  for (size_t i = 0; i < 6; ++i) u16(60 + 2 * i, r->ri[i]);
  u16(72, r->rule_word);
  for (size_t i = 1; i <= 2; ++i) {
    u32(74 + 8 * (i - 1), r->route_points[i].x);
    u32(78 + 8 * (i - 1), r->route_points[i].y);
  }
  u16(90, r->route_style);
  u32(92, r->route_words[0]);
  u32(96, r->route_words[1]);
  u16(100, phrase_length(r->inverse_phrase));
  for (size_t i = 0; i < 3; ++i) {
    u32(102 + 8 * i, r->label_points[i].x);
    u32(106 + 8 * i, r->label_points[i].y);
  }
}

void KV1UnpackRel(HWND window, const unsigned char record[KV1_REL_RECORD_SIZE],
                  RelationshipRecord* r, int32_t version) {
  (void)window;
  auto i16 = [record](size_t at) {
    return static_cast<int32_t>(static_cast<int16_t>(kvo_get_le16(record + at)));
  };
  r->id = static_cast<int32_t>(kvo_get_le32(record + 2));
  r->kind = i16(6) == 0 ? REL_IDENTIFYING : i16(6);
  r->cardinality = i16(8);
  r->null_option = i16(10);
  for (size_t i = 0; i < 6; ++i)
    r->drag_offsets[i] = static_cast<int32_t>(kvo_get_le32(record + 12 + 4 * i));
  for (size_t i = 0; i < 6; ++i) r->ri[i] = kvo_get_le16(record + 60 + 2 * i);
  r->rule_word = kvo_get_le16(record + 72);
  // Files before 156 hold two RI rules: the third is the default of the kind and null option.
  if (version < 156) r->ri[2] = RefintegGetDefaultRule(r->kind, r->null_option, 1);
}

UdsRow AttChooseOldRule(HWND window, const EntityRecord* e, const AttributeRecord* att,
                        UdsTable* candidates) {
  struct Delete {
    UdsTable* table;
    ~Delete() { uds_delete(table); }
  } owned{candidates};
  int32_t n = candidates ? uds_get_nslots(candidates) : 0;
  std::vector<UdsRow> rules;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(candidates, i))
      if (UdsRow rule = reinterpret_cast<UdsRow>(row[0])) rules.push_back(rule);
  if (rules.size() <= 1) return rules.empty() ? nullptr : rules[0];
  // The prompt names the table and the column: each %s of the text takes the next name.
  std::string prompt = res_string(kOldRulePrompt) ? res_string(kOldRulePrompt) : "";
  const char* names[2] = {e ? EntGetName(e) : nullptr, att ? AttNameRef(att) : nullptr};
  int next = 0;
  for (size_t at = prompt.find("%s"); at != std::string::npos && next < 2;
       at = prompt.find("%s", at)) {
    const char* name = names[next++];
    prompt.replace(at, 2, name ? name : "");
    at += name ? std::strlen(name) : 0;
  }
  ChoiceDialogRecord record;
  ChoiceDialogInit(&record, kChoiceListBox, kKelvoAppName, res_string(kOldRuleTitle),
                   prompt.c_str(), -1);
  for (size_t i = 0; i < rules.size() && i < kOldRuleChoices; ++i) {
    const char* name = ValidRuleText(rules[i], VR_NAME);
    ChoiceDialogAdd(&record, name ? name : "", static_cast<int32_t>(i));
  }
  int chosen = static_cast<int16_t>(dpo_editor_run(window, &record, 0));
  return chosen >= 0 && chosen < record.count ? rules[static_cast<size_t>(chosen)] : nullptr;
}

// stand-in: repository
bool JtrReadFileBlock(Kv1In* in, int32_t* out) {
  // Without a repository session the word is kept as read: a later session, or a save,
  // finds the ids the file held.
  return kv1_i32(in, out);
}

int32_t KV1CountEntities(const EntityRecord* first, int include_views) {
  int32_t n = 0;
  for (const EntityRecord* e = first; e; e = e->next)
    if (include_views || e->kind != ENT_VIEW) ++n;
  return n;
}

int32_t KV1CountRels(const RelationshipRecord* first, int include_view_rels) {
  int32_t n = 0;
  for (const RelationshipRecord* r = first; r; r = r->next)
    if (include_view_rels || r->kind != REL_VIEW) ++n;
  return n;
}

int KV1WriteEntities(HWND window, intptr_t file, UdsStream* s) {
  EntityRecord* root = DiagramEntityRoot(window);
  auto count = static_cast<uint32_t>(KV1CountEntities(root ? root->next : nullptr, 1));
  int ok = kv1_put_u32(file, count);
  bool prev = s->saveAsPrevious != 0;
  // The diagram's table was compacted when the header wrote it.
  WriteState ws;
  ws.diagram = ColDomsGetIfAny(window);
  ws.links = NoteLinksInModel(kvo_current_window());  // the table the links are written from
  if (ws.diagram) {
    int32_t n = uds_get_nslots(ws.diagram);
    ws.diagram_slots.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      if (UdsRow row = uds_row_by_index(ws.diagram, i)) ws.diagram_slots[ColDomOfRow(row)] = i;
  }
  Kv1WriteAhead next;
  for (EntityRecord* e = root ? root->next : nullptr; e && ok; e = e->next)
    ok = write_entity(file, s, e, prev, ws, next);
  return ok;
}

int KV1WriteRels(HWND window, intptr_t file, UdsStream* s) {
  RelationshipRecord* root = DiagramRelRoot(window);
  std::vector<RelationshipRecord*> rels;
  rels.reserve(static_cast<size_t>(KV1CountRels(root ? root->next : nullptr, 1)));
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next) rels.push_back(r);
  int ok = kv1_put_u32(file, static_cast<uint32_t>(rels.size()));
  bool prev = s->saveAsPrevious != 0;
  // Last to first: the reader puts each at the head and so restores the order.
  for (size_t i = rels.size(); i-- > 0 && ok;) ok = write_rel(file, s, rels[i], prev);
  return ok;
}

bool KV1ReadEntities(HWND window, Kv1In* in, UdsStream* s) {
  static LoadState state;
  state = LoadState{window, AttNameDictHead(window), {}, nullptr, {}, false, {}};
  g_ownership_to_mend = false;
  g_load = &state;
  int32_t count;
  // The smallest entity takes 18 bytes of record.
  if (!kv1_count(in, &count, 18)) return false;
  state.by_id.reserve(static_cast<size_t>(count));
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    kv1_at(in, "entity records", i + 1);
    ok = read_entity(in, s, &state);
  }
  g_ownership_to_mend = state.ownership_to_mend;
  return ok;
}

bool KV1ReadFoundOwnershipToMend(void) { return g_ownership_to_mend; }

bool KV1ReadRels(HWND window, Kv1In* in, UdsStream* s, int32_t* dropped) {
  if (!g_load || g_load->window != window) return kv1_damaged(in);
  int32_t count;
  if (!kv1_count(in, &count, 38)) return false;
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    kv1_at(in, "relationship records", i + 1);
    ok = read_rel(in, s, g_load, dropped);
  }
  if (ok) link_synonyms(g_load);
  // The view columns' references resolve once every table and relationship is there.
  if (ok) ViewsResolveColRefs(window, 0);
  g_load->synonym_slots.clear();
  g_load->by_id.clear();
  g_load = nullptr;
  return ok;
}
