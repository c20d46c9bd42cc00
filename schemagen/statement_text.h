// The rules every generated statement follows: how it ends, how a table name is written
// (owner prefix, identifier quotes, the Progress name fix-up), string literals and line
// breaks; and the statements that need nothing else: DROP TABLE and the comments of
// tables and columns.
#pragma once

#include <cstring>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

struct AttributeRecord;
struct EntityRecord;
struct SchemaCommands;

// A name filter applied to generated text (the Progress fix-up).
typedef hstring (*SchemaNameCallback)(hstring text);

// Whether identifiers are written in the DBMS's quotes: SGO_QUOTE_NAMES on, never for the
// xBase DBMSs, INFORMIX, Red Brick and InterBase, for SQL Server and SYBASE from version 5.
bool SchemaQuoteNames(DbmsId dbms);
// Whether table names take the owner prefix: SGO_OWNER_PREFIX on and not an xBase DBMS.
bool SchemaOwnerPrefix(DbmsId dbms);
// Every "-" of the text becomes "_"; the callback the writers give for Progress.
hstring SchemaProgressFixName(hstring text);
// The Progress fix-up for Progress, else none.
SchemaNameCallback SchemaNameCallbackFor(DbmsId dbms);

// A statement text being built with its length beside it: an append costs the piece
// alone, not a measure of everything written before it. The text is an ordinary heap
// string (null until the first append) that the builder owns until it is taken.
struct SchemaText {
  hstring text = nullptr;
  size_t length = 0;
  size_t room = 0;      // bytes of the text's block that appends may fill, terminator included
  bool failed = false;  // set when an append found no memory (the piece was left out)
};
// A builder over a text (measured once); the text belongs to the builder from then on.
SchemaText SchemaTextFrom(hstring text);
// Appends n bytes of the piece (a null piece appends nothing); the block grows by doubling.
void SchemaTextAppendGrowing(SchemaText* text, const char* piece, size_t n);
inline void SchemaTextAppend(SchemaText* text, const char* piece, size_t n) {
  if (!piece || text->length + n >= text->room) return SchemaTextAppendGrowing(text, piece, n);
  std::memcpy(text->text + text->length, piece, n);
  text->length += n;
  text->text[text->length] = '\0';
}
void SchemaTextAppend(SchemaText* text, const char* piece);
// The first n bytes of the piece, then blanks until they fill width bytes.
void SchemaTextAppendPaddedGrowing(SchemaText* text, const char* piece, size_t n, size_t width);
inline void SchemaTextAppendPadded(SchemaText* text, const char* piece, size_t n, size_t width) {
  size_t add = n < width ? width : n;
  if (!piece || text->length + add >= text->room)
    return SchemaTextAppendPaddedGrowing(text, piece, n, width);
  std::memcpy(text->text + text->length, piece, n);
  std::memset(text->text + text->length + n, ' ', add - n);
  text->length += add;
  text->text[text->length] = '\0';
}
// A line break of the LF flag; the terminator of the DBMS and a line break (SQL Server and
// SYBASE a line break first); the terminator and an empty line (see SchemaEndStatement).
void SchemaTextAppendLineBreak(SchemaText* text);
void SchemaTextAppendTerminator(SchemaText* text, DbmsId dbms);
void SchemaTextEndStatement(SchemaText* text, DbmsId dbms);
// Makes room for n more bytes at once, where the size of what follows is known.
void SchemaTextReserve(SchemaText* text, size_t n);
// Runs a writer that takes and returns a plain text over the builder's text, and measures
// what it gives back.
template <typename Writer>
void SchemaTextApply(SchemaText* text, Writer writer) {
  *text = SchemaTextFrom(writer(text->text));
}

