// The table descriptors and the row writers of the model's logical skeleton: texts,
// entities, relationships, attributes, subtype symbols, text blocks, relationship
// constraint names and the entities' placement. Indexes, property sets, rules, defaults,
// check constraints, triggers, table texts, options, synonyms with their properties,
// user-defined properties, data rules, pictures, fonts, colours, subject areas and displays
// have writers of their own files, as have physical objects, templates, reports and data
// sources.
#include "persist/dict/dict_tables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "connect/server.h"
#include "diagram/view_manager_state.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

// Rows written since the last DictResetRowCount. It is a plain counter shared by every writer in
// the process, so it means something only while one save at a time is running.
int64_t g_rows = 0;

// The id an entity or relationship is written under (the model id: no repository here).
int32_t entity_id(const EntityRecord* e) {
  // A missing entity is written as 0, while a missing relationship is written as -1 by rel_id.
  // Keep the two apart when adding a column.
  if (!e) return 0;
  return e->id;
}
int32_t rel_id(const RelationshipRecord* r) {
  // migrating_rel and write_attributes use the same -1 for "no relationship", so the value has to
  // stay the same in all three.
  if (!r) return -1;
  return r->id;
}

// The entity type code, or the empty value (and a log line) for a kind without one, so
// that the row keeps its columns.
const char* entity_code(const EntityRecord* e) {
  const char* code = e ? DictEntityTypeCode(e->kind) : nullptr;
  // A placement row with an empty code is still written, but DictDisplayObjectFromRow passes it
  // over on reading and leaves a note in the report.
  return code ? code : "";
}
const char* rel_code(const RelationshipRecord* r) {
  const char* code = r ? DictRelKindCode(r->kind) : nullptr;
  return code ? code : "";
}

const char* text_of(const TextParams* p) { return p ? p->string : nullptr; }

// Attributes are identified in the rows by the id of their property set; 0 means that there is
// none.
int32_t coldom_id(const ColDom* set) { return set ? static_cast<int32_t>(set->domain_id) : 0; }

// Packs two settings into one column: a non-zero mark wins and is stored negated, otherwise the
// plain index is stored. With font_mark 3 the column holds -3; with font_mark 0 and font_index 5
// it holds 5. No text parameters at all gives 0.
int32_t font_value(const TextParams* p) {
  if (!p) return 0;
  return p->font_mark ? -static_cast<int32_t>(p->font_mark) : p->font_index;
}
// Uses the same sign convention as font_value, with the colour mark and the text colour index.
int32_t colour_value(const TextParams* p) {
  if (!p) return 0;
  return p->color_mark ? -static_cast<int32_t>(p->color_mark) : p->text_color_index;
}

bool is_subtype_symbol(int32_t kind) {
  return kind == ENT_SUBTYPE_COMPLETE || kind == ENT_SUBTYPE_INCOMPLETE ||
         kind == ENT_SUBTYPE_COMPLETE_2 || kind == ENT_SUBTYPE_INCOMPLETE_2;
}

// The relationship an attribute migrated through: the number after the last "." of its
// path, the view relationship of a view column.
const RelationshipRecord* migrating_rel(HWND window, const AttributeRecord* a, int32_t* id) {
  *id = -1;
  // A view column takes its relationship directly from the record. One without view_rel falls
  // through to the path, like an ordinary attribute.
  if (a->key_kind == KEY_VIEW_COLUMN && a->view_rel) {
    *id = rel_id(a->view_rel);
    return a->view_rel;
  }
  const char* dot = a->path ? std::strrchr(a->path, '.') : nullptr;
  // No path, no dot, or nothing after the last dot means that the attribute did not migrate, and
  // *id keeps its -1. For example "12.7" gives relationship 7, while "12." gives none.
  if (!dot || !dot[1]) return nullptr;
  int32_t number = static_cast<int32_t>(std::strtol(dot + 1, nullptr, 10));
  // A path naming a relationship the model no longer holds is written as no relationship.
  RelationshipRecord* r = RelFindById(window, number);
  // The id is set only when the relationship was found, so a null result and an id of -1 go
  // together.
  if (r) *id = rel_id(r);
  return r;
}

