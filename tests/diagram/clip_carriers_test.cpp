// What a copied table names in its model's tables comes with it into another model: its
// check constraints, triggers, user-property values (its own, its indexes' and its
// relationships'), fonts and colours, and the domains of its columns; a paste reuses what the
// target has of the same name and owns what it adds, so that emptying the store leaves the
// target whole.
#include "diagram/clip_carriers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "dbms/epp.h"
#include "dbms/epp_types.h"
#include "dbms/physical_objects.h"
#include "diagram_window_fixture.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/rules.h"
#include "foundation/bitmap_library.h"
#include "foundation/hstring.h"
#include "indexes/index_tables.h"
#include "indexes/udp_keys.h"
#include "kelvo/automation.h"
#include "kelvo/clipboard.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "kelvo/physical.h"
#include "kelvo/procedures.h"
#include "kelvo/templates.h"
#include "kelvo/udp.h"
#include "kelvo/win_msgbox.h"
#include "model/attribute.h"
#include "model/data_rules.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/property_sets.h"
#include "model/text_params.h"
#include "render/font_table.h"
#include "schemagen/view_ddl.h"
#include "state/current_window.h"
#include "templates/procedure_templates.h"
#include "templates/triggers.h"

namespace {

class ClipCarriers : public DiagramWindowFixture {
 protected:
  ClipCarriers() : DiagramWindowFixture("clip_carriers", "ClipCarriersDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    source_ = NewDiagram();
    // employee: a two-column key and a recursive relationship (manager), and a child table
    // that takes the two-column key.
    RECT a{100, 100, 300, 200}, b{100, 400, 300, 500};
    employee_ = kvoInsertEntity(source_, "employee", 1, &a, 1);
    badge_ = kvoInsertEntity(source_, "badge", 1, &b, 1);
    ASSERT_TRUE(employee_ && badge_);
    ASSERT_NE(kvoInsertEA(source_, 0, "company_id", employee_, 0, 0, 0, nullptr, nullptr, 1),
              nullptr);
    ASSERT_NE(kvoInsertEA(source_, 0, "employee_no", employee_, 1, 0, 0, nullptr, nullptr, 1),
              nullptr);
    ASSERT_NE(kvoInsertEA(source_, 0, "salary", employee_, 2, 100, 0, nullptr, nullptr, 1),
              nullptr);
    ASSERT_NE(kvoInsertEA(source_, 0, "badge_no", badge_, 0, 0, 0, nullptr, nullptr, 1), nullptr);
    ASSERT_NE(kvoInsertRelationship(source_, REL_IDENTIFYING, employee_, badge_, 0, 0), nullptr);
    kvoMigrateKeys(REL_IDENTIFYING, employee_, badge_);
    manages_ = kvoInsertRelationship(source_, REL_NON_IDENTIFYING, employee_, employee_, 0, 0);
    ASSERT_NE(manages_, nullptr);
    kvoMigrateKeys(REL_NON_IDENTIFYING, employee_, employee_);
  }
  void TearDown() override {
    ClearClipBoard();
    for (HWND w : windows_) SetWindowProp(w, 46, 0);
    DiagramWindowFixture::TearDown();
  }
  static EntityRecord* Named(HWND window, const std::string& name, int skip = 0) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (EntGetName(e) && name == EntGetName(e) && skip-- == 0) return e;
    return nullptr;
  }
  static AttributeRecord* Att(EntityRecord* e, const std::string& name) {
    for (AttributeRecord* a = e ? EntFirstAtt(e) : nullptr; a; a = a->next)
      if (AttNameRef(a) && name == AttNameRef(a)) return a;
    return nullptr;
  }
  void CopyBoth() {
    EntityRecord* boxes[] = {employee_, badge_};
    kvoSelectBoxes(source_, boxes, 2);
    ClipCopySelection(source_, 1);
  }
  // A new target whose font table holds other fonts and colours first, so that indexes
  // taken over unchanged would name wrong ones.
  HWND TargetWithOtherFonts() {
    HWND target = NewDiagram();
    DiagramFontTable* fonts = FontTableOf(target);
    for (int i = 0; fonts && i < 3; ++i) {
      LOGFONT other{};
      other.lfHeight = 30 + i;
      LogfontSetFace(&other, "DejaVu Sans Mono", 16);
      FontTableAdd(fonts, other, -1);
      ColorTableAdd(fonts, RGB(200, i, 0), -1);
    }
    return target;
  }
  static uint32_t Key(HWND window, uint32_t udp_class, const char* name) {
    return UdpKeyListLookupID(UdpKeysGetClassList(kvoUdpKeysGet(window), udp_class), name);
  }
  static uint32_t MakeKey(HWND window, uint32_t udp_class, const char* name) {
    if (!kvoUdpKeysGet(window)) kvoUdpKeysSet(window, kvoUdpKeysCreate());
    return AddUdpKeyRecord(window, UdpKeysGetClassList(kvoUdpKeysGet(window), udp_class), name, 2,
                           nullptr, nullptr, nullptr, 0);
  }
  HWND source_ = nullptr;
  EntityRecord* employee_ = nullptr;
  EntityRecord* badge_ = nullptr;
  RelationshipRecord* manages_ = nullptr;
};

