// The typed command list: building it, joining and writing its texts, walking it statement
// by statement and releasing it with the payloads it owns.
#include "schemagen/command_list.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "connect/connection.h"
#include "dbms/dbms_neighbours.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/win_msgbox.h"
#include "persist/model_file.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/statement_text.h"
#include "targets/ddl_writers.h"

namespace {

enum : int { kMsgOutOfMemory = 128 };
enum : int32_t { kRepositoryCase = 51 };
const char kOutOfMemoryCaption[] = "Torvane Kelvo/KVX";

SchemaCommand* command_at(const SchemaCommands* list, int i) {
  return static_cast<SchemaCommand*>(HandleListGetCell(list, i));
}

void show_out_of_memory() {
  KelvoMessageBox(nullptr, res_string(kMsgOutOfMemory), kOutOfMemoryCaption,
                  MB_OK | MB_ICONEXCLAMATION);
}

bool is_xbase(DbmsId dbms) {
  return dbms == DBMS_DBASE4 || dbms == DBMS_DBASE3 || dbms == DBMS_FOXPRO || dbms == DBMS_CLIPPER;
}

// Whether deleting the list frees the command's payload: it is a heap string there.
bool payload_is_owned(DbmsId dbms, uint32_t type, bool case_repository) {
  if (case_repository || dbms == DBMS_ACCESS) return true;
  if (dbms == DBMS_PROGRESS)
    return type == SCT_PROGRESS_TRIGGER_FILE || type == SCT_PROGRESS_PROCEDURE_FILE;
  // xBase DROP and CREATE TABLE carry the table record; their index commands carry texts.
  return is_xbase(dbms) && type == SCT_CREATE_INDEX;
}

hstring appended(hstring base, hstring text, int take) {
  if (!base) return take ? text : kvostr_dup(text);
  base = kvostr_append(base, text);
  if (take) mem_free(text);
  return base;
}

void free_texts(SchemaCommands* list, int from) {
  for (int i = from; i < list->count; ++i) {
    SchemaCommand* c = command_at(list, i);
    mem_free(c->text);
    c->text = nullptr;
  }
}

// A case-insensitive keyword at p; the position after it, or null.
const char* after_keyword(const char* p, const char* keyword) {
  size_t n = std::strlen(keyword);
  for (size_t i = 0; i < n; ++i)
    if (!p[i] || (p[i] | 0x20) != (keyword[i] | 0x20)) return nullptr;
  return p + n;
}

bool is_statement_gap(char c) {
  return c == '\n' || c == ' ' || c == '\r' || c == '\t' || c == '\b' || c == '\a' || c == '\f' ||
         c == '\v';
}

}  // namespace

void SchemaCommandsInit(SchemaCommands* list, DbmsId dbms) {
  if (!list) return;
  list->count = 0;
  list->cells = nullptr;
  list->dbms = dbms;
}

SchemaCommand* SchemaCommandAlloc(SchemaCommands* list) {
  if (!list) return nullptr;
  // In a generation run the cell of a command drained before is taken again.
  if (void* spare = SchemaRunTakeCell(sizeof(SchemaCommand))) {
    size_t size = (static_cast<size_t>(list->count) + 1) * sizeof(void*);
    void* cells = list->cells ? mem_realloc(list->cells, size, MEM_MOVEABLE_ZEROINIT)
                              : mem_alloc(MEM_MOVEABLE_ZEROINIT, size);
    if (!cells) {
      mem_free(spare);
      return nullptr;
    }
    list->cells = static_cast<void**>(cells);
    auto* command = static_cast<SchemaCommand*>(spare);
    *command = SchemaCommand{};
    list->cells[list->count++] = command;
    return command;
  }
  return static_cast<SchemaCommand*>(HandleListAddCell(list, sizeof(SchemaCommand)));
}

SchemaCommand* SchemaCommandsAdd(SchemaCommands* list, uint32_t type, hstring text) {
  SchemaCommand* command = SchemaCommandAlloc(list);
  if (!command) {
    mem_free(text);
    return nullptr;
  }
  command->type = type;
  command->text = text;
  return command;
}

