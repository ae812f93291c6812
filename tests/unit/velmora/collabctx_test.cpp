/* Collaboration contexts: structure contexts and contents kept in order
** and once, configuration contexts with their rules, found again in a new
** session; the searches by type and name; the refusals that leave nothing
** behind, and the write access and lock every change needs. */
#include <string>
#include <vector>

#include "child_process.h"
#include "store/store.h"
#include "velmora_fixture.h"

using qor_test::property_text;
using qor_test::saved_item;
using qor_test::StoreFixture;

namespace {

class ContextStore : public StoreFixture {
 protected:
  static tag_t made(int (*create)(const char *, const char *, const char *, tag_t *),
                    const char *type, const char *name) {
    tag_t context = NULLTAG;
    EXPECT_EQ(create(type, name, "", &context), 0) << name;
    return context;
  }
  static std::vector<tag_t> as_vector(int n, tag_t *tags) {
    std::vector<tag_t> out(tags, tags + n);
    MEM_free(tags);
    return out;
  }
  static std::vector<tag_t> structure_contexts(tag_t cc) {
    int n = 0;
    tag_t *scs = nullptr;
    EXPECT_EQ(COLLABCTX_ask_structure_contexts(cc, &n, &scs), 0);
    return as_vector(n, scs);
  }
  static std::vector<tag_t> contents(tag_t sc, int stype = COLLABCTX_content_rel_any_stype) {
    int n = 0;
    tag_t *objects = nullptr;
    EXPECT_EQ(COLLABCTX_context_ask_contents(sc, &n, &objects, stype), 0);
    return as_vector(n, objects);
  }
  /* The workspace objects of the type and name, as the search finds them. */
  static std::vector<tag_t> search(const char *type, const char *name) {
    WSOM_search_criteria_t criteria;
    EXPECT_EQ(WSOM_clear_search_criteria(&criteria), 0);
    std::snprintf(criteria.object_type, sizeof criteria.object_type, "%s", type);
    std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
    return as_vector(n, found);
  }
  static int stored_count(const char *class_name) {
    std::vector<tag_t> found;
    EXPECT_EQ(store_query(store_find_class(class_name), {}, 0, 0, &found), 0);
    return (int)found.size();
  }
};

}  // namespace

/* Two structure contexts come back in the order they were added, content
** added twice is held once (also listed by its kind), and both survive a
** new session. */
TEST_F(ContextStore, StructureContextsAndContentsKeepTheirOrderOnce) {
  ASSERT_EQ(login("admin"), 0);
  tag_t cc = made(COLLABCTX_create_ccobject, "CCObject", "Line 4");
  tag_t drive = made(COLLABCTX_create_structure_context, "StructureContext", "Drive");
  tag_t frame = made(COLLABCTX_create_structure_context, "StructureContext", "Frame");
  tag_t gear = saved_item("GEAR-4"), shaft = saved_item("SHAFT-1");
  ASSERT_EQ(COLLABCTX_add_structure_context(cc, frame), 0);
  ASSERT_EQ(COLLABCTX_add_structure_context(cc, drive), 0);
  ASSERT_EQ(COLLABCTX_add_structure_context(cc, frame), 0) << "already there: nothing to do";
  ASSERT_EQ(COLLABCTX_context_add_content(drive, gear, 0), 0);
  ASSERT_EQ(COLLABCTX_context_add_content(drive, shaft, 2), 0);
  ASSERT_EQ(COLLABCTX_context_add_content(drive, gear, 0), 0);

  new_session("admin");
  EXPECT_EQ(structure_contexts(cc), (std::vector<tag_t>{frame, drive}));
  EXPECT_EQ(contents(drive), (std::vector<tag_t>{gear, shaft}));
  EXPECT_EQ(contents(drive, 2), (std::vector<tag_t>{shaft})) << "only the content of that kind";
  EXPECT_TRUE(contents(frame).empty());
  EXPECT_EQ(property_text(cc, "object_name"), "Line 4");
  EXPECT_EQ(property_text(drive, "object_type"), "StructureContext");

  /* a context is no content of a structure context's list of contexts */
  int n = 7;
  tag_t *none = nullptr;
  EXPECT_EQ(COLLABCTX_ask_structure_contexts(drive, &n, &none), VM_wrong_class);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(COLLABCTX_add_structure_context(cc, cc), VM_wrong_class);
}

