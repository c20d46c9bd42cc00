// The DDL script parser's entry points: its start and end around any number of text
// parses (catalogue texts, synchronisation), the run over a whole script and what that run
// found, and the user's permission to cancel. One parse runs at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kelvo/win_types.h"

// Starts the parser for a script stream (read whole at once) or, with null, for texts:
// the DBMS of the current diagram window, its keyword table, the error mode 0. 1 when the
// parser is ready, 0 when the stream cannot be read.
int sqlimpor_init(FILE* stream);
// Frees the keyword table and the input.
void sqlimpor_done();
// Parses one text (a view, procedure or trigger read from a catalogue) silently: 1 when it
// parsed to its end, 0 for a null text or a failed parse. Needs sqlimpor_init(null).
int DdlScriptParse(const char* text);
// The script import run over the stream: 0 when the script was imported, non-zero when it
// failed or was cancelled; the stream is closed in every case.
int sqlimpor_import_file(FILE* stream, intptr_t unused, HWND status_dialog);

// The error mode a script run starts in instead of 0 (stop, asking first): 2 skips every
// statement in error without asking, as an unattended run does. -1 asks as usual.
void sqlimpor_set_start_error_mode(int mode);

// What the last script run found: whether it read to the end of its input, and where the
// input ended inside a quoted text, a comment or a body (open 0 when it did not).
struct SqlScriptOutcome {
  int readToEnd;
  int stopped;
  int open;  // 1 quote, 2 comment, 3 body
  int32_t openLine, openColumn;
};
SqlScriptOutcome sqlimpor_outcome();

// The name changed in place by the import's name-case option: upper case, lower case, or
// each word capitalised with underscores made blanks; other options leave it. Null stays
// null.
char* sqlimpor_apply_name_case(char* name);

// The keyword of a token code as the loaded keyword table spells it; empty when none.
std::string sqlimpor_code_keyword(int32_t code);