// Walks the list that DictEntityOrder returns, so the rows follow its order. The loop cannot be
// left early: f's result is ignored, which is why the writers keep the first error in rc and have
// their lambdas return at once when it is set.
template <typename F>
void for_entities(HWND window, F f) {
  for (EntityRecord* e : DictEntityOrder(window)) f(e);
}
// Follows the live chain from the entry after the root, which is only a list head and not a
// relationship itself. Unlike for_entities it does not sort, and f must not unlink the
// relationship it is given, since r->next is read afterwards.
template <typename F>
void for_rels(HWND window, F f) {
  RelationshipRecord* root = DiagramRelRoot(window);
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next) f(r);
}

int flush(ServerRecord* c) { return DictFlushCounted(c); }

// Writes one row for each distinct text gathered so far. A text that first gets its id after this
// has run would leave other rows pointing at an id without a KVO_TEXT row, so DictCollectTexts has
// to come first and cover each text the other writers use.
int write_texts(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  for (const auto& [id, text] : s.texts.texts()) {
    DictRowReset(c);
    DictAddLong(c, id);
    DictAddLong(c, DictDiagId(c));
    DictAddText(c, text);
    if (int rc = flush(c)) return rc;
  }
  return 0;
}

int write_entities(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_entities(s.window, [&](EntityRecord* e) {
    // Once a flush has failed, the remaining entities are passed over and the first error code is
    // the one returned. Subtype symbols and text blocks have tables of their own.
    if (rc || !EntIsRealEntity(e)) return;
    DictRowReset(c);
    DictAddLong(c, entity_id(e));
    DictAddString(c, entity_code(e));
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, text_of(e->name_text));
    hstring table = TableGetName(e);
    DictAddString(c, table);
    // Long texts are stored by id, not in the row. The lookup finds the number that
    // DictCollectTexts gave the same string; an empty or null text is written as 0.
    DictAddLong(c, s.texts.id(e->first_text));
    DictAddLong(c, s.texts.id(EntGetDef(e)));
    DictAddLong(c, e->view_options);
    DictAddLong(c, static_cast<int32_t>(e->flags));
    rc = flush(c);
    // The table name is released only after the flush, so the string is still valid for as long as
    // the row may need it.
    mem_free(table);
  });
  return rc;
}

int write_subtypes(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_entities(s.window, [&](EntityRecord* e) {
    if (rc || !is_subtype_symbol(e->kind)) return;
    DictRowReset(c);
    DictAddLong(c, entity_id(e));
    DictAddString(c, e->kind == ENT_SUBTYPE_INCOMPLETE ? "ST_IS" : "ST_CS");
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, text_of(e->name_text));
    rc = flush(c);
  });
  return rc;
}

int write_text_blocks(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_entities(s.window, [&](EntityRecord* e) {
    if (rc || e->kind != ENT_TEXT_BLOCK) return;
    DictRowReset(c);
    DictAddLong(c, entity_id(e));
    DictAddString(c, "TT_TB");
    DictAddLong(c, DictDiagId(c));
    // The text itself goes to KVO_TEXT; its id was assigned by the text block branch of
    // DictCollectTexts.
    DictAddLong(c, s.texts.id(text_of(e->def_text)));
    rc = flush(c);
  });
  return rc;
}

