/* The KIVRA mode as the real program runs it on a fresh store with two
** classification classes (C100 with the attributes 1000 and 1001, C200
** with 2000): the result rows, the summary, the repeat file, and the ICOs,
** their values and their links read back from the store. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/epm.h"
#include "velmora/grm.h"
#include "velmora/ics.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

namespace {

using qor_test::contains;
using qor_test::count_of;
using qor_test::puid_of;

/* A summary row as the run prints it. */
std::string summary(const char *label, const char *action, const char *counts) {
  char row[160];
  std::snprintf(row, sizeof row, "%-16s %-16s - %s", label, action, counts);
  return row;
}

class KivraUpload : public qor_test::UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    ASSERT_NO_FATAL_FAILURE(load_classes());
  }
  /* The classes of the fixture, loaded into the store. */
  void load_classes() {
    std::string output, error;
    ASSERT_EQ(
        qor_test::run_program("velmora/velmora_admin",
                              "load-schema '" + qor_test::fixture_path("kivra/classes.txt") + "'",
                              store, dir, &output, &error),
        0)
        << output << error;
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Runs the data file in the KIVRA mode, the lines' items and revisions
  ** made when missing; the exit code. */
  int kivra(const std::string &name, const std::string &text) {
    write(name, "CREATE ITEMS = ON\nCREATE REVS = ON\n" + text);
    return run("-i=" + name + " -m=KIVRA");
  }

  /* After read_store: an item, a revision, the ICOs that classify an
  ** object (oldest first), and every stored ICO as the administration
  ** listing shows its own attributes, sorted. */
  static tag_t item_of(const char *item_id) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(item_id, &item), 0);
    return item;
  }
  static tag_t latest_rev_of(const char *item_id) {
    tag_t rev = NULLTAG;
    EXPECT_EQ(ITEM_ask_latest_rev(item_of(item_id), &rev), 0);
    return rev;
  }
  static std::vector<tag_t> icos_of(tag_t object) {
    tag_t type = NULLTAG, *found = nullptr;
    int n = 0;
    EXPECT_EQ(GRM_find_relation_type("ZANO_classification", &type), 0);
    EXPECT_EQ(GRM_list_secondary_objects_only(object, type, &n, &found), 0);
    std::vector<tag_t> icos(found, found + n);
    MEM_free(found);
    return icos;
  }
  std::vector<std::string> stored_icos() {
    std::string path = dir.file("icos.txt");
    FILE *fp = std::fopen(path.c_str(), "w");
    EXPECT_NE(fp, nullptr);
    if (fp == nullptr) return {};
    EXPECT_EQ(VELMORA_print_class("ClassificationObject", fp), 0);
    std::fclose(fp);
    std::vector<std::string> icos;
    std::string text = read("icos.txt");
    for (size_t at = text.find(" ico_id="); at != std::string::npos;
         at = text.find(" ico_id=", at + 1))
      icos.push_back(text.substr(at + 1, text.find('\n', at) - at - 1));
    std::sort(icos.begin(), icos.end());
    return icos;
  }
  /* The number of stored ICOs of the id. */
  size_t icos_with_id(const char *ico_id) {
    size_t n = 0;
    for (const std::string &ico : stored_icos())
      if (ico.rfind(std::string("ico_id=\"") + ico_id + "\"", 0) == 0) n++;
    return n;
  }
  /* Loads the workflow template "Review" and makes the items of the data
  ** text (header and lines of the items mode), for the lines that name a
  ** workflow process. */
  void load_template_and_items(const std::string &items) {
    write("templates.txt", "object WorkflowTemplate | template_name=Review\n");
    std::string output, error;
    ASSERT_EQ(qor_test::run_program("velmora/velmora_admin", "load-schema templates.txt", store,
                                    dir, &output, &error),
              0)
        << output << error;
    write("items.txt", items);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  }
  /* The value of the attribute 1000 of an ICO. */
  static std::string value_of(tag_t ico) {
    int n_ids = 0, n_values = 0;
    char **ids = nullptr, **values = nullptr;
    EXPECT_EQ(AOM_ask_value_strings(ico, "value_ids", &n_ids, &ids), 0);
    EXPECT_EQ(AOM_ask_value_strings(ico, "values", &n_values, &values), 0);
    std::string value;
    for (int i = 0; i < n_ids && i < n_values; i++)
      if (std::string(ids[i]) == "1000") value = values[i];
    for (int i = 0; i < n_ids; i++) MEM_free(ids[i]);
    for (int i = 0; i < n_values; i++) MEM_free(values[i]);
    MEM_free(ids);
    MEM_free(values);
    return value;
  }
};

/* An ICO as the listing shows it: its id, class, object and values. */
std::string ico(const char *ico_id, const char *class_id, const char *object, const char *ids,
                const char *values) {
  return std::string("ico_id=\"") + ico_id + "\" ics_class=ClassificationClass:" + class_id +
         " classified_object=" + object + " value_ids=[" + ids + "] values=[" + values + "]";
}

}  // namespace

