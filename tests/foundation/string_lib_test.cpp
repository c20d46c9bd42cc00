// The string library: compares, searches, in-place edits, builders, substitution, wrapping,
// file-name pieces, resource texts and lines.
#include "foundation/string_lib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_env.h"

namespace {

// Brings a compare result down to -1, 0 or 1, since some compares return a byte difference: -2
// gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

// Takes a heap string result, frees it and gives its text ("<null>" for null).
std::string take(hstring h) {
  // The text is copied before the free, because the bytes behind h go with it.
  std::string s = h ? h : "<null>";
  // Also reached with a null h: the cases that expect "<null>" count on mem_free accepting it.
  mem_free(h);
  return s;
}

// Runs an in-place operation on a writable copy.
template <class Fn>
std::string in_place(const char* text, Fn fn) {
  // The + 1 copies the terminator too.
  std::vector<char> buffer(text, text + std::strlen(text) + 1);
  // Sixteen zero bytes of slack for operations that lengthen the text: padding "ab" to a field of
  // 5 needs 6 bytes where the copy alone has 3.
  buffer.resize(buffer.size() + 16);
  fn(buffer.data());
  // The conversion stops at the first zero byte, so whatever an operation leaves behind its new
  // end is not compared.
  return buffer.data();
}

// Installs a string environment for one test and restores the previous one.
struct EnvScope {
  // Initialized before the constructor's body runs, so it holds the environment from before the
  // switch.
  KvoStringEnv saved = kvostr_env();
  explicit EnvScope(const KvoStringEnv& env) { kvostr_set_env(env); }
  // Runs on an early return from a failed ASSERT too, and nested scopes undo themselves innermost
  // first.
  ~EnvScope() { kvostr_set_env(saved); }
};

const ResString kTestRows[] = {
    {990001, "Customer"},
    {990002, "Client"},
    {990003, "KEY"},
};
// Nothing else here names this table, yet the lookups of 990001 to 990003 depend on its having
// been constructed. The count must follow the number of rows, and 999999 must stay out of them, as
// the tests use it for a missing resource.
const ResStringTable kTestTable(kTestRows, 3);

// A null sorts after any text, so null against "a" gives 1. Byte 0x80 sorts before "a" because as
// a signed char it is -128, against 97.
TEST(StringCompare, NullsSortLastAndBytesCompareSigned) {
  struct Case {
    const char *a, *b;
    int nocase, expected;
  } cases[] = {
      {nullptr, nullptr, 0, 0}, {nullptr, "a", 0, 1},         {"a", nullptr, 0, -1},
      {"\x80", "a", 0, -1},     {"abc", "abd", 0, -1},        {"ABC", "abc", 1, 0},
      {"abc", "ABD", 1, -1},    {"CAF\xC9", "caf\xE9", 1, 0},  // accented capitals fold
      {"b", "a", 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sign(kvostr_cmp(c.a, c.b, c.nocase)), c.expected)
        << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
  // A null makes this variant report equality, where kvostr_cmp gives 1 for null on the left.
  EXPECT_EQ(kvostr_cmp_opt(nullptr, "x", 0), 0);
  // The exact difference is returned, not just its sign; read as unsigned, the bytes would give
  // 255 - 1 = 254.
  EXPECT_EQ(kvostr_strcmp("\xFF", "\x01"), -2);  // -1 - 1
}

TEST(StringCompare, SuffixNAndReferenceCompares) {
  EXPECT_EQ(kvostr_cmp_suffix(".kv1", "model.kv1"), 0);
  EXPECT_EQ(kvostr_cmp_suffix("", "x"), -1);
  EXPECT_EQ(kvostr_cmp_suffix("x", ""), 1);
  // A suffix longer than the text cannot match and gives -1.
  EXPECT_EQ(kvostr_cmp_suffix("long suffix", "short"), -1);
  EXPECT_NE(kvostr_cmp_suffix(".kv1", "model.kvx"), 0);
  EXPECT_EQ(kvostr_ncmp("abcX", "abcY", 3), 0);
  EXPECT_NE(kvostr_ncmp("abcX", "abcY", 4), 0);
  EXPECT_EQ(kvostr_nicmp("aBc\x82\x4F", "AbC\x82\x4F", 4), 0);
  // 0x4F and 0x6F are also the codes of "O" and "o", so folding byte by byte would call these
  // pairs equal. A count of 1 already takes in both bytes of a pair.
  EXPECT_NE(kvostr_nicmp("\x82\x4F", "\x82\x6F", 1), 0);  // pairs compare exactly
  // The third text is the reference: 0 when both match it, -1 when only the first does, 1 when
  // only the second does, -2 when neither does.
  EXPECT_EQ(kvostr_cmp_vs_ref("x", "x", "x"), 0);
  EXPECT_EQ(kvostr_cmp_vs_ref("x", "y", "x"), -1);
  EXPECT_EQ(kvostr_cmp_vs_ref("y", "x", "x"), 1);
  EXPECT_EQ(kvostr_cmp_vs_ref("y", "z", "x"), -2);
  // A null first text gives 1 although "z" is not the reference either; "y" in its place gives -2.
  EXPECT_EQ(kvostr_cmp_vs_ref(nullptr, "z", "x"), 1);
  EXPECT_EQ(kvostr_differs_n("abcd", "abce", 3), 0);
  EXPECT_EQ(kvostr_differs_n("abcd", "abce", 4), 1);
  // The last argument 1 ignores case, so "customer" equals the row "Customer"; kvostr_strcmp_rc
  // below tells them apart.
  EXPECT_EQ(kvostr_cmp_rc("customer", 990001, 1), 0);
  // A result of 0 therefore does not prove that the resource exists.
  EXPECT_EQ(kvostr_strcmp_rc("anything", 999999), 0);  // missing resource
  EXPECT_NE(kvostr_strcmp_rc("customer", 990001), 0);
}

// The literals are split after a hex escape wherever a hex digit follows, or the escape would
// swallow it: "\x5Cb" is a single escape.
TEST(StringSearch, CharactersAreFoundWholeNeverAsTrailBytes) {
  // 0x95 0x5C is a pair whose trail byte is a backslash.
  const char* text =
      "a\x95\x5C"
      "b\\c";
  // Offsets are bytes: a is 0, the pair 1 and 2, b 3, the real backslash 4. A plain byte search
  // would stop at 2.
  EXPECT_EQ(kvostr_chr(text, '\\'), text + 4);
  EXPECT_EQ(kvostr_rchr(text, '\\'), text + 4);
  // A value above 255 asks for a pair, lead byte in the high half.
  EXPECT_EQ(kvostr_chr(text, 0x955C), text + 1);
  EXPECT_EQ(kvostr_chr(text, 'z'), nullptr);
  EXPECT_EQ(kvostr_chr(nullptr, 'a'), nullptr);
  EXPECT_EQ(kvostr_index_of(text, 'b'), 3u);
  // Not found gives the text's length, here 6, and not -1, so a caller must compare with the
  // length.
  EXPECT_EQ(kvostr_index_of(text, 'z'), std::strlen(text));
  const char* call = "name(x)";
  EXPECT_EQ(kvostr_pbrk(call, "()"), call + 4);
  EXPECT_EQ(kvostr_pbrk(call, "[]"), nullptr);
  EXPECT_STREQ(kvostr_spn("  \tx", " \t"), "x");
  // Only spaces are skipped here; the tab stays, unlike in the call above, whose set names it.
  EXPECT_STREQ(kvostr_skip_blanks("  \tx"), "\tx");
  EXPECT_STREQ(kvostr_find_space("ab\tc"), "\tc");
  EXPECT_STREQ(kvostr_skip_number_chars("+12-3x"), "x");
  // Byte 0x17 ends a line as a carriage return does.
  EXPECT_EQ(kvostr_line_len("abc\x17"
                            "def"),
            3u);
  EXPECT_EQ(kvostr_line_len("ab\r\n"), 2u);
}

// A drive's colon separates like either slash, and a dot counts only in the last piece:
// "dir.d/file" has no extension. The extension is returned with its dot.
TEST(StringSearch, FileNamePiecesSplitOnEverySeparator) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;  // null: none
  } cases[] = {
      {"C:\\models\\sales.kv1", "sales.kv1", ".kv1"},
      {"/home/ann/sales.kv1", "sales.kv1", ".kv1"},
      {"C:sales", "sales", nullptr},
      {"dir.d/file", "file", nullptr},
      {"plain", "plain", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(kvostr_file_name_part(c.path), c.name) << c.path;
    const char* ext = kvostr_find_ext(c.path);
    if (c.ext)
      EXPECT_STREQ(ext, c.ext) << c.path;
    else
      EXPECT_EQ(ext, nullptr) << c.path;
  }
}

// The name and extension come out in capitals while the directory keeps its case. The result is 0
// for a cut text and for an empty path.
TEST(StringSearch, NamePieceGivesDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    int dir, ext, name, size;
    const char* out;
    int result;
  } cases[] = {
      {"C:\\models\\sales.kv1", 0, 0, 1, 64, "SALES", 1},
      {"C:\\models\\sales.kv1", 0, 1, 1, 64, "SALES.KV1", 1},
      {"/home/ann/sales.kv1", 1, 1, 1, 64, "/home/ann/SALES.KV1", 1},
      {"/home/ann/sales.kv1", 1, 0, 0, 64, "/home/ann/", 1},
      {"/home/ann/sales.kv1", 0, 1, 1, 4, "sal", 0},  // cut, not upper-cased
      {"", 1, 1, 1, 64, "", 0},
  };
  for (const auto& c : cases) {
    // Left unset on purpose of each row: the function must terminate it even when it returns 0. No
    // row's size may exceed 64.
    char out[64];
    EXPECT_EQ(kvostr_name_piece(out, c.size, c.path, c.dir, c.ext, c.name), c.result) << c.path;
    EXPECT_STREQ(out, c.out) << c.path;
  }
}

