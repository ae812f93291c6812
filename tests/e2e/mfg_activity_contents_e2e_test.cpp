/* The form and the dataset of a manufacturing activity end to end: made or
** found by the forms and datasets engines and put into the line's
** activity, their rows one level below the activity's, the summary, the
** fall-back to Newstuff, and what the store holds afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

class MfgActivityContents : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    load_form_type();
  }
  /* The form type StepSheet with two attributes, in the store. */
  void load_form_type() {
    write("forms.txt",
          "class StepSheet Form\n"
          "attr StepSheet note string max=64\n"
          "attr StepSheet due date\n"
          "object BusinessType | name=StepSheet | kind=form | storage_class=StepSheet\n");
    std::string output, error;
    ASSERT_EQ(
        run_program("velmora/velmora_admin", "load-schema forms.txt", store, dir, &output, &error),
        0)
        << error;
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  int run_mfg(const std::string &file) { return run("-i=" + file + " -m=MFG -bf=parent_child"); }
  std::vector<std::string> rows() const { return result_rows(out, true); }

  /* What the activity holds, as "type name". */
  static std::vector<std::string> contents_of(tag_t activity) {
    std::vector<std::string> contents;
    for (tag_t tag : listed(activity, ME_activity_list_all_children)) {
      char type[WSO_name_size_c + 1] = "";
      EXPECT_EQ(WSOM_ask_object_type(tag, type), 0);
      contents.push_back(std::string(type) + " " + object_name(tag));
    }
    return contents;
  }
  /* What the Newstuff folder of "admin" holds, in order. */
  static std::vector<tag_t> admins_newstuff() {
    tag_t admin = NULLTAG, newstuff = NULLTAG;
    EXPECT_EQ(SA_find_user("admin", &admin), 0);
    EXPECT_EQ(AOM_ask_value_tag(admin, "newstuff_folder", &newstuff), 0);
    int n = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(FL_ask_references(newstuff, FL_fsc_as_ordered, &n, &tags), 0);
    std::vector<tag_t> held(tags, tags + n);
    MEM_free(tags);
    return held;
  }
  /* The repeat file of data.txt fed back after the options, its missing
  ** product root NOPE mended to FRAME-1: the run repeats no line. */
  void feed_back_mended(const std::string &options) {
    std::string mended = read("data.rep");
    mended.replace(mended.find("NOPE"), 4, "FRAME-1");
    write("again.txt", options + mended);
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
  }
  static tag_t content_of(tag_t activity, const std::string &name) {
    return listed_named(activity, ME_activity_list_all_children, name);
  }
};

const char kHeader[] = "!~OpID~OpRevID~ActName~FormName~FormType~F:note~DsetName~DsetType\n";

}  // namespace

/* A new form with its attribute, a second form on a line repeating the
** activity's key, a dataset: each row one level below its activity,
** everything in the activity's contents. The same dataset named next for a
** second activity is the first line's ("SAME DATASET"), which the second
** activity does not receive: that line fails, and the activity it made
** goes again; fed back alone, the line makes the activity with a dataset
** of its own. */
TEST_F(MfgActivityContents, FormsAndDatasetsGoIntoTheirActivities) {
  write("data.txt", std::string(kHeader) +
                        "OP-1~A~Cut~Sheet 1~StepSheet~sharp~~\n"
                        "OP-1~A~Cut~Sheet 2~StepSheet~dull~~\n"
                        "OP-1~A~Cut~~~~Drawing~TextDoc\n"
                        "OP-1~A~Drill~~~~Drawing~TextDoc\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "MEOP OP-1 / A OP CREATED -",
                        "..MEActivity Cut CREATED, INSERTED -",
                        "....StepSheet Sheet 1 FORM CREATED, ATTACHED -",
                        "....StepSheet Sheet 2 FORM CREATED, ATTACHED -",
                        "....TextDoc Drawing CREATED, ATTACHED TO ACTIVITY - -> Cut",
                        "..MEActivity Drill CREATED, INSERTED -",
                        "....TextDoc Drawing SAME DATASET, NOT ATTACHED TO ACTIVITY - (Errno 1)",
                        "..MEActivity Drill ACTIVITY REMOVED -",
                    }))
      << out;
  EXPECT_EQ(summary_row(out, "Act", "Forms"),
            "Act Forms ATTACHED - Successfully: [2], Failed: [0]");
  EXPECT_EQ(summary_row(out, "Act", "Dsets"),
            "Act Dsets ATTACHED - Successfully: [1], Failed: [0]");
  EXPECT_TRUE(contains(read("data.log"), "activity 'Drill' does not receive it!"));
  EXPECT_EQ(read("data.rep"), std::string(kHeader) + "OP-1~A~Drill~~~~Drawing~TextDoc\n");

  read_store();
  tag_t cut = operation_activity("OP-1", "Cut");
  EXPECT_EQ(contents_of(cut), (std::vector<std::string>{"StepSheet Sheet 1", "StepSheet Sheet 2",
                                                        "TextDoc Drawing"}));
  EXPECT_EQ(operation_activity("OP-1", "Drill"), NULLTAG);
  EXPECT_EQ(objects_named("Drawing", "TextDoc").size(), 1u);
  EXPECT_EQ(property_text(content_of(cut, "Sheet 1"), "note"), "sharp");
  EXPECT_EQ(property_text(content_of(cut, "Sheet 2"), "note"), "dull");
  ITK_exit_module(TRUE);

  write("again.txt", read("data.rep"));
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "MEOP OP-1 / A OP FOUND, OP REV FOUND -",
                        "..MEActivity Drill CREATED, INSERTED -",
                        "....TextDoc Drawing CREATED, ATTACHED TO ACTIVITY - -> Drill",
                    }))
      << out;
  EXPECT_EQ(read("again.rep"), "");
  read_store();
  tag_t drill = operation_activity("OP-1", "Drill");
  EXPECT_EQ(contents_of(drill), std::vector<std::string>{"TextDoc Drawing"});
  EXPECT_NE(content_of(drill, "Drawing"), content_of(operation_activity("OP-1", "Cut"), "Drawing"));
}

