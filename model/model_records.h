// The records of one diagram's model: entity records (entities, tables, views, text blocks
// and subtype symbols), relationship records with the two per-entity relationship lists,
// attribute records and the attribute-name dictionary items they share. Every record is a
// zero-filled program-heap block; the field order is the model's own, and slots that hold
// a pointer or handle are pointer-sized.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/win_types.h"

struct TextParams;
struct ColDom;
struct ColDoms;
struct KeyGroupNode;
struct KeyGroupLink;
struct AttributeRecord;
struct RelationshipRecord;
struct RelListHeader;

// Entity kinds.
enum : int32_t {
  ENT_INDEPENDENT = 1,
  ENT_SUBTYPE_COMPLETE = 3,
  ENT_TEXT_BLOCK = 5,
  ENT_DEPENDENT = 6,
  ENT_SUBTYPE_INCOMPLETE = 8,
  ENT_VIEW = 17,
  ENT_SUBTYPE_COMPLETE_2 = 18,
  ENT_SUBTYPE_INCOMPLETE_2 = 19,
};

// Entity flag word.
enum : uint32_t {
  ENTF_CHANGING = 1,
  ENTF_GEOMETRY = 2,
  ENTF_HIDDEN = 4,
  ENTF_VISITED = 8,
  ENTF_PHYSICAL_ONLY = 16,
  ENTF_LOGICAL_ONLY = 32,
  ENTF_NOT_GENERATED = 128,
  ENTF_AUXILIARY = 256,
};

// Entity change word: deferred work for other parts.
enum : uint16_t {
  ENTC_RESORT = 0x4,
  ENTC_ATTS = 0x20,
  ENTC_KEYS = 0x100,
  ENTC_VIEW_COLS = 0x400,
};

struct EntityRecord {
  int32_t kind;
  int32_t id;
  uint32_t flags;
  RECT box;
  // Set by the relationship layout (render/rel_layout.cpp) while it knows that laying out
  // this entity's anchors again would change nothing (cleared by RelLayoutUnfix and
  // EntLayoutUnfix); beside the box, which the layout reads, in what was padding. Never
  // stored.
  uint32_t anchors_fixed;
  EntityRecord* next;
  TextParams* name_text;
  hstring display_name;
  TextParams* def_text;
  TextParams* label_defaults;         // kind 10: the key-area text and relationship defaults
  TextParams* second_label_defaults;  // kind 11: the non-key-area text
  AttributeRecord* atts;              // attribute-list header
  // Kept by the copy index (model/att_copy_index.cpp) beside the list header, which its
  // lookups read anyway, each valid only in the generation it names: the index of this
  // entity's attributes, and the generation in which every attribute of the list was last
  // known to hold logical position -1 (but for the few the index names as placed since).
  void* copy_index;
  uint32_t copy_index_generation;
  uint32_t unplaced_generation;
  // Kept by the name index (model/att_namesakes.cpp) beside the copy index, in the same way:
  // the index of this entity's attributes by name, valid only in the generation it names.
  void* namesake_index;
  uint32_t namesake_index_generation;
  // Kept by the key migration walks (model/key_migration.cpp), in what was padding: their
  // generation, with a bit set while neither this entity nor anything a walk reaches from it
  // holds a logical position other than -1 (so that a walk that only takes positions passes
  // it by) and one while a parent may stand so through it.
  uint32_t walk_clear_generation;
  hstring first_text;
  hstring query_text;
  hstring data_text;
  hstring table_name;
  KeyGroupNode* key_groups;
  int32_t parent_rel_count;
  // Kept by the key migration's question whether a cycle of key-carrying relationships lies
  // below a table (model/key_migration.cpp), in what was padding beside the list it walks:
  // what that question found for this entity, valid only in the question's generation.
  // Never stored.
  mutable uint32_t cycle_reach_word;
  RelListHeader* parent_rels;
  int32_t child_rel_count;
  RelListHeader* child_rels;
  RECT text_rects[4];
  uint16_t change;
  void* index_table;
  void* index_member_table;
  void* epps;
  int32_t display_membership;
  int32_t catalogue_id;
  void* triggers;
  void* sp_templates;
  void* check_constraints;
  hstring db_name;
  void* client_ext;
  hstring owner;
  void* logical_icon;
  void* physical_icon;
  intptr_t view_handle;
  ColDoms* property_sets;
  void* script_templates;
  int32_t repository_id;
  int32_t repository_id2;
  void* synonyms;
  hstring view_where;
  uint16_t view_options;
  hstring view_texts[4];
  hstring comment;
  void* entity_udps;
  void* table_udps;
  RelationshipRecord* many_to_many;
  void* data_rules;
};

