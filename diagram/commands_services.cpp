// Command handlers that reach the neighbouring subsystems: domains, rules and defaults,
// the DBMS choice, schema-generation options, templates, connections, synchronisation,
// the CASE bridge and the client tools. Each works on the current diagram window.
#include <cstdint>

#include "clienttools/client.h"
#include "connect/connection.h"
#include "diagram/commands.h"
#include "diagram/lifecycle_neighbours.h"
#include "domains/coldoms.h"
#include "kelvo/dbms.h"
#include "reverse/sync.h"
#include "schemagen/options.h"
#include "state/window_props.h"
#include "targets/case_bridge.h"
#include "templates/templates.h"

namespace {

// Connects commands to the domain, rule, database, template and client tool routines. Handlers
// take the current window, build a parameter block on the stack where the routine wants one, and
// return its result cut to 16 bits. The blocks live just for the duration of the call.
enum : int { kPropValidRules = 122, kCaseRepository = 51 };

HWND current() { return kvo_current_window(); }

// The property is stored as an integer and cast back to a pointer; an unset property gives null.
// The caller does not own the table.
UdsTable* diagram_rules(HWND window) {
  return reinterpret_cast<UdsTable*>(GetWindowProp(window, kPropValidRules));
}

}  // namespace

uint16_t CmdValidationRules(void) {
  return static_cast<uint16_t>(ValidRuleEditorShow(current(), nullptr, 0, nullptr));
}

// Differs from CmdValidationRules just in the third argument, 1 instead of 0.
uint16_t CmdValidationRulesAlt(void) {
  return static_cast<uint16_t>(ValidRuleEditorShow(current(), nullptr, 1, nullptr));
}

uint16_t CmdValidValues(void) {
  HWND window = current();
  UdsTable* rules = diagram_rules(window);
  // Slot 0 carries the first plain rule, slot 1 is 0 and slot 2 the rule table. intptr_t is wide
  // enough to hold a pointer and give it back unchanged.
  intptr_t block[3] = {reinterpret_cast<intptr_t>(ValidRulesFirstPlain(rules)), 0,
                       reinterpret_cast<intptr_t>(rules)};
  return static_cast<uint16_t>(ValidValuesDlgRun(window, block));
}

uint16_t CmdDefaultValues(void) {
  // Gives the editor a place to write to; the value is not read afterwards.
  UdsRow chosen = nullptr;
  return static_cast<uint16_t>(DefaultEditorRun(current(), nullptr, &chosen));
}

uint16_t CmdDomainEditorDomains(void) {
  ColDomParm block;
  // Initialisation comes first, so that the 2 put into word 1 afterwards stands. CmdDomainEditor
  // passes null instead of a block.
  ColDomParmInit(&block);
  block.words[1] = 2;
  return static_cast<uint16_t>(ColDomFunction(current(), &block));
}

uint16_t CmdDomainEditor(void) { return static_cast<uint16_t>(ColDomFunction(current(), nullptr)); }

uint16_t CmdSchemaGenOptions(void) {
  // Read once, so that the connection, the DBMS and the request all belong to the same window.
  HWND window = current();
  GenOptionsRequest request;
  GenOptionsRequestInit(&request);
  request.connection = KelvoGetSQLHandle(window);
  request.dbms = KelvoGetDBMS(window);
  return static_cast<uint16_t>(GenOptionsRequestSend(window, &request));
}

uint16_t CmdTargetDbms(void) {
  return static_cast<uint16_t>(
      DBChoiceFunction(current(), 0, 1, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
}

uint16_t CmdTriggerTemplates(void) { return static_cast<uint16_t>(TrgTmplsDialogRun(current())); }

uint16_t CmdConnect(void) {
  return static_cast<uint16_t>(
      ServerSetupConnection(current(), nullptr, 0, nullptr, nullptr, nullptr, 0));
}

uint16_t CmdDisconnect(void) { return static_cast<uint16_t>(serverDisconnectWindow(current())); }

uint16_t CmdSynchronise(void) { return static_cast<uint16_t>(SyncDatabaseRun(current(), nullptr)); }

uint16_t CmdCaseBridge(void) {
  HWND window = current();
  // With any other repository value the bridge is not started and the result is 0.
  if (KelvoGetRepos(window) != kCaseRepository) return 0;
  // The empty braces set all 16 slots to zero, so the bridge reads no leftover stack values.
  intptr_t block[16] = {};
  return static_cast<uint16_t>(CaseBridgeRun(window, block));
}

uint16_t CmdTargetServer(void) { return static_cast<uint16_t>(TargetServerChoice(current())); }

uint16_t CmdPBCatalogSync(void) { return static_cast<uint16_t>(PBCatalogSync(current())); }
uint16_t CmdClientTool(void) { return static_cast<uint16_t>(ClientSelectDialog(current())); }
uint16_t CmdClientValidation(void) {
  return static_cast<uint16_t>(ClientValidationDialog(current(), 0, 0));
}
uint16_t CmdClientFormats(void) {
  return static_cast<uint16_t>(ClientFormatDialog(current(), 0, 0));
}
uint16_t CmdPBSyncOptions(void) { return static_cast<uint16_t>(PBSyncOptionsDialogRun(current())); }
