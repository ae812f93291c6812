/* A repeat file fed back does the work its lines failed to do. A line whose
** value cannot be taken (a name longer than its attribute, a team naming a
** group that is not there, a status name too long, a text for a number, a
** class or an owner that is not there) makes nothing: fed back as it is,
** it fails again; corrected, it makes its object with the value, instead
** of finding an object its first run left without it. A line that made its
** object before a store fault stopped a later step removes it again. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/proj.h"
#include "velmora/ps.h"

using namespace qor_test;

namespace {

struct FedBackCase {
  const char *name;      /* the test's name */
  const char *arguments; /* the mode */
  std::string options;   /* option lines above the header */
  std::string header;
  std::string bad_line;  /* fails, makes nothing */
  std::string bad_value; /* its value that cannot be taken */
  const char *good_value;
  const char *done_row;    /* a row of the corrected line's run */
  std::string (*stored)(); /* what the store holds afterwards, read back */
  const char *expected_stored;
  std::string seed = ""; /* a data file of the same mode run first; "" for none */
};

/* The names of the PomDoc objects of the code D-1. */
std::string pom_document_names() {
  std::string names;
  for (tag_t document : objects_with_value("PomDoc", "doc_code", "D-1"))
    names += text_value(document, "object_name") + ";";
  return names;
}

std::string team_of_project() {
  tag_t project = NULLTAG;
  EXPECT_EQ(PROJ_find("PJ-1", &project), 0);
  std::string names;
  if (project != NULLTAG)
    for (tag_t member : tag_values(project, "team_members")) names += text_value(member, "name");
  return names;
}

/* A property of each object as shown, each followed by ";". */
std::string shown_values(const std::vector<tag_t> &objects, const char *property) {
  std::string values;
  for (tag_t object : objects) values += shown_value(object, property) + ";";
  return values;
}

/* The count of each PomPart P-1, and the code of the grade it refers to. */
std::string count_of_part() {
  return shown_values(objects_with_value("PomPart", "part_code", "P-1"), "part_count");
}
std::string grade_of_part() {
  std::string grades;
  for (tag_t part : objects_with_value("PomPart", "part_code", "P-1")) {
    tag_t grade = tag_value(part, "grade");
    grades += (grade != NULLTAG ? text_value(grade, "grade_code") : "none") + ";";
  }
  return grades;
}

/* The owner of the item T-1, of each folder Shelf and of each PomDoc D-1. */
std::string owner_of_item() {
  tag_t item = item_of_id("T-1");
  return item != NULLTAG ? shown_value(item, "owning_user") : "";
}
std::string owner_of_shelf() {
  return shown_values(objects_named("Shelf", "Folder"), "owning_user");
}
std::string owner_of_dataset() {
  return shown_values(objects_named("odoc", "TextDoc"), "owning_user");
}
std::string owner_of_document() {
  return shown_values(objects_with_value("PomDoc", "doc_code", "D-1"), "owning_user");
}

/* The time of the activity Cut of the operation OP-7, "none" without it. */
std::string time_of_activity() {
  tag_t activity = operation_activity("OP-7", "Cut");
  double time = -1.0;
  if (activity == NULLTAG || AOM_ask_value_double(activity, "time", &time) != 0) return "none";
  return std::to_string(time);
}
/* The owner of each activity Cut of the operation OP-7. */
std::string owner_of_activity() {
  tag_t activity = operation_activity("OP-7", "Cut");
  return activity != NULLTAG ? shown_value(activity, "owning_user") + ";" : "";
}

/* Each stored process PR-1 and work area WA-1, with its description. */
std::string processes_and_work_areas() {
  std::string held;
  for (const char *id : {"PR-1", "WA-1"})
    for (tag_t item : objects_with_value("Item", "item_id", id))
      held += std::string(id) + ":" + text_value(item, "object_desc") + ";";
  return held;
}