// Check constraints, triggers and user-property values of a table, of its indexes and of
// its relationships come into a model that has none of their rules or keys; two pastes share
// the one rule and the one key each added, and emptying the store leaves them whole.
TEST_F(ClipCarriers, ConstraintsTriggersAndUserPropertiesComeWithTheCopy) {
  UdsRow positive =
      ValidRulesAdd(ValidRulesGetOrMake(source_), kvostr_dup("salary_positive"), nullptr, 1, 0);
  ASSERT_NE(positive, nullptr);
  ValidRuleSetText(positive, VR_SERVER, kvostr_dup("salary > 0"));
  employee_->check_constraints = TableConstraintsNew();
  TableConstraintsAdd(static_cast<UdsTable*>(employee_->check_constraints), positive);

  UdsTable* triggers = TriggersNew();
  ASSERT_NE(triggers, nullptr);
  employee_->triggers = triggers;
  UdsRow trigger = uds_add_new_row(triggers);
  ASSERT_NE(trigger, nullptr);
  trigger[kTrgName] = reinterpret_cast<UdsValue>(kvostr_dup("employee_audit"));
  uint32_t trigger_key = MakeKey(source_, 26, "audited by");
  auto* trigger_udps = CreateUdpList();
  SetUdpListVal(trigger_udps, trigger_key, "payroll");
  trigger[kTrgUdps] = reinterpret_cast<UdsValue>(trigger_udps);

  uint32_t owner_key = MakeKey(source_, 2, "data owner");
  uint32_t rel_key = MakeKey(source_, 9, "reviewed");
  ASSERT_TRUE(owner_key && rel_key && trigger_key);
  // Keys the target has under other ids: the values must follow the names.
  for (int i = 0; i < 3; ++i) MakeKey(source_, 2, ("filler " + std::to_string(i)).c_str());
  auto* table_udps = CreateUdpList();
  SetUdpListVal(table_udps, owner_key, "hr");
  employee_->table_udps = table_udps;
  auto* rel_udps = CreateUdpList();
  SetUdpListVal(rel_udps, rel_key, "yes");
  manages_->rel_udps = rel_udps;

  CopyBoth();
  HWND target = NewDiagram();
  uint32_t taken = MakeKey(target, 2, "cost centre");  // the target's first key of the class
  ClipPaste(target, 0, 0);
  ClipPaste(target, 0, 50);
  ClearClipBoard();

  UdsTable* rules = ValidRulesGet(target);
  int named = 0;
  for (int32_t i = 0; rules && i < uds_get_nslots(rules); ++i)
    if (UdsRow r = uds_row_by_index(rules, i))
      if (r[VR_NAME] && std::string("salary_positive") == reinterpret_cast<const char*>(r[VR_NAME]))
        ++named;
  EXPECT_EQ(named, 1);
  uint32_t pasted_owner = Key(target, 2, "data owner");
  EXPECT_NE(pasted_owner, 0u);
  EXPECT_NE(pasted_owner, taken);
  for (int copy = 0; copy < 2; ++copy) {
    SCOPED_TRACE(copy);
    EntityRecord* e = Named(target, "employee", copy);
    ASSERT_NE(e, nullptr);
    auto* constraints = static_cast<UdsTable*>(e->check_constraints);
    ASSERT_NE(constraints, nullptr);
    ASSERT_EQ(uds_get_nrows(constraints), 1);
    auto rule = reinterpret_cast<UdsRow>(uds_row_by_index(constraints, 0)[0]);
    ASSERT_NE(rule, nullptr);
    EXPECT_NE(rule, positive);
    EXPECT_STREQ(ValidRuleText(rule, VR_SERVER), "salary > 0");
    auto* pasted_triggers = static_cast<UdsTable*>(e->triggers);
    ASSERT_NE(pasted_triggers, nullptr);
    ASSERT_EQ(uds_get_nrows(pasted_triggers), 1);
    UdsRow t = uds_row_by_index(pasted_triggers, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(t[kTrgName]), "employee_audit");
    EXPECT_STREQ(
        GetUdpListVal(reinterpret_cast<UdpList*>(t[kTrgUdps]), Key(target, 26, "audited by")),
        "payroll");
    EXPECT_STREQ(GetUdpListVal(static_cast<UdpList*>(e->table_udps), pasted_owner), "hr");
    EXPECT_NE(e->table_udps, table_udps);
    // The recursive relationship joins each copy to itself.
    RelationshipRecord* self = nullptr;
    for (RelListNode* n = e->parent_rels ? e->parent_rels->first : nullptr; n; n = n->next)
      if (n->rel && n->rel->child == e) self = n->rel;
    ASSERT_NE(self, nullptr);
    EXPECT_STREQ(GetUdpListVal(static_cast<UdpList*>(self->rel_udps), Key(target, 9, "reviewed")),
                 "yes");
  }
  // The two-column key came into each badge through its own employee.
  for (int copy = 0; copy < 2; ++copy) {
    EntityRecord* b = Named(target, "badge", copy);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(Att(b, "company_id"), nullptr);
    EXPECT_NE(Att(b, "employee_no"), nullptr);
  }
}

