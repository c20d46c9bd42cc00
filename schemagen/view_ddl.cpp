// View accessors and the view statements: CREATE VIEW with its column list and SELECT,
// DROP VIEW and COMMENT ON, per target DBMS.
#include "schemagen/view_ddl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbms/dbms_naming.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

using schemagen::is_xbase;
using schemagen::version;

namespace {

// View columns keep their expression text under this property number in their own column domain.
// ImportViewCol detaches the same number as a literal 24, so the two must change together.
enum : int32_t { kPropExpression = 24 };

// Each later clause of the SELECT goes through here, so it begins on a continuation line indented
// by one level. The string passed in is used up; callers carry on with the returned one.
hstring new_clause(hstring text) { return SchemaAppendIndent(SchemaAppendContinuation(text), 1); }

hstring append_view_name(hstring text, const EntityRecord* view, DbmsId dbms) {
  return SchemaAppendTableName(view, text, dbms, SchemaQuoteNames(dbms), nullptr,
                               SchemaOwnerPrefix(dbms), nullptr);
}

std::vector<AttributeRecord*> view_columns(const EntityRecord* view) {
  std::vector<AttributeRecord*> columns;
  for (AttributeRecord* att = EntFirstAtt(view); att; att = att->next)
    if (att->key_kind == KEY_VIEW_COLUMN) columns.push_back(att);
  return columns;
}

// The view relationships in their FROM order.
std::vector<RelationshipRecord*> view_sources(const EntityRecord* view) {
  // Only REL_VIEW entries count; the child list may hold other relationship kinds. A null list
  // gives an empty result.
  std::vector<RelationshipRecord*> sources;
  if (view->child_rels)
    for (RelListNode* node = view->child_rels->first; node; node = node->next)
      if (node->rel && node->rel->kind == REL_VIEW) sources.push_back(node->rel);
  // The sort is stable, so sources with equal sequence numbers keep their child-list order.
  // Sequences 1, 0, 1 come out as second, first, third.
  std::stable_sort(sources.begin(), sources.end(),
                   [](const RelationshipRecord* a, const RelationshipRecord* b) {
                     return a->sequence < b->sequence;
                   });
  return sources;
}

// True when the text starts with a star or contains ".*". So "*" and "t.*" qualify, while
// "COUNT(*)" does not, because its star follows a parenthesis.
bool all_columns_expression(const AttributeRecord* column) {
  if (column->view_col_type != kViewColExpression) return false;
  const char* text = ViewColGetUserStr(column);
  return text && (text[0] == '*' || std::strstr(text, ".*"));
}

// Looks only at values stored locally in the column's own domain, so a name that merely comes from
// elsewhere does not count as the view's own.
bool has_own_name(const AttributeRecord* column) {
  ColDom* own = AttGetOwnColDom(column);
  return own && ColDomFindLocalValue(own, CDT_FIELD_NAME, nullptr);
}

// Decides whether CREATE VIEW names its columns. Access never gets a list, because
// ViewAppendSelect writes each name there as "AS name". Elsewhere one locally named column is
// enough to list all of them: with three columns and one renamed, three names are written.
bool column_list_wanted(const std::vector<AttributeRecord*>& columns, DbmsId dbms) {
  if (dbms == DBMS_AS400 && version() >= 3) return true;
  if (dbms == DBMS_ACCESS) return false;
  bool named = false;
  for (AttributeRecord* column : columns) {
    // A star expression stands for an unknown number of columns, so a list could not be matched to
    // the SELECT. One such column suppresses the list even if others have their own names.
    if (all_columns_expression(column)) return false;
    named = named || has_own_name(column);
  }
  return named;
}

// Blank text is reported as null, so callers need a single test to leave a clause out.
const char* view_text(const EntityRecord* view, int which) {
  const char* text = view->view_texts[which];
  return kvostr_is_blank(text) ? nullptr : text;
}

// The storage clause of a view.
// stand-in: dbms
hstring append_storage_clause(hstring text, const EntityRecord*, DbmsId) { return text; }
// The Access Basic writers of views.
// stand-in: targets
void access_write_view(SchemaCommands*, EntityRecord*, int) {}

}  // namespace

