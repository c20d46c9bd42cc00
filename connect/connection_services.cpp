// The small services of the connection layer: the message pump long database operations
// call to keep the interface alive, owner qualification of names and of the PowerBuilder
// catalogue tables, the lookup of a table by its object id, the lists of what uses a rule
// or a default, hooks kept for their callers, and the check of the companion versions.
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/companion_libraries.h"
#include "companions/resources/resources.h"
#include "connect/odbc/odbc_driver.h"
#include "connect/pending_drivers.h"
#include "connect/server.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "kelvo/connect_services.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// This value is compared with serverGetReposKind, not with the connection kind from
// serverGetConnectKind; the two numberings are separate.
enum : int32_t { kRepositoryCase = 51 };
enum : int {
  kMsgCompanionVersion = 27,
  kQueryTableByIdSybase = 400,
  kQueryTableByIdOdbc12 = 506,
  kQueryTableByIdInformix = 803
};

// The companion library of each checked index: its version and its file name.
struct SiblingLibrary {
  int index;
  // Called only when the row's index is checked, so building the table runs no companion code.
  uint16_t (*version)(void);
  const char* file;
};
// The indexes are not continuous: 1 to 4 have no row, and serverCheckSiblingVersion lets an index
// without a row pass.
const SiblingLibrary kSiblings[] = {
    {0, &ResLibVersion, "kelvo_resources.so"}, {5, &TextTableLibVersion, "kelvo_texttables.so"},
    {6, &EditorLibVersion, "kelvo_editor.so"}, {7, &TmplLibVersion, "kelvo_templates.so"},
    {8, &SqlLibVersion, "kelvo_sqlwords.so"},
};

// Two null names count as equal and a null never equals a text, so an absent owner matches only an
// absent user.
bool same_nocase(const char* a, const char* b) {
  if (!a || !b) return !a && !b;
  return strcasecmp(a, b) == 0;
}

// A null connection stands for the one kept in property 29 of the current window. Kinds other than
// DB-Library and CT-Library get a null list.
UdsTable* sybase_list(ServerRecord* connection) {
  if (!connection)
    connection = reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(kvo_current_window(), 29));
  int kind = serverGetConnectKind(connection);
  if (kind != kKindDbLib && kind != kKindCtLib) return nullptr;
  return SybaseUsersOfRuleOrDefault(connection);
}

}  // namespace

// Empties the message queue without waiting and returns once nothing is pending. Window procedures
// run inside this call, so a command handler can be entered while the database operation that
// called it is still under way.
int KelvoYieldProc(void) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 1;
}

// The repository kind is tested before the connection kind, so a connection under kind 51 has
// owners whatever driver it uses. Kinds not listed ask the ODBC driver for its longest owner name,
// where 0 means that owners are not supported.
int serverSupportsOwners(ServerRecord* c) {
  if (!c) return 0;
  if (serverGetReposKind(c) == kRepositoryCase) return 1;
  switch (serverGetConnectKind(c)) {
    case kKindDbLib:
    case kKindCtLib:
    case kKindOracle:
    case kKindSqlBase:
    case kKindInformix:
    case kKindInformixOdbc:
      return 1;
    default:
      return OdbcOwnerNameLength(c) > 0 ? 1 : 0;
  }
}

// Null means that the bare name will do, not that something failed. With user "dbo", the name
// "emp" gives null for owner "DBO", "sales.emp" for owner "sales" and a plain copy "emp" for a
// null owner.
hstring sqlQualifyUnlessUser(const char* name, const char* owner, const char* user) {
  if (!name || same_nocase(owner, user)) return nullptr;
  if (!owner) return kvostr_dup(name);
  hstring h = kvostr_dup(owner);
  h = kvostr_append(h, ".");
  return kvostr_append(h, name);
}

