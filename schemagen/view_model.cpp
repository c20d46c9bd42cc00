// The view editor's working tables and their merges into the model.
#include "schemagen/view_model.h"

#include <algorithm>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/model_delete.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
#include "schemagen/column_access.h"
#include "schemagen/view_ddl.h"
#include "state/current_window.h"

namespace {

enum : uint16_t { kChangedRedraw = 32 };

UdsTable* new_table(const uint16_t* types, int n) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  for (int i = 0; i < n; ++i) uds_add_col(t, types[i], nullptr, i == 0 ? 100 : 0, nullptr, 0);
  return t;
}

// Frees the cell's old string before copying, so text must not point into the same cell. The row
// owns the copy; the caller keeps its own string.
void set_string(UdsRow row, int col, const char* text) {
  mem_free(reinterpret_cast<void*>(row[col]));
  row[col] = reinterpret_cast<UdsValue>(kvostr_dup_opt(text));
}
template <typename T>
T* handle(UdsRow row, int col) {
  // A null row yields null, which lets callers chain lookups from column row to candidate to
  // source row without testing each step.
  return row ? reinterpret_cast<T*>(row[col]) : nullptr;
}
template <typename Fn>
void for_rows(UdsTable* t, Fn fn) {
  // A null table has no rows. The row count is read once, so rows appended by the callback are not
  // visited, and the callback cannot end the walk early; searches keep their first hit in a
  // variable instead.
  int n = t ? uds_get_nrows(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_nth_row(t, i)) fn(row);
}

std::vector<RelationshipRecord*> sources_of(EntityRecord* view) {
  // The result is a snapshot, so callers may delete relationships while they loop over it. Order
  // is that of the child list; ViewGetViewFroms sorts by sequence itself.
  std::vector<RelationshipRecord*> rels;
  if (view && view->child_rels)
    for (RelListNode* node = view->child_rels->first; node; node = node->next)
      if (node->rel && node->rel->kind == REL_VIEW) rels.push_back(node->rel);
  return rels;
}
std::vector<AttributeRecord*> columns_of(EntityRecord* view) {
  // Also a snapshot, which lets the merges delete columns during their loops.
  std::vector<AttributeRecord*> columns;
  for (AttributeRecord* a = EntFirstAtt(view); a; a = a->next)
    if (a->key_kind == KEY_VIEW_COLUMN) columns.push_back(a);
  return columns;
}

void delete_column(EntityRecord* view, AttributeRecord* column) {
  kvoDeleteEA(kvo_current_window(), view, column);
}

}  // namespace

UdsTable* ViewGetViewFroms(EntityRecord* view) {
  // Cell types go by position and must agree with the kFrom indexes used to fill the rows. A null
  // view gives an empty table rather than null.
  static const uint16_t kTypes[] = {UDS_HANDLE, UDS_HANDLE, UDS_INT, UDS_STRING};
  UdsTable* froms = new_table(kTypes, 4);
  if (!froms || !view) return froms;
  std::vector<RelationshipRecord*> rels = sources_of(view);
  std::stable_sort(rels.begin(), rels.end(),
                   [](auto* a, auto* b) { return a->sequence < b->sequence; });
  for (RelationshipRecord* rel : rels) {
    UdsRow row = ViewFromsAddFrom(froms, rel->parent, rel);
    if (!row) continue;
    row[kFromOrder] = rel->sequence;
    set_string(row, kFromAlias, ViewRelGetAlias(rel));
  }
  return froms;
}

// A null relationship marks a source not yet in the model. ViewMergeFromList later matches such a
// row to an existing relationship or creates one, and writes the handle back.
UdsRow ViewFromsAddFrom(UdsTable* froms, EntityRecord* table, void* relationship) {
  UdsRow row = froms ? uds_append_new_row(froms) : nullptr;
  if (!row) return nullptr;
  row[kFromTable] = reinterpret_cast<UdsValue>(table);
  row[kFromRel] = reinterpret_cast<UdsValue>(relationship);
  return row;
}

