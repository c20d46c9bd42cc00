// The model's physical storage objects: ids that only grow, creation by class index with
// legal names (and the outside caller's names kept as given), deletion with every
// reference in tables and other objects, the paste merge with its renumbering and its one
// question, the table's stream form with nested property tables, the object lists of
// the editors, and the class tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms/builtin_defaults.h"
#include "domains/defaults.h"
#include "epp_fixtures.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "kelvo/automation.h"
#include "kelvo/physical.h"
#include "kelvo/rules.h"
#include "kelvo/udp.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_msgbox.h"
#include "model/attribute.h"
#include "model/entity_record.h"

namespace {

using epp_test::EppTest;
using epp_test::kOracle;

// Fixture for the object table of one diagram window. Objects are made through the same calls the
// program uses, so name checks, id allocation and reference handling take part in every test built
// on these helpers.
class PhysicalObjects : public EppTest {
 protected:
  UdsRow tablespace(const char* name) { return kvoEppNewDpo(nullptr, objects(), name, 0, 0); }
  // Window property 44 holds the last id given out, and 0 before the first. Some tests write it
  // directly to imitate a model whose counter is out of step with its table.
  int32_t counter() { return static_cast<int32_t>(KelvoGetWindowProp(window, 44)); }
  // A table whose properties refer to the object through its TABLESPACE row.
  EntityRecord* table_in(const char* tablespace_name) {
    // The row starts as plain text and epp_row_resolve turns it into a reference by id. If no
    // TABLESPACE of that name exists yet, resolving also creates it, which is why tests can look
    // up "TS1" right after this call.
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    UdsTable* epps = kvoGetTablePhysPropsHandle(window, e);
    UdsRow row = untyped(epps, "TABLESPACE", tablespace_name);
    EXPECT_TRUE(epp_row_resolve(epps, row, DBMS_ORACLE, &kOracle));
    return e;
  }
  static UdsRow ref_of(EntityRecord* e) {
    // 4 is the id of ORACLE's TABLESPACE property. Rows that tests build by hand with epp_put_prop
    // are looked up with id 0 instead.
    return epp_find_prop(static_cast<UdsTable*>(e->epps), DBMS_ORACLE, 4);
  }
  static int32_t id_of(UdsRow object) { return static_cast<int32_t>(object[DPO_COL_ID]); }
  static std::string name_of(UdsRow object) {
    // A missing name becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    const char* n = kvoEppGetItemName(object);
    return n ? n : "";
  }
};

TEST_F(PhysicalObjects, IdsStartAtOneAndAreNotReused) {
  // Asking for the next id does not use it up: the first object still gets 1, and only then does
  // the counter read 1.
  EXPECT_EQ(ModelNextDpoId(window), 1);
  UdsRow first = tablespace("TS1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(id_of(first), 1);
  EXPECT_EQ(counter(), 1);
  kvoEppDeleteDpo(0, objects(), 0, first);
  EXPECT_EQ(uds_get_nrows(objects()), 0);
  // The table is empty again, but the counter stayed at 1, so the new object gets 2. Were ids
  // reused, a leftover reference to TS1 could silently point at TS2.
  EXPECT_EQ(id_of(tablespace("TS2")), 2);
  // A counter read lower than the table's ids is raised to them, never lowered.
  KelvoSetWindowProp(window, 44, 0);
  ModelSyncDpoIdCounter(window);
  EXPECT_EQ(counter(), 2);
  // 9 lies above the highest id in the table, which is 2, and must survive. The gap can stand for
  // objects that were deleted, whose ids may not be given out again.
  KelvoSetWindowProp(window, 44, 9);
  ModelSyncDpoIdCounter(window);
  EXPECT_EQ(counter(), 9);
}

TEST_F(PhysicalObjects, NamesAreMadeLegalExceptForOutsideCallers) {
  UdsRow made = tablespace("MY TS");
  EXPECT_EQ(name_of(made), "MY_TS");
  EXPECT_EQ(made[DPO_COL_CLASS], 0);
  EXPECT_EQ(made[DPO_COL_DBMS], DBMS_ORACLE);
  // This entry point keeps the blank that kvoEppNewDpo turned into an underscore. The 77 goes into
  // a column of its own and is separate from the object's id in the model.
  UdsRow inserted = kvoInsertPhysicalObj(window, "MY TS", "ORACLE", "TABLESPACE", 77);
  EXPECT_EQ(name_of(inserted), "MY TS");
  EXPECT_EQ(inserted[DPO_COL_JTR_ID], 77);
  // Inserting the same name, DBMS and class again returns the existing row, so callers may repeat
  // an insert without making duplicates.
  EXPECT_EQ(kvoInsertPhysicalObj(window, "MY TS", "ORACLE", "TABLESPACE", 0), inserted);
  // An unknown class name still yields a row, marked with class -1. Creation by class index
  // differs: it refuses a bad index and returns null.
  UdsRow unknown = kvoInsertPhysicalObj(window, "X", "ORACLE", "NO SUCH CLASS", 0);
  EXPECT_EQ(unknown[DPO_COL_CLASS], -1);
  kvoSetPhysicalObjName(window, unknown, "Y");
  EXPECT_EQ(name_of(unknown), "Y");
  kvoSetPhysicalObjId(window, unknown, 5);
  EXPECT_EQ(unknown[DPO_COL_JTR_ID], 5);
  kvoUpdateDpoLastName(kvostr_dup("Y_OLD"), unknown);
  EXPECT_STREQ(reinterpret_cast<const char*>(unknown[DPO_COL_LAST_NAME]), "Y_OLD");
  // An update changes name and class on the same row and makes the name legal again, so "RBS 1"
  // becomes "RBS_1" and the class goes from 0 to 1.
  kvoEppUpdateDpo(nullptr, objects(), "RBS 1", 1, made, 0);
  EXPECT_EQ(name_of(made), "RBS_1");
  EXPECT_EQ(made[DPO_COL_CLASS], 1);
}

TEST_F(PhysicalObjects, ClassIndexesOutsideTheTableAreRefused) {
  // The test definition has classes 0 to 2, so 3 is the first index past the end and -1 lies just
  // below the start.
  EXPECT_EQ(kvoEppNewDpo(nullptr, objects(), "T", 3, 0), nullptr);
  EXPECT_EQ(kvoEppNewDpo(nullptr, objects(), "T", -1, 0), nullptr);
  EXPECT_EQ(uds_get_nrows(objects()), 0);
  // A refused creation must not use up an id, so the counter is still 0.
  EXPECT_EQ(counter(), 0);
  UdsRow ts = tablespace("T");
  // The class is checked before anything is written: with class 9 the new name "U" is not taken
  // over either.
  kvoEppUpdateDpo(nullptr, objects(), "U", 9, ts, 0);
  EXPECT_EQ(name_of(ts), "T");
  EXPECT_STREQ(dbms_epp_name_by_index(2, DBMS_ORACLE), "DATABASE");
  EXPECT_EQ(dbms_epp_name_by_index(3, DBMS_ORACLE), nullptr);
  EXPECT_EQ(dbms_epp_name_by_index(0, DBMS_INGRES), nullptr);
  EXPECT_EQ(kvoEppDPOByClass(DBMS_ORACLE, 7), nullptr);
  EXPECT_EQ(dpo_class_id_by_name(DBMS_ORACLE, "ROLLBACK SEGMENT"), 1);
  EXPECT_EQ(dpo_class_id_by_name(DBMS_TERADATA, "Teradata Database"), 0);
  target(DBMS_INGRES, 0);
  EXPECT_EQ(kvoEppNewDpo(nullptr, objects(), "T", 0, 0), nullptr);  // no classes at all

  target(DBMS_ORACLE, 7);
  // Static because the callback is a captureless lambda and cannot reach a local vector. It is
  // cleared first, since it keeps its contents when the test runs again in the same process.
  static std::vector<std::string> seen;
  seen.clear();
  kvoEppIterateDpoClass(1, 2, [](intptr_t a, intptr_t b, const char* name, int32_t id) {
    // Packs the callback's four arguments into one string. The caller's values 1 and 2 come
    // through as their sum, 3, followed by the class name and its id, so one comparison checks
    // content and order.
    seen.push_back(std::to_string(a + b) + name + std::to_string(id));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"3TABLESPACE27731", "3ROLLBACK SEGMENT27732",
                                            "3DATABASE27733"}));
}

TEST_F(PhysicalObjects, DeletingAnObjectDeletesEveryReferenceToIt) {
  // Sets up references to TS1 from a table, from another storage object and from a nested property
  // table. Beside them stand look-alikes that must stay: a reference to TS2, a property table
  // outside the model and a DB2 row.
  EntityRecord* a = table_in("TS1");
  EntityRecord* b = table_in("TS2");
  UdsRow ts1 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1");
  UdsRow rbs = kvoEppNewDpo(nullptr, objects(), "RBS", 1, 0);
  // Storage objects have property tables too. A deletion that searched only the model's tables
  // would leave this row pointing at an id that no longer exists.
  UdsRow rbs_ref = untyped(kvoGetEppUds(rbs), "TABLESPACE", "TS1");
  ASSERT_TRUE(epp_row_resolve(kvoGetEppUds(rbs), rbs_ref, DBMS_ORACLE, &kOracle));
  // A nested table of a table refers to it too; a synonym's table is not the model's.
  UdsRow params = untyped(static_cast<UdsTable*>(a->epps), "PARAMETERS", nullptr);
  epp_row_resolve(nullptr, params, DBMS_ORACLE, &kOracle);
  UdsTable* nested = epp_uds_create();
  UdsRow inner = untyped(nested, "TABLESPACE", "TS1");
  epp_row_resolve(nested, inner, DBMS_ORACLE, &kOracle);
  // The row's value is the address of the nested table, so the deletion has to go down through the
  // PARAMETERS row to find the inner reference.
  params[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(nested);
  UdsTable* synonym = table();
  untyped(synonym, "TABLESPACE", "TS1");
  epp_row_resolve(synonym, uds_row_by_index(synonym, 0), DBMS_ORACLE, &kOracle);
  // A row of another DBMS with the same class and id is another object's.
  UdsRow db2 = epp_put_prop(static_cast<UdsTable*>(b->epps), DBMS_DB2, "TS", nullptr, EPP_TEXT,
                            nullptr, false, 0);
  // Built by hand to match TS1 in kind, class and id, leaving only the DBMS to tell them apart. A
  // comparison without the DBMS would delete this row as well.
  db2[EPP_COL_KIND] = EPP_OBJECT;
  db2[EPP_COL_CLASS] = 0;
  db2[EPP_COL_VALUE] = ts1[DPO_COL_ID];

  kvoDeletePhysicalObj(window, ts1);
  EXPECT_EQ(ref_of(a), nullptr);
  EXPECT_NE(ref_of(b), nullptr);
  // The reference was the only row in this table, so the count falls to 0 while the RBS object
  // itself stays.
  EXPECT_EQ(uds_get_nrows(kvoGetEppUds(rbs)), 0);
  EXPECT_EQ(uds_get_nrows(nested), 0);
  EXPECT_EQ(uds_get_nrows(synonym), 1);
  EXPECT_NE(epp_find_prop_by_name(static_cast<UdsTable*>(b->epps), DBMS_DB2, "TS"), nullptr);
  EXPECT_EQ(epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1"), nullptr);
  EXPECT_EQ(text_of(static_cast<UdsTable*>(b->epps), ref_of(b)), "TS2");
  kvoEppDeleteDpo(0, objects(), 0, nullptr);  // nothing for a null row
}

TEST_F(PhysicalObjects, ObjectsOfSqlServerAreFoundForSybase) {
  target(DBMS_SQLSERVER, 6);
  UdsRow seg = kvoInsertPhysicalObj(window, "SEG1", "SQL Server", "TABLESPACE", 0);
  // The object was stored for SQL Server, yet a search for SYBASE returns the very same row, both
  // by name and by id. The two must therefore share one set of objects.
  EXPECT_EQ(epp_dpo_find_by_name(objects(), DBMS_SYBASE, 0, "SEG1"), seg);
  EXPECT_EQ(epp_dpo_find(objects(), DBMS_SYBASE, 0, id_of(seg)), seg);
}

// Builds a pasted table of objects with the given names and old ids.
UdsTable* pasted_table(const std::vector<std::pair<const char*, int32_t>>& rows) {
  // Fills the rows by hand because creating objects normally would take new ids from the model's
  // counter, while a paste has to arrive with its old ones. Each row gets its own copy of the name
  // and an empty property table. No test frees the table after passing it to dpo_merge_pasted.
  UdsTable* t = dpo_uds_create();
  for (const auto& r : rows) {
    UdsRow row = uds_add_new_row(t);
    row[DPO_COL_DBMS] = DBMS_ORACLE;
    row[DPO_COL_CLASS] = 0;
    row[DPO_COL_ID] = r.second;
    row[DPO_COL_NAME] = reinterpret_cast<UdsValue>(kvostr_dup(r.first));
    row[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  }
  return t;
}

TEST_F(PhysicalObjects, PastedObjectsTakeConsecutiveIdsAboveTheCounter) {
  objects();
  // With the counter at 4, the pasted ids 7 and 9 become 5 and 6. The gap between the old ids is
  // closed, because new ids simply count up from the counter.
  KelvoSetWindowProp(window, 44, 4);
  UdsTable* pasted = pasted_table({{"P1", 7}, {"P2", 9}});
  // P2's own properties refer to P1 by its old id.
  UdsRow p2 = uds_row_by_index(pasted, 1);
  UdsRow ref = epp_put_prop(reinterpret_cast<UdsTable*>(p2[DPO_COL_EPPS]), DBMS_ORACLE,
                            "TABLESPACE", nullptr, EPP_TEXT, nullptr, false, 0);
  // These three assignments turn the text row into an object reference to class 0, id 7, which is
  // P1's id before the paste.
  ref[EPP_COL_KIND] = EPP_OBJECT;
  ref[EPP_COL_CLASS] = 0;
  ref[EPP_COL_VALUE] = 7;
  // The old ids are listed in paste order and closed by -1.
  const int32_t old_ids[] = {7, 9, -1};
  dpo_merge_pasted(window, pasted, old_ids);
  ModelSyncDpoIdCounter(window);
  UdsRow m1 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "P1");
  UdsRow m2 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "P2");
  ASSERT_TRUE(m1 && m2);
  EXPECT_EQ(id_of(m1), 5);
  EXPECT_EQ(id_of(m2), 6);
  EXPECT_EQ(counter(), 6);
  // P2's reference followed P1 from 7 to 5. Left at 7, it would name no object, or later a
  // stranger that happened to be given that id.
  EXPECT_EQ(epp_find_prop(kvoGetEppUds(m2), DBMS_ORACLE, 0)[EPP_COL_VALUE], 5);
  // No pasted name exists in the model yet, so there is nothing to ask.
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST_F(PhysicalObjects, PastedObjectsMissingFromTheListKeepDistinctIds) {
  UdsRow mine = tablespace("MINE");  // id 1, counter 1
  UdsTable* pasted = pasted_table({{"Q1", 7}, {"Q2", 8}, {"Q3", 9}});
  UdsRow q1 = uds_row_by_index(pasted, 0);
  UdsRow ref = epp_put_prop(reinterpret_cast<UdsTable*>(q1[DPO_COL_EPPS]), DBMS_ORACLE,
                            "TABLESPACE", nullptr, EPP_TEXT, nullptr, false, 0);
  ref[EPP_COL_KIND] = EPP_OBJECT;
  ref[EPP_COL_CLASS] = 0;
  ref[EPP_COL_VALUE] = 1;  // an object that did not come with the paste
  // Lists Q1 alone, although three objects arrive. Q2 and Q3 must still get ids of their own
  // instead of sharing one or keeping 8 and 9.
  const int32_t old_ids[] = {7, -1};
  dpo_merge_pasted(window, pasted, old_ids);
  ModelSyncDpoIdCounter(window);
  std::vector<int32_t> ids;
  for (const char* name : {"Q1", "Q2", "Q3"})
    ids.push_back(id_of(epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, name)));
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(counter(), 4);
  UdsRow q1_now = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "Q1");
  // Id 1 is not among the pasted objects' old ids, so the reference is left alone and still means
  // MINE.
  EXPECT_EQ(epp_find_prop(kvoGetEppUds(q1_now), DBMS_ORACLE, 0)[EPP_COL_VALUE], id_of(mine));
}

TEST_F(PhysicalObjects, DeletingAnObjectOfAnotherTableChangesNothing) {
  EntityRecord* a = table_in("TS1");
  UdsRow ts1 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1");
  UdsTable* other = dpo_uds_create();
  // The row is not part of the table it is deleted from. Membership has to be settled before
  // references are touched, otherwise the table's reference would vanish while TS1 stayed.
  kvoEppDeleteDpo(0, other, 0, ts1);
  EXPECT_NE(ref_of(a), nullptr);
  EXPECT_EQ(uds_get_nrows(objects()), 1);
  uds_delete(other);
}

TEST_F(PhysicalObjects, PastedNamesakesAskOnceAndNoKeepsTheModelsObjects) {
  EntityRecord* a = table_in("TS1");
  EntityRecord* b = table_in("TS2");
  UdsRow ts1 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1");
  UdsRow ts2 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS2");
  // Queues one answer although two names clash, because the reply to the first question is meant
  // to cover the whole paste.
  ui::answer_message_boxes({IDNO});
  const int32_t old_ids[] = {7, 9, -1};
  dpo_merge_pasted(window, pasted_table({{"TS1", 7}, {"TS2", 9}}), old_ids);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].text, "Replace objects of the same name?");
  EXPECT_EQ(uds_get_nrows(objects()), 2);
  // The model's objects carry the pasted ids, so pasted references reach them too.
  EXPECT_EQ(id_of(ts1), 3);
  EXPECT_EQ(id_of(ts2), 4);
  // The model's own references were renumbered along with the objects. The text check below shows
  // that the new id still leads to the name TS1.
  EXPECT_EQ(ref_of(a)[EPP_COL_VALUE], 3);
  EXPECT_EQ(ref_of(b)[EPP_COL_VALUE], 4);
  EXPECT_EQ(text_of(static_cast<UdsTable*>(a->epps), ref_of(a)), "TS1");
}

