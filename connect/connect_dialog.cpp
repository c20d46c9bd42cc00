// The connect dialog and the model's own connection: the one modal dialog through which a
// user reaches a database (server, database or data source, login, password), the
// remembered defaults of the last connect, the PowerBuilder profile defaults, the three
// user-defined properties in which a model keeps its last connection, the set-up of a
// diagram's connection and its disconnection. The password is never remembered.
#include <cctype>
#include <cstring>
#include <string>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "connect/connection.h"
#include "connect/server.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/udp_keys.h"
#include "kelvo/connect_services.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/persist.h"
#include "kelvo/reset.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "render/draw.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/templates.h"

namespace {

enum : int {
  kMsgNoDatabase = 210,
  kMsgNoServer = 211,
  kMsgNoLogin = 212,
  kTitleSuffix = 2884,
  kOracleDatabaseLabel = 2885,
  kProfileSection = 4097,
  kProfileOracleDatabase = 4098,
  kProfileDatabase = 4099,
  kProfileSqlBaseLogin = 4100,
  kProfileSqlBasePassword = 4101,
  kProfileLogin = 4102,
  kProfilePassword = 4103,
};
enum : int { kPropModelConnection = 29, kPropRepository = 31, kPropPrefs = 116 };
enum : int32_t { kRepositoryCase = 51 };
enum : uint32_t { kDiagramUdpClass = 5, kUdpText = 2 };
const char kCaption[] = "Kelvo";

hstring g_login = nullptr;
hstring g_database = nullptr;
hstring g_server = nullptr;

// The dialog's parameter block and the record being connected (one dialog at a time).
struct ConnectBlock {
  ServerRecord** holder;
  const char* database;
  const char* login;
  const char* server;
  bool database_from_model;  // read from the model's last connection
};
ConnectBlock* g_block = nullptr;
ServerRecord* g_record = nullptr;
// The database the dialog was filled with when it came from a model file or from the
// remembered defaults: connecting to exactly that text takes it as a data source name
// only, never as a connection string that could make the driver manager load a library.
std::string g_dsn_only_database;
// Set by ServerSetupConnection while the defaults it passes on come from the model.
bool g_next_from_model = false;

void reset_state() {
  mem_free(g_login);
  mem_free(g_database);
  mem_free(g_server);
  g_login = g_database = g_server = nullptr;
  g_next_from_model = false;
  g_block = nullptr;
  g_record = nullptr;
  g_dsn_only_database.clear();
}
const KvoResetRegistrar kReset(&reset_state);

bool is_xbase(int32_t dbms) {
  return dbms == DBMS_DBASE4 || dbms == DBMS_DBASE3 || dbms == DBMS_FOXPRO || dbms == DBMS_CLIPPER;
}
bool is_sqlserver(int32_t dbms) { return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE; }

int kind_of_dbms(int32_t dbms) {
  return is_xbase(dbms) ? kKindGenericOdbc : dbms_server_type(static_cast<DbmsId>(dbms));
}

// The DBMSs whose dialog has no login row, or whose connection needs none.
bool needs_login(int32_t dbms) {
  if (is_xbase(dbms)) return false;
  switch (dbms) {
    case DBMS_ACCESS:
    case DBMS_PARADOX:
    case DBMS_INTERBASE:
    case DBMS_PROGRESS:
      return false;
    default:
      return true;
  }
}

bool upper_cases_login(int32_t dbms) {
  switch (dbms) {
    case DBMS_ORACLE:
    case DBMS_TERADATA:
    case DBMS_SQLBASE:
    case DBMS_DB2:
    case DBMS_DB2CS:
    case DBMS_REDBRICK:
      return true;
    default:
      return false;
  }
}

int template_of(int32_t dbms) {
  if (is_xbase(dbms)) return KVO_CONNECT_DIALOG_XBASE;
  return dbms == DBMS_ACCESS ? KVO_CONNECT_DIALOG_ACCESS : KVO_CONNECT_DIALOG;
}

void remove_control(HWND dialog, int id) {
  if (HWND control = GetDlgItem(dialog, id)) DestroyWindow(control);
}

// The field's text with blanks at the end cut; null when empty. Wiped when it is secret.
hstring read_field(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return nullptr;
  char buffer[512];
  GetWindowText(control, buffer, sizeof buffer);
  hstring text = nullptr;
  kvostr_trim_right_blanks(buffer);
  if (buffer[0]) text = kvostr_dup(buffer);
  explicit_bzero(buffer, sizeof buffer);
  return text;
}

void put_database(HWND dialog, const char* value) {
  if (HWND combo = GetDlgItem(dialog, KVO_CONNECT_DATA_SOURCE)) {
    LRESULT at = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(value));
    if (at < 0) at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value));
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  } else {
    SetDlgItemText(dialog, KVO_CONNECT_DATABASE, value);
  }
}

