/* The items mode as the real program runs it on a fresh store: new items,
** the same file again, updates, .KEY columns and bad cells, each checked
** against the rows, the repeat file, the totals and the store read back. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

namespace {

size_t count_of(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

class ItemsUpload : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  tag_t item(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &found), 0) << id;
    return found;
  }
  std::string text(tag_t object, const char *property) {
    return qor_test::text_value(object, property);
  }
  std::string latest_rev_id(const char *item_id) {
    tag_t rev = NULLTAG;
    EXPECT_EQ(ITEM_ask_latest_rev(item(item_id), &rev), 0) << item_id;
    char rev_id[ITEM_id_size_c + 1] = "";
    if (rev != NULLTAG) {
      EXPECT_EQ(ITEM_ask_rev_id(rev, rev_id), 0);
    }
    return rev_id;
  }
  /* A dataset of the given name below the item's latest revision, made by
  ** the session's user. */
  tag_t spec_of(const char *item_id, const char *name) {
    tag_t rev = NULLTAG, type = NULLTAG, doc = NULLTAG, rel_type = NULLTAG, relation = NULLTAG;
    EXPECT_EQ(ITEM_ask_latest_rev(item(item_id), &rev), 0);
    EXPECT_EQ(AE_find_datasettype("TextDoc", &type), 0);
    EXPECT_EQ(AE_create_dataset_with_id(type, name, "", name, "A", &doc), 0);
    EXPECT_EQ(AOM_save(doc), 0);
    EXPECT_EQ(GRM_find_relation_type("ZANO_specification", &rel_type), 0);
    EXPECT_EQ(GRM_create_relation(rev, doc, rel_type, NULLTAG, &relation), 0);
    EXPECT_EQ(AOM_save(relation), 0);
    EXPECT_EQ(AOM_refresh(doc, FALSE), 0); /* the runs may lock it */
    return doc;
  }
  /* The units kg and g. */
  void load_units() {
    write("units.txt",
          "object UnitOfMeasure | symbol=kg | name=Kilogram\n"
          "object UnitOfMeasure | symbol=g | name=Gram\n");
    load_schema(dir.file("units.txt"));
  }
  /* A data line refused for values its found item, and revision A of it,
  ** do not hold: the columns named for each ("": no refusal of it). */
  struct RefusedLine {
    const char *line, *item_columns, *rev_columns;
  };
  /* The data file of the options and the lines under the header, run: each
  ** line is in the repeat file, and its errors, under its data-file and
  ** repeat-file line, name the columns. */
  void expect_refused(const std::string &header, const std::vector<RefusedLine> &lines,
                      const std::string &options = "") {
    std::string data = header;
    for (const RefusedLine &refused : lines) data += std::string(refused.line) + "\n";
    write("data.txt", options + data);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    const std::string log = read("data.log");
    EXPECT_EQ(read("data.rep"), data);
    int line = 2;
    const int options_lines = (int)count_of(options, "\n");
    for (const RefusedLine &refused : lines) {
      SCOPED_TRACE(refused.line);
      const std::string item_id = std::string(refused.line).substr(0, 3);
      const std::string at =
          "[" + std::to_string(line + options_lines) + ", " + std::to_string(line) + "] ";
      line++;
      const std::string item_error = at + "The item [" + item_id +
                                     "] is found and UPDATE ITEMS is off: the values of ";
      if (refused.item_columns[0] == '\0') {
        EXPECT_EQ(log.find(item_error), std::string::npos) << log;
      } else {
        EXPECT_NE(log.find(item_error + refused.item_columns + " are ignored!"), std::string::npos)
            << log;
      }
      if (refused.rev_columns[0] != '\0') {
        EXPECT_NE(log.find(at + "The revision [" + item_id +
                           " / A] is found and UPDATE REVS is off: the values of " +
                           refused.rev_columns + " are ignored!"),
                  std::string::npos)
            << log;
      }
    }
  }
  int rev_count(const char *item_id) {
    int count = -1;
    tag_t *revs = nullptr;
    EXPECT_EQ(ITEM_list_all_revs(item(item_id), &count, &revs), 0) << item_id;
    MEM_free(revs);
    return count;
  }
  int items_matching(const char *keys) {
    int count = -1;
    tag_t *items = nullptr;
    EXPECT_EQ(ITEM_find_items_by_string(keys, &count, &items), 0) << keys;
    MEM_free(items);
    return count;
  }
};

const char kNewItems[] =
    "!~ItemID~RevID~Name\n"
    "NI-1~A~Bracket\n"
    "NI-2~~Hinge\n"
    "NI-3~B~Plate\n";

