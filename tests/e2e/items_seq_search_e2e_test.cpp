/* The items mode's RevSeqID column and SEARCH FOR ITEMS BY, as the real
** program runs them on a fresh store: the rows, the log, the repeat file and
** the sequences and items read back from the store. */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"
#include "velmora/wsom.h"

namespace {

using qor_test::count_of;

class ItemsSeqSearchUpload : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  tag_t item(const char *id) { return qor_test::item_of_id(id); }
  int int_value(tag_t object, const char *property) {
    int value = -1;
    EXPECT_EQ(AOM_ask_value_int(object, property, &value), 0) << property;
    return value;
  }
  /* Every revision object of the item (each sequence) by its sequence id. */
  std::map<int, tag_t> sequences(const char *item_id) {
    tag_t rev_class = NULLTAG, item_attr = NULLTAG, enquiry = NULLTAG, *found = nullptr;
    tag_t owner = item(item_id);
    int n = 0;
    EXPECT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
    EXPECT_EQ(POM_attr_id_of_attr("items_tag", "ItemRevision", &item_attr), 0);
    EXPECT_EQ(POM_create_enquiry_on_tag(rev_class, item_attr, POM_is_equal_to, &owner, &enquiry),
              0);
    EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
    std::map<int, tag_t> by_id;
    for (int i = 0; i < n; i++) by_id[int_value(found[i], "sequence_id")] = found[i];
    MEM_free(found);
    return by_id;
  }
  int current_sequence(const char *item_id) {
    tag_t rev = NULLTAG;
    EXPECT_EQ(ITEM_ask_latest_rev(item(item_id), &rev), 0);
    return rev == NULLTAG ? -1 : int_value(rev, "sequence_id");
  }
};

class RevSeqUpload : public ItemsSeqSearchUpload {};
class SearchByNameUpload : public ItemsSeqSearchUpload {};

