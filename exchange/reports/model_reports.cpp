// The model report builders. Each report column is one column option of the report; the
// option's group says which object fills it: 1 table, 2 column, 3 relationship, 4 foreign-
// key column pair, 5 index, 6 index member, 7 domain, 8 key group of a column. An owner
// (a table, a column, a relationship, an index, a domain) fills its row; its detail list
// (the relationship's column pairs, the index's members, the column's key groups) adds rows
// as the row mode says. Values go into the cells as the model holds them: the delimited
// writer quotes what needs it.
#include "exchange/reports/model_reports.h"

#include <cstring>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/lookups.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "schemagen/column_access.h"
#include "schemagen/key_ddl.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// These numbers are compared directly with the group stored in each report option, so a value here
// can't change unless the options change with it.
enum : uint32_t {
  G_TABLE = 1,
  G_COLUMN = 2,
  G_REL = 3,
  G_PAIR = 4,
  G_INDEX = 5,
  G_MEMBER = 6,
  G_DOMAIN = 7,
  G_KEY_GROUP = 8,
};

// Heading of a report column: the option id picks the entry, and the level of the report picks
// between the logical and the physical wording.
struct Caption {
  uint32_t id;
  const char* logical;
  const char* physical;
};
// The ids are the same ones the builders switch on when they fill cells. An id listed here but
// handled by no builder gets a heading over empty cells; one handled there but not listed here
// gets the fallback heading of set_up.
const Caption kCaptions[] = {
    {16801, "Entity", "Table"},
    {16802, "Definition", "Definition"},
    {16803, "Attributes", "Columns"},
    {16804, "Primary Key", "Primary Key"},
    {16811, "Attribute", "Column"},
    {16812, "Datatype", "Datatype"},
    {16813, "Null", "Null"},
    {16814, "Definition", "Definition"},
    {16815, "Key", "Key"},
    {16816, "Key Group", "Key Group"},
    {16821, "Parent", "Parent"},
    {16822, "Child", "Child"},
    {16823, "Verb Phrase", "Constraint"},
    {16824, "Type", "Type"},
    {16826, "Parent Key", "Parent Column"},
    {16827, "Foreign Key", "Child Column"},
    {16831, "Index", "Index"},
    {16832, "Unique", "Unique"},
    {16833, "Member", "Member"},
    {16841, "Domain", "Domain"},
    {16842, "Parent Domain", "Parent Domain"},
    {16843, "Datatype", "Datatype"},
    {16844, "Definition", "Definition"},
};

// Indexed by ModelReportKind, from MODEL_REPORT_TABLES (0) to MODEL_REPORT_DOMAINS (4), so the
// order has to follow that enum; kind 3, indexes, takes 16740.
const int kTemplates[] = {16680, 16720, 16730, 16740, 16750};

hstring dup(const char* text) { return text ? kvostr_dup(text) : nullptr; }

// What one report table is being filled with.
struct Fill {
  // The table and the report belong to the caller, and nothing that works through a Fill deletes
  // them.
  UdsTable* table;
  ReportRecord* report;
  // Entry c of both vectors describes cell c of every row. put and copy_owner rely on this to go
  // from an option to its cell.
  std::vector<uint32_t> ids, groups;  // per table column
  bool logical;
  DbmsId dbms;
  // True when detail rows are to be taken from the row cursor again after a rewind, rather than
  // always added as new rows.
  bool share() const { return report->row_mode == 2 && report->share_rows; }
};

// Adds one text column for each option that is a column and records its id and group. On false the
// table is left with the columns added so far, and the caller has to delete it.
bool set_up(Fill* f) {
  // The smaller of the two counts bounds the loop, so a report that counts 12 options but holds 10
  // is read only up to index 9.
  int32_t n = f->report->option_count < f->report->options_held ? f->report->option_count
                                                                : f->report->options_held;
  for (int32_t i = 0; i < n; ++i) {
    const ReportOption& o = f->report->options[i];
    if (!ReportOptionIsColumn(o)) continue;
    const char* name = nullptr;
    for (const Caption& c : kCaptions)
      if (c.id == o.id) name = f->logical ? c.logical : c.physical;
    // An id without a caption still gets a column: 16851 becomes "Option 16851".
    std::string label = name ? name : "Option " + std::to_string(o.id);
    if (!uds_add_col(f->table, UDS_STRING, kvostr_dup(label.c_str()), 20, nullptr, ' '))
      return false;
    // Recorded only once the column exists. Options skipped above leave no gap, so the vector
    // index stays equal to the column index.
    f->ids.push_back(uint32_t{o.id});
    f->groups.push_back(uint32_t{o.group});
  }
  return true;
}

