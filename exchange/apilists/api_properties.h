// Named properties of the list objects: ApiProperty {section, key, kind, number, text} and
// ApiPropertyList, which keeps the properties it made (own) apart from those it imported
// from a shared object and publishes all of them as a property set, one section per
// section name with the name's fixed FMTID, property ids following the position in all
// plus 3.
//
// Properties are counted: a list that imports a property holds it as firmly as the list
// that made it, so that an attribute item stays readable after the shared item it imported
// from is rebuilt or deleted.
#pragma once

#include <cstdint>

#include "exchange/apilists/api_containers.h"
#include "exchange/apilists/property_set.h"

class ApiProperty : public ApiPropObject {
 public:
  ApiProperty();
  ApiProperty(const char* section, const char* key, int32_t number);
  ApiProperty(const char* section, const char* key, const char* text);
  ~ApiProperty() override = default;

  void GetFields(const char** section, const char** key, uint8_t* kind, int32_t* number,
                 const char** text) const;
  void Assign(const ApiProperty& other);
  const ApiString& Section() const { return section_; }
  const ApiString& Key() const { return key_; }
  uint8_t Kind() const { return kind_; }
  int32_t Number() const { return number_; }
  const ApiString& Text() const { return text_; }
  // The number of the section name in the section table, -1 when it has none.
  int32_t SectionNumber() const { return section_number_; }
  // False when one of the texts could not be copied.
  bool complete() const { return complete_; }

  void Retain() { ++references_; }
  // Drops one reference; the property is deleted with the last.
  void Release() {
    if (--references_ == 0) delete this;
  }

 private:
  ApiString section_;
  ApiString key_;
  uint8_t kind_ = 0;
  int32_t number_ = 0;
  ApiString text_;
  int32_t references_ = 1;
  int32_t section_number_ = -1;
  bool complete_ = true;
};

// One row of the section table.
struct ApiSectionRow {
  int32_t number;
  const char* name;
  uint8_t fmtid[16];
};
// The row of a number, or null.
const ApiSectionRow* ApiSectionByNumber(int32_t number);
// The number of a section name (exact), -1 when none.
int32_t ApiSectionTableNumber(const char* name);

class ApiPropertyList {
 public:
  ApiPropertyList();
  ~ApiPropertyList();
  ApiPropertyList(const ApiPropertyList&) = delete;
  ApiPropertyList& operator=(const ApiPropertyList&) = delete;

  void Clear();
  // Both false when the property could not be made (nothing added).
  bool AddNumber(const char* section, const char* key, int32_t number);
  bool AddText(const char* section, const char* key, const char* text);
  void Import(const ApiPropertyList& other);
  void Rebuild();
  ApiProperty* FindOwn(const char* section, const char* key) const;
  ApiProperty* GetFirst(int32_t* position) const;
  ApiProperty* GetNext(int32_t* position) const;
  int First(ApiProperty** out) const;
  int Next(ApiProperty** property) const;
  void Assign(const ApiPropertyList& other);
  void Publish();

  const ApiPtrArray& All() const { return all_; }
  const ApiPtrArray& Own() const { return own_; }
  const ApiPtrArray& Imported() const { return imported_; }
  OlePropertySet* Published() const { return published_; }

 private:
  bool add(ApiProperty* p);
  bool all_is_rebuilt() const;
  static void release_all(ApiPtrArray* array);
  ApiPtrArray all_;
  ApiPtrArray own_;
  ApiPtrArray imported_;
  OlePropertySet* published_ = nullptr;
};
