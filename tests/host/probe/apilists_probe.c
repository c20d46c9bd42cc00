/* An outside program in C, linked against the shared host and library only: it opens the
   model file named on its command line, prints every table with its columns and their ODBC
   datatypes, and then checks that the lists refuse what they must refuse without a crash:
   every entry point given 0, a freed handle and a handle of another kind gives status 2,
   as do items of a closed window and a button's window; an attribute item with another
   entity item gives 3; an entity item of a table deleted since gives 2, and a new entity
   list holds the tables that remain. Exit 0 when every answer was as expected. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "kelvo/apilists.h"
#include "kelvo/host_library.h"

/* Runs as one long pass through main, which hands handles to the list API and counts the answers
   that differ from the wanted ones. The lists are built from a diagram item on the opened window,
   print_tables fills the attribute list inside the entity items, and the later checks reuse those
   lists. In between, main deletes objects but keeps their handle values, and bad_handle_table
   plays the rows over them through one-argument wrappers. Order matters: the first table and the
   diagram item are deleted late because earlier checks need both alive. */
typedef struct EntityRecord EntityRecord;
/* EntityRecord stays an incomplete type here: the pointer returned is passed straight to
   kvoDeleteEntity or compared with NULL, so the probe needs no knowledge of its layout. */
KVO_API EntityRecord* find_entity_by_id(HWND window, int id, int mode, const char* text,
                                        const char* owner);
KVO_API void kvoDeleteEntity(HWND window, EntityRecord* entity);
KVO_API HWND CreateWindowEx(uint32_t ex_style, const char* class_name, const char* name,
                            uint32_t style, int x, int y, int w, int h, HWND parent, void* menu,
                            void* instance, void* param);
KVO_API int DestroyWindow(HWND window);

/* Decides the exit status at the end of main; a failed check adds one and lets the run go on, so
   one run can report several wrong answers. */
static int failures = 0;

/* The detail tells apart checks that share the same text, such as the many "status 2" checks of
   the table, where it carries the function name and the kind of handle. */
static void expect(int ok, const char* what, const char* detail) {
  if (ok) return;
  ++failures;
  fprintf(stderr, "unexpected: %s (%s)\n", what, detail);
}

/* The text of the item's own property, "" when it has none. */
static const char* own_text(KvoApiObj item, const char* section, const char* key, char* buf,
                            size_t size) {
  /* Looks the property up on the item and asks for its text alone, passing NULL or 0 for the
     fields not wanted. The buffer is emptied before the read, so a missing property gives "" and
     not the text of the previous lookup. */
  KvoApiObj p = ApiPropertyListFindOwn(item, section, key);
  buf[0] = 0;
  if (p) ApiPropertyGetFields(p, NULL, 0, NULL, 0, NULL, NULL, buf, size, NULL);
  return buf;
}

/* The result starts as the caller's missing value and is replaced when the property exists, so
   choose a value that no real property can hold; print_tables uses -1 for precision and scale. */
static int own_number(KvoApiObj item, const char* section, const char* key, int32_t missing) {
  KvoApiObj p = ApiPropertyListFindOwn(item, section, key);
  int32_t n = missing;
  if (p) ApiPropertyGetFields(p, NULL, 0, NULL, 0, NULL, &n, NULL, 0, NULL);
  return n;
}

