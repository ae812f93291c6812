/* Objects attached to BOM lines as the real program attaches them on a
** fresh store: the objects the AttachItemID and AttachRevID cells (else
** the line's child) and the child columns name are related to the
** revision of the window's top line by the AttachRelationName cell's
** relation (else the run's), one, the first or all of several as RELATION
** MULTI CHILD OPTION says; a relation name that is no relation type
** attaches nothing and is an error of its line. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

const char kBomAddArgs[] = "-m=BOM_ADD -bf=parent_child -vt=view";
const char kAttachHeader[] =
    "!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName~BL:AttachItemID~BL:AttachRevID"
    "~ChildType~ChildName\n";

class BomAttach : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The items, and three forms related to DOC/A by the default relation. */
  void SetUp() override {
    UploadRun::SetUp();
    write("items.txt", "!~ItemID~RevID\nP1~A\nC1~A\nC2~A\nC3~A\nC4~A\nDOC~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("forms.cfg", "RELATION PARENT TYPE = REV\n");
    write("forms.txt",
          "!~ItemID~RevID~FormName~FormType\nDOC~A~note1~Form\nDOC~A~note2~Form\n"
          "DOC~A~note3~Form\n");
    ASSERT_EQ(run("-i=forms.txt -m=FORMS -cfg=forms.cfg"), 0) << out << err;
    ASSERT_EQ(read("forms.rep"), "") << out;
  }

  int load(const std::string &name, const std::string &text) {
    write(name, text);
    return run("-i=" + name + " " + kBomAddArgs);
  }

  /* The names of the objects related to the revision, oldest first. */
  static std::string related_names(const char *item_id, const char *relation) {
    std::string names;
    for (tag_t object : related_objects(latest_rev_of(item_of_id(item_id)), relation))
      names += (names.empty() ? "" : ",") + property_text(object, "object_name");
    return names;
  }
};

}  // namespace

/* An object the revision holds under the relation already is not attached
** a second time: the second line says "RELATION EXISTS", and the
** revision holds it once. */
TEST_F(BomAttach, ObjectAttachedBeforeIsNotPastedAgain) {
  ASSERT_EQ(load("twice.txt", std::string(kAttachHeader) + "P1~A~C1~A~ZANO_reference~DOC~A~~\n"
                                                           "P1~A~C2~A~ZANO_reference~DOC~A~~\n"),
            0)
      << out << err;
  EXPECT_EQ(read("twice.rep"), "") << out;
  EXPECT_EQ(count_of(out, "RELATION PASTED"), 1u) << out;
  EXPECT_EQ(count_of(out, "RELATION EXISTS"), 1u) << out;
  EXPECT_TRUE(contains(summary_row(out, "Relations", "EXISTING"), "[1]")) << out;
  read_store();
  EXPECT_EQ(related_objects(latest_rev_of(item_of_id("P1")), "ZANO_reference").size(), 1u);
}