// The third argument is 1 to respect case and 0 to ignore it; the fourth asks for whole words.
TEST(StringSearch, PatternMatchWholeWordsAndCase) {
  const char* text = "tab_name tab Tab";
  EXPECT_EQ(kvostrpmatch(text, "tab", 1, 0), text);
  // An underscore belongs to a word, so "tab" inside "tab_name" is passed over; 8 letters and a
  // blank put the next one at 9.
  EXPECT_EQ(kvostrpmatch(text, "tab", 1, 1), text + 9);
  EXPECT_EQ(kvostrpmatch(text, "TAB", 0, 1), text + 9);
  EXPECT_EQ(kvostrpmatch("ab", "abc", 1, 0), nullptr);         // shorter than the pattern
  EXPECT_EQ(kvostrpmatch("x\x82\x61y", "ay", 1, 0), nullptr);  // never inside a pair
  EXPECT_EQ(take(kvostr_prefix_before("key=value", "=")), "key");
  // Nothing before the separator gives null, not an empty string.
  EXPECT_EQ(kvostr_prefix_before("=value", "="), nullptr);
}

// Empty and null differ: an empty text passes as a number and null does not, while null does pass
// as white.
TEST(StringSearch, TestsOfWholeTexts) {
  EXPECT_EQ(kvostr_is_number(""), 1);
  EXPECT_EQ(kvostr_is_number("-1.5e3"), 1);
  EXPECT_EQ(kvostr_is_number("12a"), 0);
  EXPECT_EQ(kvostr_is_number(nullptr), 0);
  EXPECT_EQ(kvostr_is_white(nullptr), 1);
  EXPECT_EQ(kvostr_is_white(" \t\r\n\b\a\f\v"), 1);
  EXPECT_EQ(kvostr_is_blank(" x "), 0);
  EXPECT_EQ(kvostr_is_enclosed("'a'", '\''), 1);
  EXPECT_EQ(kvostr_is_enclosed("'a", '\''), 0);
  EXPECT_EQ(kvostr_is_vowel("Ex"), 1);
  EXPECT_EQ(kvostr_is_vowel("x"), 0);
  EXPECT_EQ(kvostr_first_char(""), 0);
  EXPECT_EQ(kvostr_last_char("ab"), 'b');
  // The comparer returns the probed index minus the wanted one, so a positive result means the
  // probe lies too high.
  auto cmp = [](int mid, void* a, void*) { return mid - *static_cast<int*>(a); };
  int want = 6;
  EXPECT_EQ(kvostr_bsearch(0, 9, cmp, &want, nullptr), 6);
  want = 12;
  // 12 lies beyond the upper bound 9, and a search without a match gives -1, as does a null
  // comparer.
  EXPECT_EQ(kvostr_bsearch(0, 9, cmp, &want, nullptr), -1);
  EXPECT_EQ(kvostr_bsearch(0, 9, nullptr, &want, nullptr), -1);
}