/* The description of the item T-1, "" without it. */
std::string desc_of_item() {
  tag_t item = item_of_id("T-1");
  return item != NULLTAG ? text_value(item, "object_desc") : "";
}
/* The name of the item T-1, then each of its revisions with the names of
** the objects related to it by the specification relation; "" without
** the item. */
std::string item_and_its_objects() {
  tag_t item = item_of_id("T-1");
  if (item == NULLTAG) return "";
  std::string held = text_value(item, "object_name");
  int n = 0;
  tag_t *revs = nullptr;
  EXPECT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
  for (int i = 0; i < n; i++) {
    held += ";" + rev_id_of(revs[i]) + ":";
    for (tag_t object : related_objects(revs[i], "ZANO_specification"))
      held += text_value(object, "object_name") + ",";
  }
  MEM_free(revs);
  return held;
}

/* The revision B of the item T-1, NULLTAG without it. */
tag_t revision_b() {
  tag_t item = item_of_id("T-1"), found = NULLTAG;
  int n = 0;
  tag_t *revs = nullptr;
  if (item != NULLTAG) {
    EXPECT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
  }
  for (int i = 0; i < n; i++)
    if (rev_id_of(revs[i]) == "B") found = revs[i];
  MEM_free(revs);
  return found;
}
std::string owner_of_revision_b() {
  tag_t rev = revision_b();
  return rev != NULLTAG ? shown_value(rev, "owning_user") : "";
}
std::string desc_of_revision_b() {
  tag_t rev = revision_b();
  return rev != NULLTAG ? text_value(rev, "object_desc") : "";
}
/* The change type of the change EC-1, "" without the change. */
std::string type_of_change() {
  tag_t item = item_of_id("EC-1");
  if (item == NULLTAG) return "";
  tag_t type = tag_value(latest_rev_of(item), "change_type");
  return type != NULLTAG ? text_value(type, "name") : "none";
}

/* Each of the items T-1 and T-2 that is there, "@Shelf" behind one the
** folder Shelf holds. */
std::string shelved_items() {
  std::vector<tag_t> shelf;
  for (tag_t folder : objects_named("Shelf", "Folder")) {
    std::vector<tag_t> held = tag_values(folder, "contents");
    shelf.insert(shelf.end(), held.begin(), held.end());
  }
  std::string held;
  for (const char *id : {"T-1", "T-2"}) {
    tag_t item = item_of_id(id);
    if (item == NULLTAG) continue;
    bool shelved = std::find(shelf.begin(), shelf.end(), item) != shelf.end();
    held += std::string(id) + (shelved ? "@Shelf;" : ";");
  }
  return held;
}

/* Each of the items T-1 and T-2 that is there with its release statuses,
** then each of its revisions with theirs. */
std::string items_and_statuses() {
  std::string held;
  for (const char *id : {"T-1", "T-2"}) {
    tag_t item = item_of_id(id);
    if (item == NULLTAG) continue;
    held += std::string(id) + "[" + shown_value(item, "release_status_list") + "]";
    int n = 0;
    tag_t *revs = nullptr;
    EXPECT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
    for (int i = 0; i < n; i++)
      held += " " + rev_id_of(revs[i]) + "[" + shown_value(revs[i], "release_status_list") + "]";
    MEM_free(revs);
    held += ";";
  }
  return held;
}

/* How many forms F-1 the store holds, and the item ids whose revisions
** relate one by the specification relation. */
std::string forms_and_holders() {
  std::vector<tag_t> forms = objects_named("F-1", "Form");
  std::string held = std::to_string(forms.size());
  for (const char *id : {"T-1", "T-2"})
    if (item_of_id(id) != NULLTAG && !related_to_latest_rev(id, "ZANO_specification").empty())
      held += std::string(" ") + id;
  return held;
}

/* The item T-1 when it is there, and a word for each process Check. */
std::string item_and_processes() {
  std::string held = item_of_id("T-1") != NULLTAG ? "T-1;" : ";";
  for (tag_t job : objects_named("Check", "Job")) {
    (void)job;
    held += "Check;";
  }
  return held;
}

