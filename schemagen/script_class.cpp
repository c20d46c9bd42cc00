// The script class: statements of an outside caller in 13 ordered sections, each kept as a
// command list, merged once into one list that is previewed, shown or executed. A text
// is cut at its "<AUX>(VALUE,PAYLOAD)" blocks, each payload riding on the statement before
// it; a malformed block ends the text there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/window_text.h"
#include "kelvo/schema_run.h"
#include "kelvo/script.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "targets/schema_run_targets.h"

// Statements enter through kvoScriptAdd, which files each as a command, with its payload if it has
// one, in the list of its section. The first call that previews, shows, executes or asks for the
// whole script goes through kvoScriptMergeCommands, which appends the sections in index order and
// sets a flag so that this happens once; additions therefore belong before that call. The same
// flag tells kvoScriptDelete whether the section lists still have to be emptied on their own or
// the merged list answers for their statements.
struct jx_script {
  // The lists in use. They start out equal to own, but kvoScriptGetSchemaCommandsArray hands out
  // this very array, so an entry may differ from its own list by the time the script is deleted.
  SchemaCommands* current[KVO_SCRIPT_SECTIONS];
  SchemaCommands* own[KVO_SCRIPT_SECTIONS];
  SchemaCommands* merged_own;
  SchemaCommands* merged;
  int32_t is_merged;
  DbmsId dbms;
};

namespace {

const char kAux[] = "<AUX>";
enum : int { kMsgTooLong = 131, kPreviewTitle = 8491, kMsgNoFile = 8519, kNoFileCaption = 8520 };
constexpr size_t kTitleRoom = 64;
const char kIndent[] = "    ";

// The results stay within 44 to 48, the range delete_list tests before it frees a payload; a type
// outside it would keep its payload string from being freed.
uint32_t command_type(int type) {
  switch (type) {
    case 1:
      return 45;
    case 2:
      return 46;
    case 3:
      return 47;
    case 4:
    case 5:
      return 48;
    default:
      return 44;
  }
}

SchemaCommands* new_list(DbmsId dbms) {
  auto* list = static_cast<SchemaCommands*>(mem_alloc(0, sizeof(SchemaCommands)));
  if (list) SchemaCommandsInit(list, dbms);
  return list;
}

// Reads the block at text (which starts with "<AUX>"): its value, its payload (a new
// string, null when empty) and where the text goes on; false when it is malformed.
bool read_aux(const char* text, long* value, hstring* payload, const char** next) {
  *payload = nullptr;
  const char* p = text + 5;
  if (!*p) return false;
  ++p;  // the opening parenthesis, not examined
  const char* comma = nullptr;
  // The comma has to be among the first five characters, so the value has at most four and fits
  // digits with its closing zero.
  for (int i = 0; i < 5 && p[i]; ++i)
    if (p[i] == ',') {
      comma = p + i;
      break;
    }
  if (!comma) return false;
  char digits[8] = {};
  std::memcpy(digits, p, static_cast<size_t>(comma - p));
  *value = std::atol(digits);
  // Depth starts at one for the parenthesis already passed, so that nested pairs stay in the
  // payload: "(12,f(a)b)" gives the value 12 and the payload "f(a)b".
  int depth = 1;
  const char* q = comma + 1;
  for (; *q; ++q) {
    if (*q == '(') ++depth;
    if (*q == ')' && --depth == 0) break;
  }
  if (!*q) return false;
  if (q > comma + 1)
    *payload = kvostr_assign_n(nullptr, comma + 1, static_cast<size_t>(q - comma - 1));
  *next = q + 1;
  return true;
}

// Deletes a list of the script: the payloads of its statements are the script's own
// heap strings, freed (and cleared) first.
void delete_list(SchemaCommands* list) {
  if (!list) return;
  for (int i = 0; i < list->count; ++i) {
    auto* command = static_cast<SchemaCommand*>(HandleListGetCell(list, i));
    uint32_t type = command ? SchemaCommandGetType(command) : 0;
    // A payload is a plain integer that may hold something other than a string, as the table
    // handle SchemaDropTable stores does, so only the types made by command_type are freed here.
    if (type < 44 || type > 48 || !SchemaCommandGetPayload(command)) continue;
    mem_free(reinterpret_cast<void*>(SchemaCommandGetPayload(command)));
    SchemaCommandSetPayload(command, 0, SchemaCommandGetPayloadValue(command));
  }
  SchemaCommandsDelete(list);
}

// stand-in: targets
void access_script_header(SchemaCommands*) {}
// stand-in: targets
void access_script_trailer(SchemaCommands*) {}

}  // namespace