/* Prints each table and its columns; the number of tables. */
static int print_tables(HWND window, KvoApiObj entities) {
  /* A refused array has size -1, so the loop would not run and the table count would be 0, which
     main then reports as a model without tables. */
  int32_t i, j, n = ApiPtrArrayGetSize(entities), tables = 0;
  char name[256], type[128];
  for (i = 0; i < n; ++i) {
    KvoApiObj e = ApiPtrArrayGetAt(entities, i);
    KvoApiObj atts;
    /* An empty slot gives 0 and is passed over, so the returned count can be smaller than the
       array's size. */
    if (!e) continue;
    ++tables;
    printf("table %s:", own_text(e, "ENT_PROP", "PHYSICAL_NAME", name, sizeof name));
    /* The array belongs to the entity item, and the build call on the next line fills it. It stays
       filled after this function returns, and main later takes its first attribute item from it. */
    atts = ApiEntityItemGetAttributes(e);
    expect(API_BuildAttributeList(window, e, atts) == 0, "API_BuildAttributeList", name);
    for (j = 0; j < ApiPtrArrayGetSize(atts); ++j) {
      KvoApiObj a = ApiPtrArrayGetAt(atts, j);
      int precision, scale;
      if (!a) continue;
      /* Builds the column's properties before they are looked up; the name, datatype, precision
         and scale below are read from the attribute item's own properties. */
      expect(API_BuildAttributePropList(e, a, 0) == 0, "API_BuildAttributePropList", name);
      own_text(a, "ATTRIB_INFO", "PHYSICAL_NAME", name, sizeof name);
      own_text(a, "ATTRIB_INFO", "AttributeODBCDatatype", type, sizeof type);
      precision = own_number(a, "ATTRIB_INFO", "AttributePrecision", -1);
      scale = own_number(a, "ATTRIB_INFO", "AttributeScale", -1);
      /* The longest form is tested first: type DECIMAL with precision 10 and scale 2 prints
         DECIMAL(10,2), precision 30 with scale -1 prints (30) alone, and both at -1 leave the bare
         type. A scale of 0 counts as present and prints (10,0). A column without a datatype prints
         just its name. */
      if (!type[0])
        printf(" %s", name);
      else if (scale >= 0)
        printf(" %s %s(%d,%d)", name, type, precision, scale);
      else if (precision >= 0)
        printf(" %s %s(%d)", name, type, precision);
      else
        printf(" %s %s", name, type);
    }
    printf("\n");
  }
  return tables;
}

/* ---- The bad-handle table ---- */

enum Kind {
  /* The enumerators index the freed handles and mark which handle a row of the table expects. Both
     are written with the names, so their order is free as long as KINDS stays last. */
  DIAGRAM,
  ENTITY,
  ATTRIBUTE,
  RELATION,
  SHARED,
  PROPERTY,
  ARRAY,
  SET,
  SECTION,
  OLEPROP,
  /* Not a kind but their number, 10 here; it sizes the array of freed handles and bounds the loop
     that checks them. */
  KINDS
};

/* The wrappers receive nothing but a handle, so those that also need a window take it from here.
   It has to be open before the table runs, so that the handle is the one wrong argument. */
static HWND live_window;
/* Shared output room for the wrappers and for main; its text lasts until the next call that writes
   to it. */
static char scratch[64];
/* Serves both as the id under which main adds a section and as the room OlePropertySectionGetFmtid
   would write to. */
static uint8_t fmtid[16];

/* One signature for functions with very different parameters, which lets a single loop drive the
   whole table. */
typedef int (*Call)(KvoApiObj h);
/* Returns the last status and not the call's own result, since many of these functions return a
   handle, a size or a pointer. No other API call may come between the body and the return, or its
   status would be read instead. Braces do not shield commas from the preprocessor, so a body must
   declare its variables in separate statements: "int a, b;" would split into two macro arguments. */
#define CALL(name, body)         \
  static int name(KvoApiObj h) { \
    body;                        \
    return kvoApiLastStatus();   \
  }

/* Functions taking several handles get the same h for each, and the other arguments are plain
   small values. Where a function has a failure value of its own, such as -1 for a size or NULL for
   a window, the wrapper checks it as well as the status. */
