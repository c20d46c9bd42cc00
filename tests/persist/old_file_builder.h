// Builds model files of older versions field by field, in the order and with the gates of
// the reader, for a model of a few entities, attributes and relationships.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace persist_test {

struct OldAttribute {
  uint16_t name_id;
  int16_t key_kind;
  std::string path = "";      // the migration path of a copy
  int16_t set_index = -1;     // 175 and from 177: the row of the attribute-domain table
  int16_t domain_index = -1;  // 168 to 186: the slot of a set of the diagram
  // Before 187: the column name, datatype text and null option of the record.
  std::string column = "", datatype = "";
  int16_t null_option = 0;
  // 168 to 186: the rule slot (175, 177 on) or the candidate rules' table (168 to 174, 176;
  // empty: an absent table), and the default slot.
  int16_t rule = -1, default_value = -1;
  std::vector<unsigned char> candidate_rules = {};
  // The role name and base name of the record (below 237).
  std::string role = "", base = "";
  // From 164 the logical and physical positions; 163 stores the logical one only.
  int16_t logical_pos = 0, physical_pos = 0;
};
struct OldEntity {
  int32_t id;  // 16 bits below 178
  std::string name;
  int16_t kind;
  int16_t box[4];
  std::vector<OldAttribute> atts;
};
struct OldRel {
  int32_t id;  // ids of 16 bits below 178
  int16_t kind, cardinality, null_option;
  int32_t parent, child;
  uint16_t ri[6];
  std::string phrase;
};

class OldFile {
 public:
  explicit OldFile(int version) : v_(version) {}

  std::vector<unsigned char> bytes;
  // Sections written in place of absent tables when not empty: the user datatypes of 157
  // to 186, and the old domain table followed by the attribute-domain table (175, 177 to
  // 186).
  std::vector<unsigned char> udds, old_domains;
  // From 168: the diagram's rule and default tables, written in place of absent tables when
  // not empty.
  std::vector<unsigned char> rules, defaults;

