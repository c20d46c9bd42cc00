// Relationship accessors: phrases and names, the constraint name DDL uses, the texts that
// describe a relationship (cardinality, kind, null option, the two business-rule
// sentences), the level tests, the parent as the model sees it (the supertype for a link
// below a subtype symbol), the category symbol's links, the sequence among the child's
// relationships, the dialog value maps and the associative table of a many-to-many
// relationship.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "model/model_records.h"

// The parent; for a subtype link whose parent is a subtype symbol, the supertype. A null
// relationship shows message 159 and gives null.
EntityRecord* RelGetParent(const RelationshipRecord* rel);
// For a subtype symbol the parent of the first relationship in its child list (null when
// it has none); any other entity itself.
EntityRecord* CategoryGetGenericParent(EntityRecord* entity);
// For a subtype symbol the id of the relationship in which it is the child; -1 otherwise.
int CategoryGetParentRelId(const EntityRecord* entity);
// True when parent and child are the same record.
bool RelIsRecursive(const RelationshipRecord* rel);

// Phrases and names.
void RelSetPhysNameRaw(RelationshipRecord* rel, const char* text);
// Puts text into constraint-name form in place (trailing and leading blanks and carriage
// returns go, illegal characters become "_", cut to the relationship-name length, the
// table-name length for a view relationship); returns where the result starts.
char* RelNormalizeConstraintName(const RelationshipRecord* rel, char* text, int dbms);
// True for a subtype link from a supertype to its symbol.
bool RelIsSupertypeLink(const RelationshipRecord* rel);
// "an" or "a" for the name ("An", "A" with capital).
const char* RelArticle(const char* name, bool capital);

// Level tests and small accessors.
bool RelIsHiddenAtLevel(const RelationshipRecord* rel, bool physical);
bool RelFKIsNullable(const RelationshipRecord* rel);
// Whether DDL generation writes a foreign-key constraint for the relationship: a physical
// relationship between generated physical tables that carries the parent's whole key.
bool RelGeneratesFKConstraint(const RelationshipRecord* rel);
// The child's / parent's display membership (0 for a link from a supertype to its symbol).
int32_t RelChildInDisplay(const RelationshipRecord* rel);
int32_t RelParentInDisplay(const RelationshipRecord* rel);
// Counts relationships from first along the list: identifying, non-identifying and
// many-to-many; with all every kind; with subtype child links also links from a symbol.
int RelListCountFiltered(const RelationshipRecord* first, bool with_subtype_child_links, bool all);
// A new list of the child's distinct attributes that migrated through the relationship
// and belong to the level (free with EntityRelListFree); and their number.
HandleList* RelGetMigratedAtts(const RelationshipRecord* rel, bool physical);
int RelCountMigratedAtts(const RelationshipRecord* rel, bool physical);
// Rebuilds a many-to-many relationship over an associative table from the first two
// relationships of its child list; returns it, null when none was made.
RelationshipRecord* RelMToMFromAssocTable(EntityRecord* assoc);

// Dialog value maps.
int RelValueToControl(int value);
int RelControlToValue(HWND dialog, int control);
int RelCodeTableCount(void);

// Lists and dialog boxes.
// A new array (mem_free) of the current diagram's relationships chosen as
// RelListCountFiltered chooses, sorted by phrase, parent name and child name, each
// case-insensitive after leading white space; null and count 0 when none.
RelationshipRecord** RelListCreateSorted(int32_t* out_count, bool with_subtype_child_links,
                                         bool all);
// Sets the control to the kind text, or to text 2759 when the kind has none.
void RelShowTypeText(const RelationshipRecord* rel, HWND dialog, int control);
// Fills the combo box with "1" to the child's relationship count; selects the sequence.
void RelFillSequenceCombo(const RelationshipRecord* rel, HWND dialog, int control);
// Adds the long name with the relationship as item data; -2 (after a beep and a message)
// when the box is out of space, else the new item's index.
int RelAddToCombo(RelationshipRecord* rel, HWND window, HWND box, int is_combo_box, int physical);
// Empties the box and adds the relationships of the level; selects selected when added.
int RelListFillDlgWindow(HWND dialog, int control, RelationshipRecord* selected, int is_combo_box,
                         int physical, int with_supertype_links, int supertype_links_only);
// The control's text in constraint-name form becomes the physical name when it differs
// from the current one, and is written back.
void RelSetDlgPhysName(RelationshipRecord* rel, HWND dialog, int control);
// Reads up to 255 characters (" /" appended with append_slash) and stores them with
// RelSetName, in constraint-name form when they become the physical name.
void RelDlgSetName(RelationshipRecord* rel, HWND dialog, int control, int as_verb_phrase,
                   int parent_to_child, int append_slash);
// While there is no physical name, shows the phrase control's text in constraint-name
// form in the name control.
void RelPreviewConstraintName(const RelationshipRecord* rel, HWND dialog, int phrase_control,
                              int name_control);
// DDL fragments: the constraint name (after a line break, two indentation units and text
// 912 with on_new_line), and the name a foreign key is made from.
hstring RelAppendConstraintName(const RelationshipRecord* rel, hstring text, int dbms, int quote,
                                int on_new_line);
hstring RelAppendFromName(const RelationshipRecord* rel, hstring text, int dbms, int quote);
// True for identifying, subtype and view relationships, and for a non-identifying one with
// a not-null column migrated through it.
bool RelFKHasNotNullColumn(const RelationshipRecord* rel);
