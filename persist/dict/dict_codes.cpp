// The dictionary value codes and their encoders.
#include "persist/dict/dict_codes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The relationship kinds come first, so that the first code of a kind value is the kind's.
const DictCodeRow DictCodeTable[] = {
    {"RT_ID", 2},      {"RT_MM", 4},      {"RT_NI", 7},      {"RT_SC", 9},      {"RT_DR", 16},
    {"RT_OA", 0},      {"RT_XX", 0},      {"RT_NA", 0},      {"AT_PK", 0},      {"AT_NK", 100},
    {"AT_DR", 20},     {"AT_PKG", 0},     {"AT_NKG", 0},     {"ET_IE", 1},      {"ET_DE", 6},
    {"ET_DR", 17},     {"TT_TB", 5},      {"ST_CS", 3},      {"ST_IS", 8},      {"TB_TB", 5},
    {"ST_COM", 3},     {"ST_INC", 8},     {"CT_ZM", -3},     {"CT_PR", -2},     {"CT_ZR", -1},
    {"CT_Z", -1},      {"CT_P", -2},      {"CT_ZOM", -3},    {"NR_NA", 100},    {"NR_NN", 101},
    {"NR_NUL", 100},   {"NR_NON", 101},   {"IT_PK", 0},      {"IT_AK", 1},      {"IT_IE", 2},
    {"IT_IF", 3},      {"TD_DB", 170},    {"TD_SM", 171},    {"TD_SS", 172},    {"TD_SY", 173},
    {"TD_OR", 174},    {"TD_IN", 175},    {"TD_SB", 176},    {"TD_D4", 177},    {"TD_NW", 178},
    {"TD_IX", 179},    {"TD_D3", 180},    {"TD_FP", 181},    {"TD_CL", 182},    {"TD_RD", 183},
    {"TD_AD", 184},    {"TD_WC", 185},    {"TD_PG", 188},    {"TD_AS", 189},    {"TD_TE", 190},
    {"TD_RB", 191},    {"TB_D2", 192},    {"TD_UN", 0},      {"TD_DB2", 170},   {"TD_SMS", 171},
    {"TD_RDB", 183},   {"TD_ADB", 184},   {"TD_UNS", 0},     {"TC_PB", 1},      {"TC_SW", 2},
    {"TC_VB", 3},      {"UR_RE", 10000},  {"UR_CA", 10001},  {"UR_SN", 10002},  {"UR_SD", 10003},
    {"DR_RE", 10004},  {"DR_CA", 10005},  {"DR_SN", 10006},  {"DR_SD", 10007},  {"IR_RE", 10008},
    {"IR_CA", 10009},  {"IR_SN", 10010},  {"IR_SD", 10011},  {"UR_CRE", 10012}, {"UR_CCA", 10013},
    {"UR_CSN", 10014}, {"UR_CSD", 10015}, {"DR_CRE", 10016}, {"DR_CCA", 10017}, {"DR_CSN", 10018},
    {"DR_CSD", 10019}, {"IR_PRE", 10020}, {"IR_PCA", 10021}, {"IR_PSN", 10022}, {"IR_PSD", 10023},
    {"TR_UH", 10024},  {"TR_UF", 10025},  {"TR_DH", 10026},  {"TR_DF", 10027},  {"TR_IH", 10028},
    {"TR_IF", 10029},  {"TR_CH", 10030},  {"TR_CF", 10031},  {"TR_CB", 10032},  {"RI_NO", 0},
    {"DR_RES", 10004}, {"DR_CAS", 10005}, {"DR_SNU", 10006}, {"DR_SDF", 10007}, {"UR_RES", 10000},
    {"UR_CAS", 10001}, {"UR_SNU", 10002}, {"UR_SDF", 10003}, {"TR_BF", 1},      {"TR_AF", 0},
    {"TR_RO", 1},      {"TR_TB", 0},      {"TR_D", 4},       {"TR_I", 2},       {"TR_U", 1},
    {"TR_DI", 6},      {"TR_DU", 5},      {"TR_IU", 3},      {"TR_DIU", 7},     {"TR_US", 0},
    {"TR_BI", 1},      {"SP_SCH", 2},     {"SP_ENT", 3},     {"SP_SPR", 4},     {"SP_EPR", 5},
    {"SP_SPO", 6},     {"SP_EPO", 7},     {"TX_FNT", 100},   {"TX_COL", 101},   {"VR_SVR", 0},
    {"VR_CLI", 1},     {"RE_ENT", 34},    {"RE_ATT", 35},    {"RE_REL", 36},    {"RE_CON", 37},
    {"RE_SCH", 38},    {"RE_SUB", 56},    {"RE_SYN", 63},    {"DR_RFR", 1},     {"DR_APP", 2},
    {"DR_BCK", 3},     {"DR_REC", 4},     {"DR_ARC", 5},     {"DR_PRG", 6},     {"DIAG_T", 120},
    {"DOMAIN", 121},   {"S_ICON", 122},   {"L_ICON", 123},   {"GT_", 0},        {"GT_AK", 0},
    {"GT_IE", 0},      {"GT_GR", 0},      {"CD_NAM", 1},     {"CD_TYP", 2},     {"CD_VAL", 3},
    {"CD_DEF", 4},     {"CD_NUL", 5},     {"CD_ALZ", 6},     {"CD_FMT", 7},     {"CD_CMP", 8},
    {"CD_CSE", 9},     {"CD_ORD", 10},    {"CD_VEW", 11},    {"CD_MSK", 12},    {"CD_4CL", 13},
    {"CD_DEC", 14},    {"CD_EXT", 15},    {"CD_CTP", 16},    {"CD_VCE", 24},    {"CD_CMT", 25},
    {"CD_ECM", 26},    {"CD_PHO", 27},    {"CD_EMC", 28},    {"CD_DMC", 29},    {"CD_DMN", 30},
    {"CD_ICD", 31},    {"CD_DIC", 31},    {"CD_DLN", 33},    {"CD_DDF", 34},    {"CD_DNT", 35},
    {"CD_DFL", 36},    {"CD_DLU", 37},    {"CD_DPU", 38},    {"CD_DAU", 39},    {"CD_DCU", 40},
    {"CD_PLB", 1002},  {"CD_PLP", 1003},  {"CD_PHD", 1004},  {"CD_PHP", 1005},  {"CD_PJT", 1006},
    {"CD_PMK", 1007},  {"CD_PCS", 1008},  {"CD_PHT", 1009},  {"CD_PWD", 1010},  {"CD_PTR", 1011},
    {"CD_PBM", 1012},  {"CD_PIN", 1013},  {"CD_PCM", 1014},  {"CD_PED", 1015},  {"CD_MED", 1016},
    {"CD_BKC", 1501},  {"CD_TXC", 1502},  {"CD_FNM", 1503},  {"CD_FSZ", 1504},  {"CD_FEH", 1505},
    {"CD_VSB", 1506},  {"CD_PMP", 1507},  {"CD_REQ", 2000},  {"CD_EIN", 2001},  {"CD_ACC", 2002},
    {"CD_RO", 2003},   {"CD_HLP", 2004},  {"CD_TAG", 2005},  {"CD_ANM", 3000},  {"CD_ADF", 3001},
    {"CD_ANT", 3002},  {"CD_LOG", 3003},  {"CD_ICA", 3005},  {"CD_AIC", 3005},  {"CD_PCN", 3006},
    {"CD_AVW", 3007},  {"CD_DSR", 3008},  {"CD_DSC", 3009},  {"", -100},
};
// The end row is left out of the count, so no search over the table meets its empty code or its
// -100: an empty text is not found, and -100 can serve as the "no such code" result. The count is
// taken here because the header declares the array without a size, and sizeof needs the complete
// array.
const size_t kDictCodeCount = sizeof DictCodeTable / sizeof DictCodeTable[0] - 1;