CALL(c_array_delete, ApiPtrArrayDelete(h))
CALL(c_array_size, expect(ApiPtrArrayGetSize(h) == -1, "size of a bad array", ""))
CALL(c_array_at, expect(ApiPtrArrayGetAt(h, 0) == 0, "item of a bad array", ""))
CALL(c_free_lists, API_FreeEntityList(h, h))
CALL(c_diagram_delete, ApiDiagramItemDelete(h))
CALL(c_diagram_window, expect(ApiDiagramItemGetWindow(h) == NULL, "window", ""))
CALL(c_diagram_entities, ApiDiagramItemGetEntities(h))
CALL(c_diagram_shared, ApiDiagramItemGetSharedItems(h))
CALL(c_diagram_find, ApiDiagramItemFindEntity(h, 1))
CALL(c_diagram_text, ApiDiagramItemGetText(h, scratch, sizeof scratch))
CALL(c_diagram_set_text, ApiDiagramItemSetText(h, "x"))
CALL(c_diagram_second, ApiDiagramItemGetSecondArray(h))
CALL(c_rel_window, expect(ApiRelationItemGetWindow(h) == NULL, "relation window", ""))
CALL(c_entity_diagram, ApiEntityItemGetDiagramItem(h))
CALL(c_shared_handle, ApiSharedItemGetModelHandle(h))
CALL(c_build_relations, API_BuildRelationList(h, h))
CALL(c_build_entities, API_BuildEntityList(h, h))
CALL(c_rel_id, expect(ApiRelationItemGetId(h) == -1, "relationship id", ""))
CALL(c_rel_count, expect(ApiRelationItemGetFKCount(h) == -1, "migrated count", ""))
CALL(c_rel_name, ApiRelationItemGetFKName(h, 0, scratch, sizeof scratch))
CALL(c_rel_base, ApiRelationItemGetFKBaseName(h, 0, scratch, sizeof scratch))
CALL(c_rel_name_id, ApiRelationItemGetFKNameId(h, 0))
CALL(c_entity_id, expect(ApiEntityItemGetId(h) == -1, "entity id", ""))
CALL(c_entity_name, ApiEntityItemGetName(h, scratch, sizeof scratch))
CALL(c_entity_atts, ApiEntityItemGetAttributes(h))
CALL(c_entity_find, ApiEntityItemFindAttribute(h, 1))
CALL(c_entity_role, ApiEntityItemFindAttributeByRoleName(h, "x"))
CALL(c_build_atts, API_BuildAttributeList(live_window, h, h))
CALL(c_add_att_props, API_AddAttributeProps(live_window, h, h))
CALL(c_build_col_props, API_BuildAttributePropList(h, h, 0))
CALL(c_att_id, ApiAttributeItemGetId(h))
CALL(c_att_name, ApiAttributeItemGetName(h, scratch, sizeof scratch))
CALL(c_att_entity, ApiAttributeItemGetEntityItem(h))
CALL(c_att_built, expect(ApiAttributeItemGetBuilt(h) == -1, "built flag", ""))
CALL(c_shared_kind, expect(ApiSharedItemGetKind(h) == -1, "shared kind", ""))
CALL(c_prop_first, {
  int32_t p = 0;
  ApiPropertyListGetFirst(h, &p);
})
CALL(c_prop_next, {
  int32_t p = 0;
  ApiPropertyListGetNext(h, &p);
})
CALL(c_prop_own, ApiPropertyListFindOwn(h, "ENT_PROP", "ID"))
CALL(c_published, ApiItemGetPublished(h))
CALL(c_prop_fields, {
  int k;
  int32_t n;
  ApiPropertyGetFields(h, scratch, sizeof scratch, NULL, 0, &k, &n, NULL, 0, NULL);
})
CALL(c_set_delete, OlePropertySetDelete(h))
CALL(c_set_size, expect(OlePropertySetGetSize(h) == -1, "set size", ""))
CALL(c_set_write, OlePropertySetWriteToBuffer(h, scratch, sizeof scratch))
CALL(c_set_read, OlePropertySetReadFromBuffer(h, scratch, sizeof scratch))
CALL(c_set_count, OlePropertySetGetSectionCount(h))
CALL(c_set_at, OlePropertySetGetSectionAt(h, 0))
CALL(c_set_section, OlePropertySetGetSection(h, fmtid))
CALL(c_set_add_section, OlePropertySetAddSection(h, fmtid))
CALL(c_sec_fmtid, OlePropertySectionGetFmtid(h, fmtid))
CALL(c_sec_count, OlePropertySectionGetCount(h))
CALL(c_sec_size, OlePropertySectionGetSize(h))
CALL(c_sec_at, OlePropertySectionGetPropertyAt(h, 0))
CALL(c_sec_prop, OlePropertySectionGetProperty(h, 3))
CALL(c_sec_named, OlePropertySectionGetPropertyByName(h, "ID"))
CALL(c_sec_find, expect(OlePropertySectionFindName(h, "ID") == -1, "dictionary lookup", ""))
CALL(c_sec_add, OlePropertySectionAddProperty(h, 3, 3, 7, "ID"))
CALL(c_sec_remove, OlePropertySectionRemoveProperty(h, 3))
CALL(c_ole_type, expect(OlePropertyGetType(h) == -1, "type", ""))
CALL(c_ole_id, expect(OlePropertyGetId(h) == -1, "id", ""))
CALL(c_ole_name, OlePropertyGetName(h, scratch, sizeof scratch))
CALL(c_ole_value, {
  size_t n;
  OlePropertyGetValue(h, scratch, sizeof scratch, &n);
})
CALL(c_ole_set_value, OlePropertySetValue(h, 3, 7))
CALL(c_ole_variant, {
  KvoVariant v;
  OlePropertyToVariant(h, &v);
})
CALL(c_ole_text, OlePropertyGetText(h, scratch, sizeof scratch))
CALL(c_ole_info, {
  uint32_t t;
  int ed;
  OlePropertyGetInfo(h, scratch, sizeof scratch, NULL, 0, NULL, 0, &t, &ed);
})

