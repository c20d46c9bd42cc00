// The clause builders of trigger statements (fire time, events, REFERENCING, scope), the
// rule an event triggers on a relationship, and the trigger sequence number that numbers
// the referential-integrity statements of DB2/CS.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "model/model_records.h"

hstring TrgFireAppend(hstring text, UdsRow trigger, DbmsId dbms);
// The event words in the order DELETE, INSERT, UPDATE with separator between two; with
// update_columns, the update-column list after UPDATE (continuation lines start with indent).
hstring TrgEventsAppend(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                        const char* separator, bool update_columns, const char* indent);
hstring TrgRefsAppend(hstring text, UdsRow trigger, DbmsId dbms);
hstring TrgScopeAppend(hstring text, UdsRow trigger, DbmsId dbms);
// The purpose code of the relationship's rule that the event (1 update, 2 insert, 4 delete)
// triggers on the parent or the child side; 0 for another event.
int32_t RelRuleForEvent(const RelationshipRecord* rel, int32_t event, bool table_is_parent);

// The sequence number of the referential-integrity statement being built; 0 otherwise.
int32_t TrgSequenceGet(void);
void TrgSequenceSet(int32_t value);
