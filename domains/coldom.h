// Column and domain property sets. A set (`ColDom`) is a row of a property-set table
// (`ColDoms`, a UDS table of seven pointer-sized cells); it holds only the values set on
// it and inherits every other from its parent, up the domain tree: a column's local
// override, its domain, user domains, the built-in domains String, Number, Datetime and
// Blob, "<default>" and the hidden template set with the model's defaults. A store keeps a
// value locally only when it differs from what the chain yields, unless forced.
//
// Every walk up a parent chain stops at a set it has already seen, so that a cycle read
// from a damaged file ends the walk instead of looping.
#pragma once

#include <cstdint>
#include <string>

#include "domains/coldom_types.h"
#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/domains.h"

// The row layout: one pointer-sized cell per column.
struct ColDom {
  ColDom* parent;      // 0: the set inherited from
  UdsTable* values;    // 1: the value list (owned), null until the first store
  void* owner;         // 2: the attribute, view column or table of a local override
  intptr_t domain_id;  // 3
  intptr_t kind;       // 4
  intptr_t jtr_id;     // 5: the repository object id, kept for the host
  intptr_t scratch;    // 6: parent index while written, sort cell, editors' origin
};
static_assert(sizeof(ColDom) == 7 * sizeof(UdsValue));

// A property-set table is a UDS table with the columns of ColDomsNew.
struct ColDoms : UdsTable {};

// The expansion context of inherited texts: attribute or view column, table, DBMS, the
// set being read, and further objects for the template expander.
struct ColDomExpandCtx {
  intptr_t words[8];
};

enum : int32_t {
  COLDOM_UNSET = 0,
  COLDOM_USER = 1,
  COLDOM_LOCAL = 2,
  COLDOM_DEFAULT = 3,
  COLDOM_TEMPLATE = 4,
  COLDOM_STRING = 5,
  COLDOM_NUMBER = 6,
  COLDOM_DATETIME = 7,
  COLDOM_BLOB = 8,
};

// Kelvo window property of the diagram's table, and of the property-set counter.
enum : int { kPropColDoms = 17, kPropColDomCounter = 45 };

// ---- Tables ----
ColDoms* ColDomsNew(void);
// A new column override (kind 2, no parent) of the table, whose row block keeps room after
// its cells for its first value list: the override and the name and null option that nearly
// every override holds then take one block. Null when out of memory or without a table.
ColDom* ColDomNewOverride(ColDoms* table);
// A seven-column table read from a file, given the columns of ColDomsNew in place (its
// rows are the sets); null, and nothing changed, for a table of another shape.
ColDoms* ColDomsAdopt(UdsTable* t);
void ColDomsDelete(ColDoms* table);
// Deletes the stored table and stores the given one (null leaves none).
void ColDomsSet(HWND window, ColDoms* table);
// The diagram's table when it has one; never creates it.
ColDoms* ColDomsGetIfAny(HWND window);
// The set of a row of the table, and the rows in slot order (holes skipped).
inline ColDom* ColDomOfRow(UdsRow row) { return reinterpret_cast<ColDom*>(row); }
inline UdsRow ColDomRow(ColDom* set) { return reinterpret_cast<UdsRow>(set); }
template <class Fn>
void ColDomsForEach(ColDoms* table, Fn fn) {
  int32_t n = table ? uds_get_nslots(table) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(table, i))
      if (!fn(ColDomOfRow(row))) return;
}
ColDom* ColDomsFindByAttName(ColDoms* table, const char* name);
int ColDomsFindByKind(ColDoms* table, int32_t kind, ColDom** set);
ColDom* ColDomsCreateDefaultDomain(ColDoms* table, HWND window);
ColDom* ColDomsGetTemplate(ColDoms* table);
ColDom* ColDomsFindTemplate(ColDoms* table);
ColDom* ColDomsGetBuiltin(ColDoms* table, int32_t kind);
const char* ColDomKindGetBuiltinName(int32_t kind, int unknown);
int ColDomKindGetIconIndex(int32_t kind);
void ColDomsSetDBMS(ColDoms* table, DbmsId dbms);
void ColDomsSetBuiltinDatatypes(ColDoms* table, DbmsId dbms, int32_t version);
void coldom_add_view_col_parent(ColDoms* table, ColDom* set);
void ColDomTemplateSetDefaults(ColDom* set);
// Sorts the table: logical or physical names, alphabetical or hierarchical (parents before
// children, siblings by name), local overrides first. Without force nothing happens when
// the table is in that order already (its user word keeps the last order applied).
KVO_API void ColDomsSort(ColDoms* table, int logical, int alphabetical, int force);
// Marks the table as in no order, after a set was added: the next sort of the editors
// sorts it again, while adding sets one by one costs no sort each.
void ColDomsSortLater(ColDoms* table);