// DISTINCTROW is a separate state only on Access. With both flags set (1024 + 2048) the result is
// 2 on Access and 1 elsewhere; with 2048 alone, other systems still get 1.
int ViewGetDistinct(const EntityRecord* view) {
  if (!view) return 0;
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  if (dbms == DBMS_ACCESS && (view->flags & kViewDistinctRow)) return 2;
  return (view->flags & (kViewDistinct | kViewDistinctRow)) ? 1 : 0;
}

// Works on the same two flags that ViewGetDistinct reads, again depending on the current window's
// DBMS. Values other than 0, 1 and 2 leave the flags as they are.
void ViewSetDistinct(EntityRecord* view, int value) {
  if (!view) return;
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  switch (value) {
    case 0:
      view->flags &= ~(kViewDistinct | kViewDistinctRow);
      break;
    case 1:
      view->flags |= kViewDistinct;
      // ViewGetDistinct tests the row flag first on Access, so it must be cleared there or the
      // view would still read back as 2. On other systems the bit is kept, since it does not
      // change their answer of 1.
      if (dbms == DBMS_ACCESS) view->flags &= ~kViewDistinctRow;
      break;
    case 2:
      view->flags |= kViewDistinct | kViewDistinctRow;
      break;
    default:
      break;
  }
}

int32_t ViewColGetType(const AttributeRecord* column) { return column ? column->view_col_type : 0; }

const char* ViewColGetUserStr(const AttributeRecord* column) {
  if (!column || column->view_col_type != kViewColExpression) return nullptr;
  return ColDomStringRef(AttGetOwnColDom(column), kPropExpression);
}

// The reference handles are cleared along with the type change, so an expression column keeps no
// link to a table, column or relationship. That happens even when no local domain can be obtained;
// only the text is then not stored.
void ViewColSetUserStr(AttributeRecord* column, EntityRecord* view, const char* text) {
  if (!column) return;
  column->view_col_type = kViewColExpression;
  column->source_table = nullptr;
  column->source_column = nullptr;
  column->view_rel = nullptr;
  ColDom* own = AttGetOrCreateLocalColDom(column, view);
  if (!own) return;
  if (text)
    ColDomSetStringValue(own, kPropExpression, text, true, false);
  else
    ColDomValueDetach(own, kPropExpression);
}

AttributeRecord* ViewAddColRef(EntityRecord* view, EntityRecord* table, AttributeRecord* source,
                               RelationshipRecord* rel, bool reuse, int) {
  if (!view || !source) return nullptr;
  // All three handles must agree, the relationship included. A table that is joined twice
  // therefore gets separate columns for each of its two sources, even for the same source column.
  if (reuse)
    for (AttributeRecord* column : view_columns(view))
      if (column->view_col_type == kViewColReference && column->source_table == table &&
          column->source_column == source && column->view_rel == rel)
        return column;
  // Counts every attribute of the view, not just its view columns, and hands that number to the
  // insert. No sort follows here, so the caller has to run EntSortAttributes once its additions
  // are done.
  int count = 0;
  for (AttributeRecord* att = EntFirstAtt(view); att; att = att->next) ++count;
  const char* name = AttNameRef(source);
  AttributeRecord* column =
      AttInsertByName(view, name ? name : "", KEY_VIEW_COLUMN, count, nullptr, false);
  if (!column) return nullptr;
  column->view_col_type = kViewColReference;
  column->source_table = table;
  column->source_column = source;
  column->view_rel = rel;
  return column;
}

// The column becomes an expression through ViewColSetUserStr, which sets its type even when text
// is null. ViewMergeViewCols relies on this: it passes null and stores the text afterwards.
AttributeRecord* ViewAddExpression(EntityRecord* view, const char* name, const char* text) {
  if (!view) return nullptr;
  int count = 0;
  for (AttributeRecord* att = EntFirstAtt(view); att; att = att->next) ++count;
  AttributeRecord* column =
      AttInsertByName(view, name ? name : "", KEY_VIEW_COLUMN, count, nullptr, false);
  if (column) ViewColSetUserStr(column, view, text);
  EntSortAttributes(view, 1, true);
  return column;
}

