// The containers, property sets and their buffer form, values as text and the publishing of
// property lists, as outside callers see them: exact bytes where the form is fixed, round
// trips, and malformed buffers that must be refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/apilists/api_properties.h"
#include "exchange/apilists/property_set.h"
#include "exchange/apilists/property_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Written(const OlePropertySet& set) {
  Bytes b(set.GetSize());
  EXPECT_EQ(set.WriteToBuffer(b.data(), b.size()), 1);
  return b;
}

Bytes SectionBytes(const OlePropertySection& s) {
  Bytes b(s.GetSize());
  s.WriteToBuffer(b.data());
  return b;
}

// Writes the low byte first on any host and at any alignment, as the buffers store their numbers.
// There is no bounds check: at + 4 must not exceed the size of the buffer.
void PutU32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

const uint8_t kRelationFmtid[16] = {0xE0, 0xEB, 0x9D, 0xFC, 0x57, 0xF3, 0x1B, 0x10,
                                    0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, 0x94};

// ---- Containers ----

TEST(ApiContainers, ArraysGrowByATenthAndAtLeastTen) {
  // Growth adds a tenth of the capacity in whole numbers, but no less than 10. Up to 110 that is
  // 10 a step; then 110 grows by 11 to 121, 121 by 12 to 133 and 133 by 13 to 146. The 146 appends
  // fill the last step exactly.
  ApiPtrArray a;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 146; ++i) {
    a.Append(nullptr);
    if (capacities.empty() || capacities.back() != a.GetCapacity())
      capacities.push_back(a.GetCapacity());
  }
  EXPECT_EQ(capacities,
            (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 121, 133, 146}));
}

TEST(ApiContainers, HolesAreFilledFirstAndOutOfRangeReadsNull) {
  ApiPtrArray a;
  ApiProperty x, y, z, w;
  a.Add(&x);
  a.Add(&y);
  a.Add(&z);
  // Removing y leaves an empty slot at 1 and the size at 3, so the next Add takes slot 1 instead
  // of a new one. In between, removing w, which is not held, gives null and changes nothing.
  EXPECT_EQ(a.Remove(&y), &y);
  EXPECT_EQ(a.Remove(&w), nullptr);
  EXPECT_EQ(a.Add(&w), 1);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetAt(3), nullptr);
  EXPECT_EQ(a.GetAt(-1), nullptr);
  // A write through an out-of-range slot is not what the next such read returns.
  a.ElementAt(7) = &x;
  EXPECT_EQ(a.ElementAt(-2), nullptr);
  EXPECT_EQ(a.ElementAt(3), nullptr);
  a.RemoveAll();
}

TEST(ApiContainers, StringsCompareAndAppendAsTheirTextsDo) {
  // The cast picks the constructor for texts. An empty text and a null one end up alike: no
  // characters, and equal to each other.
  ApiString empty(""), none(static_cast<const char*>(nullptr)), abc("abc"), name("Name");
  EXPECT_EQ(empty.GetLength(), 0u);
  EXPECT_EQ(empty.GetText(), nullptr);
  EXPECT_EQ(empty.Equals(""), 1);
  EXPECT_EQ(none.Equals(empty), 1);
  EXPECT_EQ(name.Equals("NAME"), 0);
  EXPECT_EQ(name.CompareNoCase("NAME"), 0);
  abc.Append("def");
  abc.Append(static_cast<const char*>(nullptr));
  EXPECT_STREQ(abc.GetText(), "abcdef");
  EXPECT_EQ(abc.GetLength(), 6u);
  abc.Assign(abc);
  EXPECT_STREQ(abc.GetText(), "abcdef");
}