// Callers must go on with the returned handle, because appending may replace the one passed in.
// With default owner "dbo", "select * from " becomes "select * from dbo."; without an owner the
// text comes back unchanged.
hstring serverAppendOwnerPrefix(ServerRecord* c, hstring text) {
  DbmsId dbms = dbms_from_server_type(serverGetConnectKind(c));
  const char* owner = KelvoGetDefaultOwner(kvo_current_window(), 1, dbms);
  if (!owner || !*owner) return text;
  text = kvostr_append(text, owner);
  return kvostr_append(text, ".");
}

hstring serverReadTableById(ServerRecord* c, int32_t id, hstring* second) {
  // Cleared before the first return, so the caller can test it even when no query was run.
  if (second) *second = nullptr;
  if (!c) return nullptr;
  // The catalogue queries are the target modules' resource texts; without one the table
  // cannot be looked up on that kind.
  if (serverGetReposKind(c) == kRepositoryCase) return CaseReadTableById(c, id, second);
  std::string query;
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(id));
  switch (serverGetConnectKind(c)) {
    case kKindDbLib:
    case kKindCtLib: {
      // This resource text is itself a printf format with a place for the id, whereas the other
      // two kinds append the number to a fixed beginning.
      const char* format = res_string(kQueryTableByIdSybase);
      if (!format) return nullptr;
      char text[1024];
      std::snprintf(text, sizeof text, format, static_cast<int>(id));
      query = text;
      break;
    }
    case 12: {
      const char* base = res_string(kQueryTableByIdOdbc12);
      if (!base) return nullptr;
      // The resource text ends inside an open parenthesis, which is closed after the number: id 42
      // adds "42)".
      query = std::string(base) + number + ")";
      break;
    }
    case kKindInformix:
    case kKindInformixOdbc: {
      const char* base = res_string(kQueryTableByIdInformix);
      if (!base) return nullptr;
      query = std::string(base) + " WHERE tabid=" + number;
      break;
    }
    default:
      return nullptr;
  }
  DbmsId dbms = static_cast<DbmsId>(serverGetDBMS(c));
  return serverSelectRow(c, kvostr_dup(query.c_str()), 1, dbms_type_length(dbms, 5), second, 2,
                         dbms_type_length(dbms, 0), 0, 0, nullptr, 0);
}

UdsTable* serverGetColumnsThatUseRule(ServerRecord* c, const char*, const char*) {
  return sybase_list(c);
}
UdsTable* serverGetUddsThatUseRule(ServerRecord* c, const char*, const char*) {
  return sybase_list(c);
}
UdsTable* serverGetColumnsThatUseDefault(ServerRecord* c, const char*, const char*) {
  return sybase_list(c);
}
UdsTable* serverGetUddsThatUseDefault(ServerRecord* c, const char*, const char*) {
  return sybase_list(c);
}

int serverCanAlterDatabase(ServerRecord*) { return 1; }
void serverKindNoOp(ServerRecord*, int) {}
int serverKindZero(ServerRecord*, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

int serverCheckSiblingVersion(int index) {
  const SiblingLibrary* library = nullptr;
  for (const SiblingLibrary& s : kSiblings)
    if (s.index == index) library = &s;
  // An index that the table does not know has nothing to compare and passes.
  if (!library) return 1;
  uint16_t version = library->version();
  if (version == 241 || version == 224 || version == 226) return 1;
  const char* format = res_string(kMsgCompanionVersion);
  char text[512];
  // A resource text must take the same five arguments in this order: string, int, string, int,
  // string. For index 6 with version 200 they are the application name, 241, kelvo_editor.so, 200
  // and kelvo_editor.so again.
  std::snprintf(text, sizeof text, format ? format : "%s %d %s %d %s", kKelvoAppName, 241,
                library->file, static_cast<int>(version), library->file);
  // A version outside the accepted three is left to the user: Yes returns 1 and lets the caller go
  // on, any other answer returns 0.
  return KelvoMessageBox(nullptr, text, kKelvoAppName, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) ==
                 IDYES
             ? 1
             : 0;
}