jx_script* kvoScriptNew(DbmsId dbms) {
  auto* script = static_cast<jx_script*>(mem_alloc(0, sizeof(jx_script)));
  if (!script) return nullptr;
  std::memset(script, 0, sizeof *script);
  script->dbms = dbms;
  bool ok = true;
  // The loop goes on after a failed allocation; the entries are then either lists or null, and
  // kvoScriptDelete can take the half-built script.
  for (int i = 0; i < KVO_SCRIPT_SECTIONS; ++i) {
    script->own[i] = new_list(dbms);
    script->current[i] = script->own[i];
    ok = ok && script->own[i];
  }
  script->merged_own = new_list(dbms);
  script->merged = script->merged_own;
  if (!ok || !script->merged) {
    kvoScriptDelete(script);
    return nullptr;
  }
  return script;
}

void kvoScriptDelete(jx_script* script) {
  if (!script) return;
  for (int i = 0; i < KVO_SCRIPT_SECTIONS; ++i) {
    // After the merge the statements are released once, through merged_own below, and not a second
    // time through their sections.
    if (!script->is_merged) delete_list(script->current[i]);
    if (script->own[i] != script->current[i]) delete_list(script->own[i]);
    // The list record comes from new_list and is freed apart from its contents, which delete_list
    // has dealt with.
    mem_free(script->own[i]);
  }
  delete_list(script->merged_own);
  mem_free(script->merged_own);
  mem_free(script);
}

int kvoScriptAssign(jx_script*, const jx_script*) { return 0; }

// For example, "A<AUX>(3,xy)B" adds the statement A with payload "xy" and value 3, then B as a
// statement without payload. Text, section and script are checked first, and a bad one adds
// nothing.
void kvoScriptAdd(jx_script* script, const char* text, int type, int section, int wrap) {
  if (!script || !text || section < 0 || section >= KVO_SCRIPT_SECTIONS) return;
  SchemaCommands* list = script->current[section];
  const char* rest = text;
  while (rest && *rest) {
    const char* aux = std::strstr(rest, kAux);
    hstring piece = nullptr, payload = nullptr;
    long value = 0;
    const char* next = nullptr;
    // With no block ahead, or with one at the very start and so no statement before it, the whole
    // rest becomes a single statement; next stays null and ends the loop.
    if (!aux || aux == rest) {
      piece = kvostr_dup(rest);
    } else {
      piece = kvostr_assign_n(nullptr, rest, static_cast<size_t>(aux - rest));
      if (!read_aux(aux, &value, &payload, &next)) next = nullptr;  // ends the text
    }
    if (wrap) piece = kvoScriptLineWrap(piece, 80);
    piece = kvostr_append_newline(piece, " ");
    SchemaCommand* command = SchemaCommandsAdd(list, command_type(type), piece);
    // The payload goes to the command only when one was added; otherwise it is freed here, as
    // nothing else holds it.
    if (command && payload)
      SchemaCommandAppendPayload(command, payload, 1, static_cast<uint32_t>(value));
    else
      mem_free(payload);
    rest = next;
    if (rest && kvostr_is_blank(rest)) rest = nullptr;
  }
}

// With width 10, "SELECT a, b FROM t" becomes "SELECT a, ", "    b " and "    FROM t". The text
// passed in may be replaced, so callers must go on with the returned one.
hstring kvoScriptLineWrap(hstring text, int width) {
  if (!text || width < 2) return text;
  std::string out, rest = text;
  while (static_cast<int>(rest.size()) > width) {
    int at = -1;
    bool hard = false;
    // Existing line feeds are tried first, and the last one within reach wins, so lines that are
    // already short enough pass unchanged. Index width is included because a feed there ends a
    // line of exactly width characters.
    for (int i = width; i >= 1 && at < 0; --i)
      if (rest[i] == '\n') at = i, hard = true;
    if (at < 0) {
      for (int i = width - 1; i >= 1 && at < 0; --i)
        if (rest[i] == '\t' || rest[i] == ' ' || rest[i] == ')' || rest[i] == ',') at = i;
      // When the only place to break is the indent just added, cutting there would give the same
      // rest again without end; the long remainder is then left whole.
      if (at < 0 || (at == 3 && rest.compare(0, 4, kIndent) == 0)) break;
    }
    out.append(rest, 0, static_cast<size_t>(at) + 1);
    if (hard) {
      rest.erase(0, static_cast<size_t>(at) + 1);
    } else {
      hstring line_break = kvostr_append_newline(kvostr_dup(""), " ");
      out += line_break ? line_break : "\r\n";
      mem_free(line_break);
      rest = kIndent + rest.substr(static_cast<size_t>(at) + 1);
    }
  }
  out += rest;
  return kvostr_assign(text, out.c_str());
}

