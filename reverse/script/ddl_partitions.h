// The DDL parser's ORACLE partition actions: the partition list that a PARTITION BY RANGE
// clause builds, the partition whose storage clauses go into its segment attributes, and
// the reader mode in which the list stays for the caller instead of becoming text.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"

// While on, the list a parse builds is kept for sqlimpor_take_partition_list.
void sqlimpor_set_partition_reader(int on);
// The kept list (the caller owns it), or null.
UdsTable* sqlimpor_take_partition_list();

// Starts a new current list (one left over is deleted).
void sqlimpor_partition_list_begin();
// Appends a partitioning column.
void sqlimpor_partition_column(const char* name);
// Appends a partition with an empty values list and segment attributes, and makes it the
// one the storage clauses go to.
void sqlimpor_partition_begin(const char* name);
// Appends a bound: MAXVALUE (any case) as such, a blank text as no value, else the text.
void sqlimpor_partition_value(const char* text);
// Ends the current partition: storage clauses no longer go to it.
void sqlimpor_partition_end();
// The current partition's segment attributes, null outside a partition.
UdsTable* sqlimpor_partition_segment();
// Stores a storage value of the current partition by its keyword.
void sqlimpor_partition_stage(const char* keyword, const char* value);
// Ends the list: its text (a new string, null when it gives none) and the list deleted;
// in reader mode the list stays and the result is null. Nothing without a list.
hstring sqlimpor_partition_list_end(int index);