/* Check-out cycles up to the sequence asked for: from 1 to 3, then from 3
** to 5 on a line repeating the item and revision; a cell of digits and
** letters reads as its number. Without CREATE REV SEQS the line goes on
** with the current sequence. */
TEST_F(RevSeqUpload, NewerSequencesAreMadeByCheckOutCycles) {
  write("new.txt", "!~ItemID~RevID~Name\nSQ-1~A~one\nSQ-2~A~two\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;

  write("seq.txt", "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nSQ-1~A~3\nSQ-1~A~5x\n");
  ASSERT_EQ(run("-i=seq.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "REV SEQ -> 3 OK"), 1u) << out;
  EXPECT_EQ(count_of(out, "SEQ ID '3'"), 1u) << out;
  EXPECT_EQ(count_of(out, "REV SEQ -> 5 OK"), 1u) << out;
  EXPECT_EQ(count_of(out, "SEQ ID '5'"), 1u) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;

  /* the sequence the line asks for is not made: an error of the line, and
  ** its values are not written to the current sequence either */
  const std::string off = "!~ItemID~RevID~RevSeqID~Name~R:gov_classification\nSQ-2~A~4~x~y\n";
  write("off.txt", off);
  ASSERT_EQ(run("-i=off.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "SEQ ID '4' NOT CREATED (Create Seq ID id off)"), 1u) << out;
  for (const char *word : {"ITEM UPDATED", "REV UPDATED"})
    EXPECT_EQ(out.find(word), std::string::npos) << word << out;
  EXPECT_EQ(read("off.rep"), off);

  read_store();
  EXPECT_EQ(current_sequence("SQ-1"), 5);
  std::map<int, tag_t> seqs = sequences("SQ-1");
  ASSERT_EQ(seqs.size(), 5u);
  for (int id = 1; id <= 4; id++) EXPECT_EQ(int_value(seqs[id], "active_seq"), 0) << id;
  EXPECT_EQ(int_value(seqs[5], "active_seq"), 1);
  EXPECT_EQ(qor_test::reservation_holder(seqs[5]), ""); /* checked in at the end */
  EXPECT_EQ(current_sequence("SQ-2"), 1);
  EXPECT_EQ(sequences("SQ-2").size(), 1u);
  EXPECT_EQ(qor_test::text_value(item("SQ-2"), "object_name"), "two");
  EXPECT_EQ(qor_test::text_value(sequences("SQ-2")[1], "gov_classification"), "");
}

/* A failed line leaves the revision's sequences as they were: cycles cut
** short by a failed check-in, and cycles that went well before the line's
** revision update failed, go back with the line (the revision that counted
** its new sequence as done, and the item updated, each get a row UPDATE
** UNDONE). The revision stays at its first sequence, checked in. */
TEST_F(RevSeqUpload, AFailedLineLeavesTheSequencesItMadeUndone) {
  write("new.txt", "!~ItemID~RevID~Name\nSQ-1~A~one\nSQ-2~A~two\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  struct Case {
    const char *mode, *header, *line, *fail, *word;
    std::vector<std::string> undone;
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID~RevSeqID\n", "SQ-1~A~5\n", "RES_checkin#3", "REV SEQ -> 5 FAILED",
       {}},
      {"UPDATE_FULL", "!~ItemID~RevID~RevSeqID~Status~ReleaseDate\n",
       "SQ-2~A~3~Approved~not a date\n", "", "REV UPDATE Failed",
       {"Item SQ-2 UPDATE UNDONE -", "ItemRevision SQ-2 / A UPDATE UNDONE -"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.header) + c.line;
    write("seq.txt", "CREATE REV SEQS = ON\n" + data);
    ASSERT_EQ(run(std::string("-i=seq.txt -m=") + c.mode,
                  c.fail[0] != '\0' ? std::string("VELMORA_FAIL_CALL='") + c.fail + "'" : ""),
              0)
        << out << err;
    EXPECT_EQ(count_of(out, c.word), 1u) << out;
    std::vector<std::string> undone;
    for (const std::string &row : qor_test::result_rows(out))
      if (row.find("UNDONE") != std::string::npos) undone.push_back(row);
    EXPECT_EQ(undone, c.undone) << out;
    EXPECT_EQ(read("seq.rep"), data);
    const std::string id = std::string(c.line).substr(0, 4);
    read_store();
    EXPECT_EQ(current_sequence(id.c_str()), 1);
    EXPECT_EQ(sequences(id.c_str()).size(), 1u);
    EXPECT_EQ(qor_test::reservation_holder(sequences(id.c_str())[1]), "");
    ITK_exit_module(TRUE);
  }
}

/* An older sequence is the line's revision: with UPDATE REV SEQS on it is
** updated and the one before it made immune; off, it is left alone. */
TEST_F(RevSeqUpload, OlderSequencesAreUpdatedOnlyWithUpdateRevSeqs) {
  write("new.txt", "!~ItemID~RevID~Name\nSQ-3~A~three\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  write("up.txt", "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nSQ-3~A~3\n");
  ASSERT_EQ(run("-i=up.txt -m=UPDATE_FULL"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~RevSeqID~R:gov_classification\n";

  write("on.txt",
        "UPDATE REV SEQS = ON\nSET PREV REV SEQ IMMUNE = ON\n" + header + "SQ-3~A~2~Older\n");
  ASSERT_EQ(run("-i=on.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "SEQ ID '1' IMMUNE"), 1u) << out;
  EXPECT_EQ(count_of(out, "SEQ ID '2'"), 1u) << out;
  EXPECT_NE(out.find("REV UPDATED"), std::string::npos) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;

  /* the older sequence the line names is left as it is: an error of the
  ** line, which writes nothing else either */
  const std::string off = "!~ItemID~RevID~RevSeqID~R:gov_classification~Name\nSQ-3~A~1~Oldest~x\n";
  write("off.txt", off);
  ASSERT_EQ(run("-i=off.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "SEQ ID '1' NOT UPDATED (Update Seq ID id off)"), 1u) << out;
  for (const char *word : {"ITEM UPDATED", "REV UPDATED"})
    EXPECT_EQ(out.find(word), std::string::npos) << word << out;
  EXPECT_EQ(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  EXPECT_EQ(read("off.rep"), off);

  read_store();
  EXPECT_EQ(current_sequence("SQ-3"), 3);
  std::map<int, tag_t> seqs = sequences("SQ-3");
  ASSERT_EQ(seqs.size(), 3u);
  EXPECT_EQ(qor_test::text_value(seqs[2], "gov_classification"), "Older");
  EXPECT_EQ(qor_test::text_value(seqs[1], "gov_classification"), "");
  EXPECT_EQ(qor_test::text_value(seqs[3], "gov_classification"), "");
  EXPECT_EQ(qor_test::text_value(item("SQ-3"), "object_name"), "three");
  logical immune = FALSE;
  ASSERT_EQ(AOM_ask_value_logical(seqs[1], "sequence_immune", &immune), 0);
  EXPECT_TRUE(immune);
  ASSERT_EQ(AOM_ask_value_logical(seqs[2], "sequence_immune", &immune), 0);
  EXPECT_FALSE(immune);
}

/* A line on an older sequence is held to what that sequence holds, not
** the current one: left as it is (UPDATE REVS off), the sequence refuses
** no value it holds; a Revise line copies it, so its copy, left as it is,
** holds that sequence's values, and is refused before it is made for a
** value only the current sequence holds. */
TEST_F(RevSeqUpload, ALineOnAnOlderSequenceIsHeldToWhatThatSequenceHolds) {
  write("new.txt", "!~ItemID~RevID~Name\nSQ-3~A~three\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  write("up.txt", "CREATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID\nSQ-3~A~3\n");
  ASSERT_EQ(run("-i=up.txt -m=UPDATE_FULL"), 0) << out << err;
  for (const char *line : {"SQ-3~A~2~Older", "SQ-3~A~~Current"}) {
    write("values.txt", std::string("UPDATE REV SEQS = ON\n!~ItemID~RevID~RevSeqID~R:gov_"
                                    "classification\n") + line + "\n");
    ASSERT_EQ(run("-i=values.txt -m=UPDATE_FULL"), 0) << out << err;
    ASSERT_EQ(read("values.rep"), "") << out;
  }

  const std::string options = "CREATE REVS = ON\nUPDATE REV SEQS = ON\n";
  struct Case {
    const char *what;
    std::string header, line;
    bool refused;
    const char *latest_rev; /* the item's latest revision then */
  } cases[] = {
      {"the older sequence left as it is", "!~ItemID~RevID~RevSeqID~R:gov_classification\n",
       "SQ-3~A~2~Older", false, "A"},
      {"a Revise of it", "!~ItemID~RevID~RevSeqID~NewRevID~R:gov_classification\n",
       "SQ-3~A~2~B~Older", false, "B"},
      {"a Revise of it with the current value",
       "!~ItemID~RevID~RevSeqID~NewRevID~R:gov_classification\n", "SQ-3~A~2~C~Current", true,
       "B"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write("data.txt", options + c.header + c.line + "\n");
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    const std::string log = read("data.log");
    if (c.refused) {
      EXPECT_EQ(count_of(log, "The revision [SQ-3 / A] is found and UPDATE REVS is off: the values "
                              "of R:gov_classification are ignored!"),
                1u)
          << log;
      EXPECT_EQ(read("data.rep"), c.header + c.line + "\n");
    } else {
      EXPECT_EQ(count_of(log, "ERROR ("), 0u) << log;
      EXPECT_EQ(read("data.rep"), "") << out;
    }
    read_store();
    tag_t latest = qor_test::latest_rev_of(item("SQ-3"));
    EXPECT_EQ(qor_test::rev_id_of(latest), c.latest_rev);
    if (std::string(c.latest_rev) == "B") {
      EXPECT_EQ(qor_test::text_value(latest, "gov_classification"), "Older");
    }
    ITK_exit_module(TRUE);
  }
}

/* Below 1, not a number or out of range: an error row and a repeat line,
** and not one check-out cycle, though CREATE REV SEQS is on. */
TEST_F(RevSeqUpload, InvalidRevSeqIdsAreErrorsAndRepeatLines) {
  write("new.txt", "!~ItemID~RevID\nSQ-4~A\nSQ-5~A\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~RevSeqID\n";
  const std::string lines = "SQ-4~A~0\nSQ-5~A~abc\nSQ-4~A~-2\nSQ-5~A~99999999999999999999\n";
  write("bad.txt", "CREATE REV SEQS = ON\n" + header + lines);
  ASSERT_EQ(run("-i=bad.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "SEQ ID '0' INVALID"), 2u) << out;
  EXPECT_EQ(count_of(out, "SEQ ID '-2' INVALID"), 1u) << out;
  EXPECT_EQ(count_of(out, "SEQ ID '99999999999999999999' INVALID"), 1u) << out;
  const std::string log = read("bad.log");
  EXPECT_EQ(count_of(log, "Invalid Sequence ID!  A rev Seq ID must be greater than 1!"), 3u) << log;
  EXPECT_EQ(count_of(log, "Invalid Sequence ID!  A rev Seq ID must not be greater than 9999!"), 1u)
      << log;
  EXPECT_NE(out.find("Finished with [4] error(s)!"), std::string::npos) << out;
  EXPECT_EQ(read("bad.rep"), header + lines);

  read_store();
  for (const char *id : {"SQ-4", "SQ-5"}) {
    EXPECT_EQ(current_sequence(id), 1) << id;
    EXPECT_EQ(sequences(id).size(), 1u) << id;
  }
}

/* Three items named Widget, one Gadget, none Nothing: each found item gets
** its row and its revision's, numbered, and is updated; a line that finds
** none creates its ItemID when creation is on. */
TEST_F(SearchByNameUpload, SearchByNameUpdatesEveryItemFoundOrCreatesOne) {
  write("new.txt", "!~ItemID~RevID~Name\nW-1~A~Widget\nW-2~A~Widget\nW-3~A~Widget\nG-1~A~Gadget\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  const std::string header = "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~Desc\n";
  write("search.txt", header + "W-NEW~A~Widget~three\nG-NEW~A~Gadget~one\nN-NEW~A~Nothing~new\n");
  ASSERT_EQ(run("-i=search.txt -m=UPDATE_CREATE"), 0) << out << err;
  EXPECT_EQ(count_of(out, "Item 1/3"), 1u) << out;
  EXPECT_EQ(count_of(out, "Item 2/3"), 1u) << out;
  EXPECT_EQ(count_of(out, "Item 3/3"), 1u) << out;
  EXPECT_EQ(count_of(out, "Item 1/1"), 1u) << out;
  EXPECT_EQ(count_of(out, "BY 'NAME:Name'"), 2u) << out; /* on each line's first item */
  EXPECT_EQ(count_of(out, "ITEM UPDATED"), 4u) << out;
  EXPECT_EQ(count_of(out, "REV UPDATED"), 4u) << out;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 1u) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;

  /* Creation off: a line that finds nothing says so, and is an error. */
  write("off.txt", header + "X-NEW~A~Nothing else~x\n");
  ASSERT_EQ(run("-i=off.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "NO ITEMS FOUND"), 1u) << out;
  EXPECT_EQ(count_of(out, "CREATE ITEMS is OFF"), 1u) << out;
  EXPECT_EQ(read("off.rep"), "!~ItemID~RevID~Name~Desc\nX-NEW~A~Nothing else~x\n");

  /* Updates off: a found item holding the line's values is only reported. A search that fails (a
  ** name longer than any item's) is an error of its line and creates
  ** nothing, though creation is on. */
  const std::string failing = "L-NEW~A~" + std::string(129, 'n') + "~x\n";
  write("found.txt", header + "G-NEW~A~Gadget~one\n" + failing);
  ASSERT_EQ(run("-i=found.txt -m=CREATE"), 0) << out << err;
  EXPECT_EQ(count_of(out, "ITEM FOUND"), 1u) << out;
  EXPECT_EQ(count_of(out, "UPDATE ITEMS is OFF"), 1u) << out;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 0u) << out;
  EXPECT_EQ(count_of(out, "ITEM SEARCH FAILED"), 1u) << out;
  EXPECT_NE(read("found.log").find("Search for items by name failed!"), std::string::npos) << out;
  EXPECT_NE(out.find("Finished with [1] error(s)!"), std::string::npos) << out;
  EXPECT_EQ(read("found.rep"), "!~ItemID~RevID~Name~Desc\n" + failing);

  read_store();
  for (const char *id : {"W-1", "W-2", "W-3"})
    EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "three") << id;
  EXPECT_EQ(qor_test::text_value(item("G-1"), "object_desc"), "one");
  ASSERT_NE(item("N-NEW"), NULLTAG);
  EXPECT_EQ(qor_test::text_value(item("N-NEW"), "object_name"), "Nothing");
  EXPECT_EQ(qor_test::text_value(item("N-NEW"), "object_desc"), "new");
  for (const char *id : {"W-NEW", "G-NEW", "X-NEW", "L-NEW"}) EXPECT_EQ(item(id), NULLTAG) << id;
}

/* Items found and left as they are (UPDATE ITEMS, UPDATE REVS off) hold
** the line's values or refuse the line with the columns named: before any
** found item is touched for an item's column, in the revision's row for a
** revision's; a line giving what they hold, or nothing, is only reported.
** Fed back with the updates on, every item found takes the values (the
** latest revision of each). */
TEST_F(SearchByNameUpload, ItemsFoundAndLeftAsTheyAreRefuseValuesTheyDoNotHold) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~d1\nS-2~A~Part~d1\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string search = "SEARCH FOR ITEMS BY = NAME:Name\n";
  const std::string header = "!~ItemID~RevID~Name~Desc~RevDesc\n";
  write("found.txt", search + header + "~~Part~newdesc~\n~~Part~~newrev\n~~Part~d1~d1\n");
  ASSERT_EQ(run("-i=found.txt -update_latest"), 0) << out << err;
  const std::string log = read("found.log");
  for (const char *error :
       {"The item [S-1] is found and UPDATE ITEMS is off: the values of Desc are ignored!",
        "The item [S-2] is found and UPDATE ITEMS is off: the values of Desc are ignored!",
        "The revision [S-1 / A] is found and UPDATE REVS is off: the values of RevDesc are "
        "ignored!",
        "The revision [S-2 / A] is found and UPDATE REVS is off: the values of RevDesc are "
        "ignored!"})
    EXPECT_EQ(count_of(log, error), 1u) << error << "\n" << log;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), 2u) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE REVS is OFF)"), 2u) << out;
  EXPECT_EQ(read("found.rep"), header + "~~Part~newdesc~\n~~Part~~newrev\n");
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "d1") << id;
    EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item(id)), "object_desc"), "d1") << id;
  }
  ITK_exit_module(TRUE);

  write("again.txt", search + "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + read("found.rep"));
  ASSERT_EQ(run("-i=again.txt -update_latest"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "newdesc") << id;
    EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item(id)), "object_desc"), "newrev")
        << id;
  }
}

/* Found items that UPDATE ITEMS updates while UPDATE REVS leaves their
** revisions as they are: a revision value the latest revision does not
** hold refuses the line before any found item is written, each revision
** named in its row. Fed back with UPDATE REVS on, every item and revision
** takes the values; a later line whose revision values are held updates
** the items alone. */
TEST_F(SearchByNameUpload, UpdatedItemsAreLeftAloneWhenTheirRevisionRefusesTheLine) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~d1\nS-2~A~Part~d1\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string options = "SEARCH FOR ITEMS BY = NAME:Name\nUPDATE ITEMS = ON\n";
  const std::string data = "!~ItemID~RevID~Name~Desc~RevDesc\n~~Part~nd~nr\n";
  write("found.txt", options + data);
  ASSERT_EQ(run("-i=found.txt -update_latest"), 0) << out << err;
  const std::string log = read("found.log");
  for (const char *id : {"S-1", "S-2"})
    EXPECT_EQ(count_of(log, std::string("The revision [") + id +
                                " / A] is found and UPDATE REVS is off: the values of RevDesc "
                                "are ignored!"),
              1u)
        << id << "\n" << log;
  EXPECT_EQ(count_of(out, "ITEM UPDATED"), 0u) << out;
  EXPECT_EQ(read("found.rep"), data);
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "d1") << id;
    EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item(id)), "object_desc"), "d1") << id;
  }
  ITK_exit_module(TRUE);

  write("again.txt", options + "UPDATE REVS = ON\n" + read("found.rep"));
  ASSERT_EQ(run("-i=again.txt -update_latest"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  write("held.txt", options + "!~ItemID~RevID~Name~Desc~RevDesc\n~~Part~nd2~nr\n");
  ASSERT_EQ(run("-i=held.txt -update_latest"), 0) << out << err;
  EXPECT_EQ(read("held.rep"), "") << out;
  EXPECT_EQ(count_of(out, "ITEM UPDATED"), 2u) << out;
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "nd2") << id;
    EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item(id)), "object_desc"), "nr") << id;
  }
}

