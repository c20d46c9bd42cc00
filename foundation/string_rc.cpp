// User texts fetched from the resource library by id. A missing text (length 0) makes
// these return 0 or null; nothing is shown.
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"

namespace {

// Resource texts come in a buffer of 256 characters.
struct RcText {
  char text[256];
  bool found;
  explicit RcText(int id)
      : found(LoadString(res_module(), static_cast<UINT>(id), text, sizeof text) > 0) {}
};

}  // namespace

hstring CopyLPSTRfromRC(int id) {
  RcText rc(id);
  return rc.found ? kvostr_dup(rc.text) : nullptr;
}

char* kvostr_load_rc(char* buffer, size_t size, int id) {
  RcText rc(id);
  if (!rc.found || !buffer || size == 0) return nullptr;
  kvostr_lcpy(buffer, size, rc.text);
  return buffer;
}

char* kvostr_cat_rc(char* buffer, size_t size, int id) {
  RcText rc(id);
  if (!rc.found || !buffer || size == 0) return nullptr;
  kvostr_lcat(buffer, size, rc.text);
  return buffer;
}

hstring kvostr_assign_rc(hstring h, int id) {
  RcText rc(id);
  if (!rc.found) return nullptr;
  return kvostr_assign(h, rc.text);
}

hstring kvostr_append_rc(hstring h, int id) {
  RcText rc(id);
  if (!h || !rc.found) return nullptr;
  return kvostr_append(h, rc.text);
}

int kvostr_load_rc_list(int, HandleList* list) {
  // The resource stand-in holds no data resources yet: every list counts as missing.
  HandleListInit(list);
  return 0;
}

hstring kvostr_replace_rc(hstring h, int newId, int patternId, int nocase) {
  RcText replacement(newId), pattern(patternId);
  if (!replacement.found || !pattern.found) return nullptr;
  return kvostr_replace_all(h, replacement.text, pattern.text, nocase, 0);
}

hstring kvostr_translate_keyword(const char* text, const KvoKeywordEntry* table, int flags) {
  if (!text) return nullptr;
  const char* rest = text;
  if (flags & KVO_KW_SKIP_LEAD)
    while (*rest && !kvostr_is_alnum(kvostr_getchar(rest))) rest = kvostr_next_char(rest);
  bool nocase = flags & KVO_KW_NOCASE;
  for (int i = 0; table && i < 32767 && table[i].id != 0 && table[i].keyword; ++i) {
    const char* kw = table[i].keyword;
    size_t kwlen = std::strlen(kw);
    bool match;
    if (flags & KVO_KW_WHOLE)
      match = nocase ? kvostr_lstrcmpi(rest, kw) == 0 : kvostr_strcmp(rest, kw) == 0;
    else
      match = nocase ? kvostr_nicmp(rest, kw, static_cast<size_t>(kvostr_char_count(kw))) == 0
                     : std::strncmp(rest, kw, kwlen) == 0;
    if (!match) continue;
    RcText rc(table[i].id);
    std::string out(text, static_cast<size_t>(rest - text));
    if (rc.found) out += rc.text;
    out += (flags & KVO_KW_WHOLE) ? "" : rest + kwlen;
    return kvostr_dup(out.c_str());
  }
  return kvostr_dup(text);
}
