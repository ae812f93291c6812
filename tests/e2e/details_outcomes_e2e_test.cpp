/* What the real program does to objects of another site, and what it says
** about it: a line that gives an item its owning site, and lines that update
** an item or a master form another site owns (with UPDATE REMOTE OBJECTS).
** The store is built beforehand, the program runs as admin, and the store
** is read back afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/res.h"
#include "velmora/velmora.h"

namespace {

using namespace qor_test;

class DetailsOutcomes : public BuilderStoreTest {
 protected:
  std::string out, err;

  /* Writes data.txt and runs the program as admin on it; the exit code. */
  int run(const std::string &data, const std::string &arguments) {
    store.logout();
    VELMORA_close_store();
    write_file(dir.file("data.txt"), data);
    E2eStore files{store.path, StoreBuilder::password("admin")};
    return run_program("qor_upl/qor_data_upload",
                       "-u=admin -p='" + files.password + "' -i=data.txt " + arguments, files, dir,
                       &out, &err);
  }
  std::string read(const std::string &name) { return read_file(dir.file(name)); }
};

/* The owning site's name of an object, "" for a local one. */
std::string site_of(tag_t object) {
  tag_t site = tag_value(object, "owning_site");
  if (site == NULLTAG) return "";
  char name[SA_site_name_size_c + 1] = "";
  int id = 0;
  EXPECT_EQ(SA_ask_site_info(site, name, &id), 0);
  return name;
}

/* A property of an object as the checks compare it: "site" the owning
** site's name, "statuses" the count of release statuses, else the text. */
std::string value_of(tag_t object, const std::string &property) {
  if (property == "site") return site_of(object);
  if (property == "statuses") return std::to_string(tag_values(object, "release_status_list").size());
  return text_value(object, property.c_str());
}

/* Item, revision and item master form of an item id, as stored. */
struct Stored {
  tag_t item = NULLTAG, rev = NULLTAG, master = NULLTAG;
};
Stored stored_item(const char *item_id) {
  Stored s;
  s.item = item_of_id(item_id);
  if (s.item == NULLTAG) return s;
  s.rev = latest_rev_of(s.item);
  std::vector<tag_t> forms = related_objects(s.item, "ZANO_master_form");
  if (!forms.empty()) s.master = forms[0];
  return s;
}