TEST_F(PhysicalObjects, PastedNamesakesReplaceTheModelsObjectsOnYes) {
  EntityRecord* a = table_in("TS1");
  ui::answer_message_boxes({IDYES});
  const int32_t old_ids[] = {7, -1};
  dpo_merge_pasted(window, pasted_table({{"TS1", 7}}), old_ids);
  EXPECT_EQ(ui::shown_messages().size(), 1u);
  EXPECT_EQ(uds_get_nrows(objects()), 1);
  // Looks the object up afresh, since on Yes the pasted object takes the place of the model's row
  // and an older row pointer could be stale.
  UdsRow now = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1");
  EXPECT_EQ(id_of(now), 2);
  // The table referred to id 1 before the paste and now holds 2, so replacing an object keeps the
  // references to it working.
  EXPECT_EQ(ref_of(a)[EPP_COL_VALUE], 2);
}

using Bytes = std::vector<uint8_t>;

Bytes stream_bytes(KvoMemStream* ms) {
  // Rewinds before reading, so the copy covers the whole stream, and again afterwards, so the
  // caller can read the same stream from the start.
  kvoMemStreamRewind(ms);
  Bytes out(kvoMemStreamRemaining(ms));
  kvoMemStreamRead(ms, out.data(), out.size());
  kvoMemStreamRewind(ms);
  return out;
}

