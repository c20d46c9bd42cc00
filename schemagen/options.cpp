// The schema-generation option words, their defaults and the host's two numberings of
// them: the word of the flat GlobalFlags record and the index of KVO_GetGlobalFlag. One
// table row per option says both, so the record, the single options and the defaults
// cannot drift apart.
#include "schemagen/options.h"

#include "foundation/string_env.h"
#include "kelvo/reset.h"
#include "state/current_window.h"

int32_t g_schema_option_words[kSchemaGenOptionCount];

namespace {

enum : int { kNone = -1 };

// A bit of a bit-set option and the record word that carries it.
struct BitWord {
  uint32_t bit;
  int word;
};

struct OptionRow {
  int option;
  int32_t value;  // default
  int word;       // GlobalFlags word, kNone when the record has none
  int index;      // KVO_GetGlobalFlag index, kNone when none
  const BitWord* bits = nullptr;
  int bit_count = 0;
};

const BitWord kTriggerBits[] = {{1, 76}, {2, 79}, {4, 77}, {8, 78}, {16, 80}, {32, 81}};
const BitWord kProcedureBits[] = {{2, 6}, {4, 7}, {32, 29}, {64, 30}, {512, 17}, {1024, 18}};
const BitWord kScriptBits[] = {{1, 4}, {2, 5}, {4, 27}, {8, 28}};
const BitWord kViewScriptBits[] = {{4, 19}, {8, 20}};

template <size_t N>
constexpr int count_of(const BitWord (&)[N]) {
  return static_cast<int>(N);
}

// In option order; the bit-set rows carry their bits (the trigger word also has word 75).
const OptionRow kOptions[kSchemaGenOptionCount] = {
    {SGO_PK_IN_CREATE, 0, 71, kNone},
    {SGO_FK_IN_CREATE, 0, 73, kNone},
    {SGO_SP_FOREIGNKEY, 1, 62, 0},
    {SGO_SP_PRIMARYKEY, 1, 61, 1},
    {SGO_AK_UNIQUE, 0, 67, kNone},
    {SGO_FK_INDEX, 0, 45, 10},
    {SGO_IE_INDEX, 1, 46, kNone},
    {SGO_FK, 1, 64, 25},
    {SGO_PK, 1, 63, 24},
    {SGO_PK_INDEX, 1, 42, 3},
    {SGO_AK_INDEX, 1, 44, kNone},
    {SGO_XBASE_INDEX_FILES, 1, 53, kNone},
    {SGO_XBASE_INDEX_TAGS, 1, 54, kNone},
    {SGO_COMMENTS, 0, 84, 6},
    {SGO_CREATE_TABLE, 1, 22, 28},
    {SGO_DROP_TABLE, 0, 23, kNone},
    {SGO_DROP_INDEX, 0, 55, kNone},
    {SGO_PHYSICAL_ORDER, 1, 37, 9},
    {SGO_CHECKS, 1, 34, 7},
    {SGO_TABLE_CHECKS, 1, 24, 19},
    {SGO_CONSTRAINT_NAMES, 0, 83, 4},
    {SGO_DEFAULTS, 1, 38, 8},
    {SGO_USE_UDD, 1, 39, kNone},
    {SGO_ON_DELETE, 1, 65, kNone},
    {SGO_FOXPRO_RI_FLAG, 0, 69, kNone},
    {SGO_CLUSTERED, 1, 47, 11},
    {SGO_QUOTE_NAMES, 0, 85, 2},
    {SGO_TRIGGERS, 63, 75, kNone, kTriggerBits, count_of(kTriggerBits)},
    {SGO_PROCEDURES, 546, kNone, kNone, kProcedureBits, count_of(kProcedureBits)},
    {SGO_CREATE_UDD, 1, 8, 20},
    {SGO_CREATE_RULE, 1, 2, 21},
    {SGO_CREATE_DEFAULT, 1, 3, 22},
    {SGO_INDEX_PHYSICAL, 0, 48, kNone},
    {SGO_TABLE_PHYSICAL, 0, 26, kNone},
    {SGO_CREATE_TABLESPACE, 0, 9, 12},
    {SGO_CREATE_ROLLBACK_SEGMENT, 0, 10, 13},
    {SGO_SLOT_36, 0, kNone, kNone},
    {SGO_CREATE_DATABASE, 0, 13, 15},
    {SGO_SCRIPTS, 0, kNone, 32, kScriptBits, count_of(kScriptBits)},
    {SGO_ACCESS_RELATIONS, 0, 68, kNone},
    {SGO_RDB_SPLIT, 1, 87, kNone},
    {SGO_RDB_ONE_LINE, 1, 88, kNone},
    {SGO_AS400_COLUMN_TEXT, 1, 36, kNone},
    {SGO_AS400_COLUMN_HEADING, 1, 35, kNone},
    {SGO_SYSTEM_PK_INDEX_NAME, 1, 43, kNone},
    {SGO_CREATE_SYNONYM, 1, 31, kNone},
    {SGO_SLOT_46, 0, kNone, kNone},
    {SGO_DROP_SYNONYM, 0, 32, kNone},
    {SGO_CREATE_SEGMENT, 0, 11, 23},
    {SGO_CREATE_VIEW, 1, 15, kNone},
    {SGO_DROP_VIEW, 0, 16, kNone},
    {SGO_OWNER_PREFIX, 0, 86, kNone},
    {SGO_VIEW_SCRIPTS, 0, kNone, 33, kViewScriptBits, count_of(kViewScriptBits)},
    {SGO_TRIGGER_PRELUDE, 1, 89, kNone},
    {SGO_SQL_MODE, 0, 50, 5},
    {SGO_DROP_PK_INDEX, 0, 56, kNone},
    {SGO_DROP_AK_INDEX, 0, 57, kNone},
    {SGO_DROP_FK_INDEX, 0, 58, kNone},
    {SGO_DROP_IE_INDEX, 0, 59, kNone},
    {SGO_ON_UPDATE, 1, 66, kNone},
    {SGO_CREATE_STOGROUP, 0, 12, 14},
    {SGO_ORACLE_PARTITIONS, 0, 25, kNone},
    {SGO_AS400_TABLE_LABEL, 0, 90, kNone},
    {SGO_SPARE_INDEX, 1, kNone, kNone},
};

// The negation words of the record and the options they negate.
struct Negation {
  int word;
  int option;
};
const Negation kNegations[] = {{72, SGO_PK_IN_CREATE}, {74, SGO_FK_IN_CREATE}, {51, SGO_SQL_MODE}};
// Word 41: any of the index kinds.
const int kAnyIndexWord = 41;
const int kIndexKinds[] = {SGO_PK_INDEX, SGO_AK_INDEX, SGO_FK_INDEX, SGO_IE_INDEX};

// The indexes of KVO_GetGlobalFlag that read a bit set rather than a plain option.
enum : int {
  kIndexAnyTrigger = 16,
  kIndexTriggerBit1 = 29,
  kIndexTriggerBit2 = 30,
};
const int kProcedureIndexes[] = {17, 18, 31};

int32_t (&g_options)[kSchemaGenOptionCount] = g_schema_option_words;
uint16_t g_extra_flags[kSchemaExtraFlags];
const uint16_t kExtraFlagDefaults[kSchemaExtraFlags] = {1, 1, 1, 0};
int g_generating = 0, g_script_to_file = 0, g_lf = 0, g_outside = 0;

bool is_bit_set(int option) { return kOptions[option].bits != nullptr; }
bool valid(int option) { return option >= 0 && option < kSchemaGenOptionCount; }

void reset_options() {
  SchemaGenOptionsSetDefaults();
  for (int i = 0; i < kSchemaExtraFlags; ++i) g_extra_flags[i] = kExtraFlagDefaults[i];
  g_generating = g_script_to_file = g_lf = g_outside = 0;
}
const KvoResetRegistrar kReset(&reset_options);

// The string library writes line breaks and indents by the generator's switches.
struct StringEnvInstaller {
  StringEnvInstaller() {
    reset_options();
    KvoStringEnv env = kvostr_env();
    env.lf_only = [] { return g_lf; };
    env.statement_terminator = [] { return g_script_to_file; };
    env.generation_option = [] { return SchemaGenOption(SGO_SQL_MODE); };
    kvostr_set_env(env);
  }
};
const StringEnvInstaller kStringEnv;

}  // namespace