/* A line whose search found two items and updated them, and whose
** revisions then failed, leaves both items and revisions as they were:
** each item the line had updated gets a row UPDATE UNDONE, and every
** update counts as failed. */
TEST_F(SearchByNameUpload, AFailedLineLeavesEveryItemItUpdatedAsItWas) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~d1\nS-2~A~Part~d1\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string data =
      "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~Desc~Status~ReleaseDate\n"
      "~A~Part~nd~Approved~not a date\n";
  write("found.txt", data);
  ASSERT_EQ(run("-i=found.txt -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_EQ(count_of(out, "REV UPDATE Failed"), 2u) << out;
  const std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_GE(rows.size(), 2u) << out;
  EXPECT_EQ(rows[rows.size() - 2], "Item S-1 UPDATE UNDONE -") << out;
  EXPECT_EQ(rows[rows.size() - 1], "Item S-2 UPDATE UNDONE -") << out;
  for (const char *label : {"Items", "Revs"})
    EXPECT_EQ(qor_test::summary_row(out, label, "UPDATED"),
              std::string(label) + " UPDATED - Successfully: [0], Failed: [2]")
        << out;
  EXPECT_EQ(read("found.rep"), data.substr(data.find('!')));
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    EXPECT_EQ(qor_test::text_value(item(id), "object_desc"), "d1") << id;
    EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item(id)), "object_desc"), "d1") << id;
  }
}