TEST_F(ItemsUpload, NewItemsAreCreatedAndTheSameFileAgainFindsThem) {
  write("data.txt", kNewItems);
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 2u) << out;
  EXPECT_EQ(count_of(out, "ITEM (A) CREATED"), 1u) << out; /* the default revision */
  EXPECT_NE(out.find("Items            CREATED          - Successfully: [3]"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  EXPECT_EQ(read("data.rep"), "");

  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_EQ(count_of(out, "ITEM EXISTS"), 3u) << out;
  EXPECT_EQ(count_of(out, "REV EXISTS"), 2u) << out; /* NI-2 names no revision */
  EXPECT_EQ(count_of(out, "ITEM CREATED") + count_of(out, "ITEM (A) CREATED"), 0u) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;

  read_store();
  struct Expected {
    const char *id, *rev, *name;
  } expected[] = {{"NI-1", "A", "Bracket"}, {"NI-2", "A", "Hinge"}, {"NI-3", "B", "Plate"}};
  for (const Expected &e : expected) {
    ASSERT_NE(item(e.id), NULLTAG) << e.id;
    EXPECT_EQ(text(item(e.id), "object_name"), e.name) << e.id;
    EXPECT_EQ(latest_rev_id(e.id), e.rev) << e.id;
    EXPECT_EQ(items_matching((std::string("item_id=") + e.id).c_str()), 1) << e.id;
  }
}

/* Lines that repeat the item, or the item and revision, of the line
** before: no second lookup of the item, a new revision on the same item. */
TEST_F(ItemsUpload, RepeatedItemLinesReuseTheItem) {
  write("data.txt", "!~ItemID~RevID\nS-1~A\nS-1~A\nS-1~B\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 1u) << out;
  EXPECT_EQ(count_of(out, "SAME AS PREVIOUS Item and Rev"), 1u) << out;
  EXPECT_EQ(count_of(out, "ITEM EXISTS") + count_of(out, "ITEM FOUND"), 0u) << out;
  EXPECT_EQ(count_of(out, "REV CREATED"), 1u) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  EXPECT_EQ(latest_rev_id("S-1"), "B");
  EXPECT_EQ(items_matching("item_id=S-1"), 1);
}

/* The mode names on a store holding M-1: what each does with M-1 and with
** an item that is missing (its own id per mode). */
TEST_F(ItemsUpload, ModeNamesChooseCreationAndUpdates) {
  write("seed.txt", "!~ItemID~RevID\nM-1~A\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  struct Case {
    const char *mode, *missing_id, *existing, *missing;
    bool creates;
  } cases[] = {
      {"CREATE", "C-1", "ITEM EXISTS", "ITEM CREATED", true},
      {"UPDATE_CREATE", "UC-1", "ITEM UPDATED", "ITEM CREATED", true},
      {"UPDATE_FULL", "UF-9", "ITEM UPDATED", "ITEM NOT FOUND", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    write("data.txt",
          std::string("!~ItemID~RevID~Desc\nM-1~A~Changed\n") + c.missing_id + "~A~New\n");
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    size_t first = out.find("M-1 "), second = out.find(std::string(c.missing_id) + " ");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_NE(out.substr(first, second - first).find(c.existing), std::string::npos) << out;
    EXPECT_NE(out.substr(second).find(c.missing), std::string::npos) << out;
  }
  read_store();
  EXPECT_NE(item("C-1"), NULLTAG);
  EXPECT_NE(item("UC-1"), NULLTAG);
  EXPECT_EQ(item("UF-9"), NULLTAG);
  EXPECT_EQ(text(item("M-1"), "object_desc"), "Changed");
}

/* The items mode makes and updates items and revisions only: a column
** that names another mode's object (a BOM child, a dataset or its file, a
** form) would be ignored on every line, so the header stops the run with
** exit code 2, naming the column and the mode (ITEMS under every mode
** name), before any line is read: nothing changes. */
TEST_F(ItemsUpload, ColumnsOfAnotherModesObjectStopTheRun) {
  write("seed.txt", "!~ItemID~RevID~Name\nM-1~A~Original\nM-2~A~Original\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  struct Case {
    const char *mode, *header, *column;
  } cases[] = {
      {"UPDATE_CREATE", "!~ItemID~RevID~Name~DsetName\n", "DsetName"},
      {"ITEMS", "!~ItemID~RevID~File~Name\n", "File"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~FormName\n", "FormName"},
      {"UPDATE", "!~ItemID~RevID~Name~ChildID\n", "ChildID"},
      {"ITEMS", "!~ItemID~RevID~Name~FileRef\n", "FileRef"},
      {"UPDATE_FULL", "!~ItemID~RevID~DsetType~Name\n", "DsetType"},
      {"UPDATE_CREATE", "!~ItemID~RevID~Name~FormDesc\n", "FormDesc"},
      /* a BOM line's child revision, occurrence, substitute, link,
      ** absolute occurrence, change and variant options */
      {"UPDATE", "!~ItemID~RevID~Name~ChildRev\n", "ChildRev"},
      {"ITEMS", "!~ItemID~RevID~Qty~Name\n", "Qty"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~SeqNo\n", "SeqNo"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~OccType\n", "OccType"},
      {"UPDATE_CREATE", "!~ItemID~RevID~Name~SubstChildID\n", "SubstChildID"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~TargetChildID\n", "TargetChildID"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~ContextAbsOccID\n", "ContextAbsOccID"},
      {"UPDATE", "!~ItemID~RevID~ECID~Name\n", "ECID"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~LVarOptName\n", "LVarOptName"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~MVarOptCondition\n", "MVarOptCondition"},
      /* a manufacturing process, operation, activity, context */
      {"ITEMS", "!~ItemID~RevID~ProcID~Name\n", "ProcID"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~OpName\n", "OpName"},
      {"UPDATE_FULL", "!~ItemID~RevID~Name~ActName\n", "ActName"},
      {"UPDATE_CREATE", "!~ItemID~RevID~Name~CCName\n", "CCName"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    /* without the stop the first line would rename M-1 (to x or to
    ** Renamed); the second line gives no value of the column */
    const std::string header = c.header;
    const size_t position =
        count_of(header.substr(0, header.find(std::string("~") + c.column) + 1), "~");
    const std::string refused = "M-1~A~x~Renamed\n";
    const bool name_first = header.find("~Name~") != std::string::npos;
    const std::string kept = name_first ? "M-2~A~Kept~\n" : "M-2~A~~Kept\n";
    write("data.txt", std::string("UPDATE REVS = ON\nUPDATE ITEMS = ON\n") + header + refused +
                          kept);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 2) << out << err;
    EXPECT_TRUE(qor_test::contains(out, qor_test::other_modes_columns_stop("ITEMS", c.column,
                                                                           position, c.column)))
        << out;
    EXPECT_TRUE(qor_test::result_rows(out).empty()) << out;
    EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
    read_store();
    EXPECT_EQ(text(item("M-1"), "object_name"), "Original");
    EXPECT_EQ(text(item("M-2"), "object_name"), "Original");
    ITK_exit_module(TRUE);
  }
}

/* The AutoItemIDMapping cell is written beside a generated item id in the
** new-item-ids log. A line that names its own item id has none generated:
** its mapping is refused with the line (nothing made, an error naming the
** column, one repeat copy), while a line with an empty ItemID cell gets
** its id and the log its mapping, and a named id without a mapping is
** made as usual. */
TEST_F(ItemsUpload, AnIdMappingBesideANamedItemIdRefusesTheLine) {
  const std::string header = "!~ItemID~RevID~Name~AutoItemIDMapping\n";
  write("data.txt", "AUTO GENERATE ITEM ID = ON\nAUTO GENERATE BASIC ITEM ID = ON\n" + header +
                        "~A~Generated~SRC-1\nAM-1~A~Named~SRC-2\nAM-2~A~Plain~\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  const std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  EXPECT_EQ(rows[0], "Item 000001 ITEM CREATED - REV 'A'") << out;
  EXPECT_EQ(rows[2], "Item AM-1 NOTHING DONE - VALUES IGNORED (ID NOT GENERATED) (Errno 1)")
      << out;
  EXPECT_EQ(rows[3], "Item AM-2 ITEM CREATED - REV 'A'") << out;
  EXPECT_TRUE(qor_test::contains(read("data.log"), "The line names its item id, so none is generated: the "
                                         "value of AutoItemIDMapping is ignored!"))
      << read("data.log");
  EXPECT_EQ(read("data.rep"), header + "AM-1~A~Named~SRC-2\n") << out;
  EXPECT_FALSE(qor_test::contains(out, "Finished Successfully.")) << out;
  EXPECT_EQ(read("data_new_ids.log"), "000001~SRC-1\n");
  read_store();
  EXPECT_EQ(text(item("000001"), "object_name"), "Generated");
  EXPECT_EQ(item("AM-1"), NULLTAG);
  EXPECT_EQ(text(item("AM-2"), "object_name"), "Plain");
}

/* Project values are taken by the project step, which a ProjID runs, and
** workflow values by the workflow step, which a WFProcessName runs. A
** line that gives them beside an empty key is refused before its item is
** looked up (nothing made or changed, an error naming the columns, one
** repeat copy); a line without them is made as usual. */
TEST_F(ItemsUpload, ValuesBesideAnEmptyProjectOrProcessKeyRefuseTheLine) {
  struct Case {
    const char *prefix;
    const char *header;
    const char *first_cells;  /* after ItemID~RevID~Name */
    const char *second_cells;
    const char *first_column;
    const char *second_column;
    const char *object;
    const char *note;
  };
  const Case cases[] = {
      {"PJ", "!~ItemID~RevID~Name~ProjID~ProjName~ProjDesc\n", "~Proj two~", "~~desc only",
       "ProjName", "ProjDesc", "project", "VALUES IGNORED (NO PROJECT ID)"},
      {"TM", "!~ItemID~RevID~Name~ProjID~ProjAdminUser~ProjMemberGroup\n", "~admin~", "~~dba",
       "ProjAdminUser", "ProjMemberGroup", "project", "VALUES IGNORED (NO PROJECT ID)"},
      {"WF", "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFProcessDesc\n", "~~desc only",
       "~TPL~", "WFProcessDesc", "WFProcessTpl", "workflow process",
       "VALUES IGNORED (NO WF PROCESS NAME)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    const std::string p = c.prefix;
    write("seed.txt", "!~ItemID~RevID~Name\n" + p + "-0~A~Original\n");
    ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
    /* the found item would be renamed, the second line's item made */
    const std::string refused = p + "-0~A~Renamed~" + c.first_cells + "\n" + p + "-1~A~New~" +
                                c.second_cells + "\n";
    write("data.txt", std::string("UPDATE ITEMS = ON\n") + c.header + refused + p +
                          "-2~A~Plain~~~\n");
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_EQ(rows.size(), 4u) << out;
    EXPECT_EQ(rows[0], "Item " + p + "-0 NOTHING DONE - " + c.note + " (Errno 1)") << out;
    EXPECT_EQ(rows[1], "Item " + p + "-1 NOTHING DONE - " + c.note + " (Errno 2)") << out;
    EXPECT_EQ(rows[2], "Item " + p + "-2 ITEM CREATED - REV 'A'") << out;
    const std::string log = read("data.log");
    for (const char *column : {c.first_column, c.second_column})
      EXPECT_TRUE(qor_test::contains(log, std::string("The line names no ") + c.object +
                                              ": the values of " + column + " are ignored!"))
          << log;
    EXPECT_EQ(read("data.rep"), c.header + refused) << out;
    EXPECT_FALSE(qor_test::contains(out, "Finished Successfully.")) << out;
    read_store();
    EXPECT_EQ(text(item((p + "-0").c_str()), "object_name"), "Original");
    EXPECT_EQ(item((p + "-1").c_str()), NULLTAG);
    EXPECT_EQ(text(item((p + "-2").c_str()), "object_name"), "Plain");
    ITK_exit_module(TRUE);
  }
}

/* A found item's row shows the type the store holds, whatever the line's
** ItemType cell or the ITEM TYPE setting says. In a run that makes no item
** (UPDATE), an ItemType cell naming another type than the found item's is
** taken by no step, since a found item keeps its type: the line is refused
** before its item or revision is changed (an error naming the type, one
** repeat copy). */
TEST_F(ItemsUpload, AFoundItemShowsItsOwnTypeAndAnUpdateRefusesAnotherOne) {
  write("seed.txt", "!~ItemID~RevID~Name~ItemType\nFT-1~A~Original~\nFT-2~A~Original~Design\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name~ItemType\n";
  write("data.txt", header + "FT-1~A~Renamed~Design\nFT-2~A~Renamed~\n");
  ASSERT_EQ(run("-i=data.txt -m=UPDATE"), 0) << out << err;
  const std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_EQ(rows.size(), 3u) << out;
  EXPECT_EQ(rows[0], "Item FT-1 ITEM FOUND - Item already exists as type 'Item'! (Errno 1)") << out;
  EXPECT_EQ(rows[1], "Design FT-2 ITEM FOUND -") << out;
  EXPECT_TRUE(qor_test::contains(read("data.log"), "The item [FT-1] already exists as a [Item] item"))
      << read("data.log");
  EXPECT_EQ(read("data.rep"), header + "FT-1~A~Renamed~Design\n") << out;
  EXPECT_FALSE(qor_test::contains(out, "Finished Successfully.")) << out;
  read_store();
  tag_t rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(item("FT-1"), &rev), 0);
  EXPECT_EQ(text(rev, "object_name"), "Original");
  EXPECT_EQ(text(item("FT-1"), "object_type"), "Item");
  ASSERT_EQ(ITEM_ask_latest_rev(item("FT-2"), &rev), 0);
  EXPECT_EQ(text(rev, "object_name"), "Renamed");
}

TEST_F(ItemsUpload, UpdateOfAMissingItemIsAnErrorAndARepeatLine) {
  write("data.txt", "!~ItemID~RevID~Name\nGHOST~A~Nobody\n");
  ASSERT_EQ(run("-i=data.txt -m=UPDATE"), 0) << out << err;
  EXPECT_NE(read("data.log").find("Item 'GHOST' does not exist!"), std::string::npos) << out;
  EXPECT_NE(out.find("ITEM NOT FOUND"), std::string::npos) << out;
  EXPECT_NE(out.find("Finished with [1] error(s)!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID~Name\nGHOST~A~Nobody\n");
  read_store();
  EXPECT_EQ(item("GHOST"), NULLTAG);
}

TEST_F(ItemsUpload, UpdateFullWritesNameDescriptionAndPropertyColumns) {
  write("new.txt", "!~ItemID~RevID~Name\nUF-1~A~Old name\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  write("update.txt",
        "!~ItemID~RevID~Name~Desc~I:ip_classification~R:gov_classification\n"
        "UF-1~A~New name~New desc~Open~Internal\n");
  ASSERT_EQ(run("-i=update.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("ITEM UPDATED"), std::string::npos) << out;
  EXPECT_NE(out.find("REV UPDATED"), std::string::npos) << out;
  EXPECT_NE(out.find("Items            UPDATED          - Successfully: [1]"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Revs             UPDATED          - Successfully: [1]"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;

  read_store();
  tag_t uf = item("UF-1");
  EXPECT_EQ(text(uf, "object_name"), "New name");
  EXPECT_EQ(text(uf, "object_desc"), "New desc");
  EXPECT_EQ(text(uf, "ip_classification"), "Open");
  tag_t rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(uf, &rev), 0);
  EXPECT_EQ(text(rev, "object_desc"), "New desc"); /* a revision takes the item's columns */
  EXPECT_EQ(text(rev, "gov_classification"), "Internal");
  EXPECT_EQ(text(rev, "ip_classification"), "");
  EXPECT_EQ(items_matching("item_id=UF-1"), 1);
}

TEST_F(ItemsUpload, KeyColumnsNarrowTheItemSearch) {
  write("new.txt", "!~ItemID~RevID~Name\nK-1~A~Alpha\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  write("keys.txt",
        "!~ItemID~RevID~I:object_name.KEY~Desc\n"
        "K-1~A~Alpha~Matched\n"
        "K-1~A~Beta~Not matched\n");
  ASSERT_EQ(run("-i=keys.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("(object_name=Alpha)"), std::string::npos) << out;
  EXPECT_NE(read("keys.log").find("Item 'K-1' does not exist!"), std::string::npos) << out;
  EXPECT_NE(out.find("Finished with [1] error(s)!"), std::string::npos) << out;
  EXPECT_EQ(read("keys.rep"), "!~ItemID~RevID~I:object_name.KEY~Desc\nK-1~A~Beta~Not matched\n");
  read_store();
  EXPECT_EQ(text(item("K-1"), "object_desc"), "Matched");
  EXPECT_EQ(text(item("K-1"), "object_name"), "Alpha");
}

TEST_F(ItemsUpload, BadCellsGiveAnErrorRowAndARepeatLineAndChangeNothingElse) {
  const std::string long_id(129, 'X');
  const std::string data = "!~ItemID~RevID\n" + long_id +
                           "~A\n"
                           "{no_such_attr=1}~A\n"
                           "OK-1~A\n"
                           "~A\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  const std::string log = read("data.log");
  EXPECT_NE(log.find("Item ID is longer than 128 characters"), std::string::npos) << log;
  EXPECT_NE(log.find("ITEM_find_item failed!"), std::string::npos) << log;
  EXPECT_NE(log.find("] NO ITEM ID!"), std::string::npos) << log;
  EXPECT_EQ(count_of(out, "ITEM NOT FOUND"), 2u) << out;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 1u) << out;
  EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID\n" + long_id + "~A\n{no_such_attr=1}~A\n~A\n");

  read_store();
  EXPECT_NE(item("OK-1"), NULLTAG);
  EXPECT_EQ(items_matching("object_type=Item"), 1); /* nothing else was made */
}

/* Save As and Revise lines: a NewItemID other than the line's item makes a
** new item from its revision, the same one (or an empty one beside a
** NewRevID) a new revision of it; an id left empty is the platform's. A
** copy to an id that is taken fails, lands in the repeat file and makes
** nothing. */
TEST_F(ItemsUpload, SaveAsAndReviseLines) {
  write("new.txt", "!~ItemID~RevID~Name\nC-1~A~Bracket\nC-2~A~Hinge\nC-3~A~Plate\nC-4~A~Cover\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~NewItemID~NewRevID\n";
  write("copies.txt", header + "C-1~A~C-10~X\nC-2~A~C-2~C\nC-3~A~~\nC-4~A~c-10~A\n");
  ASSERT_EQ(run("-i=copies.txt"), 0) << out << err;
  EXPECT_EQ(count_of(out, "New Item [C-10/X]"), 1u) << out;
  EXPECT_EQ(count_of(out, "New Rev [C]"), 1u) << out;
  EXPECT_EQ(count_of(out, "New Rev [B]"), 1u) << out; /* the one after A */
  EXPECT_EQ(count_of(out, "Error copying item!"), 1u) << out;
  EXPECT_NE(read("copies.log").find("ITEM_copy_item failed!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
  EXPECT_EQ(read("copies.rep"), header + "C-4~A~c-10~A\n");

  /* Without CREATE REVS every NewItemID line is a Save As; left empty, the
  ** new item's id is the platform's. */
  write("auto.txt", "CREATE REVS = OFF\n!~ItemID~RevID~NewItemID\nC-2~A~\n");
  ASSERT_EQ(run("-i=auto.txt"), 0) << out << err;
  size_t at = out.find("New Item [");
  ASSERT_NE(at, std::string::npos) << out;
  at += std::string("New Item [").size();
  const std::string generated = out.substr(at, out.find("/A]", at) - at);
  EXPECT_FALSE(generated.empty()) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;

  read_store();
  const struct {
    std::string id;
    const char *latest, *name;
  } expected[] = {{"C-10", "X", "Bracket"}, {"C-1", "A", "Bracket"}, {"C-2", "C", "Hinge"},
                  {"C-3", "B", "Plate"},    {"C-4", "A", "Cover"},   {generated, "A", "Hinge"}};
  for (const auto &e : expected) {
    SCOPED_TRACE(e.id);
    ASSERT_NE(item(e.id.c_str()), NULLTAG);
    EXPECT_EQ(latest_rev_id(e.id.c_str()), e.latest);
    EXPECT_EQ(text(item(e.id.c_str()), "object_name"), e.name);
  }
  EXPECT_EQ(items_matching("object_type=Item"), 6); /* nothing else was made */
}

/* A found item and revision that the items mode leaves as they are
** (UPDATE ITEMS and UPDATE REVS off) take none of a line's values: a line
** giving them a name, status or unit they do not hold is refused with the
** columns named, before anything of it is made; a line giving what they
** hold is done. Fed back with the updates on, the refused lines are done
** and the store holds their values. A column the line's updated revision
** takes (UPDATE) is no refusal of the item left as it is. */
TEST_F(ItemsUpload, AFoundItemLeftAsItIsRefusesValuesItDoesNotHold) {
  write("units.txt", "object UnitOfMeasure | symbol=kg | name=Kilogram\n");
  load_schema(dir.file("units.txt"));
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~d1\nS-2~A~Part~d1\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;

  const std::string header = "!~ItemID~RevID~Name~Desc~Status~Uom\n";
  write("data.txt", header + "S-1~A~Other~d1~~\nS-2~A~Part~d1~~\nS-2~B~~~~kg\nS-1~A~~~Released~\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  const std::string log = read("data.log");
  for (const char *error :
       {"[2, 2] The item [S-1] is found and UPDATE ITEMS is off: the values of Name are ignored!",
        "[2, 2] The revision [S-1 / A] is found and UPDATE REVS is off: the values of Name are "
        "ignored!",
        "[4, 3] The item [S-2] is found and UPDATE ITEMS is off: the values of Uom are ignored!",
        "[5, 4] The revision [S-1 / A] is found and UPDATE REVS is off: the values of Status are "
        "ignored!"})
    EXPECT_NE(log.find(error), std::string::npos) << error << "\n" << log;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), 2u) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE REVS is OFF)"), 2u) << out;
  EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
  EXPECT_EQ(read("data.rep"), header + "S-1~A~Other~d1~~\nS-2~B~~~~kg\nS-1~A~~~Released~\n");
  read_store();
  EXPECT_EQ(text(item("S-1"), "object_name"), "Part");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-1")), "object_name"), "Part");
  EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item("S-1")), "release_status_list"), "");
  EXPECT_EQ(latest_rev_id("S-2"), "A"); /* refused before its revision was made */
  EXPECT_EQ(qor_test::tag_value(item("S-2"), "uom_tag"), NULLTAG);
  ITK_exit_module(TRUE);

  write("again.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  EXPECT_EQ(text(item("S-1"), "object_name"), "Other");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-1")), "object_name"), "Other");
  EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item("S-1")), "release_status_list"),
            "Released");
  EXPECT_EQ(latest_rev_id("S-2"), "B");
  EXPECT_EQ(text(qor_test::tag_value(item("S-2"), "uom_tag"), "symbol"), "kg");
  ITK_exit_module(TRUE);

  write("update.txt", "!~ItemID~RevID~Name\nS-2~A~Renamed\n");
  ASSERT_EQ(run("-i=update.txt -m=UPDATE"), 0) << out << err;
  EXPECT_EQ(read("update.rep"), "") << out;
  read_store();
  EXPECT_EQ(text(item("S-2"), "object_name"), "Part");
}

/* A line refused for a column of its found item alone (the unit) names in
** the same run every other column it is refused for: those the item
** shares with its revision, and those of the revision the line would take,
** found only, in a revision row of its own; a revision the line would make
** is no refusal. Fed back with the updates on, the lines are done at once. */
TEST_F(ItemsUpload, ARefusedItemNamesEveryColumnNotHeldAtOnce) {
  load_units();
  const std::string header = "!~ItemID~RevID~Uom~Desc~RevName\n";
  write("seed.txt", header + "S-1~A~g~d1~Part\nS-2~A~g~d1~Part\n");
  ASSERT_EQ(run("-i=seed.txt -m=UPDATE_CREATE"), 0) << out << err;

  ASSERT_NO_FATAL_FAILURE(expect_refused(
      header, {
                  {"S-2~A~kg~d2~Other", "Uom, Desc", "Desc, RevName"},
                  {"S-1~A~kg~~Other", "Uom", "RevName"},
                  {"S-1~B~kg~d2~Other", "Uom", ""}, /* B would be made with the line's values */
              }));
  const std::string log = read("data.log");
  const std::string data = read("data.txt");
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), 3u) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE REVS is OFF)"), 2u) << out;
  EXPECT_EQ(count_of(log, "UPDATE REVS is off"), 2u) << log;
  read_store();
  EXPECT_EQ(latest_rev_id("S-1"), "A"); /* nothing of a refused line is made */
  EXPECT_EQ(text(qor_test::tag_value(item("S-2"), "uom_tag"), "symbol"), "g");
  ITK_exit_module(TRUE);

  write("again.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + data);
  ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(text(qor_test::tag_value(item("S-2"), "uom_tag"), "symbol"), "kg");
  EXPECT_EQ(text(item("S-2"), "object_desc"), "d2");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-2")), "object_name"), "Other");
  EXPECT_EQ(latest_rev_id("S-1"), "B");
}

/* The row of a found revision left as it is shows the type the revision
** has in the store, whether the line's values are held or refused: its
** item type's revision type, or the type it was given after it was made. */
TEST_F(ItemsUpload, AFoundRevisionLeftAsItIsShowsItsOwnType) {
  const std::string header = "!~ItemID~RevID~Name~Desc~ItemType\n";
  write("seed.txt", header + "T-1~A~Part~d1~Design\nT-2~A~Part~d1~Design\nT-3~A~Part~d1~Design\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  read_store();
  tag_t retyped = qor_test::latest_rev_of(item("T-2"));
  ASSERT_EQ(AOM_refresh(retyped, TRUE), 0);
  ASSERT_EQ(WSOM_set_object_type(retyped, "ItemRevision"), 0);
  ASSERT_EQ(AOM_save(retyped), 0);
  ASSERT_EQ(AOM_refresh(retyped, FALSE), 0);
  ITK_exit_module(TRUE);

  const std::string data =
      header + "T-1~A~Part~d1~Design\nT-2~A~Part~d1~Design\nT-3~A~Part~d2~Design\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  std::vector<std::string> rev_rows;
  for (const std::string &row : qor_test::result_rows(out))
    if (row.find(" / A ") != std::string::npos) rev_rows.push_back(row);
  ASSERT_EQ(rev_rows.size(), 3u) << out;
  EXPECT_EQ(rev_rows[0].rfind("Design Revision T-1 / A REV EXISTS", 0), 0u) << rev_rows[0];
  EXPECT_EQ(rev_rows[1].rfind("ItemRevision T-2 / A REV EXISTS", 0), 0u) << rev_rows[1];
  EXPECT_EQ(rev_rows[2].rfind("Design Revision T-3 / A REV EXISTS", 0), 0u) << rev_rows[2];
  EXPECT_NE(rev_rows[2].find("VALUES IGNORED (UPDATE REVS is OFF)"), std::string::npos) << rev_rows[2];
  EXPECT_NE(read("data.log").find("] The revision [T-3 / A] is found and UPDATE REVS is off: "
                                  "the values of Desc are ignored!"),
            std::string::npos)
      << read("data.log");
  EXPECT_EQ(read("data.rep"), header + "T-3~A~Part~d2~Design\n");
  read_store();
  EXPECT_EQ(text(qor_test::latest_rev_of(item("T-3")), "object_desc"), "d1");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("T-2")), "object_type"), "ItemRevision");
}

