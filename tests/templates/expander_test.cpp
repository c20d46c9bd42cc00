// The expander: percent signs, widths, name matching, argument and body reading, the
// conditional, variables and their scopes, streaming into a file, built-in template
// resources, and the line-end flag around every expansion.
#include "templates/expander.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "schemagen/options.h"
#include "templates/template_vars.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

class Expander : public templates_test::TemplatesTest {};

TEST_F(Expander, TextPercentSignsWidthsAndMacroNames) {
  // The expected text is a std::string because some entries are built by with_names; a plain
  // pointer into such a temporary would dangle by the time the loop reads it.
  struct Case {
    const char* label;
    const char* text;
    std::string expected;
  } cases[] = {
      {"no macro at all", "plain text", "plain text"},
      {"a percent sign at the end stays", "50%", "50%"},
      {"a doubled percent sign is one", "100%% sure", "100% sure"},
      {"macro 0 alone", "%<0>", "%"},
      {"a width cuts the output", "%5<115>", "ORACL"},
      {"a width longer than the output", "%12<115>!", "ORACLE!"},
      {"width 0 keeps everything", "%0<115>", "ORACLE"},
      {"digits before an unknown word are dropped", "%12nosuchmacro", "%nosuchmacro"},
      {"names match in any letter case", "%dbms", "ORACLE"},
      {"names match as prefixes", "%<115>X", "ORACLEX"},
      {"a macro that finds no bracket keeps the rest", "x%<74> y", "x" + with_names("<74>") + " y"},
      {"concatenation of a quoted argument", "%<73>(\"a,b\", c)", "a,bc"},
      {"brackets nest inside an argument", "%<73>(f(x, y), z)", "f(x, y)z"},
      {"quotes followed by text are kept", "%<73>(\"a\"b, c)", "\"a\"bc"},
      {"a half-read argument list leaves its rest", "%<73>(a)", with_names("<73>") + "a)"},
      {"a blank then-part yields nothing", "%<74>(1){   }z", "z"},
      {"the then-part loses its leading white space", "%<74>(1){  a }z", "a z"},
      {"an unset variable is false", "%<74>(%<67>u){a}%else{b}", "b"},
      {"a blank condition is false", "%<74>(%<107>){a} %ELSE {b}", "b"},
      {"a condition that holds", "%<74>(yes){a}%else{b}", "a"},
      {"an empty condition echoes", "%<74>(){a}", with_names("<74>") + "(){a}"},
      {"an empty then-part echoes", "%<74>(1){}", with_names("<74>") + "(1){}"},
      {"macros inside the then-part", "%<74>(1){[%<115>]}", "[ORACLE]"},
      {"a macro whose object is missing yields nothing", "a%<107>b", "ab"},
  };
  // A width only cuts and never pads: 5 turns ORACLE into ORACL, while 12 leaves it whole. A
  // failed macro does not always give its text back complete: with one argument where two are
  // needed, "(a)" has already lost its opening bracket, so "a)" follows the name.
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.text), c.expected) << c.label << ": " << with_names(c.text);
}

// A body may change its caller's variables but not declare for it. Setting x to 2 inside the body
// is seen afterwards, but declaring x again with 3 makes an inner variable that ends with the
// body, so x is 1 again. A name is read as far as it goes: a_1b is a different, undeclared
// variable, so the result is empty and not "zb".
TEST_F(Expander, VariablesAndTheirScopes) {
  struct Case {
    const char* label;
    const char* text;
    const char* expected;
  } cases[] = {
      {"declared with a value", "%<66>(x,1)%<67>x", "1"},
      {"a second declaration clears it", "%<66>(x,1)%<66>(x)[%<67>x]", "[]"},
      {"setting inside a body reaches the caller", "%<66>(x,1)%<74>(1){%<68>(x,2)}%<67>x", "2"},
      {"re-declaring inside a body stays local", "%<66>(x,1)%<74>(1){%<66>(x,3)}%<67>x", "1"},
      {"a variable first declared inside a body is dropped", "%<74>(1){%<66>(y,2)}[%<67>y]", "[]"},
      {"a set expression is expanded", "%<66>(v)%<68>(v,%<115>(x))%<67>v", "ORACLE(x)"},
      {"an undeclared variable cannot be set", "%<68>(w,1)[%<67>w]", "[]"},
      {"the name takes letters, digits and underscores", "%<66>(a_1,z)%<67>a_1b", ""},
      {"no name echoes", "%<67> ", "<67> "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.text), with_names(c.expected)) << c.label << ": " << with_names(c.text);
}