/* Lines whose content is turned away or found: no form type anywhere; a
** dataset name too long to be taken whole;
** form found in the activity is left where it is, one found outside it is
** put in; VERBOSE OUTPUT shows the dataset engine's own row before the
** activity's. */
TEST_F(MfgActivityContents, ContentsWithoutTypeFoundOrVerbose) {
  typedef std::pair<std::string, std::vector<std::string>> Contents; /* activity, contents */
  const std::string long_name(129, 'D');
  const struct {
    const char *title;
    std::string file;
    std::vector<std::string> rows;
    bool repeated;
    std::vector<Contents> contents; /* activities of the operation of the first row */
  } cases[] = {
      {"no form type",
       "!~OpID~OpRevID~ActName~FormName\nOP-2~A~Cut~Sheet 1\n",
       {"MEOP OP-2 / A OP CREATED -", "..MEActivity Cut CREATED, INSERTED -",
        "....Form NO ACTIVITY FORM TYPE - (Errno 1)", "..MEActivity Cut ACTIVITY REMOVED -",
        "MEOP OP-2 / A OBJECT REMOVED -"},
       true, /* the form the line names is not made, nor kept what the line made for it */
       {{"Cut", {}}}},
      {"a dataset name over 128 characters",
       "!~OpID~OpRevID~ActName~DsetName~DsetType\nOP-5~A~Cut~" + long_name + "~TextDoc\n",
       {"MEOP OP-5 / A OP CREATED -", "..MEActivity Cut CREATED, INSERTED -",
        "....Dataset " + long_name + " VALUE TOO LONG - (Errno 1)",
        "..MEActivity Cut ACTIVITY REMOVED -", "MEOP OP-5 / A OBJECT REMOVED -"},
       true,
       {{"Cut", {}}}},
      {"forms found in and outside the activity",
       "UPDATE ACTIVITIES = ON\n!~OpID~OpRevID~ActName~FormName~FormType\n"
       "OP-3~A~Cut~Sheet 1~StepSheet\nOP-3~A~Saw~Sheet 0~StepSheet\n"
       "OP-3~A~Cut~Sheet 1~StepSheet\nOP-3~A~Saw~Sheet 1~StepSheet\n",
       {"MEOP OP-3 / A OP CREATED -", "..MEActivity Cut CREATED, INSERTED -",
        "....StepSheet Sheet 1 FORM CREATED, ATTACHED -", "..MEActivity Saw CREATED, INSERTED -",
        "....StepSheet Sheet 0 FORM CREATED, ATTACHED -", "..MEActivity Cut UPDATED -",
        "....StepSheet Sheet 1 FORM FOUND -", "..MEActivity Saw UPDATED -",
        "....StepSheet Sheet 1 FORM FOUND, ATTACHED -"},
       false,
       {{"Cut", {"StepSheet Sheet 1"}}, {"Saw", {"StepSheet Sheet 0", "StepSheet Sheet 1"}}}},
      {"verbose output",
       "VERBOSE OUTPUT = ON\n!~OpID~OpRevID~ActName~DsetName~DsetType\nOP-4~A~Cut~Plan~TextDoc\n",
       {"MEOP OP-4 / A OP CREATED -", "..MEActivity Cut CREATED, INSERTED -",
        "....TextDoc Plan CREATED -", "....TextDoc Plan ATTACHED TO ACTIVITY - -> Cut"},
       false,
       {{"Cut", {"TextDoc Plan"}}}},
  };
  for (const auto &c : cases) {
    write("case.txt", c.file);
    ASSERT_EQ(run_mfg("case.txt"), 0) << c.title << out << err;
    EXPECT_EQ(rows(), c.rows) << c.title << "\n" << out;
    EXPECT_EQ(read("case.rep").empty(), !c.repeated) << c.title;
    read_store();
    std::string op = c.rows[0].substr(5, 4);
    for (const Contents &activity : c.contents) {
      EXPECT_EQ(contents_of(operation_activity(op.c_str(), activity.first)), activity.second)
          << c.title << " " << activity.first;
    }
    ITK_exit_module(TRUE);
  }
}

