// A diagram window with an empty model, current, and an open import into the host's
// import model; the builder operations then act on that model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dbms/dbms_neighbours.h"
#include "import_model.h"
#include "kelvo/dbms.h"
#include "kelvo/reset.h"
#include "kelvo/reverse.h"
#include "model/model_fixture.h"
#include "reverse/import_builder.h"

namespace reverse_test {

class ImportTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    KelvoSetDBMS(window, dbms_);
    host_ = std::make_unique<kvo_host::ImportModel>();
    kvoSetKvooAPI(host_->api());
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  }
  void TearDown() override {
    sql_import_done();
    kvoSetKvooAPI(nullptr);
    host_.reset();
    dbms_load_window_datatype_table(window, 0, 0);  // the DBMS's datatype table
    ModelTest::TearDown();
  }
  const kvo_host::ImportModel::Object* O(intptr_t h) const { return host_->object(h); }
  std::string name_of(intptr_t h) const { return O(h) ? O(h)->name : "<none>"; }

  DbmsId dbms_ = DBMS_SMARTSTAR;
  std::unique_ptr<kvo_host::ImportModel> host_;
};

}  // namespace reverse_test