/* A line that takes no revision (no revision id, neither the latest nor a
** revision rule) gives its revision values to no revision of the items it
** finds, whatever UPDATE REVS says: the line is refused with the columns
** named in each found item's row before any is touched; a line without
** them is done. Fed back taking the latest revision, the values are
** written to the latest revision of every item found. */
TEST_F(SearchByNameUpload, RevisionValuesOfALineTakingNoRevisionAreRefused) {
  write("seed.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string options = "SEARCH FOR ITEMS BY = NAME:Name\nUPDATE REVS = ON\n";
  const std::string header = "!~ItemID~RevID~Name~RevDesc~R:gov_classification\n";
  const struct {
    const char *line, *columns; /* "": done */
  } cases[] = {
      {"~~Part~newrev~", "RevDesc"},
      {"~~Part~~rn", "R:gov_classification"},
      {"~~Part~d~rn", "RevDesc, R:gov_classification"},
      {"~~Part~~", ""},
  };
  std::string data = header, repeated = header;
  for (const auto &c : cases) {
    data += std::string(c.line) + "\n";
    if (c.columns[0] != '\0') repeated += std::string(c.line) + "\n";
  }
  write("found.txt", options + data);
  ASSERT_EQ(run("-i=found.txt"), 0) << out << err;
  const std::string log = read("found.log");
  for (const auto &c : cases) {
    if (c.columns[0] == '\0') continue;
    SCOPED_TRACE(c.line);
    EXPECT_EQ(count_of(log, std::string("No revision for the line: the values of ") + c.columns +
                                " are ignored!"),
              2u)
        << log;
  }
  EXPECT_EQ(read("found.rep"), repeated);
  EXPECT_EQ(qor_test::summary_row(out, "Revs", "UPDATED"),
            "Revs UPDATED - Successfully: [0], Failed: [0]")
      << out;
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    tag_t rev = qor_test::latest_rev_of(item(id));
    EXPECT_EQ(qor_test::text_value(rev, "object_desc"), "") << id;
    EXPECT_EQ(qor_test::text_value(rev, "gov_classification"), "") << id;
  }
  ITK_exit_module(TRUE);

  write("again.txt", options + read("found.rep"));
  ASSERT_EQ(run("-i=again.txt -update_latest"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  for (const char *id : {"S-1", "S-2"}) {
    tag_t rev = qor_test::latest_rev_of(item(id));
    EXPECT_EQ(qor_test::text_value(rev, "object_desc"), "d") << id;
    EXPECT_EQ(qor_test::text_value(rev, "gov_classification"), "rn") << id;
  }
}

/* A found item refused for a column names in the same run the columns the
** revision the line takes does not hold: a Desc column beside no RevDesc
** names both, so both are named, each in its object's row. */
TEST_F(SearchByNameUpload, AFoundItemRefusedNamesItsRevisionsColumnsToo) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~d1\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string data = "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~Desc\n~~Part~d2\n";
  write("found.txt", data);
  ASSERT_EQ(run("-i=found.txt -update_latest"), 0) << out << err;
  const std::string log = read("found.log");
  for (const char *error :
       {"The item [S-1] is found and UPDATE ITEMS is off: the values of Desc are ignored!",
        "The revision [S-1 / A] is found and UPDATE REVS is off: the values of Desc are ignored!"})
    EXPECT_EQ(count_of(log, error), 1u) << error << "\n" << log;
  EXPECT_EQ(read("found.rep"), "!~ItemID~RevID~Name~Desc\n~~Part~d2\n");
}

/* MATCH ITEM BY NAME AND ID: items named X with other ids do not stand
** for item X, which is created; once it is there it matches. */
TEST_F(SearchByNameUpload, MatchByNameAndIdCreatesTheItemNoFoundOneIs) {
  write("new.txt", "!~ItemID~RevID~Name\nA1~A~X\nA2~A~X\n");
  ASSERT_EQ(run("-i=new.txt"), 0) << out << err;
  write("match.txt",
        "SEARCH FOR ITEMS BY = NAME:Name\nMATCH ITEM BY NAME AND ID = "
        "ON\n!~ItemID~RevID~Name\nX~A~X\n");
  ASSERT_EQ(run("-i=match.txt -m=UPDATE_CREATE"), 0) << out << err;
  EXPECT_EQ(count_of(out, "Item 2/2"), 1u) << out;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 1u) << out;
  ASSERT_EQ(run("-i=match.txt -m=UPDATE_CREATE"), 0) << out << err;
  EXPECT_EQ(count_of(out, "Item 3/3"), 1u) << out;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 0u) << out;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  ASSERT_NE(item("X"), NULLTAG);
  EXPECT_EQ(qor_test::text_value(item("X"), "object_name"), "X");
}