RelationshipRecord* ViewAddSource(EntityRecord* view, EntityRecord* table, const char* alias) {
  if (!view || !table) return nullptr;
  // Counted before the relationship is created, so the new source does not count itself. A view
  // with two sources gives the third one sequence 2, since numbering starts at 0.
  int order = static_cast<int>(view_sources(view).size());
  RelationshipRecord* rel =
      RelCreate(kvo_current_window(), nullptr, REL_VIEW, table, view, true, false);
  if (!rel) return nullptr;
  rel->sequence = static_cast<int16_t>(order);
  RelLayoutUnfix(rel);  // the alias is the first rule text
  if (alias) kvostr_set_copy(&rel->texts[0], alias);
  // Marks left over from an earlier walk would make the loop skip columns, so they are cleared
  // first.
  EntClearAttMarks(table);
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next) {
    if (att->mark) continue;
    AttSetMark(att, 1, -1, 0);
    // Reuse is on, so a column that already refers to this attribute through this relationship is
    // not added twice.
    if (ColumnIsPhysical(att, table)) ViewAddColRef(view, table, att, rel, true, -1);
  }
  EntSortAttributes(view, 1, true);
  return rel;
}

const char* ViewRelGetAlias(const RelationshipRecord* rel) {
  return rel && rel->texts[0] ? rel->texts[0] : "";
}

// Tests run from the most specific option to the least, and the first that fits wins. Flags 5
// (check and cascaded) give the cascaded form on DB2CS but plain WITH CHECK OPTION on Oracle. Flag
// 4 alone gives null on Oracle, because the plain form needs the check bit.
const char* ViewCheckGetStr(uint16_t flags, DbmsId dbms) {
  bool levels = dbms == DBMS_DB2CS || (dbms == DBMS_AS400 && version() >= 3);
  if ((flags & kViewCascaded) && levels) return "WITH CASCADED CHECK OPTION";
  if ((flags & kViewLocal) && levels) return "WITH LOCAL CHECK OPTION";
  bool plain = !is_xbase(dbms) && dbms != DBMS_REDBRICK && !(dbms == DBMS_AS400 && version() < 3);
  if ((flags & kViewCheck) && plain) return "WITH CHECK OPTION";
  if ((flags & kViewReadOnly) && plain) return "WITH READ_ONLY";
  return nullptr;
}

hstring ViewAppendPhysProps(EntityRecord* view, DbmsId dbms, hstring text) {
  switch (dbms) {
    case DBMS_NETWARESQL:
    case DBMS_ORACLE:
    case DBMS_SYBASE:
    case DBMS_TERADATA:
    case DBMS_DB2:
    case DBMS_INFORMIX:
    case DBMS_SQLSERVER:
    case DBMS_PROGRESS:
    case DBMS_WATCOM:
    case DBMS_DB2CS:
    case DBMS_REDBRICK:
    case DBMS_ACCESS:
    case DBMS_RDB:
      return append_storage_clause(text, view, dbms);
    default:
      return text;
  }
}

