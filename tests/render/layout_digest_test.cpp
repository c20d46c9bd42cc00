// The layout of the generated 1,000-table model must come out exactly as recorded: every
// entity's box and text rectangles, every relationship's path, sides, label rectangles,
// referential-integrity texts and flags, with and without the diagram's font table, and
// again after every tenth table is deleted one by one. The recorded digests are in
// tests/data/render/generated_1000_layout.digest; KELVO_DIGEST_DUMP=folder writes the
// texts there, to compare against another build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "render/font_table.h"
#include "render/geometry.h"
#include "support/digest_file.h"
#include "tests/model/generated_model.h"
#include "tests/model/model_fixture.h"

namespace {

void put(std::ostringstream& out, const RECT& r) {
  out << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}
void put(std::ostringstream& out, const POINT& p) { out << " " << p.x << "," << p.y; }
void put(std::ostringstream& out, const char* text) { out << " [" << (text ? text : "~") << "]"; }

// One line per entity and relationship with everything the layout sets on it.
std::string LayoutDigestText(HWND window) {
  std::ostringstream out;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    out << "E " << e->id << " " << e->kind << " " << e->flags;
    put(out, e->box);
    for (const RECT& r : e->text_rects) put(out, r);
    out << "\n";
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    out << "R " << r->id << " " << r->flags << " " << r->route_style << " " << r->label_placement
        << " " << r->route_words[0] << " " << r->route_words[1] << " " << r->remembered_sides[0]
        << " " << r->remembered_sides[1];
    for (const POINT& p : r->route_points) put(out, p);
    for (const POINT& p : r->label_points) put(out, p);
    for (int32_t v : r->drag_offsets) out << " " << v;
    for (int32_t v : r->label_offsets) out << " " << v;
    for (const RECT* x : {&r->line_box, &r->ri_labels[0], &r->ri_labels[1], &r->phrase_label,
                          &r->card_label, &r->first_label_measured, &r->second_label})
      put(out, *x);
    put(out, r->texts[0]);
    put(out, r->texts[1]);
    out << "\n";
  }
  return out.str();
}

using test_digest::DigestOf;
using test_digest::ReadDigests;

using GeneratedModelLayout = model_test::ModelTest;

// Builds the model, deletes every tenth table and compares both layouts with the
// recorded digests of label ("fonts" or "plain").
void BuildAndCompare(HWND window, const std::string& label) {
  const std::string path = std::string(KELVO_TEST_DATA) + "/render/generated_1000_layout.digest";
  std::map<std::string, std::string> recorded = ReadDigests(path);
  ASSERT_EQ(recorded.size(), 4u) << path;
  model_test::GeneratedModel m = model_test::BuildGeneratedModel(window, 1000, 2000);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  std::string built = LayoutDigestText(window);
  for (size_t i = 0; i < m.tables.size(); i += 10) EntityDelete(window, m.tables[i], true);
  EXPECT_EQ(ModelIndexesCheck(window), "");
  std::string after = LayoutDigestText(window);
  if (const char* dump = std::getenv("KELVO_DIGEST_DUMP")) {
    std::ofstream(std::string(dump) + "/" + label + "_built.txt") << built;
    std::ofstream(std::string(dump) + "/" + label + "_after_deletion.txt") << after;
  }
  EXPECT_EQ(DigestOf(built), recorded[label + "_built"]);
  EXPECT_EQ(DigestOf(after), recorded[label + "_after_deleting_every_tenth"]);
}

// With the diagram's font table, as the editors build.
TEST_F(GeneratedModelLayout, BuildAndDeletionLayOutAsRecorded) { BuildAndCompare(window, "fonts"); }

// Without a font table, as the benchmark builds: the window's default font measures.
TEST_F(GeneratedModelLayout, BuildWithoutFontTableLaysOutAsRecorded) {
  FontTableFree(window);
  BuildAndCompare(window, "plain");
}

// Entities whose anchors stand in a layout step are not laid out again, or (the debug
// builds' own mode) laid out again and verified: the same layout either way.
TEST_F(GeneratedModelLayout, TakingStandingAnchorsAsTheyAreLaysOutAsRecorded) {
  RelAnchorSkipSetMode(kAnchorSkip);
  uint64_t skipped = RelAnchorSkipCount();
  BuildAndCompare(window, "fonts");
  EXPECT_GT(RelAnchorSkipCount(), skipped);
}

TEST_F(GeneratedModelLayout, LayingOutEveryAnchorAgainLaysOutAsRecorded) {
  RelAnchorSkipSetMode(kAnchorNoSkip);
  FontTableFree(window);
  BuildAndCompare(window, "plain");
}

}  // namespace