// Relationship kinds.
enum : int32_t {
  REL_IDENTIFYING = 2,
  REL_MANY_TO_MANY = 4,
  REL_NON_IDENTIFYING = 7,
  REL_SUBTYPE = 9,
  REL_VIEW = 16,
};

// Cardinalities and null options.
enum : int32_t {
  CARD_ZERO_ONE_MORE = -3,
  CARD_ONE_MORE = -2,
  CARD_ZERO_ONE = -1,
  NULLS_ALLOWED = 100,
  NULLS_NOT_ALLOWED = 101,
};

// Relationship flag word.
enum : uint32_t {
  RELF_CHANGING = 1,
  RELF_HIDDEN = 4,
  RELF_PHYSICAL_ONLY = 16,
  RELF_LOGICAL_ONLY = 32,
  RELF_NOT_LOGICAL = 64,
  RELF_NOT_PHYSICAL = 128,
};

// The fields the relationship layout (render/rel_layout.cpp) reads and writes for every
// relationship of each box it lays out lie first, together, so that it reads as few cache
// lines of each record as it can: what collecting an end reads, then the geometry.
struct RelationshipRecord {
  int32_t kind;
  int32_t id;
  uint32_t flags;
  int32_t route_style;
  RelationshipRecord* next;
  EntityRecord* parent;
  EntityRecord* child;
  int32_t route_words[2];
  int32_t remembered_sides[2];  // parent and child sides at the last end-label placement
  uint16_t label_placement;
  uint16_t rule_word;
  POINT route_points[5];
  // Set by the relationship layout: each rule text (texts) is the one of this key less one,
  // as the layout left it (0: not known). Only the layout writes the texts of relationships
  // other than view sources. Never stored.
  uint16_t texts_known[2];
  hstring texts[2];
  TextParams* phrase;  // parent to child
  // The sides the routing last chose for the line between the two boxes, with what they
  // were chosen under (render/rel_routing.cpp): a cache in the record, which the layout
  // reads anyway, rather than in a table of its own. When ends is set the choice was made
  // for the boxes of parent and child themselves (b grown by eight points above and below),
  // so that while it stands the layout knows both ends without reading them. Never stored.
  struct {
    HWND window;
    uint64_t boxes_state;
    RECT a, b;
    const EntityRecord* parent;
    const EntityRecord* child;
    uint8_t symbol_parent;
    int8_t side_a, side_b;
    uint8_t ends, symbol_child;
    int16_t hint;
  } kept_sides;
  uint16_t ri[6];  // parent update, parent delete, child insert, child update, child delete,
                   // parent insert
  RECT line_box;
  int32_t drag_offsets[6];
  RECT ri_labels[2];
  RECT phrase_label;
  RECT card_label;
  RECT first_label_measured;
  RECT second_label;
  int32_t label_offsets[2];
  // The rest the layout does not read.
  POINT label_points[3];
  TextParams* inverse_phrase;  // child to parent
  hstring phys_name;
  hstring definition;
  hstring comment;
  int32_t cardinality;
  int32_t null_option;
  void* trigger_data;
  intptr_t view_handle;
  int32_t persistent_id;
  void* parent_synonym;
  void* child_synonym;
  int16_t sequence;
  uint16_t second_word;
  void* rel_udps;
  void* constraint_udps;
  EntityRecord* assoc_entity;
};

// One node of an entity's parent or child relationship list.
struct RelListNode {
  RelationshipRecord* rel;
  RelListNode* next;
};

struct RelListHeader {
  int32_t word;  // stays 0
  RelListNode* first;
};

// Attribute key kinds.
enum : int16_t {
  KEY_PRIMARY = 0,
  KEY_VIEW_COLUMN = 20,
  KEY_NON_KEY = 100,
};