/* A form that cannot be put into its activity (the insertion fails): with
** PUT FAILS IN NEWSTUFF on the form goes into the user's Newstuff folder
** and is counted there, the row reports the failed attachment and the line
** goes to the repeat file. */
TEST_F(MfgActivityContents, FailedInsertionPutsTheFormIntoNewstuff) {
  write("data.txt", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;

  const std::string lines =
      "PUT FAILS IN NEWSTUFF = ON\nUPDATE ACTIVITIES = ON\n"
      "!~OpID~OpRevID~ActName~FormName~FormType\n"
      "OP-1~A~Cut~Sheet 1~StepSheet\n";
  write("more.txt", lines);
  ASSERT_EQ(run("-i=more.txt -m=MFG -bf=parent_child", "VELMORA_FAIL_CALL=FL_insert"), 0)
      << out << err;
  EXPECT_EQ(rows(), (std::vector<std::string>{"MEOP OP-1 / A OP FOUND, OP REV FOUND -",
                                              "..MEActivity Cut UPDATED -",
                                              "....StepSheet Sheet 1 FORM CREATED, ATTACH Failed - "
                                              "(Errno 2)"}))
      << out;
  EXPECT_EQ(summary_row(out, "Act", "Forms"),
            "Act Forms ATTACHED - Successfully: [0], Failed: [1]");
  EXPECT_EQ(summary_row(out, "Added", "To"), "Added To Newstuff - Successfully: [1], Failed: [0]")
      << out;
  EXPECT_EQ(read("more.rep"),
            "!~OpID~OpRevID~ActName~FormName~FormType\nOP-1~A~Cut~Sheet 1~StepSheet\n");

  read_store();
  EXPECT_TRUE(contents_of(operation_activity("OP-1", "Cut")).empty());
  std::vector<std::string> names;
  for (tag_t tag : admins_newstuff()) names.push_back(object_name(tag));
  EXPECT_EQ(names, std::vector<std::string>{"Sheet 1"});
}

/* Without the Newstuff fall-back, the form and the dataset a line makes for
** an activity they cannot be put into are deleted again: not counted as
** created, and running the line again makes no second ones. */
TEST_F(MfgActivityContents, ContentsThatCannotGoIntoTheActivityAreRemovedAgain) {
  write("data.txt", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;

  const std::string line = "OP-1~A~Cut~Sheet 1~StepSheet~~Drawing~TextDoc\n";
  write("more.txt", "UPDATE ACTIVITIES = ON\n" + std::string(kHeader) + line);
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(run("-i=more.txt -m=MFG -bf=parent_child", "VELMORA_FAIL_CALL=FL_insert"), 0)
        << out << err;
    EXPECT_EQ(count_of(out, "FORM REMOVED"), 1u) << out;
    EXPECT_EQ(count_of(out, "DATASET REMOVED"), 1u) << out;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "Datasets", "CREATED"),
              "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(read("more.rep"), kHeader + line);
  }
  read_store();
  EXPECT_TRUE(contents_of(operation_activity("OP-1", "Cut")).empty());
  EXPECT_TRUE(objects_named("Sheet 1", "StepSheet").empty());
  EXPECT_TRUE(objects_named("Drawing", "TextDoc").empty());
}

