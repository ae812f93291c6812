/* The error stack and the allocator. */
#include <gtest/gtest.h>

#include <cstring>

#include "velmora/velmora.h"

TEST(Emh, StackKeepsEntriesInOrderUntilCleared) {
  // Entries left by an earlier test in the same process would upset the exact counts below.
  EMH_clear_errors();
  // The call returns the code it was given, so storing an error and returning it can be one
  // expression.
  EXPECT_EQ(EMH_store_error(EMH_severity_error, ITEM_multiple_items), ITEM_multiple_items);
  EXPECT_EQ(EMH_store_error_s1(EMH_severity_error, AE_unknown_datasettype, "MSWord%d"),
            AE_unknown_datasettype);
  int n = 0;
  int *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  ASSERT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(codes[0], 48055);
  EXPECT_EQ(codes[1], 9010);
  EXPECT_EQ(severities[1], 3);
  /* The argument is data: a "%d" in it stays as written. */
  EXPECT_NE(std::strstr(texts[1], "MSWord%d"), nullptr);

  // The entry is chosen by its code, not by its position: the older of the two goes and 9010
  // stays.
  EMH_clear_last_error(ITEM_multiple_items);
  ASSERT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(codes[0], 9010);
  EMH_clear_errors();
  ASSERT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(codes, nullptr);
}

TEST(Emh, ErrorTextOfKnownAndUnknownCodes) {
  char *text = nullptr;
  ASSERT_EQ(EMH_ask_error_text(ITEM_duplicate_id, &text), 0);
  EXPECT_NE(std::strlen(text), 0u);
  MEM_free(text);
  // An unknown code still succeeds and gives a text that carries the number.
  ASSERT_EQ(EMH_get_error_string(NULLTAG, 123456, &text), 0);
  EXPECT_STREQ(text, "unknown error 123456");
  MEM_free(text);
}

TEST(Mem, ReallocOfNullGivesANewBlock) {
  char *block = static_cast<char *>(MEM_realloc(nullptr, 4));
  ASSERT_NE(block, nullptr);
  // Four bytes take in the closing zero, so the block is still a whole string after it has grown.
  std::memcpy(block, "abc", 4);
  block = static_cast<char *>(MEM_realloc(block, 100));
  EXPECT_STREQ(block, "abc");
  MEM_free(block);
  MEM_free(nullptr);
  // A size of zero must still give a block that can be freed.
  void *empty = MEM_alloc(0);
  EXPECT_NE(empty, nullptr);
  MEM_free(empty);
}