// ---- Repair ----
// A new local override of table with from's parent and a copy of its own values, owned by
// owner: the set of a second column that a file named with the first's. Null when out of
// memory.
ColDom* ColDomCopyForOwner(ColDoms* table, const ColDom* from, void* owner);
// Mends the window's sets after a load: every column of a table gets a set of its own (a
// local set two columns name is copied for the second, so that deleting either leaves the
// other's), a table's own set that none of its columns uses is removed (views keep theirs),
// and a domain without parent or under the template set goes under "<default>". 1 when
// nothing had to be mended.
int ColDomsRepair(HWND window);

// ---- Value lists ----
UdsTable* ColDomValuesNew(void);
// A two-column list read from a file, given the columns of ColDomValuesNew in place; false,
// and nothing changed, when it holds a hole or an id twice (which a list never holds).
bool ColDomValuesAdopt(UdsTable* list);
UdsRow ColDomValuesFindRow(UdsTable* list, int32_t id, intptr_t* value);
// owner: the set whose list it is (set->values), which tells an attribute name replaced to
// the attribute that owns the set instead of sharing the change (null: a list alone).
void ColDomValuesPut(UdsTable* list, int32_t id, intptr_t value, const ColDom* owner = nullptr);
// ColDomValuesPut with the list's row of id found already: row is coldom_index::find(list, id)
// (null: the list holds none), so that a caller that has looked at the row stores without
// looking again.
void ColDomValuesPutFound(UdsTable* list, UdsRow row, int32_t id, intptr_t value,
                          const ColDom* owner = nullptr);
// A new list holding the one row {id, value} (null, and the value freed, when out of memory).
UdsTable* ColDomValuesNewWith(int32_t id, intptr_t value);
// The same list made in `room` (see ColDomNewOverride) instead of a block of its own.
UdsTable* ColDomValuesNewWithIn(void* room, size_t bytes, int32_t id, intptr_t value);
// The bytes of room for a first list that ColDomValuesNewWithIn fills.
size_t ColDomValuesRoomSize(void);
// owner as for ColDomValuesPut.
int ColDomValuesRemove(UdsTable* list, int32_t id, const ColDom* owner = nullptr);
UdsTable* ColDomValuesCopy(UdsTable* list);
// Frees a list with its values (uds_delete gives the same result, in more steps).
void ColDomValuesFree(UdsTable* list);
// Renews the list's id summary after its slots were changed by other than the operations
// here (a list handed over whole).
void ColDomValuesIndex(UdsTable* list);
// Debug consistency check of one list: its id summary against its slots, no id twice;
// the problems found, one a line, or an empty string.
std::string ColDomValuesCheck(UdsTable* list);
intptr_t ColDomValuesRowValueCopy(UdsRow row, const ColDomExpandCtx* context);
int ColDomValuesFindValueCopy(UdsTable* list, int32_t id, intptr_t* value,
                              const ColDomExpandCtx* context);
