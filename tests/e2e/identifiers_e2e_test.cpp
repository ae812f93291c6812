/* The IDENTIFIERS mode as the real program runs it on a fresh store with
** two id contexts: new pairs, revises onto further revisions, updates on
** and off, owners, refused lines; and the items mode refusing an item id an
** alternate identifier holds. Checked against the rows, the log, the repeat
** file and the identifiers read back from the store. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/idcxt.h"
#include "velmora/idfr.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

namespace {

using qor_test::tag_value;
using qor_test::text_value;

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

/* The text with every run of blanks as one blank: rows without their
** column padding. */
std::string squeezed(const std::string &text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

/* One identifier as read back: id, context name, revision id (supplemental
** ones), owner, name and release statuses. */
struct Seen {
  std::string id, context, rev, owner, name, statuses;
  bool operator==(const Seen &o) const {
    return id == o.id && context == o.context && rev == o.rev && owner == o.owner &&
           name == o.name && statuses == o.statuses;
  }
};

std::ostream &operator<<(std::ostream &os, const Seen &s) {
  return os << "{" << s.id << "," << s.context << "," << s.rev << "," << s.owner << "," << s.name
            << "," << s.statuses << "}";
}

class IdentifiersUpload : public qor_test::UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text("object IdContext | name=ERP\n"
                                       "object IdContext | name=Legacy\n"),
              0);
    VELMORA_close_store();
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  static tag_t item(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &found), 0) << id;
    return found;
  }
  static Seen seen(tag_t identifier) {
    Seen s;
    char *id = nullptr;
    EXPECT_EQ(IDFR_ask_id(identifier, &id), 0);
    s.id = id != nullptr ? id : "";
    MEM_free(id);
    tag_t context = NULLTAG;
    EXPECT_EQ(IDFR_ask_idcontext(identifier, &context), 0);
    char *name = nullptr;
    EXPECT_EQ(IDCXT_ask_name(context, &name), 0);
    s.context = name != nullptr ? name : "";
    MEM_free(name);
    if (text_value(identifier, "object_type") == "IdentifierRev")
      s.rev = qor_test::rev_id_of(tag_value(identifier, "revision"));
    s.owner = shown(identifier, "owning_user");
    s.name = text_value(identifier, "object_name");
    s.statuses = shown(identifier, "release_status_list");
    return s;
  }
  /* A property as the platform shows it (a user by id, statuses by name). */
  static std::string shown(tag_t object, const char *property) {
    char *text = nullptr;
    EXPECT_EQ(AOM_UIF_ask_value(object, property, &text), 0) << property;
    std::string value = text != nullptr ? text : "";
    MEM_free(text);
    return value;
  }
  /* The item's alternate identifiers holding the id, each followed by its
  ** supplemental identifiers, in creation order. */
  static std::vector<Seen> identifiers(const char *item_id, const char *id) {
    std::vector<Seen> out;
    int n = 0;
    tag_t *altids = nullptr;
    EXPECT_EQ(IDFR_idfbl_find_altids(item(item_id), id, NULLTAG, &n, &altids), 0);
    for (int i = 0; i < n; i++) {
      out.push_back(seen(altids[i]));
      int m = 0;
      tag_t *suppl = nullptr;
      EXPECT_EQ(IDFR_list_suppl_identifiers(altids[i], &m, &suppl), 0);
      for (int j = 0; j < m; j++) out.push_back(seen(suppl[j]));
      MEM_free(suppl);
    }
    MEM_free(altids);
    return out;
  }
};