// Short texts live inside the string and long ones in a block of their own: each side of
// the limit, growing across it by appending, and taking a text out of the string itself.
TEST(ApiContainers, StringsKeepTheirTextOnEachSideOfTheInlineLimit) {
  const std::string short_text(23, 's'), long_text(24, 'l');
  for (const std::string& text : {short_text, long_text}) {
    ApiString s(text.c_str());
    EXPECT_EQ(s.GetText(), std::string(text)) << text.size();
    ApiString copy(s);
    s.Assign("x");
    EXPECT_EQ(std::string(copy.GetText()), text);
    EXPECT_STREQ(s.GetText(), "x");
  }
  ApiString grown("0123456789");
  grown.Append("0123456789");
  grown.Append("abc");  // 23: still inline
  EXPECT_EQ(std::string(grown.GetText()), "01234567890123456789abc");
  grown.Append("d");  // 24: its own block
  EXPECT_EQ(std::string(grown.GetText()), "01234567890123456789abcd");
  EXPECT_EQ(grown.GetLength(), 24u);
  // The source lies inside the string's own storage, so it has to survive until it has been moved.
  // The 11 characters of "inline text" become 9 and then 18, within the limit; the 24 of long_text
  // become 22 and then 44.
  for (ApiString* s : {new ApiString("inline text"), new ApiString(long_text.c_str())}) {
    s->Assign(s->GetText() + 2);  // the tail of its own text
    EXPECT_EQ(s->GetLength(), static_cast<uint32_t>(std::strlen(s->GetText())));
    s->Append(*s);
    EXPECT_EQ(s->GetLength() % 2, 0u);
    delete s;
  }
  // Reserve sets the length as well as the room and must put the terminator in place, because the
  // copy below writes just the three letters.
  ApiString reserved;
  ASSERT_TRUE(reserved.Reserve(3));
  std::memcpy(reserved.Buffer(), "abc", 3);
  EXPECT_STREQ(reserved.GetText(), "abc");
  ASSERT_TRUE(reserved.Reserve(40));
  EXPECT_EQ(reserved.GetLength(), 40u);
  reserved.Empty();
  EXPECT_EQ(reserved.GetText(), nullptr);
}

TEST(ApiContainers, ListsUnlinkTheirHeadAndStartAgainAfterRemoveAll) {
  ApiPtrList list;
  int a, b, c;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  list.RemoveAt(list.GetHeadPosition());
  std::vector<void*> walked;
  // GetNext returns the data and moves p to the next node, which is why the loop has no step of
  // its own.
  for (ApiPtrNode* p = list.GetHeadPosition(); p;) walked.push_back(ApiPtrList::GetNext(p));
  EXPECT_EQ(walked, (std::vector<void*>{&b, &c}));
  // After RemoveAll a single new node must be both head and tail; a leftover end pointer would
  // fail one of the checks.
  list.RemoveAll();
  ApiPtrNode* n = list.AddTail(&a);
  EXPECT_EQ(list.GetHeadPosition(), n);
  EXPECT_EQ(list.GetTailPosition(), n);
}

// ---- Property sets ----

TEST(PropertySets, OneNumberSectionWritesItsNinetySevenBytes) {
  // Fixes the section layout byte by byte. The size 97 and the property count 1 are followed by
  // two id and offset pairs, since the dictionary has a pair with id 0 that the count leaves out.
  // The dictionary starts at 8 + 2 * 8 = 24 and takes 4 bytes of count, 8 + 33 for the section's
  // own name and 8 + 12 for Cardinality, so the value starts at 89. Its type and number take 8
  // more bytes.
  OlePropertySection s;
  auto* p = new OleProperty(3, 7, kVtI4, "Cardinality");
  ASSERT_EQ(s.AddProperty(p, 0), 1);
  ASSERT_EQ(s.SetName(3, "Cardinality"), 1);
  Bytes b = SectionBytes(s);
  Bytes expected = {97, 0, 0,  0, 1, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0,  0, 3, 0,
                    0,  0, 89, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0,  0, 33, 0, 0, 0};
  for (const char* c = kOleSectionName; *c; ++c) expected.push_back(static_cast<uint8_t>(*c));
  expected.push_back(0);
  for (uint8_t v : {3, 0, 0, 0, 12, 0, 0, 0}) expected.push_back(v);
  for (const char* c = "Cardinality"; *c; ++c) expected.push_back(static_cast<uint8_t>(*c));
  expected.push_back(0);
  for (uint8_t v : {3, 0, 0, 0, 7, 0, 0, 0}) expected.push_back(v);
  EXPECT_EQ(b, expected);
}

