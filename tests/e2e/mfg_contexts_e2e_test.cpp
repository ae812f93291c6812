/* Collaboration and structure contexts on MFG lines, end to end: contexts
** found, created, updated and reused from line to line, their rows,
** errors, warnings and summary counts, their structure contexts with the
** line's product content, and what the store holds afterwards. */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/cfm.h"
#include "velmora/collabctx.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"

using namespace qor_test;

namespace {

class MfgContexts : public UploadRun {
 protected:
  int run_mfg(const std::string &text, const std::string &extra = "",
              const std::string &environment = "") {
    write("data.txt", text);
    return run("-i=data.txt -m=MFG -bf=parent_child " + extra, environment);
  }
  static std::vector<tag_t> listed(int (*list)(tag_t, int *, tag_t **), tag_t owner) {
    int n = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(list(owner, &n, &tags), 0);
    std::vector<tag_t> out(tags, tags + n);
    MEM_free(tags);
    return out;
  }
  static int contents_any(tag_t sc, int *n, tag_t **objects) {
    return COLLABCTX_context_ask_contents(sc, n, objects, COLLABCTX_content_rel_any_stype);
  }
  static int folder_list(tag_t folder, int *n, tag_t **objects) {
    return FL_ask_references(folder, FL_fsc_as_ordered, n, objects);
  }
  static tag_t user_named(const char *user_id) {
    tag_t user = NULLTAG;
    EXPECT_EQ(SA_find_user(user_id, &user), 0);
    return user;
  }
  /* The revision of the item id and revision id. */
  static tag_t revision(const char *id, const char *rev_id) {
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &item), 0);
    int n = 0;
    tag_t *revs = nullptr;
    EXPECT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
    for (int i = 0; i < n; i++) {
      char found_id[ITEM_id_size_c + 1] = "";
      if (ITEM_ask_rev_id(revs[i], found_id) == 0 && std::string(found_id) == rev_id) rev = revs[i];
    }
    MEM_free(revs);
    return rev;
  }
  /* The one structure context "Drive", the only one of the one context
  ** "Press"; NULLTAG when the store holds anything else. */
  static tag_t only_drive_in_press() {
    std::vector<tag_t> contexts = objects_named("Press", "CCObject"),
                       drives = objects_named("Drive", "StructureContext");
    EXPECT_EQ(contexts.size(), 1u);
    EXPECT_EQ(drives.size(), 1u);
    if (contexts.size() != 1 || drives.size() != 1) return NULLTAG;
    std::vector<tag_t> held = listed(COLLABCTX_ask_structure_contexts, contexts[0]);
    EXPECT_EQ(held, drives);
    return held == drives ? drives[0] : NULLTAG;
  }
  /* Runs the text with every delete refused by the store (the calls made
  ** to fail, every delete unless given): the log holds
  ** the line's error, its only one, and no failed delete. The rows that
  ** tell a removal, each indent a dot per blank. */
  std::vector<std::string> run_deletes_refused(
      const std::string &text, const std::string &error,
      const std::string &calls = "POM_delete_instances,AOM_delete") {
    EXPECT_EQ(run_mfg(text, "", "VELMORA_FAIL_CALL=" + calls), 0) << out << err;
    const std::string log = read("data.log");
    EXPECT_TRUE(contains(log, error)) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
    std::vector<std::string> removals;
    for (const std::string &row : result_rows(out, true))
      if (contains(row, "REMOVE")) removals.push_back(row);
    return removals;
  }
  /* Makes GEAR-4 with revisions A and B through an items run. */
  void make_gear() {
    write("items.txt", "!~ItemID~RevID\nGEAR-4~A\nGEAR-4~B\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  }
};

bool starts_with(const std::string &text, const std::string &start) {
  return text.rfind(start, 0) == 0;
}

}  // namespace

/* Two new contexts with their description and owner go into the folder;
** the repeated line is served from memory, its row "SAME CC". The file again
** with UPDATE CC renames one and counts both updates. */
TEST_F(MfgContexts, CreatesThenUpdatesContexts) {
  ASSERT_EQ(run_mfg("!~CCName~CCDesc~CCOwner\n"
                    "Line-1~First line~alice\n"
                    "Line-2~Second line~alice\n"
                    "Line-2~Second line~alice\n",
                    "-folder=CCs"),
            0)
      << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 3u) << out;
  EXPECT_TRUE(starts_with(rows[0], "CCObject Line-1 CC CREATED")) << rows[0];
  EXPECT_TRUE(starts_with(rows[1], "CCObject Line-2 CC CREATED")) << rows[1];
  EXPECT_EQ(rows[2], "CCObject Line-2 SAME CC -");
  EXPECT_EQ(summary_row(out, "CC", "CREATED"),
            "CC CREATED - Successfully: [2], Failed: [0], Errors: [0]");
  EXPECT_EQ(read("data.rep"), "");

  ASSERT_EQ(run_mfg("UPDATE CC = ON\n!~CCName~NewCCName\nLine-1~Line-1b\nLine-2~\n"), 0)
      << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"CCObject Line-1 CC FOUND, CC UPDATED - Name -> Line-1b",
                                      "CCObject Line-2 CC FOUND, CC UPDATED -"}))
      << out;
  EXPECT_EQ(summary_row(out, "CC", "UPDATED"), "CC UPDATED - Successfully: [2], Failed: [0]");

  read_store();
  EXPECT_TRUE(objects_named("Line-1", "CCObject").empty());
  std::vector<tag_t> renamed = objects_named("Line-1b", "CCObject"),
                     second = objects_named("Line-2", "CCObject");
  ASSERT_EQ(renamed.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(text_value(renamed[0], "object_desc"), "First line");
  EXPECT_EQ(tag_value(renamed[0], "owning_user"), user_named("alice"));
  EXPECT_EQ(tag_value(second[0], "owning_user"), user_named("alice"));
  std::vector<tag_t> folders = objects_named("CCs", "Folder");
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(listed(folder_list, folders[0]), (std::vector<tag_t>{renamed[0], second[0]}));
}

/* A description column's modifiers shape the text a new context is made
** with as they shape the one a found context is updated with: UPPER and
** LOWER, a value file read below the working folder. A value file that
** leads outside it makes no context: the error names it, the line is
** repeated, the count is a failed creation. */
TEST_F(MfgContexts, DescriptionModifiersShapeNewContextsAsFoundOnes) {
  write("desc.txt", "From The File");
  const std::string head = "!~CCName~CCDesc.UPPER~SCName~SCDesc.LOWER\n";
  ASSERT_EQ(run_mfg(head + "Press~my desc~Drive~Sc Desc\n"), 0) << out << err;
  EXPECT_EQ(result_rows(out), (std::vector<std::string>{"CCObject Press CC CREATED -",
                                                        "StructureContext Drive SC CREATED -",
                                                        "SC ATTACHED - -> Press"}))
      << out;
  read_store();
  tag_t drive = only_drive_in_press();
  ASSERT_NE(drive, NULLTAG);
  EXPECT_EQ(text_value(objects_named("Press", "CCObject")[0], "object_desc"), "MY DESC");
  EXPECT_EQ(text_value(drive, "object_desc"), "sc desc");
  ITK_exit_module(TRUE);

  ASSERT_EQ(
      run_mfg("UPDATE CC = ON\nUPDATE SC = ON\n" + head + "Press~other desc~Drive~Other SC\n"), 0)
      << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  EXPECT_EQ(text_value(objects_named("Press", "CCObject")[0], "object_desc"), "OTHER DESC");
  EXPECT_EQ(text_value(only_drive_in_press(), "object_desc"), "other sc");
  ITK_exit_module(TRUE);

  const std::string files = "!~CCName~CCDesc.FILE~SCName~SCDesc.FILE.UPPER\n",
                    outside = "Bad~../desc.txt~~\n";
  ASSERT_EQ(run_mfg(files + "Hub~desc.txt~Gear~desc.txt\n" + outside), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[3], "CCObject Bad CC CREATE FAILED - (Errno 1)");
  EXPECT_TRUE(contains(read("data.log"),
                       "Value file '../desc.txt' for property 'object_desc' is refused: it leads "
                       "outside the value files folder!"))
      << read("data.log");
  EXPECT_EQ(read("data.rep"), files + outside);
  EXPECT_EQ(summary_row(out, "CC", "CREATED"),
            "CC CREATED - Successfully: [1], Failed: [1], Errors: [0]");
  read_store();
  std::vector<tag_t> hubs = objects_named("Hub", "CCObject"),
                     gears = objects_named("Gear", "StructureContext");
  ASSERT_EQ(hubs.size(), 1u);
  ASSERT_EQ(gears.size(), 1u);
  EXPECT_EQ(text_value(hubs[0], "object_desc"), "From The File");
  EXPECT_EQ(text_value(gears[0], "object_desc"), "FROM THE FILE");
  EXPECT_TRUE(objects_named("Bad", "").empty());
}

/* A line that can have no context: its row and error, the line in the
** repeat file, nothing made. */
TEST_F(MfgContexts, LinesWithoutAContext) {
  const struct {
    const char *text, *row, *error;
  } cases[] = {
      {"!~CCName~CCType\nBad~StructureContext\n",
       "StructureContext Bad INVALID CC TYPE - (Errno 1)", "Invalid CC type 'StructureContext'!"},
      {"CREATE CC = OFF\n!~CCName\nBad\n", "CCObject Bad CC NOT FOUND - CREATE CC is off (Errno 1)",
       "Could not find CC 'Bad' and CREATE CC is off!"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run_mfg(c.text), 0) << out << err;
    EXPECT_EQ(result_rows(out), (std::vector<std::string>{c.row})) << out;
    EXPECT_NE(read("data.log").find(c.error), std::string::npos) << read("data.log");
    std::string text = c.text;
    EXPECT_EQ(read("data.rep"), text.substr(text.find('!')));
  }
  read_store();
  EXPECT_TRUE(objects_named("Bad", "").empty());
}

