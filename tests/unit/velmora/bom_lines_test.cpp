/* BOM windows, their lines and the occurrence data behind them through the
** BOM_ and PS_ families: edits pending until the window is saved, dropped
** when it is closed, stored only with write access; line attributes by
** name. */
#include <string>
#include <vector>

#include "bom_line_reads.h"
#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

using qor_test::BomViewSet;
using qor_test::BuilderStoreTest;
using qor_test::child_lines;
using qor_test::ItemSet;
using qor_test::line_attr_id;
using qor_test::line_text;

namespace {

std::vector<tag_t> listed(int n, tag_t *tags) {
  std::vector<tag_t> out(tags, tags + n);
  MEM_free(tags);
  return out;
}

tag_t line_tag(tag_t line, const char *name) {
  tag_t value = NULLTAG;
  EXPECT_EQ(BOM_line_ask_attribute_tag(line, line_attr_id(name), &value), 0) << name;
  return value;
}

/* A window on the assembly and its top line. */
struct Window {
  tag_t window = NULLTAG, top = NULLTAG;
};

Window open_window(const ItemSet &assembly, const BomViewSet &bom) {
  Window out;
  EXPECT_EQ(BOM_create_window(&out.window), 0);
  EXPECT_EQ(BOM_set_window_top_line(out.window, NULLTAG, assembly.rev, bom.view, &out.top), 0);
  return out;
}

/* The child item ids of the line's children, joined by ",". */
std::string child_ids(tag_t line) {
  std::string out;
  for (tag_t child : child_lines(line))
    out += (out.empty() ? "" : ",") + line_text(child, "bl_item_item_id");
  return out;
}

std::vector<tag_t> occurrences(tag_t bvr) {
  int n = 0;
  tag_t *tags = nullptr;
  EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &n, &tags), 0);
  return listed(n, tags);
}

/* An assembly P1/A of alice's with an imprecise structure and the items
** C1..C4 to put in it. */
class BomLinesTest : public BuilderStoreTest {
 protected:
  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    assembly = store.item("alice", "P1", "A", "Frame");
    bom = store.bom_view("alice", assembly, "P1", false);
    for (const char *id : {"C1", "C2", "C3", "C4"}) parts.push_back(store.item("alice", id, "A"));
  }
  ItemSet assembly;
  BomViewSet bom;
  std::vector<ItemSet> parts;
};

}  // namespace

