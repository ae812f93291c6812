/* The object store through the POM_ family: classes, instances, values,
** saves across sessions, locks and enquiries. */
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::class_of;
using qor_test::StoreFixture;

namespace {

/* Creates and saves an item with the id and name. */
tag_t save_item(const char *id, const char *name) {
  tag_t item = NULLTAG;
  EXPECT_EQ(POM_create_instance(class_of("Item"), &item), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), id), 0);
  EXPECT_EQ(POM_set_attr_string(1, &item, attr_of("object_name", "Item"), name), 0);
  // Saving with TRUE also gives up the lock: a setter called on the item afterwards fails until it
  // is loaded again with POM_modify_lock, which the lock tests below count on.
  EXPECT_EQ(POM_save_instances(1, &item, TRUE), 0);
  return item;
}

// Copies the text out and frees the store's string, so callers own nothing. A null value comes
// back as "", just like an empty one, so this helper can't tell the two apart.
std::string string_of(tag_t object, const char *attr, const char *class_name) {
  char *value = nullptr;
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_string(object, attr_of(attr, class_name), &value, &is_null, &is_empty), 0);
  std::string text = value != nullptr ? value : "";
  MEM_free(value);
  return text;
}

// Copies the hits into a vector and frees the array. The order of the hits is kept, and callers
// compare whole vectors, so an expected list must name its objects in the order the enquiry
// answers them.
std::vector<tag_t> execute(tag_t enquiry) {
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  std::vector<tag_t> out(found, found + n);
  MEM_free(found);
  return out;
}

}  // namespace

TEST_F(StoreFixture, ClassNamesIgnoreLetterCaseAndAnswerCanonically) {
  ASSERT_EQ(login(), 0);
  tag_t lower = class_of("workspaceobject"), canonical = class_of("WorkspaceObject");
  EXPECT_EQ(lower, canonical);
  char *name = nullptr;
  ASSERT_EQ(POM_name_of_class(lower, &name), 0);
  EXPECT_STREQ(name, "WorkspaceObject");
  MEM_free(name);

  logical answer = FALSE;
  // The supposed ancestor goes first and the class being asked about second. Item lies below
  // WorkspaceObject, so the answer is TRUE; with Item first and Dataset second it is FALSE, as
  // Dataset isn't below Item.
  EXPECT_EQ(POM_is_descendant(class_of("WorkspaceObject"), class_of("item"), &answer), 0);
  EXPECT_TRUE(answer);
  EXPECT_EQ(POM_is_descendant(class_of("Item"), class_of("Dataset"), &answer), 0);
  EXPECT_FALSE(answer);
  /* Inherited attributes are found on the subclass. */
  EXPECT_EQ(attr_of("object_name", "Item"), attr_of("object_name", "WorkspaceObject"));
}

/* An attribute is found by the name its caller holds now: a buffer that
** held another name the last time answers for the name it holds, and an
** attribute the schema gained since is found under a name that was
** unknown before. */
TEST_F(StoreFixture, AttributeNamesAreFoundByWhatTheBufferHoldsAsTheSchemaGrows) {
  ASSERT_EQ(login("admin"), 0);
  char name[32];
  tag_t attr = NULLTAG;
  // The third case goes back to the first name, so the buffer passes through object_name, item_id
  // and object_name again at one address. The lookup goes through Item, while the owner is the
  // class whose attribute must be found, which covers an inherited and an own attribute.
  static const struct {
    const char *name, *owner;
  } kCases[] = {
      {"object_name", "WorkspaceObject"}, {"item_id", "Item"}, {"object_name", "WorkspaceObject"}};
  for (const auto &named : kCases) {
    std::snprintf(name, sizeof name, "%s", named.name);
    ASSERT_EQ(POM_attr_id_of_attr(name, "Item", &attr), 0) << named.name;
    EXPECT_EQ(attr, attr_of(named.name, named.owner)) << named.name;
  }
  // The buffer isn't touched between this failing lookup and the one after the schema load. An
  // answer of "unknown" remembered for this name would make the second lookup fail.
  std::snprintf(name, sizeof name, "shelf_life");
  EXPECT_NE(POM_attr_id_of_attr(name, "Item", &attr), 0);
  EMH_clear_errors();
  ASSERT_EQ(VELMORA_load_schema_text("attr WorkspaceObject shelf_life int\n"), 0);
  ASSERT_EQ(POM_attr_id_of_attr(name, "Item", &attr), 0);
  EXPECT_EQ(attr, attr_of("shelf_life", "WorkspaceObject"));
}

