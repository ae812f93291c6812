/* The POM mode as the real program runs it on a fresh store that holds the
** test classes of tests/fixtures/pom/classes.txt (grades, parts that refer
** to a grade, and documents below WorkspaceObject): objects found by their
** .KEY columns, created and updated, nested through .CLASS columns, given
** default values, pasted under parents; the rows, the repeat file, the
** summary and what the store holds afterwards. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora_fixture.h"
#include "velmora/aom.h"
#include "velmora/grm.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"

using namespace qor_test;

namespace {

class PomUpload : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    load_schema(fixture_path("pom/classes.txt"));
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Runs the data file in the POM mode as the user; the exit code. */
  int pom(const std::string &text, const std::string &user = "admin") {
    write("pom.txt", text);
    return run_as(user, "-i=pom.txt -m=POM");
  }
  /* Feeds the repeat file back twice as the user: each time the same
  ** lines (the data) fail again. */
  void feed_back_twice(const std::string &options, const std::string &data,
                       const std::string &user) {
    EXPECT_EQ(read("pom.rep"), data);
    for (int i = 0; i < 2; i++) {
      ASSERT_EQ(pom(options + read("pom.rep"), user), 0) << out << err;
      EXPECT_EQ(read("pom.rep"), data);
    }
  }
  /* Whether a result row holds the text (blanks collapsed). */
  bool row_has(const std::string &part) const {
    for (const std::string &r : result_rows(out))
      if (contains(r, part)) return true;
    return false;
  }
  bool has_row(const std::string &row) const {
    for (const std::string &r : result_rows(out))
      if (r == row) return true;
    return false;
  }
  /* The objects of the class whose string attribute holds the value, in
  ** creation order (read_store first). */
  static std::vector<tag_t> find(const char *class_name, const char *attr, const char *value) {
    return qor_test::objects_with_value(class_name, attr, value);
  }
  /* Attribute values of an object. */
  static int number(tag_t object, const char *attr) {
    int value = -1;
    EXPECT_EQ(AOM_ask_value_int(object, attr, &value), 0) << attr;
    return value;
  }
  static tag_t reference(tag_t object, const char *attr) {
    tag_t value = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(object, attr, &value), 0) << attr;
    return value;
  }
};

/* 33 characters: one more than a part code holds. */
const char kLongKey[] = "L-345678901234567890123456789012X";

const char kPartHeader[] =
    "!~PomPart:part_code.KEY~PomPart:part_label~PomPart:part_count~PomPart:part_weight\n";

}  // namespace

/* A workspace class: created with its attribute, Name, .PROP and Owner
** columns, then found by its key and updated; one object throughout. */
TEST_F(PomUpload, CreatesThenUpdatesByKeyWithPropertyAndOwner) {
  const std::string header =
      "CREATE POM OBJECTS = PomDoc\nUPDATE POM OBJECTS = PomDoc\n"
      "!~PomDoc:doc_code.KEY~PomDoc:Name~PomDoc:doc_pages~PomDoc:object_desc.PROP~PomDoc:Owner\n";
  ASSERT_EQ(pom(header + "D-1~Manual~12~First issue~alice\n"), 0) << out << err;
  EXPECT_TRUE(has_row("PomDoc D-1 CREATED -")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [1], Failed: [0], Errors: [0]");
  EXPECT_EQ(read("pom.rep"), "");

  ASSERT_EQ(pom(header + "D-1~Manual B~14~Second issue~\n"), 0) << out << err;
  EXPECT_TRUE(has_row("PomDoc D-1 FOUND, UPDATED - Found [1] object")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
            "PomObjs UPDATED - Successfully: [1], Failed: [0]");
  EXPECT_EQ(read("pom.rep"), "");

  read_store();
  std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-1");
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(text_value(docs[0], "object_name"), "Manual B");
  EXPECT_EQ(number(docs[0], "doc_pages"), 14);
  EXPECT_EQ(text_value(docs[0], "object_desc"), "Second issue");
  tag_t owner = NULLTAG, alice = NULLTAG;
  ASSERT_EQ(AOM_ask_owner(docs[0], &owner), 0);
  ASSERT_EQ(SA_find_user("alice", &alice), 0);
  EXPECT_EQ(owner, alice);
}

/* ALWAYS creates without looking, each line; its two notes come once. */
TEST_F(PomUpload, CreateAlwaysMakesAnObjectPerLineWithItsNotesOnce) {
  ASSERT_EQ(pom(std::string("CREATE POM OBJECTS ALWAYS = PomPart\n") + kPartHeader +
                "P-1~One~1~1.0\nP-1~Again~2~2.0\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out,
                     "NOTE: CREATE POM OBJECTS reset to ON, since CREATE POM OBJECTS "
                     "ALWAYS is ON, for class 'PomPart'\n"),
            1u)
      << out;
  EXPECT_EQ(count_of(out,
                     "NOTE: Not looking for existing objects, since CREATE POM OBJECTS "
                     "ALWAYS is ON, for class 'PomPart'\n"),
            1u)
      << out;
  read_store();
  EXPECT_EQ(find("PomPart", "part_code", "P-1").size(), 2u);
}

/* Nothing found with create off: reported and counted, nothing made. */
TEST_F(PomUpload, NotFoundWithCreateOff) {
  ASSERT_EQ(pom(std::string("UPDATE POM OBJECTS = PomPart\n") + kPartHeader + "P-9~Nine~9~9\n"), 0)
      << out << err;
  /* the object the line names is neither there nor made: an error of the
  ** line, which is repeated */
  EXPECT_TRUE(has_row("PomPart P-9 NOT FOUND - CREATE is OFF (Errno 1)")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "NOT"), "PomObjs NOT FOUND - Failed: [1]");
  EXPECT_EQ(read("pom.rep"), std::string(kPartHeader) + "P-9~Nine~9~9\n");
  read_store();
  EXPECT_TRUE(find("PomPart", "part_code", "P-9").empty());
}

/* Two objects with one key: NONE updates none and fails the line, FIRST
** the first, ALL both. */
TEST_F(PomUpload, TwoMatchesUnderTheMultiOption) {
  const struct {
    const char *option, *status;
    bool error;
    int first, second; /* the counts afterwards */
  } cases[] = {
      {"NONE", "FOUND, TOO MANY OBJECTS [2]", true, 1, 1},
      {"FIRST", "FOUND, UPDATED, STOP ON OBJECT 1 of 2", false, 5, 1},
      {"ALL", "FOUND, UPDATED, UPDATED", false, 5, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.option);
    const std::string code = std::string("M-") + c.option;
    ASSERT_EQ(pom(std::string("CREATE POM OBJECTS ALWAYS = PomPart\n") + kPartHeader + code +
                  "~Twin~1~1\n" + code + "~Twin~1~1\n"),
              0);
    ASSERT_EQ(pom(std::string("UPDATE POM OBJECTS = PomPart\nUPDATE MULTI POM OBJECTS OPTION = ") +
                  c.option + "\n!~PomPart:part_code.KEY~PomPart:part_count\n" + code + "~5\n"),
              0)
        << out << err;
    EXPECT_TRUE(has_row("PomPart " + code + " " + c.status + " - Found [2] objects" +
                        (c.error ? " (Errno 1)" : "")))
        << out;
    EXPECT_EQ(read("pom.rep") != "", c.error) << out;
    if (c.error) {
      EXPECT_TRUE(
          contains(read("pom.log"),
                   "TOO MANY OBJECTS [2].  Check option 'UPDATE MULTI POM OBJECTS OPTION'."));
    }
    read_store();
    std::vector<tag_t> twins = find("PomPart", "part_code", code.c_str());
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(number(twins[0], "part_count"), c.first);
    EXPECT_EQ(number(twins[1], "part_count"), c.second);
    ITK_exit_module(TRUE);
  }
}

/* A .CLASS cell makes the nested grade and hangs it on the part; later the
** part's grade is left as it is (EXISTING), and a line naming another
** grade refused, unless the column says .REPLACE. */
TEST_F(PomUpload, NestedObjectCreatedThenExistingThenReplaced) {
  const std::string options =
      "CREATE POM OBJECTS = PomPart,PomGrade\nUPDATE POM OBJECTS = PomPart\n";
  const std::string columns = "~PomGrade:grade_code.KEY~PomGrade:grade_note\n";
  ASSERT_EQ(pom(options + "!~PomPart:part_code.KEY~PomPart:grade.CLASS" + columns +
                "P-1~PomGrade~G-1~hard\n"),
            0)
      << out << err;
  EXPECT_TRUE(has_row("PomPart P-1 CREATED -")) << out;
  EXPECT_TRUE(has_row("PomGrade G-1 CREATED, ATTACHED - Parent attr 'grade'")) << out;

  ASSERT_EQ(pom(options + "!~PomPart:part_code.KEY~PomPart:grade.CLASS" + columns +
                "P-1~PomGrade~G-2~soft\n"),
            0)
      << out << err;
  EXPECT_TRUE(
      has_row("PomGrade G-2 EXISTING, LEAVE EXISTING 'PomGrade'! - UPDATE is OFF for "
              "'PomGrade'!, VALUES IGNORED (UPDATE POM OBJECTS is OFF) (Errno 1)"))
      << out;
  read_store();
  EXPECT_TRUE(find("PomGrade", "grade_code", "G-2").empty());
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + "!~PomPart:part_code.KEY~PomPart:grade.CLASS.REPLACE" + columns +
                "P-1~PomGrade~G-2~soft\n"),
            0)
      << out << err;
  EXPECT_TRUE(has_row("PomGrade G-2 REPLACE, CREATED, ATTACHED - Parent attr 'grade'")) << out;
  EXPECT_EQ(read("pom.rep"), "");
  read_store();
  std::vector<tag_t> parts = find("PomPart", "part_code", "P-1");
  std::vector<tag_t> grades = find("PomGrade", "grade_code", "G-2");
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(reference(parts[0], "grade"), grades[0]);
  EXPECT_EQ(find("PomGrade", "grade_code", "G-1").size(), 1u);
  ITK_exit_module(TRUE);

  /* A part nested in a part would take the same columns without end. */
  ASSERT_EQ(pom(options + "!~PomPart:part_code.KEY~PomPart:next_part.CLASS\nP-2~PomPart\n"), 0)
      << out << err;
  EXPECT_TRUE(contains(read("pom.log"), "Nested object of class 'PomPart' refused")) << out;
  EXPECT_TRUE(has_row("PomPart P-2 CREATED WITH ERRORS, OBJECT REMOVED - (Errno 1)")) << out;
}

/* Default values named for the class in another letter case reach new
** objects; columns of the line come on top. */
TEST_F(PomUpload, DefaultAttributesForTheClassInAnyCase) {
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomPart\n"
                "POM DEFAULT ATTRS FOR CLASS pompart = part_label=Standard, part_count = 7\n"
                "!~PomPart:part_code.KEY~PomPart:part_weight\nP-1~2.5\n"),
            0)
      << out << err;
  read_store();
  std::vector<tag_t> parts = find("PomPart", "part_code", "P-1");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(text_value(parts[0], "part_label"), "Standard");
  EXPECT_EQ(number(parts[0], "part_count"), 7);
}