// Sets the cells of group in row from value(id), which returns a new heap string.
template <class Value>
void put(Fill* f, UdsRow row, uint32_t group, Value value) {
  // A null row is accepted here, so callers may pass on the result of a row request without
  // testing it. Cells of other groups are left alone, which lets one row be filled by several
  // calls.
  if (!row) return;
  for (size_t c = 0; c < f->ids.size(); ++c) {
    if (f->groups[c] != group) continue;
    // The cell takes ownership of the returned string, so value must hand over a fresh heap string
    // or null, never a pointer into the model. A null result empties the cell.
    hstring text = value(f->ids[c]);
    hstring old = reinterpret_cast<hstring>(row[c]);
    row[c] = reinterpret_cast<UdsValue>(text);
    mem_free(old);
  }
}

// Copies the cells of the owner's groups from one row into another.
void copy_owner(Fill* f, UdsRow from, UdsRow to, uint32_t detail_group) {
  // The row must not be copied onto itself: each target cell is freed before the new text goes in,
  // and the copy would end up pointing at freed text.
  if (!from || !to || from == to) return;
  for (size_t c = 0; c < f->ids.size(); ++c) {
    // Every group but the detail's is copied, so in the index report both the table name and the
    // index cells are repeated. Each row gets its own copies, because each cell is freed
    // separately.
    if (f->groups[c] == detail_group) continue;
    const char* text = reinterpret_cast<const char*>(from[c]);
    mem_free(reinterpret_cast<hstring>(to[c]));
    to[c] = reinterpret_cast<UdsValue>(dup(text));
  }
}

bool has_group(const Fill* f, uint32_t group) {
  for (uint32_t g : f->groups)
    if (g == group) return true;
  return false;
}

// An owner row and its detail list, laid out by the row mode.
template <class OwnerCells, class Detail>
void owner_with_details(Fill* f, OwnerCells owner_cells, uint32_t detail_group, size_t count,
                        Detail detail_cells) {
  // With three details, row mode 1 gives three rows: the first detail goes into the owner's row
  // and the other two rows repeat the owner's cells. In other modes without sharing there are four
  // rows, the owner's and then three holding details only.
  ReportTableNewRecord();
  UdsRow owner = static_cast<UdsRow>(ReportTableNextRow(f->table, f->report));
  owner_cells(owner);
  // An owner without details, or a report without a column for them, still keeps its single row.
  // Without this test a report lacking the detail column would repeat the owner once per detail.
  if (!has_group(f, detail_group) || !count) return;
  // The rewind comes after the owner's cells are filled and before the first detail asks the
  // cursor for a row.
  if (f->share()) ReportTableRewind();
  for (size_t i = 0; i < count; ++i) {
    UdsRow row;
    if (f->share()) {
      row = static_cast<UdsRow>(ReportTableNextRow(f->table, f->report));
    } else if (f->report->row_mode == 1 && i == 0) {
      row = owner;
    } else {
      row = uds_add_new_row(f->table);
      if (f->report->row_mode == 1) copy_owner(f, owner, row, detail_group);
    }
    detail_cells(row, i);
  }
}

// Both branches give the caller a string to free: the logical name is only a reference and is
// copied, while the physical name is passed on as received.
hstring table_name(Fill* f, EntityRecord* e) {
  return f->logical ? dup(EntGetName(e)) : TableGetName(e);
}

// The physical name depends on the DBMS as well as on the entity, so both go into the call. The
// result is the caller's to free, as build_tables does after appending it.
hstring column_name(Fill* f, AttributeRecord* a, EntityRecord* e) {
  return f->logical ? dup(AttNameRef(a)) : kvoAttGetFieldName(a, f->dbms, e);
}

bool of_level(Fill* f, EntityRecord* e) {
  return EntIsRealEntity(e) && (f->logical ? EntityIsLogical(e) : TableIsPhysical(e));
}

// AttGetDef reports through must_free whether its text was allocated. A borrowed text is copied,
// so the result can be put into a cell and freed there in either case.
hstring definition_of(AttributeRecord* a) {
  int must_free = 0;
  hstring text = AttGetDef(a, &must_free);
  return must_free ? text : dup(text);
}

