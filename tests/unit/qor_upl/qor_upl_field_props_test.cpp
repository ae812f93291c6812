/* Header field modifiers: the field-properties record of dotted and colon
** columns, .FIND with its class and attributes resolved through the
** schema, .ON_CLASS and the limits of colon columns. Each heading is parsed
** in a child process logged in to a fresh store, after the column ItemID. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "qor_data_upload.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_options.h"
#include "velmora_fixture.h"

using qor_test::ChildResult;
using qor_test::contains;
using qor_test::run_in_child;

namespace {

const char *text(const char *value) { return value != nullptr ? value : "(null)"; }

/* The record of column 2 in one line: the flags that are set (PROP with
** its value), the texts, the .FIND data, and the .KEY columns. */
void print_record() {
  const QOR_UPL_field_props_t *p = gapfpFieldProps[2];
  if (p == nullptr) {
    std::printf("record=none\n");
    return;
  }
  struct {
    const char *name;
    int value;
  } flags[] = {
      {"FILE", p->iFileField},
      {"DATE", p->iDateField},
      {"ARRAY", p->iArrayField},
      {"UPPER", p->iUpperField},
      {"LOWER", p->iLowerField},
      {"TAG", p->iTagField},
      {"BY_VAL", p->iByValField},
      {"PARENT", p->iParentField},
      {"POM", p->iPomField},
      {"USER", p->iUserField},
      {"GROUP", p->iGroupField},
      {"GROUP_MEMBER", p->iGroupMemberField},
      {"PARTICIPANT", p->iParticipantField},
      {"CLASS", p->iClassField},
      {"KEY", p->iKeyField},
      {"REPLACE", p->iReplaceField},
      {"APPEND", p->iAppendField},
      {"LANG", p->iLangField},
      {"MAND", p->iIsMandatory},
      {"FIND", p->iFindField},
      {"CHILD", p->iChildField},
      {"BOM_OCC_KEY", p->iBomOccKeyField},
      {"BOM_OCC_NEW", p->iBomOccNewField},
      {"ON_CLASS", p->iOnClassField},
      {"RESOURCE_POOL", p->iResourcePoolField},
  };
  std::printf("flags=");
  const char *separator = "";
  for (const auto &flag : flags) {
    if (flag.value == 0) continue;
    std::printf("%s%s", separator, flag.name);
    separator = ",";
  }
  std::printf(" prop=%d attr=%s lang=%s find=%s onclass=%s pos=%d text=%s keys=%d", p->iPropField,
              text(p->pszAttrName), text(p->pszLangID), text(p->pszFindString),
              text(p->pszOnClassName), p->iFieldPos, text(p->pszFieldText), gaiItemKeyFields[0]);
  if (p->pffFindFieldData != nullptr) {
    const QOR_UPL_find_field_data_t *f = p->pffFindFieldData;
    std::printf(" class=%s/%s", text(f->pszClassName), f->tClassId != NULLTAG ? "found" : "none");
    for (int i = 0; i < f->iAttrCount; i++) {
      std::printf(" %s/%s/%d", f->ppszAttrNames[i],
                  f->ptAttrFieldIDs[i] != NULLTAG ? "found" : "none", f->piAttrFieldTypes[i]);
    }
  }
  std::printf("\n");
}

}  // namespace

class FieldModifiers : public qor_test::StoreFixture {
 protected:
  /* Parses "!~ItemID~<heading>" in a child logged in as admin, after the
  ** option line when one is given. */
  ChildResult parse(const std::string &heading, const char *option = nullptr) {
    return run_in_child([&] {
      if (login("admin") != 0) std::_Exit(98);
      if (option != nullptr) {
        char line[128];
        std::snprintf(line, sizeof line, "%s", option);
        QOR_UPL_set_cfg_option(line, 1);
      }
      std::snprintf(gszLine, sizeof gszLine, "!~ItemID~%s", heading.c_str());
      int errors = process_header();
      std::printf("errors=%d\n", errors);
      print_record();
      std::printf("keys_used=%d\n", giKeyFieldsUsed);
      std::fflush(stdout);
      ITK_exit_module(TRUE);
    });
  }
};

