/* Release statuses through the items mode of the real program: a Status
** column releases the item and its revision with the line's ReleaseDate or
** the current time, a bad date leaves that line's objects unreleased and
** repeats the line, and UNRELEASE takes the statuses off again. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/proj.h"
#include "velmora/wsom.h"
#include "velmora_fixture.h"

namespace {

class StatusUpload : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The names of the statuses an object lists, joined by ",". */
  static std::string statuses(tag_t object) {
    tag_t list = qor_test::attr_of("release_status_list", "WorkspaceObject");
    int n = 0;
    EXPECT_EQ(POM_length_of_attr(object, list, &n), 0);
    if (n == 0) return "";
    tag_t *tags = nullptr;
    logical *nulls = nullptr, *empties = nullptr;
    EXPECT_EQ(POM_ask_attr_tags(object, list, 0, n, &tags, &nulls, &empties), 0);
    std::string names;
    for (int i = 0; i < n; i++) {
      char *name = nullptr;
      logical is_null = FALSE, is_empty = FALSE;
      EXPECT_EQ(POM_ask_attr_string(tags[i], qor_test::attr_of("name", "ReleaseStatus"), &name,
                                    &is_null, &is_empty),
                0);
      names += (i > 0 ? "," : "") + std::string(name != nullptr ? name : "");
      MEM_free(name);
    }
    MEM_free(tags);
    MEM_free(nulls);
    MEM_free(empties);
    return names;
  }
  static date_t released(tag_t object) {
    date_t date = {};
    logical is_null = FALSE, is_empty = FALSE;
    EXPECT_EQ(POM_ask_attr_date(object, qor_test::attr_of("date_released", "WorkspaceObject"),
                                &date, &is_null, &is_empty),
              0);
    return date;
  }
  /* The last run, of data.txt, finished every line. */
  void expect_data_done() {
    EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
    EXPECT_EQ(read("data.rep"), "") << out;
  }
  static tag_t item(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &found), 0) << id;
    return found;
  }
  static tag_t rev(const char *id) {
    tag_t latest = NULLTAG;
    EXPECT_EQ(ITEM_ask_latest_rev(item(id), &latest), 0) << id;
    return latest;
  }
  /* A line of UPDATE STATUS = OFF that gives an effectivity for the
  ** released revision "<item> / A" named n: refused naming the columns,
  ** or done ("" columns). */
  struct effectivity_line_t {
    const char *line, *item, *columns;
  };
  /* Runs each line alone in UPDATE_FULL and checks its outcome: refused,
  ** it is repeated and its name change goes back; done, the name is
  ** changed. The revision keeps its status either way. The name is put
  ** back after each line. */
  void run_effectivity_lines(const std::string &header,
                             const std::vector<effectivity_line_t> &cases) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.line);
      write("data.txt", "UPDATE STATUS = OFF\nDATE FORMAT = %Y-%m-%d\n" + header + c.line + "\n");
      ITK_exit_module(TRUE);
      ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
      const bool refused = *c.columns != '\0';
      if (refused) {
        expect_values_refused("data", {"VALUES IGNORED (NOT RELEASED)"},
                              {"The revision [" + std::string(c.item) +
                               " / A] is not released by the line: the values of " + c.columns +
                               " are ignored!"},
                              header + c.line + "\n");
      } else {
        expect_data_done();
      }
      read_store();
      EXPECT_EQ(statuses(rev(c.item)), "Released");
      EXPECT_EQ(qor_test::text_value(item(c.item), "object_name"), refused ? "n" : "changed");
      ITK_exit_module(TRUE);
      write("back.txt", "!~ItemID~RevID~Name\n" + std::string(c.item) + "~A~n\n");
      ASSERT_EQ(run("-i=back.txt -m=UPDATE_FULL"), 0) << out << err;
    }
  }
};