void kvoScriptMergeCommands(jx_script* script) {
  if (!script || script->is_merged) return;
  bool basic = schemagen::access_basic(script->dbms);
  if (basic) access_script_header(script->merged);
  for (int i = 0; i < KVO_SCRIPT_SECTIONS; ++i)
    SchemaCommandsAppendList(script->merged, script->current[i]);
  if (basic) access_script_trailer(script->merged);
  script->is_merged = 1;
}

// An index outside the sections, such as -1, asks for the whole script and triggers the merge. The
// list returned still belongs to the script.
SchemaCommands* kvoScriptGetSchemaCommands(jx_script* script, int index) {
  if (!script) return nullptr;
  if (index >= 0 && index < KVO_SCRIPT_SECTIONS) return script->current[index];
  kvoScriptMergeCommands(script);
  return script->merged;
}

SchemaCommands** kvoScriptGetSchemaCommandsArray(jx_script* script) {
  return script ? script->current : nullptr;
}

int kvoScriptPreview(jx_script* script, HWND window, int mode, const char* title,
                     const char* prefix) {
  if (!script) return 0;
  kvoScriptMergeCommands(script);
  std::string caption = title ? title : res_string(kPreviewTitle) ? res_string(kPreviewTitle) : "";
  if (caption.size() > kTitleRoom) caption.resize(kTitleRoom);
  PreviewRecord record;
  PreviewInit(&record);
  // The record only points into caption, which must therefore outlive the preview call.
  record.title = caption.c_str();
  record.generate = static_cast<int16_t>(mode);
  // A prefix has to stand before the statements, so the script is passed as one text; without it
  // the command list itself is passed.
  if (prefix) {
    hstring text = SchemaCommands2String(script->merged, 0, nullptr);
    record.text = kvostr_dup((std::string(prefix) + (text ? text : "")).c_str());
    mem_free(text);
  } else {
    record.commands = script->merged;
  }
  return static_cast<int>(PreviewReportFunction(window, &record));
}

void kvoScriptPreviewToWindow(jx_script* script, HWND control, HWND owner) {
  if (!script || !control) return;
  kvoScriptMergeCommands(script);
  hstring text = SchemaCommands2String(script->merged, 0, nullptr);
  // A control that refuses the text gets it cut to seven eighths, again and again.
  size_t length = text ? std::strlen(text) : 0;
  while (text && !kvoSendTextLimited(control, WM_SETTEXT, -1, text) && length > 0) {
    KelvoMessageBox(owner, res_string(kMsgTooLong), "Kelvo", MB_OK | MB_ICONINFORMATION);
    // Integer division takes 1000 to 875 and then 765, and finally 1 to 0, so the loop ends at the
    // latest after the empty text has been tried. Each refusal shows the message again.
    length = length * 7 / 8;
    text[length] = '\0';
  }
  mem_free(text);
}

// Progress outside SQL mode writes a 4GL file instead of running statements. A result of 1 means
// that the file was generated or the loop was run; it does not carry the outcome of single
// statements.
int kvoScriptExecute(jx_script* script, HWND window, int) {
  if (!script) return 0;
  kvoScriptMergeCommands(script);
  SchemaCommands* list = script->merged;
  if (script->dbms == DBMS_PROGRESS && !SchemaGenOptionOn(SGO_SQL_MODE)) {
    const char* name = GetProg4GLFileName(window);
    if (!name) return 0;
    FILE* file = std::fopen(name, "w");
    if (!file) {
      std::string message =
          std::string(res_string(kMsgNoFile) ? res_string(kMsgNoFile) : "") + name;
      MessageBox(window, message.c_str(), res_string(kNoFileCaption), MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    Prog4GLGenerate(window, list, file);
    std::fclose(file);
    return 1;
  }
  // The statements run at once inside the window, which holds the status controls.
  SchemaGenParam record{};
  if (!SchemaGenParamFill(&record, nullptr, nullptr, nullptr, nullptr, list, 0, nullptr, nullptr,
                          window, KelvoGetDBMS(kvo_current_window()), window, 0))
    return 0;
  SchemaGenExecLoop(nullptr, &record, list);
  // The record lives in this call's frame, so the connection must not keep a pointer to it after
  // the return.
  serverSetMsgCallback(record.connection, nullptr);
  serverSetSchemaGenParam(record.connection, nullptr);
  mem_free(record.delimiter);
  return 1;
}

int kvoScriptSaveToFile(jx_script*, const char*) { return 0; }
