// Conversions between property values, variant records and texts.
#include "exchange/apilists/property_text.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "exchange/apilists/api_heap.h"

namespace {

// Indexed directly by type code, so an entry's place is its meaning: the blanks for 15 and 32 to
// 63 hold the later names at their codes, such as "FILETIME" at 64.
const char* const kTypeNames[73] = {
    "Void",
    "Null",
    "Integer",
    "Long",
    "Single",
    "Double",
    "Currency",
    "Date",
    "String",
    "Object",
    "SCODE",
    "Boolean",
    "Variant",
    "pIUnknown",
    "Unicode",
    "",
    "BYTE",
    "char",
    "USHORT",
    "ULONG",
    "int64",
    "uint64",
    "int",
    "UINT",
    "VOID",
    "HRESULT",
    "PTR",
    "SAFEARRAY",
    "CARRAY",
    "USERDEFINED",
    "LPSTR",
    "LPWSTR",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "FILETIME",
    "BLOB",
    "STREAM",
    "STORAGE",
    "STREAMED_OBJECT",
    "STORED_OBJECT",
    "BLOB_OBJECT",
    "CF",
    "CLSID",
};

// Three dense runs instead of one table with gaps: this one starts at code 0, the next at 16 and
// the last at 64.
const char* const kConstNames0[] = {
    "VT_EMPTY", "VT_NULL", "VT_I2",       "VT_I4",    "VT_R4",   "VT_R8",      "VT_CY",
    "VT_DATE",  "VT_BSTR", "VT_DISPATCH", "VT_ERROR", "VT_BOOL", "VT_VARIANT", "VT_UNKNOWN",
};
const char* const kConstNames16[] = {
    "VT_I1",     "VT_UI1",         "VT_UI2",   "VT_UI4",     "VT_I8",  "VT_UI8",
    "VT_INT",    "VT_UINT",        "VT_VOID",  "VT_HRESULT", "VT_PTR", "VT_SAFEARRAY",
    "VT_CARRAY", "VT_USERDEFINED", "VT_LPSTR", "VT_LPWSTR",
};
const char* const kConstNames64[] = {
    "VT_FILETIME",      "VT_BLOB",        "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
    "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF",     "VT_CLSID",
};

// The text must not be null. The copy includes the terminator, and null comes back when the heap
// has no block.
char* copy_text(const char* text) {
  size_t n = std::strlen(text);
  char* copy = ApiHeapArray<char>(n + 1);
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

namespace kvo_api {

// A code inside the table without a name, such as 15, gives an empty text; only codes from 73 up
// give the unknown text.
const char* VariantTypeName(uint32_t type) {
  return type < 73 ? kTypeNames[type] : "Unknown variant type";
}

const char* VariantTypeConstNameOf(uint32_t type) {
  // Only the low 16 bits count: 0x10003 becomes 3 and gives "VT_I4", while 0x2003 keeps its high
  // bit and ends as "other".
  type &= 0xFFFF;
  if (type <= 13) return kConstNames0[type];
  if (type >= 16 && type <= 31) return kConstNames16[type - 16];
  if (type >= 64 && type <= 72) return kConstNames64[type - 64];
  return "other";
}

// Each branch returns a fresh heap copy, even for constant texts, so the caller can free every
// result the same way.
char* VariantToText(const VariantRecord* r) {
  if (!r) return nullptr;
  // The longest text is a negative float of the largest size: a sign, 39 digits and the
  // terminator, 41 bytes.
  char buffer[64];
  switch (r->type) {
    case 0:
      return copy_text("VT_EMPTY");
    case 2:
      std::snprintf(buffer, sizeof buffer, "%d", r->value.i2);
      break;
    case 3:
      std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(r->value.i4));
      break;
    case 4:
      std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(r->value.r4));
      break;
    case 8:
      return copy_text(r->value.pointer ? static_cast<const char*>(r->value.pointer) : "");
    case 9:
      return copy_text("Property Set");
    case 11:
      return copy_text(r->value.i2 == 0 ? "FALSE" : "TRUE");
    case 17:
      // The 16-bit value sign-extended and shown unsigned, as the format gives it.
      std::snprintf(buffer, sizeof buffer, "%u",
                    static_cast<unsigned>(static_cast<int>(r->value.i2)));
      break;
    case 19:
      std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(r->value.u4));
      break;
    default:
      // A type without a text form, such as 65, gives an empty text, so that null is left for a
      // null record or a failed allocation.
      return copy_text("");
  }
  return copy_text(buffer);
}