TEST_F(Expander, VariableTableDeclaresWithGenerations) {
  TmplVars* vars = TmplVarsNew();
  TmplVarDeclare(vars, "x");
  TmplVarSet(vars, "x", kvostr_dup("1"));
  TmplVarDeclare(vars, "x");
  // The second declaration hides the value 1, so the variable reads as unset until it is assigned
  // again.
  EXPECT_EQ(TmplVarGet(vars, "x"), nullptr);
  UdsRow row = uds_row_by_index(vars, 0);
  EXPECT_EQ(uds_GetInt(kTmplVarId, row), 1);
  TmplVarSet(vars, "missing", kvostr_dup("lost"));
  // Still one row: declaring x twice did not add a second one, and setting an undeclared name
  // creates nothing.
  EXPECT_EQ(uds_get_nrows(vars), 1);
  // A caller's variables see plain assignments of a nested expansion.
  std::string text = with_names("%<68>(x,two)");
  TmplObjects objects{nullptr, 0, nullptr, nullptr, DBMS_ORACLE, nullptr};
  TmplContext context;
  TmplContextInit(&context);
  // The returned text is freed at once because only the effect on vars matters here. The
  // assignment must reach the table passed in, not a copy that ends with the expansion.
  mem_free(TmplExpandWithVariables(kvostr_dup(""), text.c_str(), objects, vars, &context, nullptr));
  EXPECT_STREQ(TmplVarGet(vars, "x"), "two");
  uds_delete(vars);
}

TEST_F(Expander, StreamsIntoTheContextFileOnlyWhenNotNested) {
  std::string text = with_names("a%<74>(1){b}");
  // The same text runs twice, and exactly one place may receive "ab": the file when nested is 0,
  // the returned string when it is 1.
  for (int nested : {0, 1}) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    TmplContext context;
    TmplContextInit(&context);
    context.outFile = file;
    context.nested = nested;
    std::string result = Expand(text, nullptr, nullptr, &context);
    // The stream was last written to, so it must be flushed or repositioned before it can be read;
    // rewinding also makes the read start at the first byte.
    std::fflush(file);
    std::rewind(file);
    char written[16] = {};
    size_t n = std::fread(written, 1, sizeof written - 1, file);
    std::fclose(file);
    EXPECT_EQ(result, nested ? "ab" : "") << nested;
    EXPECT_EQ(std::string(written, n), nested ? "" : "ab") << nested;
  }
}

TEST_F(Expander, AbortReturnsTheInputUnchanged) {
  TmplContext context;
  TmplContextInit(&context);
  // With abort set before the start, neither the "x" nor the macro may be added to "kept". A null
  // template, tried next without a context, has the same result.
  context.abort = 1;
  EXPECT_EQ(take(tmpl_expand(kvostr_dup("kept"), "x%DBMS", nullptr, nullptr, DBMS_ORACLE, nullptr,
                             nullptr, &context)),
            "kept");
  EXPECT_EQ(take(tmpl_expand(kvostr_dup("kept"), nullptr, nullptr, nullptr, DBMS_ORACLE, nullptr,
                             nullptr, nullptr)),
            "kept");
}

TEST_F(Expander, ExpansionClearsTheLineFeedFlagAndRestoresIt) {
  SchemaGenSetLfFlag(1);
  EXPECT_EQ(Expand("%<74>(1){a}"), "a");
  EXPECT_EQ(SchemaGenLfFlag(), 1);
  // The flag is set through free functions and is not part of this fixture, so it is put back to 0
  // here and does not carry over into later tests.
  SchemaGenSetLfFlag(0);
}