/* A line of the item of the line before, with UPDATE ITEMS on, does to the
** item what it would do run alone on a store holding what the line before
** made: a unit the item does not hold is written; a line giving the unit
** it holds is no update of the item. */
TEST_F(ItemsUpload, ALineOfTheSameItemUpdatesItAsItWouldAlone) {
  write("units.txt",
        "object UnitOfMeasure | symbol=kg | name=Kilogram\n"
        "object UnitOfMeasure | symbol=g | name=Gram\n");
  load_schema(dir.file("units.txt"));
  write("data.txt", "!~ItemID~RevID~Uom\nS-1~A~kg\nS-1~B~g\nS-1~C~g\n");
  ASSERT_EQ(run("-i=data.txt -m=UPDATE_CREATE"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  EXPECT_EQ(qor_test::summary_row(out, "Items", "UPDATED"),
            "Items UPDATED - Successfully: [1], Failed: [0]")
      << out;
  read_store();
  EXPECT_EQ(text(qor_test::tag_value(item("S-1"), "uom_tag"), "symbol"), "g");
  EXPECT_EQ(latest_rev_id("S-1"), "C");
}

/* A Save As or Revise copy that UPDATE ITEMS or UPDATE REVS off leaves as
** it is takes the copied values, not the line's: a name the copy does not
** hold, or an owner other than the session's (the copy's owner), is
** refused with the columns named before the copy is made, so that no copy
** is tried and the based-on status is not given; a line giving what the
** copy holds, or nothing, makes it. Fed back with the updates on, the
** refused lines make their copies with the line's values. */
TEST_F(ItemsUpload, ACopyLeftAsItIsRefusesValuesItDoesNotHold) {
  write("seed.txt", "!~ItemID~RevID~Name~Owner\nS-1~A~Part~\nS-2~A~Part~\nS-3~A~Part~alice\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;

  const std::string save_as = "!~ItemID~RevID~NewItemID~Name~Owner\n";
  write("save_as.txt", "BASED ON STATUS = Obsolete\n" + save_as +
                           "S-1~A~C-2~b~\nS-2~A~C-3~Part~admin\nS-2~A~C-4~~\nS-3~A~C-5~~alice\n");
  ASSERT_EQ(run("-i=save_as.txt"), 0) << out << err;
  std::string log = read("save_as.log");
  for (const char *error :
       {"[3, 2] The item [S-1] is found and UPDATE ITEMS is off: the values of Name are ignored!",
        "[3, 2] The revision [S-1 / A] is found and UPDATE REVS is off: the values of Name are "
        "ignored!",
        "[6, 3] The item [S-3] is found and UPDATE ITEMS is off: the values of Owner are ignored!",
        "[6, 3] The revision [S-3 / A] is found and UPDATE REVS is off: the values of Owner are "
        "ignored!"})
    EXPECT_NE(log.find(error), std::string::npos) << error << "\n" << log;
  EXPECT_EQ(read("save_as.rep"), save_as + "S-1~A~C-2~b~\nS-3~A~C-5~~alice\n");
  EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [2], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(count_of(out, "REMOVED"), 0u) << out;
  read_store();
  for (const char *id : {"S-1", "S-3"})
    EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item(id)), "release_status_list"), "")
        << id;
  EXPECT_EQ(item("C-5"), NULLTAG);
  ITK_exit_module(TRUE);

  const std::string revise = "!~ItemID~RevID~NewRevID~RevName\n";
  write("revise.txt", revise + "S-1~A~B~x\nS-2~A~B~Part\n");
  ASSERT_EQ(run("-i=revise.txt"), 0) << out << err;
  log = read("revise.log");
  const char *rev_error =
      "[2, 2] The revision [S-1 / A] is found and UPDATE REVS is off: the values of RevName are "
      "ignored!";
  EXPECT_NE(log.find(rev_error), std::string::npos) << log;
  EXPECT_EQ(read("revise.rep"), revise + "S-1~A~B~x\n");

  read_store();
  EXPECT_EQ(item("C-2"), NULLTAG);
  EXPECT_EQ(text(item("C-3"), "object_name"), "Part");
  EXPECT_EQ(text(item("C-4"), "object_name"), "Part");
  EXPECT_EQ(latest_rev_id("S-1"), "A");
  EXPECT_EQ(latest_rev_id("S-2"), "B");
  ITK_exit_module(TRUE);

  const std::string updates = "UPDATE ITEMS = ON\nUPDATE REVS = ON\n";
  write("again1.txt", updates + read("save_as.rep"));
  write("again2.txt", updates + read("revise.rep"));
  for (const char *again : {"again1", "again2"}) {
    ASSERT_EQ(run(std::string("-i=") + again + ".txt"), 0) << out << err;
    EXPECT_EQ(read(std::string(again) + ".rep"), "") << out;
  }
  read_store();
  EXPECT_EQ(text(item("C-2"), "object_name"), "b");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("C-2")), "object_name"), "b");
  EXPECT_EQ(qor_test::shown_value(item("C-5"), "owning_user"), "alice");
  EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item("C-5")), "owning_user"), "alice");
  EXPECT_EQ(latest_rev_id("S-1"), "B");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-1")), "object_name"), "x");
}

