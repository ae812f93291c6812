/* Classification classes and objects through the ICS_ family. */
#include <string>
#include <vector>

#include "child_process.h"
#include "store/store.h"
#include "store_fixture.h"
#include "velmora/velmora.h"

namespace {

const char kClasses[] =
    "object ClassificationClass | class_id=C100 | class_name=Bolts | attr_ids=[1000,1001]\n"
    "object ClassificationClass | class_id=C200 | class_name=Nuts | attr_ids=[2000]\n";

class IcsTest : public qor_test::BuilderStoreTest {
 protected:
  void SetUp() override {
    store.schema(kClasses).user("alice", "Engineering", "Designer").user("bob", "Purchasing");
  }

  tag_t find_class(const char *class_id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ICS_find_class(class_id, &found), 0) << class_id;
    return found;
  }

  tag_t new_ico(tag_t wso, const char *ico_id, const char *class_id = "C100") {
    tag_t ico = NULLTAG;
    EXPECT_EQ(ICS_create_classification_object(wso, ico_id, find_class(class_id), &ico), 0)
        << ico_id;
    return ico;
  }
};

/* The values of an ICO as "id=value;..." in the order they were first set. */
std::string values_of(tag_t ico) {
  int n_ids = 0, n_values = 0;
  char **ids = nullptr, **values = nullptr;
  EXPECT_EQ(AOM_ask_value_strings(ico, "value_ids", &n_ids, &ids), 0);
  EXPECT_EQ(AOM_ask_value_strings(ico, "values", &n_values, &values), 0);
  EXPECT_EQ(n_ids, n_values);
  std::string text;
  for (int i = 0; i < n_ids; i++) {
    if (i < n_values) text += std::string(ids[i]) + "=" + values[i] + ";";
    MEM_free(ids[i]);
  }
  for (int i = 0; i < n_values; i++) MEM_free(values[i]);
  MEM_free(ids);
  MEM_free(values);
  return text;
}

/* Every stored ICO, oldest first. */
std::vector<tag_t> stored_icos() {
  std::vector<tag_t> found;
  EXPECT_EQ(store_query(store_find_class("ClassificationObject"), {}, 0, 0, &found), 0);
  return found;
}

std::vector<tag_t> links_of(tag_t wso) {
  return qor_test::related_objects(wso, "ZANO_classification");
}

bool exists(tag_t object) {
  logical valid = FALSE;
  EXPECT_EQ(POM_is_tag_valid(object, &valid), 0);
  return valid != FALSE;
}

}  // namespace

/* A class is found by its exact id and gives its id and name; other ids
** find nothing without an error; an id two classes hold, or one longer
** than a class id can be, is refused. */
TEST_F(IcsTest, ClassesByExactId) {
  ASSERT_EQ(store.login("alice"), 0);
  tag_t bolts = find_class("C100");
  ASSERT_NE(bolts, NULLTAG);
  char *id = nullptr, *name = nullptr;
  ASSERT_EQ(ICS_ask_id_name(bolts, &id, &name), 0);
  EXPECT_STREQ(id, "C100");
  EXPECT_STREQ(name, "Bolts");
  MEM_free(id);
  MEM_free(name);
  for (const char *other : {"c100", "C1", "C999", ""})
    EXPECT_EQ(find_class(other), NULLTAG) << other;
  EXPECT_EQ(qor_test::error_stack_size(), 0);

  tag_t item = store.item("alice", "I-1").item;
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(ICS_ask_id_name(item, &id, &name), VM_ics_not_a_class);
  EXPECT_EQ(id, nullptr);
  tag_t found = 99;
  EXPECT_EQ(ICS_find_class(std::string(129, 'C').c_str(), &found), VM_value_too_long);
  EXPECT_EQ(found, NULLTAG);

  store.schema("object ClassificationClass | class_id=C100 | class_name=Copy | attr_ids=[1000]\n");
  found = 99;
  EXPECT_EQ(ICS_find_class("C100", &found), VM_ics_class_id_not_unique);
  EXPECT_EQ(found, NULLTAG);
}

/* A create with no class, a tag that is no class, an object that is no
** workspace object or an over-long ICO id stores nothing; a standalone ICO
** is stored at once with its id and class. */
TEST_F(IcsTest, CreateChecksItsArguments) {
  tag_t item = store.item("alice", "I-1").item;
  ASSERT_EQ(store.login("alice"), 0);
  tag_t bolts = find_class("C100");
  struct Case {
    tag_t wso;
    std::string ico_id;
    tag_t ics_class;
    int status;
  } cases[] = {
      {item, "I-1", NULLTAG, VM_ics_not_a_class},
      {item, "I-1", item, VM_ics_not_a_class},
      {bolts, "I-1", bolts, VM_ics_not_a_wsobject},
      {item, std::string(129, 'X'), bolts, VM_value_too_long},
  };
  for (const Case &c : cases) {
    tag_t ico = 99;
    EXPECT_EQ(ICS_create_classification_object(c.wso, c.ico_id.c_str(), c.ics_class, &ico),
              c.status)
        << c.ico_id;
    EXPECT_EQ(ico, NULLTAG);
  }
  EXPECT_TRUE(stored_icos().empty());

  tag_t ico = new_ico(NULLTAG, std::string(128, 'S').c_str());
  ASSERT_EQ(store.login("bob"), 0);
  EXPECT_EQ(stored_icos(), std::vector<tag_t>{ico});
  EXPECT_EQ(qor_test::text_value(ico, "ico_id"), std::string(128, 'S'));
  EXPECT_EQ(qor_test::tag_value(ico, "ics_class"), bolts);
  tag_t wso = 99;
  EXPECT_EQ(ICS_ask_classified_wsobject(ico, &wso), 0);
  EXPECT_EQ(wso, NULLTAG);
}