// The fonts and colours of a copied table's texts and of its relationships' phrases are the
// ones of the source's font table, found in or added to the target's.
TEST_F(ClipCarriers, FontsAndColoursAreTheSourcesInTheTargetsTable) {
  DiagramFontTable* fonts = FontTableOf(source_);
  ASSERT_NE(fonts, nullptr);
  LOGFONT wide{};
  wide.lfHeight = 17;
  wide.lfWeight = 700;
  LogfontSetFace(&wide, "DejaVu Serif", 12);
  int16_t font = FontTableAdd(fonts, wide, -1);
  int16_t colour = ColorTableAdd(fonts, RGB(12, 34, 56), -1);
  ASSERT_NE(employee_->name_text, nullptr);
  employee_->name_text->font_index = font;
  employee_->name_text->text_color_index = colour;
  AttributeRecord* salary = Att(employee_, "salary");
  ASSERT_TRUE(salary && salary->display);
  salary->display->font_index = font;
  RelSetName(manages_, "manages", 1, 1);
  ASSERT_NE(manages_->phrase, nullptr);
  manages_->phrase->font_index = font;

  CopyBoth();
  HWND target = TargetWithOtherFonts();
  DiagramFontTable* target_fonts = FontTableOf(target);
  ASSERT_NE(target_fonts, nullptr);
  ClipPaste(target, 0, 0);
  EntityRecord* e = Named(target, "employee");
  ASSERT_NE(e, nullptr);
  auto font_of = [&](const TextParams* text) -> const FontEntry* {
    return text ? FontTableEntry(target_fonts, text->font_index) : nullptr;
  };
  const FontEntry* name_font = font_of(e->name_text);
  ASSERT_NE(name_font, nullptr);
  EXPECT_TRUE(LogfontEqual(&name_font->logfont, &FontTableEntry(fonts, font)->logfont));
  const ColorEntry* name_colour = ColorTableEntry(target_fonts, e->name_text->text_color_index);
  ASSERT_NE(name_colour, nullptr);
  EXPECT_EQ(name_colour->color, RGB(12, 34, 56));
  AttributeRecord* pasted_salary = Att(e, "salary");
  ASSERT_NE(pasted_salary, nullptr);
  const FontEntry* att_font = font_of(pasted_salary->display);
  ASSERT_NE(att_font, nullptr);
  EXPECT_TRUE(LogfontEqual(&att_font->logfont, &name_font->logfont));
  RelationshipRecord* self = nullptr;
  for (RelListNode* n = e->parent_rels ? e->parent_rels->first : nullptr; n; n = n->next)
    if (n->rel && n->rel->child == e) self = n->rel;
  ASSERT_TRUE(self && self->phrase);
  const FontEntry* phrase_font = font_of(self->phrase);
  ASSERT_NE(phrase_font, nullptr);
  EXPECT_TRUE(LogfontEqual(&phrase_font->logfont, &name_font->logfont));
}

// A foreign key the paste's migration makes takes the look of its own stored copy (the
// migration lists the two columns of the path in another order than the source did), and
// the look's font and colour, the source's, are found in the target's table, not taken by
// index.
TEST_F(ClipCarriers, MigratedForeignKeysTakeTheSourcesFontsInTheTargetsTable) {
  DiagramFontTable* fonts = FontTableOf(source_);
  ASSERT_NE(fonts, nullptr);
  LOGFONT narrow{};
  narrow.lfHeight = 11;
  LogfontSetFace(&narrow, "DejaVu Serif", 12);
  int16_t font = FontTableAdd(fonts, narrow, -1);
  int16_t colour = ColorTableAdd(fonts, RGB(90, 10, 200), -1);
  AttributeRecord* key = Att(badge_, "company_id");
  ASSERT_TRUE(key && key->display);
  key->display->font_index = font;
  key->display->text_color_index = colour;

  CopyBoth();
  HWND target = TargetWithOtherFonts();
  DiagramFontTable* target_fonts = FontTableOf(target);
  ASSERT_NE(target_fonts, nullptr);
  ClipPaste(target, 0, 0);
  EntityRecord* badge = Named(target, "badge");
  ASSERT_NE(badge, nullptr);
  AttributeRecord* pasted = Att(badge, "company_id");
  ASSERT_TRUE(pasted && pasted->display);
  const FontEntry* pasted_font = FontTableEntry(target_fonts, pasted->display->font_index);
  ASSERT_NE(pasted_font, nullptr);
  EXPECT_TRUE(LogfontEqual(&pasted_font->logfont, &FontTableEntry(fonts, font)->logfont));
  const ColorEntry* pasted_colour =
      ColorTableEntry(target_fonts, pasted->display->text_color_index);
  ASSERT_NE(pasted_colour, nullptr);
  EXPECT_EQ(pasted_colour->color, RGB(90, 10, 200));
}