const char* first_of(const char* a, const char* b) { return a ? a : b; }

// The PowerBuilder profile's defaults: true when the login field got a value.
bool fill_from_profile(HWND dialog, int32_t dbms) {
  const char* section = res_string(kProfileSection);
  if (!section) return false;
  auto key = [](int id) { return res_string(id) ? res_string(id) : ""; };
  const char* file = "pb.ini";
  char value[151];
  const char* database_key = key(dbms == DBMS_ORACLE ? kProfileOracleDatabase : kProfileDatabase);
  if (!GetPrivateProfileString(section, database_key, "", value, sizeof value, file)) {
    file = "\\pb3\\pb.ini";
    GetPrivateProfileString(section, database_key, "", value, sizeof value, file);
  }
  if (value[0]) {
    put_database(dialog, value);
    g_dsn_only_database = value;
  }
  bool login = false;
  bool sqlbase = dbms == DBMS_SQLBASE;
  if (GetDlgItem(dialog, KVO_CONNECT_LOGIN) &&
      GetPrivateProfileString(section, key(sqlbase ? kProfileSqlBaseLogin : kProfileLogin), "",
                              value, sizeof value, file)) {
    SetDlgItemText(dialog, KVO_CONNECT_LOGIN, value);
    login = true;
  }
  if (GetDlgItem(dialog, KVO_CONNECT_PASSWORD) &&
      GetPrivateProfileString(section, key(sqlbase ? kProfileSqlBasePassword : kProfilePassword),
                              "", value, sizeof value, file))
    SetDlgItemText(dialog, KVO_CONNECT_PASSWORD, value);
  if (is_sqlserver(dbms) &&
      GetPrivateProfileString(section, key(kProfileOracleDatabase), "", value, sizeof value, file))
    SetDlgItemText(dialog, KVO_CONNECT_SERVER, value);
  explicit_bzero(value, sizeof value);
  return login;
}

void set_title(HWND dialog, int32_t dbms, int kind) {
  const char* name = get_dbms_name(static_cast<DbmsId>(dbms));
  std::string title = name ? name : "";
  switch (kind) {
    case 12:
    case 14:
    case 15:
    case 18:
    case 19:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
      title += "/ODBC";
      break;
    case 26:
      title += " ODBC";
      break;
    default:
      break;
  }
  if (const char* suffix = res_string(kTitleSuffix)) title += suffix;
  SetWindowText(dialog, title.c_str());
}

// The first word of the DBMS's display name, upper-cased.
std::string first_word_upper(int32_t dbms) {
  std::string word;
  for (const char* p = get_dbms_name(static_cast<DbmsId>(dbms)); p && *p && *p != ' '; ++p)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return word;
}

void list_data_sources(HWND dialog, ServerRecord* record) {
  char** names = nullptr;
  int count = 0;
  HWND combo = GetDlgItem(dialog, KVO_CONNECT_DATA_SOURCE);
  if (combo && serverListDataSources(record, &names, &count) == SERVER_OK && count > 0) {
    std::string word = first_word_upper(serverGetDBMS(record));
    int preselect = -1;
    for (int i = 0; i < count; ++i) {
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
      std::string upper = names[i];
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (preselect < 0 && !word.empty() && upper.find(word) != std::string::npos) preselect = i;
    }
    serverFreeDataSources(names, count);
    if (!serverIsConnected(record))
      SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(preselect < 0 ? 0 : preselect), 0);
    remove_control(dialog, KVO_CONNECT_DATABASE);
  } else {
    serverFreeDataSources(names, count);
    remove_control(dialog, KVO_CONNECT_DATA_SOURCE);
  }
}

