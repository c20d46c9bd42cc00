/*
 * Checks the atom calls for the global and the local table with the same steps, reached through a
 * table of function pointers. String atoms are followed from first add to last delete, integer
 * atoms through their fixed range. The tables keep their contents between calls, so a test deletes
 * what it added, resets the library or tolerates leftovers.
 */
#include <gtest/gtest.h>

#include <string>

#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"

namespace {

// The global and local calls share these signatures, so one loop can cover both.
struct AtomApi {
  const char* name;
  ATOM (*add)(LPCSTR);
  ATOM (*find)(LPCSTR);
  UINT (*get_name)(ATOM, LPSTR, int);
  ATOM (*remove)(ATOM);
};

const AtomApi kTables[] = {
    {"global", &GlobalAddAtom, &GlobalFindAtom, &GlobalGetAtomName, &GlobalDeleteAtom},
    {"local", &AddAtom, &FindAtom, &GetAtomName, &DeleteAtom},
};

TEST(Atoms, StringAtomsIgnoreCaseAndCountReferences) {
  for (const AtomApi& t : kTables) {
    ATOM a = t.add("Kelvo Report.jxd");
    ASSERT_GE(a, MAXINTATOM) << t.name;
    EXPECT_EQ(t.add("KELVO REPORT.JXD"), a) << t.name;  // second reference
    EXPECT_EQ(t.find("kelvo report.jxd"), a) << t.name;
    char buf[64];
    EXPECT_EQ(t.get_name(a, buf, sizeof buf), 16u) << t.name;
    EXPECT_STREQ(buf, "Kelvo Report.jxd");  // the first spelling is kept
    // A size of 6 leaves room for five characters and the closing zero, so the name is cut.
    EXPECT_EQ(t.get_name(a, buf, 6), 5u) << t.name;
    EXPECT_STREQ(buf, "Kelvo");
    EXPECT_EQ(t.remove(a), 0) << t.name;
    EXPECT_EQ(t.find("Kelvo Report.jxd"), a) << t.name;  // one reference left
    EXPECT_EQ(t.remove(a), 0) << t.name;
    EXPECT_EQ(t.find("Kelvo Report.jxd"), 0) << t.name;
    // Zero means success; a failed delete hands the atom back.
    EXPECT_EQ(t.remove(a), a) << t.name;  // no longer an atom
    EXPECT_EQ(t.get_name(a, buf, sizeof buf), 0u) << t.name;
  }
}

TEST(Atoms, IntegerAtomsAreTheirOwnValue) {
  struct Case {
    LPCSTR name;
    ATOM expected;
  } cases[] = {
      {"#123", 123},      {MAKEINTATOM(77), 77},
      {"#49151", 0xBFFF}, {"#49152", 0},  // beyond the integer range
      {"#0", 0},          {MAKEINTATOM(0xC000), 0},
  };
  for (const AtomApi& t : kTables) {
    for (const auto& c : cases) {
      // An integer atom is a number in a pointer's place, so it is printed as a number and never
      // read as text.
      std::string shown =
          IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<uintptr_t>(c.name)) : c.name;
      EXPECT_EQ(t.add(c.name), c.expected) << t.name << " " << shown;
      EXPECT_EQ(t.find(c.name), c.expected) << t.name << " " << shown;
    }
    char buf[16];
    EXPECT_EQ(t.get_name(123, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "#123");
    EXPECT_EQ(t.remove(123), 0);
    // "#12a" is not a number: it is a string atom.
    ATOM s = t.add("#12a");
    EXPECT_GE(s, MAXINTATOM);
    t.remove(s);
  }
}

TEST(Atoms, BadNamesAndTablesAreSeparate) {
  EXPECT_EQ(GlobalAddAtom(nullptr), 0);
  EXPECT_EQ(GlobalAddAtom(""), 0);
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
  // 255 characters is the longest name accepted.
  EXPECT_GE(GlobalAddAtom(std::string(255, 'x').c_str()), MAXINTATOM);
  ATOM g = GlobalAddAtom("only global");
  EXPECT_EQ(FindAtom("only global"), 0);
  EXPECT_EQ(GlobalFindAtom("only global"), g);
  // Freed slots are used again.
  GlobalDeleteAtom(g);
  EXPECT_EQ(GlobalAddAtom("next"), g);
}

TEST(Atoms, TablesStartEmptyAfterAReset) {
  ATOM a = GlobalAddAtom("kept?");
  ASSERT_NE(a, 0);
  // The reset drops atoms that still hold references.
  kvoResetLibraryState();
  EXPECT_EQ(GlobalFindAtom("kept?"), 0);
}

}  // namespace