// A table's data rules and a view's column references come with the copy. Each paste
// shows the view's columns from its own set's table, the target's one rule serves both
// pastes, and the rows a paste added keep nothing of the store: emptying it leaves them whole
// (the sanitizers watch the reads after it).
TEST_F(ClipCarriers, DataRulesAndViewColumnsComeWithTheCopy) {
  kvoSetCurrentWindow(source_);
  UdsRow nightly = DataRuleAdd(source_, "nightly", DR_REFRESH, "refresh employee");
  ASSERT_NE(nightly, nullptr);
  TableSetDataRule(employee_, nightly, DR_REFRESH);
  DataRuleBlockEnsure(employee_)->dimension_type = 2;
  RECT box{600, 100, 800, 200};
  EntityRecord* view = kvoInsertEntity(source_, "v_employee", ENT_VIEW, &box, 1);
  ASSERT_NE(view, nullptr);
  RelationshipRecord* through = ViewAddSource(view, employee_, nullptr);
  ASSERT_NE(through, nullptr);
  AttributeRecord* salary = Att(employee_, "salary");
  ASSERT_NE(ViewAddColRef(view, employee_, salary, through, false, 0), nullptr);

  // The view alone: its base table comes with it.
  kvoSelectBoxes(source_, &view, 1);
  ClipCopySelection(source_, 1);
  HWND target = NewDiagram();
  ClipPaste(target, 0, 0);
  ClipPaste(target, 0, 300);
  ClearClipBoard();
  // Something else allocated where the store's rows were.
  UdsTable* other = DataRulesNew();
  for (int i = 0; i < 4; ++i) uds_add_new_row(other);

  UdsTable* rules = DataRulesGet(target);
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(uds_get_nrows(rules), 1);
  UdsRow pasted_rule = uds_row_by_index(rules, 0);
  EXPECT_STREQ(DataRuleName(pasted_rule), "nightly");
  EXPECT_STREQ(reinterpret_cast<const char*>(pasted_rule[kDataRuleText]), "refresh employee");
  EXPECT_EQ(pasted_rule[kDataRuleOrigin], 0);
  for (int copy = 0; copy < 2; ++copy) {
    SCOPED_TRACE(copy);
    EntityRecord* e = Named(target, "employee", copy);
    EntityRecord* v = Named(target, "v_employee", copy);
    ASSERT_TRUE(e && v);
    EXPECT_EQ(TableGetDataRule(e, DR_REFRESH), pasted_rule);
    ASSERT_NE(e->data_rules, nullptr);
    EXPECT_EQ(static_cast<DataRuleBlock*>(e->data_rules)->dimension_type, 2u);
    AttributeRecord* column = EntFirstAtt(v);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->view_col_type, kViewColReference);
    EXPECT_EQ(column->source_table, e);
    EXPECT_EQ(column->source_column, Att(e, "salary"));
    ASSERT_NE(column->view_rel, nullptr);
    EXPECT_EQ(column->view_rel->parent, e);
    EXPECT_EQ(column->view_rel->child, v);
  }
  uds_delete(other);
}