// The null option as the column's definition gives it: codes 1 and 2 do not allow nulls.
const char* null_text(const AttributeRecord* a, DbmsId dbms) {
  // Only the low 16 bits of the null option go into the mask function, and its result is read as a
  // signed 16-bit code. An option of 0x00020001 is passed on as 1.
  int code = static_cast<int16_t>(NullOptionMaskForDBMS(AttGetNullOption(a, dbms) & 0xFFFF, dbms));
  return code == 1 || code == 2 ? "NOT NULL" : "NULL";
}

// A non-empty path marks a foreign key. It is tested apart from the key kind, so a migrated
// primary key shows "PK, FK"; a column that is neither gives null and an empty cell.
hstring key_text(AttributeRecord* a) {
  bool fk = a->path && *a->path;
  if (a->key_kind == KEY_PRIMARY) return kvostr_dup(fk ? "PK, FK" : "PK");
  return fk ? kvostr_dup("FK") : nullptr;
}

void build_tables(Fill* f, HWND window) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!of_level(f, e)) continue;
    UdsRow row = static_cast<UdsRow>(ReportTableNextRow(f->table, f->report));
    ReportTableNewRecord();
    put(f, row, G_TABLE, [&](uint32_t id) -> hstring {
      switch (id) {
        case 16801:
          return table_name(f, e);
        case 16802:
          return dup(EntGetDef(e));
        case 16803: {
          int n = 0;
          for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++n;
          return kvostr_dup(std::to_string(n).c_str());
        }
        case 16804: {
          hstring text = nullptr;
          // Two key columns A and B give A, the report's value separator, then B. A table without
          // a primary key gives null.
          for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
            if (a->key_kind != KEY_PRIMARY) continue;
            // A non-null text means that a key came before, so the separator goes between names
            // and never in front of the first. A missing name is stored as an empty text, which
            // keeps this test working for the next key.
            if (text) text = kvostr_append(text, ReportGetValueSeparator(f->report));
            hstring name = column_name(f, a, e);
            text = text ? kvostr_append(text, name ? name : "") : dup(name ? name : "");
            mem_free(name);
          }
          return text;
        }
        default:
          return nullptr;
      }
    });
  }
}

// Shared by the columns report and ModelReportTableText. It fills the table and column groups
// only; key groups are left to the detail callback of build_columns.
void column_cells(Fill* f, UdsRow row, EntityRecord* e, AttributeRecord* a) {
  put(f, row, G_TABLE, [&](uint32_t id) -> hstring {
    return id == 16801 ? table_name(f, e) : id == 16802 ? dup(EntGetDef(e)) : nullptr;
  });
  put(f, row, G_COLUMN, [&](uint32_t id) -> hstring {
    switch (id) {
      case 16811:
        return column_name(f, a, e);
      case 16812:
        return AttGetDatatype(a, f->dbms, e);
      case 16813:
        return kvostr_dup(null_text(a, f->dbms));
      case 16814:
        return definition_of(a);
      case 16815:
        return key_text(a);
      default:
        return nullptr;
    }
  });
}

void build_columns(Fill* f, HWND window) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!of_level(f, e)) continue;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      std::vector<const char*> groups;
      // The vector borrows the names from the links and the cells get copies. A link without a
      // name is left out here, so it adds no row either.
      for (KeyGroupLink* l = a->key_groups; l; l = l->next)
        if (l->group_name) groups.push_back(l->group_name);
      owner_with_details(
          f, [&](UdsRow row) { column_cells(f, row, e, a); }, G_KEY_GROUP, groups.size(),
          [&](UdsRow row, size_t i) {
            put(f, row, G_KEY_GROUP, [&](uint32_t) { return dup(groups[i]); });
          });
    }
  }
}

const char* rel_kind_text(const RelationshipRecord* r) {
  switch (r->kind) {
    case REL_IDENTIFYING:
      return "identifying";
    case REL_NON_IDENTIFYING:
      return "non-identifying";
    case REL_MANY_TO_MANY:
      return "many-to-many";
    case REL_SUBTYPE:
      return "subtype";
    default:
      return "";
  }
}

