/* MFG lines that name the object of the line before again, end to end: a
** line repeating one that failed on its object fails as it would alone
** (its row, its error, its repeat line, and nothing of it stored), and a
** line reusing the collaboration context of the line before gets rows
** that each carry a status word. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

class MfgRepeatedLines : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
  int run_mfg(const std::string &file) { return run("-i=" + file + " -m=MFG -bf=parent_child"); }

  /* The rows that show the word, without the line's error number. */
  std::vector<std::string> rows_with(const std::string &word) const {
    std::vector<std::string> rows;
    for (std::string row : result_rows(out)) {
      if (!contains(row, word)) continue;
      size_t mark = row.rfind(" (Errno ");
      if (mark != std::string::npos) row.erase(mark);
      rows.push_back(row);
    }
    return rows;
  }
  static std::string item_desc(const char *id) {
    return property_text(item_of_id(id), "object_desc");
  }
};

/* A found object that its UPDATE option leaves as it is takes no value it
** does not hold: its line fails. The same line again right after it is no
** repeat of work done: it fails the same way, as it does alone on the
** store afterwards, and the store keeps the object's own values. One case
** per kind of object the mode remembers from line to line. */
TEST_F(MfgRepeatedLines, LineRepeatingAFailedLineFailsAsItWouldAlone) {
  const struct Case {
    const char *seed, *header, *line, *word;
    std::function<void()> stored;
  } cases[] = {
      {"!~ProcID~ProcRevID~ProcDesc\nPR-1~A~p\n", "!~ProcID~ProcRevID~ProcDesc\n", "PR-1~A~p2",
       "VALUES IGNORED (UPDATE PROCESSES is OFF)",
       [] { EXPECT_EQ(item_desc("PR-1"), "p"); }},
      {"!~OpID~OpRevID~OpDesc\nOP-1~A~o\n", "!~OpID~OpRevID~OpDesc\n", "OP-1~A~o2",
       "VALUES IGNORED (UPDATE OPERATIONS is OFF)",
       [] { EXPECT_EQ(item_desc("OP-1"), "o"); }},
      {"!~WorkID~WorkRevID~WorkDesc\nWA-1~A~w\n", "!~WorkID~WorkRevID~WorkDesc\n", "WA-1~A~w2",
       "VALUES IGNORED (UPDATE WORKAREAS is OFF)",
       [] { EXPECT_EQ(item_desc("WA-1"), "w"); }},
      {"!~OpID~OpRevID~ActName~ActDesc\nOP-2~A~Cut~a\n", "!~OpID~OpRevID~ActName~ActDesc\n",
       "OP-2~A~Cut~a2", "VALUES IGNORED (UPDATE ACTIVITIES is OFF)",
       [] { EXPECT_EQ(property_text(operation_activity("OP-2", "Cut"), "object_desc"), "a"); }},
      {"!~CCName~CCCfgContext\nHub~Cfg-H\n", "!~CCName~CCCfgContext~CCRevRule\n",
       "Hub~Cfg-H~Latest Working", "VALUES IGNORED (UPDATE CFG CONTEXT is OFF)",
       [] {
         std::vector<tag_t> configs = objects_named("Cfg-H", "ConfigurationContext");
         ASSERT_EQ(configs.size(), 1u);
         tag_t rule = NULLTAG;
         EXPECT_EQ(AOM_ask_value_tag(configs[0], "revision_rule", &rule), 0);
         if (rule != NULLTAG) {
           EXPECT_NE(property_text(rule, "name"), "Latest Working");
         }
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    write("seed.txt", c.seed);
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;

    const std::string twice = std::string(c.header) + c.line + "\n" + c.line + "\n";
    write("twice.txt", twice);
    ASSERT_EQ(run_mfg("twice.txt"), 0) << out << err;
    std::vector<std::string> rows = rows_with(c.word);
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_EQ(rows[1], rows[0]) << out;
    EXPECT_EQ(read("twice.rep"), twice) << out;
    EXPECT_FALSE(contains(out, "SAME ")) << out;
    std::vector<std::string> broken = line_accounting_faults(
        "MFG", twice, out, read("twice.log"), read("twice.rep"), {c.line, c.line});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;

    write("alone.txt", std::string(c.header) + c.line + "\n");
    ASSERT_EQ(run_mfg("alone.txt"), 0) << out << err;
    EXPECT_EQ(rows_with(c.word), std::vector<std::string>{rows[0]}) << out;
    EXPECT_EQ(read("alone.rep"), std::string(c.header) + c.line + "\n") << out;

    read_store();
    c.stored();
    ITK_exit_module(TRUE);
  }
}

/* A line reusing the collaboration context of the line before: values it
** gives that the context does not take are refused in the context's own
** row "SAME CC"; a line that fails in another step while reusing it gets no
** row without a word for the context. */
TEST_F(MfgRepeatedLines, ReusedContextRowsCarryAWord) {
  write("seed.txt", "!~ProcID~ProcRevID~ProcDesc~CCName~CCCfgContext\nPR-1~A~p~Hub~Cfg-H\n");
  ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  const std::string header = "!~ProcID~ProcRevID~ProcDesc~CCName~CCCfgContext~CCSOSName\n";
  write("data.txt", header +
                        "~~~Hub~Cfg-H~\n"
                        "~~~Hub~Cfg-H~Sport\n"
                        "~~~Hub~Cfg-H~\n"
                        "PR-1~A~p2~Hub~Cfg-H~\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{
                "CCObject Hub CC FOUND, CFG FOUND - UPDATE CC is off, UPDATE CFG CONTEXT is off",
                "CCObject Hub SAME CC - (Errno 1)",
                "CCObject Hub SAME CC -",
                "MEProcess PR-1 / A PROCESS FOUND, REV FOUND - VALUES IGNORED (UPDATE "
                "PROCESSES is OFF) (Errno 2)"}))
      << out;
  EXPECT_TRUE(contains(read("data.log"), "the values of CCSOSName are ignored!"));
  EXPECT_EQ(read("data.rep"), header + "~~~Hub~Cfg-H~Sport\nPR-1~A~p2~Hub~Cfg-H~\n");
}

