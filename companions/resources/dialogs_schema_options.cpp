// The templates of the schema-generation options dialog: the common one (6000) and, under
// the ids of the DBMSs with a layout of their own, the same controls, since every rule the
// dialog applies to an own layout keeps what the common one holds. Four columns of option
// boxes (keys, tables, storage objects and views, triggers and scripts), then the schema
// report list with its buttons, the selection button and count, and the output buttons.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// The bare tab stop serves the report list and the OK button, whose other styles occur once each.
// Static texts go without it, so Tab passes over them.
const DWORD kTab = WS_TABSTOP;
const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// An automatic radio button clears the others of its group, and a group runs from one WS_GROUP to
// the next. Only the first button of each pair adds that flag. Without it on 6018, picking ALTER
// TABLE for the foreign key would clear the primary key choice in 6016 and 6017. The group opened
// by 6056 runs to the end of the list, so another radio pair added after it needs a WS_GROUP of
// its own.
const DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// OK is the one default button, so Enter in a check box or in the list presses it. Escape and the
// caption's close box send IDCANCEL, as Cancel does. Close has the id 2002 and therefore reaches
// the dialog procedure as a command of its own.
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// Columns start every 122 units (6, 128, 250, 372) and are 118 wide. Rows step by 11 from y 28,
// and an inner heading, a group box only 8 high, adds 13 more: rows 160 and 184 with the heading
// at 174. Each column box ends 5 below its last row, so Tables ends at 292 + 10 + 5 = 307. One
// more row there would end it at 318, over the list at 315, so everything below would have to
// move. Array order is also the tab order, down each column and then along the bottom.
const ResDlgItem kOptionItems[] = {
    {"BUTTON", "Keys", 6020, BS_GROUPBOX, 6, 18, 118, 227},
    {"BUTTON", "&Foreign Key", 6001, kCheck, 12, 28, 106, 10},
    {"BUTTON", "&Primary Key", 6002, kCheck, 12, 39, 106, 10},
    {"BUTTON", "Primary Key &Index", 6003, kCheck, 12, 50, 106, 10},
    {"BUTTON", "&Alternate Key Index", 6004, kCheck, 12, 61, 106, 10},
    {"BUTTON", "Foreign &Key Index", 6052, kCheck, 12, 72, 106, 10},
    {"BUTTON", "In&version Entry Index", 6053, kCheck, 12, 83, 106, 10},
    {"BUTTON", "Alternate Key as &UNIQUE", 6055, kCheck, 12, 94, 106, 10},
    {"BUTTON", "System Primary Key Index Name", 6059, kCheck, 12, 105, 106, 10},
    {"BUTTON", "ON &DELETE", 6040, kCheck, 12, 116, 106, 10},
    {"BUTTON", "ON UPDATE", 6036, kCheck, 12, 127, 106, 10},
    {"BUTTON", "&Clustered", 6041, kCheck, 12, 138, 106, 10},
    {"BUTTON", "exec sp_primarykey", 6050, kCheck, 12, 149, 106, 10},
    {"BUTTON", "exec sp_foreignkey", 6051, kCheck, 12, 160, 106, 10},
    {"BUTTON", "Primary key clause", 6021, BS_GROUPBOX, 10, 174, 110, 8},
    {"BUTTON", "In CREATE TABLE", 6016, kRadio | WS_GROUP, 12, 184, 106, 10},
    {"BUTTON", "ALTER TABLE", 6017, kRadio, 12, 195, 106, 10},
    {"BUTTON", "Foreign key clause", 6022, BS_GROUPBOX, 10, 209, 110, 8},
    {"BUTTON", "In CREATE TABLE", 6018, kRadio | WS_GROUP, 12, 219, 106, 10},
    {"BUTTON", "ALTER TABLE", 6019, kRadio, 12, 230, 106, 10},
    {"BUTTON", "Tables", 6023, BS_GROUPBOX, 128, 18, 118, 289},
    {"BUTTON", "CREATE &TABLE", 6039, kCheck, 134, 28, 106, 10},
    {"BUTTON", "D&ROP TABLE", 6012, kCheck, 134, 39, 106, 10},
    {"BUTTON", "DROP I&NDEX", 6013, kCheck, 134, 50, 106, 10},
    {"BUTTON", "Co&mments", 6010, kCheck, 134, 61, 106, 10},
    {"BUTTON", "P&hysical Order", 6025, kCheck, 134, 72, 106, 10},
    {"BUTTON", "Table Chec&k", 6030, kCheck, 134, 83, 106, 10},
    {"BUTTON", "Column Check", 6031, kCheck, 134, 94, 106, 10},
    {"BUTTON", "Constraint Names", 6033, kCheck, 134, 105, 106, 10},
    {"BUTTON", "Defaults", 6034, kCheck, 134, 116, 106, 10},
    {"BUTTON", "Use User Datatypes", 6035, kCheck, 134, 127, 106, 10},
    {"BUTTON", "&Quote Names", 6047, kCheck, 134, 138, 106, 10},
    {"BUTTON", "Owner Prefix", 6101, kCheck, 134, 149, 106, 10},
    {"BUTTON", "CREATE User Datatype", 6081, kCheck, 134, 160, 106, 10},
    {"BUTTON", "CREATE RULE", 6082, kCheck, 134, 171, 106, 10},
    {"BUTTON", "CREATE DEFAULT", 6083, kCheck, 134, 182, 106, 10},
    {"BUTTON", "Access Relations", 6058, kCheck, 134, 193, 106, 10},
    {"BUTTON", "Index Storage", 6060, kCheck, 134, 204, 106, 10},
    {"BUTTON", "Table Storage", 6061, kCheck, 134, 215, 106, 10},
    {"BUTTON", "Index Files", 6027, kCheck, 134, 226, 106, 10},
    {"BUTTON", "Index Tags", 6028, kCheck, 134, 237, 106, 10},
    {"BUTTON", "RI Flag Column", 6048, kCheck, 134, 248, 106, 10},
    {"STATIC", "", 6049, SS_LEFT, 134, 259, 106, 10},
    {"BUTTON", "SQL Mode", 6056, kRadio | WS_GROUP, 134, 270, 106, 10},
    {"BUTTON", "Definition File", 6057, kRadio, 134, 281, 106, 10},
    {"STATIC", "", 6087, SS_LEFT, 134, 292, 106, 10},
    {"BUTTON", "Objects", 6024, BS_GROUPBOX, 250, 18, 118, 225},
    {"BUTTON", "CREATE TABLESPACE", 6062, kCheck, 256, 28, 106, 10},
    {"BUTTON", "CREATE CLUSTER", 6063, kCheck, 256, 39, 106, 10},
    {"BUTTON", "CREATE ROLLBACK SEGMENT", 6064, kCheck, 256, 50, 106, 10},
    {"BUTTON", "CREATE DATABASE", 6065, kCheck, 256, 61, 106, 10},
    {"BUTTON", "CREATE STOGROUP", 6094, kCheck, 256, 72, 106, 10},
    {"BUTTON", "CREATE SEGMENT", 6098, kCheck, 256, 83, 106, 10},
    {"BUTTON", "CREATE SYNONYM", 6095, kCheck, 256, 94, 106, 10},
    {"BUTTON", "DROP SYNONYM", 6097, kCheck, 256, 105, 106, 10},
    {"BUTTON", "Split Statements", 6084, kCheck, 256, 116, 106, 10},
    {"BUTTON", "One Line Statements", 6085, kCheck, 256, 127, 106, 10},
    {"BUTTON", "Column Text", 6086, kCheck, 256, 138, 106, 10},
    {"BUTTON", "Column Heading", 6088, kCheck, 256, 149, 106, 10},
    {"BUTTON", "Column Label", 6089, kCheck, 256, 160, 106, 10},
    {"BUTTON", "Table Label", 6090, kCheck, 256, 171, 106, 10},
    {"BUTTON", "Views", 6102, BS_GROUPBOX, 254, 185, 110, 8},
    {"BUTTON", "CREATE VIEW", 6099, kCheck, 256, 195, 106, 10},
    {"BUTTON", "DROP VIEW", 6100, kCheck, 256, 206, 106, 10},
    {"BUTTON", "View Pre-Script", 6103, kCheck, 256, 217, 106, 10},
    {"BUTTON", "View Post-Script", 6104, kCheck, 256, 228, 106, 10},
    {"BUTTON", "Triggers and Scripts", 6037, BS_GROUPBOX, 372, 18, 118, 205},
    {"BUTTON", "Parent DELETE", 6043, kCheck, 378, 28, 106, 10},
    {"BUTTON", "Parent Update", 6029, kCheck, 378, 39, 106, 10},
    {"BUTTON", "Parent Insert", 6045, kCheck, 378, 50, 106, 10},
    {"BUTTON", "Child INSERT", 6044, kCheck, 378, 61, 106, 10},
    {"BUTTON", "Child Update", 6026, kCheck, 378, 72, 106, 10},
    {"BUTTON", "Child Delete", 6038, kCheck, 378, 83, 106, 10},
    {"BUTTON", "Trigger Prelude", 6105, kCheck, 378, 94, 106, 10},
    {"BUTTON", "Stored procedures", 6070, BS_GROUPBOX, 376, 108, 110, 8},
    {"BUTTON", "Schema DROP", 6071, kCheck, 378, 118, 106, 10},
    {"BUTTON", "Schema CREATE", 6072, kCheck, 378, 129, 106, 10},
    {"BUTTON", "Table CREATE", 6074, kCheck, 378, 140, 106, 10},
    {"BUTTON", "Table DROP", 6075, kCheck, 378, 151, 106, 10},
    {"BUTTON", "Scripts", 6079, BS_GROUPBOX, 376, 165, 110, 8},
    {"BUTTON", "Schema Pre-Script", 6076, kCheck, 378, 175, 106, 10},
    {"BUTTON", "Schema Post-Script", 6077, kCheck, 378, 186, 106, 10},
    {"BUTTON", "Table Pre-Script", 6078, kCheck, 378, 197, 106, 10},
    {"BUTTON", "Table Post-Script", 6080, kCheck, 378, 208, 106, 10},
    {"STATIC", "", 6011, SS_LEFT, 6, 5, 300, 10},
    {"LISTBOX", "", 6066, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kTab, 6, 315, 150, 52},
    {"BUTTON", "&New...", 6067, kPush, 162, 315, 50, 14},
    {"BUTTON", "Re&name...", 6068, kPush, 162, 333, 50, 14},
    {"BUTTON", "De&lete", 6069, kPush, 162, 351, 50, 14},
    {"BUTTON", "&Select...", 6014, kPush, 222, 315, 50, 14},
    {"STATIC", "", 6015, SS_LEFT, 222, 333, 120, 10},
    {"BUTTON", "Pre&view...", 6007, kPush, 278, 315, 50, 14},
    {"BUTTON", "&Print...", 6008, kPush, 332, 315, 50, 14},
    {"BUTTON", "&Report...", 6009, kPush, 386, 315, 50, 14},
    {"BUTTON", "&Generate...", 6046, kPush, 440, 315, 50, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | kTab, 332, 353, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kPush, 386, 353, 50, 14},
    {"BUTTON", "&Close", 2002, kPush, 440, 353, 50, 14},
};

// These flags give a fixed modal frame that cannot be resized, so the controls keep the places set
// above. The system menu supplies the close box.
const DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Every row points at the same items, so a control added or moved there changes under all fifteen
// ids, and an id looked up in one dialog exists in the others. The size is repeated in each row: a
// taller layout, say 384 for one more row of boxes, has to be entered fifteen times. Sizes are
// dialog units of the client area, a quarter of the font's average character width and an eighth
// of its height. With a 6 by 13 pixel font, 496 by 373 comes to 744 by 606 pixels. A layout of its
// own for one DBMS needs another item array, with both the pointer and the count changed in its
// row.
const ResDialog kDialogs[] = {
    {6000, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {5999, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {5998, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {16440, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {16540, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {16550, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {16670, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {21860, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {21990, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {22060, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {22080, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {22170, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {22200, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {23710, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
    {23820, kStyle, 0, 0, 496, 373, "Schema Generation", kOptionItems, std::size(kOptionItems)},
};

// This stands after the arrays because objects of one source file are initialised in the order of
// their definitions, so the rows are ready when the constructor receives them. The arrays have
// static storage, so pointers to them stay valid until the program ends. A new row in kDialogs is
// counted here by std::size without further change.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
