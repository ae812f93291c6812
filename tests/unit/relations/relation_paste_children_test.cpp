/* The paste of given children that the pom engine calls: every child of
** the record under the line's relation to the parent record's current
** object, rows only when the child record asks for them, FIRST taking the
** first child only. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relations_fixture.h"
#include "velmora/mem.h"

using qor_test::related_objects;

namespace {

class PasteChildren : public qor_test::RelationsFixture {
 protected:
  QOR_UPL_OBJ_gen_obj_data_t parent{}, children{};
  tag_t first = NULLTAG, second = NULLTAG;

  void SetUp() override {
    RelationsFixture::SetUp();
    first = store.dataset("alice", "first");
    second = store.dataset("alice", "second");
    login_as("alice");
    QOR_UPL_OBJ_init_structure(&parent);
    QOR_UPL_OBJ_init_structure(&children);
    children.ptObjects = static_cast<tag_t *>(MEM_alloc(2 * (int)sizeof(tag_t)));
    children.ptObjects[0] = first;
    children.ptObjects[1] = second;
    children.iObjectCount = 2;
    children.tObject = first;
  }
  void TearDown() override {
    MEM_free(children.ptObjects);
    giRelMultiChildOption = 1;
    RelationsFixture::TearDown();
  }
};

}  // namespace

/* Without rows, ALL: both children go under the item; with rows, FIRST:
** only the first goes under the revision, in one row. */
TEST_F(PasteChildren, PastesTheRecordsChildrenWithRowsOnlyWhenAsked) {
  const struct { int build_line, multi, rows; } cases[] = {{0, 2, 0}, {1, 1, 1}};
  const tag_t parents[] = {alices.item, alices.rev};
  const std::vector<tag_t> expected[] = {{first, second}, {first}};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    data_line(11 + i);
    parent.tObject = parents[i];
    QOR_UPL_REL_set_object_type_enum(&parent);
    QOR_UPL_OBJ_get_first_object(&children);
    children.iBuildLine = cases[i].build_line;
    giRelMultiChildOption = cases[i].multi;
    int rows_before = giOutputRowCount;
    EXPECT_EQ(QOR_UPL_REL_paste_children(&parent, &children), 0) << errors();
    EXPECT_EQ(giOutputRowCount - rows_before, cases[i].rows);
    EXPECT_EQ(related_objects(parents[i], "ZANO_specification"), expected[i]);
  }
}
