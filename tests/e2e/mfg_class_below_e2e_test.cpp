/* The MFG mode end to end with processes, operations and activities of
** classes below the manufacturing classes, which a store's schema may add:
** such an object takes what its line gives an object of the class above
** it, description, time and colon columns, when it is made and when it is
** updated. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/mem.h"

using namespace qor_test;

namespace {

class MfgClassBelow : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    /* a class below each of process, process revision, operation,
    ** activity and collaboration context, each with two properties of its
    ** own, and a type stored in each */
    write("below.txt",
          "class ZProcess MEProcess\n"
          "attr ZProcess zone string max=32\n"
          "attr ZProcess shift string max=32\n"
          "class ZProcessRevision MEProcessRevision\n"
          "attr ZProcessRevision zone string max=32\n"
          "attr ZProcessRevision shift string max=32\n"
          "class ZOperation MEOP\n"
          "attr ZOperation zone string max=32\n"
          "attr ZOperation shift string max=32\n"
          "class ZActivity MEActivity\n"
          "attr ZActivity zone string max=32\n"
          "attr ZActivity shift string max=32\n"
          "object BusinessType | name=ZProcRev | kind=revision | storage_class=ZProcessRevision | "
          "parent_type=@BusinessType:name=MEProcessRevision\n"
          "object BusinessType | name=ZProc | kind=item | storage_class=ZProcess | "
          "parent_type=@BusinessType:name=MEProcess | revision_type=ZProcRev | "
          "master_form_type=MEProcessMaster | rev_master_form_type=MEProcessRevisionMaster\n"
          "object BusinessType | name=ZOp | kind=item | storage_class=ZOperation | "
          "parent_type=@BusinessType:name=MEOP | revision_type=MEOPRevision | "
          "master_form_type=MEOPMaster | rev_master_form_type=MEOPRevisionMaster\n"
          "object BusinessType | name=ZAct | kind=other | storage_class=ZActivity | "
          "parent_type=@BusinessType:name=MEActivity\n"
          "class ZContext CCObject\n"
          "attr ZContext zone string max=32\n"
          "attr ZContext shift string max=32\n"
          "object BusinessType | name=ZCtx | kind=other | storage_class=ZContext | "
          "parent_type=@BusinessType:name=CCObject\n");
    load_schema("below.txt");
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  int run_mfg(const std::string &file) { return run("-i=" + file + " -m=MFG -bf=parent_child"); }

  /* The object a check names: "ID" an item, "ID/REV" its latest revision
  ** when that has the id REV, "OPID:Name" a child activity of the
  ** operation, "=Name" the only context of that name. */
  static tag_t object_at(const std::string &where) {
    if (where[0] == '=') {
      std::vector<tag_t> contexts = objects_named(where.c_str() + 1, "ZCtx");
      return contexts.size() == 1 ? contexts[0] : NULLTAG;
    }
    std::size_t colon = where.find(':'), slash = where.find('/');
    if (colon != std::string::npos)
      return operation_activity(where.substr(0, colon).c_str(), where.substr(colon + 1));
    tag_t item = NULLTAG, rev = NULLTAG;
    EXPECT_EQ(ITEM_find_item(where.substr(0, slash).c_str(), &item), 0);
    if (slash == std::string::npos || item == NULLTAG) return item;
    char rev_id[ITEM_id_size_c + 1] = "";
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    EXPECT_EQ(ITEM_ask_rev_id(rev, rev_id), 0);
    return where.substr(slash + 1) == rev_id ? rev : NULLTAG;
  }
  /* A property's value as text (a double with "%g"). */
  static std::string value_of(tag_t object, const char *property) {
    if (std::string(property) == "time") {
      double time = 0.0;
      EXPECT_EQ(AOM_ask_value_double(object, property, &time), 0);
      char text[32];
      std::snprintf(text, sizeof text, "%g", time);
      return text;
    }
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0);
    std::string text = value != nullptr ? value : "";
    MEM_free(value);
    return text;
  }
};

}  // namespace

