// Iteration macros: each walks a set of model objects, substitutes one of the expansion
// objects (or sets a context field) for each, expands its body and joins the results.
#include <cstring>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_names.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "model/att_column.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "schemagen/column_access.h"
#include "state/current_window.h"
#include "templates/handlers.h"
#include "templates/template_vars.h"
#include "templates/trigger_ddl.h"
#include "templates/triggers.h"

namespace {

// Walks relationships, attributes, indexes, index members, domains and entities, expanding a
// macro's body for each object that passes its filters. The current object travels in a copy of
// TmplObjects, so the caller's objects stay unchanged, or in a context field when it is an index
// row, a member row or a domain. Nested macros depend on this: the member macros need the index
// row set by the index macros, and the migrated-column and parent-attribute macros need a
// relationship such as the relationship macros supply. The side being walked is shared through the
// template variable named here. Bodies and arguments are freed by the handler that read them.
const char kParentContext[] = "__KelvoParentContext";
// Field numbers of the index rows and index-member rows, as passed to uds_GetText, uds_GetInt and
// uds_row_val.
enum : int {
  kIndexKind = IX_CODE,
  kIndexFlags = IX_FLAGS,
  kMemberKind = IM_CODE,
  kMemberAtt = IM_COLUMN
};

// The table's index rows, brought up to date, and its index-member rows.
UdsTable* table_indexes(EntityRecord* table) {
  // A null table is a normal answer here; the caller counts it as zero slots.
  return TableHasIndexes(table) ? EntIndexTable(table) : nullptr;
}
UdsTable* table_index_members(EntityRecord* table) { return EntIndexMemberTable(table); }

// The relationships in which the table is the parent, a subtype relationship giving way to
// those of its category symbol, view relationships left out.
void parent_relationships(EntityRecord* table, std::vector<RelationshipRecord*>* out, int depth) {
  // The depth limit keeps the recursion finite should category symbols lead back to each other. It
  // admits the table at depth 0 and two levels of symbols below it.
  if (!table || !table->parent_rels || depth > 2) return;
  for (RelListNode* node = table->parent_rels->first; node; node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || rel->kind == REL_VIEW) continue;
    // The link to the symbol is itself left out: a table joined to a symbol that has relationships
    // to A and B yields those two. A subtype relationship whose child is not a symbol is kept as
    // it is.
    if (rel->kind == REL_SUBTYPE && rel->child && EntTypeIsSubtypeSymbol(rel->child->kind))
      parent_relationships(rel->child, out, depth + 1);
    else
      out->push_back(rel);
  }
}

// Keeps the list order and takes only relationships that generate a foreign key constraint;
// category symbols are not followed here.
void child_relationships(EntityRecord* table, std::vector<RelationshipRecord*>* out) {
  if (!table || !table->child_rels) return;
  for (RelListNode* node = table->child_rels->first; node; node = node->next)
    if (node->rel && RelGeneratesFKConstraint(node->rel)) out->push_back(node->rel);
}

// "(separator) {body}" with the separator's quotes stripped.
bool read_separator_body(char** cursor, hstring* separator, hstring* body) {
  // A failed read may leave either string filled, so the caller frees both whatever the answer.
  if (!TmplReadTokenBody(cursor, separator, body, false)) return false;
  if (*separator) TmplStripQuotes(*separator);
  return true;
}

// For INFORMIX a trailing comma (before line breaks, tabs and blanks) becomes a blank.
void blank_last_comma(hstring text) {
  // Works in place without changing the length: in "a, " followed by a line break, the scan backs
  // up to the comma and overwrites that one character. Text of nothing but blanks brings n to 0
  // and is left alone.
  if (!text) return;
  size_t n = std::strlen(text);
  while (n > 0 && std::strchr("\r\n\t ", text[n - 1])) --n;
  if (n > 0 && text[n - 1] == ',') text[n - 1] = ' ';
}

