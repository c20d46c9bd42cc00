// Relationship names and texts: the verb phrases, the constraint name DDL uses, the long
// name shown in lists, and the texts describing cardinality, kind, null option and the two
// business-rule sentences read from either end.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/model_hooks.h"
#include "model/relationship_access.h"
#include "model/relationship_record.h"
#include "model/text_params.h"

namespace {

// A missing string reads as empty, so callers can join the result to other text without a null
// test.
std::string res(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// The result is a heap copy that outlives the std::string it came from; this file releases such
// copies with mem_free.
hstring to_heap(const std::string& text) { return kvostr_dup(text.c_str()); }

const char* phrase_of(const TextParams* params) {
  return params ? GetTextParamsStringHandle(params) : nullptr;
}

// Makes the text record first when the slot is empty, and leaves the slot empty if that fails. The
// new text is copied before the old string is freed, so text may point into the phrase being
// replaced. A null text clears the string but keeps the record.
void replace_phrase(TextParams** slot, const char* text) {
  if (!*slot) *slot = TextParamsNewForString(2, nullptr);
  if (!*slot) return;
  hstring copy = text ? kvostr_dup(text) : nullptr;
  mem_free((*slot)->string);
  (*slot)->string = copy;
}

// The cardinality text: ids 2736 to 2738, else 2739 with the number.
std::string cardinality_text(int32_t card, int first_id, int number_id) {
  // The three fixed texts have consecutive ids from first_id, so the business rules reuse this
  // with 2740: CARD_ONE_MORE then gives 2741 and CARD_ZERO_ONE gives 2742.
  if (card == CARD_ZERO_ONE_MORE) return res(first_id);
  if (card == CARD_ONE_MORE) return res(first_id + 1);
  if (card == CARD_ZERO_ONE) return res(first_id + 2);
  std::string text = res(number_id);
  // A cardinality of 5 gives the number text followed by "5"; a value outside 1 to 65534 gives the
  // number text without digits.
  if (card >= 1 && card <= 65534) text += std::to_string(card);
  return text;
}

// Only a lower-case s counts. The empty test must come first, because back() on an empty string is
// undefined.
bool ends_in_s(const std::string& name) { return !name.empty() && name.back() == 's'; }

std::string name_of(const EntityRecord* e) {
  const char* name = EntGetName(e);
  return name ? name : "";
}

std::string article(const std::string& name, bool capital) {
  return RelArticle(name.c_str(), capital);
}

}  // namespace

void RelSetParentChildVerbPhrase(RelationshipRecord* rel, const char* text) {
  // Must run before replace_phrase, which fills the slot and so hides that the record is new. A
  // new string in a standing record leaves the layout marks of both ends as they are.
  if (rel && !rel->phrase) RelLayoutUnfix(rel);  // a phrase record made
  if (rel) replace_phrase(&rel->phrase, text);
}

void RelSetChildParentVerbPhrase(RelationshipRecord* rel, const char* text) {
  if (rel) replace_phrase(&rel->inverse_phrase, text);
}

// The name is stored as given. RelGetPhysNameCopy normalizes a copy at each read, so one stored
// name can be shaped for different DBMSs.
void RelSetPhysNameRaw(RelationshipRecord* rel, const char* text) {
  if (rel) kvostr_set_new_string(&rel->phys_name, text ? kvostr_dup(text) : nullptr);
}

// Edits text in place and returns a pointer into it, past any leading blanks and tabs. The buffer
// must be writable, and the caller frees text, not the result.
char* RelNormalizeConstraintName(const RelationshipRecord* rel, char* text, int dbms) {
  if (!text) return text;
  kvostr_trim_right_blanks(text);
  char* start = text;
  while (*start == ' ' || *start == '\t') ++start;
  kvostr_remove_char(start, '\r');
  kvostr_replace_chars(start, '_', dbms_illegal_chars(dbms));
  // A view relationship is held to the limit for table names; other kinds, and a null rel, to the
  // one for relationship names.
  int kind = rel && rel->kind == REL_VIEW ? DBMS_NAME_TABLE : DBMS_NAME_RELATIONSHIP;
  // Truncation comes last and works from start, so skipped leading blanks and removed carriage
  // returns take up none of the permitted length.
  dbms_truncate_name(dbms, kind, start);
  return start;
}

// Takes the physical name, or the parent-to-child phrase when no physical name is set. Null means
// the source was blank; an empty string means that nothing but blanks was left after normalizing.
// The caller frees the result.
hstring RelGetPhysNameCopy(const RelationshipRecord* rel, int dbms, int quote) {
  if (!rel) return nullptr;
  const char* source = rel->phys_name ? rel->phys_name : phrase_of(rel->phrase);
  if (kvostr_is_blank(source)) return nullptr;
  hstring work = kvostr_dup(source);
  if (!work) return nullptr;
  // form points into work, so work may be freed only after out has been built.
  const char* form = RelNormalizeConstraintName(rel, work, dbms);
  hstring out;
  // Tested before quote, so a name with nothing left comes back empty and not as a bare pair of
  // quotes.
  if (kvostr_is_blank(form)) {
    out = kvostr_dup("");
  } else if (quote) {
    // A closing quote inside the name is written twice so that it cannot end the quoting.
    out = dbms_append_quoted_identifier(kvostr_dup(""), form, dbms_identifier_quote_open(dbms),
                                        dbms_identifier_quote_close(dbms));
  } else {
    out = kvostr_dup(form);
  }
  mem_free(work);
  return out;
}

// Joins parent, middle text and child with blanks: "Customer", "places" and "Order" give "Customer
// places Order". The physical form uses qualified table names and the constraint name, the logical
// form entity names and the verb phrase. Without a middle text both blanks remain.
hstring RelGetLongName(const RelationshipRecord* rel, int physical) {
  if (!rel || !rel->child) return nullptr;
  EntityRecord* parent = RelGetParent(rel);
  if (!parent) return nullptr;
  bool below_symbol = rel_is_subcat_child(rel);
  std::string text;
  if (physical) {
    hstring p = TableGetQualifiedName(parent, ModelCurrentDbms());
    hstring c = TableGetQualifiedName(rel->child, ModelCurrentDbms());
    // Below a subtype symbol the words "has a" stand in the middle, so no constraint name is
    // built.
    hstring middle = below_symbol ? nullptr : RelGetPhysNameCopy(rel, ModelCurrentDbms(), 0);
    text = std::string(p ? p : "") + " " +
           (below_symbol ? "has a"
            : middle     ? middle
                         : "") +
           " " + (c ? c : "");
    // text already holds its own copy of all three strings, so they can go here.
    mem_free(p);
    mem_free(c);
    mem_free(middle);
  } else {
    const char* phrase = phrase_of(rel->phrase);
    text = name_of(parent) + " " +
           (below_symbol ? "has a"
            : phrase     ? phrase
                         : "") +
           " " + name_of(rel->child);
  }
  return to_heap(text);
}

// Many-to-many and subtype relationships have one fixed text and their cardinality field is not
// read. An unknown kind gives null.
hstring RelCardinalityStrCopy(const RelationshipRecord* rel) {
  if (!rel) return nullptr;
  switch (rel->kind) {
    case REL_IDENTIFYING:
    case REL_VIEW:
      return to_heap(res(2745) + cardinality_text(rel->cardinality, 2736, 2739));
    case REL_MANY_TO_MANY:
      return to_heap(res(2746));
    case REL_NON_IDENTIFYING:
      // With nulls allowed and cardinality 5 the result is text 2744, then text 2739, then "5".
      // With other null options it starts with 2745, as for an identifying relationship.
      return to_heap(res(rel->null_option == NULLS_ALLOWED ? 2744 : 2745) +
                     cardinality_text(rel->cardinality, 2736, 2739));
    case REL_SUBTYPE:
      return to_heap(res(2747));
    default:
      return nullptr;
  }
}

hstring RelTypeStrCopy(const RelationshipRecord* rel) {
  if (!rel) return nullptr;
  switch (rel->kind) {
    case REL_IDENTIFYING:
      return to_heap(res(2756));
    case REL_NON_IDENTIFYING:
      return to_heap(res(2757));
    case REL_MANY_TO_MANY:
      return to_heap(res(2758));
    case REL_SUBTYPE:
      return to_heap(res(2582));
    case REL_VIEW:
      return kvostr_dup("View");
    default:
      return nullptr;
  }
}

// The null option has a text only for non-identifying relationships, so callers must expect null
// for other kinds. Any value but NULLS_NOT_ALLOWED reads as 2782.
hstring RelGetNullOptionStrCopy(const RelationshipRecord* rel) {
  if (!rel || rel->kind != REL_NON_IDENTIFYING) return nullptr;
  return to_heap(res(rel->null_option == NULLS_NOT_ALLOWED ? 2781 : 2782));
}

int RelGetMMCardinalityCode(int32_t cardinality, char* out, size_t size) {
  if (!out || size == 0) return 0;
  // Sixteen bytes hold every 32-bit value: the longest, -2147483648, takes 11 characters and the
  // terminator.
  char code[16];
  if (cardinality == CARD_ZERO_ONE_MORE)
    std::strcpy(code, "ZOM");
  else if (cardinality == CARD_ONE_MORE)
    std::strcpy(code, "P");
  else if (cardinality == CARD_ZERO_ONE)
    std::strcpy(code, "Z");
  else
    std::snprintf(code, sizeof code, "%ld", static_cast<long>(cardinality));
  // A code that does not fit is not cut: the caller gets an empty text and the failure.
  size_t length = std::strlen(code);
  // The terminator needs a byte too: "12" fits a size of 3, while a size of 2 gives the empty text
  // and 0.
  if (length >= size) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, code, length + 1);
  return 1;
}