TEST(PropertySets, SectionEdgesKeepTheirSizesAndDictionary) {
  OleProperty text(5, reinterpret_cast<intptr_t>("abc"), kVtBstr, "T");
  // GetSize covers the length field and the text with its terminator, 4 + 4, but not the four type
  // bytes that WriteToBuffer puts first; hence the buffer of 12.
  EXPECT_EQ(text.GetSize(), 8u);
  uint8_t out[12] = {};
  text.WriteToBuffer(out);
  EXPECT_EQ(Bytes(out, out + 12), (Bytes{8, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0}));

  OlePropertySection s;
  uint32_t before = s.GetSize();
  auto* p = new OleProperty(3, 1, kVtI4, nullptr);
  // The refused add leaves the section as it was and p with the caller, so the same p can be added
  // right after.
  EXPECT_EQ(s.AddProperty(p, 2), 0);
  EXPECT_EQ(s.GetSize(), before);
  ASSERT_EQ(s.AddProperty(p, 1), 1);
  EXPECT_EQ(s.RemoveProperty(3u), 1);
  EXPECT_EQ(s.GetSize(), before);

  OleProperty q(4, 1, kVtI4, nullptr);
  // Id 0 is the dictionary's in a section, so a property cannot take it; the failed Set keeps the
  // old id.
  EXPECT_EQ(q.Set(0, 1, kVtI4), 0);
  EXPECT_EQ(q.GetId(), 4u);
  // A second name for an id is added beside the first instead of replacing it, and FindName gives
  // the later one.
  s.SetName(9, "first");
  s.SetName(9, "second");
  EXPECT_STREQ(s.FindName(9u)->name, "second");
  EXPECT_EQ(s.DictionaryCount(), 3u);  // the section's own name, then both

  OlePropertySet set;
  uint8_t fmtid[16] = {1};
  set.AddSection(fmtid);
  set.AddSection(kRelationFmtid);
  set.RemoveAllSections();
  set.AddSection(fmtid);
  EXPECT_EQ(set.SectionCount(), 1u);
}

TEST(PropertySets, ABufferReadBackHoldsEveryValueAndName) {
  OlePropertySet set;
  OlePropertySection* s = set.AddSection(kRelationFmtid);
  // A kVtI4 value is passed as the number itself, while kVtBstr and kVtR8 take the address of the
  // text or double, cast to intptr_t.
  s->AddProperty(new OleProperty(3, reinterpret_cast<intptr_t>("R1"), kVtBstr, "NAME"), 0);
  s->SetName(3, "NAME");
  s->AddProperty(new OleProperty(4, -7, kVtI4, "ID"), 0);
  s->SetName(4, "ID");
  double wide = 2.5;
  // This one gets no SetName: without an entry in the dictionary it is looked up by its id 5 after
  // reading.
  s->AddProperty(new OleProperty(5, reinterpret_cast<intptr_t>(&wide), kVtR8, "W"), 0);
  Bytes b = Written(set);
  OlePropertySet back;
  ASSERT_EQ(back.ReadFromBuffer(b.data(), b.size()), 1);
  OlePropertySection* r = back.GetSection(kRelationFmtid);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(static_cast<const char*>(r->GetProperty("NAME")->GetValue()), "R1");
  int32_t id = 0;
  std::memcpy(&id, r->GetProperty("ID")->GetValue(), 4);
  EXPECT_EQ(id, -7);
  double w = 0;
  std::memcpy(&w, r->GetProperty(5u)->GetValue(), 8);
  EXPECT_EQ(w, 2.5);
  EXPECT_EQ(Written(back), b);
}

