/* A C program calling the shared library's exported path rules and commands, catalogue
   readers, database-object loaders and text preview: they link from C under their own
   names and answer sensibly (their failure values) without a diagram window or a
   connection. Exit 0 when every answer is the expected one. */
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef struct Point {
  int x, y;
} Point;
typedef struct Rect {
  int left, top, right, bottom;
} Rect;

int GetAutoRelationFlag(void* window);
void SetAutoRelationFlag(void* window, int on);
void ToggleRelFlag(void);
void ClearAllUserDefRels(void);
void SetModify(void* window);
int Midpoint(int a, int b);
int SameX(int x1, int y1, int x2, int y2);
void SetAcrossSide(int side, Point* point, const Point* anchor);
int IsSubtypeSymbolEnd(const void* entity);
void EntGetBox(const void* entity, Rect* out);
/* The preview record is handed over as room the library fills. */
void PreviewInit(void* record);
intptr_t PreviewReportFunction(void* owner, void* record);
const char* GetCurrentFileName(void);
void* GetAllReferencingFK(void* connection, int32_t table_id, const char* table, const char* owner);
void* GetReferencingFKMems(void* connection, void* fk_row, int32_t table_id, const char* table,
                           const char* owner, int mode);
int sql_import_load_all_udds(int owner_filter);
int sql_import_load_all_rules(int owner_filter);
int sql_import_load_all_defaults(int owner_filter);
int sql_import_load_all_sps(int names_only);
int sql_import_load_all_physobjs(void);
int sql_import_load_sp_body(intptr_t procedure, const char* name);

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "unexpected: %s\n", what);
    ++failures;
  }
}

int main(void) {
  Point p = {10, 20};
  const Point anchor = {77, 99};
  Rect box = {1, 2, 3, 4};
  expect(Midpoint(2, 1) == 1, "Midpoint(2, 1)");
  expect(Midpoint(INT_MAX, INT_MAX - 1) == INT_MAX - 1, "Midpoint near the limit");
  expect(SameX(5, 0, 5, 9) == 1 && SameX(5, 0, 6, 0) == 0, "SameX");
  SetAcrossSide(0, &p, &anchor);
  expect(p.x == 10 && p.y == 99, "SetAcrossSide on the bottom side");
  SetAcrossSide(7, &p, &anchor);
  expect(p.x == 10 && p.y == 99, "SetAcrossSide on no side");
  expect(IsSubtypeSymbolEnd(0) == 0, "IsSubtypeSymbolEnd without an entity");
  EntGetBox(0, &box);
  expect(box.left == 1 && box.bottom == 4, "EntGetBox without an entity");
  expect(GetAutoRelationFlag(0) == 0, "GetAutoRelationFlag without a window");
  SetAutoRelationFlag(0, 1);
  SetModify(0);
  ToggleRelFlag();
  ClearAllUserDefRels();
  /* Room for the record, set to a pattern that PreviewInit must clear (its first words are
     the title, the label and the text). */
  void* room[64];
  memset(room, 0xAB, sizeof room);
  PreviewInit(room);
  expect(room[0] == NULL && room[1] == NULL && room[2] == NULL, "PreviewInit");
  expect(PreviewReportFunction(NULL, room) == 0, "PreviewReportFunction without a window");
  expect(GetCurrentFileName() == NULL || GetCurrentFileName()[0] == '\0',
         "GetCurrentFileName without a window");
  expect(GetAllReferencingFK(NULL, 0, "T", NULL) == NULL,
         "GetAllReferencingFK without a connection");
  expect(GetReferencingFKMems(NULL, NULL, 0, "T", NULL, 0) == NULL,
         "GetReferencingFKMems without a connection");
  expect(sql_import_load_all_udds(0) == 0, "sql_import_load_all_udds without a connection");
  expect(sql_import_load_all_rules(0) == 0, "sql_import_load_all_rules without a connection");
  expect(sql_import_load_all_defaults(0) == 0, "sql_import_load_all_defaults without a connection");
  expect(sql_import_load_all_sps(1) == 0, "sql_import_load_all_sps without a connection");
  /* The storage objects are read by kind, each by its option; with none on it answers 1. */
  (void)sql_import_load_all_physobjs();
  expect(sql_import_load_sp_body(0, "P") == 0, "sql_import_load_sp_body without a connection");
  if (failures == 0) printf("path commands, catalogue readers and preview linked and answered\n");
  return failures == 0 ? 0 : 1;
}