// The byte after 0x82 is the code of a letter but belongs to the pair, so changing its case would
// make another character.
TEST(StringEdit, CaseChangesKeepPairs) {
  EXPECT_EQ(in_place("ab\x82"
                     "acd",
                     kvostr_upper),
            "AB\x82"
            "aCD");
  EXPECT_EQ(in_place("AB\x82"
                     "ACD",
                     kvostr_lower),
            "ab\x82"
            "Acd");
  // Letters inside a word go to lower case, and underscores turn into blanks that start a new
  // word.
  EXPECT_EQ(in_place("cUSTOMER_oRDER line", kvostr_title_case), "Customer Order Line");
}

TEST(StringEdit, CutsToABudgetNeverSplitPairs) {
  std::string forty(40, 'x'), thirty(30, 'x');
  // The limit counts the terminator when deciding whether to cut: 30 bytes fit in 31 and stay. A
  // text of single bytes that must be cut keeps n - 2, here 29.
  EXPECT_EQ(in_place(forty.c_str(), [](char* t) { kvostr_cut(t, 31); }).size(), 29u);
  EXPECT_EQ(in_place(thirty.c_str(), [](char* t) { kvostr_cut(t, 31); }).size(), 30u);
  // A pair starting at byte n-1 goes and n-1 bytes stay.
  EXPECT_EQ(in_place("abc\x82\x4F"
                     "d",
                     [](char* t) { kvostr_cut(t, 4); }),
            "abc");
  // A pair covering bytes n-2 and n-1 goes whole.
  EXPECT_EQ(in_place("ab\x82\x4F"
                     "cd",
                     [](char* t) { kvostr_cut(t, 4); }),
            "ab");
  // A single byte at n-1 whose byte before ends a pair: the pair goes whole.
  EXPECT_EQ(in_place("a\x82\x4F"
                     "cd",
                     [](char* t) { kvostr_cut(t, 4); }),
            "a");
  // The limit here is in characters: two of them take three bytes.
  EXPECT_EQ(in_place("a\x82\x4F"
                     "cd",
                     [](char* t) { kvostr_cut_chars(t, 2); }),
            "a\x82\x4F");
  EXPECT_EQ(in_place("abcdef", [](char* t) { kvostr_cut_fraction(t, 0.5); }), "abc");
}

