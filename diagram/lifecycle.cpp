// Setting up a diagram window: the set-up run by kvoNewDiagram and by the New, Open and
// re-initialise commands, the empty model and file binding of kvoInitDiagram, and the
// option words of the creation text.
#include "diagram/lifecycle.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "connect/connection.h"
#include "diagram/caption.h"
#include "diagram/host_accessors.h"
#include "diagram/lifecycle_neighbours.h"
#include "diagram/menus.h"
#include "diagram/scrolling.h"
#include "diagram/startup.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_menu.h"
#include "model/att_name_dict.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "persist/model_file.h"
#include "render/fonts.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/window_count.h"
#include "state/window_props.h"
#include "templates/templates.h"

namespace {

HWND g_frame_window = nullptr;
HWND g_new_window = nullptr;
uint16_t g_pause_option = 0;

void reset_lifecycle_state() {
  g_frame_window = nullptr;
  g_new_window = nullptr;
  g_pause_option = 0;
}
const KvoResetRegistrar kReset(&reset_lifecycle_state);

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The full path of an existing regular file, or false when there is none or it does not
// fit the file record.
bool existing_file_full_path(const char* name, char (&full)[kFileRecordPathSize]) {
  struct stat info;
  if (stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char resolved[PATH_MAX];
  if (!realpath(name, resolved)) return false;
  size_t length = std::strlen(resolved);
  if (length >= kFileRecordPathSize) return false;
  std::memcpy(full, resolved, length + 1);
  return true;
}

// A window that holds a model (roots or name dictionary) gives it up before a new empty
// one is installed, so that re-running the set-up never leaks the old model.
bool window_holds_model(HWND window) {
  return GetWindowProp(window, 12) || GetWindowProp(window, 14) || GetWindowProp(window, 60);
}

}  // namespace

const char* KelvoCommandOptions(const char* text) {
  g_pause_option = 0;
  if (!text) return nullptr;
  const char* at = text;
  while (is_blank(*at)) ++at;
  // An option word is "/" and one letter, ended by blanks or the end of the text; the
  // first other word begins the file name (which on this system usually starts with "/").
  while (at[0] == '/' && is_ascii_letter(at[1]) && (at[2] == '\0' || is_blank(at[2]))) {
    if (at[1] == 'A' || at[1] == 'a') g_pause_option = 1;
    at += 2;
    while (is_blank(*at)) ++at;
  }
  return at;
}

uint16_t DiagramPauseOption(void) { return g_pause_option; }
HWND DiagramFrameWindow(void) { return g_frame_window; }
HWND DiagramNewWindowHandle(void) { return g_new_window; }

void KelvoSetFileName(HWND window, const char* path) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  if (!record) return;
  if (!path) path = "";
  size_t length = std::strlen(path);
  if (length >= kFileRecordPathSize) length = kFileRecordPathSize - 1;
  std::memcpy(record->file_name, path, length);
  record->file_name[length] = '\0';
}

const char* KelvoGetFileName(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? record->file_name : "";
}

const char* kvoGetFileName(HWND window) { return KelvoGetFileName(window); }

const char* KelvoHasFile(HWND window) {
  return reinterpret_cast<const char*>(GetWindowProp(window, kPropFileName));
}

void kvoNewDiagram(HWND frame, HWND window, const CREATESTRUCT* creation, uint32_t prefs,
                   intptr_t unused) {
  g_frame_window = frame;
  g_new_window = window;
  // The set-up runs on the current window; a host that has not made one current yet gets
  // this window made current rather than a set-up of nothing.
  if (!kvo_current_window()) kvoSetCurrentWindow(window);
  DiagramSetUpWindow(kvo_module_instance(), creation, SW_SHOWNORMAL, prefs, unused);
  FontTableSelect(window);
}

