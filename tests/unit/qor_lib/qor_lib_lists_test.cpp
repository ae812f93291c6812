/* String lists, pointer lists, named stores and the unique-tag append. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qor_lib_lists.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "velmora/mem.h"

namespace {
/* Frees the strings of a string list, then the list. */
void free_strings(QOR_LST_string_list_t *list) {
  // QOR_LST_string_free resets count to 0 and list to null, so the strings have to be released
  // first, while the array can still be walked.
  for (int i = 0; i < list->count; i++) MEM_free(list->list[i]);
  QOR_LST_string_free(list);
}
}  // namespace

TEST(StringList, AddsCopiesAndSearchesExactly) {
  QOR_LST_string_list_t list;
  QOR_LST_string_init(&list);
  // A search answers with the position counted from 1, which leaves 0 free to mean not found, as
  // here on an empty list.
  EXPECT_EQ(QOR_LST_string_search(&list, "abc"), 0);

  std::string text = "abc";
  QOR_LST_string_add(&list, text.c_str());
  // Empty and null texts are skipped while a duplicate is kept: five adds leave "abc", "def",
  // "abc", a count of 3.
  QOR_LST_string_add(&list, "");
  QOR_LST_string_add(&list, nullptr);
  QOR_LST_string_add(&list, "def");
  QOR_LST_string_add(&list, "abc");
  ASSERT_EQ(list.count, 3);
  text[0] = 'x'; /* the list holds its own copy */
  // "abc" sits at positions 1 and 3; the first match wins.
  EXPECT_EQ(QOR_LST_string_search(&list, "abc"), 1);
  EXPECT_EQ(QOR_LST_string_search(&list, "def"), 2);
  EXPECT_EQ(QOR_LST_string_search(&list, "ABC"), 0);
  EXPECT_EQ(QOR_LST_string_search(&list, "abc "), 0);

  free_strings(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.list, nullptr);
}

TEST(PointerList, GrowsExactlyAndCanBeFilledAgainAfterFree) {
  struct Record {
    int id;
    double value;
  };
  QOR_LST_ptr_list_t list;
  QOR_LST_ptr_init(&list, (int)sizeof(Record));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.list, nullptr);

  QOR_LST_ptr_add(&list);
  ASSERT_EQ(list.count, 1);
  static_cast<Record *>(list.list)[0] = {1, 1.5};
  QOR_LST_ptr_add_count(&list, 0);
  EXPECT_EQ(list.count, 1);
  // Adds three elements in one step, 1 + 3 = 4. list.list is read afresh after each growth,
  // because a reallocation may move the array.
  QOR_LST_ptr_add_count(&list, 3);
  ASSERT_EQ(list.count, 4);
  for (int i = 1; i < 4; i++) static_cast<Record *>(list.list)[i] = {i + 1, i + 1.5};
  /* Earlier elements survive the reallocations. */
  EXPECT_EQ(static_cast<Record *>(list.list)[0].id, 1);
  EXPECT_EQ(static_cast<Record *>(list.list)[3].id, 4);

  QOR_LST_ptr_free(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.list, nullptr);
  // The element size outlives the free, which is why the next add works without another init.
  EXPECT_EQ(list.size, (int)sizeof(Record));
  QOR_LST_ptr_add(&list);
  EXPECT_EQ(list.count, 1);
  QOR_LST_ptr_free(&list);
}

TEST(PointerList, StringSearchOverStringPointers) {
  QOR_LST_ptr_list_t list;
  QOR_LST_ptr_init(&list, (int)sizeof(char *));
  EXPECT_EQ(QOR_LST_ptr_string_search(&list, "a"), 0);
  const char *names[] = {"Item", "ITEM", "Item"};
  for (const char *name : names) {
    QOR_LST_ptr_add(&list);
    // The new slot is the last one, at count - 1. It holds a pointer to a copy that the test owns
    // and must release before the list itself.
    static_cast<char **>(list.list)[list.count - 1] = qor_strdup(name);
  }
  EXPECT_EQ(QOR_LST_ptr_string_search(&list, "Item"), 1);
  EXPECT_EQ(QOR_LST_ptr_string_search(&list, "ITEM"), 2);
  EXPECT_EQ(QOR_LST_ptr_string_search(&list, "item"), 0);
  for (int i = 0; i < list.count; i++) MEM_free(static_cast<char **>(list.list)[i]);
  QOR_LST_ptr_free(&list);
}

