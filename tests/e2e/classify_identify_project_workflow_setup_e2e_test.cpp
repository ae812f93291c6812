/* The identifiers, kivra, projects and workflow modules seen from outside:
** their help sections, their options and columns taken in an items run,
** the option lines and headers that stop a run, and each mode's settings
** block, bypass and (for now) refused data lines. */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "test_support.h"
#include "upload_run.h"
#include "velmora/item.h"

using namespace qor_test;

namespace {

// Fixture for tests that drive the upload program through its command line and compare its output,
// log and repeat file with fixed text. Whether an item was made is checked from the test process
// itself, through the ITK API.
class ModeSetups : public UploadRun {
 protected:
  // Runs after each test, even one that an ASSERT ended early, so no ITK session opened for a
  // store check is carried into the next test.
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Identifier contexts added to the store as schema data. */
  void add_contexts() {
    // One line declares one IdContext object. Plant is the only name added here, so the tests use
    // it as the known context, and Nowhere or the lower-case plant as unknown ones.
    write("contexts.txt", "object IdContext | name=Plant\n");
    std::string output, error;
    // An ASSERT returns only from the function it stands in, which must be void. After a failed
    // load the calling test therefore goes on, and its later failures may just follow from the
    // missing context; the loader's error text printed here shows the cause.
    ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema contexts.txt", store, dir, &output,
                          &error),
              0)
        << error;
  }
  // A missing item is not an error to ITEM_find_item: the call still returns 0 and leaves the null
  // tag, so the result code and the tag are checked separately. The tests call read_store before
  // this, after the program's runs have ended.
  bool item_exists(const char *id) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &item), 0);
    return item != NULLTAG;
  }
};

/* A help line's head: 10 blanks and the text padded to 24. */
std::string help_head(const std::string &text) {
  // The size test keeps the unsigned subtraction from wrapping to a huge count on a long name.
  // "ProjID" has 6 characters and gets 18 blanks, while "KIVRA ALLOW MULTIPLE CLASSIFICATION" has
  // 35 and is printed whole without padding.
  return std::string(10, ' ') + text + std::string(text.size() < 24 ? 24 - text.size() : 0, ' ');
}
/* The further lines under a help entry, each below the head. */
std::string help_lines(std::initializer_list<const char *> lines) {
  std::string text;
  for (const char *line : lines) {
    // Null stands for an argument the caller left at its default and adds no line at all, not even
    // an empty one. The empty head gives 34 blanks and the 3 more match the width of " = ", so the
    // text starts after 37 blanks, under the values.
    if (line != nullptr) text += help_head("") + "   " + line + "\n";
  }
  return text;
}
/* One option's help: an empty line, the name, " = " and the values, then
** each description line under it. */
std::string option(const std::string &name, const std::string &values, const char *line1,
                   const char *line2 = nullptr, const char *line3 = nullptr) {
  // The values take the place beside the name, so all the description lines, the first included,
  // go below the head.
  return "\n" + help_head(name) + " = " + values + "\n" + help_lines({line1, line2, line3});
}
/* One field's help: an empty line, the name beside its description, then
** the further lines under it. */
std::string field(const std::string &name, const char *line1, const char *line2 = nullptr,
                  const char *line3 = nullptr) {
  // Unlike in option, the first description line stands beside the name, after three blanks
  // instead of " = ", and only the second and third go through help_lines.
  // "IcsAttr:<kivra_attr_id>" has 23 characters, so one blank of padding comes before those three.
  return "\n" + help_head(name) + "   " + line1 + "\n" + help_lines({line2, line3});
}

}  // namespace