TEST_F(StoreFixture, FailedCallLeavesItsErrorOnTheStack) {
  ASSERT_EQ(login(), 0);
  // Starts at a value other than NULLTAG, so the check below can tell that the failing call really
  // cleared it.
  tag_t class_id = 42;
  int status = POM_class_id_of_class("NoSuchClass", &class_id);
  EXPECT_NE(status, 0);
  EXPECT_EQ(class_id, NULLTAG); /* out-values are cleared first */
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  // Stops the test unless there is exactly one error, since the next two checks index the arrays
  // at 0.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(codes[0], status);
  EXPECT_EQ(severities[0], EMH_severity_error);
}

TEST_F(StoreFixture, SavedObjectIsFoundAgainInANewSession) {
  ASSERT_EQ(login(), 0);
  tag_t item = save_item("P-100", "Bracket");
  // Created but never saved: its tag is good in this session alone, and the next session must find
  // it invalid.
  tag_t unsaved = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("Item"), &unsaved), 0);

  // The new session has no loaded copies, so the values read below have to come from the store.
  new_session();
  EXPECT_EQ(string_of(item, "item_id", "Item"), "P-100");
  EXPECT_EQ(string_of(item, "object_name", "Item"), "Bracket");
  tag_t class_id = NULLTAG;
  EXPECT_EQ(POM_class_of_instance(item, &class_id), 0);
  EXPECT_EQ(class_id, class_of("Item"));
  logical valid = TRUE;
  EXPECT_EQ(POM_is_tag_valid(unsaved, &valid), 0);
  EXPECT_FALSE(valid);

  /* The save stamped the owner and the dates. */
  tag_t owner = NULLTAG, user = NULLTAG;
  logical is_null = TRUE, is_empty = TRUE;
  ASSERT_EQ(POM_ask_attr_tag(item, attr_of("owning_user", "Item"), &owner, &is_null, &is_empty), 0);
  char *user_id = nullptr;
  ASSERT_EQ(POM_get_user(&user_id, &user), 0);
  EXPECT_STREQ(user_id, "alice");
  MEM_free(user_id);
  EXPECT_EQ(owner, user);
  // Starts as the null date, so a year of 2024 or later can come only from the call. The lower
  // bound keeps the check independent of the day the test runs.
  date_t created = POM_null_date();
  ASSERT_EQ(
      POM_ask_attr_date(item, attr_of("creation_date", "Item"), &created, &is_null, &is_empty), 0);
  EXPECT_FALSE(is_null);
  EXPECT_GE(created.year, 2024);
}

TEST_F(StoreFixture, SettersNeedALockAndRefuseOverlongValues) {
  ASSERT_EQ(login(), 0);
  tag_t item = save_item("P-1", "Plate");
  tag_t name = attr_of("object_name", "Item");
  EXPECT_NE(POM_set_attr_string(1, &item, name, "Changed"), 0); /* not loaded */

  ASSERT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_modify_lock), 0);
  std::string too_long(129, 'x');
  EXPECT_EQ(POM_set_attr_string(1, &item, name, too_long.c_str()), VM_value_too_long);
  EXPECT_EQ(string_of(item, "object_name", "Item"), "Plate"); /* refused, not cut */
  EXPECT_NE(POM_set_attr_int(1, &item, name, 5), 0);          /* wrong type */
  ASSERT_EQ(POM_set_attr_string(1, &item, name, "Changed"), 0);
  logical required = FALSE;
  EXPECT_EQ(POM_save_required(item, &required), 0);
  EXPECT_TRUE(required);

  /* A refresh without saving drops the change. */
  ASSERT_EQ(POM_refresh_instances(1, &item, class_of("Item"), POM_no_lock), 0);
  EXPECT_EQ(string_of(item, "object_name", "Item"), "Plate");
  // The refresh with POM_no_lock rereads the object and gives up the lock, but keeps it in memory:
  // its state is loaded, no longer modified and not unloaded.
  int state = 0;
  EXPECT_EQ(POM_ask_instance_state(item, &state), 0);
  EXPECT_EQ(state, POM_inst_loaded);
}

