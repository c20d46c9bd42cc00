// The DROP templates of stored procedures in the template library: one per script-template
// base of the DBMS families that take procedures, served in the record form {name NUL;
// code NUL} at the base plus 3. "%ProcedureName" and "%ProcedureType" stand for the name
// and the keyword (PROCEDURE, FUNCTION, MACRO ...) the procedure text declares.
#include <cstring>
#include <vector>

#include "companions/templates/templates.h"

namespace {

struct DropTemplate {
  uint32_t base;
  const char* code;
};

const DropTemplate kDrops[] = {
    {21350, "DROP %ProcedureType %ProcedureName;"},       // ORACLE and the other SQL family
    {21450, "DROP %ProcedureType %ProcedureName\r\ngo"},  // SQL Server, SYBASE
    {21550, "DROP %ProcedureType %ProcedureName;"},       // Ingres
    {21650, "DROP %ProcedureType %ProcedureName;"},       // INFORMIX
    {21950, "DROP %ProcedureType %ProcedureName."},       // Progress
    {22150, "DROP %ProcedureType %ProcedureName;"},       // SQLBase
    {22200, "DROP %ProcedureType %ProcedureName;"},       // TERADATA
    {22210, "DROP %ProcedureType %ProcedureName\r\ngo"},  // WATCOM
    {22220, "DROP %ProcedureType %ProcedureName;"},       // InterBase
};

struct Installer {
  Installer() {
    static const char kName[] = "DROP PROCEDURE";
    for (const DropTemplate& drop : kDrops) {
      std::vector<uint8_t> bytes(kName, kName + sizeof kName);
      bytes.insert(bytes.end(), drop.code, drop.code + std::strlen(drop.code) + 1);
      tmpl_register_resource(drop.base + 3, bytes.data(), bytes.size());
    }
  }
};
const Installer kInstaller;

}  // namespace