/* -h=<mode> prints the general usage and then the mode's section, as the
** help has always read (its misspellings and "Default is OFF." for an
** option that starts ON included), and ends the run with 0. */
TEST_F(ModeSetups, HelpSectionsOfTheFourModes) {
  // The expected sections are compared character by character, so every blank and empty line in
  // these literals counts. The headings are written out, and only the option and field entries
  // come from the helpers.
  const std::string identifiers =
      "\n       IDENTIFIERS\n       ===========\n\n"
      "       Used to create/update V9+ Identifiers.\n\n"
      "       Configuration Options...\n" +
      option("CREATE IDENTIFIERS", "ON|OFF", "Controls if Identifiers should be created if",
             "they do not exist.") +
      option("UPDATE IDENTIFIERS", "ON|OFF", "Controls if Identifiers should be updated if",
             "they already exist.") +
      option("CREATE IDFR REVS", "ON|OFF", "Controls if Identifier Revision should be created",
             "if a supplemental identifier does not exist at the", "supplied ItemRevision.") +
      option("UPDATE IDFR REVS", "ON|OFF", "Controls if Identifier Revision should be updated",
             "if a specified supplemental identifier already exists",
             "at the supplied ItemRevision.") +
      option("ALTERNATE ID CONTEXT", "Alternate ID Context", "Name of IdContext to use.") +
      "       Field Options...\n" + field("AlternateID", "Alternate ID") +
      field("AlternateRevID", "Alternate Rev ID") +
      field("AlternateIDContext", "Alternate ID Context") +
      field("AltIDName", "Alternate ID Name") + field("AltRevIDName", "Alternate Rev ID Name") +
      field("AltIDDesc", "Alternate ID Description") +
      field("AltRevIDDesc", "Alternate Rev ID Description") +
      field("AltIDOwner", "Alternate ID Owner") + field("AltIDGroup", "Alternate ID Group") +
      field("AltIDType", "Alternate ID Type");
  // The notes after the fields are free text with their own indentation and are not built by the
  // helpers. The section closes with an empty line of its own, before the line feed that ends the
  // whole usage.
  const std::string kivra =
      "\n       KIVRA\n       =====\n\n"
      "       Used to create/update Kivra ICOs and assign items or revs to ICOs.\n\n"
      "       Configuration Options...\n" +
      option("KIVRA CREATE ICO", "ON|OFF", "Controls if Kivra ICOs should be created if",
             "they do not exist.") +
      option("KIVRA UPDATE ICO", "ON|OFF", "Controls if Kivra ICOs should be updated if",
             "they already exist.") +
      option("KIVRA UPDATE ICO OPTION", "SINGLE ICO ONLY|FIRST ICO|ALL ICOS",
             "Controls if only singly classified objects can",
             "be updated.  Or, for multiple ICOs on the object,",
             "just update the first one or all of its ICOs.") +
      option("KIVRA DEFAULT CLASS ID", "<ClassID>", "Specifies a default class ID.") +
      option("KIVRA ICO CLASSIFY OBJECT", "ITEM|REV", "Controls if the specified ITEM or REVision",
             "should be classified with the Kivra ICO.") +
      option("KIVRA ALLOW MULTIPLE CLASSIFICATION", "ON|OFF",
             "Controls if multiple ICOs are allowed to be",
             "classified on a single item or revision.",
             "If OFF only one ICO classification is allowed.") +
      "       Field Options...\n" + field("IcsClassID", "Kivra Class ID") +
      field("IcoPUID", "Kivra PUID (Tag)") + field("IcoID", "Kivra ICO ID") +
      field("IcsAttr:<kivra_attr_id>", "Kivra Attribute ID", "Use repeatedly to specify as many",
            "attribute IDs as required.") +
      "\n       NOTES...\n"
      "       1) Use standard 'items' mode fields to specify item and rev details,\n"
      "          in particular ItemID and RevID to specify the Item ID and optionally\n"
      "          the Rev ID of the item or revision to classify.\n"
      "          All other 'items' fields can be used to create or update items and revs too.\n"
      "       2) The Class ID can be defaulted in the config file or provided in a field.\n"
      "       3) If no IcoID or IcoPUID field is specified then the item ID specified will\n"
      "          be used as the IcoID, or 'ItemID/RevID' if classifying the revision.\n"
      "       4) To update individual ICOs classifing on an object which has multiple\n"
      "          classifications then use the IcoPUID.\n"
      "       5) To add multiple classification objects to one item or rev ensure UPDATE\n"
      "          is OFF, otherwise only existing ICOs will be updated.\n"
      "       6) By specifying a Class ID of 'UNCLASSIFY' an item or rev can be unclassified.\n"
      "          This will remove ALL ICOs classifying the object.\n"
      "\n";
  // This section stops right after its last field entry, as the identifiers one does, with no
  // closing empty line like those of the kivra and workflow sections.
  const std::string projects =
      "\n       PROJECTS\n       ========\n\n"
      "       Used to create/update V9+ projects and assign items to projects.\n\n"
      "       Configuration Options...\n" +
      option("CREATE PROJECTS", "ON|OFF", "Controls if Projects should be created if",
             "they do not exist.") +
      option("UPDATE PROJECTS", "ON|OFF", "Controls if Projects should be updated if",
             "they already exist.") +
      option("PROJECT APPEND MEMBERS", "ON|OFF", "Controls if the Members/Privaleged Members",
             "can be added to an project.") +
      option("PROJECT ASSIGN TO TYPE", "ITEM|REV", "Controls if the specified ITEM or REVision",
             "should be assigned to the project.") +
      "       Field Options...\n" + field("ProjID", "Project ID") +
      field("ProjName", "Project Name") + field("ProjDesc", "Project Description") +
      field("ProjMemberUser", "Project Member User") +
      field("ProjMemberGroup", "Project Member Group") +
      field("ProjMemberRole", "Project Member Role") +
      field("ProjAdminUser", "Project Admin User") +
      field("ProjPrivUser", "Project Privilede User");
  // The field heading differs here from the other three sections: an empty line comes before it
  // and it is indented by 5 blanks instead of 7. Making it uniform would break the comparison.
  const std::string workflow =
      "\n       WORKFLOW\n       ========\n\n"
      "       Used to create and update workflow processes.\n\n"
      "       Configuration Options...\n" +
      option("CREATE WF PROCESS", "ON|OFF", "Controls if a new process should be created.",
             "Default is ON.") +
      option("CREATE WF PROCESS ALWAYS", "ON|OFF",
             "Controls if a new process should always be created",
             "even if one already exists with the same name.", "Default is OFF.") +
      option("UPDATE WF PROCESS", "ON|OFF", "Controls if an existing process should be updated.",
             "Default is OFF.") +
      option("WORKFLOW INITIATE PROCESS", "ON|OFF",
             "Controls if a new process should be initiated.", "Default is OFF.") +
      option("WORKFLOW TEMPLATE", "Workflow Process Template.",
             "Specifies the WF Process Template for new processes.") +
      option("WORKFLOW ATTACH OBJECT", "ITEM|REV",
             "Specifies whether the item or rev should be attached.",
             "Only relevant if ItemID field is specified in data file.", "Default is REV.") +
      option("WORKFLOW ATTACH TYPE", "TARGET|REFERENCE",
             "Specifies whether an object should be attached",
             "as a target or reference to the wf process.", "Default is TARGET.") +
      "\n     Field Options...\n" + field("WFProcessName", "WF Process Name") +
      field("WFProcessDesc", "WF Process Description") +
      field("WFProcessTpl", "WF Process Template") +
      field("WFProcessOwner", "WF Process Owning User ID") +
      field("WFProcessGroup", "WF Process Owning Group") +
      field("WFAttachType", "Workflow attachment type", "Values are TARGET|REFERENCE") +
      field("WFAttachObject", "Object Type to attach to WF Process", "Values are ITEM|REV") +
      field("WFInitiate", "Initiate Workflow Process", "Values are YES|NO") + "\n";
  const struct {
    const char *mode;
    // A reference, so the long texts are not copied; the strings above live until the test ends,
    // longer than this table.
    const std::string &section;
  } cases[] = {{"IDENTIFIERS", identifiers},
               {"KIVRA", kivra},
               {"PROJECTS", projects},
               {"WORKFLOW", workflow}};
  for (const auto &c : cases) {
    EXPECT_EQ(run_bare(std::string("-h=") + c.mode), 0) << c.mode;
    const std::string expected = c.section + "\n"; /* the usage ends with a line feed */
    // Guards the subtraction on the next line: with output shorter than the section, the unsigned
    // start position would wrap and substr would throw instead of reporting a failure.
    ASSERT_GE(out.size(), expected.size()) << c.mode;
    // Only the tail of the output is compared, because the general usage printed before the
    // section is not the subject here.
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << c.mode << "\n" << out;
    // Each section holds this heading once, so a count of 1 shows that no other mode's section was
    // printed ahead of the one asked for.
    EXPECT_EQ(count_of(out, "Configuration Options..."), 1u) << c.mode;
  }
}