// Frees a value of the id as its row would (strings, owned lists).
void ColDomValueFree(int32_t id, intptr_t value);

// ---- Heirs of local overrides ----
// Whether some local override may be the parent of a set. A column's override is the
// usual set removed, and it is nobody's parent: while this stays false its removal need not
// look through its table for sets inheriting from it. Every writer of a parent link to an
// existing set calls ColDomParentLinked with the new parent, and every writer turning an
// existing set into a local override calls ColDomLocalHeirsPossible, so that the answer
// turns true before any local override gains an heir; it stays true until the library's
// state is reset. ColDomLinkParent writes a link and notes it in one.
bool ColDomLocalsMayHaveHeirs(void);
void ColDomLocalHeirsPossible(void);
inline void ColDomParentLinked(const ColDom* parent) {
  if (parent && parent->kind == COLDOM_LOCAL) ColDomLocalHeirsPossible();
}
inline void ColDomLinkParent(ColDom* set, ColDom* parent) {
  set->parent = parent;
  ColDomParentLinked(parent);
}

// ---- Lookup and store ----
// A generation run opens the lookup memo for its length (runs may nest): inherited reads
// from shared sets are answered once per run and property id, until anything changes.
void ColDomLookupCacheBegin(void);
void ColDomLookupCacheEnd(void);
// Tells the memo that a parent link, a kind or a table of sets changed outside the
// domains' own stores (their stores tell it themselves).
void ColDomLookupCacheDrop(void);
// Debug consistency checks: every value list of a table of sets (ColDomValuesCheck), and
// every answer the open run's memo keeps against a fresh walk of its chain; the problems
// found, one a line, or an empty string.
std::string ColDomsCheck(ColDoms* table);
std::string ColDomLookupCacheCheck(void);
UdsRow ColDomFindLocalValue(ColDom* set, int32_t id, intptr_t* value);
// Asks the memory system for the sets, their value lists and the first rows of each at
// once, before a writer reads them one after another (a hint only: nothing changes).
void ColDomsPrefetch(ColDom* const* sets, int count);
// Step `step` (from 0) of asking for what deleting the table reads, one level of it a step
// for each set: a deletion that calls it once per record it frees finds the table's sets,
// value lists and rows at hand when it comes to the table. A hint only: nothing changes,
// and each step reads the table afresh. False once every set has had all its levels.
bool ColDomsFetchAhead(const ColDoms* table, int step);
int ColDomLookupInherited(ColDom* set, int32_t id, intptr_t* value, ColDom** holder, ColDom** udd,
                          int32_t alternative);
int ColDomLookupValueCopy(ColDom* set, int32_t id, intptr_t* value, const ColDomExpandCtx* context);
ColDom* ColDomFindHolder(ColDom* set, int32_t id, intptr_t* value);
void ColDomPutValue(ColDom* set, int32_t id, intptr_t value);
// Stores a copy of name (not empty) as the set's own attribute name, as ColDomPutValue stores
// it, unless the set holds an equal name of its own already: that one then stays, and with it
// what was read of it. False when the set kept its own; else *stored is the copy stored
// (null when out of memory, as the store of a failed copy gives). One look at the set's list
// serves both.
bool ColDomPutNameUnlessHeld(ColDom* set, const char* name, hstring* stored);
void ColDomReplaceValueObject(ColDom* set, UdsTable* list);
void ColDomCopyDomainBasics(ColDom* to, ColDom* from);
void ColDomCopyValue(ColDom* from, ColDom* to, int32_t id, const ColDomExpandCtx* context,
                     int local_only, int no_inherit);
void ColDomSetHandleValue(ColDom* set, int32_t id, intptr_t handle, int force);
void ColDomSetHandle(ColDom* set, int32_t id, intptr_t handle, int force);
int ColDomIsGenAsUdd(const ColDom* set);
int ColDomIsTemplate(const ColDom* set);
ColDom* ColDomGetBuiltinAncestor(ColDom* set);
void ColDomExpandCtxInit(ColDomExpandCtx* context, intptr_t attribute, intptr_t table, DbmsId dbms,
                         ColDom* set);
