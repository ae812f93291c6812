/* The relation type of a name: short names resolve, the last name is
** remembered (the same name again makes no lookup), a name without a type
** fails on every call with its error, the name a call without one uses, and
** the names that are refused. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "item_line_fixture.h"
#include "output_log.h"
#include "qor_register_modules.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"
#include "upload_relations.h"
#include "velmora/itk.h"
#include "velmora/vxtype.h"

using qor_test::contains;
using qor_test::read_file;

namespace {

class RelType : public qor_test::ItemLineFixture {
 protected:
  std::string trace_path;
  FILE *trace = nullptr;
  qor_test::OutputLog *log = nullptr;

  void SetUp() override {
    ItemLineFixture::SetUp();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init();
    trace_path = dir.file("trace.txt");
    trace = std::fopen(trace_path.c_str(), "w");
    gfpTrace = trace;
    giTraceOn = 1;
    log = new qor_test::OutputLog();
  }
  void TearDown() override {
    delete log;
    giTraceOn = 0;
    gfpTrace = nullptr;
    std::fclose(trace);
    ItemLineFixture::TearDown();
  }
  /* How many times the relation name was looked up so far. */
  int lookups(const std::string &name) {
    std::fflush(trace);
    std::string all = read_file(trace_path), what = "Look for relation [" + name + "]\n";
    int n = 0;
    for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) n++;
    return n;
  }
  /* The name of a relation type. */
  static std::string name_of(tag_t type) {
    char name[VXTYPE_name_size_c + 1] = "";
    if (type != NULLTAG) VXTYPE_ask_name(type, name);
    return name;
  }
  /* The error messages of the current output line. */
  static std::string line_errors() {
    std::string text;
    for (int i = 0; i < *gpiLineErrorCount; i++) text += std::string(gpaszErrorMessages[i]) + "\n";
    return text;
  }
};

}  // namespace

/* Full and short names in any case resolve; consecutive calls with one name
** make one lookup, and A, B, A makes three. */
TEST_F(RelType, ShortNamesResolveAndTheLastNameIsRemembered) {
  const struct {
    const char *name, *type;
  } cases[] = {{"ZANO_reference", "ZANO_reference"},
               {"spec", "ZANO_specification"},
               {"Manif", "ZANO_manifestation"},
               {"REQ", "ZANO_requirement"},
               {"based", "ZANO_based_on"}};
  for (const auto &c : cases) {
    tag_t type = NULLTAG;
    EXPECT_EQ(get_rel_type(c.name, &type), 0) << c.name;
    EXPECT_EQ(name_of(type), c.type) << c.name;
  }
  tag_t a = NULLTAG, b = NULLTAG, again = NULLTAG;
  ASSERT_EQ(get_rel_type("REF", &a), 0);
  ASSERT_EQ(get_rel_type("REF", &again), 0);
  EXPECT_EQ(lookups("REF"), 1);
  EXPECT_EQ(again, a);
  ASSERT_EQ(get_rel_type("spec", &b), 0);
  ASSERT_EQ(get_rel_type("REF", &again), 0);
  EXPECT_EQ(lookups("REF"), 2);
  EXPECT_EQ(lookups("spec"), 2); /* once in the table above, once here */
  EXPECT_EQ(again, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(giErrorCount, 0);
}

/* A name without a type fails on each call with its error, and is looked up
** once while it stays the remembered name. */
TEST_F(RelType, ANameWithoutATypeFailsEveryTimeLookedUpOnce) {
  for (int call = 1; call <= 2; call++) {
    tag_t type = 42;
    EXPECT_EQ(get_rel_type("Nothing", &type), -1);
    EXPECT_EQ(type, NULLTAG);
    EXPECT_EQ(giErrorCount, call);
    EXPECT_TRUE(contains(line_errors(), "Relation Type 'Nothing' does not exist. "))
        << line_errors();
  }
  EXPECT_EQ(lookups("Nothing"), 1);
}

/* Without a name the line's RelationName cell is used, else RELATION NAME,
** else the default relation. */
TEST_F(RelType, TheNameACallWithoutOneUses) {
  rel_pos.RelationName = 2;
  std::snprintf(gaszFields[2], sizeof gaszFields[2], "%s", "REF");
  tag_t type = NULLTAG;
  ASSERT_EQ(get_rel_type(nullptr, &type), 0);
  EXPECT_EQ(name_of(type), "ZANO_reference");

  gaszFields[2][0] = '\0';
  static char option[] = "manif";
  gpszRelName = option;
  ASSERT_EQ(get_rel_type("", &type), 0);
  EXPECT_EQ(name_of(type), "ZANO_manifestation");

  gpszRelName = nullptr;
  rel_pos.RelationName = 0;
  ASSERT_EQ(get_rel_type("", &type), 0);
  EXPECT_EQ(name_of(type), "ZANO_specification");
}

/* A name longer than a relation name may be is refused, never cut, and not
** looked up; a lookup that failed is not remembered, so the name is asked
** again once the platform answers. */
TEST_F(RelType, RefusedNamesAndFailedLookups) {
  std::string long_name(QOR_UPL_REL_NAME_MAX, 'R');
  tag_t type = 42;
  EXPECT_EQ(get_rel_type((long_name + "S").c_str(), &type), -1);
  EXPECT_EQ(type, NULLTAG);
  EXPECT_EQ(giErrorCount, 1);
  EXPECT_TRUE(contains(line_errors(), "is longer than 128 characters")) << line_errors();
  EXPECT_EQ(lookups(long_name + "S"), 0);
  EXPECT_EQ(get_rel_type(long_name.c_str(), &type), -1); /* 128 fit: looked up, no such type */
  EXPECT_EQ(lookups(long_name), 1);

  ITK_exit_module(TRUE);
  EXPECT_EQ(get_rel_type("REF", &type), -1);
  EXPECT_TRUE(contains(line_errors(), "GRM_find_relation_type failed!")) << line_errors();
  ASSERT_EQ(login(), 0);
  EXPECT_EQ(get_rel_type("REF", &type), 0);
  EXPECT_EQ(name_of(type), "ZANO_reference");
  EXPECT_EQ(lookups("REF"), 2);
}
