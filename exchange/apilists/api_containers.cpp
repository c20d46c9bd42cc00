// ApiString, ApiPtrArray and ApiPtrList. Arrays grow by a tenth of their capacity, at
// least 10 slots, so from empty they run 10, 20, ... 100, 110, 121, 133, 146.
#include "exchange/apilists/api_containers.h"

#include <cstring>
#include <new>

#include "foundation/string_lib.h"

// ---- ApiString ----

bool ApiString::Assign(const ApiString& other) {
  if (&other == this) return true;
  return Assign(other.text_);
}

bool ApiString::Assign(const char* text) {
  // Covers assigning a string its own text, and null to a string that has no buffer.
  if (text == text_) return true;
  if (!text || !*text) {
    Empty();
    return true;
  }
  size_t n = std::strlen(text);
  if (n >= 0xFFFFFFFFu) return false;
  char* old = heap() ? text_ : nullptr;
  // Room for the terminator decides the place: 23 characters fit inline, while 24 take a block of
  // 25 bytes. On failure nothing has been changed yet.
  char* target = n < kInline ? inline_ : ApiHeapArray<char>(n + 1);
  if (!target) return false;
  // The text may lie in this string's own buffer: memmove copes with the overlap, and the
  // old block goes only after the copy.
  std::memmove(target, text, n + 1);
  text_ = target;
  length_ = static_cast<uint32_t>(n);
  if (old) ApiHeapFree(old);
  return true;
}

bool ApiString::Append(const ApiString& other) {
  if (&other == this) {
    ApiString copy(*this);
    return Append(copy.text_);
  }
  return Append(other.text_);
}

bool ApiString::Append(const char* text) {
  if (!text || !*text) return true;
  size_t n = std::strlen(text);
  if (n + length_ >= 0xFFFFFFFFu) return false;
  uint32_t total = length_ + static_cast<uint32_t>(n);
  // With 20 characters held, adding 3 gives 23 and stays inline; adding 4 gives 24 and moves to a
  // block.
  if (total < kInline) {
    // Short enough to stay inline, where a short string already is.
    if (length_) std::memmove(inline_, text_, length_);
    std::memmove(inline_ + length_, text, n + 1);
    text_ = inline_;
    length_ = total;
    return true;
  }
  char* joined = ApiHeapArray<char>(size_t{total} + 1);
  if (!joined) return false;
  if (length_) std::memcpy(joined, text_, length_);
  std::memcpy(joined + length_, text, n + 1);
  // Freed only after both copies, because the appended text may lie in this very block.
  if (heap()) ApiHeapFree(text_);
  text_ = joined;
  length_ = total;
  return true;
}

int ApiString::Equals(const char* text) const {
  return std::strcmp(text_ ? text_ : "", text ? text : "") == 0 ? 1 : 0;
}

int ApiString::CompareNoCase(const char* text) const {
  return kvostr_cmp(text_ ? text_ : "", text ? text : "", 1);
}

bool ApiString::Reserve(uint32_t n) {
  // Unlike Assign, the old text is gone even when the reservation fails. Reserve(0) succeeds with
  // the inline buffer, so the text is then "" and not null.
  Empty();
  if (n == 0xFFFFFFFFu) return false;
  text_ = buffer_for(n);
  if (!text_) return false;
  text_[n] = 0;
  length_ = n;
  return true;
}

// ---- ApiPtrArray ----

ApiPtrArray::ApiPtrArray(bool registered) {
  if (registered) handle_ = ApiHandleRegister(this, kApiKindPtrArray);
}

// Frees the block of pointers but not the objects; an owner that wants them gone calls DeleteAll
// first.
ApiPtrArray::~ApiPtrArray() {
  if (handle_) ApiHandleForget(handle_);
  ApiHeapFree(items_);
}