void build_relationships(Fill* f, HWND window) {
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_VIEW || r->kind == REL_SUBTYPE) continue;
    if (f->logical ? !RelIsLogical(r) : !RelIsPhysical(r)) continue;
    EntityRecord* parent = RelGetParent(r);
    EntityRecord* child = r->child;
    if (!parent || !child) continue;
    // The pairs are collected first because owner_with_details needs their number before it lays
    // out rows, and then asks for them by index.
    std::vector<std::pair<AttributeRecord*, AttributeRecord*>> pairs;
    SchemaForEachFKPair(
        r, child,
        [](AttributeRecord* p, AttributeRecord* c, int, DbmsId, void* data) {
          static_cast<std::vector<std::pair<AttributeRecord*, AttributeRecord*>>*>(data)
              ->emplace_back(p, c);
        },
        &pairs);
    owner_with_details(
        f,
        [&](UdsRow row) {
          put(f, row, G_REL, [&](uint32_t id) -> hstring {
            switch (id) {
              case 16821:
                return table_name(f, parent);
              case 16822:
                return table_name(f, child);
              case 16823:
                // The logical phrase is copied because the cell will free its text; the physical
                // name already comes as a copy.
                return f->logical ? dup(GetTextParamsStringHandle(r->phrase))
                                  : RelGetPhysNameCopy(r, f->dbms, 0);
              case 16824:
                return kvostr_dup(rel_kind_text(r));
              default:
                return nullptr;
            }
          });
        },
        G_PAIR, pairs.size(),
        [&](UdsRow row, size_t i) {
          put(f, row, G_PAIR, [&](uint32_t id) -> hstring {
            if (id == 16826) return column_name(f, pairs[i].first, parent);
            if (id == 16827) return column_name(f, pairs[i].second, child);
            return nullptr;
          });
        });
  }
}

void build_indexes(Fill* f, HWND window) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!of_level(f, e)) continue;
    TableHasIndexes(e);
    UdsTable* indexes = EntIndexTable(e);
    for (int i = 0; indexes && i < uds_get_nslots(indexes); ++i) {
      UdsRow index = uds_row_by_index(indexes, i);
      if (!index) continue;
      HandleList* members = IndexGetIndexMembers(index, e, f->logical ? 1 : 0);
      std::vector<hstring> names;
      // Names are taken while the member list still exists. A member without a column adds a null,
      // so it keeps its place and gets a row with an empty cell.
      for (int32_t m = 0; members && m < members->count; ++m) {
        auto member = reinterpret_cast<UdsRow>(HandleListGetHandle(members, m));
        auto* att = member ? reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]) : nullptr;
        names.push_back(att ? column_name(f, att, e) : nullptr);
      }
      if (members) {
        HandleListDelete(members);
        mem_free(members);
      }
      owner_with_details(
          f,
          [&](UdsRow row) {
            put(f, row, G_TABLE,
                [&](uint32_t id) -> hstring { return id == 16801 ? table_name(f, e) : nullptr; });
            put(f, row, G_INDEX, [&](uint32_t id) -> hstring {
              if (id == 16831) return IndexGetName(index, 1, e, f->dbms, 0);
              if (id == 16832) return kvostr_dup(IndexIsUnique(index) ? "YES" : "NO");
              return nullptr;
            });
          },
          G_MEMBER, names.size(),
          [&](UdsRow row, size_t m) {
            // The cell gets its own copy, since the names are freed once all rows of this index
            // are laid out.
            put(f, row, G_MEMBER, [&](uint32_t) { return dup(names[m]); });
          });
      for (hstring name : names) mem_free(name);
    }
  }
}

void build_domains(Fill* f, HWND window) {
  ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom* set) {
    // A domain without a name gets no row.
    const char* name = ColDomStringRef(set, CDT_DOMAIN_NAME);
    if (!name) return true;
    UdsRow row = static_cast<UdsRow>(ReportTableNextRow(f->table, f->report));
    ReportTableNewRecord();
    put(f, row, G_DOMAIN, [&](uint32_t id) -> hstring {
      switch (id) {
        case 16841:
          return dup(name);
        case 16842:
          return set->parent ? dup(ColDomStringRef(set->parent, CDT_DOMAIN_NAME)) : nullptr;
        case 16843:
          return ColDomGetDatatype(set, nullptr, nullptr, nullptr);
        case 16844:
          return dup(ColDomStringRef(set, CDT_DOMAIN_DEFINITION));
        default:
          return nullptr;
      }
    });
    return true;
  });
}

}  // namespace