/* A line that searches its items by name updates the items it finds and
** looks their revisions up, in the items mode or the datasets mode, and
** does no more: it starts no workflow process, carries no old id into the
** names, brings no revision to another sequence, and makes no copy (a
** NewItemID column under CREATE ITEMS, a NewRevID column under CREATE
** REVS). Such a column would be ignored on every line, so the header stops
** the run (exit code 2) naming the first of them, before any item is
** found, made or changed. Under UPDATE ITEMS and UPDATE REVS alone the new
** ids are the found objects' new ids, which the search line gives them. */
TEST_F(SearchByNameUpload, ColumnsNoSearchLineTakesStopTheRunAtTheHeader) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nQ-1~A~Old~before\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const std::string process = "starts no workflow process: only a line of one item does";
  const struct {
    const char *mode_word, *mode, *data, *column;
    int position;
    std::string why;
  } cases[] = {
      {"UPDATE_CREATE", "ITEMS",
       "!~ItemID~RevID~Name~Desc~WFProcessName~WFProcessTpl~WFInitiate\n"
       "Q-2~A~Old~after~W-5~Review~NO\n",
       "WFProcessName", 5, process},
      {"UPDATE_CREATE", "ITEMS",
       "!~ItemID~WFInitiate~Name~Desc~WFProcessName\nQ-2~YES~Old~after~W-5\n", "WFInitiate", 2,
       process},
      {"DATASETS", "DATASETS",
       "!~ItemID~RevID~Name~Desc~WFProcessName~WFProcessTpl~WFInitiate~DsetName~DsetType\n"
       "Q-2~A~Old~after~W-5~Review~NO~D2~TextDoc\n",
       "WFProcessName", 5, process},
      {"UPDATE_FULL", "ITEMS", "!~ItemID~RevID~Name~Desc~OldItemID\nQ-2~A~Old~after~Q-0\n",
       "OldItemID", 5, "carries no id change into the names"},
      {"UPDATE_FULL", "ITEMS", "!~ItemID~RevID~Name~Desc~RevSeqID\nQ-2~A~Old~after~3\n", "RevSeqID",
       5, "brings no revision to another sequence"},
      {"UPDATE_CREATE", "ITEMS", "!~ItemID~RevID~Name~Desc~NewItemID\nQ-2~A~Old~after~Q-9\n",
       "NewItemID", 5,
       "saves no item as a new one (CREATE ITEMS is on): only a line of one item does"},
      {"UPDATE_CREATE", "ITEMS", "!~ItemID~RevID~Name~Desc~NewRevID\nQ-2~A~Old~after~B\n",
       "NewRevID", 5, "revises no revision (CREATE REVS is on): only a line of one item does"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("wf.txt",
          std::string("SEARCH FOR ITEMS BY = NAME:Name\nUPDATE ITEMS = ON\nCREATE DATASET = ON\n") +
              c.data);
    EXPECT_EQ(run(std::string("-i=wf.txt -update_latest -m=") + c.mode_word), 2) << out << err;
    const std::string message = std::string("The column '") + c.column + "' at position " +
                                std::to_string(c.position) + " is not used in the " + c.mode +
                                " mode: its values would be ignored (";
    for (const std::string &text : {out, read("wf.log")}) {
      EXPECT_NE(text.find(message), std::string::npos) << text;
      EXPECT_NE(text.find(c.why), std::string::npos) << text;
    }
    EXPECT_EQ(read("wf.rep").find("Q-2"), std::string::npos); /* no line was read */
    for (const char *word : {"Item 1/1", "ITEM UPDATED", "ITEM CREATED", "Finished Successfully."})
      EXPECT_EQ(out.find(word), std::string::npos) << word << out;
  }
  read_store();
  EXPECT_TRUE(qor_test::objects_named("W-5", "Job").empty());
  EXPECT_TRUE(qor_test::objects_named("D2", "TextDoc").empty());
  for (const char *id : {"Q-0", "Q-2", "Q-9"}) EXPECT_EQ(item(id), NULLTAG) << id;
  EXPECT_EQ(qor_test::text_value(item("Q-1"), "object_desc"), "before");
  EXPECT_EQ(sequences("Q-1").size(), 1u);
  ITK_exit_module(TRUE);

  /* creation off: the found item and revision take the new ids */
  write("ids.txt",
        "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~Desc~NewItemID~NewRevID\n"
        "Q-2~A~Old~after~Q-9~B\n");
  ASSERT_EQ(run("-i=ids.txt -update_latest -m=UPDATE_FULL"), 0) << out << err;
  EXPECT_NE(out.find("\nFinished Successfully.\n"), std::string::npos) << out;
  read_store();
  ASSERT_NE(item("Q-9"), NULLTAG);
  EXPECT_EQ(item("Q-1"), NULLTAG);
  EXPECT_EQ(qor_test::text_value(item("Q-9"), "object_desc"), "after");
  EXPECT_EQ(qor_test::rev_id_of(qor_test::latest_rev_of(item("Q-9"))), "B");
}