bool ApiPtrArray::grow() {
  int32_t increment = capacity_ / 10;
  if (increment < 10) increment = 10;
  // Checked before adding, so the capacity cannot overflow. On either failure the old block and
  // its contents stay as they were.
  if (capacity_ > 0x7FFFFFFF - increment) return false;
  auto* block = ApiHeapArray<ApiPropObject*>(static_cast<size_t>(capacity_) + increment);
  if (!block) return false;
  if (size_) std::memcpy(block, items_, sizeof(ApiPropObject*) * size_);
  ApiHeapFree(items_);
  items_ = block;
  capacity_ += increment;
  return true;
}

// A null item is accepted as a hole: the size rises but the count does not.
int32_t ApiPtrArray::Append(ApiPropObject* item) {
  if (size_ + 1 > capacity_ && !grow()) return -1;
  items_[size_++] = item;
  if (item) ++count_;
  return size_ - 1;
}

int32_t ApiPtrArray::add_slow(ApiPropObject* item) {
  // Fewer items than slots means there is a hole to reuse. With size 5, count 4 and slot 2 empty,
  // the item goes to 2 and the size stays 5.
  if (count_ < size_) {
    for (int32_t i = 0; i < size_; ++i)
      if (!items_[i]) {
        items_[i] = item;
        if (item) ++count_;
        return i;
      }
  }
  return Append(item);
}

ApiPropObject*& ApiPtrArray::ElementAt(int32_t index) {
  static ApiPropObject* spare = nullptr;
  // The reference points into the block, so it is no longer valid once the array grows or is
  // emptied.
  if (index >= 0 && index < size_) return items_[index];
  spare = nullptr;
  return spare;
}

int32_t ApiPtrArray::Find(const ApiPropObject* item) const {
  for (int32_t i = 0; i < size_; ++i)
    if (items_[i] == item) return i;
  return -1;
}

ApiPropObject* ApiPtrArray::Remove(const ApiPropObject* item) {
  // Without this test a null would match a hole and lower the count wrongly.
  if (!item) return nullptr;
  int32_t i = Find(item);
  if (i < 0) return nullptr;
  ApiPropObject* found = items_[i];
  // The slot stays as a hole, so the indexes of the other items do not shift. The caller now has
  // charge of the object.
  items_[i] = nullptr;
  --count_;
  return found;
}

void ApiPtrArray::RemoveAndDelete(ApiPropObject* item) { delete Remove(item); }

void ApiPtrArray::RemoveAll() {
  ApiHeapFree(items_);
  items_ = nullptr;
  size_ = capacity_ = count_ = 0;
}

void ApiPtrArray::DeleteAll() {
  for (int32_t i = 0; i < size_; ++i) {
    ApiPropObject* item = items_[i];
    if (!item) continue;
    // The slot is cleared before the delete, so a destructor that looks into this array no longer
    // finds the object.
    items_[i] = nullptr;
    --count_;
    delete item;
  }
  RemoveAll();
}

// ---- ApiPtrList ----

void* ApiPtrList::GetNext(ApiPtrNode*& position) {
  if (!position) return nullptr;
  void* data = position->data;
  // The position moves on before the data is returned, so a caller that kept the old position may
  // remove that node and continue.
  position = position->next;
  return data;
}

void* ApiPtrList::GetPrev(ApiPtrNode*& position) {
  if (!position) return nullptr;
  void* data = position->data;
  position = position->prev;
  return data;
}

void ApiPtrList::RemoveAt(ApiPtrNode* position) {
  if (!position) return;
  if (position->prev) position->prev->next = position->next;
  if (position->next) position->next->prev = position->prev;
  // Removing the only node sets both ends to null. The node must belong to this list, and its data
  // is not freed.
  if (head_ == position) head_ = position->next;
  if (tail_ == position) tail_ = position->prev;
  delete position;
  --count_;
}

void ApiPtrList::RemoveAll() {
  for (ApiPtrNode* n = head_; n;) {
    // Read before the node is deleted, as its link is gone afterwards.
    ApiPtrNode* next = n->next;
    delete n;
    n = next;
  }
  head_ = tail_ = nullptr;
  count_ = 0;
}
