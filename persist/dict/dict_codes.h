// The short codes the dictionary image stores for enumerated values: the code table the
// reader maps codes back through, the physical-property keyword table, and one encoder
// per family of values. Every encoder but the entity-type and relationship-kind ones has
// a fallback code, so a row never runs short of its layout.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DictCodeRow {
  char code[7];
  int32_t value;
};
struct PhysPropCodeRow {
  char code[7];
  char keyword[30];
};
#pragma pack(pop)

// Ended by a row whose value is -100; several codes may share a value.
extern const DictCodeRow DictCodeTable[];
extern const size_t kDictCodeCount;  // rows before the end row
extern const PhysPropCodeRow PhysPropCodeTable[];
extern const size_t kPhysPropCodeCount;

// The value of a code through the code table; false when the code has no row.
bool DictCodeValue(const char* code, int32_t* value);
// The first code of the code table with that value (null for none).
const char* DictCodeForValue(int32_t value);
// The many-to-many relationship code.
const char* DictCodeManyToMany(void);

// Entity types: ET_IE, ET_DE, ET_DR, TT_TB, ST_CS, ST_IS; null for any other kind.
const char* DictEntityTypeCode(int32_t kind);
// Relationship kinds: RT_ID, RT_MM, RT_NI, RT_SC, RT_DR; null for any other kind.
const char* DictRelKindCode(int32_t kind);
// The relationship reference of an attribute: the kind's code, RT_OA for no relationship
// (a negative id) or for a kind without a code.
const char* DictAttRelCode(int32_t rel_id, int32_t kind);
// Attribute key kinds: AT_PK 0, AT_NK 100, AT_DR 20, AT_UN for the rest.
const char* DictKeyKindCode(int32_t key_kind);
// CT_ZM -3, CT_PR -2, CT_ZR -1, else the number in decimal (buffer of at least 12).
const char* DictCardinalityCode(int32_t value, char* buffer, size_t size);
// NR_NA for a non-identifying relationship with null option 100, NR_NN otherwise.
const char* DictNullOptionCode(int32_t rel_kind, int32_t null_option);
// Referential-integrity dialog values 10000 to 10032; RI_NO for the rest.
const char* DictRiCode(int32_t value);
// DBMS ids 170 to 193 (TB_D2 for 192; 186, 187, 193 have none) and client tools 1 to 3;
// TD_UN for the rest.
const char* DictDbmsCode(int32_t id);
// "TR_" and the letters of the set event bits D (4), I (2), U (1); buffer of at least 8.
const char* DictTriggerEventCode(uint32_t events, char* buffer, size_t size);
const char* DictTriggerTimeCode(int32_t fire_time);
const char* DictTriggerScopeCode(int32_t scope);
// Data-rule slots 1 to 6; DR_UNK for the rest.
const char* DictDataRuleCode(int32_t slot);
// Report lists by their model property; "RE_???" for the rest.
const char* DictReportListCode(int32_t property);
// The index reference of a kind code text ("PK", "AK1", "IE2", "IF7"): the number after
// the letters (0 when none) and the kind code; false for a null text.
bool DictIndexReference(const char* kind_text, int32_t* number, const char** code);
// The physical-property code of a keyword (exact, case-sensitive); null when none.
const char* PhysPropCodeFor(const char* keyword);
// The keyword of a physical-property code; a text that is no code is its own keyword.
const char* PhysPropCodeToKeyword(const char* code);
// The value of a code (exact, case-sensitive), -100 when the table has no such code.
int32_t DictCodeToValue(const char* code);
// The first code of a value (null for none).
const char* DictCodeFromValue(int32_t value);
// The rule code of a foreign-key row of the xBase referential-integrity table.
const char* RiddCode(int32_t ri_value, int self_reference);