// Row order matters where rows share a keyword, since PhysPropCodeFor takes the first.
// "TABLESPACE" stands under PP_TSP and D2_TSP, so reading D2_TSP and encoding its keyword again
// gives PP_TSP. The trailing blank of D2_PTS's "IN " is significant: it keeps that keyword apart
// from the "IN" of IX_IND and D2_TDB. A new row must fit its fields with the terminator: 6
// characters of code, 29 of keyword.
const PhysPropCodeRow PhysPropCodeTable[] = {
    {"PP_TSP", "TABLESPACE"},
    {"PP_DSP", "DBSPACE"},
    {"PP_RBS", "ROLLBACK SEGMENT"},
    {"PP_DBS", "DATABASE"},
    {"PP_CLS", "CLUSTER"},
    {"PP_PCF", "PCTFREE"},
    {"PP_PCU", "PCTUSED"},
    {"PP_INT", "INITRANS"},
    {"PP_MXT", "MAXTRANS"},
    {"PP_STO", "STORAGE"},
    {"PP_INI", "INITIAL"},
    {"PP_NXT", "NEXT"},
    {"PP_MNE", "MINEXTENTS"},
    {"PP_MXE", "MAXEXTENTS"},
    {"PP_PCI", "PCTINCREASE"},
    {"PP_OPT", "OPTIMAL"},
    {"PP_FRL", "FREELISTS"},
    {"PP_FRG", "FREELIST GROUPS"},
    {"PP_NOS", "NOSORT"},
    {"PP_SIZ", "SIZE"},
    {"PP_IDX", "INDEX"},
    {"PP_HSH", "HASH IS"},
    {"PP_HSN", "HASNKEYS"},
    {"PP_LGF", "LOGFILE"},
    {"PP_MXF", "MAXLOGFILES"},
    {"PP_MXM", "MAXLOGMEMBERS"},
    {"PP_MXH", "MAXLOGHISTORY"},
    {"PP_DAT", "DATAFILE"},
    {"PP_MXD", "MAXDATAFILES"},
    {"PP_MXI", "MAXINSTANCES"},
    {"PP_ARC", "ARCHIVELOG"},
    {"PP_EXC", "EXCLUSIVE"},
    {"PP_CHR", "CHARACTER SET"},
    {"PP_OFL", "OFFLINE"},
    {"PP_PUB", "PUBLIC"},
    {"PP_SPB", "SYNPUBLIC"},
    {"PP_DBL", "SYNDBLINK"},
    {"PP_CTR", "CONTROLFILE REUSE"},
    {"PP_CNS", "CONSTRAINT"},
    {"PP_PLL", "PARALLEL"},
    {"PP_CCH", "CACHE"},
    {"PP_TMP", "TEMPORARY"},
    {"EP_TBN", "tbl_name"},
    {"EP_QRY", "QUERY"},
    {"EP_DAT", "SAMPLE DATA"},
    {"EP_SEG", "SEGMENT"},
    {"EP_FIL", "FILLFACTOR"},
    {"EP_IGD", "IGNORE_DUP_KEY"},
    {"EP_SRT", "SORTED_DATA"},
    {"EP_DPR", "DUP_ROW"},
    {"EP_IGR", "IGNORE_DUP_ROW"},
    {"EP_ALR", "ALLOW_DUP_ROW"},
    {"EP_MXR", "MAX_ROWS_PER_PAGE"},
    {"EP_SRR", "STAR"},
    {"PP_TDB", "Teradata Database"},
    {"PP_ASP", "AS PERMANENT ="},
    {"PP_SPL", "SPOOL ="},
    {"PP_ACT", "ACCOUNT ="},
    {"PP_OWN", "FROM"},
    {"PP_JRN", "JOURNAL"},
    {"PP_WDJ", "DEFAULT JOURNAL TABLE ="},
    {"PP_FBK", "FALLBACK PROTECTION"},
    {"PP_WJT", "WITH JOURNAL TABLE ="},
    {"PP_COM", "DESCRIPTION"},
    {"PP_FSP", "FREESPACE ="},
    {"PP_DSZ", "DATABLOCKSIZE ="},
    {"IX_IND", "IN"},
    {"IX_REM", ", REMAINDER IN"},
    {"IX_FRR", "FRAGMENT BY ROUND ROBIN IN"},
    {"IX_FEX", "FRAGMENT BY EXPRESSION"},
    {"IX_INP", "IN <<PATHNAME>>"},
    {"IX_ESZ", "EXTENT SIZE"},
    {"IX_NSZ", "NEXT SIZE"},
    {"IX_LKM", "LOCK MODE"},
    {"IX_STM", "<<STORAGE OPTION>>"},
    {"PP_RID", "WITH ROWIDS"},
    {"PP_STY", "SYN TYPE"},
    {"PP_SDB", "SYN DB"},
    {"PP_CMT", "SYN CMT"},
    {"PP_GSY", "GEN SYN"},
    {"PP_TT", "TABLE TYPE"},
    {"PP_STR", "RB STORAGES"},
    {"PP_DIN", "DATA IN"},
    {"PP_PIN", "PRIMARY INDEX IN"},
    {"PP_MXR", "MAXROWS"},
    {"PP_WFF", "WITH FILLFACTOR"},
    {"PP_DS", "DOMAIN SIZE"},
    {"PP_IS", "INDEX_SEGS"},
    {"PP_DSS", "DATA SEGS"},
    {"PP_PSS", "PK SEGS"},
    {"PP_SSS", "STAR SEGS"},
    {"PP_MXS", "MAXSEGMENTS"},
    {"D2_SVL", "VOLUMES"},
    {"D2_SVC", "VCAT"},
    {"D2_SPW", "PASSWORD"},
    {"D2_TDB", "IN"},
    {"D2_TUS", "<using>"},
    {"D2_TNP", "NUMPARTS"},
    {"D2_TPA", "<part>"},
    {"D2_TSZ", "SEGSIZE"},
    {"D2_DBP", "BUFFERPOOL"},
    {"D2_TLS", "LOCKSIZE"},
    {"D2_TCL", "CLOSE"},
    {"D2_TPW", "DSETPASS"},
    {"D2_TCP", "COMPRESS YES"},
    {"D2_DRS", "ROSHARE"},
    {"D2_DSG", "STOGROUP"},
    {"D2_ICL", "CLUSTER"},
    {"D2_ISP", "SUBPAGES"},
    {"D2_IDF", "DEFER YES"},
    {"D2_PDB", "IN DATABASE"},
    {"D2_PTS", "IN "},
    {"D2_PEP", "EDITPROC"},
    {"D2_PAU", "AUDIT"},
    {"D2_POB", "OBID"},
    {"D2_PDC", "DATA CAPTURE CHANGES"},
    {"D2_STG", "STOGROUP"},
    {"D2_TSP", "TABLESPACE"},
    {"D2_DBS", "DATABASE"},
    {"PP_IT", "INDEX TYPE"},
    {"PP_WNN", "WHERE NOT NULL"},
    {"PP_LKM", "LOCKMAX"},
    {"PP_TTB", "TABLE TABLESPACE"},
    {"PP_ITB", "INDEX TABLESPACE"},
    {"PP_LTB", "LONG TABLESPACE"},
    {"PP_DMP", "DUMP-NAME"},
    {"PP_LBL", "LABEL"},
    {"PP_FNM", "FILE NAME"},
    {"PP_IGN", "Ignore Nulls"},
    {"IP_EXP", "KEY_EXPR"},
    {"IP_SRT", "SORT_ORDER"},
    {"IP_MDX", "MDX"},
    {"IP_FIL", "FILE_NAME"},
    {"IP_FOR", "FOR_COND"},
    {"IP_UNQ", "UNIQUE"},
    {"IP_NAM", "INDEX_NAME"},
    {"IP_CLU", "CLUSTERED"},
    {"IP_CPT", "COMPACT"},
    {"IP_SZR", "SIZE ROWS"},
    {"IP_WNN", "WHERE NOT NULL"},
    {"IP_ACT", "ACTIVE"},
    {"IP_ABB", "ABBREVIATED"},
    {"IP_WRD", "WORD INDEX"},
    {"IP_DEF", "IDX_DEF"},
    {"IP_NOT", "IDX_NOTE"},
    {"IP_LNM", "IDX_LOGNM"},
    {"IP_CMT", "IDX_CMT"},
    {"TP_DFH", "pbd_fhgt"},
    {"TP_DFW", "pbd_fwgt"},
    {"TP_DFI", "pbd_fitl"},
    {"TP_DFU", "pbd_funl"},
    {"TP_DFC", "pbd_fchr"},
    {"TP_DFP", "pbd_fptc"},
    {"TP_DFF", "pbd_ffce"},
    {"TP_HFH", "pbh_fhgt"},
    {"TP_HFW", "pbh_fwgt"},
    {"TP_HFI", "pbh_fitl"},
    {"TP_HFU", "pbh_funl"},
    {"TP_HFC", "pbh_fchr"},
    {"TP_HFP", "pbh_fptc"},
    {"TP_HFF", "pbh_ffce"},
    {"TP_LFH", "pbl_fhgt"},
    {"TP_LFW", "pbl_fwgt"},
    {"TP_LFI", "pbl_fitl"},
    {"TP_LFU", "pbl_funl"},
    {"TP_LFC", "pbl_fchr"},
    {"TP_LFP", "pbl_fptc"},
    {"TP_LFF", "pbl_ffce"},
    {"TP_CMT", "pbt_cmnt"},
    {"DR_RFR", "DR_RFR"},
    {"DR_APP", "DR_APP"},
    {"DR_BCK", "DR_BCK"},
    {"DR_REC", "DR_REC"},
    {"DR_ARC", "DR_ARC"},
    {"DR_PRG", "DR_PRG"},
};
// Unlike the code table, this one has no end row, so nothing is subtracted; an end row added here
// would be searched as a real property.
const size_t kPhysPropCodeCount = sizeof PhysPropCodeTable / sizeof PhysPropCodeTable[0];

