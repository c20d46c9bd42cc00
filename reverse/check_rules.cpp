// Check texts read into the diagram's validation rules through the check analyser.
#include "reverse/check_rules.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "domains/rules.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "reverse/import_builder.h"
#include "state/current_window.h"

namespace {

// Bytes from 0x80 up count as name characters, so a multi-byte letter next to a placeholder is not
// taken for a word boundary.
bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Null and empty are equal here because empty texts are stored in a rule row as null.
bool same_text(const char* a, const char* b) {
  return (!a || !*a) ? (!b || !*b) : (b && !std::strcmp(a, b));
}

// Closing each value with 0x06 keeps the values "A" and "B" apart from a single "AB". The order of
// the values counts in the comparison.
std::string values_of(UdsTable* values) {
  std::string out;
  for (int i = 0; values && i < uds_get_nslots(values); ++i)
    if (UdsRow row = uds_row_by_index(values, i)) {
      const char* v = reinterpret_cast<const char*>(row[VV_SERVER]);
      out += std::string(v ? v : "") + '\x06';
    }
  return out;
}

// The rule as the analysis left it, to compare with and to copy into a row.
struct RuleContent {
  std::string server, minimum, maximum, values;
  int32_t flags = 0;
};

bool same_rule(UdsRow row, const RuleContent& c) {
  // Only the flags that come from the analysis are compared; the marks put on the row after it is
  // found or added must not prevent its reuse.
  const int32_t kept = VRF_NOT | VRF_QUOTE_GIVEN | VRF_QUOTE;
  return same_text(ValidRuleText(row, VR_SERVER), c.server.c_str()) &&
         same_text(ValidRuleText(row, VR_MIN), c.minimum.c_str()) &&
         same_text(ValidRuleText(row, VR_MAX), c.maximum.c_str()) &&
         values_of(ValidRuleValues(row)) == c.values && (ValidRuleFlags(row) & kept) == c.flags;
}

}  // namespace

UdsRow sql_import_check_to_rule(const char* name, const char* text, intptr_t, const char* column,
                                UdsTable* rules) {
  if (!text || !rules) return nullptr;
  HWND window = kvo_current_window();
  int32_t dbms = window ? KelvoGetDBMS(window) : DBMS_SMARTSTAR;
  hstring rule_name = sql_import_check_rule_name(name, dbms, uds_get_nslots(rules));
  RuleContent content;
  UdsTable* values = nullptr;
  // Starting afresh drops the limits, values and flags of an earlier analysis, which the shared
  // working rule would otherwise carry into this one.
  sql_import_check_make();
  std::string copy = text;
  CheckRule* analysed = sql_import_check_analyse(copy.c_str(), column ? column : "")
                            ? sql_import_check_take()
                            : nullptr;
  // For column QTY, "QTY BETWEEN 1 AND 9" arrives here with minimum 1 and maximum 9. "QTY IN (1)"
  // does not, as a list needs two values to be taken, and is kept whole as the server expression.
  if (analysed) {
    content.server = analysed->serverExpression ? analysed->serverExpression : "";
    content.minimum = analysed->minimum ? analysed->minimum : "";
    content.maximum = analysed->maximum ? analysed->maximum : "";
    content.flags = static_cast<int32_t>(analysed->flags) & (VRF_NOT | VRF_QUOTE_GIVEN | VRF_QUOTE);
    // The table still belongs to the analyser, so sql_import_check_free may run only after the
    // values are copied into the row.
    values = analysed->validValues;
    content.values = values_of(values);
  } else {
    content.server = text;
  }
  UdsRow row = nullptr;
  // A rule of the same name but other content is not changed; a row is added instead.
  if (ValidRulesFindByName(rules, rule_name, nullptr, &row) && row && same_rule(row, content)) {
    mem_free(rule_name);
  } else {
    row = ValidRulesAdd(rules, rule_name, nullptr, 0, 0);
    if (row) {
      ValidRuleSetText(row, VR_SERVER,
                       content.server.empty() ? nullptr : kvostr_dup(content.server.c_str()));
      ValidRuleSetText(row, VR_MIN,
                       content.minimum.empty() ? nullptr : kvostr_dup(content.minimum.c_str()));
      ValidRuleSetText(row, VR_MAX,
                       content.maximum.empty() ? nullptr : kvostr_dup(content.maximum.c_str()));
      for (int i = 0; values && i < uds_get_nslots(values); ++i)
        if (UdsRow v = uds_row_by_index(values, i))
          ValidValuesAdd(ValidRuleGetValidValues(row), reinterpret_cast<const char*>(v[0]));
      ValidRuleSetFlag(row, 1, content.flags);
    }
  }
  // No sp_bindrule, and not a client rule.
  if (row) ValidRuleSetFlag(row, 1, VRF_NOT_BOUND | VRF_NOT_CLIENT);
  sql_import_check_free();
  return row;
}

// With placeholder "@col" and column "QTY", "@COL > 0 AND @col2 < 9" becomes "QTY > 0 AND @col2 <
// 9". Inserted names are not searched again.
UdsRow sqlimpor_check_subst(const char* name, const char* text, const char* placeholder,
                            intptr_t unused, const char* column, UdsTable* rules) {
  if (!text) return nullptr;
  std::string out;
  size_t n = placeholder ? std::strlen(placeholder) : 0;
  for (size_t i = 0; text[i];) {
    // The match is tested first: once n characters agree, text[i + n] is at most the terminating
    // zero, which is no name character.
    bool whole = n && !strncasecmp(text + i, placeholder, n) &&
                 (i == 0 || !name_char(text[i - 1])) && !name_char(text[i + n]);
    if (whole) {
      out += column ? column : "";
      i += n;
    } else {
      out += text[i++];
    }
  }
  return sql_import_check_to_rule(name, out.c_str(), unused, column, rules);
}