hstring ColDomExpandText(const ColDomExpandCtx* context, const char* text);

// ---- Typed accessors ----
// The text ColDomGetStringValue answers without an expansion context, borrowed from its set
// where it can be; *owned is the copy to free when the read had to make one (else null).
const char* ColDomPlainTextRef(ColDom* set, int32_t id, hstring* owned);
hstring ColDomGetDatatype(ColDom* set, const ColDomExpandCtx* context, ColDom** holder,
                          ColDom** udd);
void ColDomSetDatatype(ColDom* set, hstring text, const ColDomExpandCtx* context);
int16_t ColDomGetNullOption(ColDom* set, ColDom** holder, ColDom** udd, DbmsId dbms);
int16_t ColDomGetNullOptionForDBMS(ColDom* set, DbmsId dbms);
int ColDomShowsNullOption(ColDom* set, DbmsId dbms, int compare_udd);
int ColDomCheckDatatypeProperty(ColDom* set, int32_t id, DbmsId dbms);
int32_t ColDomGetOrder(ColDom* set, intptr_t unused, ColDom** holder);
void ColDomSetOrder(ColDom* set, int32_t value, intptr_t unused, int force);
// Decimals, allocate and server case read 0 unless the datatype takes them for the
// current DBMS.
int32_t ColDomGetDecimals(ColDom* set, intptr_t unused, ColDom** holder);
int32_t ColDomGetExtent(ColDom* set, intptr_t unused, ColDom** holder);
int32_t ColDomGetAllocate(ColDom* set, intptr_t unused, ColDom** holder);
int16_t ColDomGetServerCase(ColDom* set, ColDom** holder);
void ColDomSetServerCase(ColDom* set, int32_t value, int force);
// New strings (null when none).
hstring ColDomGetCompress(ColDom* set, const ColDomExpandCtx* context, ColDom** holder);
void ColDomSetCompress(ColDom* set, hstring text, const ColDomExpandCtx* context);
hstring ColDomGetIdentitySeed(ColDom* set);
hstring ColDomGetColumnIn(ColDom* set);
int ColDomChartypeIsCcsid(ColDom* set);
int ColDomGetAllowZero(ColDom* set, ColDom** holder);
// The input mask when the datatype takes one; otherwise the set's own mask is removed.
hstring ColDomGetInputMask(ColDom* set, const ColDomExpandCtx* context);
intptr_t ColDomGetClientValidation(ColDom* set, ColDom** holder, uint16_t* found);
// The server/client pairs: validation rule (3/1011), default value (4/1013) and display
// format (7/1007). A getter reads the server id when server is set, else the client id,
// and answers null when the object lacks that side; a setter stores under the one id and,
// forced with both, under the other too when the object has the other side.
intptr_t ColDomGetValidation(ColDom* set, ColDom** holder, uint16_t* found, int server,
                             ColDom** udd);
intptr_t ColDomGetDefaultValue(ColDom* set, ColDom** holder, uint16_t* found, int server,
                               ColDom** udd);
intptr_t ColDomGetDisplayFormat(ColDom* set, ColDom** holder, uint16_t* found, int server);
void ColDomSetValidation(ColDom* set, intptr_t object, int server, int both, int force);
void ColDomSetDefaultValue(ColDom* set, intptr_t object, int server, int both, int force);
void ColDomSetDisplayFormat(ColDom* set, intptr_t object, int server, int both, int force);
int DatatypeAcceptsColDomType(const char* datatype, int32_t id, DbmsId dbms);

// ---- Texts ----
hstring ColDomDatatypeText(ColDom* set, const ColDomExpandCtx* context);
hstring ColDomAppendChartype(ColDom* set, hstring text, DbmsId dbms, int udd_flag);