// Scans the rows in order for an exact, case-sensitive match. On failure *value keeps what the
// caller had in it, so the result must be tested before the value is used.
bool DictCodeValue(const char* code, int32_t* value) {
  if (!code) return false;
  for (size_t i = 0; i < kDictCodeCount; ++i)
    if (!std::strcmp(DictCodeTable[i].code, code)) {
      // A null value pointer is allowed, for a caller that only asks whether the code exists.
      if (value) *value = DictCodeTable[i].value;
      return true;
    }
  return false;
}

// The value alone does not say which family is meant, so the earliest row wins: 1 gives ET_IE,
// never IT_AK or TC_PB, and 0 gives RT_OA. That is why the families have encoders of their own,
// and why moving rows of the table changes results here.
const char* DictCodeForValue(int32_t value) {
  for (size_t i = 0; i < kDictCodeCount; ++i)
    if (DictCodeTable[i].value == value) return DictCodeTable[i].code;
  // Also the answer for -100, whose only row lies past the counted ones.
  return nullptr;
}

const char* DictCodeManyToMany(void) { return "RT_MM"; }

// Tests the kinds itself instead of searching the code table, where a value of another family
// would also find a code: 2 would come back as RT_ID. A caller must handle the null result.
const char* DictEntityTypeCode(int32_t kind) {
  switch (kind) {
    case 1:
      return "ET_IE";
    case 6:
      return "ET_DE";
    case 17:
      return "ET_DR";
    case 5:
      return "TT_TB";
    // Three kinds share this code, so the distinction is lost in storage: 18 is written as ST_CS,
    // which the code table reads back as 3.
    case 3:
    case 18:
    case 19:
      return "ST_CS";
    case 8:
      return "ST_IS";
    default:
      return nullptr;
  }
}