TEST_F(PhysicalObjects, TheTableRoundTripsWithNestedPropertyTables) {
  UdsRow ts = tablespace("TS1");
  untyped(kvoGetEppUds(ts), "INITIAL", "1M");
  UdsRow rbs = kvoEppNewDpo(nullptr, objects(), "RBS", 1, 0);
  UdsRow ref = untyped(kvoGetEppUds(rbs), "TABLESPACE", "TS1");
  epp_row_resolve(kvoGetEppUds(rbs), ref, DBMS_ORACLE, &kOracle);
  // A value other than 0 is set here so that the 0 found after reading shows the link was really
  // dropped.
  kvoSetPhysicalObjId(window, rbs, 42);

  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, 240);
  ASSERT_EQ(dpo_uds_write(0, &s), 1);
  // Keeps the complete image for the truncation loop below. The stream is left rewound, ready for
  // the read that follows.
  Bytes bytes = stream_bytes(ms);
  // The user-defined property column of an object without values is a count of 0.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, 0}));

  UdsStream r;
  udsio_init_mem(&r, ms, 240);
  UdsTable* back = dpo_uds_read(&r);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(uds_get_nrows(back), 2);
  UdsRow back_rbs = epp_dpo_find_by_name(back, DBMS_ORACLE, 1, "RBS");
  ASSERT_NE(back_rbs, nullptr);
  EXPECT_EQ(back_rbs[DPO_COL_JTR_ID], 0);  // the diagram is not linked to the repository
  UdsRow back_ref = epp_find_prop(kvoGetEppUds(back_rbs), DBMS_ORACLE, 4);
  // The reference is stored as an id, and objects keep their ids across the stream. It therefore
  // fits the table read back without being resolved again.
  EXPECT_EQ(back_ref[EPP_COL_VALUE], ts[DPO_COL_ID]);
  EXPECT_EQ(back_ref[EPP_COL_KIND], EPP_OBJECT);
  EXPECT_EQ(back_rbs[DPO_COL_UDPS], 0);

  // Read into another model, the table becomes its and the counter follows.
  dpo_uds_free(window);
  KelvoSetWindowProp(window, 44, 0);
  kvoMemStreamRewind(ms);
  UdsStream again;
  udsio_init_mem(&again, ms, 240);
  ASSERT_EQ(dpo_uds_read_into_model(window, &again), 1);
  EXPECT_EQ(counter(), 2);
  EXPECT_EQ(uds_get_nrows(objects()), 2);
  // dpo_uds_read returns a table apart from the model, so the test deletes this one itself; the
  // one read into the model belongs to the model.
  uds_delete(back);

  // An object's user-defined property values come back with it, in a list of its own.
  UdpList* values = CreateUdpList();
  SetUdpListVal(values, 7, "owner: sales");
  rbs = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 1, "RBS");
  ASSERT_NE(rbs, nullptr);
  // From here the list hangs on the RBS row, and the test does not free it separately.
  rbs[DPO_COL_UDPS] = reinterpret_cast<UdsValue>(values);
  KvoMemStream* with_values = kvoMemStreamNew();
  UdsStream wv;
  udsio_init_mem(&wv, with_values, 240);
  ASSERT_EQ(dpo_uds_write(0, &wv), 1);
  kvoMemStreamRewind(with_values);
  // The same stream structure is set up again for reading, after the memory stream beneath it was
  // rewound.
  udsio_init_mem(&wv, with_values, 240);
  UdsTable* valued = dpo_uds_read(&wv);
  ASSERT_NE(valued, nullptr);
  UdsRow valued_rbs = epp_dpo_find_by_name(valued, DBMS_ORACLE, 1, "RBS");
  ASSERT_NE(valued_rbs, nullptr);
  auto* read_values = reinterpret_cast<UdpList*>(valued_rbs[DPO_COL_UDPS]);
  ASSERT_NE(read_values, nullptr);
  // The list read back has to be a new one. Two rows sharing one list would free it twice when
  // their tables are deleted.
  EXPECT_NE(read_values, values);
  EXPECT_STREQ(GetUdpListVal(read_values, 7), "owner: sales");
  uds_delete(valued);
  kvoMemStreamFree(with_values);

  // Every truncation fails without a table and without a leak.
  for (size_t n = 1; n < bytes.size(); ++n) {
    KvoMemStream* part = kvoMemStreamNew();
    kvoMemStreamWrite(part, bytes.data(), n);
    kvoMemStreamRewind(part);
    UdsStream p;
    udsio_init_mem(&p, part, 240);
    EXPECT_EQ(dpo_uds_read(&p), nullptr) << n;
    kvoMemStreamFree(part);
  }
  // A property table where the object table belongs is refused.
  KvoMemStream* wrong = kvoMemStreamNew();
  UdsStream w;
  udsio_init_mem(&w, wrong, 240);
  // Writes a property table where the reader expects objects. Both use the same kind of stream, so
  // the reader has to check which table it is given before filling object rows from it.
  epp_uds_write(nullptr, &w);
  kvoMemStreamRewind(wrong);
  udsio_init_mem(&w, wrong, 240);
  EXPECT_EQ(dpo_uds_read(&w), nullptr);
  kvoMemStreamFree(wrong);
  kvoMemStreamFree(ms);
}