/* Three forms found under DOC/A: ALL attaches the three, FIRST the first,
** NONE none (an error of the line); each to the top line's revision P1/A
** under the line's relation. */
TEST_F(BomAttach, NoneFirstAllOverThreeFoundObjects) {
  struct Case {
    const char *option, *child, *relation, *attached, *words[3];
    bool error;
  } cases[] = {
      {"ALL",
       "C1",
       "ZANO_reference",
       "note1,note2,note3",
       {"REL 1 of 3", "REL 2 of 3", "REL 3 of 3"},
       false},
      {"FIRST",
       "C2",
       "ZANO_manifestation",
       "note1",
       {"RELATION PASTED", "STOP ON ATTACH OBJECT 1 of 3", "ZANO_manifestation (PASTE)"},
       false},
      {"NONE", "C3", "ZANO_requirement", "", {"TOO MANY ATTACH OBJECTS [3]", "", ""}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    std::string line = std::string("P1~A~") + c.child + "~A~" + c.relation + "~DOC~A~Form~*\n";
    ASSERT_EQ(load("attach.txt", std::string("RELATION MULTI CHILD OPTION = ") + c.option + "\n" +
                                     kAttachHeader + line),
              0)
        << out << err;
    for (const char *word : c.words) EXPECT_TRUE(contains(out, word)) << word << "\n" << out;
    if (c.error) {
      EXPECT_TRUE(contains(read("attach.log"),
                           "TOO MANY ATTACH OBJECTS [3].  Check option 'RELATION MULTI CHILD "
                           "OPTION'."))
          << read("attach.log");
      EXPECT_EQ(read("attach.rep"), kAttachHeader + line);
    } else {
      EXPECT_EQ(read("attach.rep"), "") << out;
    }
  }
  read_store();
  for (const Case &c : cases) EXPECT_EQ(related_names("P1", c.relation), c.attached) << c.option;
}

/* A relation name that is no relation type attaches nothing, not even
** under the cell's text: an error row and a repeat line. An empty cell
** takes the run's relation; without AttachItemID the line's own child is
** what is attached. */
TEST_F(BomAttach, UnknownRelationAttachesNothingAndAnEmptyCellTakesTheRunsRelation) {
  std::string bad = std::string(kAttachHeader) + "P1~A~C1~A~NoSuchRel~DOC~A~Form~note1\n";
  ASSERT_EQ(load("bad.txt", bad), 0) << out << err;
  EXPECT_EQ(read("bad.rep"), bad) << out;
  EXPECT_TRUE(contains(out, "RELATION TYPE NOT FOUND")) << out;
  EXPECT_TRUE(contains(read("bad.log"), "Relation Type 'NoSuchRel' does not exist."))
      << read("bad.log");
  EXPECT_FALSE(contains(out, "RELATION PASTED")) << out;

  std::string own =
      "RELATION NAME = ZANO_manifestation\n!~ItemID~RevID~ChildID~ChildRev~BL:AttachRelationName\n"
      "P1~A~C2~A~\n";
  ASSERT_EQ(load("own.txt", own), 0) << out << err;
  EXPECT_EQ(read("own.rep"), "") << out;
  EXPECT_TRUE(contains(out, "ZANO_manifestation (PASTE)")) << out;

  read_store();
  std::vector<tag_t> all = secondaries(latest_rev_of(item_of_id("P1")), NULLTAG);
  std::vector<tag_t> manif = related_objects(latest_rev_of(item_of_id("P1")), "ZANO_manifestation");
  ASSERT_EQ(manif.size(), 1u);
  EXPECT_EQ(manif[0], latest_rev_of(item_of_id("C2")));
  for (tag_t object : all) EXPECT_NE(property_text(object, "object_name"), "note1");
}

/* The rows of attaching lines say what was done and agree with the
** summary: a found object's row reads "ATTACH REV FOUND" and counts as a
** pasted relation; a line whose attach finds nothing keeps its own child's
** row, and the parent CREATE ITEMS made for it goes again with its new BOM
** view revision, each in a row that the summary counts as not made. */
TEST_F(BomAttach, RowsSayWhatTheAttachDidAndMatchTheSummary) {
  const std::string data = std::string("CREATE ITEMS = ON\n") + kAttachHeader +
                           "PN~A~C1~A~ZANO_reference~NODOC~A~~\nP1~A~C2~A~ZANO_reference~DOC~A~~\n";
  ASSERT_EQ(load("rows.txt", data), 0) << out << err;
  EXPECT_EQ(read("rows.rep"),
            std::string(kAttachHeader) + "PN~A~C1~A~ZANO_reference~NODOC~A~~\n")
      << out;
  std::vector<std::string> rows = result_rows(out);
  auto row_with = [&rows](const std::string &word) {
    for (const std::string &row : rows)
      if (contains(row, word)) return row;
    return std::string();
  };
  EXPECT_TRUE(contains(row_with("NO ATTACH OBJECTS FOUND"), "C1")) << out;
  EXPECT_FALSE(contains(row_with("NO ATTACH OBJECTS FOUND"), "NODOC")) << out;
  EXPECT_TRUE(contains(row_with("BVR REMOVED"), "PN / A")) << out;
  EXPECT_TRUE(contains(row_with("ITEM REMOVED"), "PN")) << out;
  EXPECT_TRUE(contains(row_with("RELATION PASTED"), "ATTACH REV FOUND, RELATION PASTED")) << out;
  EXPECT_FALSE(contains(out, "REV REV")) << out;
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [1], Failed: [1]")
      << out;
  EXPECT_EQ(summary_row(out, "BVs", "CREATED"), "BVs CREATED - Successfully: [1], Failed: [1]")
      << out;
  EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
            "Relations PASTED - Successfully: [1], Failed: [0]")
      << out;
  read_store();
  EXPECT_EQ(item_of_id("PN"), NULLTAG);
  EXPECT_EQ(related_names("P1", "ZANO_reference"), "DOC");
}

/* A revision to attach that is not there is the line's object not found:
** nothing is attached in its place (not its item either), the line fails
** with its occurrence, and the line after it attaches its own. */
TEST_F(BomAttach, RevisionToAttachThatIsNotThereAttachesNothingInItsPlace) {
  const std::string bad = "P1~A~C1~A~ZANO_reference~DOC~Z~~\n";
  const std::string good = "P1~A~C2~A~ZANO_reference~DOC~A~~\n";
  ASSERT_EQ(load("rev.txt", std::string(kAttachHeader) + bad + good), 0) << out << err;
  EXPECT_EQ(read("rev.rep"), std::string(kAttachHeader) + bad) << out;
  EXPECT_TRUE(contains(out, "ATTACH REV NOT FOUND")) << out;
  EXPECT_TRUE(contains(read("rev.log"), "ATTACH REV NOT FOUND")) << read("rev.log");
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  EXPECT_TRUE(contains(summary_row(out, "Relations", "PASTED"), "Successfully: [1]")) << out;
  read_store();
  std::vector<tag_t> related = related_objects(latest_rev_of(item_of_id("P1")), "ZANO_reference");
  ASSERT_EQ(related.size(), 1u);
  EXPECT_EQ(related[0], latest_rev_of(item_of_id("DOC")));
}

/* The object to attach is attached only under the code's relation column:
** a header that names it without that column stops the run before any
** line is loaded, naming the columns. */
TEST_F(BomAttach, AttachColumnsWithoutTheRelationColumnStopAtTheHeader) {
  struct Case {
    const char *header, *line;
    std::vector<std::string> named;
  } cases[] = {
      {"!~ItemID~RevID~ChildID~ChildRev~BL:AttachItemID~BL:AttachRevID\n", "P1~A~C1~A~DOC~A\n",
       {"BL:AttachItemID", "BL:AttachRevID"}},
      {"!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~BLCTXT:AttachItemID\n",
       "P1~A~C1~A~~~DOC\n",
       {"BLCTXT:AttachItemID"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(load("header.txt", std::string(c.header) + c.line), 2) << out << err;
    for (const std::string &column : c.named) {
      std::string code = column.substr(0, column.find(':'));
      EXPECT_TRUE(contains(out, "the column " + column + " but no " + code +
                                    ":AttachRelationName column"))
          << out;
    }
    EXPECT_FALSE(contains(out, "ADD OCCURRENCE")) << out;
  }
  read_store();
  EXPECT_EQ(related_names("P1", "ZANO_reference"), "");
}