TEST_F(StoreFixture, ListAttributesSetAppendRemoveAndCount) {
  ASSERT_EQ(login(), 0);
  tag_t a = save_item("A", "a"), b = save_item("B", "b"), c = save_item("C", "c");
  tag_t folder = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("Folder"), &folder), 0);
  tag_t contents = attr_of("contents", "Folder");
  // Traced through the three calls: setting two values from position 0 gives {a, b}, appending
  // gives {a, b, c}, and removing one value at position 0 moves the rest down to {b, c}. That is
  // the list the new session must read.
  tag_t first[] = {a, b};
  ASSERT_EQ(POM_set_attr_tags(1, &folder, contents, 0, 2, first), 0);
  ASSERT_EQ(POM_append_attr_tags(1, &folder, contents, 1, &c), 0);
  ASSERT_EQ(POM_remove_from_attr(1, &folder, contents, 0, 1), 0);
  ASSERT_EQ(POM_save_instances(1, &folder, TRUE), 0);

  new_session();
  int length = 0;
  ASSERT_EQ(POM_length_of_attr(folder, contents, &length), 0);
  ASSERT_EQ(length, 2);
  tag_t *values = nullptr;
  logical *nulls = nullptr, *empties = nullptr;
  ASSERT_EQ(POM_ask_attr_tags(folder, contents, 0, length, &values, &nulls, &empties), 0);
  EXPECT_EQ(values[0], b);
  EXPECT_EQ(values[1], c);
  MEM_free(values);
  MEM_free(nulls);
  MEM_free(empties);
  // The list holds two values, so five values from position 1 run past its end. Such a range is an
  // error and isn't shortened to the one value that is there.
  EXPECT_NE(POM_ask_attr_tags(folder, contents, 1, 5, &values, &nulls, &empties), 0);
}

/* A list keeps every value in order, also longer than one insert statement
** of the store takes, saved new and rewritten longer or shorter. */
TEST_F(StoreFixture, LongListsKeepEveryValueInOrder) {
  ASSERT_EQ(login(), 0);
  tag_t item = NULLTAG;
  tag_t list = attr_of("localized_values", "Item");
  ASSERT_EQ(POM_create_instance(class_of("Item"), &item), 0);
  ASSERT_EQ(POM_set_attr_string(1, &item, attr_of("item_id", "Item"), "LIST-1"), 0);
  // The first length is saved with the new object; the others rewrite the stored list. Going 110,
  // 49, 48, 0, 97 it shrinks by many, shrinks by one, becomes empty and grows again from nothing,
  // so values left over from a longer list would show up in the stored length.
  for (int length : {110, 49, 48, 0, 97}) {
    SCOPED_TRACE(length);
    std::vector<std::string> texts;
    std::vector<char *> values;
    for (int i = 0; i < length; i++) texts.push_back("value " + std::to_string(i));
    // The pointers are taken in a second loop, once the vector of strings has stopped growing. A
    // push_back may move the strings, and a pointer taken earlier into a short string would then
    // dangle.
    for (std::string &text : texts) values.push_back(text.data());
    ASSERT_EQ(POM_set_attr_strings(1, &item, list, 0, length, values.data()), 0);
    // FALSE keeps the lock after the save, but the new session below starts without it. That is
    // why each pass ends by loading the item again with POM_modify_lock for the next pass to set
    // the list.
    ASSERT_EQ(POM_save_instances(1, &item, FALSE), 0);

    new_session();
    // Starts at -1, so that in the pass with length 0 a stored length of 0 is an answer and not
    // just the initial value.
    int stored = -1;
    ASSERT_EQ(POM_length_of_attr(item, list, &stored), 0);
    ASSERT_EQ(stored, length);
    char **read = nullptr;
    logical *nulls = nullptr, *empties = nullptr;
    ASSERT_EQ(POM_ask_attr_strings(item, list, 0, length, &read, &nulls, &empties), 0);
    for (int i = 0; i < length; i++) {
      EXPECT_STREQ(read[i], texts[i].c_str());
      MEM_free(read[i]);
    }
    MEM_free(read);
    MEM_free(nulls);
    MEM_free(empties);
    ASSERT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_modify_lock), 0);
  }
}

TEST_F(StoreFixture, TextIdsRoundTripAndAreCheckedOnTheWayBack) {
  ASSERT_EQ(login(), 0);
  tag_t item = save_item("T-1", "t");
  char *text = nullptr;
  ASSERT_EQ(POM_tag_to_string(item, &text), 0);
  tag_t back = NULLTAG;
  ASSERT_EQ(POM_string_to_tag(text, &back), 0);
  EXPECT_EQ(back, item);

  std::string tampered = text;
  // Swaps one character for another that surely differs: '0' becomes '1', and whatever else stands
  // there becomes '0'. The text keeps its length, so it must be refused for its content.
  tampered[5] = tampered[5] == '0' ? '1' : '0';
  EXPECT_NE(POM_string_to_tag(tampered.c_str(), &back), 0);
  EXPECT_EQ(back, NULLTAG);
  EXPECT_NE(POM_string_to_tag("not an id", &back), 0);
  MEM_free(text);
}

