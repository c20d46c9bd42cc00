// The physical-property keyword rows of the target modules ({control id, keyword}, ended by
// a row of control id 0 and an empty keyword): the names that a property row index stands
// for, known before a module's whole property definition is installed.
#pragma once

#include "dbms/epp_types.h"
#include "kelvo/dbms.h"

// The DBMS's keyword rows, null for a DBMS without them here.
const EppPropName* target_epp_keyword_rows(DbmsId dbms);