TEST_F(FieldModifiers, TableOfHeadings) {
  const std::string s = std::to_string(POM_string);
  struct Case {
    std::string heading;
    const char *option; /* an option line read before the header, or null */
    int errors;
    std::string record;  /* the start of the record line */
    std::string message; /* a message the heading gives, or "" */
  } cases[] = {
      /* codes and the property name */
      {"I:object_desc.UPPER", nullptr, 0,
       "flags=UPPER prop=-1 attr=object_desc lang=(null) find=(null) onclass=(null) pos=2 "
       "text=I:object_desc.UPPER keys=0",
       ""},
      {"R:object_name.upper", nullptr, 0, "flags=UPPER prop=-1 attr=object_name", ""},
      {"I:object_desc.Upper  \t", nullptr, 0, "flags=UPPER prop=-1", ""},
      /* every modifier, any letter case */
      {"I:a.file.Date.ARRAY.lower.Tag.by_val.parent.user.group.group_member.participant."
       "class.replace.append.prop.resource_pool.bom_occ_key.bom_occ_new",
       nullptr, 0,
       "flags=FILE,DATE,ARRAY,LOWER,TAG,BY_VAL,PARENT,USER,GROUP,GROUP_MEMBER,PARTICIPANT,CLASS,"
       "REPLACE,APPEND,BOM_OCC_KEY,BOM_OCC_NEW,RESOURCE_POOL prop=1 attr=a",
       ""},
      {"I:object_desc.Mand", nullptr, 0, "flags=MAND prop=-1", ""},
      {"I:item_id.KEY", nullptr, 0, "flags=KEY,MAND prop=-1 attr=item_id", ""},
      {"ChildID.key.CHILD", nullptr, 0, "flags=KEY,MAND,CHILD prop=-1 attr=ChildID", ""},
      /* LANG alone needs DEFAULT LANGUAGE; without it the column is refused */
      {"I:object_desc.LANG", "DEFAULT LANGUAGE = en", 0,
       "flags=LANG prop=-1 attr=object_desc lang= find", ""},
      {"I:object_desc.lang=DE", nullptr, 0, "flags=LANG prop=-1 attr=object_desc lang=DE", ""},
      {"I:object_desc.LANGUAGE", "DEFAULT LANGUAGE = en", 0,
       "flags=LANG prop=-1 attr=object_desc lang= ", ""},
      {"I:object_desc.LANG", nullptr, 1, "flags=LANG prop=-1 attr=object_desc lang= ",
       "\n** ERROR: Field (2) 'I:object_desc.LANG' is a .LANG field, but no language is "
       "defined! **\n"},
      {"I:object_desc.LANG=", nullptr, 1, "flags=LANG", "but no language is defined"},
      /* a trailing dot, an empty modifier, unknown ones */
      {"Name.", nullptr, 0, "flags= prop=-1 attr=Name", ""},
      {"Name..UPPER", nullptr, 1, "flags=UPPER prop=-1",
       "\n** ERROR: Unknown field property '' in field header 'Name..UPPER'! **\n\n"},
      {"I:object_desc. UPPER", nullptr, 1, "flags= prop=-1",
       "\n** ERROR: Unknown field property ' UPPER' in field header 'I:object_desc. UPPER'! "
       "**\n\n"},
      {"Desc.MAND=YES", nullptr, 1, "flags= prop=-1",
       "\n** ERROR: Unknown field property 'MAND=YES' in field header 'Desc.MAND=YES'! **\n\n"},
      {"I:x.UPPER=1.nope", nullptr, 1, "flags= prop=-1",
       "Unknown field property 'NOPE' in field header 'I:x.UPPER=1.nope'"},
      /* POM with MAND: a warning, no failure */
      {"I:object_desc.POM.MAND", nullptr, 0, "flags=POM,MAND prop=-1",
       "\n** WARNING: The .POM field modifier in field header 'I:object_desc.POM.MAND' will be "
       "ignored for new objects when also using the .MAND field modifier! **\n\n"},
      {"I:object_desc.ON_CLASS=Item.KEY", nullptr, 0,
       "flags=POM,KEY,MAND,ON_CLASS prop=-1 attr=object_desc lang=(null) find=(null) onclass=Item",
       "will be ignored for new objects"},
      {"I:object_desc.on_class=itemrevision", nullptr, 0,
       "flags=POM,ON_CLASS prop=-1 attr=object_desc lang=(null) find=(null) onclass=itemrevision",
       ""},
      /* .FIND: the class and attributes resolved, their types asked */
      {"I:owning_item.FIND=Item,item_id,object_name", nullptr, 0,
       "flags=FIND prop=-1 attr=owning_item lang=(null) find=Item,item_id,object_name", ""},
      {"I:owning_item.find=item,item_id", nullptr, 0, "class=item/found item_id/found/" + s, ""},
      {"I:owning_item.FIND=Item;item_id;object_name", "FIND FIELD DATA SEPARATOR = ;", 0,
       "class=Item/found item_id/found/" + s + " object_name/found/" + s, ""},
      {"I:owning_item.FIND=Item,item_id", "FIND FIELD DATA SEPARATOR = ;", 1, "flags=FIND",
       "\n** ERROR: No field data separator found in .FIND field header "
       "'I:owning_item.FIND=Item,item_id' to specify class and attributes! **\n\n"},
      {"I:owning_item.FIND", nullptr, 1,
       "flags=FIND prop=-1 attr=owning_item lang=(null) find= ", "No field data separator found"},
      {"I:owning_item.FIND=NoSuchClass,item_id", nullptr, 1, "class=NoSuchClass/none",
       "** ERROR: Invalid class 'NoSuchClass' in .FIND field header "
       "'I:owning_item.FIND=NoSuchClass,item_id'!"},
      {"I:owning_item.FIND=Item,item_id,no_such_attr,object_name", nullptr, 1,
       "class=Item/found item_id/found/" + s + " no_such_attr/none/0 object_name/found/" + s,
       "** ERROR: Invalid attribute 'no_such_attr' in class 'Item' in .FIND field header "
       "'I:owning_item.FIND=Item,item_id,no_such_attr,object_name'!\n"},
      /* the .FIND value is text only: a value that is no name is just not
      ** a class */
      {"I:x.FIND=Item' OR '1'='1,item_id", nullptr, 1, "class=Item' OR '1'='1/none",
       "Invalid class"},
      /* a failing modifier before a valid .FIND: the data is still parsed */
      {"I:owning_item.BAD.FIND=Item,item_id", nullptr, 1, "class=Item/found item_id/found/" + s,
       "Unknown field property 'BAD'"},
      /* two failing modifiers: two messages, one header error */
      {"I:x.ONE.TWO", nullptr, 1, "flags= prop=-1", "Unknown field property 'TWO'"},
      /* colon columns: codes and properties of at most 39 characters */
      {std::string(39, 'C') + ":prop", nullptr, 0, "flags= prop=-1 attr=(null)", ""},
      {std::string(40, 'C') + ":prop", nullptr, 1, "record=none",
       "Code or property of header field '" + std::string(40, 'C') +
           ":prop' at position 2 is longer than 39 characters"},
      {"I:" + std::string(40, 'p') + ".UPPER", nullptr, 1, "flags=UPPER",
       "is longer than 39 characters"},
  };
  for (const Case &c : cases) {
    ChildResult r = parse(c.heading, c.option);
    ASSERT_EQ(r.code, 0) << c.heading << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, "errors=" + std::to_string(c.errors) + "\n")) << c.heading << "\n"
                                                                              << r.out;
    EXPECT_TRUE(contains(r.out, c.record)) << c.heading << "\n" << r.out;
    if (!c.message.empty()) {
      EXPECT_TRUE(contains(r.out, c.message)) << c.heading << "\n" << r.out;
    }
    if (c.errors == 0) {
      EXPECT_FALSE(contains(r.out, "ERROR")) << c.heading << "\n" << r.out;
    }
  }
}

