// Questions about an entity's attributes that reports, editors and DDL generation ask:
// the migrated attributes of a name, the attribute of a domain, whether an index's
// columns exist, whether a key attribute must stay one, the attributes a report lists,
// the subject areas that show an entity, and the attribute-side client, index and dialog
// helpers.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsTable;

// True when a migrated attribute of the entity other than except bears the name; with
// out_list every such attribute is collected, otherwise the walk stops at the first.
bool EntFindAttsByName(EntityRecord* entity, const char* name, HandleList* out_list,
                       const AttributeRecord* except);
// The first attribute whose local set has the id as domain id; null when none.
AttributeRecord* EntFindAttByDomainId(EntityRecord* entity, int32_t id);
// 0 when a member column of the index does not name a column of the table (or for a
// missing table or row); otherwise whether the index has members, with *out_all_pk
// telling whether every member is a key attribute.
int TableIndexColumnsExist(EntityRecord* table, UdsRow index_row, UdsTable* members,
                           bool* out_all_pk);
// Whether the attribute may take the key kind: a copy through an identifying or subtype
// relationship may not become non-key.
bool AttMayTakeKeyKind(const AttributeRecord* att, int16_t key_kind);
// The attribute, or a migrated attribute unified with it, is a copy that may not be non-key.
bool AttGetMustBePK(const AttributeRecord* att, const EntityRecord* entity);
// A new one-column handle table of the distinct attributes a report lists (see the flags),
// sorted: 0 by logical position, 1 by physical position, 2 by name.
UdsTable* EntityGetReportAtts(EntityRecord* entity, bool logical, bool owned, bool migrated,
                              bool role_named, int sort);
// A new list of the subject areas whose first stored display holds the entity.
HandleList* EntityGetSubjectAreas(EntityRecord* entity);
// A new list of the entity's index rows that hold the attribute (selector: the rows
// whose flag word lacks bit 1, else those that lack bit 2); empty without index tables.
HandleList* AttGetKeyGroups(AttributeRecord* att, EntityRecord* entity, bool selector);
// The client column-property object of slot 0 to 2, created with its holder when missing.
void* AttGetClientExt(AttributeRecord* att, int slot);
// The control shows the attribute's name (empty for none).
void AttSetDlgItemName(HWND dialog, const AttributeRecord* att, int control);