/* Every column of a line that gives an item its site, or that updates an
** object of another site, is applied and stored; the site is given last
** (or kept), the line has no error and no repeat copy. */
TEST_F(DetailsOutcomes, ObjectsOfAnotherSiteAreUpdatedAndKeepTheirSite) {
  store.site("Remote1", 101);
  ItemSet remote_item = store.item("admin", "OW-4", "A", "ow4");
  store.owning_site(remote_item.item, "Remote1");
  ItemSet remote_form = store.item("admin", "OW-5", "A", "ow5");
  store.owning_site(remote_form.item_master, "Remote1");

  struct Check {
    char object; /* I item, R revision, F item master form */
    const char *property;
    const char *expected;
  };
  struct Case {
    const char *name;
    const char *data;
    const char *arguments;
    const char *item_id;
    const char *word; /* a result word the run must print */
    std::vector<Check> checks;
  } cases[] = {
      {"OwningSite column",
       "RELEASE ITEM = ON\n!~ItemID~RevID~Name~OwningSite~IM:text_1~Status\n"
       "SX-1~A~n~Remote1~master text~Released\n",
       "-m=ITEMS -v",
       "SX-1",
       "ITEM CREATED",
       {{'I', "site", "Remote1"},
        {'R', "site", "Remote1"},
        {'F', "text_1", "master text"},
        {'I', "statuses", "1"},
        {'R', "statuses", "1"}}},
      {"DEFAULT OWNING SITE",
       "DEFAULT OWNING SITE = Remote1\n!~ItemID~RevID~Name~IM:text_1\nSD-1~A~n~master text\n",
       "-m=ITEMS -v",
       "SD-1",
       "ITEM CREATED",
       {{'I', "site", "Remote1"}, {'R', "site", "Remote1"}, {'F', "text_1", "master text"}}},
      {"remote item updated",
       "UPDATE REMOTE OBJECTS = ON\n!~ItemID~RevID~Name~Desc~IM:text_1\n"
       "OW-4~A~rem~remote upd~im text\n",
       "-m=UPDATE_FULL -v",
       "OW-4",
       "ITEM UPDATED",
       {{'I', "site", "Remote1"},
        {'I', "object_name", "rem"},
        {'I', "object_desc", "remote upd"},
        {'F', "text_1", "im text"}}},
      {"remote attachment form updated",
       "UPDATE REMOTE OBJECTS = ON\n!~ItemID~RevID~ATTACHMENT:object_desc\nOW-5~A~form desc 1\n",
       "-m=UPDATE_FULL -v",
       "OW-5",
       "ATTACHMENT UPDATED",
       {{'F', "site", "Remote1"}, {'F', "object_desc", "form desc 1"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(c.data, c.arguments), 0) << out << err;
    EXPECT_NE(out.find(c.word), std::string::npos) << out;
    for (const std::string &row : result_rows(out))
      for (const char *bad : {"FAILED", "Failed", "Errors", "OWNED BY REMOTE SITE"})
        EXPECT_EQ(row.find(bad), std::string::npos) << bad << "\n" << out;
    EXPECT_NE(out.find("Finished Successfully."), std::string::npos) << out;
    EXPECT_EQ(read("data.rep"), "") << out;

    ASSERT_EQ(store.login("admin"), 0);
    Stored s = stored_item(c.item_id);
    ASSERT_NE(s.item, NULLTAG);
    for (const Check &check : c.checks) {
      tag_t object = check.object == 'I' ? s.item : check.object == 'R' ? s.rev : s.master;
      ASSERT_NE(object, NULLTAG) << check.object;
      EXPECT_EQ(value_of(object, check.property), check.expected)
          << check.object << " " << check.property;
    }
  }
}

/* A dataset line that names nothing to write (no description, no new
** name, no status column) finds the dataset and reports no update. */
TEST_F(DetailsOutcomes, DatasetLineWithNothingToWriteIsNotUpdated) {
  ItemSet part = store.item("admin", "D-2", "A", "d2");
  store.dataset("admin", "DS two", "TextDoc", part.rev);
  ASSERT_EQ(run("UPDATE DATASET = ON\nDATASET TYPE = TextDoc\n!~ItemID~RevID~DsetName\n"
                "D-2~A~DS two\n",
                "-m=DATASETS"),
            0)
      << out << err;
  EXPECT_NE(out.find("FOUND"), std::string::npos) << out;
  EXPECT_EQ(out.find("UPDATED"), std::string::npos) << out;
  EXPECT_EQ(read("data.rep"), "") << out;
}

/* Status names and ids at the limits: a status value of 32 characters
** releases, one of 33 is an error of the line naming it, and the line
** makes no item and no status; item ids up to 128 characters are stored whole, the
** revision's master form named "<id>/<rev>" cut to a name's 128. */
TEST_F(DetailsOutcomes, StatusNamesAndItemIdsAtTheirLimits) {
  const std::string ok_name(32, 'Q'), long_name(33, 'Z');
  ASSERT_EQ(run("RELEASE ITEM = ON\n!~ItemID~RevID~Name~Status\nLS-1~A~ls~" + ok_name +
                    "\nLS-2~A~ls~" + long_name + "\n",
                "-m=ITEMS"),
            0)
      << out << err;
  std::string log = read_file(dir.file("data.log"));
  EXPECT_EQ(count_of(log, "Status '" + long_name + "' is longer than 32 characters!"), 1u) << log;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID~Name~Status\nLS-2~A~ls~" + long_name + "\n");
  ASSERT_EQ(store.login("admin"), 0);
  Stored released = stored_item("LS-1");
  ASSERT_NE(released.item, NULLTAG);
  EXPECT_EQ(value_of(released.item, "statuses"), "1");
  EXPECT_EQ(value_of(released.rev, "statuses"), "1");
  EXPECT_EQ(stored_item("LS-2").item, NULLTAG);
  tag_t cut_status = NULLTAG; /* no status of the name cut to 32 */
  VELMORA_find_object("ReleaseStatus", "name", long_name.substr(0, 32).c_str(), &cut_status);
  EXPECT_EQ(cut_status, NULLTAG);

  for (size_t length : {126u, 127u, 128u}) {
    SCOPED_TRACE(length);
    std::string id(length, 'L');
    id[0] = (char)('0' + length % 10);
    ASSERT_EQ(run("!~ItemID~RevID\n" + id + "~A\n", "-m=ITEMS"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), "") << out;
    ASSERT_EQ(store.login("admin"), 0);
    tag_t item = item_of_id(id.c_str());
    ASSERT_NE(item, NULLTAG);
    EXPECT_EQ(item_id_of(item), id);
    std::vector<tag_t> forms = related_objects(latest_rev_of(item), "ZANO_master_form_rev");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(text_value(forms[0], "object_name"), (id + "/A").substr(0, 128));
  }
}

/* RELEASE STATUS and BASED ON STATUS longer than a status name are errors
** of the configuration: the run stops before the first line makes
** anything. */
TEST_F(DetailsOutcomes, OverlongStatusOptionsStopTheRun) {
  for (const char *option : {"RELEASE STATUS", "BASED ON STATUS"}) {
    SCOPED_TRACE(option);
    std::string id = std::string("OS-") + option[0];
    run(std::string(option) + " = " + std::string(33, 'Q') + "\nRELEASE ITEM = ON\n" +
            "!~ItemID~RevID\n" + id + "~A\n",
        "-m=ITEMS");
    EXPECT_NE(out.find(std::string(option) + " '" + std::string(33, 'Q') +
                       "' is longer than 32 characters!"),
              std::string::npos)
        << out;
    ASSERT_EQ(store.login("admin"), 0);
    EXPECT_EQ(item_of_id(id.c_str()), NULLTAG);
  }
}

/* An object that admin has checked out: alice's change of it fails (row,
** error, repeat copy) and leaves it as it was; admin's own change is
** stored. */
TEST_F(DetailsOutcomes, ACheckedOutObjectRefusesAnotherUsersChange) {
  store.user("alice", "Engineering", "Designer");
  ItemSet part = store.item("alice", "CI-2", "A", "ci2");
  ASSERT_EQ(store.login("admin"), 0);
  ASSERT_EQ(RES_checkout(part.item_master, "why", "", "", RES_EXCLUSIVE_RESERVE), 0);
  const std::string data = "!~ItemID~RevID~IM:text_1\nCI-2~A~changed text\n";
  struct Case {
    const char *user;
    bool refused;
  } cases[] = {{"alice", true}, {"admin", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user);
    store.logout();
    VELMORA_close_store();
    write_file(dir.file("data.txt"), data);
    E2eStore files{store.path, StoreBuilder::password(c.user)};
    ASSERT_EQ(run_program("qor_upl/qor_data_upload",
                          std::string("-u=") + c.user + " -p='" + files.password +
                              "' -i=data.txt -m=UPDATE_FULL",
                          files, dir, &out, &err),
              0)
        << out << err;
    EXPECT_EQ(read("data.rep"), c.refused ? data : "") << out;
    EXPECT_EQ(out.find("Finished Successfully.") == std::string::npos, c.refused) << out;
    ASSERT_EQ(store.login("admin"), 0);
    EXPECT_EQ(text_value(part.item_master, "text_1"), c.refused ? "" : "changed text");
  }
}

/* A failure the program records under its own code shows the program's
** own text, never "unknown error". */
TEST_F(DetailsOutcomes, TheProgramsOwnCodesShowTheirOwnText) {
  ASSERT_EQ(run("RELEASE ITEM = ON\n!~ItemID~RevID~Status~UnitStart\nU-1~A~Released~abc\n",
                "-m=ITEMS"),
            0)
      << out << err;
  std::string log = read_file(dir.file("data.log")) + out;
  EXPECT_NE(log.find("Invalid unit 'abc' in column 'UnitStart'!"), std::string::npos) << log;
  EXPECT_NE(log.find("10031]: The unit is not a whole number from 0 up."), std::string::npos)
      << log;
  EXPECT_EQ(log.find("unknown error"), std::string::npos) << log;
}

/* One failing step of an existing item's details (a property column, the
** system data, the owner, the check-out) fails the item in its row, its
** counter and the repeat file; what the line's steps did set before the
** failure is taken back with it: the item, and its master form, are as
** they were. */
TEST_F(DetailsOutcomes, AFailingDetailStepFailsTheItem) {
  store.site("Remote1", 101);
  const std::string too_long(300, 'd');
  struct Case {
    const char *name, *options, *header, *cells;
    const char *desc;      /* the item's description afterwards */
    const char *form_desc; /* its master form's, when the line sets it */
  } cases[] = {
      {"property column", "", "I:object_desc~Name", "{long}~n1", "old", nullptr},
      {"system data", "", "Name", "{long}", "old", nullptr},
      {"owner", "", "I:object_desc~Owner", "set before~nobody", "old", nullptr},
      {"check-out", "CREATE CICO = ON\nUPDATE REMOTE OBJECTS = ON\n", "I:object_desc",
       "set before", "old", nullptr},
      /* an attachment whose owner step fails: failed in its counter, its
      ** property column taken back */
      {"owner after an attachment column", "", "ATTACHMENT:object_desc~Owner", "form text~nobody",
       "old", ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string id = "T1-" + std::to_string(++n);
    ItemSet part = store.item("admin", id.c_str(), "A", "old");
    ASSERT_EQ(store.login("admin"), 0);
    ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
    ASSERT_EQ(AOM_set_value_string(part.item, "object_desc", "old"), 0);
    ASSERT_EQ(AOM_save(part.item), 0);
    ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
    if (std::string(c.name) == "check-out") store.owning_site(part.item, "Remote1");
    std::string cells = c.cells;
    size_t at = cells.find("{long}");
    if (at != std::string::npos) cells.replace(at, 6, too_long);
    std::string data = std::string("!~ItemID~RevID~") + c.header + "\n" + id + "~A~" + cells + "\n";
    ASSERT_EQ(run(std::string(c.options) + data, "-m=UPDATE_FULL"), 0) << out << err;
    EXPECT_NE(out.find("ITEM UPDATE Failed"), std::string::npos) << out;
    EXPECT_EQ(summary_row(out, "Items", "UPDATED"), "Items UPDATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(read("data.rep"), data) << out;
    ASSERT_EQ(store.login("admin"), 0);
    EXPECT_EQ(text_value(part.item, "object_desc"), c.desc);
    if (c.form_desc != nullptr) {
      EXPECT_EQ(text_value(part.item_master, "object_desc"), c.form_desc);
      EXPECT_EQ(summary_row(out, "Item Attach's", "UPDATED"),
                "Item Attach's UPDATED - Successfully: [0], Failed: [1]")
          << out;
    }
  }
}

/* A .LANG column that names no language, with no DEFAULT LANGUAGE either,
** is refused with the header: the run stops before its first line, so no
** column of that line is stored. With a language defined the same file is
** stored whole. */
TEST_F(DetailsOutcomes, ALanguageColumnWithoutALanguageIsRefusedWithTheHeader) {
  const std::string file =
      "!~ItemID~RevID~Desc~ATTACHMENT:object_desc~I:gov_classification.POM~IM:text_2.LANG\n"
      "K1~A~parentdesc~$PARENT~POMVAL~x\n";
  ItemSet part = store.item("admin", "K1", "A", "k1");

  EXPECT_EQ(run(file, "-m=UPDATE_FULL"), 2) << out << err;
  EXPECT_NE(out.find("** ERROR: Field (6) 'IM:text_2.LANG' is a .LANG field, but no language is "
                     "defined! **"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("** ERROR: There were 1 error(s) processing the header! **"),
            std::string::npos)
      << out;
  ASSERT_EQ(store.login("admin"), 0);
  for (tag_t object : {part.item, part.rev})
    EXPECT_NE(text_value(object, "object_desc"), "parentdesc") << out;
  EXPECT_EQ(text_value(part.item, "gov_classification"), "") << out;

  EXPECT_EQ(run("DEFAULT LANGUAGE = en\n" + file, "-m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  ASSERT_EQ(store.login("admin"), 0);
  EXPECT_EQ(text_value(part.item, "object_desc"), "parentdesc") << out;
  EXPECT_EQ(text_value(part.item, "gov_classification"), "POMVAL") << out;
}

}  // namespace