void ViewCandidatesAddFromCandidates(UdsTable* candidates, UdsRow from, EntityRecord* view) {
  auto* table = handle<EntityRecord>(from, kFromTable);
  if (!candidates || !table) return;
  auto* rel = handle<RelationshipRecord>(from, kFromRel);
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  std::vector<AttributeRecord*> in_view = view ? columns_of(view) : std::vector<AttributeRecord*>{};
  // Clearing the marks first keeps an earlier walk over the same table from hiding columns in this
  // one.
  EntClearAttMarks(table);
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next) {
    if (att->mark) continue;
    AttSetMark(att, 1, -1, 0);
    if (!ColumnIsPhysical(att, table)) continue;
    UdsRow row = uds_add_new_row(candidates);
    if (!row) return;
    hstring name = kvoAttGetFieldName(att, dbms, table);
    // The cell takes a copy, so the name obtained here still has to be freed.
    set_string(row, kCandName, name);
    mem_free(name);
    // The candidate points at the source row itself, not at its relationship. The source row must
    // therefore outlive the candidates, and a relationship stored in it later is seen through them
    // at once.
    row[kCandFrom] = reinterpret_cast<UdsValue>(from);
    row[kCandColumn] = reinterpret_cast<UdsValue>(att);
    // The same identity test as in ViewAddColRef: table, column and relationship. A table listed
    // twice thus shows a column as present only under the source it came through.
    bool present = std::any_of(in_view.begin(), in_view.end(), [&](AttributeRecord* c) {
      return c->view_col_type == kViewColReference && c->source_table == table &&
             c->source_column == att && c->view_rel == rel;
    });
    row[kCandInView] = present ? 1 : 0;
  }
}

UdsTable* ViewCreateViewCandidates(EntityRecord* view, UdsTable* froms) {
  static const uint16_t kTypes[] = {UDS_STRING, UDS_HANDLE, UDS_HANDLE, UDS_INT};
  UdsTable* candidates = new_table(kTypes, 4);
  for_rows(froms, [&](UdsRow from) { ViewCandidatesAddFromCandidates(candidates, from, view); });
  return candidates;
}

// The entity argument is not used; source column and relationship together identify the row. The
// first hit is kept, and null means there is none.
UdsRow ViewCandidatesFindRow(UdsTable* candidates, EntityRecord*, void* source_column,
                             void* relationship) {
  UdsRow found = nullptr;
  for_rows(candidates, [&](UdsRow row) {
    if (!found && handle<void>(row, kCandColumn) == source_column &&
        handle<void>(handle<UdsValue>(row, kCandFrom), kFromRel) == relationship)
      found = row;
  });
  return found;
}

UdsTable* ViewCreateViewCols(EntityRecord* view, UdsTable* candidates) {
  static const uint16_t kTypes[] = {UDS_INT,    UDS_STRING, UDS_STRING,
                                    UDS_HANDLE, UDS_HANDLE, UDS_INT};
  UdsTable* cols = new_table(kTypes, 6);
  if (!cols || !view) return cols;
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  for (AttributeRecord* column : columns_of(view)) {
    if (!ColumnIsPhysical(column, view)) continue;
    UdsRow row = uds_append_new_row(cols);
    if (!row) break;
    // Anything that is not a reference is shown as an expression, so each row has one of the two
    // kinds the merge understands.
    row[kColKind] =
        column->view_col_type == kViewColReference ? kViewColReference : kViewColExpression;
    hstring name = kvoAttGetFieldName(column, dbms, view);
    set_string(row, kColName, name);
    mem_free(name);
    row[kColColumn] = reinterpret_cast<UdsValue>(column);
    // The candidate cell is null if no candidate has this column and relationship, for instance
    // when the candidates were built from a different source list.
    if (row[kColKind] == kViewColReference)
      row[kColCandidate] = reinterpret_cast<UdsValue>(ViewCandidatesFindRow(
          candidates, column->source_table, column->source_column, column->view_rel));
    else
      set_string(row, kColExpression, ViewColGetUserStr(column));
  }
  return cols;
}

// The column cell is left unset here and in ViewColsAddCandidate. ViewMergeViewCols takes that as
// a new row and creates or matches the model column.
UdsRow ViewColsAddUserExpr(UdsTable* view_cols, const char* expression) {
  UdsRow row = view_cols ? uds_append_new_row(view_cols) : nullptr;
  if (!row) return nullptr;
  row[kColKind] = kViewColExpression;
  set_string(row, kColExpression, expression);
  return row;
}

UdsRow ViewColsAddCandidate(UdsTable* view_cols, UdsRow candidate) {
  UdsRow row = view_cols ? uds_append_new_row(view_cols) : nullptr;
  if (!row) return nullptr;
  row[kColKind] = kViewColReference;
  row[kColCandidate] = reinterpret_cast<UdsValue>(candidate);
  return row;
}