  void raw(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void u16(uint32_t x) {
    bytes.push_back(static_cast<unsigned char>(x));
    bytes.push_back(static_cast<unsigned char>(x >> 8));
  }
  void u32(uint32_t x) {
    u16(x & 0xFFFF);
    u16(x >> 16);
  }
  void id(uint32_t x) { v_ >= 178 ? u32(x) : u16(x); }
  void str(const std::string& s) {
    u16(static_cast<uint32_t>(s.size()));
    raw(s.data(), s.size());
  }
  void table() { id(0); }  // an absent table: a column count of 0
  // The start of a table: its column definitions (types, no names) and slot count. Each
  // row is then its cell count (id) and cells: integers as id, texts as str.
  void table_head(const std::vector<uint16_t>& types, uint32_t slots) {
    id(static_cast<uint32_t>(types.size()));
    for (uint16_t type : types) {
      u16(type);
      str("");
      u16(0);
      str("");
      bytes.push_back(0);
    }
    id(slots);
  }
  void tables(int n) {
    for (int i = 0; i < n; ++i) table();
  }

  // Items 1 to 24, with the block values and numeric values given.
  void header(const char* text, const std::vector<uint32_t>& block,
              const std::vector<uint32_t>& numeric) {
    char h[10] = {};
    for (int i = 0; i < 10 && text[i]; ++i) h[i] = text[i];
    if (std::string(text) == "V1.2") h[4] = '\0';
    raw(h, 10);
    if (v_ < 179) {
      // The old font record without a face: five 16-bit words (32-bit from 178), eight
      // bytes and the face.
      unsigned char font[60] = {};
      raw(font, v_ >= 178 ? 60 : 50);
      if (v_ >= 169) u16(0);
    }
    bool narrow = v_ < 194 || (v_ >= 210 && v_ <= 213);
    for (int i = 0; i < 16; ++i) {
      uint32_t value = i < static_cast<int>(block.size()) ? block[i] : 0;
      narrow ? u16(value) : u32(value);
    }
    if (v_ >= 151) {
      u16(static_cast<uint32_t>(numeric.size()));
      for (uint32_t value : numeric) (v_ == 175 || v_ >= 177) ? u32(value) : u16(value);
    }
    if (v_ >= 155) u16(0);
    if (v_ >= 215) u16(0);
    if (v_ >= 232) u16(0);
    if (v_ >= 227) u16(0);
    if (v_ >= 152) table();
    if (v_ >= 168) {
      rules.empty() ? table() : raw(rules.data(), rules.size());
      defaults.empty() ? table() : raw(defaults.data(), defaults.size());
    }
    if (v_ >= 157 && v_ <= 186) udds.empty() ? table() : raw(udds.data(), udds.size());
    if (v_ >= 169) u16(1);
    if (v_ >= 170) tables(3);
    if (v_ >= 180) tables(3);
    if (v_ >= 188) tables(3);
    if (v_ >= 173) {
      for (int t = 0; t < 4; ++t)
        for (int w = 0; w < 7; ++w) u16(0);
    }
    if (v_ >= 238) table();
    if (v_ >= 240) table();
    if (v_ == 175 || v_ >= 177) {
      table();
      if (v_ >= 177) table();
      if (v_ >= 187)
        table();
      else
        old_domains.empty() ? tables(2) : raw(old_domains.data(), old_domains.size());
      table();  // resets
    }
    if (v_ >= 236) {
      u32(1);
      u32(0);
    }
    if (v_ >= 238) table();
  }

  // From 179: the font table (one font, the group words) and the colour table (one colour,
  // the slot words, the custom colours and the shadow), written after the header.
  void fonts_and_colours() {
    if (v_ >= 211) {
      // The file information: its text, the first value, the repository words, the second
      // value and four unchecked bytes.
      unsigned char text[66] = {};
      raw(text, sizeof text);
      for (int i = 0; i < (v_ >= 228 ? 13 : 12); ++i) u32(0);
    }
    if (v_ < 179) return;
    u16(0);  // font index 0
    for (uint32_t x : {uint32_t(-13), 0u, 0u, 0u, 400u}) u32(x);
    unsigned char font_bytes[8] = {};
    raw(font_bytes, sizeof font_bytes);
    char face[32] = "Arial";
    raw(face, sizeof face);
    u16(0);  // logical
    u16(0xFFFF);
    int group_words = v_ >= 185 ? 8 : v_ >= 181 ? 10 : 9;
    for (int i = 0; i < group_words; ++i) u16(0);
    u16(0);  // colour index 0
    u32(0);
    u16(0xFFFF);
    for (int i = 0; i < group_words + 4; ++i) u16(0);
    for (int i = 0; i < 16; ++i) u32(0xFFFFFF);
    u16(0);
    u16(0);
    bytes.push_back(0);
  }

  // The name dictionary, entities, relationships and closing sections of a file below 229
  // (from 178 in the wide record forms; from 187 without the columns' own fields).
  void model(const std::vector<OldEntity>& entities, const std::vector<OldRel>& rels,
             uint16_t highest_name) {
    for (uint16_t n = 1; n <= highest_name; ++n) {
      // The owner of a name is the entity that holds it without a migration path.
      uint32_t owner = 1;
      for (const OldEntity& e : entities)
        for (const OldAttribute& a : e.atts)
          if (a.name_id == n && a.path.empty()) owner = static_cast<uint32_t>(e.id);
      id(n);
      id(owner);
      str("");
      if (v_ >= 161) u32(0);
    }
    id(0);
    if (v_ >= 184) table_head({0, 0, 0, 1, 1, 2, 0, 2}, 0);  // physical objects: none
    id(static_cast<uint32_t>(entities.size()));
    for (const OldEntity& e : entities) {
      u16(static_cast<uint32_t>(e.name.size() + 1));
      if (v_ >= 178) {
        u32(static_cast<uint32_t>(e.id));
        for (int16_t b : e.box) u32(static_cast<uint32_t>(b));
        u32(0);
        u32(0);
      } else {
        u16(static_cast<uint16_t>(e.id));
        for (int16_t b : e.box) u16(static_cast<uint16_t>(b));
        u16(0);
        u16(0);
      }
      u16(static_cast<uint16_t>(e.kind));
      raw(e.name.c_str(), e.name.size() + 1);
      if (v_ >= 179) {
        u16(0);
        u16(0);
        u16(0);
      }
      if (v_ >= 160) id(1);
      str("");  // definition
      if (v_ >= 179) {
        u16(0);
        u16(0);
      }
      if (v_ >= 185) u16(0);
      str("");
      str("");
      str("");
      if (v_ >= 81) str("");
      if (v_ >= 152) id(0);
      if (v_ >= 187) table();  // the table's own property sets: none
      for (const OldAttribute& a : e.atts) {
        id(a.name_id);
        if (v_ < 187) {
          str(a.column);
          str(a.datatype);
          u16(static_cast<uint16_t>(a.null_option));
        }
        u16(static_cast<uint16_t>(a.key_kind));
        str(a.path);
        str(a.role);
        str(a.base);
        str("");
        str("");
        if (v_ >= 82) str("");
        if (v_ >= 152) id(0);
        if (v_ >= 164) {
          u16(static_cast<uint16_t>(a.logical_pos));
          u16(static_cast<uint16_t>(a.physical_pos));
        }
        if (v_ == 163) u16(static_cast<uint16_t>(a.logical_pos));
        if (v_ >= 168 && v_ <= 186) {
          if (v_ == 175 || v_ >= 177)
            u16(static_cast<uint16_t>(a.rule));
          else if (a.candidate_rules.empty())
            table();
          else
            raw(a.candidate_rules.data(), a.candidate_rules.size());
          u16(static_cast<uint16_t>(a.domain_index));
          u16(static_cast<uint16_t>(a.default_value));
        }
        if (v_ == 175 || v_ >= 177) {
          id(0);
          str("");
          u16(static_cast<uint16_t>(a.set_index));
          u16(0);
        }
        if (v_ >= 181) {
          u16(0);
          u16(0);
        }
        if (v_ >= 220) u32(0);  // persistent id
      }
      id(0);
      if (v_ >= 179 && v_ <= 184) {
        unsigned char skipped[10] = {};
        raw(skipped, sizeof skipped);
      }
      if (v_ >= 154) tables(2);
      if (v_ >= 159) table();
      if (v_ >= 162) u32(0);
      if (v_ >= 225 && v_ != 226) u32(0);  // repository id
      if (v_ >= 167) table();
      if (v_ >= 180) table();  // stored-procedure templates
      if (v_ >= 188) table();  // pre/post script templates
      if (v_ >= 168) table();
      if (v_ == 175 || v_ >= 177) {
        str("");
        str("");
      }
      if (v_ >= 223) u16(0);   // client-tool properties: none
      if (v_ >= 180) str("");  // bitmap file
    }
    id(static_cast<uint32_t>(rels.size()));
    for (const OldRel& r : rels) {
      u16(r.phrase.empty() ? 0 : static_cast<uint32_t>(r.phrase.size() + 1));
      if (v_ >= 178) {
        u32(static_cast<uint32_t>(r.id));
        u16(static_cast<uint16_t>(r.kind));
        u16(static_cast<uint16_t>(r.cardinality));
        u16(static_cast<uint16_t>(r.null_option));
        for (int i = 0; i < 6; ++i) u32(0);
        u32(static_cast<uint32_t>(r.parent));
        u32(static_cast<uint32_t>(r.child));
        for (int i = 0; i < 4; ++i) u32(0);
        for (uint16_t rule : r.ri) u16(rule);
        u16(0);
        if (v_ >= 221) {
          // Bend points, user-path word and both sides.
          for (int i = 0; i < 4; ++i) u32(0);
          u16(0);
          u32(0);
          u32(0);
        }
        if (v_ >= 210) u32(0);  // persistent id
        if (!r.phrase.empty()) raw(r.phrase.c_str(), r.phrase.size() + 1);
        if (v_ >= 179) {
          u16(0);
          u16(0);
        }
        str("");
        id(0);
        str("");
        table();
        if (v_ == 179 || v_ == 180) u32(0);
        continue;
      }
      u16(static_cast<uint16_t>(r.id));
      u16(static_cast<uint16_t>(r.kind));
      u16(static_cast<uint16_t>(r.cardinality));
      u16(static_cast<uint16_t>(r.null_option));
      for (int i = 0; i < 6; ++i) u16(0);
      u16(static_cast<uint16_t>(r.parent));
      u16(static_cast<uint16_t>(r.child));
      for (int i = 0; i < 4; ++i) u16(0);
      if (v_ >= 156) {
        for (uint16_t rule : r.ri) u16(rule);
        u16(0);
      } else {
        u16(r.ri[0]);
        u16(r.ri[1]);
      }
      if (!r.phrase.empty()) raw(r.phrase.c_str(), r.phrase.size() + 1);
      str("");
      if (v_ >= 152) id(0);
      if (v_ >= 165) str("");
      if (v_ >= 170) table();
    }
    if (v_ >= 176) {
      u32(static_cast<uint32_t>(highest_name));
      u32(0);
      u32(static_cast<uint32_t>(-1));
      if (v_ >= 184) u32(0);  // physical objects
      if (v_ >= 187) u32(0);  // property sets
      if (v_ >= 180) u32(0);  // stored-procedure templates
      if (v_ >= 188) u32(0);  // pre/post script templates
    }
    // No stored displays (a window without a view manager reads none); empty report lists.
    if (v_ >= 186) {
      int lists =
          (v_ < 233 ? 5 : 1) + ((v_ >= 192 && v_ <= 209) || (v_ >= 213 && v_ <= 232)) + (v_ >= 228);
      for (int i = 0; i < lists; ++i) u32(0);
    }
    if (v_ >= 224) str("");  // the client library path
  }

 private:
  int v_;
};

}  // namespace persist_test