/* Lines added, cut and replaced, and an attribute written, reach the store
** with the window's save and are read back in a new session; an added
** line's occurrence is seen by PS_ before the save. */
TEST_F(BomLinesTest, WindowEditsAreStoredBySave) {
  ASSERT_EQ(store.login("alice"), 0);
  Window w = open_window(assembly, bom);
  std::vector<tag_t> added(3);
  for (size_t i = 0; i < 3; i++)
    ASSERT_EQ(BOM_line_add(w.top, parts[i].item, NULLTAG, NULLTAG, &added[i]), 0);
  EXPECT_EQ(occurrences(bom.view_rev).size(), 3u);
  EXPECT_EQ(occurrences(bom.view_rev)[0], line_tag(added[0], "bl_occurrence"));
  EXPECT_EQ(child_lines(w.top), added);
  EXPECT_EQ(child_ids(w.top), "C1,C2,C3");

  ASSERT_EQ(BOM_line_set_attribute_string(added[0], line_attr_id("bl_quantity"), "2.5"), 0);
  ASSERT_EQ(BOM_line_set_attribute_string(added[0], line_attr_id("bl_sequence_no"), "10"), 0);
  ASSERT_EQ(BOM_line_cut(added[1]), 0);
  ASSERT_EQ(BOM_line_replace(added[2], parts[3].item, NULLTAG, NULLTAG), 0);
  EXPECT_EQ(child_ids(w.top), "C1,C4");
  char *text = nullptr;
  EXPECT_EQ(BOM_line_ask_attribute_string(added[1], line_attr_id("bl_item_item_id"), &text),
            VM_line_gone);
  ASSERT_EQ(BOM_save_window(w.window), 0);
  ASSERT_EQ(BOM_close_window(w.window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(occurrences(bom.view_rev).size(), 2u);
  w = open_window(assembly, bom);
  std::vector<tag_t> lines = child_lines(w.top);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(line_text(lines[0], "bl_line_name"), "C1/A");
  EXPECT_EQ(line_text(lines[0], "bl_quantity"), "2.5");
  EXPECT_EQ(line_text(lines[0], "bl_sequence_no"), "10");
  EXPECT_EQ(line_text(lines[1], "bl_item_item_id"), "C4");
  EXPECT_EQ(line_text(lines[1], "bl_quantity"), ""); /* none */
  EXPECT_EQ(line_tag(lines[1], "bl_item"), parts[3].item);
  EXPECT_EQ(line_tag(lines[1], "bl_revision"), parts[3].rev);
  EXPECT_EQ(line_tag(lines[1], "bl_parent"), w.top);
  EXPECT_EQ(line_tag(w.top, "bl_occurrence"), NULLTAG);
  logical has = FALSE;
  ASSERT_EQ(BOM_line_ask_attribute_logical(w.top, line_attr_id("bl_has_children"), &has), 0);
  EXPECT_TRUE(has);
  ASSERT_EQ(BOM_line_ask_attribute_logical(lines[0], line_attr_id("bl_has_children"), &has), 0);
  EXPECT_FALSE(has);
}

/* Closing without a save drops the lines added, the cuts and the
** attributes written; the structure stays as stored. */
TEST_F(BomLinesTest, CloseWithoutSaveDiscardsEdits) {
  ASSERT_EQ(store.login("alice"), 0);
  Window w = open_window(assembly, bom);
  tag_t first = NULLTAG, second = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &first), 0);
  ASSERT_EQ(BOM_line_add(w.top, parts[1].item, NULLTAG, NULLTAG, &second), 0);
  ASSERT_EQ(BOM_save_window(w.window), 0);
  std::vector<tag_t> stored = occurrences(bom.view_rev);

  tag_t third = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[2].item, NULLTAG, NULLTAG, &third), 0);
  tag_t unsaved = line_tag(third, "bl_occurrence");
  ASSERT_EQ(BOM_line_set_attribute_string(first, line_attr_id("bl_quantity"), "4"), 0);
  ASSERT_EQ(BOM_line_cut(second), 0);
  ASSERT_EQ(BOM_close_window(w.window), 0);

  EXPECT_EQ(occurrences(bom.view_rev), stored);
  tag_t class_id = NULLTAG;
  EXPECT_NE(POM_class_of_instance(unsaved, &class_id), 0);
  w = open_window(assembly, bom);
  EXPECT_EQ(child_ids(w.top), "C1,C2");
  EXPECT_EQ(line_text(child_lines(w.top)[0], "bl_quantity"), "");
}

/* Saving a window needs write access to the BOM view revision; a refused
** save stores nothing, and the same holds for AOM_save of it. */
TEST_F(BomLinesTest, SaveNeedsWriteAccess) {
  store.user("bob", "Sales", "Clerk");
  ASSERT_EQ(store.login("bob"), 0);
  Window w = open_window(assembly, bom);
  tag_t line = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &line), 0);
  EXPECT_EQ(BOM_save_window(w.window), VM_no_privilege);
  EXPECT_EQ(AOM_save(bom.view_rev), VM_no_privilege);
  ASSERT_EQ(BOM_close_window(w.window), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_TRUE(occurrences(bom.view_rev).empty());
}

/* A BOM view or BOM view revision without changes has nothing to store:
** its save succeeds unlocked, while an item without its lock still may
** not be saved. */
TEST_F(BomLinesTest, SaveOfAnUnchangedStructureSucceeds) {
  ASSERT_EQ(store.login("alice"), 0);
  for (tag_t object : {bom.view, bom.view_rev}) {
    ASSERT_EQ(AOM_load(object), 0);
    EXPECT_EQ(AOM_save(object), 0);
  }
  ASSERT_EQ(AOM_load(assembly.item), 0);
  EXPECT_NE(AOM_save(assembly.item), 0);
  /* a structure change is stored by the same save */
  Window w = open_window(assembly, bom);
  tag_t line = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &line), 0);
  EXPECT_EQ(AOM_save(bom.view_rev), 0);
  ASSERT_EQ(BOM_close_window(w.window), 0);
  EXPECT_EQ(occurrences(bom.view_rev).size(), 1u);
}