/* A configuration context with a revision rule and a saved variant rule,
** attached to a collaboration context and to a structure context, reads
** back in a new session; the description is the second text. */
TEST_F(ContextStore, ConfigurationContextCarriesItsRules) {
  ASSERT_EQ(login("admin"), 0);
  tag_t cc = made(COLLABCTX_create_ccobject, "CCObject", "Line 5");
  tag_t sc = made(COLLABCTX_create_structure_context, "StructureContext", "Body");
  tag_t cfg = NULLTAG, rule = NULLTAG, vrule = NULLTAG, none = 1;
  ASSERT_EQ(
      COLLABCTX_create_configuration_context("ConfigurationContext", "Cfg-East", "East", &cfg), 0);
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(cc, &none), 0);
  EXPECT_EQ(none, NULLTAG);
  ASSERT_EQ(CFM_find("Latest Working", &rule), 0);
  ASSERT_NE(rule, NULLTAG);
  ASSERT_EQ(VRULE_create("Sport", "", &vrule), 0);
  ASSERT_EQ(AOM_save(vrule), 0);
  ASSERT_EQ(AOM_refresh(cfg, TRUE), 0);
  ASSERT_EQ(COLLABCTX_configuration_set_revisionrule(cfg, rule), 0);
  ASSERT_EQ(COLLABCTX_configuration_set_variantrule(cfg, vrule), 0);
  ASSERT_EQ(AOM_save(cfg), 0);
  ASSERT_EQ(AOM_refresh(cfg, FALSE), 0);
  ASSERT_EQ(COLLABCTX_ccobj_set_config_context(cc, cfg), 0);
  ASSERT_EQ(COLLABCTX_context_set_config_context(sc, cfg), 0);

  new_session("admin");
  tag_t found = NULLTAG, found_rule = NULLTAG, found_vrule = NULLTAG;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(cc, &found), 0);
  EXPECT_EQ(found, cfg);
  ASSERT_EQ(COLLABCTX_context_ask_config_context(sc, &found), 0);
  EXPECT_EQ(found, cfg);
  ASSERT_EQ(COLLABCTX_configuration_ask_revisionrule(cfg, &found_rule), 0);
  EXPECT_EQ(found_rule, rule);
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &found_vrule), 0);
  EXPECT_EQ(found_vrule, vrule);
  EXPECT_EQ(property_text(cfg, "object_name"), "Cfg-East");
  EXPECT_EQ(property_text(cfg, "object_desc"), "East");
}

/* A rule set on a configuration context the session has not locked is
** refused and nothing changes; a rule of the wrong class too. */
TEST_F(ContextStore, RulesNeedALockedConfigurationContext) {
  ASSERT_EQ(login("admin"), 0);
  tag_t cfg = made(COLLABCTX_create_configuration_context, "ConfigurationContext", "Cfg-West");
  tag_t rule = NULLTAG, vrule = NULLTAG;
  ASSERT_EQ(CFM_find("Latest Working", &rule), 0);
  ASSERT_EQ(VRULE_create("Base", "", &vrule), 0);
  ASSERT_EQ(AOM_save(vrule), 0);
  ASSERT_EQ(AOM_refresh(cfg, FALSE), 0);
  EXPECT_EQ(COLLABCTX_configuration_set_revisionrule(cfg, rule), VM_not_locked);
  EXPECT_EQ(COLLABCTX_configuration_set_variantrule(cfg, vrule), VM_not_locked);
  ASSERT_EQ(AOM_refresh(cfg, TRUE), 0);
  EXPECT_EQ(COLLABCTX_configuration_set_revisionrule(cfg, vrule), VM_wrong_class);
  EXPECT_EQ(AOM_save(cfg), 0);

  new_session("admin");
  tag_t found = 1;
  ASSERT_EQ(COLLABCTX_configuration_ask_revisionrule(cfg, &found), 0);
  EXPECT_EQ(found, NULLTAG);
  ASSERT_EQ(COLLABCTX_configuration_ask_variantrule(cfg, &found), 0);
  EXPECT_EQ(found, NULLTAG);
}

/* Two collaboration contexts of one type and name are both found, in the
** order they were made; the wildcards of a name stand for themselves. */
TEST_F(ContextStore, SearchFindsEveryContextOfTypeAndNameExactly) {
  ASSERT_EQ(login("admin"), 0);
  tag_t first = made(COLLABCTX_create_ccobject, "CCObject", "Press");
  tag_t other = made(COLLABCTX_create_ccobject, "CCObject", "Pr%s");
  tag_t second = made(COLLABCTX_create_ccobject, "CCObject", "Press");
  made(COLLABCTX_create_structure_context, "StructureContext", "Press");

  new_session("admin");
  EXPECT_EQ(search("CCObject", "Press"), (std::vector<tag_t>{first, second}));
  EXPECT_EQ(search("CCObject", "Pr%s"), (std::vector<tag_t>{other}));
  EXPECT_TRUE(search("CCObject", "Pr_ss").empty());
  EXPECT_TRUE(search("CCObject", "Pr*").empty());
}