TEST_F(StatusUpload, AStatusColumnReleasesItemsAndRevisions) {
  write("data.txt",
        "RELEASE ITEM = ON\n"
        "DATE FORMAT = %Y-%m-%d\n"
        "!~ItemID~RevID~Name~Status~ReleaseDate\n"
        "ST-1~A~Bracket~Approved~\n"
        "ST-2~A~Hinge~Released~2024-05-06\n"
        "ST-3~A~Plate~Approved~someday\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_NE(read("data.log").find("The date 'someday' does not match the format '%Y-%m-%d'!"),
            std::string::npos)
      << read("data.log");
  std::string repeated = read("data.rep");
  EXPECT_NE(repeated.find("ST-3~A~Plate~Approved~someday\n"), std::string::npos) << repeated;
  EXPECT_EQ(repeated.find("ST-1"), std::string::npos) << repeated;
  EXPECT_EQ(repeated.find("ST-2"), std::string::npos) << repeated;
  EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;

  read_store();
  EXPECT_EQ(statuses(item("ST-1")), "Approved");
  EXPECT_EQ(statuses(rev("ST-1")), "Approved");
  EXPECT_NE(released(rev("ST-1")).day, 0);
  EXPECT_EQ(statuses(item("ST-2")), "Released");
  EXPECT_EQ(statuses(rev("ST-2")), "Released");
  for (tag_t object : {item("ST-2"), rev("ST-2")}) {
    date_t date = released(object);
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 4);
    EXPECT_EQ(date.day, 6);
  }
  /* the line with the bad date released nothing and keeps no item: the
  ** item it made is removed again, for the line fed back to make whole */
  EXPECT_EQ(item("ST-3"), NULLTAG);
  ITK_exit_module(TRUE);

  write("again.txt",
        "UNRELEASE ITEMS = ON\n"
        "!~ItemID~RevID~Status\n"
        "ST-1~A~UNRELEASE\n");
  ASSERT_EQ(run("-i=again.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  EXPECT_EQ(statuses(item("ST-1")), "");
  EXPECT_EQ(statuses(rev("ST-1")), "");
  EXPECT_EQ(released(item("ST-1")).day, 0);
  EXPECT_EQ(statuses(item("ST-2")), "Released");
}

/* Taking a status off deletes it, which needs the right to write it: alice
** may not un-release her revision of the statuses admin gave it, by the
** UNRELEASE word or by UPDATE STATUS = REPLACE ALL. Her line is an error and
** a repeat line and every status stays; admin's same lines still work. */
TEST_F(StatusUpload, OnlyWhoMayWriteAStatusTakesItOff) {
  write("make.txt", "!~ItemID~RevID~Name\nST-1~A~Bracket\n");
  ASSERT_EQ(run_as("alice", "-i=make.txt"), 0) << out << err;
  write("release.txt",
        "RELEASE ITEM = ON\n"
        "!~ItemID~RevID~Status\n"
        "ST-1~A~Approved\n");
  ASSERT_EQ(run("-i=release.txt -m=UPDATE_FULL"), 0) << out << err;
  ASSERT_EQ(read("release.rep"), "") << out;

  const struct {
    const char *name, *data, *mode;
  } cases[] = {
      {"unrelease.txt",
       "UNRELEASE ITEMS = ON\nUNRELEASE REVS = ON\n!~ItemID~RevID~Status\nST-1~A~UNRELEASE\n",
       "UPDATE_FULL"},
      {"replace.txt", "UPDATE STATUS = REPLACE ALL\n!~ItemID~RevID~Status\nST-1~A~Released\n",
       "UPDATE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.data);
    ITK_exit_module(TRUE);
    ASSERT_EQ(run_as("alice", std::string("-i=") + c.name + " -m=" + c.mode), 0) << out << err;
    std::vector<std::string> rows = qor_test::result_rows(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_NE(rows[1].find("REV UPDATE Failed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
    std::string base = std::string(c.name).substr(0, std::string(c.name).size() - 4);
    EXPECT_NE(read(base + ".rep").find("ST-1~A~"), std::string::npos) << out;
    read_store();
    EXPECT_EQ(statuses(item("ST-1")), "Approved");
    EXPECT_EQ(statuses(rev("ST-1")), "Approved");
  }

  /* admin may delete her own statuses */
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=replace.txt -m=UPDATE"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  EXPECT_EQ(statuses(rev("ST-1")), "Released");
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=unrelease.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  EXPECT_EQ(statuses(item("ST-1")), "");
  EXPECT_EQ(statuses(rev("ST-1")), "");
}

}  // namespace

/* The next line of the same item without a revision id is the item's own
** line: its UNRELEASE takes off the statuses that the line before gave the
** item and its revision (UNRELEASE REVS is on by default), and says so. */
TEST_F(StatusUpload, TheItemsOwnLineAfterItsRevisionUnreleasesIt) {
  for (const char *mode : {"UPDATE_FULL", "UPDATE_CREATE"}) {
    SCOPED_TRACE(mode);
    std::string id = std::string("SU-") + mode;
    write("make.txt", "!~ItemID~RevID~Name\n" + id + "~A~s1\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=make.txt"), 0) << out << err;
    write("data.txt", "RELEASE ITEM = ON\nUNRELEASE ITEMS = ON\n!~ItemID~RevID~Name~Status\n" +
                          id + "~A~s2~Released\n" + id + "~~s2~UNRELEASE\n");
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + mode), 0) << out << err;
    EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
    EXPECT_EQ(read("data.rep"), "") << out;
    size_t own_line = out.find("\n(0005)");
    ASSERT_NE(own_line, std::string::npos) << out;
    EXPECT_NE(out.find("ALL Revs [UNRELEASE]", own_line), std::string::npos) << out;
    read_store();
    EXPECT_EQ(statuses(item(id.c_str())), "");
    EXPECT_EQ(statuses(rev(id.c_str())), "");
  }
}

/* A Status cell that the item's status step answers with "nothing asked"
** (RELEASE ITEM off for a status name, UNRELEASE ITEMS off for UNRELEASE)
** is the revision's alone: beside a revision that UPDATE REVS off leaves
** as it is, or on a line without a revision, no step takes it, so the line
** is an error naming the column, is repeated and changes nothing. A status
** the item takes still releases it. */
TEST_F(StatusUpload, AStatusTheItemDoesNotTakeIsNotDroppedInSilence) {
  write("make.txt", "!~ItemID~RevID~Name\nST-1~A~n1\n");
  ASSERT_EQ(run("-i=make.txt"), 0) << out << err;
  const struct {
    const char *options, *header, *line, *error;
  } refused[] = {
      {"UNRELEASE ITEMS = ON\n", "!~ItemID~RevID~Name~Status\n", "ST-1~A~n2~Released\n",
       "The revision [ST-1 / A] is found and UPDATE REVS is off: the values of Status are "
       "ignored!"},
      {"UNRELEASE ITEMS = ON\n", "!~ItemID~Name~Status\n", "ST-1~n2~Released\n",
       "No revision for the line: the values of Status are ignored!"},
      {"RELEASE ITEM = ON\n", "!~ItemID~RevID~Name~Status\n", "ST-1~~n2~UNRELEASE\n",
       "No revision for the line: the values of Status are ignored!"},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.line);
    write("data.txt", std::string(c.options) + "UPDATE ITEMS = ON\n" + c.header + c.line);
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    EXPECT_NE(read("data.log").find(c.error), std::string::npos) << read("data.log");
    EXPECT_EQ(read("data.rep"), std::string(c.header) + c.line) << out;
    EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
    read_store();
    EXPECT_EQ(qor_test::object_name(item("ST-1")), "n1");
    EXPECT_EQ(statuses(item("ST-1")), "");
    EXPECT_EQ(statuses(rev("ST-1")), "");
  }

  write("kept.txt", "RELEASE ITEM = ON\nUPDATE ITEMS = ON\n!~ItemID~Name~Status\nST-1~n2~Released\n");
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=kept.txt"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  EXPECT_EQ(read("kept.rep"), "") << out;
  read_store();
  EXPECT_EQ(statuses(item("ST-1")), "Released");
  EXPECT_EQ(statuses(rev("ST-1")), "");
}