/* CREATE CC ALWAYS makes a context of the name also when one exists; two
** of a name give the first with a warning; with CREATE CC off nothing is
** made even under CREATE CC ALWAYS. */
TEST_F(MfgContexts, CreateAlwaysAndTwins) {
  const struct {
    const char *options, *row, *warnings;
    size_t twins;
  } runs[] = {
      {"CREATE CC ALWAYS = ON\n", "CCObject Twin CC CREATED - CREATE CC ALWAYS is ON", nullptr, 1},
      {"CREATE CC ALWAYS = ON\n", "CCObject Twin CC FOUND, CC CREATED - CREATE CC ALWAYS is ON",
       nullptr, 2},
      {"", "CCObject Twin [2] CCs FOUND! - UPDATE CC is off (Warning 1)",
       "Finished with [1] warnings(s)!", 2},
      {"CREATE CC ALWAYS = ON\nCREATE CC = OFF\n",
       "CCObject Twin [2] CCs FOUND! - CREATE CC is off (Warning 1)",
       "Finished with [1] warnings(s)!", 2},
  };
  for (const auto &r : runs) {
    ASSERT_EQ(run_mfg(std::string(r.options) + "!~CCName\nTwin\n"), 0) << out << err;
    EXPECT_EQ(result_rows(out), (std::vector<std::string>{r.row})) << out;
    if (r.warnings != nullptr) {
      EXPECT_NE(out.find(r.warnings), std::string::npos) << out;
      EXPECT_NE(
          read("data.log").find("There were 2 CCs found with the name 'Twin'.  Using first found!"),
          std::string::npos);
    }
    read_store();
    EXPECT_EQ(objects_named("Twin", "CCObject").size(), r.twins);
    ITK_exit_module(TRUE);
  }
}

/* A FormName column gives a form related to the context. */
TEST_F(MfgContexts, FormUnderTheContext) {
  ASSERT_EQ(run_mfg("!~CCName~FormName~FormType\nPress~Spec-1~Form\n"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  std::vector<tag_t> contexts = objects_named("Press", "CCObject"),
                     forms = objects_named("Spec-1", "Form");
  ASSERT_EQ(contexts.size(), 1u);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(related_objects(contexts[0], "ZANO_specification"), forms);
}

/* A form found under the context while UPDATE FORMS is off takes no value
** of the line: a description or attribute it does not hold (an attribute
** read as its modifiers make it) is an error naming the columns, the row
** notes it and the line is repeated; equal or empty cells run clean. With
** UPDATE FORMS on the form takes them. */
TEST_F(MfgContexts, AFormFoundUnderTheContextTakesValuesByAnUpdateOnly) {
  const std::string head = "!~CCName~FormName~FormType~FormDesc~F:ip_classification.UPPER\n";
  ASSERT_EQ(run_mfg(head + "Press~Spec-1~Form~d~t\n"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  const struct {
    const char *options, *line, *ignored; /* ignored: "" for a line that runs clean */
  } cases[] = {
      {"UPDATE FORMS = OFF\n", "Press~Spec-1~Form~d~t", ""},
      {"UPDATE FORMS = OFF\n", "Press~Spec-1~Form~~", ""},
      {"UPDATE FORMS = OFF\n", "Press~Spec-1~Form~d2~", "FormDesc"},
      {"UPDATE FORMS = OFF\n", "Press~Spec-1~Form~d~u", "F:ip_classification.UPPER"},
      {"", "Press~Spec-1~Form~d3~v", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(run_mfg(c.options + head + c.line + "\n"), 0) << out << err;
    EXPECT_EQ(count_of(out, "FORM FOUND"), c.options[0] != '\0' ? 1u : 0u) << out;
    if (c.ignored[0] == '\0') {
      EXPECT_EQ(read("data.rep"), "") << read("data.log");
      EXPECT_FALSE(contains(out, "VALUES IGNORED")) << out;
      continue;
    }
    EXPECT_EQ(read("data.rep"), head + c.line + "\n") << out;
    EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE FORMS is OFF)")) << out;
    EXPECT_TRUE(contains(read("data.log"),
                         std::string("The form [Spec-1] is found and UPDATE FORMS is off: the "
                                     "values of ") +
                             c.ignored + " are ignored!"))
        << read("data.log");
  }
  read_store();
  std::vector<tag_t> forms = objects_named("Spec-1", "Form");
  ASSERT_EQ(forms.size(), 1u);
  char *desc = nullptr, *mark = nullptr;
  ASSERT_EQ(AOM_ask_value_string(forms[0], "object_desc", &desc), 0);
  ASSERT_EQ(AOM_ask_value_string(forms[0], "ip_classification", &mark), 0);
  EXPECT_STREQ(desc, "d3");
  EXPECT_STREQ(mark, "V");
  MEM_free(desc);
  MEM_free(mark);
}

/* Over 200 lines of processes with a structure context each under one
** context, every process row starts at the left and every structure
** context row one level below it. */
TEST_F(MfgContexts, RowIndentDoesNotDrift) {
  std::string text = "!~ProcID~ProcRevID~CCName~SCName\n";
  for (int i = 1; i <= 200; i++)
    text += "PR-" + std::to_string(i) + "~A~Press~S-" + std::to_string(i) + "\n";
  ASSERT_EQ(run_mfg(text), 0) << out << err;
  /* a row: "(line)[row] " and two blanks per indent level before the type */
  int processes = 0, structures = 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("] MEProcess ") != std::string::npos) processes++;
    if (line.find("]   StructureContext ") != std::string::npos) structures++;
  }
  EXPECT_EQ(processes, 200);
  EXPECT_EQ(structures, 200);
  EXPECT_EQ(summary_row(out, "CC->SC", "ATTACH"),
            "CC->SC ATTACH - Successfully: [200], Failed: [0]");
}

/* A structure context made under a new context holds revision B; the same
** line again finds both and the revision already there. */
TEST_F(MfgContexts, StructureContextHoldsTheRevision) {
  make_gear();
  const std::string text = "!~CCName~SCName~ItemID~RevID~SCAttObjClass\nPress~Drive~GEAR-4~B~REV\n";
  ASSERT_EQ(run_mfg(text), 0) << out << err;
  EXPECT_EQ(
      result_rows(out),
      (std::vector<std::string>{
          "CCObject Press CC CREATED -", "StructureContext Drive SC CREATED -",
          "ItemRevision GEAR-4/B REV 'B' ATTACHED TO SC - -> Drive", "SC ATTACHED - -> Press"}))
      << out;
  EXPECT_EQ(summary_row(out, "SC->OBJ", "ATTACH"),
            "SC->OBJ ATTACH - Successfully: [1], Failed: [0]");
  ASSERT_EQ(run_mfg(text), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"CCObject Press CC FOUND - UPDATE CC is off",
                                      "StructureContext Drive SC FOUND - UPDATE SC is off",
                                      "ItemRevision GEAR-4/B ATT OBJECT ALREADY ATTACHED -"}))
      << out;
  EXPECT_EQ(read("data.rep"), "");

  read_store();
  tag_t drive = only_drive_in_press();
  ASSERT_NE(drive, NULLTAG);
  EXPECT_EQ(listed(contents_any, drive), (std::vector<tag_t>{revision("GEAR-4", "B")}));
}

/* The line's product: a type that is not the item's, a relation named on
** the line, an item that does not exist; a new structure context that does
** not get its product is not kept. */
TEST_F(MfgContexts, ProductContentCases) {
  make_gear();
  ASSERT_EQ(run_mfg("!~CCName~SCName~ItemID~SCAttObjClass~SCAttObjType~RelationName\n"
                    "C1~Body~GEAR-4~ITEM~Part~\n"
                    "C2~Body~GEAR-4~ITEM~~ZANO_reference\n"
                    "C3~Body~NOPE~ITEM~~\n"),
            0)
      << out << err;
  std::vector<std::string> products;
  for (const std::string &row : result_rows(out))
    if (starts_with(row, "Item ") || starts_with(row, "ITEM ")) products.push_back(row);
  EXPECT_EQ(products,
            (std::vector<std::string>{"Item GEAR-4 ATT OBJECT WRONG TYPE - (Errno 1)",
                                      "Item GEAR-4 ITEM ATTACHED TO SC - -> Body (ZANO_reference)",
                                      "ITEM NOPE ITEM NOT FOUND - (Errno 2)"}))
      << out;
  std::string log = read("data.log");
  EXPECT_NE(log.find("Object type [Item] does not match required type [Part]"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Could not find ITEM for 'NOPE'!"), std::string::npos) << log;
  EXPECT_EQ(summary_row(out, "SC->OBJ", "ATTACH"),
            "SC->OBJ ATTACH - Successfully: [1], Failed: [2]");

  read_store();
  tag_t gear = item_of_id("GEAR-4");
  /* the new structure contexts left without their product went again */
  std::vector<tag_t> bodies = objects_named("Body", "StructureContext");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(related_objects(bodies[0], "ZANO_reference"), (std::vector<tag_t>{gear}));
}

/* A structure context of the name but of another type is not the line's:
** a second one of the line's type is made. SCName "*" visits each
** structure context in order and updates it under UPDATE SC. */
TEST_F(MfgContexts, OtherTypeAndEveryStructureContext) {
  write("types.txt",
        "object BusinessType | name=DriveContext | kind=other | storage_class=StructureContext | "
        "parent_type=@BusinessType:name=StructureContext\n");
  std::string printed, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "load-schema types.txt", store, dir, &printed, &error),
      0)
      << error;
  ASSERT_EQ(run_mfg("!~CCName~SCName~SCType\nHub~Drive~DriveContext\nHub~Drive~\nHub~Frame~\n"), 0)
      << out << err;
  EXPECT_EQ(summary_row(out, "SC", "CREATED"),
            "SC CREATED - Successfully: [3], Failed: [0], Errors: [0]");

  ASSERT_EQ(run_mfg("UPDATE SC = ON\n!~CCName~SCName\nHub~*\n"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{
                "CCObject Hub CC FOUND - UPDATE CC is off", "DriveContext Drive SC 1 UPDATED -",
                "StructureContext Drive SC 2 UPDATED -", "StructureContext Frame SC 3 UPDATED -"}))
      << out;
  EXPECT_EQ(summary_row(out, "SC", "UPDATED"), "SC UPDATED - Successfully: [3], Failed: [0]");
  read_store();
  EXPECT_EQ(objects_named("Drive", "StructureContext").size(), 1u);
  EXPECT_EQ(objects_named("Drive", "DriveContext").size(), 1u);
}