/* With ALLOW REPEAT ITEM AND REV LINES on, a line that repeats the item
** and revision of the line before is processed again: a value that the
** item and revision, left as they are, do not hold refuses it as it would
** refuse the line alone, with the columns named and its repeat line; what
** they hold asks for nothing. Fed back with the updates on, it is done. */
TEST_F(ItemsUpload, ALineProcessedAgainRefusesValuesItsObjectsDoNotHold) {
  write("seed.txt", "!~ItemID~RevID~Name\nS-1~A~Part\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name\n";
  write("data.txt", "ALLOW REPEAT ITEM AND REV LINES = ON\n" + header +
                        "S-1~A~Part\nS-1~A~Other\nS-1~A~Part\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  const std::string log = read("data.log");
  for (const char *error :
       {"[4, 2] The item [S-1] is found and UPDATE ITEMS is off: the values of Name are ignored!",
        "[4, 2] The revision [S-1 / A] is found and UPDATE REVS is off: the values of Name are "
        "ignored!"})
    EXPECT_NE(log.find(error), std::string::npos) << error << "\n" << log;
  EXPECT_EQ(count_of(log, "ERROR ("), 2u) << log;
  EXPECT_EQ(read("data.rep"), header + "S-1~A~Other\n");

  write("again.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(text(item("S-1"), "object_name"), "Other");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-1")), "object_name"), "Other");
}

