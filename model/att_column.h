// The column view of an attribute: whether it belongs to the logical or the physical
// level, its column name for a DBMS, its null option with the default rule for new and
// re-keyed attributes, and the storage length of the column.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/model.h"
#include "model/model_records.h"

bool ColumnIsPhysicalOnly(const AttributeRecord* att);
// False for a physical-only attribute and a view column; else, with an entity, whether
// the entity is logical.
bool AttributeIsLogical(const AttributeRecord* att, const EntityRecord* entity);
// False for a logical-only attribute and for a table that is not physical; a view column
// that refers to a column is physical exactly when its source is. A chain of view columns
// that returns to a column already met (a damaged file) is not physical.
bool ColumnIsPhysical(const AttributeRecord* att, const EntityRecord* entity);
// AttributeIsLogical; with bit 0x10000 of W140 only owned and role-named attributes.
bool AttIncludeInLogical(const EntityRecord* entity, const AttributeRecord* att);
bool AttIsShownInView(const EntityRecord* entity, const AttributeRecord* att, bool physical);

// Called with the finished column name and the DBMS; returns the name to use (it may
// free and replace the one it gets).
typedef hstring (*ColumnNameCallback)(hstring name, int dbms);

// A new string or null: the set's column name (the attribute's name when it has none); a
// blank name of a view column that shows a column is its source's name. Cut to the
// DBMS's column-name length, with quote (low 16 bits) in the DBMS's identifier quotes (a
// closing quote inside doubled), with pad to 20 padded with blanks, then passed through
// the callback.
hstring AttGetColumnNameEx(const AttributeRecord* att, int dbms, bool pad20, int quote,
                           const EntityRecord* entity, int flags, ColumnNameCallback callback);
// The same name unquoted, unpadded and without callback, read in place: a pointer into the
// model (null when none) and, in length, how many of its bytes the DBMS's length keeps.
const char* AttColumnNameRef(const AttributeRecord* att, int dbms, size_t* length);
// The same with the DBMS's column-name length (ModelDbmsNameLength(dbms, 6)) given, for a
// caller that reads many names under one DBMS and its settings.
const char* AttColumnNameRefWithin(const AttributeRecord* att, int limit, size_t* length);
// Whether the column's name is a template it inherits ("%AttName_CD"), which only
// kvoAttGetFieldName expands: the borrowed reads above give the template's text.
bool AttColumnNameExpands(const AttributeRecord* att);
hstring AttGetColumnName(const AttributeRecord* att, int dbms, bool pad20, int quote,
                         const EntityRecord* entity, ColumnNameCallback callback);
// Appends the column name to text (null stays null); text unchanged without a name.
hstring AttAppendColumnName(const AttributeRecord* att, hstring text, int dbms, bool pad20,
                            int quote, ColumnNameCallback callback, const EntityRecord* entity);
// An owned attribute takes the column name; a copy and the migrated attributes of its
// entity with the same name take it together. 1.
int AttSetColumnNameGroup(AttributeRecord* att, const char* name, EntityRecord* entity);
// A new copy of the column comment (property 25), or null.
hstring AttGetColumnComment(const AttributeRecord* att, const EntityRecord* entity, int dbms,
                            int flags);

int NullOptionMaskForDBMS(int word, int dbms);
int AttGetNullOption(const AttributeRecord* att, int dbms);
// Replaces the general part (the NetWare part for 178) of att's null option with value's
// and stores the result as target's own null option.
void AttSetNullOptionPart(AttributeRecord* att, int dbms, int value, AttributeRecord* target,
                          EntityRecord* entity);
// NOT NULL for a primary-key attribute or a copy through a no-nulls relationship; else the
// model's default null option (W114).
void AttSetDefaultNullOption(AttributeRecord* att, AttributeRecord* target, EntityRecord* entity,
                             bool force);
struct NullOptionOfNew;
// The same for a record that AttCreate has just made (att is the target): no relationship
// migrates into it yet (its path is empty and it names none), so that only its key kind
// decides, and the fresh record's relationship field is not read. With over, followed by
// what it asks (see NullOptionOfNew), each word worked out first and the final one stored
// once.
void AttSetDefaultNullOptionOfNew(AttributeRecord* att, EntityRecord* entity, bool force,
                                  NullOptionOfNew* over = nullptr);

// The null option a new copy is given over its default right after it is made, so that its
// final word is stored once, in the place the default takes in its value list (first), or
// else after the copy's other first values, as a store over no value would put it:
// not_null is stored when its bit 0 is set and the word the copy reads then (folded as for
// a DBMS with identity columns or without) lacks it; after that, last is stored where
// has_last. AttCreateShownAs answers in `given`, `pending` and `word`.
struct NullOptionOfNew {
  int32_t not_null = 0;
  bool identity = false;
  bool has_last = false;
  int32_t last = 0;
  // Set where the default was given (else the caller reads and stores as it would anyway).
  bool given = false;
  // Set where the default left the copy's set without a null option of its own and a word is
  // still to be stored (`word`), by the caller, once the copy has its other first values.
  bool pending = false;
  int32_t word = 0;
};

// The storage length of the column for the current DBMS: unit width times width.
int ColumnGetLength(const AttributeRecord* att, int multiplier);