// Null for a foreign kind is what DictAttRelCode relies on to choose its fallback; a table search
// would give TT_TB for 5 instead.
const char* DictRelKindCode(int32_t kind) {
  switch (kind) {
    case 2:
      return "RT_ID";
    case 4:
      return "RT_MM";
    case 7:
      return "RT_NI";
    case 9:
      return "RT_SC";
    case 16:
      return "RT_DR";
    default:
      return nullptr;
  }
}

const char* DictAttRelCode(int32_t rel_id, int32_t kind) {
  // The id is tested first, so a negative one makes the kind irrelevant, while id 0 counts as a
  // relationship. With kind 7, id -1 gives RT_OA and id 0 gives RT_NI; id 12 with kind 1 has no
  // kind code and also ends as RT_OA.
  const char* code = rel_id < 0 ? nullptr : DictRelKindCode(kind);
  return code ? code : "RT_OA";
}

const char* DictKeyKindCode(int32_t key_kind) {
  switch (key_kind) {
    case 0:
      return "AT_PK";
    case 100:
      return "AT_NK";
    case 20:
      return "AT_DR";
    default:
      // AT_UN has no row in the code table, so DictCodeToValue turns it into -100 and the original
      // key kind cannot be recovered from it.
      return "AT_UN";
  }
}