// The test of *name is needed because strchr also finds the terminating zero: without it an empty
// name would take "an". Null and empty names take "a".
const char* RelArticle(const char* name, bool capital) {
  // A vowel is a single byte, so a double-byte character never takes "an".
  bool vowel = name && *name && std::strchr("aeiouAEIOU", *name) != nullptr;
  if (vowel) return capital ? "An" : "an";
  return capital ? "A" : "a";
}

// Builds the sentence read from the parent: "A Customer places", the cardinality text, then
// "Orders." For a link to a subtype symbol it lists the subtypes instead, which is how
// relationships below the symbol, refused here, get into a sentence.
hstring RelBusinessRuleStrCopy(const RelationshipRecord* rel) {
  if (!rel || !rel->child || rel_is_subcat_child(rel)) return nullptr;
  EntityRecord* parent_entity = RelGetParent(rel);
  if (!parent_entity) return nullptr;
  std::string p = name_of(parent_entity), c = name_of(rel->child);
  std::string text;
  bool to_symbol = RelIsSupertypeLink(rel);
  const char* symbol_name = to_symbol ? EntGetName(rel->child) : nullptr;
  // A named symbol opens the sentence, so the parent's article follows a comma and is lower case.
  if (to_symbol && !kvostr_is_blank(symbol_name))
    text = res(2750) + symbol_name + ", " + article(p, false);
  else
    text = article(p, true);
  text += " " + p;
  if (!to_symbol) {
    const char* phrase = phrase_of(rel->phrase);
    if (!kvostr_is_blank(phrase)) text += std::string(" ") + phrase;
    text += " " + cardinality_text(rel->cardinality, 2740, 2743);
    text += " " + c;
    // "Order" becomes "Orders" and "Address" stays as it is; after CARD_ONE_MORE the name also
    // stays as it is.
    if (rel->cardinality != CARD_ONE_MORE && !ends_in_s(c)) text += "s";
  } else {
    std::vector<const EntityRecord*> subtypes;
    // The relationships in which the symbol is the parent lead to its subtypes.
    if (rel->child->parent_rels)
      for (RelListNode* n = rel->child->parent_rels->first; n; n = n->next)
        if (n->rel && n->rel->child) subtypes.push_back(n->rel->child);
    bool incomplete = rel->child->kind == ENT_SUBTYPE_INCOMPLETE;
    // The incomplete clause counts as one more item. Two subtypes and the clause give n = 3, so
    // commas are used, and i never reaches n - 1, which leaves out text 2753 because the clause
    // ends the list.
    size_t n = subtypes.size() + (incomplete ? 1 : 0);
    for (size_t i = 0; i < subtypes.size(); ++i) {
      std::string name = name_of(subtypes[i]);
      if (name.empty()) continue;
      if (i == 0) {
        text += res(2752);
      } else {
        if (n > 2) text += ",";
        text += " ";
        if (i == n - 1 && n > 1) text += res(2753);
      }
      text += article(name, false) + " " + name;
    }
    if (incomplete) {
      // With the clause counted in n, this comma appears from two subtypes on.
      if (n > 2) text += ",";
      text += res(2754) + p + res(2755);
    }
  }
  text += ".";
  return to_heap(text);
}

