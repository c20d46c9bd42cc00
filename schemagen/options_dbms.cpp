// What the options mean per DBMS: the key-clause and unique-option tests at the current
// diagram's version, the options dialog template of each DBMS, the dialog's captions, the
// options the dialog cannot offer without a connection, and the request that asks the
// host to run the dialog.
#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "kelvo/win_kernel.h"
#include "reverse/sync.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

enum : int32_t { kRepositoryCase = 51 };
enum : int {
  kCaptionSuffix = 55,  // after the DBMS name in the dialog caption
  kGroupSuffix = 54,    // after the DBMS name and version in the report-group name
};
const char kCaseRepositoryName[] = "Designer/2000";

// A generation run asks these for every table: the run's version and repository kind,
// kept for it, spare a window lookup each time.
int32_t version() { return SchemaRunVersion(); }
bool sql_mode() { return SchemaGenOptionOn(SGO_SQL_MODE); }
bool case_repository() { return SchemaRunCaseRepository(); }

}  // namespace

// The append position is found with strlen, so the buffer must already hold a terminated string;
// the callers below store a zero in its first byte before the first call.
char* SchemaCaptionAppend(char* buffer, const char* text) {
  if (!buffer || !text) return buffer;
  size_t at = std::strlen(buffer);
  const size_t last = KVO_SCHEMA_CAPTION_SIZE - 1;
  for (const char* p = text; *p && at < last; ++p) {
    // A lead byte is copied only with its trail byte. At position 254 the pair would end past 255,
    // so the copy stops there, and a lead byte that stands just before the terminator is dropped
    // too.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p))) {
      if (!p[1] || at + 2 > last) break;
      // This advances past the lead byte, so the line below copies the trail byte without testing
      // it as a lead byte itself.
      buffer[at++] = *p++;
    }
    buffer[at++] = *p;
  }
  buffer[at] = '\0';
  return buffer;
}

// The version is the run's and not taken from the argument, so dbms must be the DBMS that version
// belongs to. The boundaries differ: SQL Server 4 gives 0 and 5 gives 1, while Access 2 follows
// the SQL mode word and so can change its answer between two calls.
int DBMS_Has_Primary_Key_Clause(DbmsId dbms) {
  int32_t v = version();
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_SMARTSTAR:
    case DBMS_ORACLE:
    case DBMS_SQLBASE:
    case DBMS_RDB:
    case DBMS_ADABAS:
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
    case DBMS_REDBRICK:
    case DBMS_INTERBASE:
    case DBMS_DB2CS:
      return 1;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return v > 4;
    case DBMS_AS400:
      return v > 2;
    case DBMS_INGRES:
      return v > 0;
    case DBMS_TERADATA:
      return v >= 2;
    case DBMS_ACCESS:
      return v > 2 || (v == 2 && sql_mode());
    default:
      return 0;
  }
}

int DBMS_Has_Foreign_Key_Clause(DbmsId dbms) { return DBMS_Has_Primary_Key_Clause(dbms); }

// This list is separate from the key-clause one. Access 3 with SQL mode off has key clauses but no
// unique option, and INFORMIX has the first and falls to 0 here.
int DBMS_Has_Unique_Option(DbmsId dbms) {
  int32_t v = version();
  switch (dbms) {
    case DBMS_ORACLE:
      return v > 6;
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
      return v > 4;
    case DBMS_AS400:
      return v > 2;
    case DBMS_PROGRESS:
    case DBMS_REDBRICK:
      return 1;
    case DBMS_WATCOM:
      return v > 3;
    case DBMS_ACCESS:
      return v >= 2 && sql_mode();
    case DBMS_INGRES:
      return v > 0;
    case DBMS_DB2:
      return v > 3;
    case DBMS_TERADATA:
      return v >= 2;
    default:
      return 0;
  }
}

// The repository test comes first and overrides the DBMS. The parameter hides the version function
// above, so the caller's version decides and not the run's.
int32_t dbms_schema_gen_dlg_template(DbmsId dbms, int32_t version) {
  if (case_repository()) return 16670;
  switch (dbms) {
    case DBMS_DB2:
      return 5998;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return 16540;
    case DBMS_ORACLE:
      return 16550;
    case DBMS_DBASE4:
    case DBMS_DBASE3:
    case DBMS_CLIPPER:
      return 5999;
    case DBMS_FOXPRO:
      return version <= 2 ? 5999 : 6000;
    case DBMS_WATCOM:
      return 22170;
    case DBMS_ACCESS:
      return 16440;
    case DBMS_PARADOX:
      return 22080;
    case DBMS_PROGRESS:
      return 21860;
    case DBMS_AS400:
      return 22060;
    case DBMS_TERADATA:
      return version < 2 ? 21990 : 23820;
    case DBMS_REDBRICK:
      return version <= 4 ? 22200 : 23710;
    default:
      return 6000;
  }
}

// The templates 5999 and 6000 are shared between DBMSs; another number counts as an own layout,
// which the dialog's start-up mostly leaves as it finds it.
int dbms_has_custom_schema_gen_dlg(DbmsId dbms, int32_t version) {
  int32_t id = dbms_schema_gen_dlg_template(dbms, version);
  return id != 6000 && id != 5999;
}

// With a connection nothing changes. Without one the option words themselves are cut, not just the
// boxes: script bits 1, 2, 4 and 8 go, so 0x13 becomes 0x10, and view script bits 4 and 8 go. It
// must therefore run before boxes are ticked from these words.
int schemrep_enable_xbase_ctrls(void) {
  if (KelvoGetSQLHandle(dbms_current_window())) return 1;
  SchemaGenSetOption(SGO_SQL_MODE, 0);
  SchemaGenSetOption(SGO_SCRIPTS, SchemaGenOption(SGO_SCRIPTS) & ~0xF);
  SchemaGenSetOption(SGO_VIEW_SCRIPTS, SchemaGenOption(SGO_VIEW_SCRIPTS) & ~0xC);
  return 0;
}

char* KelvoSetSchemaReportCaption(DbmsId dbms, char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = '\0';
  SchemaCaptionAppend(buffer, case_repository() ? kCaseRepositoryName : get_dbms_name(dbms));
  SchemaCaptionAppend(buffer, res_string(kCaptionSuffix));
  return buffer;
}

// The buffer must hold KVO_SCHEMA_CAPTION_SIZE bytes. A long name is clipped by the append and can
// leave no room for the suffix. Under the repository the name carries no version.
char* KelvoSchemRepGroupName(DbmsId dbms, char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = '\0';
  if (case_repository()) {
    SchemaCaptionAppend(buffer, kCaseRepositoryName);
  } else {
    char name[KVO_SCHEMA_CAPTION_SIZE] = "";
    dbms_append_name_and_version(dbms, version(), name, sizeof name);
    SchemaCaptionAppend(buffer, name);
  }
  SchemaCaptionAppend(buffer, res_string(kGroupSuffix));
  return buffer;
}

// DBMS and connection come from the current diagram window, while the window argument only travels
// with the message. The entity list stays null from the zero fill, which means the whole model.
LRESULT InvokeGenOptionsDialog(HWND window) {
  HWND diagram = dbms_current_window();
  GenOptionsRequest request;
  GenOptionsRequestInit(&request);
  request.mode = 1;
  request.first_flag = 1;
  request.second_flag = 1;
  request.connection = KelvoGetSQLHandle(diagram);
  request.dbms = KelvoGetDBMS(diagram);
  return GenOptionsRequestSend(window, &request);
}
