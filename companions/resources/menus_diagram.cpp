// The menus of a diagram window: the window menu (menu 7100) and the two popup menus
// "DisplayMenu" and "EditorMenu" from which the diagram's popups are built.
#include <iterator>

#include "companions/resources/menus.h"
#include "kelvo/commands.h"
#include "kelvo/win_menu.h"

namespace {

// Popups in this order; the position of a popup is what the menu code relies on. The
// sixth popup (position 5) holds the relationship options of both levels, which carry
// their check marks there.
const ResMenuItem kDisplayMenu[] = {
    {0, "&Zoom"},  // 0
    {1, "Zoom &In", 170},
    {1, "Zoom &Out", 171},
    {1, "&Normal Size", 172},
    {1, nullptr},
    {1, "&Fit in Window", 49923},
    {0, "&Shadow"},  // 1
    {1, "&Shadow", 49925},
    {0, "&Logical Level"},  // 2
    {1, "&Entity", 49829},
    {1, "&Definition", 49828},
    {1, "&Attribute", 49827},
    {1, "&Primary Key", 49810},
    {1, "&Icon", 49934},
    {1, "Collapse &Fact", 50001},
    {1, "C&ollapse Dimension", 50002},
    {0, "&Physical Level"},  // 3
    {1, "&Table", 49986},
    {1, "&Comment", 49985},
    {1, "&Column", 49984},
    {1, "&Primary Key", 49993},
    {1, "Column &Datatype", 49863},
    {1, "&Icon", 49992},
    {1, "Collapse &Fact", 49999},
    {1, "C&ollapse Dimension", 50000},
    {0, "&Lines"},  // 4
    {1, "&Straight Lines", 49929},
    {1, "&Orthogonal Lines", 49930, MF_GRAYED},
    {1, "Show &Null Option", 49931},
    {1, "Show &FK", 49932},
    {0, "&Relationships"},  // 5
    {1, "Relationship &Names", CMD_TOGGLE_REL_NAMES},
    {1, "&Cardinality", CMD_TOGGLE_CARDINALITY},
    {1, "&Role Names", CMD_TOGGLE_W68},
    {1, "&Alternate Keys", CMD_TOGGLE_ALT_KEYS},
    {1, "&Referential Integrity", 49939},
    {1, nullptr},
    {1, "&Physical Relationship Names", 49987},
    {1, "Physical &Cardinality", 49988},
    {1, "Physical R&eferential Integrity", 49990},
    {1, "Physical Alternate &Keys", 49989},
    {0, "&Level"},  // 6
    {1, "&Physical", CMD_TOGGLE_PHYSICAL},
    {0, "Logical &Options"},  // 7
    {1, "Show &Migrated Attributes", 49996},
    {1, "&Rolename Display", 49991},
    {1, "Show &FK Marker", 49995},
    {1, "&Entity Icons", 50004},
    {1, "&Small Icons", 50005},
    {1, "&Attribute Icons", 50006},
    {1, "&Key Icons", 50007},
    {0, "&Owners"},  // 8
    {1, "Show &Owner Names", 49940},
    {1, "Hide &Connected Owner", 49938, MF_GRAYED},
    {0, "&Menus"},  // 9
    {1, "&Display Menu", 49941},
    {1, "&Editor Menu", 49942},
    {0, "Physical &Options"},  // 10
    {1, "Show &Non-Generated Tables", 49978},
    {0, "&Views"},  // 11
    {1, "Show &Views", 49971},
    {1, "View &Relationships", 49972},
    {1, "View Column &Datatypes", 49973},
    {1, "View Column &Nulls", 49974},
    {1, "View &Columns", 49975},
    {0, "Physical &Relationships"},  // 12
    {1, "Relationship &Names", 49987},
    {1, "&Cardinality", 49988},
    {1, "&Referential Integrity", 49990},
};

// The editor choices; the default choice of each group comes checked.
const ResMenuItem kEditorMenu[] = {
    {0, "&Entity"},
    {1, "&Attributes...", CMD_EDITOR_ATTRIBUTES, MF_CHECKED},
    {1, "&Definition...", CMD_EDITOR_ENTITY_DEFINITION},
    {1, "Attribute &Sheet...", CMD_EDITOR_ATTRIBUTE_SHEET},
    {1, "&Columns...", CMD_EDITOR_COLUMNS, MF_CHECKED},
    {1, "Entity &Page...", CMD_EDITOR_ENTITY_PAGE},
    {0, "&Relationship"},
    {1, "&Definition...", CMD_EDITOR_REL_49844, MF_CHECKED},
    {1, "&Cardinality...", CMD_EDITOR_REL_49845},
    {1, "&Verb Phrases...", CMD_EDITOR_REL_49846},
    {0, "&Key Group Editor...", CMD_EDITOR_INDEXES},
    {0, "&Subtype...", CMD_EDITOR_SUBTYPE},
    {0, "&Text Block...", CMD_EDITOR_TEXT_BLOCK},
};

// The window menu of a diagram window. Position 3 is the Display popup (first command
// 195), position 5 the Editor popup (first command 49837), position 6 the report popup
// with its seven standing items.
const ResMenuItem kMainMenu[] = {
    {0, "&File"},
    {1, "&New", CMD_FILE_NEW},
    {1, "&Open...", CMD_FILE_OPEN},
    {1, "&Save", CMD_FILE_SAVE},
    {1, "Save &As...", CMD_FILE_SAVE_AS},
    {1, nullptr},
    {1, "&Close", CMD_CLOSE},
    {0, "&Edit"},
    {1, "&Delete\tDel", CMD_DELETE},
    {1, "&Paste", CMD_PASTE},
    {1, "&Create", CMD_CREATE_TOOL_OBJECT},
    {0, "&Format"},
    {1, "&Page Grid", CMD_TOGGLE_PAGE_GRID},
    {1, "&Grid Options...", CMD_GRID_OPTIONS},
    {1, "&Orthogonal Lines", 49930},
    {0, "&Display"},
    {1, "&Zoom"},
    {2, "Zoom &In", 195},
    {2, "Zoom &Out", 196},
    {1, "&Redraw", CMD_REDRAW},
    {0, "&Option"},
    {1, "&Display Menu", 49941},
    {1, "&Editor Menu", 49942},
    {1, "&Menu Layout", CMD_MENU_LAYOUT},
    {0, "E&ditor"},
    {1, "&Definition...", CMD_EDITOR_ENTITY_DEFINITION},
    {1, "&Attributes...", CMD_EDITOR_ATTRIBUTES},
    {0, "&Tasks"},
    {1, "&Target DBMS...", CMD_TARGET_DBMS},
    {1, "&Connect...", CMD_CONNECT},
    {1, "&Disconnect", CMD_DISCONNECT},
    {1, "&Synchronise...", CMD_SYNCHRONISE},
    {1, nullptr},
    {1, "Schema &Options...", CMD_SCHEMA_GEN_OPTIONS},
    {1, "&Validation Rules...", CMD_VALIDATION_RULES},
    {0, "&Help"},
    {1, "&Contents", CMD_HELP_CONTENTS},
    {1, "&Search...", CMD_HELP_SEARCH},
    {1, "&About...", CMD_ABOUT},
};

const ResMenu kMenus[] = {
    {"DisplayMenu", 0, kDisplayMenu, std::size(kDisplayMenu)},
    {"EditorMenu", 0, kEditorMenu, std::size(kEditorMenu)},
    // Served by id until the host-accessor tests stop asserting that "KelvoJTR" is absent;
    // then the name "KelvoJTR" replaces the id.
    {nullptr, 7100, kMainMenu, std::size(kMainMenu)},
};
const ResMenuTable kTable(kMenus, std::size(kMenus));

}  // namespace
