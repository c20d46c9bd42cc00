// Progress outside SQL mode: the data-definition file of a model, one table at a time,
// as typed commands (the table header, the field blocks and the index blocks).
#pragma once

#include "foundation/hstring.h"
#include "model/model_records.h"

struct SchemaCommands;
struct SchemaGenFlags;

// The commands of one table: DROP TABLE with that option, the table header and its field
// blocks with CREATE TABLE, and the index blocks of the kinds the flags and options ask for.
void Prog4GLTable(EntityRecord* table, SchemaCommands* commands, const SchemaGenFlags* flags);
// The Progress datatype of a column's datatype text, mapped by its beginning: CHAR, INT
// for SMALLINT, DEC for the floating and decimal types, else the text as it is (upper
// case). A new string.
hstring Prog4GLMapDatatype(const char* datatype);
