// ApiProperty, ApiPropertyList and the section table with its FMTIDs.
#include "exchange/apilists/api_properties.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// {FC9DEBE0-F357-101B-81D4-0000C01CA9xx} in the byte order of a GUID in memory.
#define KVO_FMTID(last) \
  { 0xE0, 0xEB, 0x9D, 0xFC, 0x57, 0xF3, 0x1B, 0x10, 0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, last }

// Holds the section table and the counted property objects, with the lists that add, import,
// search and publish them. Adding puts a property in own_ and all_ at once, while importing fills
// only imported_, so Rebuild must run before walks over all_ see the imports. References belong to
// the slots of own_ and imported_; all_ holds bare pointers and has to be emptied or rebuilt when
// those go. Publish reads all_, taking each section's FMTID from the table and each id from the
// slot position.
const ApiSectionRow kSections[] = {
    {0, "COL_PROP", KVO_FMTID(0x8D)},      {1, "CP_DFM", KVO_FMTID(0x8E)},
    {2, "CP_EST", KVO_FMTID(0x8F)},        {5, "ATTRIB_INFO", KVO_FMTID(0x93)},
    {6, "INIT_VALUE", KVO_FMTID(0x97)},    {9, "FORM_ATTRIB_INFO", KVO_FMTID(0x9A)},
    {10, "ES_VLD_RULE", KVO_FMTID(0x9B)},  {11, "COL_VLD_RULE", KVO_FMTID(0x9D)},
    {12, "ES_VLD_VALUE", KVO_FMTID(0x9C)}, {13, "COL_VLD_VALUE", KVO_FMTID(0x9E)},
    {14, "DIAG_PROP", KVO_FMTID(0x96)},    {15, "ENT_PROP", KVO_FMTID(0x92)},
    {16, "RELATION", KVO_FMTID(0x94)},
};

}  // namespace

// The numbers have gaps (3, 4, 7 and 8 have no row), so the row is searched for and never indexed.
const ApiSectionRow* ApiSectionByNumber(int32_t number) {
  for (const ApiSectionRow& row : kSections)
    if (row.number == number) return &row;
  return nullptr;
}

int32_t ApiSectionTableNumber(const char* name) {
  // Past this test name has at least one character, so comparing from name + 1 below stays within
  // the string.
  if (!name || !*name) return -1;
  // Every property asks: the first letters rule out most rows without a call.
  for (const ApiSectionRow& row : kSections)
    if (row.name[0] == name[0] && std::strcmp(row.name + 1, name + 1) == 0) return row.number;
  return -1;
}

// ---- ApiProperty ----

ApiProperty::ApiProperty() { register_lazily(kApiKindProperty); }

ApiProperty::ApiProperty(const char* section, const char* key, int32_t number) : ApiProperty() {
  // The && stops at the first text that fails to copy. The object still exists then, and add()
  // refuses it by complete().
  complete_ = section_.Assign(section) && key_.Assign(key);
  // A section outside the table gives -1: the property can still be listed and found by name, but
  // Publish passes over it.
  section_number_ = ApiSectionTableNumber(section);
  kind_ = 'N';
  number_ = number;
}

ApiProperty::ApiProperty(const char* section, const char* key, const char* text) : ApiProperty() {
  complete_ = section_.Assign(section) && key_.Assign(key) && text_.Assign(text);
  section_number_ = ApiSectionTableNumber(section);
  // number_ stays 0 for a text; Publish reads Text() for kind 'S' and Number() for any other kind.
  kind_ = 'S';
}

void ApiProperty::GetFields(const char** section, const char** key, uint8_t* kind, int32_t* number,
                            const char** text) const {
  if (section) *section = section_.GetText();
  if (key) *key = key_.GetText();
  if (kind) *kind = kind_;
  if (number) *number = number_;
  if (text) *text = text_.GetText();
}

// The reference count is left alone: it belongs to the holders of this object, not to its
// contents. A caller checks complete() afterwards, since the kind and numbers are taken over even
// when a text fails.
void ApiProperty::Assign(const ApiProperty& other) {
  complete_ =
      section_.Assign(other.section_) && key_.Assign(other.key_) && text_.Assign(other.text_);
  kind_ = other.kind_;
  number_ = other.number_;
  section_number_ = other.section_number_;
}