// Attribute flag word.
enum : uint16_t {
  ATTF_PLACED = 4,
  ATTF_LOGICAL_ONLY_OLD = 0x200,
};

struct AttNameDictItem;

// The fields are ordered so that the record holds no padding: with its display parameters
// (AttCreate makes both in one block) it takes 208 bytes, one 224-byte step of the pool, and
// every copy a migration makes is one such block.
struct AttributeRecord {
  AttNameDictItem* name_item;
  int16_t key_kind;
  int16_t view_col_type;
  // Kept by the copy index (model/att_copy_index.cpp), in what was padding: one more than
  // the record's place among the entries of the index that holds it, 0 while none does (a
  // new record, or one taken out), so that the index finds its entry without a search.
  uint32_t copy_index_place;
  hstring path;  // migration path: "" when owned, ".r1.r2" for a copy
  KeyGroupLink* key_groups;
  AttributeRecord* next;
  uint16_t mark;
  int16_t logical_pos;
  int16_t physical_pos;
  uint16_t flags;
  ColDom* property_set;
  int32_t column_id;
  uint32_t name_memo_hash;  // see name_memo below
  hstring last_db_col_name;
  void* client_ext;
  TextParams* display;
  AttributeRecord* parent_att;  // cache; set through AttSetParentAtt
  int32_t persistent_id;
  // At least the number of records whose parent_att names this one (AttSetParentAtt keeps
  // it), so that a deletion looks for those records only when there may be some.
  int32_t heirs;
  RelationshipRecord* migrating_rel;  // cache
  intptr_t scratch;  // the key migration's visits kept while every key is migrated again
  EntityRecord* source_table;
  AttributeRecord* source_column;
  RelationshipRecord* view_rel;
  EntityRecord* owner;
  // The name AttNameRef read last, when property_set held it itself, with a hash of its
  // text (name_memo_hash, beside the set): kept while the set is still name_memo_set and
  // name_memo_stamp (a ColDomNameStamp) is above ColDomSharedNameChanges(), 0 keeping
  // nothing. name_same_text is the kept text of another record found equal to it since it
  // was kept (null when none), trusted while that record's stamp is the older.
  const char* name_memo;
  const ColDom* name_memo_set;
  uint64_t name_memo_stamp;
  const char* name_same_text;
};

// The identity an attribute shares with all copies migrated from it.
struct AttNameDictItem {
  AttNameDictItem* next;
  AttNameDictItem* prev;
  int32_t owner_id;
  int32_t name_id;
  int32_t use_count;
  int16_t mark;  // 0 keep, 1 delete, 2 delete only outside the entity where the pass started
  uint16_t display_mark;
  int32_t file_word;
  hstring paste_string;
};

// Window property slots the model core uses.
enum : int {
  WP_ENTITY_ID_COUNTER = 6,
  WP_REL_ID_COUNTER = 8,
  WP_ENTITY_ROOT = 12,
  WP_REL_ROOT = 14,
  WP_SELECTED_OBJECT = 20,
  WP_SELECTED_KIND = 22,
  WP_FILE_NAME = 24,
  WP_DELETION_GUARD = 26,
  WP_PHYSICAL_LEVEL = 40,
  WP_MODIFIED = 46,
  WP_DEFAULT_PLACED = 58,
  WP_NAME_DICT = 60,
  WP_DEFAULT_DATATYPE_BLOCK = 74,
  WP_UNIQUE_NAME_OPTION = 92,
  WP_NOTES = 94,
  WP_NOTE_LINKS = 96,
  WP_DBMS = 98,
  WP_MIGRATE_DEFINITION = 102,
  WP_SELECTION_LIST = 104,
  WP_DEFAULT_DATATYPE = 106,
  WP_NAME_ID_COUNTER = 112,
  WP_DEFAULT_NULL_OPTION = 114,
  WP_PREFS = 116,
  WP_DISPLAY_BITS = 140,
};

enum : int {
  KP_RI_TEMPLATES_FIRST = 12,
  KP_RI_TEMPLATES_LAST = 15,
  KP_SHADOW = 28,
  KP_MIGRATE_FEATURES = 48,
  KP_INVERSE_PHRASE = 61,
};