// kvostr_append and kvostr_append_free for statement texts: the block grows by doubling,
// so that a statement built piece by piece is copied a few times instead of at every
// piece, and later appends of any writer find room in it.
hstring SchemaAppendText(hstring text, const char* piece);
hstring SchemaAppendTextFree(hstring text, hstring piece);
// The first n bytes of the piece, then blanks until they fill width bytes.
hstring SchemaAppendPadded(hstring text, const char* piece, size_t n, size_t width);
// A line break of the LF flag ("\r\n", or "\n").
hstring SchemaAppendLineBreak(hstring text);
// A line break inside a statement: SQL Server and SYBASE scripts written to a file get a
// blank after it.
hstring SchemaAppendContinuation(hstring text);
// n indent units: seven blanks each, two for Progress outside SQL mode.
hstring SchemaAppendIndent(hstring text, int n);
// The texts SchemaAppendContinuation and SchemaAppendIndent (one unit) append.
const char* SchemaContinuationText(void);
const char* SchemaIndentText(void);
// While on (one generation run), line breaks and indents take the run's DBMS, and the
// writers its version and repository kind, instead of asking the current window for them
// again and again.
void SchemaRunDbmsKeep(bool on, DbmsId dbms);
// The number of the run that keeps its DBMS now, a new one for each run (0 outside a run),
// so that a writer can keep what stays the same for a whole run.
uint64_t SchemaRunSerial(void);
// While a run keeps its DBMS the blocks of the statements its lists release (texts and
// command cells) are kept for the statements that follow instead of going back to the
// heap one by one; switching the keep on or off frees them. SchemaRunRecycleText and
// SchemaRunRecycleCell take the block over (freeing it when it is not kept); a new
// statement text starts in a kept block; SchemaRunTakeCell gives a kept command cell of
// size bytes, not cleared, or null.
void SchemaRunRecycleText(hstring text);
void SchemaRunRecycleCell(void* cell);
void* SchemaRunTakeCell(size_t size);
// The name, in the DBMS's identifier quotes when asked.
hstring SchemaAppendName(hstring text, const char* name, DbmsId dbms, bool quote);
// SQL Server and SYBASE: a line break first; then the terminator, when the DBMS has one,
// and a line break.
hstring SchemaAppendTerminator(hstring text, DbmsId dbms);
// The terminator and one more line break (an empty line after the statement); NetWare SQL
// texts stay unchanged.
hstring SchemaEndStatement(hstring text, DbmsId dbms);
// Owner prefix (when asked and the table has an owner), the table's physical name for the
// DBMS and subject area, in the identifier quotes when asked; then the callback over the
// whole text.
hstring SchemaAppendTableName(const EntityRecord* table, hstring text, DbmsId dbms, bool quote,
                              SchemaNameCallback callback, bool with_owner,
                              const void* subject_area);
// SchemaAppendTableName into a builder (no subject area).
void SchemaTextAppendTableName(SchemaText* text, const EntityRecord* table, DbmsId dbms, bool quote,
                               SchemaNameCallback callback, bool with_owner);
// While on (one generation run, in which the model does not change), the table names of
// SchemaAppendTableName are made once per table and DBMS; switching clears them.
void SchemaTableNamesCache(bool on);
// The table's physical name for the DBMS (no subject area): a new copy, null when none;
// from the run's names while they are kept.
hstring SchemaTableName(const EntityRecord* table, DbmsId dbms);
// The same name to read: the run's own while it keeps them, else a copy made into *copy
// (which the caller frees). Null when the table has no name.
const char* SchemaTableNameRef(const EntityRecord* table, DbmsId dbms, hstring* copy);
// The owner, quoted when asked, and the suffix; unchanged when the table has no owner.
hstring SchemaAppendOwner(const EntityRecord* table, hstring text, DbmsId dbms, bool quote,
                          const char* suffix);
// The piece, then a line break unless the kind is 0, 1 or 4.
hstring SchemaAppendWithBreak(hstring text, const char* piece, DbmsId dbms, int kind);
// A line break and the piece.
hstring SchemaAppendCloseParen(hstring text, DbmsId dbms, const char* piece);
// The text in the DBMS's string quote with each quote inside doubled.
hstring SchemaAppendLiteral(hstring text, const char* literal, DbmsId dbms);

// DROP TABLE (type 1) of the table into the list; xBase commands carry the table handle.
void SchemaDropTable(EntityRecord* table, intptr_t table_handle, DbmsId dbms, SchemaCommands* list);
// COMMENT ON TABLE (type 3): the comment, or the definition when there is none.
void SchemaCommentTable(EntityRecord* table, DbmsId dbms, SchemaCommands* list);
// COMMENT ON COLUMN (type 4) of one column; nothing without a comment.
void SchemaCommentColumn(EntityRecord* table, AttributeRecord* column, DbmsId dbms,
                         SchemaCommands* list);
// The column comments of a table, every unified column once.
void SchemaCommentColumns(EntityRecord* table, DbmsId dbms, SchemaCommands* list);

// Appends each line of source after a line break and the prefix; the first line gets them
// only when first_too is set. A null source leaves the text unchanged.
hstring StrAppendLinesWithPrefix(hstring text, const char* source, const char* prefix,
                                 bool first_too);

// Selects the field separator of the delimited report writer: 0 ",", 1 and 4 a tab, 2 the
// current line break, any other code a blank. Returns it; ReportFieldSeparator gives the
// one selected (a comma until one is chosen).
const char* ReportSetFieldSeparator(int code);
const char* ReportFieldSeparator(void);