static const struct Row {
  /* Names the function in the failure text, since the wrappers themselves have no printable name. */
  const char* name;
  /* The kind the function accepts; it selects the matching freed handle and makes sure that the
     live handle is of a different kind. */
  enum Kind kind;
  Call call;
} rows[] = {
    {"ApiPtrArrayDelete", ARRAY, c_array_delete},
    {"ApiPtrArrayGetSize", ARRAY, c_array_size},
    {"ApiPtrArrayGetAt", ARRAY, c_array_at},
    {"API_FreeEntityList", ARRAY, c_free_lists},
    {"ApiDiagramItemDelete", DIAGRAM, c_diagram_delete},
    {"ApiDiagramItemGetWindow", DIAGRAM, c_diagram_window},
    {"ApiDiagramItemGetEntities", DIAGRAM, c_diagram_entities},
    {"ApiDiagramItemGetSharedItems", DIAGRAM, c_diagram_shared},
    {"ApiDiagramItemFindEntity", DIAGRAM, c_diagram_find},
    {"ApiDiagramItemGetText", DIAGRAM, c_diagram_text},
    {"ApiDiagramItemSetText", DIAGRAM, c_diagram_set_text},
    {"ApiDiagramItemGetSecondArray", DIAGRAM, c_diagram_second},
    {"ApiRelationItemGetWindow", RELATION, c_rel_window},
    {"ApiEntityItemGetDiagramItem", ENTITY, c_entity_diagram},
    {"ApiSharedItemGetModelHandle", SHARED, c_shared_handle},
    {"API_BuildRelationList", DIAGRAM, c_build_relations},
    {"API_BuildEntityList", DIAGRAM, c_build_entities},
    {"ApiRelationItemGetId", RELATION, c_rel_id},
    {"ApiRelationItemGetFKCount", RELATION, c_rel_count},
    {"ApiRelationItemGetFKName", RELATION, c_rel_name},
    {"ApiRelationItemGetFKBaseName", RELATION, c_rel_base},
    {"ApiRelationItemGetFKNameId", RELATION, c_rel_name_id},
    {"ApiEntityItemGetId", ENTITY, c_entity_id},
    {"ApiEntityItemGetName", ENTITY, c_entity_name},
    {"ApiEntityItemGetAttributes", ENTITY, c_entity_atts},
    {"ApiEntityItemFindAttribute", ENTITY, c_entity_find},
    {"ApiEntityItemFindAttributeByRoleName", ENTITY, c_entity_role},
    {"API_BuildAttributeList", ENTITY, c_build_atts},
    {"API_AddAttributeProps", ENTITY, c_add_att_props},
    {"API_BuildAttributePropList", ENTITY, c_build_col_props},
    {"ApiAttributeItemGetId", ATTRIBUTE, c_att_id},
    {"ApiAttributeItemGetName", ATTRIBUTE, c_att_name},
    {"ApiAttributeItemGetEntityItem", ATTRIBUTE, c_att_entity},
    {"ApiAttributeItemGetBuilt", ATTRIBUTE, c_att_built},
    {"ApiSharedItemGetKind", SHARED, c_shared_kind},
    {"ApiPropertyListGetFirst", ENTITY, c_prop_first},
    {"ApiPropertyListGetNext", ENTITY, c_prop_next},
    {"ApiPropertyListFindOwn", ENTITY, c_prop_own},
    {"ApiItemGetPublished", ENTITY, c_published},
    {"ApiPropertyGetFields", PROPERTY, c_prop_fields},
    {"OlePropertySetDelete", SET, c_set_delete},
    {"OlePropertySetGetSize", SET, c_set_size},
    {"OlePropertySetWriteToBuffer", SET, c_set_write},
    {"OlePropertySetReadFromBuffer", SET, c_set_read},
    {"OlePropertySetGetSectionCount", SET, c_set_count},
    {"OlePropertySetGetSectionAt", SET, c_set_at},
    {"OlePropertySetGetSection", SET, c_set_section},
    {"OlePropertySetAddSection", SET, c_set_add_section},
    {"OlePropertySectionGetFmtid", SECTION, c_sec_fmtid},
    {"OlePropertySectionGetCount", SECTION, c_sec_count},
    {"OlePropertySectionGetSize", SECTION, c_sec_size},
    {"OlePropertySectionGetPropertyAt", SECTION, c_sec_at},
    {"OlePropertySectionGetProperty", SECTION, c_sec_prop},
    {"OlePropertySectionGetPropertyByName", SECTION, c_sec_named},
    {"OlePropertySectionFindName", SECTION, c_sec_find},
    {"OlePropertySectionAddProperty", SECTION, c_sec_add},
    {"OlePropertySectionRemoveProperty", SECTION, c_sec_remove},
    {"OlePropertyGetType", OLEPROP, c_ole_type},
    {"OlePropertyGetId", OLEPROP, c_ole_id},
    {"OlePropertyGetName", OLEPROP, c_ole_name},
    {"OlePropertyGetValue", OLEPROP, c_ole_value},
    {"OlePropertySetValue", OLEPROP, c_ole_set_value},
    {"OlePropertyToVariant", OLEPROP, c_ole_variant},
    {"OlePropertyGetText", OLEPROP, c_ole_text},
    {"OlePropertyGetInfo", OLEPROP, c_ole_info},
};

