/* Item, revision and dataset searches and the enquiry builder against a
** fresh store; the objects are made directly through the POM_ calls. */
#include <cstdio>
#include <string>
#include <vector>

#include "qor_lib_pom_searches.h"
#include "qor_trace.h"
#include "velmora_fixture.h"

namespace {

// The objects are written attribute by attribute, and the helpers check with EXPECT. A failed step
// is therefore recorded while the helper runs on, and the tag it returns may be NULLTAG.
class SearchFixture : public qor_test::StoreFixture {
 protected:
  // The base store is set up first because the login runs against it. If the login fails, ASSERT
  // ends the set-up and gtest skips the test body.
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
  }

  void TearDown() override {
    // The trace globals outlive the test object, so a stream opened by trace_on is closed here and
    // the pointer cleared before the base tear-down. A test without a trace leaves the pointer
    // null.
    if (gfpTrace != nullptr) std::fclose(gfpTrace);
    gfpTrace = nullptr;
    giTraceOn = 0;
    StoreFixture::TearDown();
  }

  tag_t attr(const char *name, const char *class_name) {
    tag_t id = NULLTAG;
    EXPECT_EQ(POM_attr_id_of_attr(name, class_name, &id), 0) << name;
    return id;
  }

  /* A stored object of the class with the string values. */
  tag_t make(const char *class_name, std::vector<std::pair<const char *, std::string>> values) {
    tag_t class_id = NULLTAG, object = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
    EXPECT_EQ(POM_create_instance(class_id, &object), 0);
    // The attribute id is looked up per class for each value, so a wrong attribute name fails with
    // that name in the message.
    for (const auto &value : values)
      EXPECT_EQ(
          POM_set_attr_string(1, &object, attr(value.first, class_name), value.second.c_str()), 0);
    EXPECT_EQ(POM_save_instances(1, &object, TRUE), 0);
    return object;
  }

  // The default name is part of the tests: searches by the name "Part" count the items made
  // without a name of their own.
  tag_t item(const std::string &id, const std::string &name = "Part") {
    return make("Item", {{"item_id", id}, {"object_name", name}});
  }

  /* A revision of the item with its sequence number and active flag. */
  tag_t revision(tag_t of_item, const char *rev_id, int sequence, int active) {
    tag_t class_id = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class("ItemRevision", &class_id), 0);
    EXPECT_EQ(POM_create_instance(class_id, &rev), 0);
    // items_tag holds the item's tag, not its id. The revision therefore belongs to exactly this
    // object, even where two items share an id.
    EXPECT_EQ(POM_set_attr_tag(1, &rev, attr("items_tag", "ItemRevision"), of_item), 0);
    EXPECT_EQ(POM_set_attr_string(1, &rev, attr("item_revision_id", "ItemRevision"), rev_id), 0);
    EXPECT_EQ(POM_set_attr_int(1, &rev, attr("sequence_id", "ItemRevision"), sequence), 0);
    EXPECT_EQ(POM_set_attr_int(1, &rev, attr("active_seq", "ItemRevision"), active), 0);
    EXPECT_EQ(POM_save_instances(1, &rev, TRUE), 0);
    return rev;
  }

  // The file stays open for the rest of the test: a reader must flush gfpTrace first, and TearDown
  // closes it.
  std::string trace_on() {
    std::string path = dir.file("trace.log");
    gfpTrace = std::fopen(path.c_str(), "w");
    giTraceOn = 1;
    return path;
  }
};

size_t count_of(const std::string &text, const std::string &part) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// Takes over the array: it is copied and then freed, so the caller's pointer must not be used or
// freed again. A count of 0 gives an empty vector.
std::vector<tag_t> taken(int count, tag_t *tags) {
  std::vector<tag_t> out(tags, tags + count);
  MEM_free(tags);
  return out;
}

}  // namespace

