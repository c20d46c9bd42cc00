// The command table and kvoCommand. Row index = command id - 49801; rows without a handler
// ignore their command. Several rows share a handler: 49847 and 49848, 49977 and 50003,
// 49850 and 49958, 49870 and 50012, 49871 and 50011.
#include "diagram/command_table.h"

#include "diagram/commands.h"
#include "diagram/host_accessors.h"
#include "kelvo/host_protocol.h"
#include "kelvo/reset.h"
#include "kelvo/win_menu.h"
#include "state/current_window.h"

namespace {

// Turns a numeric command id into a call of its handler and keeps that id where other code can
// read it. kvoCommand stores the id, finds the table row by subtracting the first id, and calls
// the row's handler if it has one. Handlers take no arguments, so they rely on shared state: the
// stored id and the current window, both of which must be set before the call. The id outlives the
// handler and stays until it is overwritten or reset. The menu functions further down find, add
// and remove items by the same kind of id through Win32 menu calls.
uint32_t g_current_command_id = 0;
// Zero lies below the first id, so after a reset CommandTableRowFor finds no row for the current
// id.
void reset_current_command() { g_current_command_id = 0; }
// The constructor receives the reset function during static initialisation, so no other code has
// to register it by name. The object sits beside the variable because both it and the function
// have internal linkage.
const KvoResetRegistrar kReset(&reset_current_command);

// A kNone row differs from a CmdNoAction row: kvoCommand skips the first on its null test but
// calls the second, which returns 0. In both cases the id is still recorded as current.
constexpr CommandHandler kNone = nullptr;

// Position alone ties a row to its id; the number at the end of each row is just a comment. A row
// removed or inserted in the middle would shift every later command to its neighbour's handler
// with no compile error if the total stayed within CMD_COUNT. Too many rows fail to compile, while
// too few leave zeroed rows at the end, which behave like kNone. To retire a command, put {kNone,
// 0} in its place. The help ids are not in order and some repeat, such as 6013 at 49858 and 49913,
// so they cannot serve as a key back to a row.
const CommandTableRow kCommandTable[CMD_COUNT] = {
    {CmdNoAction<49801>, 2010},             // 49801
    {CmdGoToEntity, 4005},                  // 49802
    {CmdEditorChoice<49803>, 5005},         // 49803
    {kNone, 0},                             // 49804
    {CmdWriteModelText, 4099},              // 49805
    {CmdNoAction<49806>, 5004},             // 49806
    {kNone, 0},                             // 49807
    {CmdToggle<49808>, 5008},               // 49808
    {kNone, 0},                             // 49809
    {CmdDisplayLevel<49810>, 1001},         // 49810
    {CmdFileNew, 1002},                     // 49811
    {CmdFileOpen, 1006},                    // 49812
    {CmdFileSave, 1007},                    // 49813
    {CmdFileSaveAs, 1014},                  // 49814
    {kNone, 0},                             // 49815
    {CmdReinitialise, 0},                   // 49816
    {kNone, 0},                             // 49817
    {CmdClose, 501},                        // 49818
    {CmdAbout, 2001},                       // 49819
    {CmdNoAction<49820>, 2008},             // 49820
    {CmdEditSelectedObject, 2009},          // 49821
    {CreateToolObject, 2011},               // 49822
    {CmdRedraw, 2003},                      // 49823
    {CmdDelete, 2004},                      // 49824
    {CmdCopySpecial, 2005},                 // 49825
    {CmdPaste, 3004},                       // 49826
    {CmdDisplayLevel<49827>, 3002},         // 49827
    {CmdDisplayLevel<49828>, 3001},         // 49828
    {CmdDisplayLevel<49829>, 0},            // 49829
    {kNone, 0},                             // 49830
    {kNone, 0},                             // 49831
    {CmdToggle<49832>, 3013},               // 49832
    {CmdToggle<49833>, 3016},               // 49833
    {CmdToggle<49834>, 3017},               // 49834
    {CmdToggle<49835>, 4001},               // 49835
    {CmdEditorChoice<49836>, 4003},         // 49836
    {CmdEditorChoice<49837>, 4010},         // 49837
    {CmdEditorChoice<49838>, 4011},         // 49838
    {kNone, 0},                             // 49839
    {CmdEditorChoice<49840>, 4008},         // 49840
    {CmdEditorChoice<49841>, 5009},         // 49841
    {kNone, 0},                             // 49842
    {kNone, 0},                             // 49843
    {CmdEditorChoice<49844>, 4022},         // 49844
    {CmdEditorChoice<49845>, 4023},         // 49845
    {CmdEditorChoice<49846>, 4026},         // 49846
    {CmdEditorChoice<49847>, 0},            // 49847
    {CmdEditorChoice<49847>, 4028},         // 49848: the same choice as 49847
    {CmdEditorChoice<49849>, 5001},         // 49849
    {CmdSchemaGenOptions, 5003},            // 49850
    {kNone, 0},                             // 49851
    {kNone, 0},                             // 49852
    {CmdDuplicateNameOption, 6003},         // 49853
    {CmdEntityBoxLimits, 6005},             // 49854
    {CmdMenuLayout, 6009},                  // 49855
    {CmdDefaultFontsKind0, 6006},           // 49856
    {CmdToggle<49857>, 6011},               // 49857
    {CmdGridOptions, 6013},                 // 49858
    {CmdTargetDbms, 6014},                  // 49859
    {CmdSubjectAreaEntities, 6015},         // 49860
    {CmdMigrateDefinitionOption, 6016},     // 49861
    {kNone, 0},                             // 49862
    {CmdDisplayLevel<49863>, 6017},         // 49863
    {CmdMenuNoAction, 7001},                // 49864
    {CmdHelpContents, 7002},                // 49865
    {CmdHelpSearch, 7004},                  // 49866
    {CmdHelpOnHelp, 7006},                  // 49867
    {CmdHelpMethods, 4014},                 // 49868
    {CmdValidationRules, 4015},             // 49869
    {CmdValidValues, 4016},                 // 49870
    {CmdDefaultValues, 4017},               // 49871
    {kNone, 0},                             // 49872
    {kNone, 0},                             // 49873
    {kNone, 0},                             // 49874
    {kNone, 0},                             // 49875
    {kNone, 0},                             // 49876
    {CmdEditorChoice<49877>, 4018},         // 49877
    {CmdTriggerTemplates, 4024},            // 49878
    {CmdEditorChoice<49879>, 5013},         // 49879
    {CmdNotesEntities, 5014},               // 49880
    {CmdNotesSelectedEntity, 5015},         // 49881
    {CmdNotesRelationships, 8001},          // 49882
    {CmdConnect, 8002},                     // 49883
    {CmdDisconnect, 8004},                  // 49884
    {CmdSynchronise, 8003},                 // 49885
    {CmdCaseBridge, 0},                     // 49886
    {kNone, 0},                             // 49887
    {kNone, 0},                             // 49888
    {kNone, 0},                             // 49889
    {kNone, 0},                             // 49890
    {kNone, 0},                             // 49891
    {CmdPBCatalogSync, 8014},               // 49892
    {CmdClientTool, 4030},                  // 49893
    {CmdEditorChoice<49894>, 4031},         // 49894
    {CmdClientValidation, 4032},            // 49895
    {CmdClientFormats, 4033},               // 49896
    {CmdDomainEditorDomains, 4034},         // 49897
    {CmdEditorChoice<49898>, 4035},         // 49898
    {CmdDomainEditor, 8015},                // 49899
    {CmdPBSyncOptions, 1010},               // 49900
    {kNone, 0},                             // 49901
    {kNone, 0},                             // 49902
    {kNone, 0},                             // 49903
    {kNone, 0},                             // 49904
    {kNone, 0},                             // 49905
    {kNone, 0},                             // 49906
    {kNone, 0},                             // 49907
    {kNone, 0},                             // 49908
    {kNone, 0},                             // 49909
    {kNone, 0},                             // 49910
    {kNone, 0},                             // 49911
    {kNone, 0},                             // 49912
    {CmdFontPart0, 6013},                   // 49913
    {CmdEditorChoice<49914>, 6018},         // 49914
    {CmdEditorChoice<49915>, 6015},         // 49915
    {CmdEditorChoice<49916>, 6014},         // 49916
    {CmdEditorChoice<49917>, 6016},         // 49917
    {CmdEditorChoice<49918>, 6017},         // 49918
    {CmdEditorChoice<49919>, 6008},         // 49919
    {CmdDefaultFontsKind8, 6019},           // 49920
    {CmdEditorChoice<49921>, 6020},         // 49921
    {CmdEditorChoice<49922>, 6021},         // 49922
    {CmdDefaultFontsKind8Alt, 6022},        // 49923
    {CmdColorOptions, 6010},                // 49924
    {CmdToggleShadow, 4007},                // 49925
    {CmdNoAction<49926>, 4019},             // 49926
    {CmdHostCommand200, 4002},              // 49927
    {CmdEditorChoice<49928>, 3018},         // 49928
    {CmdToggle<49929>, 3019},               // 49929
    {CmdToggle<49930>, 3020},               // 49930
    {CmdToggle<49931>, 3021},               // 49931
    {CmdToggle<49932>, 3022},               // 49932
    {CmdNoAction<49933>, 3023},             // 49933
    {CmdDisplayLevel<49934>, 0},            // 49934
    {kNone, 0},                             // 49935
    {kNone, 0},                             // 49936
    {kNone, 0},                             // 49937
    {CmdToggle<49938>, 3014},               // 49938
    {CmdToggle<49939>, 3025},               // 49939
    {CmdToggle<49940>, 6023},               // 49940
    {CmdToggle<49941>, 6024},               // 49941
    {CmdToggle<49942>, 4036},               // 49942
    {CmdEditorChoice<49943>, 4037},         // 49943
    {CmdEditorChoice<49944>, 4038},         // 49944
    {CmdEditorChoice<49945>, 4039},         // 49945
    {CmdEditorChoice<49946>, 0},            // 49946
    {CmdValidationRulesAlt, 0},             // 49947
    {kNone, 0},                             // 49948
    {kNone, 0},                             // 49949
    {CmdEditorChoice<49950>, 0},            // 49950
    {CmdEditorChoice<49951>, 0},            // 49951
    {kNone, 0},                             // 49952
    {kNone, 0},                             // 49953
    {kNone, 0},                             // 49954
    {kNone, 0},                             // 49955
    {kNone, 0},                             // 49956
    {CmdTargetServer, 0},                   // 49957
    {CmdSchemaGenOptions, 0},               // 49958: the same as 49850
    {kNone, 0},                             // 49959
    {CmdEditorChoice<49960>, 0},            // 49960
    {CmdEditorChoice<49961>, 0},            // 49961
    {CmdEditorChoice<49962>, 0},            // 49962
    {CmdEditorChoice<49963>, 0},            // 49963
    {CmdEditorChoice<49964>, 0},            // 49964
    {CmdEditorChoice<49965>, 0},            // 49965
    {CmdEditorChoice<49966>, 0},            // 49966
    {CmdEditorChoice<49967>, 0},            // 49967
    {CmdEditorChoice<49968>, 0},            // 49968
    {CmdEditorChoice<49969>, 0},            // 49969
    {CmdEditorChoice<49970>, 0},            // 49970
    {CmdToggle<49971>, 0},                  // 49971
    {CmdToggle<49972>, 0},                  // 49972
    {CmdToggle<49973>, 0},                  // 49973
    {CmdToggle<49974>, 0},                  // 49974
    {CmdToggle<49975>, 0},                  // 49975
    {CmdEditorChoice<49976>, 0},            // 49976
    {CmdEditorChoice<49977>, 0},            // 49977
    {CmdToggle<49978>, 0},                  // 49978
    {CmdEditFirstEntityDefinition, 0},      // 49979
    {CmdEditFirstEntityAttributes, 0},      // 49980
    {CmdEditFirstRelationship, 0},          // 49981
    {CmdEditFirstIndexes, 0},               // 49982
    {CmdEditFirstView, 0},                  // 49983
    {CmdDisplayLevel<49984>, 0},            // 49984
    {CmdDisplayLevel<49985>, 0},            // 49985
    {CmdDisplayLevel<49986>, 0},            // 49986
    {CmdToggle<49987>, 0},                  // 49987
    {CmdToggle<49988>, 0},                  // 49988
    {CmdToggle<49989>, 0},                  // 49989
    {CmdToggle<49990>, 0},                  // 49990
    {CmdToggle<49991>, 0},                  // 49991
    {CmdDisplayLevel<49992>, 0},            // 49992
    {CmdDisplayLevel<49993>, 0},            // 49993
    {CmdDissolveManyToMany, 0},             // 49994
    {CmdToggle<49995>, 0},                  // 49995
    {CmdToggle<49996>, 0},                  // 49996
    {CmdEditFirstTriggers, 0},              // 49997
    {CmdEditorChoice<49998>, 0},            // 49998
    {CmdDisplayLevel<49999>, 0},            // 49999
    {CmdDisplayLevel<50000>, 0},            // 50000
    {CmdDisplayLevel<50001>, 0},            // 50001
    {CmdDisplayLevel<50002>, 0},            // 50002
    {CmdEditorChoice<49977>, 0},            // 50003: the same choice as 49977
    {CmdToggle<50004>, 0},                  // 50004
    {CmdToggle<50005>, 0},                  // 50005
    {CmdToggle<50006>, 0},                  // 50006
    {CmdToggle<50007>, 0},                  // 50007
    {CmdEditorChoice<50008>, 0},            // 50008
    {CmdEditorChoice<50009>, 0},            // 50009
    {CmdDataSources, 0},                    // 50010
    {CmdDefaultValues, 0},                  // 50011: the same as 49871
    {CmdValidValues, 0},                    // 50012: the same as 49870
    {CmdToggle<50013>, 7003},               // 50013
    {CmdHelpTutorial, 0},                   // 50014
    {CmdEditorChoice<50015>, 7005},         // 50015
    {CmdContextHelp, 0},                    // 50016 (the help module is a stand-in)
    {CmdTool<TOOL_SELECT>, 0},              // 50017
    {CmdTool<TOOL_INDEP_ENTITY>, 0},        // 50018
    {CmdTool<TOOL_DEP_ENTITY>, 0},          // 50019
    {CmdTool<TOOL_VIEW>, 0},                // 50020
    {CmdTool<TOOL_COMPLETE_SUBTYPE>, 0},    // 50021
    {CmdTool<TOOL_INCOMPLETE_SUBTYPE>, 0},  // 50022
    {CmdTool<TOOL_ATTRIBUTE>, 0},           // 50023
    {CmdTool<TOOL_IDENT_REL>, 0},           // 50024
    {CmdTool<TOOL_NONIDENT_REL>, 0},        // 50025
    {CmdTool<TOOL_VIEW_REL>, 0},            // 50026
    {CmdTool<TOOL_MANY_TO_MANY_REL>, 0},    // 50027
    {CmdTool<TOOL_TEXT_BLOCK>, 0},          // 50028
};

// Tells whether menu positions are shifted by one. Windows shows the system menu of a maximised
// MDI child as a bitmap item at position 0 of the frame's menu bar, which pushes the ordinary
// popups one place to the right.
bool menu_first_is_bitmap(HMENU menu) {
  // The count comes first because GetMenuState returns 0xFFFFFFFF for a missing item, and that
  // value has the MF_BITMAP bit set, so an empty menu would look like one with a bitmap. A failed
  // count of -1 is turned away by the same test. For a popup item the flags are in the low byte,
  // where MF_BITMAP also lies, so the mask works there too.
  return GetMenuItemCount(menu) > 0 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_BITMAP) != 0;
}

}  // namespace