void on_init(HWND dialog, ConnectBlock* block) {
  g_block = block;
  g_record = block && block->holder ? *block->holder : nullptr;
  g_dsn_only_database.clear();
  if (!g_record) {
    EndDialog(dialog, 2);
    return;
  }
  serverSetMsgWindow(dialog);
  int32_t dbms = serverGetDBMS(g_record);
  bool rows = !is_xbase(dbms);
  set_title(dialog, dbms, serverGetConnectKind(g_record));
  if (!is_sqlserver(dbms) && !GetDlgItem(dialog, KVO_CONNECT_BROWSE)) {
    remove_control(dialog, KVO_CONNECT_SERVER_LABEL);
    remove_control(dialog, KVO_CONNECT_SERVER);
    KelvoDlgCenter(dialog);
  }
  if (!rows) {
    for (int id : {KVO_CONNECT_LOGIN_LABEL, KVO_CONNECT_LOGIN, KVO_CONNECT_PASSWORD_LABEL,
                   KVO_CONNECT_PASSWORD})
      remove_control(dialog, id);
  }
  if (dbms == DBMS_ORACLE)
    SetDlgItemText(dialog, KVO_CONNECT_DATABASE_LABEL, res_string(kOracleDatabaseLabel));
  list_data_sources(dialog, g_record);
  bool login_filled = false;
  if (serverIsConnected(g_record)) {
    if (const char* db = serverGetDatabase(g_record)) put_database(dialog, db);
    SetDlgItemText(dialog, KVO_CONNECT_LOGIN, serverGetLogin(g_record));
    SetDlgItemText(dialog, KVO_CONNECT_PASSWORD, serverGetPassword(g_record));
    if (is_sqlserver(dbms)) SetDlgItemText(dialog, KVO_CONNECT_SERVER, serverGetServer(g_record));
    EnableWindow(GetDlgItem(dialog, KVO_CONNECT_CONNECT), FALSE);
    login_filled = true;
  } else {
    EnableWindow(GetDlgItem(dialog, KVO_CONNECT_DISCONNECT), FALSE);
    if (!g_login && !g_database && !g_server && !block->login && !block->database) {
      if (KelvoGetClient(kvo_current_window()) == 1) login_filled = fill_from_profile(dialog, dbms);
    } else {
      SetDlgItemText(dialog, KVO_CONNECT_LOGIN, first_of(block->login, g_login ? g_login : ""));
      if (is_sqlserver(dbms))
        SetDlgItemText(dialog, KVO_CONNECT_SERVER,
                       first_of(block->server, g_server ? g_server : ""));
      if (const char* db = first_of(block->database, g_database)) {
        put_database(dialog, db);
        if (!block->database || block->database_from_model) g_dsn_only_database = db;
      }
      login_filled = true;
    }
  }
  if (HWND login = GetDlgItem(dialog, KVO_CONNECT_LOGIN); login && !login_filled)
    SetFocus(login);
  else if (HWND password = GetDlgItem(dialog, KVO_CONNECT_PASSWORD))
    SetFocus(password);
}

void message(HWND dialog, int id) {
  KelvoMessageBox(dialog, res_string(id) ? res_string(id) : "", kCaption, MB_OK);
}

void on_connect(HWND dialog) {
  HWND window = kvo_current_window();
  int32_t dbms = g_record ? serverGetDBMS(g_record) : KelvoGetDBMS(window);
  int32_t repos = g_record ? serverGetReposKind(g_record)
                           : static_cast<int32_t>(KelvoGetWindowProp(window, kPropRepository));
  if (serverCreate(&g_record, 0, dialog, kind_of_dbms(dbms), dbms, repos, nullptr) != 0) {
    serverCleanup(&g_record);
    return;
  }
  hstring database =
      read_field(dialog, GetDlgItem(dialog, KVO_CONNECT_DATA_SOURCE) ? KVO_CONNECT_DATA_SOURCE
                                                                     : KVO_CONNECT_DATABASE);
  hstring login = read_field(dialog, KVO_CONNECT_LOGIN);
  hstring password = read_field(dialog, KVO_CONNECT_PASSWORD);
  hstring server = read_field(dialog, KVO_CONNECT_SERVER);
  auto drop = [&] {
    mem_free(database);
    mem_free(login);
    server_wipe_free(password);
    mem_free(server);
  };
  int missing = 0;
  if (is_sqlserver(dbms) && !server)
    missing = kMsgNoServer;
  else if (!database && !(dbms == DBMS_ORACLE && serverGetConnectKind(g_record) == kKindOracle))
    missing = kMsgNoDatabase;
  else if (!login && needs_login(dbms) &&
           !server_kind_is_odbc(static_cast<int>(serverGetConnectKind(g_record))))
    // Over ODBC the data source may name its user or need none (a file database): the
    // driver asks for what it lacks, and its answer is shown when the connect fails.
    missing = kMsgNoLogin;
  if (missing) {
    message(dialog, missing);
    drop();
    return;
  }
  serverSetDatabaseIsDsnName(
      g_record, !g_dsn_only_database.empty() && database && g_dsn_only_database == database);
  serverSetMsgWindow(dialog);
  EnableWindow(GetDlgItem(dialog, KVO_CONNECT_CONNECT), FALSE);
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int rc = serverOpenDatabase(g_record, database, login, password, server);
  SetCursor(cursor);
  EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
  if (rc != 0) {
    drop();
    EnableWindow(GetDlgItem(dialog, KVO_CONNECT_CONNECT), TRUE);
    return;
  }
  if (login && upper_cases_login(dbms)) kvostr_upper_inplace(login);
  kvostr_set_copy(&g_record->user, login);
  kvostr_set_copy(&g_record->login, login);
  kvostr_set_new_string(&g_record->database, database);
  kvostr_set_new_string(&g_record->server, server);
  server_wipe_free(g_record->password);
  g_record->password = password;
  g_record->connected = 1;
  kvostr_set_copy(&g_login, login ? login : "");
  kvostr_set_copy(&g_database, database ? database : "");
  kvostr_set_copy(&g_server, server ? server : "");
  mem_free(login);
  if (g_block && g_block->holder) *g_block->holder = g_record;
  EndDialog(dialog, 0);
}

