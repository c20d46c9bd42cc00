// The property-set reader over outside bytes, as outside callers hand buffers in: a buffer
// read into a set that already holds a section either adds all its sections or leaves the
// set as it was; what was read shows every value as text, writes again and reads back.
#include <cstdlib>
#include <vector>

#include "exchange/apilists/property_set.h"
#include "exchange/apilists/property_text.h"
#include "support.h"

namespace {

const uint8_t kFmtid[16] = {0xE0, 0xEB, 0x9D, 0xFC, 0x57, 0xF3, 0x1B, 0x10,
                            0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, 0x94};

void show_all(const OlePropertySet& set) {
  for (ApiPtrNode* s = set.Sections().GetHeadPosition(); s; s = s->next) {
    auto* section = static_cast<OlePropertySection*>(s->data);
    for (ApiPtrNode* p = section->Properties().GetHeadPosition(); p; p = p->next)
      kvo_api::OlePropertyGetText(static_cast<OleProperty*>(p->data));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  OlePropertySet set;
  OlePropertySection* own = set.AddSection(kFmtid);
  if (!own) return 0;
  own->AddProperty(new OleProperty(3, 7, kVtI4, "ID"), 0);
  own->SetName(3, "ID");
  uint32_t before = set.GetSize();
  if (!set.ReadFromBuffer(data, size)) {
    if (set.GetSize() != before || set.SectionCount() != 1) std::abort();  // a half read
    return 0;
  }
  show_all(set);
  uint32_t n = set.GetSize();
  if (n == 0) return 0;
  std::vector<uint8_t> again(n);
  if (!set.WriteToBuffer(again.data(), again.size())) std::abort();
  OlePropertySet back;
  if (!back.ReadFromBuffer(again.data(), again.size())) std::abort();  // our own bytes
  if (back.GetSize() != n) std::abort();
  return 0;
}