/* Bad columns and cells: an unknown attribute stops the run; a text for a
** number fails the line before it makes anything (the line after it, with
** a number, makes the object); a key too long
** for its attribute, or an empty one, makes nothing; a key with "*"
** compares like on its own line (after a line that built the search with
** equality) and never creates an object keyed "*". */
TEST_F(PomUpload, UnknownAttributeNumbersAndWildcardKeys) {
  ASSERT_EQ(pom(std::string("CREATE POM OBJECTS = PomPart\n") +
                "!~PomPart:part_code.KEY~PomPart:no_such_attr\nP-1~x\n"),
            2)
      << out;
  EXPECT_TRUE(contains(out,
                       "** ERROR: Could not get attribute details for attr 'no_such_attr' in "
                       "class 'PomPart'!"))
      << out;

  ASSERT_EQ(pom(std::string("CREATE POM OBJECTS = PomPart\nUPDATE POM OBJECTS = PomPart\n") +
                kPartHeader + "W-1~One~x~1\nW-1~One~1~1\nW-2~Two~2~2\nW*~Star~3~3\nZ*~Zed~4~4\n" +
                kLongKey + "~Long~5~5\n~Blank~6~6\n"),
            0)
      << out << err;
  EXPECT_TRUE(has_row("PomPart W-1 CREATE FAILED - (Errno 1)")) << out;
  EXPECT_TRUE(contains(read("pom.rep"), "W-1~One~x~1")) << out;
  EXPECT_TRUE(contains(read("pom.log"),
                       "Failed to set 'PomPart' attribute 'part_count'! 'x' is "
                       "not a number."))
      << read("pom.log");
  EXPECT_TRUE(has_row("PomPart W* FOUND, UPDATED, STOP ON OBJECT 1 of 2 - Found [2] objects"))
      << out;
  EXPECT_TRUE(contains(read("pom.rep"), "Z*~Zed~4~4")) << out;
  /* A key longer than its attribute makes no object at all. */
  EXPECT_TRUE(row_has("PomPart " + std::string(kLongKey) + " CREATE FAILED -")) << out;
  EXPECT_TRUE(contains(read("pom.rep"), std::string(kLongKey) + "~Long~5~5")) << out;
  /* Nor does an empty key: it could never be found again. */
  EXPECT_TRUE(contains(read("pom.rep"), "\n~Blank~6~6\n")) << out;
  EXPECT_TRUE(contains(read("pom.log"), "The key 'part_code' of 'PomPart' is empty")) << out;
  /* W-1 is created once, by the line with a number */
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [2], Failed: [3], Errors: [0]");
  read_store();
  std::vector<tag_t> w1 = find("PomPart", "part_code", "W-1");
  ASSERT_EQ(w1.size(), 1u);
  EXPECT_EQ(text_value(w1[0], "part_label"), "Star");
  EXPECT_EQ(number(w1[0], "part_count"), 3);
  EXPECT_TRUE(find("PomPart", "part_code", "W*").empty());
  EXPECT_TRUE(find("PomPart", "part_code", "Z*").empty());
  EXPECT_TRUE(find("PomPart", "part_label", "Blank").empty());
}

/* Parents by type and name: the new document is pasted under each parent
** and found there on the next run. */
TEST_F(PomUpload, ParentsFromTypeAndNameGetTheNewObjectPasted) {
  write("items.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string text_of_run =
      "CREATE POM OBJECTS = PomDoc\nUPDATE POM OBJECTS = PomDoc\n"
      "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\nItem~Holder~D-7~3\n";
  ASSERT_EQ(pom(text_of_run), 0) << out << err;
  EXPECT_TRUE(contains(out, "CREATED, RELATION PASTED")) << out;
  ASSERT_EQ(pom(text_of_run), 0) << out << err;
  EXPECT_TRUE(contains(out, "ATTACHED FOUND, UPDATED")) << out;
  /* The parent item is no document: only the document is updated. */
  EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
            "PomObjs UPDATED - Successfully: [1], Failed: [0]");
  EXPECT_EQ(read("pom.rep"), "");
  read_store();
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  int n = 0;
  tag_t *related = nullptr;
  ASSERT_EQ(GRM_list_secondary_objects_only(item_of_id("H-1"), spec, &n, &related), 0);
  std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-7");
  ASSERT_EQ(docs.size(), 1u);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(related[0], docs[0]);
  MEM_free(related);
}

/* A new object that cannot be related to its parent (another user's
** revision) is deleted again: not counted as created, and the repeat file
** fed back makes no second one; once the parent's owner runs the line the
** one object is related. */
TEST_F(PomUpload, ANewObjectThatCannotBeRelatedIsRemovedAgain) {
  write("items.txt", "!~ItemID~RevID\nB-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n";
  const std::string data =
      "!~ItemID~RevID~PomGrade:grade_code.KEY~PomGrade:grade_note\nB-1~A~AP1~hard\n";
  ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
  EXPECT_TRUE(row_has("ATTACH Failed")) << out;
  EXPECT_TRUE(row_has("OBJECT REMOVED")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  feed_back_twice(options, data, "alice");
  read_store();
  EXPECT_TRUE(find("PomGrade", "grade_code", "AP1").empty());
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + data), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "");
  read_store();
  std::vector<tag_t> grades = find("PomGrade", "grade_code", "AP1");
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(related_objects(latest_rev_of(item_of_id("B-1")), "ZANO_reference"), grades);
}

/* With CREATE ITEMS on, a line that fails takes away the parent item its
** search made, so that the line fed back makes it no second time; a line
** that succeeds keeps the parent it made. */
TEST_F(PomUpload, AFailedLineLeavesNoParentItMade) {
  const std::string options =
      "CREATE ITEMS = ON\nCREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n";
  const std::string header = "!~ItemID~RevID~PomGrade:grade_code.KEY~PomGrade:grade_note\n";
  ASSERT_EQ(pom(options + header + "B-1~A~~hard\nB-2~A~G2~ok\n"), 0) << out << err;
  EXPECT_TRUE(row_has("B-1 ITEM REMOVED")) << out;
  EXPECT_EQ(summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  feed_back_twice(options, header + "B-1~A~~hard\n", "admin");
  read_store();
  EXPECT_EQ(item_of_id("B-1"), NULLTAG);
  std::vector<tag_t> grades = find("PomGrade", "grade_code", "G2");
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(related_objects(latest_rev_of(item_of_id("B-2")), "ZANO_reference"), grades);
}

/* A parent revision the store lacks: the line fails, and its new object is
** neither made nor related to the revision's item; fed back after the
** revision is made, the line relates one object to that revision. */
TEST_F(PomUpload, AParentRevisionNotThereFailsTheLine) {
  write("items.txt", "!~ItemID~RevID\nB-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options = "CREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n";
  const std::string data = "!~ItemID~RevID~PomGrade:grade_code.KEY\nB-1~B~AP1\nB-1~A~AP2\n";
  ASSERT_EQ(pom(options + data), 0) << out << err;
  EXPECT_TRUE(row_has("B-1 / B REV NOT FOUND")) << out;
  EXPECT_EQ(read("pom.rep"), "!~ItemID~RevID~PomGrade:grade_code.KEY\nB-1~B~AP1\n");
  read_store();
  EXPECT_TRUE(find("PomGrade", "grade_code", "AP1").empty());
  EXPECT_EQ(related_objects(item_of_id("B-1"), "ZANO_reference"), std::vector<tag_t>{});
  ITK_exit_module(TRUE);

  write("revs.txt", "!~ItemID~RevID\nB-1~B\n");
  ASSERT_EQ(run("-i=revs.txt -m=UPDATE_CREATE"), 0) << out;
  ASSERT_EQ(pom(options + read("pom.rep")), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "");
  read_store();
  std::vector<tag_t> grades = find("PomGrade", "grade_code", "AP1");
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(related_objects(latest_rev_of(item_of_id("B-1")), "ZANO_reference"), grades);
}

/* RELATION PARENT TYPE says what the parent of the line's id is: ITEM the
** item, also where UPDATE LATEST REV would take its latest revision; REV
** a revision, so a line that names none fails and makes nothing. The
** parent search's own columns stay read: a new parent item goes into the
** line's folder. */
TEST_F(PomUpload, RelationParentTypeDecidesWhatTheParentOfTheIdIs) {
  const struct {
    std::string options, header, line;
    const char *parent_row, *parent_note;
    bool on_item, on_rev; /* where the new document is related */
  } cases[] = {
      {"RELATION PARENT TYPE = ITEM\nUPDATE LATEST REV = ON\n", "!~ItemID~PomDoc:doc_code.KEY",
       "B-1~D-1", "Item B-1 ITEM FOUND", "PARENT IS ITEM", true, false},
      {"RELATION PARENT TYPE = REV\n", "!~ItemID~PomDoc:doc_code.KEY", "B-2~D-2",
       "Item B-2 ITEM FOUND, NO REV FOUND", "", false, false},
      {"RELATION PARENT TYPE = REV\n", "!~ItemID~RevID~PomDoc:doc_code.KEY", "B-3~A~D-3",
       "Item B-3 / A REV FOUND", "", false, true},
      {"CREATE ITEMS = ON\n", "!~ItemID~RevID~FolderPath~PomDoc:doc_code.KEY", "B-4~A~Box~D-4",
       "Item B-4 / A ITEM CREATED", "-> Box", false, true},
  };
  write("items.txt", "!~ItemID~RevID\nB-1~A\nB-2~A\nB-3~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options + c.line);
    const std::string data = c.header + "\n" + c.line + "\n";
    ASSERT_EQ(pom("CREATE POM OBJECTS = PomDoc\n" + c.options + data), 0) << out << err;
    EXPECT_TRUE(row_has(std::string(c.parent_row) + " - ") && row_has(c.parent_note)) << out;
    const bool made = c.on_item || c.on_rev;
    EXPECT_EQ(read("pom.rep"), made ? "" : data) << out;
    EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
              made ? "PomObjs CREATED - Successfully: [1], Failed: [0], Errors: [0]" : "")
        << out;
    read_store();
    const std::string id = c.line.substr(0, 3), code = "D-" + c.line.substr(2, 1);
    std::vector<tag_t> docs = find("PomDoc", "doc_code", code.c_str());
    ASSERT_EQ(docs.size(), made ? 1u : 0u);
    tag_t item = item_of_id(id.c_str());
    EXPECT_EQ(related_objects(item, "ZANO_specification"), c.on_item ? docs : std::vector<tag_t>{});
    EXPECT_EQ(related_objects(latest_rev_of(item), "ZANO_specification"),
              c.on_rev ? docs : std::vector<tag_t>{});
    ITK_exit_module(TRUE);
  }
}

/* The nested objects a removed new object made go with it; a nested object
** the line only found stays. Fed back twice, the store holds none of them,
** and the parent's owner then makes each once. */
TEST_F(PomUpload, NestedObjectsOfARemovedObjectGoWithIt) {
  write("items.txt", "!~ItemID~RevID\nB-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string options =
      "CREATE POM OBJECTS = PomPart,PomGrade\nRELATION NAME = ZANO_reference\n";
  const std::string header =
      "!~ItemID~RevID~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY\n";
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomGrade\n!~PomGrade:grade_code.KEY\nG-0\n"), 0) << out;
  const std::string data = header + "B-1~A~P-1~PomGrade~G-1\nB-1~A~P-2~PomGrade~G-0\n";
  ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
  EXPECT_TRUE(has_row("PomGrade G-1 CREATED, ATTACHED, OBJECT REMOVED - Parent attr 'grade'"))
      << out;
  EXPECT_TRUE(has_row("PomGrade G-0 FOUND, ATTACHED - Found [1] object, UPDATE is OFF, "
                      "Parent attr 'grade'"))
      << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [0], Failed: [3], Errors: [0]")
      << out;
  feed_back_twice(options, data, "alice");
  read_store();
  for (const char *code : {"P-1", "P-2"}) EXPECT_TRUE(find("PomPart", "part_code", code).empty());
  EXPECT_TRUE(find("PomGrade", "grade_code", "G-1").empty());
  EXPECT_EQ(find("PomGrade", "grade_code", "G-0").size(), 1u);
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + data), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "");
  read_store();
  for (const char *code : {"G-0", "G-1"}) EXPECT_EQ(find("PomGrade", "grade_code", code).size(), 1u);
  std::vector<tag_t> parts = find("PomPart", "part_code", "P-1");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(reference(parts[0], "grade"), find("PomGrade", "grade_code", "G-1")[0]);
}

/* A new object whose key cannot be set is not saved: the nested object a
** key column before it made goes too, also when the line is fed back. */
TEST_F(PomUpload, NestedObjectOfAnUnsavedObjectGoesWithIt) {
  const std::string options =
      "CREATE POM OBJECTS ALWAYS = PomPart\nCREATE POM OBJECTS = PomGrade\n";
  const std::string data =
      "!~PomPart:grade.KEY.CLASS~PomGrade:grade_code.KEY~PomPart:part_code.KEY\nPomGrade~G-5~" +
      std::string(kLongKey) + "\n";
  ASSERT_EQ(pom(options + data), 0) << out << err;
  EXPECT_TRUE(has_row("PomGrade G-5 CREATED, ATTACHED, OBJECT REMOVED - Parent attr 'grade'"))
      << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [0], Failed: [2], Errors: [0]")
      << out;
  feed_back_twice(options, data, "admin");
  read_store();
  EXPECT_TRUE(find("PomGrade", "grade_code", "G-5").empty());
  EXPECT_TRUE(find("PomPart", "part_code", kLongKey).empty());
}