// Some rows hide a rule. Trimming "a  b" at 3 first drops the b, then the blanks. Deleting from 1
// to 3 excludes the end, so only b and c go. A field of 3 keeps two letters of "abcdef" and ends
// in a blank. Collapsing with 0 keeps the run's own first character, a tab, instead of the one
// passed.
TEST(StringEdit, TrimmingAndRemoving) {
  struct Case {
    std::string (*run)(const char*);
    const char* in;
    const char* out;
  } cases[] = {
      {[](const char* s) { return in_place(s, kvostr_trim_right_blanks); }, "ab  ", "ab"},
      {[](const char* s) { return in_place(s, kvostr_trim_right_blanks); }, "   ", ""},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_trim_right(t, 3); }); }, "a  b",
       "a"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_trim_right_set(t, ";\n"); }); },
       "stmt;\n;", "stmt"},
      {[](const char* s) { return in_place(s, kvostr_cut_crlf_end); }, "line\r\n", "line"},
      {[](const char* s) { return in_place(s, kvostr_cut_at_white); }, "word rest", "word"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_remove_char(t, '"'); }); },
       "\"q\"", "q"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_remove_set(t, "-_"); }); },
       "a-b_c", "abc"},
      {[](const char* s) {
         return in_place(s, [](char* t) { kvostr_replace_chars(t, '_', " -"); });
       },
       "a b-c", "a_b_c"},
      {[](const char* s) {
         // The 2 limits how far into the text it looks, not how many it replaces: the blank at
         // offset 1 changes, the one at 3 stays.
         return in_place(s, [](char* t) { kvostr_replace_chars_n(t, '_', " ", 2); });
       },
       "a b c", "a_b c"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_replace_white(t, '.'); }); },
       "a\tb\nc", "a.b.c"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_collapse_white(t, 1, ' '); }); },
       "a \t\n b", "a b"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_collapse_white(t, 0, ' '); }); },
       "a\t\t b", "a\tb"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_delete_range(t, 1, 3); }); },
       "abcde", "ade"},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_pad_field(t, 5); }); }, "ab",
       "ab   "},
      {[](const char* s) { return in_place(s, [](char* t) { kvostr_pad_field(t, 3); }); }, "abcdef",
       "ab "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(c.in), c.out) << c.in;
}