// Makes the view's columns equal to the rows. Existing columns are first kept, matched or deleted,
// then the rows are walked to create what is lacking, store names and texts, and number the
// columns. Run ViewMergeFromList before this: new references take their relationship from the
// source row, which is filled in there.
void ViewMergeViewCols(EntityRecord* view, UdsTable* view_cols) {
  if (!view || !view_cols) return;
  // Columns no row names are matched to a new row of the same source, else deleted.
  for (AttributeRecord* column : columns_of(view)) {
    bool named = false;
    for_rows(view_cols,
             [&](UdsRow row) { named = named || handle<void>(row, kColColumn) == column; });
    if (named) continue;
    UdsRow match = nullptr;
    for_rows(view_cols, [&](UdsRow row) {
      UdsRow candidate = handle<UdsValue>(row, kColCandidate);
      UdsRow from = handle<UdsValue>(candidate, kCandFrom);
      // Only unclaimed reference rows qualify. Once a match has its column cell set, it cannot be
      // given to a second column.
      if (match || row[kColColumn] || !candidate || column->view_col_type != kViewColReference)
        return;
      if (handle<void>(from, kFromTable) == column->source_table &&
          handle<void>(candidate, kCandColumn) == column->source_column &&
          handle<void>(from, kFromRel) == column->view_rel)
        match = row;
    });
    // Matching keeps a column that was taken out and put back in the editor, together with its
    // local settings. It also covers columns ViewAddSource made for a new source; those that were
    // not chosen are deleted.
    if (match)
      match[kColColumn] = reinterpret_cast<UdsValue>(column);
    else
      delete_column(view, column);
  }
  int position = 0;
  for_rows(view_cols, [&](UdsRow row) {
    auto* column = handle<AttributeRecord>(row, kColColumn);
    bool fresh = !column;
    if (fresh && row[kColKind] == kViewColReference) {
      UdsRow candidate = handle<UdsValue>(row, kColCandidate);
      UdsRow from = handle<UdsValue>(candidate, kCandFrom);
      // Reuse is on, so a further new row with the same three handles receives the existing column
      // instead of a copy.
      column = ViewAddColRef(view, handle<EntityRecord>(from, kFromTable),
                             handle<AttributeRecord>(candidate, kCandColumn),
                             handle<RelationshipRecord>(from, kFromRel), true, -1);
    } else if (fresh) {
      // Text is null for now, because the expression is stored below for new and existing columns
      // alike.
      column = ViewAddExpression(view, handle<char>(row, kColName), nullptr);
    }
    // A row that got no column is skipped and uses up no position.
    if (!column) return;
    row[kColColumn] = reinterpret_cast<UdsValue>(column);
    const char* name = handle<char>(row, kColName);
    // Existing columns get a local name only if the row says it was changed. Writing it regardless
    // would turn names taken from the source into local ones. A blank name leaves the stored one
    // alone.
    if ((fresh || row[kColNameChanged]) && !kvostr_is_blank(name))
      ColDomSetStringValue(AttGetOrCreateLocalColDom(column, view), CDT_FIELD_NAME, name, true,
                           false);
    if (row[kColKind] == kViewColExpression)
      ViewColSetUserStr(column, view, handle<char>(row, kColExpression));
    // Positions run from 0 in row order without gaps; the sort after the loop then puts the
    // attribute list in that order.
    AttSetPosition(column, 1, position++);
  });
  EntSortAttributes(view, 1, true);
  view->change |= kChangedRedraw;
}

// Brings the view's relationships in line with the source rows: first existing ones are kept,
// matched or deleted, then missing ones are created and all are renumbered. The handles written
// into the rows are what ViewMergeViewCols needs afterwards.
void ViewMergeFromList(EntityRecord* view, UdsTable* froms) {
  if (!view || !froms) return;
  HWND window = kvo_current_window();
  for (RelationshipRecord* rel : sources_of(view)) {
    bool named = false;
    for_rows(froms, [&](UdsRow row) { named = named || handle<void>(row, kFromRel) == rel; });
    if (named) continue;
    UdsRow match = nullptr;
    // A row for the same table without a relationship takes over the existing one, so removing a
    // source and adding it again keeps its columns. Filling the handle also prevents a second
    // relationship from claiming that row.
    for_rows(froms, [&](UdsRow row) {
      if (!match && !row[kFromRel] && handle<EntityRecord>(row, kFromTable) == rel->parent)
        match = row;
    });
    if (match) {
      match[kFromRel] = reinterpret_cast<UdsValue>(rel);
      continue;
    }
    // The columns that came in through the source go with it.
    for (AttributeRecord* column : columns_of(view))
      if (column->view_rel == rel) delete_column(view, column);
    // Comes after the column deletions, because those columns still hold this relationship's
    // handle.
    RelationshipDelete(window, rel, true);
  }
  int order = 0;
  for_rows(froms, [&](UdsRow row) {
    auto* rel = handle<RelationshipRecord>(row, kFromRel);
    if (!rel) {
      // ViewAddSource also adds references to all physical columns of the table. The alias is null
      // here since the code below sets it for every row.
      rel = ViewAddSource(view, handle<EntityRecord>(row, kFromTable), nullptr);
      row[kFromRel] = reinterpret_cast<UdsValue>(rel);
    }
    if (!rel) return;
    // Numbers follow row order and skip rows without a relationship: if the second of three fails,
    // the others get 0 and 1.
    rel->sequence = static_cast<int16_t>(order++);
    RelLayoutUnfix(rel);  // the alias is the first rule text
    // A blank alias is stored as null, so ViewRelGetAlias returns an empty string and the SELECT
    // falls back to the table name.
    kvostr_set_copy(&rel->texts[0], kvostr_is_blank(handle<char>(row, kFromAlias))
                                        ? nullptr
                                        : handle<char>(row, kFromAlias));
  });
  view->change |= kChangedRedraw;
}