/* A nested object made for a reference that cannot hold it (a document
** where a grade belongs) is removed again, and so is the part made for it,
** which could not take what the line asked. Fed back with updates on,
** neither is left either. */
TEST_F(PomUpload, NestedObjectThatCannotBeAttachedIsRemovedAgain) {
  const std::string options = "CREATE POM OBJECTS = PomPart,PomDoc\n";
  const std::string data =
      "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomDoc:doc_code.KEY\nP-9~PomDoc~D-9\n";
  ASSERT_EQ(pom(options + data), 0) << out << err;
  EXPECT_TRUE(has_row("PomPart P-9 CREATED WITH ERRORS, OBJECT REMOVED -")) << out;
  EXPECT_TRUE(has_row("PomDoc D-9 CREATED, ATTACH FAILED, OBJECT REMOVED - (Errno 1)")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [0], Failed: [2], Errors: [0]")
      << out;
  feed_back_twice(options + "UPDATE POM OBJECTS = PomPart\n", data, "admin");
  read_store();
  EXPECT_TRUE(find("PomDoc", "doc_code", "D-9").empty());
  EXPECT_TRUE(find("PomPart", "part_code", "P-9").empty());
}

/* A user who is no administrator cannot make a user through the mode. */
TEST_F(PomUpload, NormalUserCannotCreateAUser) {
  const std::string line = "mallory~Mallory\n";
  ASSERT_EQ(pom("CREATE POM OBJECTS = User\n!~User:user_id.KEY~User:user_name\n" + line, "alice"),
            0)
      << out << err;
  EXPECT_TRUE(contains(read("pom.log"), "Failed to create 'User'!")) << read("pom.log");
  EXPECT_TRUE(contains(read("pom.rep"), line));
  read_store();
  tag_t mallory = NULLTAG;
  EXPECT_EQ(SA_find_user("mallory", &mallory), 0);
  EXPECT_EQ(mallory, NULLTAG);
}

/* Under a parent: a document found away from it is pasted when it is
** updated (FIND POM OBJECTS IF NOT IN PARENT), and only reported when it
** is not; several parents under NONE fail the line, FIRST works under the
** first only. */
TEST_F(PomUpload, ObjectsAwayFromTheParentAndSeveralParents) {
  write("items.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\nK-1~A~Twin\nK-2~A~Twin\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomDoc\n!~PomDoc:doc_code.KEY\nD-1\nD-2\n"), 0) << out;
  const std::string header = "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\n";
  const struct {
    const char *options, *line, *expected;
    bool error;
    const char *own_header; /* null: the header above */
  } cases[] = {
      {"FIND POM OBJECTS IF NOT IN PARENT = ON\n", "Item~Holder~D-1~\n",
       "FOUND - Found [1] object, UPDATE is OFF", false, nullptr},
      {"FIND POM OBJECTS IF NOT IN PARENT = ON\nUPDATE POM OBJECTS = PomDoc\n",
       "Item~Holder~D-2~6\n", "FOUND, UPDATED, RELATION PASTED", false, nullptr},
      {"", "Item~Holder~D-1~7\n", "NO SECONDARY OBJECTS FOUND - CREATE is OFF", true, nullptr},
      {"RELATION MULTI PARENT OPTION = NONE\nCREATE POM OBJECTS = PomDoc\n", "Item~Twin~D-3~1\n",
       "TOO MANY PARENTS [2]", true, nullptr},
      {"CREATE POM OBJECTS = PomDoc\n", "Item~Twin~D-4~1\n", "STOP ON PARENT 1 of 2", false,
       nullptr},
      {"CREATE POM OBJECTS = PomDoc\n", "Item~Holder~D-5~NO_SUCH_RELATION\n",
       "RELATION TYPE NOT FOUND", true,
       "!~ParentType~ParentName~PomDoc:doc_code.KEY~RelationName\n"},
      /* with the item's id the parent's relation is taken: the parent is
      ** looked for among the item's related objects alone */
      {"CREATE POM OBJECTS = PomDoc\n", "H-1~Item~Holder~ZANO_reference~D-6~1\n",
       "NO PARENTS FOUND", true,
       "!~ItemID~ParentType~ParentName~ParentRelation~PomDoc:doc_code.KEY~PomDoc:doc_pages\n"},
      /* a type by option stands for the parent's type column */
      {"RELATION PARENT WSOM TYPE = Item\nCREATE POM OBJECTS = PomDoc\n",
       "H-1~Holder~ZANO_reference~D-7~1\n", "ITEM FOUND - PARENT REL = ZANO_reference", true,
       "!~ItemID~ParentName~ParentRelation~PomDoc:doc_code.KEY~PomDoc:doc_pages\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(pom(std::string(c.options) + (c.own_header ? c.own_header : header) + c.line), 0)
        << out << err;
    EXPECT_TRUE(row_has(c.expected)) << out;
    EXPECT_EQ(contains(read("pom.rep"), c.line), c.error) << out;
  }
  read_store();
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  const struct {
    const char *item;
    std::vector<std::string> codes;
  } related[] = {{"H-1", {"D-2"}}, {"K-1", {"D-4"}}, {"K-2", {}}};
  for (const auto &r : related) {
    int n = 0;
    tag_t *objects = nullptr;
    ASSERT_EQ(GRM_list_secondary_objects_only(item_of_id(r.item), spec, &n, &objects), 0);
    std::vector<std::string> codes;
    for (int i = 0; i < n; i++) codes.push_back(text_value(objects[i], "doc_code"));
    MEM_free(objects);
    EXPECT_EQ(codes, r.codes) << r.item;
  }
  for (const char *code : {"D-3", "D-5", "D-6", "D-7"})
    EXPECT_TRUE(find("PomDoc", "doc_code", code).empty());
}

/* A parent cell the line's search did not read (an owner or group where
** the parent is looked for below the item of the line's id, a relation
** where it is looked for in the workspace, a name with no type beside the
** id), an item type the item of the id does not have, or a revision
** sequence its revision is not at (found or made, no sequence is made; an
** item used without a revision has none), refuses the line before anything is made: the line is repeated, a
** parent item its search made goes again, and nothing is pasted. The same
** cells where the search reads them are taken. */
TEST_F(PomUpload, AParentCellTheSearchDidNotReadRefusesTheLine) {
  write("items.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  /* a document named Holder, admin's, related to the item H-1 */
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomDoc\n!~ItemID~PomDoc:doc_code.KEY~Name\nH-1~P-1~Holder\n"),
            0)
      << out;
  const std::string header =
      "!~ItemID~ParentType~ParentName~ParentOwner~ParentGroup~ParentRelation~PomDoc:doc_code.KEY\n";
  static const char kSeqHeader[] = "!~ItemID~RevID~RevSeqID~PomDoc:doc_code.KEY\n";
  static const char kItemSeqHeader[] = "!~ItemID~RevSeqID~PomDoc:doc_code.KEY\n";
  const struct {
    const char *options, *line, *code;
    const char *error;             /* null: taken */
    const char *parent = nullptr;  /* taken: below the item H-1, the document P-1, or the
                                   ** revision H-1/A or H-8/A */
    const char *note = "VALUES IGNORED (NOT SEARCHED BY)"; /* refused */
    const char *own_header = nullptr;                      /* null: the header above */
  } cases[] = {
      {"", "H-1~*~Holder~alice~~~D-1", "D-1",
       "No search of the workspace: the values of ParentOwner are ignored!"},
      {"", "H-1~*~Holder~~Engineering~~D-2", "D-2",
       "No search of the workspace: the values of ParentGroup are ignored!"},
      {"", "~Item~Holder~~~ZANO_reference~D-3", "D-3",
       "No search of the objects related to the item: the values of ParentRelation are ignored!"},
      {"", "H-1~~Holder~~~~D-4", "D-4", "No type to search by: the values of ParentName are ignored!"},
      {"CREATE ITEMS = ON\n", "H-9~~Holder~~~~D-5", "D-5",
       "No type to search by: the values of ParentName are ignored!"},
      {"", "~Item~Holder~admin~dba~~D-6", "D-6", nullptr, "H-1"},
      {"", "H-1~*~Holder~~~ZANO_specification~D-7", "D-7", nullptr, "P-1"},
      /* the item of the id is taken as it is, not as the type the line names */
      {"", "H-1~Document~D-8", "D-8", "The item [H-1] already exists as a [Item] item", nullptr,
       "Item already exists as type 'Item'!", "!~ItemID~ItemType~PomDoc:doc_code.KEY\n"},
      {"", "H-1~Item~D-9", "D-9", nullptr, "H-1", "", "!~ItemID~ItemType~PomDoc:doc_code.KEY\n"},
      /* nor is its revision brought to the sequence the line names: one at
      ** another sequence (H-1/A is at 1) refuses the line, found or made */
      {"", "H-1~A~7~D-10", "D-10",
       "The revision [H-1 / A] is found and left as it is: the values of RevSeqID are ignored!",
       nullptr, "VALUES IGNORED (PARENT FOUND)", kSeqHeader},
      {"", "H-1~A~zz~D-11", "D-11",
       "The revision [H-1 / A] is found and left as it is: the values of RevSeqID are ignored!",
       nullptr, "VALUES IGNORED (PARENT FOUND)", kSeqHeader},
      {"CREATE ITEMS = ON\n", "H-9~A~2~D-12", "D-12",
       "The revision [H-9 / A] is made and left as it is: the values of RevSeqID are ignored!",
       nullptr, "VALUES IGNORED (PARENT MADE)", kSeqHeader},
      {"", "H-1~A~1~D-13", "D-13", nullptr, "H-1/A", "", kSeqHeader},
      {"", "H-1~A~~D-14", "D-14", nullptr, "H-1/A", "", kSeqHeader},
      {"CREATE ITEMS = ON\n", "H-8~A~1~D-15", "D-15", nullptr, "H-8/A", "", kSeqHeader},
      /* an item used as the parent without a revision has no sequence */
      {"RELATION PARENT TYPE = ITEM\n", "H-1~7~D-16", "D-16",
       "No object of the line is of their kind: the values of RevSeqID are ignored!", nullptr,
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)", kItemSeqHeader},
      {"", "H-1~1~D-17", "D-17",
       "No object of the line is of their kind: the values of RevSeqID are ignored!", nullptr,
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)", kItemSeqHeader},
      {"RELATION PARENT TYPE = ITEM\n", "H-1~~D-18", "D-18", nullptr, "H-1", "", kItemSeqHeader},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = (c.own_header != nullptr ? c.own_header : header) + c.line + "\n";
    ASSERT_EQ(pom(std::string("CREATE POM OBJECTS = PomDoc\n") + c.options + data), 0)
        << out << err;
    if (c.error != nullptr) {
      expect_values_refused("pom", {c.note}, {c.error}, data);
      EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"), "") << out;
      EXPECT_EQ(summary_row(out, "Relations", "PASTED"), "") << out;
    } else {
      EXPECT_EQ(read("pom.rep"), "") << out;
      EXPECT_TRUE(row_has(std::string("PomDoc ") + c.code + " CREATED, RELATION PASTED")) << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    }
    read_store();
    std::vector<tag_t> docs = find("PomDoc", "doc_code", c.code);
    ASSERT_EQ(docs.size(), c.error != nullptr ? 0u : 1u);
    EXPECT_EQ(item_of_id("H-9"), NULLTAG);
    std::vector<tag_t> below_item = related_objects(item_of_id("H-1"), "ZANO_specification");
    std::vector<tag_t> below_doc =
        related_objects(find("PomDoc", "doc_code", "P-1").at(0), "ZANO_specification");
    const tag_t doc = docs.empty() ? NULLTAG : docs[0];
    EXPECT_EQ(std::count(below_item.begin(), below_item.end(), doc),
              c.parent != nullptr && std::string(c.parent) == "H-1" ? 1 : 0);
    EXPECT_EQ(std::count(below_doc.begin(), below_doc.end(), doc),
              c.parent != nullptr && std::string(c.parent) == "P-1" ? 1 : 0);
    for (const char *item : {"H-1", "H-8"}) {
      if (item_of_id(item) == NULLTAG) continue;
      const tag_t rev = latest_rev_of(item_of_id(item));
      std::vector<tag_t> below_rev = related_objects(rev, "ZANO_specification");
      EXPECT_EQ(std::count(below_rev.begin(), below_rev.end(), doc),
                c.parent != nullptr && std::string(c.parent) == std::string(item) + "/A" ? 1 : 0);
      EXPECT_EQ(number(rev, "sequence_id"), 1) << item; /* no sequence is made */
    }
    ITK_exit_module(TRUE);
  }
}

/* A nested object whose page count is no number is not made; the part made
** for it, short of its reference, is removed again: the summary counts it
** neither as made nor as made with errors, as the store does not hold it. */
TEST_F(PomUpload, RemovedObjectMadeWithErrorsLeavesTheCounts) {
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomPart,PomDoc\n"
                "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomDoc:doc_code.KEY~PomDoc:doc_pages\n"
                "P-8~PomDoc~D-8~x\n"),
            0)
      << out << err;
  EXPECT_TRUE(row_has("PomDoc D-8 CREATE FAILED")) << out;
  EXPECT_TRUE(row_has("PomPart P-8 CREATED WITH ERRORS, OBJECT REMOVED")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [0], Failed: [2], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(find("PomPart", "part_code", "P-8").empty());
  EXPECT_TRUE(find("PomDoc", "doc_code", "D-8").empty());
}

