// The column layouts of the dictionary tables as raw-data resources: per layout id the
// columns in the order their row writers add values. A column is written "NAME:K" with K
// L (long), T (a text id, stored as a long), C (a short code string), E (a string of up to
// 254 bytes) or X (a long text). Both layout ids of a table (database and text media) name
// the same columns. The bytes are built once, in the resource form the layout reader
// checks: u16 id, u16 type, u16, u16 width, u16, the NUL-terminated name; 65535 ends.
#include "companions/resources/dict_layouts.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/raw_data.h"

namespace {

// Ties one column string to the two resource ids it is served under. A text_id of -1 marks a table
// with no text-media layout, and then only database_id gets an entry.
struct LayoutText {
  int database_id;
  int text_id;
  const char* columns;
};

// The position of a column in its string is its column id, counted from 0, so inserting or moving
// a column renumbers those after it and must go together with the row writer. Every id may appear
// once in the whole table; of two rows with the same id, the later one would replace the earlier
// in the lookup map.
const LayoutText kLayouts[] = {
    {14464, 14465, "TEXT_ID:L DIAG_ID:L TEXT_BODY:X"},
    {14436, 14416,
     "ENT_ID:L ENT_TYPE:C DIAG_ID:L ENT_NAME:E TBL_NAME:E ENT_TEXT:T ENT_DEF:T WHERE_WORD:L "
     "ENT_FLAGS:L"},
    {14446, 14417,
     "REL_ID:L REL_TYPE:C DIAG_ID:L PARENT_ID:L PARENT_TYPE:C CHILD_ID:L CHILD_TYPE:C "
     "VERB_PHRASE:E CARDINALITY:C PAR_DEL:C PAR_UPD:C CHI_INS:C CHI_DEL:C CHI_UPD:C PAR_INS:C "
     "NULL_OPT:C REL_DEF:T INV_PHRASE:E PAR_SYN:E REL_WORD1:L REL_WORD2:L ASSOC_ID:L "
     "REL_FLAGS:L"},
    {14439, 14415,
     "DOM_ID:L DOM_TYPE:C DIAG_ID:L KEY_TYPE:C ENT_ID:L ENT_TYPE:C REL_ID:L REL_TYPE:C "
     "PARENT_DOM:L LOG_POS:L PHYS_POS:L ATT_FONT:L ATT_COLOR:L ATT_FLAGS:L"},
    {14449, 14418, "SUB_ID:L SUB_TYPE:C DIAG_ID:L SUB_NAME:E"},
    {14432, 14419,
     "SA_ID:L DSP_ID:L OBJ_ID:L OBJ_TYPE:C DIAG_ID:L V06:L V07:L V08:L V09:L V10:L V11:L "
     "V12:L V13:L V14:L V15:L FONT_KIND:C COLOR_KIND:C V18:L V19:L V20:L V21:L V22:L V23:L "
     "V24:L V25:L V26:L V27:L V28:L V29:L V30:L V31:L V32:L V33:L V34:L"},
    {14440, 14407,
     "IDX_NO:L IDX_TYPE:C ENT_ID:L ENT_TYPE:C DIAG_ID:L GEN_STATE:L LOG_NAME:E PHYS_NAME:E "
     "IDX_FLAGS:L"},
    {14444, 14421,
     "IDX_NO:L IDX_TYPE:C ENT_ID:L ENT_TYPE:C DOM_ID:L DOM_TYPE:C DIAG_ID:L MEM_POS:L"},
    {14433, 14406, "OPT_CODE:C DIAG_ID:L SA_ID:L DSP_ID:L OPT_VALUE:E"},
    {14451, 14426, "TB_ID:L TB_TYPE:C DIAG_ID:L TB_TEXT:T"},
    {14434, 14413,
     "VR_ID:L VR_TYPE:C DIAG_ID:L VR_NAME:E CLI_EXPR:T SVR_EXPR:T VR_FLAGS:L CLI_TYPE:L "
     "CLI_MSG:E MIN_VAL:E MAX_VAL:E SVR_MSG:E"},
    {14435, 14414, "VR_ID:L VR_TYPE:C DIAG_ID:L SVR_VAL:E VAL_DEF:T CLI_VAL:E SEQ_NO:L"},
    {14450, 14425, "ENT_ID:L ENT_TYPE:C DIAG_ID:L VR_ID:L VR_TYPE:C DBMS:C UN_CODE:C"},
    {14470, 14471, "OBJ_NO:L CLASS:C DIAG_ID:L DBMS:C OBJ_NAME:E"},
    {14472, 14473, "OBJ_NO:L CLASS:C DIAG_ID:L PROP:C VAL_A:L VAL_B:L VAL_TEXT:E"},
    {14442, 14410, "ENT_ID:L ENT_TYPE:C DIAG_ID:L DBMS:C PROP:C VAL_A:L VAL_B:L VAL_C:L"},
    {14445, 14420,
     "IDX_NO:L IDX_TYPE:C ENT_ID:L ENT_TYPE:C DOM_ID:L DOM_TYPE:C DIAG_ID:L DBMS:C "
     "PROP_TEXT:E ZERO:L"},
    {14443, 14422,
     "IDX_NO:L IDX_TYPE:C ENT_ID:L ENT_TYPE:C DIAG_ID:L DBMS:C PROP:C VAL_A:L VAL_B:L"},
    {14437, 14408,
     "ENT_ID:L ENT_TYPE:C DIAG_ID:L DBMS:C TRG_NAME:E EVENT:C TRG_WORD:L FIRE:C SCOPE:C "
     "OLD_ALIAS:E NEW_ALIAS:E TRG_BODY:T"},
    {14438, 14409,
     "ENT_ID:L ENT_TYPE:C DIAG_ID:L DBMS:C TRG_NAME:E COL_NAME:E COL_NO:L COL_TEXT:E"},
    {14430, 14405, "DOM_ID:L DOM_TYPE:C DIAG_ID:L PARENT_ID:L DOM_KIND:L"},
    {14480, 14481,
     "DOM_ID:L DOM_TYPE:C DIAG_ID:L DBMS:C VAL_POS:L PROP:C TEXT_VAL:T NUM_VAL:L REF_POS:L "
     "STR_VAL:E RESET_FLAG:L"},
    {14431, 14412, "DEF_ID:L DEF_TYPE:C DIAG_ID:L DEF_NAME:E CLI_VAL:T SVR_VAL:T DEF_FLAGS:L"},
    {14447, 14423, "REL_ID:L REL_TYPE:C DIAG_ID:L DBMS:C CONS_NAME:E REL_CMT:T"},
    {14448, 14424, "REL_ID:L REL_TYPE:C TMPL_NO:L TMPL_TYPE:C DIAG_ID:L DBMS:C PURPOSE:C"},
    {14452, 14427, "TMPL_NO:L TMPL_TYPE:C DIAG_ID:L DBMS:C TMPL_NAME:E TMPL_CODE:T"},
    {14460, 14462, "TMPL_NO:L TMPL_TYPE:C DIAG_ID:L DBMS:C PURPOSE:C"},
    {14461, 14463, "ENT_ID:L ENT_TYPE:C TMPL_NO:L TMPL_TYPE:C DIAG_ID:L DBMS:C"},
    {14456, 14457,
     "SLOT:L KIND:C DIAG_ID:L HEIGHT:L WIDTH:L ESCAPEMENT:L ORIENTATION:L WEIGHT:L ITALIC:L "
     "UNDERLINE:L STRIKEOUT:L CHARSET:L OUT_PREC:L CLIP_PREC:L QUALITY:L PITCH:L FACE:E "
     "LOG_HEIGHT:L"},
    {14458, 14459, "SLOT:L KIND:C DIAG_ID:L COLOR_REF:L"},
    {14466, 14467,
     "DIAG_ID:L SA_ID:L SA_NAME:E SA_DEF:T SA_TEXT:E SA_WORD1:L SA_WORD2:L SA_VALUE1:L "
     "SA_VALUE2:L"},
    {14468, 14469,
     "DIAG_ID:L SA_ID:L DSP_ID:L DSP_NAME:E DSP_DEF:T DSP_TEXT:E DSP_WORD1:L DSP_WORD2:L "
     "DO_CEB:L DO_CBK:L DO_FTR:L DO_FTE:L DO_FTE2:L DO_CEL:L DO_CEL2:L DO_COR:L DO_COE:L "
     "FONT_KIND:C COLOR_KIND:C"},
    {14476, 14477, "DIAG_ID:L RPT_ID:L RPT_LIST:C RPT_NAME:E RPT_DEF:T"},
    {14478, 14479,
     "DIAG_ID:L RPT_ID:L OPT_ID:L SEQ_NO:L OPT_NAME:E OPT_VALUE:L OPT_GROUP:L OPT_EXTRA:L"},
    {14483, 14484, "SYN_NAME:E ENT_ID:L ENT_TYPE:C DIAG_ID:L"},
    {14485, 14486, "SYN_NAME:E ENT_ID:L ENT_TYPE:C DIAG_ID:L DBMS:C PROP:C PROP_VALUE:E"},
    {14488, 14487, "DR_ID:L DR_KIND:C DIAG_ID:L DR_NAME:E DR_TEXT:T"},
    {14489, 14490,
     "BMP_ID:L BMP_TYPE:C DIAG_ID:L BMP_NAME:E BMP_SIZE:L BMP_DATA:T BMP_FLAG:L BMP_REPOS:L"},
    {14491, 14492,
     "SRC_ID:L SRC_TYPE:C DIAG_ID:L SRC_C0:E SRC_C1:E SRC_C2:E SRC_C3:E SRC_C4:E SRC_C7:L "
     "SRC_C8:E SRC_C9:E SRC_C10:E SRC_C11:E SRC_C12:L SRC_C13:L SRC_TEXT:T"},
    {14493, 14494,
     "TBL_ID:L TBL_TYPE:C DIAG_ID:L SRC_ID:L SRC_TYPE:C TBL_POS:L TBL_NAME:E TBL_C5:E"},
    {14495, 14496,
     "COL_ID:L COL_TYPE:C DIAG_ID:L TBL_ID:L TBL_TYPE:C COL_POS:L COL_NAME:E COL_C1:E "
     "COL_TEXT:T"},
    {14497, 14498,
     "KEY_ID:L KEY_CLASS:C DIAG_ID:L KEY_NAME:E KEY_DEF:T KEY_TYPE:L KEY_DEFAULT:T "
     "KEY_FLAGS:L KEY_SEQ:L KEY_CHOICES:T KEY_REPOS:L"},
    {14499, 14500, "OBJ_ID:L OBJ_TYPE:C KEY_ID:L KEY_CLASS:C DIAG_ID:L UDP_VALUE:T RESET_FLAG:L"},
    {14474, -1,
     "DIAG_ID:L DIAG_NAME:E DIAG_VER:L CREATED:L ENT_COUNT:L LOCK_USER:E USER_NAME:E "
     "DIAG_DESC:E"},
    {14482, -1, "DICT_VER:C"},
    {14454, 14455,
     "FK_EXPR:E CHILD_TABLE:E FK_TAG:E DEL_RULE:C INS_RULE:C EMPTY1:E PARENT_TABLE:E "
     "PK_EXPR:E PK_TAG:E UNQ_EXPR:E UPD_RULE:C"},
};

// Appends the low byte first. Only 16 bits are kept, so v has to stay within 0 to 65535.
void u16(std::vector<unsigned char>* b, unsigned v) {
  b->push_back(static_cast<unsigned char>(v & 0xff));
  b->push_back(static_cast<unsigned char>(v >> 8));
}

// Turns a column string into one record per column, each made of five 16-bit words and the
// terminated name, followed by the end marker. For "TEXT_ID:L DIAG_ID:L TEXT_BODY:X" the first
// record holds the words 0, 0, 0, 4, 0 and "TEXT_ID" with its NUL, 18 bytes in all; the second
// also takes 18, the third 20 with type 2 and width 4096, and the marker 2, which gives 58 bytes.
std::vector<unsigned char> build(const char* columns) {
  std::vector<unsigned char> b;
  unsigned id = 0;
  for (const char* p = columns; *p;) {
    while (*p == ' ') ++p;
    // The search runs on past spaces, so each column needs its own colon; without one its name
    // would swallow the next column.
    const char* colon = std::strchr(p, ':');
    // Also the way out when only trailing spaces were left, since p then stands on the terminator.
    if (!colon) break;
    std::string name(p, colon);
    // A kind letter has to follow every colon: the step to the next column skips two characters
    // and would otherwise pass the end of the string.
    char kind = colon[1];
    // L and T keep these defaults, a long of four bytes. A letter not tested below is treated like
    // L too.
    unsigned type = 0, width = 4;
    // The comma joins both assignments into the one statement the condition governs.
    if (kind == 'C') type = 1, width = 8;
    // The width is one more than the 254 bytes an E value may have.
    if (kind == 'E') type = 1, width = 255;
    if (kind == 'X') type = 2, width = 4096;
    u16(&b, id++);
    u16(&b, type);
    // This word is the sole difference between a T and an L column, whose type and width are
    // equal.
    u16(&b, kind == 'T' ? 1 : 0);  // a text id
    u16(&b, width);
    u16(&b, 0);
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    // Steps over the colon and the kind letter, to the space before the next column or to the end
    // of the string.
    p = colon + 2;
  }
  // The marker stands where the next column id would be, so no real column may reach that id.
  u16(&b, 65535);
  return b;
}

}  // namespace

// Returns a pointer into the static map, which is not changed after it is built, so the bytes stay
// valid while the program runs. The size pointer must not be null, as it is written unchecked on a
// hit; on a miss it is left untouched and lookup_raw goes on to the keyword tables.
const void* res_dict_layout(int id, size_t* size) {
  // Built on the first call and not at load time, so a lookup made during the start-up of another
  // source file already finds every layout.
  static std::map<int, std::vector<unsigned char>> built = [] {
    std::map<int, std::vector<unsigned char>> m;
    for (const LayoutText& l : kLayouts) {
      m[l.database_id] = build(l.columns);
      // The text id gets its own copy of the bytes. Using both elements in one statement is sound
      // because inserting into a std::map does not move the elements already there.
      if (l.text_id > 0) m[l.text_id] = m[l.database_id];
    }
    return m;
  }();
  // Uses find because operator[] would add an empty layout for each unknown id asked for.
  auto it = built.find(id);
  if (it == built.end()) return nullptr;
  *size = it->second.size();
  return it->second.data();
}

// The call refers to raw_data.cpp, so linking this function brings in the registration as well.
// Repeated calls register just once.
bool res_dict_layouts_registered() { return res_raw_data_registered(); }