/* The item T-1 with the ids of its projects, and each project PJ-1 with
** the names of its team. */
std::string item_projects_and_teams() {
  std::string held;
  if (tag_t item = item_of_id("T-1"); item != NULLTAG) {
    held = "T-1[";
    for (tag_t project : tag_values(item, "project_list")) held += text_value(project, "project_id");
    held += "];";
  }
  for (tag_t project : objects_with_value("Project", "project_id", "PJ-1")) {
    held += "PJ-1:";
    for (tag_t member : tag_values(project, "team_members")) held += text_value(member, "name");
    held += ";";
  }
  return held;
}

/* The sequence id of each revision B; the items T-1 and T-2 that are
** there; both. */
std::string sequences_of_revision_b() {
  return shown_values(objects_with_value("ItemRevision", "item_revision_id", "B"), "sequence_id");
}
std::string items_of_copy() {
  std::string held;
  for (const char *id : {"T-1", "T-2"})
    if (item_of_id(id) != NULLTAG) held += std::string(id) + ";";
  return held;
}
std::string items_and_sequences_of_b() { return items_of_copy() + sequences_of_revision_b(); }
/* The items T-1, T-2 and T-3 that are there, and a word for each process
** Check. */
std::string copies_and_processes() {
  std::string held;
  for (const char *id : {"T-1", "T-2", "T-3"})
    if (item_of_id(id) != NULLTAG) held += std::string(id) + ";";
  for (tag_t job : objects_named("Check", "Job")) {
    (void)job;
    held += "Check;";
  }
  return held;
}

/* How many operations OP-1 the store holds, then the item ids of the
** occurrences in the structure of the process PR-1's revision. */
std::string operations_in_process() {
  std::string held = std::to_string(objects_with_value("Item", "item_id", "OP-1").size()) + ":";
  tag_t process = item_of_id("PR-1");
  int bvr_count = 0;
  tag_t *bvrs = nullptr;
  if (process != NULLTAG) {
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(latest_rev_of(process), &bvr_count, &bvrs), 0);
  }
  for (int b = 0; b < bvr_count; b++) {
    int n = 0;
    tag_t *occs = nullptr;
    EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[b], &n, &occs), 0);
    for (int i = 0; i < n; i++) {
      char id[ITEM_id_size_c + 1] = "";
      EXPECT_EQ(ITEM_ask_id(tag_value(occs[i], "child_item"), id), 0);
      held += std::string(id) + ";";
    }
    MEM_free(occs);
  }
  MEM_free(bvrs);
  return held;
}

/* Each stored context Press with the names of its structure contexts,
** then how many structure contexts Drive the store holds. */
std::string contexts_press_and_drive() {
  std::string held;
  for (tag_t press : objects_named("Press", "CCObject")) {
    held += "Press[";
    for (tag_t sc : tag_values(press, "structure_contexts")) held += text_value(sc, "object_name");
    held += "];";
  }
  return held + std::to_string(objects_named("Drive", "StructureContext").size());
}

std::string status_of_revision() {
  tag_t item = item_of_id("T-1");
  return item != NULLTAG ? shown_value(latest_rev_of(item), "release_status_list") : "";
}