TEST(StringEdit, UnwrapCopiesAndNumbers) {
  char text[] = "(inner)";
  int flag = 0;
  EXPECT_STREQ(kvostr_unwrap(text, '(', ')', &flag), "inner");
  EXPECT_EQ(flag, 1);
  char plain[] = "plain";
  // With no enclosing pair the same pointer comes back and the flag is written as 0, overwriting
  // the 1 of the call before.
  EXPECT_EQ(kvostr_unwrap(plain, '(', ')', &flag), plain);
  EXPECT_EQ(flag, 0);

  char buffer[4];
  // The size includes the terminator, so 4 leaves three characters.
  kvostr_ncpy(buffer, "abcdef", sizeof buffer);
  EXPECT_STREQ(buffer, "abc");
  kvostr_ncpy(buffer, nullptr, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  kvostr_ncpy(buffer, "ab\x82\x4F", sizeof buffer);  // the pair does not fit
  EXPECT_STREQ(buffer, "ab");
  char cat[8] = "ab";
  // The size is that of the whole buffer, not of the room left: 8 holds the 2 present, 5 more and
  // the terminator.
  kvostr_lcat(cat, sizeof cat, "cdefghij");
  EXPECT_STREQ(cat, "abcdefg");

  // The minus sign is counted: three digits and one sign.
  EXPECT_EQ(kvostr_digit_count(-120), 4);
  char digits[8];
  kvostr_put_digits(digits, 42, 5);
  EXPECT_STREQ(digits, "   42");
  EXPECT_EQ(kvostr_atol("-123x"), -123);
  EXPECT_EQ(kvostr_atol("\x82\x4F"), 0);  // full-width digits are not digits here
  EXPECT_EQ(kvostr_atol_trim("   77"), 77);
}

// The tests free only the final result, so a heap string passed in by kvostr_dup belongs to the
// function that receives it.
TEST(StringBuild, NumbersQuotesAndExtensions) {
  EXPECT_EQ(take(kvostr_append_long(kvostr_dup("n"), "=", -5)), "n=-5");
  EXPECT_EQ(take(kvostr_cat_num("AK", 0, 3)), "AK3");
  EXPECT_EQ(take(kvostr_cat_num("IE", '_', 12)), "IE_12");
  EXPECT_EQ(take(kvostr_from_long(5, 1, 5)), "<null>");
  // The value is taken as unsigned 32-bit, so -1 becomes 2^32 - 1.
  EXPECT_EQ(take(kvostr_from_num(-1, 0, 0, 0)), "4294967295");
  EXPECT_EQ(take(kvostr_from_double(1.5, 0, 0)), "1.500000E+00");
  EXPECT_EQ(take(kvostr_append_quoted(kvostr_dup("x="), "it's", '\'', 1)), "x='it''s'");
  EXPECT_EQ(take(kvostr_append_quoted(nullptr, "raw", 0, 0)), "raw");
  EXPECT_EQ(take(kvostr_double_char(kvostr_dup("a'b'"), '\'')), "a''b''");
  EXPECT_EQ(take(kvostr_squote(kvostr_dup("v"))), "'v'");
  EXPECT_EQ(take(kvostr_squote(kvostr_dup("'v'"))), "'v'");
  EXPECT_EQ(take(kvostr_dquote(kvostr_dup("v"))), "\"v\"");
  EXPECT_EQ(take(kvostr_set_ext(kvostr_dup("model.kv1"), "bk1")), "model.bk1");
  EXPECT_EQ(take(kvostr_set_ext(kvostr_dup("model"), "kv1")), "model.kv1");
  EXPECT_EQ(take(kvostr_pad_right(kvostr_dup("ab"), 4)), "ab  ");
  EXPECT_EQ(take(kvostr_pad_right(nullptr, 4)), "<null>");
  // The blanks lead from the second argument up to the third: 5 - 2 = 3, and none when they are
  // equal.
  EXPECT_EQ(take(kvostr_append_blanks(kvostr_dup("a"), 2, 5)), "a   ");
  EXPECT_EQ(take(kvostr_append_blanks(kvostr_dup("a"), 5, 5)), "a");
  EXPECT_EQ(take(kvostr_append3(kvostr_dup("a"), ", ", kvostr_dup("b"), 1)), "a, b");
  EXPECT_EQ(take(kvostr_concat("(", kvostr_dup("x"), 1, nullptr, nullptr, 0, ", ", kvostr_dup("y"),
                               1, nullptr, nullptr, 0, ")")),
            "(x, y)");
  // Only the first 3 bytes are treated: CR and LF at 1 and 2 become one blank each, and the LF at
  // 4 stays.
  EXPECT_EQ(take(kvostr_dup_replace_crlf("a\r\nb\nc", ' ', 3)), "a  b\nc");
  // Null gives the shared empty string, which is compared by address and not passed to take, as
  // that would free it.
  EXPECT_EQ(kvostr_dup_replace_crlf(nullptr, ' ', 3), kvostr_empty());
}

TEST(StringBuild, NumberFitsTheNameLength) {
  // The number is kept whole and the name gives way: 8 - 2 digits leaves 6 letters.
  EXPECT_EQ(take(kvostr_append_num_fit(kvostr_dup("CUSTOMER"), 12, 5, 8)), "CUSTOM12");
  EXPECT_EQ(take(kvostr_append_num_fit(kvostr_dup("AB"), 12, 5, 8)), "AB12");
  KvoStringEnv env{};
  env.target_dbms = [] { return 180; };
  env.dbms_type_length = [](int dbms, int kind) { return dbms == 180 && kind == 5 ? 6 : 0; };
  EnvScope scope(env);
  // A length of 0 takes the limit from the environment: 6 for target 180 and kind 5, less one
  // digit, leaves 5 letters.
  EXPECT_EQ(take(kvostr_append_num_fit(kvostr_dup("CUSTOMER"), 7, 5, 0)), "CUSTO7");
}

TEST(StringBuild, LineBreaksAndIndentationFollowTheGeneratorSwitches) {
  // With no callbacks set, a line ends in CR LF, the ";" is not added, and an indentation of 2
  // comes to 14 blanks.
  EnvScope empty_model(KvoStringEnv{});
  EXPECT_EQ(take(kvostr_append_newline(kvostr_dup("a"), ";")), "a\r\n");
  EXPECT_EQ(take(kvostr_append_indent(kvostr_dup(""), 2)), std::string(14, ' '));
  KvoStringEnv env{};
  env.target_dbms = [] { return 172; };
  env.lf_only = [] { return 1; };
  env.statement_terminator = [] { return 1; };
  {
    EnvScope scope(env);
    EXPECT_EQ(take(kvostr_append_newline(kvostr_dup("a"), ";")), "a\n;");
    EXPECT_EQ(take(kvostr_append_newline(kvostr_dup("a"), nullptr)), "a\n");
  }
  // The other switches stay as they were, so the target alone drops the ";" and narrows the
  // indentation to 4 blanks.
  env.target_dbms = [] { return 188; };
  {
    EnvScope scope(env);
    EXPECT_EQ(take(kvostr_append_newline(kvostr_dup("a"), ";")), "a\n");
    EXPECT_EQ(take(kvostr_append_indent(kvostr_dup(""), 2)), "    ");
  }
}

TEST(StringBuild, AppendWrappedBreaksBeforeAPieceThatWouldNotFit) {
  EnvScope empty_model(KvoStringEnv{});
  EXPECT_EQ(take(kvostr_append_wrapped(kvostr_dup("abc"), "de", 10, ",")), "abcde");
  // 7 + 3 reaches the width of 10 exactly, and that already breaks the line.
  EXPECT_EQ(take(kvostr_append_wrapped(kvostr_dup("abcdefg"), "hij", 10, nullptr)),
            "abcdefg\r\n" + std::string(14, ' ') + "hij");
  // Only the last line counts: 2 + 2 stays under 5, though the whole text is longer.
  EXPECT_EQ(take(kvostr_append_wrapped(kvostr_dup("x\r\nab"), "cd", 5, nullptr)), "x\r\nabcd");
  // A width of 0 drops the piece altogether.
  EXPECT_EQ(take(kvostr_append_wrapped(kvostr_dup("a"), "b", 0, nullptr)), "a");
}

TEST(StringSubstitute, ReplaceAllNeverSearchesTheReplacement) {
  // The replacement comes before the text sought. It contains that text here, so searching it
  // again would never end.
  EXPECT_EQ(take(kvoStrSubstitute(kvostr_dup("a x a"), "ab", "a", 0, 0)), "ab x ab");
  // Here 1 ignores case, the reverse of the flag in kvostrpmatch.
  EXPECT_EQ(take(kvostr_replace_all(kvostr_dup("Tab tab"), "T", "tab", 1, 0)), "T T");
  EXPECT_EQ(take(kvostr_replace_all(kvostr_dup("col col_id col"), "c", "col", 0, 1)), "c col_id c");
  EXPECT_EQ(take(kvostr_replace_all(kvostr_dup("abc"), "x", "", 0, 0)), "abc");
  EXPECT_EQ(take(kvostr_replace_all(kvostr_dup("long long"), "", "long", 0, 0)), " ");
  hstring h = kvostr_dup("0123456789");
  // 10 is the text's length, 2 the offset and 3 the bytes removed: 10 - 3 + 8 gives 15 characters.
  h = kvostr_substitute_at(h, "ABCDEFGH", 10, 2, 3);
  EXPECT_EQ(take(h), "01ABCDEFGH56789");
}

TEST(StringSubstitute, MarkerVariables) {
  struct Case {
    const char *in, *value, *out;
  } cases[] = {
      {"x @tab y @tab", "T", "x T y T"},
      {"@tab_name @tab", "T", "T @tab"},  // the first name is @tab_name
      {"@tab @tab_name @tab.", "T", "T @tab_name T."},
      {"mail@@host @v", "V", "mail@host V"},
      {"@ alone @v", "V", "@ alone V"},
      {"@x@x", "a@x", "a@xa@x"},
  };
  // The first name found is the only one replaced, wherever it occurs whole. A doubled marker
  // becomes a single one, a marker before a blank is no name, and an inserted value is not scanned
  // again.
  for (const auto& c : cases)
    EXPECT_EQ(take(kvostr_subst_marker_var(kvostr_dup(c.in), c.value, '@')), c.out) << c.in;
}

// The blank before a break stays on its line and counts: "one two " fills the 8. A word wider than
// the line is split, and a newline in the text restarts the count, so "line" and "next" fit in 6.
TEST(StringWrap, WordsWrapWithCarriageReturns) {
  struct Case {
    std::string in;
    int width;
    std::string out;
  } cases[] = {
      {std::string(25, 'w'), 10,
       std::string(10, 'w') + "\r" + std::string(10, 'w') + "\r" + std::string(5, 'w')},
      {"ab cdefghijk", 5, "ab \rcdefg\rhijk"},
      {"one two three", 8, "one two \rthree"},
      {"line\nnext", 6, "line\nnext"},
      {"", 10, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(take(kvostr_wrap(kvostr_dup(c.in.c_str()), c.width)), c.out) << c.in;
}

TEST(StringWrap, WidthsAbove511DoNotOverflow) {
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word" + std::to_string(i) + " ";
  std::string huge_word(3000, 'z');
  // The short words come to 2290 bytes, so they must wrap at 1000 as well, before the long word is
  // split.
  hstring wrapped = kvostr_wrap(kvostr_dup((words + huge_word).c_str()), 1000);
  std::string out = take(wrapped);
  EXPECT_NE(out.find(std::string(1000, 'z') + "\r"), std::string::npos);
  size_t line = 0, longest = 0;
  for (char ch : out) {
    // The count restarts at a carriage return, the only break the wrapping adds.
    line = ch == '\r' ? 0 : line + 1;
    longest = std::max(longest, line);
  }
  EXPECT_LE(longest, 1000u);
}

TEST(StringRc, ResourceTexts) {
  EXPECT_EQ(take(CopyLPSTRfromRC(990001)), "Customer");
  // A missing resource gives null, not an empty string.
  EXPECT_EQ(CopyLPSTRfromRC(999999), nullptr);
  char buffer[32] = "Dear ";
  EXPECT_STREQ(kvostr_cat_rc(buffer, sizeof buffer, 990001), "Dear Customer");
  EXPECT_EQ(kvostr_load_rc(buffer, sizeof buffer, 999999), nullptr);
  EXPECT_EQ(take(kvostr_assign_rc(kvostr_dup("old"), 990002)), "Client");
  EXPECT_EQ(take(kvostr_append_rc(kvostr_dup("A "), 990002)), "A Client");
  // The id of the replacement comes first, then the id of the text sought.
  EXPECT_EQ(take(kvostr_replace_rc(kvostr_dup("Customer list"), 990002, 990001, 0)), "Client list");
  // The count starts at 5 so that the 0 below shows the call resets it even when it loads nothing.
  HandleList list{5, nullptr};
  EXPECT_EQ(kvostr_load_rc_list(990001, &list), 0);
  EXPECT_EQ(list.count, 0);
}

TEST(StringRc, TranslateKeyword) {
  static const KvoKeywordEntry kTable[] = {{990003, "key"}, {990002, "cli"}, {0, nullptr}};
  // Mode 0 accepts a keyword at the start of a longer word and keeps the rest; mode 1 below also
  // passes over leading blanks and a parenthesis.
  EXPECT_EQ(take(kvostr_translate_keyword("keyword", kTable, 0)), "KEYword");
  EXPECT_EQ(take(kvostr_translate_keyword("  (keyword", kTable, 1)), "  (KEYword");
  EXPECT_EQ(take(kvostr_translate_keyword("KEYword", kTable, 2)), "KEYword");
  EXPECT_EQ(take(kvostr_translate_keyword("keyword", kTable, 4)), "keyword");  // no whole match
  EXPECT_EQ(take(kvostr_translate_keyword("key", kTable, 4)), "KEY");
  EXPECT_EQ(take(kvostr_translate_keyword("other", kTable, 0)), "other");
}

TEST(StringLines, NextLineSplitsInPlace) {
  char text[] = "one\r\ntwo\r\n";
  std::vector<std::string> lines;
  // The text is passed once and null continues it. The position is kept between calls, so walks
  // over two texts must not be interleaved.
  for (char* line = kvostr_next_line(text); line; line = kvostr_next_line(nullptr))
    lines.push_back(line);
  // A break at the very end yields one more, empty line, whereas kvostr_count_lines does not count
  // it.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", ""}));
  char empty[] = "";
  EXPECT_EQ(kvostr_next_line(empty), nullptr);
}

// CR LF and LF CR each make one break, while two LFs make two, with an empty line between.
TEST(StringLines, CountsAndComments) {
  struct Case {
    const char* text;
    int lines;
  } cases[] = {{"", 0},       {"a", 1},      {"a\n", 1},          {"a\r\nb", 2},
               {"a\n\rb", 2}, {"a\n\nb", 3}, {"a\r\n\r\nb\n", 3}, {"\n", 1}};
  for (const auto& c : cases) EXPECT_EQ(kvostr_count_lines(c.text), c.lines) << c.text;
  EXPECT_EQ(kvostr_last_line_len("ab\ncde"), 3u);
  EXPECT_EQ(kvostr_last_line_len("abc"), 3u);
  EXPECT_EQ(kvostr_last_line_len(""), 0u);
  EXPECT_STREQ(kvostr_skip_comments("  /* a */ /* b */\n create"), "create");
  // An unclosed comment is not skipped, only the blanks before it.
  EXPECT_STREQ(kvostr_skip_comments(" /* open"), "/* open");
}

TEST(StringUniqueId, FifteenDigitsAndCapitals) {
  for (int i = 0; i < 50; ++i) {
    std::string id = take(kvostr_make_unique_id());
    // An ASSERT, because id[11] below needs the full length.
    ASSERT_EQ(id.size(), 15u);
    for (char ch : id) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) << id;
    // Letters continue after 9, so A is 10 and U is 30; digits sort below letters, which lets one
    // compare cover both.
    EXPECT_LE(id[11], 'U');  // thousands of the random number: 0 to 30
  }
}

}  // namespace