// Appends to text and returns the string to go on with; the one passed in must not be used again.
// Clauses are added in the order SQL demands, and each optional one only when its stored text is
// not blank.
hstring ViewAppendSelect(hstring text, EntityRecord* view, DbmsId dbms) {
  bool quote = SchemaQuoteNames(dbms);
  bool owner = SchemaOwnerPrefix(dbms);
  text = SchemaAppendText(text, "SELECT ");
  int distinct = ViewGetDistinct(view);
  if (dbms == DBMS_ACCESS) {
    if (distinct == 2) text = SchemaAppendText(text, "DISTINCTROW ");
    if (distinct == 1) text = SchemaAppendText(text, "DISTINCT ");
  } else if (distinct) {
    text = SchemaAppendText(text, "DISTINCT ");
  }
  int written = 0;
  for (AttributeRecord* column : view_columns(view)) {
    hstring piece = nullptr;
    // A reference is qualified by its source's alias when there is one, else by the table name.
    // The FROM list below declares the same alias, so both places have to read it through
    // ViewRelGetAlias.
    if (column->view_col_type == kViewColReference && column->source_column) {
      const char* alias = ViewRelGetAlias(column->view_rel);
      if (*alias)
        piece =
            DBMSValidateNameAppend(piece, kvostr_dup(alias), dbms, 0, DBMS_NAME_TABLE, 0, nullptr);
      else
        piece = SchemaAppendTableName(column->source_table, piece, dbms, quote, nullptr, owner,
                                      nullptr);
      piece = SchemaAppendText(piece, ".");
      hstring name = kvoAttGetFieldName(column->source_column, dbms, column->source_table);
      piece = SchemaAppendName(piece, name, dbms, quote);
      mem_free(name);
    } else if (const char* expression = ViewColGetUserStr(column)) {
      piece = kvostr_dup(expression);
    }
    // Columns that yield nothing are dropped before the separator is written, so no stray comma
    // appears: a, an empty expression and b give "a, b".
    if (kvostr_is_blank(piece)) {
      mem_free(piece);
      continue;
    }
    // This stands in for the column list that column_list_wanted refuses for Access. A star
    // expression gets no name, as it covers several columns.
    if (dbms == DBMS_ACCESS && !all_columns_expression(column)) {
      piece = SchemaAppendText(piece, " AS ");
      hstring name = kvoAttGetFieldName(column, dbms, view);
      piece = SchemaAppendName(piece, name, dbms, quote);
      mem_free(name);
    }
    // The counter advances only for pieces really written, so the first of them gets no comma
    // whatever was skipped before it.
    if (written++) text = SchemaAppendText(text, ", ");
    text = SchemaAppendTextFree(text, piece);
  }
  text = new_clause(text);
  text = SchemaAppendText(text, "FROM ");
  int sources = 0;
  for (RelationshipRecord* rel : view_sources(view)) {
    if (sources++) text = SchemaAppendText(text, ", ");
    // The INFORMIX outer-join word belongs to the view editor's source table.
    text = SchemaAppendTableName(rel->parent, text, dbms, quote, nullptr, owner, nullptr);
    const char* alias = ViewRelGetAlias(rel);
    if (*alias) {
      text = SchemaAppendText(text, " ");
      text = SchemaAppendText(text, alias);
    }
  }
  if (!kvostr_is_blank(view->view_where)) {
    text = SchemaAppendText(new_clause(text), "WHERE ");
    text = SchemaAppendText(text, view->view_where);
  }
  if (const char* group = view_text(view, kViewGroupBy)) {
    text = SchemaAppendText(new_clause(text), "GROUP BY ");
    text = SchemaAppendText(text, group);
  }
  // The xBase group gets no HAVING; the stored text is left out of the statement but stays in the
  // view.
  if (const char* having = view_text(view, kViewHaving); having && !is_xbase(dbms)) {
    text = SchemaAppendText(new_clause(text), "HAVING ");
    text = SchemaAppendText(text, having);
  }
  // ORDER BY is written for Access, Rdb and Teradata from version 2 on. For other targets the
  // stored order text is silently omitted.
  bool ordered =
      dbms == DBMS_ACCESS || dbms == DBMS_RDB || (dbms == DBMS_TERADATA && version() >= 2);
  if (const char* order = view_text(view, kViewOrderBy); order && ordered) {
    text = SchemaAppendText(new_clause(text), "ORDER BY ");
    text = SchemaAppendText(text, order);
  }
  if (const char* check = ViewCheckGetStr(view->view_options, dbms))
    text = SchemaAppendText(new_clause(text), check);
  return ViewAppendPhysProps(view, dbms, text);
}

