/* Revision sequences of a line's RevSeqID cell: how the cell reads, and the
** outcomes on a revision of the store that the end-to-end runs do not
** reach (immune previous sequences, a missing older sequence, cycles that
** fail, a revision whose sequence cannot be read). */
#include <string>

#include "../set_details/set_details_fixture.h"
#include "items/upload_items_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/pom.h"
#include "velmora/res.h"
#include "velmora_fixture.h"

namespace {

TEST(RevSeqCell, ReadsLeadingNumberAndRefusesHugeValues) {
  const struct {
    const char *cell;
    int value, result;
  } cases[] = {
      {"3", 3, 0},
      {"  +7x", 7, 0},
      {"7x", 7, 0},
      {"abc", 0, 0},
      {"-2", -2, 0},
      {"x7", 0, 0},
      {"", 0, 0},
      {"9999", 9999, 0},
      {"10000", 0, -1},
      {"99999999999999999999", 0, -1},
      {"-99999999999", 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cell);
    int value = 12345;
    EXPECT_EQ(QOR_UPL_ITEMS_SEQ_read_seq_id(c.cell, &value), c.result);
    if (c.result == 0) EXPECT_EQ(value, c.value);
    else EXPECT_GT(value < 0 ? -value : value, QOR_UPL_ITEMS_SEQ_MAX_ID);
  }
}

/* B-1/A of alice, brought to sequence 3 by two cycles, and a RevSeqID
** column in position 1. */
class RevSeq : public qor_test::SetDetails {
 protected:
  void SetUp() override {
    SetDetails::SetUp();
    store.user("bob", "Engineering");
    login_as("alice");
    for (int cycle = 0; cycle < 2; cycle++) {
      ASSERT_EQ(RES_checkout(alices.rev, "r", "", "", RES_EXCLUSIVE_RESERVE), 0);
      ASSERT_EQ(RES_checkin(alices.rev), 0);
    }
    rev_pos = QOR_UPL_rev_pos_t{};
    rev_pos.RevSeqID = 1;
  }
  void TearDown() override {
    rev_pos = QOR_UPL_rev_pos_t{};
    giCreateRevSeqs = giUpdateRevSeqs = giSetPrevRevSeqImmune = 0;
    SetDetails::TearDown();
  }
  int sequence(tag_t rev) {
    int value = -1;
    EXPECT_EQ(AOM_ask_value_int(rev, "sequence_id", &value), 0);
    return value;
  }
  tag_t older(int id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(QOR_UPL_ITEMS_SEQ_find_rev_seq(alices.rev, id, &found), 0);
    return found;
  }
  logical immune(tag_t rev) {
    logical value = FALSE;
    EXPECT_EQ(AOM_ask_value_logical(rev, "sequence_immune", &value), 0);
    return value;
  }
};

TEST_F(RevSeq, PreviousSequenceIsMadeImmuneAndAlreadyImmuneCountsAsDone) {
  giSetPrevRevSeqImmune = 1;
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    data_line(10 + round, {"3"});
    tag_t out = NULLTAG;
    EXPECT_EQ(QOR_UPL_ITEMS_SEQ_get_rev_seq(alices.rev, &out), 0);
    EXPECT_EQ(out, alices.rev);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), "SEQ ID '2' IMMUNE, SEQ ID '3'");
    EXPECT_EQ(errors(), "");
    int n = 0, *severities = nullptr, *codes = nullptr;
    char **texts = nullptr;
    EXPECT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
    for (int i = 0; i < n; i++) EXPECT_NE(codes[i], RES_already_immune); /* cleared */
  }
  EXPECT_TRUE(immune(older(2)));
  EXPECT_FALSE(immune(older(1)));
  EXPECT_EQ(sequence(alices.rev), 3);

  /* At sequence 1 there is no previous one. */
  data_line(12, {"1"});
  giUpdateRevSeqs = 1;
  tag_t out = NULLTAG;
  EXPECT_EQ(QOR_UPL_ITEMS_SEQ_get_rev_seq(alices.rev, &out), 0);
  EXPECT_EQ(out, older(1));
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "SEQ ID '1'");
}