// Values and names short enough are kept inside the property: on each side of that limit a
// text, a fixed-size value and a blob keep their bytes through a buffer and back, and a
// value set from the property's own bytes stays what it was.
TEST(PropertySets, ValuesAndNamesKeepTheirBytesOnEachSideOfTheInlineLimit) {
  // With the terminator these take 1, 16, 17 and 41 bytes, so the second and third stand on the
  // two sides of the limit for values.
  const std::string texts[] = {"", std::string(15, 't'), std::string(16, 'u'),
                               std::string(40, 'v')};
  uint8_t guid[16];
  for (int i = 0; i < 16; ++i) guid[i] = static_cast<uint8_t>(i + 1);
  for (const std::string& name : {std::string(23, 'n'), std::string(24, 'm')}) {
    OlePropertySet set;
    OlePropertySection* s = set.AddSection(kRelationFmtid);
    uint32_t id = 3;
    // Hands p to the section, enters the name under p's id and then moves id on, so it must be
    // called once for each property made with the current id.
    auto add = [&](OleProperty* p) {
      EXPECT_STREQ(p->GetName(), name.c_str());
      ASSERT_EQ(s->AddProperty(p, 1), 1);
      s->SetName(id++, name.c_str());
    };
    for (const std::string& text : texts) {
      auto* p =
          new OleProperty(id, reinterpret_cast<intptr_t>(text.c_str()), kVtBstr, name.c_str());
      EXPECT_EQ(p->GetSize(), text.size() + 5);
      ASSERT_EQ(p->SetValue(reinterpret_cast<intptr_t>(p->GetValue())), 1);
      EXPECT_EQ(static_cast<const char*>(p->GetValue()), text) << text.size();
      add(p);
    }
    auto* g = new OleProperty(id, reinterpret_cast<intptr_t>(guid), kVtClsid, name.c_str());
    EXPECT_EQ(g->GetSize(), 16u);
    ASSERT_EQ(g->SetValue(reinterpret_cast<intptr_t>(g->GetValue())), 1);
    EXPECT_EQ(std::memcmp(g->GetValue(), guid, 16), 0);
    add(g);
    // A blob begins with its byte count, so 12 and 13 bytes make values of 16 and 17, again one on
    // each side.
    for (uint32_t count : {12u, 13u}) {
      Bytes blob(4 + count);
      PutU32(&blob, 0, count);
      for (uint32_t i = 0; i < count; ++i) blob[4 + i] = static_cast<uint8_t>(0xA0 + i);
      auto* b = new OleProperty(id, reinterpret_cast<intptr_t>(blob.data()), kVtBlob, name.c_str());
      EXPECT_EQ(b->GetSize(), count + 4);
      ASSERT_EQ(b->SetValue(reinterpret_cast<intptr_t>(b->GetValue())), 1);
      const auto* value = static_cast<const uint8_t*>(b->GetValue());
      EXPECT_EQ(Bytes(value, value + count + 4), blob) << count;
      add(b);
    }
    Bytes written = Written(set);
    OlePropertySet back;
    ASSERT_EQ(back.ReadFromBuffer(written.data(), written.size()), 1);
    EXPECT_EQ(Written(back), written);
    OlePropertySection* r = back.GetSection(kRelationFmtid);
    ASSERT_NE(r, nullptr);
    // Ids 3 to 6 hold the texts, 7 the guid, and 8 and 9 the blobs; 6 is therefore the text of 40.
    for (uint32_t i = 3; i < id; ++i) EXPECT_STREQ(r->GetProperty(i)->GetName(), name.c_str());
    EXPECT_EQ(static_cast<const char*>(r->GetProperty(6u)->GetValue()), texts[3]);
  }
}

// A buffer written by another program (the fuzz seed of two sections): every type it holds
// reads back with its value and name.
TEST(PropertySets, ABufferOfAnotherWriterReadsWithEveryType) {
  std::ifstream in(std::string(KELVO_TEST_DATA) + "/../fuzz/corpus/property_set/two_sections",
                   std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened leaves b empty and is caught here, not as a parse failure.
  ASSERT_FALSE(b.empty());
  OlePropertySet set;
  ASSERT_EQ(set.ReadFromBuffer(b.data(), b.size()), 1);
  EXPECT_EQ(set.SectionCount(), 2u);
  uint8_t attrib[16];
  std::memcpy(attrib, ApiSectionByNumber(5)->fmtid, 16);
  OlePropertySection* s = set.GetSection(attrib);
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* name;
    uint32_t type;
    const char* text;  // null: no text rule
  } cases[] = {
      {"TEXT", kVtBstr, "hello"}, {"BLOB", kVtBlob, ""}, {"FLAG", kVtBool, "TRUE"},
      {"F", kVtR4, "8"},          {"D", kVtR8, nullptr},
  };
  for (const Case& c : cases) {
    OleProperty* p = s->GetProperty(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->GetType(), c.type) << c.name;
    EXPECT_STREQ(p->GetName(), c.name);
    if (c.text)
      EXPECT_STREQ(kvo_api::OlePropertyGetText(p), c.text) << c.name;
    else
      EXPECT_EQ(kvo_api::OlePropertyGetText(p), nullptr) << c.name;
  }
}