/* The search finds items by name, not by the line's item keys: a found
** item whose key property is not the line's key cell refuses the line
** before it is touched, naming the column; a found item that holds the key
** is updated, and a new item takes the key. */
TEST_F(SearchByNameUpload, FoundItemsNotHoldingTheLinesKeysRefuseTheLine) {
  write("seed.txt", "!~ItemID~RevID~Name~Desc\nQ-1~A~Old~before\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  /* the run refused one line, the first, of its file, naming the column */
  auto refused_first_line = [&](const std::string &file, const std::string &header,
                                const std::string &line, const std::string &object) {
    EXPECT_EQ(count_of(out, "VALUES IGNORED (NOT SEARCHED BY)"), 1u) << out;
    const std::string log = read(file + ".log");
    EXPECT_EQ(count_of(log, "The " + object + " is found by name, not by its keys: the values of "),
              1u)
        << log;
    EXPECT_EQ(read(file + ".rep"), header + line);
  };
  const std::string header = "!~ItemID~RevID~Name~I:object_desc.KEY~RevDesc\n";
  write("keys.txt", "SEARCH FOR ITEMS BY = NAME:Name\n" + header +
                        "Q-2~A~Old~zz~r1\nQ-2~A~Old~before~r2\nQ-3~A~Fresh~k3~r3\n");
  ASSERT_EQ(run("-i=keys.txt -update_latest -m=UPDATE_CREATE"), 0) << out << err;
  refused_first_line("keys", header, "Q-2~A~Old~zz~r1\n", "item [Q-1]");
  EXPECT_NE(read("keys.log").find("I:object_desc.KEY are ignored!"), std::string::npos);
  EXPECT_EQ(count_of(out, "REV UPDATED"), 1u) << out;
  EXPECT_EQ(count_of(out, "ITEM CREATED"), 1u) << out;
  EXPECT_NE(out.find("Finished with [1] error(s)!"), std::string::npos) << out;
  read_store();
  EXPECT_EQ(qor_test::text_value(item("Q-1"), "object_desc"), "before");
  EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item("Q-1")), "object_desc"), "r2");
  ASSERT_NE(item("Q-3"), NULLTAG);
  EXPECT_EQ(qor_test::text_value(item("Q-3"), "object_desc"), "k3");
  EXPECT_EQ(item("Q-2"), NULLTAG);
  ITK_exit_module(TRUE);

  /* the same of the revision the line takes on a found item: refused in
  ** its row, and the item's update goes back with the line */
  const std::string rev_header = "!~ItemID~RevID~Name~I:gov_classification~R:object_desc.KEY\n";
  write("revkeys.txt",
        "SEARCH FOR ITEMS BY = NAME:Name\n" + rev_header + "Q-2~A~Old~secret~zz\nQ-2~A~Old~~r2\n");
  ASSERT_EQ(run("-i=revkeys.txt -update_latest -m=UPDATE_FULL"), 0) << out << err;
  refused_first_line("revkeys", rev_header, "Q-2~A~Old~secret~zz\n", "revision [Q-1 / A]");
  EXPECT_NE(read("revkeys.log").find("R:object_desc.KEY are ignored!"), std::string::npos);
  read_store();
  EXPECT_EQ(qor_test::text_value(item("Q-1"), "gov_classification"), "");
  EXPECT_EQ(qor_test::text_value(qor_test::latest_rev_of(item("Q-1")), "object_desc"), "r2");
}