void on_disconnect(HWND dialog) {
  HWND window = kvo_current_window();
  if (g_record && reinterpret_cast<ServerRecord*>(
                      KelvoGetWindowProp(window, kPropModelConnection)) == g_record) {
    serverDisconnectWindow(window);
    g_record = nullptr;
  } else if (g_record) {
    serverCloseDatabase(g_record);
    serverCleanup(&g_record);
  }
  if (g_block && g_block->holder) *g_block->holder = g_record;
  EnableWindow(GetDlgItem(dialog, KVO_CONNECT_DISCONNECT), FALSE);
  EnableWindow(GetDlgItem(dialog, KVO_CONNECT_CONNECT), TRUE);
}

void on_close(HWND dialog) {
  if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) {
    MessageBeep(MB_ICONEXCLAMATION);  // a connect is running
    return;
  }
  if (g_block && g_block->holder) *g_block->holder = g_record;
  bool connected = g_record && serverIsConnected(g_record);
  HWND window = kvo_current_window();
  auto prefs = static_cast<uint32_t>(GetWindowProp(window, kPropPrefs));
  if ((prefs & 0x60000) == 0x60000) DiagramRefresh(window);
  serverSetMsgWindow(GetParent(dialog));
  EndDialog(dialog, connected ? 0 : 2);
}

INT_PTR connect_proc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      on_init(dialog, reinterpret_cast<ConnectBlock*>(lparam));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case KVO_CONNECT_CONNECT:
          on_connect(dialog);
          return TRUE;
        case KVO_CONNECT_DISCONNECT:
          on_disconnect(dialog);
          return TRUE;
        case KVO_CONNECT_BROWSE: {
          char path[261] = {};
          GetDlgItemText(dialog, KVO_CONNECT_DATABASE, path, sizeof path);
          // The file database is chosen with the open dialog's Access database kind.
          if (KelvoFileOpen(dialog, 6, path, sizeof path, 0))
            SetDlgItemText(dialog, KVO_CONNECT_DATABASE, path);
          return TRUE;
        }
        case IDOK:
        case IDCANCEL:
          on_close(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// The model's last connection kept in the diagram's user-defined properties.
uint32_t last_connection_key(HWND window, const char* name) {
  return AddUdpKeyRecord(window, GetUdpKeyList(window, kDiagramUdpClass), name, kUdpText, nullptr,
                         nullptr, nullptr, 1);
}
const char* kLastConnectionKeys[3] = {"DiagDbName", "DiagLogin", "DiagSrvrName"};

}  // namespace

int serverConnectDialog(ServerRecord** holder, int32_t dbms, const char* database,
                        const char* login, const char* server) {
  if (!holder || !*holder) return 2;
  ConnectBlock block{holder, database, login, server, g_next_from_model};
  g_next_from_model = false;
  int rc = KelvoRunDialogParam(serverGetMsgWindow(), connect_proc, template_of(dbms),
                               "serverConnectDialog", reinterpret_cast<LPARAM>(&block));
  g_block = nullptr;
  g_record = nullptr;
  return rc == 0 && *holder && serverIsConnected(*holder) ? 0 : 2;
}