// The record is built aside and copied out only on success, so a refused text or type leaves *out
// untouched.
int VariantFromText(const char* text, VariantRecord* out, uint16_t type) {
  if (!text || !out) return 0;
  VariantRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = type;
  switch (type) {
    case 2:
    case 17:
      r.value.i2 = static_cast<int16_t>(std::strtol(text, nullptr, 10));
      break;
    case 3:
      r.value.i4 = static_cast<int32_t>(std::strtol(text, nullptr, 10));
      break;
    case 19:
      r.value.u4 = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
      break;
    case 4:
      r.value.r4 = std::strtof(text, nullptr);
      break;
    case 8:
      // Borrowed, not copied: the caller's text must outlive the record.
      r.value.pointer = text;
      break;
    case 11: {
      char upper[33];
      size_t n = 0;
      // Text beyond 32 characters is cut, which cannot produce a false match because the accepted
      // words have at most five.
      for (; n < 32 && text[n]; ++n)
        upper[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
      upper[n] = 0;
      if (!std::strcmp(upper, "FALSE") || !std::strcmp(upper, "0"))
        r.value.i2 = 0;
      else if (!std::strcmp(upper, "TRUE") || !std::strcmp(upper, "1"))
        r.value.i2 = -1;
      else
        return 0;
      break;
    }
    default:
      return 0;
  }
  *out = r;
  return 1;
}

// Two null records are not equal, and neither are two records of a type without a case here, such
// as 0 or 65, even when they are the same record.
bool VariantEqual(const VariantRecord* a, const VariantRecord* b) {
  if (!a || !b || a->type != b->type) return false;
  switch (a->type) {
    case 2:
    case 11:
    case 17:
      return a->value.i2 == b->value.i2;
    case 3:
    case 19:
      // Comparing the unsigned view also serves type 3, as equal signed values have equal bits.
      return a->value.u4 == b->value.u4;
    case 4:
      return a->value.r4 == b->value.r4;
    case 8: {
      const char* x = static_cast<const char*>(a->value.pointer);
      const char* y = static_cast<const char*>(b->value.pointer);
      // A null text equals an empty one; case matters.
      return std::strcmp(x ? x : "", y ? y : "") == 0;
    }
    default:
      return false;
  }
}

// The switch tests the full 32-bit type, so a code with high bits set is refused rather than cut
// to a known one. A property without a value gives zero or a null pointer.
bool OlePropertyToVariant(const OleProperty* p, VariantRecord* out) {
  if (!p || !out) return false;
  const auto* v = static_cast<const uint8_t*>(p->GetRawValue());
  VariantRecord r;
  std::memset(&r, 0, sizeof r);
  uint32_t type = p->GetType();
  r.type = static_cast<uint16_t>(type);
  switch (type) {
    case 2:
      if (v) std::memcpy(&r.value.i2, v, 2);
      break;
    case 3:
    case 19:
      if (v) std::memcpy(&r.value.u4, v, 4);
      break;
    case 4:
      if (v) std::memcpy(&r.value.r4, v, 4);
      break;
    case 8:
    case 65:
      r.value.pointer = v;
      break;
    case 11: {
      int16_t stored = 0;
      if (v) std::memcpy(&stored, v, 2);
      // Any nonzero value becomes -1, the true that VariantFromText makes, so a stored 1 compares
      // equal to a parsed "TRUE".
      r.value.i2 = stored ? -1 : 0;
      break;
    }
    case 17:
      // One byte is stored, so one is read. Widened to 16 bits, 200 stays positive and
      // VariantToText prints "200".
      r.value.u2 = v ? v[0] : 0;
      break;
    default:
      return false;
  }
  *out = r;
  return true;
}

// The conversion decides which types have a text: 0 and 9 give null here although VariantToText
// has words for them, and 65 gives an empty text.
const char* OlePropertyGetText(OleProperty* p) {
  if (!p) return nullptr;
  if (p->CachedText()) return p->CachedText();
  VariantRecord r;
  if (!OlePropertyToVariant(p, &r)) return nullptr;
  p->SetCachedText(VariantToText(&r));
  return p->CachedText();
}

// The same types that OlePropertyToVariant accepts; VariantFromText takes all of them but 65.
bool VariantTypeEditable(uint16_t type) {
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 8:
    case 11:
    case 17:
    case 19:
    case 65:
      return true;
    default:
      return false;
  }
}

}  // namespace kvo_api
