// Property values as text: the value of an OleProperty in a 16-byte variant record, the
// record as text and back, and readable names of the value types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exchange/apilists/property_set.h"

// Laid out as the OLE Automation VARIANT: type, three reserved words, the value's 8 bytes.
struct VariantRecord {
  uint16_t type;
  uint16_t reserved[3];
  union {
    int16_t i2;
    uint16_t u2;
    int32_t i4;
    uint32_t u4;
    float r4;
    const void* pointer;
    uint8_t bytes[8];
  } value;
};
static_assert(sizeof(VariantRecord) == 16, "a variant record is 16 bytes");

namespace kvo_api {

const char* VariantTypeName(uint32_t type);
// The constant's name ("VT_I4", or "other"); never longer than 18 characters.
const char* VariantTypeConstNameOf(uint32_t type);
// A new text (ApiHeapFree) of the record's value; null only when no text could be made.
char* VariantToText(const VariantRecord* record);
int VariantFromText(const char* text, VariantRecord* out, uint16_t type);
bool VariantEqual(const VariantRecord* a, const VariantRecord* b);
// The property's value in *out; false for a type without a rule. A text or blob pointer
// borrows the property's buffer.
bool OlePropertyToVariant(const OleProperty* property, VariantRecord* out);
// The property's text, made once and kept in the property (until its value changes); null
// for a type without a rule.
const char* OlePropertyGetText(OleProperty* property);
// Editable types: 2, 3, 4, 8, 11, 17, 19 and 65.
bool VariantTypeEditable(uint16_t type);

}  // namespace kvo_api