TEST_F(PhysicalObjects, ObjectListsShowTheClassesObjects) {
  // A bare popup is enough as a dialog, because the functions under test find their controls by
  // the ids 101 and 102.
  HWND dialog =
      CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                              dialog, reinterpret_cast<HMENU>(101), nullptr, nullptr);
  HWND list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 0, 100, 100, dialog,
                             reinterpret_cast<HMENU>(102), nullptr, nullptr);
  ASSERT_TRUE(combo && list);

  // With no object of the class, the call returns -1 and tells the user once.
  EXPECT_EQ(kvoEppShowDpoUds(dialog, objects(), 102, 0, nullptr), -1);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "No Physical Object is defined. Define a Physical Object first.");
  EXPECT_EQ(shown[0].caption, "Torvane Kelvo/KVX");

  tablespace("A");
  UdsRow b = tablespace("B");
  kvoEppNewDpo(nullptr, objects(), "R", 1, 0);
  // Returns the position of the preselected object: B is the second of class 0, so 1. R belongs to
  // class 1 and is missing from the count of 2.
  EXPECT_EQ(kvoEppShowDpoUdsCombo(dialog, objects(), 101, 0, b, 1), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  // Each entry carries its object's row as item data, which leads from a selection back to the
  // object without comparing names.
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(b));
  // Here -1 means that nothing is selected, not that the list is empty: R is shown, and no further
  // message appears. Callers cannot use the result alone to detect an empty list.
  EXPECT_EQ(kvoEppShowDpoUds(dialog, objects(), 102, 1, nullptr), -1);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(ui::shown_messages().size(), 1u);
  // Destroying the parent window destroys both child controls too.
  DestroyWindow(dialog);
}

