// The generated 2,000-table model must come out exactly as recorded: every entity's id,
// kind, names and attribute order; every attribute's name, key kind, migration path, name
// item, parent copy and role name; every relationship's id, kind, ends and null option;
// every dictionary item. The recorded digests are in tests/data/model/; the same digest is
// expected again after every tenth table is deleted one by one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "generated_model.h"
#include "model/key_migration.h"
#include "model_fixture.h"
#include "support/digest_file.h"

namespace model_test {
namespace {

std::string text_or_dash(const char* text) { return text && *text ? text : "-"; }

// The digest text of the window's model, one line per record.
std::string ModelDigestText(HWND window) {
  std::ostringstream out;
  // Attributes are named in parent links by entity id and list position.
  std::map<const AttributeRecord*, std::string> where;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    int position = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      where[a] = std::to_string(e->id) + ":" + std::to_string(position++);
  }
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    out << "E " << e->id << " " << e->kind << " " << text_or_dash(e->display_name) << " "
        << text_or_dash(e->table_name) << " " << e->parent_rel_count << " " << e->child_rel_count
        << "\n";
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      const AttNameDictItem* item = a->name_item;
      auto parent = where.find(a->parent_att);
      out << " A " << text_or_dash(AttNameRef(a)) << " " << a->key_kind << " "
          << text_or_dash(a->path) << " " << (item ? item->name_id : 0) << "/"
          << (item ? item->owner_id : 0) << " "
          << (parent == where.end() ? std::string("-") : parent->second) << " "
          << (AttIsRoleNamed(a) ? "role" : "-") << " " << a->logical_pos << " " << a->physical_pos
          << "\n";
    }
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    out << "R " << r->id << " " << r->kind << " " << (r->parent ? r->parent->id : 0) << " "
        << (r->child ? r->child->id : 0) << " " << r->null_option << " "
        << (r->assoc_entity ? r->assoc_entity->id : 0) << "\n";
  AttNameDictItem* head = AttNameDictHead(window);
  for (AttNameDictItem* i = head->next; i != head; i = i->next)
    out << "D " << i->name_id << " " << i->owner_id << " " << i->use_count << "\n";
  return out.str();
}

using test_digest::DigestOf;
using test_digest::ReadDigests;

using GeneratedModelDigest = ModelTest;

TEST_F(GeneratedModelDigest, BuildAndDeletionMatchTheRecordedModel) {
  const std::string path = std::string(KELVO_TEST_DATA) + "/model/generated_2000.digest";
  std::map<std::string, std::string> recorded = ReadDigests(path);
  ASSERT_EQ(recorded.size(), 2u) << path;

  GeneratedModel m = BuildGeneratedModel(window, 2000, 4000);
  CheckIndexes();
  std::string built = ModelDigestText(window);
  for (size_t i = 0; i < m.tables.size(); i += 10) {
    EntityDelete(window, m.tables[i], true);
    if (i % 500 == 0) CheckIndexes();
  }
  CheckIndexes();
  std::string after = ModelDigestText(window);

  // KELVO_DIGEST_DUMP=folder writes both texts there, to compare against another build.
  if (const char* dump = std::getenv("KELVO_DIGEST_DUMP")) {
    std::ofstream(std::string(dump) + "/built.txt") << built;
    std::ofstream(std::string(dump) + "/after_deletion.txt") << after;
  }
  EXPECT_EQ(DigestOf(built), recorded["built"]);
  EXPECT_EQ(DigestOf(after), recorded["after_deleting_every_tenth"]);
}

// Re-migrating every key of the built model, as the interface does on request, leaves
// it exactly as recorded too (the logical positions the walks take included).
TEST_F(GeneratedModelDigest, RemigratingAllKeysMatchesTheRecordedModel) {
  const std::string path = std::string(KELVO_TEST_DATA) + "/model/generated_2000_remigrated.digest";
  std::map<std::string, std::string> recorded = ReadDigests(path);
  ASSERT_EQ(recorded.size(), 1u) << path;

  BuildGeneratedModel(window, 2000, 4000);
  ModelRemigrateAllKeys();
  CheckIndexes();
  EXPECT_EQ(DigestOf(ModelDigestText(window)), recorded["remigrated"]);
}

}  // namespace
}  // namespace model_test
