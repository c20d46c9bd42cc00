// The client rule record of a validation rule and its stream form.
#include "clienttools/client_rule.h"

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"

namespace {

hstring dup(const char* text) { return text ? kvostr_dup(text) : nullptr; }

// Takes ownership of text and frees the old value first, so text must not be the string the field
// already holds.
void replace(hstring* field, hstring text) {
  mem_free(*field);
  *field = text;
}

int write_one(const ClientRuleRecord* record, UdsStream* s) {
  if (!udsio_write_u16(s, record ? 1 : 0)) return 0;
  if (!record) return 1;
  // A type of -1 goes out as 0 and so reads back as 0; counter is not written at all.
  return udsio_write_string(s, record->name) && udsio_write_string(s, record->expression) &&
         udsio_write_int32(s, record->type == -1 ? 0 : record->type) &&
         udsio_write_string(s, record->message);
}

// The record's fields after its presence flag; none for an absent record.
ClientRuleRecord* read_one(UdsStream* s) {
  uint16_t present = 0;
  // Null stands for both an absent record and a failed read; only the stream's state tells them
  // apart.
  if (!udsio_read_u16(s, &present) || !present) return nullptr;
  ClientRuleRecord* record = ClientRuleNew();
  record->name = udsio_read_string(s);
  record->expression = udsio_read_string(s);
  if (s->version >= 178) {
    udsio_read_int32(s, &record->type);
  } else {
    uint16_t type = 0;
    udsio_read_u16(s, &type);
    // The older 16-bit form is sign-extended: a stored 0xFFFF becomes -1, not 65535.
    record->type = static_cast<int16_t>(type);
  }
  record->message = udsio_read_string(s);
  if (udsio_failed(s)) {
    ClientRuleFree(record);
    return nullptr;
  }
  return record;
}

}  // namespace

ClientRuleRecord* ClientRuleNew(void) { return new ClientRuleRecord(); }

void ClientRuleFree(ClientRuleRecord* record) {
  if (!record) return;
  mem_free(record->name);
  mem_free(record->expression);
  mem_free(record->message);
  // The record owns its two images; the recursion ends at null ones.
  ClientRuleFree(record->model_image);
  ClientRuleFree(record->catalogue_image);
  delete record;
}

// The images are not copied, and the destination keeps its own. Each string is duplicated before
// the old one is freed, so copying a record onto itself works.
void ClientRuleCopyFields(ClientRuleRecord* destination, const ClientRuleRecord* source) {
  if (!destination || !source) return;
  replace(&destination->name, dup(source->name));
  replace(&destination->expression, dup(source->expression));
  destination->type = source->type;
  destination->counter = source->counter;
  replace(&destination->message, dup(source->message));
}

ClientRuleRecord* ClientRuleCopy(const ClientRuleRecord* source) {
  if (!source) return nullptr;
  ClientRuleRecord* copy = ClientRuleNew();
  ClientRuleCopyFields(copy, source);
  return copy;
}

void ClientRuleSetExpression(ClientRuleRecord* record, hstring text) {
  if (!record) {
    // The text is consumed even without a record, so the caller must not free it in either case.
    mem_free(text);
    return;
  }
  replace(&record->expression, text);
}
void ClientRuleSetMessage(ClientRuleRecord* record, hstring text) {
  if (!record) {
    mem_free(text);
    return;
  }
  replace(&record->message, text);
}

// An absent record is its zero flag alone. A present one is followed by both images, each with its
// own flag; images nested inside those are not written.
int ClientRuleWrite(const ClientRuleRecord* record, UdsStream* s) {
  if (!write_one(record, s)) return 0;
  if (!record) return 1;
  return write_one(record->model_image, s) && write_one(record->catalogue_image, s);
}

ClientRuleRecord* ClientRuleRead(UdsStream* s) {
  ClientRuleRecord* record = read_one(s);
  if (!record) return nullptr;
  record->model_image = read_one(s);
  record->catalogue_image = read_one(s);
  // A failed image read looks like an absent image, so the stream is checked before the record is
  // handed out.
  if (udsio_failed(s)) {
    ClientRuleFree(record);
    return nullptr;
  }
  return record;
}