TEST_F(PhysicalObjects, ClearingSwapsRulesAndDefaultsButKeepsObjects) {
  tablespace("TS1");
  // Adds a rule beforehand, so that the empty table found afterwards proves a replacement and not
  // merely that nothing was there.
  kvoValidRuleAdd(window, "OLD", 0, 0);
  kvoClearPhysicalObjects(window);
  EXPECT_EQ(uds_get_nrows(objects()), 1);
  // A fresh empty rule table.
  auto* rules = reinterpret_cast<UdsTable*>(GetWindowProp(window, 122));
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(uds_get_nrows(rules), 0);
  // A fresh default table with the target's built-in defaults.
  auto* defaults = reinterpret_cast<UdsTable*>(GetWindowProp(window, 124));
  ASSERT_NE(defaults, nullptr);
  int32_t flags = 0;
  const char* label = nullptr;
  int builtins = 0;
  // Counts by asking for one index after another until the call fails, so the expected number
  // follows the target's own table and is not fixed here.
  while (dbms_builtin_default_at(KelvoGetDBMS(window), KelvoGetDBMSVersion(window), builtins,
                                 &flags, &label))
    ++builtins;
  EXPECT_EQ(uds_get_nrows(defaults), builtins);
  // The clearing installed a default table in the window, and the test releases it before it ends.
  DefaultsFree(window);
}

}  // namespace

