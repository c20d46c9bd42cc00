// The comment of a relationship's foreign key as a DDL command, for the DBMSs that take
// one (WATCOM 185: COMMENT ON FOREIGN KEY; DB2/CS 192: COMMENT ON CONSTRAINT).
#pragma once

#include "foundation/hstring.h"
#include "model/model_records.h"

// The command text for the child table, or null when the DBMS takes none or the
// relationship has no comment (nor definition). Quotes in the comment are doubled.
hstring RelCommentDDLText(const RelationshipRecord* rel, int dbms, const EntityRecord* table,
                          bool quote);
// Adds that command (type 43) to the generated commands while comments are generated.
void RelAppendCommentDDL(const RelationshipRecord* rel, void* commands, int dbms,
                         const EntityRecord* table);