void SchemaGenSetOption(int option, int32_t value) {
  if (!valid(option)) return;
  g_options[option] = is_bit_set(option) ? value : static_cast<int16_t>(value);
}

void SchemaGenOptionsSetDefaults(void) {
  for (const OptionRow& row : kOptions) g_options[row.option] = row.value;
}

void SchemaGenResetUnslottedOptions(void) {
  for (int option = kSchemaOptionSlots; option < kSchemaGenOptionCount; ++option)
    g_options[option] = kOptions[option].value;
}

uint16_t SchemaGenGetFlag(int index) {
  return index >= 0 && index < kSchemaExtraFlags ? g_extra_flags[index] : 0;
}
void SchemaGenSetFlag(int index, uint16_t value) {
  if (index >= 0 && index < kSchemaExtraFlags) g_extra_flags[index] = value;
}

int SchemaGenIsGenerating(void) { return g_generating; }
void SchemaGenSetGenerating(int on) { g_generating = on ? 1 : 0; }
int SchemaGenScriptToFile(void) { return g_script_to_file; }
void SchemaGenSetScriptToFile(int on) { g_script_to_file = on ? 1 : 0; }
int SchemaGenLfFlag(void) { return g_lf; }
void SchemaGenSetLfFlag(int on) { g_lf = on ? 1 : 0; }
int SchemaGenOutsideGeneration(void) { return g_outside; }
void SchemaGenSetOutsideGeneration(int on) { g_outside = on ? 1 : 0; }