/* UNRELEASE on a revision the line updates while UNRELEASE REVS is off is
** taken by no step when the item's status step does not take it either:
** the line is an error naming Status and is repeated, and both keep their
** status. With UNRELEASE ITEMS on the item takes it: the item is
** un-released, its revision keeps its status, and the run succeeds. */
TEST_F(StatusUpload, AnUnreleaseNoStepTakesIsAnErrorOfItsLine) {
  write("make.txt", "RELEASE ITEM = ON\n!~ItemID~RevID~Name~Status\nST-1~A~n1~Released\n");
  ASSERT_EQ(run("-i=make.txt"), 0) << out << err;
  ASSERT_EQ(read("make.rep"), "") << out;

  const std::string line = "!~ItemID~RevID~Status\nST-1~A~UNRELEASE\n";
  write("data.txt", "UNRELEASE REVS = OFF\n" + line);
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(read("data.log").find("The revision [ST-1 / A] is found and UNRELEASE REVS is off: "
                                  "the values of Status are ignored!"),
            std::string::npos)
      << read("data.log");
  EXPECT_EQ(read("data.rep"), line) << out;
  EXPECT_EQ(out.find("Finished Successfully."), std::string::npos) << out;
  read_store();
  EXPECT_EQ(statuses(item("ST-1")), "Released");
  EXPECT_EQ(statuses(rev("ST-1")), "Released");

  write("items.txt", "UNRELEASE REVS = OFF\nUNRELEASE ITEMS = ON\n" + line);
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=items.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  EXPECT_EQ(read("items.rep"), "") << out;
  read_store();
  EXPECT_EQ(statuses(item("ST-1")), "");
  EXPECT_EQ(statuses(rev("ST-1")), "Released");
}