TEST_F(RevSeq, MissingOlderSequenceIsTooOld) {
  /* The frozen sequence 2 is gone: the store says so when asked. */
  tag_t two = older(2);
  ASSERT_NE(two, NULLTAG);
  login_as("admin");
  ASSERT_EQ(AOM_refresh(two, TRUE), 0);
  ASSERT_EQ(POM_delete_instances(1, &two), 0);
  login_as("alice");
  data_line(10, {"2"});
  tag_t out = alices.rev;
  EXPECT_EQ(QOR_UPL_ITEMS_SEQ_get_rev_seq(alices.rev, &out), -1);
  EXPECT_EQ(out, NULLTAG);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "SEQ ID '2' TOO OLD");
  EXPECT_NE(
      errors().find("The old Sequence ID '2' is too old and does not exist!  Latest ID is '3'."),
      std::string::npos)
      << errors();
}

/* Bob holds the revision checked out: alice's cycles cannot check it in;
** the line fails with both notes, and nothing moves. */
TEST_F(RevSeq, CyclesThatFailAreErrorsWithTheirNotes) {
  giCreateRevSeqs = 1;
  login_as("bob");
  ASSERT_EQ(RES_checkout(alices.rev, "bob's", "", "", RES_EXCLUSIVE_RESERVE), 0);
  login_as("alice");
  data_line(10, {"5"});
  tag_t out = NULLTAG;
  int status = QOR_UPL_ITEMS_SEQ_get_rev_seq(alices.rev, &out);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "REV SEQ -> 5 FAILED, SEQ ID '5' ERROR");
  EXPECT_NE(errors().find("QOR_UPL_ITEMS_SEQ_create_by_check_outs Check-In failed!"),
            std::string::npos)
      << errors();
  EXPECT_EQ(sequence(alices.rev), 3);
  EXPECT_EQ(qor_test::reservation_holder(alices.rev), "bob");
}

/* A cycle whose check-in fails (the store refuses the frozen copy) leaves
** its check-out, with the cycle's reason; the next line checks it in first
** and counts the sequence that made, so that it stops at the one asked for. */
TEST_F(RevSeq, CheckOutLeftByAFailedCycleIsCheckedInAndCounted) {
  giCreateRevSeqs = 1;
  {
    qor_test::RefusedInserts refused(store.path, "ItemRevision");
    data_line(10, {"5"});
    tag_t out = NULLTAG;
    EXPECT_NE(QOR_UPL_ITEMS_SEQ_get_rev_seq(alices.rev, &out), 0);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), "REV SEQ -> 5 FAILED, SEQ ID '5' ERROR");
  }
  EXPECT_EQ(sequence(alices.rev), 3);
  tag_t reservation = NULLTAG;
  char reason[RES_reason_size_c + 1] = "";
  ASSERT_EQ(RES_ask_reservation_object(alices.rev, &reservation), 0);
  ASSERT_NE(reservation, NULLTAG);
  EXPECT_EQ(RES_ask_reason(reservation, reason), 0);
  EXPECT_STREQ(reason, "Check-out/in to get to sequence id 4");

  data_line(11, {"5"});
  tag_t out = NULLTAG;
  EXPECT_EQ(QOR_UPL_ITEMS_SEQ_get_rev_seq(alices.rev, &out), 0);
  EXPECT_EQ(out, alices.rev);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "REV SEQ -> 5 OK, SEQ ID '5'");
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(sequence(alices.rev), 5);
  EXPECT_EQ(qor_test::reservation_holder(alices.rev), "");
}

TEST_F(RevSeq, UnreadableCurrentSequenceIsAnError) {
  data_line(10, {"2"});
  tag_t out = NULLTAG;
  EXPECT_NE(QOR_UPL_ITEMS_SEQ_get_rev_seq(doc, &out), 0); /* a dataset has no sequence */
  EXPECT_NE(errors().find("Error getting current sequence ID for rev"), std::string::npos)
      << errors();
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "");
}

}  // namespace