/* Values are set all or nothing: an id the class lacks, or an over-long
** value, leaves every value as it was; ids not named keep their values, a
** repeated id takes the later value, and no ids at all is no change. */
TEST_F(IcsTest, ValuesAllOrNothing) {
  tag_t item = store.item("alice", "I-1").item;
  ASSERT_EQ(store.login("alice"), 0);
  tag_t ico = new_ico(NULLTAG, "S-1");
  const char *first_ids[] = {"1000", "1001"}, *first_values[] = {"M8", "steel"};
  ASSERT_EQ(ICS_set_values_for_classification_obj(ico, 2, first_ids, first_values), 0);

  std::string long_value(1025, 'v');
  struct Case {
    std::vector<const char *> ids, values;
    int status;
  } refused[] = {
      {{"1001", "9999"}, {"brass", "x"}, VM_ics_unknown_attribute},
      {{"1001", "2000"}, {"brass", "x"}, VM_ics_unknown_attribute},
      {{"1001", "1000"}, {"brass", long_value.c_str()}, VM_value_too_long},
  };
  for (const Case &c : refused)
    EXPECT_EQ(ICS_set_values_for_classification_obj(ico, 2, c.ids.data(), c.values.data()),
              c.status);
  EXPECT_EQ(ICS_set_values_for_classification_obj(item, 1, first_ids, first_values),
            VM_ics_not_an_ico);
  EXPECT_EQ(ICS_set_values_for_classification_obj(ico, 0, nullptr, nullptr), 0);
  const char *again_ids[] = {"1001", "1001"}, *again_values[] = {"brass", ""};
  EXPECT_EQ(ICS_set_values_for_classification_obj(ico, 2, again_ids, again_values), 0);

  ASSERT_EQ(store.login("alice"), 0); /* what the store holds */
  EXPECT_EQ(values_of(ico), "1000=M8;1001=;");
}

/* What an ICO holds is read back: its class and the values set, in the
** order first set; an object that is no ICO is refused. */
TEST_F(IcsTest, ClassAndValuesAreReadBack) {
  tag_t item = store.item("alice", "I-1").item;
  ASSERT_EQ(store.login("alice"), 0);
  tag_t ico = new_ico(NULLTAG, "S-1", "C100");
  auto read_back = [](tag_t object, tag_t *ics_class) {
    int n = 0;
    char **ids = nullptr, **values = nullptr;
    EXPECT_EQ(ICS_ask_classification_obj_values(object, ics_class, &n, &ids, &values), 0);
    std::string text;
    for (int i = 0; i < n; i++) {
      text += std::string(ids[i]) + "=" + values[i] + ";";
      MEM_free(ids[i]);
      MEM_free(values[i]);
    }
    MEM_free(ids);
    MEM_free(values);
    return text;
  };
  tag_t ics_class = NULLTAG;
  EXPECT_EQ(read_back(ico, &ics_class), "");
  EXPECT_EQ(ics_class, find_class("C100"));
  const char *ids[] = {"1001", "1000"}, *values[] = {"steel", "M8"};
  ASSERT_EQ(ICS_set_values_for_classification_obj(ico, 2, ids, values), 0);
  ASSERT_EQ(store.login("alice"), 0); /* what the store holds */
  EXPECT_EQ(read_back(ico, &ics_class), "1001=steel;1000=M8;");
  EXPECT_EQ(ics_class, find_class("C100"));
  int n = 0;
  char **no_ids = nullptr, **no_values = nullptr;
  EXPECT_EQ(ICS_ask_classification_obj_values(item, &ics_class, &n, &no_ids, &no_values),
            VM_ics_not_an_ico);
  EXPECT_EQ(ics_class, NULLTAG);
}