void KelvoGetGlobalFlags(int32_t* record) {
  if (!record) return;
  for (int i = 0; i < KVO_GLOBAL_FLAG_WORDS; ++i) record[i] = 0;
  for (const OptionRow& row : kOptions) {
    int32_t value = g_options[row.option];
    if (row.word != kNone) record[row.word] = value;
    for (int b = 0; b < row.bit_count; ++b)
      record[row.bits[b].word] =
          static_cast<int32_t>(static_cast<uint32_t>(value) & row.bits[b].bit);
  }
  for (const Negation& n : kNegations) record[n.word] = g_options[n.option] == 0 ? 1 : 0;
  for (int option : kIndexKinds)
    if (g_options[option]) record[kAnyIndexWord] = 1;
}

void KelvoSetGlobalFlags(const int32_t* record) {
  if (!record) return;
  HWND window = kvo_current_window();
  bool constraint_names_allowed =
      KelvoGetDBMS(window) != DBMS_INGRES || KelvoGetDBMSVersion(window) >= 1;
  for (const OptionRow& row : kOptions) {
    if (row.bit_count) {
      auto word = static_cast<uint32_t>(g_options[row.option]);
      for (int b = 0; b < row.bit_count; ++b)
        SetBitFlag(record[row.bits[b].word], row.bits[b].bit, &word);
      g_options[row.option] = static_cast<int32_t>(word);
    } else if (row.word != kNone) {
      SchemaGenSetOption(row.option, record[row.word]);
    }
  }
  if (!constraint_names_allowed) g_options[SGO_CONSTRAINT_NAMES] = 0;
}

void KelvoSetGblFlags(int32_t index, int32_t value) {
  switch (index) {
    case 26:
      SchemaGenSetOption(SGO_DROP_VIEW, value);
      [[fallthrough]];
    case 27:
      SchemaGenSetOption(SGO_CREATE_VIEW, value);
      [[fallthrough]];
    case 5:
      SchemaGenSetOption(SGO_SQL_MODE, value);
      break;
    default:
      break;
  }
}

int32_t KVO_GetGlobalFlag(int32_t index) {
  uint32_t triggers = static_cast<uint32_t>(g_options[SGO_TRIGGERS]);
  switch (index) {
    case kIndexAnyTrigger:
      return (triggers & 3u) ? 1 : 0;
    case kIndexTriggerBit1:
      return static_cast<int32_t>(triggers & 1u);
    case kIndexTriggerBit2:
      return static_cast<int32_t>(triggers & 2u);
    default:
      break;
  }
  for (int i : kProcedureIndexes)
    if (index == i) return g_options[SGO_PROCEDURES];
  for (const OptionRow& row : kOptions)
    if (row.index == index) return g_options[row.option];
  return 0;
}

int32_t SetBitFlag(int32_t value, uint32_t bit, uint32_t* word) {
  if (!word) return value;
  if (value)
    *word |= bit;
  else
    *word &= ~bit & 0xFFFFu;
  return value;
}

void GenOptionsRequestInit(GenOptionsRequest* request) {
  if (request) *request = GenOptionsRequest{};
}

LRESULT GenOptionsRequestSend(HWND window, GenOptionsRequest* request) {
  HWND diagram = kvo_current_window();
  if (!diagram) return 0;
  return SendMessage(diagram, 1058, reinterpret_cast<WPARAM>(window),
                     reinterpret_cast<LPARAM>(request));
}