/* With RELATION MULTI PARENT OPTION ALL, a line that fails under a later
** parent (another user's item it may not relate to) also takes away the
** object it made and related under an earlier parent, in a row of its own,
** and counts neither as made; fed back by a user who may relate to both,
** the line makes one object under each parent. */
TEST_F(PomUpload, ALineFailingUnderALaterParentKeepsNothingItMade) {
  write("mine.txt", "!~ItemID~RevID~Name\nK-1~A~Twin\n");
  ASSERT_EQ(run_as("alice", "-i=mine.txt"), 0) << out;
  write("theirs.txt", "!~ItemID~RevID~Name\nK-2~A~Twin\n");
  ASSERT_EQ(run("-i=theirs.txt"), 0) << out;
  const std::string options =
      "CREATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = ALL\n";
  const std::string data =
      "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\nItem~Twin~D-9~1\n";
  ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), data) << out;
  EXPECT_TRUE(row_has("PomDoc D-9 CREATED, RELATION PASTED")) << out;
  EXPECT_TRUE(row_has("PomDoc D-9 CREATED, ATTACH Failed, OBJECT REMOVED")) << out;
  EXPECT_TRUE(has_row("PomDoc D-9 OBJECT REMOVED -")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"),
            "PomObjs CREATED - Successfully: [0], Failed: [2], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(find("PomDoc", "doc_code", "D-9").empty());
  EXPECT_TRUE(related_objects(item_of_id("K-1"), "ZANO_specification").empty());
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + read("pom.rep")), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "") << out;
  read_store();
  std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-9");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(related_objects(item_of_id("K-1"), "ZANO_specification"),
            std::vector<tag_t>{docs[0]});
  EXPECT_EQ(related_objects(item_of_id("K-2"), "ZANO_specification"),
            std::vector<tag_t>{docs[1]});
}

/* A nested object of a class met before (on an earlier line, or earlier
** in the line) takes the class's own system columns as the first one
** did: each new document gets the owner its line gives. */
TEST_F(PomUpload, ANestedObjectOfAClassMetBeforeTakesItsOwner) {
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomBinder,PomDoc\n"
                "!~PomBinder:binder_code.KEY~PomBinder:doc.CLASS~PomDoc:doc_code.KEY~PomDoc:Owner\n"
                "B-1~PomDoc~D-1~alice\nB-2~PomDoc~D-2~alice\nB-3~PomDoc~D-3~\n"),
            0)
      << out << err;
  EXPECT_EQ(read("pom.rep"), "") << out;
  read_store();
  tag_t alice = NULLTAG, admin = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &alice), 0);
  ASSERT_EQ(SA_find_user("admin", &admin), 0);
  const struct {
    const char *code;
    tag_t owner;
  } docs[] = {{"D-1", alice}, {"D-2", alice}, {"D-3", admin}};
  for (const auto &d : docs) {
    std::vector<tag_t> found = find("PomDoc", "doc_code", d.code);
    ASSERT_EQ(found.size(), 1u) << d.code;
    tag_t owner = NULLTAG;
    ASSERT_EQ(AOM_ask_owner(found[0], &owner), 0);
    EXPECT_EQ(owner, d.owner) << d.code;
  }
}

/* With RELATION MULTI PARENT OPTION ALL, a line that fails under a later
** parent (another user's object it may not change) also takes back the
** update it made under an earlier parent: the object holds its old value,
** the update gets a row of its own that says so and counts as failed; fed
** back by a user who may change both, the line updates both. */
TEST_F(PomUpload, ALineFailingUnderALaterParentTakesBackItsUpdates) {
  write("mine.txt", "!~ItemID~RevID~Name\nK-1~A~Twin\n");
  ASSERT_EQ(run_as("alice", "-i=mine.txt"), 0) << out;
  write("theirs.txt", "!~ItemID~RevID~Name\nK-2~A~Twin\n");
  ASSERT_EQ(run("-i=theirs.txt"), 0) << out;
  const std::string header = "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\n";
  /* alice's D-9 under K-1, then the administrator's D-9 under K-2 */
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = FIRST\n" + header +
                    "Item~Twin~D-9~1\n",
                "alice"),
            0)
      << out << err;
  ASSERT_EQ(read("pom.rep"), "") << out;
  ASSERT_EQ(pom("CREATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = ALL\n" + header +
                "Item~Twin~D-9~1\n"),
            0)
      << out << err;
  ASSERT_EQ(read("pom.rep"), "") << out;

  const std::string options =
      "UPDATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = ALL\n";
  const std::string data = header + "Item~Twin~D-9~2\n";
  ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), data) << out;
  EXPECT_TRUE(row_has("PomDoc D-9 ATTACHED FOUND, UPDATED -")) << out;
  EXPECT_TRUE(row_has("PomDoc D-9 ATTACHED FOUND, UPDATE FAILED -")) << out;
  EXPECT_TRUE(has_row("PomDoc D-9 UPDATE UNDONE -")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
            "PomObjs UPDATED - Successfully: [0], Failed: [2]")
      << out;
  read_store();
  std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-9");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(number(docs[0], "doc_pages"), 1);
  EXPECT_EQ(number(docs[1], "doc_pages"), 1);
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + read("pom.rep")), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "") << out;
  read_store();
  docs = find("PomDoc", "doc_code", "D-9");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(number(docs[0], "doc_pages"), 2);
  EXPECT_EQ(number(docs[1], "doc_pages"), 2);
}

/* With one parent, or the first of several (RELATION MULTI PARENT OPTION
** FIRST), an object found away from the parent is updated and then cannot
** be pasted under it (another user's item): the line fails, so the update
** is taken back, in a row of its own, and counts as failed; fed back by a
** user who may relate to the parent, the line updates and pastes it. */
TEST_F(PomUpload, AFoundObjectThatCannotBePastedKeepsItsOldValues) {
  write("items.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\nK-1~A~Twin\nK-2~A~Twin\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\n";
  const struct {
    const char *multi_option, *parent, *code, *parent_item;
  } cases[] = {
      {"", "Holder", "D-6", "H-1"},
      {"RELATION MULTI PARENT OPTION = FIRST\n", "Twin", "D-7", "K-1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    const std::string code = c.code;
    ASSERT_EQ(pom("CREATE POM OBJECTS = PomDoc\n!~PomDoc:doc_code.KEY~PomDoc:doc_pages\n" + code +
                      "~1\n",
                  "alice"),
              0)
        << out << err;
    const std::string options = std::string("FIND POM OBJECTS IF NOT IN PARENT = ON\n"
                                            "UPDATE POM OBJECTS = PomDoc\n") +
                                c.multi_option;
    const std::string data = header + "Item~" + c.parent + "~" + code + "~2\n";
    ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
    EXPECT_EQ(read("pom.rep"), data) << out;
    EXPECT_TRUE(row_has("ATTACH Failed")) << out;
    EXPECT_TRUE(has_row("PomDoc " + code + " UPDATE UNDONE -")) << out;
    EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
              "PomObjs UPDATED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    std::vector<tag_t> docs = find("PomDoc", "doc_code", c.code);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(number(docs[0], "doc_pages"), 1);
    EXPECT_TRUE(related_objects(item_of_id(c.parent_item), "ZANO_specification").empty());
    ITK_exit_module(TRUE);

    ASSERT_EQ(pom(options + read("pom.rep")), 0) << out << err;
    EXPECT_EQ(read("pom.rep"), "") << out;
    read_store();
    docs = find("PomDoc", "doc_code", c.code);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(number(docs[0], "doc_pages"), 2);
    EXPECT_EQ(related_objects(item_of_id(c.parent_item), "ZANO_specification"), docs);
    ITK_exit_module(TRUE);
  }
}

/* With UPDATE MULTI POM OBJECTS OPTION ALL, a line whose update of one of
** the objects found fails (another user's object) takes back its update of
** the other: both keep their old values, the update taken back gets a row
** of its own and counts as failed; fed back by a user who may change both,
** the line updates both. */
TEST_F(PomUpload, ALineFailingOnOneOfItsObjectsTakesBackTheOthers) {
  const std::string header = "!~PomDoc:doc_code.KEY~PomDoc:doc_pages\n";
  ASSERT_EQ(pom("CREATE POM OBJECTS ALWAYS = PomDoc\n" + header + "D-T~1\n", "alice"), 0) << out;
  ASSERT_EQ(pom("CREATE POM OBJECTS ALWAYS = PomDoc\n" + header + "D-T~1\n"), 0) << out;
  const std::string options =
      "UPDATE POM OBJECTS = PomDoc\nUPDATE MULTI POM OBJECTS OPTION = ALL\n";
  const std::string data = header + "D-T~2\n";
  ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), data) << out;
  EXPECT_TRUE(row_has("PomDoc D-T FOUND, UPDATED, UPDATE FAILED")) << out;
  EXPECT_TRUE(has_row("PomDoc D-T UPDATE UNDONE -")) << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
            "PomObjs UPDATED - Successfully: [0], Failed: [2]")
      << out;
  read_store();
  std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-T");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(number(docs[0], "doc_pages"), 1);
  EXPECT_EQ(number(docs[1], "doc_pages"), 1);
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + read("pom.rep")), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "") << out;
  read_store();
  docs = find("PomDoc", "doc_code", "D-T");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(number(docs[0], "doc_pages"), 2);
  EXPECT_EQ(number(docs[1], "doc_pages"), 2);
}

/* -h=POM prints the mode's section: its heading, four options and the
** class column. */
TEST_F(PomUpload, HelpOfTheMode) {
  EXPECT_EQ(run_bare("-h=POM"), 0) << out << err;
  for (const char *text :
       {"       POM OBJECTS\n       =======\n\n       Used to create and update pom_objects "
        "objects.\n",
        "CREATE POM OBJECTS ALWAYS = ON|OFF\n",
        "POM PRIMARY CLASS        = <primary_class_to_create>\n",
        "<Class>:<Attr>[.KEY[.CLASS]]   Specify the object class and attribute.\n",
        ".CLASS indicates a link to another object.  The data value must supply the ref'd "
        "class.\n"})
    EXPECT_TRUE(contains(out, text)) << text << "\n" << out;
}

