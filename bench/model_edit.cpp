// The edits a user repeats on single objects of a built model, on generated models of 1,000,
// 4,000 and 10,000 tables with two relationships per table: renaming tables, renaming key
// attributes (their copies follow), deleting relationships one by one, looking up tables by
// name and by table name, listing a table's relationships, putting attributes into alternate
// keys, and adding tables and renaming attributes under the rule that numbers names in use.
// Each row gives its time per object ("per_object"), which must not grow with the model.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_diagram.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/model.h"
#include "model/att_name_check.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_attribute_queries.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/model_text.h"
#include "model/relationship_record.h"
#include "tests/model/generated_model.h"

namespace {

using Diagram = bench::EmptyDiagram;

void ModelSizes(benchmark::internal::Benchmark* b) {
  for (int tables : {1000, 4000, 10000}) b->Arg(tables);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The rows that build a fresh model for every iteration (outside the timed part) run a few
// iterations only: their timed part is short beside the build.
void FreshModelSizes(benchmark::internal::Benchmark* b) {
  ModelSizes(b);
  b->Iterations(3);
}

void SetPerObject(benchmark::State& state, int64_t count) {
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["objects"] = static_cast<double>(count);
}

// A fresh model for each iteration, built and freed outside the timed part.
class FreshModel {
 public:
  FreshModel(benchmark::State& state, int tables) : state_(state) {
    state_.PauseTiming();
    diagram_ = new Diagram;
    model_ = model_test::BuildGeneratedModel(diagram_->window(), tables, 2 * tables);
  }
  ~FreshModel() {
    state_.PauseTiming();
    delete diagram_;
    state_.ResumeTiming();
  }
  FreshModel(const FreshModel&) = delete;
  FreshModel& operator=(const FreshModel&) = delete;
  HWND window() const { return diagram_->window(); }
  const model_test::GeneratedModel& model() const { return model_; }

 private:
  benchmark::State& state_;
  Diagram* diagram_;
  model_test::GeneratedModel model_;
};

// The attribute of the entity bearing exactly that name, null when none does.
AttributeRecord* FindAttribute(EntityRecord* entity, const std::string& name) {
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (text_equal(AttNameRef(a), name.c_str())) return a;
  return nullptr;
}

using bench::AttributeCount;

// An attribute to rename, and the name it takes.
struct RenameStep {
  EntityRecord* entity;
  AttributeRecord* att;
  std::string name;
};

// The attribute T<i><suffix> of every tenth table i that has one, to take new_name(i).
template <typename NewName>
std::vector<RenameStep> EveryTenthTablesAttribute(const FreshModel& f, const std::string& suffix,
                                                  NewName new_name) {
  std::vector<RenameStep> steps;
  for (size_t i = 0; i < f.model().tables.size(); i += 10) {
    EntityRecord* e = f.model().tables[i];
    if (AttributeRecord* a = FindAttribute(e, "T" + std::to_string(i) + suffix))
      steps.push_back({e, a, new_name(i)});
  }
  return steps;
}

// Every step renamed through the function the attribute editor's rename calls.
void RenameAll(const FreshModel& f, const std::vector<RenameStep>& steps) {
  for (const RenameStep& s : steps)
    benchmark::DoNotOptimize(kvoUpdateEAName(f.window(), s.entity, s.att, s.name.c_str(), 1));
}

// Every tenth table renamed through the function the entity editor's rename calls.
void BM_RenameEveryTenthTable(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t renamed = 0;
  for (auto _ : state) {
    FreshModel f(state, tables);
    std::vector<std::string> names;
    for (size_t i = 0; i < f.model().tables.size(); i += 10)
      names.push_back("Renamed" + std::to_string(i));
    state.ResumeTiming();
    for (size_t i = 0, n = 0; i < f.model().tables.size(); i += 10, ++n)
      benchmark::DoNotOptimize(kvoNameEntity(f.window(), f.model().tables[i], names[n].c_str()));
    renamed = static_cast<int64_t>(names.size());
  }
  SetPerObject(state, renamed);
}
BENCHMARK(BM_RenameEveryTenthTable)->Apply(FreshModelSizes);

// The first key attribute of every tenth table renamed with the unique-name rule; the
// copies migrated from it that follow its name are renamed with it.
void BM_RenameKeyOfEveryTenthTable(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t renamed = 0, records = 0;
  for (auto _ : state) {
    FreshModel f(state, tables);
    std::vector<RenameStep> steps = EveryTenthTablesAttribute(
        f, "_id", [](size_t i) { return "K" + std::to_string(i) + "_id"; });
    state.ResumeTiming();
    RenameAll(f, steps);
    state.PauseTiming();
    renamed = static_cast<int64_t>(steps.size());
    records = 0;
    for (EntityRecord* e = DiagramFirstEntity(f.window()); e; e = e->next)
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (const char* name = AttNameRef(a)) records += name[0] == 'K';
    state.ResumeTiming();
  }
  SetPerObject(state, renamed);
  // The records renamed per key renamed: the key and the copies that followed it.
  state.counters["records_per_key"] = renamed ? static_cast<double>(records) / renamed : 0;
}
BENCHMARK(BM_RenameKeyOfEveryTenthTable)->Apply(FreshModelSizes);

// Every tenth identifying or non-identifying relationship deleted one by one, as a user
// deletes them; each takes its copies out of the child and the child's descendants.
void BM_DeleteEveryTenthRelationship(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t deleted = 0, records = 0;
  for (auto _ : state) {
    FreshModel f(state, tables);
    std::vector<int> ids;
    int seen = 0;
    for (RelationshipRecord* r = DiagramFirstRel(f.window()); r; r = r->next)
      if ((r->kind == REL_IDENTIFYING || r->kind == REL_NON_IDENTIFYING) && seen++ % 10 == 0)
        ids.push_back(r->id);
    deleted = 0;
    const int64_t before = AttributeCount(f.window());
    for (int id : ids) {
      RelationshipRecord* rel = RelFindById(f.window(), id);
      if (!rel) continue;
      state.ResumeTiming();
      RelationshipDelete(f.window(), rel, true);
      state.PauseTiming();
      ++deleted;
    }
    records = before - AttributeCount(f.window());
    state.ResumeTiming();
  }
  SetPerObject(state, deleted);
  // The attribute records removed per relationship deleted: its copies and theirs below.
  state.counters["records_per_relationship"] = deleted ? static_cast<double>(records) / deleted : 0;
}
BENCHMARK(BM_DeleteEveryTenthRelationship)->Apply(FreshModelSizes);

// Every table looked up by its entity name, as a name typed by the user is resolved.
void BM_FindEveryTableByName(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Diagram d;
  model_test::GeneratedModel m = model_test::BuildGeneratedModel(d.window(), tables, 2 * tables);
  std::vector<std::string> names;
  for (EntityRecord* e : m.tables) names.push_back(EntGetName(e));
  for (auto _ : state)
    for (const std::string& name : names)
      benchmark::DoNotOptimize(find_entity_by_id(d.window(), 0, 5, name.c_str(), nullptr));
  SetPerObject(state, tables);
}
BENCHMARK(BM_FindEveryTableByName)->Apply(ModelSizes);

// Every table looked up by its table name, as the templates name a table object by object,
// and by its table name and owner, as a host finds a table of a catalogue.
void BM_FindEveryTableByTableName(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Diagram d;
  model_test::GeneratedModel m = model_test::BuildGeneratedModel(d.window(), tables, 2 * tables);
  std::vector<std::string> names;
  for (EntityRecord* e : m.tables) {
    hstring name = TableGetName(e);
    names.push_back(name ? name : "");
    mem_free(name);
  }
  // What the first lookup makes, made.
  benchmark::DoNotOptimize(find_entity_by_id(d.window(), 0, 3, names[0].c_str(), nullptr));
  for (auto _ : state)
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(find_entity_by_id(d.window(), 0, 3, name.c_str(), nullptr));
      benchmark::DoNotOptimize(kvoFindEntityByID(d.window(), 0, name.c_str(), nullptr));
    }
  SetPerObject(state, tables);
}
BENCHMARK(BM_FindEveryTableByTableName)->Apply(ModelSizes);

// Every table found at a point of its box, as a click of the connect tool finds it;
// "walked" is the share of the points that more than one box holds (the list is walked for
// the first of them).
void BM_FindEveryTableAtPoint(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Diagram d;
  model_test::GeneratedModel m = model_test::BuildGeneratedModel(d.window(), tables, 2 * tables);
  std::vector<POINT> points;
  for (EntityRecord* e : m.tables)
    points.push_back({e->box.left + 1, (e->box.top + e->box.bottom) / 2});
  int walked = 0;
  for (const POINT& p : points) {
    bool w = false;
    ModelIndexEntityAtPoint(d.window(), p.x, p.y, &w);
    walked += w;
  }
  for (auto _ : state)
    for (const POINT& p : points) benchmark::DoNotOptimize(EntFindAtPoint(d.window(), p.x, p.y));
  SetPerObject(state, tables);
  state.counters["walked"] = static_cast<double>(walked) / tables;
}
BENCHMARK(BM_FindEveryTableAtPoint)->Apply(ModelSizes);

// The rule that numbers a name in use switched on, and what its first look makes, made.
void NumberNamesInUse(HWND window) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  benchmark::DoNotOptimize(ModelNameInUse("T0", 0));
}