/* Structure contexts of one name and type under two contexts: each
** context finds its own, never the other's, and puts the line's revision
** into it; the second file makes no structure context. */
TEST_F(MfgContexts, EachContextFindsItsOwnStructureContextOfAName) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\nP-3~A\nP-4~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string head = "!~CCName~SCName~ItemID~RevID~SCAttObjClass\n";
  ASSERT_EQ(run_mfg(head + "Hub~Drive~P-1~A~REV\nMill~Drive~P-2~A~REV\n"), 0) << out << err;
  EXPECT_EQ(summary_row(out, "SC", "CREATED"),
            "SC CREATED - Successfully: [2], Failed: [0], Errors: [0]");
  ASSERT_EQ(run_mfg(head + "Mill~Drive~P-4~A~REV\nHub~Drive~P-3~A~REV\n"), 0) << out << err;
  EXPECT_EQ(summary_row(out, "SC", "CREATED"), "") << out;
  EXPECT_EQ(read("data.rep"), "") << out;

  read_store();
  EXPECT_EQ(objects_named("Drive", "StructureContext").size(), 2u);
  for (const auto &[context, first, second] :
       {std::tuple<const char *, const char *, const char *>{"Hub", "P-1", "P-3"},
        std::tuple<const char *, const char *, const char *>{"Mill", "P-2", "P-4"}}) {
    std::vector<tag_t> contexts = objects_named(context, "CCObject");
    ASSERT_EQ(contexts.size(), 1u) << context;
    std::vector<tag_t> scs = listed(COLLABCTX_ask_structure_contexts, contexts[0]);
    ASSERT_EQ(scs.size(), 1u) << context;
    EXPECT_EQ(listed(contents_any, scs[0]),
              (std::vector<tag_t>{revision(first, "A"), revision(second, "A")}))
        << context;
  }
}

/* The relations mode only finds the contexts its lines name: a missing
** one is not made although CREATE CC is on, a found structure context
** becomes the child of the relation. */
TEST_F(MfgContexts, RelationsModeOnlyFindsContexts) {
  make_gear();
  ASSERT_EQ(run_mfg("!~CCName~SCName\nPress~Drive\n"), 0) << out << err;
  write("rel.txt", "!~ItemID~RevID~CCName~SCName\nGEAR-4~A~Ghost~Drive\nGEAR-4~A~Press~Drive\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  EXPECT_TRUE(starts_with(rows[1], "CCObject Ghost CC NOT FOUND")) << rows[1];
  EXPECT_EQ(rows[3], "CCObject Press CC FOUND -");
  EXPECT_TRUE(starts_with(rows[4], "StructureContext Drive SC FOUND, RELATION PASTED")) << rows[4];
  EXPECT_NE(read("rel.rep").find("Ghost"), std::string::npos);

  read_store();
  EXPECT_TRUE(objects_named("Ghost", "").empty());
  EXPECT_EQ(related_objects(revision("GEAR-4", "A"), "ZANO_specification"),
            objects_named("Drive", "StructureContext"));
}

/* The collaboration context's configuration context: created with the
** line's revision rule and attached; found and left alone with UPDATE CFG
** CONTEXT off; with it on, an attached rule is never replaced. */
TEST_F(MfgContexts, ConfigurationContextOfTheContext) {
  write("rules.txt", "object RevisionRule | name=Precise Only | rule_kind=precise\n");
  std::string printed, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "load-schema rules.txt", store, dir, &printed, &error),
      0)
      << error;
  const struct {
    const char *options, *rule, *row;
  } runs[] = {
      {"", "Latest Working",
       "CCObject Press CC CREATED, CFG CREATED, SET REV RULE, CC CFG ATTACHED - CC CFG -> Press"},
      {"", "Latest Working",
       "CCObject Press CC FOUND, CFG FOUND - UPDATE CC is off, UPDATE CFG CONTEXT is off"},
      {"UPDATE CFG CONTEXT = ON\n", "Precise Only",
       "CCObject Press CC FOUND, CFG UPDATED, REV RULE ALREADY ATTACHED - UPDATE CC is off"},
  };
  for (const auto &r : runs) {
    ASSERT_EQ(run_mfg(std::string(r.options) + "!~CCName~CCCfgContext~CCRevRule\nPress~Cfg-East~" +
                      r.rule + "\n"),
              0)
        << out << err;
    EXPECT_EQ(result_rows(out), (std::vector<std::string>{r.row})) << out;
    EXPECT_EQ(read("data.rep"), "");
  }
  EXPECT_EQ(summary_row(out, "CFG CONTXT", "UPDATED"),
            "CFG CONTXT UPDATED - Successfully: [1], Failed: [0]");
  read_store();
  std::vector<tag_t> contexts = objects_named("Press", "CCObject");
  ASSERT_EQ(contexts.size(), 1u);
  tag_t cfg = NULLTAG, rule = NULLTAG, latest = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(contexts[0], &cfg), 0);
  ASSERT_NE(cfg, NULLTAG);
  EXPECT_EQ(text_value(cfg, "object_name"), "Cfg-East");
  ASSERT_EQ(COLLABCTX_configuration_ask_revisionrule(cfg, &rule), 0);
  ASSERT_EQ(CFM_find("Latest Working", &latest), 0);
  EXPECT_EQ(rule, latest);
}

