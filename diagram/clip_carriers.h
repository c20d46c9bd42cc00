// The carriers of the clipboard: they turn what a copied object names in the tables of one
// model (domains, validation rules, defaults, data sources, user-property keys, fonts and
// colours) into the equal entries of other tables. A copy carries from the source window's
// tables into the store's, a paste from the store's into the target window's; each carrier
// takes its destination tables, so that one serves both. An entry the destination holds
// under the same name is reused; otherwise a copy is added that the destination owns whole.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/uds.h"
#include "kelvo/udp.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_types.h"

struct ColDom;
struct ColDoms;
struct EntityRecord;
struct RelationshipRecord;
struct TextParams;

// The destination tables of one direction, and the user-property keys the lists it meets
// are read with (from) and written with (to).
struct ClipCarrierTables {
  HWND window;  // the window whose domain counter new domains take; null for the store
  UdsTable* defaults;
  UdsTable* rules;
  UdsTable* data_sources;
  UdpKeys* keys_from;
  UdpKeys* keys_to;
  UdsTable* bitmaps;  // null for a window's library, made when a picture first comes
  // The client display formats and edit styles; null for the window's lists.
  UdsTable* formats;
  UdsTable* styles;
};

// The destination's domain for a set: the destination's default domain for none, for the
// source model's default domain and for a column's own set; the destination's domain of the
// same logical name; else a new domain under the carried parent, filled with the set's
// values, with a new domain id when assign_new_ids is set.
ColDom* ClipCopyColDom(ColDom* set, ColDoms* destination, const ClipCarrierTables* tables,
                       int assign_new_ids);
// Copies every property value of source into destination, in the order of the type
// catalogue.
void ClipCopyColDomValues(ColDom* source, ColDom* destination, const ClipCarrierTables* tables);
// Copies one property: the source's own value as it is (objects turned into the
// destination's equal ones), or, for an inheritable property the source inherits from a
// domain, that value where the destination would inherit another.
void ClipCopyColDomValue(ColDom* source, int32_t type, ColDom* destination,
                         const ClipCarrierTables* tables);

// The picture of the table of the row's name (reused even when its picture differs), else a
// copy of the row with a picture of its own added.
UdsRow ClipCopyBitmapRow(UdsTable* table, UdsRow row);

// The destination's rule or default of the row's name, else a copy of the row added.
UdsRow ClipCopyRuleRow(UdsTable* rules, UdsRow rule);
UdsRow ClipCopyDefaultRow(UdsTable* defaults, UdsRow row);
// A new check-constraint list of the destination's rules equal by name to the list's; null
// for none.
UdsTable* ClipCopyCheckConstraints(UdsTable* rules, UdsTable* list);
// A copy of a trigger table whose user-property lists are carried between the key sets.
UdsTable* ClipCopyTriggers(UdsTable* triggers, UdpKeys* from, UdpKeys* to);

// A new data-rule block whose rules are the table's rules of the same name and type as the
// block's, added where the table has none; the dimension type stays the block's. The rows
// added own their texts and keep no reference to the rows they came from. Null for none.
struct DataRuleBlock;
DataRuleBlock* ClipCopyDataRules(UdsTable* table, const DataRuleBlock* block);

// The user-property lists of every index row (class 6) and of its key group (class 7) of the
// table, replaced by copies carried between the key sets; a list of a source row the table
// shares is not freed (the rows of the table are copies).
void ClipCopyIndexUdps(HWND window, UdsTable* index_table, UdpKeys* from, UdpKeys* to);

// The fonts and colours of a font table as the copy found them, by index.
struct ClipFontSnapshot {
  struct Font {
    LOGFONT logfont;
    uint8_t used;
  };
  struct Colour {
    COLORREF colour;
    uint8_t used;
  };
  std::vector<Font> fonts;
  std::vector<Colour> colours;
};
ClipFontSnapshot ClipTakeFontSnapshot(HWND window);
// The window's indexes of a snapshot's fonts and colours as one paste finds (or adds) them,
// each once: a paste re-maps every text of every pasted object, and most name the same few
// entries. Entries the paste adds stay in the table, so an index found stays right.
struct ClipFontMemo {
  std::vector<int16_t> fonts, colours;  // -1: not found yet
  int last_colour = -1;                 // the snapshot's colour re-mapped last
};
// The font and colour indexes of one set of display parameters turned from the snapshot's
// into the window's font table (fill colour only with fill); with a memo, each entry is
// looked up in the table once.
void ClipRemapTextFonts(TextParams* text, const ClipFontSnapshot& snapshot, HWND window, bool fill,
                        ClipFontMemo* memo = nullptr);
// The entity's name and definition texts and its attributes' texts, and the relationship's
// two verb phrases, re-mapped so.
void ClipRemapEntityFonts(EntityRecord* entity, const ClipFontSnapshot& snapshot, HWND window,
                          ClipFontMemo* memo = nullptr);
void ClipRemapRelFonts(RelationshipRecord* rel, const ClipFontSnapshot& snapshot, HWND window,
                       ClipFontMemo* memo = nullptr);
// A look-up of a colour makes it the table's current one; after re-mapping through a memo the
// current colour is made the one re-mapped last, as re-mapping without one leaves it.
void ClipFontMemoFinish(const ClipFontMemo& memo, const ClipFontSnapshot& snapshot, HWND window);

// The store's side tables: the copies of the domains, rules, defaults, client display
// formats, edit styles and data sources the stored objects name; null while the store holds
// no copy.
ColDoms* ClipGetColDoms(void);
UdsTable* ClipGetValidRules(void);
UdsTable* ClipGetDefaults(void);
UdsTable* ClipGetPBFormats(void);
UdsTable* ClipGetPBStyles(void);
UdsTable* ClipGetVksSources(void);