// Under the rule that numbers a name in use, a new table for every tenth table, each named
// after an attribute of the model (so that its name is numbered), as a user adds tables.
void BM_AddTablesUnderUniqueNames(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t added = 0;
  for (auto _ : state) {
    FreshModel f(state, tables);
    NumberNamesInUse(f.window());
    std::vector<std::string> names;
    for (size_t i = 0; i < f.model().tables.size(); i += 10)
      names.push_back("T" + std::to_string(i) + "_name");
    state.ResumeTiming();
    for (const std::string& name : names)
      benchmark::DoNotOptimize(
          kvoInsertEntity(f.window(), name.c_str(), ENT_INDEPENDENT, nullptr, 0));
    added = static_cast<int64_t>(names.size());
  }
  SetPerObject(state, added);
}
BENCHMARK(BM_AddTablesUnderUniqueNames)->Apply(FreshModelSizes);

// Under the same rule, the note attribute of every tenth table renamed to the name of
// another table's note (so that the name is numbered), as a user renames attributes.
void BM_RenameAttributesUnderUniqueNames(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t renamed = 0;
  for (auto _ : state) {
    FreshModel f(state, tables);
    NumberNamesInUse(f.window());
    std::vector<RenameStep> steps = EveryTenthTablesAttribute(
        f, "_note", [](size_t i) { return "T" + std::to_string(i + 1) + "_note"; });
    state.ResumeTiming();
    RenameAll(f, steps);
    renamed = static_cast<int64_t>(steps.size());
  }
  SetPerObject(state, renamed);
}
BENCHMARK(BM_RenameAttributesUnderUniqueNames)->Apply(FreshModelSizes);

