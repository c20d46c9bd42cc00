// kelvo demo-model: builds a small order model through the exported model-building and
// entity-attribute functions only (customer, order, order line, product; an identifying,
// two non-identifying and a many-to-many relationship with its associative table) and
// prints every entity with its kind, keys and foreign keys. The output is the same bytes
// on every run.
#include "demo_model.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cli_output.h"
#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"

namespace {

enum : int32_t { kIndependent = 1, kIdentifying = 2, kManyToMany = 4, kNonIdentifying = 7 };
enum : int16_t { kKey = 0, kNonKey = 100 };
enum : int { kPropModified = 46 };

std::string take(hstring text) {
  std::string out = text ? text : "";
  kvoFreeMem(text);
  return out;
}

std::string column_of(HWND window, EntityRecord* entity, AttributeRecord* att) {
  return take(reinterpret_cast<hstring>(kvoGetEAProperty(window, entity, att, 3, nullptr)));
}

struct Built {
  EntityRecord* entities[4] = {};
  EntityRecord* associative = nullptr;
};

// One entity with its own attributes: keys first, then the others.
EntityRecord* entity(HWND window, const char* name, RECT box, const char* const* keys,
                     const char* const* others) {
  EntityRecord* e = kvoInsertEntity(window, name, kIndependent, &box, 1);
  if (!e) return nullptr;
  int position = 0;
  for (const char* const* k = keys; *k; ++k)
    if (!kvoInsertEA(window, 0, *k, e, position++, kKey, 0, nullptr, nullptr, 1)) return nullptr;
  for (const char* const* o = others; *o; ++o)
    if (!kvoInsertEA(window, 0, *o, e, position++, kNonKey, 0, nullptr, nullptr, 1)) return nullptr;
  return e;
}

RelationshipRecord* relate(HWND window, int32_t kind, EntityRecord* parent, EntityRecord* child,
                           const char* phrase) {
  RelationshipRecord* rel =
      kvoInsertRelationship(window, kind, parent, child, 0, kind == kManyToMany);
  if (!rel) return nullptr;
  RelSetName(rel, phrase, 1, 1);
  if (kind != kManyToMany) kvoMigrateKeys(kind, parent, child);
  return rel;
}

bool build(HWND window, Built* out) {
  const char* customer_keys[] = {"customer_id", nullptr};
  const char* customer_others[] = {"customer_name", nullptr};
  const char* order_keys[] = {"order_number", nullptr};
  const char* order_others[] = {"order_date", nullptr};
  const char* line_keys[] = {"line_number", nullptr};
  const char* line_others[] = {"quantity", nullptr};
  const char* product_keys[] = {"product_code", nullptr};
  const char* product_others[] = {"description", nullptr};
  EntityRecord* customer =
      entity(window, "customer", {100, 100, 300, 200}, customer_keys, customer_others);
  EntityRecord* order = entity(window, "order", {500, 100, 700, 200}, order_keys, order_others);
  EntityRecord* line = entity(window, "order line", {500, 400, 700, 500}, line_keys, line_others);
  EntityRecord* product =
      entity(window, "product", {100, 400, 300, 500}, product_keys, product_others);
  if (!customer || !order || !line || !product) return false;
  if (!relate(window, kNonIdentifying, customer, order, "places")) return false;
  if (!relate(window, kIdentifying, order, line, "contains")) return false;
  UpdateChildType(line);
  if (!relate(window, kNonIdentifying, product, line, "is ordered on")) return false;
  RelationshipRecord* prefers = relate(window, kManyToMany, customer, product, "prefers");
  if (!prefers) return false;
  *out = {{customer, order, line, product}, RelGetAssociationHandle(prefers)};
  kvoShowDiagram(window, 1, 1);  // every attribute list in key order
  return out->associative != nullptr;
}

// Prints the entity with its attributes. The associative entity of a many-to-many
// relationship (associated_by) is shown by its table's name and the relationship it
// resolves, instead of the generated names of the entity and its two relationships.
void print_entity(HWND window, EntityRecord* e, const char* associated_by = nullptr) {
  std::string kind = take(EntTypeStrCopy(e));
  std::string table = take(kvoGetTableName(window, e));
  if (associated_by)
    std::printf("%s (%s, table %s, associative entity of: %s)\n", table.c_str(), kind.c_str(),
                table.c_str(), associated_by);
  else
    std::printf("%s (%s, table %s)\n", EntGetName(e) ? EntGetName(e) : "", kind.c_str(),
                table.c_str());
  int32_t count = 0;
  AttributeRecord** atts = kvoGetEAList(window, e, &count, 0);
  for (int32_t i = 0; i < count; ++i) {
    AttributeRecord* a = atts[i];
    std::string column = column_of(window, e, a);
    AttributeRecord* parent_att = nullptr;
    RelationshipRecord* rel = nullptr;
    bool foreign = kvoGetFKInfo(window, a, &parent_att, &rel, 0) && rel;
    std::printf("  %-8s %s", kvoIsPrimaryEA(window, e, a) ? "key" : "non-key", column.c_str());
    if (foreign) {
      const char* parent = EntGetName(kvoGetRelParent(rel));
      std::string via = take(RelGetLongName(rel, 0));
      std::string type = take(RelTypeStrCopy(rel));
      if (associated_by)
        std::printf("  foreign key from %s (%s)", parent ? parent : "", type.c_str());
      else
        std::printf("  foreign key from %s (%s: %s)", parent ? parent : "", type.c_str(),
                    via.c_str());
    }
    std::printf("\n");
  }
  kvoFreeMem(atts);
}

}  // namespace

void DemoModelPrintEntity(HWND window, EntityRecord* entity, const char* associated_by) {
  print_entity(window, entity, associated_by);
}

bool DemoModelBuild(HWND window) {
  Built built;
  return window && build(window, &built);
}

int run_demo_model(int argc, char** argv) {
  std::string save_as;
  if (argc == 2 && !std::strcmp(argv[0], "--save")) {
    save_as = argv[1];
    if (save_as.empty()) return kvo_cli::usage_error("--save names no file (an empty argument)");
  } else if (argc != 0) {
    return kvo_cli::usage_error(argc == 1 && !std::strcmp(argv[0], "--save")
                                    ? "--save needs the file to save as"
                                    : "unexpected argument: " + std::string(argv[0]));
  }
  kvo_host::Host host;
  if (!host.start()) {
    return kvo_cli::failure(host.error());
  }
  HWND window = host.open_diagram(nullptr);
  Built built;
  int status = 0;
  if (!window || !build(window, &built)) {
    status = kvo_cli::failure("the demonstration model could not be built");
  } else {
    for (EntityRecord* e : built.entities) print_entity(window, e);
    print_entity(window, built.associative, "customer prefers product");
    std::string error;
    if (!save_as.empty() && !save_model_as(host, window, save_as, false, &error)) {
      status = kvo_cli::failure(error);
    }
  }
  // The demonstration model is not kept: the window closes without the save prompt.
  if (window) SetWindowProp(window, kPropModified, 0);
  if (window && !host.request_close(window)) status = 1;
  if (!host.shutdown()) status = 1;
  return status;
}
