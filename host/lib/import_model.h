// The host's import model: the objects reverse engineering builds through the
// model-building table (KvooAPI) that the host hands to the library, kept by handle, and
// a deterministic text dump of what was built. One import model is active at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kelvo/reverse.h"

namespace kvo_host {

class ImportModel {
 public:
  ImportModel();
  ~ImportModel();
  ImportModel(const ImportModel&) = delete;
  ImportModel& operator=(const ImportModel&) = delete;

  // The table to hand to kvoSetKvooAPI; its slots act on this model.
  KvooAPI* api() { return &api_; }
  // The numbered reverse-engineering options (slot 96); every option is on by default.
  void set_option(int number, bool on);
  // Tables (and views) with columns, keys and relationships, in the order they were made.
  std::string dump() const;

  // What the slots keep, readable by tests.
  enum Kind : int {
    OBJ_NONE,
    OBJ_LIBRARY,
    OBJ_MODEL,
    OBJ_ENTITY,
    OBJ_TABLE,
    OBJ_ATTRIBUTE,
    OBJ_COLUMN,
    OBJ_DOMAIN,
    OBJ_KEY_GROUP,
    OBJ_LOGICAL_KEY,
    OBJ_MEMBER,
    OBJ_RELATIONSHIP,
    OBJ_RULE,
    OBJ_VALID_VALUE,
    OBJ_DEFAULT,
    OBJ_USER_PROP,
    OBJ_OTHER,
    OBJ_TRIGGER,
    OBJ_PROCEDURE,
    OBJ_SYNONYM,
    OBJ_FORMAT,
    OBJ_PHYSOBJ
  };
  struct Object {
    Kind kind = OBJ_NONE;
    std::string name;
    bool has_name = false;
    intptr_t owner = 0;
    intptr_t partner = 0;
    std::map<std::string, std::string> texts;  // text and number properties, as text
    std::map<std::string, intptr_t> refs;      // object properties
    std::vector<intptr_t> children;            // columns, key groups, members
    bool released = false;
    // Tables and columns.
    std::string table_owner;
    int32_t table_id = 0;
    bool loaded = false, is_view = false;
    intptr_t domain = 0;  // a column's property object
    int32_t position = 0;
    // Domains.
    std::string datatype;
    int32_t null_option = 0;
    int32_t domain_kind = 0;  // 1 user datatype, 2 local, 3 base, 5 to 8 built-in
    intptr_t parent_domain = 0;
    // Attributes.
    bool pk = false;
    intptr_t migrated_from = 0;  // the parent attribute
    intptr_t relationship = 0;   // the relationship that migrated it
    // Key groups.
    std::string code;
    bool kind_set = false;
    int32_t sequence = 0;  // members
    intptr_t column = 0;   // members
    // Relationships.
    intptr_t parent = 0, child = 0;  // entities
    // What only some objects hold (a rule's valid values, a relationship's rules, user
    // properties), kept apart so that the other objects, most of them, stay small.
    struct Rare {
      std::vector<intptr_t> valid_values;
      std::map<std::string, int32_t> rules;
      std::map<std::string, std::string> user;
      std::vector<intptr_t> triggers, synonyms, constraints;  // a table's
      std::vector<std::pair<intptr_t, int>> trigger_columns;  // a trigger's, with their index
    };
    std::unique_ptr<Rare> rare;
    // The object's rare part, made when first written.
    Rare& rare_part() {
      if (!rare) rare = std::make_unique<Rare>();
      return *rare;
    }
    // The rare part to read: an empty one when the object has none.
    const Rare& rare_view() const {
      static const Rare kNone;
      return rare ? *rare : kNone;
    }
  };
  const Object* object(intptr_t handle) const;
  intptr_t find_table(const std::string& name) const;
  // The names of the table's primary-key columns in key order (the members of its primary
  // key group); empty when the import made no such group.
  std::vector<std::string> primary_key_columns(intptr_t table) const;
  // Handles of one kind, in creation order.
  std::vector<intptr_t> all(Kind kind) const;
  int count(Kind kind) const;

  // Used by the slot functions.
  static ImportModel* active();
  Object* get(intptr_t handle);
  intptr_t add(Kind kind, const std::string* name, intptr_t owner);
  std::map<intptr_t, std::map<std::string, int>> key_numbers;
  std::map<std::string, intptr_t> user_props;
  std::set<int> options_off;
  // The lines of the import log (slot 98), in the order they came.
  std::vector<std::string> log;
  // Tables by name and logical key groups by entity and code, kept as they are made, so
  // that a lookup costs the same at 10,000 tables as at 10.
  std::multimap<std::string, intptr_t> tables_by_name;
  std::map<std::pair<intptr_t, std::string>, intptr_t> logical_keys;
  // User datatypes by name, defaults by value and display formats by text.
  std::map<std::string, intptr_t> udds_by_name, defaults_by_value, formats_by_text;

 private:
  KvooAPI api_{};
  // A deque: adding an object neither moves the others (a pointer to one stays good while
  // more are added) nor holds two copies of the list while it grows.
  std::deque<Object> objects_;
  // The objects by handle - 1: a lookup by handle, made for every child walked, is one read.
  std::vector<Object*> by_handle_;
};

}  // namespace kvo_host
