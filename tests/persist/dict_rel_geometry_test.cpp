// Relationship lines in the dictionary image: a path the user shaped (its mark, points,
// sides, label offsets and the bend the layout draws it with), a moved label and a verb
// phrase's font and colour come back as they were through the KVX text file, SQLite and
// the private PostgreSQL cluster, for a line between two tables and for a recursive one;
// placement rows of no known kind or naming no relationship are skipped and told.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {
namespace {

class DictRelGeometryTest : public DictTest {};

// The stored geometry of a relationship, one line.
std::string geometry_of(const RelationshipRecord* r) {
  std::ostringstream out;
  out << "rel " << r->id << " kind " << r->kind << " path " << r->label_placement << " sides "
      << r->route_words[0] << " " << r->route_words[1] << " label " << r->label_points[0].x << " "
      << r->label_points[0].y << " points";
  int count = r->parent == r->child ? 5 : 4;
  for (int i = 0; i < count; ++i) out << " " << r->route_points[i].x << "," << r->route_points[i].y;
  out << " offsets";
  for (int32_t v : r->drag_offsets) out << " " << v;
  out << " bend " << r->label_offsets[0] << " " << r->label_offsets[1];
  for (const TextParams* p : {r->phrase, r->inverse_phrase})
    out << " phrase " << (p ? p->font_index : -99) << "/" << (p ? int(p->font_mark) : -99) << " "
        << (p ? p->text_color_index : -99) << "/" << (p ? int(p->color_mark) : -99);
  return out.str();
}

std::string geometry_of(HWND w, const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids)
    if (const RelationshipRecord* r = RelFindById(w, id)) out += geometry_of(r) + "\n";
  return out;
}

void set_phrase(RelationshipRecord* r, int16_t font, uint8_t font_mark, int16_t colour,
                uint8_t colour_mark) {
  for (TextParams** p : {&r->phrase, &r->inverse_phrase}) {
    if (!*p) *p = TextParamsAlloc();
    (*p)->font_index = font;
    (*p)->font_mark = font_mark;
    (*p)->text_color_index = colour;
    (*p)->color_mark = colour_mark;
  }
  TextParamsNoteChange();
}

TEST_F(DictRelGeometryTest, UserShapedAndRecursivePathsComeBackThroughEveryMedium) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* a = DiagramFirstEntity(w);
  ASSERT_NE(a, nullptr);
  // A line between two tables whose middle segment the user moved down by 30 and whose
  // label was moved; the bend offset is what dragging leaves for such a path.
  RelationshipRecord* shaped = RelFindById(w, 1);
  ASSERT_NE(shaped, nullptr);
  shaped->label_placement = 1;
  shaped->route_words[0] = 0;  // from the parent's bottom
  shaped->route_words[1] = 2;  // to the child's top
  const POINT line[4] = {{100, 200}, {100, 260}, {400, 260}, {400, 280}};
  for (int i = 0; i < 4; ++i) shaped->route_points[i] = line[i];
  shaped->label_offsets[0] = 0;
  shaped->label_offsets[1] = 20;  // the middle segment's centre below the ends' centre
  const int32_t offsets[6] = {3, -4, 5, -6, 7, -8};
  for (int i = 0; i < 6; ++i) shaped->drag_offsets[i] = offsets[i];
  shaped->label_points[0] = POINT{250, 240};
  set_phrase(shaped, 2, 0, 3, 0);
  // A recursive line (five points, a loop) shaped by the user, its phrase of inherited
  // font and colour.
  RelationshipRecord* loop = kvoInsertRelationship(w, REL_NON_IDENTIFYING, a, a, 0, 0);
  ASSERT_NE(loop, nullptr);
  loop->route_style = 5;
  loop->label_placement = 1;
  loop->route_words[0] = 3;
  loop->route_words[1] = 2;
  const POINT turn[5] = {{500, 300}, {540, 250}, {520, 250}, {520, 280}, {510, 290}};
  for (int i = 0; i < 5; ++i) loop->route_points[i] = turn[i];
  loop->label_offsets[0] = 20;  // the middle segment's centre right of the ends' centre
  loop->label_offsets[1] = turn[1].y - (turn[0].y + turn[3].x - turn[0].x);
  loop->label_points[0] = POINT{560, 240};
  set_phrase(loop, 0, 2, 0, 1);
  const std::vector<int32_t> ids = {shaped->id, loop->id};
  std::string expected = geometry_of(w, ids);
  ASSERT_NE(expected.find("path 1"), std::string::npos) << expected;
  read_back_everywhere(w, "Lines", [&](HWND r) { EXPECT_EQ(geometry_of(r, ids), expected); });
  fuzz::model_window_close(w);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The relationship rows of the stored displays in a KVX text file, sorted.
