// The state a table's index derivation works from, taken as a list of words: every
// value the derivation reads or writes (the current window and DBMS, the attributes in
// order with their key kinds, paths, names, column names and migrating relationships, the
// key groups, the relationships in which the table is the child, and the cells and slot
// layout of the index and member tables), strings by their bytes.
//
// The derivation is a function of this state alone. When a derivation from a state changed
// nothing (the states before and after it agree in length and fingerprint), or made the
// table's index tables from none, the state after it is kept for the table (as its
// fingerprint); a later derivation from the same state would change nothing, so
// TableHasIndexes leaves it out (and only clears the attribute marks and the key-change bit,
// as the derivation does). Names are written only where the derivation reads them
// (namesakes among migrated columns), column names only of the columns that can be members.
#pragma once

#include <cstdint>

#include "kelvo/dbms.h"
#include "model/model_records.h"

// The words are hashed as they are taken, never stored: the state is its length and its
// fingerprint.
struct IndexDeriveState {
  size_t used = 0;                                       // the number of words
  uint64_t print = 0;                                    // a 64-bit fingerprint of the words
  bool operator==(const IndexDeriveState& other) const;  // length and fingerprint
};

// Writes the table's state into out. False when the state cannot stand for a derivation
// (no index tables yet, an xBase target, whose index names come from more of the model,
// or a member naming a column that is not the table's): such a table is always derived.
bool IndexDeriveStateOf(EntityRecord* table, DbmsId dbms, IndexDeriveState& out);

// Of the state a derivation left unchanged its length and fingerprint are kept: a few bytes
// a table, so that comparing costs no more memory traffic than the derivation would. Two
// states of a table that differ and still agree in both would need a collision of a 64-bit
// multiply-fold hash.
bool IndexDeriveStateHasKept(const EntityRecord* table);
bool IndexDeriveStateIsKept(const EntityRecord* table, const IndexDeriveState& state);
void IndexDeriveStateKeep(const EntityRecord* table, const IndexDeriveState& state);
// IndexDeriveStateForget and the check, IndexDerivationsCheck, are declared with the
// model's hooks (model/model_hooks.h).
