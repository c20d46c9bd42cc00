// Services of neighbouring subsystems that the model core calls: drawing and geometry,
// the view module, indexes, notes, templates, the repository client, the import modes, the
// page extent and the target DBMS. The drawing module sizes boxes and lays out labels;
// until the other owners provide theirs, each behaves as it does for an empty model: there
// are no view columns, indexes, notes, templates or repository client, and no import runs.
// The DBMS questions go to the DBMS descriptors.
#pragma once

#include <string>

#include "kelvo/win_types.h"
#include "model/model_records.h"
#include "render/display_flags.h"

// Drawing: the box geometry and label layout (the display flags and invalidation come from
// the drawing module's own header).
void EntRecalcBox(HWND window, HDC dc, EntityRecord* entity);
void RelLayoutLabel(HDC dc, RelationshipRecord* rel, int physical);
void EntLayoutSubtypeTrees(HWND window, RelationshipRecord* rel);
// The same in fresh, a context of window as GetDC gives it, which the caller opened and
// releases (null: the layout opens its own).
void EntLayoutSubtypeTreesIn(HWND window, HDC fresh, RelationshipRecord* rel);
// The debug check of what the layout keeps beside the model for the window (the sides
// chosen per relationship while the boxes stay) against a fresh computation: its problems
// one a line, or an empty string.
std::string RelLayoutCachesCheck(HWND window);
// The point midway between the middle of a's side facing b and the middle of b's side
// facing a: where a box placed between them puts its top-left corner.
POINT RectCenterBetween(const RECT& a, const RECT& b);

// The view module: view columns that show an attribute or came in through a relationship,
// and key migration along view relationships.
void ViewColsDeleteForSource(EntityRecord* entity, AttributeRecord* att);
void ViewRemoveRelColumns(EntityRecord* view, RelationshipRecord* rel);
void ViewRelMigrate(RelationshipRecord* rel);

// Objects owned by a table or attribute in other subsystems.
void IndexMembersDeleteForColumn(EntityRecord* table, AttributeRecord* att);
void NoteLinksDeleteForObject(void* object);
// Gives a new table the stored-procedure and script templates marked for every new table.
void EntAttachDefaultTemplates(EntityRecord* entity);
void EntFreeForeignTables(EntityRecord* entity);
// What the index subsystem keeps of a table to leave out derivations that would change
// nothing, dropped with the table; and the check of each derivation it would leave out
// (the derivation run on copies and compared): problems one a line, or an empty string.
void IndexDeriveStateForget(const EntityRecord* table);
std::string IndexDerivationsCheck(HWND window);
void RelFreeForeignData(RelationshipRecord* rel);
// The per-diagram tables of other subsystems that the model teardown removes.
void ModelFreeForeignTables(HWND window);

// The repository client hook; 0 when no client answers.
int JtrEventHandle(int event, void* a, void* b, void* c);
// True while a repository client is told of the copies a key migration visits: then every
// visit must be made, and re-migrating all keys walks below each copy every time.
bool JtrEventsObserved(void);
// True while a model is imported, while the structured-text import re-migrates keys, or
// while a model is built from the relational dictionary image.
bool ModelImportActive(void);
// Sets whether an import is under way (the importer sets it around its work); the previous
// setting.
bool ModelImportSetActive(bool on);
bool KeyRemigrationActive(void);

// The out-of-memory hook: it does nothing further.
void KelvoOutOfMemory(long code, const char* text);

// The target DBMS of the current diagram, and the longest name of a kind it takes (0 for
// no limit).
int ModelCurrentDbms(void);
int ModelDbmsNameLength(int dbms, int kind);