SchemaCommand* SchemaCommandsAddSeparator(SchemaCommands* list) {
  return SchemaCommandsAdd(list, SCT_SEPARATOR, kvostr_append_newline(nullptr, nullptr));
}

void SchemaCommandSetType(SchemaCommand* command, uint32_t type) {
  if (command) command->type = type;
}
uint32_t SchemaCommandGetType(const SchemaCommand* command) { return command ? command->type : 0; }
void SchemaCommandSetText(SchemaCommand* command, hstring text) {
  if (command) command->text = text;
}
hstring SchemaCommandGetText(const SchemaCommand* command) {
  return command ? command->text : nullptr;
}
void SchemaCommandSetPayload(SchemaCommand* command, intptr_t payload, uint32_t value) {
  if (!command) return;
  command->payload = payload;
  command->payload_value = value;
}
intptr_t SchemaCommandGetPayload(const SchemaCommand* command) {
  return command ? command->payload : 0;
}
uint32_t SchemaCommandGetPayloadValue(const SchemaCommand* command) {
  return command ? command->payload_value : 0;
}

void SchemaCommandAppendPayload(SchemaCommand* command, hstring text, int take, uint32_t value) {
  if (!command) {
    if (take) mem_free(text);
    return;
  }
  command->payload =
      reinterpret_cast<intptr_t>(appended(reinterpret_cast<hstring>(command->payload), text, take));
  command->payload_value = value;
}

void SchemaCommandAppendText(SchemaCommand* command, hstring text, int take) {
  if (!command) {
    if (take) mem_free(text);
    return;
  }
  command->text = appended(command->text, text, take);
}

void SchemaCommandsAppendList(SchemaCommands* target, SchemaCommands* source) {
  if (target && source && target != source) HandleListAppendList(target, source);
}

hstring SchemaCommands2String(SchemaCommands* list, int free, SchemaScriptFile* file) {
  if (!list) return nullptr;
  hstring joined = nullptr;
  if (file) {
    for (int i = 0; i < list->count; ++i)
      if (const char* text = command_at(list, i)->text) SchemaScriptFileWrite(file, text);
  } else {
    joined = SchemaCommandsJoinAfter(nullptr, 0, list);
  }
  if (free) {
    free_texts(list, 0);
    HandleListDelete(list);
  }
  return joined;
}

hstring SchemaCommandsJoinedText(SchemaText* joined) {
  if (!joined) return nullptr;
  hstring text = joined->text;
  bool empty = joined->length == 0, failed = joined->failed;
  *joined = SchemaText{};
  if (!empty && !failed) return text;
  mem_free(text);
  if (failed) show_out_of_memory();
  return nullptr;
}

hstring SchemaCommandsJoinAfter(const char* head, size_t length, const SchemaCommands* list) {
  // One block for the whole text, so that joining stays linear in its length.
  size_t total = head ? length : 0;
  int count = list ? list->count : 0;
  for (int i = 0; i < count; ++i) total += kvostr_len(command_at(list, i)->text);
  if (total == 0) return nullptr;
  auto* joined =
      static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, ((total + 9) & ~size_t{7}) + 1));
  if (!joined) {
    show_out_of_memory();
    return nullptr;
  }
  size_t at = 0;
  if (head && length) std::memcpy(joined, head, length), at = length;
  for (int i = 0; i < count; ++i) {
    const char* text = command_at(list, i)->text;
    size_t n = kvostr_len(text);
    if (n) std::memcpy(joined + at, text, n);
    at += n;
  }
  joined[at] = '\0';
  return joined;
}

int SchemaCommandsWriteFile(SchemaCommands* list, const char* path) {
  SchemaScriptFile* file = SchemaScriptFileOpen(path);
  if (!file) return 0;
  SchemaCommands2String(list, 0, file);
  return SchemaScriptFileClose(file);
}