TEST_F(StoreFixture, EnquiryReadsTheValueCellAtEachExecution) {
  ASSERT_EQ(login(), 0);
  tag_t first = save_item("E-1", "one");
  tag_t second = save_item("E-2", "two");
  char buffer[129] = "E-1";
  // The enquiry is given the address of this pointer, not the text. It follows slot to the buffer
  // at each execution, so both have to outlive the enquiry, and overwriting the buffer is enough
  // to search for another id.
  char *slot = buffer;
  tag_t enquiry = NULLTAG;
  ASSERT_EQ(POM_create_enquiry_on_string(class_of("Item"), attr_of("item_id", "Item"),
                                         POM_is_equal_to, &slot, &enquiry),
            0);
  EXPECT_EQ(execute(enquiry), std::vector<tag_t>{first});
  std::strcpy(buffer, "E-2");
  EXPECT_EQ(execute(enquiry), std::vector<tag_t>{second});
  std::strcpy(buffer, "e-2"); /* equality is exact */
  EXPECT_TRUE(execute(enquiry).empty());
}

TEST_F(StoreFixture, LikePatternsTreatOnlyTheSessionWildcardsAsWildcards) {
  ASSERT_EQ(login(), 0);
  // The ids hold characters that mean something in SQL LIKE or GLOB patterns. Read as a LIKE
  // pattern, "50%_off" would match "50XXoff" too, with % taking one X and _ the other; the first
  // case expects the percent item alone, which shows that both are taken literally.
  tag_t percent = save_item("50%_off", "p");
  tag_t plain = save_item("50XXoff", "q");
  tag_t star = save_item("A*B", "s");
  tag_t bracket = save_item("[x]?", "b");
  tag_t id = attr_of("item_id", "Item");
  // Both enquiries are made on this one slot while it is still null, which is allowed because the
  // value is read at execution. Each case then points the slot at its text and runs the like or
  // the equal enquiry.
  char *slot = nullptr;
  tag_t like = NULLTAG, equal = NULLTAG;
  ASSERT_EQ(POM_create_enquiry_on_string(class_of("Item"), id, POM_is_like, &slot, &like), 0);
  ASSERT_EQ(POM_create_enquiry_on_string(class_of("Item"), id, POM_is_equal_to, &slot, &equal), 0);

  struct Case {
    const char *value;
    tag_t enquiry;
    std::vector<tag_t> expected;
  } cases[] = {
      {"50%_off", like, {percent}},    /* % and _ are plain characters */
      {"50*", like, {percent, plain}}, /* * is any run */
      {"50__off", like, {}},
      {"A*", like, {star}},
      {"a*", like, {}},          /* letter case counts */
      {"[x]?", like, {bracket}}, /* no one-character wildcard by default */
      {"*", like, {percent, plain, star, bracket}},
      {"A*B", equal, {star}}, /* equality takes * literally */
      {"50%", equal, {}},
  };
  for (const Case &c : cases) {
    slot = const_cast<char *>(c.value);
    EXPECT_EQ(execute(c.enquiry), c.expected) << c.value;
  }

  /* A one-character wildcard set for the session. */
  ASSERT_EQ(POM_set_env_info(POM_wildcard_character_one, FALSE, '?', 0, NULLTAG, nullptr), 0);
  // With ? as exactly one character this pattern needs eight characters, and "50XXoff" has seven,
  // so nothing matches: the wildcard can't stand for an empty run. In the next pattern ? takes the
  // place of the last f, and the plain item is found.
  slot = const_cast<char *>("50?XXoff");
  EXPECT_TRUE(execute(like).empty());
  slot = const_cast<char *>("50XXof?");
  EXPECT_EQ(execute(like), std::vector<tag_t>{plain});
}

