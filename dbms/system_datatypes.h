// The system datatype lists for outside callers: every datatype table of every DBMS and
// version, each entry numbered by its position in the common order, with the SQL Server
// table as the list of those positions.
#pragma once

struct SystemDatatypeSink {
  void* context;
  // One row of the names list: the position (from 1) and the SQL Server name there.
  void (*add_name)(void* context, int id, const char* name);
  // One row of the systems list: the system's number (counted over every system, loaded
  // or not), its name ("ORACLE 7" and the like), the position (from 1) and the name.
  void (*add_system_row)(void* context, int system, const char* system_name, int id,
                         const char* name);
};

// Walks the DBMSs 170 to 193 and their versions; returns the number of systems counted.
int dbms_system_datatypes_enumerate(const SystemDatatypeSink& sink);
