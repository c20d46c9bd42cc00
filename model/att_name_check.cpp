// Attribute-name validation and uniqueness.
#include "model/att_name_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/model.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

void show(HWND owner, const std::string& text) {
  KelvoMessageBox(owner, text.c_str(), "Kelvo", MB_ICONEXCLAMATION);
}

std::string res(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// A message about the ends of a name: the text, ":\n  " and the name as typed (left out
// when it is 256 characters or longer).
void show_end_message(HWND owner, int id, const std::string& typed) {
  std::string text = res(id) + ":\n  ";
  if (typed.size() < 256) text += typed;
  show(owner, text);
}

void trim_right(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// The unique-name option of the current diagram.
int unique_option() {
  return static_cast<int>(GetWindowProp(kvo_current_window(), WP_UNIQUE_NAME_OPTION));
}

}  // namespace

int AttValidateName(char* name, char** membership, HWND window) {
  if (membership) *membership = nullptr;
  if (!name) return 1;
  std::string typed = name;
  size_t n = std::strlen(name);
  if (n == 0) return 0;
  if (name[0] == '.' || name[0] == ':') {
    show_end_message(window, 48, typed);
    return 0;
  }
  if (name[n - 1] == '.' || name[n - 1] == ':') {
    while (n > 0 && (name[n - 1] == '.' || name[n - 1] == ':')) name[--n] = '\0';
    if (n == 0) {
      show_end_message(window, 49, typed);
      return 0;
    }
    show_end_message(window, 50, typed);
  }
  for (char* open = std::strchr(name, '['); open; open = std::strchr(open, '[')) {
    char* close = std::strchr(open, ']');
    char* stop = close ? close + 1 : name + std::strlen(name);
    std::memset(open, ' ', static_cast<size_t>(stop - open));
    open = stop;
  }
  if (name[0] == ' ' || name[0] == '\0') return 0;
  std::string before_cut = name;
  if (membership) {
    if (char* paren = std::strchr(name, '(')) {
      *paren = '\0';
      *membership = paren + 1;
      trim_right(name);
    }
  }
  if (name[0] == '\0') {
    std::string text = res(117) + before_cut + res(162);
    KelvoMessageBox(window, text.c_str(), "Kelvo", MB_ICONEXCLAMATION | MB_TASKMODAL);
    return 0;
  }
  trim_right(name);
  return 1;
}

int AttValName(const char* name, bool column, int) {
  if (!name) return 1;
  const char* bad = std::strpbrk(name, ".[]()");
  if (!bad) return 1;
  std::string format = res(column ? 98 : 96);
  std::string text;
  // The resource text carries one %s for the name and one %c for the character.
  size_t s = format.find("%s"), c = format.find("%c");
  if (s != std::string::npos && c != std::string::npos && s < c) {
    text =
        format.substr(0, s) + name + format.substr(s + 2, c - s - 2) + *bad + format.substr(c + 2);
  } else {
    text = format + " " + name + " " + *bad;
  }
  show(kvo_current_window(), text);
  return 0;
}

bool ModelNameInUse(const char* name, int32_t entity_id) {
  if (!name) return false;
  HWND window = kvo_current_window();
  if (ColDomsFindAttName(ColDomsGet(window), name)) return true;
  // The entities' tables are asked through the index of the names their sets hold.
  if (ModelIndexEntitySetNamed(window, name)) return true;
  return EntFindByName(window, name, entity_id) != nullptr;
}

hstring AttMakeNumberedName(const char* name, int32_t entity_id) {
  for (long n = 2;; ++n) {
    hstring candidate = kvostr_dup(name);
    candidate = kvostr_append(candidate, "/");
    hstring numbered = text_with_number(candidate ? candidate : "", n);
    mem_free(candidate);
    if (!numbered || !ModelNameInUse(numbered, entity_id)) return numbered;
    mem_free(numbered);
  }
}

hstring AttMakeUniqueName(const char* name, int32_t entity_id, int32_t key_kind,
                          bool check_entities, AttributeRecord* att) {
  if (!name || !*name) return kvostr_empty();
  HWND window = kvo_current_window();
  if (key_kind == KEY_PRIMARY || key_kind == KEY_NON_KEY) {
    if (EntityRecord* entity = find_entity_by_id(window, entity_id, 0, nullptr, nullptr)) {
      AttributeRecord* other = EntHasNamedAtt(entity, name, att, true, ModelCurrentDbms(), true);
      if (other) return att && !owned_att(att) && !owned_att(other) ? kvostr_dup(name) : nullptr;
    }
  }
  int option = unique_option();
  if (option != 0 && key_kind != 5 && key_kind != 3 && key_kind != 8) {
    bool conflict = ModelNameInUse(name, entity_id) ||
                    (check_entities && find_entity_by_id(window, 0, 5, name, nullptr));
    if (conflict) {
      if (option == 1) return AttMakeNumberedName(name, entity_id);
      if (option == 2) return AttNameConflictDialog(name, entity_id, key_kind);
      if (option == 3) return nullptr;
    }
  }
  return kvostr_dup(name);
}

hstring get_unique_att_name(const char* name, EntityRecord* entity, int32_t key_kind, int,
                            AttributeRecord* att) {
  hstring unique = AttMakeUniqueName(name, entity ? entity->id : 0, key_kind, false, att);
  if (unique) return unique;
  std::string shown = name ? name : "";
  if (shown.size() > 50) shown.resize(50);
  std::string format = res(2245);
  size_t s = format.find("%s");
  std::string text = s == std::string::npos ? format + " " + shown
                                            : format.substr(0, s) + shown + format.substr(s + 2);
  show(kvo_current_window(), text);
  return nullptr;
}

int AttRenameFromRoot(EntityRecord* entity, AttributeRecord* att, const char* new_name) {
  if (!att) return 0;
  EntityRecord* root_entity = entity;
  AttributeRecord* root = AttFindRootAncestor(entity, att, &root_entity);
  if (!root) {
    root = att;
    root_entity = entity;
  }
  hstring name = get_unique_att_name(new_name, root_entity, root->key_kind, 0, root);
  if (!name) return 0;
  AttRenameGroup(root, name);
  mem_free(name);
  return 1;
}

int AttRenameChecked(EntityRecord* entity, AttributeRecord* att, const char* new_name) {
  if (att && text_equal(AttNameRef(att), new_name)) return 0;
  return AttRenameFromRoot(entity, att, new_name);
}

int EntFindDistinctAttIndex(EntityRecord* entity, const char* name) {
  for (int i = 0;; ++i) {
    AttributeRecord* att = EntGetNthDistinctAtt(entity, i);
    if (!att) return -1;
    if (text_equal(AttNameRef(att), name)) return i;
  }
}