/* Attributes are found by name only; derived ones cannot be written, typed
** reads keep to their mode, and the occurrence's data can be. */
TEST_F(BomLinesTest, LineAttributesByName) {
  ASSERT_EQ(store.login("alice"), 0);
  int id = 7;
  EXPECT_EQ(BOM_line_look_up_attribute("bl_no_such_thing", &id), VM_no_such_line_attribute);
  EXPECT_EQ(id, 0);
  struct {
    const char *name;
    int mode;
  } modes[] = {{"bl_occurrence", 4},  {"bl_item", 4},         {"bl_revision", 4},
               {"bl_parent", 4},      {"bl_has_children", 2}, {"bl_quantity", 5},
               {"bl_sequence_no", 1}, {"bl_line_name", 1}};
  for (const auto &row : modes) {
    int mode = 0;
    ASSERT_EQ(BOM_line_ask_attribute_mode(line_attr_id(row.name), &mode), 0) << row.name;
    EXPECT_EQ(mode, row.mode) << row.name;
  }

  Window w = open_window(assembly, bom);
  tag_t line = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &line), 0);
  for (const char *derived :
       {"bl_occurrence", "bl_item", "bl_item_item_id", "bl_parent", "bl_has_children"})
    EXPECT_EQ(BOM_line_set_attribute_string(line, line_attr_id(derived), "x"),
              VM_read_only_line_attribute)
        << derived;
  EXPECT_EQ(BOM_line_set_attribute_string(line, line_attr_id("bl_quantity"), "two"),
            VM_invalid_argument);
  EXPECT_EQ(BOM_line_set_attribute_string(line, line_attr_id("bl_occ_type"), "Nonesuch"),
            VM_unknown_occurrence_type);
  ASSERT_EQ(BOM_line_set_attribute_string(line, line_attr_id("bl_occ_type"), "Consumed"), 0);
  EXPECT_EQ(line_text(line, "bl_occ_type"), "Consumed");
  double qty = 0;
  EXPECT_EQ(BOM_line_ask_attribute_double(line, line_attr_id("bl_item"), &qty), VM_wrong_attr_type);
  ASSERT_EQ(BOM_line_ask_attribute_double(line, line_attr_id("bl_quantity"), &qty), 0);
  EXPECT_EQ(qty, PS_no_quantity);
  ASSERT_EQ(BOM_close_window(w.window), 0);
}