// A bad buffer gives 0 and leaves the set as it was: no section, no header taken over.
TEST(PropertySets, MalformedBuffersAreRefusedWhole) {
  OlePropertySet set;
  OlePropertySection* s = set.AddSection(kRelationFmtid);
  s->AddProperty(new OleProperty(3, reinterpret_cast<intptr_t>("R1"), kVtBstr, "NAME"), 0);
  s->SetName(3, "NAME");
  s->AddProperty(new OleProperty(4, 7, kVtI4, "ID"), 0);
  s->SetName(4, "ID");
  // A good buffer of one section with two properties. Each case below overwrites one 32-bit word
  // in a copy of it, so a refusal comes from that word alone.
  const Bytes good = Written(set);
  // The header takes 28 bytes and the table entry 20, an id of 16 and an offset of 4 at byte 44.
  // In the section, three id and offset pairs follow the first 8 bytes, so the dictionary starts
  // at 8 + 3 * 8 = 32; its first name length is at 40, after the count and the entry's id.
  const size_t section = 48;  // 28 + one table entry
  struct Case {
    const char* label;
    size_t at;  // where to write (relative to the section when in_section)
    bool in_section;
    uint32_t value;
  } cases[] = {
      {"byte order", 0, false, 0xFFFF0000u | 0xFEFF},
      {"section count beyond the buffer", 24, false, 1000},
      {"section offset beyond the buffer", 44, false, 0x7FFFFFF0u},
      {"section size beyond the buffer", 0, true, 5000},
      {"property count beyond the section", 4, true, 1000000},
      {"dictionary not first", 8, true, 3},
      {"dictionary offset beyond the section", 12, true, 900},
      {"dictionary entry count beyond the section", 32, true, 0x40000000u},
      {"name length beyond the section", 40, true, 0x7FFFFFFFu},
      {"value offset beyond the section", 20, true, 4000},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    PutU32(&bad, c.in_section ? section + c.at : c.at, c.value);
    OlePropertySet target;
    EXPECT_EQ(target.ReadFromBuffer(bad.data(), bad.size()), 0) << c.label;
    EXPECT_EQ(target.SectionCount(), 0u) << c.label;
  }
  // Every shorter buffer is refused too.
  for (size_t n = 0; n < good.size(); ++n) {
    OlePropertySet target;
    EXPECT_EQ(target.ReadFromBuffer(good.data(), n), 0) << n << " bytes";
    EXPECT_EQ(target.SectionCount(), 0u);
  }
  // A text without its terminator within the section.
  Bytes unterminated = good;
  // The text is found by its bytes R, 1, 0. Its terminator is overwritten while its length field
  // stays as it was, so the lengths still agree and the last byte itself has to be checked. The
  // target already holds a section, which must remain.
  for (size_t i = 0; i + 2 < unterminated.size(); ++i)
    if (unterminated[i] == 'R' && unterminated[i + 1] == '1' && unterminated[i + 2] == 0)
      unterminated[i + 2] = 'x';
  uint32_t before = set.SectionCount();
  EXPECT_EQ(set.ReadFromBuffer(unterminated.data(), unterminated.size()), 0);
  EXPECT_EQ(set.SectionCount(), before);
}

// ---- Values as text ----

TEST(PropertyTexts, ValuesReadAsTheirTexts) {
  // 3000000000 lies above the largest signed 32-bit number, 2147483647, so it reads right only if
  // it is taken as unsigned.
  struct Case {
    const char* label;
    uint32_t type;
    intptr_t value;
    const char* text;  // null: no text
  } cases[] = {
      {"long", kVtI4, -42, "-42"},
      {"unsigned long above 2^31", kVtUI4, static_cast<intptr_t>(3000000000u), "3000000000"},
      {"false", kVtBool, 0, "FALSE"},
      {"true", kVtBool, -1, "TRUE"},
      {"double has no rule", kVtR8, 0, nullptr},
  };
  for (const Case& c : cases) {
    double d = 1;
    OleProperty p(3, c.type == kVtR8 ? reinterpret_cast<intptr_t>(&d) : c.value, c.type, "x");
    const char* text = kvo_api::OlePropertyGetText(&p);
    if (!c.text) {
      EXPECT_EQ(text, nullptr) << c.label;
      EXPECT_EQ(p.CachedText(), nullptr) << c.label;
    } else {
      EXPECT_STREQ(text, c.text) << c.label;
    }
  }
  // A float's bits travel as a 32-bit number in the integer argument, hence the copy into bits.
  // The text is rounded to a whole number: 1234.4 goes down to 1234, 7.6 up to 8.
  for (auto [value, text] : {std::pair{1234.4f, "1234"}, std::pair{7.6f, "8"}}) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    OleProperty p(3, static_cast<intptr_t>(bits), kVtR4, "f");
    EXPECT_STREQ(kvo_api::OlePropertyGetText(&p), text);
  }
}