namespace {

TEST_F(PhysicalObjects, TablesReferringToAnObjectComeSortedByNameWithoutCase) {
  // The table named "beta" is created first, so creation order would give the opposite of the
  // expected list. "Alpha2" refers to TS2 and must not appear.
  EntityRecord* b = table_in("TS1");
  EntSetNameChecked(b, "beta", true);
  EntityRecord* other = table_in("TS2");
  EntSetNameChecked(other, "Alpha2", true);
  EntityRecord* a = table_in("TS1");
  EntSetNameChecked(a, "Alpha", true);
  UdsRow ts1 = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1");
  ASSERT_NE(ts1, nullptr);
  // Returns the referring row itself, not just a yes or no. A missing property table counts as
  // having no reference.
  EXPECT_EQ(epp_find_dpo_ref(static_cast<UdsTable*>(a->epps), ts1), ref_of(a));
  EXPECT_EQ(epp_find_dpo_ref(static_cast<UdsTable*>(other->epps), ts1), nullptr);
  EXPECT_EQ(epp_find_dpo_ref(nullptr, ts1), nullptr);
  UdsTable* list = DPOGetTableReferences(ts1, window);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(uds_get_nrows(list), 2);
  // Column 0 of each list row holds the address of the referring table.
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(uds_row_by_index(list, 0)[0]), a);
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(uds_row_by_index(list, 1)[0]), b);
  // The caller deletes the list. The tables it points to remain the model's.
  uds_delete(list);
}

