/* The kivra line's steps on ICOs where the real program cannot show them:
** what a step returns, and the outcome of platform calls that fail. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "item_line_fixture.h"
#include "kivra/upload_kivra_internal.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "velmora/admin.h"
#include "velmora/error_codes.h"
#include "velmora/grm.h"
#include "velmora/ics.h"
#include "velmora/mem.h"

namespace {

char szItem[] = "ITEM";
char szId1000[] = "1000", szId2000[] = "2000", szValue[] = "v";
char *apszNames[] = {szId1000}, *apszValues[] = {szValue, nullptr};

/* A logged-in line with the class C100 (attributes 1000 and 1001) in the
** store and one attribute column, 1000, holding "v". */
class KivraLine : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_kivra_data_t line{};

  void SetUp() override {
    ItemLineFixture::SetUp();
    ASSERT_EQ(VELMORA_load_schema_text("object ClassificationClass | class_id=C100 | "
                                       "class_name=Bolts | attr_ids=[1000,1001]\n"),
              0);
    gpszKivraICOClassifyObject = szItem;
    giKivraAttrCount = 1;
    gppszKivraAttrNames = apszNames;
    gppszKivraAttrValues = apszValues;
    ASSERT_EQ(ICS_find_class("C100", &line.t_ics_class_tag), 0);
    line.psz_ico_id = "S-1";
  }
  void TearDown() override {
    gppszKivraAttrNames = gppszKivraAttrValues = nullptr;
    giKivraAttrCount = 0;
    gpszKivraICOClassifyObject = nullptr;
    ItemLineFixture::TearDown();
  }
  /* Every stored ICO as the administration listing shows it. */
  std::string stored_icos() {
    std::string path = dir.file("icos.txt");
    FILE *fp = std::fopen(path.c_str(), "w");
    EXPECT_EQ(VELMORA_print_class("ClassificationObject", fp), 0);
    std::fclose(fp);
    return qor_test::read_file(path);
  }
};

}  // namespace

/* A standalone ICO whose values are refused is deleted again and the
** create fails with the refusal: nothing is left to classify. */
TEST_F(KivraLine, StandaloneIcoWithRefusedValuesFails) {
  apszNames[0] = szId2000;
  EXPECT_EQ(QOR_UPL_kivra_create_ico(&line), VM_ics_unknown_attribute);
  apszNames[0] = szId1000;
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], "ICO CREATED, SET ATTR Failed, ICO DELETED!");
  EXPECT_EQ(giKivraICOCreated, 0);
  EXPECT_EQ(giKivraICOCreatedErrors, 0);
  EXPECT_EQ(*gpiLineErrorCount, 3); /* the refusal with its platform error, and the removal */
  EXPECT_EQ(stored_icos(), "");

  new_line();
  ASSERT_EQ(QOR_UPL_kivra_create_ico(&line), 0);
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], "ICO CREATED, ATTR SET");
  EXPECT_EQ(giKivraICOCreated, 1);
}

/* An object whose ICOs cannot be listed is neither updated nor
** unclassified, and the line fails with the listing's error instead of
** reporting no ICOs. */
TEST_F(KivraLine, FailedListingIsAnErrorOfTheLine) {
  line.t_wso_tag = 999999; /* names nothing */
  int count = -1;
  tag_t *icos = nullptr;
  EXPECT_NE(QOR_UPL_kivra_get_object_icos(&line, &count, &icos), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(icos, nullptr);
  EXPECT_GE(*gpiLineErrorCount, 1);

  new_line();
  EXPECT_NE(QOR_UPL_kivra_update_ico(&line), 0);
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], "UPDATE Failed");
  EXPECT_EQ(giKivraICONotFound, 0);
  EXPECT_EQ(giKivraICOUpdatedFailed, 1);
  EXPECT_GE(*gpiLineErrorCount, 1);

  new_line();
  EXPECT_NE(QOR_UPL_kivra_unclassify_wso(&line), 0);
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], "ITEM UNCLASSIFY Failed");
  EXPECT_GE(*gpiLineErrorCount, 1);
}