int write_attributes(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_entities(s.window, [&](EntityRecord* e) {
    if (rc || !EntIsRealEntity(e)) return;
    // Both loops have to stop on an error: this condition ends the attributes of the current
    // entity, and the test at the top of the lambda passes over the entities that follow.
    for (AttributeRecord* a = EntFirstAtt(e); a && !rc; a = a->next) {
      int32_t rid = -1;
      const RelationshipRecord* r = migrating_rel(s.window, a, &rid);
      // The column this one came from is kept in a different field for view columns than for
      // attributes that migrated through a relationship. Either may be null, and the row then
      // stores 0 as the parent's id.
      const AttributeRecord* parent =
          a->key_kind == KEY_VIEW_COLUMN ? a->source_column : a->parent_att;
      DictRowReset(c);
      DictAddLong(c, coldom_id(a->property_set));
      DictAddString(c, "DOMAIN");
      DictAddLong(c, DictDiagId(c));
      DictAddString(c, DictKeyKindCode(a->key_kind));
      DictAddLong(c, entity_id(e));
      DictAddString(c, entity_code(e));
      // Without a relationship the row stores -1, and DictAttRelCode is asked with -1 and kind 0,
      // so the id and code columns agree.
      DictAddLong(c, r ? rid : -1);
      DictAddString(c, DictAttRelCode(r ? rid : -1, r ? r->kind : 0));
      DictAddLong(c, parent ? coldom_id(parent->property_set) : 0);
      DictAddLong(c, a->logical_pos);
      DictAddLong(c, a->physical_pos);
      DictAddLong(c, font_value(a->display));
      DictAddLong(c, colour_value(a->display));
      DictAddLong(c, a->flags);
      rc = flush(c);
    }
  });
  return rc;
}

int write_relationships(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  // The record keeps the rules as parent update, parent delete, child insert, child
  // update, child delete, parent insert; the row wants parent delete, parent update,
  // child insert, child delete, child update, parent insert.
  static const int kRuleOrder[6] = {1, 0, 2, 4, 3, 5};
  for_rels(s.window, [&](RelationshipRecord* r) {
    if (rc) return;
    // The buffer is local to the row's lambda, so a cardinality code formatted into it stays valid
    // until the flush below.
    char card[16];
    DictRowReset(c);
    DictAddLong(c, rel_id(r));
    DictAddString(c, rel_code(r));
    DictAddLong(c, DictDiagId(c));
    DictAddLong(c, entity_id(r->parent));
    DictAddString(c, entity_code(r->parent));
    DictAddLong(c, entity_id(r->child));
    DictAddString(c, entity_code(r->child));
    DictAddString(c, text_of(r->phrase));
    DictAddString(c, DictCardinalityCode(r->cardinality, card, sizeof card));
    // Each entry of kRuleOrder is an index into r->ri, taken in column order: the first rule
    // column gets ri[1], the parent delete rule, and the second gets ri[0], the parent update
    // rule. A change to either layout has to be matched in that array.
    for (int i : kRuleOrder) DictAddString(c, DictRiCode(r->ri[i]));
    DictAddString(c, DictNullOptionCode(r->kind, r->null_option));
    DictAddLong(c, s.texts.id(r->definition));
    DictAddString(c, text_of(r->inverse_phrase));
    DictAddString(c, "");  // the parent-side synonym's name: synonyms not yet
    DictAddLong(c, r->sequence);
    DictAddLong(c, r->second_word);
    DictAddLong(c, r->assoc_entity ? entity_id(r->assoc_entity) : 0);
    DictAddLong(c, static_cast<int32_t>(r->flags));
    rc = flush(c);
  });
  return rc;
}

// Where each entity stands. The diagram's own placement is written as subject area 0,
// display 0; the stored displays of subject areas follow it.
int write_placements(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_entities(s.window, [&](EntityRecord* e) {
    if (rc) return;
    // Stored subject areas are numbered from 1, so area 0 cannot collide with one of them.
    // DictBuildSubjectAreas relies on this when it leaves rows with area 0 out of the stored
    // displays.
    rc = DictWritePlacementRow(c, e, 0, 0, e->box);
  });
  if (!rc) rc = DictWriteDisplayPlacements(c);
  // Each relationship's line in the diagram, then in the stored displays.
  for_rels(s.window, [&](RelationshipRecord* r) {
    if (rc) return;
    // The line as the diagram itself holds it, with the relationship's first label point. It is
    // written under area 0, display 0, like the entity boxes above.
    RelViewRec view = ViewMgrRelView(r, &r->label_points[0]);
    rc = DictWriteRelPlacementRow(c, r, 0, 0, view);
  });
  return rc ? rc : DictWriteDisplayRelPlacements(c);
}