// Pictures: a copied table's icon and a column's domain icon are the target's picture of
// the same name when it has one (even of another picture), else a copy the target owns. The
// user-property values of a copied table's indexes follow their keys' names.
TEST_F(ClipCarriers, PicturesAreFoundByNameAndIndexValuesFollowTheirKeys) {
  std::string data = std::string(KELVO_TEST_DATA) + "/dib/";
  UdsTable* pictures = BitmapsGet(source_, 1);
  UdsRow person = BitmapsLoadFile(pictures, (data + "rgb_2x2.bmp").c_str());
  ASSERT_NE(person, nullptr);
  employee_->logical_icon = person;
  ColDom* money = kvoInsertDomain(source_, 0, "Money", COLDOM_USER, nullptr);
  ASSERT_NE(money, nullptr);
  ColDomPutValue(money, CDT_DOMAIN_ICON, reinterpret_cast<intptr_t>(person));
  AttSetDomainColDom(Att(employee_, "salary"), money);
  TableHasIndexes(employee_);
  auto* indexes = static_cast<UdsTable*>(employee_->index_table);
  ASSERT_NE(indexes, nullptr);
  UdsRow pk = uds_row_by_index(indexes, 0);
  ASSERT_TRUE(pk && pk[IX_CODE]);
  std::string code = reinterpret_cast<const char*>(pk[IX_CODE]);
  uint32_t hint = MakeKey(source_, 6, "storage hint");
  MakeKey(source_, 6, "unused");
  auto* index_udps = CreateUdpList();
  SetUdpListVal(index_udps, hint, "fast");
  pk[IX_UDPS] = reinterpret_cast<UdsValue>(index_udps);

  CopyBoth();
  struct Case {
    const char* what;
    bool target_has_it;  // the target has a picture of that name, of another picture
  } cases[] = {{"a target without the picture", false}, {"a target with one of its name", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND target = NewDiagram();
    UdsTable* target_pictures = BitmapsGet(target, 1);
    UdsRow own = nullptr;
    if (c.target_has_it) {
      own = BitmapsLoadFile(target_pictures, (data + "eight_bit_3x2.bmp").c_str());
      ASSERT_NE(own, nullptr);
      kvostr_set_new_string(reinterpret_cast<hstring*>(&own[kBitmapName]),
                            kvostr_dup(BitmapRowName(person)));
    }
    int32_t rows = uds_get_nrows(target_pictures);
    MakeKey(target, 6, "taken first");
    ClipPaste(target, 0, 0);
    EntityRecord* e = Named(target, "employee");
    ASSERT_NE(e, nullptr);
    auto* icon = static_cast<UdsRow>(e->logical_icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, person);
    EXPECT_STREQ(BitmapRowName(icon), BitmapRowName(person));
    EXPECT_EQ(uds_get_nrows(target_pictures), c.target_has_it ? rows : rows + 1);
    if (own) {
      EXPECT_EQ(icon, own);
    } else {
      EXPECT_EQ(icon[kBitmapDibSize], person[kBitmapDibSize]);
      EXPECT_NE(BitmapGetBitmapHandle(icon), nullptr);
    }
    ColDom* pasted_money = AttGetDomainColDom(Att(e, "salary"), false);
    ASSERT_NE(pasted_money, nullptr);
    intptr_t domain_icon = 0;
    ASSERT_NE(ColDomFindLocalValue(pasted_money, CDT_DOMAIN_ICON, &domain_icon), nullptr);
    EXPECT_EQ(reinterpret_cast<UdsRow>(domain_icon), icon);
    auto* pasted_indexes = static_cast<UdsTable*>(e->index_table);
    UdsRow pasted_pk = nullptr;
    for (int32_t i = 0; pasted_indexes && i < uds_get_nslots(pasted_indexes); ++i)
      if (UdsRow row = uds_row_by_index(pasted_indexes, i))
        if (row[IX_CODE] && code == reinterpret_cast<const char*>(row[IX_CODE])) pasted_pk = row;
    ASSERT_NE(pasted_pk, nullptr);
    EXPECT_STREQ(GetUdpListVal(reinterpret_cast<UdpList*>(pasted_pk[IX_UDPS]),
                               Key(target, 6, "storage hint")),
                 "fast");
  }
}

// The stored-procedure and script templates attached to a copied table are the target's
// of the same name (its own text kept), else copies added to the target's list; a table
// without attachments stays without.
TEST_F(ClipCarriers, AttachedTemplatesAreTheTargetsOfTheirNamesOrCopies) {
  struct Family {
    const char* what;
    UdsTable* (*list)(HWND, int, UdsTable**);
    UdsRow (*add)(UdsTable*, const char*, const char*, int32_t);
    UdsTable* (*new_atts)();
    void (*attach)(UdsTable*, UdsRow);
    int32_t (*get)(UdsRow, const char**, const char**, int32_t*);
    void* EntityRecord::*field;
  } families[] = {
      {"procedures", SPTmplsGet, SPTmplsAdd, SPTmplAttsNewList, SPTmplAttsAdd, SPTmplsGetTmpl,
       &EntityRecord::sp_templates},
      {"scripts", TPPGet, TPPAdd, TppAttsNewList, TppAttsAdd, TPPGetTmpl,
       &EntityRecord::script_templates},
  };
  UdsRow audit[2];
  for (int f = 0; f < 2; ++f) {
    const Family& fam = families[f];
    audit[f] = fam.add(fam.list(source_, 1, nullptr), "audit", "-- audit %TableName", 0);
    ASSERT_NE(audit[f], nullptr);
    uds_delete(static_cast<UdsTable*>(employee_->*fam.field));
    employee_->*fam.field = fam.new_atts();
    fam.attach(static_cast<UdsTable*>(employee_->*fam.field), audit[f]);
    uds_delete(static_cast<UdsTable*>(badge_->*fam.field));
    badge_->*fam.field = fam.new_atts();
  }
  CopyBoth();
  struct Case {
    const char* what;
    const char* target_code;  // the text of the target's audit; null: it has none
  } cases[] = {{"a target without the template", nullptr},
               {"a target with one of its name", "-- the target's own"}};
  for (const Case& c : cases) {
    HWND target = NewDiagram();
    UdsRow own[2] = {nullptr, nullptr};
    for (int f = 0; f < 2; ++f)
      if (c.target_code)
        own[f] = families[f].add(families[f].list(target, 1, nullptr), "audit", c.target_code, 0);
    ClipPaste(target, 0, 0);
    EntityRecord* e = Named(target, "employee");
    EntityRecord* b = Named(target, "badge");
    ASSERT_TRUE(e && b);
    for (int f = 0; f < 2; ++f) {
      const Family& fam = families[f];
      SCOPED_TRACE(std::string(c.what) + ", " + fam.what);
      auto* attached = static_cast<UdsTable*>(e->*fam.field);
      ASSERT_NE(attached, nullptr);
      ASSERT_EQ(uds_get_nrows(attached), 1);
      auto tmpl = reinterpret_cast<UdsRow>(uds_row_by_index(attached, 0)[0]);
      ASSERT_NE(tmpl, nullptr);
      EXPECT_NE(tmpl, audit[f]);
      if (own[f]) {
        EXPECT_EQ(tmpl, own[f]);
      }
      const char *name = nullptr, *code = nullptr;
      int32_t flags = 0;
      fam.get(tmpl, &name, &code, &flags);
      EXPECT_STREQ(name, "audit");
      EXPECT_STREQ(code, c.target_code ? c.target_code : "-- audit %TableName");
      auto* none = static_cast<UdsTable*>(b->*fam.field);
      EXPECT_EQ(none ? uds_get_nrows(none) : 0, 0);
    }
  }
}

// The physical storage objects of the source come with a paste, and a copied table's
// properties that name one name it in the target, under the id the target gives it; an
// object the target has of the same name stays the target's when the question is answered
// No.
TEST_F(ClipCarriers, PhysicalObjectsComeAndTheTablesPropertiesStillNameThem) {
  UdsRow data = kvoInsertPhysicalObj(source_, "TS_DATA", "ORACLE", "TABLESPACE", 0);
  ASSERT_NE(data, nullptr);
  if (!employee_->epps) employee_->epps = epp_uds_create();
  auto* epps = static_cast<UdsTable*>(employee_->epps);
  UdsRow ref = epp_put_prop(epps, DBMS_ORACLE, "TABLESPACE", nullptr, EPP_TEXT, nullptr, false, 0);
  ASSERT_NE(ref, nullptr);
  ref[EPP_COL_KIND] = EPP_OBJECT;
  ref[EPP_COL_CLASS] = data[DPO_COL_CLASS];
  ref[EPP_COL_VALUE] = data[DPO_COL_ID];
  auto object_class = static_cast<int32_t>(data[DPO_COL_CLASS]);
  CopyBoth();
  struct Case {
    const char* what;
    bool target_has_it;
  } cases[] = {{"a target without the object", false}, {"a target with one of its name", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND target = NewDiagram();
    // Objects of the target's own first, so that the source's id is another one there.
    ASSERT_NE(kvoInsertPhysicalObj(target, "TS_OTHER", "ORACLE", "TABLESPACE", 0), nullptr);
    ASSERT_NE(kvoInsertPhysicalObj(target, "TS_MORE", "ORACLE", "TABLESPACE", 0), nullptr);
    UdsRow own = c.target_has_it
                     ? kvoInsertPhysicalObj(target, "TS_DATA", "ORACLE", "TABLESPACE", 0)
                     : nullptr;
    ui::answer_message_boxes({IDNO});
    ClipPaste(target, 0, 0);
    UdsTable* objects = dpo_table_of(target);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(uds_get_nrows(objects), 3);
    UdsRow pasted = epp_dpo_find_by_name(objects, DBMS_ORACLE, object_class, "TS_DATA");
    ASSERT_NE(pasted, nullptr);
    if (own) {
      EXPECT_EQ(pasted, own);
    }
    EntityRecord* e = Named(target, "employee");
    ASSERT_TRUE(e && e->epps);
    UdsRow pasted_ref =
        epp_find_prop_by_name(static_cast<UdsTable*>(e->epps), DBMS_ORACLE, "TABLESPACE");
    ASSERT_NE(pasted_ref, nullptr);
    EXPECT_EQ(pasted_ref[EPP_COL_KIND], EPP_OBJECT);
    EXPECT_EQ(pasted_ref[EPP_COL_VALUE], pasted[DPO_COL_ID]);
    EXPECT_EQ(epp_dpo_find(objects, DBMS_ORACLE, object_class,
                           static_cast<int32_t>(pasted_ref[EPP_COL_VALUE])),
              pasted);
  }
}

// The domain carrier: a domain the destination has of that name is used as it is (its
// chain not walked); a new one comes under its carried parent with a new id; a value the
// source only inherits from a domain is set where the destination would inherit another.
TEST_F(ClipCarriers, DomainsAreFoundByNameOrAddedUnderTheirCarriedParents) {
  ColDom* amount = kvoInsertDomain(source_, 0, "Amount", COLDOM_USER, nullptr);
  ColDom* money = kvoInsertDomain(source_, 0, "Money", COLDOM_USER, nullptr);
  ASSERT_TRUE(amount && money);
  ColDomLinkParent(money, amount);
  ColDomSetStringValue(amount, CDT_DATATYPE, "DECIMAL(12,2)", true, false);
  ColDomSetStringValue(money, CDT_DEFINITION, "an amount of money", true, false);
  struct Case {
    const char* what;
    const char* target_amount;       // the datatype of a target domain Amount; null: none
    bool target_money;               // the target has a domain Money already
    const char* money_datatype_own;  // the datatype the target's Money holds itself
  };
  const Case cases[] = {
      {"a model without either domain", nullptr, false, nullptr},
      {"an Amount of another datatype", "CHAR(10)", false, "DECIMAL(12,2)"},
      {"an Amount of the same datatype", "DECIMAL(12,2)", false, nullptr},
      {"a Money of its own", nullptr, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND target = NewDiagram();
    ColDoms* table = ColDomsGet(target);
    ASSERT_NE(table, nullptr);
    ColDomsDefault(table);
    ColDom* existing_amount = nullptr;
    if (c.target_amount) {
      existing_amount = kvoInsertDomain(target, 0, "Amount", COLDOM_USER, nullptr);
      ColDomSetStringValue(existing_amount, CDT_DATATYPE, c.target_amount, true, false);
    }
    ColDom* existing_money =
        c.target_money ? kvoInsertDomain(target, 0, "Money", COLDOM_USER, nullptr) : nullptr;
    ClipCarrierTables tables{target,
                             nullptr,
                             ValidRulesGetOrMake(target),
                             nullptr,
                             kvoUdpKeysGet(source_),
                             kvoUdpKeysGet(target),
                             nullptr,
                             nullptr,
                             nullptr};
    ColDom* carried = ClipCopyColDom(money, table, &tables, 1);
    ASSERT_NE(carried, nullptr);
    if (existing_money) {
      EXPECT_EQ(carried, existing_money);
      EXPECT_EQ(ColDomStringRef(carried, CDT_DEFINITION), nullptr);
      int32_t n = 0;
      ColDomsForEach(table, [&](ColDom* set) {
        if (set->kind == COLDOM_USER) ++n;
        return true;
      });
      EXPECT_EQ(n, 1);  // Amount was not carried
      continue;
    }
    EXPECT_NE(carried, money);
    EXPECT_NE(carried->domain_id, 0);
    EXPECT_STREQ(ColDomStringRef(carried, CDT_DEFINITION), "an amount of money");
    ASSERT_NE(carried->parent, nullptr);
    if (existing_amount) {
      EXPECT_EQ(carried->parent, existing_amount);
    }
    intptr_t own = 0;
    bool holds = ColDomFindLocalValue(carried, CDT_DATATYPE, &own) != nullptr;
    if (c.money_datatype_own) {
      ASSERT_TRUE(holds);
      EXPECT_STREQ(reinterpret_cast<const char*>(own), c.money_datatype_own);
    } else {
      EXPECT_FALSE(holds);
    }
    EXPECT_STREQ(ColDomStringRef(carried, CDT_DATATYPE), "DECIMAL(12,2)");
    // Carried again, the domain is found by its name.
    EXPECT_EQ(ClipCopyColDom(money, table, &tables, 1), carried);
  }
}

// The client display formats and edit styles a column and its domain name come into the
// target's lists: a format or style of the same name there is reused as it is, another is
// added as a copy (a style with its rule and its format); two pastes add each once, and
// emptying the store leaves the target's rows whole.
TEST_F(ClipCarriers, DisplayFormatsAndEditStylesComeByName) {
  UdsTable* formats = PBFormatsGet(source_);
  UdsTable* styles = PBStylesGet(source_);
  ASSERT_TRUE(formats && styles);
  UdsRow money = PBFormatsFindOrAdd(formats, kvostr_dup("money"), nullptr, 1);
  UdsRow percent = PBFormatsFindOrAdd(formats, kvostr_dup("percent"), nullptr, 1);
  ASSERT_TRUE(money && percent);
  FormatRowGetRecord(money)->format = kvostr_dup("$#,##0.00");
  FormatRowGetRecord(percent)->format = kvostr_dup("0.0%");
  UdsRow flags = ValidRulesAdd(ValidRulesGetOrMake(source_), kvostr_dup("yes_no"), nullptr, 1, 0);
  ASSERT_NE(flags, nullptr);
  UdsTable* values = ValidValuesNew();
  ValidValuesAdd(values, "Y");
  ValidValuesAdd(values, "N");
  ValidRuleSetValidValues(flags, values);
  UdsRow edit = PBStylesFindOrAdd(styles, kvostr_dup("amount_edit"), 4, nullptr, 1, 1);
  ASSERT_NE(edit, nullptr);
  StyleRowGetRecord(edit)->format = percent;
  StyleRowGetRecord(edit)->rule = flags;
  // salary: the domain Amount shows money on the server; its own set shows money on the
  // client and takes the style.
  ColDom* amount = kvoInsertDomain(source_, 0, "Amount", COLDOM_USER, nullptr);
  ASSERT_NE(amount, nullptr);
  ColDomPutValue(amount, CDT_DISPLAY_FORMAT, reinterpret_cast<intptr_t>(money));
  AttributeRecord* salary = Att(employee_, "salary");
  ASSERT_NE(salary, nullptr);
  AttSetDomainColDom(salary, amount);
  ColDom* own = AttGetOrCreateLocalColDom(salary, employee_);
  ASSERT_NE(own, nullptr);
  ColDomPutValue(own, CDT_CLIENT_FORMAT, reinterpret_cast<intptr_t>(money));
  ColDomPutValue(own, 1015, reinterpret_cast<intptr_t>(edit));

  struct Case {
    const char* what;
    const char* target_money;  // the client format of a target format "money"; null: none
    bool target_style;         // the target has a style "amount_edit" (of no format)
  };
  const Case cases[] = {
      {"a model with neither", nullptr, false},
      {"a model with a format of the name", "0.00", false},
      {"a model with a style of the name", nullptr, true},
  };
  auto count_named = [](UdsTable* list, const char* name, bool style) {
    int n = 0;
    for (int32_t i = 0; list && i < uds_get_nslots(list); ++i)
      if (UdsRow r = uds_row_by_index(list, i)) {
        const char* row_name = style                   ? StyleRowGetStyleName(r)
                               : FormatRowGetRecord(r) ? FormatRowGetRecord(r)->name
                                                       : nullptr;
        if (row_name && std::string(name) == row_name) ++n;
      }
    return n;
  };
  auto value_of = [](ColDom* set, int32_t type) {
    intptr_t value = 0;
    return set && ColDomFindLocalValue(set, type, &value) ? reinterpret_cast<UdsRow>(value)
                                                          : nullptr;
  };
  EntityRecord* boxes[] = {employee_};
  kvoSelectBoxes(source_, boxes, 1);
  ClipCopySelection(source_, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND target = NewDiagram();
    UdsTable* target_formats = PBFormatsGet(target);
    UdsTable* target_styles = PBStylesGet(target);
    UdsRow existing_money = nullptr, existing_style = nullptr;
    if (c.target_money) {
      existing_money = PBFormatsFindOrAdd(target_formats, kvostr_dup("money"), nullptr, 1);
      FormatRowGetRecord(existing_money)->format = kvostr_dup(c.target_money);
    }
    if (c.target_style)
      existing_style =
          PBStylesFindOrAdd(target_styles, kvostr_dup("amount_edit"), 4, nullptr, 1, 1);
    ClipPaste(target, 0, 0);
    ClipPaste(target, 0, 50);
    EXPECT_EQ(count_named(target_formats, "money", false), 1);
    EXPECT_EQ(count_named(target_styles, "amount_edit", true), 1);
    EXPECT_EQ(count_named(target_formats, "percent", false), c.target_style ? 0 : 1);
    for (int copy = 0; copy < 2; ++copy) {
      SCOPED_TRACE(copy);
      AttributeRecord* pasted = Att(Named(target, "employee", copy), "salary");
      ASSERT_NE(pasted, nullptr);
      UdsRow client = value_of(AttGetOwnColDom(pasted), CDT_CLIENT_FORMAT);
      UdsRow server = value_of(AttGetDomainColDom(pasted, false), CDT_DISPLAY_FORMAT);
      UdsRow style = value_of(AttGetOwnColDom(pasted), 1015);
      ASSERT_TRUE(client && server && style);
      EXPECT_EQ(client, server);
      EXPECT_NE(client, money);
      EXPECT_EQ(client, PBFormatsFind(target_formats, "money", nullptr, 1, 0));
      if (existing_money) {
        EXPECT_EQ(client, existing_money);
      }
      EXPECT_STREQ(PBFormatGetString(client, 0), c.target_money ? c.target_money : "$#,##0.00");
      EXPECT_EQ(style, PBStylesFind(target_styles, "amount_edit", nullptr));
      if (existing_style) {
        EXPECT_EQ(style, existing_style);
        EXPECT_EQ(StyleRowGetRecord(style)->format, nullptr);
        continue;
      }
      const EditStyleRecord* record = StyleRowGetRecord(style);
      EXPECT_EQ(record->kind, 4);
      EXPECT_EQ(record->format, PBFormatsFind(target_formats, "percent", nullptr, 1, 0));
      ASSERT_NE(record->rule, nullptr);
      EXPECT_NE(record->rule, flags);
      EXPECT_EQ(record->rule[VR_EDIT_LINK], 0);
      EXPECT_TRUE(ValidValuesEqualOrdered(ValidRuleValues(record->rule), values, 1));
    }
  }
  // The store's rows go; every target keeps its own.
  ClearClipBoard();
  EXPECT_EQ(ClipGetPBFormats(), nullptr);
}

}  // namespace