/* An items run takes the four modules' options and columns: every option
** line is echoed, no column is unknown and nothing asks for the bypass.
** The items mode makes no alternate identifier and no classification: the
** header stops the run at the first of their columns, naming them all and
** the mode, and no item is made. */
TEST_F(ModeSetups, ItemsRunTakesTheModulesOptionsAndColumns) {
  // The context must be in the store before the run, since an ALTERNATE ID CONTEXT that does not
  // exist stops the program at that option and the header would never be reached.
  add_contexts();
  // Some of the options are given in the config file and the others at the top of the data file,
  // so both ways in are covered; the echo checks below tell them apart by the tags CFG and DAT.
  write("run.cfg",
        "ALTERNATE ID CONTEXT = Plant\n"
        "IDENTIFIER TYPE = Identifier\n"
        "KIVRA UPDATE ICO OPTION = FIRST ICO\n"
        "CREATE PROJECTS = ON\n"
        "WORKFLOW TEMPLATE = Quick Release\n");
  // The header has nine columns. The data lines fill only ItemID and RevID and leave the other
  // seven empty, so the stop is caused by the header and not by a value.
  write("data.txt",
        "KIVRA ICO CLASSIFY OBJECT = REV\n"
        "PROJECT ASSIGN TO TYPE = REV\n"
        "UPDATE WF PROCESS = yes\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID~IcsClassID~IcsAttr:7~ProjID~WFProcessName"
        "~WFProcessTpl\n"
        "S-1~A~~~~~~~\n"
        "S-2~A~~~~~~~\n");
  ASSERT_EQ(run("-i=data.txt -cfg=run.cfg"), 2) << out << err;
  // Of the seven module columns only three are named in the stop. IcsAttr:7, ProjID and the two
  // workflow columns are recognised in this mode and are not listed as refused.
  EXPECT_TRUE(contains(out, qor_test::other_modes_columns_stop(
                                "ITEMS", "AlternateID", 3, "AlternateID, AlternateRevID, IcsClassID")))
      << out;
  const struct {
    const char *tag, *label, *value;
  } echoes[] = {
      {"CFG", "ALTERNATE ID CONTEXT", "Plant"},        {"CFG", "IDENTIFIER TYPE", "Identifier"},
      {"CFG", "KIVRA UPDATE ICO OPTION", "FIRST ICO"}, {"CFG", "CREATE PROJECTS", "ON"},
      {"CFG", "WORKFLOW TEMPLATE", "Quick Release"},   {"DAT", "KIVRA ICO CLASSIFY OBJECT", "REV"},
      {"DAT", "PROJECT ASSIGN TO TYPE", "REV"},        {"DAT", "UPDATE WF PROCESS", "yes"},
  };
  for (const auto &e : echoes) {
    EXPECT_TRUE(contains(out, cfg_echo(e.tag, e.label, e.value))) << e.label << "\n" << out;
  }
  // Being recognised and being refused are separate matters: the run stops because of the columns,
  // yet none may be reported as unknown or as a header error.
  EXPECT_FALSE(contains(out, "Unknown")) << out;
  EXPECT_FALSE(contains(out, "HEADER ERROR")) << out;
  EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
  // The log takes its name from the data file, data.txt giving data.log. Bypass and settings
  // blocks are looked for there because the modes that use them write them to the log.
  std::string log = read("data.log");
  EXPECT_FALSE(contains(log, "Turning on bypass")) << log;
  for (const char *block : {"<< IDENTIFIER Settings >>", "<< KIVRA Settings >>",
                            "<< PROJECT Settings >>", "<< WORKFLOW Settings >>"}) {
    EXPECT_FALSE(contains(log, block)) << block;
  }
  // The store is read only after the program has ended, so the lookups show what the run left
  // behind.
  read_store();
  EXPECT_FALSE(item_exists("S-1"));
  EXPECT_FALSE(item_exists("S-2"));
}

