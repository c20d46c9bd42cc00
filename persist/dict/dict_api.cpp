// The exported entries of the database dictionary over the save driver.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "connect/server.h"
#include "foundation/memory.h"
#include "kelvo/dictionary.h"
#include "persist/dict/dict_build.h"
#include "persist/dict/dict_import_run.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_save.h"
#include "persist/dict/dict_text.h"

namespace {

// Checks the arguments of the exported dictionary calls, runs the matching save, read, list or
// delete step, and turns its result into a return code and a text in the caller's buffer. An open
// finds the stored id, then passes a DatabaseRead through the import runner to read_stored, which
// reads the tables into staging and builds the model in the window; the lock is taken only after
// that succeeds. Messages pass through copy_text, which cuts them to the buffer, ends them with a
// zero and ignores a null or zero-sized buffer.
void copy_text(char* out, size_t size, const std::string& text) {
  if (!out || !size) return;
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

// Returns 1 on success and leaves the message untouched then.
int kvoDictCreate(ServerRecord* connection, char* message, size_t size) {
  std::string why;
  if (connection && DictCreateTables(connection, &why)) return 1;
  copy_text(message, size, connection ? why : "no connection");
  return 0;
}

int kvoDictSave(ServerRecord* connection, HWND window, KvoDictSave* save) {
  if (!save) return KVO_DICT_FAILED;
  // The results are reset before the checks, so an early return never leaves values of an earlier
  // save in the block.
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
  // Copied back whatever the outcome, so a failed or cancelled save also reports how far it came.
  save->diagram_id = x.diagram_id;
  save->version_written = x.version;
  save->rows = x.rows;
  copy_text(save->message, sizeof save->message, x.message);
  // A save that succeeded but still left a message gets its own code, so this test must come
  // before the plain mapping of rc.
  if (rc == kDictOk && !x.message.empty()) return KVO_DICT_NOT_RECORDED;
  return rc == kDictOk ? KVO_DICT_OK : rc == kDictCancelled ? KVO_DICT_CANCELLED : KVO_DICT_FAILED;
}

// Gives one line per stored diagram, its fields separated by tabs. An empty dictionary gives an
// empty string; null means no connection, a failed listing or no memory. The caller releases the
// text with kvoDictFree.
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

// Returns the number of diagrams deleted, 0 when none matches and -1 on failure. Version 0 stands
// for every version: with versions 1, 2 and 3 stored under the name, 0 deletes three and 2 deletes
// one.
int kvoDictDelete(ServerRecord* connection, const char* name, int32_t version) {
  std::vector<DictStoredDiagram> stored;
  if (!connection || !name || !DictListDiagrams(connection, &stored)) return -1;
  if (serverBeginTransaction(connection) != 0) return -1;
  int deleted = 0;
  for (const DictStoredDiagram& d : stored) {
    if (d.name != name || (version && d.version != version)) continue;
    if (DictDeleteDiagram(connection, d.id) != 0) {
      // One failed delete undoes the earlier ones, so a name is never left with only part of its
      // versions removed.
      serverRollback(connection);
      return -1;
    }
    ++deleted;
  }
  if (serverCommit(connection) != 0) return -1;
  return deleted;
}

namespace {

// A read of one stored diagram under the import runner.
struct DatabaseRead {
  ServerRecord* connection = nullptr;
  KvoDictOpen* open = nullptr;
  // Starts as failed, so a run that ends before the operation is reached is not taken for a
  // success.
  int rc = KVO_DICT_FAILED;
};

// The operation: the stored diagram's tables and the model build into the block's window.
int32_t read_stored(FILE*, ImportParams* params, HWND) {
  // The block is the local one in kvoDictOpen, so it is valid only while that call waits for the
  // runner.
  auto* read = static_cast<DatabaseRead*>(params->data);
  if (DictReadStoredInto(read->connection, params->owner, read->open) != 0) return 1;
  read->rc = KVO_DICT_OK;
  return 0;
}

}  // namespace

int DictReadStoredInto(ServerRecord* connection, HWND window, KvoDictOpen* open) {
  std::string why;
  DictStagingClearHolders();
  if (DictReadTables(connection, &why) != 0) {
    // DictBuild frees the staging tables at its end, but a failed read never gets there, so they
    // are freed here.
    DictStagingFreeAll();
    copy_text(open->message, sizeof open->message, why);
    return 2;
  }
  DictBuildReport report;
  // A single skipped row makes the build return false: 40 entities built and 1 row skipped still
  // gives 2, and kvoDictOpen reports failure with those counts filled in.
  bool built = DictBuild(window, &report);
  open->entities = report.entities;
  open->attributes = report.attributes;
  open->relationships = report.relationships;
  open->skipped = report.skipped;
  std::string lines;
  for (const std::string& p : built ? report.notes : report.problems) lines += p + "\n";
  // The skipped rows of a failed read; the values cut to fit the model of one that
  // succeeded.
  copy_text(open->message, sizeof open->message, lines);
  return built ? 0 : 2;
}

int kvoDictOpen(ServerRecord* connection, HWND window, KvoDictOpen* open) {
  if (!open) return KVO_DICT_FAILED;
  open->diagram_id = -1;
  open->version_read = 0;
  open->entities = open->attributes = open->relationships = open->skipped = 0;
  open->message[0] = 0;
  if (!connection || !window || !open->name) {
    copy_text(open->message, sizeof open->message, "no connection, window or name");
    return KVO_DICT_FAILED;
  }
  int32_t version = 0;
  int32_t id = DictFindStored(connection, open->name, open->version, &version);
  // -2 means the dictionary itself could not be read; other negative ids mean that no such diagram
  // is stored, which returns without a message.
  if (id == -2) {
    copy_text(open->message, sizeof open->message,
              "the dictionary cannot be read (is it created? kelvo dict create)");
    return KVO_DICT_FAILED;
  }
  if (id < 0) return KVO_DICT_NOT_FOUND;
  open->diagram_id = id;
  open->version_read = version;
  // DictReadStoredInto is given no diagram id, so the connection must carry it before the import
  // starts.
  serverSetDiagId(connection, static_cast<uint32_t>(id));
  DatabaseRead read;
  read.connection = connection;
  read.open = open;
  DictSetImportPath(nullptr);
  uint32_t ended = DictRunImport(window, kImportDictionary, 0, read_stored, 1, 0, nullptr, &read);
  // Both are needed: the runner must have ended normally and read_stored must have recorded
  // success.
  if (ended != 1 || read.rc != KVO_DICT_OK) {
    DictStagingFreeAll();
    // A message from the read itself says more and is kept.
    if (!open->message[0])
      copy_text(open->message, sizeof open->message, "the read of the stored diagram was stopped");
    return KVO_DICT_FAILED;
  }
  if (!open->lock) return KVO_DICT_OK;
  // Taking over another user's lock is said, so that the user knows whom it was taken from.
  std::string user = open->user ? open->user : "";
  // The holder is looked up before DictTakeLock, because afterwards the stored lock would name the
  // new user.
  std::string held;
  std::vector<DictStoredDiagram> stored;
  if (DictListDiagrams(connection, &stored))
    for (const DictStoredDiagram& d : stored)
      if (d.id == id) held = d.lock;
  // The model is already built in the window at this point, even though the call then returns
  // failure.
  if (!DictTakeLock(connection, id, user)) {
    copy_text(open->message, sizeof open->message,
              "the lock of the stored diagram cannot be taken");
    return KVO_DICT_FAILED;
  }
  if (!held.empty() && held != user) {
    // The notes of the build are kept in front. The joined text is a separate string because
    // copy_text overwrites the buffer it was read from.
    std::string note =
        std::string(open->message) + "the lock held by " + held + " passes to " + user + "\n";
    copy_text(open->message, sizeof open->message, note);
  }
  return KVO_DICT_OK;
}

int kvoDictSaveTextFile(HWND window, const char* path, char* message, size_t size) {
  std::string why;
  if (window && path && DictSaveTextFile(window, path, &why)) return 1;
  // An empty reason means the arguments were refused or the save gave no reason.
  copy_text(message, size, why.empty() ? "no window or file name" : why);
  return 0;
}

int kvoDictOpenTextFile(HWND window, const char* path, char* message, size_t size) {
  std::string why;
  // Success is 0 here, unlike the true of DictSaveTextFile.
  if (window && path && DictOpenTextFile(window, path, &why, nullptr, nullptr, nullptr) == 0) {
    copy_text(message, size, why);  // values cut to fit the model, if any
    return 1;
  }
  copy_text(message, size, why.empty() ? "no window or file name" : why);
  return 0;
}

int kvoDictIsTextFileName(const char* path) {
  size_t n = path ? std::strlen(path) : 0;
  // The name needs at least one character before the ending, in upper or lower case: "a.KVX" gives
  // 1, while ".kvx" alone and null give 0.
  return n > 4 && !strcasecmp(path + n - 4, ".kvx") ? 1 : 0;
}