int SchemaCommandsToFile(SchemaCommands* list, HWND window, const char* pattern, const char* title,
                         int filter_id) {
  if (!FileSaveAsDialog(pattern, title, 0, window, filter_id, 0)) return 0;
  return SchemaCommandsWriteFile(list, FileDialogGetLastPath());
}

void SchemaCommandsDrain(SchemaCommands* list, SchemaText* into, SchemaScriptFile* file) {
  if (!list || !list->cells) return;
  // A generation run keeps the repository kind; outside one it is asked once here.
  bool case_repository = SchemaRunCaseRepository();
  for (int i = 0; i < list->count; ++i) {
    auto* c = static_cast<SchemaCommand*>(list->cells[i]);
    if (!c) continue;
    if (c->text) {
      if (into)
        SchemaTextAppend(into, c->text, std::strlen(c->text));
      else if (file)
        SchemaScriptFileWrite(file, c->text);
      SchemaRunRecycleText(c->text);
    }
    if (c->payload && payload_is_owned(list->dbms, c->type, case_repository))
      mem_free(reinterpret_cast<void*>(c->payload));
    SchemaRunRecycleCell(c);
    list->cells[i] = nullptr;
  }
  list->count = 0;
}

void SchemaCommandsDelete(SchemaCommands* list) {
  if (!list) return;
  SchemaCommandsDrain(list, nullptr, nullptr);
  HandleListDelete(list);
}

hstring SchemaCommandsNextStatement(SchemaCommands* list, int* index, SchemaCommand** command_out,
                                    SchemaStatusLog* log) {
  if (command_out) *command_out = nullptr;
  if (!list || !index) return nullptr;
  while (*index >= 0 && *index < list->count) {
    SchemaCommand* c = command_at(list, (*index)++);
    if (c->type == SCT_SCRIPT_REMARK) {
      if (log && log->append && c->text) log->append(log, c->text);
      continue;
    }
    if (c->type == SCT_SEPARATOR || !c->text) continue;
    if (command_out) *command_out = c;
    return c->text;
  }
  return nullptr;
}

int16_t SchemaCommandExecute(SchemaCommand* command, ServerRecord* connection, hstring text,
                             DbmsId dbms) {
  int32_t repository = serverGetReposKind(connection);
  if (command && command->payload) {
    if (repository == kRepositoryCase) {
      mem_free(text);
      return static_cast<int16_t>(CaseExecCommandPayload(connection, command));
    }
    if (repository != 53 && dbms == DBMS_ACCESS) {
      mem_free(text);
      return static_cast<int16_t>(AccessExecCommandPayload(connection, command));
    }
  }
  bool batch = dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE;
  return static_cast<int16_t>(serverExecStatement(connection, text, batch ? 1 : 0, nullptr, 0));
}

int SchemaCommandIsSplittable(const SchemaCommand* command, DbmsId dbms) {
  if (!command) return 0;
  return dbms == DBMS_TERADATA && command->type == SCT_CREATE_PROCEDURE ? 0 : 1;
}

int SchemaCommandsAllSplittable(const SchemaCommands* list, DbmsId dbms) {
  if (!list || dbms != DBMS_TERADATA) return 1;
  for (int i = 0; i < list->count; ++i)
    if (!SchemaCommandIsSplittable(command_at(list, i), dbms)) return 0;
  return 1;
}

int SchemaTextIsDropTable(const char* text, DbmsId dbms) {
  if (!text || dbms == DBMS_ACCESS) return 0;
  // A statement cut from a script may keep the line break or blanks before its keyword.
  while (is_statement_gap(*text)) ++text;
  const char* p = after_keyword(text, "DROP");
  if (!p) return 0;
  while (is_statement_gap(*p)) ++p;
  return after_keyword(p, "TABLE") ? 1 : 0;
}

int SchemaTextIsInsert(const char* text, DbmsId dbms) {
  if (!text || dbms == DBMS_ACCESS) return 0;
  return after_keyword(text, "INSERT") ? 1 : 0;
}