TEST(PropertyTexts, ANewValueReadsAsItsNewText) {
  OleProperty p(3, 5, kVtI4, "n");
  EXPECT_STREQ(kvo_api::OlePropertyGetText(&p), "5");
  // The property caches the text of its last reading; SetValue has to drop it, or the second call
  // would return "5" again.
  ASSERT_EQ(p.SetValue(6), 1);
  EXPECT_STREQ(kvo_api::OlePropertyGetText(&p), "6");
}

TEST(PropertyTexts, TextsConvertToValuesOfTheirType) {
  VariantRecord r;
  for (const char* t : {"true", "TRUE", "1"}) {
    ASSERT_EQ(kvo_api::VariantFromText(t, &r, 11), 1) << t;
    EXPECT_EQ(r.value.i2, -1) << t;
  }
  EXPECT_EQ(kvo_api::VariantFromText("yes", &r, 11), 0);
  ASSERT_EQ(kvo_api::VariantFromText("3000000000", &r, 19), 1);
  EXPECT_EQ(r.type, 19);
  EXPECT_EQ(r.value.u4, 3000000000u);
  EXPECT_EQ(kvo_api::VariantFromText("1", &r, 9), 0);
  EXPECT_STREQ(kvo_api::VariantTypeName(15), "");
  EXPECT_STREQ(kvo_api::VariantTypeName(73), "Unknown variant type");
  EXPECT_STREQ(kvo_api::VariantTypeConstNameOf(14), "other");
  // Bits above the low 16 do not count here: 0x10003 is named like 3.
  EXPECT_STREQ(kvo_api::VariantTypeConstNameOf(0x10003), "VT_I4");
  VariantRecord a{}, b{};
  // Two empty variants do not count as equal, although their contents match.
  EXPECT_FALSE(kvo_api::VariantEqual(&a, &b));
  a.type = b.type = 8;
  // Separate arrays, so the pointers differ and equality has to come from the characters.
  static const char first[] = "same", second[] = "same";
  a.value.pointer = first;
  b.value.pointer = second;
  EXPECT_TRUE(kvo_api::VariantEqual(&a, &b));
}

// ---- Property lists ----

TEST(PropertyLists, ARelationNameAndIdPublishAsIdsThreeAndFour) {
  ApiPropertyList list;
  list.AddText("RELATION", "NAME", "R1");
  list.AddNumber("RELATION", "ID", 7);
  list.Publish();
  OlePropertySet* set = list.Published();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->SectionCount(), 1u);
  OlePropertySection* s = set->GetSection(kRelationFmtid);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetProperty(3u)->GetType(), kVtBstr);
  EXPECT_STREQ(s->GetProperty(3u)->GetName(), "NAME");
  EXPECT_EQ(s->GetProperty(4u)->GetType(), kVtI4);
  EXPECT_STREQ(s->GetProperty(4u)->GetName(), "ID");
  std::vector<std::string> names;
  // The oldest entry is at the tail, so walking back by prev gives the order of adding, with the
  // section's own name first.
  for (ApiPtrNode* n = s->Dictionary().GetTailPosition(); n; n = n->prev)
    names.push_back(static_cast<OleDictEntry*>(n->data)->name);
  EXPECT_EQ(names, (std::vector<std::string>{kOleSectionName, "NAME", "ID"}));
  list.Publish();
  EXPECT_EQ(list.Published()->SectionCount(), 1u);
}