/* Each kind made by one run, updated by the next, and found by a third
** with its UPDATE option off: the first two rows say made and updated, no
** line fails, and the store holds each column's value of the run, whether
** the column names the object by the description or time column, the
** kind's code, the class above the object's, or that class in brackets;
** the third line's values are not taken, an error of the line, noted in
** its row and repeated. */
TEST_F(MfgClassBelow, ObjectsOfAClassBelowTakeTheirLinesValues) {
  const struct {
    const char *kind;
    std::string header, lines[3], options;
    std::vector<std::string> made_rows, updated_rows, ignored_notes, ignored_columns;
    struct {
      const char *where, *property, *values[2];
    } checks[6];
  } cases[] = {
      {"process",
       "!~ProcID~ProcRevID~ProcType~ProcDesc~MEPR:zone~MEProcess:shift~MEPRREV:zone~"
       "MEProcessRevision:shift\n",
       {"PR-1~A~ZProc~Paint~north~early~rnorth~rearly\n",
        "PR-1~A~ZProc~Repaint~south~late~rsouth~rlate\n",
        "PR-1~A~ZProc~Paint~~early~reast~\n"},
       "UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\n",
       {"ZProc PR-1 / A PROCESS CREATED -"},
       {"ZProc PR-1 / A PROCESS UPDATED, REV UPDATED -"},
       {"VALUES IGNORED (UPDATE PROCESSES is OFF)", "VALUES IGNORED (UPDATE PROCESS REVS is OFF)"},
       {"ProcDesc, MEProcess:shift", "MEPRREV:zone"},
       {{"PR-1", "object_desc", {"Paint", "Repaint"}},
        {"PR-1", "zone", {"north", "south"}},
        {"PR-1", "shift", {"early", "late"}},
        {"PR-1/A", "zone", {"rnorth", "rsouth"}},
        {"PR-1/A", "shift", {"rearly", "rlate"}},
        {"PR-1/A", "object_desc", {"", ""}}}},
      {"operation",
       "!~OpID~OpRevID~OpType~OpDesc~MEOP:zone~(MEOP):shift\n",
       {"OP-1~A~ZOp~Drill~north~early\n", "OP-1~A~ZOp~Redrill~south~late\n",
        "OP-1~A~ZOp~~~early\n"},
       "UPDATE OPERATIONS = ON\n",
       {"ZOp OP-1 / A OP CREATED -"},
       {"ZOp OP-1 / A OP UPDATED, OP REV FOUND -"},
       {"VALUES IGNORED (UPDATE OPERATIONS is OFF)"},
       {"(MEOP):shift"},
       {{"OP-1", "object_desc", {"Drill", "Redrill"}},
        {"OP-1", "zone", {"north", "south"}},
        {"OP-1", "shift", {"early", "late"}}}},
      {"activity",
       "!~OpID~OpRevID~ActName~ActType~ActDesc~ActTime~ACT:zone~MEActivity:shift\n",
       {"OP-2~A~Cut~ZAct~Cutting~1.5~north~early\n", "OP-2~A~Cut~ZAct~Recutting~2.5~south~late\n",
        "OP-2~A~Cut~ZAct~~3~~early\n"},
       "UPDATE ACTIVITIES = ON\n",
       {"MEOP OP-2 / A OP CREATED -", "..ZAct Cut CREATED, INSERTED -"},
       {"MEOP OP-2 / A OP FOUND, OP REV FOUND -", "..ZAct Cut UPDATED -"},
       {"VALUES IGNORED (UPDATE ACTIVITIES is OFF)"},
       {"ActTime, MEActivity:shift"},
       {{"OP-2:Cut", "object_desc", {"Cutting", "Recutting"}},
        {"OP-2:Cut", "time", {"1.5", "2.5"}},
        {"OP-2:Cut", "zone", {"north", "south"}},
        {"OP-2:Cut", "shift", {"early", "late"}}}},
      {"context",
       "!~CCName~CCType~CCDesc~CC:zone~CCObject:shift\n",
       {"Hub~ZCtx~Press line~north~early\n", "Hub~ZCtx~Drill line~south~late\n",
        "Hub~ZCtx~~~early\n"},
       "UPDATE CC = ON\n",
       {"ZCtx Hub CC CREATED -"},
       {"ZCtx Hub CC FOUND, CC UPDATED -"},
       {"VALUES IGNORED (UPDATE CC is OFF)"},
       {"CCObject:shift"},
       {{"=Hub", "object_desc", {"Press line", "Drill line"}},
        {"=Hub", "zone", {"north", "south"}},
        {"=Hub", "shift", {"early", "late"}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string files[3] = {c.header + c.lines[0], c.options + c.header + c.lines[1],
                                  c.header + c.lines[2]};
    for (int run = 0; run < 3; run++) {
      SCOPED_TRACE(files[run]);
      const std::string name = std::string(c.kind) + std::to_string(run);
      write(name + ".txt", files[run]);
      ASSERT_EQ(run_mfg(name + ".txt"), 0) << out << err;
      if (run < 2) {
        EXPECT_EQ(result_rows(out, true), run == 0 ? c.made_rows : c.updated_rows) << out;
        EXPECT_EQ(read(name + ".rep"), "") << out;
        EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
      } else {
        std::vector<std::string> errors;
        for (const std::string &columns : c.ignored_columns)
          errors.push_back("the values of " + columns + " are ignored!");
        expect_values_refused(name, c.ignored_notes, errors, files[run]);
      }
      read_store();
      for (const auto &check : c.checks) {
        if (check.where == nullptr) break;
        tag_t object = object_at(check.where);
        ASSERT_NE(object, NULLTAG) << check.where;
        EXPECT_EQ(value_of(object, check.property), check.values[run == 0 ? 0 : 1])
            << check.where << " " << check.property;
      }
      ITK_exit_module(TRUE);
    }
  }
}
