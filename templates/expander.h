// The template macro expander: the context every expansion carries, the objects it is
// given, the scan over a template, the argument and body readers the macro handlers use,
// and the entry points through which the rest of the library expands templates.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/char_class.h"
#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/templates.h"
#include "model/model_records.h"

struct ColDom;
typedef UdsTable TmplVars;

// The parameter block of one expansion. Every field is pointer-sized; handlers set some
// while they iterate, callers fill some before expanding.
struct TmplContext {
  UdsRow validValue;           // current valid-value row
  UdsRow templateRow;          // stored-procedure or script template row being expanded
  UdsRow physObject;           // physical storage object row being expanded
  UdsRow physProperty;         // current extended physical property row
  UdsRow validRule;            // current validation rule row
  UdsRow defaultRow;           // current named default row
  ColDom* domain;              // the domain being expanded
  UdsRow indexRow;             // the current index
  UdsRow indexMember;          // the current index member
  intptr_t templateFamily;     // 0 trigger, 1 stored-procedure, 2 script templates
  intptr_t abort;              // nonzero: every stage returns its input unchanged
  FILE* outFile;               // the file the expansion streams into, or null
  intptr_t nested;             // nonzero while an argument or a body is expanded
  const char* attNameText;     // yielded by the attribute-name macro instead of the name
  const char* domainNameText;  // yielded by the domain-name macro
  const char* keyTypeText;     // yielded by the key-type macro
  const char* keyGroupText;    // yielded by the key-group macro
  ColDom* nameDomain;          // the domain whose names the domain macros yield
  const void* subjectArea;     // the subject area whose prefix table names take
};
static_assert(sizeof(TmplContext) == 19 * sizeof(intptr_t));

// The objects an expansion carries, passed unchanged into every nested expansion.
struct TmplObjects {
  RelationshipRecord* rel;
  int32_t purpose;  // referential-integrity purpose of a relationship template
  EntityRecord* table;
  UdsRow trigger;
  DbmsId dbms;
  AttributeRecord* att;
};

// A macro handler: appends to result and moves the cursor past what it reads (or sets it
// to null: the rest of the template is then copied unchanged).
typedef hstring (*TmplMacroHandler)(hstring result, char** cursor, const char* indent,
                                    const TmplObjects& objects, TmplVars* vars,
                                    TmplContext* context);
enum : int { kTmplEndMacro = 165, kTmplHandlerCount = 166 };
extern const TmplMacroHandler TmplMacroHandlerTable[kTmplHandlerCount];

// Zero-fills the context and clears the line-feed line-end flag.
void TmplContextInit(TmplContext* context);
// Appends the expansion of text for the table, trigger, DBMS and attribute to out (with no
// relationship). The line-end flag is cleared while it runs and restored; a null context
// uses a zeroed one of its own. A null text returns out unchanged.
hstring tmpl_expand(hstring out, const char* text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                    AttributeRecord* att, TmplVars* vars, TmplContext* context);
// The same with all six objects, with the wait cursor shown while it runs.
hstring tmpl_expand_objects(hstring out, const char* text, RelationshipRecord* rel, int32_t purpose,
                            EntityRecord* table, UdsRow trigger, DbmsId dbms, AttributeRecord* att,
                            TmplVars* vars, TmplContext* context);
// Expands the built-in template resource id {name NUL text NUL} for the physical object and
// the DBMS; trailing white space is cut. A missing resource returns out unchanged.
hstring TmplExpandResource(hstring out, DbmsId dbms, UdsRow phys_object, uint32_t id);

// ---- Inside the expander, for the macro handlers ----
hstring TmplExpandWithVariables(hstring out, const char* text, const TmplObjects& objects,
                                TmplVars* vars, TmplContext* context, int* wrote);
hstring TmplExpandText(hstring out, const char* text, const TmplObjects& objects, TmplVars* vars,
                       TmplContext* context, int* wrote);
// Expands body as a nested body; a non-blank result (or one that streamed) is appended
// after the separator when the counter is already nonzero, and counted.
hstring TmplExpandBody(hstring out, const char* body, const TmplObjects& objects, int* counter,
                       const char* separator, TmplVars* vars, TmplContext* context,
                       bool add_line_break);
// Expands text with the context's nested flag set (a new string).
hstring TmplExpandNested(const char* text, const TmplObjects& objects, TmplVars* vars,
                         TmplContext* context);

// Readers: each takes the cursor and moves it. Results are new strings (mem_free them).
// One argument up to one of the terminators (reported through terminator); null when the
// text ends first (the cursor then stays).
hstring TmplReadArg(char** cursor, const char* terminators, char* terminator);
// n arguments, each expanded; a new array of n strings (TmplFreeArgs), null on failure.
hstring* TmplReadArgs(char** cursor, const TmplObjects& objects, TmplVars* vars,
                      TmplContext* context, int n, bool strict, bool optional);