/* The option lines and headers that stop a run, on the real program: the
** echo, then the messages, the logout, exit code 2, and no data line
** processed. The header checks run in their own modes only. */
TEST_F(ModeSetups, StopsOfOptionsAndHeaders) {
  add_contexts();
  // One character over the limit of 128. The message is expected to show the first 128 and then
  // "...".
  const std::string long_context(129, 'C');
  const struct {
    const char *mode;
    // The options are put above the header in the data file itself, which is why the expected
    // echoes carry the tag DAT and not CFG.
    std::string options, header;
    // The text that must stand directly before the logout. Some rows begin it with the echo,
    // others only with the message. The plant row shows that context names are matched by case,
    // and the attribute row that 33 digits are cut to 32, at position 3 after ItemID and RevID.
    std::string expected;
  } cases[] = {
      {"ITEMS", "ALTERNATE ID CONTEXT = Nowhere\n", "!~ItemID~RevID\n",
       cfg_echo("DAT", "ALTERNATE ID CONTEXT", "Nowhere") +
           "\n\nERROR: The Identifier Context [Nowhere] does not exist!\n\n"},
      {"ITEMS", "ALTERNATE ID CONTEXT = plant\n", "!~ItemID~RevID\n",
       "\n\nERROR: The Identifier Context [plant] does not exist!\n\n"},
      {"ITEMS", "ALTERNATE ID CONTEXT = " + long_context + "\n", "!~ItemID~RevID\n",
       "\n\nERROR: The Identifier Context [" + long_context.substr(0, 128) +
           "...] is longer than 128 characters!\n\n"},
      {"ITEMS", "IDENTIFIER TYPE = Item\n", "!~ItemID~RevID\n",
       cfg_echo("DAT", "IDENTIFIER TYPE", "Item") +
           "\n\nERROR: The Alternate Identifier Type [Item] does not exist!\n\n"},
      {"ITEMS", "KIVRA UPDATE ICO OPTION = ALL\n", "!~ItemID~RevID\n",
       cfg_echo("DAT", "KIVRA UPDATE ICO OPTION", "ALL") +
           "\nCONFIG ERROR\n\nUnknown option 'ALL' for 'KIVRA UPDATE ICO OPTION'\n"
           "Allowable options are...\n\tSINGLE ICO ONLY\tFIRST ICO\tALL ICOS\n\n"},
      {"ITEMS", "KIVRA ICO CLASSIFY OBJECT = rev\n", "!~ItemID~RevID\n",
       "\nCONFIG ERROR\n\nUnknown option 'rev' for 'KIVRA ICO CLASSIFY OBJECT'\n"
       "Allowable options are...\n\tITEM\tREV\n"},
      {"ITEMS", "", "!~ItemID~RevID~IcsAttr:" + std::string(33, '9') + "\n",
       "Kivra attribute ID '" + std::string(32, '9') +
           "...' in header at position 3 is longer than 32 characters **\n\n"},
      {"IDENTIFIERS", "", "!~ItemID~RevID~AlternateID\n",
       "\nHEADER ERROR\n\nNo Alternate Rev ID field defined\n"
       "\nThe input file must include a 'AlternateRevID' field!\n\n"},
      {"IDENTIFIERS", "", "!~RevID~AlternateRevID\n",
       "\nHEADER ERROR\n\nNo Alternate ID field defined\n"
       "\nThe input file must include a 'AlternateID' field!\n\n"},
      {"PROJECTS", "", "!~ItemID~ProjName~ProjMemberUser\n",
       "\nHEADER ERROR\n\nNo Project ID field defined\n"
       "\nThe input file must include a 'ProjID' field!\n\n"},
      {"WORKFLOW", "CREATE WF PROCESS = OFF\n", "!~ItemID~WFProcessTpl\n",
       "\nHEADER ERROR\n\nNo WFProcessName field defined\n"
       "\nThe input file must include a 'WFProcessName' field!\n\n"},
      {"WORKFLOW", "", "!~ItemID~WFProcessName\n",
       "\nHEADER ERROR\n\nNo WFProcessTpl field defined with CREATE WF PROCESS = ON\n"
       "\nThe input file must include a 'WFProcessTpl' field or be set in CFG with the WORKFLOW "
       "TEMPLATE option!\n\n"},
  };
  for (const auto &c : cases) {
    // The same data line follows every header, whatever its number of columns, because no case
    // should get as far as reading it.
    write("data.txt", c.options + c.header + "Z-1~A~x~y\n");
    EXPECT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 2) << c.expected << out;
    // Joining the message to "Logging out..." proves that nothing is printed between them, so a
    // second error or a processed line would fail the check.
    EXPECT_TRUE(contains(out, c.expected + "Logging out...")) << c.expected << "\n" << out;
    EXPECT_TRUE(contains(out, "and Exiting...\n")) << out;
    EXPECT_FALSE(contains(out, "Z-1")) << out;
  }
  // One look after the loop is enough, as all the cases use the same item ID and any run that made
  // the item would leave it in the store.
  read_store();
  EXPECT_FALSE(item_exists("Z-1"));
}