TEST(NamedStore, StoresByExactNameAndTakesOverAGivenList) {
  QOR_LST_named_store_t store;
  QOR_LST_NAMED_init(&store);
  EXPECT_EQ(store.size, (int)sizeof(QOR_LST_named_list_t));
  // A non-null marker that is never dereferenced: only a lookup that writes null on a miss can
  // pass the check below.
  QOR_LST_named_list_t *entry = reinterpret_cast<QOR_LST_named_list_t *>(1);
  QOR_LST_NAMED_get(&store, "Item", &entry);
  EXPECT_EQ(entry, nullptr);

  /* An entry with a list of its own, filled through the entry. */
  entry = QOR_LST_NAMED_store(&store, "Item", nullptr, (int)sizeof(int));
  ASSERT_NE(entry, nullptr);
  for (int value : {10, 20}) {
    QOR_LST_NAMED_add_to_stored_list(entry);
    static_cast<int *>(entry->ptr_list.list)[entry->ptr_list.count - 1] = value;
  }

  /* A list built first and handed over. */
  QOR_LST_ptr_list_t built;
  QOR_LST_ptr_init(&built, (int)sizeof(int));
  QOR_LST_ptr_add_count(&built, 3);
  // The entry takes over the array of the built list, so that list is not freed separately. Its
  // own element size counts and the 99 is ignored. Entries lie in the store's array, which a new
  // name may move, so the earlier entry pointer is not used again before a fresh lookup.
  QOR_LST_named_list_t *upper = QOR_LST_NAMED_store(&store, "ITEM", &built, 99);
  EXPECT_EQ(store.count, 2);
  EXPECT_EQ(upper->ptr_list.count, 3);
  EXPECT_EQ(upper->ptr_list.size, (int)sizeof(int));
  EXPECT_EQ(upper->ptr_list.list, built.list);

  /* The same name again: the same entry, the list and size ignored. */
  QOR_LST_ptr_list_t ignored;
  QOR_LST_ptr_init(&ignored, 1);
  QOR_LST_named_list_t *again = QOR_LST_NAMED_store(&store, "Item", &ignored, 1);
  EXPECT_EQ(store.count, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->name, "Item");
  EXPECT_EQ(again->ptr_list.count, 2);
  EXPECT_EQ(again->ptr_list.size, (int)sizeof(int));
  EXPECT_EQ(static_cast<int *>(again->ptr_list.list)[1], 20);

  QOR_LST_NAMED_get(&store, "ITEM", &entry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->ptr_list.count, 3);
  QOR_LST_NAMED_get(&store, "item", &entry);
  EXPECT_EQ(entry, nullptr);

  // QOR_LST_NAMED_free clears the name and list of an entry but leaves the entry in the store's
  // array, which is released after the loop.
  for (int i = 0; i < store.count; i++) {
    QOR_LST_named_list_t *each = &static_cast<QOR_LST_named_list_t *>(store.list)[i];
    QOR_LST_NAMED_free(each);
    EXPECT_EQ(each->name, nullptr);
    EXPECT_EQ(each->ptr_list.list, nullptr);
  }
  QOR_LST_ptr_free(&store);
}

TEST(UniqueTags, AppendsOnlyTagsNotYetHeld) {
  struct Case {
    std::vector<tag_t> held, given, expected;
  };
  const Case cases[] = {
      {{}, {5, 7, 5}, {5, 7}}, {{5}, {5, 7}, {5, 7}}, {{5}, {7, 7}, {5, 7}},
      {{5, 6}, {}, {5, 6}},    {{}, {}, {}},          {{1, 2}, {3, 1, 3, 2, 4}, {1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    tag_t *array = nullptr;
    int count = 0;
    // With nothing held, the call gets a null array and a count of 0 and has to provide the array
    // itself.
    if (!c.held.empty()) {
      array = static_cast<tag_t *>(MEM_alloc((int)(c.held.size() * sizeof(tag_t))));
      for (size_t i = 0; i < c.held.size(); i++) array[i] = c.held[i];
      count = (int)c.held.size();
    }
    // A non-zero start value shows that the call really sets the code to 0.
    giLastRetCode = 77;
    // Tags appended during the call count as held too: {1, 2} given {3, 1, 3, 2, 4} takes 3, skips
    // 1, the second 3 and 2, then takes 4.
    EXPECT_EQ(QOR_LST_add_unique_tag(c.given.data(), (int)c.given.size(), &array, &count), 0);
    EXPECT_EQ(giLastRetCode, 0);
    EXPECT_EQ(std::vector<tag_t>(array, array + count), c.expected);
    MEM_free(array);
  }
}

TEST(ListTrace, SearchesNameTheirOutcomeAndFreesNameTheField) {
  giTraceFunctions = giTraceOn = 1;
  QOR_LST_string_list_t strings;
  QOR_LST_string_init(&strings);
  QOR_LST_ptr_list_t list;
  QOR_LST_ptr_init(&list, 4);
  QOR_LST_ptr_add(&list);
  // Capturing starts after the setup, so the text holds just the two searches, the add and the
  // frees. The first search runs on an empty list and the second after the add, giving one outcome
  // of each kind.
  testing::internal::CaptureStderr();
  QOR_LST_string_search(&strings, "a");
  QOR_LST_string_add(&strings, "a");
  QOR_LST_string_search(&strings, "a");
  free_strings(&strings);
  QOR_LST_ptr_free(&list);
  std::string trace = testing::internal::GetCapturedStderr();
  for (const char *expected :
       {"<-- (01) LEAVE Function \"QOR_LST_string_search (not found)()\"  }\n",
        "<-- (01) LEAVE Function \"QOR_LST_string_search (found)()\"  }\n",
        "    QOR_FREE: [pslList -> list]\n", "    QOR_FREE: [pplList -> list]\n"}) {
    // Each line is looked for anywhere in the text, so neither their order nor other trace lines
    // between them matter.
    EXPECT_NE(trace.find(expected), std::string::npos) << expected;
  }
}
