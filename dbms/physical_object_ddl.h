// The statements of the model's physical storage objects in a schema script: each
// object's CREATE statement from its class's built-in template, then the comments of the
// classes that carry a comment property.
#pragma once

#include <cstdint>

#include "kelvo/dbms.h"
#include "schemagen/driver.h"

struct SchemaCommands;
struct SchemaScriptFile;

// Appends the statements of the model's objects of the DBMS to list, flushing after each
// one; a flush that sets *go to 0 stops both passes. DB2's object table is first put in
// class, then id order (storage groups, databases, tablespaces).
void dpo_ddl_write(DbmsId dbms, SchemaCommands* list, SchemaScriptFile* file, int16_t* go,
                   SchemaGenCallback callback, void* context, bool comments);
// The class of the storage objects a property keyword refers to (DB2, INFORMIX, Red Brick
// and DB2/CS: the class of the last property whose keyword it is; others: the keyword is
// the class name); -1 when none.
int32_t epp_dpo_class_by_prop_name(DbmsId dbms, const char* keyword);
