/*
** A fresh store with "alice" logged in, the run's defaults set (DEFAULT
** REV "A", ITEM TYPE "Item") and an empty output row: the state in which the
** item and BOM steps handle a data line.
*/
#ifndef QOR_ITEM_LINE_FIXTURE_H
#define QOR_ITEM_LINE_FIXTURE_H

#include "qor_upl_defaults.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora_fixture.h"

namespace qor_test {

class ItemLineFixture : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    start_run();
    new_line();
  }
  /* A run's start with the defaults the fixture's lines use. */
  void start_run() {
    qor_data_upload_init();
    static char szDefaultRev[] = "A", szItemType[] = "Item";
    gpszDefaultRev = szDefaultRev;
    gpszItemType = szItemType;
  }
  /* An empty output row without messages, as at the start of a data line. */
  void new_line() {
    QOR_UPL_clear_line();
    *gpiLineErrorCount = *gpiLineWarningCount = 0;
  }
};

}  // namespace qor_test

#endif