// Properties of one section need not be neighbours: A and C end in the same published section with
// ids 3 and 5, the id between being left to B. XYZ is not in the table, so D stays in the list but
// is not published, which makes 4 properties and 2 sections.
TEST(PropertyLists, InterleavedSectionsAndUnknownNamesPublishByTheTable) {
  ApiPropertyList list;
  list.AddText("ATTRIB_INFO", "A", "a");
  list.AddText("COL_PROP", "B", "b");
  list.AddText("ATTRIB_INFO", "C", "c");
  list.AddText("XYZ", "D", "d");
  list.Publish();
  EXPECT_EQ(list.All().GetCount(), 4);
  EXPECT_EQ(list.Published()->SectionCount(), 2u);
  uint8_t attrib[16];
  std::memcpy(attrib, ApiSectionByNumber(5)->fmtid, 16);
  OlePropertySection* s = list.Published()->GetSection(attrib);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetCount(), 2u);
  EXPECT_NE(s->GetProperty(3u), nullptr);
  EXPECT_NE(s->GetProperty(5u), nullptr);
  EXPECT_EQ(ApiSectionTableNumber("XYZ"), -1);
}

// A key is found in its own section only: one of the table's, one outside it, or a name
// that shares a table name's first letters.
TEST(PropertyLists, OwnPropertiesAreFoundBySectionAndKeyTogether) {
  // The same key stands in four sections with different texts, so a hit in the wrong section shows
  // by its text. The misses cover key case, section case, an empty name, an unknown section and
  // CP_EST, which is in the table but has no property here.
  struct Case {
    const char* section;
    const char* key;
    const char* text;  // null: not found
  } cases[] = {
      {"ATTRIB_INFO", "K", "attrib"},
      {"COL_PROP", "K", "col"},
      {"XYZ", "K", "xyz"},
      {"COL_PROPS", "K", "col props"},
      {"COL_PROP", "k", nullptr},
      {"ABC", "K", nullptr},
      {"", "K", nullptr},
      {"CP_EST", "K", nullptr},
      {"col_prop", "K", nullptr},
  };
  ApiPropertyList list;
  for (const Case& c : cases)
    if (c.text) list.AddText(c.section, c.key, c.text);
  for (const Case& c : cases) {
    ApiProperty* p = list.FindOwn(c.section, c.key);
    if (!c.text) {
      EXPECT_EQ(p, nullptr) << c.section << " " << c.key;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.section;
    EXPECT_TRUE(p->Text().Equals(c.text)) << c.section;
  }
  // COL_PROP is number 0, so not found has to be -1; a longer name, a lone first letter, an empty
  // name and null all give that.
  struct Number {
    const char* name;
    int32_t number;
  } numbers[] = {{"COL_PROP", 0},   {"CP_DFM", 1},      {"CP_EST", 2}, {"RELATION", 16},
                 {"COL_PROPS", -1}, {"C", -1},          {"", -1},      {nullptr, -1},
                 {"col_prop", -1},  {"ES_VLD_RULE", 10}};
  for (const Number& n : numbers)
    EXPECT_EQ(ApiSectionTableNumber(n.name), n.number) << (n.name ? n.name : "null");
}

TEST(PropertyLists, ImportedPropertiesOutliveTheListTheyCameFrom) {
  ApiPropertyList mine;
  mine.AddText("ATTRIB_INFO", "ROLE_NAME", "own");
  auto* shared = new ApiPropertyList;
  shared->AddText("ATTRIB_INFO", "ROLE_NAME", "imported");
  shared->AddNumber("CP_EST", "ES_TYP", 3);
  // mine holds ROLE_NAME itself, and shared brings another ROLE_NAME and ES_TYP, so the rebuilt
  // list has 3 entries: a repeated key is not merged. shared is deleted before the list is read,
  // so the entries must not depend on it.
  mine.Import(*shared);
  mine.Rebuild();
  delete shared;
  ASSERT_EQ(mine.All().GetSize(), 3);
  auto* last = static_cast<ApiProperty*>(mine.All().GetAt(2));
  EXPECT_TRUE(last->Key().Equals("ES_TYP"));
  EXPECT_EQ(last->Number(), 3);
  EXPECT_TRUE(mine.FindOwn("ATTRIB_INFO", "ROLE_NAME")->Text().Equals("own"));
  ApiProperty* p = last;
  EXPECT_EQ(mine.Next(&p), 1);
  mine.Publish();
  EXPECT_EQ(mine.Published()->SectionCount(), 2u);
}

}  // namespace