/* With KIVRA UPDATE ICO off and multiple classification on, every line adds
** an ICO to the item, the class row written once for the run of equal
** class ids; UNCLASSIFY with the update on then removes the three links
** and keeps the ICOs. */
TEST_F(KivraUpload, ItemClassifiedThreeTimesThenUnclassified) {
  ASSERT_EQ(kivra("add.txt",
                  "KIVRA UPDATE ICO = OFF\n"
                  "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
                  "P-1~A~C100~M8\n"
                  "P-1~A~C100~M10\n"
                  "P-1~A~C100~M12\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "Bolts"), 1u) << out;
  EXPECT_EQ(count_of(out, "ICO CREATED, ATTR SET, ITEM CLASSIFIED"), 3u) << out;
  EXPECT_TRUE(contains(out, "ITEM now has 2 ICOs")) << out;
  EXPECT_TRUE(contains(out, "ITEM now has 3 ICOs")) << out;
  EXPECT_TRUE(contains(
      out, summary("KivraICO", "CREATED", "Successfully: [3], \tFailed: [0], Errors: [0]")))
      << out;
  EXPECT_TRUE(
      contains(out, summary("KivraICO", "OBJS Clsfied", "Successfully: [3], \tFailed: [0]")))
      << out;
  EXPECT_EQ(read("add.rep"), "");

  ASSERT_EQ(kivra("remove.txt", "!~ItemID~RevID~IcsClassID\nP-1~A~UNCLASSIFY\n"), 0) << out << err;
  EXPECT_TRUE(contains(out, "ITEM UNCLASSIFIED")) << out;
  EXPECT_TRUE(contains(out, "3 ICOs Removed")) << out;
  EXPECT_EQ(read("remove.rep"), "");

  read_store();
  EXPECT_TRUE(icos_of(item_of("P-1")).empty());
  EXPECT_EQ(stored_icos(),
            (std::vector<std::string>{ico("P-1", "C100", "-", "\"1000\"", "\"M10\""),
                                      ico("P-1", "C100", "-", "\"1000\"", "\"M12\""),
                                      ico("P-1", "C100", "-", "\"1000\"", "\"M8\"")}));
}

/* With KIVRA UPDATE ICO off, a line whose class and values an ICO of the
** item holds already finds it: running the file again adds no second one,
** while other values still add theirs. */
TEST_F(KivraUpload, TheSameClassAndValuesAreFoundNotAddedAgain) {
  const std::string data =
      "KIVRA UPDATE ICO = OFF\n!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcsAttr:1001\n"
      "P-1~A~C100~M8~steel\nP-1~A~C100~M10~steel\n";
  ASSERT_EQ(kivra("add.txt", data), 0) << out << err;
  EXPECT_EQ(count_of(out, "ICO CREATED"), 2u) << out;
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(kivra("add.txt", data), 0) << out << err;
    EXPECT_EQ(count_of(out, "SAME ICO FOUND"), 2u) << out;
    EXPECT_FALSE(contains(out, "ICO CREATED")) << out;
    EXPECT_EQ(read("add.rep"), "");
  }
  ASSERT_EQ(kivra("other.txt",
                  "KIVRA UPDATE ICO = OFF\n!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcsAttr:1001\n"
                  "P-1~A~C100~M8~brass\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "ICO CREATED"), 1u) << out;
  read_store();
  EXPECT_EQ(icos_of(item_of("P-1")).size(), 3u);
}

/* ALL ICOS sets the values of every ICO of the item, an ICO of another
** class failing on its own: the line fails, the ICOs set keep their values
** and count as updated; SINGLE ICO ONLY refuses an item with two ICOs and
** changes nothing. */
TEST_F(KivraUpload, UpdateAllIcosAndSingleIcoOnly) {
  ASSERT_EQ(kivra("bolts.txt",
                  "KIVRA UPDATE ICO = OFF\n"
                  "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
                  "P-1~A~C100~old\n"
                  "P-1~A~C100~older\n"
                  "P-2~A~C100~x\n"
                  "P-2~A~C100~y\n"),
            0)
      << out << err;
  ASSERT_EQ(kivra("nuts.txt",
                  "KIVRA UPDATE ICO = OFF\n"
                  "!~ItemID~RevID~IcsClassID~IcsAttr:2000\n"
                  "P-1~A~C200~nut\n"),
            0)
      << out << err;
  ASSERT_EQ(read("bolts.rep") + read("nuts.rep"), "");

  ASSERT_EQ(kivra("all.txt",
                  "KIVRA UPDATE ICO OPTION = ALL ICOS\n"
                  "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
                  "P-1~A~C100~new\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "1 ITEM ICO UPDATES Failed, 2 ITEM ICOs UPDATED")) << out;
  EXPECT_FALSE(contains(out, "UPDATE UNDONE")) << out;
  EXPECT_TRUE(contains(out, summary("KivraICO", "UPDATED", "Successfully: [2], \tFailed: [1]")))
      << out;
  EXPECT_TRUE(contains(read("all.rep"), "P-1~A~C100~new")) << read("all.rep");

  ASSERT_EQ(kivra("single.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nP-2~A~C100~z\n"), 0)
      << out << err;
  EXPECT_TRUE(contains(out, "MORE THAN 1 ICO")) << out;
  EXPECT_TRUE(contains(out, "ITEM has 2 ICOs!")) << out;
  EXPECT_TRUE(contains(out, summary("KivraICO", "UPDATED", "Successfully: [0], \tFailed: [1]")))
      << out;
  EXPECT_TRUE(contains(read("single.rep"), "P-2~A~C100~z")) << read("single.rep");

  read_store();
  EXPECT_EQ(stored_icos(), (std::vector<std::string>{
                               ico("P-1", "C100", "Item:P-1", "\"1000\"", "\"new\""),
                               ico("P-1", "C100", "Item:P-1", "\"1000\"", "\"new\""),
                               ico("P-1", "C200", "Item:P-1", "\"2000\"", "\"nut\""),
                               ico("P-2", "C100", "Item:P-2", "\"1000\"", "\"x\""),
                               ico("P-2", "C100", "Item:P-2", "\"1000\"", "\"y\""),
                           }));
}

/* A value the class refuses removes the new ICO again: the line fails and
** is repeated, and no ICO is left. A class that is not found is looked up
** once; the next line with that id only says so, and both lines fail.
** DELETE names no class: an item line with it cannot create an ICO. */
TEST_F(KivraUpload, RefusedValuesAndUnknownClassLeaveNoIco) {
  ASSERT_EQ(kivra("bad.txt",
                  "!~ItemID~RevID~IcsClassID~IcsAttr:2000\n"
                  "P-3~A~C100~v\n"
                  "P-4~A~C999~v\n"
                  "P-5~A~C999~v\n"
                  "P-6~A~DELETE~v\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "ICO CREATED, SET ATTR Failed, ICO DELETED!")) << out;
  std::string log = read("bad.log"); /* the lines' errors */
  EXPECT_TRUE(contains(log, "ICO Deleted due to errors setting attributes!")) << log;
  EXPECT_TRUE(contains(out, "CLASS NOT FOUND")) << out;
  EXPECT_TRUE(contains(log, "Could not find class [C999]!")) << log;
  EXPECT_TRUE(contains(out, "SAME BAD CLASS")) << out;
  EXPECT_TRUE(contains(out, "ICO CREATE Failed")) << out;
  EXPECT_TRUE(contains(log, "ICS_create_classification_object failed!")) << log;
  EXPECT_TRUE(contains(
      out, summary("Kivra", "NOT FOUND", (std::string(19, ' ') + "\tFailed: [1]").c_str())))
      << out;
  EXPECT_TRUE(contains(
      out, summary("KivraICO", "CREATED", "Successfully: [0], \tFailed: [1], Errors: [0]")))
      << out;
  EXPECT_EQ(read("bad.rep"),
            "!~ItemID~RevID~IcsClassID~IcsAttr:2000\nP-3~A~C100~v\nP-4~A~C999~v\nP-5~A~C999~v\n"
            "P-6~A~DELETE~v\n");

  read_store();
  EXPECT_TRUE(stored_icos().empty());
}

/* A line whose classification fails after it made its item or revision
** takes that away again ("ITEM REMOVED", "REV REMOVED"), counted as a
** failed creation; fed back without the fault, the line makes both. When
** the store refuses that delete, the item or revision stays: its row says
** "REMOVE Failed" with the delete's error, and it counts as made; fed back,
** the line finds it and classifies it. */
TEST_F(KivraUpload, AFailedLineTakesAwayTheItemOrRevisionItMade) {
  const struct {
    const char *fail_calls;
    std::vector<std::string> made_rows; /* the rows of the item and the revision made */
    const char *items_created;          /* the counts of the first run */
    const char *items_created_again;    /* and of the line fed back */
    int revs_of_k2;                     /* after the first run */
  } cases[] = {
      {"",
       {"Item K-1 ITEM REMOVED -", "ItemRevision K-2 / B REV REMOVED -"},
       "Successfully: [0], \tFailed: [1], Errors: [0]",
       "Successfully: [1], \tFailed: [0], Errors: [0]",
       1},
      {",POM_delete_instances",
       {"Item K-1 REMOVE Failed - (Errno 3)", "ItemRevision K-2 / B REMOVE Failed - (Errno 6)"},
       "Successfully: [1], \tFailed: [0], Errors: [0]",
       "",
       2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fail_calls);
    fresh_store();
    ASSERT_NO_FATAL_FAILURE(load_classes());
    write("items.txt", "!~ItemID~RevID\nK-2~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    const std::string data =
        "CREATE ITEMS = ON\nCREATE REVS = ON\n!~ItemID~RevID~IcsClassID~IcsAttr:1000\n"
        "K-1~A~C100~v\nK-2~B~C100~v\n";
    write("fail.txt", data);
    ASSERT_EQ(run("-i=fail.txt -m=KIVRA",
                  std::string("VELMORA_FAIL_CALL=ICS_set_values_for_classification_obj") +
                      c.fail_calls),
              0)
        << out << err;
    std::vector<std::string> made_rows;
    for (const std::string &row : qor_test::result_rows(out))
      if (row.rfind("Item K-1 ", 0) == 0 || row.rfind("ItemRevision K-2 / B ", 0) == 0)
        if (!contains(row, "CREATED")) made_rows.push_back(row);
    EXPECT_EQ(made_rows, c.made_rows) << out;
    EXPECT_EQ(count_of(read("fail.log"), "could not be removed again!"), c.revs_of_k2 == 2 ? 2u : 0u)
        << read("fail.log");
    EXPECT_TRUE(contains(out, summary("Items", "CREATED", c.items_created))) << out;
    EXPECT_EQ(read("fail.rep"), "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nK-1~A~C100~v\nK-2~B~C100~v\n");
    auto revisions_of = [](const char *item_id) {
      int n = 0;
      tag_t *revs = nullptr;
      EXPECT_EQ(ITEM_list_all_revs(item_of(item_id), &n, &revs), 0);
      MEM_free(revs);
      return n;
    };
    read_store();
    tag_t made = NULLTAG;
    EXPECT_EQ(ITEM_find_item("K-1", &made), 0);
    EXPECT_EQ(made != NULLTAG, c.revs_of_k2 == 2);
    EXPECT_EQ(revisions_of("K-2"), c.revs_of_k2);
    ITK_exit_module(TRUE);

    write("again.txt", data.substr(0, data.find('!')) + read("fail.rep"));
    ASSERT_EQ(run("-i=again.txt -m=KIVRA"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    if (c.items_created_again[0] != '\0') {
      EXPECT_TRUE(contains(out, summary("Items", "CREATED", c.items_created_again))) << out;
    }
    read_store();
    EXPECT_EQ(icos_of(item_of("K-1")).size(), 1u);
    EXPECT_EQ(icos_of(latest_rev_of("K-2")).size() + icos_of(item_of("K-2")).size(), 1u);
    EXPECT_EQ(revisions_of("K-2"), 2);
    ITK_exit_module(TRUE);
  }
}

/* A line that fails after it made an ICO leaves no ICO, also when the
** store refuses the ICO's own delete: the line's ICO work goes back whole,
** a row of the ICO's own says OBJECT REMOVED, and the ICO counts as a
** failed creation, not as one made with errors. Fed back without the
** fault, the line makes one ICO and, on the item path, one item. */
TEST_F(KivraUpload, AFailedLineLeavesNoIcoWhateverItsDeleteAnswers) {
  struct Case {
    const char *header, *line, *fail_calls, *status, *error;
    const char *item; /* the item the line makes; "" for a standalone ICO */
    const char *ico_id;
  } cases[] = {
      {"!~ItemID~RevID~IcsClassID~IcsAttr:1000", "K-1~A~C100~x",
       "ICS_classify_wsobject,ICS_delete_classification_object",
       "ICO CREATED, ATTR SET, CLASSIFY ITEM Failed, ICO DELETE Failed!",
       "Could not Delete ICO after errors classifying the object!", "K-1", "K-1"},
      {"!~IcoID~IcsClassID~IcsAttr:1000", "I-2~C100~y",
       "ICS_set_values_for_classification_obj,ICS_delete_classification_object",
       "ICO CREATED, SET ATTR Failed, ICO DELETE Failed!",
       "Could not Delete ICO after errors setting attributes!", "", "I-2"},
  };
  for (const Case &c : cases) {
    const std::string options = "CREATE ITEMS = ON\nCREATE REVS = ON\n",
                      data = std::string(c.header) + "\n" + c.line + "\n";
    write("fail.txt", options + data);
    ASSERT_EQ(run("-i=fail.txt -m=KIVRA", std::string("VELMORA_FAIL_CALL=") + c.fail_calls), 0)
        << out << err;
    EXPECT_TRUE(contains(out, c.status)) << c.line << out;
    EXPECT_TRUE(contains(out, "OBJECT REMOVED")) << c.line << out;
    EXPECT_TRUE(contains(read("fail.log"), c.error)) << c.line << read("fail.log");
    EXPECT_TRUE(contains(
        out, summary("KivraICO", "CREATED", "Successfully: [0], \tFailed: [1], Errors: [0]")))
        << c.line << out;
    EXPECT_EQ(read("fail.rep"), data) << c.line;
    read_store();
    EXPECT_EQ(icos_with_id(c.ico_id), 0u) << c.line;
    if (c.item[0] != '\0') {
      tag_t made = NULLTAG;
      EXPECT_EQ(ITEM_find_item(c.item, &made), 0);
      EXPECT_EQ(made, NULLTAG) << c.line;
    }
    ITK_exit_module(TRUE);

    write("again.txt", options + read("fail.rep"));
    ASSERT_EQ(run("-i=again.txt -m=KIVRA"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << c.line << out;
    read_store();
    EXPECT_EQ(icos_with_id(c.ico_id), 1u) << c.line;
    if (c.item[0] != '\0') {
      EXPECT_EQ(icos_of(item_of(c.item)).size(), 1u) << c.line;
    }
    ITK_exit_module(TRUE);
  }
}

/* A found item left as it is (UPDATE ITEMS off) that does not hold the
** line's Name or Desc refuses the line before anything is made: the error
** names the columns, the line is repeated, no ICO is made and the item keeps
** its values; a line whose cells the item holds classifies it. Fed back with
** UPDATE ITEMS on, the item takes the values and is classified. */
TEST_F(KivraUpload, AFoundItemLeftAsItIsRefusesValuesItDoesNotHold) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nN-2~A~Old~d\nN-3~A~Same~d\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name~Desc~IcsClassID~IcsAttr:1000\n";
  ASSERT_EQ(kivra("held.txt", "UPDATE ITEMS = OFF\n" + header + "N-2~A~Other~dd~C100~y\nN-3~A~Same~~C100~y\n"), 0)
      << out << err;
  EXPECT_TRUE(contains(read("held.log"),
                       "The item [N-2] is found and UPDATE ITEMS is off: the values of Name, Desc are ignored!"))
      << read("held.log");
  EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE ")) << out;
  EXPECT_EQ(read("held.rep"), header + "N-2~A~Other~dd~C100~y\n");
  read_store();
  EXPECT_TRUE(icos_of(item_of("N-2")).empty());
  EXPECT_EQ(icos_of(item_of("N-3")).size(), 1u);
  EXPECT_EQ(qor_test::text_value(item_of("N-2"), "object_name"), "Old");
  EXPECT_EQ(qor_test::text_value(item_of("N-2"), "object_desc"), "d");
  ITK_exit_module(TRUE);

  ASSERT_EQ(kivra("again.txt", "UPDATE ITEMS = ON\n" + read("held.rep")), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(icos_of(item_of("N-2")).size(), 1u);
  EXPECT_EQ(qor_test::text_value(item_of("N-2"), "object_name"), "Other");
}

/* A found item that the line updates (UPDATE ITEMS on) and whose
** classification then fails is as it was: the line goes back, a row of the
** item's own says UPDATE UNDONE and the update counts as failed. A new
** revision the line made of it goes back with the store, in a row of its
** own (REV REMOVED); its own delete is not asked, so that a store that
** would refuse it changes nothing (no REMOVE Failed, no error of it). Fed
** back without the fault, the line updates and classifies the item once. */
TEST_F(KivraUpload, AFailedLineLeavesTheItemItUpdatedAsItWas) {
  const struct {
    const char *item, *rev, *fail_calls, *made_row, *revs_created;
  } cases[] = {
      {"U-1", "A", "", "", ""},
      {"U-2", "B", "", "REV REMOVED", "Successfully: [0], \tFailed: [1]"},
      {"U-3", "B", ",POM_delete_instances", "REV REMOVED", "Successfully: [0], \tFailed: [1]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    write("items.txt", std::string("!~ItemID~RevID~Name~Desc\n") + c.item + "~A~Old~d\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    const std::string header = "!~ItemID~RevID~Name~Desc~IcsClassID~IcsAttr:1000\n";
    const std::string line = std::string(c.item) + "~" + c.rev + "~New~dd~C100~x\n";
    write("fail.txt", "CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\n" + header + line);
    ASSERT_EQ(run("-i=fail.txt -m=KIVRA",
                  std::string("VELMORA_FAIL_CALL=ICS_classify_wsobject") + c.fail_calls),
              0)
        << out << err;
    EXPECT_TRUE(contains(out, "CLASSIFY ITEM Failed")) << out;
    EXPECT_TRUE(contains(out, "UPDATE UNDONE")) << out;
    EXPECT_TRUE(contains(out, c.made_row)) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_FALSE(contains(out, "OBJECT REMOVED")) << out;
    EXPECT_FALSE(contains(read("fail.log"), "could not be removed again")) << read("fail.log");
    EXPECT_TRUE(contains(out, summary("Items", "UPDATED", "Successfully: [0], \tFailed: [1]")))
        << out;
    if (c.revs_created[0] != '\0') {
      EXPECT_TRUE(contains(out, summary("Revs", "CREATED", c.revs_created))) << out;
    }
    EXPECT_TRUE(contains(out, "\nFinished with [")) << out;
    EXPECT_EQ(read("fail.rep"), header + line);
    read_store();
    EXPECT_EQ(qor_test::text_value(item_of(c.item), "object_name"), "Old");
    EXPECT_EQ(qor_test::text_value(item_of(c.item), "object_desc"), "d");
    EXPECT_EQ(qor_test::rev_id_of(latest_rev_of(c.item)), "A");
    EXPECT_TRUE(icos_of(item_of(c.item)).empty());
    ITK_exit_module(TRUE);

    ASSERT_EQ(kivra("again.txt", "UPDATE ITEMS = ON\n" + read("fail.rep")), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(qor_test::text_value(item_of(c.item), "object_name"), "New");
    EXPECT_EQ(qor_test::text_value(item_of(c.item), "object_desc"), "dd");
    EXPECT_EQ(qor_test::rev_id_of(latest_rev_of(c.item)), c.rev);
    EXPECT_EQ(icos_of(item_of(c.item)).size(), 1u);
    ITK_exit_module(TRUE);
  }
}

/* A line whose item step changed the workflow process it found (UPDATE WF
** PROCESS: its description, the line's revision attached) and whose
** classification then failed leaves the process as it was: a row of the
** process's own says UPDATE UNDONE, its update and the attachment count as
** failed, and the line fed back from the repeat file changes it once. So
** also with the item it found updated (a row of its own), and with an item
** the line made, which the process holds: it goes back with the store, in
** a row of its own (ITEM REMOVED), its own delete, which the store would
** refuse while the process holds it, not asked (no REMOVE Failed). */
TEST_F(KivraUpload, AFailedLineLeavesTheProcessItFoundAsItWas) {
  load_template_and_items("!~ItemID~RevID~Name\nQ-0~A~Old\nQ-1~A~Old\nQ-2~A~Old\n");
  const struct {
    const char *process, *item, *name, *options;
    size_t undone_rows;
    const char *made_row;
    const char *item_action, *item_counts; /* the item's summary row; "": none */
  } cases[] = {
      {"W-1", "Q-1", "Old", "", 1, "", "", ""},
      {"W-2", "Q-2", "New", "UPDATE ITEMS = ON\n", 2, "", "UPDATED",
       "Successfully: [0], Failed: [1]"},
      {"W-3", "Q-9", "New", "", 1, "Item Q-9 ITEM REMOVED -", "CREATED",
       "Successfully: [0], Failed: [1], Errors: [0]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.process);
    write("seed.txt", std::string("!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n") +
                          c.process + "~Review~olddesc~Q-0~A\n");
    ASSERT_EQ(run("-i=seed.txt -m=WORKFLOW"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
    const std::string options = std::string("UPDATE WF PROCESS = ON\n") + c.options;
    const std::string header =
        "!~ItemID~RevID~Name~WFProcessName~WFProcessDesc~IcsClassID~IcsAttr:1000\n";
    const std::string line =
        std::string(c.item) + "~A~" + c.name + "~" + c.process + "~newdesc~C100~x\n";
    write("fail.txt", "CREATE ITEMS = ON\n" + options + header + line);
    ASSERT_EQ(run("-i=fail.txt -m=KIVRA", "VELMORA_FAIL_CALL=ICS_classify_wsobject"), 0)
        << out << err;
    EXPECT_TRUE(contains(out, "WF UPDATED")) << out;
    EXPECT_TRUE(contains(out, "CLASSIFY ITEM Failed")) << out;
    EXPECT_EQ(count_of(out, "UPDATE UNDONE"), c.undone_rows) << out;
    bool process_row = false;
    for (const std::string &row : qor_test::result_rows(out))
      process_row = process_row || contains(row, std::string(c.process) + " UPDATE UNDONE");
    EXPECT_TRUE(process_row) << out;
    const std::vector<std::string> rows = qor_test::result_rows(out);
    EXPECT_EQ(c.made_row[0] == '\0' || std::count(rows.begin(), rows.end(), c.made_row) == 1, true)
        << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_FALSE(contains(read("fail.log"), "could not be removed again")) << read("fail.log");
    EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "UPDATED"),
              "WFProcess UPDATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "ATTACHMENTS"),
              "WFProcess ATTACHMENTS - Successfully: [0], Failed: [1]")
        << out;
    if (c.item_action[0] != '\0') {
      EXPECT_EQ(qor_test::summary_row(out, "Items", c.item_action),
                std::string("Items ") + c.item_action + " - " + c.item_counts)
          << out;
    }
    EXPECT_EQ(read("fail.rep"), header + line);
    read_store();
    std::vector<std::string> targets;
    EXPECT_EQ(qor_test::process_of(c.process, &targets), "olddesc");
    EXPECT_EQ(targets, std::vector<std::string>{"Q-0/A"});
    tag_t item = qor_test::item_of_id(c.item);
    if (item != NULLTAG) {
      EXPECT_EQ(qor_test::text_value(item, "object_name"), "Old");
      EXPECT_TRUE(icos_of(item).empty());
    }
    EXPECT_EQ(item != NULLTAG, c.made_row[0] == '\0');
    ITK_exit_module(TRUE);

    ASSERT_EQ(kivra("again.txt", options + read("fail.rep")), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(qor_test::process_of(c.process, &targets), "newdesc");
    EXPECT_EQ(targets, (std::vector<std::string>{"Q-0/A", std::string(c.item) + "/A"}));
    EXPECT_EQ(qor_test::text_value(item_of(c.item), "object_name"), c.name);
    EXPECT_EQ(icos_of(item_of(c.item)).size(), 1u);
    ITK_exit_module(TRUE);
  }
}

/* A failed line that goes back to its mark for the item it updated takes
** the workflow process its item step made back with it: a row of the
** process's own says OBJECT REMOVED, the process counts as not made, and
** the next line of the name makes it anew for its own item. */
TEST_F(KivraUpload, AFailedLineTakesTheProcessItMadeBackWithIt) {
  load_template_and_items("!~ItemID~RevID~Name\nQ-1~A~Old\nQ-2~A~Old\n");
  const std::string options = "UPDATE ITEMS = ON\nUPDATE WF PROCESS = ON\n";
  const std::string header =
      "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~IcsClassID~IcsAttr:1000\n";
  const std::string first = "Q-1~A~New~W-5~Review~C100~x\n";
  write("fail.txt", options + header + first + "Q-2~A~New~W-5~Review~C100~y\n");
  ASSERT_EQ(run("-i=fail.txt -m=KIVRA", "VELMORA_FAIL_CALL=ICS_classify_wsobject#1"), 0)
      << out << err;
  EXPECT_EQ(count_of(out, "WF PROCESS CREATED"), 2u) << out;
  EXPECT_EQ(count_of(out, "UPDATE UNDONE"), 1u) << out;
  std::vector<std::string> rows = qor_test::result_rows(out);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const std::string &row) {
                            return row.rfind("Review W-5 OBJECT REMOVED", 0) == 0;
                          }),
            1)
      << out;
  EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "CREATED"),
            "WFProcess CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("fail.rep"), header + first);
  read_store();
  std::vector<std::string> targets;
  qor_test::process_of("W-5", &targets);
  EXPECT_EQ(targets, std::vector<std::string>{"Q-2/A"});
  EXPECT_EQ(qor_test::text_value(item_of("Q-1"), "object_name"), "Old");
  EXPECT_TRUE(icos_of(item_of("Q-1")).empty());
  EXPECT_EQ(qor_test::text_value(item_of("Q-2"), "object_name"), "New");
  ITK_exit_module(TRUE);

  ASSERT_EQ(kivra("again.txt", options + read("fail.rep")), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(qor_test::text_value(item_of("Q-1"), "object_name"), "New");
  EXPECT_EQ(icos_of(item_of("Q-1")).size(), 1u);
}

/* An earlier line waits for the process (WFInitiate NO); the line that
** makes it updates its found item and then fails at its classification.
** The process goes back with that line, and the earlier line, whose object
** only that process held, waits for it again: no later line makes it, so
** at the end of the run it fails ("WF PROCESS NOT CREATED") and reaches the
** repeat file before the failed line. Fed back mended, both lines run once:
** one process holding both revisions. */
TEST_F(KivraUpload, AFailedLineThatMadeTheProcessLeavesTheLinesHeldForItWaiting) {
  /* with the updates on, the item update goes back too; with them off the
  ** line changes nothing it found, and its process goes all the same */
  struct Case {
    std::string what, options, name;
  } cases[] = {
      {"updates on", "UPDATE ITEMS = ON\nUPDATE WF PROCESS = ON\n", "New"},
      {"updates off", "", "Old"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_store();
    ASSERT_NO_FATAL_FAILURE(load_classes());
    load_template_and_items("!~ItemID~RevID~Name\nQ-1~A~Old\nQ-2~A~Old\n");
    const std::string header =
        "!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~IcsClassID~IcsAttr:1000\n";
    const std::string held = "Q-1~A~" + c.name + "~W-5~Review~NO~C100~x\n";
    const std::string failing = "Q-2~A~" + c.name + "~W-5~Review~YES~C100~y\n";
    write("fail.txt", c.options + header + held + failing);
    ASSERT_EQ(run("-i=fail.txt -m=KIVRA", "VELMORA_FAIL_CALL=ICS_classify_wsobject#2"), 0)
        << out << err;
    std::vector<std::string> rows = qor_test::result_rows(out);
    for (const char *word : {"Review W-5 OBJECT REMOVED", "Review W-5 WF PROCESS NOT CREATED"})
      EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                              [word](const std::string &row) { return row.rfind(word, 0) == 0; }),
                1)
          << word << "\n"
          << out;
    EXPECT_TRUE(contains(read("fail.log"),
                         "WF process 'W-5' was not created: the objects of this "
                         "line are not attached!"))
        << read("fail.log");
    EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "CREATED"),
              "WFProcess CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(read("fail.rep"), header + held + failing);
    read_store();
    std::vector<std::string> targets;
    EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
    EXPECT_EQ(qor_test::text_value(item_of("Q-2"), "object_name"), "Old");
    EXPECT_TRUE(icos_of(item_of("Q-2")).empty());
    ITK_exit_module(TRUE);

    ASSERT_EQ(kivra("again.txt", c.options + read("fail.rep")), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    qor_test::process_of("W-5", &targets);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"Q-1/A", "Q-2/A"}));
    EXPECT_EQ(qor_test::text_value(item_of("Q-2"), "object_name"), c.name);
    EXPECT_EQ(icos_of(item_of("Q-1")).size(), 1u);
    EXPECT_EQ(icos_of(item_of("Q-2")).size(), 1u);
    ITK_exit_module(TRUE);
  }
}

/* A line held for a workflow process still to be made (WORKFLOW INITIATE
** PROCESS off) that then fails at its classification waits for it no
** more: the line that makes the process gives it only its own item, the
** failed line's new item goes by its own removal, and the failed line is
** in the repeat file once. */
TEST_F(KivraUpload, AFailedLineGivesAPendingProcessNothing) {
  load_template_and_items("!~ItemID~RevID\nQ-1~A\n");
  const std::string header =
      "!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate~IcsClassID~IcsAttr:1000\n";
  const std::string first = "Q-7~A~Pend~Review~~C100~x\n";
  write("fail.txt", "WORKFLOW INITIATE PROCESS = OFF\nCREATE ITEMS = ON\n" + header + first +
                        "Q-1~A~Pend~Review~YES~C100~y\n");
  ASSERT_EQ(run("-i=fail.txt -m=KIVRA", "VELMORA_FAIL_CALL=ICS_classify_wsobject#1"), 0)
      << out << err;
  EXPECT_EQ(count_of(out, "ITEM REMOVED"), 1u) << out;
  EXPECT_TRUE(contains(out, "WF PROCESS CREATED")) << out;
  EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "CREATED"),
            "WFProcess CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(read("fail.rep"), header + first);
  read_store();
  EXPECT_EQ(qor_test::item_of_id("Q-7"), NULLTAG);
  std::vector<std::string> targets;
  qor_test::process_of("Pend", &targets);
  EXPECT_EQ(targets, std::vector<std::string>{"Q-1/A"});
}

/* A line that removed a classification that was there before it and then
** failed part way leaves it as it was: an unclassify whose second removal
** fails, a delete by PUID whose ICO stays after its link went. A row of the
** ICO's own says UPDATE UNDONE, what was counted as done counts as failed,
** and the line, in the repeat file, runs whole when fed back. */
TEST_F(KivraUpload, AFailedLineLeavesTheClassificationsItRemovedAsTheyWere) {
  const struct {
    const char *item, *data, *fail_call, *word, *counts;
  } cases[] = {
      {"K-2", "!~ItemID~RevID~IcsClassID\nK-2~A~UNCLASSIFY\n", "ICS_remove_classification#2",
       "ITEM UNCLASSIFY Failed", ""},
      {"K-3", "!~IcoPUID~IcsClassID\n{PUID}~DELETE\n", "ICS_delete_classification_object",
       "ICO DELETE FAILED", "KivraICO DELETED Successfully: [0], \tFailed: [1]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    const std::string item = c.item;
    ASSERT_EQ(kivra("seed.txt", "KIVRA UPDATE ICO = OFF\n!~ItemID~RevID~IcsClassID~IcsAttr:1000\n" +
                                    item + "~A~C100~a\n" + item + "~A~C100~b\n"),
              0)
        << out << err;
    read_store();
    std::vector<tag_t> before = icos_of(item_of(c.item));
    ASSERT_EQ(before.size(), 2u);
    std::string data = c.data;
    if (data.find("{PUID}") != std::string::npos)
      data.replace(data.find("{PUID}"), 6, puid_of(before[0]));
    ITK_exit_module(TRUE);

    write("fail.txt", data);
    ASSERT_EQ(run("-i=fail.txt -m=KIVRA", std::string("VELMORA_FAIL_CALL=") + c.fail_call), 0)
        << out << err;
    EXPECT_TRUE(contains(out, c.word)) << out;
    EXPECT_EQ(count_of(out, "UPDATE UNDONE"), 1u) << out;
    if (c.counts[0] != '\0') {
      std::string label = std::string(c.counts).substr(0, 8);
      std::string action = std::string(c.counts).substr(9, std::string(c.counts).find(" Succ") - 9);
      std::string counts = std::string(c.counts).substr(std::string(c.counts).find("Succ"));
      EXPECT_TRUE(contains(out, summary(label.c_str(), action.c_str(), counts.c_str()))) << out;
    }
    const std::string rep = read("fail.rep");
    EXPECT_EQ(rep, data.substr(data.find('!'))) << out;
    read_store();
    std::vector<tag_t> after = icos_of(item_of(c.item));
    EXPECT_EQ(after, before);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(value_of(after[0]), "a");
    EXPECT_EQ(value_of(after[1]), "b");
    ITK_exit_module(TRUE);

    write("again.txt", data);
    ASSERT_EQ(run("-i=again.txt -m=KIVRA"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
  }
}

/* What a line does with an item by the item's classification and the
** options, each case on an item of its own: the status and note of the
** ICO row, and the ICOs the item has afterwards. Status words that no
** action follows stay; an action replaces them. */
TEST_F(KivraUpload, WhatALineDoesByClassificationAndOptions) {
  struct Case {
    bool classified;
    const char *options, *puid, *class_id, *status, *note;
    size_t icos;
    const char *value; /* of the item's first ICO afterwards */
  } cases[] = {
      {true, "KIVRA UPDATE ICO = OFF\nKIVRA ALLOW MULTIPLE CLASSIFICATION = OFF\n", "", "C100",
       "ITEM ALREADY CLASSIFIED", "VALUES IGNORED (KIVRA UPDATE ICO is OFF)", 1, "a"},
      {true, "KIVRA UPDATE ICO = OFF\nKIVRA CREATE ICO = OFF\n", "", "C100",
       "ITEM ALREADY CLASSIFIED", "VALUES IGNORED (KIVRA UPDATE ICO is OFF)", 1, "a"},
      {true, "KIVRA UPDATE ICO = OFF\n", "", "UNCLASSIFY", "ITEM ALREADY CLASSIFIED",
       "Turn on Update to Unclassify!", 1, "a"},
      {true, "KIVRA UPDATE ICO = OFF\n", "V0000000000", "C100", "ICO NOT FOUND", "", 1, "a"},
      {true, "", "", "C100", "SINGLE ICO UPDATED", "", 1, "b"},
      {true, "KIVRA UPDATE ICO OPTION = FIRST ICO\n", "", "C100", "FIRST ICO UPDATED", "", 1, "b"},
      /* an ICO of another class than the line's is not updated: its class
      ** would go unused */
      {true, "", "", "C200", "UPDATE Failed", "", 1, "a"},
      {true, "KIVRA UPDATE ICO OPTION = FIRST ICO\n", "", "C200", "UPDATE Failed", "", 1, "a"},
      {true, "KIVRA UPDATE ICO OPTION = ALL ICOS\n", "", "C200",
       "1 ITEM ICO UPDATES Failed, 0 ITEM ICOs UPDATED", "", 1, "a"},
      {false, "KIVRA CREATE ICO = OFF\n", "", "C100", "NOT CLASSIFIED", "ITEM is not Classified", 0,
       ""},
      {false, "", "", "UNCLASSIFY", "NOT CLASSIFIED", "Can't classify as class UNCLASSIFY!", 0, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    std::string item_id = "P-" + std::to_string(++n),
                label = item_id + " " + c.options + c.class_id;
    ASSERT_EQ(kivra("first.txt", std::string("!~ItemID~RevID~IcsClassID~IcsAttr:1000\n") + item_id +
                                     (c.classified ? "~A~C100~a\n" : "~A~UNCLASSIFY~\n")),
              0)
        << out << err;
    /* a line that unclassifies gives no attribute value (it sets none) */
    const std::string line = item_id + "~A~" + c.class_id +
                             (std::string(c.class_id) == "UNCLASSIFY" ? "~~" : "~b~") + c.puid +
                             "\n";
    ASSERT_EQ(kivra("again.txt", std::string(c.options) +
                                     "!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcoPUID\n" + line),
              0)
        << out << err;
    EXPECT_TRUE(contains(out, c.status)) << label << out;
    EXPECT_TRUE(contains(out, c.note)) << label << out;
    EXPECT_EQ(contains(out, "ALREADY CLASSIFIED"), contains(c.status, "ALREADY CLASSIFIED"))
        << label << out;
    EXPECT_FALSE(contains(out, "ICO CREATED")) << label << out;
    /* values that no ICO takes (creating off, or an ICO left as it is that
    ** holds others), an ICO named that is not there, and a classification
    ** asked off that stays, are an error of the line */
    bool dropped = contains(c.note, "ITEM is not Classified") ||
                   contains(c.note, "Turn on Update") || contains(c.note, "VALUES IGNORED") ||
                   contains(c.status, "ICO NOT FOUND") || contains(c.status, "Failed");
    if (contains(c.status, "Failed")) {
      EXPECT_TRUE(contains(read("again.log"),
                           "The ICO is not of the line's class 'C200': its values are not "
                           "updated!"))
          << label << read("again.log");
    }
    EXPECT_EQ(read("again.rep"),
              dropped ? "!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcoPUID\n" + line : "")
        << label;
    read_store();
    std::vector<tag_t> icos = icos_of(item_of(item_id.c_str()));
    EXPECT_EQ(icos.size(), c.icos) << label;
    if (!icos.empty()) {
      EXPECT_EQ(value_of(icos[0]), c.value) << label;
    }
    ITK_exit_module(TRUE);
  }
}

/* The revision is classified by an ICO whose id joins the item and
** revision ids. A line without ItemID creates a standalone ICO by its
** IcoID; a blank IcoID, or one longer than an ICO id can be (128
** characters: never cut), fails its line. */
TEST_F(KivraUpload, RevisionClassificationAndStandaloneIco) {
  ASSERT_EQ(kivra("rev.txt",
                  "KIVRA ICO CLASSIFY OBJECT = REV\n"
                  "!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcsAttr:1001\n"
                  "P-7~B~C100~r~steel\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "ICO CREATED, ATTR SET, REV CLASSIFIED")) << out;
  std::string too_long(129, 'L');
  ASSERT_EQ(kivra("loose.txt", "!~IcoID~IcsClassID~IcsAttr:1000\nS-1~C100~loose\n~C100~blank\n" +
                                   too_long + "~C100~long\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "ICO CREATED, ATTR SET")) << out;
  EXPECT_FALSE(contains(out, "CLASSIFIED")) << out;
  EXPECT_TRUE(contains(out, "BLANK IcoID!")) << out;
  EXPECT_TRUE(contains(out, "ICO CREATE Failed")) << out;
  EXPECT_EQ(read("loose.rep"),
            "!~IcoID~IcsClassID~IcsAttr:1000\n~C100~blank\n" + too_long + "~C100~long\n");

  read_store();
  EXPECT_TRUE(icos_of(item_of("P-7")).empty());
  EXPECT_EQ(icos_of(latest_rev_of("P-7")).size(), 1u);
  std::vector<std::string> icos = stored_icos();
  ASSERT_EQ(icos.size(), 2u);
  EXPECT_EQ(icos[0].substr(0, icos[0].find(" classified_object=")),
            "ico_id=\"P-7/B\" ics_class=ClassificationClass:C100");
  EXPECT_TRUE(contains(icos[0], "value_ids=[\"1000\",\"1001\"] values=[\"r\",\"steel\"]"))
      << icos[0];
  EXPECT_EQ(icos[1], ico("S-1", "C100", "-", "\"1000\"", "\"loose\""));
}

/* DELETE by the PUID of an ICO that classifies an item takes the link and
** the ICO; the PUID of the item itself names no ICO: refused, the item and
** its classification untouched. */
TEST_F(KivraUpload, DeleteByPuid) {
  ASSERT_EQ(
      kivra("add.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nP-8~A~C100~a\nP-9~A~C100~b\n"), 0)
      << out << err;
  read_store();
  tag_t first = item_of("P-8"), second = item_of("P-9");
  ASSERT_EQ(icos_of(first).size(), 1u);
  std::string ico_puid = puid_of(icos_of(first)[0]), item_puid = puid_of(second);
  ITK_exit_module(TRUE);

  ASSERT_EQ(kivra("delete.txt",
                  "!~IcoPUID~IcsClassID\n" + ico_puid + "~DELETE\n" + item_puid + "~DELETE\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(out, "ICO DELETED")) << out;
  EXPECT_TRUE(contains(out, "ICO NOT FOUND")) << out;
  EXPECT_TRUE(contains(read("delete.log"), "Could not find ICO with tag = ["))
      << read("delete.log");
  EXPECT_TRUE(contains(out, summary("KivraICO", "DELETED", "Successfully: [1], \tFailed: [0]")))
      << out;
  EXPECT_EQ(read("delete.rep"), "!~IcoPUID~IcsClassID\n" + item_puid + "~DELETE\n");

  read_store();
  EXPECT_TRUE(icos_of(first).empty());
  EXPECT_EQ(icos_of(second).size(), 1u);
  EXPECT_EQ(item_of("P-9"), second);
  EXPECT_EQ(stored_icos(),
            std::vector<std::string>{ico("P-9", "C100", "Item:P-9", "\"1000\"", "\"b\"")});
}

/* A line that removes classification (UNCLASSIFY, or DELETE of the ICO
** its PUID names) sets no attribute: a value it gives in an attribute
** column is refused before the line finds or makes anything, and the
** classification stays as it was; a blank value still lets it go on. */
TEST_F(KivraUpload, AttributeValuesOfALineThatRemovesClassificationAreRefused) {
  ASSERT_EQ(kivra("add.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nP-20~A~C100~a\n"
                             "P-21~A~C100~c\n"),
            0)
      << out << err;
  read_store();
  const tag_t kept = icos_of(item_of("P-20")).at(0);
  const std::string ico_puid = puid_of(kept);
  ITK_exit_module(TRUE);

  ASSERT_EQ(kivra("remove.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nP-20~A~UNCLASSIFY~b\n"
                                "P-22~A~UNCLASSIFY~b\nP-21~A~UNCLASSIFY~\n"),
            0)
      << out << err;
  const std::string refused =
      "No object of the line is of their kind: the values of IcsAttr:1000 are ignored!";
  EXPECT_EQ(count_of(read("remove.log"), refused), 2u) << read("remove.log");
  EXPECT_EQ(count_of(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"), 2u) << out;
  EXPECT_EQ(count_of(out, "ITEM UNCLASSIFIED"), 1u) << out;
  EXPECT_FALSE(contains(out, "ITEM CREATED")) << out;
  EXPECT_EQ(read("remove.rep"),
            "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nP-20~A~UNCLASSIFY~b\nP-22~A~UNCLASSIFY~b\n");

  ASSERT_EQ(kivra("delete.txt", "!~IcoPUID~IcsClassID~IcsAttr:1000\n" + ico_puid + "~DELETE~b\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(read("delete.log"), refused)) << read("delete.log");
  EXPECT_FALSE(contains(out, "ICO DELETED")) << out;
  EXPECT_EQ(read("delete.rep"), "!~IcoPUID~IcsClassID~IcsAttr:1000\n" + ico_puid + "~DELETE~b\n");

  read_store();
  EXPECT_EQ(icos_of(item_of("P-20")), std::vector<tag_t>{kept});
  EXPECT_EQ(value_of(kept), "a");
  EXPECT_TRUE(icos_of(item_of("P-21")).empty());
  tag_t never_made = NULLTAG;
  EXPECT_EQ(ITEM_find_item("P-22", &never_made), 0);
  EXPECT_EQ(never_made, NULLTAG);
}

/* An UNCLASSIFY line that names an ICO by its IcoID removes the item's
** classification only when the ICO is the item's: one of another id is
** refused (its IcoID value ignored, the line repeated) and the item stays
** classified; its own ICO's id, or no id, unclassifies it. */
TEST_F(KivraUpload, AnUnclassifyNamingAnotherIcoIsRefused) {
  const std::string header = "!~ItemID~RevID~IcsClassID~IcoID\n";
  const struct {
    const char *item, *ico_id;
    bool refused;
  } cases[] = {
      {"K-1", "OTHER-ICO", true},
      {"K-2", "K-2", false},
      {"K-3", "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    const std::string item = c.item;
    ASSERT_EQ(kivra("add.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n" + item + "~A~C100~a\n"),
              0)
        << out << err;
    const std::string line = item + "~A~UNCLASSIFY~" + c.ico_id + "\n";
    ASSERT_EQ(kivra("remove.txt", header + line), 0) << out << err;
    const std::string refused =
        "No object of the line is of their kind: the values of IcoID are ignored!";
    EXPECT_EQ(contains(read("remove.log"), refused), c.refused) << read("remove.log");
    EXPECT_EQ(count_of(out, "ITEM UNCLASSIFY Failed"), c.refused ? 1u : 0u) << out;
    EXPECT_EQ(count_of(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"), c.refused ? 1u : 0u)
        << out;
    EXPECT_EQ(count_of(out, "ITEM UNCLASSIFIED"), c.refused ? 0u : 1u) << out;
    EXPECT_EQ(read("remove.rep"), c.refused ? header + line : "") << out;
    read_store();
    EXPECT_EQ(icos_of(item_of(c.item)).size(), c.refused ? 1u : 0u);
    ITK_exit_module(TRUE);
  }
}

/* An item's ICO of another id than the line's IcoID cell names is not the
** line's ICO: an update refuses it (counted as failed, its values as they
** were), a line that leaves ICOs as they are refuses the values, and with
** further ICOs allowed the line adds its own instead of finding that one. */
TEST_F(KivraUpload, AnIcoOfAnotherIdIsNotTheLinesIco) {
  const std::string header = "!~ItemID~RevID~IcsClassID~IcoID~IcsAttr:1000\n";
  ASSERT_EQ(kivra("add.txt", header + "P-30~A~C100~ICO-A~a\n"), 0) << out << err;

  ASSERT_EQ(kivra("update.txt", header + "P-30~A~C100~ICO-B~b\nP-30~A~C100~ICO-A~c\n"), 0)
      << out << err;
  EXPECT_TRUE(contains(read("update.log"),
                       "The ICO is not the line's ICO 'ICO-B': its values are not updated!"))
      << read("update.log");
  EXPECT_TRUE(contains(out, "UPDATE Failed")) << out;
  EXPECT_TRUE(contains(out, "SINGLE ICO UPDATED")) << out;
  EXPECT_TRUE(contains(
      out, summary("KivraICO", "UPDATED", "Successfully: [1], \tFailed: [1]")))
      << out;
  EXPECT_EQ(read("update.rep"), header + "P-30~A~C100~ICO-B~b\n");

  ASSERT_EQ(kivra("kept.txt", "KIVRA UPDATE ICO = OFF\nKIVRA CREATE ICO = OFF\n" + header +
                                  "P-30~A~C100~ICO-B~c\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(read("kept.log"), "the values of IcoID are ignored!")) << read("kept.log");
  EXPECT_EQ(read("kept.rep"), header + "P-30~A~C100~ICO-B~c\n");

  ASSERT_EQ(kivra("further.txt", "KIVRA UPDATE ICO = OFF\n" + header + "P-30~A~C100~ICO-B~c\n"),
            0)
      << out << err;
  EXPECT_FALSE(contains(out, "SAME ICO FOUND")) << out;
  EXPECT_TRUE(contains(out, "ITEM now has 2 ICOs")) << out;
  EXPECT_EQ(read("further.rep"), "");

  read_store();
  EXPECT_EQ(stored_icos(),
            (std::vector<std::string>{ico("ICO-A", "C100", "Item:P-30", "\"1000\"", "\"c\""),
                                      ico("ICO-B", "C100", "Item:P-30", "\"1000\"", "\"c\"")}));
}

/* A run that cannot tell a line's class or ICO stops at the first data
** line with exit code 2, and stores nothing; its "DATA ERROR" heading shows
** with its message, after the line's row that says it was not stored. */
TEST_F(KivraUpload, StopsWithoutClassOrIcoColumns) {
  struct Case {
    const char *header, *line, *message;
  } cases[] = {
      {"!~ItemID~IcsAttr:1000", "P-1~a",
       "There is no Kivra Class ID defined in either the config file or the data file!"},
      {"!~IcsClassID~IcsAttr:1000", "C100~a",
       "The IcoID field must be set when not supplying an Item ID or IcoPUID"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(kivra("stop.txt", std::string(c.header) + "\n" + c.line + "\n"), 2) << out << err;
    EXPECT_TRUE(contains(out, "\nDATA ERROR\n\n")) << out;
    EXPECT_TRUE(contains(out, c.message)) << out;
    size_t not_stored = out.find("NOT STORED"), heading = out.find("\nDATA ERROR\n\n");
    EXPECT_NE(not_stored, std::string::npos) << out;
    EXPECT_GT(heading, not_stored) << out;
    EXPECT_LT(heading, out.find(c.message)) << out;
  }
  read_store();
  EXPECT_TRUE(stored_icos().empty());
}

/* A line that names its item and an ICO by PUID works on that ICO only
** when it is the item's: the PUID of another item's ICO is refused before
** anything changes, whatever the options would have done (update it,
** check it holds the line, unclassify the item, or classify an item not
** classified yet); both items keep their ICOs and values. The item's own
** ICO is still updated by its PUID. */
TEST_F(KivraUpload, AnIcoPuidOfAnotherItemIsRefused) {
  const std::string header = "!~ItemID~RevID~IcsClassID~IcsAttr:1000~IcoPUID\n";
  const struct {
    const char *options, *class_id, *value;
  } cases[] = {
      {"", "C100", "z"},
      {"KIVRA UPDATE ICO = OFF\n", "C100", "b"},
      {"KIVRA UPDATE ICO = OFF\nKIVRA ALLOW MULTIPLE CLASSIFICATION = OFF\n", "C100", "b"},
      {"", "UNCLASSIFY", ""},
  };
  const std::string refused =
      "does not classify the line's ITEM: the values of IcoPUID are ignored!";
  int n = 0;
  for (const auto &c : cases) {
    const std::string own = "Q-" + std::to_string(++n), other = own + "X", bare = own + "N";
    SCOPED_TRACE(own + " " + c.options + c.class_id);
    ASSERT_EQ(kivra("add.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\n" + own + "~A~C100~a\n" +
                                   other + "~A~C100~b\n" + bare + "~A~UNCLASSIFY~\n"),
              0)
        << out << err;
    read_store();
    const tag_t own_ico = icos_of(item_of(own.c_str())).at(0);
    const tag_t other_ico = icos_of(item_of(other.c_str())).at(0);
    const std::string puid = puid_of(other_ico);
    ITK_exit_module(TRUE);

    const std::string lines = own + "~A~" + c.class_id + "~" + c.value + "~" + puid + "\n" +
                              bare + "~A~C100~" + c.value + "~" + puid + "\n";
    ASSERT_EQ(kivra("line.txt", std::string(c.options) + header + lines), 0) << out << err;
    EXPECT_EQ(count_of(read("line.log"), refused), 2u) << read("line.log");
    EXPECT_EQ(count_of(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"), 2u) << out;
    EXPECT_FALSE(contains(out, "UPDATED")) << out;
    EXPECT_FALSE(contains(out, "CREATED")) << out;
    EXPECT_FALSE(contains(out, "UNCLASSIFIED")) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(read("line.rep"), header + lines);

    read_store();
    EXPECT_EQ(icos_of(item_of(own.c_str())), std::vector<tag_t>{own_ico});
    EXPECT_EQ(icos_of(item_of(other.c_str())), std::vector<tag_t>{other_ico});
    EXPECT_TRUE(icos_of(item_of(bare.c_str())).empty());
    EXPECT_EQ(value_of(own_ico), "a");
    EXPECT_EQ(value_of(other_ico), "b");
    const std::string own_puid = puid_of(own_ico);
    ITK_exit_module(TRUE);

    if (n != 1) continue;
    /* the item's own ICO by its PUID */
    ASSERT_EQ(kivra("own.txt", header + own + "~A~C100~y~" + own_puid + "\n"), 0) << out << err;
    EXPECT_TRUE(contains(out, "ICO UPDATED")) << out;
    EXPECT_EQ(read("own.rep"), "");
    read_store();
    EXPECT_EQ(value_of(own_ico), "y");
    ITK_exit_module(TRUE);
  }
}

/* A DELETE by PUID whose IcoID cell names another ICO than the PUID's is
** refused (its IcoID value ignored, counted as a failed delete, the line
** repeated) and the ICO stays; the ICO's own id, or none, deletes it. */
TEST_F(KivraUpload, ADeleteNamingAnotherIcoIdIsRefused) {
  ASSERT_EQ(kivra("add.txt", "!~ItemID~RevID~IcsClassID~IcsAttr:1000\nP-40~A~C100~a\nP-41~A~C100~b\n"),
            0)
      << out << err;
  read_store();
  const std::string first = puid_of(icos_of(item_of("P-40")).at(0)),
                    second = puid_of(icos_of(item_of("P-41")).at(0));
  ITK_exit_module(TRUE);

  const std::string header = "!~IcoPUID~IcoID~IcsClassID\n";
  const std::string refused = first + "~P-41~DELETE\n";
  ASSERT_EQ(kivra("delete.txt", header + refused + first + "~P-40~DELETE\n" + second + "~~DELETE\n"),
            0)
      << out << err;
  EXPECT_TRUE(contains(read("delete.log"),
                       "No object of the line is of their kind: the values of IcoID are ignored!"))
      << read("delete.log");
  EXPECT_EQ(count_of(out, "ICO DELETE FAILED"), 1u) << out;
  EXPECT_EQ(count_of(out, "ICO DELETED"), 2u) << out;
  EXPECT_TRUE(contains(out, summary("KivraICO", "DELETED", "Successfully: [2], \tFailed: [1]")))
      << out;
  EXPECT_EQ(read("delete.rep"), header + refused);

  read_store();
  EXPECT_TRUE(icos_of(item_of("P-40")).empty());
  EXPECT_TRUE(icos_of(item_of("P-41")).empty());
  EXPECT_TRUE(stored_icos().empty());
}
