// The client side of a validation rule: the record a rule keeps for the front-end tool
// (name, validation expression, type, catalogue counter, message), with the two images the
// catalogue synchronisation compares against, and its stream form inside the rule table.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"

struct UdsStream;

struct ClientRuleRecord {
  hstring name = nullptr;
  hstring expression = nullptr;
  int32_t type = 0;
  int32_t counter = -1;  // the catalogue row's counter; not stored
  hstring message = nullptr;
  ClientRuleRecord* model_image = nullptr;
  ClientRuleRecord* catalogue_image = nullptr;
};

ClientRuleRecord* ClientRuleNew(void);
// Frees the strings and both images.
void ClientRuleFree(ClientRuleRecord* record);
// A copy of fields 1 to 5 (no images); none for none.
ClientRuleRecord* ClientRuleCopy(const ClientRuleRecord* source);
// Copies fields 1 to 5 of source into destination (strings duplicated).
void ClientRuleCopyFields(ClientRuleRecord* destination, const ClientRuleRecord* source);
void ClientRuleSetExpression(ClientRuleRecord* record, hstring text);
void ClientRuleSetMessage(ClientRuleRecord* record, hstring text);

// Stream form: a 16-bit presence flag, then name, expression, type (4 bytes; 2 before
// version 178) and message; a held record is followed by its model and catalogue images
// in the same form. Type -1 is written as 0.
int ClientRuleWrite(const ClientRuleRecord* record, UdsStream* s);
// None for an absent record or a failed stream.
ClientRuleRecord* ClientRuleRead(UdsStream* s);