int write_rel_physical(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  for_rels(s.window, [&](RelationshipRecord* r) {
    bool named = r->phys_name && *r->phys_name;
    bool commented = r->comment && *r->comment;
    // A relationship with neither a physical name nor a comment gets no row at all, so a reader
    // has to take a missing row as both being empty.
    if (rc || (!named && !commented)) return;
    DictRowReset(c);
    DictAddLong(c, rel_id(r));
    DictAddString(c, rel_code(r));
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, DictDbmsCode(s.dbms));
    DictAddString(c, r->phys_name);
    DictAddLong(c, s.texts.id(r->comment));
    rc = flush(c);
  });
  return rc;
}

}  // namespace

// Writes one entity's KVO_DVO row. The box is a parameter because the same entity stands elsewhere
// in each display, whereas its fonts and colours come from the record and are repeated unchanged.
// Columns count from 0: area, display, id, code and diagram id are 0 to 4, and the box is 5 to 8,
// which is where DictDisplayObjectFromRow reads it.
int DictWritePlacementRow(ServerRecord* c, const EntityRecord* e, int32_t area, int32_t display,
                          const RECT& box) {
  const TextParams* name = e->name_text;
  const TextParams* def = e->def_text;
  DictRowReset(c);
  DictAddLong(c, area);
  DictAddLong(c, display);
  DictAddLong(c, entity_id(e));
  DictAddString(c, entity_code(e));
  DictAddLong(c, DictDiagId(c));
  DictAddLong(c, box.left);
  DictAddLong(c, box.top);
  DictAddLong(c, box.right);
  DictAddLong(c, box.bottom);
  DictAddLong(c, font_value(name));
  DictAddLong(c, colour_value(name));
  DictAddLong(c, name ? name->object_color_index : 0);
  DictAddLong(c, def ? def->object_color_index : 0);
  DictAddLong(c, def ? def->font_index : 0);
  DictAddLong(c, def ? def->text_color_index : 0);
  DictAddString(c, "TX_FNT");
  DictAddString(c, "TX_COL");
  // An entity shares its table with relationship lines, so it fills the columns that only a line
  // uses: one for the routing, ten for five points and six for the geometry pairs, 17 in all. They
  // are columns 17 to 33, and both kinds of row end up with 34 values.
  for (int i = 0; i < 17; ++i) DictAddLong(c, 0);
  return flush(c);
}

// Writes one relationship line into the table that also holds the entity boxes. DictRelViewFromRow
// reads these values back by position, so an added, dropped or moved value here has to be matched
// there and in DictWritePlacementRow.
int DictWriteRelPlacementRow(ServerRecord* c, const RelationshipRecord* r, int32_t area,
                             int32_t display, const RelViewRec& view) {
  const TextParams* phrase = r->phrase;
  // A view without a label point is stored with its label at 0, 0.
  POINT label = view.label_point ? *view.label_point : POINT{0, 0};
  DictRowReset(c);
  DictAddLong(c, area);
  DictAddLong(c, display);
  DictAddLong(c, rel_id(r));
  DictAddString(c, rel_code(r));
  DictAddLong(c, DictDiagId(c));
  DictAddLong(c, label.x);
  DictAddLong(c, label.y);
  DictAddLong(c, view.route_words[0]);
  DictAddLong(c, view.route_words[1]);
  DictAddLong(c, font_value(phrase));
  DictAddLong(c, colour_value(phrase));
  // Columns 11 to 14 hold an entity's object colours and its definition's font and text colour. A
  // line has none of these, and the zeros keep the two text codes after them in columns 15 and 16.
  for (int i = 0; i < 4; ++i) DictAddLong(c, 0);
  DictAddString(c, "TX_FNT");
  DictAddString(c, "TX_COL");
  // The routing is column 17, and the points follow as x, y pairs from column 18: point 0 is in 18
  // and 19, point 4 in 26 and 27.
  DictAddLong(c, view.routing);
  for (const POINT& p : view.points) {
    DictAddLong(c, p.x);
    DictAddLong(c, p.y);
  }
  // The three geometry pairs take columns 28 to 33, in the order geometry1, geometry2, geometry3.
  DictAddLong(c, view.geometry1[0]);
  DictAddLong(c, view.geometry1[1]);
  DictAddLong(c, view.geometry2[0]);
  DictAddLong(c, view.geometry2[1]);
  // The bend offsets have no column: a read takes them from the path's points.
  DictAddLong(c, view.geometry3[0]);
  DictAddLong(c, view.geometry3[1]);
  return flush(c);
}