/* With ALLOW REPEAT ITEM AND REV LINES off, a line that repeats the item
** and revision of the line before keeps its row, SAME AS PREVIOUS Item and
** Rev, and goes no further: a cell that they, as they stand, do not hold
** (whatever the options would update), a new revision id of a revision not
** made, an old item id to carry into the names other than the item's own
** id and the one the line before carried, is refused in that row with its
** repeat line, and nothing changes; equal and empty cells ask for nothing.
** Fed back, the line runs alone and is done once. A type other than the
** item's, while items are created, gets the note the line alone gets. */
TEST_F(ItemsUpload, ARepeatedLineThatGoesNoFurtherRefusesValuesItsObjectsDoNotHold) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~d\nS-2~A~Part~d\nS-3~A~Part~d\n"
                    "O-1~A~OLD-1~d\nO-2~A~OLD-2~d\nO-3~A~OLD-3~d\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  struct Case {
    const char *what, *arguments;
    std::string header, lines;
    std::string refused; /* the line refused, "" for none */
    const char *columns; /* the columns its error names */
    const char *id, *latest_rev, *name; /* what the item (and its revision) then holds */
    int revs;
    const char *name_before = "Part"; /* the name while the line is refused */
    size_t type_notes = 0;
  } cases[] = {
      {"equal cells", "", "!~ItemID~RevID~Name\n", "S-1~A~Part\nS-1~A~Part\n", "", "", "S-1", "A",
       "Part", 1},
      {"empty cells", "", "!~ItemID~RevID~Name~Desc\n", "S-1~A~Part~d\nS-1~A~~\n", "", "", "S-1",
       "A", "Part", 1},
      {"a name, updates on", " -m=UPDATE_FULL", "!~ItemID~RevID~Name\n",
       "S-2~A~Part\nS-2~A~Bolt\n", "S-2~A~Bolt", "Name", "S-2", "A", "Bolt", 1},
      {"a revision id not made", "", "!~ItemID~RevID~NewRevID\n", "S-3~A~B\nS-3~A~C\n",
       "S-3~A~C", "NewRevID", "S-3", "C", "Part", 3},
      {"an old id not carried", " -m=UPDATE_FULL", "!~ItemID~RevID~OldItemID\n",
       "O-1~A~\nO-1~A~OLD-1\n", "O-1~A~OLD-1", "OldItemID", "O-1", "A", "O-1", 1, "OLD-1"},
      {"the old id the line before carried", " -m=UPDATE_FULL", "!~ItemID~RevID~OldItemID\n",
       "O-2~A~OLD-2\nO-2~A~OLD-2\n", "", "", "O-2", "A", "O-2", 1},
      {"the item's own id as old id", " -m=UPDATE_FULL", "!~ItemID~RevID~OldItemID\n",
       "O-3~A~\nO-3~A~O-3\n", "", "", "O-3", "A", "OLD-3", 1},
      {"another item type", "", "CREATE ITEMS = ON\n!~ItemID~RevID~ItemType\n",
       "T-1~A~\nT-1~A~Document\n", "", "", "T-1", "A", "T-1", 1, "", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write("data.txt", c.header + c.lines);
    ASSERT_EQ(run(std::string("-i=data.txt") + c.arguments), 0) << out << err;
    EXPECT_EQ(count_of(out, "SAME AS PREVIOUS Item and Rev"), 1u) << out;
    EXPECT_EQ(count_of(out, "Item already exists as type 'Item'!"), c.type_notes) << out;
    const std::string log = read("data.log");
    if (c.refused.empty()) {
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_EQ(count_of(log, "ERROR ("), 0u) << log;
    } else {
      EXPECT_EQ(count_of(log, "[3, 2] " + qor_test::repeat_values_ignored(
                                             std::string(c.id) + " / A", c.columns)),
                1u)
          << log;
      EXPECT_EQ(count_of(log, "ERROR ("), 1u) << log;
      EXPECT_EQ(count_of(out, "VALUES IGNORED (ALLOW REPEAT ITEM AND REV LINES is OFF)"), 1u)
          << out;
      EXPECT_EQ(read("data.rep"), c.header + c.refused + "\n");
      read_store();
      EXPECT_EQ(text(item(c.id), "object_name"), c.name_before);
      ITK_exit_module(TRUE);
      write("again.txt", read("data.rep"));
      ASSERT_EQ(run(std::string("-i=again.txt") + c.arguments), 0) << out << err;
      EXPECT_EQ(read("again.rep"), "") << out;
    }
    read_store();
    EXPECT_EQ(latest_rev_id(c.id), c.latest_rev);
    EXPECT_EQ(rev_count(c.id), c.revs);
    EXPECT_EQ(text(item(c.id), "object_name"), c.name);
    EXPECT_EQ(text(qor_test::latest_rev_of(item(c.id)), "object_name"), c.name);
    ITK_exit_module(TRUE);
  }
}