// Shared by both relationship macros; parent selects the walk and the side letter, and id is the
// macro number echoed on failure.
hstring relationships(hstring result, char** cursor, const TmplObjects& objects, TmplVars* vars,
                      TmplContext* context, int id, bool parent) {
  if (!objects.table) return TmplEchoMacroName(result, id);
  hstring separator = nullptr, body = nullptr;
  if (!read_separator_body(cursor, &separator, &body)) {
    mem_free(separator);
    TmplBlockFree(body);
    return TmplEchoMacroName(result, id);
  }
  // The side must be in place before any body is expanded, because tmpl_macro_ri_templates reads
  // it from there.
  TmplVarDeclare(vars, kParentContext);
  TmplVarSet(vars, kParentContext, kvostr_dup(parent ? "P" : "C"));
  std::vector<RelationshipRecord*> rels;
  if (parent)
    parent_relationships(objects.table, &rels, 0);
  else
    child_relationships(objects.table, &rels);
  // The members are gathered apart from result so that blank_last_comma can touch only a comma
  // this macro produced, not one that came before it.
  hstring joined = kvostr_dup("");
  int counter = 0;
  for (RelationshipRecord* rel : rels) {
    TmplObjects inner = objects;
    inner.rel = rel;
    hstring member =
        TmplExpandBody(kvostr_dup(""), body, inner, &counter, separator, vars, context, false);
    joined = TmplAppendTrimmed(joined, member);
  }
  // Clearing the side ends its life with the loop, so that a referential macro placed after the
  // body does not pick up a stale P or C.
  TmplVarSet(vars, kParentContext, nullptr);
  if (objects.dbms == DBMS_INFORMIX) blank_last_comma(joined);
  result = kvostr_append_free(result, joined);
  mem_free(separator);
  TmplBlockFree(body);
  return result;
}

// "(token [, separator]) {body}" with a non-empty body.
bool read_side_body(char** cursor, hstring* side, hstring* separator, hstring* body) {
  // On failure the three strings may be partly filled, and the caller frees them all. The cursor
  // becomes null without a parenthesis, stays put when the side or separator cannot be read, and
  // otherwise has passed the closing parenthesis.
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return false;
  }
  char* p = open + 1;
  char stop = 0;
  *side = TmplReadToken(&p, ",)", &stop);
  if (!*side) return false;
  // With a side alone the separator stays null; after a comma it must be readable.
  if (stop == ',') {
    *separator = TmplReadToken(&p, ")", nullptr);
    if (!*separator) return false;
    TmplStripQuotes(*separator);
  }
  *cursor = p;
  if (!TmplReadBody(cursor, body)) return false;
  // An empty body is refused, which makes the attribute macro echo itself.
  return *body && **body;
}

}  // namespace

TMPL_HANDLER(tmpl_macro_parent_rels) {
  (void)indent;
  return relationships(result, cursor, objects, vars, context, 44, true);
}

TMPL_HANDLER(tmpl_macro_child_rels) {
  (void)indent;
  return relationships(result, cursor, objects, vars, context, 45, false);
}

// The referential templates of the relationship per event of the trigger. The templates
// themselves are found by the trigger templates, which are not part of the library yet,
// so every event finds none.
TMPL_HANDLER(tmpl_macro_ri_templates) {
  (void)cursor, (void)indent, (void)context;
  const char* side = TmplVarGet(vars, kParentContext);
  // Needs a relationship, a trigger and the side at once, so outside the body of a relationship
  // macro it normally echoes.
  if (!objects.rel || !objects.trigger || !side) return TmplEchoMacroName(result, 46);
  return result;
}

