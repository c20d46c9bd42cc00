/* A C program calling the shared library's exported path rules and commands: they link
   from C under their own names and answer sensibly without a diagram window. Exit 0 when
   every answer is the expected one. */
#include <limits.h>
#include <stdio.h>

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
  if (failures == 0) printf("path commands linked and answered\n");
  return failures == 0 ? 0 : 1;
}
