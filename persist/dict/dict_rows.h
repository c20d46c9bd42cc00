// The values of the dictionary tables' rows, for both media: a database table through the
// connection's row writer (bound parameters), or a table of a KVX text file while one is
// being written (the rows in the text form the text reader reads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ServerRecord;

void DictRowReset(ServerRecord* c);
int DictAddLong(ServerRecord* c, int32_t value);
// A string value; a null string is written as an empty one.
int DictAddString(ServerRecord* c, const char* text);
// A long text (KVO_TEXT's bodies).
int DictAddText(ServerRecord* c, const char* text);
// Ends the row: 0 when it was written.
int DictRowFlush(ServerRecord* c);
// The diagram id rows carry: the connection's, 0 in a text file.
int32_t DictDiagId(ServerRecord* c);

// The rows of one table gathered and written in a few executions for the whole table, where
// the connection has parameter arrays: on PostgreSQL one insert per many rows taking each
// column as one array value, elsewhere parameter arrays of inserts of several rows. True
// when the rows that follow are gathered.
bool DictBatchBegin(ServerRecord* c, const char* table);
// Writes the rows still gathered (when write is set; else drops them) and ends the
// gathering: 0, or 2 when an execution failed.
int DictBatchEnd(ServerRecord* c, bool write);
// Lowers the rows one execution and one insert statement take (0: the usual limits), so
// that a small model goes through every split of a table into executions.
void DictBatchLimits(size_t rows_per_execution, size_t rows_per_statement);

// While a text file is written, rows go to *out instead of the connection.
void DictTextSinkBegin(std::string* out);
void DictTextSinkEnd(void);
bool DictTextSinkActive(void);
// The line that begins a table in the text file.
void DictTextSinkTable(const char* name);
// A quoted value as the text reader reads it back: a backslash and a double quote are
// escaped, CR LF becomes \n and a tab \t; every other byte stands for itself.
std::string DictTextQuote(const char* text);
