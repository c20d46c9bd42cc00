// The statement writers of the target DBMS modules that the generic DDL writers hand
// objects to: the Access Basic writers, the CASE repository writers (repository kind 51)
// and the TERADATA writer that drops the foreign keys referring to a table. Until the
// target modules are present they write nothing.
#pragma once

#include "kelvo/dbms.h"

struct AttributeRecord;
struct EntityRecord;
struct SchemaCommands;

// stand-in: targets
inline void AccessWriteDropTable(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void AccessWriteTableComment(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void AccessWriteColumnComment(SchemaCommands* list, EntityRecord* table,
                                     AttributeRecord* column) {
  (void)list;
  (void)table;
  (void)column;
}
// stand-in: targets
inline void CaseGenDropTable(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void CaseGenTableComment(SchemaCommands* list, EntityRecord* table) {
  (void)list;
  (void)table;
}
// stand-in: targets
inline void CaseGenColumnComment(SchemaCommands* list, EntityRecord* table,
                                 AttributeRecord* attribute) {
  (void)list;
  (void)table;
  (void)attribute;
}
// stand-in: targets
inline void TeradataDropReferencingKeys(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  (void)table;
  (void)dbms;
  (void)list;
}
