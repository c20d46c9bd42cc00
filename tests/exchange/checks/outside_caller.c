/* An outside program in C, linked against the shared library only: it sets up a diagram
   window as the host protocol asks, checks that the model checks answer it, destroys it,
   and calls every check with a null window, the destroyed diagram window and a button's
   window, each of which must give a null result (0 from DiagramHasSubtypes). Exit 0 when
   every answer was as expected. */
#include <stdint.h>
#include <stdio.h>

#include "kelvo/checks.h"

/* The platform and host-protocol entry points the program calls, declared as a C caller
   declares them. */
typedef struct HINSTANCE__* HINSTANCE;
typedef struct HMENU__* HMENU;
typedef void* HANDLE;
typedef intptr_t LRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef LRESULT (*WNDPROC)(HWND, unsigned int, WPARAM, LPARAM);
typedef struct {
  unsigned int style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HANDLE hIcon, hCursor, hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
} WNDCLASS;
typedef struct {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  int32_t style;
  const char* lpszName;
  const char* lpszClass;
  uint32_t dwExStyle;
} CREATESTRUCT;
enum { WM_DESTROY = 2 };

KVO_API int kvoInitInstance(void);
KVO_API int kvoExit(void);
KVO_API WNDCLASS* kvoWindowClass(WNDCLASS* wc);
KVO_API uint16_t RegisterClass(const WNDCLASS* wc);
KVO_API HWND CreateWindowEx(uint32_t ex_style, const char* class_name, const char* name,
                            uint32_t style, int x, int y, int w, int h, HWND parent, HMENU menu,
                            HINSTANCE instance, void* param);
KVO_API int DestroyWindow(HWND window);
KVO_API LRESULT DefWindowProc(HWND window, unsigned int message, WPARAM wparam, LPARAM lparam);
KVO_API void kvoSetCurrentWindow(HWND window);
KVO_API void kvoNewDiagram(HWND frame, HWND window, const CREATESTRUCT* creation, uint32_t prefs,
                           intptr_t unused);
KVO_API int kvoDeleteDiagram(HWND window);
KVO_API void kvoDestroy(HWND window);
KVO_API int32_t kvoUdsGetNumRows(UdsTable* t);

static LRESULT diagram_proc(HWND window, unsigned int message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    kvoDeleteDiagram(window);
    kvoDestroy(window);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

static int failures = 0;

static void expect(int ok, const char* what, const char* window) {
  if (ok) return;
  ++failures;
  fprintf(stderr, "outside caller: %s with the %s window\n", what, window);
}

/* Every check on the window; with expect_null each must answer null, else each must give a
   table (an empty model holds no finding but is a model). */
static void call_every_check(HWND w, int expect_null, const char* label) {
  UdsTable* results[22];
  int n = 0, i;
  results[n++] = DiagramGetRelationshipList(w, 1, 0, 1, 0);
  results[n++] = DiagramGetDuplicateFKNameList(w, 0, 1, 0, 0);
  results[n++] = DiagramGetRelsWithoutDefinition(w, 1, 174);
  results[n++] = DiagramGetRelsWithDifferentNumberOfFKs(w, 0, 174);
  results[n++] = DiagramGetSubcats(w, 0);
  results[n++] = DiagramGetSupertypesWithOnlyOneSubtype(w);
  results[n++] = GetEntitiesWithNoAttributes(w, 1);
  results[n++] = GetEntitiesWithNoPK(w, 0);
  results[n++] = GetEntitiesWithDuplicateNames(w, 0);
  results[n++] = DiagramGetEntitiesWithoutDefinition(w, 1, 0);
  results[n++] = DiagramGetAttributes(w, 1, 1, 1, 1);
  results[n++] = GetAttsWithConflictingDefs(w, 0, 0);
  results[n++] = DiagramGetAttsWithSameNameInEntity(w, 0, 174);
  results[n++] = GetMigratedColsWithDiffDataType(w, 1, 174);
  results[n++] = GetColsWithDefaultDataType(w, 0, 174);
  results[n++] = DiagramGetAttsAttachedToBuiltinDomain(w, 1, 174);
  results[n++] = DiagramGetPKColumnsThatAllowNULL(w, 0, 174);
  results[n++] = DiagramGetAttributesWithoutDefinition(w, 1, 174);
  results[n++] = DiagramGetUnusedDomains(w, 1, 0);
  results[n++] = DiagramGetDomainsWithoutDefinitions(w, 0, 174);
  results[n++] = DiagramGetIndexesWithTooManyCols(w, 170, 1, 1, 1, 1);
  results[n++] = DiagramGetIndexesThatExceedMaxLength(w, 170, 1, 1, 1, 1);
  for (i = 0; i < n; ++i) {
    if (expect_null) {
      expect(results[i] == NULL, "a check gave a table", label);
    } else {
      expect(results[i] != NULL, "a check gave no table", label);
      if (results[i])
        expect(kvoUdsGetNumRows(results[i]) == 0, "an empty model had findings", label);
    }
    kvoUdsDelete(results[i]);
  }
  expect(DiagramHasSubtypes(w) == 0, "DiagramHasSubtypes gave 1", label);
}

int main(void) {
  WNDCLASS wc;
  CREATESTRUCT creation = {0};
  HWND window, button;
  if ((kvoInitInstance() & 0xFFFF) == 0) {
    fprintf(stderr, "outside caller: the library did not start\n");
    return 1;
  }
  kvoWindowClass(&wc);
  wc.lpfnWndProc = diagram_proc;
  wc.lpszClassName = "OutsideDiagram";
  if (!RegisterClass(&wc)) {
    fprintf(stderr, "outside caller: the diagram window class was refused\n");
    return 1;
  }
  window = CreateWindowEx(0, "OutsideDiagram", "", 0, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
  button = CreateWindowEx(0, "BUTTON", "OK", 0, 0, 0, 40, 20, NULL, NULL, NULL, NULL);
  if (!window || !button) {
    fprintf(stderr, "outside caller: the windows could not be made\n");
    return 1;
  }
  kvoSetCurrentWindow(window);
  creation.lpCreateParams = (void*)"";
  kvoNewDiagram(NULL, window, &creation, 0, 0);
  call_every_check(window, 0, "live diagram");
  DestroyWindow(window);
  kvoSetCurrentWindow(NULL);
  call_every_check(NULL, 1, "null");
  call_every_check(window, 1, "destroyed diagram");
  call_every_check(button, 1, "button");
  DestroyWindow(button);
  kvoExit();
  if (failures) return 1;
  printf("every check answered every window\n");
  return 0;
}