/* A line naming the structure context of the line before again under the
** same collaboration context reuses it without a lookup: a value it gives
** that the context does not hold is refused (its row "SAME CC", its error
** naming the column, its repeat line) and the store keeps the context as
** it was. */
TEST_F(MfgRepeatedLines, ReusedStructureContextRefusesValuesItDoesNotHold) {
  const struct Case {
    const char *values, *column;
  } cases[] = {
      {"sd~~", "SCDesc"},
      {"~Released~", "SCStatus"},
      {"~~Frame2", "NewSCName"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.column);
    write("seed.txt", "!~CCName~SCName\nHub~Frame\n");
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;

    const std::string header = "!~CCName~SCName~SCDesc~SCStatus~NewSCName\n";
    const std::string line = std::string("Hub~Frame~") + c.values;
    write("data.txt", header + "Hub~Frame~~~\nHub~Frame~~~\n" + line + "\n");
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows.back(), "CCObject Hub SAME CC - (Errno 1)") << out;
    EXPECT_TRUE(contains(read("data.log"), std::string("The SC 'Frame' is the one of the line "
                                                       "before: the values of ") +
                                               c.column + " are ignored!"))
        << read("data.log");
    EXPECT_EQ(read("data.rep"), header + line + "\n") << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

    read_store();
    std::vector<tag_t> contexts = objects_named("Frame", "StructureContext");
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_NE(property_text(contexts[0], "object_desc"), "sd");
    EXPECT_EQ(tag_values(contexts[0], "release_status_list").size(), 0u);
    EXPECT_TRUE(objects_named("Frame2", "StructureContext").empty());
    ITK_exit_module(TRUE);
  }
}

}  // namespace