TEST_F(StoreFixture, AndChainsOnStringsTagsAndIds) {
  ASSERT_EQ(login(), 0);
  tag_t item = save_item("R-1", "r");
  tag_t other = save_item("R-2", "r");
  tag_t rev_class = class_of("ItemRevision");
  std::vector<tag_t> revs;
  // Fills revs in a fixed order that the checks below index: 0 and 1 are revisions A and B of the
  // first item, 2 and 3 are A and B of the other.
  for (tag_t parent : {item, other}) {
    for (const char *rev_id : {"A", "B"}) {
      tag_t rev = NULLTAG;
      ASSERT_EQ(POM_create_instance(rev_class, &rev), 0);
      ASSERT_EQ(POM_set_attr_tag(1, &rev, attr_of("items_tag", "ItemRevision"), parent), 0);
      ASSERT_EQ(POM_set_attr_string(1, &rev, attr_of("item_revision_id", "ItemRevision"), rev_id),
                0);
      ASSERT_EQ(POM_save_instances(1, &rev, TRUE), 0);
      revs.push_back(rev);
    }
  }
  tag_t parent_slot = item;
  char *rev_slot = const_cast<char *>("B");
  tag_t by_item = NULLTAG, by_rev = NULLTAG, both = NULLTAG;
  ASSERT_EQ(POM_create_enquiry_on_tag(rev_class, attr_of("items_tag", "ItemRevision"),
                                      POM_is_equal_to, &parent_slot, &by_item),
            0);
  ASSERT_EQ(POM_create_enquiry_on_string(rev_class, attr_of("item_revision_id", "ItemRevision"),
                                         POM_is_equal_to, &rev_slot, &by_rev),
            0);
  // The combined enquiry goes on reading the value cells of its two parts. With item and "B" it
  // finds revs[1]; pointing parent_slot at the other item, without building anything anew, makes
  // it find revs[3].
  ASSERT_EQ(POM_combine_enquiries(by_item, POM_and, by_rev, &both), 0);
  EXPECT_EQ(execute(both), std::vector<tag_t>{revs[1]});
  parent_slot = other;
  EXPECT_EQ(execute(both), std::vector<tag_t>{revs[3]});
  /* the revision id checked on each revision of the item counts letter case */
  rev_slot = const_cast<char *>("b");
  EXPECT_TRUE(execute(both).empty());
  rev_slot = const_cast<char *>("B");

  tag_t ids = NULLTAG, narrowed = NULLTAG;
  // The id list holds revision A of the first item and revision B of the other. by_item still
  // reads parent_slot, which holds the other item by now, so the combination keeps revs[3] alone.
  tag_t some[] = {revs[0], revs[3]};
  ASSERT_EQ(POM_create_enquiry_on_ids(2, some, &ids), 0);
  ASSERT_EQ(POM_combine_enquiries(ids, POM_and, by_item, &narrowed), 0);
  EXPECT_EQ(execute(narrowed), std::vector<tag_t>{revs[3]});
  EXPECT_NE(POM_combine_enquiries(ids, 99, by_item, &narrowed), 0);
}

TEST_F(StoreFixture, ModifyLockOfAnotherSessionIsRefused) {
  ASSERT_EQ(login(), 0);
  tag_t item = save_item("L-1", "locked");
  // Logs out before the fork, so that the child opens a session of its own and doesn't go on with
  // a copy of this one. An open SQLite connection must not be carried across a fork.
  ITK_exit_module(TRUE);

  // Two pipes put the processes in step: the child reports on ready once it holds the lock, then
  // waits on done until the parent has tried to take the lock itself.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte = 0;
    int ok = login() == 0 && POM_load_instances(1, &item, class_of("Item"), POM_modify_lock) == 0;
    // Asking again for a lock the same session already holds must succeed; a refusal is meant for
    // other sessions.
    ok = ok && POM_refresh_instances_any_class(1, &item, POM_modify_lock) == 0;
    byte = ok ? 'y' : 'n';
    // The child leaves through _exit on every path, so it never returns into the test framework or
    // runs the fixture's teardown on the store the parent is still using.
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    if (read(done[0], &byte, 1) != 1) _exit(3);
    _exit(0);
  }
  // With its own copy of the write end closed, the parent's read returns 0 if the child dies
  // early, where it would otherwise wait forever.
  close(ready[1]);
  close(done[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  ASSERT_EQ(login(), 0);
  EXPECT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_modify_lock), VM_locked_elsewhere);
  EXPECT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_no_lock), 0); /* reading is fine */
  EXPECT_EQ(POM_unload_instances(1, &item), 0);
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  int status = 0;
  // The wait is needed before the last load: until the child has really ended, its lock still
  // belongs to a live process and could rightly be refused.
  waitpid(child, &status, 0);
  /* The other session ended without logging out: its lock is stale. */
  EXPECT_EQ(POM_load_instances(1, &item, class_of("Item"), POM_modify_lock), 0);
}