int ServerSetupConnection(HWND window, ServerRecord** holder, int32_t dbms, const char* database,
                          const char* login, const char* server, int reconnect) {
  if (!window) window = kvo_current_window();
  if (!dbms) dbms = KelvoGetDBMS(window);
  if (holder) {
    *holder = nullptr;
    return serverConnect(window, 0, kind_of_dbms(dbms), dbms, holder, 0, database, login, server);
  }
  auto* model = reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, kPropModelConnection));
  UdpList* values = kvoDiagramGetUdpHandle(window, 0);
  std::string saved[3];
  if (!model && !database && values) {
    for (int i = 0; i < 3; ++i)
      if (const char* v =
              GetUdpListVal(values, last_connection_key(window, kLastConnectionKeys[i])))
        saved[i] = v;
    database = saved[0].empty() ? nullptr : saved[0].c_str();
    login = saved[1].empty() ? nullptr : saved[1].c_str();
    server = saved[2].empty() ? nullptr : saved[2].c_str();
    g_next_from_model = database != nullptr;
  }
  int32_t repos = static_cast<int32_t>(KelvoGetWindowProp(window, kPropRepository));
  if (!model || reconnect) {
    bool connected =
        serverConnect(window, 0, kind_of_dbms(dbms), dbms, &model, repos, database, login, server);
    g_next_from_model = false;
    if (!connected) return 0;
  }
  if ((values = kvoDiagramGetUdpHandle(window, 1))) {
    const char* texts[3] = {serverGetDatabase(model), serverGetLogin(model),
                            serverGetServer(model)};
    for (int i = 0; i < 3; ++i)
      if (uint32_t key = last_connection_key(window, kLastConnectionKeys[i]))
        SetUdpListVal(values, key, texts[i]);
  }
  KelvoSetWindowProp(window, kPropModelConnection, reinterpret_cast<intptr_t>(model));
  return repos == kRepositoryCase ? CaseRepositoryLogIn(window, model) : 1;
}

void serverSetDefaultDatabase(const char* text) {
  mem_free(g_database);
  g_database = text ? kvostr_dup(text) : nullptr;
}

void GetAndSetServerOptions(int get, int32_t* dbms, char* login, char* database, char* server,
                            int32_t* version) {
  HWND window = kvo_current_window();
  auto copy_out = [](char* buffer, const char* value) {
    if (!buffer) return;
    size_t n = value ? std::strlen(value) : 0;
    if (n > 99) n = 99;
    if (n) std::memcpy(buffer, value, n);
    buffer[n] = 0;
  };
  auto copy_in = [](hstring* slot, const char* buffer) {
    mem_free(*slot);
    *slot = buffer ? kvostr_dup(std::string(buffer, strnlen(buffer, 99)).c_str()) : nullptr;
  };
  if (get) {
    if (dbms) *dbms = KelvoGetDBMS(window);
    if (version) *version = KelvoGetDBMSVersion(window);
    copy_out(login, g_login);
    copy_out(database, g_database);
    copy_out(server, g_server);
    return;
  }
  if (dbms && *dbms) {
    int32_t id = *dbms;
    int32_t v = version ? *version : 0;
    if (id < DBMS_DB2 || id > DBMS_INTERBASE ||
        KelvoGetWindowProp(window, kPropRepository) == kRepositoryCase) {
      id = DBMS_ORACLE;
      v = dbms_default_version(DBMS_ORACLE);
    }
    KelvoSetDBMS(window, static_cast<DbmsId>(id));
    TrgTmplsReloadBuiltins(window);
    hstring datatype =
        dbms_default_datatype_dup(static_cast<DbmsId>(id), KelvoGetDBMSVersion(window));
    KelvoSetDefaultDatatype(window, datatype);
    mem_free(datatype);
    KelvoSetDBMSVersion(window, v);
  }
  copy_in(&g_login, login);
  copy_in(&g_database, database);
  copy_in(&g_server, server);
}

int serverDisconnectWindow(HWND window) {
  auto* model = reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, kPropModelConnection));
  if (!model) return 0;
  if (KelvoGetWindowProp(window, kPropRepository) == kRepositoryCase)
    CaseRepositoryLogOut(window, model);
  serverCloseDatabase(model);
  serverCleanup(&model);
  KelvoSetWindowProp(window, kPropModelConnection, 0);
  return 1;
}

int serverDisconnectModel(void) { return serverDisconnectWindow(kvo_current_window()); }
