// The DBMS groups the statement writers test again and again.
#pragma once

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "kelvo/dbms.h"
#include "schemagen/options.h"

namespace schemagen {

enum : int32_t { kRepositoryCase = 51 };

inline bool is_xbase(DbmsId dbms) {
  return dbms == DBMS_DBASE4 || dbms == DBMS_DBASE3 || dbms == DBMS_FOXPRO || dbms == DBMS_CLIPPER;
}
inline bool is_sqlserver(DbmsId dbms) { return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE; }
}  // namespace schemagen

// The target's version, whether the repository writers take the objects, the current
// diagram's DBMS and whether datatypes go through the repository datatype mapping (its
// repository differs from the one it was read with); during a generation run (see
// SchemaRunDbmsKeep) read once for the run.
int32_t SchemaRunVersion(void);
bool SchemaRunCaseRepository(void);
DbmsId SchemaRunDbms(void);
bool SchemaRunMapsDatatypes(void);

namespace schemagen {

inline bool case_repository() { return SchemaRunCaseRepository(); }
inline int32_t version() { return SchemaRunVersion(); }
// Access writing Access Basic rather than SQL.
inline bool access_basic(DbmsId dbms) {
  return dbms == DBMS_ACCESS && !SchemaGenOptionOn(SGO_SQL_MODE);
}
// Progress writing its own definitions rather than SQL.
inline bool progress_4gl(DbmsId dbms) {
  return dbms == DBMS_PROGRESS && !SchemaGenOptionOn(SGO_SQL_MODE);
}

}  // namespace schemagen