// Returns the entities after the list head, in chain order for a database. The vector holds the
// model's own records, so it is valid only while none of them is deleted.
std::vector<EntityRecord*> DictEntityOrder(HWND window) {
  std::vector<EntityRecord*> order;
  EntityRecord* root = DiagramEntityRoot(window);
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next) order.push_back(e);
  // When the text sink is active, entities are sorted by id, so the order of the rows does not
  // depend on how the chain is linked. Equal ids would keep their chain order.
  if (DictTextSinkActive())
    std::stable_sort(order.begin(), order.end(),
                     [](const EntityRecord* a, const EntityRecord* b) { return a->id < b->id; });
  return order;
}

int DictFlushCounted(ServerRecord* c) {
  int rc = DictRowFlush(c);
  // A row is counted only when its flush succeeded, and the error code is passed on unchanged.
  // Writers should flush through this function, or DictRowsWritten falls short.
  if (rc == 0) DictCountRow();
  return rc;
}

// Gives equal strings the same number, counting from 1 in the order they are first met. Asking for
// "a", "b" and "a" again gives 1, 2 and 1, with two texts stored. Null and empty texts give 0 and
// are not stored, so 0 means "no text" in every column that holds such an id.
int32_t DictTextIds::id(const char* text) {
  if (!text || !*text) return 0;
  auto [it, added] = ids_.emplace(text, static_cast<int32_t>(texts_.size() + 1));
  if (added) texts_.emplace_back(it->second, text);
  return it->second;
}

// One state serves the whole process: the row writers take only the connection and find the
// window, the DBMS and the text ids here. Two saves must therefore not overlap.
DictSaveState& DictCurrentSave() {
  static DictSaveState state;
  return state;
}

void DictCollectTexts(DictSaveState* s) {
  // Old numbers are dropped so that each save counts its texts from 1 again. The writers look ids
  // up in DictCurrentSave, so s has to be that same state.
  s->texts.clear();
  for_entities(s->window, [&](EntityRecord* e) {
    // These branches mirror write_entities and write_text_blocks. A writer that begins to store
    // another text by id needs a matching call here.
    if (EntIsRealEntity(e)) {
      s->texts.id(e->first_text);
      s->texts.id(EntGetDef(e));
    } else if (e->kind == ENT_TEXT_BLOCK) {
      s->texts.id(text_of(e->def_text));
    }
  });
  for_rels(s->window, [&](RelationshipRecord* r) {
    s->texts.id(r->definition);
    s->texts.id(r->comment);
  });
  DictCollectRuleTexts(s);
  DictCollectTriggerTexts(s);
  DictCollectTemplateTexts(s);
  DictCollectDomainTexts(s);
  DictCollectIndexTexts(s);
  DictCollectPhysObjectTexts(s);
  DictCollectEntityPropTexts(s);
  DictCollectDataRuleTexts(s);
  DictCollectBitmapTexts(s);
  // This call also takes the picture of the view manager that the SUBJECT, DISPLAY and display
  // option writers walk. Without it they would write the areas of the previous save.
  DictCollectSubjectTexts(s);
  DictCollectUdpTexts(s);
  DictCollectReportTexts(s);
  DictCollectVksTexts(s);
}