// A stored statement replaces everything built here, including the name, column list and check
// option. It is copied as it stands, and the terminator is still added on request. The caller owns
// the result.
hstring ViewGetCreateViewStr(EntityRecord* view, DbmsId dbms, bool with_terminator) {
  if (!view) return nullptr;
  hstring text = nullptr;
  if (const char* statement = view_text(view, kViewStatement)) {
    text = kvostr_dup(statement);
  } else {
    text = kvostr_dup("CREATE ");
    if (dbms == DBMS_ORACLE) text = SchemaAppendText(text, "OR REPLACE ");
    text = SchemaAppendText(text, "VIEW ");
    text = append_view_name(text, view, dbms);
    std::vector<AttributeRecord*> columns = view_columns(view);
    if (column_list_wanted(columns, dbms)) {
      text = SchemaAppendText(text, " (");
      bool quote = SchemaQuoteNames(dbms);
      for (size_t i = 0; i < columns.size(); ++i) {
        if (i) text = SchemaAppendText(text, ", ");
        hstring name = kvoAttGetFieldName(columns[i], dbms, view);
        text = SchemaAppendName(text, name, dbms, quote);
        mem_free(name);
      }
      text = SchemaAppendText(text, ") ");
    }
    text = SchemaAppendText(text, " AS");
    text = SchemaAppendIndent(SchemaAppendContinuation(text), 1);
    text = ViewAppendSelect(text, view, dbms);
  }
  if (with_terminator) text = SchemaAppendTerminator(text, dbms);
  return text;
}

// For Access the work goes to access_write_view and the result is null, as it is for a missing
// view or list. Callers cannot tell these cases apart by the result.
SchemaCommand* ViewGenDrop(EntityRecord* view, DbmsId dbms, SchemaCommands* list) {
  if (!view || !list) return nullptr;
  if (dbms == DBMS_ACCESS) {
    access_write_view(list, view, SCT_DROP_VIEW);
    return nullptr;
  }
  hstring text = kvostr_dup("DROP VIEW ");
  text = append_view_name(text, view, dbms);
  return SchemaCommandsAdd(list, SCT_DROP_VIEW, SchemaAppendTerminator(text, dbms));
}

SchemaCommand* ViewGenCreate(EntityRecord* view, DbmsId dbms, SchemaCommands* list) {
  if (!view || !list) return nullptr;
  if (dbms == DBMS_ACCESS) {
    access_write_view(list, view, SCT_CREATE_VIEW);
    return nullptr;
  }
  // The statement is set between two line breaks, and its terminator comes from
  // ViewGetCreateViewStr, so none may be added here.
  hstring text = SchemaAppendLineBreak(nullptr);
  text = SchemaAppendTextFree(text, ViewGetCreateViewStr(view, dbms, true));
  return SchemaCommandsAdd(list, SCT_CREATE_VIEW, SchemaAppendLineBreak(text));
}

SchemaCommand* ViewGenComment(EntityRecord* view, DbmsId dbms, SchemaCommands* list) {
  if (!view || !list) return nullptr;
  hstring comment = TableGetComment(view, false);
  // A blank comment produces no command at all. The comment string belongs to this method, so each
  // way out from here on has to free it.
  if (kvostr_is_blank(comment)) {
    mem_free(comment);
    return nullptr;
  }
  if (dbms == DBMS_ACCESS) {
    mem_free(comment);
    access_write_view(list, view, SCT_COMMENT_VIEW);
    return nullptr;
  }
  hstring text = kvostr_dup("COMMENT ON ");
  // Teradata and Watcom name the object kind as VIEW; the other targets address a view as TABLE in
  // this statement.
  text = SchemaAppendText(text, dbms == DBMS_TERADATA || dbms == DBMS_WATCOM ? "VIEW " : "TABLE ");
  text = append_view_name(text, view, dbms);
  text = SchemaAppendText(text, " IS ");
  text = SchemaAppendLiteral(text, comment, dbms);
  mem_free(comment);
  return SchemaCommandsAdd(list, SCT_COMMENT_VIEW, SchemaAppendTerminator(text, dbms));
}