TEST_F(Expander, BuiltInTemplateResourcesSkipTheirNameAndTrailingWhiteSpace) {
  // The resource is laid out as a name, a NUL, the template text with its trailing white space,
  // and a last NUL. The NULs are added as one-character strings because a literal would end at
  // them, and text.size() counts them.
  std::string text =
      with_names("N") + std::string(1, '\0') + with_names("%<115> \r\n") + std::string(1, '\0');
  tmpl_set_test_resource(6100, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(take(TmplExpandResource(kvostr_dup(""), DBMS_ORACLE, nullptr, 6100)), "ORACLE");
  // A missing resource, and one without the NUL after its name, leave the string alone.
  EXPECT_EQ(take(TmplExpandResource(kvostr_dup("x"), DBMS_ORACLE, nullptr, 6101)), "x");
  // A length of 4 covers just the letters of "Name" and leaves out the literal's own NUL, so the
  // reader must stop at the given size and not search past it.
  tmpl_set_test_resource(6102, reinterpret_cast<const uint8_t*>("Name"), 4);
  EXPECT_EQ(take(TmplExpandResource(kvostr_dup("x"), DBMS_ORACLE, nullptr, 6102)), "x");
  // The count is checked after all three calls, so the paths that expand nothing must also leave
  // no lock behind.
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
}

TEST_F(Expander, ReadersStepOverDoubleByteCharacters) {
  // 0x81 0x7B is one Shift-JIS character whose trail byte is "{": it opens no body.
  std::string text = with_names("%<74>(1){a\x81{b}z");
  // If the trail byte counted as an opening brace, the only "}" would close that inner level and
  // the body would have no end. Read correctly, the body is everything up to "}" and z follows it.
  EXPECT_EQ(Expand(text), "a\x81{bz");
  // The quotes are stripped in place, which needs a writable array, and whatever follows the
  // closing quote is cut off too.
  char token[] = "'quoted'rest";
  TmplStripQuotes(token);
  EXPECT_STREQ(token, "quoted");
  char source[] = "  ( a , b ) tail";
  char* cursor = source;
  char stop = 0;
  // Reading starts just past the bracket. Each call trims the blanks around the token, reports the
  // character that ended it in stop and leaves the cursor behind that character, so the second
  // call can go straight on to "b".
  cursor = TmplFindChar(cursor, '(') + 1;
  EXPECT_EQ(take(TmplReadToken(&cursor, ",", &stop)), "a");
  EXPECT_EQ(stop, ',');
  EXPECT_EQ(take(TmplReadToken(&cursor, ")", &stop)), "b");
  EXPECT_STREQ(cursor, " tail");
  char unclosed[] = "'never closed, x)";
  cursor = unclosed;
  // The comma and the bracket both lie inside the quote that never closes, so neither ends the
  // token. The reader then returns null and must leave the cursor where it was, so that the caller
  // can still use the text.
  EXPECT_EQ(TmplReadToken(&cursor, ",)", &stop), nullptr);
  EXPECT_EQ(cursor, unclosed);
}

TEST_F(Expander, BracketReadersTakeWhatFollowsAtOnceOrAhead) {
  struct Case {
    const char* label;
    const char* text;
    bool paren_ok;  // TmplReadParenBody with both parts wanted, neither may be empty
    const char* argument;
    const char* body;
  } cases[] = {
      {"both parts after white space", "  (sel) \n {a{b}c} rest", true, "sel", "a{b}c"},
      {"a body cannot come first", "{a}(sel)", false, "", ""},
      {"an empty argument", "(){a}", false, "", ""},
      {"an empty body", "(x){}", false, "", ""},
      {"text before the parenthesis", "x(sel){a}", false, "", ""},
      {"an unclosed body", "(x){a", false, "", ""},
  };
  for (const Case& c : cases) {
    // The readers take a cursor that is not const, so each case works on its own copy of the text.
    std::string text = c.text;
    char* cursor = text.data();
    hstring argument = nullptr, body = nullptr;
    bool ok = TmplReadParenBody(&cursor, true, false, &argument, true, false, &body);
    EXPECT_EQ(ok, c.paren_ok) << c.label;
    // The two parts and the cursor are compared only after a successful read. The tail " rest"
    // belongs to the first case, the only one that succeeds; another such case would have to end
    // the same way. Its body a{b}c shows that inner braces are counted in pairs.
    if (ok) {
      EXPECT_STREQ(argument, c.argument) << c.label;
      EXPECT_STREQ(body, c.body) << c.label;
      EXPECT_STREQ(cursor, " rest") << c.label;
    }
    mem_free(argument);
    mem_free(body);
  }
  // The token-and-body reader searches ahead; without a parenthesis the optional form
  // reads the body alone, the mandatory one gives up with the cursor null.
  std::string text = "  no paren {body}";
  char* cursor = text.data();
  hstring token = nullptr, body = nullptr;
  EXPECT_TRUE(TmplReadTokenBody(&cursor, &token, &body, true));
  EXPECT_EQ(token, nullptr);
  EXPECT_EQ(take(body), "body");
  // The first read moved the cursor, so it is set back to the start before the same text is tried
  // in the mandatory form.
  cursor = text.data();
  EXPECT_FALSE(TmplReadTokenBody(&cursor, &token, &body, false));
  EXPECT_EQ(cursor, nullptr);
  text = "x ( 'a)b' ) y {z}";
  // Assigning to text may move its storage, so the cursor has to be taken from it again.
  cursor = text.data();
  EXPECT_TRUE(TmplReadTokenBody(&cursor, &token, &body, false));
  // The bracket inside the quotes does not end the token, and the quotes stay in it. The blanks
  // around it are trimmed, and the "y" before the body is passed over.
  EXPECT_EQ(take(token), "'a)b'");
  EXPECT_EQ(take(body), "z");
}

}  // namespace