namespace {

enum : int { kPropDisplayBits = 140, kPropExpressionWidth = 74, kExpressionShortLength = 50 };
enum : uint32_t { kShowDatatype = 4096, kShowNullOption = 8192 };

// The expression with its carriage returns and line feeds (within the first limit bytes)
// turned into blanks.
std::string flattened(const char* expression, size_t limit) {
  // Each line-break byte becomes one blank, so the length is unchanged and a CR LF pair leaves
  // two. The limit bounds the replacing, not the text returned. Null gives an empty string.
  std::string text = expression ? expression : "";
  for (size_t i = 0; i < text.size() && i < limit; ++i)
    if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
  return text;
}

}  // namespace

// The form follows the kind argument rather than the column's stored type. Asked for an expression
// on a reference column, ViewColGetUserStr returns null and no text is shown. The caller owns the
// result, which is null only for a null column.
hstring ViewMakeColDisplayStr(EntityRecord* view, AttributeRecord* column, DbmsId dbms,
                              int with_name, int with_details, ColDom* set, int kind) {
  (void)set;  // the column's own name is read through the column
  if (!column) return nullptr;
  hstring text = kvostr_dup("");
  if (with_name) {
    text = kvostr_append_free(text, kvoAttGetFieldName(column, dbms, view));
    text = kvostr_append(text, ": ");
  }
  HWND window = kvo_current_window();
  if (kind == kViewColReference) {
    if (column->source_column) {
      const char* alias = column->view_rel ? ViewRelGetAlias(column->view_rel) : "";
      if (alias && *alias)
        text = kvostr_append(text, alias);
      else
        text = kvostr_append_free(text, TableGetNameForDBMS(column->source_table, dbms));
      text = kvostr_append(text, ".");
      text = kvostr_append_free(
          text, kvoAttGetFieldName(column->source_column, dbms, column->source_table));
    }
    auto bits = static_cast<uint32_t>(GetWindowProp(window, kPropDisplayBits));
    // Remembered because it decides the separator of the null option: ": " opens the details, a
    // blank continues them. Both on gives "T.ID: INTEGER NOT NULL", the null option alone "T.ID:
    // NOT NULL".
    bool datatype = with_details && (bits & kShowDatatype);
    if (datatype) text = AttAppendDatatype(column, kvostr_append(text, ": "), dbms, view);
    if (with_details && (bits & kShowNullOption)) {
      text = kvostr_append(text, datatype ? " " : ": ");
      text = kvostr_append(text, (AttGetNullOption(column, dbms) & 1) ? "NOT NULL" : "NULL");
    }
  } else if (kind == kViewColExpression) {
    const char* expression = ViewColGetUserStr(column);
    if (!with_details) {
      text = kvostr_append(text, flattened(expression, kExpressionShortLength).c_str());
    } else {
      auto width = static_cast<long>(KelvoGetWindowProp(window, kPropExpressionWidth));
      std::string shown = "expression";
      // A width below 1, or no expression, shows the fixed word as "<expression>". Otherwise the
      // text is cut to the width and dots are added: "price * quantity" at width 10 becomes
      // "<price * qu...>".
      if (width >= 1 && expression) {
        shown = flattened(expression, std::string::npos);
        if (shown.size() > static_cast<size_t>(width)) shown = shown.substr(0, width) + "...";
      }
      text = kvostr_append(text, ("<" + shown + ">").c_str());
    }
  }
  return text;
}