/* Refused creations make nothing: a type of another class (or none), an
** empty or over-long name, an over-long description. */
TEST_F(ContextStore, RefusedCreationsMakeNothing) {
  ASSERT_EQ(login("admin"), 0);
  const std::string long_name(WSO_name_size_c + 1, 'n'), long_desc(WSO_desc_size_c + 1, 'd');
  struct Case {
    int (*create)(const char *, const char *, const char *, tag_t *);
    const char *type;
    std::string name, desc;
    int status;
  } cases[] = {
      {COLLABCTX_create_ccobject, "StructureContext", "A", "", VM_not_a_type_of_class},
      {COLLABCTX_create_structure_context, "CCObject", "A", "", VM_not_a_type_of_class},
      {COLLABCTX_create_configuration_context, "Item", "A", "", VM_not_a_type_of_class},
      {COLLABCTX_create_ccobject, "NoSuchType", "A", "", VM_not_a_type_of_class},
      {COLLABCTX_create_ccobject, "CCObject", "", "", VM_invalid_argument},
      {COLLABCTX_create_ccobject, "CCObject", long_name, "", VM_value_too_long},
      {COLLABCTX_create_structure_context, "StructureContext", "A", long_desc, VM_value_too_long},
  };
  for (const Case &c : cases) {
    tag_t context = 1;
    EXPECT_EQ(c.create(c.type, c.name.c_str(), c.desc.c_str(), &context), c.status)
        << c.type << " " << c.name;
    EXPECT_EQ(context, NULLTAG);
  }
  tag_t type = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("StructureContext", "CCObject", &type), 0);
  EXPECT_EQ(type, NULLTAG) << "a structure context type is no collaboration context type";
  new_session("admin");
  for (const char *class_name : {"CCObject", "StructureContext", "ConfigurationContext"})
    EXPECT_EQ(stored_count(class_name), 0) << class_name;
}

/* A user who does not own another user's collaboration context can
** neither add a structure context nor attach a configuration context to
** it; the owner can. */
TEST_F(ContextStore, ChangesNeedWriteAccess) {
  ASSERT_EQ(login("admin"), 0);
  tag_t cc = made(COLLABCTX_create_ccobject, "CCObject", "Admin line");
  new_session("alice");
  tag_t sc = made(COLLABCTX_create_structure_context, "StructureContext", "Alice SC");
  tag_t cfg = made(COLLABCTX_create_configuration_context, "ConfigurationContext", "Alice cfg");
  EXPECT_EQ(COLLABCTX_add_structure_context(cc, sc), VM_no_privilege);
  EXPECT_EQ(COLLABCTX_ccobj_set_config_context(cc, cfg), VM_no_privilege);
  EXPECT_EQ(COLLABCTX_context_add_content(sc, cc, 0), 0) << "her own structure context";
  new_session("admin");
  EXPECT_TRUE(structure_contexts(cc).empty());
  tag_t found = 1;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(cc, &found), 0);
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(contents(sc), (std::vector<tag_t>{cc}));
}

/* While another session holds a context locked for its own change, the
** changes stored at once are refused (a structure context added, content
** added, a configuration context attached) and nothing changes; once it
** lets go they go through. */
TEST_F(ContextStore, LockOfAnotherSessionRefusesTheChange) {
  ASSERT_EQ(login("alice"), 0);
  tag_t cc = made(COLLABCTX_create_ccobject, "CCObject", "Line");
  tag_t sc = made(COLLABCTX_create_structure_context, "StructureContext", "Drive");
  tag_t part = made(COLLABCTX_create_ccobject, "CCObject", "Part");
  tag_t cfg = made(COLLABCTX_create_configuration_context, "ConfigurationContext", "Cfg");
  ITK_exit_module(TRUE);

  for (tag_t held : {cc, sc}) {
    qor_test::OtherSession other([&] { return login("alice") == 0 && AOM_refresh(held, TRUE) == 0; });
    ASSERT_TRUE(other.held());
    ASSERT_EQ(login("alice"), 0);
    if (held == cc) {
      EXPECT_EQ(COLLABCTX_add_structure_context(cc, sc), VM_locked_elsewhere);
      EXPECT_EQ(COLLABCTX_ccobj_set_config_context(cc, cfg), VM_locked_elsewhere);
    } else {
      EXPECT_EQ(COLLABCTX_context_add_content(sc, part, 0), VM_locked_elsewhere);
      EXPECT_EQ(COLLABCTX_context_set_config_context(sc, cfg), VM_locked_elsewhere);
    }
    ITK_exit_module(TRUE);
  }
  ASSERT_EQ(login("alice"), 0);
  EXPECT_TRUE(structure_contexts(cc).empty());
  EXPECT_TRUE(contents(sc).empty());
  tag_t found = 1;
  ASSERT_EQ(COLLABCTX_ccobj_ask_config_context(cc, &found), 0);
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(COLLABCTX_add_structure_context(cc, sc), 0);
  EXPECT_EQ(COLLABCTX_context_add_content(sc, part, 0), 0);
  EXPECT_EQ(structure_contexts(cc), std::vector<tag_t>{sc});
}
