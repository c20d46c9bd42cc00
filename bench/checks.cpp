// The model checks on the generated model (a chain of tables of ten columns each) at 1,000
// and 10,000 tables, for DB2, whose index limits make the index checks look at every
// index: each check alone, and all of them one after another as kelvo check runs them at
// both levels. Each row gives its time per table ("per_table"), which must not grow with
// the model (sorts aside, no check walks the model once per object); all checks together
// on 10,000 tables stay under 1 s. The model of each size is built once, its index
// derivations settled by a first run, outside the timing.
#include "kelvo/checks.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/bench_diagram.h"
#include "dbms/dbms_neighbours.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/schemagen.h"

namespace {

// The generated model of a size, kept for the whole run.
HWND generated(int tables) {
  static std::map<int, std::unique_ptr<bench::EmptyDiagram>> models;
  auto& slot = models[tables];
  if (!slot) {
    slot = std::make_unique<bench::EmptyDiagram>();
    SetWindowProp(slot->window(), 98, DBMS_DB2);
    dbms_load_window_datatype_table(slot->window(), DBMS_DB2, 0);
    // The diagram's property sets as a new diagram has them: the default and the
    // built-in domains.
    ColDomsDefault(ColDomsGet(slot->window()));
    if (KelvoBuildGeneratedModel(slot->window(), tables) != 1) return nullptr;
    kvoUdsDelete(DiagramGetIndexesWithTooManyCols(slot->window(), DBMS_DB2, 1, 1, 1, 1));
  }
  kvoSetCurrentWindow(slot->window());
  return slot->window();
}

typedef UdsTable* (*Check)(HWND window, int logical);

UdsTable* rel_list(HWND w, int l) { return DiagramGetRelationshipList(w, l, 1, 1, 0); }
UdsTable* dup_fks(HWND w, int l) { return DiagramGetDuplicateFKNameList(w, l, 1, 1, 0); }
UdsTable* rels_no_def(HWND w, int l) { return DiagramGetRelsWithoutDefinition(w, l, DBMS_DB2); }
UdsTable* fk_counts(HWND w, int l) {
  return DiagramGetRelsWithDifferentNumberOfFKs(w, l, DBMS_DB2);
}
UdsTable* has_subtypes(HWND w, int) {
  benchmark::DoNotOptimize(DiagramHasSubtypes(w));
  return nullptr;
}
UdsTable* subcats(HWND w, int) { return DiagramGetSubcats(w, 0); }
UdsTable* one_subtype(HWND w, int) { return DiagramGetSupertypesWithOnlyOneSubtype(w); }
UdsTable* entities_no_def(HWND w, int l) { return DiagramGetEntitiesWithoutDefinition(w, l, 0); }
UdsTable* attributes(HWND w, int l) { return DiagramGetAttributes(w, l, 1, 1, 1); }
UdsTable* conflicting(HWND w, int l) { return GetAttsWithConflictingDefs(w, l, 0); }
UdsTable* same_name(HWND w, int l) { return DiagramGetAttsWithSameNameInEntity(w, l, DBMS_DB2); }
UdsTable* fk_types(HWND w, int l) { return GetMigratedColsWithDiffDataType(w, l, DBMS_DB2); }
UdsTable* default_types(HWND w, int l) { return GetColsWithDefaultDataType(w, l, DBMS_DB2); }
UdsTable* builtin(HWND w, int l) { return DiagramGetAttsAttachedToBuiltinDomain(w, l, DBMS_DB2); }
UdsTable* pk_nulls(HWND w, int l) { return DiagramGetPKColumnsThatAllowNULL(w, l, DBMS_DB2); }
UdsTable* atts_no_def(HWND w, int l) {
  return DiagramGetAttributesWithoutDefinition(w, l, DBMS_DB2);
}
UdsTable* unused(HWND w, int l) { return DiagramGetUnusedDomains(w, l, 0); }
UdsTable* domains_no_def(HWND w, int l) {
  return DiagramGetDomainsWithoutDefinitions(w, l, DBMS_DB2);
}
UdsTable* too_many(HWND w, int) {
  return DiagramGetIndexesWithTooManyCols(w, DBMS_DB2, 1, 1, 1, 1);
}
UdsTable* too_long(HWND w, int) {
  return DiagramGetIndexesThatExceedMaxLength(w, DBMS_DB2, 1, 1, 1, 1);
}

const Check kAll[] = {rel_list,
                      dup_fks,
                      rels_no_def,
                      fk_counts,
                      has_subtypes,
                      subcats,
                      one_subtype,
                      GetEntitiesWithNoAttributes,
                      GetEntitiesWithNoPK,
                      GetEntitiesWithDuplicateNames,
                      entities_no_def,
                      attributes,
                      conflicting,
                      same_name,
                      fk_types,
                      default_types,
                      builtin,
                      pk_nulls,
                      atts_no_def,
                      unused,
                      domains_no_def,
                      too_many,
                      too_long};

void PerTable(benchmark::State& state) {
  state.counters["per_table"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One check at both levels.
void run_check(benchmark::State& state, Check check) {
  HWND window = generated(static_cast<int>(state.range(0)));
  if (!window) return state.SkipWithError("the model could not be built");
  for (auto _ : state) {
    for (int logical : {1, 0}) {
      UdsTable* t = check(window, logical);
      benchmark::DoNotOptimize(t);
      kvoUdsDelete(t);
    }
  }
  PerTable(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

#define CHECK_ROW(name, fn)                                              \
  void BM_Check##name(benchmark::State& state) { run_check(state, fn); } \
  BENCHMARK(BM_Check##name)->Apply(Sizes)

CHECK_ROW(RelationshipList, rel_list);
CHECK_ROW(DuplicateFKNames, dup_fks);
CHECK_ROW(RelsWithoutDefinition, rels_no_def);
CHECK_ROW(RelsWithDifferentNumberOfFKs, fk_counts);
CHECK_ROW(HasSubtypes, has_subtypes);
CHECK_ROW(Subcats, subcats);
CHECK_ROW(SupertypesWithOnlyOneSubtype, one_subtype);
CHECK_ROW(EntitiesWithNoAttributes, GetEntitiesWithNoAttributes);
CHECK_ROW(EntitiesWithNoPK, GetEntitiesWithNoPK);
CHECK_ROW(EntitiesWithDuplicateNames, GetEntitiesWithDuplicateNames);
CHECK_ROW(EntitiesWithoutDefinition, entities_no_def);
CHECK_ROW(Attributes, attributes);
CHECK_ROW(AttsWithConflictingDefs, conflicting);
CHECK_ROW(AttsWithSameNameInEntity, same_name);
CHECK_ROW(MigratedColsWithDiffDataType, fk_types);
CHECK_ROW(ColsWithDefaultDataType, default_types);
CHECK_ROW(AttsAttachedToBuiltinDomain, builtin);
CHECK_ROW(PKColumnsThatAllowNULL, pk_nulls);
CHECK_ROW(AttributesWithoutDefinition, atts_no_def);
CHECK_ROW(UnusedDomains, unused);
CHECK_ROW(DomainsWithoutDefinitions, domains_no_def);
CHECK_ROW(IndexesWithTooManyCols, too_many);
CHECK_ROW(IndexesThatExceedMaxLength, too_long);

// All 23 checks one after another at both levels, as a full kelvo check runs them.
void BM_AllChecks(benchmark::State& state) {
  HWND window = generated(static_cast<int>(state.range(0)));
  if (!window) return state.SkipWithError("the model could not be built");
  for (auto _ : state) {
    for (Check check : kAll) {
      for (int logical : {1, 0}) {
        UdsTable* t = check(window, logical);
        benchmark::DoNotOptimize(t);
        kvoUdsDelete(t);
      }
    }
  }
  PerTable(state);
}
BENCHMARK(BM_AllChecks)->Apply(Sizes);

}  // namespace
