/* A line that links a new object (into a folder, to a parent by a
** relation) or updates what it holds (its attachments) and then fails
** takes the object away again, and the link or update goes with it: the summary's count of the links then says what the store
** holds, in every mode that removes such objects. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/itk.h"

using namespace qor_test;

namespace {

/* The objects the folder of the name holds; 0 when there is no such folder. */
size_t folder_contents(const char *folder) {
  std::vector<tag_t> folders = objects_named(folder, "Folder");
  EXPECT_LE(folders.size(), 1u) << folder;
  return folders.empty() ? 0 : tag_values(folders[0], "contents").size();
}

/* The relations whose secondary object is the item of the id. */
size_t relations_to(const char *item_id) {
  return objects_referring("ZanoRelation", "secondary_object", item_of_id(item_id)).size();
}

/* The master forms the items of the ids hold: the attachments an item
** line updates. */
size_t master_forms_of(std::initializer_list<const char *> item_ids) {
  size_t n = 0;
  for (const char *id : item_ids) {
    tag_t item = item_of_id(id);
    if (item != NULLTAG) n += related_objects(item, "ZANO_master_form").size();
  }
  return n;
}

/* The count "Successfully: [n]" of a summary row; -1 when there is none. */
int successes_of(const std::string &row) {
  size_t at = row.find("Successfully: [");
  return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + 15);
}

struct RemovalCase {
  const char *what;
  const char *mode;
  std::string data;
  const char *fail_calls;            /* VELMORA_FAIL_CALL of the run; "" for none */
  std::vector<std::string> failing;  /* the lines of the repeat file */
  const char *label, *action;        /* the summary row of the links */
  const char *summary;               /* that row as it must read */
  std::function<size_t()> stored;    /* the links the store holds afterwards */
};

class RemovalCounts : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
};

TEST_F(RemovalCounts, LinksOfARemovedObjectAreNotCounted) {
  write("items.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\nS-3~A~Part\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  add_admin_volume();
  write("f.txt", "f\n");
  const std::vector<RemovalCase> cases = {
      /* a new item put into its folder, whose workflow cannot be made */
      {"item in a folder", "ITEMS",
       "!~ItemID~RevID~Name~Folder~WFProcessName~WFProcessTpl\n"
       "F-1~A~kept~Parts~~\nF-2~A~gone~Parts~p1~NoSuch\n",
       "", {"F-2~A~gone~Parts~p1~NoSuch"}, "Items", "INSERTED",
       "Items INSERTED - Successfully: [1], Failed: [1]", [] { return folder_contents("Parts"); }},
      /* a new item whose master form (an attachment) the line updated,
      ** whose workflow cannot be made: the form goes with the item */
      {"attachment of a removed item", "ITEMS",
       "!~ItemID~RevID~Name~Owner~WFProcessName~WFProcessTpl\n"
       "A-1~A~kept~admin~~\nA-2~A~gone~admin~p1~NoSuch\n",
       "", {"A-2~A~gone~admin~p1~NoSuch"}, "Item Attach's", "UPDATED",
       "Item Attach's UPDATED - Successfully: [1], Failed: [1]",
       [] { return master_forms_of({"A-1", "A-2"}); }},
      /* new items whose master forms the lines updated, the first held
      ** for a workflow process the second cannot make: both go */
      {"attachments of held items", "ITEMS",
       "WORKFLOW TEMPLATE = NoSuchTpl\n!~ItemID~RevID~Owner~WFProcessName~WFInitiate\n"
       "H-1~A~admin~Check~NO\nH-2~A~admin~Check~YES\n",
       "", {"H-1~A~admin~Check~NO", "H-2~A~admin~Check~YES"}, "Item Attach's", "UPDATED",
       "Item Attach's UPDATED - Successfully: [0], Failed: [2]",
       [] { return master_forms_of({"H-1", "H-2"}); }},
      /* a new dataset without parent put into its folder, whose file
      ** cannot be imported */
      {"dataset in a folder", "DATASETS",
       "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~DsetName~File~FileRef~Folder\n"
       "free1~f.txt~NoSuchRef~Docs\nfree2~f.txt~TextData~Docs\n",
       "", {"free1~f.txt~NoSuchRef~Docs"}, "Items", "INSERTED",
       "Items INSERTED - Successfully: [1], Failed: [1]", [] { return folder_contents("Docs"); }},
      /* a new dataset given its file, whose form cannot be added */
      {"file of a removed dataset", "DATASETS",
       "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
       "!~ItemID~RevID~DsetName~File~FileRef~FormRef~FormType\n"
       "S-1~A~fr1~f.txt~TextData~FormData~NoSuchForm\nS-1~A~fr2~f.txt~TextData~~\n",
       "", {"S-1~A~fr1~f.txt~TextData~FormData~NoSuchForm"}, "Files", "IMPORTED",
       "Files IMPORTED - Successfully: [1], Failed: [1], Errors: [0]",
       [] { return objects_named("fr1", "TextDoc").size() + objects_named("fr2", "TextDoc").size(); }},
      /* a new dataset whose relation was saved and its parent's save then
      ** refused: the paste counted as failed once, the relation goes with
      ** the dataset; the next line's relation counts as pasted */
      {"relation of a new dataset whose parent's save failed", "DATASETS",
       "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\n"
       "S-2~A~rp1\nS-3~A~rp2\n",
       "AOM_save#3", {"S-2~A~rp1"}, "Relations", "PASTED",
       "Relations PASTED - Successfully: [1], Failed: [1]",
       [] {
         return related_to_latest_rev("S-2", "ZANO_specification").size() +
                related_to_latest_rev("S-3", "ZANO_specification").size();
       }},
      /* a new parent related to three children, one of which fails */
      {"relations of a new parent", "RELATIONS",
       "CREATE ITEMS = ON\nRELATION MULTI CHILD OPTION = ALL\n!~ItemID~ChildType~ChildName\n"
       "N-1~Item~Part\nN-2~Item~Part\n",
       "GRM_create_relation#2", {"N-1~Item~Part"}, "Relations", "PASTED",
       "Relations PASTED - Successfully: [3], Failed: [3]",
       [] { return relations_to("S-1") + relations_to("S-2") + relations_to("S-3"); }},
  };
  for (const RemovalCase &c : cases) {
    const std::string file = std::string(c.mode) + ".txt";
    write(file, c.data);
    std::string environment =
        c.fail_calls[0] == '\0' ? "" : std::string("VELMORA_FAIL_CALL='") + c.fail_calls + "'";
    ASSERT_EQ(run("-i=" + file + " -m=" + c.mode, environment), 0) << c.what << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        c.mode, c.data, out, read(std::string(c.mode) + ".log"),
        read(std::string(c.mode) + ".rep"), c.failing);
    EXPECT_TRUE(broken.empty()) << c.what << "\n" << joined(broken) << out;
    const std::string row = summary_row(out, c.label, c.action);
    EXPECT_EQ(row, c.summary) << c.what << "\n" << out;
    read_store();
    EXPECT_EQ((size_t)successes_of(row), c.stored()) << c.what << "\n" << out;
    ITK_exit_module(TRUE);
  }
}

}  // namespace