void TmplFreeArgs(hstring* args, int n);
// One argument in parentheses, expanded with nested set; false when there is none.
bool TmplReadParenArg(char** cursor, const TmplObjects& objects, TmplVars* vars,
                      TmplContext* context, hstring* value);
// A token up to a stop character, trimmed, quotes skipped over; null at the end.
hstring TmplReadToken(char** cursor, const char* stops, char* stop);
void TmplStripQuotes(char* token);
// The text up to the closer that matches the already-open bracket (cut off), or null.
// Inside the text of an expansion the block is that text itself, its closer held as a NUL
// until TmplBlockFree puts it back, so that nested blocks cost no copies; elsewhere a copy.
hstring TmplReadBlock(char** cursor, char opener, char closer);
// Lets go of a block that TmplReadBlock or a body reader returned (null does nothing).
void TmplBlockFree(hstring block);
// For TmplReadBlock: the closer matching the opener just before start in the text of an
// expansion (1), none there (0), or -1 when start is not in such a text after an opener of
// a known kind: the caller then searches and copies.
int TmplFindCloser(char* start, char opener, char closer, char** close);
// Holds the block from start to its closer: the closer becomes a NUL until TmplBlockFree.
void TmplHoldBlock(char* start, char* close);

// The limits of one expansion: its output (bytes made at any time, counted as the text
// grows, and kTmplMacroWork bytes for each macro and each body or argument expanded, so
// that the work of macros that make little text is bounded too) and how deep macros may nest. Past
// either the expansion stops with a message naming the template and the entry points give no
// result.
constexpr int64_t kTmplDefaultOutputLimit = int64_t{64} << 20;
constexpr int64_t kTmplMacroWork = 16;
constexpr int kTmplNestingLimit = 1000;
// Whether texts are expanded from a form compiled once per text and diagram macro index
// (on by default) or read again from a copy at each expansion; both give the same output.
// Switching forgets the compiled forms.
void TmplSetCompiledTemplates(bool on);
bool TmplCompiledTemplates(void);
// Sets the output limit (bytes; 0 or less: the default) for the expansions that follow.
void TmplSetOutputLimit(int64_t bytes);
int64_t TmplOutputLimit(void);
// True when the last expansion through an entry point stopped at a limit.
bool TmplExpansionStopped(void);
// The name by which the message about a stopped expansion names the template, for the
// expansions that follow while it lives (the text's first line when none is given).
struct TmplNameScope {
  explicit TmplNameScope(const char* name);
  ~TmplNameScope();
  TmplNameScope(const TmplNameScope&) = delete;
  TmplNameScope& operator=(const TmplNameScope&) = delete;
  const char* saved;
};
bool TmplReadBody(char** cursor, hstring* body);
bool TmplReadTokenBody(char** cursor, hstring* token, hstring* body, bool optional);
bool TmplReadParenBody(char** cursor, bool want_paren, bool empty_paren_ok, hstring* argument,
                       bool want_body, bool empty_body_ok, hstring* body);
// Appends text without its leading blanks, tabs, newlines and carriage returns; frees it.
hstring TmplAppendTrimmed(hstring out, hstring text);
// Two mandatory arguments read as 32-bit numbers (TmplNumber).
bool TmplReadTwoNumbers(char** cursor, const TmplObjects& objects, TmplVars* vars,
                        TmplContext* context, long* a, long* b);
// The decimal reading of text after leading blanks, cut to 32 bits.
int32_t TmplNumber(const char* text);
// Appends the name of macro id of the current diagram's tables.
hstring TmplEchoMacroName(hstring out, int id);
// The first character of the white-space set at or after text, skipped over.
char* TmplSkipWhite(char* text);
// The next occurrence of ch at or after text (double-byte aware); null when none.
char* TmplFindChar(char* text, char ch);
// The byte length of the character at p (0 at the end), as kvostr_char_len: a byte below
// the first lead byte 0x81 is a character of its own, without a look at the next one.
inline int TmplCharLen(const char* p) {
  auto b = static_cast<unsigned char>(*p);
  if (b < 0x81) return b ? 1 : 0;
  return kvostr_char_len(p);
}

// The table-name derivation of the model core: the diagram's table-name macro expanded for
// the entity and the subject area. While one table's name is being derived, the table-name
// macro reads as the entity-name macro, and a derivation re-entered for the same table
// yields its entity name.
hstring TmplExpandTableName(const char* macro, const EntityRecord* entity, const void* subject_area,
                            DbmsId dbms);
// True while the name of table is being derived.
bool TmplTableNameInProgress(const EntityRecord* table);