/* A new pair, a second revision revised onto the alternate identifier,
** then the found pair with the two update options off and on. */
TEST_F(IdentifiersUpload, PairsAreCreatedRevisedAndUpdatedAsTheOptionsSay) {
  write("new.txt",
        "ALTERNATE ID CONTEXT = ERP\n"
        "CREATE ITEMS = ON\n"
        "CREATE REVS = ON\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDName~AltRevIDName~Status\n"
        "ID-1~A~X-1~01~Bracket ERP~Bracket A~Approved\n"
        "ID-1~B~X-1~02~~Bracket B~\n");
  ASSERT_EQ(run("-i=new.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_TRUE(has(squeezed(out), "X-1 - 01 CREATED")) << out;
  EXPECT_TRUE(has(squeezed(out), "X-1 - 02 REVISED IDENTIFIER")) << out;
  EXPECT_TRUE(has(out, "Identifiers      CREATED          - Successfully: [1]")) << out;
  EXPECT_TRUE(has(out, "Identifier Revs  CREATED          - Successfully: [1]")) << out;
  EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(read("new.rep"), "");

  const std::string header =
      "ALTERNATE ID CONTEXT = ERP\n"
      "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDName~AltRevIDName\n";
  /* found and left as they are, the pair takes none of the other names:
  ** the line is refused with the columns named, and repeated; a line
  ** giving the names held (or none) is done */
  write("off.txt", header + "ID-1~B~X-1~02~Renamed~Renamed B\nID-1~B~X-1~02~~Bracket B\n");
  ASSERT_EQ(run("-i=off.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FOUND IDENTIFIER, FOUND IDFR REV")) << out;
  EXPECT_TRUE(has(out, "VALUES IGNORED (UPDATE IDENTIFIERS is OFF), VALUES IGNORED (UPDATE IDFR "
                       "REVS is OFF)"))
      << out;
  EXPECT_TRUE(has(read("off.log"), "The identifier [X-1 - 02] is found and UPDATE IDENTIFIERS is "
                                   "off: the values of AltIDName are ignored!"))
      << read("off.log");
  EXPECT_TRUE(has(read("off.log"), "The identifier revision [X-1 - 02] is found and UPDATE IDFR "
                                   "REVS is off: the values of AltRevIDName are ignored!"))
      << read("off.log");
  EXPECT_EQ(read("off.rep"),
            "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDName~AltRevIDName\n"
            "ID-1~B~X-1~02~Renamed~Renamed B\n");

  read_store();
  std::vector<Seen> expected = {{"X-1", "ERP", "", "admin", "Bracket ERP", ""},
                                {"01", "ERP", "A", "admin", "Bracket A", "Approved"},
                                {"02", "ERP", "B", "admin", "Bracket B", ""}};
  EXPECT_EQ(identifiers("ID-1", "X-1"), expected);
  ITK_exit_module(TRUE);

  write("on.txt", "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n" + header +
                      "ID-1~B~X-1~02~Renamed~Renamed B\n");
  ASSERT_EQ(run("-i=on.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_TRUE(has(out, "UPDATED IDENTIFIER, UPDATED IDFR REV  - ")) << out;
  EXPECT_TRUE(has(out, "Identifiers      UPDATED          - Successfully: [1]")) << out;
  EXPECT_TRUE(has(out, "Identifier Revs  UPDATED          - Successfully: [1]")) << out;
  read_store();
  expected[0].name = "Renamed";
  expected[2].name = "Renamed B";
  EXPECT_EQ(identifiers("ID-1", "X-1"), expected);
}

/* The context column before the option; AltIDOwner owns the identifiers
** when the header has no item owner column, and without any owner column
** they take the owners of the item and the revision; a supplemental id in
** other letter case is no match, so a revise follows. */
TEST_F(IdentifiersUpload, ContextsOwnersAndLetterCase) {
  write("items.txt", "CREATE ITEMS = ON\n!~ItemID~RevID\nOW-2~A\n");
  ASSERT_EQ(run_as("alice", "-i=items.txt"), 0) << out << err;
  write("owner.txt",
        "ALTERNATE ID CONTEXT = ERP\n"
        "CREATE ITEMS = ON\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDOwner\n"
        "OW-1~A~Y-1~01~Legacy~alice\n");
  ASSERT_EQ(run("-i=owner.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
  write("plain.txt",
        "ALTERNATE ID CONTEXT = ERP\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID\n"
        "OW-2~A~Y-2~r1\n"
        "OW-2~A~Y-2~R1\n");
  ASSERT_EQ(run("-i=plain.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_TRUE(has(squeezed(out), "Y-2 - R1 REVISED IDENTIFIER")) << out;
  EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;

  read_store();
  EXPECT_EQ(identifiers("OW-1", "Y-1"),
            (std::vector<Seen>{{"Y-1", "Legacy", "", "alice", "", ""},
                               {"01", "Legacy", "A", "alice", "", ""}}));
  EXPECT_EQ(identifiers("OW-2", "Y-2"), (std::vector<Seen>{{"Y-2", "ERP", "", "alice", "", ""},
                                                           {"r1", "ERP", "A", "alice", "", ""},
                                                           {"R1", "ERP", "A", "alice", "", ""}}));
}

/* A new pair, and a new supplemental identifier of a revise, whose owner
** the store cannot set are removed again: the line is repeated and counted
** as failed, and fed back without the fault it makes them with the owner,
** instead of finding them without it. */
TEST_F(IdentifiersUpload, IdentifiersWhoseDetailsFailAreNotKept) {
  write("items.txt", "CREATE ITEMS = ON\n!~ItemID~RevID\nDF-1~A\nDF-1~B\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string options = "ALTERNATE ID CONTEXT = ERP\n";
  const std::string header = "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDOwner\n";
  struct Case {
    const char *line, *summary;
    std::vector<Seen> after_fault, fed_back;
  } cases[] = {
      {"DF-1~A~X-1~01~alice",
       "Identifiers      CREATED          - Successfully: [0], \tFailed: [1]",
       {},
       {{"X-1", "ERP", "", "alice", "", ""}, {"01", "ERP", "A", "alice", "", ""}}},
      {"DF-1~B~X-1~02~alice",
       "Identifier Revs  CREATED          - Successfully: [0], \tFailed: [1]",
       {{"X-1", "ERP", "", "alice", "", ""}, {"01", "ERP", "A", "alice", "", ""}},
       {{"X-1", "ERP", "", "alice", "", ""},
        {"01", "ERP", "A", "alice", "", ""},
        {"02", "ERP", "B", "alice", "", ""}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    write("fault.txt", options + header + c.line + "\n");
    ASSERT_EQ(run("-i=fault.txt -m=IDENTIFIERS", "VELMORA_FAIL_CALL='AOM_set_ownership#1'"), 0)
        << out << err;
    EXPECT_EQ(read("fault.rep"), header + c.line + "\n") << out;
    EXPECT_TRUE(has(squeezed(out), "IDENTIFIER REMOVED")) << out;
    EXPECT_TRUE(has(out, c.summary)) << out;
    read_store();
    EXPECT_EQ(identifiers("DF-1", "X-1"), c.after_fault);
    ITK_exit_module(TRUE);
    write("again.txt", options + read("fault.rep"));
    ASSERT_EQ(run("-i=again.txt -m=IDENTIFIERS"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(identifiers("DF-1", "X-1"), c.fed_back);
    ITK_exit_module(TRUE);
  }
}

/* Refused lines: no context anywhere, ids and types too long to hold, an
** owner the store does not know. Each gets its error, lands in the repeat
** file and stores no identifier; a failed update ends bad, so the same
** identifier on the next line is a bad one again. */
TEST_F(IdentifiersUpload, RefusedLinesStoreNothingAndLandInTheRepeatFile) {
  write("items.txt", "CREATE ITEMS = ON\n!~ItemID~RevID\nRF-1~A\nRF-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt",
        "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\nRF-2~A~Z-2~01~ERP\n");
  ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;

  const std::string long_id(129, 'L'), long_type(33, 'T');
  const std::vector<std::string> refused = {
      "RF-1~A~Z-1~01~~~",
      "RF-1~A~" + long_id + "~01~ERP~~",
      "RF-1~A~Z-1~" + long_id + "~ERP~~",
      "RF-1~A~Z-1~01~" + long_id + "~~",
      "RF-1~A~Z-1~01~ERP~" + long_type + "~",
      "RF-1~A~Z-1~01~Nowhere~~",
      "RF-2~A~Z-2~01~ERP~~nobody",
      "RF-2~A~Z-2~01~ERP~~nobody",
  };
  /* both updates on: the owner that is no user fails the update itself */
  const std::string header =
      "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n"
      "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext~AltIDType~AltIDOwner\n";
  std::string data = header;
  for (const std::string &line : refused) data += line + "\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
  const std::string log = read("data.log");
  for (const char *word :
       {"NO IDCONTEXT!", "ALTERNATE ID LONGER THAN 128 CHARACTERS!",
        "ALTERNATE REV ID LONGER THAN 128 CHARACTERS!", "ID CONTEXT LONGER THAN 128 CHARACTERS!",
        "ALTERNATE ID TYPE LONGER THAN 32 CHARACTERS!", "ID CONTEXT NOT FOUND!",
        "FAILED UPDATE IDENTIFIER", "SAME BAD IDENTIFIER"})
    EXPECT_TRUE(has(out, word)) << word << "\n" << out;
  EXPECT_TRUE(has(log, "] ID CONTEXT NOT FOUND\n")) << log;
  EXPECT_TRUE(has(out, "Identifiers      CREATED          - Successfully: [0], \tFailed: [6]"))
      << out;
  EXPECT_EQ(
      read("data.rep"), header.substr(header.find('!')) + [&] {
        std::string lines;
        for (const std::string &line : refused) lines += line + "\n";
        return lines;
      }());

  read_store();
  EXPECT_TRUE(identifiers("RF-1", "Z-1").empty());
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(IDFR_find_identifiers(long_id.c_str(), NULLTAG, &n, &found), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(identifiers("RF-2", "Z-2"), (std::vector<Seen>{{"Z-2", "ERP", "", "admin", "", ""},
                                                           {"01", "ERP", "A", "admin", "", ""}}));
}

/* A request refused for what the line itself gives (no identifier id or
** revision id, a name too long) is refused before the line's item step:
** with creation on, no item or revision is made for it, which the line fed
** back would find without its identifier. */
TEST_F(IdentifiersUpload, RefusedRequestsMakeNoItemOrRevision) {
  write("items.txt", "!~ItemID~RevID\nRN-0~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::vector<std::string> refused = {
      "B~~02~~dba~RN-0",
      "A~~~X-1~dba~RN-1",
      "A~" + std::string(129, 'N') + "~01~X-2~dba~RN-2",
  };
  const std::string header =
      "CREATE ITEMS = ON\nCREATE REVS = ON\nALTERNATE ID CONTEXT = ERP\n"
      "!~RevID~AltIDName~AlternateRevID~AlternateID~AltIDGroup~ItemID\n";
  std::string lines;
  for (const std::string &line : refused) lines += line + "\n";
  write("data.txt", header + lines);
  ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
  for (const char *word : {"NO ALTERNATE ID!", "NO ALTERNATE REV ID!", "VALUE TOO LONG"})
    EXPECT_TRUE(has(out, word)) << word << "\n" << out;
  EXPECT_EQ(read("data.rep"), header.substr(header.find('!')) + lines);
  read_store();
  tag_t item = NULLTAG;
  for (const char *id : {"RN-1", "RN-2"}) {
    ASSERT_EQ(ITEM_find_item(id, &item), 0);
    EXPECT_EQ(item, NULLTAG) << id;
  }
  ASSERT_EQ(ITEM_find_item("RN-0", &item), 0);
  int n = 0;
  tag_t *revs = nullptr;
  ASSERT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
  MEM_free(revs);
  EXPECT_EQ(n, 1) << "no revision B";
}

/* An item id that an alternate identifier holds in other letter case is
** refused by the items mode: its three errors, the identifier's id in the
** notes, the line in the repeat file, no item stored. */
TEST_F(IdentifiersUpload, AnItemIdHeldByAnIdentifierIsRefused) {
  write("seed.txt",
        "CREATE ITEMS = ON\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\n"
        "SRC-1~A~Part-77~01~ERP\n");
  ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;
  write("items.txt", "CREATE ITEMS = ON\n!~ItemID~RevID\nPART-77~A\nNEW-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string log = read("items.log");
  for (const char *error :
       {"The item ID 'PART-77' was not found using case sensitive search.",
        "Due to existing Identifier ID = 'Part-77'.", "Can't continue with this item!"})
    EXPECT_TRUE(has(log, error)) << error << "\n" << log;
  EXPECT_TRUE(has(out, "Duplicate Identifier ID 'Part-77'")) << out;
  EXPECT_TRUE(has(out, "ITEM CREATE FAILED")) << out;
  EXPECT_EQ(read("items.rep"), "!~ItemID~RevID\nPART-77~A\n");
  read_store();
  EXPECT_EQ(item("PART-77"), NULLTAG);
  EXPECT_NE(item("NEW-1"), NULLTAG);
}

/* The plain item columns of an identifiers line go to the line's found
** item and revision only through their update, unless an identifier takes
** them for want of its own column (a Name without AltIDName goes to the
** alternate identifier, one without AltRevIDName to the supplemental one,
** a Desc likewise): with UPDATE ITEMS and UPDATE REVS off, a value the
** item and revision do not hold and no identifier takes is refused before
** the identifiers are made, naming the column. Fed back with the updates
** on, the item takes it and the pair is made once. */
TEST_F(IdentifiersUpload, PlainColumnsNoIdentifierTakesAreHeldToTheFoundItem) {
  write("items.txt",
        "!~ItemID~RevID~Name~Desc\nPI-1~A~Part~d\nPI-2~A~Part~d\nPI-3~A~Part~d\nPI-4~A~Part~d\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  struct Case {
    const char *what, *header, *line;
    const char *column; /* refused, null: the line is done */
    const char *id, *property, *before, *value; /* what the item holds, then once done */
    const char *suppl_name;            /* the supplemental identifier's name then */
  } cases[] = {
      {"name beside both identifier names", "AltIDName~AltRevIDName~Name",
       "PI-1~A~P-1~01~an~rn~Bolt", "Name", "PI-1", "object_name", "Part", "Bolt", "rn"},
      {"description beside both identifier descriptions", "AltIDDesc~AltRevIDDesc~Desc",
       "PI-2~A~P-2~01~ad~rd~nd", "Desc", "PI-2", "object_desc", "d", "nd", ""},
      {"name the supplemental identifier takes", "AltIDName~Name", "PI-3~A~P-3~01~an~Bolt",
       nullptr, "PI-3", "object_name", "Part", "Part", "Bolt"},
      {"description the alternate identifier takes", "AltRevIDDesc~Desc",
       "PI-3~A~P-4~01~rd~nd", nullptr, "PI-3", "object_desc", "d", "d", ""},
      {"equal name", "AltIDName~AltRevIDName~Name", "PI-4~A~P-5~01~an~rn~Part", nullptr, "PI-4",
       "object_name", "Part", "Part", "rn"},
  };
  const std::string options = "ALTERNATE ID CONTEXT = ERP\nUPDATE ITEMS = OFF\nUPDATE REVS = OFF\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string alternate = std::string(c.line).substr(7, 3);
    const std::string data =
        std::string("!~ItemID~RevID~AlternateID~AlternateRevID~") + c.header + "\n" + c.line + "\n";
    write("data.txt", options + data);
    ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
    if (c.column != nullptr) {
      const std::string log = read("data.log");
      const std::string values = std::string(": the values of ") + c.column + " are ignored!";
      EXPECT_TRUE(has(log, std::string("The item [") + c.id + "] is found and UPDATE ITEMS is off" +
                               values))
          << log;
      EXPECT_TRUE(has(log, std::string("The revision [") + c.id +
                               " / A] is found and UPDATE REVS is off" + values))
          << log;
      EXPECT_TRUE(has(out, "VALUES IGNORED (UPDATE REVS is OFF)")) << out;
      EXPECT_EQ(read("data.rep"), data) << out;
      EXPECT_FALSE(has(out, "Identifiers      CREATED")) << out;
      read_store();
      EXPECT_TRUE(identifiers(c.id, alternate.c_str()).empty());
      EXPECT_EQ(text_value(item(c.id), c.property), c.before);
      ITK_exit_module(TRUE);
      write("data.txt", options + "UPDATE ITEMS = ON\nUPDATE REVS = ON\n" + data);
      ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
    }
    EXPECT_EQ(read("data.rep"), "") << out;
    EXPECT_TRUE(has(out, "Identifiers      CREATED          - Successfully: [1]")) << out;
    read_store();
    EXPECT_EQ(text_value(item(c.id), c.property), c.value);
    const std::vector<Seen> pair = identifiers(c.id, alternate.c_str());
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[1].name, c.suppl_name);
    ITK_exit_module(TRUE);
  }
}

/* A found pair left as it is (both update options off) takes no status,
** date or last modifier either: a Status cell that the identifier its
** release switch names does not hold, or a LastModBy cell of another user,
** refuses the line naming the column, and the line is repeated with the
** pair as it was; a status the identifier holds asks for nothing. */
TEST_F(IdentifiersUpload, AFoundPairLeftAsItIsTakesNoStatusOrModifier) {
  write("seed.txt",
        "ALTERNATE ID CONTEXT = ERP\n"
        "CREATE ITEMS = ON\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID~Status\n"
        "ST-1~A~S-1~01~Approved\n");
  ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  struct Case {
    const char *what, *options, *column, *cell;
    const char *refused; /* the identifier whose error names the column; null: done */
    const char *option;  /* its update option */
  } cases[] = {
      {"status the revision identifier lacks", "", "Status", "Released", "identifier revision",
       "UPDATE IDFR REVS"},
      {"status the revision identifier holds", "", "Status", "Approved", nullptr, nullptr},
      {"status the alternate identifier lacks under its release switch",
       "RELEASE IDENTIFIERS = ON\n", "Status", "Approved", "identifier", "UPDATE IDENTIFIERS"},
      {"last modifier of another user", "", "LastModBy", "nobody", "identifier revision",
       "UPDATE IDFR REVS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = std::string("!~ItemID~RevID~AlternateID~AlternateRevID~") + c.column +
                             "\nST-1~A~S-1~01~" + c.cell + "\n";
    write("data.txt", std::string(c.options) + "ALTERNATE ID CONTEXT = ERP\n" + data);
    ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
    EXPECT_TRUE(has(out, "FOUND IDENTIFIER, FOUND IDFR REV")) << out;
    if (c.refused != nullptr) {
      EXPECT_TRUE(has(read("data.log"), std::string("The ") + c.refused +
                                            " [S-1 - 01] is found and " + c.option +
                                            " is off: the values of " + c.column +
                                            " are ignored!"))
          << read("data.log");
      EXPECT_TRUE(has(out, std::string("VALUES IGNORED (") + c.option + " is OFF)")) << out;
      EXPECT_EQ(read("data.rep"), data) << out;
      EXPECT_FALSE(has(out, "Finished Successfully.")) << out;
    } else {
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
    }
    read_store();
    const std::vector<Seen> expected = {{"S-1", "ERP", "", "admin", "", ""},
                                        {"01", "ERP", "A", "admin", "", "Approved"}};
    EXPECT_EQ(identifiers("ST-1", "S-1"), expected);
    ITK_exit_module(TRUE);
  }
}

/* Only a new alternate identifier is made of the line's AltIDType: a found
** one keeps its own type, so a cell naming another type is taken by no
** step. The line is refused before anything changes (an error naming the
** column, one repeat copy), the revision it made goes back; the found
** identifier's own type, or an empty cell, leaves the line done. */
TEST_F(IdentifiersUpload, AFoundIdentifierKeepsItsOwnType) {
  write("seed.txt",
        "ALTERNATE ID CONTEXT = ERP\n"
        "CREATE ITEMS = ON\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID\n"
        "TY-1~A~T-1~01\n");
  ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;
  struct Case {
    const char *what, *options, *line;
    bool refused;
  } cases[] = {
      {"found pair left as it is", "", "TY-1~A~T-1~01~OtherType~", true},
      {"found pair updated", "UPDATE IDENTIFIERS = ON\nUPDATE IDFR REVS = ON\n",
       "TY-1~A~T-1~01~OtherType~renamed", true},
      {"found identifier revised onto a new revision", "CREATE REVS = ON\n",
       "TY-1~B~T-1~02~OtherType~", true},
      {"its own type", "UPDATE IDENTIFIERS = ON\n", "TY-1~A~T-1~01~Identifier~", false},
      {"no type", "", "TY-1~A~T-1~01~~", false},
  };
  const std::string header = "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDType~AltIDName\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = header + c.line + "\n";
    write("data.txt", std::string(c.options) + "ALTERNATE ID CONTEXT = ERP\n" + data);
    ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
    const std::string log = read("data.log");
    if (c.refused) {
      EXPECT_TRUE(has(log, "The identifier [T-1 - ") && has(log, "] is found, of the type "
                                                                 "[Identifier]: the value of "
                                                                 "AltIDType is ignored!"))
          << log;
      EXPECT_TRUE(has(out, "VALUES IGNORED (IDENTIFIER FOUND)")) << out;
      EXPECT_EQ(read("data.rep"), data) << out;
      EXPECT_FALSE(has(out, "Finished Successfully.")) << out;
      EXPECT_FALSE(has(out, "UPDATED IDENTIFIER")) << out;
      EXPECT_FALSE(has(out, "REVISED IDENTIFIER")) << out;
    } else {
      EXPECT_FALSE(has(log, "AltIDType")) << log;
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
    }
    read_store();
    const std::vector<Seen> expected = {{"T-1", "ERP", "", "admin", "", ""},
                                        {"01", "ERP", "A", "admin", "", ""}};
    EXPECT_EQ(identifiers("TY-1", "T-1"), expected);
    EXPECT_EQ(text_value(item("TY-1"), "object_name"), "TY-1");
    int n = 0;
    tag_t *revs = nullptr;
    ASSERT_EQ(ITEM_list_all_revs(item("TY-1"), &n, &revs), 0);
    MEM_free(revs);
    EXPECT_EQ(n, 1) << "no revision B";
    ITK_exit_module(TRUE);
  }
}

}  // namespace

/* What a found or missing identifier leads to under the create and update
** options, one run per case over one seeded pair X-9/01 of D-1, a stored
** alternate identifier N-9 without supplemental identifiers and an item D-0
** without revisions. */
TEST_F(IdentifiersUpload, TheOptionsDecideWhatHappensToWhatWasFound) {
  write("seed.txt",
        "CREATE ITEMS = ON\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID~AlternateIDContext\n"
        "D-1~A~X-9~01~ERP\n");
  ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;
  ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
  ASSERT_EQ(
      VELMORA_load_schema_text("object Identifier | idfr_id=N-9 | object_type=Identifier | "
                               "idcontext=@IdContext:name=ERP | identified_item=@Item:item_id=D-1\n"
                               "object Item | item_id=D-0 | object_type=Item\n"),
      0);
  VELMORA_close_store();
  struct Case {
    const char *options, *line, *status, *summary;
  } cases[] = {
      {"CREATE IDFR REVS = OFF\nUPDATE IDENTIFIERS = ON\n", "D-1~A~X-9~02",
       "IDENTIFIER REV NOT FOUND, UPDATED IDENTIFIER, UPDATE UNDONE",
       "Identifiers      UPDATED          - Successfully: [0], \tFailed: [1]"},
      {"CREATE IDFR REVS = OFF\n", "D-1~A~X-8~01", "NOT FOUND",
       "Identifiers      NOT FOUND        -                    \tFailed: [1]"},
      {"", "D-0~~Q-1~01", "CREATE FAILED",
       "Identifiers      CREATED          - Successfully: [0], \tFailed: [1]"},
      {"", "D-1~A~N-9~01", "REVISE FAILED",
       "Identifier Revs  CREATED          - Successfully: [0], \tFailed: [1]"},
  };
  for (const Case &c : cases) {
    write("case.txt", std::string(c.options) +
                          "ALTERNATE ID CONTEXT = ERP\n"
                          "!~ItemID~RevID~AlternateID~AlternateRevID\n" +
                          c.line + "\n");
    ASSERT_EQ(run("-i=case.txt -m=IDENTIFIERS"), 0) << out << err;
    EXPECT_TRUE(has(out, std::string(c.status) + " ")) << c.line << "\n" << out;
    EXPECT_TRUE(has(out, c.summary)) << c.line << "\n" << out;
  }
  EXPECT_TRUE(has(read("case.log"), "No supplemental identifier to revise from!"));
  EXPECT_EQ(read("case.rep"), "!~ItemID~RevID~AlternateID~AlternateRevID\nD-1~A~N-9~01\n");

  /* the same identifier again is not looked up; a rejected line between
  ** does not break the chain, another identifier does */
  write("same.txt",
        "ALTERNATE ID CONTEXT = ERP\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID\n"
        "D-1~A~X-9~01\n"
        "D-1~A~~01\n"
        "D-1~A~X-9~01\n"
        "D-1~A~N-9~01\n"
        "D-1~A~N-9~01\n"
        "D-1~A~X-9~01\n");
  ASSERT_EQ(run("-i=same.txt -m=IDENTIFIERS"), 0) << out << err;
  const std::string rows = squeezed(out);
  for (const char *row : {"X-9 - 01 FOUND IDENTIFIER, FOUND IDFR REV", "X-9 - 01 SAME IDENTIFIER",
                          "N-9 - 01 REVISE FAILED", "N-9 - 01 SAME BAD IDENTIFIER"})
    EXPECT_TRUE(has(rows, row)) << row << "\n" << out;
  EXPECT_EQ(rows.find("X-9 - 01 FOUND IDENTIFIER, FOUND IDFR REV", rows.find("SAME BAD")) !=
                std::string::npos,
            true)
      << out;

  read_store();
  EXPECT_EQ(identifiers("D-1", "X-9").size(), 2u); /* nothing revised or created */
  EXPECT_EQ(identifiers("D-1", "N-9").size(), 1u);
  EXPECT_TRUE(identifiers("D-1", "X-8").empty());
  EXPECT_TRUE(identifiers("D-0", "Q-1").empty());
}

/* A line that fails after its found identifier was updated (the revision
** identifier it names is not there and may not be made) keeps nothing of
** the update, also where the update itself failed after its first save
** (the name saved, then its owner refused): the store holds the identifier
** as before, the row says the update was undone and it counts as failed;
** fed back without the fault and with revision identifiers made, the line
** does its work once. */
TEST_F(IdentifiersUpload, AFailedLineKeepsNoUpdateOfItsIdentifier) {
  struct Case {
    const char *header, *seed, *line, *fail_call, *row, *owner_after, *owner_fed_back;
  } cases[] = {
      {"!~ItemID~RevID~AlternateID~AlternateRevID~AltIDName\n", "D-2~A~X-7~01~First\n",
       "D-2~A~X-7~02~Second\n", nullptr,
       "X-7 - 02 IDENTIFIER REV NOT FOUND, UPDATED IDENTIFIER, UPDATE UNDONE", nullptr, nullptr},
      {"!~ItemID~RevID~AlternateID~AlternateRevID~AltIDName~AltIDOwner\n",
       "D-4~A~X-5~01~First~admin\n", "D-4~A~X-5~02~Second~alice\n",
       "VELMORA_FAIL_CALL='AOM_set_ownership'",
       "X-5 - 02 IDENTIFIER REV NOT FOUND, FAILED UPDATE IDENTIFIER, UPDATE UNDONE", "admin",
       "alice"},
  };
  const std::string options = "UPDATE IDENTIFIERS = ON\nALTERNATE ID CONTEXT = ERP\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string header = c.header, line = c.line;
    const std::string item = line.substr(0, 3), alternate = line.substr(6, 3);
    write("seed.txt", "CREATE ITEMS = ON\nALTERNATE ID CONTEXT = ERP\n" + header + c.seed);
    ASSERT_EQ(run("-i=seed.txt -m=IDENTIFIERS"), 0) << out << err;
    write("update.txt", "CREATE IDFR REVS = OFF\n" + options + header + line);
    ASSERT_EQ(run("-i=update.txt -m=IDENTIFIERS", c.fail_call != nullptr ? c.fail_call : ""), 0)
        << out << err;
    EXPECT_TRUE(has(squeezed(out), c.row)) << out;
    EXPECT_TRUE(has(out, "Identifiers      UPDATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    EXPECT_EQ(read("update.rep"), header + line);
    read_store();
    std::vector<Seen> held = identifiers(item.c_str(), alternate.c_str());
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].name, "First");
    if (c.owner_after != nullptr) {
      EXPECT_EQ(held[0].owner, c.owner_after);
    }
    ITK_exit_module(TRUE);

    write("update.txt", options + read("update.rep"));
    ASSERT_EQ(run("-i=update.txt -m=IDENTIFIERS"), 0) << out << err;
    EXPECT_EQ(read("update.rep"), "") << out;
    read_store();
    held = identifiers(item.c_str(), alternate.c_str());
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].name, "Second");
    EXPECT_EQ(held[2].rev, "A");
    if (c.owner_fed_back != nullptr) {
      EXPECT_EQ(held[0].owner, c.owner_fed_back);
    }
    ITK_exit_module(TRUE);
  }
}

/* A line that repeats the previous line's item and revision says so in its
** item row, with the revision it repeats, and its identifier is revised. */
TEST_F(IdentifiersUpload, ARepeatedItemRowNamesItsRevision) {
  write("data.txt",
        "CREATE ITEMS = ON\nCREATE REVS = ON\nALTERNATE ID CONTEXT = ERP\n"
        "!~ItemID~RevID~AlternateID~AlternateRevID\n"
        "I-1~B~X-1~01\nI-2~A~X-2~01\nI-2~A~X-2~02\n");
  ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
  const std::vector<std::string> rows = qor_test::result_rows(out);
  ASSERT_EQ(rows.size(), 6u) << out;
  EXPECT_EQ(rows[4], "ItemRevision I-2 / A SAME AS PREVIOUS Item and Rev -") << out;
  EXPECT_EQ(rows[5], "Identifier X-2 - 02 REVISED IDENTIFIER -") << out;
  EXPECT_EQ(read("data.rep"), "");
  read_store();
  EXPECT_EQ(identifiers("I-2", "X-2").size(), 3u); /* X-2 with 01 and 02 */
}

/* A line that fails after its item step made the item or the revision
** (creation of identifiers off, so that its identifier is neither there
** nor made) takes them away again: counted as not made, each with its own
** row. The same line again names a bad object; fed back with creation on,
** the lines make item, revision and identifiers whole. */
TEST_F(IdentifiersUpload, AFailedLineTakesAwayTheItemOrRevisionItMade) {
  write("items.txt", "!~ItemID~RevID\nNR-0~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~AlternateID~AlternateRevID\n";
  const std::string lines = "NI-1~A~X-1~01\nNI-1~A~X-1~01\nNR-0~B~X-3~01\n";
  write("data.txt",
        "CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE IDENTIFIERS = OFF\n"
        "ALTERNATE ID CONTEXT = ERP\n" + header + lines);
  ASSERT_EQ(run("-i=data.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), header + lines) << out;
  const std::string rows = squeezed(out);
  for (const char *row : {"Item NI-1 ITEM REMOVED", "NI-1 / A SAME BAD OBJECT",
                          "NR-0 / B REV REMOVED"})
    EXPECT_TRUE(has(rows, row)) << row << "\n" << out;
  EXPECT_TRUE(has(out, "Items            CREATED          - Successfully: [0], \tFailed: [1]"))
      << out;
  EXPECT_TRUE(has(out, "Revs             CREATED          - Successfully: [0], \tFailed: [1]"))
      << out;
  read_store();
  EXPECT_EQ(item("NI-1"), NULLTAG);
  int n = 0;
  tag_t *revs = nullptr;
  ASSERT_EQ(ITEM_list_all_revs(item("NR-0"), &n, &revs), 0);
  MEM_free(revs);
  EXPECT_EQ(n, 1) << "no revision B";
  ITK_exit_module(TRUE);

  write("again.txt", "CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE IDENTIFIERS = ON\n"
                     "ALTERNATE ID CONTEXT = ERP\n" + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt -m=IDENTIFIERS"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(identifiers("NI-1", "X-1"), (std::vector<Seen>{{"X-1", "ERP", "", "admin", "", ""},
                                                           {"01", "ERP", "A", "admin", "", ""}}));
  EXPECT_EQ(identifiers("NR-0", "X-3"), (std::vector<Seen>{{"X-3", "ERP", "", "admin", "", ""},
                                                           {"01", "ERP", "B", "admin", "", ""}}));
}
