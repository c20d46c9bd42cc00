// The staging rows an import writes for the dictionary build: stored-procedure templates,
// their table attachments and named staged objects, held beside the reader's tables.
#include "persist/dict/dict_import_staging.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Columns of the rows written here, as the build reads them.
enum : int { kTemplateColumns = 6, kAttachmentColumns = 7, kStagedObjectColumns = 8 };

std::unique_ptr<DictStagingTable> g_templates;
std::unique_ptr<DictStagingTable> g_objects;

int descriptor_index(const char* name) {
  for (int i = 0; i < kDictTableCount; ++i)
    if (!std::strcmp(kDictTables[i].name, name)) return i;
  return -1;
}

DictStagingTable* held(std::unique_ptr<DictStagingTable>& slot, bool create, int index,
                       int columns) {
  if (!slot && create) {
    slot = std::make_unique<DictStagingTable>();
    slot->index = index;
    slot->columns = columns;
  }
  return slot.get();
}

DictStagingRow& new_row(DictStagingTable* t) {
  t->rows.emplace_back();
  t->rows.back().values.resize(static_cast<size_t>(t->columns));
  return t->rows.back();
}

}  // namespace

DictStagingTable* DictProcTemplateStaging(bool create) {
  return held(g_templates, create, descriptor_index("TEMPLATE"), kTemplateColumns);
}

void DictStageProcTemplate(int32_t id, int32_t kind, const char* name, const char* code) {
  DictStagingRow& row = new_row(DictProcTemplateStaging(true));
  row.values[0] = std::to_string(id);
  row.values[1] = std::to_string(kind);
  if (name) row.values[4] = std::string(name);
  if (code) row.values[5] = std::string(code);
}

void DictStageTemplateAttachment(int32_t table_id, int32_t template_id, int32_t kind) {
  int index = descriptor_index("ESPTMPLT");
  DictStagingTable* t = DictStaging(index);
  if (!t) {
    auto made = std::make_unique<DictStagingTable>();
    made->index = index;
    made->columns = kAttachmentColumns;
    DictStagingHold(std::move(made));
    t = DictStaging(index);
  }
  if (!t) return;
  DictStagingRow& row = new_row(t);
  row.values[0] = std::to_string(table_id);
  row.values[2] = std::to_string(template_id);
  row.values[3] = std::to_string(kind);
}

DictStagingTable* DictImportStagedRows(bool create) {
  return held(g_objects, create, -1, kStagedObjectColumns);
}

bool DictStagedRowSetText(const char* name, const char* text) {
  DictStagingTable* t = DictImportStagedRows(false);
  if (!t || !name || !text) return false;
  for (DictStagingRow& row : t->rows)
    if (t->present(row, 0) && t->text(row, 0) == name) {
      if (row.values.size() < kStagedObjectColumns) row.values.resize(kStagedObjectColumns);
      row.values[7] = std::string(text);
      return true;
    }
  return false;
}

void DictImportStagingFree(void) {
  g_templates.reset();
  g_objects.reset();
}