TEST_F(SearchFixture, ItemsAreFoundByExactIdOnce) {
  // 128 characters is the longest id the search takes; the same id with one more "L" is refused
  // below.
  std::string long_id(128, 'L');
  tag_t plain = item("P-1"), star = item("P*"), longest = item(long_id);
  // The store accepts two items with one id, which is what brings the search to its "multiple
  // items" answer.
  item("TWIN");
  item("TWIN");
  // The trace must be on before the first search, because the size line counted below is written
  // when the search is built. Six searches follow, and the line may appear once.
  std::string trace = trace_on();

  tag_t found = 42;
  ASSERT_EQ(QOR_PSRCH_find_item("P-1", &found), 0);
  EXPECT_EQ(found, plain);
  ASSERT_EQ(QOR_PSRCH_find_item("P*", &found), 0);
  EXPECT_EQ(found, star); /* "*" is an ordinary character */
  ASSERT_EQ(QOR_PSRCH_find_item("p-1", &found), 0);
  EXPECT_EQ(found, NULLTAG); /* letter case counts */
  ASSERT_EQ(QOR_PSRCH_find_item(long_id.c_str(), &found), 0);
  EXPECT_EQ(found, longest);
  EXPECT_EQ(QOR_PSRCH_find_item((long_id + "L").c_str(), &found), QOR_LIB_value_too_long);
  // The output held the tag of the longest item until now, so NULLTAG shows that a refused call
  // clears it as well.
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(QOR_PSRCH_find_item("TWIN", &found), ITEM_multiple_items);
  EXPECT_EQ(found, NULLTAG);

  // The stream is still open and buffered; without the flush the file could lack the last lines.
  std::fflush(gfpTrace);
  std::string lines = qor_test::read_file(trace);
  EXPECT_EQ(count_of(lines, "ITEM_id_size_c = [128]\n"), 1u); /* built once */
  EXPECT_NE(lines.find("Find item found more than one (2) result given \"TWIN\" as input.\n"),
            std::string::npos);

  int count = 0;
  tag_t *items = nullptr;
  ASSERT_EQ(QOR_PSRCH_find_items_by_name("Part", &count, &items), 0);
  // Five items carry the default name: "P-1", "P*", the long id and the two "TWIN" items.
  EXPECT_EQ(taken(count, items).size(), 5u);
  ASSERT_EQ(QOR_PSRCH_find_items_by_name("None", &count, &items), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(items, nullptr);
}

TEST_F(SearchFixture, RevisionsAreFoundByItemAndRevisionId) {
  tag_t one = item("R-1"), two = item("R-2");
  tag_t a = revision(one, "A", 1, 1), b = revision(one, "B", 1, 1);
  revision(two, "A", 1, 1);
  // The second "A" of R-2 differs only in its sequence. A search by the two ids does not choose
  // between sequences, so it reports more than one revision.
  revision(two, "A", 2, 1);
  item("DUP");
  item("DUP");

  tag_t rev = 42;
  ASSERT_EQ(QOR_PSRCH_find_rev("R-1", "A", &rev), 0);
  EXPECT_EQ(rev, a);
  ASSERT_EQ(QOR_PSRCH_find_rev("R-1", "B", &rev), 0);
  EXPECT_EQ(rev, b);
  ASSERT_EQ(QOR_PSRCH_find_rev("R-1", "C", &rev), 0);
  EXPECT_EQ(rev, NULLTAG);
  // A missing item is answered like a missing revision: status 0 and NULLTAG.
  ASSERT_EQ(QOR_PSRCH_find_rev("R-9", "A", &rev), 0);
  EXPECT_EQ(rev, NULLTAG);
  EXPECT_EQ(QOR_PSRCH_find_rev("R-2", "A", &rev), ITEM_multiple_revs);
  EXPECT_EQ(rev, NULLTAG);
  // Neither DUP item has a revision, yet the answer is the item error and not "nothing found": the
  // doubled item id is reported first.
  EXPECT_EQ(QOR_PSRCH_find_rev("DUP", "A", &rev), ITEM_multiple_items);
  EXPECT_EQ(QOR_PSRCH_find_rev("R-1", std::string(129, 'A').c_str(), &rev), QOR_LIB_value_too_long);
}

TEST_F(SearchFixture, SequencesOfOneRevisionPreferTheActiveOne) {
  tag_t with_active = item("S-1"), without = item("S-2");
  // The active revision is the middle one, so taking the first or the highest sequence would give
  // a wrong tag. A braced list is evaluated from left to right, so index i holds sequence i + 1.
  std::vector<tag_t> active = {revision(with_active, "A", 1, 0), revision(with_active, "A", 2, 1),
                               revision(with_active, "A", 3, 0)};
  std::vector<tag_t> none = {revision(without, "A", 1, 0), revision(without, "A", 2, 0),
                             revision(without, "A", 3, 0)};
  tag_t single = revision(without, "B", 1, 0);

  tag_t rev = NULLTAG;
  ASSERT_EQ(QOR_PSRCH_find_revision(with_active, "A", &rev), 0);
  EXPECT_EQ(rev, active[1]);
  ASSERT_EQ(QOR_PSRCH_find_revision(without, "A", &rev), 0);
  // With no active sequence the highest one is taken, here sequence 3 at index 2.
  EXPECT_EQ(rev, none[2]);
  ASSERT_EQ(QOR_PSRCH_find_revision(without, "B", &rev), 0);
  EXPECT_EQ(rev, single);
  ASSERT_EQ(QOR_PSRCH_find_revision(without, "C", &rev), 0);
  EXPECT_EQ(rev, NULLTAG);

  // A search with a sequence number ignores the active flag: 3 is found although 2 is active, and
  // the missing 5 gives NULLTAG with status 0.
  ASSERT_EQ(QOR_PSRCH_find_revision_sequence(with_active, "A", 3, &rev), 0);
  EXPECT_EQ(rev, active[2]);
  ASSERT_EQ(QOR_PSRCH_find_revision_sequence(with_active, "A", 5, &rev), 0);
  EXPECT_EQ(rev, NULLTAG);

  int count = 0;
  tag_t *revs = nullptr;
  ASSERT_EQ(QOR_PSRCH_find_revision_sequences(without, "A", &count, &revs), 0);
  // Vectors are compared in order, so the listing must run through sequences 1, 2, 3.
  EXPECT_EQ(taken(count, revs), none);
}

TEST_F(SearchFixture, DatasetsAreFoundByNameWithOrWithoutType) {
  // The text dataset is made before the binary one, and the search without a type is expected to
  // list them in that order.
  tag_t text = make("Dataset", {{"object_name", "Drawing"}, {"object_type", "TextDoc"}});
  tag_t binary = make("Dataset", {{"object_name", "Drawing"}, {"object_type", "BinaryDoc"}});
  tag_t unnamed = make("Dataset", {{"object_name", ""}, {"object_type", "TextDoc"}});
  make("Dataset", {{"object_name", "Other"}, {"object_type", "TextDoc"}});

  int count = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(QOR_PSRCH_find_datasets("Drawing", "BinaryDoc", &count, &found), 0);
  EXPECT_EQ(taken(count, found), std::vector<tag_t>{binary});
  ASSERT_EQ(QOR_PSRCH_find_datasets("Drawing", nullptr, &count, &found), 0);
  EXPECT_EQ(taken(count, found), (std::vector<tag_t>{text, binary}));
  ASSERT_EQ(QOR_PSRCH_find_datasets("Drawing", "", &count, &found), 0);
  EXPECT_EQ(count, 2);
  MEM_free(found);
  // A null name stands for the empty name and not for any name: of the four datasets only the
  // unnamed one is found. A null type, in contrast, restricts nothing.
  ASSERT_EQ(QOR_PSRCH_find_datasets(nullptr, nullptr, &count, &found), 0);
  EXPECT_EQ(taken(count, found), std::vector<tag_t>{unnamed});
  ASSERT_EQ(QOR_PSRCH_find_datasets("Drawing", "Text*", &count, &found), 0);
  EXPECT_EQ(count, 0); /* a given type is compared exactly */
  // The limit for dataset names is lower than that for item ids: 128 characters pass as an item id
  // and are refused here.
  EXPECT_EQ(QOR_PSRCH_find_datasets(std::string(128, 'D').c_str(), nullptr, &count, &found),
            QOR_LIB_value_too_long);
}

/* The searches' enquiries live as long as the login; a search run after
** them reports the failed execution instead of "not found". */
/* The cached searches fail without a session, and that failure is not
** "nothing found"; after a logout and a new login they are built again and
** find, leaving nothing of the old searches on the error stack. */
TEST_F(SearchFixture, AFailedExecutionIsNotNothingFoundAndANewSessionBuildsTheSearchesAgain) {
  tag_t one = item("E-1");
  tag_t rev = revision(one, "A", 1, 1);
  tag_t found = NULLTAG;
  // Both searches run once before the logout, so that they are already built when their session
  // ends.
  ASSERT_EQ(QOR_PSRCH_find_item("E-1", &found), 0);
  ASSERT_EQ(found, one);
  ASSERT_EQ(QOR_PSRCH_find_revision(one, "A", &found), 0);
  ITK_exit_module(TRUE);
  EXPECT_NE(QOR_PSRCH_find_item("E-1", &found), 0);
  // The output still held the item from the successful search; a failed run must not leave it
  // there.
  EXPECT_EQ(found, NULLTAG);
  EXPECT_NE(QOR_PSRCH_find_revision(one, "A", &found), 0);
  EXPECT_EQ(found, NULLTAG);

  ASSERT_EQ(login(), 0);
  // The stack is emptied after the login, so the mark of 0 checked at the end speaks only for the
  // searches run from here on.
  EMH_clear_errors();
  ASSERT_EQ(QOR_PSRCH_find_item("E-1", &found), 0);
  EXPECT_EQ(found, one);
  ASSERT_EQ(QOR_PSRCH_find_revision(one, "A", &found), 0);
  EXPECT_EQ(found, rev);
  ASSERT_EQ(QOR_PSRCH_find_rev("E-1", "A", &found), 0);
  EXPECT_EQ(found, rev);
  int n = 0;
  tag_t *items = nullptr;
  ASSERT_EQ(QOR_PSRCH_find_items_by_name("Part", &n, &items), 0);
  EXPECT_EQ(n, 1);
  MEM_free(items);
  EXPECT_EQ(QOR_error_mark(), 0);
}

TEST_F(SearchFixture, EnquiryBuilderComparesOrMatchesByStar) {
  // "%" and "_" are the wildcards of an SQL "like". If they were passed on as such, "A%*" and
  // "A_*" would also find AB1; the ids are chosen to show that they stand for themselves.
  tag_t percent = item("A%1", "x"), underscore = item("A_1", "x"), letter = item("AB1", "y"),
        star = item("A*1", "x");

  struct Case {
    const char *value;
    std::vector<tag_t> found;
  } cases[] = {
      {"A%1", {percent}},
      {"A_1", {underscore}},
      {"A*1", {percent, underscore, letter, star}}, /* like: "*" is any run */
      {"*", {percent, underscore, letter, star}},
      {"A%*", {percent}},
      {"A_*", {underscore}},
      {"AB1*", {letter}},
      {"A?1", {}},
  };
  // Without a star the value is compared as it stands, so "A?1" finds nothing. With a star the
  // other characters still match only themselves. The expected tags are in the order the items
  // were made.
  for (const Case &c : cases) {
    QOR_PSRCH_enq_data_t ed;
    ASSERT_EQ(QOR_PSRCH_enq_init_data(&ed, "Item"), 0);
    // The builder gets the address of this pointer, so the variable must live until the run.
    char *value = const_cast<char *>(c.value);
    // Type 0 and a NULLTAG id ask for a lookup by name; the call fills in both, and they can be
    // passed again.
    int type = 0;
    tag_t attr_id = NULLTAG;
    ASSERT_EQ(QOR_PSRCH_enq_add_attr_string(&ed, "item_id", &value, &type, &attr_id), 0);
    EXPECT_EQ(type, POM_string);
    EXPECT_NE(attr_id, NULLTAG);
    // With one condition nothing is joined, so the last enquiry is the condition itself.
    EXPECT_EQ(ed.tLastEnq, ed.tEnq);
    ASSERT_EQ(QOR_PSRCH_enq_run(&ed), 0);
    EXPECT_EQ(taken(ed.iObjectCount, ed.ptObjects), c.found) << c.value;
  }
}

TEST_F(SearchFixture, EnquiryBuilderJoinsConditionsAndReadsValuesAtTheRun) {
  tag_t a = item("J-1", "x"), b = item("J-2", "x");
  item("J-3", "y");

  QOR_PSRCH_enq_data_t ed;
  // A null or empty class is accepted and leaves the class unset. The same structure can then be
  // initialised again with a real one.
  EXPECT_EQ(QOR_PSRCH_enq_init_data(&ed, nullptr), 0);
  EXPECT_EQ(ed.tClass, NULLTAG);
  EXPECT_EQ(QOR_PSRCH_enq_init_data(&ed, ""), 0);
  ASSERT_EQ(QOR_PSRCH_enq_init_data(&ed, "Item"), 0);

  // "J-*" alone matches all three items; the name "x" leaves J-1 and J-2, and the id filter below
  // leaves J-1.
  char *id = const_cast<char *>("J-*");
  char *name = const_cast<char *>("x");
  int id_type = 0, name_type = 0;
  tag_t id_attr = NULLTAG, name_attr = NULLTAG;
  ASSERT_EQ(QOR_PSRCH_enq_add_attr_string(&ed, "item_id", &id, &id_type, &id_attr), 0);
  tag_t first = ed.tLastEnq;
  ASSERT_EQ(QOR_PSRCH_enq_add_attr_string(&ed, "object_name", &name, &name_type, &name_attr), 0);
  // A second condition is joined with the first, and the joined enquiry becomes the new end of the
  // chain.
  EXPECT_NE(ed.tLastEnq, first);
  EXPECT_EQ(ed.tPreviousEnq, ed.tLastEnq);

  /* A failed step leaves the conditions as they were. */
  tag_t chain = ed.tLastEnq;
  // Fresh cells are needed here: with an id and type already known the name would not be read, and
  // the bad name could not fail.
  int no_type = 0;
  tag_t no_attr = NULLTAG;
  EXPECT_NE(QOR_PSRCH_enq_add_attr_string(&ed, "no_such_attr", &name, &no_type, &no_attr), 0);
  EXPECT_EQ(ed.tLastEnq, chain);

  tag_t ids[2] = {a, b};
  // The count of 1 takes just the first tag of the array, so b is filtered out although it meets
  // both other conditions.
  ASSERT_EQ(QOR_PSRCH_enq_add_ids_to_filter(&ed, 1, ids), 0);
  ASSERT_EQ(QOR_PSRCH_enq_run(&ed), 0);
  EXPECT_EQ(taken(ed.iObjectCount, ed.ptObjects), std::vector<tag_t>{a});

  /* The values are read at the run, from the caller's cells. */
  QOR_PSRCH_enq_data_t by_name;
  ASSERT_EQ(QOR_PSRCH_enq_init_data(&by_name, "Item"), 0);
  /* A known id and type are used without a lookup: the name is not read. */
  ASSERT_EQ(QOR_PSRCH_enq_add_attr_string(&by_name, "not looked up", &name, &name_type, &name_attr),
            0);
  ASSERT_EQ(QOR_PSRCH_enq_run(&by_name), 0);
  EXPECT_EQ(taken(by_name.iObjectCount, by_name.ptObjects), (std::vector<tag_t>{a, b}));
  // Only the caller's pointer changes, and nothing is built again. The second run reads "y" and
  // finds J-3.
  name = const_cast<char *>("y");
  ASSERT_EQ(QOR_PSRCH_enq_run(&by_name), 0);
  EXPECT_EQ(by_name.iObjectCount, 1);
  MEM_free(by_name.ptObjects);

  /* A tag condition. */
  tag_t rev_item = a;
  // A tag condition works through the caller's cell too: rev_item must keep its value until the
  // run.
  tag_t rev = revision(a, "A", 1, 1);
  QOR_PSRCH_enq_data_t revs;
  ASSERT_EQ(QOR_PSRCH_enq_init_data(&revs, "ItemRevision"), 0);
  int tag_type = 0;
  tag_t tag_attr = NULLTAG;
  ASSERT_EQ(QOR_PSRCH_enq_add_attr_tag(&revs, "items_tag", &rev_item, &tag_type, &tag_attr), 0);
  ASSERT_EQ(QOR_PSRCH_enq_run(&revs), 0);
  EXPECT_EQ(taken(revs.iObjectCount, revs.ptObjects), std::vector<tag_t>{rev});
}