// Builds the sentence read from the child. It refuses the link to a subtype symbol, which
// RelBusinessRuleStrCopy covers from the parent's end.
hstring RelChildBusinessRuleStrCopy(const RelationshipRecord* rel) {
  if (!rel || !rel->child || RelIsSupertypeLink(rel)) return nullptr;
  EntityRecord* parent_entity = RelGetParent(rel);
  if (!parent_entity) return nullptr;
  std::string p = name_of(parent_entity), c = name_of(rel->child);
  std::string text = article(c, true) + " " + c;
  // A subtype sentence has no verb phrase; for other kinds text 2748 replaces a blank one.
  if (rel->kind != REL_SUBTYPE) {
    const char* phrase = phrase_of(rel->inverse_phrase);
    text += " " + (kvostr_is_blank(phrase) ? res(2748) : std::string(phrase));
  }
  if (!p.empty()) {
    std::string quantity;
    bool plural = false;
    switch (rel->kind) {
      case REL_NON_IDENTIFYING:
        if (rel->null_option == NULLS_NOT_ALLOWED) {
          // Text 2743 is the one cardinality_text puts before a number; here 2751 follows it in
          // place of digits.
          quantity = res(2743) + res(2751);
        } else {
          quantity = res(2742);
          plural = true;
        }
        break;
      case REL_MANY_TO_MANY:
        quantity = res(2740);
        plural = true;
        break;
      case REL_SUBTYPE:
        quantity = res(2749);
        break;
      // Identifying and view relationships read like a non-identifying one that allows no nulls.
      default:
        quantity = res(2743) + res(2751);
        break;
    }
    text += " " + quantity + " " + p;
    if (plural && !ends_in_s(p)) text += "s";
  }
  text += ".";
  return to_heap(text);
}

hstring RelGetComment(const RelationshipRecord* rel, int dbms, int fallback) {
  if (!rel) return nullptr;
  // Only a null comment falls back to the definition; an empty comment is still taken.
  const char* source = rel->comment ? rel->comment : fallback ? rel->definition : nullptr;
  if (!source) return nullptr;
  return DBMSTruncateName(dbms, DBMS_NAME_COMMENT, kvostr_dup(source));
}