/* Occurrence data through PS_: pending until AOM_save of the BOM view
** revision, dropped by its refresh; read back after unloading and in a new
** session. Notes by registered type, substitutes once each. */
TEST_F(BomLinesTest, OccurrenceDataThroughPs) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t *made = nullptr;
  ASSERT_EQ(PS_create_occurrences(bom.view_rev, parts[0].item, NULLTAG, 1, &made), 0);
  tag_t occ = made[0];
  MEM_free(made);
  tag_t comment = NULLTAG, position = NULLTAG, none = 5;
  ASSERT_EQ(PS_find_note_type("Comment", &comment), 0);
  ASSERT_EQ(PS_find_note_type("Position", &position), 0);
  EXPECT_EQ(PS_find_note_type("comment", &none), PS_note_type_not_found);
  EXPECT_EQ(none, NULLTAG);

  ASSERT_EQ(PS_set_occurrence_qty(bom.view_rev, occ, 3.0), 0);
  EXPECT_EQ(PS_set_occurrence_qty(bom.view_rev, occ, -2.0), VM_invalid_argument);
  ASSERT_EQ(PS_set_seq_no(bom.view_rev, occ, "20"), 0);
  ASSERT_EQ(PS_set_occurrence_note_text(bom.view_rev, occ, comment, "first"), 0);
  ASSERT_EQ(PS_set_occurrence_note_text(bom.view_rev, occ, position, "X1"), 0);
  ASSERT_EQ(PS_set_occurrence_note_text(bom.view_rev, occ, comment, "second"), 0);
  EXPECT_EQ(PS_delete_occurrence_note(bom.view_rev, occ, position), 0);
  EXPECT_EQ(PS_delete_occurrence_note(bom.view_rev, occ, position), PS_occurrence_note_not_found);
  EXPECT_EQ(PS_add_substitute(bom.view_rev, occ, parts[1].rev, NULLTAG),
            VM_wrong_class); /* imprecise: items */
  for (int twice = 0; twice < 2; twice++)
    ASSERT_EQ(PS_add_substitute(bom.view_rev, occ, parts[1].item, NULLTAG), 0);
  ASSERT_EQ(PS_add_substitute(bom.view_rev, occ, parts[2].item, NULLTAG), 0);
  ASSERT_EQ(AOM_save(bom.view_rev), 0);

  /* a change dropped by the refresh of the BOM view revision */
  ASSERT_EQ(PS_set_seq_no(bom.view_rev, occ, "99"), 0);
  ASSERT_EQ(AOM_refresh(bom.view_rev, FALSE), 0);
  ASSERT_EQ(AOM_unload(occ), 0);
  EXPECT_EQ(qor_test::text_value(occ, "seq_no"), "20");

  ASSERT_EQ(store.login("alice"), 0);
  double qty = 0;
  ASSERT_EQ(AOM_ask_value_double(occ, "qty", &qty), 0);
  EXPECT_EQ(qty, 3.0);
  int n = 0;
  tag_t *tags = nullptr;
  char **texts = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(occ, "note_types", &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), std::vector<tag_t>{comment});
  ASSERT_EQ(AOM_ask_value_strings(occ, "note_texts", &n, &texts), 0);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(texts[0], "second");
  MEM_free(texts[0]);
  MEM_free(texts);
  ASSERT_EQ(AOM_ask_value_tags(occ, "substitutes", &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), (std::vector<tag_t>{parts[1].item, parts[2].item}));

  /* substitutes as lines: one cut and saved leaves the other */
  Window w = open_window(assembly, bom);
  tag_t line = child_lines(w.top).at(0);
  ASSERT_EQ(BOM_line_list_substitutes(line, &n, &tags), 0);
  std::vector<tag_t> subs = listed(n, tags);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(line_text(subs[0], "bl_line_name"), "C2/A");
  ASSERT_EQ(BOM_line_cut(subs[0]), 0);
  ASSERT_EQ(BOM_save_window(w.window), 0);
  ASSERT_EQ(AOM_ask_value_tags(occ, "substitutes", &n, &tags), 0);
  EXPECT_EQ(listed(n, tags), std::vector<tag_t>{parts[2].item});
  EXPECT_EQ(child_ids(w.top), "C1"); /* substitutes are no child lines */
}

/* A precise structure takes revisions; an item alone, or the assembly's
** own item, is refused. */
TEST_F(BomLinesTest, PreciseStructureTakesRevisions) {
  ItemSet precise_assembly = store.item("alice", "P2", "A");
  BomViewSet precise = store.bom_view("alice", precise_assembly, "P2");
  ASSERT_EQ(store.login("alice"), 0);
  Window w = open_window(precise_assembly, precise);
  tag_t line = NULLTAG;
  EXPECT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &line), VM_invalid_argument);
  EXPECT_EQ(BOM_line_add(w.top, NULLTAG, precise_assembly.rev, NULLTAG, &line),
            VM_cyclic_structure);
  ASSERT_EQ(BOM_line_add(w.top, NULLTAG, parts[0].rev, NULLTAG, &line), 0);
  EXPECT_EQ(line_tag(line, "bl_revision"), parts[0].rev);
  ASSERT_EQ(BOM_save_window(w.window), 0);
  tag_t occ = line_tag(line, "bl_occurrence");
  EXPECT_EQ(qor_test::tag_value(occ, "child_rev"), parts[0].rev);
}