// The result points into the constant table itself, so it stays valid while the program runs and
// must not be freed. A non-null result may still be an empty row, so test its handler before
// calling it.
const CommandTableRow* CommandTableRowFor(uint32_t id) {
  // Both ends are inclusive: 49801 and 50028 pass, 49800 and 50029 give null. The test has to
  // precede the subtraction, which is unsigned: 49800 - 49801 would wrap to 4294967295 instead of
  // giving -1.
  if (id < CMD_FIRST || id > CMD_LAST) return nullptr;
  // For 49850 the index is 49850 - 49801 = 49, the row of CmdSchemaGenOptions; for 50028 it is
  // 227, the last row.
  return &kCommandTable[id - CMD_FIRST];
}

uint32_t CurrentCommandId(void) { return g_current_command_id; }
// Stores the id without a range check and runs no handler, so an id outside the table is accepted
// here as it is in kvoCommand.
void SetCurrentCommandId(uint32_t id) { g_current_command_id = id; }
// Reads the same variable as CurrentCommandId, so the two cannot disagree.
uint32_t kvoGetCurrentCommandId(void) { return g_current_command_id; }

// The window argument is unnamed because it is not used. Handlers ask for kvo_current_window()
// themselves, so the intended window must already be current when this is called.
void kvoCommand(HWND, UINT id) {
  // Stored before the lookup, so handlers can read it and an id without a row still becomes
  // current. With shared handlers it remains the id that was sent: 50003 runs
  // CmdEditorChoice<49977>, yet the current id is 50003. If a handler dispatches another command,
  // the inner id stays behind, since nothing restores the outer one.
  g_current_command_id = id;
  const CommandTableRow* row = CommandTableRowFor(id);
  // Two separate cases end quietly here: no row because the id is out of range, and a row whose
  // handler is null. The caller gets no sign of either.
  if (row && row->handler) row->handler();
}