std::vector<std::string> display_lines(const std::string& image) {
  std::vector<std::string> rows;
  std::istringstream in(image);
  bool placements = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("/*", 0) == 0)
      placements = line.find("KVO_DVO") != std::string::npos;
    else if (placements && line.find(",\"RT_") != std::string::npos && line.rfind("0,0,", 0) != 0)
      rows.push_back(line);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(DictRelGeometryTest, UserShapedLinesOfASecondDisplayComeBackThroughEveryMedium) {
  // A second area's display holds the line from customer to order (relationship 1) and a
  // recursive line of customer (relationship 7, made for the test) as the user shaped
  // them, with moved labels; the image gets the display's rows.
  std::string areas = work_.file("areas.kv1"), text = work_.file("areas.KVX"), out;
  ASSERT_EQ(kelvo({"subject-areas", "demo", "--add", "Sales=customer,order", "--display",
                   "Sales/Overview", "--save", areas},
                  &out),
            0)
      << out;
  ASSERT_EQ(kelvo({"convert", areas, text}, &out), 0) << out;
  std::string image = read_text(text);
  const std::string recursive =
      "7,\"RT_NI\",0,1,\"ET_IE\",1,\"ET_IE\",\"manages\",\"CT_ZM\",\"DR_SN\",\"UR_SN\","
      "\"IR_RE\",\"RI_NO\",\"UR_CRE\",\"RI_NO\",\"NR_NU\",0,\"\",\"\",0,0,0,0";
  size_t rels = image.find("/* KVO_REL */\n");
  ASSERT_NE(rels, std::string::npos);
  image.insert(rels + std::strlen("/* KVO_REL */\n"), recursive + "\n");
  const std::string shaped_rows[] = {
      "2,2,1,\"RT_NI\",0,300,150,0,2,-1,-1,0,0,0,0,\"TX_FNT\",\"TX_COL\",1,"
      "200,182,200,230,600,230,600,119,0,0,4,-4,6,-6,8,-8",
      "2,2,7,\"RT_NI\",0,320,90,3,2,-1,-1,0,0,0,0,\"TX_FNT\",\"TX_COL\",1,"
      "238,150,290,100,270,100,270,119,250,110,1,2,3,4,5,6",
  };
  for (const std::string& row : shaped_rows) {
    size_t at = image.find("\n/* ", image.find("/* KVO_DVO */"));
    ASSERT_NE(at, std::string::npos);
    image.insert(at + 1, row + "\n");
  }
  std::string edited = work_.file("edited.KVX"), source = work_.file("shaped.kv1");
  {
    std::ofstream file(edited, std::ios::binary);
    file << image;
  }
  ASSERT_EQ(kelvo({"convert", edited, source}, &out), 0) << out;
  auto shown = [&](const std::string& model) {
    std::string kvx = work_.file("shown.KVX"), said;
    EXPECT_EQ(kelvo({"convert", model, kvx}, &said), 0) << said;
    std::string rows;
    for (const std::string& row : display_lines(read_text(kvx))) rows += row + "\n";
    return rows;
  };
  std::string expected = shown(source);
  for (const std::string& row : shaped_rows)
    ASSERT_NE(expected.find(row), std::string::npos) << expected;
  kelvo_back_everywhere(source, "Shaped", shown, expected);
}

// Relationship rows of a stored display that the read refuses: the command names the row
// and writes no model file.
TEST_F(DictRelGeometryTest, ADisplayRowOfNoKnownKindOrNoRelationshipFailsTheRead) {
  std::string areas = work_.file("areas.kv1"), text = work_.file("areas.KVX"), out;
  ASSERT_EQ(
      kelvo({"subject-areas", "demo", "--add", "Sales=customer,order", "--save", areas}, &out), 0)
      << out;
  ASSERT_EQ(kelvo({"convert", areas, text}, &out), 0) << out;
  const std::string image = read_text(text);
  const std::string row_start = "1,1,1,\"RT_NI\"";  // the main display's line of relationship 1
  size_t at = image.find(row_start);
  ASSERT_NE(at, std::string::npos) << image;
  struct Case {
    const char* label;
    const char* replacement;
    const char* told;
  } cases[] = {
      {"an unknown kind", "1,1,1,\"RT_ZZ\"", "\"RT_ZZ\""},
      {"no such relationship", "1,1,999,\"RT_NI\"", "\"999\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string damaged = image, bad = work_.file("bad.KVX"), back = work_.file("back.kv1");
    damaged.replace(at, row_start.size(), c.replacement);
    {
      std::ofstream file(bad, std::ios::binary);
      file << damaged;
    }
    EXPECT_EQ(kelvo({"convert", bad, back}, &out), 1) << out;
    EXPECT_NE(out.find("KVO_DVO row"), std::string::npos) << out;
    EXPECT_NE(out.find(c.told), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(back).good());
  }
}

// Placement rows of the diagram that the read refuses: an unknown object kind and a
// relationship row naming a relationship the image does not hold.
TEST_F(DictRelGeometryTest, APlacementRowOfNoKnownKindOrNoRelationshipIsSkippedAndTold) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  RelationshipRecord* rel = RelFindById(w, 1);
  ASSERT_NE(rel, nullptr);
  const std::string id = std::to_string(rel->id);
  const std::string code = std::string("\"") + DictRelKindCode(rel->kind) + "\"";
  char why[1024] = "";
  std::string text = work_.file("lines.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::ifstream in(text, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The relationship's row of the diagram's placement: area 0, display 0, its id, its kind.
  const std::string row_start = "0,0," + id + "," + code;
  size_t at = image.find(row_start);
  ASSERT_NE(at, std::string::npos) << image;
  struct Case {
    const char* label;
    std::string replacement;
    const char* told;
  } cases[] = {
      {"an unknown kind", "0,0," + id + ",\"RT_ZZ\"", "RT_ZZ"},
      {"no such relationship", "0,0,999," + code, "999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string damaged = image;
    damaged.replace(at, row_start.size(), c.replacement);
    std::string bad = work_.file("bad.KVX");
    {
      std::ofstream out(bad, std::ios::binary);
      out << damaged;
    }
    HWND r = fuzz::model_window_open();
    char message[1024] = "";
    EXPECT_NE(kvoDictOpenTextFile(r, bad.c_str(), message, sizeof message), 1);
    EXPECT_NE(std::string(message).find("KVO_DVO"), std::string::npos) << message;
    EXPECT_NE(std::string(message).find(c.told), std::string::npos) << message;
    fuzz::model_window_close(r);
  }
}

}  // namespace
}  // namespace kvo_test