/* A new activity whose form or dataset cannot be put into it goes again
** with what the line put into it: kept, the line fed back would only find
** it and could not give it them. The line is an error and a repeat line,
** the counts follow the store, and fed back the line makes the activity
** with both, once. */
TEST_F(MfgActivityContents, NewActivityWhoseContentsFailIsRemovedAgain) {
  write("op.txt", "!~OpID~OpRevID\nOP-1~A\n");
  ASSERT_EQ(run_mfg("op.txt"), 0) << out << err;
  const std::string data =
      std::string(kHeader) + "OP-1~A~Cut~Sheet 1~StepSheet~sharp~Drawing~TextDoc\n";
  write("data.txt", data);
  /* the third insertion, the dataset's, after the activity's and the form's */
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", "VELMORA_FAIL_CALL='FL_insert#3'"), 0)
      << out << err;
  EXPECT_EQ(rows().back(), "..MEActivity Cut ACTIVITY REMOVED, FORM REMOVED -") << out;
  EXPECT_EQ(read("data.rep"), data) << out;
  EXPECT_EQ(summary_row(out, "Act", "Forms"),
            "Act Forms ATTACHED - Successfully: [0], Failed: [1]");
  EXPECT_EQ(summary_row(out, "Activities", "CREATED"),
            "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  EXPECT_EQ(operation_activity("OP-1", "Cut"), NULLTAG);
  EXPECT_TRUE(objects_named("Sheet 1", "").empty());
  EXPECT_TRUE(objects_named("Drawing", "").empty());
  ITK_exit_module(TRUE);

  write("again.txt", read("data.rep"));
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(contents_of(operation_activity("OP-1", "Cut")),
            (std::vector<std::string>{"StepSheet Sheet 1", "TextDoc Drawing"}));
  EXPECT_EQ(property_text(objects_named("Sheet 1", "StepSheet").at(0), "note"), "sharp");
}

/* A form made as a reference of an activity's dataset whose attribute
** cannot be written is a form with errors: its row and the summary say so,
** the line goes to the repeat file (its new activity is not kept); the next
** line's form is a clean one. */
TEST_F(MfgActivityContents, DatasetFormWithAFailedAttributeIsCountedWithErrors) {
  const std::string head = "!~OpID~OpRevID~ActName~DsetName~DsetType~FormRef~FormType~F:note\n";
  const std::string bad = "OP-1~A~Cut~Drawing~TextDoc~FormData~StepSheet~" + std::string(70, 'x');
  write("data.txt", head + bad + "\nOP-1~A~Saw~Drawing2~TextDoc~FormData~StepSheet~ok\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  std::vector<std::string> all = rows();
  ASSERT_EQ(all.size(), 8u) << out;
  EXPECT_TRUE(contains(all[2], "FORM CREATED (+Errors),ADD REF")) << out;
  EXPECT_TRUE(contains(all[2], "(Errno ")) << out;
  /* the new activity is not kept with it, nor is the dataset it got, nor
  ** the operation the failed line made; the next line makes it afresh */
  EXPECT_EQ(all[3], "..MEActivity Cut ACTIVITY REMOVED, DATASET REMOVED -") << out;
  EXPECT_EQ(all[4], "MEOP OP-1 / A OBJECT REMOVED -") << out;
  EXPECT_EQ(all[5], "MEOP OP-1 / A OP CREATED -") << out;
  EXPECT_TRUE(contains(all[7], "FORM CREATED,ADD REF")) << out;
  EXPECT_FALSE(contains(all[7], "(Errno ")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [2], Failed: [0], Errors: [1]")
      << out;
  EXPECT_EQ(read("data.rep"), head + bad + "\n");
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
}

/* A dataset made for an activity that was there before the line, whose
** form reference was made with errors, goes again with its form: kept,
** the line fed back would find it in the activity and never mend the form.
** The line is an error and a repeat line; corrected and fed back, it makes
** the dataset whole, once. */
TEST_F(MfgActivityContents, DatasetMadeWithErrorsForAnExistingActivityGoesAgain) {
  write("data.txt", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  write("update.cfg", "UPDATE ACTIVITIES = ON\n");
  const std::string head = "!~OpID~OpRevID~ActName~DsetName~DsetType~FormRef~FormType~F:note\n";
  const std::string bad = "OP-1~A~Cut~Drawing~TextDoc~FormData~StepSheet~" + std::string(70, 'x');
  const struct {
    const char *file;
    std::string line, repeated;
    std::vector<std::string> contents;
  } runs[] = {
      {"bad.txt", bad, head + bad + "\n", {}},
      {"fixed.txt", "OP-1~A~Cut~Drawing~TextDoc~FormData~StepSheet~ok", "", {"TextDoc Drawing"}},
  };
  for (const auto &r : runs) {
    write(r.file, head + r.line + "\n");
    ASSERT_EQ(run(std::string("-i=") + r.file + " -cfg=update.cfg -m=MFG -bf=parent_child"), 0)
        << out << err;
    std::string stem = std::string(r.file).substr(0, std::string(r.file).find('.'));
    EXPECT_EQ(read(stem + ".rep"), r.repeated) << out;
    EXPECT_EQ(contains(out, "DATASET REMOVED"), !r.repeated.empty()) << out;
    read_store();
    EXPECT_EQ(contents_of(operation_activity("OP-1", "Cut")), r.contents) << out;
    EXPECT_EQ(objects_named("Drawing", "TextDoc").size(), r.contents.size()) << out;
    ITK_exit_module(TRUE);
  }
}

/* A form found in its activity that UPDATE ACTIVITY FORMS leaves as it is
** takes none of the line's values: a description or attribute other than
** its own (a date compared as a date) is named in the line's error and the
** line is repeated; the same values again run clean, and the form keeps
** its values. */
TEST_F(MfgActivityContents, ValuesAFoundFormDoesNotHoldAreAnErrorOfTheLine) {
  const std::string head = "!~OpID~OpRevID~ActName~FormName~FormType~FormDesc~F:note~FD:due\n";
  write("data.txt", head + "OP-1~A~Cut~Sheet 1~StepSheet~d~sharp~01-Mar-2026 10:00\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  write("update.cfg", "UPDATE ACTIVITIES = ON\n");
  const struct {
    const char *line, *error; /* error: "" for a line that runs clean */
  } cases[] = {
      {"OP-1~A~Cut~Sheet 1~StepSheet~d~sharp~01-Mar-2026 10:00", ""},
      {"OP-1~A~Cut~Sheet 1~StepSheet~~~", ""},
      {"OP-1~A~Cut~Sheet 1~StepSheet~d2~blunt~",
       "The Form [Sheet 1] is found and UPDATE ACTIVITY FORMS is off: the values of FormDesc, "
       "F:note are ignored!"},
      {"OP-1~A~Cut~Sheet 1~StepSheet~~~02-Mar-2026 10:00",
       "The Form [Sheet 1] is found and UPDATE ACTIVITY FORMS is off: the values of FD:due are "
       "ignored!"},
  };
  for (const auto &c : cases) {
    write("again.txt", head + c.line + "\n");
    ASSERT_EQ(run("-i=again.txt -cfg=update.cfg -m=MFG -bf=parent_child"), 0) << out << err;
    std::string log = read("again.log");
    EXPECT_EQ(read("again.rep"), c.error[0] == '\0' ? "" : head + c.line + "\n") << log;
    if (c.error[0] != '\0') {
      EXPECT_TRUE(contains(log, c.error)) << log;
    }
  }
  /* the columns refused are named in the order of the header */
  write("order.txt",
        "!~OpID~OpRevID~ActName~FormName~FormType~FD:due~FormDesc~F:note\n"
        "OP-1~A~Cut~Sheet 1~StepSheet~02-Mar-2026 10:00~d2~blunt\n");
  ASSERT_EQ(run("-i=order.txt -cfg=update.cfg -m=MFG -bf=parent_child"), 0) << out << err;
  EXPECT_TRUE(contains(read("order.log"),
                       "The Form [Sheet 1] is found and UPDATE ACTIVITY FORMS is off: the values "
                       "of FD:due, FormDesc, F:note are ignored!"))
      << read("order.log");
  read_store();
  tag_t form = content_of(operation_activity("OP-1", "Cut"), "Sheet 1");
  EXPECT_EQ(property_text(form, "note"), "sharp");
  EXPECT_EQ(property_text(form, "object_desc"), "d");
  date_t due = {};
  EXPECT_EQ(AOM_ask_value_date(form, "due", &due), 0);
  EXPECT_EQ(due.day, 1);
}

/* The form of an activity and the form of a collaboration context take
** the colon columns of the form's kind (FORM:) and of its type when made,
** and when updated under UPDATE ACTIVITY FORMS; a found one left as it is
** takes none of them: each it does not hold is named once in the line's
** error, and the line is repeated. */
TEST_F(MfgActivityContents, AFormTakesTheColonColumnsOfItsKindAndType) {
  const std::string head = "!~OpID~OpRevID~ActName~FormName~FormType~FORM:object_desc~StepSheet:note\n";
  const struct {
    const char *cfg, *data, *error; /* error: "" for a line that runs clean */
    const char *desc, *note;        /* the activity form's values after the run */
  } runs[] = {
      {"none.cfg", "OP-1~A~Cut~Sheet 1~StepSheet~fd~sharp\n", "", "fd", "sharp"},
      {"activities.cfg", "OP-1~A~Cut~Sheet 1~StepSheet~fd~sharp\n", "", "fd", "sharp"},
      {"activities.cfg", "OP-1~A~Cut~Sheet 1~StepSheet~d2~blunt\n",
       "The Form [Sheet 1] is found and UPDATE ACTIVITY FORMS is off: the values of "
       "FORM:object_desc, StepSheet:note are ignored!",
       "fd", "sharp"},
      {"forms.cfg", "OP-1~A~Cut~Sheet 1~StepSheet~d2~blunt\n", "", "d2", "blunt"},
  };
  write("none.cfg", "\n");
  write("activities.cfg", "UPDATE ACTIVITIES = ON\n");
  write("forms.cfg", "UPDATE ACTIVITIES = ON\nUPDATE ACTIVITY FORMS = ON\n");
  for (const auto &r : runs) {
    SCOPED_TRACE(std::string(r.cfg) + " " + r.data);
    write("data.txt", head + r.data);
    ASSERT_EQ(run(std::string("-i=data.txt -cfg=") + r.cfg + " -m=MFG -bf=parent_child"), 0)
        << out << err;
    const std::string log = read("data.log");
    EXPECT_EQ(read("data.rep"), r.error[0] == '\0' ? "" : head + r.data) << log;
    if (r.error[0] != '\0') {
      EXPECT_TRUE(contains(log, r.error)) << log;
    }
    read_store();
    tag_t form = content_of(operation_activity("OP-1", "Cut"), "Sheet 1");
    EXPECT_EQ(property_text(form, "object_desc"), r.desc);
    EXPECT_EQ(property_text(form, "note"), r.note);
    ITK_exit_module(TRUE);
  }

  write("cc.txt", "!~CCName~FormName~FormType~FORM:object_desc~StepSheet:note\nHub~Sheet 2~StepSheet~cd~dull\n");
  ASSERT_EQ(run_mfg("cc.txt"), 0) << out << err;
  EXPECT_EQ(read("cc.rep"), "") << read("cc.log");
  read_store();
  const std::vector<tag_t> forms = objects_named("Sheet 2", "StepSheet");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(property_text(forms[0], "object_desc"), "cd");
  EXPECT_EQ(property_text(forms[0], "note"), "dull");
}

/* The dataset in its activity, found or named again by the next line,
** takes the line's values as a found dataset of the datasets mode does:
** with UPDATE ACTIVITY DATASETS off a value it does not hold is an error
** naming the column (the row noting "VALUES IGNORED (UPDATE ACTIVITY
** DATASETS is OFF)") and the line is repeated, the same value runs clean;
** with it on each line's value is set ("UPDATED"). */
TEST_F(MfgActivityContents, AFoundOrRepeatedDatasetTakesValuesByAnUpdateOnly) {
  const std::string head = "!~OpID~OpRevID~ActName~DsetName~DsetType~DsetDesc~DSET:object_desc\n";
  write("data.txt", head + "OP-1~A~Cut~Drawing~TextDoc~d~\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  write("activities.cfg", "UPDATE ACTIVITIES = ON\n");
  write("datasets.cfg", "UPDATE ACTIVITIES = ON\nUPDATE ACTIVITY DATASETS = ON\n");
  const struct {
    const char *cfg, *lines, *failing, *desc; /* desc: the dataset's description after */
  } cases[] = {
      {"activities.cfg", "OP-1~A~Cut~Drawing~TextDoc~d~\nOP-1~A~Cut~Drawing~TextDoc~~d\n", "",
       "d"},
      {"activities.cfg", "OP-1~A~Cut~Drawing~TextDoc~x~\n", "OP-1~A~Cut~Drawing~TextDoc~x~\n",
       "d"},
      {"activities.cfg", "OP-1~A~Cut~Drawing~TextDoc~d~\nOP-1~A~Cut~Drawing~TextDoc~~y\n",
       "OP-1~A~Cut~Drawing~TextDoc~~y\n", "d"},
      {"datasets.cfg", "OP-1~A~Cut~Drawing~TextDoc~x~\nOP-1~A~Cut~Drawing~TextDoc~y~\n", "",
       "y"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    write("again.txt", head + c.lines);
    ASSERT_EQ(run(std::string("-i=again.txt -cfg=") + c.cfg + " -m=MFG -bf=parent_child"), 0)
        << out << err;
    std::string log = read("again.log");
    EXPECT_EQ(read("again.rep"), c.failing[0] == '\0' ? "" : head + c.failing) << log;
    if (c.failing[0] != '\0') {
      EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE ACTIVITY DATASETS is OFF)")) << out;
      EXPECT_TRUE(contains(log, "The dataset [Drawing] is found and UPDATE ACTIVITY DATASETS is "
                                "off: the values of "))
          << log;
    }
    if (std::string(c.cfg) == "datasets.cfg") {
      EXPECT_TRUE(contains(out, "SAME DATASET, UPDATED")) << out;
    }
    read_store();
    tag_t dataset = content_of(operation_activity("OP-1", "Cut"), "Drawing");
    EXPECT_EQ(property_text(dataset, "object_desc"), c.desc);
    EXPECT_EQ(objects_named("Drawing", "TextDoc").size(), 1u);
    ITK_exit_module(TRUE);
  }
}

/* An activity only found (UPDATE ACTIVITIES off) gets no form or dataset:
** a line that names them is an error saying so, goes to the repeat file,
** and nothing is made; the same on a line right after one that named the
** activity alone and found it (its row "SAME ACTIVITY"), as on its own. */
TEST_F(MfgActivityContents, ContentsOfAnActivityOnlyFoundAreAnErrorOfTheLine) {
  write("data.txt", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  const std::string head = "!~OpID~OpRevID~ActName~FormName~FormType~DsetName~DsetType\n";
  const std::string line = "OP-1~A~Cut~Sheet 1~StepSheet~Drawing~TextDoc\n";
  const struct Case {
    const char *before, *row;
  } cases[] = {
      {"", "..MEActivity Cut ACTIVITY FOUND - (Errno 1)"},
      {"OP-1~A~Cut~~~~\n", "..MEActivity Cut SAME ACTIVITY - (Errno 1)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    write("more.txt", head + c.before + line);
    ASSERT_EQ(run_mfg("more.txt"), 0) << out << err;
    EXPECT_EQ(read("more.rep"), head + line) << out;
    EXPECT_EQ(rows().back(), c.row) << out;
    EXPECT_TRUE(contains(read("more.log"),
                         "The Activity 'Cut' is only found (UPDATE ACTIVITIES is off): its Form "
                         "'Sheet 1' and its Dataset 'Drawing' are not handled!"))
        << read("more.log");
    read_store();
    EXPECT_TRUE(contents_of(operation_activity("OP-1", "Cut")).empty());
    EXPECT_TRUE(objects_named("Sheet 1", "StepSheet").empty());
    EXPECT_TRUE(objects_named("Drawing", "TextDoc").empty());
    ITK_exit_module(TRUE);
  }
}

/* A dataset that cannot be put into its activity goes into the Newstuff
** folder under PUT FAILS IN NEWSTUFF and is kept there; the line loaded
** again, and its repeat file fed back twice, find it there and make no
** second one: each time the line is an error and goes to the repeat file. */
TEST_F(MfgActivityContents, DatasetLeftInNewstuffIsFoundThereAgain) {
  write("data.txt", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;

  const std::string options = "PUT FAILS IN NEWSTUFF = ON\nUPDATE ACTIVITIES = ON\n";
  const std::string head = "!~OpID~OpRevID~ActName~DsetName~DsetType\n";
  const std::string line = "OP-1~A~Cut~Drawing~TextDoc\n";
  write("more.txt", options + head + line);
  auto run_failing_insert = [this](const char *file) {
    return run(std::string("-i=") + file + " -m=MFG -bf=parent_child",
               "VELMORA_FAIL_CALL=FL_insert");
  };
  for (int load = 1; load <= 2; load++) {
    ASSERT_EQ(run_failing_insert("more.txt"), 0) << out << err;
    EXPECT_EQ(read("more.rep"), head + line) << "load " << load << "\n" << out;
    EXPECT_EQ(count_of(out, "ATTACH TO ACTIVITY FAILED"), 1u) << out;
  }
  for (int again = 1; again <= 2; again++) {
    write("again.txt", options + read(again == 1 ? "more.rep" : "again.rep"));
    ASSERT_EQ(run_failing_insert("again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), head + line) << "fed back " << again << "\n" << out;
  }
  read_store();
  EXPECT_TRUE(contents_of(operation_activity("OP-1", "Cut")).empty());
  std::vector<tag_t> drawings = objects_named("Drawing", "TextDoc");
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(admins_newstuff(), drawings);
}

/* A form and a dataset a line puts into an activity it did not make - one
** it updated, or the one the line before made - go with the line when it
** fails later (its product root is not there): each in a row of its own
** at its level after the rows of the line's other work taken back, counted
** as neither made nor attached, and the activity holds nothing. Fed back
** mended (the activity updated), the line puts them into it once. */
TEST_F(MfgActivityContents, ContentsPutIntoAnActivityTheFailedLineFoundGoWithIt) {
  const struct Case {
    const char *options;
    const char *activity;
    const char *before;              /* a line before the failing one */
    std::vector<std::string> undone; /* the last rows */
  } cases[] = {
      {"UPDATE ACTIVITIES = ON\n", "Cut", "",
       {"..MEActivity Cut UPDATE UNDONE -", "....StepSheet Sheet 9 OBJECT REMOVED -",
        "....TextDoc Notes OBJECT REMOVED -"}},
      {"", "Saw", "PR-1~A~OP-1~A~Saw~~~~~~\n",
       {"....StepSheet Sheet 9 OBJECT REMOVED -", "....TextDoc Notes OBJECT REMOVED -"}},
  };
  const std::string options = "LINK PRODUCT TO PROCESS = ON\n";
  const std::string head =
      "!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~FormType~DsetName~DsetType~"
      "ProductTargetID~ProductTargetRevID\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.activity);
    fresh_store();
    load_form_type();
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", "!~ProcID~ProcRevID~OpID~OpRevID~ActName\nPR-1~A~OP-1~A~Cut\n");
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    const std::string failing =
        std::string("PR-1~A~OP-1~A~") + c.activity + "~Sheet 9~StepSheet~Notes~TextDoc~NOPE~A\n";
    write("data.txt", options + c.options + head + c.before + failing);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    const std::vector<std::string> all = rows();
    ASSERT_GE(all.size(), c.undone.size()) << out;
    EXPECT_EQ(std::vector<std::string>(all.end() - (long)c.undone.size(), all.end()), c.undone)
        << out;
    for (const std::string count : {"Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]",
                                     "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]",
                                     "Act Forms ATTACHED - Successfully: [0], Failed: [1]",
                                     "Act Dsets ATTACHED - Successfully: [0], Failed: [1]"})
      EXPECT_EQ(summary_row(out, count.substr(0, count.find(" - ")), ""), count) << out;
    EXPECT_TRUE(contains(read("data.log"), "NOPE")) << read("data.log");
    EXPECT_EQ(read("data.rep"), head + failing) << out;
    read_store();
    EXPECT_EQ(contents_of(operation_activity("OP-1", c.activity)), std::vector<std::string>{});
    EXPECT_TRUE(objects_named("Sheet 9", "").empty());
    EXPECT_TRUE(objects_named("Notes", "").empty());
    ITK_exit_module(TRUE);

    feed_back_mended(options + "UPDATE ACTIVITIES = ON\n");
    read_store();
    EXPECT_EQ(contents_of(operation_activity("OP-1", c.activity)),
              (std::vector<std::string>{"StepSheet Sheet 9", "TextDoc Notes"}));
    ITK_exit_module(TRUE);
  }
}

/* The form of the activity the line before made, updated under UPDATE
** ACTIVITY FORMS by a line that then fails (its product root is not
** there), is as it was: a row of its own says UPDATE UNDONE and the update
** counts as failed. Fed back mended (the activity updated), the line
** updates it once. */
TEST_F(MfgActivityContents, AFormUpdatedInTheActivityOfTheLineBeforeGoesBackWithAFailedLine) {
  write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string options = "LINK PRODUCT TO PROCESS = ON\nUPDATE ACTIVITY FORMS = ON\n";
  const std::string head =
      "!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~FormType~FormDesc~"
      "ProductTargetID~ProductTargetRevID\n";
  const std::string failing = "PR-1~A~OP-1~A~Saw~Sheet 5~StepSheet~new~NOPE~A\n";
  write("data.txt", options + head + "PR-1~A~OP-1~A~Saw~Sheet 5~StepSheet~old~~\n" + failing);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(rows().back(), "....StepSheet Sheet 5 UPDATE UNDONE -") << out;
  EXPECT_EQ(summary_row(out, "Forms", "UPDATED"),
            "Forms UPDATED - Successfully: [0], Failed: [1]");
  EXPECT_EQ(read("data.rep"), head + failing) << out;
  read_store();
  EXPECT_EQ(property_text(content_of(operation_activity("OP-1", "Saw"), "Sheet 5"), "object_desc"),
            "old");
  ITK_exit_module(TRUE);

  feed_back_mended(options + "UPDATE ACTIVITIES = ON\n");
  read_store();
  EXPECT_EQ(property_text(content_of(operation_activity("OP-1", "Saw"), "Sheet 5"), "object_desc"),
            "new");
}

/* A failed line's new activity whose delete the store refuses goes back
** with the mark of the line's work, with the form it made for it: one row
** ACTIVITY REMOVED (FORM REMOVED) at the activity's level, with no REMOVE
** Failed and no error of the delete; it counts as not made, nor inserted,
** and the operation holds only the activity of the line before. Whether
** its content failed it or a later step of the line. */
TEST_F(MfgActivityContents, ANewActivityTheStoreKeepsGoesWithTheFailedLinesMark) {
  const struct {
    const char *header, *first, *failing, *removed;
  } cases[] = {
      {kHeader, "OP-1~A~Cut~~~~Drawing~TextDoc\n", "OP-1~A~Drill~~~~Drawing~TextDoc\n",
       "..MEActivity Drill ACTIVITY REMOVED -"},
      {kHeader, "OP-1~A~Cut~~~~Drawing~TextDoc\n",
       "OP-1~A~Drill~Sheet 1~StepSheet~sharp~Drawing~TextDoc\n",
       "..MEActivity Drill ACTIVITY REMOVED, FORM REMOVED -"},
      {"!~OpID~OpRevID~ActName~TargetChildID\n", "OP-1~A~Cut~\n", "OP-1~A~Drill~X\n",
       "..MEActivity Drill ACTIVITY REMOVED -"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.failing);
    write("data.txt", std::string(c.header) + c.first + c.failing);
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child",
                  "VELMORA_FAIL_CALL=POM_delete_instances,AOM_delete"),
              0)
        << out << err;
    const std::string log = read("data.log");
    EXPECT_FALSE(contains(log, "is left outside operation")) << log;
    EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
    std::vector<std::string> removals;
    for (const std::string &row : rows())
      if (contains(row, "REMOVE")) removals.push_back(row);
    EXPECT_EQ(removals, std::vector<std::string>{c.removed}) << out;
    EXPECT_EQ(read("data.rep"), std::string(c.header) + c.failing) << out;
    EXPECT_EQ(summary_row(out, "Activities", "CREATED"),
              "Activities CREATED - Successfully: [1], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "Activities", "INSERTED"),
              "Activities INSERTED - Successfully: [1], Failed: [1]")
        << out;
    read_store();
    EXPECT_NE(operation_activity("OP-1", "Cut"), NULLTAG);
    EXPECT_EQ(operation_activity("OP-1", "Drill"), NULLTAG);
    for (const char *name : {"Drill", "Sheet 1"}) EXPECT_TRUE(objects_named(name, "").empty()) << name;
    ITK_exit_module(TRUE);
    fresh_store();
    load_form_type();
  }
}

/* A form or dataset a failed line made for its activity, whose delete the
** store refuses while the mark of the line's work is open, goes back with
** that mark: one row of its own at its level, FORM REMOVED or DATASET
** REMOVED, once the mark ended, with no REMOVE Failed and no error of the
** refused delete; it counts as not made (nor attached), the line is
** repeated and the store holds nothing of it. Made with errors for an
** activity found, not put into it, or put into an activity the line made
** whose own delete went through while its contents' were refused. */
TEST_F(MfgActivityContents, NewContentsTheStoreKeepsGoWithTheFailedLinesMark) {
  const std::string bad(70, 'x');
  const struct Case {
    std::string options, head, failing, calls;
    std::vector<std::string> removals, counts;
  } cases[] = {
      {"UPDATE ACTIVITIES = ON\n", "!~OpID~OpRevID~ActName~FormName~FormType~F:note\n",
       "OP-1~A~Cut~Sheet 1~StepSheet~" + bad + "\n", "POM_delete_instances,AOM_delete",
       {"....StepSheet Sheet 1 FORM REMOVED -"},
       {"Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]"}},
      {"UPDATE ACTIVITIES = ON\n",
       "!~OpID~OpRevID~ActName~DsetName~DsetType~FormRef~FormType~F:note\n",
       "OP-1~A~Cut~Drawing~TextDoc~FormData~StepSheet~" + bad + "\n",
       "POM_delete_instances,AOM_delete",
       {"....TextDoc Drawing DATASET REMOVED -"},
       {"Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]"}},
      {"UPDATE ACTIVITIES = ON\n", kHeader, "OP-1~A~Cut~Sheet 1~StepSheet~~Drawing~TextDoc\n",
       "FL_insert,POM_delete_instances,AOM_delete",
       {"....StepSheet Sheet 1 FORM REMOVED -", "....TextDoc Drawing DATASET REMOVED -"},
       {"Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Act Forms ATTACHED - Successfully: [0], Failed: [1]",
        "Act Dsets ATTACHED - Successfully: [0], Failed: [1]"}},
      /* the new activity goes by its own delete, the line's ids failing it */
      {"", "!~OpID~OpRevID~ActName~FormName~FormType~DsetName~DsetType~ProductTargetID\n",
       "OP-1~A~Drill~Sheet 1~StepSheet~Drawing~TextDoc~NOPE\n", "POM_delete_instances",
       {"..MEActivity Drill ACTIVITY REMOVED -", "....StepSheet Sheet 1 FORM REMOVED -",
        "....TextDoc Drawing DATASET REMOVED -"},
       {"Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Act Forms ATTACHED - Successfully: [0], Failed: [1]",
        "Act Dsets ATTACHED - Successfully: [0], Failed: [1]"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.failing);
    fresh_store();
    load_form_type();
    write("seed.txt", "!~OpID~OpRevID~ActName\nOP-1~A~Cut\n");
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    write("data.txt", c.options + c.head + c.failing);
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", "VELMORA_FAIL_CALL=" + c.calls), 0)
        << out << err;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    std::vector<std::string> removals;
    for (const std::string &row : rows())
      if (contains(row, "REMOVED")) removals.push_back(row);
    EXPECT_EQ(removals, c.removals) << out;
    const std::string log = read("data.log");
    for (const char *refusal : {"POM_delete_instances was made to fail", "AOM_delete failed",
                                "remove_refs failed"})
      EXPECT_FALSE(contains(log, refusal)) << log;
    EXPECT_EQ(read("data.rep"), c.head + c.failing) << out;
    for (const std::string &count : c.counts)
      EXPECT_EQ(summary_row(out, count.substr(0, count.find(" - ")), ""), count) << out;
    read_store();
    EXPECT_EQ(contents_of(operation_activity("OP-1", "Cut")), std::vector<std::string>{});
    EXPECT_EQ(operation_activity("OP-1", "Drill"), NULLTAG);
    for (const char *name : {"Sheet 1", "Drawing", "FormData"})
      EXPECT_TRUE(objects_named(name, "").empty()) << name;
    ITK_exit_module(TRUE);
  }
}

/* The form a failed line made with errors under a collaboration context it
** found, whose delete the store refuses while the mark of the line's work
** is open, goes back with that mark as what the line made under the
** context: one row OBJECT REMOVED, with no REMOVE Failed and no error of
** the refused delete; it counts as not made, and the store holds neither
** the form nor its relation to the context. */
TEST_F(MfgActivityContents, AFormMadeWithErrorsUnderAFoundContextGoesWithTheFailedLinesMark) {
  write("seed.txt", "!~CCName\nPress\n");
  ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
  const std::string text =
      "!~CCName~FormName~FormType~F:note\nPress~Sheet 1~StepSheet~" + std::string(70, 'x') + "\n";
  write("data.txt", text);
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child",
                "VELMORA_FAIL_CALL=POM_delete_instances,AOM_delete"),
            0)
      << out << err;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  std::vector<std::string> removals;
  for (const std::string &row : rows())
    if (contains(row, "REMOVED")) removals.push_back(row);
  EXPECT_EQ(removals, std::vector<std::string>{"StepSheet Sheet 1 OBJECT REMOVED -"}) << out;
  const std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "is too long, with 70 chars, for property 'note'!")) << log;
  EXPECT_FALSE(contains(log, "POM_delete_instances was made to fail")) << log;
  EXPECT_EQ(read("data.rep"), text) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(objects_named("Sheet 1", "").empty());
  const std::vector<tag_t> press = objects_named("Press", "CCObject");
  ASSERT_EQ(press.size(), 1u);
  int n = 0;
  GRM_relation_t *relations = nullptr;
  ASSERT_EQ(GRM_list_secondary_objects(press[0], NULLTAG, &n, &relations), 0);
  MEM_free(relations);
  EXPECT_EQ(n, 0);
}
