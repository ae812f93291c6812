/* Engineering changes and mark points of the substitute: change items made,
** found and typed, a second revision, the pseudo-folder relation, processes
** started from a template, and what a roll back to a mark point undoes. */
#include <functional>
#include <string>

#include "store_fixture.h"
#include "velmora/batch.h"
#include "velmora/velmora.h"

namespace {

using qor_test::BuilderStoreTest;

// Each test starts with the user alice and the item P-1 already in the store and alice logged in.
// Both are made through the fixture's store before the login, so a test can use the toolkit calls
// straight away.
class Changes : public BuilderStoreTest {
 protected:
  // P-1 and its revision play the part of what is no change: calls for change revisions must
  // refuse the revision, and it is the object put into a pseudo-folder. The roll back test locks
  // and saves the item itself.
  qor_test::ItemSet plain;
  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    plain = store.item("alice", "P-1");
    ASSERT_EQ(store.login("alice"), 0);
  }
  // Copies the value into a std::string and frees the toolkit's block, so callers have nothing to
  // free. A null value reads as "", which means a comparison with "" cannot tell an empty value
  // from none.
  static std::string text(tag_t object, const char *property) {
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0);
    std::string result = value != nullptr ? value : "";
    MEM_free(value);
    return result;
  }
  /* The secondary objects of the relation type from the primary. */
  static int related(tag_t primary, const char *relation, tag_t secondary) {
    // Answers 1 when a relation of this type joins the two objects and 0 when none does. A missing
    // relation is expected to come as status 0 with NULLTAG, so only the tag decides; a failing
    // status is recorded as a test failure on its own.
    tag_t type = NULLTAG;
    EXPECT_EQ(GRM_find_relation_type(relation, &type), 0);
    tag_t found = NULLTAG;
    EXPECT_EQ(GRM_find_relation(primary, secondary, type, &found), 0);
    return found != NULLTAG ? 1 : 0;
  }
};

TEST_F(Changes, CreateFindAndTypeAChange) {
  tag_t type = NULLTAG, none = NULLTAG;
  ASSERT_EQ(ECM_find_change_type("StdChange", &type), 0);
  EXPECT_NE(type, NULLTAG);
  // An unknown name is not an error: the status is 0 and the tag is NULLTAG, so a caller has to
  // test the tag as well as the status.
  EXPECT_EQ(ECM_find_change_type("NoSuchChange", &none), 0);
  EXPECT_EQ(none, NULLTAG);

  tag_t item = NULLTAG, rev = NULLTAG, found = NULLTAG;
  ASSERT_EQ(ECM_create_ec_item("EC-1", "A", "Fix", "Fix the bracket", &item, &rev), 0);
  ASSERT_NE(rev, NULLTAG);
  EXPECT_EQ(text(item, "object_type"), "ChangeItem");
  EXPECT_EQ(text(item, "object_desc"), "Fix the bracket");
  EXPECT_EQ(text(rev, "item_revision_id"), "A");
  ASSERT_EQ(ECM_find_ec_revision("EC-1", "A", &found), 0);
  EXPECT_EQ(found, rev);
  EXPECT_EQ(ECM_find_ec_revision("EC-1", "B", &found), 0);
  EXPECT_EQ(found, NULLTAG);
  /* an id that a change item holds is not given twice */
  tag_t second = NULLTAG;
  // The id differs from EC-1 only in letter case and is still refused, so a change id is taken
  // whatever its case.
  EXPECT_NE(ECM_create_ec_item("ec-1", "A", "", "", &second, &found), 0);
  EXPECT_EQ(second, NULLTAG);

  ASSERT_EQ(ECM_set_ec_type(rev, "StdChange"), 0);
  // The refused name must leave the type set just before in place, which the read of change_type
  // below confirms.
  EXPECT_EQ(ECM_set_ec_type(rev, "NoSuchChange"), VM_not_a_change_type);
  tag_t typed = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(rev, "change_type", &typed), 0);
  EXPECT_EQ(typed, type);

  /* a second revision of a locked change item is found as a change revision */
  tag_t rev_b = NULLTAG;
  // The new revision is made between taking the item's lock (TRUE) and giving it up (FALSE). No
  // save is called for it here, yet the lookup must find it.
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  ASSERT_EQ(ITEM_create_rev(item, "B", &rev_b), 0);
  ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  ASSERT_EQ(ECM_find_ec_revision("EC-1", "B", &found), 0);
  EXPECT_EQ(found, rev_b);

  /* a plain item of that id is no change */
  EXPECT_EQ(ECM_find_ec_revision("P-1", "A", &found), 0);
  // The variable still held revision B from the lookup above, so NULLTAG here shows that the call
  // resets its output.
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(ECM_set_ec_type(plain.rev, "StdChange"), VM_not_a_change_revision);
}