const FedBackCase kCases[] = {
    {"PomNameTooLong", "-m=POM", "CREATE POM OBJECTS = PomDoc\n",
     "!~PomDoc:doc_code.KEY~PomDoc:object_name\n", "D-1~" + std::string(129, 'n'),
     std::string(129, 'n'), "good", "PomDoc D-1 CREATED -", pom_document_names, "good;"},
    {"ProjectTeamGroupUnknown", "-m=PROJECTS", "CREATE PROJECTS = ON\n",
     "!~ProjID~ProjMemberGroup\n", "PJ-1~NoSuchGroup", "NoSuchGroup", "dba",
     "Project PJ-1 PROJ CREATED, TEAM ASSIGNED -", team_of_project, "dba"},
    {"ItemStatusTooLong", "-m=ITEMS", "", "!~ItemID~RevID~Name~Status\n",
     "T-1~A~x~" + std::string(40, 'R'), std::string(40, 'R'), "Released",
     "Item T-1 ITEM CREATED - REV 'A'", status_of_revision, "Released"},
    {"PomCountNotANumber", "-m=POM", "CREATE POM OBJECTS = PomPart\n",
     "!~PomPart:part_code.KEY~PomPart:part_count\n", "P-1~many", "many", "4",
     "PomPart P-1 CREATED -", count_of_part, "4;"},
    {"PomNestedClassUnknown", "-m=POM", "CREATE POM OBJECTS = PomPart,PomGrade\n",
     "!~PomPart:part_code.KEY~PomPart:grade.CLASS~PomGrade:grade_code.KEY\n", "P-1~NoSuchClass~G-1",
     "NoSuchClass", "PomGrade", "PomPart P-1 CREATED -", grade_of_part, "G-1;"},
    {"ItemOwnerUnknown", "-m=ITEMS", "", "!~ItemID~RevID~Name~Owner\n", "T-1~A~x~nobody", "nobody",
     "alice", "Item T-1 ITEM CREATED - REV 'A'", owner_of_item, "alice"},
    {"MfgActivityTimeNotANumber", "-m=MFG -bf=parent_child", "", "!~OpID~OpRevID~ActName~ActTime\n",
     "OP-7~A~Cut~3h", "3h", "2.5", "MEActivity Cut CREATED, INSERTED -", time_of_activity,
     "2.500000"},
    /* activity columns without their operation: the process and work area
    ** the line made go again */
    {"MfgValuesWithoutTheirId", "-m=MFG -bf=parent_child", "", "!~ProcID~ProcDesc~WorkID~ActName\n",
     "PR-1~d2~WA-1~Saw", "~Saw", "", "MEProcess PR-1 DEFAULT REV (A), PROCESS CREATED -",
     processes_and_work_areas, "PR-1:d2;WA-1:;"},
    /* a sequence the new item's revision may not be brought to, and a Save
    ** As id too long for the record: the new item goes with the line */
    {"NewItemSequenceNotCreated", "-m=ITEMS", "", "!~ItemID~RevID~RevSeqID\n", "T-1~A~2", "~2",
     "~1", "Item T-1 ITEM CREATED - REV 'A'", items_of_copy, "T-1;"},
    {"SaveAsIdTooLong", "-m=ITEMS", "CREATE ITEMS = ON\n", "!~ItemID~RevID~NewItemID\n",
     "T-1~A~" + std::string(129, 'N'), std::string(129, 'N'), "T-2",
     "Item T-1 ITEM CREATED - REV 'A', New Item [T-2/A]", items_of_copy, "T-1;T-2;"},
    {"FolderOwnerUnknown", "-m=FOLDER_CREATE", "TOP FOLDER = Imports\n", "!~Folder~Owner\n",
     "Shelf~nobody", "nobody", "alice", "..Shelf CREATED - -> Parent", owner_of_shelf, "alice;"},
    /* a new operation put into the structure of a stored process: the
    ** occurrence and the view revision the line made go before it */
    {"MfgOperationUnderStoredProcess", "-m=MFG -bf=parent_child", "LINK OP TO PROCESS = ON\n",
     "!~ProcID~ProcRevID~OpID~OpRevID~WorkDesc\n", "PR-1~A~OP-1~A~d2", "~d2", "",
     "MEOP OP-1 / A OP CREATED -", operations_in_process, "1:OP-1;",
     "!~ProcID~ProcRevID\nPR-1~A\n"},
    /* contexts made after an earlier step of the line failed go with it */
    {"MfgContextsAfterAnEarlierFailure", "-m=MFG -bf=parent_child", "",
     "!~CCName~SCName~WorkDesc\n", "Press~Drive~d2", "~d2", "",
     "StructureContext Drive SC CREATED -", contexts_press_and_drive, "Press[Drive];1"},
};