int64_t DictRowsWritten() { return g_rows; }
void DictCountRow() { ++g_rows; }
void DictResetRowCount() { g_rows = 0; }

// name, display id, display text, extension, free after read, trailing, optional, sort,
// xBase only, writer, layouts, number.
const DictTableDescriptor kDictTables[kDictTableCount] = {
    {"KVO_TEXT", 2465, nullptr, ".X27", 1, 0, 0, 0, 0, write_texts, 14464, 14465, 13},
    {"KVO_ENT", 2346, nullptr, ".X01", 0, 1, 0, -1, 0, write_entities, 14436, 14416, 3},
    {"KVO_REL", 2581, nullptr, ".X02", 0, 2, 0, -1, 0, write_relationships, 14446, 14417, 5},
    {"KVO_ATT", 2846, nullptr, ".X03", 0, 5, 0, -1, 0, write_attributes, 14439, 14415, 2},
    {"KVO_SUBT", 2582, nullptr, ".X04", 0, 1, 0, -1, 0, write_subtypes, 14449, 14418, 6},
    {"KVO_DVO", 8218, nullptr, ".X05", 0, 0, 0, -1, 0, write_placements, 14432, 14419, 7},
    {"ENT_INDX", 2583, nullptr, ".X06", 0, 1, 0, -1, 0, DictWriteIndexes, 14440, 14407, 0},
    {"INDX_MEM", 2585, nullptr, ".X07", 0, 0, 0, -1, 0, DictWriteIndexMembers, 14444, 14421, 9},
    {"DIAG_OPT", 2597, nullptr, ".X08", 0, 0, 0, -1, 0, DictWriteOptions, 14433, 14406, 4},
    {"TEXT_BLK", 2607, nullptr, ".X09", 0, 6, 0, -1, 0, write_text_blocks, 14451, 14426, 10},
    {"VLDRULE", 2328, nullptr, ".X15", 0, 1, 0, 0, 0, DictWriteRules, 14434, 14413, 17},
    {"VLDVAL", 8219, nullptr, ".X16", 0, 1, 0, -1, 0, DictWriteRuleValues, 14435, 14414, 18},
    {"TBLCONST", 2589, nullptr, ".X17", 0, 0, 0, -1, 0, DictWriteTableChecks, 14450, 14425, 19},
    {"PHYS_OBJ", 8220, nullptr, ".X30", 0, 2, 0, -1, 0, DictWritePhysObjects, 14470, 14471, 11},
    {"POBJPV", 8221, nullptr, ".X31", 0, 4, 0, -1, 0, DictWritePhysObjectProps, 14472, 14473, 12},
    {"ENT_PROP", 2616, nullptr, ".X10", 0, 1, 0, -1, 0, DictWriteEntityProps, 14442, 14410, 1},
    {"INDX_MPP", 2586, nullptr, ".X11", 0, 0, 0, -1, 0, DictWriteIndexMemberProps, 14445, 14420, 8},
    {"INDXPROP", 2584, nullptr, ".X12", 0, 1, 1, -1, 0, DictWriteIndexProps, 14443, 14422, 14},
    {"ENT_TRIG", 2618, nullptr, ".X13", 0, 1, 0, -1, 0, DictWriteTriggers, 14437, 14408, 15},
    {"TRIGCOLS", 2617, nullptr, ".X14", 0, 0, 0, -1, 0, DictWriteTriggerColumns, 14438, 14409, 16},
    {"KVO_DMN", 2209, nullptr, ".X18", 0, 1, 0, -1, 0, DictWriteDomains, 14430, 14405, 20},
    {"DOMAINPV", 8222, nullptr, ".X34", 0, 0, 0, -1, 0, DictWriteDomainValues, 14480, 14481, 21},
    {"DEF_VAL", 2217, nullptr, ".X19", 0, 1, 0, 0, 0, DictWriteDefaults, 14431, 14412, 22},
    {"REL_PHYS", 2615, nullptr, ".X20", 0, 0, 0, -1, 0, write_rel_physical, 14447, 14423, 23},
    {"REL_TMPL", 8223, nullptr, ".X21", 0, 0, 0, -1, 0, DictWriteRelTemplates, 14448, 14424, 24},
    {"TEMPLATE", 8224, nullptr, ".X22", 0, 0, 0, -1, 0, DictWriteTemplates, 14452, 14427, 25},
    {"GBL_TMPL", 8225, nullptr, ".X25", 0, 0, 0, -1, 0, DictWriteGlobalTemplates, 14460, 14462, 26},
    {"ESPTMPLT", 8226, nullptr, ".X26", 0, 1, 0, -1, 0, DictWriteTableTemplates, 14461, 14463, 27},
    {"FONT", 2271, nullptr, ".X23", 0, 0, 0, -1, 0, DictWriteFonts, 14456, 14457, 28},
    {"COLOR", 2272, nullptr, ".X24", 0, 0, 0, -1, 0, DictWriteColors, 14458, 14459, 29},
    {"SUBJECT", 2620, nullptr, ".X28", 0, 1, 0, -1, 0, DictWriteSubjects, 14466, 14467, 30},
    {"DISPLAY", 8227, nullptr, ".X29", 0, 1, 0, -1, 0, DictWriteDisplays, 14468, 14469, 31},
    {"KVO_RPT", 2621, nullptr, ".X32", 0, 0, 0, -1, 0, DictWriteReports, 14476, 14477, 32},
    {"RPT_OPT", 8228, nullptr, ".X33", 0, 0, 0, 3, 0, DictWriteReportOptions, 14478, 14479, 33},
    {"ENT_SYN", 0, "Synonym", ".X35", 0, 0, 0, -1, 0, DictWriteSynonyms, 14483, 14484, 35},
    {"SYN_PROP", 0, "Synonym Phys Prop", ".X36", 0, 0, 1, -1, 0, DictWriteSynonymProps, 14485,
     14486, 36},
    {"KVO_DR", 0, "Data Rule", ".X37", 0, 1, 0, -1, 0, DictWriteDataRules, 14488, 14487, 37},
    {"KVO_BMP", 0, "Bitmap", ".X38", 0, 1, 0, -1, 0, DictWriteBitmaps, 14489, 14490, 38},
    {"KVO_VKSS", 0, "VKS SOURCE", ".X39", 0, 1, 0, -1, 0, DictWriteVksSources, 14491, 14492, 39},
    {"KVO_VKST", 0, "VKS SOURCE TABLE", ".X39", 0, 1, 0, -1, 0, DictWriteVksTables, 14493, 14494,
     40},
    {"KVO_VKSC", 0, "VKS SOURCE COLUMN", ".X39", 0, 1, 0, -1, 0, DictWriteVksColumns, 14495, 14496,
     41},
    {"KVO_UDP", 0, "UDP", ".X40", 0, 1, 0, -1, 0, DictWriteUdpKeys, 14497, 14498, 42},
    {"KVO_UDPU", 0, "UDPU", ".X40", 0, 0, 0, -1, 0, DictWriteUdpValues, 14499, 14500, 43},
};

// Kept apart from kDictTables because it belongs to xBase alone. It holds number 34, which the
// main array leaves free between RPT_OPT and ENT_SYN. It has no row writer, so code that calls a
// descriptor's writer must not be handed this one.
const DictTableDescriptor kDictRiddTable = {"RIDD", 0, "Foxbase RIDD", ".DBF", 0,     0, 0,
                                            -1,     1, nullptr,        14454,  14455, 34};