// ---- ApiPropertyList ----

ApiPropertyList::ApiPropertyList() = default;

ApiPropertyList::~ApiPropertyList() { Clear(); }

void ApiPropertyList::release_all(ApiPtrArray* array) {
  // Gives up one reference per filled slot, so a property that another list imported lives on.
  for (int32_t i = 0; i < array->GetSize(); ++i)
    if (auto* p = static_cast<ApiProperty*>(array->GetAt(i))) p->Release();
  array->RemoveAll();
}

void ApiPropertyList::Clear() {
  // all_ goes first because it holds no references; after the releases below its pointers could
  // lead to deleted properties.
  all_.RemoveAll();
  release_all(&imported_);
  release_all(&own_);
  delete published_;
  published_ = nullptr;
}

// Takes over the caller's one reference whatever the outcome, so AddNumber and AddText can hand
// over the result of new directly, null included.
bool ApiPropertyList::add(ApiProperty* p) {
  if (!p) return false;
  if (!p->complete() || own_.Add(p) < 0) {
    p->Release();
    return false;
  }
  if (all_.Add(p) < 0) {
    // Undoes the first insertion, so that a property is never in own_ while the caller is told
    // that nothing was added.
    own_.Remove(p);
    p->Release();
    return false;
  }
  return true;
}

bool ApiPropertyList::AddNumber(const char* section, const char* key, int32_t number) {
  return add(new (std::nothrow) ApiProperty(section, key, number));
}

bool ApiPropertyList::AddText(const char* section, const char* key, const char* text) {
  return add(new (std::nothrow) ApiProperty(section, key, text));
}

void ApiPropertyList::Import(const ApiPropertyList& other) {
  // Importing a list into itself would make its properties appear twice after the next Rebuild.
  if (&other == this) return;
  for (int32_t i = 0; i < other.all_.GetSize(); ++i) {
    auto* p = static_cast<ApiProperty*>(other.all_.GetAt(i));
    if (!p) continue;
    // Retained only once it has a slot, since release_all gives back exactly one reference per
    // slot.
    if (imported_.Add(p) >= 0) p->Retain();
  }
}

// True when all already holds own's properties then imported's, in order and without holes,
// as it does after properties were only added: a rebuild would make the same array.
bool ApiPropertyList::all_is_rebuilt() const {
  int32_t n = own_.GetSize(), m = imported_.GetSize();
  if (all_.GetSize() != n + m || own_.GetCount() != n || imported_.GetCount() != m) return false;
  for (int32_t i = 0; i < n; ++i)
    if (all_.GetAt(i) != own_.GetAt(i)) return false;
  // With 3 own and 2 imported properties, slots 3 and 4 of all_ must be imported 0 and 1.
  for (int32_t i = 0; i < m; ++i)
    if (all_.GetAt(n + i) != imported_.GetAt(i)) return false;
  return true;
}

void ApiPropertyList::Rebuild() {
  if (all_is_rebuilt()) return;
  if (all_.GetSize()) all_.RemoveAll();
  // Own properties come first. With slots own, own, imported, a later AddText appends a fourth;
  // the rebuild moves it ahead of the import, so the import's published id goes from 5 to 6 at the
  // next Publish.
  for (const ApiPtrArray* from : {&own_, &imported_})
    for (int32_t i = 0; i < from->GetSize(); ++i)
      if (ApiPropObject* p = from->GetAt(i)) all_.Add(p);
}

ApiProperty* ApiPropertyList::FindOwn(const char* section, const char* key) const {
  // A section of the table is matched by its number, which each property keeps.
  int32_t number = ApiSectionTableNumber(section);
  for (int32_t i = 0; i < own_.GetSize(); ++i) {
    auto* p = static_cast<ApiProperty*>(own_.GetAt(i));
    if (!p || p->SectionNumber() != number) continue;
    // All unlisted sections share the number -1, so for them the name itself must be compared too.
    if ((number >= 0 || p->Section().Equals(section)) && p->Key().Equals(key)) return p;
  }
  return nullptr;
}