// (side [, separator]) {body}: the attributes of a table, each name once.
TMPL_HANDLER(tmpl_macro_attributes) {
  (void)indent;
  hstring side = nullptr, separator = nullptr, body = nullptr;
  bool ok = objects.table && read_side_body(cursor, &side, &separator, &body);
  if (ok) {
    // Only the first letter after an optional percent sign counts, in upper case: %Child and C
    // both choose the child. Another word, or the absence of a relationship, keeps the current
    // table.
    const char* s = side[0] == '%' ? side + 1 : side;
    EntityRecord* table = objects.table;
    if (objects.rel && *s == 'C') table = objects.rel->child;
    if (objects.rel && *s == 'P') table = RelGetParent(objects.rel);
    // A side without a table yields nothing, whereas unreadable arguments echo the macro.
    if (table) {
      int count = 0, counter = 0;
      AttributeRecord** atts = EntGetDistinctAtts(&count, table);
      TmplObjects inner = objects;
      // The table changes along with the attribute, so that macros in the body see the attribute
      // together with the table it was listed from.
      inner.table = table;
      hstring joined = kvostr_dup("");
      for (int i = 0; atts && i < count; ++i) {
        inner.att = atts[i];
        hstring member =
            TmplExpandBody(kvostr_dup(""), body, inner, &counter, separator, vars, context, false);
        joined = TmplAppendTrimmed(joined, member);
      }
      // Frees the array only; the attribute records belong to the model.
      mem_free(atts);
      result = kvostr_append_free(result, joined);
    }
  } else {
    result = TmplEchoMacroName(result, 47);
  }
  mem_free(side);
  mem_free(separator);
  TmplBlockFree(body);
  return result;
}

// (separator) {body}: the child columns that migrated from the parent's key through the
// relationship, not trimmed.
TMPL_HANDLER(tmpl_macro_migrated_columns) {
  (void)indent;
  hstring separator = nullptr, body = nullptr;
  bool ok = objects.rel && read_separator_body(cursor, &separator, &body) && body && *body;
  if (ok) {
    RelationshipRecord* rel = objects.rel;
    EntityRecord* parent = RelGetParent(rel);
    // When the relationship hangs from a category symbol, the key reached the child through one
    // more relationship, whose id must appear in the path.
    int category = CategoryGetParentRelId(rel->parent);
    int count = 0, counter = 0;
    AttributeRecord** keys = parent ? EntGetDistinctAtts(&count, parent) : nullptr;
    TmplObjects inner = objects;
    for (int i = 0; keys && i < count; ++i) {
      AttributeRecord* key = keys[i];
      // Only primary key attributes that are physical columns of the parent are followed.
      if (key->key_kind != KEY_PRIMARY || !ColumnIsPhysical(key, parent) || !rel->child) continue;
      // Builds the path a migrated copy must carry. A key with path 4 through relationship 9 gives
      // 4.9, or 4.7.9 with category relationship 7 between; a key without a path gives .9.
      std::string path = std::string(key->path ? key->path : "") + ".";
      if (category > 0) path += std::to_string(category) + ".";
      path += std::to_string(rel->id);
      // The name alone would not do, as the same attribute can reach the child through several
      // relationships; the exact path singles out this one.
      for (AttributeRecord* att = EntFirstAtt(rel->child); att; att = att->next)
        if (att->name_item == key->name_item && att->path && path == att->path &&
            AttGetMigratingRelId(att->path) == rel->id) {
          inner.att = att;
          result = TmplExpandBody(result, body, inner, &counter, separator, vars, context, false);
        }
    }
    mem_free(keys);
  } else {
    result = TmplEchoMacroName(result, 48);
  }
  mem_free(separator);
  TmplBlockFree(body);
  return result;
}

// (text): the text expanded once for the attribute's parent attribute.
TMPL_HANDLER(tmpl_macro_parent_att) {
  (void)indent;
  if (!objects.rel || !objects.table || !objects.att) return TmplEchoMacroName(result, 4);
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return TmplEchoMacroName(result, 4);
  }
  char* p = open + 1;
  hstring text = TmplReadToken(&p, ")", nullptr);
  // A missing text also gives a null parent, so the one check below covers both failures, before
  // the cursor is moved.
  AttributeRecord* parent = text ? AttGetFKParentAtt(objects.att, objects.rel) : nullptr;
  if (!parent) {
    mem_free(text);
    return TmplEchoMacroName(result, 4);
  }
  *cursor = p;
  // Only the attribute is replaced; the relationship and table stay those of the child's
  // expansion.
  TmplObjects inner = objects;
  inner.att = parent;
  result = TmplExpandBody(result, text, inner, nullptr, nullptr, vars, context, false);
  mem_free(text);
  return result;
}