/* An object takes several ICOs, one link each, listed oldest first; an ICO
** classifies one object at a time and cannot be deleted while it does.
** A removal takes the oldest link and keeps the ICO; removing the link of
** one ICO lets it be deleted. */
TEST_F(IcsTest, ClassifyRemoveAndDelete) {
  tag_t item = store.item("alice", "I-1").item;
  ASSERT_EQ(store.login("alice"), 0);
  tag_t icos[3] = {new_ico(item, "I-1"), new_ico(item, "I-1"), new_ico(item, "I-1", "C200")};
  logical classified = TRUE;
  ASSERT_EQ(ICS_is_wsobject_classified(item, &classified), 0);
  EXPECT_FALSE(classified);
  for (tag_t ico : icos) ASSERT_EQ(ICS_classify_wsobject(item, ico), 0);
  EXPECT_EQ(ICS_classify_wsobject(item, icos[0]), VM_ics_ico_in_use);
  EXPECT_EQ(ICS_delete_classification_object(icos[1]), VM_ics_ico_in_use);

  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(ICS_is_wsobject_classified(item, &classified), 0);
  EXPECT_TRUE(classified);
  EXPECT_EQ(links_of(item), std::vector<tag_t>(icos, icos + 3));
  tag_t wso = NULLTAG;
  ASSERT_EQ(ICS_ask_classified_wsobject(icos[1], &wso), 0);
  EXPECT_EQ(wso, item);

  ASSERT_EQ(ICS_remove_classification(item), 0);
  EXPECT_EQ(links_of(item), (std::vector<tag_t>{icos[1], icos[2]}));
  ASSERT_EQ(ICS_ask_classified_wsobject(icos[0], &wso), 0);
  EXPECT_EQ(wso, NULLTAG);
  EXPECT_TRUE(exists(icos[0]));

  ASSERT_EQ(ICS_delete_reference_to_ico(icos[2]), 0);
  ASSERT_EQ(ICS_delete_classification_object(icos[2]), 0);
  EXPECT_FALSE(exists(icos[2]));
  EXPECT_EQ(ICS_delete_reference_to_ico(icos[0]), 0); /* classifies nothing: nothing to do */
  EXPECT_EQ(ICS_delete_classification_object(item), VM_ics_not_an_ico);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(links_of(item), std::vector<tag_t>{icos[1]});
  ASSERT_EQ(ICS_remove_classification(item), 0);
  EXPECT_EQ(ICS_remove_classification(item), VM_ics_not_classified);
  ASSERT_EQ(ICS_is_wsobject_classified(item, &classified), 0);
  EXPECT_FALSE(classified);
  EXPECT_EQ(stored_icos(), (std::vector<tag_t>{icos[0], icos[1]}));
}

/* Writes that concern another user's object need WRITE access on it (an
** administrator has it); another site's object cannot be classified at
** all. A refused write changes nothing. */
TEST_F(IcsTest, WriteAccessAndSiteOfTheClassifiedObject) {
  store.site("Remote1", 101);
  tag_t item = store.item("alice", "I-1").item, remote = store.item("alice", "R-1").item;
  store.owning_site(remote, "Remote1");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t ico = new_ico(item, "I-1");
  ASSERT_EQ(ICS_classify_wsobject(item, ico), 0);

  ASSERT_EQ(store.login("bob"), 0);
  tag_t bobs = new_ico(NULLTAG, "B-1"), refused = 99;
  EXPECT_EQ(ICS_create_classification_object(item, "I-1", find_class("C100"), &refused),
            VM_no_privilege);
  EXPECT_EQ(ICS_classify_wsobject(item, bobs), VM_no_privilege);
  const char *ids[] = {"1000"}, *values[] = {"M8"};
  EXPECT_EQ(ICS_set_values_for_classification_obj(ico, 1, ids, values), VM_no_privilege);
  EXPECT_EQ(ICS_remove_classification(item), VM_no_privilege);
  EXPECT_EQ(ICS_delete_reference_to_ico(ico), VM_no_privilege);

  ASSERT_EQ(store.login("admin"), 0);
  EXPECT_EQ(ICS_classify_wsobject(remote, bobs), AOM_object_at_other_site);
  EXPECT_EQ(links_of(item), std::vector<tag_t>{ico});
  EXPECT_EQ(values_of(ico), "");
  EXPECT_EQ(stored_icos(), (std::vector<tag_t>{ico, bobs}));
  ASSERT_EQ(ICS_set_values_for_classification_obj(ico, 1, ids, values), 0);
  ASSERT_EQ(ICS_classify_wsobject(item, bobs), 0);
  EXPECT_EQ(links_of(item), (std::vector<tag_t>{ico, bobs}));
}

/* While another session holds the object locked, it can be neither
** classified nor unclassified. */
TEST_F(IcsTest, LockOfAnotherSessionRefusesTheWrite) {
  tag_t item = store.item("alice", "I-1").item;
  ASSERT_EQ(store.login("alice"), 0);
  tag_t linked = new_ico(item, "I-1"), spare = new_ico(item, "I-1");
  ASSERT_EQ(ICS_classify_wsobject(item, linked), 0);
  store.logout();

  qor_test::OtherSession other(
      [&] { return store.login("alice") == 0 && AOM_refresh(item, TRUE) == 0; });
  ASSERT_TRUE(other.held());
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(ICS_classify_wsobject(item, spare), VM_locked_elsewhere);
  EXPECT_EQ(ICS_remove_classification(item), VM_locked_elsewhere);
  EXPECT_EQ(links_of(item), std::vector<tag_t>{linked});
}