TEST_F(Changes, PseudoFolderRelatesObjectsOnce) {
  int n = 0;
  char **folders = nullptr, **relations = nullptr;
  ASSERT_EQ(ECM_get_ec_pseudofolder_names(&n, &folders, &relations), 0);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(folders[0], "ProblemItems");
  EXPECT_STREQ(relations[0], "ZANO_problem_item");
  // The strings go first, because their pointers are read from the two arrays that are freed after
  // them.
  MEM_free(folders[0]), MEM_free(relations[0]), MEM_free(folders), MEM_free(relations);

  tag_t item = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(ECM_create_ec_item("EC-2", "A", "", "", &item, &rev), 0);
  qor_test::ItemSet &part = plain;
  ASSERT_EQ(ECM_add_contents(rev, "ProblemItems", 1, &part.rev), 0);
  ASSERT_EQ(ECM_add_contents(rev, "ProblemItems", 1, &part.rev), 0); /* already there: kept once */
  EXPECT_EQ(related(rev, "ZANO_problem_item", part.rev), 1);
  // The helper above can only answer 1 or 0, so the list is counted to show that adding the
  // revision twice left one relation and not two.
  int count = 0;
  tag_t *secondaries = nullptr;
  tag_t type = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_problem_item", &type), 0);
  ASSERT_EQ(GRM_list_secondary_objects_only(rev, type, &count, &secondaries), 0);
  EXPECT_EQ(count, 1);
  MEM_free(secondaries);

  EXPECT_EQ(ECM_add_contents(rev, "NoSuchFolder", 1, &part.rev), VM_no_such_pseudo_folder);
  // The roles are swapped here: the plain revision is asked to hold the change, and the refusal
  // concerns the holder, not the content.
  EXPECT_EQ(ECM_add_contents(part.rev, "ProblemItems", 1, &rev), VM_not_a_change_revision);
}

TEST_F(Changes, ProcessFromATemplate) {
  tag_t item = NULLTAG, rev = NULLTAG, tpl = NULLTAG, missing = NULLTAG, job = NULLTAG;
  ASSERT_EQ(ECM_create_ec_item("EC-3", "A", "", "", &item, &rev), 0);
  ASSERT_EQ(EPM_find_process_template("BasicReview", &tpl), 0);
  ASSERT_NE(tpl, NULLTAG);
  EXPECT_EQ(EPM_find_process_template("NoSuchTemplate", &missing), 0);
  EXPECT_EQ(missing, NULLTAG);

  // One attachment type for each object, matched by position.
  int types[1] = {EPM_target_attachment};
  EXPECT_NE(EPM_create_process("EC-3-A", "", NULLTAG, 1, &rev, types, &job), 0);
  EXPECT_EQ(job, NULLTAG);
  ASSERT_EQ(EPM_create_process("EC-3-A", "review", tpl, 1, &rev, types, &job), 0);
  EXPECT_EQ(text(job, "object_name"), "EC-3-A");
  // The attachments hang on the process's root task and not on the process, so the check goes from
  // the job to root_task and from there to attachments.
  tag_t task = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(job, "root_task", &task), 0);
  int n = 0;
  tag_t *attachments = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(task, "attachments", &n, &attachments), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(attachments[0], rev);
  MEM_free(attachments);
}

/* A roll back undoes what was saved after the mark, keeps what was saved
** before it, and forgets marks placed after it; forgetting keeps. */
TEST_F(Changes, MarkPointsUndoWhatCameAfter) {
  tag_t item = NULLTAG, rev = NULLTAG, later = NULLTAG, found = NULLTAG;
  for (bool in_line : {false, true}) {
    SCOPED_TRACE(in_line ? "inside a data line" : "outside a data line");
    // The objects kept by the first pass stay in the store, so the second pass needs ids of its
    // own: KEEP-S and GONE-S, then KEEP-L and GONE-L.
    std::string suffix = in_line ? "L" : "S";
    if (in_line) {
      ASSERT_EQ(VELMORA_begin_line(), 0);
    }
    ASSERT_EQ(ECM_create_ec_item(("KEEP-" + suffix).c_str(), "A", "", "", &item, &rev), 0);
    int mark = 0, inner = 0;
    ASSERT_EQ(POM_place_markpoint(&mark), 0);
    ASSERT_EQ(ECM_create_ec_item(("GONE-" + suffix).c_str(), "A", "", "", &later, &found), 0);
    ASSERT_EQ(POM_place_markpoint(&inner), 0);
    // This changes an object made before the mark, while GONE was made after it. One roll back
    // therefore has to restore a value and also remove an object.
    ASSERT_EQ(ECM_set_ec_type(rev, "StdChange"), 0);
    logical changed = FALSE;
    ASSERT_EQ(POM_roll_to_markpoint(mark, &changed), 0);
    EXPECT_TRUE(changed);
    // The inner mark was placed after the one rolled to, so it went with the roll back and its
    // number is no longer known.
    EXPECT_EQ(POM_roll_to_markpoint(inner, &changed), VM_no_such_markpoint);
    if (in_line) {
      ASSERT_EQ(VELMORA_end_line(), 0);
    }

    // In the second pass the line has ended by now, so these checks also show that a roll back
    // inside it leaves the earlier work to be kept.
    ASSERT_EQ(ECM_find_ec_revision(("KEEP-" + suffix).c_str(), "A", &found), 0);
    EXPECT_EQ(found, rev);
    tag_t typed = NULLTAG;
    ASSERT_EQ(AOM_ask_value_tag(rev, "change_type", &typed), 0);
    EXPECT_EQ(typed, NULLTAG) << "the typing came after the mark";
    ASSERT_EQ(ECM_find_ec_revision(("GONE-" + suffix).c_str(), "A", &found), 0);
    EXPECT_EQ(found, NULLTAG);
  }

  // From here on rev is the revision of KEEP-L, left by the last pass with no type, so a type
  // found below can only come from this typing.
  int mark = 0;
  ASSERT_EQ(POM_place_markpoint(&mark), 0);
  ASSERT_EQ(ECM_set_ec_type(rev, "StdChange"), 0);
  ASSERT_EQ(POM_forget_markpoint(mark), 0);
  EXPECT_EQ(POM_forget_markpoint(mark), VM_no_such_markpoint);
  tag_t typed = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(rev, "change_type", &typed), 0);
  EXPECT_NE(typed, NULLTAG);
  /* what was kept is in the store for another session */
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(AOM_ask_value_tag(rev, "change_type", &typed), 0);
  EXPECT_NE(typed, NULLTAG);
}