/* With ALLOW REPEAT ITEM AND REV LINES on, a Revise line that repeats the
** item and revision of a Revise line before copies the revision it names,
** not the copy the line before made: its row names that revision, the
** copy gets a row of its own, and the copy holds that revision's values,
** not those the line before gave its own copy. */
TEST_F(ItemsUpload, RepeatedReviseLinesCopyTheRevisionTheyName) {
  write("seed.txt", "!~ItemID~RevID~RevDesc\nS-1~A~ra\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  write("data.txt",
        "CREATE REVS = ON\nUPDATE REVS = ON\nALLOW REPEAT ITEM AND REV LINES = ON\n"
        "!~ItemID~RevID~NewRevID~RevDesc\nS-1~A~B~rb\nS-1~A~C~\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[2], "ItemRevision S-1 / A SAME ITEM AND REV -") << out;
  EXPECT_EQ(rows[3], "ItemRevision S-1 / C REV CREATED - New Rev [C]") << out;
  read_store();
  ASSERT_EQ(rev_count("S-1"), 3);
  tag_t *revs = nullptr;
  int count = 0;
  ASSERT_EQ(ITEM_list_all_revs(item("S-1"), &count, &revs), 0);
  std::map<std::string, std::string> descs;
  for (int i = 0; i < count; i++)
    descs[qor_test::rev_id_of(revs[i])] = text(revs[i], "object_desc");
  MEM_free(revs);
  EXPECT_EQ(descs, (std::map<std::string, std::string>{{"A", "ra"}, {"B", "rb"}, {"C", "ra"}}));
}

/* A Revise line whose copy, left as it is, would not hold its values is
** refused before the copy is made, in the same refusal as its found item:
** the columns the revision it copies does not hold (names, descriptions),
** and those the copy gets of its own: an owner or group other than the
** session's (admin of dba), a date, a status. What the copy would hold is
** no refusal. Nothing is made, not even the based-on status of the
** revision it copies. Fed back with the updates on, each line makes its
** revision at once, with the line's values. */
TEST_F(ItemsUpload, ARefusedReviseLineNamesTheColumnsItsCopyWouldNotHold) {
  load_units();
  write("seed.txt",
        "!~ItemID~RevID~Uom~Name~Owner~Group\nS-1~A~g~Part~~\nS-2~A~g~Part~~\nS-3~A~g~Part~~\n"
        "S-4~A~g~Part~alice~Engineering\nS-5~A~g~Part~~\nS-6~A~g~Part~~\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_NO_FATAL_FAILURE(expect_refused(
      "!~ItemID~RevID~NewRevID~Uom~Desc~RevName~Owner~Group~CreateDate~Status\n",
      {
          {"S-1~A~B~kg~~x~~~~", "Uom", "RevName"},
          {"S-2~A~B~~d2~x~~~~", "Desc", "Desc, RevName"},
          {"S-3~A~B~kg~~Part~admin~dba~~UNRELEASE", "Uom", ""},
          {"S-4~A~B~~~~alice~Engineering~~", "", "Owner, Group"},
          {"S-5~A~B~~~~~~~Released", "", "Status"},
          {"S-6~A~B~~~~~~01-Jan-2020 10:00~", "CreateDate", "CreateDate"},
      },
      "BASED ON STATUS = Obsolete\n"));
  const std::string log = read("data.log");
  EXPECT_EQ(count_of(log, "UPDATE REVS is off"), 5u) << log;
  EXPECT_EQ(count_of(out, "New Rev ["), 0u) << out;
  EXPECT_EQ(count_of(out, "REMOVED"), 0u) << out;
  EXPECT_EQ(qor_test::summary_row(out, "Revs", "CREATED"),
            "Revs CREATED - Successfully: [0], Failed: [0], Errors: [0]")
      << out;
  read_store();
  for (const char *id : {"S-1", "S-2", "S-3", "S-4", "S-5", "S-6"}) {
    EXPECT_EQ(latest_rev_id(id), "A") << id;
    EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item(id)), "release_status_list"), "")
        << id;
  }
  ITK_exit_module(TRUE);

  write("again.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-1")), "object_name"), "x");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-2")), "object_desc"), "d2");
  EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item("S-4")), "owning_user"), "alice");
  EXPECT_EQ(qor_test::shown_value(qor_test::latest_rev_of(item("S-5")), "release_status_list"),
            "Released");
  for (const char *id : {"S-1", "S-2", "S-3", "S-4", "S-5", "S-6"}) {
    EXPECT_EQ(latest_rev_id(id), "B") << id;
    EXPECT_EQ(rev_count(id), 2) << id;
  }
}