// The result is either a constant or the caller's buffer, so use the returned pointer, not the
// buffer: for -3, -2 and -1 the buffer is not written at all. A returned number lives only as long
// as the buffer does.
const char* DictCardinalityCode(int32_t value, char* buffer, size_t size) {
  switch (value) {
    case -3:
      return "CT_ZM";
    case -2:
      return "CT_PR";
    case -1:
      return "CT_ZR";
    default:
      // The longest text, "-2147483648", takes 11 characters and the terminator, hence the 12
      // bytes asked for; a smaller buffer gets a truncated number. The cast matches %ld whatever
      // type int32_t is.
      std::snprintf(buffer, size, "%ld", static_cast<long>(value));
      return buffer;
  }
}

// Both conditions must hold: kind 7 with option 101 gives NR_NN, and so does kind 2 with option
// 100.
const char* DictNullOptionCode(int32_t rel_kind, int32_t null_option) {
  return rel_kind == 7 && null_option == 100 ? "NR_NA" : "NR_NN";
}

const char* DictRiCode(int32_t value) {
  // Without this range test the search below would match rows of other families, such as AT_NK for
  // 100.
  if (value < 10000 || value > 10032) return "RI_NO";
  // The RI codes stand in the code table in value order from UR_RE.
  for (size_t i = 0; i < kDictCodeCount; ++i)
    if (DictCodeTable[i].value == value) return DictCodeTable[i].code;
  // Not reached while each value from 10000 to 10032 has a row. Some have two, and the short form
  // stands first, so 10000 is written UR_RE, not UR_RES; both read back as 10000.
  return "RI_NO";
}