/* A roll back says whether it undid anything the store held: a save or a
** delete since the mark does, locks and work already undone do not. */
TEST_F(Changes, RollBackTellsWhetherTheStoreChanged) {
  // The lambda counts by reference, so ids never repeat across cases and passes: two objects are
  // made in each pass, CH-1 and CH-2, then CH-3 and CH-4.
  int serial = 0;
  auto made = [&serial]() {
    tag_t item = NULLTAG, rev = NULLTAG;
    std::string id = "CH-" + std::to_string(++serial);
    // An ASSERT_ macro returns without a value and would not compile in a lambda that returns a
    // tag, hence EXPECT_.
    EXPECT_EQ(ECM_create_ec_item(id.c_str(), "A", "", "", &item, &rev), 0);
    return item;
  };
  auto described = [this]() {
    EXPECT_EQ(AOM_refresh(plain.item, TRUE), 0);
    EXPECT_EQ(AOM_set_value_string(plain.item, "object_desc", "changed"), 0);
    EXPECT_EQ(AOM_save(plain.item), 0);
    EXPECT_EQ(AOM_refresh(plain.item, FALSE), 0);
  };
  // The work runs between placing a mark and rolling back to it; changed is the answer the roll
  // back must then give.
  struct Case {
    const char *name;
    std::function<void()> work;
    bool changed;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a lock taken and given up",
       [this] {
         EXPECT_EQ(AOM_refresh(plain.item, TRUE), 0);
         EXPECT_EQ(AOM_refresh(plain.item, FALSE), 0);
       },
       false},
      {"a lock kept", [this] { EXPECT_EQ(AOM_lock(plain.item), 0); }, false},
      {"a value saved", described, true},
      {"an object made", [&made] { made(); }, true},
      {"an object made and deleted again",
       [] {
         // ASSERT_ leaves only this lambda when it fails; the loop below still rolls back and goes
         // on with its checks.
         tag_t folder = NULLTAG;
         ASSERT_EQ(FL_create("Passing", "", &folder), 0);
         ASSERT_EQ(AOM_save(folder), 0);
         EXPECT_EQ(AOM_delete(folder), 0);
       },
       true},
      {"an object made, never saved",
       [] {
         tag_t folder = NULLTAG;
         ASSERT_EQ(FL_create("Unsaved", "", &folder), 0);
       },
       false},
      {"work an inner mark took back",
       [&made, &described] {
         // The inner roll back reports a change and undoes it, so the outer one finds nothing left
         // to undo and must answer false.
         int inner = 0;
         ASSERT_EQ(POM_place_markpoint(&inner), 0);
         made();
         described();
         logical lInner = FALSE;
         ASSERT_EQ(POM_roll_to_markpoint(inner, &lInner), 0);
         EXPECT_TRUE(lInner);
       },
       false},
  };
  for (bool in_line : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (in_line ? ", inside a data line" : ""));
      if (in_line) {
        ASSERT_EQ(VELMORA_begin_line(), 0);
      }
      int mark = 0;
      ASSERT_EQ(POM_place_markpoint(&mark), 0);
      c.work();
      // Starts as the opposite of the expected answer, so a call that never wrote it would fail
      // the check: for "nothing" it starts true and must become false.
      logical changed = !c.changed;
      ASSERT_EQ(POM_roll_to_markpoint(mark, &changed), 0);
      EXPECT_EQ(changed != FALSE, c.changed);
      if (in_line) {
        ASSERT_EQ(VELMORA_end_line(), 0);
      }
      EXPECT_EQ(text(plain.item, "object_desc"), "") << "the roll back undid the description";
    }
  }
}

}  // namespace
