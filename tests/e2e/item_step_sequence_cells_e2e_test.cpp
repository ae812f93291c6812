/* The RevSeqID column in the modes whose line finds or makes its item
** through the item step and then works on it (identifiers, projects,
** forms, datasets), as the real program runs them on a fresh store: no
** step of these modes brings a revision to another sequence, so the cell
** is held to the revision the line finds or makes. Each case checks the
** rows, the log, the repeat file and what the store holds afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/itk.h"

using namespace qor_test;

namespace {

class ItemStepSequenceCells : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
};

}  // namespace

/* A found revision at another sequence than the cell names (I-1/A is at
** 1), and a new one with CREATE REV SEQS off, refuse their lines naming
** the revision and the column: the mode's object is not made, the item
** the line made goes again, no sequence is made. A cell equal to the
** revision's sequence asks for nothing. */
TEST_F(ItemStepSequenceCells, ACellTheRevisionIsNotAtRefusesTheLine) {
  struct {
    const char *mode, *schema, *options, *header;
    const char *lines[3];   /* found at 7, new at 2, found at 1 */
    const char *kind;       /* of the mode's objects: null, the rows only */
    const char *objects[3]; /* each line's object */
    const char *label;      /* the item's part in the line's notes */
  } cases[] = {
      {"IDENTIFIERS",
       "object IdContext | name=ERP\n",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~RevSeqID~AlternateID~AlternateRevID~AlternateIDContext~AltIDName\n",
       {"I-1~A~7~E-1~01~ERP~x", "N-1~A~2~E-2~01~ERP~y", "I-1~A~1~E-3~01~ERP~z"},
       "Identifier",
       {"E-1", "E-2", "E-3"},
       "PARENT"},
      {"PROJECTS",
       "",
       "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n",
       "!~ProjID~ProjName~ProjMemberGroup~ProjAdminUser~ItemID~RevID~RevSeqID\n",
       {"PR-1~Hatch~dba~admin~I-1~A~7", "PR-2~Hatch~dba~admin~N-1~A~2",
        "PR-3~Hatch~dba~admin~I-1~A~1"},
       nullptr,
       {"PR-1", "PR-2", "PR-3"},
       "CHILD"},
      {"FORMS",
       "",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~RevSeqID~FormName~FormType\n",
       {"I-1~A~7~F1~Form", "N-1~A~2~F2~Form", "I-1~A~1~F3~Form"},
       "Form",
       {"F1", "F2", "F3"},
       "PARENT"},
      {"DATASETS",
       "",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n",
       "!~ItemID~RevID~RevSeqID~DsetName\n",
       {"I-1~A~7~D1", "N-1~A~2~D2", "I-1~A~1~D3"},
       "TextDoc",
       {"D1", "D2", "D3"},
       "PARENT"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    fresh_store();
    if (*c.schema) {
      write("schema.txt", c.schema);
      load_schema(dir.file("schema.txt"));
    }
    write("items.txt", "!~ItemID~RevID\nI-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    ASSERT_EQ(read("items.rep"), "") << out;
    write("seq.txt", std::string(c.options) + c.header + c.lines[0] + "\n" + c.lines[1] + "\n" +
                         c.lines[2] + "\n");
    ASSERT_EQ(run(std::string("-i=seq.txt -m=") + c.mode), 0) << out << err;

    EXPECT_EQ(read("seq.rep"), std::string(c.header) + c.lines[0] + "\n" + c.lines[1] + "\n")
        << out;
    const std::string log = read("seq.log");
    EXPECT_EQ(count_of(log, "the values of RevSeqID are ignored!"), 2u) << log;
    EXPECT_EQ(count_of(log, "The revision [I-1 / A] is found and left as it is: the values of "
                            "RevSeqID are ignored!"),
              1u)
        << log;
    EXPECT_EQ(count_of(log, "The revision [N-1 / A] is made and left as it is: the values of "
                            "RevSeqID are ignored!"),
              1u)
        << log;
    for (const char *made : {"FOUND", "MADE"})
      EXPECT_EQ(count_of(out, std::string("VALUES IGNORED (") + c.label + " " + made + ")"), 1u)
          << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

    read_store();
    EXPECT_EQ(item_of_id("N-1"), NULLTAG);
    int sequence = 0;
    EXPECT_EQ(AOM_ask_value_int(latest_rev_of(item_of_id("I-1")), "sequence_id", &sequence), 0);
    EXPECT_EQ(sequence, 1);
    for (int i = 0; i < 3 && c.kind != nullptr; i++) {
      const size_t count = std::string(c.kind) == "Identifier"
                               ? objects_with_value("Identifier", "idfr_id", c.objects[i]).size()
                               : objects_named(c.objects[i], c.kind).size();
      EXPECT_EQ(count, i == 2 ? 1u : 0u) << c.objects[i];
    }
    ITK_exit_module(TRUE);
  }
}

/* A form or dataset whose parent is the item alone (RELATION PARENT TYPE
** ITEM, no RevID) has no revision to hold a RevSeqID cell: the line is
** refused naming the column and its form or dataset is not made; an empty
** cell asks for nothing. */
TEST_F(ItemStepSequenceCells, ACellBesideAnItemParentRefusesTheLine) {
  struct {
    const char *mode, *options, *header, *refused, *taken, *kind, *objects[2];
  } cases[] = {
      {"FORMS", "", "!~ItemID~RevSeqID~FormName~FormType\n", "I-1~7~F1~Form", "I-1~~F2~Form",
       "Form", {"F1", "F2"}},
      {"DATASETS", "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n", "!~ItemID~RevSeqID~DsetName\n",
       "I-1~7~D1", "I-1~~D2", "TextDoc", {"D1", "D2"}},
  };
  write("items.txt", "!~ItemID~RevID\nI-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    write("seq.txt", std::string("RELATION PARENT TYPE = ITEM\n") + c.options + c.header +
                         c.refused + "\n" + c.taken + "\n");
    ASSERT_EQ(run(std::string("-i=seq.txt -m=") + c.mode), 0) << out << err;
    expect_values_refused(
        "seq", {"VALUES IGNORED (NO OBJECT OF THEIR KIND)"},
        {"No object of the line is of their kind: the values of RevSeqID are ignored!"},
        std::string(c.header) + c.refused + "\n");
    read_store();
    EXPECT_EQ(objects_named(c.objects[0], c.kind).size(), 0u);
    EXPECT_EQ(objects_named(c.objects[1], c.kind).size(), 1u);
    ITK_exit_module(TRUE);
  }
}