// [(table, kind prefix, name, separator)] {body}: the table's indexes.
static hstring indexes(hstring result, char** cursor, const TmplObjects& objects, TmplVars* vars,
                       TmplContext* context, bool physical) {
  // The arguments are optional: null args means no table, prefix, name or separator, hence the
  // tests on args further down.
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 4, true, true);
  EntityRecord* table = objects.table;
  if (args && args[0]) {
    // 135 names the table by its entity name, 138 by its table name.
    EntityRecord* named =
        find_entity_by_id(kvo_current_window(), 0, physical ? 3 : 5, args[0], nullptr);
    // A name that matches no entity is ignored and the current table is used.
    if (named) table = named;
  }
  if (!table) {
    TmplFreeArgs(args, 4);
    return result;
  }
  hstring body = nullptr;
  if (TmplReadBody(cursor, &body)) {
    UdsTable* rows = table_indexes(table);
    const char* prefix = args ? args[1] : nullptr;
    const char* separator = args ? args[3] : nullptr;
    int used = 0;
    int32_t slots = rows ? uds_get_nslots(rows) : 0;
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(rows, i);
      if (!row) continue;
      const char* kind = uds_GetText(kIndexKind, row);
      // Compares only the prefix's length, so AK admits AK1 and AK2, and an empty prefix admits
      // every kind.
      if (prefix && kvostr_nicmp(kind ? kind : "", prefix, static_cast<int>(std::strlen(prefix))))
        continue;
      // Bit 1 hides an index from the physical macro and bit 2 from the logical one: flags of 2
      // show it only physically, flags of 3 in neither.
      if (uds_GetInt(kIndexFlags, row) & (physical ? 1 : 2)) continue;
      if (args && args[2]) {
        hstring name = physical ? IndexGetName(row, 1, table, objects.dbms, 0)
                                : IndexGetLogicalName(row, table);
        bool same = name && kvostr_icmp(name, args[2]) == 0;
        mem_free(name);
        if (!same) continue;
      }
      // Counts accepted rows only, so the separator stands between two expansions and filtered
      // rows leave no stray one.
      if (used++) result = kvostr_append(result, separator);
      // Opens the index to the member macros, which match its kind against the member rows.
      context->indexRow = row;
      TmplObjects inner = objects;
      // Needed when an argument named another table: the member macros look up their rows through
      // objects.table.
      inner.table = table;
      result = TmplExpandText(result, body, inner, vars, context, nullptr);
    }
    // After the loop the member macros find no index and return their result unchanged.
    context->indexRow = nullptr;
  }
  TmplBlockFree(body);
  TmplFreeArgs(args, 4);
  return result;
}

TMPL_HANDLER(tmpl_macro_indexes) {
  (void)indent;
  return indexes(result, cursor, objects, vars, context, false);
}

TMPL_HANDLER(tmpl_macro_phys_indexes) {
  (void)indent;
  return indexes(result, cursor, objects, vars, context, true);
}