/* Each mode's run: its settings block in the log, the bypass for the three
** modes that need it (refused to a user who is not an administrator), and
** a data line that fails, copied into the repeat file: refused as not
** available while the mode's line handling is still to come, or failing
** on its own; an identifiers line without an id context, refused before
** its item is looked up. */
TEST_F(ModeSetups, ModeRunsWriteTheirBlockAndBypass) {
  // Each data line is built to fail in its own mode: an identifier without a context, a class and
  // a process template that are not in the store, and an empty project ID before "~Apollo".
  const struct {
    const char *mode, *header, *line, *block;
    // Drives three checks: the bypass line in the administrator's log, the exit code of the run as
    // alice, and the message she gets.
    bool bypass;
    const char *line_error;
  } cases[] = {
      {"IDENTIFIERS", "!~ItemID~AlternateID~AlternateRevID\n", "I-1~ALT-1~ALT-1A\n",
       "  << IDENTIFIER Settings >>\n\n", true, "NO IDCONTEXT!"},
      {"KIVRA", "!~ItemID~IcsClassID~IcsAttr:1000\n", "K-1~Bolts~M6\n",
       "  << KIVRA Settings >>\n\n", true, "Could not find class [Bolts]!"},
      {"PROJECTS", "!~ProjID~ProjName\n", "~Apollo\n", "  << PROJECT Settings >>\n\n", true,
       "NO PROJECT ID!"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl\n", "Release W-1~Quick\n",
       "  << WORKFLOW Settings >>\n\n", false, "Could not find Workflow Process Template 'Quick'!"},
  };
  for (const auto &c : cases) {
    write("data.txt", std::string(c.header) + c.line);
    // A failed data line does not change the exit code: the run ends with 0 and reports the error
    // in its closing message. Exit code 2 is for runs that stop before the data.
    EXPECT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << c.mode << out;
    std::string log = read("data.log");
    EXPECT_TRUE(contains(log, c.block)) << c.mode << log;
    // The settings block belongs to the log alone and must not show up on the standard output as
    // well.
    EXPECT_FALSE(contains(out, c.block)) << c.mode;
    // Comparing with the flag checks both directions, so WORKFLOW fails here if it turns the
    // bypass on.
    EXPECT_EQ(contains(log, "Turning on bypass for "), c.bypass) << c.mode << log;
    if (c.line_error == nullptr) {
      EXPECT_TRUE(contains(out, "ITEM NOT FOUND")) << c.mode << out;
    } else {
      EXPECT_TRUE(contains(log, c.line_error)) << log;
      // The repeat file holds the header and the failed line, so it can serve as input again. With
      // a single data line that fails, it equals data.txt exactly.
      EXPECT_EQ(read("data.rep"), std::string(c.header) + c.line) << c.mode;
      EXPECT_TRUE(contains(out, "\nFinished with [1] error(s)!\n")) << c.mode << out;
    }

    // The same data is run again by a user who is not an administrator. The three modes that need
    // the bypass stop with 2, while WORKFLOW runs through to 0 even though its line fails again.
    // The checks of the first run stand above this call because out is used for the new run from
    // here on.
    EXPECT_EQ(run_as("alice", std::string("-i=data.txt -m=") + c.mode), c.bypass ? 2 : 0)
        << c.mode << out;
    EXPECT_EQ(contains(out, "Unable to activate bypass"), c.bypass) << c.mode << out;
  }
}