/* A ReleaseDate cell goes onto a revision only with a release of it (a
** status made or rewritten). A line whose status step makes none (no
** status name on a revision without statuses, an UNRELEASE, UPDATE STATUS
** off) takes no date: it is an error naming the column and is repeated,
** what it changed goes back (a new item goes again). A release keeps its
** date, also for an empty name beside a status the revision has. */
TEST_F(StatusUpload, AReleaseDateNoReleaseTakesIsAnErrorOfItsLine) {
  write("seed.txt",
        "RELEASE ITEM = ON\n!~ItemID~RevID~Status\n"
        "RD-1~A~\nRD-2~A~Released\nRD-3~A~Released\nRD-4~A~Released\nRD-5~A~Released\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  struct DateCase {
    const char *mode, *options, *line, *item;
    bool refused;
    const char *rev_statuses; /* the revision's statuses afterwards */
  };
  const DateCase cases[] = {
      {"UPDATE_FULL", "", "RD-1~A~~2024-01-11", "RD-1", true, ""},
      {"UPDATE_FULL", "", "RD-2~A~UNRELEASE~2024-01-12", "RD-2", true, "Released"},
      {"UPDATE_FULL", "UPDATE STATUS = OFF\n", "RD-3~A~Released~2024-01-13", "RD-3", true,
       "Released"},
      {"ITEMS", "", "RD-6~A~~2024-01-16", "RD-6", true, ""},
      /* releases that take the date */
      {"UPDATE_FULL", "", "RD-4~A~Released~2024-01-14", "RD-4", false, "Released"},
      {"UPDATE_FULL", "", "RD-5~A~~2024-01-15", "RD-5", false, "Released"},
      {"ITEMS", "", "RD-7~A~Approved~2024-01-17", "RD-7", false, "Approved"},
  };
  for (const DateCase &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.options) + "DATE FORMAT = %Y-%m-%d\n" +
                             "!~ItemID~RevID~Status~ReleaseDate\n" + c.line + "\n";
    write("data.txt", data);
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=" + std::string(c.mode)), 0) << out << err;
    const int day = std::atoi(std::string(c.line).substr(std::string(c.line).size() - 2).c_str());
    if (c.refused) {
      expect_values_refused("data", {"VALUES IGNORED (NOT RELEASED)"},
                            {"The revision [" + std::string(c.item) +
                             " / A] is not released by the line: the values of ReleaseDate are "
                             "ignored!"},
                            "!~ItemID~RevID~Status~ReleaseDate\n" + std::string(c.line) + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    tag_t found = NULLTAG;
    ASSERT_EQ(ITEM_find_item(c.item, &found), 0);
    if (std::string(c.mode) == "ITEMS" && c.refused) {
      EXPECT_EQ(found, NULLTAG) << "the new item goes with its line";
      continue;
    }
    ASSERT_NE(found, NULLTAG);
    EXPECT_EQ(statuses(rev(c.item)), c.rev_statuses);
    date_t date = released(rev(c.item));
    EXPECT_EQ(date.year == 2024 && date.month == 0 && date.day == day, !c.refused)
        << date.year << "-" << date.month << "-" << date.day;
  }
}

/* A ReleaseDate cell beside a revision the line leaves as it is (UPDATE
** REVS off), or on a line without a revision whose item's status step
** gives the item no date, is taken by no step: the line is an error naming
** the column and is repeated, and the dates stay as they were. A date the
** revision already holds, or one the item's release takes, is no error. */
TEST_F(StatusUpload, AReleaseDateOfAnObjectLeftAsItIsIsAnErrorOfItsLine) {
  const std::string header = "!~ItemID~RevID~Status~ReleaseDate\n";
  write("seed.txt", "RELEASE ITEM = ON\nDATE FORMAT = %Y-%m-%d\n" + header +
                        "H-1~A~Released~2024-02-01\nH-2~A~Released~2024-02-02\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  struct LeftCase {
    const char *options, *line, *item;
    bool on_rev; /* the date read back is the revision's, else the item's */
    const char *error;    /* "" when the line is done */
    int day_after;        /* the day of February 2024 the object holds afterwards */
  };
  const LeftCase cases[] = {
      {"UPDATE REVS = OFF\n", "H-1~A~Released~2024-02-09", "H-1", true,
       "The revision [H-1 / A] is found and UPDATE REVS is off: the values of ReleaseDate are "
       "ignored!",
       1},
      {"", "H-2~~~2024-02-09", "H-2", false,
       "No revision for the line: the values of ReleaseDate are ignored!", 2},
      /* held, or taken */
      {"UPDATE REVS = OFF\n", "H-1~A~Released~2024-02-01", "H-1", true, "", 1},
      {"RELEASE ITEM = ON\n", "H-2~~Released~2024-02-09", "H-2", false, "", 9},
  };
  for (const LeftCase &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt",
          std::string(c.options) + "DATE FORMAT = %Y-%m-%d\n" + header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
    if (*c.error != '\0') {
      expect_values_refused("data", {}, {c.error}, header + c.line + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    date_t date = released(c.on_rev ? rev(c.item) : item(c.item));
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, c.day_after);
    EXPECT_EQ(statuses(rev(c.item)), "Released");
  }
}

/* Effectivity cells go onto the status a release of the revision makes or
** rewrites: beside a revision the line does not release and that carries
** no status they are taken by no step, and the line is an error naming
** them, repeated, with the revision left as it was. With a status name the
** release takes them. */
TEST_F(StatusUpload, EffectivitiesOfARevisionWithoutStatusAreAnErrorOfTheirLine) {
  write("seed.txt", "!~ItemID~RevID~Name\nEF-1~A~n\nEF-2~A~n\nEF-3~A~n\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name~Status~EffStartDate~UnitStart\n";
  struct EffCase {
    const char *line, *item, *column; /* column: "" when the line is done */
    const char *rev_statuses;
  };
  const EffCase cases[] = {
      {"EF-1~A~changed~~2024-03-01~", "EF-1", "EffStartDate", ""},
      {"EF-2~A~changed~~~5", "EF-2", "UnitStart", ""},
      {"EF-3~A~changed~Released~2024-03-01~", "EF-3", "", "Released"},
  };
  for (const EffCase &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", "DATE FORMAT = %Y-%m-%d\n" + header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
    const bool refused = *c.column != '\0';
    if (refused) {
      expect_values_refused("data", {"VALUES IGNORED (NOT RELEASED)"},
                            {"The revision [" + std::string(c.item) +
                             " / A] is not released by the line: the values of " + c.column +
                             " are ignored!"},
                            header + c.line + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    EXPECT_EQ(statuses(rev(c.item)), c.rev_statuses);
    /* the line's other change goes back with it */
    EXPECT_EQ(qor_test::text_value(item(c.item), "object_name"), refused ? "n" : "changed");
  }
}

/* A line without a revision whose item's status step releases nothing (no
** RELEASE ITEM, or no status name) takes no release date or effectivity,
** also when it finds its item by name: the line is an error naming the
** column, repeated, and its item keeps its name. With RELEASE ITEM and a
** status name the item's release takes them; with UPDATE STATUS = OFF an
** item released already keeps its status as it is, and an effectivity it
** does not carry is refused likewise. */
TEST_F(StatusUpload, ReleaseDetailsOfALineWithoutRevisionNeedTheItemsRelease) {
  write("seed.txt", "!~ItemID~RevID~Name\nNR-1~A~Gear\nNR-2~A~Cog\nNR-3~A~Pin\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  write("seed.txt", "RELEASE ITEM = ON\n!~ItemID~RevID~Name~Status\nNR-4~A~Nut~Released\n");
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  struct NoRevCase {
    const char *options, *header, *line, *item, *column; /* column: "" when done */
    const char *item_statuses;
  };
  const NoRevCase cases[] = {
      {"UPDATE ITEMS = ON\nSEARCH FOR ITEMS BY = NAME:Name\n", "!~ItemID~RevID~Name~Desc~ReleaseDate\n",
       "~~Gear~d~2024-05-01", "NR-1", "ReleaseDate", ""},
      {"", "!~ItemID~RevID~Desc~Status~EffStartDate\n", "NR-2~~d~~2024-05-02", "NR-2",
       "EffStartDate", ""},
      {"RELEASE ITEM = ON\n", "!~ItemID~RevID~Desc~Status~EffStartDate\n",
       "NR-3~~d~Released~2024-05-03", "NR-3", "", "Released"},
      {"RELEASE ITEM = ON\nUPDATE STATUS = OFF\n", "!~ItemID~RevID~Desc~Status~EffStartDate\n",
       "NR-4~~d~Released~2024-05-04", "NR-4", "EffStartDate", "Released"},
  };
  for (const NoRevCase &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt",
          std::string(c.options) + "DATE FORMAT = %Y-%m-%d\n" + c.header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
    const bool refused = *c.column != '\0';
    if (refused) {
      expect_values_refused(
          "data", {},
          {"No revision for the line: the values of " + std::string(c.column) + " are ignored!"},
          std::string(c.header) + c.line + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    EXPECT_EQ(statuses(item(c.item)), c.item_statuses);
    EXPECT_EQ(qor_test::text_value(item(c.item), "object_desc"), refused ? "" : "d");
  }
}

/* A projects line that names no item takes no release date or
** effectivity, which go with an item's status: the line is refused in a
** row NO ITEM ID! naming the column, repeated, and its project goes again;
** the same line without those cells makes its project. */
TEST_F(StatusUpload, ReleaseDetailsOfAProjectsLineWithoutItemAreRefused) {
  const std::string header = "!~ProjID~ProjName~ItemID~RevID~ReleaseDate~UnitEnd\n";
  const struct {
    const char *line, *column; /* column: "" when done */
  } cases[] = {
      {"PRJ-1~Wing~~~2024-06-01~", "ReleaseDate"},
      {"PRJ-2~Tail~~~~9", "UnitEnd"},
      {"PRJ-3~Nose~~~~", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", "CREATE PROJECTS = ON\nDATE FORMAT = %Y-%m-%d\n" + header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=PROJECTS"), 0) << out << err;
    if (*c.column != '\0') {
      expect_values_refused("data", {"NO ITEM ID!", "PROJ REMOVED"},
                            {"No object of the line is of their kind: the values of " +
                             std::string(c.column) + " are ignored!"},
                            header + c.line + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    tag_t project = NULLTAG;
    EXPECT_EQ(PROJ_find(std::string(c.line).substr(0, 5).c_str(), &project), 0);
    EXPECT_EQ(project != NULLTAG, *c.column == '\0');
  }
}

/* The projects and workflow lines hold their items to the Status column,
** but none of their steps releases anything by it: a revision such a line
** updates (UPDATE REVS) and that does not carry the status is an error of
** the line naming the column, repeated, and the project or process the
** line made goes again; the revision keeps its statuses. A revision that
** carries the status already asks for nothing, and the line is done. */
TEST_F(StatusUpload, AStatusNoStepOfTheModeGivesIsAnErrorOfItsLine) {
  write("seed.txt", "!~ItemID~RevID~Status\nPS-1~A~\nPS-2~A~Released\nPS-3~A~\nPS-4~A~\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const struct {
    const char *mode, *header, *line, *item, *made; /* made: the project or process */
    bool refused;
    const char *rev_statuses;
  } cases[] = {
      {"PROJECTS", "CREATE PROJECTS = ON\n!~ProjID~ProjName~ItemID~RevID~Status\n",
       "PRJ-1~Wing~PS-1~A~Released", "PS-1", "PROJ REMOVED", true, ""},
      {"PROJECTS", "CREATE PROJECTS = ON\n!~ProjID~ProjName~ItemID~RevID~Status\n",
       "PRJ-2~Tail~PS-2~A~Released", "PS-2", "", false, "Released"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~ItemID~RevID~Status\n",
       "Wing review~BasicReview~PS-3~A~Released", "PS-3", "WF PROCESS", true, ""},
      /* RELEASE ITEM does not make the item take it either */
      {"PROJECTS",
       "RELEASE ITEM = ON\nCREATE PROJECTS = ON\n!~ProjID~ProjName~ItemID~RevID~Status\n",
       "PRJ-3~Nose~PS-4~A~Released", "PS-4", "PROJ REMOVED", true, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", std::string("UPDATE REVS = ON\n") + c.header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    if (c.refused) {
      expect_values_refused("data", {"VALUES IGNORED (NOT RELEASED)"},
                            {"The revision [" + std::string(c.item) +
                             " / A] is not released by the line: the values of Status are "
                             "ignored!"},
                            std::string(c.header).substr(std::string(c.header).find('!')) +
                                c.line + "\n");
      EXPECT_TRUE(qor_test::contains(out, c.made)) << out;
    } else {
      expect_data_done();
    }
    read_store();
    EXPECT_EQ(statuses(rev(c.item)), c.rev_statuses);
  }
  /* neither the refused project nor the refused process is kept */
  tag_t project = NULLTAG;
  EXPECT_EQ(PROJ_find("PRJ-1", &project), 0);
  EXPECT_EQ(project, NULLTAG);
  EXPECT_EQ(PROJ_find("PRJ-2", &project), 0);
  EXPECT_NE(project, NULLTAG);
  EXPECT_TRUE(qor_test::objects_named("Wing review", "Job").empty());
  EXPECT_EQ(statuses(item("PS-4")), "");
}

/* With UPDATE STATUS = OFF the status step leaves the statuses of a
** released revision as they are: a Status none of them has is taken by no
** step, and the line is an error naming the column, repeated, its other
** change going back; the status the revision has already asks for
** nothing. */
TEST_F(StatusUpload, AStatusTheStatusesLeftAsTheyAreDoNotHaveIsAnErrorOfItsLine) {
  const std::string header = "!~ItemID~RevID~Name~Status\n";
  write("seed.txt", header + "SO-1~A~n~Released\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const struct {
    const char *line;
    bool refused;
  } cases[] = {
      {"SO-1~A~changed~Approved", true},
      {"SO-1~A~changed~Released", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", "UPDATE STATUS = OFF\n" + header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
    if (c.refused) {
      expect_values_refused("data", {"VALUES IGNORED (NOT RELEASED)"},
                            {"The revision [SO-1 / A] is not released by the line: the values of "
                             "Status are ignored!"},
                            header + c.line + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    EXPECT_EQ(statuses(rev("SO-1")), "Released");
    EXPECT_EQ(qor_test::text_value(item("SO-1"), "object_name"), c.refused ? "n" : "changed");
  }
}

/* With RELEASE ITEM on and UPDATE STATUS = OFF, the item and the revision
** each take the line's Status only when they carry no status yet (or
** carry that one): a line where one of them is left with another status
** is an error naming Status, repeated, and the status the other one got
** goes back with the line. A line both take is done. */
TEST_F(StatusUpload, AStatusOnlyTheItemOrOnlyTheRevisionTakesIsAnErrorOfItsLine) {
  write("seed.txt", "!~ItemID~RevID~Status\nSR-1~A~Released\nSR-2~A~\nSR-3~A~Approved\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  write("item.txt", "RELEASE ITEM = ON\nUPDATE ITEMS = ON\n!~ItemID~Status\nSR-2~Released\n");
  ITK_exit_module(TRUE);
  ASSERT_EQ(run("-i=item.txt"), 0) << out << err;
  ASSERT_EQ(read("item.rep"), "") << out;

  const std::string header = "!~ItemID~RevID~Status\n";
  const struct {
    const char *line, *id, *error; /* error: "" when the line is done */
    const char *item_after, *rev_after;
  } cases[] = {
      {"SR-1~A~Approved", "SR-1",
       "The revision [SR-1 / A] is not released by the line: the values of Status are ignored!",
       "", "Released"},
      {"SR-2~A~Approved", "SR-2",
       "The item [SR-2] is not released by the line: the values of Status are ignored!",
       "Released", ""},
      {"SR-3~A~Approved", "SR-3", "", "Approved", "Approved"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", "RELEASE ITEM = ON\nUPDATE STATUS = OFF\n" + header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt -m=UPDATE_FULL"), 0) << out << err;
    if (*c.error != '\0') {
      expect_values_refused("data", {"VALUES IGNORED (NOT RELEASED)"}, {c.error},
                            header + c.line + "\n");
    } else {
      expect_data_done();
    }
    read_store();
    EXPECT_EQ(statuses(item(c.id)), c.item_after);
    EXPECT_EQ(statuses(rev(c.id)), c.rev_after);
  }
}

/* With UPDATE STATUS = OFF the status step leaves the statuses of a
** released revision as they are, so an effectivity that none of them
** carries is taken by no step: the line is an error naming the columns,
** repeated, and its other change goes back. An effectivity a status of the
** revision carries already (the same dates, or the same units) asks for
** nothing, and the line is done. */
TEST_F(StatusUpload, AnEffectivityTheStatusesLeftAsTheyAreDoNotCarryIsAnErrorOfItsLine) {
  const std::string header = "!~ItemID~RevID~Name~Status~EffStartDate~UnitStart~UnitEnd\n";
  write("seed.txt", "DATE FORMAT = %Y-%m-%d\n" + header +
                        "EF-4~A~n~Released~~~\nEF-5~A~n~Released~2024-01-01~~\n"
                        "EF-6~A~n~Released~~5~9\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::vector<effectivity_line_t> cases = {
      {"EF-4~A~changed~Released~2024-01-01~~", "EF-4", "EffStartDate"},
      {"EF-5~A~changed~Released~2024-02-01~~", "EF-5", "EffStartDate"},
      {"EF-6~A~changed~Released~~5~8", "EF-6", "UnitStart, UnitEnd"},
      {"EF-5~A~changed~Released~2024-01-01~~", "EF-5", ""},
      {"EF-6~A~changed~Released~~5~9", "EF-6", ""},
  };
  run_effectivity_lines(header, cases);
}

/* The same in a store whose statuses hold their effectivity in the older
** form, the four start and end attributes of the status itself: the check
** reads them there. An effectivity a status holds so already (the same
** dates, open or closed, or the same units) asks for nothing and the line
** is done; another range is an error of the line, as is an EffID, which
** that form has no place for. */
TEST_F(StatusUpload, AnEffectivityInTheOlderFormIsReadWhereTheStatusHoldsIt) {
  read_store();
  ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "false"), 0);
  ITK_exit_module(TRUE);
  const std::string header =
      "!~ItemID~RevID~Name~Status~EffStartDate~EffEndDate~UnitStart~UnitEnd\n";
  write("seed.txt", "DATE FORMAT = %Y-%m-%d\n" + header +
                        "EO-1~A~n~Released~2024-01-01~~~\n"
                        "EO-2~A~n~Released~2024-01-01~2024-06-30~~\n"
                        "EO-3~A~n~Released~~~5~9\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  const std::vector<effectivity_line_t> cases = {
      {"EO-1~A~changed~Released~2024-01-01~~~", "EO-1", ""},
      {"EO-2~A~changed~Released~2024-01-01~2024-06-30~~", "EO-2", ""},
      {"EO-3~A~changed~Released~~~5~9", "EO-3", ""},
      {"EO-1~A~changed~Released~2024-02-01~~~", "EO-1", "EffStartDate"},
      {"EO-2~A~changed~Released~2024-01-01~~~", "EO-2", "EffStartDate"},
      {"EO-3~A~changed~Released~~~5~8", "EO-3", "UnitStart, UnitEnd"},
  };
  run_effectivity_lines(header, cases);
}

/* A release makes its effectivity from an EffID, else a start date, else a
** start unit: an end date, end unit or end item given without any of them
** is taken by nothing (the status would carry no effectivity), so the line
** is an error naming those columns, repeated, its new item taken back. With
** a start or an id the same ends go onto the effectivity. */
TEST_F(StatusUpload, AnEffectivityEndWithoutItsStartIsAnErrorOfItsLine) {
  write("seed.txt", "!~ItemID~RevID\nEI-9~A\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~Status~EffStartDate~EffEndDate~UnitStart~UnitEnd~EffEndItem~EffID\n";
  const struct {
    const char *line, *columns; /* columns: "" when the line is done */
  } cases[] = {
      {"EI-1~A~Released~~~~~EI-9~", "EffEndItem"},
      {"EI-2~A~Released~~2024-06-30~~~~", "EffEndDate"},
      {"EI-3~A~Released~~~~9~EI-9~", "UnitEnd, EffEndItem"},
      {"EI-4~A~Released~~~5~9~EI-9~", ""},
      {"EI-5~A~Released~2024-01-01~2024-06-30~~~EI-9~", ""},
      {"EI-6~A~Released~~~~~EI-9~E6", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", "DATE FORMAT = %Y-%m-%d\n" + header + c.line + "\n");
    ITK_exit_module(TRUE);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    const std::string id = std::string(c.line).substr(0, 4);
    const bool refused = *c.columns != '\0';
    if (refused) {
      expect_values_refused("data", {}, {"No effectivity start (a date or a unit) nor effectivity "
                                         "ID given: the values of " +
                                         std::string(c.columns) + " are ignored!"},
                            header + c.line + "\n");
      const std::vector<std::string> rows = qor_test::result_rows(out);
      ASSERT_EQ(rows.size(), 2u) << out;
      EXPECT_TRUE(qor_test::contains(rows[1], "ItemRevision " + id +
                                                  " / A REV Errors, ITEM REMOVED - Error setting Rev "
                                                  "status!"))
          << rows[1];
    } else {
      expect_data_done();
    }
    read_store();
    tag_t made = NULLTAG;
    ASSERT_EQ(ITEM_find_item(id.c_str(), &made), 0);
    if (refused) {
      EXPECT_EQ(made, NULLTAG);
      continue;
    }
    ASSERT_NE(made, NULLTAG);
    EXPECT_EQ(statuses(rev(id.c_str())), "Released");
    /* the end item stands on the status' one effectivity */
    int n = 0;
    tag_t *status_tags = nullptr;
    ASSERT_EQ(AOM_ask_value_tags(rev(id.c_str()), "release_status_list", &n, &status_tags), 0);
    ASSERT_EQ(n, 1);
    int effs = 0;
    tag_t *eff_tags = nullptr;
    ASSERT_EQ(WSOM_status_ask_effectivities(status_tags[0], &effs, &eff_tags), 0);
    ASSERT_EQ(effs, 1);
    tag_t end_item = NULLTAG;
    EXPECT_EQ(WSOM_eff_ask_end_item(status_tags[0], eff_tags[0], &end_item), 0);
    EXPECT_EQ(end_item, item("EI-9"));
    MEM_free(eff_tags);
    MEM_free(status_tags);
  }
}

/* Statuses saved in the older effectivity form keep a date or unit range
** in the status itself: a run with an EffID or EffEndItem column stops at
** the header, whatever UPDATE STATUS says, whether the environment asks for
** that form or the store is not in its current effectivity mode. Nothing
** is made or released. */
TEST_F(StatusUpload, AnEffectivityNameInTheOlderFormStopsTheRun) {
  const struct {
    const char *options, *header, *line, *environment, *column;
    int position;
    bool store_older;
  } cases[] = {
      {"", "!~ItemID~RevID~Status~EffStartDate~EffID\n", "EN-1~A~Released~2024-01-01~E1",
       "QOR_UPLOAD_SAVE_PRE_V7_EFF=1", "EffID", 5, false},
      {"UPDATE STATUS = ON\n", "!~ItemID~RevID~Status~UnitStart~EffEndItem~EffID\n",
       "EN-2~A~Released~3~EN-9~E2", "", "EffEndItem", 5, true},
      {"UPDATE STATUS = OFF\n", "!~ItemID~RevID~Status~EffStartDate~EffID\n",
       "EN-3~A~Released~2024-01-01~E3", "", "EffID", 5, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    fresh_store();
    if (c.store_older) {
      read_store();
      ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "false"), 0);
      ITK_exit_module(TRUE);
    }
    write("data.txt", std::string("DATE FORMAT = %Y-%m-%d\n") + c.options + c.header + c.line + "\n");
    EXPECT_EQ(run("-i=data.txt", c.environment), 2) << out << err;
    EXPECT_TRUE(qor_test::contains(out, "The column '" + std::string(c.column) + "' at position " +
                                  std::to_string(c.position) +
                                  " is not used in the ITEMS mode: its values would be ignored "
                                  "(statuses are saved in the older effectivity form"))
        << out;
    EXPECT_FALSE(qor_test::contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(qor_test::count_of(out, "CREATED"), 0u) << out;
    read_store();
    tag_t made = NULLTAG;
    EXPECT_EQ(ITEM_find_item(std::string(c.line).substr(0, 4).c_str(), &made), 0);
    EXPECT_EQ(made, NULLTAG);
    ITK_exit_module(TRUE);
  }
}