// Callers pass the position as if no bitmap item were there, and the shift is worked out anew on
// each call because the first item can change while the program runs.
HMENU KelvoGetSubMenu(int index) {
  HMENU menu = kvoGetMenu(kvo_current_window());
  if (!menu) return nullptr;
  // With a bitmap at position 0, a request for popup 2 becomes position 3; without one it stays 2.
  if (menu_first_is_bitmap(menu)) ++index;
  // GetSubMenu gives null when the position is past the end or holds a plain item, so null does
  // not always mean that the window has no menu.
  return GetSubMenu(menu, index);
}

// Goes down one call level for each level of popups and stops at the first match.
int MenuContainsId(HMENU menu, UINT id) {
  // GetMenuItemCount gives -1 for an invalid handle, so the loop does not run and the answer is 0.
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // A popup is searched, never compared: GetMenuItemID returns -1 for an item that opens a
    // popup, so the popup entry itself has no id to match.
    if (HMENU popup = GetSubMenu(menu, i)) {
      if (MenuContainsId(popup, id)) return 1;
    } else if (GetMenuItemID(menu, i) == id) {
      return 1;
    }
  }
  return 0;
}

// Popups are not entered, so an id for which MenuContainsId returns 1 can still give -1 here.
// Popups do count as positions: with a popup at 0 and the wanted item next to it, the result is 1.
// If the id occurs twice, the first position is returned.
int MenuPositionOfId(HMENU menu, UINT id) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == id) return i;
  return -1;
}

int MenuSetItemPresent(HMENU menu, int present, UINT before_id, int append, UINT id,
                       const char* text) {
  // MF_BYCOMMAND makes the id, not a position, select the item, and the search also covers popups.
  // If the id is absent the call returns 0, so a repeated removal changes nothing but does report
  // 0.
  if (!present) return DeleteMenu(menu, id, MF_BYCOMMAND);
  // Keeps a repeated call from adding a duplicate. The whole tree is searched, so an item inside a
  // popup also counts, and its existing text and place are left alone even when text or before_id
  // differ.
  if (MenuContainsId(menu, id)) return 1;
  // Goes to the end of this menu itself, not of a popup, and before_id is ignored.
  if (append) return AppendMenu(menu, MF_STRING, id, text);
  // Here before_id is a command id because of MF_BYCOMMAND; passing a position would pick the
  // wrong neighbour.
  return InsertMenu(menu, before_id, MF_BYCOMMAND | MF_STRING, id, text);
}
