// The exported entries of the database dictionary over the save driver.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "kelvo/dictionary.h"
#include "persist/dict/dict_save.h"

namespace {

void copy_text(char* out, size_t size, const std::string& text) {
  if (!out || !size) return;
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

int kvoDictCreate(ServerRecord* connection, char* message, size_t size) {
  std::string why;
  if (connection && DictCreateTables(connection, &why)) return 1;
  copy_text(message, size, connection ? why : "no connection");
  return 0;
}

int kvoDictSave(ServerRecord* connection, HWND window, KvoDictSave* save) {
  if (!save) return KVO_DICT_FAILED;
  save->diagram_id = -1;
  save->rows = 0;
  save->message[0] = 0;
  if (!connection || !window || !save->name) {
    copy_text(save->message, sizeof save->message, "no connection, window or name");
    return KVO_DICT_FAILED;
  }
  DictSaveContext x;
  x.name = save->name;
  x.description = save->description ? save->description : "";
  x.user = save->user ? save->user : "";
  x.version = save->version;
  x.replace = save->replace != 0;
  x.ridd = save->ridd != 0;
  x.cancel = save->cancel;
  int rc = DictSaveToDatabase(connection, window, &x);
  save->diagram_id = x.diagram_id;
  save->version_written = x.version;
  save->rows = x.rows;
  copy_text(save->message, sizeof save->message, x.message);
  if (rc == kDictOk && !x.message.empty()) return KVO_DICT_NOT_RECORDED;
  return rc == kDictOk ? KVO_DICT_OK : rc == kDictCancelled ? KVO_DICT_CANCELLED : KVO_DICT_FAILED;
}

char* kvoDictList(ServerRecord* connection) {
  std::vector<DictStoredDiagram> stored;
  if (!connection || !DictListDiagrams(connection, &stored)) return nullptr;
  std::string text;
  for (const DictStoredDiagram& d : stored)
    text += d.name + '\t' + std::to_string(d.version) + '\t' + std::to_string(d.id) + '\t' +
            std::to_string(d.entities) + '\t' + d.lock + '\t' + std::to_string(d.created) + '\n';
  char* out = static_cast<char*>(mem_alloc(0, text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void kvoDictFree(char* text) { mem_free(text); }

int kvoDictDelete(ServerRecord* connection, const char* name, int32_t version) {
  std::vector<DictStoredDiagram> stored;
  if (!connection || !name || !DictListDiagrams(connection, &stored)) return -1;
  if (serverBeginTransaction(connection) != 0) return -1;
  int deleted = 0;
  for (const DictStoredDiagram& d : stored) {
    if (d.name != name || (version && d.version != version)) continue;
    if (DictDeleteDiagram(connection, d.id) != 0) {
      serverRollback(connection);
      return -1;
    }
    ++deleted;
  }
  if (serverCommit(connection) != 0) return -1;
  return deleted;
}