/* A fresh store with the POM fixture's classes, for a table of cases. */
template <typename Case>
class PomClassesRun : public UploadRun, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    load_schema(fixture_path("pom/classes.txt"));
  }
  void TearDown() override { ITK_exit_module(TRUE); }
};

using RepeatFedBack = PomClassesRun<FedBackCase>;

TEST_P(RepeatFedBack, FailsAgainAsItIsAndDoesItsWorkCorrected) {
  const FedBackCase &c = GetParam();
  if (!c.seed.empty()) {
    write("seed.txt", c.seed);
    ASSERT_EQ(run("-i=seed.txt " + std::string(c.arguments)), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  const std::string data = c.options + c.header + c.bad_line + "\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt " + std::string(c.arguments)), 0) << out << err;
  std::vector<std::string> broken = line_accounting_faults(c.arguments, data, out, read("data.log"),
                                                           read("data.rep"), {c.bad_line});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;

  /* fed back as it is: the same line fails again */
  write("again.txt", c.options + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt " + std::string(c.arguments)), 0) << out << err;
  EXPECT_EQ(read("again.rep"), c.header + c.bad_line + "\n") << out;

  /* corrected: the object is made with the value, not found without it */
  std::string corrected = c.header + c.bad_line + "\n";
  corrected.replace(corrected.find(c.bad_value), c.bad_value.size(), c.good_value);
  write("corrected.txt", c.options + corrected);
  ASSERT_EQ(run("-i=corrected.txt " + std::string(c.arguments)), 0) << out << err;
  EXPECT_EQ(read("corrected.rep"), "") << out;
  std::vector<std::string> rows = result_rows(out);
  EXPECT_NE(std::find(rows.begin(), rows.end(), c.done_row), rows.end()) << out;
  read_store();
  EXPECT_EQ(c.stored(), c.expected_stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatFedBack, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FedBackCase> &case_info) {
                           return std::string(case_info.param.name);
                         });

/* A line whose object was made but a later step of it failed on a store
** fault (an owner that could not be set) keeps no object behind: fed back
** without the fault, it makes the object whole, with what the line asked,
** instead of finding one left without it. */
struct FaultCase {
  const char *name;
  const char *arguments;
  std::string seed;       /* a data file run first, without the fault; "" for none */
  std::string data;       /* options, header and the one line */
  const char *fail_calls; /* VELMORA_FAIL_CALL of the first run */
  std::string (*stored)();
  const char *expected_after_fault; /* what the store holds after the failed run */
  const char *expected_stored;      /* and after the repeat file fed back */
  const char *summary_row = "";     /* a summary row of the failed run; "" for none */
  const char *seed_arguments = "";  /* the seed's mode, when it is not the case's */
  /* the lines of the first run that fail; none named: the last line */
  std::vector<std::string> failing = {};
};

/* A parent with two children, whose second child line a change line names. */
const std::string kChangeParentSeed =
    "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev\nP-1~A~C-1~A\nP-1~A~C-2~A\n";

const FaultCase kFaultCases[] = {
    {"PomDocumentOwner", "-m=POM", "",
     "CREATE POM OBJECTS = PomDoc\n!~PomDoc:doc_code.KEY~PomDoc:Owner\nD-1~alice\n",
     "AOM_set_ownership", owner_of_document, "", "alice;"},
    {"MfgActivityOwner", "-m=MFG -bf=parent_child", "!~OpID~OpRevID\nOP-7~A\n",
     "DEFAULT OWNER = alice\n!~OpID~OpRevID~ActName\nOP-7~A~Cut\n", "AOM_set_ownership",
     owner_of_activity, "", "alice;"},
    /* the top folder Imports takes the first ownership call */
    {"FolderOwner", "-m=FOLDER_CREATE", "", "TOP FOLDER = Imports\n!~Folder~Owner\nShelf~alice\n",
     "AOM_set_ownership#2", owner_of_shelf, "", "alice;"},
    /* a new item whose owner, or whose property values, the store cannot
    ** write, in the items mode, which finds an item without changing it */
    {"ItemOwner", "-m=ITEMS", "", "!~ItemID~RevID~Name~Owner\nT-1~A~x~alice\n",
     "AOM_set_ownership", owner_of_item, "", "alice",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"ItemPropertiesSave", "-m=ITEMS", "", "!~ItemID~RevID~Name~I:object_desc\nT-1~A~x~bent\n",
     "ITEM_save_item", desc_of_item, "", "bent",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* a new revision of a stored item, the same */
    {"RevisionOwner", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "!~ItemID~RevID~Owner\nT-1~B~alice\n", "AOM_set_ownership", owner_of_revision_b, "", "alice",
     "Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"RevisionPropertiesSave", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "!~ItemID~RevID~R:object_desc\nT-1~B~bent\n", "ITEM_save_rev", desc_of_revision_b, "",
     "bent", "Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* a change whose type the store cannot set */
    {"ChangeType", "-m=BOM_ADD -bf=parent_child", kChangeParentSeed,
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP-1~A~C-2~A~EC-1~A\n",
     "ECM_set_ec_type", type_of_change, "", "StdChange"},
    /* a new item or revision made for a dataset or a form whose own step
    ** then failed */
    {"DatasetOfNewItem", "-m=DATASETS", "",
     "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
     "!~ItemID~RevID~Name~DsetName\nT-1~A~x~doc\n",
     "AE_create_dataset_with_id", item_and_its_objects, "", "x;A:doc,",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"DatasetOfNewRevision", "-m=DATASETS",
     "CREATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
     "!~ItemID~RevID~Name~DsetName\nT-1~A~x~old\n",
     "CREATE REVS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
     "!~ItemID~RevID~DsetName\nT-1~B~doc\n",
     "AE_create_dataset_with_id", item_and_its_objects, "x;A:old,", "x;A:old,;B:doc,",
     "Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"DatasetOwner", "-m=DATASETS", "",
     "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~DsetName~DsetOwner\n~odoc~alice\n",
     "AOM_set_ownership", owner_of_dataset, "", "alice;",
     "Datasets         CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"FormOfNewItem", "-m=CREATE_FORMS", "",
     "CREATE ITEMS = ON\nFORM TYPE = Form\n!~ItemID~RevID~Name~FormName~FormOwner\n"
     "T-1~A~x~F-1~alice\n",
     "AOM_set_ownership", item_and_its_objects, "", "x;A:F-1,",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* a new item, and a Save As copy, that cannot be put into the line's
    ** folder (the folder Shelf itself is made and filed first) */
    {"ItemFolder", "-m=ITEMS", "", "!~ItemID~RevID~Folder\nT-1~A~Shelf\n", "FL_insert",
     shelved_items, "", "T-1@Shelf;",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"SaveAsFolder", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "CREATE ITEMS = ON\n!~ItemID~RevID~NewItemID~Folder\nT-1~A~T-2~Shelf\n", "FL_insert",
     shelved_items, "T-1;", "T-1;T-2@Shelf;",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* the based-on status of a Save As (the item's given, the revision's
    ** refused: the item's is taken back) and of a Revise */
    {"SaveAsBasedOnStatus", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "CREATE ITEMS = ON\nBASED ON STATUS = Superseded\nRELEASE BASED ON ITEM = ON\n"
     "!~ItemID~RevID~NewItemID\nT-1~A~T-2\n",
     "POM_set_attr_tags#2", items_and_statuses, "T-1[] A[];",
     "T-1[Superseded] A[Superseded];T-2[] A[];",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"ReviseBasedOnStatus", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "CREATE REVS = ON\nBASED ON STATUS = Superseded\n!~ItemID~RevID~NewRevID\nT-1~A~B\n",
     "POM_set_attr_tags#1", items_and_statuses, "T-1[] A[];", "T-1[] A[Superseded] B[];",
     "Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* a Save As whose copy cannot be given its owner: the copy of the form
    ** its deep copy made goes with it, the form it was made from stays */
    {"SaveAsDeepCopiedForm", "-m=UPDATE_FULL",
     "CREATE ITEMS = ON\nFORM TYPE = Form\n!~ItemID~RevID~FormName\nT-1~A~F-1\n",
     "CREATE ITEMS = ON\n!~ItemID~RevID~NewItemID~Owner\nT-1~A~T-2~alice\n",
     "AOM_set_ownership#1", forms_and_holders, "1 T-1", "2 T-1 T-2",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]",
     "-m=CREATE_FORMS"},
    /* a new item of a search by name that found none, whose owner the
    ** store cannot set */
    {"SearchedItemOwner", "-m=ITEMS", "",
     "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~Owner\nT-1~A~Bolt~alice\n",
     "AOM_set_ownership", owner_of_item, "", "alice",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* a new item whose workflow process cannot be made */
    {"ItemWorkflow", "-m=ITEMS", "",
     "WORKFLOW TEMPLATE = BasicReview\n!~ItemID~RevID~WFProcessName\nT-1~A~Check\n",
     "EPM_create_process", item_and_processes, ";", "T-1;Check;",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    /* a new project whose team the store refuses: in the items mode with
    ** the new item assigned to it, in the projects mode with a stored item
    ** assigned to it after its team failed; each goes, the item it made too */
    {"ItemProjectTeam", "-m=ITEMS", "",
     "CREATE PROJECTS = ON\n!~ItemID~RevID~ProjID~ProjMemberGroup\nT-1~A~PJ-1~dba\n",
     "PROJ_assign_team", item_projects_and_teams, "", "T-1[PJ-1];PJ-1:dba;",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"ProjectTeamOfAssignedItem", "-m=PROJECTS", "!~ItemID~RevID\nT-1~A\n",
     "CREATE PROJECTS = ON\n!~ProjID~ProjMemberGroup~ItemID~RevID\nPJ-1~dba~T-1~A\n",
     "PROJ_assign_team", item_projects_and_teams, "T-1[];", "T-1[PJ-1];PJ-1:dba;", "",
     "-m=ITEMS"},
    /* a new revision whose sequence cannot be made, and new items whose
    ** Revise or Save As copy fails: what the line made goes with the copy */
    {"NewRevisionSequence", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "CREATE REVS = ON\nCREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nT-1~B~2\n", "RES_checkout",
     sequences_of_revision_b, "", "2;1;",
     "Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"ReviseOfNewItem", "-m=ITEMS", "", "CREATE REVS = ON\n!~ItemID~RevID~NewRevID\nT-1~A~B\n",
     "ITEM_perform_deepcopy", items_and_sequences_of_b, "", "T-1;1;",
     "Items            CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]"},
    {"SaveAsOfNewItem", "-m=ITEMS", "", "CREATE ITEMS = ON\n!~ItemID~RevID~NewItemID\nT-1~A~T-2\n",
     "ITEM_perform_deepcopy", items_of_copy, "", "T-1;T-2;",
     "Items            CREATED          - Successfully: [0], \tFailed: [2], Errors: [0]"},
    /* new items of lines held for a process that a later line fails to
    ** make: the held line's item goes too, in both modes */
    {"HeldItemWorkflow", "-m=ITEMS", "",
     "WORKFLOW TEMPLATE = BasicReview\n!~ItemID~RevID~WFProcessName~WFInitiate\n"
     "T-1~A~Check~NO\nT-2~A~Check~YES\n",
     "EPM_create_process", item_and_processes, ";", "T-1;Check;",
     "Items            CREATED          - Successfully: [0], \tFailed: [2], Errors: [0]", "",
     {"T-1~A~Check~NO", "T-2~A~Check~YES"}},
    /* Save As copies of lines held for a process that a later line fails
    ** to make: the held line's copy goes, and its update with it */
    {"HeldSaveAsWorkflow", "-m=ITEMS", "!~ItemID~RevID\nT-1~A\n",
     "CREATE ITEMS = ON\nUPDATE ITEMS = ON\nWORKFLOW TEMPLATE = BasicReview\n"
     "!~ItemID~RevID~NewItemID~Name~WFProcessName~WFInitiate\n"
     "T-1~A~T-2~copy~Check~NO\nT-1~A~T-3~copy~Check~YES\n",
     "EPM_create_process", copies_and_processes, "T-1;", "T-1;T-2;T-3;Check;",
     "Items            UPDATED          - Successfully: [0], \tFailed: [0]", "",
     {"T-1~A~T-2~copy~Check~NO", "T-1~A~T-3~copy~Check~YES"}},
    {"HeldItemWorkflowMode", "-m=WORKFLOW", "",
     "CREATE ITEMS = ON\nWORKFLOW TEMPLATE = BasicReview\n"
     "!~WFProcessName~ItemID~RevID~WFInitiate\nCheck~T-1~A~NO\nCheck~T-2~A~YES\n",
     "EPM_create_process", item_and_processes, ";", "T-1;Check;", "", "",
     {"Check~T-1~A~NO", "Check~T-2~A~YES"}},
    /* a new change whose forms, or whose workflow process, cannot be made */
    {"ChangeForms", "-m=BOM_ADD -bf=parent_child", kChangeParentSeed,
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nEC FORMS LIST TO ADD = Form\n"
     "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP-1~A~C-2~A~EC-1~A\n",
     "ECM_ask_formtypes_of_type", type_of_change, "", "StdChange"},
    {"ChangeWorkflow", "-m=BOM_ADD -bf=parent_child", kChangeParentSeed,
     "EC TYPE = StdChange\nCREATE EC ITEMS = ON\nEC PROCESS AUTO INIT = ON\n"
     "EC PROCESS TEMPLATE = BasicReview\n!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nP-1~A~C-2~A~EC-1~A\n",
     "EPM_create_process", type_of_change, "", "StdChange"},
};

using RepeatFedBackAfterFault = PomClassesRun<FaultCase>;

TEST_P(RepeatFedBackAfterFault, LeavesNothingAndIsMadeWholeFedBack) {
  const FaultCase &c = GetParam();
  if (!c.seed.empty()) {
    write("seed.txt", c.seed);
    const char *seed_arguments = c.seed_arguments[0] != '\0' ? c.seed_arguments : c.arguments;
    ASSERT_EQ(run("-i=seed.txt " + std::string(seed_arguments)), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  write("data.txt", c.data);
  ASSERT_EQ(run("-i=data.txt " + std::string(c.arguments),
                std::string("VELMORA_FAIL_CALL='") + c.fail_calls + "'"),
            0)
      << out << err;
  const std::string line = c.data.substr(c.data.rfind('\n', c.data.size() - 2) + 1);
  std::vector<std::string> failing = c.failing;
  if (failing.empty()) failing.push_back(line.substr(0, line.size() - 1));
  std::vector<std::string> broken = line_accounting_faults(c.arguments, c.data, out,
                                                           read("data.log"), read("data.rep"), failing);
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  if (c.summary_row[0] != '\0') {
    EXPECT_NE(out.find(c.summary_row), std::string::npos) << out;
  }
  read_store();
  EXPECT_EQ(c.stored(), c.expected_after_fault) << out << read("data.log");
  ITK_exit_module(TRUE);

  write("again.txt", c.data.substr(0, c.data.find('!')) + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt " + std::string(c.arguments)), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(c.stored(), c.expected_stored) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatFedBackAfterFault, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase> &case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
