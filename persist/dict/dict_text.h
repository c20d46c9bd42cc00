// The KVX text file: the whole dictionary image in one text, a banner line and then every
// table as a comment followed by one line per row. The writer goes through the tables'
// row writers; the reader's tokenizer serves the table reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kelvo/win_types.h"

// ---- Writing ----
// The text of the window's model as a KVX file.
bool DictTextFileText(HWND window, std::string* text, std::string* why);
// Writes the file (through a temporary file beside it, so that a failed write leaves what
// was there); false with the reason.
bool DictSaveTextFile(HWND window, const std::string& path, std::string* why);

// ---- Reading ----
// Reads the tables of the text into their staging tables: 0, or 2 with the reason (the
// table and line where reading stopped). A banner of another version asks the user
// (owned by window) whether to read on.
int DictReadTextTables(const std::string& bytes, HWND window, const std::string& path,
                       std::string* why);

// Reads the tables of the descriptor rows listed (null: every row in order, n of them)
// from the text DictTextBegin gave, each table's comment ("/" read already) followed by its
// rows, into their staging tables: 0, or 2 with the reason.
int DictReadTextTableList(const int* indexes, int n, std::string* why);

// The tokenizer, over the text DictReadTextTables reads (or the one DictTextBegin gives;
// the bytes stay the caller's while they are read).
void DictTextBegin(const std::string& bytes);
// Whether the value in the token was quoted.
bool DictTextValueQuoted(void);
uint16_t DictReadChar(void);
uint16_t DictNextNonBlank(void);
uint16_t DictNextNonBlankInLine(void);
void DictTokenBegin(void);
void DictTokenPutChar(uint16_t ch);
void DictTokenTerminate(void);
void DictTokenReset(void);
void DictTokenFree(void);
// Skips the next table's comment ("/" read already): 0, or 2 when none follows.
int DictTextSelectTable(int32_t* columns, int32_t count);
// 0 a row follows, 1 no more rows in this table.
int DictTextFetchRow(void);
// 0 a value is in the token, 1 the row has no more values, 2 an empty unquoted value,
// 3 call again.
int DictTextFetchValue(void);
int32_t DictTextValueLong(void);
std::string DictTextTakeToken(void);
// 0 when the banner line is accepted (or the user reads on), else 1.
int DictTextCheckBanner(HWND window, const std::string& path);

// The operation of a KVX read under the import runner: the opened file (the import path),
// its tables and the model build into the block's window; 0, or 1 with the reason in the
// block's why.
struct ImportParams;
int32_t DictReadRun(FILE* stream, ImportParams* params, HWND status);
// The data-source import's read of its text (the operation of DictReadRun for a source
// file): the text's source tables and their columns, each a table's comment followed by
// its rows, into the import model; 0, or 1 with the reason.
int32_t DictReadDataSourceText(const std::string& bytes, std::string* why);
// Adds a table of the import for each staged source table and a column for each of its
// staged columns, in the order of their positions, with their datatypes and comments.
void VksSourcesFromStaging(void);

// Reads a KVX file (through the import status dialog) into window (a window holding a new, empty
// model) and builds the model: 0, or 2 with the reason; a damaged row fails the read and is named.
int DictOpenTextFile(HWND window, const std::string& path, std::string* why, int32_t* entities,
                     int32_t* attributes, int32_t* relationships);
