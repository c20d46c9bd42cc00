// The containers of the lists handed to outside callers: a heap string (ApiString), a
// growable array of object pointers that keeps holes (ApiPtrArray) and a doubly linked
// list of pointers (ApiPtrList), with the base of every object of the family
// (ApiPropObject), which is deleted through its virtual destructor. They allocate from the
// list objects' heap (api_heap.h). Objects an outside caller may name carry a handle of
// the table of live objects, taken at construction and given back at destruction.
#pragma once

#include <cstdint>

#include "exchange/apilists/api_handles.h"
#include "exchange/apilists/api_heap.h"

class ApiPropObject {
 public:
  KVO_API_HEAP_OBJECT
  ApiPropObject() = default;
  ApiPropObject(const ApiPropObject&) = delete;
  ApiPropObject& operator=(const ApiPropObject&) = delete;
  virtual ~ApiPropObject() {
    if (handle_) ApiHandleForget(handle_);
  }
  // The object's handle; an object registered lazily takes one when first asked (0 when the
  // table cannot grow).
  KvoApiObj handle() const {
    if (!handle_ && lazy_kind_ != kApiKindNone)
      handle_ = ApiHandleRegister(const_cast<ApiPropObject*>(this), lazy_kind_);
    return handle_;
  }

 protected:
  // Each class of the family registers itself with its kind once constructed; the many
  // small ones only when a handle of theirs is handed out.
  void register_as(ApiObjKind kind) { handle_ = ApiHandleRegister(this, kind); }
  void register_lazily(ApiObjKind kind) { lazy_kind_ = kind; }

 private:
  [[maybe_unused]] uint8_t flag_ = 0;  // set to 0 and never read
  ApiObjKind lazy_kind_ = kApiKindNone;
  mutable KvoApiObj handle_ = 0;
};

class ApiString {
 public:
  ApiString() = default;
  ApiString(const ApiString& other) { Assign(other); }
  explicit ApiString(const char* text) { Assign(text); }
  ApiString& operator=(const ApiString& other) {
    Assign(other);
    return *this;
  }
  virtual ~ApiString() { Empty(); }

  uint32_t GetLength() const { return length_; }
  const char* GetText() const { return text_; }
  // The text, "" for the empty string.
  const char* c_str() const { return text_ ? text_ : ""; }
  // Assign and Append report false when no copy could be made (the string unchanged).
  bool Assign(const ApiString& other);
  bool Assign(const char* text);
  bool Append(const ApiString& other);
  bool Append(const char* text);
  int Equals(const char* text) const;
  int Equals(const ApiString& other) const { return Equals(other.text_); }
  int CompareNoCase(const char* text) const;
  void Empty() {
    if (heap()) ApiHeapFree(text_);
    text_ = nullptr;
    length_ = 0;
  }
  // Empties the string and gives it an uninitialised buffer of n + 1 bytes, length n.
  bool Reserve(uint32_t n);
  char* Buffer() { return text_; }

 private:
  // Texts shorter than the inline buffer live in it; longer ones in a block of their own.
  static constexpr uint32_t kInline = 24;
  bool heap() const { return text_ && text_ != inline_; }
  // A buffer for n characters and the terminator: the inline one when it is large enough.
  char* buffer_for(uint32_t n) { return n < kInline ? inline_ : ApiHeapArray<char>(size_t{n} + 1); }

  char* text_ = nullptr;
  uint32_t length_ = 0;
  char inline_[kInline];
};

class ApiPtrArray {
 public:
  // registered: whether outside callers may name the array by a handle.
  explicit ApiPtrArray(bool registered = false);
  ApiPtrArray(const ApiPtrArray&) = delete;
  ApiPtrArray& operator=(const ApiPtrArray&) = delete;
  ~ApiPtrArray();

  // Both -1 when the block cannot grow. Add fills the first hole, else appends.
  int32_t Add(ApiPropObject* item) {
    if (count_ == size_ && size_ < capacity_) {
      items_[size_] = item;
      if (item) ++count_;
      return size_++;
    }
    return add_slow(item);
  }
  int32_t Append(ApiPropObject* item);
  ApiPropObject* GetAt(int32_t index) const {
    return index >= 0 && index < size_ ? items_[index] : nullptr;
  }
  // A reference to the slot; out of range, a reference to a spare slot that reads null on
  // every such call, whatever a caller wrote through an earlier one.
  ApiPropObject*& ElementAt(int32_t index);
  int32_t GetSize() const { return size_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetCount() const { return count_; }
  int32_t Find(const ApiPropObject* item) const;
  ApiPropObject* Remove(const ApiPropObject* item);
  void RemoveAndDelete(ApiPropObject* item);
  void RemoveAll();
  void DeleteAll();
  KvoApiObj handle() const { return handle_; }

 private:
  bool grow();
  int32_t add_slow(ApiPropObject* item);
  ApiPropObject** items_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  KvoApiObj handle_ = 0;
};

struct ApiPtrNode {
  KVO_API_HEAP_OBJECT
  void* data;
  ApiPtrNode* next;
  ApiPtrNode* prev;
};

class ApiPtrList {
 public:
  ApiPtrList() = default;
  ApiPtrList(const ApiPtrList&) = delete;
  ApiPtrList& operator=(const ApiPtrList&) = delete;
  ~ApiPtrList() { RemoveAll(); }
  // Both null when no node could be had.
  ApiPtrNode* AddHead(void* data) {
    auto* node = new (std::nothrow) ApiPtrNode{data, head_, nullptr};
    if (!node) return nullptr;
    if (head_)
      head_->prev = node;
    else
      tail_ = node;
    head_ = node;
    ++count_;
    return node;
  }
  ApiPtrNode* AddTail(void* data) {
    auto* node = new (std::nothrow) ApiPtrNode{data, nullptr, tail_};
    if (!node) return nullptr;
    if (tail_)
      tail_->next = node;
    else
      head_ = node;
    tail_ = node;
    ++count_;
    return node;
  }
  ApiPtrNode* GetHeadPosition() const { return head_; }
  ApiPtrNode* GetTailPosition() const { return tail_; }
  static void* GetNext(ApiPtrNode*& position);
  static void* GetPrev(ApiPtrNode*& position);
  void RemoveAt(ApiPtrNode* position);
  bool IsEmpty() const { return head_ == nullptr; }
  void RemoveAll();
  uint32_t GetCount() const { return count_; }

 private:
  ApiPtrNode* head_ = nullptr;
  ApiPtrNode* tail_ = nullptr;
  uint32_t count_ = 0;
};