/* A .CLASS cell naming a class the store does not know, or a nested object
** whose key cell is empty (it can be neither found nor made), hangs nothing
** on the object: a new object is not made (refused before anything is
** made, not made and removed again), an update of one made before fails
** and, for the empty key, leaves it as it was; the line is an error and
** repeated, the reference stays empty. */
TEST_F(PomUpload, UnknownNestedClassIsNotCountedAsDone) {
  const std::string header =
      "CREATE POM OBJECTS = PomPart,PomGrade\nUPDATE POM OBJECTS = PomPart\n"
      "!~PomPart:part_code.KEY~PomPart:part_label~PomPart:grade.CLASS~PomGrade:grade_code.KEY\n";
  const struct {
    const char *seed, *line, *code, *row, *summary_word, *summary;
    size_t parts_stored;
    const char *label; /* of the part stored afterwards; nullptr: not asked */
  } cases[] = {
      {"", "P-1~one~NoSuchClass~G-1", "P-1", "PomPart P-1 CREATE FAILED", "CREATED",
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]", 0, nullptr},
      {"P-1~one~~\n", "P-1~two~NoSuchClass~G-1", "P-1", "PomPart P-1 FOUND, UPDATE FAILED",
       "UPDATED", "PomObjs UPDATED - Successfully: [0], Failed: [1]", 1, "one"},
      {"", "P-3~one~PomGrade~", "P-3", "PomPart P-3 CREATE FAILED", "CREATED",
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]", 0, nullptr},
      {"P-4~one~~\n", "P-4~two~PomGrade~", "P-4", "PomPart P-4 FOUND, UPDATE FAILED", "UPDATED",
       "PomObjs UPDATED - Successfully: [0], Failed: [1]", 1, "one"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    if (c.seed[0] != '\0') {
      ASSERT_EQ(pom(header + c.seed), 0) << out << err;
    }
    ASSERT_EQ(pom(header + c.line + "\n"), 0) << out << err;
    EXPECT_TRUE(row_has(c.row)) << out;
    EXPECT_FALSE(row_has("OBJECT REMOVED")) << out;
    EXPECT_EQ(summary_row(out, "PomObjs", c.summary_word), c.summary) << out;
    EXPECT_EQ(read("pom.rep"), header.substr(header.find('!')) + c.line + "\n");
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    read_store();
    std::vector<tag_t> parts = find("PomPart", "part_code", c.code);
    ASSERT_EQ(parts.size(), c.parts_stored);
    for (tag_t part : parts) {
      if (c.label != nullptr) {
        EXPECT_EQ(text_value(part, "part_label"), c.label);
      }
    }
    EXPECT_TRUE(find("PomGrade", "grade_code", "").empty());
    for (tag_t part : parts) EXPECT_EQ(reference(part, "grade"), NULLTAG);
    EXPECT_TRUE(find("PomGrade", "grade_code", "G-1").empty());
    ITK_exit_module(TRUE);
  }
}

/* An update that one of its values cannot take leaves the object as it was:
** the values before it are not kept, a nested object made for it goes
** again, and an object the part holds stays held when the cell names a
** class the store does not know. The line is an error and repeated; fed
** back mended, it updates the part whole. */
TEST_F(PomUpload, UpdateWithARefusedValueKeepsTheObjectAsItWas) {
  const std::string header =
      "CREATE POM OBJECTS = PomPart,PomGrade\nUPDATE POM OBJECTS = PomPart\n"
      "!~PomPart:part_code.KEY~PomPart:part_label~PomPart:grade.CLASS~PomGrade:grade_code.KEY~"
      "PomPart:part_count\n";
  const std::string long_label(65, 'l');
  const struct {
    std::string seed, line, mended, code;
    std::string grade, absent; /* the grade held after the line ("" none), one not stored */
  } cases[] = {
      {"P-1~one~~~\n", "P-1~two~~~abc", "P-1~two~~~3", "P-1", "", ""},
      {"P-2~one~~~\n", "P-2~two~PomGrade~G-2~abc", "P-2~two~PomGrade~G-2~3", "P-2", "", "G-2"},
      {"P-3~one~PomGrade~G-3~\n", "P-3~two~NoSuchClass~G-9~", "P-3~two~PomGrade~G-3~3", "P-3",
       "G-3", "G-9"},
      {"P-4~one~~~\n", "P-4~" + long_label + "~~~3", "P-4~two~~~3", "P-4", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(pom(header + c.seed), 0) << out << err;
    ASSERT_EQ(pom(header + c.line + "\n"), 0) << out << err;
    EXPECT_TRUE(row_has("PomPart " + c.code + " FOUND, UPDATE FAILED")) << out;
    EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
              "PomObjs UPDATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(read("pom.rep"), header.substr(header.find('!')) + c.line + "\n");
    read_store();
    std::vector<tag_t> parts = find("PomPart", "part_code", c.code.c_str());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(text_value(parts[0], "part_label"), "one");
    tag_t held = reference(parts[0], "grade");
    EXPECT_EQ(held == NULLTAG ? "" : text_value(held, "grade_code"), c.grade);
    if (!c.absent.empty()) {
      EXPECT_TRUE(find("PomGrade", "grade_code", c.absent.c_str()).empty());
    }
    ITK_exit_module(TRUE);

    ASSERT_EQ(pom(header + c.mended + "\n"), 0) << out << err;
    EXPECT_EQ(read("pom.rep"), "") << out;
    read_store();
    parts = find("PomPart", "part_code", c.code.c_str());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(text_value(parts[0], "part_label"), "two");
    EXPECT_EQ(number(parts[0], "part_count"), 3);
    ITK_exit_module(TRUE);
  }
}

/* The parent's row names what its search found or made in the words of the
** item search, with no label before them: the revision, the item, the
** item not found, the item made with CREATE ITEMS. */
TEST_F(PomUpload, TheParentRowReadsAsTheItemSearchNamesIt) {
  write("items.txt", "!~ItemID~RevID\nB-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const struct {
    const char *options, *line, *row;
  } cases[] = {
      {"", "B-1~A", "Item B-1 / A REV FOUND - (Current SeqID 1)"},
      {"", "B-1~", "Item B-1 ITEM FOUND -"},
      {"", "NO-1~A", "NO-1 ITEM NOT FOUND, NO PARENTS FOUND -"},
      {"CREATE ITEMS = ON\n", "NEW-1~A", "Item NEW-1 / A ITEM CREATED - REV 'A'(Current SeqID 1)"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(pom(std::string("CREATE POM OBJECTS = PomGrade\n") + c.options +
                  "!~ItemID~RevID~PomGrade:grade_code.KEY\n" + c.line + "~G-1\n"),
              0)
        << out << err;
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows[0].substr(0, std::string(c.row).size()), c.row) << c.line << "\n" << out;
  }
}

/* An object found and left as it is (its class is not in UPDATE POM
** OBJECTS) takes none of the line's values: a line whose cells it does not
** hold is refused with an error naming those columns and the note VALUES
** IGNORED in its row, and the object keeps what it held. A cell is held
** when the setter would write what is stored ("1" for the count 1, "1" for
** the weight 1.0); an empty cell asks for nothing. Property and owner
** columns of a workspace class count too. */
TEST_F(PomUpload, AnObjectLeftAsItIsRefusesValuesItDoesNotHold) {
  const std::string part_options = "CREATE POM OBJECTS = PomPart\n";
  const std::string doc_options = "CREATE POM OBJECTS = PomDoc\n";
  const std::string doc_header =
      "!~PomDoc:doc_code.KEY~PomDoc:doc_pages~PomDoc:object_desc.PROP~PomDoc:Owner\n";
  const struct {
    std::string options, header, seed, line;
    const char *columns; /* named by the error; nullptr: the line is done */
  } cases[] = {
      {part_options, kPartHeader, "P-1~One~1~1.0", "P-1~Two~2~2.0",
       "PomPart:part_label, PomPart:part_count, PomPart:part_weight"},
      {part_options, kPartHeader, "P-2~One~1~1.0", "P-2~One~1~1", nullptr},
      {part_options, kPartHeader, "P-3~One~1~1.5", "P-3~~~", nullptr},
      {part_options, kPartHeader, "P-4~One~1~1.0", "P-4~One~01~1.5", "PomPart:part_weight"},
      {doc_options, doc_header, "D-1~12~First issue~alice", "D-1~12~First issue~alice", nullptr},
      {doc_options, doc_header, "D-2~12~First issue~alice", "D-2~12~Second issue~admin",
       "PomDoc:object_desc.PROP, PomDoc:Owner"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(pom(c.options + c.header + c.seed + "\n"), 0) << out << err;
    ASSERT_EQ(read("pom.rep"), "") << out;
    ASSERT_EQ(pom(c.options + c.header + c.line + "\n"), 0) << out << err;
    const std::string code = c.line.substr(0, c.line.find('~'));
    const std::string cls = c.header.substr(2, c.header.find(':') - 2);
    if (c.columns == nullptr) {
      EXPECT_TRUE(has_row(cls + " " + code + " FOUND - Found [1] object, UPDATE is OFF")) << out;
      EXPECT_EQ(read("pom.rep"), "") << out;
    } else {
      EXPECT_TRUE(has_row(cls + " " + code +
                          " FOUND - Found [1] object, UPDATE is OFF, VALUES IGNORED (UPDATE POM "
                          "OBJECTS is OFF) (Errno 1)"))
          << out;
      EXPECT_TRUE(contains(read("pom.log"), "The " + cls + " [" + code +
                                                "] is found and UPDATE POM OBJECTS is off: the "
                                                "values of " +
                                                c.columns + " are ignored!"))
          << read("pom.log");
      EXPECT_EQ(read("pom.rep"), c.header.substr(c.header.find('!')) + c.line + "\n");
    }
    read_store();
    std::vector<tag_t> objects =
        find(cls.c_str(), cls == "PomPart" ? "part_code" : "doc_code", code.c_str());
    ASSERT_EQ(objects.size(), 1u);
    if (cls == "PomPart") {
      EXPECT_EQ(text_value(objects[0], "part_label"), "One");
      EXPECT_EQ(number(objects[0], "part_count"), 1);
    } else {
      EXPECT_EQ(text_value(objects[0], "object_desc"), "First issue");
    }
    ITK_exit_module(TRUE);
  }
}

/* The grade a part already holds is used for the line's grade cells: left
** as it is (PomGrade not in UPDATE POM OBJECTS), it must hold them, its key
** included, or the line is refused and the part's update with it, before
** anything of the line is stored. The same holds for the grade of a part
** left as it is. Updated, the grade takes no key: one of another key is
** refused too, as the line's grade would read updated while another
** changed. */
TEST_F(PomUpload, AHeldNestedObjectLeftAsItIsRefusesValuesItDoesNotHold) {
  const std::string header =
      "!~PomPart:part_code.KEY~PomPart:part_label~PomPart:grade.CLASS~PomGrade:grade_code.KEY~"
      "PomGrade:grade_note\n";
  const std::string create = "CREATE POM OBJECTS = PomPart,PomGrade\n";
  const std::string update_part = create + "UPDATE POM OBJECTS = PomPart\n";
  const std::string update_both = create + "UPDATE POM OBJECTS = PomPart,PomGrade\n";
  const std::string ignored = "is found and UPDATE POM OBJECTS is off: the values of ";
  ASSERT_EQ(pom(create + header + "P-6~six~PomGrade~G-1~hard\n"), 0) << out << err;
  ASSERT_EQ(read("pom.rep"), "") << out;
  const struct {
    std::string options, line;
    const char *part_row, *grade_row;
    std::string error; /* "": the line is done */
  } cases[] = {
      {update_part, "P-6~seven~PomGrade~G-2~soft", "PomPart P-6 FOUND, UPDATE FAILED",
       "PomGrade G-2 EXISTING, LEAVE EXISTING 'PomGrade'! - UPDATE is OFF for 'PomGrade'!, "
       "VALUES IGNORED (UPDATE POM OBJECTS is OFF)",
       ignored + "PomGrade:grade_code.KEY, PomGrade:grade_note are ignored!"},
      {update_part, "P-6~seven~PomGrade~G-1~soft", "PomPart P-6 FOUND, UPDATE FAILED",
       "PomGrade G-1 EXISTING, LEAVE EXISTING 'PomGrade'! - UPDATE is OFF for 'PomGrade'!, "
       "VALUES IGNORED (UPDATE POM OBJECTS is OFF)",
       ignored + "PomGrade:grade_note are ignored!"},
      {create, "P-6~six~PomGrade~G-2~hard",
       "PomPart P-6 FOUND - Found [1] object, UPDATE is OFF, VALUES IGNORED (UPDATE POM OBJECTS "
       "is OFF)",
       nullptr, ignored + "PomGrade:grade_code.KEY are ignored!"},
      {create, "P-6~six~PomGrade~G-1~", "PomPart P-6 FOUND - Found [1] object, UPDATE is OFF",
       nullptr, ""},
      {update_part, "P-6~six~PomGrade~G-1~hard", "PomPart P-6 FOUND, UPDATED",
       "PomGrade G-1 EXISTING, LEAVE EXISTING 'PomGrade'! - UPDATE is OFF for 'PomGrade'!", ""},
      {update_both, "P-6~seven~PomGrade~G-2~soft", "PomPart P-6 FOUND, UPDATE FAILED",
       "PomGrade G-2 EXISTING, UPDATE FAILED -",
       "The 'PomGrade' object the reference holds is not [G-2]: the values of "
       "PomGrade:grade_code.KEY are not updated!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options + c.line);
    ASSERT_EQ(pom(c.options + header + c.line + "\n"), 0) << out << err;
    EXPECT_TRUE(row_has(c.part_row)) << out;
    if (c.grade_row != nullptr) {
      EXPECT_TRUE(row_has(c.grade_row + std::string(c.error.empty() ? "" : " (Errno 1)")))
          << out;
    }
    if (c.error.empty()) {
      EXPECT_EQ(read("pom.rep"), "") << out;
    } else {
      EXPECT_TRUE(contains(read("pom.log"), c.error)) << read("pom.log");
      EXPECT_EQ(read("pom.rep"), header.substr(header.find('!')) + c.line + "\n");
    }
    read_store();
    std::vector<tag_t> parts = find("PomPart", "part_code", "P-6");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(text_value(parts[0], "part_label"), "six");
    std::vector<tag_t> grades = find("PomGrade", "grade_code", "G-1");
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(reference(parts[0], "grade"), grades[0]);
    EXPECT_EQ(text_value(grades[0], "grade_note"), "hard");
    EXPECT_TRUE(find("PomGrade", "grade_code", "G-2").empty());
    ITK_exit_module(TRUE);
  }
}

/* An owner column of a workspace class is applied by an update also
** without a property column: the row reads updated only when the object
** holds the new owner, with other values or alone. */
TEST_F(PomUpload, AnUpdateSetsTheOwnerWithoutPropertyColumns) {
  const std::string header =
      "CREATE POM OBJECTS = PomDoc\nUPDATE POM OBJECTS = PomDoc\n"
      "!~PomDoc:doc_code.KEY~PomDoc:doc_pages~PomDoc:Owner\n";
  ASSERT_EQ(pom(header + "D-1~12~alice\n"), 0) << out << err;
  const struct {
    const char *line, *owner;
    int pages;
  } cases[] = {{"D-1~14~admin", "admin", 14}, {"D-1~~alice", "alice", 14}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(pom(header + c.line + "\n"), 0) << out << err;
    EXPECT_TRUE(has_row("PomDoc D-1 FOUND, UPDATED - Found [1] object")) << out;
    EXPECT_EQ(read("pom.rep"), "") << out;
    read_store();
    std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-1");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(number(docs[0], "doc_pages"), c.pages);
    tag_t owner = NULLTAG, user = NULLTAG;
    ASSERT_EQ(AOM_ask_owner(docs[0], &owner), 0);
    ASSERT_EQ(SA_find_user(c.owner, &user), 0);
    EXPECT_EQ(owner, user);
    ITK_exit_module(TRUE);
  }
}

/* A failed line whose new objects cannot be deleted (the store refuses
** the delete) still leaves none of them: the line's own roll back takes
** them away. The rows end with each object removed, in a row of its own
** after the one that reports the refused delete, and the summary counts
** none as made nor any of its relations as pasted; fed back without the
** fault by a user who may relate them, the line makes one of each. */
TEST_F(PomUpload, NewObjectsWhoseDeleteFailsGoWithTheFailedLine) {
  const std::string kFailDeletes = "AOM_delete,POM_delete_instances";
  const struct {
    const char *name;
    const char *admin_items, *alice_items; /* item lines, "" for none */
    std::string options, data;
    const char *fail_calls;
    std::vector<std::string> rows; /* rows the run writes, blanks collapsed */
    const char *created, *pasted;  /* the summary rows; "" for no row */
    const char *class_name, *attr, *code;
    size_t made_when_fed_back;
    std::vector<const char *> related_items; /* items that then hold one of them each */
  } cases[] = {
      {"under another user's revision", "B-1~A~Holder\n", "",
       "CREATE POM OBJECTS = PomGrade\nRELATION NAME = ZANO_reference\n",
       "!~ItemID~RevID~PomGrade:grade_code.KEY~PomGrade:grade_note\nB-1~A~AP1~hard\n", "",
       {"PomGrade AP1 OBJECT REMOVED -"},
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "Relations PASTED - Successfully: [0], Failed: [1]", "PomGrade", "grade_code", "AP1", 1,
       {}},
      {"under two parents, the second another user's", "K-2~A~Twin\n", "K-1~A~Twin\n",
       "CREATE POM OBJECTS = PomDoc\nRELATION MULTI PARENT OPTION = ALL\n",
       "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\nItem~Twin~D-9~1\n", "",
       {"PomDoc D-9 OBJECT REMOVED -"},
       "PomObjs CREATED - Successfully: [0], Failed: [2], Errors: [0]",
       "Relations PASTED - Successfully: [0], Failed: [2]", "PomDoc", "doc_code", "D-9", 2,
       {"K-1", "K-2"}},
      {"made with errors (its owner not set)", "", "",
       "CREATE POM OBJECTS = PomDoc\n", "!~PomDoc:doc_code.KEY~PomDoc:Owner\nD-1~alice\n",
       "AOM_set_ownership,",
       {"PomDoc D-1 CREATED WITH ERRORS, REMOVE Failed - (Errno 2)", "PomDoc D-1 OBJECT REMOVED -"},
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]", "", "PomDoc", "doc_code",
       "D-1", 1, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name); /* each case its own items and codes */
    for (const char *user : {"admin", "alice"}) {
      const char *items = std::string(user) == "admin" ? c.admin_items : c.alice_items;
      if (items[0] == '\0') continue;
      write("items.txt", std::string("!~ItemID~RevID~Name\n") + items);
      ASSERT_EQ(run_as(user, "-i=items.txt"), 0) << out;
    }
    write("pom.txt", c.options + c.data);
    ASSERT_EQ(run_as("alice", "-i=pom.txt -m=POM",
                     "VELMORA_FAIL_CALL='" + std::string(c.fail_calls) + kFailDeletes + "'"),
              0)
        << out << err;
    EXPECT_EQ(read("pom.rep"), c.data) << out;
    EXPECT_TRUE(row_has("REMOVE Failed")) << out;
    for (const std::string &row : c.rows) EXPECT_TRUE(has_row(row)) << row << "\n" << out;
    EXPECT_EQ(summary_row(out, "PomObjs", "CREATED"), c.created) << out;
    EXPECT_EQ(summary_row(out, "Relations", "PASTED"), c.pasted) << out;
    read_store();
    EXPECT_TRUE(find(c.class_name, c.attr, c.code).empty());
    ITK_exit_module(TRUE);

    ASSERT_EQ(pom(c.options + read("pom.rep")), 0) << out << err;
    EXPECT_EQ(read("pom.rep"), "") << out;
    read_store();
    std::vector<tag_t> made = find(c.class_name, c.attr, c.code);
    EXPECT_EQ(made.size(), c.made_when_fed_back);
    std::vector<tag_t> related;
    for (const char *item : c.related_items) {
      std::vector<tag_t> held = related_objects(item_of_id(item), "ZANO_specification");
      EXPECT_EQ(held.size(), 1u) << item;
      related.insert(related.end(), held.begin(), held.end());
    }
    std::sort(related.begin(), related.end());
    std::sort(made.begin(), made.end());
    if (!c.related_items.empty()) {
      EXPECT_EQ(related, made);
    }
    ITK_exit_module(TRUE);
  }
}

/* A found object pasted under the parent (found away from it) by a line
** that then fails on a second object keeps neither its new value nor the
** relation: the row that takes its update back says the relation went
** too, and the summary counts no relation pasted; fed back by a user who
** may change both objects, the line updates both and relates them. */
TEST_F(PomUpload, APasteOfAFailedLineIsTakenBackWithIt) {
  write("items.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\n");
  ASSERT_EQ(run_as("alice", "-i=items.txt"), 0) << out;
  const std::string header = "!~PomDoc:doc_code.KEY~PomDoc:doc_pages\n";
  ASSERT_EQ(pom("CREATE POM OBJECTS ALWAYS = PomDoc\n" + header + "D-T~1\n", "alice"), 0) << out;
  ASSERT_EQ(pom("CREATE POM OBJECTS ALWAYS = PomDoc\n" + header + "D-T~1\n"), 0) << out;
  const std::string options =
      "FIND POM OBJECTS IF NOT IN PARENT = ON\nUPDATE POM OBJECTS = PomDoc\n"
      "UPDATE MULTI POM OBJECTS OPTION = ALL\n";
  const std::string data =
      "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomDoc:doc_pages\nItem~Holder~D-T~2\n";
  ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), data) << out;
  EXPECT_TRUE(row_has("PomDoc D-T FOUND, UPDATED, RELATION PASTED, UPDATE FAILED")) << out;
  EXPECT_TRUE(has_row("PomDoc D-T UPDATE UNDONE, RELATION REMOVED -")) << out;
  EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
            "Relations PASTED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"),
            "PomObjs UPDATED - Successfully: [0], Failed: [2]")
      << out;
  read_store();
  EXPECT_TRUE(related_objects(item_of_id("H-1"), "ZANO_specification").empty());
  std::vector<tag_t> docs = find("PomDoc", "doc_code", "D-T");
  ASSERT_EQ(docs.size(), 2u);
  for (tag_t doc : docs) EXPECT_EQ(number(doc, "doc_pages"), 1);
  ITK_exit_module(TRUE);

  ASSERT_EQ(pom(options + read("pom.rep")), 0) << out << err;
  EXPECT_EQ(read("pom.rep"), "") << out;
  read_store();
  for (tag_t doc : docs) EXPECT_EQ(number(doc, "doc_pages"), 2);
  EXPECT_EQ(related_objects(item_of_id("H-1"), "ZANO_specification"), docs);
}