/* Predecessors are pending edits among siblings, stored by the save and
** kept once; publish links are stored at once, and publishing again under
** the same name and type adds only the new targets. */
TEST_F(BomLinesTest, PredecessorsAndPublishLinks) {
  ASSERT_EQ(store.login("alice"), 0);
  Window w = open_window(assembly, bom);
  std::vector<tag_t> lines(3);
  for (size_t i = 0; i < 3; i++)
    ASSERT_EQ(BOM_line_add(w.top, parts[i].item, NULLTAG, NULLTAG, &lines[i]), 0);
  ASSERT_EQ(BOM_save_window(w.window), 0);
  for (int twice = 0; twice < 2; twice++)
    ASSERT_EQ(BOM_line_add_predecessor(lines[1], lines[0]), 0);
  EXPECT_EQ(BOM_line_add_predecessor(lines[1], lines[1]), VM_not_sibling_lines);
  EXPECT_EQ(BOM_line_add_predecessor(lines[1], w.top), VM_invalid_tag);
  int n = 0;
  tag_t *preds = nullptr;
  ASSERT_EQ(BOM_line_list_predecessors(lines[1], &n, &preds), 0);
  EXPECT_EQ(listed(n, preds), std::vector<tag_t>{lines[0]});

  tag_t link = NULLTAG, again = NULLTAG;
  ASSERT_EQ(BOM_publish_data(lines[0], 1, &lines[1], 3, "L1", "PublishLink", &link), 0);
  ASSERT_EQ(BOM_publish_data(lines[0], 2, &lines[1], 3, "L1", "PublishLink", &again), 0);
  EXPECT_EQ(again, link);
  struct {
    int n, flags;
    const char *name, *type;
  } refused[] = {{0, 1, "L2", "PublishLink"},
                 {1, 4, "L2", "PublishLink"},
                 {1, 1, "", "PublishLink"},
                 {1, 1, "L2", "Folder"}};
  for (const auto &r : refused)
    EXPECT_EQ(BOM_publish_data(lines[0], r.n, &lines[1], r.flags, r.name, r.type, &again),
              VM_bad_publish_link)
        << r.name << r.type << r.flags;
  ASSERT_EQ(BOM_save_window(w.window), 0);
  ASSERT_EQ(BOM_close_window(w.window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  std::vector<tag_t> occs = occurrences(bom.view_rev);
  ASSERT_EQ(occs.size(), 3u);
  EXPECT_EQ(qor_test::tag_value(link, "source"), occs[0]);
  tag_t *targets = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(link, "targets", &n, &targets), 0);
  EXPECT_EQ(listed(n, targets), (std::vector<tag_t>{occs[1], occs[2]}));
  ASSERT_EQ(AOM_ask_value_tags(occs[1], "predecessors", &n, &preds), 0);
  EXPECT_EQ(listed(n, preds), std::vector<tag_t>{occs[0]});
}

/* The style calls answer only under their CFMOccEffMode; attaching is
** pending with the structure (dropped by a close without save) while the
** effectivity itself is stored by its own save; the legacy style keeps
** one effectivity per occurrence. */
TEST_F(BomLinesTest, OccurrenceEffectivitiesByStyle) {
  ASSERT_EQ(store.login("alice"), 0);
  Window w = open_window(assembly, bom);
  tag_t line = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &line), 0);
  ASSERT_EQ(BOM_save_window(w.window), 0);
  tag_t occ = line_tag(line, "bl_occurrence"), eff = NULLTAG, found = NULLTAG;
  EXPECT_EQ(CFM_occ_ask_effectivity(bom.view_rev, occ, &found), VM_wrong_occ_eff_mode);
  ASSERT_EQ(PS_occ_eff_create(bom.view_rev, occ, &eff), 0);
  ASSERT_EQ(PS_occ_eff_set_id(bom.view_rev, occ, eff, "E1"), 0);
  ASSERT_EQ(AOM_save(eff), 0);
  int units[2] = {5, 10};
  ASSERT_EQ(PS_occ_eff_set_units(bom.view_rev, occ, eff, 2, units, 0, FALSE), 0);
  char *id = nullptr;
  ASSERT_EQ(PS_occ_eff_ask_id(bom.view_rev, occ, eff, &id), 0);
  EXPECT_STREQ(id, "E1");
  MEM_free(id);
  ASSERT_EQ(BOM_close_window(w.window), 0); /* the attachment was not saved */

  int n = 0;
  tag_t *effs = nullptr;
  ASSERT_EQ(PS_occ_eff_ask_effs(bom.view_rev, occ, &n, &effs), 0);
  EXPECT_EQ(n, 0);
  MEM_free(effs);
  ASSERT_EQ(CFM_find_effectivities("E1", &n, &effs, nullptr), 0);
  EXPECT_EQ(listed(n, effs), std::vector<tag_t>{eff});
  EXPECT_EQ(CFM_find_effectivities(std::string(129, 'E').c_str(), &n, &effs, nullptr),
            VM_bad_effectivity_id);

  const char *legacy[] = {"legacy"};
  ASSERT_EQ(VELMORA_set_preference("CFMOccEffMode", 1, legacy), 0);
  EXPECT_EQ(PS_occ_eff_ask_effs(bom.view_rev, occ, &n, &effs), VM_wrong_occ_eff_mode);
  tag_t second = NULLTAG;
  ASSERT_EQ(CFM_effectivity_create("E2", &second), 0);
  EXPECT_EQ(CFM_occ_set_effectivity(bom.view_rev, occ, second), VM_invalid_tag); /* unsaved */
  ASSERT_EQ(AOM_save(second), 0);
  for (tag_t attach : {eff, second})
    ASSERT_EQ(CFM_occ_set_effectivity(bom.view_rev, occ, attach), 0);
  ASSERT_EQ(AOM_save(bom.view_rev), 0);
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(CFM_occ_ask_effectivity(bom.view_rev, occ, &found), 0);
  EXPECT_EQ(found, second);
  ASSERT_EQ(CFM_effectivity_find("E2", &found), 0);
  EXPECT_EQ(found, second);
}