// [(position, separator)] {body}: the members of the context's index.
static hstring index_members(hstring result, char** cursor, const TmplObjects& objects,
                             TmplVars* vars, TmplContext* context, bool physical) {
  // Outside an index body the macro adds nothing and leaves the cursor untouched.
  if (!objects.table || !context || !context->indexRow) return result;
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, true, true);
  hstring body = nullptr;
  if (TmplReadBody(cursor, &body)) {
    // Position 0, or none, means all members.
    int32_t position = args && args[0] ? TmplNumber(args[0]) : 0;
    const char* separator = args ? args[1] : nullptr;
    const char* kind = uds_GetText(kIndexKind, context->indexRow);
    UdsTable* members = table_index_members(objects.table);
    int32_t slots = members ? uds_get_nslots(members) : 0;
    int number = 0, taken = 0;
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(members, i);
      // One table holds the members of all the table's indexes; the kind code ties a row to its
      // index.
      if (!row || kvostr_icmp(uds_GetText(kMemberKind, row), kind) != 0) continue;
      // Hidden members are counted too, so a position refers to the place in the index. If the
      // first of three members is hidden, position 2 gives the second and position 1 gives
      // nothing.
      ++number;
      if (position && number != position) continue;
      auto* att = reinterpret_cast<AttributeRecord*>(uds_row_val(kMemberAtt, row));
      bool shown = att && (physical ? ColumnIsPhysical(att, objects.table)
                                    : AttributeIsLogical(att, objects.table));
      if (!shown) continue;
      // A count of its own, unlike number, keeps hidden members from producing separators.
      if (taken++) result = kvostr_append(result, separator);
      context->indexMember = row;
      TmplObjects inner = objects;
      inner.att = att;
      result = TmplExpandText(result, body, inner, vars, context, nullptr);
    }
  }
  TmplBlockFree(body);
  TmplFreeArgs(args, 2);
  return result;
}

TMPL_HANDLER(tmpl_macro_index_members) {
  (void)indent;
  return index_members(result, cursor, objects, vars, context, false);
}

TMPL_HANDLER(tmpl_macro_phys_index_members) {
  (void)indent;
  return index_members(result, cursor, objects, vars, context, true);
}

// (token) {body}: the diagram's domains generated as user datatypes, each as the context's
// domain; the field keeps the last one.
TMPL_HANDLER(tmpl_macro_user_datatypes) {
  (void)indent;
  // The token must be there for the macro to be read, but its value is not used.
  hstring token = nullptr, body = nullptr;
  bool ok = TmplReadTokenBody(cursor, &token, &body, false) && body && *body;
  mem_free(token);
  if (!ok) {
    TmplBlockFree(body);
    return TmplEchoMacroName(result, 122);
  }
  // Leading blanks are skipped through a second pointer, because TmplBlockFree needs the start of
  // the block.
  char* text = body;
  while (*text && std::strchr(kKvoWhiteSet, *text)) ++text;
  ColDomsForEach(ColDomsGetIfAny(kvo_current_window()), [&](ColDom* set) {
    // Returning true for a skipped domain lets the walk go on to the next one.
    if (!ColDomIsGenAsUdd(set)) return true;
    context->domain = set;
    result = TmplExpandText(result, text, objects, vars, context, nullptr);
    return true;
  });
  TmplBlockFree(body);
  return result;
}

// [(table name)] {body}: the entity of that table name, else every real entity of the model
// selected for generation, each as the table.
TMPL_HANDLER(tmpl_macro_entities) {
  (void)indent;
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, true);
  hstring body = nullptr;
  bool ok = TmplReadBody(cursor, &body) && body && *body;
  if (!ok) {
    TmplFreeArgs(args, 1);
    TmplBlockFree(body);
    return TmplEchoMacroName(result, 116);
  }
  char* text = body;
  while (*text && std::strchr(kKvoWhiteSet, *text)) ++text;
  HWND window = kvo_current_window();
  EntityRecord* named =
      args && args[0] ? find_entity_by_id(window, 0, 3, args[0], nullptr) : nullptr;
  TmplObjects inner = objects;
  // A named entity is expanded without the checks for a real entity and for selection that the
  // walk applies.
  if (named) {
    inner.table = named;
    result = TmplExpandText(result, text, inner, vars, context, nullptr);
  } else {
    // One copy of the objects serves the whole walk; only its table changes, and the other fields
    // keep the caller's values.
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      if (!EntIsRealEntity(e) || !e->display_membership) continue;
      inner.table = e;
      result = TmplExpandText(result, text, inner, vars, context, nullptr);
    }
  }
  TmplFreeArgs(args, 1);
  TmplBlockFree(body);
  return result;
}