/* The option's search type and column are checked at the first data line
** that searches: the run stops there with its message and nothing made. */
TEST_F(SearchByNameUpload, BadSearchOptionsStopTheRun) {
  const struct {
    const char *option, *message;
  } cases[] = {
      {"ID:Name", "** ERROR: Unknown item search type 'ID'!"},
      {"NAME:", "** ERROR: No field named defined in the option 'SEARCH FOR ITEMS BY = NAME:'!"},
      {"NAME:PartName",
       "** ERROR: Could not find the field 'PartName' as defined in the option "
       "'SEARCH FOR ITEMS BY = NAME:PartName'!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.option);
    write("bad.txt",
          std::string("SEARCH FOR ITEMS BY = ") + c.option + "\n!~ItemID~RevID~Name\nB-1~A~B\n");
    EXPECT_EQ(run("-i=bad.txt"), 2) << out << err;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  read_store();
  EXPECT_EQ(item("B-1"), NULLTAG);
}

}  // namespace

namespace {

/* A new id given to an item found by its name is carried into the names of
** its revisions' master forms as on a line that names the item by its id. */
TEST_F(SearchByNameUpload, ANewIdOfAFoundItemIsCarriedIntoItsFormNames) {
  write("seed.txt", "!~ItemID~RevID~Name\nQ-1~A~Plain\nR-1~A~Sought\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  const char *runs[][2] = {
      {"plain.txt", "!~ItemID~RevID~NewItemID\nQ-1~A~Q-9\n"},
      {"search.txt", "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~NewItemID\nX~A~Sought~R-9\n"},
  };
  for (const auto &r : runs) {
    SCOPED_TRACE(r[0]);
    write(r[0], r[1]);
    ASSERT_EQ(run(std::string("-i=") + r[0] + " -m=UPDATE_FULL"), 0) << out << err;
    EXPECT_TRUE(qor_test::contains(out, "Finished Successfully.")) << out;
  }
  read_store();
  for (const char *id : {"Q-9", "R-9"}) {
    SCOPED_TRACE(id);
    tag_t rev = NULLTAG, *forms = nullptr;
    int n = 0;
    ASSERT_NE(item(id), NULLTAG);
    ASSERT_EQ(ITEM_ask_latest_rev(item(id), &rev), 0);
    ASSERT_EQ(ITEM_list_attachs_of_type(rev, ITEM_item_master_atth, &n, &forms), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(qor_test::text_value(forms[0], "object_name"), std::string(id) + "/A");
    MEM_free(forms);
  }
}

}  // namespace

namespace {

std::string name_of(tag_t object) {
  char name[WSO_name_size_c + 1] = "";
  EXPECT_EQ(WSOM_ask_name(object, name), 0);
  return name;
}

/* The names of the master form and the BOM views of the item, or of the
** revision with its view revisions, joined by ";": the form's first. */
std::string form_and_view_names(tag_t item_or_rev, bool rev) {
  std::string names;
  tag_t *objects = nullptr;
  int n = 0;
  EXPECT_EQ(ITEM_list_attachs_of_type(item_or_rev, ITEM_item_master_atth, &n, &objects), 0);
  for (int i = 0; i < n; i++) names += name_of(objects[i]) + ";";
  MEM_free(objects);
  objects = nullptr;
  n = 0;
  EXPECT_EQ(rev ? ITEM_rev_list_bom_view_revs(item_or_rev, &n, &objects)
                : ITEM_list_bom_views(item_or_rev, &n, &objects),
            0);
  for (int i = 0; i < n; i++) names += name_of(objects[i]) + ";";
  MEM_free(objects);
  return names;
}

/* A view of the item and a view revision of its latest revision, named
** "<id>-view" and "<id>/<rev>-view" as a site's own naming would. */
void add_named_views(tag_t item) {
  tag_t rev = qor_test::latest_rev_of(item), view_type = NULLTAG, view = NULLTAG, bvr = NULLTAG;
  const std::string id = qor_test::item_id_of(item), rev_id = qor_test::rev_id_of(rev);
  ASSERT_EQ(PS_find_view_type("view", &view_type), 0);
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  ASSERT_EQ(PS_create_bom_view(view_type, (id + "-view").c_str(), "", item, &view), 0);
  ASSERT_EQ(AOM_save(view), 0);
  ASSERT_EQ(AOM_save(item), 0);
  ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  ASSERT_EQ(AOM_refresh(rev, TRUE), 0);
  ASSERT_EQ(PS_create_bvr(view, (id + "/" + rev_id + "-view").c_str(), "", FALSE, rev, &bvr), 0);
  ASSERT_EQ(AOM_save(bvr), 0);
  ASSERT_EQ(AOM_save(rev), 0);
  ASSERT_EQ(AOM_refresh(rev, FALSE), 0);
}

/* A new revision id given to the revision of an item found by its name,
** or of the item a line makes when the search finds none, is carried into
** the names of the revision's master form and view revisions as on a line
** that names the item by its id: "<item>/<old rev>" becomes "<item>/<new
** rev>"; the item's own form and view keep their names. */
TEST_F(SearchByNameUpload, ANewRevisionIdIsCarriedIntoItsFormAndViewNames) {
  write("seed.txt", "!~ItemID~RevID~Name\nP-1~A~Plain\nR-1~A~Sought\n");
  ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
  read_store();
  for (const char *id : {"P-1", "R-1"}) ASSERT_NO_FATAL_FAILURE(add_named_views(item(id)));
  ITK_exit_module(TRUE);

  const std::string separators = "ITEM REV ID SEPARATOR LIST = /\n";
  const char *runs[][3] = {
      {"plain.txt", "!~ItemID~RevID~NewRevID\nP-1~A~B\n", "-m=UPDATE_FULL"},
      {"search.txt",
       "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~NewRevID\nX~A~Sought~B\n",
       "-m=UPDATE_FULL"},
      {"made.txt",
       "SEARCH FOR ITEMS BY = NAME:Name\nCREATE ITEMS = ON\nCREATE REVS = OFF\nUPDATE REVS = ON\n"
       "!~ItemID~RevID~Name~NewRevID\nM-1~A~Nowhere~C\n",
       "-m=ITEMS"},
  };
  for (const auto &r : runs) {
    SCOPED_TRACE(r[0]);
    write(r[0], separators + r[1]);
    ASSERT_EQ(run(std::string("-i=") + r[0] + " " + r[2]), 0) << out << err;
    EXPECT_TRUE(qor_test::contains(out, "\nFinished Successfully.\n")) << out;
  }
  read_store();
  const struct {
    const char *item_id, *rev_id, *item_names, *rev_names;
  } expected[] = {
      {"P-1", "B", "Plain;P-1-view;", "P-1/B;P-1/B-view;"},
      {"R-1", "B", "Sought;R-1-view;", "R-1/B;R-1/B-view;"},
      {"M-1", "C", "Nowhere;", "M-1/C;"},
  };
  for (const auto &e : expected) {
    SCOPED_TRACE(e.item_id);
    ASSERT_NE(item(e.item_id), NULLTAG);
    tag_t rev = qor_test::latest_rev_of(item(e.item_id));
    EXPECT_EQ(qor_test::rev_id_of(rev), e.rev_id);
    EXPECT_EQ(form_and_view_names(item(e.item_id), false), e.item_names);
    EXPECT_EQ(form_and_view_names(rev, true), e.rev_names);
  }
}

}  // namespace

namespace {

/* A NewRevID value beside an item the line makes, UPDATE REVS off (and
** CREATE REVS off, so no Revise takes it), is no id change of the new
** revision: the line is refused naming the column, on a line of one item
** and on a search line that makes its item alike, and the new item goes
** again. Fed back with UPDATE REVS on, the line makes the item and its
** revision takes the new id. */
TEST_F(SearchByNameUpload, ANewRevisionIdOfAMadeRevisionUpdateRevsOffRefusesTheLine) {
  const std::string options = "CREATE ITEMS = ON\nCREATE REVS = OFF\n";
  const struct {
    const char *what, *search, *header, *line, *item_id;
  } cases[] = {
      {"a line of one item", "", "!~ItemID~RevID~Name~NewRevID\n", "M-1~A~Made~C", "M-1"},
      {"a search line", "SEARCH FOR ITEMS BY = NAME:Name\n", "!~ItemID~RevID~Name~NewRevID\n",
       "M-2~A~Nowhere~C", "M-2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string header = std::string(c.header), line = std::string(c.line) + "\n";
    write("data.txt", options + c.search + header + line);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    const std::string error = std::string("The revision [") + c.item_id +
                              " / A] is made and UPDATE REVS is off: the values of NewRevID are "
                              "ignored!";
    EXPECT_EQ(qor_test::count_of(read("data.log"), error), 1u) << out;
    EXPECT_EQ(qor_test::count_of(out, "VALUES IGNORED (UPDATE REVS is OFF)"), 1u) << out;
    EXPECT_TRUE(qor_test::contains(out, "ITEM REMOVED")) << out;
    EXPECT_TRUE(qor_test::contains(out, "\nFinished with [1] error(s)!\n")) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(read("data.rep"), header + line) << out;
    read_store();
    EXPECT_EQ(qor_test::item_of_id(c.item_id), NULLTAG);
    ITK_exit_module(TRUE);

    write("again.txt", options + "UPDATE REVS = ON\n" + c.search + read("data.rep"));
    ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    ASSERT_NE(item(c.item_id), NULLTAG);
    EXPECT_EQ(qor_test::rev_id_of(qor_test::latest_rev_of(item(c.item_id))), "C");
    ITK_exit_module(TRUE);
  }
}

}  // namespace