TEST_F(StoreFixture, SavedObjectSurvivesAKilledProcessAndUnsavedDoesNot) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (login() != 0) _exit(3);
    // A failed expectation in the child is recorded in the child's copy of the test and isn't seen
    // by the parent. The parent judges by the tags it receives and by what the store holds
    // afterwards.
    tag_t tags[2] = {save_item("K-SAVED", "saved"), NULLTAG};
    POM_create_instance(class_of("Item"), &tags[1]);
    POM_set_attr_string(1, &tags[1], attr_of("item_id", "Item"), "K-UNSAVED");
    if (write(ready[1], tags, sizeof tags) != (ssize_t)sizeof tags) _exit(3);
    // Keeps the session open and the second item unsaved until the signal comes, so that no logout
    // or normal exit can tidy up first.
    pause();
    _exit(0);
  }
  close(ready[1]);
  tag_t tags[2] = {NULLTAG, NULLTAG};
  // Blocks until the child has sent both tags, which it does after the save. The kill therefore
  // can't come before the first item is stored.
  ASSERT_EQ(read(ready[0], tags, sizeof tags), (ssize_t)sizeof tags);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  ASSERT_EQ(login(), 0);
  char *slot = nullptr;
  tag_t enquiry = NULLTAG;
  ASSERT_EQ(POM_create_enquiry_on_string(class_of("Item"), attr_of("item_id", "Item"), POM_is_like,
                                         &slot, &enquiry),
            0);
  // The pattern covers both ids, so K-UNSAVED would turn up here if any of it had reached the
  // store.
  slot = const_cast<char *>("K-*");
  EXPECT_EQ(execute(enquiry), std::vector<tag_t>{tags[0]});
}

/* Tags are reserved from the store in blocks. A block reserved inside a
** transaction that is rolled back (here a schema text that fails after
** hundreds of definitions) must stay reserved: another session must never
** be handed the tags this session goes on using. */
TEST_F(StoreFixture, TagsReservedInARolledBackTransactionStayReserved) {
  ASSERT_EQ(login("admin"), 0);
  std::string schema;
  for (int i = 0; i < 600; i++) schema += "class TagFiller" + std::to_string(i) + " POM_object\n";
  // The unknown parent comes last, so the load fails after the 600 good definitions have been
  // worked through and used up tags.
  schema += "class Broken NoSuchParent\n";
  EXPECT_NE(VELMORA_load_schema_text(schema.c_str()), 0);
  tag_t filler = NULLTAG;
  EXPECT_NE(POM_class_id_of_class("TagFiller0", &filler), 0); /* nothing of the text stays */
  EMH_clear_errors();
  tag_t item = save_item("T-1", "after the rollback");
  ASSERT_NE(item, NULLTAG);

  // Reads the counter over a separate read-only connection, which sees what is committed, as
  // another session would, and not what this session holds in memory.
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt *read = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'next_tag'",
                               -1, &read, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  // A new session takes its tags from this counter on. Had the rollback also undone the
  // reservation, the counter could stand at or below the tag just given to the item, and that tag
  // would be handed out twice.
  EXPECT_GT(sqlite3_column_int64(read, 0), (sqlite3_int64)item);
  sqlite3_finalize(read);
  sqlite3_close(db);
}

TEST_F(StoreFixture, DeleteIsRefusedWhileReferenced) {
  ASSERT_EQ(login(), 0);
  tag_t item = save_item("D-1", "d");
  tag_t rev = NULLTAG;
  ASSERT_EQ(POM_create_instance(class_of("ItemRevision"), &rev), 0);
  ASSERT_EQ(POM_set_attr_tag(1, &rev, attr_of("items_tag", "ItemRevision"), item), 0);
  ASSERT_EQ(POM_save_instances(1, &rev, TRUE), 0);
  EXPECT_EQ(POM_delete_instances(1, &item), POM_inst_referenced);
  // The revision's reference is what blocked the item. Deleting both in one call works, because
  // the object that refers goes together with the one it refers to.
  tag_t both[] = {rev, item};
  EXPECT_EQ(POM_delete_instances(2, both), 0);
  logical valid = TRUE;
  EXPECT_EQ(POM_is_tag_valid(item, &valid), 0);
  EXPECT_FALSE(valid);
}