/* A found object the line gives nothing to set (its keys alone: "NO
** FIELDS TO SET", counted as updated) is not written: when the line then
** fails, nothing of it is taken back. Its update stays counted and no row
** says UPDATE UNDONE; only a relation the line pasted it under goes, in a
** row of its own. */
TEST_F(PomUpload, AnObjectGivenNothingToSetIsNotTakenBackWithItsLine) {
  write("mine.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\n");
  ASSERT_EQ(run_as("alice", "-i=mine.txt"), 0) << out;
  write("theirs.txt", "!~ItemID~RevID~Name\nH-2~A~Other\n");
  ASSERT_EQ(run("-i=theirs.txt"), 0) << out;
  const std::string header = "CREATE POM OBJECTS ALWAYS = PomDoc\n!~PomDoc:doc_code.KEY~PomDoc:doc_pages\n";
  ASSERT_EQ(pom(header + "D-N~1\nD-P~1\n", "alice"), 0) << out;
  ASSERT_EQ(pom(header + "D-P~1\n"), 0) << out;
  const std::string options =
      "FIND POM OBJECTS IF NOT IN PARENT = ON\nUPDATE POM OBJECTS = PomDoc\n"
      "UPDATE MULTI POM OBJECTS OPTION = ALL\n";
  const struct {
    const char *line;        /* parent name and key */
    const char *parent_item; /* the parent, which holds no document afterwards */
    const char *row;         /* the objects' row */
    std::vector<std::string> taken_back; /* the rows after it */
    const char *updated, *pasted;        /* the two summary rows */
  } cases[] = {
      /* another user's item takes no relation */
      {"Other~D-N", "H-2", "PomDoc D-N FOUND, NO FIELDS TO SET, ATTACH Failed", {},
       "PomObjs UPDATED - Successfully: [1], Failed: [0]",
       "Relations PASTED - Successfully: [0], Failed: [1]"},
      /* the first object is pasted, the second (another user's) is not
      ** updated: the relation goes */
      {"Holder~D-P", "H-1",
       "PomDoc D-P FOUND, NO FIELDS TO SET, RELATION PASTED, UPDATE FAILED",
       {"PomDoc D-P RELATION REMOVED -"},
       "PomObjs UPDATED - Successfully: [1], Failed: [1]",
       "Relations PASTED - Successfully: [0], Failed: [1]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = "!~ParentType~ParentName~PomDoc:doc_code.KEY\nItem~" +
                             std::string(c.line) + "\n";
    ASSERT_EQ(pom(options + data, "alice"), 0) << out << err;
    EXPECT_EQ(read("pom.rep"), data) << out;
    EXPECT_TRUE(row_has(c.row)) << out;
    std::vector<std::string> rows = result_rows(out);
    std::vector<std::string> after;
    for (size_t i = 0; i < rows.size(); i++)
      if (contains(rows[i], c.row)) after.assign(rows.begin() + (long)i + 1, rows.end());
    EXPECT_EQ(after, c.taken_back) << out;
    EXPECT_FALSE(contains(out, "UPDATE UNDONE")) << out;
    EXPECT_EQ(summary_row(out, "PomObjs", "UPDATED"), c.updated) << out;
    EXPECT_EQ(summary_row(out, "Relations", "PASTED"), c.pasted) << out;
    read_store();
    EXPECT_TRUE(related_objects(item_of_id(c.parent_item), "ZANO_specification").empty());
    for (const char *code : {"D-N", "D-P"})
      for (tag_t doc : find("PomDoc", "doc_code", code)) EXPECT_EQ(number(doc, "doc_pages"), 1);
    ITK_exit_module(TRUE);
  }
}

/* A colon column belongs to the objects of the class its code names, by
** that name exactly: a given value of a column whose class none of the
** line's objects is of (a class above the object's, alone or in brackets;
** a nested class whose .CLASS cell the line leaves empty), a key column's
** too, would be dropped; so would the plain system columns (Owner ...) on
** a line none of whose objects is a workspace object. The line is refused
** naming the columns, noted in its row and repeated, and what it made or
** updated goes back with it. Where the header shows that a line has no
** object but the main class's (no .CLASS column, no parent search), or
** besides it only the parents searched by type and name and the relation
** it is pasted by (of RELATION NAME's type, or any a RelationName cell
** names, which takes no key), such a column is never taken: the run stops
** at the header, naming it, the mode and why, and nothing is made or
** changed. A relation of the column's class takes it. A nested object of the class
** takes its columns, a workspace object the plain system columns; an
** empty cell asks for nothing. */
TEST_F(PomUpload, ColumnsOfNoObjectOfTheLineRefuseTheLine) {
  write("approval.txt",
        "class PomApproval ZanoRelation\n"
        "attr PomApproval approver string max=32\n"
        "object BusinessType | name=PomApproval | kind=relation | storage_class=PomApproval\n");
  load_schema(dir.file("approval.txt"));
  write("holder.txt", "!~ItemID~RevID~Name\nH-1~A~Holder\nH-2~A~Keeper\n");
  ASSERT_EQ(run("-i=holder.txt"), 0) << out;
  const std::string part = "CREATE POM OBJECTS = PomPart,PomGrade\nUPDATE POM OBJECTS = PomPart\n";
  const std::string doc = "CREATE POM OBJECTS = PomDoc\n";
  const std::string binder = "CREATE POM OBJECTS = PomBinder,PomDoc\n";
  const std::string approval = doc + "RELATION NAME = PomApproval\n";
  const char kUnderParent[] =
      "the line's objects are its parents, one of the class PomDoc under each and the relation it "
      "is pasted by (of the type ZANO_specification, which takes no key): no .CLASS column nests "
      "another";
  const struct {
    std::string options, header, seed, line;
    const char *ignored; /* null: the line is loaded */
    const char *summary_word, *summary;
    struct {
      const char *class_name, *attr, *value;
      size_t count;
    } checks[2];
    bool no_workspace_object = false; /* refused as plain system values */
    const char *approver = nullptr;   /* the approval relation of Holder made, with it */
    bool stops = false; /* the header shows no line takes the ignored columns */
    const char *primary = nullptr; /* the main class, when not the first column's */
    const char *objects = nullptr; /* the line's objects the stop names, when searched parents */
  } cases[] = {
      {part, "!~PomPart:part_code.KEY~PomPart:part_label~WorkspaceObject:object_desc\n", "",
       "C-1~one~d", "WorkspaceObject:object_desc", "CREATED",
       "",
       {{"PomPart", "part_code", "C-1", 0}},
       false,
       nullptr,
       true},
      {doc, "!~PomDoc:doc_code.KEY~PomDoc:doc_pages~WorkspaceObject:object_desc\n", "", "C-2~3~d",
       "WorkspaceObject:object_desc", "CREATED",
       "",
       {{"PomDoc", "doc_code", "C-2", 0}},
       false,
       nullptr,
       true},
      {doc, "!~PomDoc:doc_code.KEY~PomDoc:doc_pages~(WorkspaceObject):object_desc\n", "",
       "C-3~3~d", "(WorkspaceObject):object_desc", "CREATED",
       "",
       {{"PomDoc", "doc_code", "C-3", 0}},
       false,
       nullptr,
       true},
      {part,
       "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY~PomGrade:grade_note\n",
       "", "C-4~~~n4", "PomGrade:grade_note", "CREATED",
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {{"PomPart", "part_code", "C-4", 0}, {"PomGrade", "grade_note", "n4", 0}}},
      {part, "!~PomPart:part_code.KEY~PomPart:part_label~WorkspaceObject:object_desc\n",
       "!~PomPart:part_code.KEY~PomPart:part_label\nC-5~one\n", "C-5~two~d",
       "WorkspaceObject:object_desc", "UPDATED", "",
       {{"PomPart", "part_code", "C-5", 1}, {"PomPart", "part_label", "two", 0}},
       false,
       nullptr,
       true},
      /* under a parent searched by type and name: the relation the object
      ** is pasted by takes only columns of its own code, none of its keys */
      {doc, "!~ParentType~ParentName~PomDoc:doc_code.KEY~WorkspaceObject:object_desc\n", "",
       "Item~Holder~C-6~d", "WorkspaceObject:object_desc", "CREATED",
       "",
       {{"PomDoc", "doc_code", "C-6", 0}},
       false,
       nullptr,
       true,
       nullptr,
       kUnderParent},
      {doc, "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomApproval:approver\n", "",
       "Item~Holder~C-20~d", "PomApproval:approver", "CREATED",
       "",
       {{"PomDoc", "doc_code", "C-20", 0}},
       false,
       nullptr,
       true,
       nullptr,
       kUnderParent},
      {doc,
       "!~ParentType~ParentName~RelationName~PomDoc:doc_code.KEY~PomApproval:approver~"
       "(WorkspaceObject):object_desc\n",
       "", "Item~Holder~PomApproval~C-21~erin~d", "(WorkspaceObject):object_desc", "CREATED",
       "",
       {{"PomDoc", "doc_code", "C-21", 0}},
       false,
       nullptr,
       true,
       nullptr,
       "the line's objects are its parents, one of the class PomDoc under each and the relation "
       "it is pasted by (of the type its RelationName cell names, else ZANO_specification, which "
       "takes no key): no .CLASS column nests another"},
      {doc, "!~ParentType~ParentName~RelationName~PomDoc:doc_code.KEY~PomApproval:approver\n", "",
       "Item~Keeper~PomApproval~C-22~fay", nullptr, "CREATED",
       "PomObjs CREATED - Successfully: [1], Failed: [0], Errors: [0]",
       {{"PomDoc", "doc_code", "C-22", 1}}},
      {part,
       "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY~PomGrade:grade_note\n",
       "", "C-7~PomGrade~G-7~n7", nullptr, "CREATED",
       "PomObjs CREATED - Successfully: [2], Failed: [0], Errors: [0]",
       {{"PomPart", "part_code", "C-7", 1}, {"PomGrade", "grade_note", "n7", 1}}},
      {part, "!~PomPart:part_code.KEY~PomPart:part_label~WorkspaceObject:object_desc\n", "",
       "C-8~one~", "WorkspaceObject:object_desc", "CREATED", "",
       {{"PomPart", "part_code", "C-8", 0}},
       false,
       nullptr,
       true},
      /* key columns: of a class above the object's, of a class no object of
      ** the line is of, of a nested class whose .CLASS cell is empty */
      {part, "!~PomPart:part_code.KEY~PomPart:part_label~WorkspaceObject:object_desc.KEY\n", "",
       "C-9~one~d", "WorkspaceObject:object_desc.KEY", "CREATED",
       "",
       {{"PomPart", "part_code", "C-9", 0}},
       false,
       nullptr,
       true},
      {part, "!~PomPart:part_code.KEY~PomPart:part_label~PomGrade:grade_code.KEY\n", "",
       "C-10~one~G-10", "PomGrade:grade_code.KEY", "CREATED",
       "",
       {{"PomPart", "part_code", "C-10", 0}, {"PomGrade", "grade_code", "G-10", 0}},
       false,
       nullptr,
       true},
      {part,
       "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY~PomGrade:grade_note\n",
       "", "C-11~~G-11~", "PomGrade:grade_code.KEY", "CREATED",
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {{"PomPart", "part_code", "C-11", 0}, {"PomGrade", "grade_code", "G-11", 0}}},
      {part, "!~PomPart:part_code.KEY~PomPart:part_label~PomGrade:grade_code.KEY\n",
       "!~PomPart:part_code.KEY~PomPart:part_label\nC-12~twelve\n", "C-12~two12~G-12",
       "PomGrade:grade_code.KEY", "UPDATED", "",
       {{"PomPart", "part_label", "twelve", 1}, {"PomPart", "part_label", "two12", 0}},
       false,
       nullptr,
       true},
      /* plain system columns: no object of the line is a workspace object
      ** (the .CLASS cell is empty, or names a class that is none) */
      {binder, "!~PomBinder:binder_code.KEY~PomBinder:doc.CLASS~PomDoc:doc_code.KEY~Owner\n", "",
       "C-13~~~alice", "Owner", "CREATED",
       "PomObjs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {{"PomBinder", "binder_code", "C-13", 0}},
       true},
      {part, "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY~Owner~Desc\n",
       "", "C-14~PomGrade~G-14~alice~d", "Owner, Desc", "CREATED",
       "PomObjs CREATED - Successfully: [0], Failed: [2], Errors: [0]",
       {{"PomPart", "part_code", "C-14", 0}, {"PomGrade", "grade_code", "G-14", 0}},
       true},
      /* a workspace object takes them, nested or the line's own */
      {binder, "!~PomBinder:binder_code.KEY~PomBinder:doc.CLASS~PomDoc:doc_code.KEY~Owner\n", "",
       "C-15~PomDoc~D-15~alice", nullptr, "CREATED",
       "PomObjs CREATED - Successfully: [2], Failed: [0], Errors: [0]",
       {{"PomBinder", "binder_code", "C-15", 1}, {"PomDoc", "doc_code", "D-15", 1}}},
      {doc, "!~PomDoc:doc_code.KEY~Owner~Desc\n", "", "C-16~alice~d16", nullptr, "CREATED",
       "PomObjs CREATED - Successfully: [1], Failed: [0], Errors: [0]",
       {{"PomDoc", "doc_code", "C-16", 1}, {"PomDoc", "object_desc", "d16", 1}}},
      /* the main class by option: the first column's class is another */
      {part + "POM PRIMARY CLASS = PomGrade\n",
       "!~PomPart:part_code.KEY~PomGrade:grade_code.KEY~PomGrade:grade_note\n", "", "C-19~G-19~n",
       "PomPart:part_code.KEY", "CREATED", "",
       {{"PomPart", "part_code", "C-19", 0}, {"PomGrade", "grade_code", "G-19", 0}},
       false,
       nullptr,
       true,
       "PomGrade"},
      /* a key column of the relation: the relation is made first and then
      ** given its values, and a key goes only into what is being made */
      {approval, "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomApproval:approver.KEY\n", "",
       "Item~Holder~C-17~dave", "PomApproval:approver.KEY", "CREATED",
       "",
       {{"PomDoc", "doc_code", "C-17", 0}},
       false,
       nullptr,
       true,
       nullptr,
       "the line's objects are its parents, one of the class PomDoc under each and the relation "
       "it is pasted by (of the type PomApproval, which takes no key): no .CLASS column nests "
       "another"},
      {approval, "!~ParentType~ParentName~PomDoc:doc_code.KEY~PomApproval:approver\n", "",
       "Item~Holder~C-18~erin", nullptr, "CREATED",
       "PomObjs CREATED - Successfully: [1], Failed: [0], Errors: [0]",
       {{"PomDoc", "doc_code", "C-18", 1}},
       false,
       "erin"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header + c.line);
    if (!c.seed.empty()) {
      /* a seed of its own header, or a line of the case's */
      ASSERT_EQ(pom(c.options + (c.seed[0] == '!' ? "" : c.header) + c.seed), 0) << out << err;
    }
    ASSERT_EQ(pom(c.options + c.header + c.line + "\n"), c.stops ? 2 : 0) << out << err;
    EXPECT_EQ(summary_row(out, "PomObjs", c.summary_word), c.summary) << out;
    if (c.stops) {
      const std::string column = std::string(c.ignored).substr(0, std::string(c.ignored).find(','));
      const size_t position = std::count(c.header.begin(), c.header.begin() + c.header.find(column),
                                         '~');
      const std::string objects =
          c.objects != nullptr ? std::string(c.objects)
                               : "the line's one object is of the class " +
                                     (c.primary != nullptr
                                          ? std::string(c.primary)
                                          : c.header.substr(2, c.header.find(':') - 2)) +
                                     ": no .CLASS column nests another and no parent is searched";
      EXPECT_TRUE(contains(out, "The column '" + column + "' at position " +
                                    std::to_string(position) +
                                    " is not used in the POM mode: its values would be ignored (" +
                                    objects + ", so the values of " + c.ignored +
                                    " are never taken)"))
          << out;
      EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    } else if (c.ignored != nullptr && c.no_workspace_object) {
      expect_values_refused("pom", {"VALUES IGNORED (NO WORKSPACE OBJECT)"},
                            {std::string("No object of the line is a workspace object: the "
                                         "values of ") +
                             c.ignored + " are ignored!"},
                            c.header + c.line + "\n");
    } else if (c.ignored != nullptr) {
      expect_values_refused("pom", {"VALUES IGNORED (NO OBJECT OF THEIR KIND)"},
                            {std::string("No object of the line is of their kind: the values of ") +
                             c.ignored + " are ignored!"},
                            c.header + c.line + "\n");
    } else {
      EXPECT_EQ(read("pom.rep"), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    }
    read_store();
    for (const auto &check : c.checks) {
      if (check.class_name == nullptr) break;
      EXPECT_EQ(find(check.class_name, check.attr, check.value).size(), check.count)
          << check.class_name << " " << check.value;
    }
    EXPECT_TRUE(related_objects(item_of_id("H-1"), "ZANO_specification").empty());
    std::vector<tag_t> approved = related_objects(item_of_id("H-1"), "PomApproval");
    ASSERT_EQ(approved.size(), c.approver != nullptr ? 1u : 0u);
    if (c.approver != nullptr) {
      tag_t type = NULLTAG, relation = NULLTAG;
      ASSERT_EQ(GRM_find_relation_type("PomApproval", &type), 0);
      ASSERT_EQ(GRM_find_relation(item_of_id("H-1"), approved[0], type, &relation), 0);
      char *value = nullptr;
      ASSERT_EQ(AOM_ask_value_string(relation, "approver", &value), 0);
      EXPECT_STREQ(value, c.approver);
      MEM_free(value);
    }
    ITK_exit_module(TRUE);
  }
}

/* A colon column whose code names no class (nor, in brackets, a known
** class) could be written to no object; a property or system column of a
** class that is no workspace object could be written on no line, nor could
** a plain system column when the line's class is none and no .CLASS column
** may nest another; nor a plain column of another mode, nor a master-form
** column, nor a column of the parent search without the search (an item
** id, a parent, a type and a name) that reads it, nor a revision when
** RELATION PARENT TYPE makes the item the parent: the header stops the
** run, naming it and why, and nothing is made. */
TEST_F(PomUpload, AColonCodeOfNothingStopsTheRunAtTheHeader) {
  const char kNoWorkspaceClass[] =
      "(the class PomPart is no workspace object: only a workspace object's properties and "
      "system data are written)";
  const char kNoWorkspaceLine[] =
      "(the class PomPart is no workspace object and no .CLASS column nests another: only a "
      "workspace object's system data are written)";
  const char kNoObject[] = "(no object of the mode takes it)";
  const char kNoItemID[] = "(the parent search has no item id to find the item by)";
  const char kNoParent[] =
      "(the header names no parent to search: no ItemID, ParentType or ParentName)";
  const char kNoRelated[] =
      "(no search of the parent lists the objects related to the item of its id)";
  const char kNoWorkspace[] = "(no search of the workspace for the parent takes it)";
  const char kNoMasterForm[] = "(no object of the mode is a master form)";
  const char kNoItemMade[] =
      "(only an item the parent search makes is put into a folder, and CREATE ITEMS is OFF)";
  const struct {
    const char *column, *why;
    const char *before = "PomPart:part_code.KEY"; /* the columns in front of it */
    const char *options = "";
  } cases[] = {
      {"Zz:x", "(its code names no kind of object, class or type)"},
      {"(Zz):x", "(the class in its brackets is not known)"},
      {"PomPart:part_label.PROP", kNoWorkspaceClass},
      {"PomPart:Owner", kNoWorkspaceClass},
      {"PomPart:ModifyDate", kNoWorkspaceClass},
      {"PomGrade:Group",
       "(the class PomGrade is no workspace object: only a workspace object's properties and "
       "system data are written)"},
      {"Owner", kNoWorkspaceLine},
      {"Desc", kNoWorkspaceLine},
      /* plain columns of other modes, with a parent item or without */
      {"Uom", kNoObject},
      {"RevName", kNoObject},
      {"RevDesc", kNoObject, "ItemID~PomPart:part_code.KEY"},
      {"ChildID", kNoObject},
      {"FormName", kNoObject},
      {"DsetName", kNoObject, "ItemID~PomPart:part_code.KEY"},
      {"NewRelation", kNoObject, "ParentType~ParentName~PomPart:part_code.KEY"},
      {"ParentPUID", kNoObject},
      {"ProjID", kNoObject},
      {"Qty", kNoObject},
      {"Qty.UPPER", kNoObject},
      /* the parent item's columns without its id, the parent's without a
      ** parent */
      {"Folder", kNoItemID},
      {"FolderPath", kNoItemID, "ParentType~ParentName~PomPart:part_code.KEY"},
      {"RevID", kNoItemID},
      {"ItemType", kNoItemID},
      {"RelationName", kNoParent},
      {"ParentOwner", kNoParent},
      /* the parent's relation lists what is related to the item of the id */
      {"ParentRelation", kNoRelated, "ParentType~ParentName~PomPart:part_code.KEY"},
      /* the parent is the item: its revision is never searched */
      {"RevID", "(the parent is the item by RELATION PARENT TYPE, never one of its revisions)",
       "ItemID~PomPart:part_code.KEY", "RELATION PARENT TYPE = ITEM\n"},
      /* no type and name to search below the item of the id (a type by
      ** option is no name): the item itself is the parent */
      {"ParentRelation", kNoRelated, "ItemID~PomPart:part_code.KEY"},
      {"ParentRelation", kNoRelated, "ItemID~PomPart:part_code.KEY",
       "RELATION PARENT WSOM TYPE = Item\n"},
      {"ParentName", "(the parent search has no type to find the name by)",
       "ItemID~PomPart:part_code.KEY"},
      {"ParentType", "(the parent search has no name to find the type by)"},
      {"ParentType", "(the parent search has no name to find the type by)",
       "ItemID~PomPart:part_code.KEY"},
      /* the workspace is searched by a type and a name alone */
      {"ParentOwner", kNoWorkspace, "ItemID~PomPart:part_code.KEY"},
      {"ParentGroup", kNoWorkspace, "ItemID~PomPart:part_code.KEY",
       "RELATION PARENT WSOM TYPE = Item\n"},
      /* no object of the mode is a master form, the parent item's is not
      ** written */
      {"IM:object_desc", kNoMasterForm},
      {"IMD:object_desc", kNoMasterForm, "ItemID~PomPart:part_code.KEY"},
      {"RM:object_desc", kNoMasterForm, "ItemID~PomPart:part_code.KEY",
       "RELATION PARENT TYPE = REV\n"},
      {"RMD:object_desc", kNoMasterForm},
      /* only a parent item the search makes is put into a folder */
      {"Folder", kNoItemMade, "ItemID~PomPart:part_code.KEY", "CREATE ITEMS = OFF\n"},
      {"FolderDesc", kNoItemMade, "ItemID~PomPart:part_code.KEY", "CREATE ITEMS = OFF\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.before) + "~" + c.column);
    const std::string before = c.before;
    const int position = 2 + (int)std::count(before.begin(), before.end(), '~');
    std::string line = "P-1";
    for (int i = 1; i < position; i++) line += "~a";
    ASSERT_EQ(pom(std::string("CREATE ITEMS = ON\n") + c.options +
                  "CREATE POM OBJECTS = PomPart\n!~" + before + "~" + c.column +
                  "~WorkspaceObject:object_desc\n" + line + "~b\n"),
              2)
        << out << err;
    EXPECT_TRUE(contains(out + read("pom.log"),
                         std::string("The column '") + c.column + "' at position " +
                             std::to_string(position) +
                             " is not used in the POM mode: its values would be ignored " + c.why))
        << out;
    read_store();
    EXPECT_TRUE(find("PomPart", "part_code", "P-1").empty());
    EXPECT_TRUE(find("PomPart", "part_code", "a").empty());
    EXPECT_EQ(item_of_id("P-1"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* Only a parent item that the search of the line's id makes goes into the
** line's folder: a Folder (or FolderPath) cell beside an item that was
** there before is refused with FOLDER IGNORED and an error naming the
** column, before the line's object is made, and the line is repeated; an
** item already in that folder asks for nothing. */
TEST_F(PomUpload, AFolderCellBesideAFoundParentItemIsRefused) {
  write("items.txt", "!~ItemID~RevID~Folder\nH-1~A~\nH-2~A~Stuff\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string found = "is found and not filed by this line: the value of ";
  const struct {
    const char *column;
    std::string lines, refused;
    std::vector<std::string> made; /* the documents stored after the run */
  } cases[] = {
      {"Folder", "H-1~Stuff~D-1\nH-2~Stuff~D-2\nH-3~Stuff~D-3\nH-1~~D-4\n", "H-1~Stuff~D-1\n",
       {"D-2", "D-3", "D-4"}},
      {"FolderPath", "H-1~Stuff~D-5\nH-2~Stuff~D-6\n", "H-1~Stuff~D-5\n", {"D-6"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.column);
    const std::string header = std::string("!~ItemID~") + c.column + "~PomDoc:doc_code.KEY\n";
    ASSERT_EQ(pom("CREATE ITEMS = ON\nCREATE POM OBJECTS = PomDoc\n" + header + c.lines), 0)
        << out << err;
    EXPECT_EQ(read("pom.rep"), header + c.refused) << out;
    EXPECT_TRUE(contains(read("pom.log"), "[4, 2] The item [H-1] " + found + c.column +
                                              " is ignored!"))
        << read("pom.log");
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 1u) << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    read_store();
    const std::string refused_code = c.refused.substr(c.refused.rfind('~') + 1, 3);
    EXPECT_TRUE(find("PomDoc", "doc_code", refused_code.c_str()).empty());
    for (const std::string &code : c.made)
      EXPECT_EQ(find("PomDoc", "doc_code", code.c_str()).size(), 1u) << code;
    ITK_exit_module(TRUE);
  }
  read_store();
  const std::vector<tag_t> stuff = objects_named("Stuff", "Folder");
  ASSERT_EQ(stuff.size(), 1u);
  EXPECT_EQ(folder_contents(stuff[0]), (std::vector<tag_t>{item_of_id("H-2"), item_of_id("H-3")}));
}