ApiProperty* ApiPropertyList::GetFirst(int32_t* position) const {
  for (int32_t i = 0; i < all_.GetSize(); ++i)
    if (ApiPropObject* p = all_.GetAt(i)) {
      if (position) *position = i;
      return static_cast<ApiProperty*>(p);
    }
  return nullptr;
}

ApiProperty* ApiPropertyList::GetNext(int32_t* position) const {
  if (!position) return nullptr;
  // Steps over empty slots; at the end *position keeps its last value.
  for (int32_t i = *position + 1; i < all_.GetSize(); ++i)
    if (ApiPropObject* p = all_.GetAt(i)) {
      *position = i;
      return static_cast<ApiProperty*>(p);
    }
  return nullptr;
}

int ApiPropertyList::First(ApiProperty** out) const {
  ApiProperty* p = GetFirst(nullptr);
  if (out) *out = p;
  return p ? 0 : 1;
}

int ApiPropertyList::Next(ApiProperty** property) const {
  if (!property || !*property) return 1;
  // The property itself is the cursor, so each step searches all_ again; one that has left the
  // list ends the walk with 1.
  int32_t position = all_.Find(*property);
  if (position < 0) return 1;
  ApiProperty* next = GetNext(&position);
  if (!next) return 1;
  *property = next;
  return 0;
}

// Own properties are copied as new objects, while imported ones are shared by taking a reference.
void ApiPropertyList::Assign(const ApiPropertyList& other) {
  if (&other == this) return;
  if (own_.GetSize()) {
    all_.RemoveAll();
    release_all(&own_);
  }
  for (int32_t i = 0; i < other.own_.GetSize(); ++i) {
    auto* from = static_cast<ApiProperty*>(other.own_.GetAt(i));
    if (!from) continue;
    auto* copy = new (std::nothrow) ApiProperty;
    if (!copy) continue;
    copy->Assign(*from);
    // A failed copy is dropped and the rest go on, so the result can be shorter than the source.
    if (!copy->complete() || own_.Add(copy) < 0) copy->Release();
  }
  if (imported_.GetSize()) release_all(&imported_);
  for (int32_t i = 0; i < other.imported_.GetSize(); ++i)
    if (auto* p = static_cast<ApiProperty*>(other.imported_.GetAt(i)))
      if (imported_.Add(p) >= 0) p->Retain();
  // The copies went straight into own_, not through add(), so all_ lacks them until this call;
  // Publish reads all_ and must follow.
  Rebuild();
  Publish();
}

void ApiPropertyList::Publish() {
  if (published_) {
    // The set object is kept and only emptied, so a pointer from Published() stays good until
    // Clear.
    published_->RemoveAllSections();
  } else {
    published_ = new (std::nothrow) OlePropertySet;
    if (!published_) return;
  }
  int32_t previous = -1;
  OlePropertySection* section = nullptr;
  for (int32_t i = 0; i < all_.GetSize(); ++i) {
    auto* p = static_cast<ApiProperty*>(all_.GetAt(i));
    if (!p) continue;
    int32_t number = p->SectionNumber();
    if (number < 0) continue;
    // A section is asked for at each change of number, so neighbours with the same number share
    // one. After a failed AddSection the null section makes the next property try again.
    if (number != previous || !section) {
      section = published_->AddSection(ApiSectionByNumber(number)->fmtid);
      previous = number;
      if (!section) continue;
    }
    // The id follows the slot, not a running count: slot 0 gets 3 and slot 4 gets 7, and a skipped
    // property leaves its id unused.
    uint32_t id = static_cast<uint32_t>(i) + 3;
    OleProperty* value =
        p->Kind() == 'S' ? new (std::nothrow)
                               OleProperty(id, reinterpret_cast<intptr_t>(p->Text().c_str()),
                                           kVtBstr, p->Key().c_str())
                         : new (std::nothrow) OleProperty(id, p->Number(), kVtI4, p->Key().c_str());
    if (!value || value->GetId() != id) {
      delete value;
      continue;
    }
    if (!section->AddProperty(value, 0)) {
      // A refused value still belongs to this function; an accepted one is left to the section.
      delete value;
      continue;
    }
    section->SetName(id, p->Key().c_str(), p->Key().GetLength());
  }
}