/* A unified effectivity detached from its occurrence leaves the others
** attached; the detach is pending with the structure, and the effectivity
** can be deleted once no stored structure carries it. One not attached is
** refused. */
TEST_F(BomLinesTest, UnifiedEffectivityDetachedThenDeleted) {
  ASSERT_EQ(store.login("alice"), 0);
  Window w = open_window(assembly, bom);
  tag_t line = NULLTAG;
  ASSERT_EQ(BOM_line_add(w.top, parts[0].item, NULLTAG, NULLTAG, &line), 0);
  tag_t occ = line_tag(line, "bl_occurrence"), kept = NULLTAG, made = NULLTAG;
  for (tag_t *eff : {&kept, &made}) {
    ASSERT_EQ(PS_occ_eff_create(bom.view_rev, occ, eff), 0);
    ASSERT_EQ(PS_occ_eff_set_id(bom.view_rev, occ, *eff, eff == &kept ? "K1" : "M1"), 0);
    ASSERT_EQ(AOM_save(*eff), 0);
  }
  ASSERT_EQ(BOM_save_window(w.window), 0);
  EXPECT_EQ(AOM_delete(made), POM_inst_referenced); /* still carried */

  ASSERT_EQ(PS_occ_eff_remove_eff(bom.view_rev, occ, made), 0);
  EXPECT_EQ(PS_occ_eff_remove_eff(bom.view_rev, occ, made), VM_effectivity_not_on_occurrence);
  int n = 0;
  tag_t *effs = nullptr;
  ASSERT_EQ(PS_occ_eff_ask_effs(bom.view_rev, occ, &n, &effs), 0);
  EXPECT_EQ(listed(n, effs), std::vector<tag_t>{kept});
  EXPECT_EQ(AOM_delete(made), POM_inst_referenced); /* the stored structure carries it */
  ASSERT_EQ(BOM_save_window(w.window), 0);
  ASSERT_EQ(AOM_delete(made), 0);
  ASSERT_EQ(BOM_close_window(w.window), 0);

  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(PS_occ_eff_ask_effs(bom.view_rev, occ, &n, &effs), 0);
  EXPECT_EQ(listed(n, effs), std::vector<tag_t>{kept});
  ASSERT_EQ(CFM_find_effectivities("M1", &n, &effs, nullptr), 0);
  EXPECT_EQ(n, 0);
  MEM_free(effs);
}
