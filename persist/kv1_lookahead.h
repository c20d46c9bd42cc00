// The look-ahead of the entity writer: the records of the table written next are brought
// towards the cache while the one before is written.
//
// A table's records lie scattered through memory, and each one is reached through the one
// before it (table, property-set table, its slots, a set, its value list, the list's slots,
// a row, the row's text; the attribute records, their name items and display texts). Read
// in that order, every step waits for memory in turn, and on a model larger than the cache
// nearly every step misses. The look-ahead walks the next table breadth first instead:
// each stage asks for all the records that the lines of the stage before point to, at
// once, and the stages are spread over the writing of the table before, so that the
// waits overlap each other and the writing. It only reads fields and gives hints: nothing
// it does changes what is written, and a stage it does not reach costs nothing.
#pragma once

#include <cstdint>

#include "domains/coldom.h"
#include "model/model_records.h"

class Kv1Lookahead {
 public:
  // Starts on the table e (null: nothing to look at).
  void start(const EntityRecord* e);
  // Runs the next stage, if any is left.
  void step();
  // The table it follows, done or not.
  const EntityRecord* table() const { return table_; }

 private:
  static constexpr int kMaxSets = 32;  // sets and attributes followed of one table
  static constexpr int kMaxRows = 8;   // rows followed of one value list
  static constexpr int kDone = 100;    // past the last stage

  const EntityRecord* table_ = nullptr;
  int stage_ = 0;
  int nsets_ = 0;
  const ColDom* sets_[kMaxSets];
};

// The look-ahead of the entity writer several tables deep: while a table is written, each
// of the next kDepth tables is taken a few stages further, taking turns, so that every
// stage has the time of several steps of the writer to come in.
class Kv1WriteAhead {
 public:
  // As the writing of table e begins.
  void begin(const EntityRecord* e);
  // A point of the writer's work at which the look-ahead goes on.
  void step() {
    ring_[(head_ + turn_) % kDepth].step();
    turn_ = (turn_ + 1) % kDepth;
  }

 private:
  static constexpr int kDepth = 3;
  Kv1Lookahead ring_[kDepth];  // ring_[(head_ + i) % kDepth] follows the table i + 1 ahead
  int head_ = 0;
  int turn_ = 0;
};
