/* The header parser and the field model. Each header is parsed in a child
** process, since the model is built once per run. */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "child_process.h"
#include "qor_data_upload.h"
#include "qor_upl_bypass.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"

using qor_test::ChildResult;
using qor_test::contains;
using qor_test::read_file;
using qor_test::run_in_child;
using qor_test::TempDir;

namespace {

/* Option texts the tests point the run's settings at. */
char szBomUpdateIdFields[256];
// These buffers have static storage because the settings keep pointers to them after setup() has
// returned, through the parse and the report.
char szPredUpdateIdFields[256];
char szDeleteField[64];

/* Parses the header line in a child, as a run of its own: the run's start,
** then setup(), the parse and report(); the child prints "errors=<n>". */
ChildResult parse(const std::string &line, const std::function<void()> &setup,
                  const std::function<void()> &report) {
  // The order matters: the run's start comes first, so that it cannot undo what setup() sets, and
  // the parse comes last because it reads those settings.
  return run_in_child([&] {
    qor_data_upload_init();
    setup();
    std::snprintf(gszLine, sizeof gszLine, "%s", line.c_str());
    int iErrors = process_header();
    // Printed before report() runs, so a test can match the error count and the report as one
    // continuous text.
    std::printf("errors=%d\n", iErrors);
    report();
  });
}
// For headers that need no settings beyond those of the run's start.
ChildResult parse(const std::string &line, const std::function<void()> &report) {
  return parse(
      line, [] {}, report);
}

/* "count=<n> names=<name>|<name>|..." of the parsed header. */
void print_columns() {
  // Columns are numbered from 1, so the loops run up to and including iFieldCount.
  std::printf("count=%d names=", iFieldCount);
  for (int i = 1; i <= iFieldCount; i++) std::printf("%s%s", i > 1 ? "|" : "", gaszFieldNames[i]);
  std::printf(" ignored=");
  // One digit per column in header order: 0110 means that columns 2 and 3 are ignored.
  for (int i = 1; i <= iFieldCount; i++) std::printf("%d", gfdFieldData[i].iIgnored);
  std::printf(" sep=%s\n", gszFieldSeparator);
}

}  // namespace