// Every relationship of every table listed, as parent and as child.
void BM_ListRelationshipsOfEveryTable(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Diagram d;
  model_test::GeneratedModel m = model_test::BuildGeneratedModel(d.window(), tables, 2 * tables);
  for (auto _ : state)
    for (EntityRecord* e : m.tables) {
      EntityRelListFree(EntityGetParentRels(e, true, false));
      EntityRelListFree(EntityGetChildRels(e, true, false));
    }
  SetPerObject(state, tables);
}
BENCHMARK(BM_ListRelationshipsOfEveryTable)->Apply(ModelSizes);

// The name attribute of every tenth table put into an alternate key, which rebuilds the
// table's key-group memberships; then the key groups of its first key attribute listed.
void BM_AlternateKeyOfEveryTenthTable(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t changed = 0;
  for (auto _ : state) {
    FreshModel f(state, tables);
    struct Step {
      EntityRecord* entity;
      AttributeRecord* member;
      AttributeRecord* key;
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < f.model().tables.size(); i += 10) {
      EntityRecord* e = f.model().tables[i];
      AttributeRecord* member = FindAttribute(e, "T" + std::to_string(i) + "_name");
      if (member) steps.push_back({e, member, FindAttribute(e, "T" + std::to_string(i) + "_id")});
    }
    state.ResumeTiming();
    for (const Step& s : steps) {
      kvoAltKeyEA(f.window(), "AK1", s.entity, s.member, 1);
      EntityRelListFree(AttGetKeyGroups(s.key, s.entity, false));
    }
    changed = static_cast<int64_t>(steps.size());
  }
  SetPerObject(state, changed);
}
BENCHMARK(BM_AlternateKeyOfEveryTenthTable)->Apply(FreshModelSizes);

}  // namespace