const char* DictDbmsCode(int32_t id) {
  // Indexed by id minus 170, so 188 takes entry 18, TD_PG. The null entries hold the places of ids
  // without a code; dropping one would shift the codes after it. The 24 entries and the range test
  // below must change together.
  static const char* const kDbms[] = {"TD_DB", "TD_SM", "TD_SS", "TD_SY", "TD_OR", "TD_IN",
                                      "TD_SB", "TD_D4", "TD_NW", "TD_IX", "TD_D3", "TD_FP",
                                      "TD_CL", "TD_RD", "TD_AD", "TD_WC", nullptr, nullptr,
                                      "TD_PG", "TD_AS", "TD_TE", "TD_RB", "TB_D2", nullptr};
  static const char* const kTools[] = {"TC_PB", "TC_SW", "TC_VB"};
  if (id >= 170 && id <= 193) {
    const char* code = kDbms[id - 170];
    return code ? code : "TD_UN";
  }
  if (id >= 1 && id <= 3) return kTools[id - 1];
  // TD_UN reads back as 0 through the code table, so an id without a code does not survive being
  // stored.
  return "TD_UN";
}

const char* DictTriggerEventCode(uint32_t events, char* buffer, size_t size) {
  // The letters must come in the order D, I, U, because the code table spells the combinations
  // that way: 5 gives TR_DU and 7 gives TR_DIU. Higher bits are ignored. With none of the three
  // set the text is just "TR_", which has no row in the code table.
  std::snprintf(buffer, size, "TR_%s%s%s", events & 4 ? "D" : "", events & 2 ? "I" : "",
                events & 1 ? "U" : "");
  return buffer;
}

// Any value but 1 takes the second code, here and in the scope encoder below. The code table reads
// the pairs back as 1 and 0.
const char* DictTriggerTimeCode(int32_t fire_time) { return fire_time == 1 ? "TR_BF" : "TR_AF"; }
const char* DictTriggerScopeCode(int32_t scope) { return scope == 1 ? "TR_RO" : "TR_TB"; }

const char* DictDataRuleCode(int32_t slot) {
  static const char* const kSlots[] = {"DR_RFR", "DR_APP", "DR_BCK", "DR_REC", "DR_ARC", "DR_PRG"};
  // Slots count from 1, so slot 4 takes entry 3, DR_REC. The order agrees with the values 1 to 6
  // these codes have in the code table, so a slot reads back unchanged; DR_UNK has no row there
  // and reads as -100.
  return slot >= 1 && slot <= 6 ? kSlots[slot - 1] : "DR_UNK";
}