// The position in the list is the ModelReportKind value, so "indexes" gives 3 and the order must
// follow the enum. The match is exact, including case; null or an unknown name gives -1, for which
// ModelReportNew returns null.
int ModelReportKindOf(const char* name) {
  static const char* const kNames[] = {"tables",  "columns", "relationships",
                                       "indexes", "domains", "options"};
  for (int i = 0; name && i < 6; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return i;
  return -1;
}

// The five model kinds come from templates, while the options report is assembled here. The caller
// owns the result and releases it with ReportDelete.
ReportRecord* ModelReportNew(int kind) {
  if (kind >= MODEL_REPORT_TABLES && kind <= MODEL_REPORT_DOMAINS)
    return ReportFromTemplate(kTemplates[kind]);
  if (kind != MODEL_REPORT_OPTIONS) return nullptr;
  ReportRecord* report = ReportNew(nullptr);
  if (!report) return nullptr;
  report->name = kvostr_dup("Generation Options");
  // None of these ids has a caption, so set_up labels the columns "Option 16851" and so on, until
  // ModelReportBuild renames them.
  for (uint32_t id : {16851u, 16852u, 16853u}) ReportSetOption(report, id, 1, 9, 0);
  return report;
}

// The report should be of the same kind as the one passed in, because cells are matched by option
// id and group. The returned table belongs to the caller; a kind outside the enum gives the
// columns with no rows.
UdsTable* ModelReportBuild(HWND window, ReportRecord* report, int kind, int logical) {
  UdsTable* table = ReportTableBegin(report);
  if (!table) return nullptr;
  Fill f{table, report, {}, {}, logical != 0, KelvoGetDBMS(window)};
  if (!set_up(&f)) {
    uds_delete(table);
    return nullptr;
  }
  switch (kind) {
    case MODEL_REPORT_TABLES:
      build_tables(&f, window);
      break;
    case MODEL_REPORT_COLUMNS:
      build_columns(&f, window);
      break;
    case MODEL_REPORT_RELATIONSHIPS:
      build_relationships(&f, window);
      break;
    case MODEL_REPORT_INDEXES:
      build_indexes(&f, window);
      break;
    case MODEL_REPORT_DOMAINS:
      build_domains(&f, window);
      break;
    case MODEL_REPORT_OPTIONS: {
      static const char* const kLabels[] = {"Slot", "Option", "Value"};
      // This kind bypasses put and writes cells 0 to 2 by position, so it depends on the three
      // options that ModelReportNew sets.
      for (int c = 0; c < 3; ++c) uds_set_col_name(table, c, kLabels[c]);
      for (int slot = 0; slot < kSchemaOptionSlots; ++slot) {
        UdsRow row = uds_add_new_row(table);
        // When a row can't be added, the slots listed so far are still returned.
        if (!row) break;
        row[0] = reinterpret_cast<UdsValue>(kvostr_dup(std::to_string(slot).c_str()));
        row[1] = reinterpret_cast<UdsValue>(dup(SchemaGenOptionNameAt(slot)));
        row[2] =
            reinterpret_cast<UdsValue>(kvostr_dup(std::to_string(SchemaGenOption(slot)).c_str()));
      }
      break;
    }
    default:
      break;
  }
  return table;
}

hstring ModelReportTableText(EntityRecord* table) {
  if (!table || !EntFirstAtt(table)) return nullptr;
  ReportRecord* report = ModelReportNew(MODEL_REPORT_COLUMNS);
  if (!report) return nullptr;
  UdsTable* t = ReportTableBegin(report);
  // Physical names are used throughout, with the DBMS of the current window, since no window is
  // passed in.
  Fill f{t, report, {}, {}, false, KelvoGetDBMS(kvo_current_window())};
  hstring text = nullptr;
  if (t && set_up(&f)) {
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
      // Rows are added directly instead of through the cursor, one per column whatever the row
      // mode, and key group cells stay empty.
      UdsRow row = uds_add_new_row(t);
      column_cells(&f, row, table, a);
    }
    int* cols = uds_all_cols(t);
    text = uds_report_text(t, cols, nullptr, kvostr_dup(""), nullptr, 0);
    mem_free(cols);
  }
  // The table and the report are temporary and are released on success and failure alike; only the
  // text goes to the caller, who frees it.
  uds_delete(t);
  ReportDelete(report);
  return text;
}