TEST(PhysicalObjectProperties, StorageObjectAndSizePropertyIdsByDbms) {
  struct Case {
    DbmsId dbms;
    int32_t object, size;
  } cases[] = {{DBMS_DB2, 30, 6},      {DBMS_SQLSERVER, 0, -1}, {DBMS_SYBASE, 0, -1},
               {DBMS_ORACLE, 4, 6},    {DBMS_INFORMIX, 0, 6},   {DBMS_WATCOM, 0, 6},
               {DBMS_TERADATA, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbms_get_phys_ob_epp_id(c.dbms), c.object) << c.dbms;
    EXPECT_EQ(dbms_get_phys_ob_size_epp_id(c.dbms), c.size) << c.dbms;
  }
}

}  // namespace

namespace {

TEST_F(PhysicalObjects, ATableReferringThroughAnIndexOnlyIsAnIndexReference) {
  EntityRecord* plain = table_in("TS2");
  EntSetNameChecked(plain, "PLAIN", true);
  UdsRow ts1 = tablespace("TS1");
  struct Made {
    const char* name;
    intptr_t flags;
  } made[] = {{"ZETA", 0}, {"ALPHA", 0}, {"LOGICAL", IXF_LOGICAL_ONLY}};
  std::vector<EntityRecord*> tables;
  for (const Made& m : made) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    EntSetNameChecked(e, m.name, true);
    // The primary key attribute comes first, since the index under test is the one built on the
    // primary key.
    AttInsertByName(e, "ID", KEY_PRIMARY, 0, nullptr, false);
    UdsRow pk = TableGetPKIndex(e, true);
    ASSERT_NE(pk, nullptr) << m.name;
    // Adds the flag with OR, so whatever flags the index already has are kept.
    pk[IX_FLAGS] |= m.flags;
    UdsTable* epps = IndexGetPhysProps(pk);
    // The reference goes into the index's property table instead of the table's own. This is what
    // makes the table reference list below come out empty.
    ASSERT_TRUE(epp_row_resolve(epps, untyped(epps, "TABLESPACE", "TS1"), DBMS_ORACLE, &kOracle));
    tables.push_back(e);
  }
  UdsTable* table_refs = DPOGetTableReferences(ts1, window);
  EXPECT_EQ(uds_get_nrows(table_refs), 0);
  uds_delete(table_refs);
  UdsTable* refs = DPOGetIndexReferences(ts1, window);
  ASSERT_EQ(uds_get_nrows(refs), 2);  // the logical-only index is left out
  // ALPHA was made after ZETA but comes first, so the list is sorted by table name. Each row holds
  // the index in column 0 and its table in column 1.
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(uds_row_by_index(refs, 0)[1]), tables[1]);
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(uds_row_by_index(refs, 1)[1]), tables[0]);
  EXPECT_EQ(reinterpret_cast<UdsRow>(uds_row_by_index(refs, 0)[0]),
            TableGetPKIndex(tables[1], false));
  uds_delete(refs);
  // A null object gives an empty list and not a null pointer, so callers can read and delete the
  // result in the usual way.
  UdsTable* none = DPOGetIndexReferences(nullptr, window);
  EXPECT_EQ(uds_get_nrows(none), 0);
  uds_delete(none);
}

}  // namespace