const char* DictReportListCode(int32_t property) {
  switch (property) {
    case 34:
      return "RE_ENT";
    case 35:
      return "RE_ATT";
    case 36:
      return "RE_REL";
    case 37:
      return "RE_CON";
    case 38:
      return "RE_SCH";
    case 56:
      return "RE_SUB";
    case 63:
      return "RE_SYN";
    default:
      // This fallback has no row in the code table either, so it reads back as -100.
      return "RE_???";
  }
}

bool DictIndexReference(const char* kind_text, int32_t* number, const char** code) {
  // The only failure, and it leaves both outputs unset. Every other text succeeds, an empty one
  // included, which gives 0 and IT_PK. Both output pointers must be valid.
  if (!kind_text) return false;
  // Steps over the leading letters; a number counts only if it follows them directly. "AK12" gives
  // 12, "PK" and "AK-1" give 0. The casts to unsigned char are needed because the character tests
  // are undefined for negative char values.
  const char* p = kind_text;
  while (*p && std::isalpha(static_cast<unsigned char>(*p))) ++p;
  *number = std::isdigit(static_cast<unsigned char>(*p)) ? std::atoi(p) : 0;
  if (kind_text[0] == 'A')
    *code = "IT_AK";
  else if (kind_text[0] == 'I' && kind_text[1] == 'F')
    *code = "IT_IF";
  else if (kind_text[0] == 'I')
    *code = "IT_IE";
  else
    *code = "IT_PK";
  return true;
}

// For a keyword that several rows share, the first row's code is returned: "CLUSTER" gives PP_CLS,
// never D2_ICL. Unlike the reverse lookup, an unknown keyword is not passed through.
const char* PhysPropCodeFor(const char* keyword) {
  if (!keyword) return nullptr;
  for (size_t i = 0; i < kPhysPropCodeCount; ++i)
    if (!std::strcmp(PhysPropCodeTable[i].keyword, keyword)) return PhysPropCodeTable[i].code;
  return nullptr;
}

const char* PhysPropCodeToKeyword(const char* code) {
  if (!code || !*code) return nullptr;
  // The comparison is limited to the 7 bytes of the code field but includes the terminator, so it
  // is still exact: PP_TT does not match PP_TTB.
  for (size_t i = 0; i < kPhysPropCodeCount; ++i)
    if (!std::strncmp(PhysPropCodeTable[i].code, code, sizeof PhysPropCodeTable[i].code))
      return PhysPropCodeTable[i].keyword;
  // This is the caller's own pointer, not a copy, so the result is valid only as long as the text
  // passed in. A non-null result therefore does not prove that the code was known.
  return code;
}

int32_t DictCodeToValue(const char* code) {
  int32_t value = 0;
  // Since 0, -1, -2 and -3 are real values, failure needs a number that no counted row holds, and
  // -100 is that number.
  return code && *code && DictCodeValue(code, &value) ? value : -100;
}

// Not an exact inverse of DictCodeToValue: "CT_Z" reads as -1, and -1 is written as CT_ZR, the
// earlier row.
const char* DictCodeFromValue(int32_t value) { return DictCodeForValue(value); }

// Reduces the referential-integrity values to three letters. Only 10001 and 10005, the table's
// UR_CA and DR_CA, give "C"; 10009, its IR_CA, gives "R". Values from 10012 up, and those outside
// the range, such as the 0 of RI_NO, end as "N".
const char* RiddCode(int32_t ri_value, int self_reference) {
  switch (ri_value) {
    case 10000:
    case 10002:
    case 10003:
    case 10004:
    case 10006:
    case 10007:
    case 10009:
    case 10010:
    case 10011:
      return "R";
    case 10001:
    case 10005:
      return "C";
    // The one value for which self_reference matters: 10008 gives "N" when it is nonzero and "R"
    // otherwise.
    case 10008:
      return self_reference ? "N" : "R";
    default:
      return "N";
  }
}
