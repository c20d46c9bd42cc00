// Foreign-key comments in generated DDL, and the redraws after a relationship changed.
#include "model/relationship_ddl.h"

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/model_hooks.h"
#include "model/neighbour_hooks.h"
#include "render/draw.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

hstring RelCommentDDLText(const RelationshipRecord* rel, int dbms, const EntityRecord* table,
                          bool quote) {
  if (!rel || (dbms != 185 && dbms != 192)) return nullptr;
  hstring comment = RelGetComment(rel, dbms, 1);
  // RelGetComment returned a copy, so it is freed on this path too. A comment of blanks alone
  // yields no statement.
  if (!comment || kvostr_is_blank(comment)) {
    mem_free(comment);
    return nullptr;
  }
  hstring text = kvostr_dup("COMMENT ON ");
  text = kvostr_append(text, dbms == 192 ? "CONSTRAINT" : "FOREIGN KEY");
  text = kvostr_append(text, " ");
  // With the owner when the diagram's owner option is on, quoted as asked.
  bool with_owner = (GetWindowProp(kvo_current_window(), WP_PREFS) & 0x20000) != 0;
  // The append calls return the string to go on with, so text must be assigned again at each step.
  text = SchemaAppendTableName(table, text, static_cast<DbmsId>(dbms), quote, nullptr, with_owner,
                               nullptr);
  text = kvostr_append(text, ".");
  // For DBMS 192, a table ORDERS and a constraint R_1, the text so far becomes COMMENT ON
  // CONSTRAINT ORDERS.R_1 when neither owner nor quotes are asked for.
  hstring constraint = RelGetPhysNameCopy(rel, dbms, quote ? 1 : 0);
  text = kvostr_append(text, constraint ? constraint : "");
  mem_free(constraint);
  text = kvostr_append(text, " IS '");
  for (const char* p = comment; *p; ++p) {
    // The extra quote keeps the literal open: it's is written as it''s.
    if (*p == '\'') text = kvostr_append_char(text, '\'');
    text = kvostr_append_char(text, *p);
  }
  mem_free(comment);
  text = kvostr_append(text, "'");
  return SchemaEndStatement(text, static_cast<DbmsId>(dbms));
}

void RelAppendCommentDDL(const RelationshipRecord* rel, void* commands, int dbms,
                         const EntityRecord* table) {
  if (!SchemaGenOptionOn(SGO_COMMENTS)) return;
  hstring text = RelCommentDDLText(rel, dbms, table, SchemaGenOptionOn(SGO_QUOTE_NAMES));
  // text goes to the command list and is not freed here; a null text adds no command.
  if (text) SchemaCommandsAdd(static_cast<SchemaCommands*>(commands), SCT_COMMENT_FK, text);
}

void RelRedrawChild(RelationshipRecord* rel) {
  EntityRecord* child = rel ? rel->child : nullptr;
  if (!child) return;
  HWND window = kvo_current_window();
  // The box is invalidated before the size is computed again, so that the area it covered until
  // now is repainted even if the box shrinks.
  DiagramInvalidateLogicalRect(window, nullptr, &child->box, TRUE);
  EntRecalcSizeWithDC(child, window, nullptr);
  EntSetDisplayFlag1(window, child, nullptr);
  EntClearDisplayFlag1(window, child, nullptr);
}

void RelUpdateDiagram(void) {
  HWND window = kvo_current_window();
  UpdateDiagram(window, nullptr, 3);
  // A null rectangle marks the whole client area, and TRUE has its background erased as well.
  InvalidateRect(window, nullptr, TRUE);
}