/* A failed line's new collaboration context whose delete the store
** refuses goes back with the mark of the line's work: its one row CC
** REMOVED follows the line's row, with no REMOVE Failed and no error of
** the delete; it counts as not made and the store holds nothing of the
** line, which is repeated. Whether the line's end or its configuration
** step took it away. */
TEST_F(MfgContexts, ANewContextTheStoreKeepsGoesWithTheFailedLinesMark) {
  const struct {
    const char *text, *error;
  } cases[] = {
      {"!~CCName~SCName~SCCfgContext\nLathe~~Cfg-3\n", "the values of SCCfgContext are ignored"},
      {"!~CCName~CCCfgContext~CfgContextType\nLathe~Cfg-West~Item\n",
       "Invalid Cfg Context type 'Item'!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(run_mfg(c.text, "", "VELMORA_FAIL_CALL=POM_delete_instances"), 0) << out << err;
    const std::string log = read("data.log");
    EXPECT_TRUE(contains(log, c.error)) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_FALSE(contains(rows[0], "REMOVE")) << rows[0];
    EXPECT_EQ(rows[1], "CCObject Lathe CC REMOVED -") << out;
    EXPECT_EQ(read("data.rep"), c.text) << out;
    EXPECT_EQ(summary_row(out, "CC", "CREATED"),
              "CC CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    for (const char *name : {"Lathe", "Cfg-3", "Cfg-West"})
      EXPECT_TRUE(objects_named(name, "").empty()) << name;
    ITK_exit_module(TRUE);
  }
}

/* A failed line's new structure context whose delete the store refuses
** goes back with the mark of the line's work, as its new collaboration
** context does: one row SC REMOVED at the structure context's level, then
** CC REMOVED, with no REMOVE Failed and no error of the delete; both count
** as not made (so does an attach of the one to the other), and the store
** holds nothing of the line, which is repeated. Whether the structure
** context went for its content, for its configuration context or for a
** later step of the line. */
TEST_F(MfgContexts, ANewStructureContextTheStoreKeepsGoesWithTheFailedLinesMark) {
  const struct {
    const char *text, *error, *attach;
  } cases[] = {
      {"!~CCName~SCName~SCAttObjClass~ItemID~RevID\nMill~Gear~ITEM~S-2~A\n",
       "Could not find ITEM for 'S-2'!", ""},
      {"!~CCName~SCName~SCCfgContext~CfgContextType\nMill~Gear~Cfg-3~Item\n",
       "Invalid Cfg Context type 'Item'!", ""},
      {"!~CCName~SCName~FormName~FormType\nMill~Gear~F-1~NoSuchForm\n",
       "The Form Type [NoSuchForm] does not exist!",
       "CC->SC ATTACH - Successfully: [0], Failed: [1]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<std::string> removals = run_deletes_refused(c.text, c.error);
    const std::vector<std::string> expected = {"..StructureContext Gear SC REMOVED -",
                                               "CCObject Mill CC REMOVED -"};
    EXPECT_EQ(removals, expected) << out;
    EXPECT_EQ(read("data.rep"), c.text) << out;
    EXPECT_EQ(summary_row(out, "SC", "CREATED"),
              "SC CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "CC", "CREATED"),
              "CC CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "CC->SC", "ATTACH"), c.attach) << out;
    read_store();
    for (const char *name : {"Mill", "Gear", "Cfg-3", "F-1"})
      EXPECT_TRUE(objects_named(name, "").empty()) << name;
    ITK_exit_module(TRUE);
  }
}

/* A failed line's new configuration context of a context it found,
** whose delete the store refuses, goes back with the mark of the line's
** work with the saved option set made on it: one row CFG REMOVED (VRULE
** REMOVED) in the context's name follows, with no REMOVE Failed and no
** error of the delete; they count as not made, nor attached, and the
** found context holds no configuration context. Whether its rule failed it
** at once or a later step failed the line once it was attached. */
TEST_F(MfgContexts, ANewConfigurationContextTheStoreKeepsGoesWithTheFailedLinesMark) {
  const struct {
    const char *text, *error, *removed, *vrules;
  } cases[] = {
      {"!~CCName~CCCfgContext~CCRevRule~CCSOSName\nPress~Cfg-East~Nope~Sport\n",
       "REV RULE 'Nope' NOT FOUND", "CCObject Press CFG REMOVED, VRULE REMOVED",
       "L VRules CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
      {"!~CCName~CCCfgContext~FormName~FormType\nPress~Cfg-East~F-1~NoSuchForm\n",
       "The Form Type [NoSuchForm] does not exist!", "CCObject Press CFG REMOVED", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(run_mfg("!~CCName\nPress\n"), 0) << out << err;
    const std::vector<std::string> removals = run_deletes_refused(c.text, c.error);
    ASSERT_EQ(removals.size(), 1u) << out;
    EXPECT_TRUE(starts_with(removals[0], c.removed)) << out;
    EXPECT_EQ(read("data.rep"), c.text) << out;
    EXPECT_EQ(summary_row(out, "CFG CONTXT", "CREATED"),
              "CFG CONTXT CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "L VRules", "CREATED"), c.vrules) << out;
    EXPECT_FALSE(contains(summary_row(out, "CC->CFG", "ATTACH"), "Successfully: [1]")) << out;
    read_store();
    const std::vector<tag_t> press = objects_named("Press", "CCObject");
    ASSERT_EQ(press.size(), 1u);
    tag_t cfg = NULLTAG;
    ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(press[0], &cfg), 0);
    EXPECT_EQ(cfg, NULLTAG);
    for (const char *name : {"Cfg-East", "Sport", "F-1"})
      EXPECT_TRUE(objects_named(name, "").empty()) << name;
    ITK_exit_module(TRUE);
    fresh_store();
  }
}

/* The saved option set a failed line made on its new configuration
** context, whose delete the store refuses while the context's own went
** through, goes back with the mark of the line's work: one row VRULE
** REMOVED in the context's name follows, with no REMOVE Failed and no error
** of the delete; both count as not made, and the store holds neither. */
TEST_F(MfgContexts, ASavedOptionSetTheStoreKeepsGoesWithTheFailedLinesMark) {
  ASSERT_EQ(run_mfg("!~CCName\nPress\n"), 0) << out << err;
  const std::string text = "!~CCName~CCCfgContext~CCRevRule~CCSOSName\nPress~Cfg-East~Nope~Sport\n";
  /* the second delete, the set's, after its configuration context's */
  const std::vector<std::string> removals =
      run_deletes_refused(text, "REV RULE 'Nope' NOT FOUND", "AOM_delete#2");
  ASSERT_FALSE(removals.empty()) << out;
  EXPECT_EQ(removals.back(), "CCObject Press VRULE REMOVED - UPDATE CC is off") << out;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  EXPECT_FALSE(contains(read("data.log"), "Removing the new variant rule failed")) << out;
  EXPECT_EQ(read("data.rep"), text) << out;
  for (const std::string count : {"L VRules CREATED - Successfully: [0], Failed: [1], Errors: [0]",
                                   "CFG CONTXT CREATED - Successfully: [0], Failed: [1], Errors: [0]"})
    EXPECT_EQ(summary_row(out, count.substr(0, count.find(" CREATED")), "CREATED"), count) << out;
  read_store();
  tag_t cfg = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject").at(0), &cfg), 0);
  EXPECT_EQ(cfg, NULLTAG);
  for (const char *name : {"Cfg-East", "Sport"}) EXPECT_TRUE(objects_named(name, "").empty()) << name;
}

/* A rule the platform does not know is an error of the line: the
** configuration context made for it, with the saved option set made on
** it, is deleted again, and so is the new collaboration context left
** without it, so that the line corrected and fed back makes them whole; a
** configuration context type of another class makes nothing. */
TEST_F(MfgContexts, ConfigurationContextFailures) {
  ASSERT_EQ(run_mfg("!~CCName~CCCfgContext~CCRevRule~CCSOSName~CfgContextType\n"
                    "Press~Cfg-East~Nope~Sport~\n"
                    "Lathe~Cfg-West~~~Item\n"),
            0)
      << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_TRUE(
      starts_with(rows[0], "CCObject Press CC CREATED, CFG CREATED, RULE NOT FOUND, VRULE CREATED"))
      << rows[0];
  EXPECT_NE(rows[0].find("VRULE ATTACHED, CFG REMOVED, VRULE REMOVED, CC REMOVED"),
            std::string::npos)
      << rows[0];
  EXPECT_TRUE(
      starts_with(rows[1], "CCObject Lathe CC CREATED, INVALID CFG CONTEXT TYPE, CC REMOVED"))
      << rows[1];
  std::string log = read("data.log");
  EXPECT_NE(log.find("REV RULE 'Nope' NOT FOUND"), std::string::npos) << log;
  EXPECT_NE(log.find("Invalid Cfg Context type 'Item'!"), std::string::npos) << log;
  EXPECT_EQ(read("data.rep"),
            "!~CCName~CCCfgContext~CCRevRule~CCSOSName~CfgContextType\n"
            "Press~Cfg-East~Nope~Sport~\nLathe~Cfg-West~~~Item\n");
  EXPECT_EQ(summary_row(out, "CFG CONTXT", "CREATED"),
            "CFG CONTXT CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  tag_t cfg = NULLTAG, vrule = NULLTAG, rule = NULLTAG, latest = NULLTAG;
  for (const char *name : {"Press", "Lathe", "Cfg-East", "Sport", "Cfg-West"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
  ITK_exit_module(TRUE);

  ASSERT_EQ(run_mfg("!~CCName~CCCfgContext~CCRevRule~CCSOSName\nPress~Cfg-East~Latest Working~"
                    "Sport\n"),
            0)
      << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject")[0], &cfg), 0);
  ASSERT_NE(cfg, NULLTAG);
  EXPECT_EQ(text_value(cfg, "object_name"), "Cfg-East");
  ASSERT_EQ(COLLABCTX_configuration_ask_revisionrule(cfg, &rule), 0);
  ASSERT_EQ(CFM_find("Latest Working", &latest), 0);
  EXPECT_EQ(rule, latest);
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &vrule), 0);
  ASSERT_NE(vrule, NULLTAG);
  EXPECT_EQ(text_value(vrule, "object_name"), "Sport");
  EXPECT_EQ(objects_named("Sport", "").size(), 1u);
}

/* A new context that does not get what its line names for it (its
** configuration context, its structure context, or the product put into a
** structure context) is deleted again with what was made for it: the line
** is an error and goes to the repeat file, the store holds no Press, and
** fed back (with the store fault gone, or its value or option corrected)
** makes the context whole, once. */
struct LeftWithoutCase {
  const char *name;
  const char *data;      /* the line with its header, made in a store holding S-1/A */
  const char *fail_call; /* VELMORA_FAIL_CALL of the run; "" for none */
  const char *row;       /* how a row of the failed run begins */
  const char *corrected; /* the line fed back; "" for the repeat file as it is */
  bool structure;        /* fed back, Drive is in Press, with Cfg-South when named */
};

class MfgNewContextLeftWithout : public MfgContexts,
                                 public ::testing::WithParamInterface<LeftWithoutCase> {};

TEST_P(MfgNewContextLeftWithout, IsRemovedAgain) {
  const LeftWithoutCase &c = GetParam();
  write("items.txt", "!~ItemID~RevID\nS-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  std::string fail =
      c.fail_call[0] != '\0' ? std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'" : "";
  write("data.txt", c.data);
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", fail), 0) << out << err;
  std::string data = c.data, lines = data.substr(data.find('!'));
  EXPECT_EQ(read("data.rep"), lines) << out;
  std::vector<std::string> rows = result_rows(out);
  EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                         [&c](const std::string &row) { return starts_with(row, c.row); }),
            rows.end())
      << out;
  /* the context's last row says it went (the line's other removals may follow) */
  auto last_press = std::find_if(rows.rbegin(), rows.rend(), [](const std::string &row) {
    return starts_with(row, "CCObject Press ");
  });
  ASSERT_NE(last_press, rows.rend()) << out;
  EXPECT_NE(last_press->find("CC REMOVED"), std::string::npos) << out;
  EXPECT_NE(out.find("CC               CREATED          - Successfully: [0], \tFailed: [1]"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("CFG CONTXT       CREATED          - Successfully: [1]"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("->CFG          ATTACH           - Successfully: [1]"), std::string::npos)
      << out;
  read_store();
  for (const char *name : {"Press", "Drive", "Cfg-South"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
  ITK_exit_module(TRUE);

  const std::string fed_back = c.corrected[0] != '\0' ? c.corrected : lines;
  write("again.txt", fed_back);
  ASSERT_EQ(run("-i=again.txt -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  std::vector<tag_t> presses = objects_named("Press", "CCObject"),
                     cfgs = objects_named("Cfg-South", "");
  ASSERT_EQ(presses.size(), 1u);
  tag_t cfg = NULLTAG;
  if (c.structure) {
    tag_t drive = only_drive_in_press();
    ASSERT_NE(drive, NULLTAG);
    ASSERT_EQ(COLLABCTX_context_ask_config_context(drive, &cfg), 0);
    if (fed_back.find("SCAttObjClass") != std::string::npos) {
      EXPECT_EQ(listed(contents_any, drive), (std::vector<tag_t>{item_of_id("S-1")}));
    }
  }
  if (cfg == NULLTAG) {
    ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(presses[0], &cfg), 0);
  }
  EXPECT_EQ(cfgs, cfg != NULLTAG ? std::vector<tag_t>{cfg} : std::vector<tag_t>{});
  EXPECT_EQ(cfgs.size(), std::string(c.data).find("Cfg-South") != std::string::npos ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MfgContexts, MfgNewContextLeftWithout,
    ::testing::Values(
        /* the structure context's configuration context: a type of another
        ** class, or one that may not be made */
        LeftWithoutCase{"SCConfigurationOfAnotherClass",
                        "!~CCName~SCName~SCCfgContext~CfgContextType\nPress~Drive~Cfg-South~Item\n",
                        "",
                        "StructureContext Drive SC CREATED, INVALID CFG CONTEXT TYPE, SC REMOVED",
                        "!~CCName~SCName~SCCfgContext\nPress~Drive~Cfg-South\n", true},
        LeftWithoutCase{
            "SCConfigurationNotMade",
            "CREATE CFG CONTEXT = OFF\n!~CCName~SCName~SCCfgContext\nPress~Drive~Cfg-South\n", "",
            "StructureContext Drive SC CREATED, CFG NOT FOUND, SC REMOVED",
            "!~CCName~SCName~SCCfgContext\nPress~Drive~Cfg-South\n", true},
        /* the collaboration context's configuration context cannot be attached */
        LeftWithoutCase{
            "CCConfigurationNotAttached", "!~CCName~CCCfgContext\nPress~Cfg-South\n",
            "COLLABCTX_ccobj_set_config_context",
            "CCObject Press CC CREATED, CFG CREATED, CC CFG ATTACH FAILED, CFG REMOVED, "
            "CC REMOVED",
            "", false},
        /* the structure context's product cannot be put into it, or is not there */
        LeftWithoutCase{"SCContentNotAttached",
                        "!~CCName~SCName~SCAttObjClass~ItemID~RevID\nPress~Drive~ITEM~S-1~A\n",
                        "COLLABCTX_context_add_content", "StructureContext Drive SC REMOVED", "",
                        true},
        LeftWithoutCase{"SCContentNotFound",
                        "!~CCName~SCName~SCAttObjClass~ItemID~RevID\nPress~Drive~ITEM~S-9~A\n", "",
                        "StructureContext Drive SC REMOVED",
                        "!~CCName~SCName~SCAttObjClass~ItemID~RevID\nPress~Drive~ITEM~S-1~A\n",
                        true},
        /* the structure context is not there and may not be made: the new
        ** context goes with the configuration context made for it */
        LeftWithoutCase{"StructureContextNotMade",
                        "CREATE SC = OFF\n!~CCName~SCName~CCCfgContext\nPress~Drive~Cfg-South\n",
                        "", "StructureContext Drive SC NOT FOUND",
                        "!~CCName~SCName~CCCfgContext\nPress~Drive~Cfg-South\n", true},
        /* a new context can hold no structure context while CREATE CC
        ** STRUCTURE is off */
        LeftWithoutCase{"EmptyContext",
                        "CREATE CC STRUCTURE = OFF\n!~CCName~SCName~SCAttObjClass~CCDesc\n"
                        "Press~Drive~ITEM~d2\n",
                        "", "CCObject Press CC CREATED, EMPTY CC",
                        "!~CCName~SCName~CCDesc\nPress~Drive~d2\n", true},
        /* the line failed in an earlier step: a value no step takes, or an
        ** activity of a type that is not there; the contexts made after it
        ** go all the same, the structure context before its context */
        LeftWithoutCase{"EarlierValueNotTaken",
                        "!~CCName~SCName~SCCfgContext~WorkDesc\nPress~Drive~Cfg-South~d2\n", "",
                        "StructureContext Drive SC REMOVED",
                        "!~CCName~SCName~SCCfgContext\nPress~Drive~Cfg-South\n", true},
        LeftWithoutCase{"EarlierActivityFailed",
                        "!~OpID~OpRevID~ActName~ActType~CCName\nOP-9~A~Bad1~BogusType~Press\n", "",
                        "BogusType Bad1 BAD/UNKNOWN TYPE",
                        "!~OpID~OpRevID~ActName~CCName\nOP-9~A~Bad1~Press\n", false}),
    [](const ::testing::TestParamInfo<LeftWithoutCase> &param) {
      return std::string(param.param.name);
    });

/* What a failed line made under contexts that were there before it goes
** again, whatever step failed: a new structure context is taken out of its
** context and deleted, a new configuration context is taken off the
** stored context it was given to and deleted, each creation and attach
** counted as failed; the stored contexts stay as they were. Fed back,
** corrected, the lines make each once. */
TEST_F(MfgContexts, WhatAFailedLineMadeUnderStoredContextsGoesAgain) {
  ASSERT_EQ(run_mfg("!~CCName~SCName\nPress~Gear\n"), 0) << out << err;
  const std::string head = "!~CCName~CCCfgContext~SCName~SCCfgContext~WorkDesc\n";
  const std::string lines = "Press~Cfg-East~Drive~Cfg-West~d2\nPress~Cfg-East~Gear~Cfg-North~d2\n";
  ASSERT_EQ(run_mfg(head + lines), 0) << out << err;
  EXPECT_EQ(read("data.rep"), head + lines) << out;
  std::vector<std::string> rows = result_rows(out);
  for (const char *row : {"StructureContext Drive SC REMOVED, CFG REMOVED -",
                          "CCObject Press CFG REMOVED -", "StructureContext Gear CFG REMOVED -"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << "\n" << out;
  const struct {
    const char *label, *word, *row;
  } counts[] = {
      {"SC", "CREATED", "SC CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
      {"CC->SC", "ATTACH", "CC->SC ATTACH - Successfully: [0], Failed: [1]"},
      {"CFG CONTXT", "CREATED", "CFG CONTXT CREATED - Successfully: [0], Failed: [3], Errors: [0]"},
      {"CC->CFG", "ATTACH", "CC->CFG ATTACH - Successfully: [0], Failed: [1]"},
      {"SC->CFG", "ATTACH", "SC->CFG ATTACH - Successfully: [0], Failed: [2]"},
  };
  for (const auto &c : counts) EXPECT_EQ(summary_row(out, c.label, c.word), c.row) << out;
  read_store();
  for (const char *name : {"Drive", "Cfg-East", "Cfg-West", "Cfg-North"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
  std::vector<tag_t> presses = objects_named("Press", "CCObject"),
                     gears = objects_named("Gear", "StructureContext");
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(listed(COLLABCTX_ask_structure_contexts, presses[0]), gears);
  tag_t cfg = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(presses[0], &cfg), 0);
  EXPECT_EQ(cfg, NULLTAG);
  ASSERT_EQ(gears.size(), 1u);
  ASSERT_EQ(COLLABCTX_context_ask_config_context(gears[0], &cfg), 0);
  EXPECT_EQ(cfg, NULLTAG);
  ITK_exit_module(TRUE);

  std::string corrected = head + lines;
  for (size_t at; (at = corrected.find("~d2")) != std::string::npos;) corrected.erase(at, 3);
  ASSERT_EQ(run_mfg(corrected), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  presses = objects_named("Press", "CCObject");
  ASSERT_EQ(presses.size(), 1u);
  std::vector<tag_t> held = listed(COLLABCTX_ask_structure_contexts, presses[0]);
  EXPECT_EQ(held.size(), 2u);
  for (const char *name : {"Drive", "Cfg-East", "Cfg-West", "Cfg-North"})
    EXPECT_EQ(objects_named(name, "").size(), 1u) << name;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(presses[0], &cfg), 0);
  EXPECT_EQ(cfg, objects_named("Cfg-East", "")[0]);
}

/* The saved option set of a product with a BOM view revision is made on
** its BOM and attached; for a product without one no rule is made and the
** configuration context made for it is deleted again, with the new
** collaboration context: the line is an error and goes to the repeat
** file. */
TEST_F(MfgContexts, SavedOptionSetOnTheProduct) {
  write("items.txt", "!~ItemID~RevID\nCAR~A\nWHEEL~A\nBARE~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("bom.txt", "!~ItemID~RevID~ChildID~ChildRev\nCAR~A~WHEEL~A\n");
  ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(run_mfg("!~CCName~CCCfgContext~CCSOSName~ItemID~RevID\n"
                    "Press~Cfg-East~Sport~CAR~A\n"
                    "Lathe~Cfg-West~Base~BARE~A\n",
                    "-vt=view"),
            0)
      << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_NE(rows[0].find("VRULE CREATED"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("VRULE ATTACHED"), std::string::npos) << rows[0];
  EXPECT_TRUE(starts_with(rows[1], "CCObject Lathe NO VRULE ITEM BV/BVR, CFG REMOVED, CC REMOVED"))
      << rows[1];
  EXPECT_NE(read("data.log").find("No BVR found for Variant/SOS Parent 'BARE / A'"),
            std::string::npos);
  EXPECT_EQ(read("data.rep"),
            "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID\nLathe~Cfg-West~Base~BARE~A\n");
  read_store();
  tag_t cfg = NULLTAG, vrule = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject")[0], &cfg), 0);
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &vrule), 0);
  EXPECT_EQ(text_value(vrule, "object_name"), "Sport");
  EXPECT_EQ(reservation_holder(latest_rev_of(item_of_id("CAR"))), "");
  for (const char *name : {"Lathe", "Cfg-West", "Base"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
}

/* A saved option set whose product the line names is not there: no rule
** is made, and the configuration context made for it is deleted again with
** the new collaboration context; the line is an error and goes to the
** repeat file. */
TEST_F(MfgContexts, SavedOptionSetOfAProductNotFoundIsNotMade) {
  const std::string data =
      "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID\nPress~Cfg-East~Sport~NOPE~A\n";
  ASSERT_EQ(run_mfg(data), 0) << out << err;
  EXPECT_EQ(read("data.rep"), data) << out;
  EXPECT_NE(read("data.log").find("Variant/SOS Parent 'NOPE / A' not found: saved option set "
                                  "'Sport' not made!"),
            std::string::npos)
      << read("data.log");
  read_store();
  for (const char *name : {"Sport", "Cfg-East", "Press"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
}

/* A new collaboration or structure context whose details fail (its owner
** cannot be set) is deleted again and counted as a failed creation, not as
** made with errors: the line is repeated, and fed back makes the context
** whole instead of finding it without its owner. */
TEST_F(MfgContexts, NewContextsWhoseDetailsFailAreRemovedAgain) {
  const std::string data = "!~CCName~CCOwner~SCName~SCOwner\nHub~alice~~\nPress~~Drive~alice\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", "VELMORA_FAIL_CALL='AOM_set_ownership'"),
            0)
      << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_TRUE(starts_with(rows[0], "CCObject Hub CC CREATED, CC REMOVED -")) << rows[0];
  EXPECT_EQ(rows[1], "CCObject Press CC CREATED -");
  EXPECT_TRUE(starts_with(rows[2], "StructureContext Drive SC CREATED, SC REMOVED -")) << rows[2];
  /* the new context that did not get its structure context goes too */
  EXPECT_TRUE(starts_with(rows[3], "CCObject Press CC REMOVED -")) << rows[3];
  EXPECT_EQ(read("data.rep"), data);
  EXPECT_EQ(summary_row(out, "CC", "CREATED"),
            "CC CREATED - Successfully: [0], Failed: [2], Errors: [0]");
  EXPECT_EQ(summary_row(out, "SC", "CREATED"),
            "SC CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  EXPECT_TRUE(objects_named("Hub", "CCObject").empty());
  EXPECT_TRUE(objects_named("Press", "CCObject").empty());
  EXPECT_TRUE(objects_named("Drive", "StructureContext").empty());
  ITK_exit_module(TRUE);

  write("again.txt", data);
  ASSERT_EQ(run("-i=again.txt -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  std::vector<tag_t> hubs = objects_named("Hub", "CCObject");
  ASSERT_EQ(hubs.size(), 1u);
  EXPECT_EQ(tag_value(hubs[0], "owning_user"), user_named("alice"));
  tag_t drive = only_drive_in_press();
  ASSERT_NE(drive, NULLTAG);
  EXPECT_EQ(tag_value(drive, "owning_user"), user_named("alice"));
}

/* A saved option set made with errors (a description longer than the
** store takes) is deleted again, also on a configuration context that was
** there before the line, which stays as it was; so is one made whole by a
** line that fails later, in a row of its own; the counts follow the
** store, and the line fed back with a description that fits makes it. */
TEST_F(MfgContexts, ASavedOptionSetMadeWithErrorsIsRemovedAgain) {
  write("items.txt", "!~ItemID~RevID\nCAR~A\nWHEEL~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("bom.txt", "!~ItemID~RevID~ChildID~ChildRev\nCAR~A~WHEEL~A\n");
  ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child -vt=view"), 0) << out << err;
  ASSERT_EQ(run_mfg("!~CCName~CCCfgContext\nPress~Cfg-East\n", "-vt=view"), 0) << out << err;
  const std::string head =
      "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID~VRULE:object_desc\n";
  const std::string line = "Press~Cfg-East~Sport~CAR~A~" + std::string(241, 'd') + "\n";
  ASSERT_EQ(run_mfg("UPDATE CFG CONTEXT = ON\n" + head + line, "-vt=view"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_TRUE(starts_with(rows[0],
                          "CCObject Press CC FOUND, CFG UPDATED, VRULE CREATED, VRULE REMOVED -"))
      << rows[0];
  /* the failed line's update of the configuration context goes back too */
  EXPECT_EQ(rows[1], "ConfigurationContext Cfg-East UPDATE UNDONE -");
  EXPECT_EQ(summary_row(out, "CFG CONTXT", "UPDATED"),
            "CFG CONTXT UPDATED - Successfully: [0], Failed: [1]");
  EXPECT_EQ(read("data.rep"), head + line);
  EXPECT_EQ(summary_row(out, "L VRules", "CREATED"),
            "L VRules CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  tag_t cfg = NULLTAG, vrule = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject")[0], &cfg), 0);
  ASSERT_NE(cfg, NULLTAG);
  EXPECT_EQ(text_value(cfg, "object_name"), "Cfg-East");
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &vrule), 0);
  EXPECT_EQ(vrule, NULLTAG);
  EXPECT_TRUE(objects_named("Sport", "").empty());
  ITK_exit_module(TRUE);

  /* a line that describes the set and then fails at its structure
  ** context: the set goes back with it in a row of its own, beside the
  ** configuration context's, and its count with it */
  auto fails_at_the_structure_context = [&](const std::string &options, const char *desc,
                                            const char *set_row, const char *verb,
                                            const char *count) {
    const std::string failing = "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID~VRULE:object_desc~"
                                "SCName~SCType\nPress~Cfg-East~Sport~CAR~A~" +
                                std::string(desc) + "~Drive~Bogus\n";
    ASSERT_EQ(run_mfg(options + failing, "-vt=view"), 0) << out << err;
    std::vector<std::string> last = result_rows(out);
    ASSERT_GE(last.size(), 2u) << out;
    EXPECT_EQ(std::vector<std::string>(last.end() - 2, last.end()),
              (std::vector<std::string>{"ConfigurationContext Cfg-East UPDATE UNDONE -", set_row}))
        << out;
    EXPECT_EQ(summary_row(out, "L VRules", verb), count);
    EXPECT_NE(read("data.log").find("Invalid SC type 'Bogus'!"), std::string::npos);
    EXPECT_EQ(read("data.rep"), failing);
  };

  /* made whole and attached to the configuration context that was there,
  ** by such a line: counted as not made, and not there */
  fails_at_the_structure_context("UPDATE CFG CONTEXT = ON\n", "fits",
                                 "VariantRule Sport OBJECT REMOVED -", "CREATED",
                                 "L VRules CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject")[0], &cfg), 0);
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &vrule), 0);
  EXPECT_EQ(vrule, NULLTAG);
  EXPECT_TRUE(objects_named("Sport", "").empty());
  ITK_exit_module(TRUE);

  ASSERT_EQ(run_mfg("UPDATE CFG CONTEXT = ON\n" + head + "Press~Cfg-East~Sport~CAR~A~fits\n",
                    "-vt=view"),
            0)
      << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject")[0], &cfg), 0);
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &vrule), 0);
  ASSERT_NE(vrule, NULLTAG);
  EXPECT_EQ(text_value(vrule, "object_name"), "Sport");
  EXPECT_EQ(text_value(vrule, "object_desc"), "fits");
  ITK_exit_module(TRUE);

  /* the set that is there now, updated by such a line, is as it was */
  fails_at_the_structure_context("UPDATE CFG CONTEXT = ON\nUPDATE LEGACY VRULE = ON\n", "new",
                                 "VariantRule Sport UPDATE UNDONE -", "UPDATED",
                                 "L VRules UPDATED - Successfully: [0], Failed: [1]");
  read_store();
  EXPECT_EQ(text_value(vrule, "object_desc"), "fits");
}

/* A line naming the collaboration context of the line before reuses it
** without a configuration step or update: values other than that line's,
** or an owner or release status the context does not hold, are an error
** of the line, which goes to the repeat file, and nothing is made or set
** for them. */
TEST_F(MfgContexts, OtherValuesOfTheContextOfTheLineBeforeAreAnError) {
  const std::string head = "!~CCName~CCDesc~SCName~CCCfgContext~CCOwner~CCStatus\n";
  ASSERT_EQ(run_mfg(head + "Hub~d~~~~\nHub~d~Drive~~admin~\nHub~e~~Cfg-H~alice~Released\n"), 0)
      << out << err;
  EXPECT_EQ(read("data.rep"), head + "Hub~e~~Cfg-H~alice~Released\n") << out;
  EXPECT_NE(read("data.log").find(
                "The CC 'Hub' is the one of the line before: the values of CCDesc, CCCfgContext, "
                "CCOwner, CCStatus are ignored!"),
            std::string::npos)
      << read("data.log");
  read_store();
  EXPECT_TRUE(objects_named("Cfg-H", "").empty());
  tag_t hub = objects_named("Hub", "CCObject")[0];
  EXPECT_EQ(text_value(hub, "object_desc"), "d");
  tag_t owner = NULLTAG;
  ASSERT_EQ(AOM_ask_owner(hub, &owner), 0);
  EXPECT_EQ(owner, user_named("admin"));
  int statuses = 0;
  tag_t *listed_statuses = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(hub, "release_status_list", &statuses, &listed_statuses), 0);
  MEM_free(listed_statuses);
  EXPECT_EQ(statuses, 0);
}

/* Only the very next line reuses the collaboration context of a line:
** after a line in between (refused whole, naming a context too long to be
** one, or naming none) the context is looked up again and updated with the
** line's own values, not refused as the one of the line before. */
TEST_F(MfgContexts, ALineInBetweenEndsTheContextOfTheLineBefore) {
  const std::string head = "UPDATE CC = ON\n!~CCName~CCDesc~ProcID\n";
  const struct {
    std::string line;
    bool repeated;
  } between[] = {
      {"Press~x~~more", true},
      {std::string(129, 'P') + "~x~", true},
      {"~~PR-1", false},
  };
  for (const auto &b : between) {
    ASSERT_EQ(run_mfg(head + "Hub~d1~\n" + b.line + "\nHub~d2~\n"), 0) << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_TRUE(starts_with(rows.back(), "CCObject Hub CC FOUND, CC UPDATED -")) << b.line << out;
    EXPECT_EQ(read("data.rep"),
              b.repeated ? "!~CCName~CCDesc~ProcID\n" + b.line + "\n" : std::string())
        << b.line << out;
    read_store();
    EXPECT_EQ(text_value(objects_named("Hub", "CCObject")[0], "object_desc"), "d2") << b.line;
    ITK_exit_module(TRUE);
  }
}

/* A collaboration context whose structure contexts cannot be listed ends
** the line's context step with an error: its row names the context and
** says what failed, also for the context of the line before, which no
** lookup on the line filled; the line goes to the repeat file. The line
** after it looks the context up as it would alone. */
TEST_F(MfgContexts, AContextWhoseStructureContextsCannotBeListedSaysSoInItsRow) {
  ASSERT_EQ(run_mfg("!~CCName\nHub\n"), 0) << out << err;
  const char found[] = "CCObject Hub CC FOUND - UPDATE CC is off";
  const struct {
    const char *fail_call;
    size_t failed_row;
  } cases[] = {
      {"COLLABCTX_ask_structure_contexts#1", 0},
      {"COLLABCTX_ask_structure_contexts#2", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fail_call);
    ASSERT_EQ(run_mfg("!~CCName\nHub\nHub\n", "", std::string("VELMORA_FAIL_CALL=") + c.fail_call),
              0)
        << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    const std::string &failed = rows[c.failed_row];
    EXPECT_TRUE(starts_with(failed, "CCObject Hub ")) << out;
    EXPECT_NE(failed.find("CC CONTENTS LOOKUP FAILED"), std::string::npos) << out;
    if (c.failed_row == 0) {
      EXPECT_EQ(rows[1], found) << out;
    } else {
      EXPECT_EQ(rows[0], found) << out;
    }
    EXPECT_EQ(read("data.rep"), "!~CCName\nHub\n") << out;
    EXPECT_NE(read("data.log").find("Could not get CC contents!"), std::string::npos)
        << read("data.log");
  }
}

/* A structure context or configuration context made on a line for a
** collaboration context of another site, which refuses it, is deleted
** again: the line is an error, and loading it again makes none. */
TEST_F(MfgContexts, ContextsRefusedByAContextOfAnotherSiteAreRemovedAgain) {
  ASSERT_EQ(run_mfg("!~CCName\nLathe\n"), 0) << out << err;
  own_by_remote_site(store, dir, "CCObject object_name=Lathe");
  const std::string data =
      "!~CCName~SCName~SCCfgContext~CCCfgContext\nLathe~Drive~Cfg-D~\nPress~~~\nLathe~~~Cfg-L\n";
  for (int load = 1; load <= 2; load++) {
    ASSERT_EQ(run_mfg(data), 0) << out << err;
    EXPECT_EQ(read("data.rep"),
              "!~CCName~SCName~SCCfgContext~CCCfgContext\nLathe~Drive~Cfg-D~\nLathe~~~Cfg-L\n")
        << out;
    EXPECT_EQ(count_of(out, "SC REMOVED, CFG REMOVED"), 1u) << out;
    EXPECT_EQ(count_of(out, "CC CFG ATTACH FAILED, CFG REMOVED"), 1u) << out;
  }
  read_store();
  for (const char *name : {"Drive", "Cfg-D", "Cfg-L"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
}

/* SCName "*" with SCCfgContext "$SC_NAME": each structure context without
** a configuration context gets one named after it. */
TEST_F(MfgContexts, EveryStructureContextGetsItsOwnConfiguration) {
  ASSERT_EQ(run_mfg("!~CCName~SCName\nHub~Drive\nHub~Frame\n"), 0) << out << err;
  ASSERT_EQ(run_mfg("!~CCName~SCName~SCCfgContext\nHub~*~$SC_NAME\n"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"CCObject Hub CC FOUND - UPDATE CC is off",
                                      "StructureContext Drive SC 1 FOUND, CFG CREATED, SC CFG "
                                      "ATTACHED - UPDATE SC is off, Name -> Drive, "
                                      "SC CFG -> Drive",
                                      "StructureContext Frame SC 2 FOUND, CFG CREATED, SC CFG "
                                      "ATTACHED - UPDATE SC is off, Name -> Frame, "
                                      "SC CFG -> Frame"}))
      << out;
  EXPECT_EQ(summary_row(out, "SC->CFG", "ATTACH"),
            "SC->CFG ATTACH - Successfully: [2], Failed: [0]");
  read_store();
  for (const char *name : {"Drive", "Frame"}) {
    tag_t cfg = NULLTAG;
    ASSERT_EQ(
        COLLABCTX_context_ask_config_context(objects_named(name, "StructureContext")[0], &cfg), 0);
    ASSERT_NE(cfg, NULLTAG) << name;
    EXPECT_EQ(text_value(cfg, "object_name"), name);
  }
}

/* With VERBOSE OUTPUT on, the configuration rows go one level down and the
** next line's process starts at the left again. */
TEST_F(MfgContexts, VerboseConfigurationRowsKeepTheIndent) {
  ASSERT_EQ(run_mfg("!~ProcID~ProcRevID~CCName~CCCfgContext~CCRevRule\n"
                    "PR-1~A~Press~Cfg-East~Latest Working\n"
                    "PR-2~A~Lathe~Cfg-West~Latest Working\n"
                    "PR-3~A~Mill~Cfg-North~Latest Working\n",
                    "-v"),
            0)
      << out << err;
  int processes = 0, contexts = 0, rules = 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("] MEProcess ") != std::string::npos) processes++;
    if (line.find("] CCObject ") != std::string::npos) contexts++;
    if (line.find("]     RevRule ") != std::string::npos) rules++;
  }
  EXPECT_EQ(processes, 3) << out;
  EXPECT_EQ(contexts, 3) << out;
  EXPECT_EQ(rules, 3) << out;
}

/* Contexts owned by another site: the configuration context that cannot
** be locked is left as it was, with one failed update; a new one that
** cannot be attached is an error of the line. */
TEST_F(MfgContexts, ConfigurationContextsOwnedElsewhere) {
  ASSERT_EQ(run_mfg("!~CCName~CCCfgContext\nPress~Cfg-East\nLathe~\n"), 0) << out << err;
  std::string printed, error;
  for (const char *command :
       {"add-site Remote 2", "set-site ConfigurationContext object_name=Cfg-East Remote",
        "set-site CCObject object_name=Lathe Remote"})
    ASSERT_EQ(run_program("velmora/velmora_admin", command, store, dir, &printed, &error), 0)
        << command << error;
  ASSERT_EQ(
      run_mfg(
          "UPDATE CFG CONTEXT = ON\n!~CCName~CCCfgContext\nPress~Cfg-Renamed\nLathe~Cfg-West\n"),
      0)
      << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_TRUE(starts_with(rows[0], "CCObject Press CC FOUND, CFG UPDATE FAILED - UPDATE CC is off"))
      << rows[0];
  EXPECT_TRUE(starts_with(rows[1], "CCObject Lathe CC FOUND, CFG CREATED, CC CFG ATTACH FAILED"))
      << rows[1];
  EXPECT_EQ(summary_row(out, "CFG CONTXT", "UPDATED"),
            "CFG CONTXT UPDATED - Successfully: [0], Failed: [1]");
  EXPECT_EQ(summary_row(out, "CC->CFG", "ATTACH"),
            "CC->CFG ATTACH - Successfully: [0], Failed: [1]");
  std::string log = read("data.log");
  EXPECT_NE(log.find("Lock Cfg Context failed"), std::string::npos) << log;
  EXPECT_NE(log.find("Attach CFG to CC failed!"), std::string::npos) << log;
  EXPECT_NE(read("data.rep").find("Lathe~"), std::string::npos);

  read_store();
  tag_t cfg = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Press", "CCObject")[0], &cfg), 0);
  EXPECT_EQ(text_value(cfg, "object_name"), "Cfg-East");
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(objects_named("Lathe", "CCObject")[0], &cfg), 0);
  EXPECT_EQ(cfg, NULLTAG);
}

/* A line of the same context without a structure context does nothing to
** the structure context of the line before; the next line naming it finds
** it in the context and does not attach it again. */
TEST_F(MfgContexts, LineWithoutStructureContextLeavesItAlone) {
  ASSERT_EQ(run_mfg("!~CCName~SCName\nPress~Drive\nPress~\nPress~Drive\n"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{
                "CCObject Press CC CREATED -", "StructureContext Drive SC CREATED -",
                "SC ATTACHED - -> Press", "CCObject Press SAME CC -",
                "StructureContext Drive SC FOUND - UPDATE SC is off"}))
      << out;
  EXPECT_EQ(summary_row(out, "CC->SC", "ATTACH"), "CC->SC ATTACH - Successfully: [1], Failed: [0]");
}

/* A context record kept from an earlier line never reads the cells of a
** later line: each file's last line gives the rows it gives alone (an
** empty type takes the default type, an empty configuration context cell
** names none, a renamed context is named by its new name), and the store
** holds no configuration context named by nothing. */
TEST_F(MfgContexts, KeptRecordsReadTheirOwnLine) {
  const struct {
    const char *why;
    const char *file;
    std::vector<std::string> rows;
  } cases[] = {
      {"context not found, then an empty type",
       "CREATE CC = OFF\n!~CCName~CCType\nNOCC~CCObject\nNOCC~\n",
       {"CCObject NOCC CC NOT FOUND - CREATE CC is off (Errno 1)",
        "CCObject NOCC CC NOT FOUND - CREATE CC is off (Errno 2)"}},
      {"bad type with a configuration context, then neither",
       "!~CCName~CCType~CCCfgContext~CCRevRule\nCCZ~BogusCC~CFGZ~Latest Working\nCCZ~CCObject~~\n",
       {"BogusCC CCZ INVALID CC TYPE - (Errno 1)", "CCObject CCZ CC CREATED -"}},
      {"bad structure context type, then an empty type",
       "!~CCName~SCName~SCType\nCCS~~\nCCS~SC1~BogusSC\nCCS~SC1~\n",
       {"CCObject CCS CC CREATED -", "BogusSC SC1 INVALID SC TYPE - (Errno 1)",
        "StructureContext SC1 SC CREATED -", "SC ATTACHED - -> CCS"}},
      {"renamed context, then another structure context",
       "!~CCName~NewCCName~SCName\nCCR~CCR2~SC1\nCCR~~SC2\n",
       {"CCObject CCR CC CREATED - Name -> CCR2", "StructureContext SC1 SC CREATED -",
        "SC ATTACHED - -> CCR2", "StructureContext SC2 SC CREATED -", "SC ATTACHED - -> CCR2"}},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run_mfg(c.file), 0) << c.why << out << err;
    EXPECT_EQ(result_rows(out), c.rows) << c.why << "\n" << out;
    EXPECT_EQ(read("data.log").find("type ''"), std::string::npos) << c.why;
  }
  read_store();
  EXPECT_TRUE(objects_named("", "ConfigurationContext").empty());
  EXPECT_EQ(objects_named("CCZ", "CCObject").size(), 1u);
}

/* Content columns on a line that names no structure context go into none
** (not into the structure context of the line before): an error of the
** line names what is ignored, and the line is repeated. */
TEST_F(MfgContexts, ContentWithoutStructureContextIsAnError) {
  write("items.txt", "!~ItemID~RevID\nNUT-1~A\nBOLT-5~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  ASSERT_EQ(run_mfg("!~CCName~SCName~SCAttObjClass~ItemID~RevID\n"
                    "VCC~VSC~ITEM~NUT-1~\n"
                    "VCC~~ITEM~BOLT-5~\n"),
            0)
      << out << err;
  EXPECT_EQ(read("data.rep"), "!~CCName~SCName~SCAttObjClass~ItemID~RevID\nVCC~~ITEM~BOLT-5~\n");
  EXPECT_NE(read("data.log").find("No SCName given: the structure context content ITEM [BOLT-5/] "
                                  "is ignored!"),
            std::string::npos)
      << read("data.log");
  read_store();
  std::vector<tag_t> scs = objects_named("VSC", "StructureContext");
  ASSERT_EQ(scs.size(), 1u);
  tag_t nut = NULLTAG;
  ASSERT_EQ(ITEM_find_item("NUT-1", &nut), 0);
  EXPECT_EQ(listed(contents_any, scs[0]), std::vector<tag_t>{nut});
}

/* A product (ItemID, RevID) that no step of its line looks up, content
** under SCName "*", which puts none into the structure contexts, and a
** revision without its item are errors of the line naming the ignored
** columns: the line is repeated and leaves no context behind. A product
** that the named structure context takes goes into it. */
TEST_F(MfgContexts, AProductThatNoStepTakesIsAnError) {
  write("items.txt", "!~ItemID~RevID\nNUT-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string head = "!~CCName~SCName~SCAttObjClass~CCCfgContext~CCSOSName~ItemID~RevID\n";
  const struct {
    const char *line, *error;
  } cases[] = {
      {"Bore7~~~~~NUT-1~A",
       "No structure context content or saved option set given: the values of ItemID, RevID are "
       "ignored!"},
      {"Mill~Gear~~~~NUT-1~",
       "No structure context content or saved option set given: the values of ItemID are "
       "ignored!"},
      {"Lathe~~~Cfg-L~~NUT-1~A",
       "No structure context content or saved option set given: the values of ItemID, RevID are "
       "ignored!"},
      {"Hub~*~ITEM~~~NUT-1~A",
       "SCName '*' puts no content into the structure contexts: the values of SCAttObjClass, "
       "ItemID, RevID are ignored!"},
      {"Drill~Bit~ITEM~~~~A", "No ItemID given: the values of RevID are ignored!"},
  };
  std::string data = head, repeat = head;
  for (const auto &c : cases) {
    data += std::string(c.line) + "\n";
    repeat += std::string(c.line) + "\n";
  }
  ASSERT_EQ(run_mfg(data + "Press~Drive~ITEM~~~NUT-1~A\n"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), repeat) << out;
  for (const auto &c : cases)
    EXPECT_TRUE(contains(read("data.log"), c.error)) << c.line << "\n" << read("data.log");
  read_store();
  for (const char *name : {"Bore7", "Mill", "Gear", "Lathe", "Cfg-L", "Hub", "Drill", "Bit"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
  tag_t drive = only_drive_in_press(), nut = NULLTAG;
  ASSERT_EQ(ITEM_find_item("NUT-1", &nut), 0);
  EXPECT_EQ(listed(contents_any, drive), std::vector<tag_t>{nut});
}

/* With CREATE SC STRUCTURE and UPDATE SC STRUCTURE off nothing may put
** content into a structure context: content it holds already is done, no
** error; content it does not hold (a new structure context holds none) is
** an error of the line naming it, the line is repeated and leaves nothing
** it made. Fed back with CREATE SC STRUCTURE on, each content goes in once. */
TEST_F(MfgContexts, ContentTheStructureSwitchesLeaveOutIsAnErrorUnlessHeld) {
  write("items.txt", "!~ItemID~RevID\nNUT-1~A\nBOLT-5~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string head = "!~CCName~SCName~SCAttObjClass~ItemID~RevID\n";
  ASSERT_EQ(run_mfg(head + "Press~Drive~ITEM~NUT-1~A\n"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;

  const std::string refused = "Mill~Gear~ITEM~BOLT-5~A\nPress~Drive~ITEM~BOLT-5~A\n";
  ASSERT_EQ(run_mfg("CREATE SC STRUCTURE = OFF\nUPDATE SC STRUCTURE = OFF\n" + head +
                    "Press~Drive~ITEM~NUT-1~A\n" + refused),
            0)
      << out << err;
  EXPECT_EQ(read("data.rep"), head + refused) << out;
  for (const char *sc : {"Gear", "Drive"})
    EXPECT_TRUE(contains(read("data.log"),
                         std::string("CREATE SC STRUCTURE and UPDATE SC STRUCTURE are off: the "
                                     "structure context content ITEM [BOLT-5/A] is not attached "
                                     "to '") +
                             sc + "'!"))
        << sc << "\n"
        << read("data.log");
  std::vector<std::string> contents;
  for (const std::string &row : result_rows(out))
    if (contains(row, "ATT OBJECT")) contents.push_back(row);
  EXPECT_EQ(contents.size(), 3u) << out;
  if (contents.size() == 3u) {
    EXPECT_TRUE(starts_with(contents[0], "Item NUT-1 ATT OBJECT ALREADY ATTACHED -")) << out;
    for (size_t i = 1; i < 3; i++)
      EXPECT_TRUE(starts_with(contents[i],
                              "Item BOLT-5 ATT OBJECT NOT ATTACHED - CREATE SC STRUCTURE is off, "
                              "UPDATE SC STRUCTURE is off"))
          << contents[i];
  }
  EXPECT_EQ(summary_row(out, "SC->OBJ", "ATTACH"),
            "SC->OBJ ATTACH - Successfully: [0], Failed: [2]");
  read_store();
  for (const char *name : {"Mill", "Gear"}) EXPECT_TRUE(objects_named(name, "").empty()) << name;
  tag_t nut = NULLTAG, bolt = NULLTAG;
  ASSERT_EQ(ITEM_find_item("NUT-1", &nut), 0);
  ASSERT_EQ(ITEM_find_item("BOLT-5", &bolt), 0);
  tag_t drive = only_drive_in_press();
  ASSERT_NE(drive, NULLTAG);
  EXPECT_EQ(listed(contents_any, drive), std::vector<tag_t>{nut});
  ITK_exit_module(TRUE);

  ASSERT_EQ(run_mfg("CREATE SC STRUCTURE = ON\n" + read("data.rep")), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  std::vector<tag_t> gears = objects_named("Gear", "StructureContext");
  ASSERT_EQ(objects_named("Mill", "CCObject").size(), 1u);
  ASSERT_EQ(gears.size(), 1u);
  EXPECT_EQ(listed(contents_any, gears[0]), std::vector<tag_t>{bolt});
  EXPECT_EQ(listed(contents_any, only_drive_in_press()), (std::vector<tag_t>{nut, bolt}));
}
