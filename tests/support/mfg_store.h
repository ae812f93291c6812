/*
** Reading manufacturing objects back from a store in end-to-end tests: an
** operation's root activity and its child activities, an activity's
** listings by name, and an object put under another site through the
** administration command.
**
**   read_store();
**   tag_t cut = qor_test::operation_activity("OP-1", "Cut");
**   EXPECT_EQ(qor_test::listed_names(cut, ME_activity_list_predecessors), ...);
*/
#ifndef QOR_TEST_MFG_STORE_H
#define QOR_TEST_MFG_STORE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

namespace qor_test {

inline std::string object_name(tag_t object) {
  char name[WSO_name_size_c + 1] = "";
  EXPECT_EQ(WSOM_ask_name(object, name), 0);
  return name;
}

/* The root activity of the operation's latest revision; NULLTAG when there
** is no such operation. */
inline tag_t operation_root_activity(const char *op_id) {
  tag_t op = NULLTAG, rev = NULLTAG, root = NULLTAG;
  EXPECT_EQ(ITEM_find_item(op_id, &op), 0);
  if (op == NULLTAG) return NULLTAG;
  EXPECT_EQ(ITEM_ask_latest_rev(op, &rev), 0);
  EXPECT_EQ(AOM_ask_value_tag(rev, "root_activity", &root), 0);
  return root;
}

/* The tags of one listing of an activity (none for NULLTAG). */
inline std::vector<tag_t> listed(tag_t activity, int (*list)(tag_t, int *, tag_t **)) {
  std::vector<tag_t> tags;
  if (activity == NULLTAG) return tags;
  int n = 0;
  tag_t *array = nullptr;
  EXPECT_EQ(list(activity, &n, &array), 0);
  tags.assign(array, array + n);
  MEM_free(array);
  return tags;
}

/* The names of one listing of an activity, in order. */
inline std::vector<std::string> listed_names(tag_t activity, int (*list)(tag_t, int *, tag_t **)) {
  std::vector<std::string> names;
  for (tag_t tag : listed(activity, list)) names.push_back(object_name(tag));
  return names;
}

/* The listed object of that name; NULLTAG when there is none. */
inline tag_t listed_named(tag_t activity, int (*list)(tag_t, int *, tag_t **),
                          const std::string &name) {
  for (tag_t tag : listed(activity, list))
    if (object_name(tag) == name) return tag;
  return NULLTAG;
}

/* The child activity of the operation of that name; NULLTAG when none. */
inline tag_t operation_activity(const char *op_id, const std::string &name) {
  return listed_named(operation_root_activity(op_id), ME_activity_list_activity_children, name);
}

/* Makes a site Remote1 and gives it the objects the administration
** command's selector names ("MEActivity object_name=Cut"). */
inline void own_by_remote_site(const E2eStore &store, const TempDir &dir,
                               const std::string &selector) {
  std::string output, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "add-site Remote1 101", store, dir, &output, &error), 0)
      << error;
  ASSERT_EQ(run_program("velmora/velmora_admin", "set-site " + selector + " Remote1", store, dir,
                        &output, &error),
            0)
      << error;
}

}  // namespace qor_test

#endif