/* A NewItemID is a new id for the found item only while UPDATE ITEMS is on
** and CREATE ITEMS off; the UPDATE mode leaves the item as it is, so a new
** id is refused with the column named, before the revision is updated,
** while the item's own id asks for nothing. Fed back with UPDATE ITEMS on,
** the item takes the new id. */
TEST_F(ItemsUpload, ANewItemIdOfAnItemLeftAsItIsIsRefused) {
  write("seed.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~NewItemID~Desc\n";
  write("ids.txt", header + "S-1~A~S-9~d\nS-2~A~S-2~d\n");
  ASSERT_EQ(run("-i=ids.txt -m=UPDATE"), 0) << out << err;
  const std::string log = read("ids.log");
  const char *error =
      "[2, 2] The item [S-1] is found and UPDATE ITEMS is off: the values of NewItemID are "
      "ignored!";
  EXPECT_NE(log.find(error), std::string::npos) << log;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), 1u) << out;
  EXPECT_EQ(read("ids.rep"), header + "S-1~A~S-9~d\n");
  EXPECT_EQ(qor_test::summary_row(out, "Revs", "UPDATED"),
            "Revs UPDATED - Successfully: [1], Failed: [0]")
      << out;
  read_store();
  EXPECT_EQ(item("S-9"), NULLTAG);
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-1")), "object_desc"), "");
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-2")), "object_desc"), "d");
  ITK_exit_module(TRUE);

  write("again.txt", "UPDATE ITEMS = ON\n" + read("ids.rep"));
  ASSERT_EQ(run("-i=again.txt -m=UPDATE"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(item("S-1"), NULLTAG);
  EXPECT_EQ(text(qor_test::latest_rev_of(item("S-9")), "object_desc"), "d");
}

/* A Save As or Revise copy the store holds counts as an item or revision
** made; one removed again (its deep copy failed) counts as failed. */
TEST_F(ItemsUpload, CopiesCountAsMadeWhenTheStoreHoldsThem) {
  write("seed.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  write("save_as.txt", "!~ItemID~RevID~NewItemID~Name\nS-2~A~C-2~Part\nS-2~A~C-3~Part\n");
  ASSERT_EQ(run("-i=save_as.txt"), 0) << out << err;
  EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [2], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(read("save_as.rep"), "");

  write("revise.txt", "!~ItemID~RevID~NewRevID\nS-1~A~B\n");
  ASSERT_EQ(run("-i=revise.txt"), 0) << out << err;
  EXPECT_EQ(qor_test::summary_row(out, "Revs", "CREATED"),
            "Revs CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;

  write("fails.txt", "!~ItemID~RevID~NewItemID\nS-1~A~C-4\nS-2~A~C-5\n");
  ASSERT_EQ(run("-i=fails.txt", "VELMORA_FAIL_CALL='ITEM_perform_deepcopy#1'"), 0) << out << err;
  EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("fails.rep"), "!~ItemID~RevID~NewItemID\nS-1~A~C-4\n");

  read_store();
  for (const char *id : {"C-2", "C-3", "C-5"}) EXPECT_NE(item(id), NULLTAG) << id;
  EXPECT_EQ(items_matching("item_id=C-4"), 0);
  EXPECT_EQ(latest_rev_id("S-1"), "B");
}

/* A new item id is carried into the names made of the old ids: the item's
** own name where it was the old id, and a revision's attachment named
** "<item id>/<rev id>-spec" with the separators of the two preferences;
** with a new separator configured, that separator goes between the ids. */
TEST_F(ItemsUpload, NewItemIdRenamesWhatIsNamedAfterTheOldIds) {
  write("new.txt", "!~ItemID~RevID~Name\nA100~B~A100\nC100~B~Bracket\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  read_store();
  const char *const slash[] = {"/"}, *const hyphen[] = {"-"};
  ASSERT_EQ(VELMORA_set_preference("FLColumnCatIVFSeparatorPref", 1, slash), 0);
  ASSERT_EQ(VELMORA_set_preference("FLColumnCatObjSeparatorPref", 1, hyphen), 0);
  tag_t docs[2] = {spec_of("A100", "A100/B-spec"), spec_of("C100", "C100/B-spec")};
  ITK_exit_module(TRUE);

  write("ids.txt", "!~ItemID~RevID~NewItemID\nA100~B~A200\n");
  ASSERT_EQ(run("-i=ids.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << read("ids.log");
  write("sep.cfg", "ITEM REV ID NEW SEPARATOR = _\n");
  write("ids2.txt", "!~ItemID~RevID~NewItemID\nC100~B~C200\n");
  ASSERT_EQ(run("-i=ids2.txt -m=UPDATE_FULL -cfg=sep.cfg"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  EXPECT_EQ(read("ids2.rep"), "");

  read_store();
  EXPECT_EQ(item("A100"), NULLTAG);
  ASSERT_NE(item("A200"), NULLTAG);
  EXPECT_EQ(text(item("A200"), "object_name"), "A200");
  EXPECT_EQ(text(item("C200"), "object_name"), "Bracket"); /* not named after its id */
  EXPECT_EQ(text(docs[0], "object_name"), "A200/B-spec");
  EXPECT_EQ(text(docs[1], "object_name"), "C200_B-spec");
}

}  // namespace