/* Every row with 0, the freed handle of its kind and a live handle of another kind. */
static void bad_handle_table(const KvoApiObj freed[KINDS], KvoApiObj live_array,
                             KvoApiObj live_diagram) {
  /* Takes three cases per row. For ApiEntityItemGetId they are 0, the freed entity item and the
     live array, and each must answer KVO_API_BAD_HANDLE. */
  size_t i;
  char detail[96];
  for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    /* The live array is foreign to every kind but ARRAY, so rows of that kind get the live diagram
       item instead. The delete functions are in the table too, so both live handles survive it
       only if those calls are refused. */
    KvoApiObj other = rows[i].kind == ARRAY ? live_diagram : live_array;
    KvoApiObj cases[3];
    const char* labels[3] = {"0", "a freed handle", "a handle of another kind"};
    int c;
    cases[0] = 0;
    cases[1] = freed[rows[i].kind];
    cases[2] = other;
    for (c = 0; c < 3; ++c) {
      /* The text has to be made before the call, since a wrapper's return value goes straight into
         the check that prints it. */
      snprintf(detail, sizeof detail, "%s with %s", rows[i].name, labels[c]);
      expect(rows[i].call(cases[c]) == KVO_API_BAD_HANDLE, "status 2", detail);
    }
  }
  /* API_BuildEntityList and API_BuildRelationList get this array for both arguments, the second of
     which is a usable target. A size above 0 would mean that they filled it before refusing the
     first, and -1 that a delete had gone through. */
  expect(ApiPtrArrayGetSize(live_array) == 0, "the other-kind calls left the array alone", "");
}