TEST(HeaderParser, SeparatorsColumnsAndIgnoredColumns) {
  struct Case {
    const char *line;
    const char *expected;
    int errors;
  } cases[] = {
      {"!|ItemID|RevID", "count=2 names=ItemID|RevID ignored=00 sep=|", 0},
      /* An empty name between two separators is a column; with BOM UPDATE
      ** DELETE FIELD unset it is an unknown name. */
      {"!|ItemID||RevID", "count=3 names=ItemID||RevID ignored=000 sep=|", 1},
      {"!|ItemID|RevID|", "count=2 names=ItemID|RevID ignored=00 sep=|", 0},
      {"!~", "count=0 names= ignored= sep=~", 0},
      {"!,ItemID , RevID\t,Name", "count=3 names=ItemID|RevID|Name ignored=000 sep=,", 0},
      {"!~ItemID~OldNameIgnore~Ignore_Desc~ignore",
       "count=4 names=ItemID|OldNameIgnore|Ignore_Desc|ignore ignored=0110 sep=~", 1},
      {"!", "count=0 names= ignored= sep=", 1},
  };
  // Blanks and tabs after a name are dropped, and a separator at the end of the line adds no
  // column. A line with a separator and no names is valid with 0 columns, but without a separator
  // it is an error.
  for (const Case &c : cases) {
    ChildResult r = parse(c.line, print_columns);
    // A child that ended early has no usable output, so the test stops here instead of comparing
    // it.
    ASSERT_EQ(r.code, 0) << c.line << r.out;
    EXPECT_TRUE(contains(r.out, "errors=" + std::to_string(c.errors) + "\n")) << c.line << r.out;
    EXPECT_TRUE(contains(r.out, c.expected)) << c.line << r.out;
  }
  // The word ignore alone does not mark an ignored column. It is an unknown name, counted as an
  // error, and its flag stays 0 in the table above.
  ChildResult r = parse("!~ItemID~ignore", [] {});
  EXPECT_TRUE(contains(r.out, "Field seperator set to '~'\n\n")) << r.out;
  EXPECT_TRUE(contains(r.out,
                       "\n** ERROR: Unknown identifier 'ignore' in header at position 2 - "
                       "ignored **\n\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "\n** ERROR: There were 1 error(s) processing the header! **\n\n"))
      << r.out;
}

TEST(HeaderParser, PositionRecords) {
  struct Case {
    const char *line;
    const char *expected; /* item Name, rev Name, item Desc, rev Desc, other */
  } cases[] = {
      {"!~ItemID~Name~ItemName", "1 3 2 0 0"},
      {"!~ItemID~ItemDesc~Desc", "1 0 0 2 3"},
      {"!~ItemID~Desc~ItemDesc", "1 0 0 3 2"},
      {"!~ItemID~Name~Name", "1 2 2 0 0"},
      {"!~ParentID~RevName~RevDesc~Name~Desc", "1 4 2 5 3"},
  };
  // A plain Name or Desc serves both item and revision unless a more specific heading claims one
  // of them. With RevName at 2 and Name at 4, the revision keeps 2 and the item gets 4. Of two
  // Name columns the first counts for both. ParentID fills the item ID position.
  for (const Case &c : cases) {
    ChildResult r = parse(c.line, [] {
      std::printf("%d %d %d %d %d\n", item_pos.ID, item_pos.Name, rev_pos.Name, item_pos.Desc,
                  rev_pos.Desc);
    });
    ASSERT_EQ(r.code, 0) << c.line;
    EXPECT_TRUE(contains(r.out, "errors=0\n")) << c.line << r.out;
    EXPECT_TRUE(contains(r.out, c.expected)) << c.line << r.out;
  }

  // NewItemID has a position of its own, but NewSeqNo shares the one of SeqNo: SeqNo is column 3
  // and NewSeqNo column 4, so the later column wins and 4 is reported.
  ChildResult r = parse(
      "!~ItemID~NewItemID~SeqNo~NewSeqNo~MVarOptCondition~FolderPath~ChildID~ChildRev~OwningSite",
      [] {
        std::printf(
            "NewID=%d SeqNo=%d MVarOptCond=%d FolderPath=%d ChildID=%d ChildRev=%d "
            "Site=%d\n",
            item_pos.NewID, fld_pos.SeqNo, fld_pos.MVarOptCond, folder_pos.FolderPath,
            fld_pos.ChildID, fld_pos.ChildRev, item_pos.Site);
      });
  EXPECT_TRUE(contains(r.out,
                       "errors=0\nNewID=2 SeqNo=4 MVarOptCond=5 FolderPath=6 ChildID=7 "
                       "ChildRev=8 Site=9\n"))
      << r.out;
}

// Some columns can only be written with bypass, and the header already decides whether it is
// needed. Each such column adds its reason, closed by a full stop, in header order.
TEST(HeaderParser, BypassRequestsAndEffectivityColumns) {
  struct Case {
    const char *line;
    int update_items;
    const char *expected;
  } cases[] = {
      {"!~ItemID~Owner~Group", 0, "required=1 reason=[Set Owner.Set Group.] repeat=0"},
      {"!~ItemID~CreateDate~ModifyDate~LastModBy", 0,
       "required=1 reason=[Set Create Date.Set Mod Date.Set Last Mod By.] repeat=0"},
      {"!~ItemID~Uom", 0, "required=0 reason=[] repeat=0"},
      {"!~ItemID~Uom", 1, "required=1 reason=[Update Uom.] repeat=0"},
      {"!~ItemID~Name~EffStartDate", 0, "required=0 reason=[] repeat=1"},
      {"!~ItemID~UnitEnd", 0, "required=0 reason=[] repeat=1"},
  };
  for (const Case &c : cases) {
    // Uom asks for bypass only when existing items are updated, so the setting has to be in place
    // before the parse. The effectivity columns set the repeat flag instead, which allows lines
    // with the same item and revision.
    ChildResult r = parse(
        c.line, [&] { giUpdateItems = c.update_items; },
        [] {
          std::printf("required=%d reason=[%s] repeat=%d\n", giBypassRequired, gszBypassReason,
                      giAllowRepeatedItemAndRevLines);
        });
    EXPECT_TRUE(contains(r.out, "errors=0\n")) << c.line << r.out;
    EXPECT_TRUE(contains(r.out, c.expected)) << c.line << r.out;
  }
  /* EffID also reports the occurrence effectivity mode of the platform
  ** (not set here: shown empty). */
  ChildResult r = parse("!~ItemID~EffID", [] { std::printf("EffID=%d\n", fld_pos.EffID); });
  // The note is information only: it adds no error, and the position of the column is still
  // recorded.
  EXPECT_TRUE(contains(r.out,
                       "[INFO] Found EffID field.  For info, the preference CMFOccEffMode is "
                       "set to ''.\n       This allows for legacy and unified style "
                       "effectivities.\n\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "errors=0\nEffID=2\n")) << r.out;
}

TEST(HeaderParser, MasterAttributeNoteAndGeneralColonColumns) {
  ChildResult r = parse("!~ItemID~IM:object_desc~IMD:release_date~RM:rev_note~IX:object_desc", [] {
    // IM and IMD columns go into one list in header order, and the date flag tells them apart:
    // object_desc at 2 has 0, release_date at 3 has 1.
    for (int i = 0; i < giItemMasterAttCount; i++)
      std::printf("IM %s %d %d\n", gaItemMasterAtt[i].name, gaItemMasterAtt[i].pos,
                  gaItemMasterAtt[i].is_date);
    for (int i = 0; i < giRevMasterAttCount; i++)
      std::printf("RM %s %d %d\n", gaRevMasterAtt[i].name, gaRevMasterAtt[i].pos,
                  gaRevMasterAtt[i].is_date);
    // IX is none of the master codes, so the column becomes a general colon column with a record
    // of its own. The null checks in the print make a missing record a failed comparison instead
    // of a crash of the child.
    const QOR_UPL_colon_field_t *pcf = gfdFieldData[5].patColonField;
    std::printf("colon=%d %s:%s@%d prop=%s props=%d\n", gplColonFieldsList.count,
                pcf ? pcf->obj_type_code : "-", pcf ? pcf->prop_name : "-", pcf ? pcf->pos : 0,
                gfdFieldData[5].szPropName, gapfpFieldProps[5] != nullptr ? 1 : 0);
  });
  EXPECT_TRUE(contains(r.out,
                       "errors=0\nIM object_desc 2 0\nIM release_date 3 1\nRM rev_note 4 0\n"
                       "colon=1 IX:object_desc@5 prop=object_desc props=1\n"))
      << r.out;

  /* Occurrence note types are looked up in the platform, which this child
  ** has not logged in to: an ON column is then a header error. */
  r = parse("!~ItemID~ON:Remark", [] { std::printf("notes=%d\n", giOccNotesAttCount); });
  // The refused note column is not entered in the list, so its count stays 0.
  EXPECT_TRUE(contains(r.out, "errors=1\nnotes=0\n")) << r.out;

  /* A master-form attribute name that does not fit its record is refused. */
  r = parse("!~ItemID~IM:" + std::string(80, 'a'),
            [] { std::printf("masters=%d\n", giItemMasterAttCount); });
  // The name is not shortened to fit: the column counts as an error and no entry is made for it.
  EXPECT_TRUE(contains(r.out, "errors=1\nmasters=0\n")) << r.out;
}

TEST(HeaderParser, UpdateIdentificationColumns) {
  /* A new-value column never enters the lists; option pieces are not
  ** trimmed; BOM UPDATE DELETE FIELD claims its column. */
  ChildResult r = parse(
      "!~ItemID~SeqNo~NewSeqNo~OccType~DelFlag",
      [] {
        // Both names are given without blanks, so both columns are found. NewSeqNo is not among
        // them although it takes over the SeqNo position.
        std::snprintf(szBomUpdateIdFields, sizeof szBomUpdateIdFields, "SeqNo,OccType");
        gpszBomUpdateIdFields = szBomUpdateIdFields;
        // The blank after the comma stays part of the second piece, and no column is called that.
        // This list therefore ends up with SeqNo alone.
        std::snprintf(szPredUpdateIdFields, sizeof szPredUpdateIdFields, "SeqNo, OccType");
        gpszPredUpdateIdFields = szPredUpdateIdFields;
        // DelFlag is no field name of its own. It is accepted in the header because this option
        // names it.
        std::snprintf(szDeleteField, sizeof szDeleteField, "DelFlag");
        gpszBomUpdateDeleteField = szDeleteField;
      },
      [] {
        std::printf("seq=%d bom=%d:", fld_pos.SeqNo, giBomUpdateFieldCount);
        // The lists count from 0, but the values in them are header positions, which count from 1.
        for (int i = 0; i < giBomUpdateFieldCount; i++)
          std::printf(" %d/%s", gaiBomUpdateFieldIDs[i], gaszBomUpdateFieldNames[i]);
        std::printf(" pred=%d:", giPredUpdateFieldCount);
        for (int i = 0; i < giPredUpdateFieldCount; i++)
          std::printf(" %d/%s", gaiPredUpdateFieldIDs[i], gaszPredUpdateFieldNames[i]);
        std::printf(" delete=%d\n", giBomUpdateDeleteFieldID);
      });
  // The sequence position is 3, from NewSeqNo, while both lists hold 2 for SeqNo: rows are
  // identified by the old value and changed to the new one.
  EXPECT_TRUE(
      contains(r.out, "errors=0\nseq=3 bom=2: 2/SeqNo 4/OccType pred=1: 2/SeqNo delete=5\n"))
      << r.out;

  /* Without the option the delete position stays -1. */
  r = parse("!~ItemID", [] { std::printf("delete=%d\n", giBomUpdateDeleteFieldID); });
  // A caller can tell from -1 that no delete column exists, since header positions start at 1.
  EXPECT_TRUE(contains(r.out, "errors=0\ndelete=-1\n")) << r.out;
}

TEST(HeaderParser, LimitsAreHeaderErrors) {
  // ItemID is column 1 and the loop adds columns 2 to 200, one more than allowed.
  std::string many = "!~ItemID";
  for (int i = 2; i <= 200; i++) many += "~Name";
  ChildResult r = parse(many, [] { std::printf("count=%d\n", iFieldCount); });
  EXPECT_TRUE(contains(r.out, "The header has 200 fields; at most 199 are allowed")) << r.out;
  // The column over the limit is one error and is dropped, so 199 remain in the model.
  EXPECT_TRUE(contains(r.out, "errors=1\ncount=199\n")) << r.out;

  // The limit itself must pass. The repeated Name columns are no error, so only the number of
  // columns is tested.
  std::string exact = "!~ItemID";
  for (int i = 2; i <= 199; i++) exact += "~Name";
  r = parse(exact, [] { std::printf("count=%d\n", iFieldCount); });
  EXPECT_TRUE(contains(r.out, "errors=0\ncount=199\n")) << r.out;

  // One character over the limit. The column gives one error, not a second one for an unknown
  // name.
  r = parse("!~ItemID~" + std::string(200, 'N'), [] {});
  EXPECT_TRUE(contains(r.out, "Header field at position 2 is longer than 199 characters")) << r.out;
  EXPECT_TRUE(contains(r.out, "errors=1\n")) << r.out;

  /* seventeen columns, each of a field named once, that the option lists */
  static const char kSeventeen[] =
      "SeqNo,Qty,OccQty,OccType,Level,Uom,Status,Owner,Group,ECID,ECName,ECRev,ECType,ECDesc,"
      "UnitStart,UnitEnd,CreateDate";
  std::string seventeen = "!~ItemID~" + std::string(kSeventeen);
  // The same text serves as option and as header, so the two cannot drift apart. Only the
  // separator differs: commas in the option, tildes in the header.
  std::replace(seventeen.begin(), seventeen.end(), ',', '~');
  r = parse(
      seventeen,
      [] {
        // kSeventeen is static, which is why this lambda can use it without capturing it.
        std::snprintf(szBomUpdateIdFields, sizeof szBomUpdateIdFields, "%s", kSeventeen);
        gpszBomUpdateIdFields = szBomUpdateIdFields;
      },
      [] { std::printf("bom=%d\n", giBomUpdateFieldCount); });
  EXPECT_TRUE(contains(r.out, "More than 16 header fields for BOM UPDATE ID FIELDS")) << r.out;
  // The first 16 columns stay in the list and the seventeenth is one error, so nothing is written
  // past the end of the list.
  EXPECT_TRUE(contains(r.out, "errors=1\nbom=16\n")) << r.out;
}

TEST(HeaderParser, RepeatFileValidationCopyAndSecondHeader) {
  TempDir dir;
  std::string repeat = dir.file("data.rep"), log = dir.file("data.log");
  // The files are opened in setup(), after the run's start and before the parse that writes to
  // them. Each stream needs its flag set as well.
  ChildResult r = parse(
      "!~ItemID~RevID~Name",
      [&] {
        gfpRepeat = std::fopen(repeat.c_str(), "w");
        giRepFile = 1;
        gfpLog = std::fopen(log.c_str(), "w");
        giLogOpen = 1;
        giDataValidation = 1;
      },
      [] {
        // The validation header is the line without its leading mark and first separator:
        // !~ItemID~RevID~Name becomes ItemID~RevID~Name.
        std::printf("validation=[%s]\n", gszValidationHeader);
        // The warning takes its line number from this counter, hence the 7 in the expected text.
        giLineCount = 7;
        // The second header uses another separator and another column, so any change to the model
        // would show in the output.
        std::snprintf(gszLine, sizeof gszLine, "!|Other");
        std::printf("second=%d count=%d sep=%s\n", process_header(), iFieldCount,
                    gszFieldSeparator);
        std::printf("warnings=%d\n", giWarningCount);
        // Closing writes out what is still buffered, so the parent can read both files in full
        // once the child has ended.
        std::fclose(gfpRepeat);
        std::fclose(gfpLog);
      });
  EXPECT_TRUE(contains(r.out, "errors=0\nvalidation=[ItemID~RevID~Name]\n")) << r.out;
  // Only the first header is copied to the repeat file. The second one leaves no trace there.
  EXPECT_EQ(read_file(repeat), "!~ItemID~RevID~Name\n");
  EXPECT_TRUE(
      contains(read_file(log),
               "\n** WARNING: Additional header identifier found on line 7 - ignored **\n\n"));
  /* The warning is counted and shown on standard output as well. */
  EXPECT_TRUE(contains(r.out,
                       "\n** WARNING: Additional header identifier found on line 7 - ignored "
                       "**\n\nsecond=0 count=3 sep=~\nwarnings=1\n"))
      << r.out;
}
