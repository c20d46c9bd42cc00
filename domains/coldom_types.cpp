// The property-type catalogue: one row per id in catalogue order (the 68 ids with a
// stored record first, then the ids the system uses without one), the group and order
// lists, the DBMS and user-datatype use tables, and the display texts.
#include "domains/coldom_types.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "domains/coldom_neighbours.h"
#include "foundation/string_lib.h"

namespace {

// One row serves both the stored catalogue and the lookups by id. The name may be null only in
// rows after the first kRecordCount, because the catalogue copies the names of those before
// without a test.
struct TypeRow {
  int32_t id;
  const char* name;  // the stored name; for ids without a record, null
  const char* code;  // null: "CD_???"
  int32_t value_type;
  int control;  // 0: no control
};

constexpr int kRecordCount = 68;

// The position of a row matters. The first 68 rows become the stored records in this order, and a
// search by control takes the first row that matches, so new ids without a record belong at the
// end.
constexpr TypeRow kTypes[] = {
    {3000, "Att Name", "CD_ANM", CDT_STRING, 16653},
    {3001, "Att Def", "CD_ADF", CDT_LONG_TEXT, 16655},
    {3002, "Att Note", "CD_ANT", CDT_LONG_TEXT, 16657},
    {3003, "Logical Only", "CD_LOG", CDT_INTEGER, 16666},
    {3005, "Attribute Icon", "CD_AIC", CDT_HANDLE, 16674},
    {2006, "Generate as user datatype", nullptr, CDT_INTEGER, 0},
    {3, "Domain Server Validation", "CD_VAL", CDT_HANDLE, 16554},
    {20, "Check", nullptr, CDT_STRING, 0},
    {21, "Default", nullptr, CDT_STRING, 0},
    {22, "Format", nullptr, CDT_STRING, 0},
    {4, "Domain Default", "CD_DEF", CDT_HANDLE, 16558},
    {25, "Comment", "CD_CMT", CDT_LONG_TEXT, 16602},
    {26, "ExpColCmnt", "CD_ECM", CDT_STRING, 0},
    {24, "Select", "CD_VCE", CDT_LONG_TEXT, 16604},
    {27, "Physical Only", "CD_PHO", CDT_INTEGER, 16618},
    {30, "Domain Physical Name", "CD_DMN", CDT_STRING, 16530},
    {29, "DomCmnt", "CD_DMC", CDT_LONG_TEXT, 16624},
    {28, "ExpDomCmnt", "CD_EMC", CDT_STRING, 0},
    {31, "Domain Icon", "CD_DIC", CDT_HANDLE, 16676},
    {33, "Domain Logical Name", "CD_DLN", CDT_STRING, 0},
    {36, "Domain Flags", "CD_DFL", CDT_INTEGER, 0},
    {3006, "Percent Null", "CD_PCN", CDT_INTEGER, 16672},
    {3007, "Average Width", "CD_AVW", CDT_INTEGER, 16670},
    {3008, "Data Sources", "CD_DSR", CDT_HANDLE, 16682},
    {3009, "Transform Comment", "CD_DSC", CDT_LONG_TEXT, 16684},
    {23, "Warn", nullptr, CDT_STRING, 0},
    {18, "Domain Identity Seed", nullptr, CDT_STRING, 16598},
    {2000, "Domain Required", "CD_REQ", CDT_INTEGER, 16755},
    {2001, "Domain Empty Is Null", "CD_EIN", CDT_INTEGER, 16756},
    {6, "Domain Allow Zero", "CD_ALZ", CDT_INTEGER, 16563},
    {1002, "Domain Label", "CD_PLB", CDT_STRING, 16591},
    {1004, "Domain Header", "CD_PHD", CDT_STRING, 16593},
    {7, "Domain Server Display Format", "CD_FMT", CDT_HANDLE, 16565},
    {1003, "Domain Label Position", "CD_PLP", CDT_INTEGER, 16712},
    {1005, "Domain Header Position", "CD_PHP", CDT_INTEGER, 16714},
    {1006, "Domain Justification", "CD_PJT", CDT_INTEGER, 16716},
    {1007, "Domain Client Display Format", "CD_PMK", CDT_HANDLE, 16706},
    {9, "Domain Server Case", "CD_CSE", CDT_INTEGER, 16569},
    {1008, "Domain Client Case", "CD_PCS", CDT_INTEGER, 16718},
    {1009, "Domain Height", "CD_PHT", CDT_INTEGER, 16723},
    {1010, "Domain Width", "CD_PWD", CDT_INTEGER, 16725},
    {1011, "Domain Client Validation", "CD_PTR", CDT_HANDLE, 16727},
    {1012, "Domain Bitmap", "CD_PBM", CDT_INTEGER, 16721},
    {1013, "Domain Initial", "CD_PIN", CDT_HANDLE, 16729},
    {1014, "Domain Comment", "CD_PCM", CDT_LONG_TEXT, 16720},
    {1015, "Domain Edit Style", "CD_PED", CDT_HANDLE, 16709},
    {1016, "Domain FK Edit Style", "CD_MED", CDT_HANDLE, 16732},
    {1501, "Domain Background Color", "CD_BKC", CDT_STRING, 16749},
    {1502, "Domain Text Color", "CD_TXC", CDT_STRING, 1139},
    {1503, "Domain Font Name", "CD_FNM", CDT_STRING, 1136},
    {1504, "Domain Font Size", "CD_FSZ", CDT_STRING, 1138},
    {1505, "Domain Font Style", "CD_FEH", CDT_STRING, 1137},
    {1506, "Domain Visibility Flag", "CD_VSB", CDT_INTEGER, 16744},
    {1507, "Domain Prompt", "CD_PMP", CDT_LONG_TEXT, 16579},
    {2002, "Domain Accelerator", "CD_ACC", CDT_STRING, 16751},
    {2003, "Domain Read Only", "CD_RO", CDT_INTEGER, 16754},
    {2004, "Domain Help Id", "CD_HLP", CDT_STRING, 16753},
    {2005, "Domain Tag", "CD_TAG", CDT_LONG_TEXT, 16758},
    {11, "Domain View As", "CD_VEW", CDT_LONG_TEXT, 16581},
    {12, "Domain Input Mask", "CD_MSK", CDT_STRING, 16583},
    {13, "Domain For Column", "CD_4CL", CDT_STRING, 16585},
    {14, "Domain Decimals", "CD_DEC", CDT_INTEGER, 16587},
    {15, "Domain Extent", "CD_EXT", CDT_INTEGER, 16589},
    {16, "Domain Chartype", "CD_CTP", CDT_STRING, 16595},
    {17, "Domain Allocate", nullptr, CDT_INTEGER, 16597},
    {19, "Domain Column In", nullptr, CDT_STRING, 16600},
    {8, "Domain Compress", "CD_CMP", CDT_STRING, 16572},
    {10, "Domain Order Number", "CD_ORD", CDT_INTEGER, 16577},
    // Ids without a catalogue record.
    {1, nullptr, "CD_NAM", CDT_STRING, 16562},
    {2, nullptr, "CD_TYP", CDT_STRING, 16552},
    {5, nullptr, "CD_NUL", CDT_INTEGER, 16611},
    {32, nullptr, nullptr, CDT_HANDLE, 0},
    {34, nullptr, "CD_DDF", CDT_LONG_TEXT, 16606},
    {35, nullptr, "CD_DNT", CDT_LONG_TEXT, 16643},
    {37, nullptr, "CD_DLU", CDT_HANDLE, 0},
    {38, nullptr, "CD_DPU", CDT_HANDLE, 0},
    {39, nullptr, "CD_DAU", CDT_HANDLE, 16679},
    {40, nullptr, "CD_DCU", CDT_HANDLE, 16680},
    {1500, nullptr, nullptr, CDT_STRING, 0},
    {3004, nullptr, nullptr, CDT_INTEGER, 16607},
};
// Ties the split to the table: 68 rows with a record and 12 without make 80. A new row needs one
// of these two numbers changed, depending on which part it joins.
static_assert(std::size(kTypes) == kRecordCount + 12);

// The stored records with their NUL-padded names and the end record.
const std::array<ColDomTypeRecord, kRecordCount + 1> kCatalogue = [] {
  // The zeroed array matters for the names: strncpy copies at most one byte less than the field,
  // so the last byte stays NUL even for a name that fills it.
  std::array<ColDomTypeRecord, kRecordCount + 1> records{};
  for (int i = 0; i < kRecordCount; ++i) {
    records[i].id = kTypes[i].id;
    std::strncpy(records[i].name, kTypes[i].name, sizeof records[i].name - 1);
  }
  // The end record lies past the rows the searches below walk, so they do not return it; it is
  // there for readers of the array that ColDomTypeCatalogue hands out.
  records[kRecordCount].id = -1;
  return records;
}();

// Every property id lies in one of these ranges; a dense slot numbers the ids of all of them
// one after another, so that what the catalogue and the orders say of an id is one array
// read instead of a walk of the table (these are read per column and property).
constexpr int32_t kIdRanges[][2] = {
    {1, 40}, {1002, 1016}, {1500, 1507}, {2000, 2006}, {3000, 3009}};
// The sizes of the ranges added up: 40 + 15 + 8 + 7 + 10.
constexpr int kDenseSlots = 80;

// Adds up the sizes of the ranges before the one that holds the id. For 1004 the first range gives
// a base of 40 and the offset is 2, so the slot is 42; 41 lies in no range and gives -1. The first
// test is a shortcut for ids 1 to 40, whose slot is the id less 1.
constexpr int dense_slot(int32_t id) {
  if (id >= kIdRanges[0][0] && id <= kIdRanges[0][1]) return id - kIdRanges[0][0];
  int base = 0;
  for (const auto& range : kIdRanges) {
    if (id >= range[0] && id <= range[1]) return base + (id - range[0]);
    base += range[1] - range[0] + 1;
  }
  return -1;
}
// The last id must land in the last slot, 79. If a range grows and kDenseSlots does not, this
// stops the build before an array is indexed past its end.
static_assert(dense_slot(3009) == kDenseSlots - 1);

// The first row of a table of N entries naming each id, by dense slot; -1 for none.
template <size_t N, class Names>
constexpr std::array<int8_t, kDenseSlots> first_rows(Names names) {
  // Filled with -1 because 0 is a valid row number. Row numbers are kept in eight signed bits, so
  // a table indexed this way can have at most 128 rows.
  std::array<int8_t, kDenseSlots> rows{};
  for (int8_t& r : rows) r = -1;
  // Walks backwards so that the lowest row is written last and wins: for an id named by rows 2 and
  // 5, row 5 is noted first and then replaced by row 2.
  for (size_t i = N; i-- > 0;)
    names(i, [&](int32_t id) {
      // An id outside the ranges is dropped without notice, so a table that needs all its ids
      // found has to check that separately, as every_type_has_slot does.
      int slot = dense_slot(id);
      if (slot >= 0) rows[static_cast<size_t>(slot)] = static_cast<int8_t>(i);
    });
  return rows;
}

// For example, id 4 has slot 3, which holds row 10, the "Domain Default" row.
constexpr auto kTypeRowOf =
    first_rows<std::size(kTypes)>([](size_t i, auto note) { note(kTypes[i].id); });

// Without this check a type whose id falls outside the ranges would compile, and find_row would
// then treat it as unknown.
constexpr bool every_type_has_slot() {
  for (const TypeRow& row : kTypes)
    if (dense_slot(row.id) < 0) return false;
  return true;
}
static_assert(every_type_has_slot());

// The 80 rows have different ids and fill the 80 slots, so null comes back only for an id outside
// the ranges. Callers have to test for it.
const TypeRow* find_row(int32_t id) {
  int slot = dense_slot(id);
  int row = slot < 0 ? -1 : kTypeRowOf[static_cast<size_t>(slot)];
  return row < 0 ? nullptr : &kTypes[row];
}

// A plain walk, meant for short lists; the length comes from the array type, so a list must be
// passed as an array and not as a pointer.
template <size_t N>
bool in(const int32_t (&list)[N], int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}

// ---- Orders ----

constexpr int32_t kDbOrder[] = {1,  2,    5,    25, 3,  4,    24,   27,   6,    7,   8,
                                9,  1002, 1004, 11, 10, 1507, 12,   13,   14,   15,  16,
                                17, 18,   19,   29, 30, 40,   3006, 3007, 3008, 3009};
// This order and the next two also decide membership in ColDomTypeIsPB, ColDomTypeIsVB and
// ColDomTypeIsSW, so adding an id changes both the walk and the answer of the test.
constexpr int32_t kPbOrder[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                                1010, 1011, 1012, 1013, 1014, 1015, 1016};
constexpr int32_t kVbOrder[] = {1002, 1003, 1004, 1005, 1011, 1012, 1013, 1015, 1016, 1501, 1502,
                                1503, 1504, 1505, 1506, 1507, 2000, 2001, 2002, 2003, 2004, 2005};
constexpr int32_t kSwOrder[] = {1002, 1003, 1006, 1009, 1010, 1011, 1013, 1014, 1015,
                                1016, 1501, 1502, 1503, 1504, 1505, 1506, 1507};
const int32_t kDatatypeOrder[] = {6, 9, 14, 16, 17, 18, 19, 3007};
const int32_t kLogicalResetOrder[] = {3000, 3003, 3001, 3002, 3004, 3005, 39};

const int32_t kPage0[] = {2, 3, 4, 5, 6, 9, 14, 16, 17, 19};
const int32_t kPage1[] = {7, 8, 9, 1002, 1004, 11, 10, 1507, 12, 13, 15};
const int32_t kPage2Pb[] = {1006, 1007, 1008, 1009, 1010, 1011, 1013, 1015, 1016};
const int32_t kPage2Vb[] = {1011, 1013, 1015, 1016, 2004, 2005, 1507, 2000, 2001, 2003, 1506, 1012};
const int32_t kPage3Pb[] = {1002, 1003, 1004, 1005, 1012, 1014};
const int32_t kPage3Vb[] = {1002, 1003, 1004, 1005, 1501, 1502, 1503, 1504, 1505, 2002};
const int32_t kPage4[] = {24};
const int32_t kPage5[] = {25};
const int32_t kPage6[] = {34, 3001};
const int32_t kPage9[] = {29, 25};
const int32_t kPage11[] = {35, 3002};
const int32_t kPage12[] = {3000, 3003, 3004, 3005};
const int32_t kPage13[] = {3001};
const int32_t kPage14[] = {3002};
const int32_t kPage18[] = {3008, 3009};

// The ids point at one of the static lists above, and the count has to travel with them because
// the lists have no end mark.
struct PageOrder {
  int page;
  int32_t client;  // 0: every client tool
  const int32_t* ids;
  size_t count;
};
// Searched from the top, and the first match wins. Pages 2 and 3 have rows for clients 1 and 3
// alone, so another client finds no order there, while the other pages listed serve any client.
const PageOrder kPages[] = {
    {0, 0, kPage0, std::size(kPage0)},     {1, 0, kPage1, std::size(kPage1)},
    {2, 1, kPage2Pb, std::size(kPage2Pb)}, {2, 3, kPage2Vb, std::size(kPage2Vb)},
    {3, 1, kPage3Pb, std::size(kPage3Pb)}, {3, 3, kPage3Vb, std::size(kPage3Vb)},
    {4, 0, kPage4, std::size(kPage4)},     {5, 0, kPage5, std::size(kPage5)},
    {6, 0, kPage6, std::size(kPage6)},     {9, 0, kPage9, std::size(kPage9)},
    {11, 0, kPage11, std::size(kPage11)},  {12, 0, kPage12, std::size(kPage12)},
    {13, 0, kPage13, std::size(kPage13)},  {14, 0, kPage14, std::size(kPage14)},
    {18, 0, kPage18, std::size(kPage18)},
};

// The id after each id of an order by dense slot (0 after the last); kNotInOrder for an id
// the order does not visit, which the iterators hand back unchanged.
constexpr int32_t kNotInOrder = -1;

template <size_t N>
constexpr std::array<int32_t, kDenseSlots> successors(const int32_t (&order)[N]) {
  // Turns the order into one array read per step. The filler has to differ from 0, since 0 already
  // means that the order ends.
  std::array<int32_t, kDenseSlots> next{};
  for (int32_t& n : next) n = kNotInOrder;
  // Ids within an order must be different. With A, B, A, C the earlier A would win, giving A to B
  // and B back to A, and a walk would never reach C or the end.
  for (size_t i = N; i-- > 0;) {
    int slot = dense_slot(order[i]);
    if (slot >= 0) next[static_cast<size_t>(slot)] = i + 1 < N ? order[i + 1] : 0;
  }
  return next;
}

template <size_t N>
constexpr bool every_id_has_slot(const int32_t (&order)[N]) {
  for (int32_t id : order)
    if (dense_slot(id) < 0) return false;
  return true;
}
// An id without a slot would get no successor, and next_in would hand it back unchanged, so a walk
// that reached it would stand still.
static_assert(every_id_has_slot(kDbOrder) && every_id_has_slot(kPbOrder) &&
              every_id_has_slot(kVbOrder) && every_id_has_slot(kSwOrder));

constexpr auto kDbNext = successors(kDbOrder);
constexpr auto kPbNext = successors(kPbOrder);
constexpr auto kVbNext = successors(kVbOrder);
constexpr auto kSwNext = successors(kSwOrder);

// Starts at 0 and comes back to 0: in kPbOrder, 0 gives 1002, 1002 gives 1003 and 1016 gives 0. An
// id the order lacks, such as 5, gives 5 again, so a loop that runs until 0 must begin with 0 or
// with an id of the order.
template <size_t N>
int32_t next_in(const int32_t (&order)[N], const std::array<int32_t, kDenseSlots>& next,
                int32_t id) {
  if (id == 0) return order[0];
  int slot = dense_slot(id);
  int32_t after = slot < 0 ? kNotInOrder : next[static_cast<size_t>(slot)];
  return after == kNotInOrder ? id : after;
}

// ---- Which DBMS uses which property ----

constexpr int32_t kAnyVersion = INT32_MIN;

// The limit itself is excluded: {DBMS_FOXPRO, 2} starts to apply at version 3.
struct DbmsUse {
  DbmsId dbms;
  int32_t above;  // the DBMS uses the ids when the current version is above this
};

// Unused places in ids and users are zero and are skipped, so 0 can be neither an id nor a DBMS
// here. The longest list so far, for ids 4 and 21, takes 18 of the 20 places.
struct UseRow {
  int32_t ids[3];  // 0 ends
  DbmsUse users[20];
  bool all_except;  // every DBMS except the users listed
};

// An id that no row names counts as used by every DBMS, so a row here restricts an id. If two rows
// name the same id, only the first is consulted.
constexpr UseRow kDbmsUse[] = {
    {{3, 20},
     {{DBMS_DB2, kAnyVersion},
      {DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_ORACLE, kAnyVersion},
      {DBMS_INGRES, kAnyVersion},
      {DBMS_INFORMIX, kAnyVersion},
      {DBMS_FOXPRO, 2},
      {DBMS_RDB, kAnyVersion},
      {DBMS_WATCOM, kAnyVersion},
      {DBMS_ACCESS, kAnyVersion},
      {DBMS_PARADOX, kAnyVersion},
      {DBMS_PROGRESS, kAnyVersion},
      {DBMS_TERADATA, kAnyVersion},
      {DBMS_DB2CS, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion}},
     false},
    {{4, 21},
     {{DBMS_DB2, kAnyVersion},
      {DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_ORACLE, kAnyVersion},
      {DBMS_INGRES, kAnyVersion},
      {DBMS_SQLBASE, kAnyVersion},
      {DBMS_INFORMIX, kAnyVersion},
      {DBMS_FOXPRO, 2},
      {DBMS_RDB, kAnyVersion},
      {DBMS_WATCOM, kAnyVersion},
      {DBMS_ACCESS, kAnyVersion},
      {DBMS_PARADOX, kAnyVersion},
      {DBMS_PROGRESS, kAnyVersion},
      {DBMS_AS400, kAnyVersion},
      {DBMS_TERADATA, kAnyVersion},
      {DBMS_REDBRICK, kAnyVersion},
      {DBMS_DB2CS, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion}},
     false},
    {{6}, {{DBMS_ACCESS, 1}}, false},
    {{7, 22},
     {{DBMS_ACCESS, kAnyVersion}, {DBMS_PROGRESS, kAnyVersion}, {DBMS_TERADATA, kAnyVersion}},
     false},
    {{8}, {{DBMS_TERADATA, kAnyVersion}}, false},
    {{9}, {{DBMS_PROGRESS, kAnyVersion}, {DBMS_TERADATA, kAnyVersion}}, false},
    {{10, 11, 14}, {{DBMS_PROGRESS, kAnyVersion}}, false},
    {{15, 1507}, {{DBMS_PROGRESS, kAnyVersion}}, false},
    {{12}, {{DBMS_ACCESS, kAnyVersion}}, false},
    {{13}, {{DBMS_AS400, 2}}, false},
    {{16}, {{DBMS_DB2, kAnyVersion}, {DBMS_AS400, kAnyVersion}, {DBMS_DB2CS, kAnyVersion}}, false},
    {{17}, {{DBMS_AS400, kAnyVersion}}, false},
    {{18}, {{DBMS_SQLSERVER, 4}}, false},
    {{19}, {{DBMS_INFORMIX, kAnyVersion}}, false},
    {{25, 26},
     {{DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_INFORMIX, kAnyVersion},
      {DBMS_ACCESS, kAnyVersion},
      {DBMS_PARADOX, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion}},
     true},
    {{28, 29}, {{DBMS_RDB, kAnyVersion}, {DBMS_DB2CS, kAnyVersion}}, false},
    {{30},
     {{DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_RDB, kAnyVersion},
      {DBMS_WATCOM, 4},
      {DBMS_DB2CS, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion}},
     false},
    {{1002}, {{DBMS_ACCESS, kAnyVersion}, {DBMS_PROGRESS, kAnyVersion}, {DBMS_AS400, 2}}, false},
    {{1004}, {{DBMS_PROGRESS, kAnyVersion}, {DBMS_TERADATA, kAnyVersion}, {DBMS_AS400, 2}}, false},
};

// The default is the opposite of the table above: an id without a row is not used for user
// datatypes. Ids must also lie between 2 and 30, because ColDomTypeIsUsedByUdds refuses the others
// before it looks here.
constexpr UseRow kUddUse[] = {
    {{2, 30},
     {{DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_RDB, kAnyVersion},
      {DBMS_WATCOM, 4},
      {DBMS_INTERBASE, kAnyVersion},
      {DBMS_DB2CS, kAnyVersion}},
     false},
    {{3},
     {{DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion},
      {DBMS_WATCOM, 4},
      {DBMS_RDB, 5}},
     false},
    {{4},
     {{DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_RDB, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion},
      {DBMS_WATCOM, 4}},
     false},
    {{5},
     {{DBMS_SQLSERVER, kAnyVersion},
      {DBMS_SYBASE, kAnyVersion},
      {DBMS_INTERBASE, kAnyVersion},
      {DBMS_WATCOM, 4}},
     false},
    {{16}, {{DBMS_DB2CS, kAnyVersion}}, false},
    {{20}, {{DBMS_INTERBASE, kAnyVersion}, {DBMS_WATCOM, 4}, {DBMS_RDB, 5}}, false},
    {{21}, {{DBMS_INTERBASE, kAnyVersion}, {DBMS_RDB, kAnyVersion}, {DBMS_WATCOM, 4}}, false},
    {{28, 29}, {{DBMS_RDB, kAnyVersion}, {DBMS_DB2CS, kAnyVersion}}, false},
};

// A use table with the first row naming each id by dense slot, and per row the DBMSs of
// ids 170 to 201 that it lists, as bits from DBMS_DB2, so that a DBMS a row does not list
// is answered without walking its entries.
template <size_t N>
struct UseIndex {
  // The row number by dense slot, -1 where no row names the id.
  std::array<int8_t, kDenseSlots> row_of;
  // Bit n stands for the DBMS numbered kFirstMaskedDbms + n. It says only that the row lists the
  // DBMS; version limits still have to be read from the row.
  std::array<uint32_t, N> listed;
};

constexpr int32_t kFirstMaskedDbms = DBMS_DB2;

template <size_t N>
constexpr UseIndex<N> use_index(const UseRow (&rows)[N]) {
  // Zeroed at the start because the masks are built up by or-ing bits into them.
  UseIndex<N> index{};
  index.row_of = first_rows<N>([&](size_t i, auto note) {
    for (int32_t id : rows[i].ids)
      if (id != 0) note(id);
  });
  // The lower bound also keeps out the zero entries that pad a shorter list of users.
  for (size_t i = 0; i < N; ++i)
    for (const DbmsUse& use : rows[i].users)
      if (use.dbms >= kFirstMaskedDbms && use.dbms < kFirstMaskedDbms + 32)
        index.listed[i] |= 1u << (use.dbms - kFirstMaskedDbms);
  return index;
}

// Every DBMS the tables list has its bit, so that one without a bit is listed nowhere.
template <size_t N>
constexpr bool every_user_masked(const UseRow (&rows)[N]) {
  // Zero entries are padding and pass; any other number has to fit the 32 bits of the mask.
  for (const UseRow& row : rows)
    for (const DbmsUse& use : row.users)
      if (use.dbms != 0 && (use.dbms < kFirstMaskedDbms || use.dbms >= kFirstMaskedDbms + 32))
        return false;
  return true;
}
// Needed because row_admits takes a missing bit as proof that the DBMS is not listed. An entry
// outside the mask would otherwise be ignored at run time without a sign.
static_assert(every_user_masked(kDbmsUse) && every_user_masked(kUddUse));

constexpr auto kDbmsUseIndex = use_index(kDbmsUse);
constexpr auto kUddUseIndex = use_index(kUddUse);

// Answers from the mask first and reads the row's entries only for a DBMS it lists. For id 3 and
// DBMS_FOXPRO, version 2 gives no and version 3 gives yes. The version compared is the current
// one, whichever DBMS is asked about.
bool row_admits(const UseRow& row, uint32_t listed_mask, DbmsId dbms) {
  bool listed = false;
  // Unsigned on purpose: a DBMS number below the first wraps to a huge value, so one comparison
  // catches both ends and the shift below stays under 32.
  auto bit = static_cast<uint32_t>(dbms - kFirstMaskedDbms);
  // A DBMS the row does not list is admitted exactly when the row is of the "all except" kind.
  if (bit >= 32 || !((listed_mask >> bit) & 1)) return row.all_except;
  for (const DbmsUse& use : row.users) {
    if (use.dbms == 0 || use.dbms != dbms) continue;
    // kAnyVersion is tested by itself, so the current version is not asked for when there is no
    // limit.
    listed = use.above == kAnyVersion || dbms_current_version() > use.above;
    break;
  }
  // In an "all except" row a version limit works the other way round: a listed DBMS is left out
  // only while its version is above the limit.
  return row.all_except ? !listed : listed;
}

bool starts_nocase(const char* text, const char* prefix) {
  return kvostr_nicmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// ---- Records, codes and value types ----

const ColDomTypeRecord* ColDomTypeCatalogue(void) { return kCatalogue.data(); }

// Knows only the 68 stored records. Ids such as 1, 2 and 5 give null here although find_row has a
// row for them.
const ColDomTypeRecord* ColDomTypeFindEntry(int32_t id) {
  for (int i = 0; i < kRecordCount; ++i)
    if (kCatalogue[i].id == id) return &kCatalogue[i];
  return nullptr;
}

// The match is exact and respects case, and it takes the stored name, not the shortened one shown
// to users: "Domain Label" gives 1002, while "Label" gives -1.
int32_t ColDomTypeIdFromName(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kRecordCount; ++i)
    if (std::strcmp(kCatalogue[i].name, name) == 0) return kCatalogue[i].id;
  return -1;
}

// The same placeholder answers for an unknown id and for a known one without a code, such as 20,
// so it cannot be used to tell whether an id exists.
const char* ColDomTypeGetCode(int32_t id) {
  const TypeRow* row = find_row(id);
  return row && row->code ? row->code : "CD_???";
}

int32_t ColDomTypeUdsType(int32_t id) {
  const TypeRow* row = find_row(id);
  return row ? row->value_type : -1;
}

int32_t kvoColDomTypeUdsType(int32_t id) { return ColDomTypeUdsType(id); }

// ---- Groups ----

int ColDomTypeIsInheritable(int32_t id) { return coldom_type_inheritable(id) ? 1 : 0; }

// The compare-only ids 26 and 28 count as server types, but 25 and 29, the comments next to them
// in the table, do not. An id of -1 is refused, which kvoUsePropInCompareDlg relies on.
int ColDomTypeIsServerType(int32_t id) {
  return (id >= 1 && id <= 22) || id == 26 || id == 28 || id == 1002 || id == 1004 || id == 1507;
}

int ColDomTypeIsForCompareOnly(int32_t id) {
  static const int32_t ids[] = {20, 21, 22, 23, 26, 28};
  return in(ids, id);
}

int ColDomTypeIsForViewsOnly(int32_t id) { return id == 24; }

int ColDomTypeIsForViewColumns(int32_t id) {
  static const int32_t ids[] = {1, 24, 25, 26};
  return in(ids, id);
}

// The ids from 29 to 38 except 32, so this cannot be turned into a range test.
int ColDomTypeIsForDomainsOnly(int32_t id) {
  static const int32_t ids[] = {29, 30, 31, 33, 34, 35, 36, 37, 38};
  return in(ids, id);
}

int ColDomTypeIsUsedByAllDBMSs(int32_t id, DbmsId) { return id == 3 || id == 4; }

// Close to kDatatypeOrder but not the same list: 12 stands only here and 16 only there. A change
// to one does not carry over to the other.
int ColDomTypeDependsOnDatatype(int32_t id) {
  static const int32_t ids[] = {6, 9, 12, 14, 17, 18, 19, 3007};
  return in(ids, id);
}

int ColDomTypeIsOwnedList(int32_t id) { return (id >= 37 && id <= 40) || id == CDT_DATA_SOURCES; }

int ColDomTypeIsPB(int32_t id) { return in(kPbOrder, id); }
int ColDomTypeIsVB(int32_t id) { return in(kVbOrder, id); }
int ColDomTypeIsSW(int32_t id) { return in(kSwOrder, id); }

// ---- DBMS and user-datatype use ----

// Whether the use table's row of the id admits the DBMS; no row gives unlisted.
template <size_t N>
int use_of(const UseRow (&rows)[N], const UseIndex<N>& index, int32_t id, DbmsId dbms,
           int unlisted) {
  // An id outside the ranges and an id without a row are treated alike: both give the caller's
  // default.
  int slot = dense_slot(id);
  int row = slot < 0 ? -1 : index.row_of[static_cast<size_t>(slot)];
  if (row < 0 || static_cast<size_t>(row) >= N) return unlisted;
  return row_admits(rows[row], index.listed[static_cast<size_t>(row)], dbms) ? 1 : 0;
}

// The default is 1, so 3000, which has no row, is used by every DBMS. Id 6 has a row, so it is
// used by DBMS_ACCESS alone and only above version 1.
int ColDomTypeIsUsedByDBMS(int32_t id, DbmsId dbms) {
  return use_of(kDbmsUse, kDbmsUseIndex, id, dbms, 1);
}

int ColDomTypeIsUsedByUdds(int32_t id, DbmsId dbms) {
  if (id < 2 || id > 30) return 0;
  return use_of(kUddUse, kUddUseIndex, id, dbms, 0);
}

// For the server case the DBMS decides: Teradata has it at variant 1 only, Progress at variant 0
// only, and another DBMS at either. The input mask belongs to variant 1 whatever the DBMS, and the
// remaining ids are on the page in both.
int ColDomTypeIsOnPage(int32_t id, int variant, DbmsId dbms) {
  if (id == CDT_SERVER_CASE && dbms == DBMS_TERADATA) return variant == 1;
  if (id == CDT_SERVER_CASE && dbms == DBMS_PROGRESS) return variant == 0;
  if (id == CDT_INPUT_MASK) return variant == 1;
  return 1;
}

int kvoUsePropInCompareDlg(const char* name, int32_t* id) {
  int32_t found = ColDomTypeIdFromName(name);
  // Written before any test, so the caller gets the id even when the answer is 0, and -1 for a
  // name that is not in the catalogue.
  if (id) *id = found;
  // The server type test has to come before the DBMS test, which answers 1 for ids without a row
  // and would therefore accept the -1 of an unknown name.
  if (found == CDT_FIELD_NAME || found == CDT_DATATYPE || !ColDomTypeIsServerType(found)) return 0;
  return ColDomTypeIsUsedByDBMS(found, KelvoGetDBMS(dbms_current_window())) ? 1 : 0;
}

// ---- Display names ----

const char* ColDomTypeGetName(int32_t id) {
  if (id == CDT_FIELD_NAME) return "Name";
  if (id == CDT_DATATYPE) return "Datatype";
  if (id == CDT_NULL_OPTION) return "Null Option";
  const ColDomTypeRecord* record = ColDomTypeFindEntry(id);
  if (!record) return "<unknown>";
  const char* name = record->name;
  // The two prefixes go one after the other, so "Domain Server Validation" becomes "Validation"
  // and "Domain Label" becomes "Label". The result points into the catalogue record and must not
  // be freed.
  if (starts_nocase(name, "Domain ")) name += 7;
  if (starts_nocase(name, "Server ")) name += 7;
  return name;
}

// With dbms 0 the full stored name comes back. Otherwise the DBMS's own word is tried first, and a
// case that breaks falls back to the shortened stored name: 1002 is "Caption" for DBMS_ACCESS,
// "Label" for DBMS_PROGRESS, and also "Label" for DBMS_ORACLE, cut from "Domain Label".
const char* kvoGetPropNameFromId(int32_t id, DbmsId dbms) {
  if (dbms != 0) {
    switch (id) {
      case 3:
        return "Validation";
      case 4:
        return "Default";
      case 7:
        return "Display Format";
      case 16:
        if (dbms == DBMS_DB2CS) return "Subtype";
        break;
      case 1002:
        if (dbms == DBMS_ACCESS) return "Caption";
        if (dbms == DBMS_PROGRESS || dbms == DBMS_AS400) return "Label";
        break;
      case 1004:
        if (dbms == DBMS_PROGRESS) return "Column Label";
        if (dbms == DBMS_AS400) return "Heading";
        if (dbms == DBMS_TERADATA) return "Title";
        break;
      case 1507:
        if (dbms == DBMS_PROGRESS) return "Help Text";
        break;
    }
  }
  const ColDomTypeRecord* record = ColDomTypeFindEntry(id);
  // An unknown id gives an empty text here, where ColDomTypeGetName gives "<unknown>".
  if (!record) return "";
  const char* name = record->name;
  if (dbms == 0) return name;
  // The longer prefix has to be tried first; after the shorter one, "Domain Server Case" would
  // come out as "Server Case".
  if (starts_nocase(name, "domain server ")) return name + 14;
  if (starts_nocase(name, "server ") || starts_nocase(name, "domain ")) return name + 7;
  return name;
}

// ---- Iterators and orders ----

namespace {
// The ranges of ids the type iterator visits, in its order.
constexpr int32_t kGroups[][2] = {{1, 40}, {1002, 1016}, {1500, 1507}, {2000, 2006}, {3000, 3009}};
}  // namespace

// The groups cover the same ids as kIdRanges, so the ids visited are those that have a dense slot.
// A new range has to be added to both tables.
bool coldom_type_visited(int32_t id) {
  for (const auto& group : kGroups)
    if (id >= group[0] && id <= group[1]) return true;
  return false;
}

// Jumps only at the last id of a group: 40 gives 1002, 1016 gives 1500, 1507 gives 2000, 2006
// gives 3000, and 3009 gives 0, the end. Any other id is just increased by one, so a walk must
// begin with 0 or with an id that coldom_type_visited accepts.
int32_t coldom_type_iterator(int32_t id) {
  if (id == 0) return kGroups[0][0];
  for (size_t g = 0; g < std::size(kGroups); ++g)
    if (id == kGroups[g][1]) return g + 1 < std::size(kGroups) ? kGroups[g + 1][0] : 0;
  return id + 1;
}

int32_t db_coldom_type_iterator(int32_t id) { return next_in(kDbOrder, kDbNext, id); }
int32_t pb_coldom_type_iterator(int32_t id) { return next_in(kPbOrder, kPbNext, id); }
int32_t vb_coldom_type_iterator(int32_t id) { return next_in(kVbOrder, kVbNext, id); }
int32_t sw_coldom_type_iterator(int32_t id) { return next_in(kSwOrder, kSwNext, id); }

// Hands out the static list itself, which the caller must not free. The list has no end mark, so a
// caller that passes null for the count has no other way here to learn its length.
const int32_t* ColDomTypeDatatypeOrder(size_t* count) {
  if (count) *count = std::size(kDatatypeOrder);
  return kDatatypeOrder;
}

const int32_t* ColDomTypeLogicalResetOrder(size_t* count) {
  if (count) *count = std::size(kLogicalResetOrder);
  return kLogicalResetOrder;
}

const int32_t* ColDomTypePageOrder(int page, int32_t client, size_t* count) {
  for (const PageOrder& order : kPages) {
    // A row for client 0 matches any client. Page 2 with client 3, for example, passes over the
    // client 1 row and gives the 12 ids of kPage2Vb.
    if (order.page != page || (order.client != 0 && order.client != client)) continue;
    if (count) *count = order.count;
    return order.ids;
  }
  // The count is set here too, so a loop over the result does nothing when there is no order.
  if (count) *count = 0;
  return nullptr;
}

// ---- Controls ----

// The box with room for the IDENTITY button at SQL Server and SYBASE versions other than 4.
int NullOptionGroupCtrl(DbmsId dbms) {
  // The version belongs to the current window and not to the dbms argument; it is read only when
  // that argument is one of these two.
  bool identity = (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) &&
                  KelvoGetDBMSVersion(dbms_current_window()) != 4;
  return identity ? 16614 : 16611;
}

int ColDomTypeWindowID(int32_t id) {
  const TypeRow* row = find_row(id);
  // 0 means both that the id is unknown and that its row has no control.
  return row ? row->control : 0;
}

// Derives the override control from the table's control by fixed distances in the numbering. Id 3
// has control 16554 and gives 16553, so renumbering a control in kTypes moves its override too.
int ColDomTypeOverrideID(int32_t id) {
  static const int32_t kCheckBoxes[] = {6, 8, 9, 27, 1012, 1506, 2000, 2001, 2003, 3003, 3004};
  // Comes before the table is asked, because this box depends on the DBMS of the current window
  // and a fixed row cannot tell the two apart.
  if (id == CDT_NULL_OPTION) return NullOptionGroupCtrl(KelvoGetDBMS(dbms_current_window()));
  if (id == CDT_IDENTITY_SEED) return 0;
  int control = ColDomTypeWindowID(id);
  // Without this return a type that has no control would be given -1 or another number derived
  // from 0.
  if (control == 0) return 0;
  // For these ids the property's control and its override control are one and the same.
  if (in(kCheckBoxes, id)) return control;
  // These four have controls 1136 to 1139 and follow another distance: 1502 has 1139 and gives
  // 1091.
  if (id >= 1502 && id <= 1505) return control - 48;
  return control - 1;
}

int32_t ColDomWindowIdToType(int control) {
  // Many rows carry 0 for "no control", so a search for 0 would stop at the first of them, 2006.
  // Control 16607 does stand in the table, in the row of 3004, but is reported as no type.
  if (control == 0 || control == 16607) return 0;
  for (const TypeRow& row : kTypes)
    if (row.control == control) return row.id;
  return 0;
}

// ---- Texts of numeric values ----

char* ColDomTranslateNumToString(int32_t id, DbmsId dbms, int32_t value, char* buffer,
                                 size_t size) {
  // Nothing can be written without room for at least the NUL. Otherwise the buffer always ends up
  // with a terminated text, which is empty for an id that belongs to none of the groups below.
  if (!buffer || size == 0) return nullptr;
  buffer[0] = '\0';
  static const int32_t kYesNo[] = {6, 27, 1012, 1506, 2000, 2001, 2003, 2006, 3003};
  static const int32_t kNumbers[] = {10, 14, 15, 17, 1009, 1010, 3006, 3007};
  const char* text = "";
  // Declared outside the branches because text may point at it until the final copy. The longest
  // value, -2147483648, takes 12 bytes with its NUL.
  char number[16];
  if (id == CDT_NULL_OPTION) {
    text = coldom_null_option_text(static_cast<int>(value), dbms);
    if (!text || !*text) text = "NULL";
  } else if (in(kYesNo, id)) {
    // Only the low byte counts, and it holds a letter: 89, which is 'Y', gives "Yes", while 1
    // gives "No".
    text = (value & 0xFF) == 'Y' || (value & 0xFF) == 'y' ? "Yes" : "No";
  } else if (id == CDT_SERVER_CASE) {
    text = value == 1 ? "CASESPECIFIC" : value == 2 ? "UPPERCASE" : "NONE";
  } else if (in(kNumbers, id)) {
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    text = number;
  } else if (id == CDT_LABEL_POSITION || id == CDT_HEADER_POSITION || id == CDT_JUSTIFICATION) {
    text = coldom_client_position_text(value);
  } else if (id == CDT_CLIENT_CASE) {
    text = coldom_client_case_text(value);
  }
  // Cuts a text that is too long to size - 1 characters. Going through "%s" keeps a percent sign
  // in the text from being read as a format, and a null from the helpers becomes an empty text.
  std::snprintf(buffer, size, "%s", text ? text : "");
  return buffer;
}