int main(int argc, char** argv) {
  /* Starts as zeros and is filled one kind at a time below; bad_handle_table needs an entry for
     each kind its rows name. */
  KvoApiObj freed[KINDS] = {0};
  KvoApiObj diagram, entities, relations, array, set, section, e0, a0, other_entity;
  HWND closed, button;
  int tables, remaining, i;
  int32_t first_id, pos;
  /* A wrong command line exits with 2, which keeps it apart from 1, the exit status for unexpected
     answers or a model that cannot be opened. */
  if (argc < 2) {
    fprintf(stderr, "usage: apilists_probe MODEL [MODEL2]\n");
    return 2;
  }
  expect(kvoHostStart() == 1, "kvoHostStart", "");
  live_window = kvoHostOpenModel(argv[1]);
  if (!live_window) {
    fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  expect(kvoHostOpenModel("/nonexistent/model.kv1") == NULL, "a missing file opens nothing", "");

  /* The two list builders take this item and not the window, so it has to exist first and stay
     alive until the last list is built. */
  diagram = ApiDiagramItemNew(live_window);
  entities = ApiPtrArrayNew();
  relations = ApiPtrArrayNew();
  expect(API_BuildEntityList(diagram, entities) == 0, "API_BuildEntityList", "");
  expect(API_BuildRelationList(diagram, relations) == 0, "API_BuildRelationList", "");
  /* Needed for more than the printout: it also builds the attribute lists inside these entity
     items, and a0 is taken from one of them later. */
  tables = print_tables(live_window, entities);
  printf("%d tables, %d relationships\n", tables, ApiPtrArrayGetSize(relations));
  /* Two tables are the minimum for the rest: items 0 and 1 are used as a mismatched pair, and one
     table must remain after the first is deleted. */
  expect(tables > 1, "a model with tables", argv[1]);

  /* Freed handles of every kind. */
  array = ApiPtrArrayNew();
  ApiPtrArrayDelete(array);
  /* The variable still holds the handle's value after the delete, which is just what the table
     needs. */
  freed[ARRAY] = array;
  freed[DIAGRAM] = ApiDiagramItemNew(live_window);
  ApiDiagramItemDelete(freed[DIAGRAM]);
  set = OlePropertySetNew();
  /* The section and its property are taken while the set is alive. Deleting the set is expected to
     end both of them, so neither is deleted on its own. */
  section = OlePropertySetAddSection(set, fmtid);
  freed[SECTION] = section;
  freed[OLEPROP] = OlePropertySectionAddProperty(section, 3, 3, 7, "ID");
  expect(freed[OLEPROP] != 0, "a property added to a section", "");
  OlePropertySetDelete(set);
  freed[SET] = set;
  {
    /* A second pair of lists from the same diagram item, so that freeing them leaves entities and
       relations usable for the checks further down. */
    KvoApiObj list = ApiPtrArrayNew(), rels = ApiPtrArrayNew(), e, a;
    API_BuildEntityList(diagram, list);
    e = ApiPtrArrayGetAt(list, 0);
    /* Without this build the item's attribute array would have no first element to take as the
       freed attribute handle. */
    API_BuildAttributeList(live_window, e, ApiEntityItemGetAttributes(e));
    a = ApiPtrArrayGetAt(ApiEntityItemGetAttributes(e), 0);
    freed[ENTITY] = e;
    freed[ATTRIBUTE] = a;
    freed[PROPERTY] = ApiPropertyListGetFirst(e, &pos);
    API_BuildRelationList(diagram, rels);
    freed[RELATION] = ApiPtrArrayGetAt(rels, 0);
    /* The items are freed before the arrays that list them. In the other order API_FreeEntityList
       would be given deleted arrays, which it answers with status 2, and the items would stay. */
    API_FreeEntityList(list, rels);
    ApiPtrArrayDelete(list);
    ApiPtrArrayDelete(rels);
    /* Tests for a nonzero handle first, because a model without relationships would give 0 here
       and the freed case would merely repeat the case of 0. */
    expect(freed[RELATION] && kvoApiObjKind(freed[RELATION]) == 0, "a freed relation item", "");
  }
  /* No shared item is freed in this program, so its rows get the freed array's handle, which names
     nothing either. */
  freed[SHARED] = freed[ARRAY];
  for (i = 0; i < KINDS; ++i)
    expect(kvoApiObjKind(freed[i]) == 0, "freed handles name nothing", "");
  /* Created after the frees on purpose: if the library gave the new array a freed array's handle
     value, the freed case of the ARRAY rows would succeed and be reported. It stays empty to the
     end of the checks. */
  array = ApiPtrArrayNew();
  bad_handle_table(freed, array, diagram);

  /* An attribute item with another entity item. */
  e0 = ApiPtrArrayGetAt(entities, 0);
  other_entity = ApiPtrArrayGetAt(entities, 1);
  a0 = ApiPtrArrayGetAt(ApiEntityItemGetAttributes(e0), 0);
  /* Both handles are live and of the right kinds, and just the pairing is wrong, hence 3 and not
     2. */
  expect(API_AddAttributeProps(live_window, other_entity, a0) == KVO_API_BAD_ARGUMENT,
         "API_AddAttributeProps with a foreign entity item", "");
  expect(API_BuildAttributePropList(other_entity, a0, 0) == KVO_API_BAD_ARGUMENT,
         "API_BuildAttributePropList with a foreign entity item", "");
  /* The same call with the item's own entity succeeds, which shows that the refusals above came
     from the pairing. */
  expect(API_AddAttributeProps(live_window, e0, a0) == 0, "API_AddAttributeProps", "");
  /* ApiPtrArrayGetAt also gives 0 for an empty slot, so the status has to be checked along with
     the value. */
  expect(ApiPtrArrayGetAt(entities, -1) == 0 && kvoApiLastStatus() == KVO_API_BAD_ARGUMENT,
         "an index out of range", "");
  expect(ApiPropertyListGetFirst(e0, NULL) == 0 && kvoApiLastStatus() == KVO_API_BAD_ARGUMENT,
         "a null position", "");

  /* Items of a closed window and a button's window. */
  if (argc > 2 && (closed = kvoHostOpenModel(argv[2])) != NULL) {
    KvoApiObj d2 = ApiDiagramItemNew(closed), l2 = ApiPtrArrayNew(), e2, a2;
    API_BuildEntityList(d2, l2);
    e2 = ApiPtrArrayGetAt(l2, 0);
    /* The items must be made while the window is open, because after the close every builder below
       is expected to refuse. */
    API_BuildAttributeList(closed, e2, ApiEntityItemGetAttributes(e2));
    a2 = ApiPtrArrayGetAt(ApiEntityItemGetAttributes(e2), 0);
    expect(kvoHostCloseModel(closed) == 1, "kvoHostCloseModel", "");
    expect(API_BuildEntityList(d2, l2) == 2, "entity list of a closed window", "");
    expect(API_BuildRelationList(d2, l2) == 2, "relation list of a closed window", "");
    expect(API_BuildAttributeList(closed, e2, l2) == 2, "attribute list of a closed window", "");
    expect(API_AddAttributeProps(closed, e2, a2) == 2, "attribute props of a closed window", "");
    expect(API_BuildAttributePropList(e2, a2, 0) == 2, "column props of a closed window", "");
    expect(ApiEntityItemGetName(e2, scratch, sizeof scratch) == 2, "name of a closed window", "");
    expect(ApiAttributeItemGetName(a2, scratch, sizeof scratch) == 2, "column name, closed", "");
    expect(ApiDiagramItemNew(closed) == 0 && kvoApiLastStatus() == 2, "item of a closed window",
           "");
    /* The first close answered 1; a window that is already closed gives 0. */
    expect(kvoHostCloseModel(closed) == 0, "closing twice", "");
    /* Closing the window does not release the caller's items and arrays, so they are still freed
       here, items first. */
    API_FreeEntityList(l2, 0);
    ApiPtrArrayDelete(l2);
    ApiDiagramItemDelete(d2);
  }
  /* A real window that holds no diagram, so the calls must look at what the window is and not
     merely whether it exists. */
  button = CreateWindowEx(0, "BUTTON", "b", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  expect(button != NULL, "a button", "");
  expect(ApiDiagramItemNew(button) == 0 && kvoApiLastStatus() == 2, "item of a button", "");
  expect(API_BuildAttributeList(button, e0, array) == 2, "attribute list of a button", "");
  expect(API_AddAttributeProps(button, e0, a0) == 2, "attribute props of a button", "");
  DestroyWindow(button);

  /* A table deleted through the model calls. */
  first_id = ApiEntityItemGetId(e0);
  kvoDeleteEntity(live_window, find_entity_by_id(live_window, first_id, 0, NULL, NULL));
  /* The entity item was not freed, so e0 is still a handle; the refusal has to come from looking
     for its table in the model. */
  expect(API_BuildAttributeList(live_window, e0, array) == 2, "attribute list of a deleted table",
         "");
  expect(ApiEntityItemGetName(e0, scratch, sizeof scratch) == 2, "name of a deleted table", "");
  expect(API_BuildAttributePropList(e0, a0, 0) == 2, "column props of a deleted table", "");
  /* The same array was the target of the refused button call, so this covers that one as well. */
  expect(ApiPtrArrayGetSize(array) == 0, "nothing built for a deleted table", "");
  {
    /* Built into a fresh array because the earlier list still holds the item of the deleted table. */
    KvoApiObj again = ApiPtrArrayNew();
    expect(API_BuildEntityList(diagram, again) == 0, "entity list after the deletion", "");
    remaining = 0;
    for (i = 0; i < ApiPtrArrayGetSize(again); ++i) {
      KvoApiObj e = ApiPtrArrayGetAt(again, i);
      if (!e) continue;
      ++remaining;
      expect(ApiEntityItemGetId(e) != first_id, "the deleted table is not listed", "");
      expect(find_entity_by_id(live_window, ApiEntityItemGetId(e), 0, NULL, NULL) != NULL,
             "a listed table is in the model", "");
    }
    /* A deletion may take an associative table with it. */
    expect(remaining >= 1 && remaining < tables, "the tables that remain are listed", "");
    printf("%d tables remain after deleting one\n", remaining);
    API_FreeEntityList(again, 0);
    ApiPtrArrayDelete(again);
  }

  /* Sets a short text and reads it back through scratch, whose earlier content is overwritten. */
  expect(ApiDiagramItemSetText(diagram, "mine") == 0, "ApiDiagramItemSetText", "");
  ApiDiagramItemGetText(diagram, scratch, sizeof scratch);
  expect(strcmp(scratch, "mine") == 0, "the diagram item keeps the caller's text", scratch);
  expect(ApiEntityItemGetDiagramItem(other_entity) == diagram, "an entity item's diagram item", "");
  /* The lists outlive the diagram item. */
  ApiDiagramItemDelete(diagram);
  /* The entity item still exists but its diagram item does not, so the call must give 0 with
     status 2 and not a handle that names nothing. */
  expect(ApiEntityItemGetDiagramItem(other_entity) == 0 && kvoApiLastStatus() == 2,
         "a deleted diagram item is not handed out", "");
  expect(ApiPropertyListGetFirst(other_entity, &pos) != 0, "an entity item after its diagram item",
         "");
  /* Teardown runs from the inside out: items, then arrays, then the model's window, then the host. */
  API_FreeEntityList(entities, relations);
  ApiPtrArrayDelete(entities);
  ApiPtrArrayDelete(relations);
  ApiPtrArrayDelete(array);
  expect(kvoHostCloseModel(live_window) == 1, "kvoHostCloseModel", "");
  expect(kvoHostShutdown() == 1, "kvoHostShutdown", "");
  if (failures) fprintf(stderr, "%d unexpected answers\n", failures);
  return failures ? 1 : 0;
}
