// The help topics of the product's help file by context kind and id: fixed topics, ids
// that give no help, the entries whose topic follows the diagram's state, and the id
// families whose other ids each have a topic of their own.
#pragma once

#include <cstddef>
#include <cstdint>

// How an entry finds its topic.
enum HelpRule : uint8_t {
  kHelpFixed,        // a[0] (0: no help)
  kHelpLevel,        // a[0] logical, a[1] physical
  kHelpClient,       // a[client] for clients 0 to 3 (0: no help)
  kHelpDbms,         // dialog 15000: by the target DBMS
  kHelpVisible,      // a[0] when control a[2] or a[3] of the dialog is visible, else a[1]
  kHelpParent,       // a[0] with parent dialog a[2], a[1] with parent a[3], else a[4]
  kHelpListCaller,   // the topic the list dialog's caller gave
  kHelpReverseStep,  // the topic of the running reverse-engineering import
};

struct HelpTopicRow {
  int8_t kind;
  int32_t id;
  HelpRule rule;
  int32_t a[5];
};

// Consecutive ids of a family: topic = first_topic + (id - first_id).
struct HelpTopicRange {
  int8_t kind;
  int32_t first_id;
  int32_t last_id;
  int32_t first_topic;
};

const HelpTopicRow* help_topic_rows(size_t* count);
const HelpTopicRange* help_topic_ranges(size_t* count);