int DiagramSetUpWindow(HINSTANCE, const CREATESTRUCT* creation, int show, uint32_t prefs,
                       intptr_t unused) {
  HWND window = kvo_current_window();
  if (!window) return 0;
  // A window is counted once, when it gets its property arrays; the New, Open and
  // re-initialise commands run the set-up again on a window that is counted already.
  if (!GetWindowProp(window, kPropKelvoArray))
    kvo_set_diagram_window_count(kvo_diagram_window_count() + 1);
  DiagramPropsCreate(window);
  KelvoSetWindowProp(window, kPropOptionsLoaded, 0);

  // The new file record is in place before the empty model is made, so that the file
  // named in the creation text is kept in it. A re-run keeps the window's menu.
  DiagramFileRecord* old_record = DiagramGetFileRecord(window);
  HMENU old_menu = old_record ? old_record->window_menu : nullptr;
  if (old_record) ModelFreeFileRecordUdps(window);
  auto* record =
      static_cast<DiagramFileRecord*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(DiagramFileRecord)));
  DiagramSetFileRecord(window, record);
  kvoCreate(window, creation);
  kvoSetMenu(window, creation && creation->hMenu ? creation->hMenu : old_menu);

  DiagramSetOptionDefaults(window, prefs, unused);
  if (KelvoGetWindowProp(window, kPropOptionsLoaded) == 0) KelvoCheckMenus(window, MF_CHECKED);

  KelvoSetDBMS(window, DBMS_ORACLE);
  kvoResetSynchTypeUds(1);
  KelvoSetRepos(window, 50);
  DBMSUpdateMenus(KelvoGetDBMS(window));
  TrgTmplsReloadBuiltins(window);
  KelvoSetClient(window, 3);
  ClientUpdateMenus(3);

  ShowWindow(window, show);
  FontTableFree(window);
  FontTableCreate();
  ColorTableCreate();

  if (KelvoGetFileName(window)[0] != '\0') {
    DiagramResetForNewModel(window);
    ModelFileOpenNamed(window, 0, 1);
  }
  DiagramSetCaption(window, KelvoHasFile(window));
  KelvoSetWindowProp(window, 74, 20);
  KelvoSetWindowProp(window, 86, 40);
  return 1;
}

int DiagramSetUpCurrent(const char* file_name, int reset) {
  CREATESTRUCT creation{};
  creation.lpCreateParams = const_cast<char*>(file_name);
  creation.hInstance = kvo_module_instance();
  int result = DiagramSetUpWindow(kvo_module_instance(), &creation, SW_SHOWNORMAL, 0, 0);
  if (result && reset) DiagramResetForNewModel(kvo_current_window());
  return result;
}

void kvoCreate(HWND window, const CREATESTRUCT* creation) { kvoInitDiagram(window, creation, 0); }

void kvoInitDiagram(HWND window, const CREATESTRUCT* creation, int keep_fonts) {
  HWND current = kvo_current_window();
  serverSetMsgWindow(current);
  if (HDC dc = GetDC(window)) {
    DCSetMode(dc, 1);
    ReleaseDC(window, dc);
  }
  DiagramPropsCreate(current);
  if (!keep_fonts) DiagramInitFonts(window);

  if (window_holds_model(window)) ModelFree(window);
  AttNameDictCreate(window);
  NotesListCreate(window);
  NoteLinksCreate(window);

  mem_free(reinterpret_cast<void*>(GetWindowProp(window, kPropFileName)));
  SetWindowProp(window, kPropFileName, 0);
  SetWindowProp(window, 62, 4012);
  SetWindowProp(window, 68, 0);
  SetWindowProp(window, 70, 0);
  SetWindowProp(window, 40, 0);
  KelvoSetWindowProp(window, 83, 0);

  DiagramRelRootCreate(window);
  DiagramEntityRootCreate(window);
  KelvoSetFileName(window, "");
  if (kvo_diagram_window_count() == 1) g_new_window = window;

  const char* text = creation ? static_cast<const char*>(creation->lpCreateParams) : nullptr;
  if (text && *text) {
    const char* name = KelvoCommandOptions(text);
    char full[kFileRecordPathSize];
    if (*name && existing_file_full_path(name, full)) KelvoSetFileName(window, full);
  }
}

// The window text: the product title, " - ", then the model file's name and extension in
// upper case (a name too long for 99 characters keeps its own case, cut), or "(Untitled)".
void DiagramSetCaption(HWND window, const char* file_name) {
  std::string text = std::string(kKelvoAppName) + " - ";
  if (file_name && *file_name) {
    char piece[100] = "";
    if (!kvostr_name_piece(piece, sizeof piece, file_name, 0, 1, 1)) {
      const char* slash = std::strrchr(file_name, '/');
      const char* back = std::strrchr(file_name, '\\');
      const char* base = slash && (!back || slash > back) ? slash + 1 : back ? back + 1 : file_name;
      std::snprintf(piece, sizeof piece, "%s", base);
    }
    text += piece;
  } else {
    const char* untitled = res_string(2564);
    text += std::string("(") + (untitled ? untitled : "") + ")";
  }
  SetWindowText(window, text.c_str());
}