TEST_F(FieldModifiers, TwoFailingModifiersGiveTwoMessages) {
  ChildResult r = parse("I:x.ONE.TWO");
  EXPECT_TRUE(contains(r.out, "Unknown field property 'ONE'")) << r.out;
  EXPECT_TRUE(contains(r.out, "Unknown field property 'TWO'")) << r.out;
  EXPECT_TRUE(contains(r.out, "\n** ERROR: There were 1 error(s) processing the header! **\n\n"))
      << r.out;
}

TEST_F(FieldModifiers, KeyColumnsAndColonRecords) {
  ChildResult r = run_in_child([&] {
    if (login("admin") != 0) std::_Exit(98);
    std::snprintf(gszLine, sizeof gszLine,
                  "!~ItemID~I:item_id.KEY~ChildID.KEY.CHILD~I:object_desc.UPPER~R:object_name");
    int errors = process_header();
    std::printf("errors=%d keys=%d:%d used=%d\n", errors, gaiItemKeyFields[0], gaiItemKeyFields[1],
                giKeyFieldsUsed);
    for (int p = 2; p <= 5; p++) {
      const QOR_UPL_colon_field_t *c = gfdFieldData[p].patColonField;
      std::printf("%d:%s:%s:%s:%d ", p, c != nullptr ? c->obj_type_code : "-",
                  c != nullptr ? c->prop_name : "-", gfdFieldData[p].szPropName,
                  gfdFieldData[p].pfpFieldProps == gapfpFieldProps[p] ? 1 : 0);
    }
    std::printf("\n");
    std::fflush(stdout);
    ITK_exit_module(TRUE);
  });
  EXPECT_TRUE(contains(r.out, "errors=0 keys=1:2 used=1\n")) << r.out;
  /* Dotted colon columns have one record in both places; a colon column
  ** without dots has its record in gapfpFieldProps only. */
  EXPECT_TRUE(contains(r.out,
                       "2:I:item_id:item_id:1 3:-:-:ChildID:1 4:I:object_desc:object_desc:1 "
                       "5:R:object_name:object_name:0 \n"))
      << r.out;
}

TEST_F(FieldModifiers, UnknownOnClassStopsTheRun) {
  ChildResult r = parse("X:attr.ON_CLASS=NoSuchClass");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(contains(r.out,
                       "\n** ERROR: Invalid class name 'NoSuchClass' for .ON_CLASS modifier in "
                       "field 'X:attr.ON_CLASS=NoSuchClass'! **\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "Logging out...\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Logged out.\nand Exiting...\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "errors=")) << r.out;
}
