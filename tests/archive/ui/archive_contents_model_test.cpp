/*
 * Checks the table model of archive entries without a dialog: texts, alignment, sort keys, a
 * replaced name text, and adding and removing rows. MakeRow() turns plain values into a record
 * through MakeEntryRecord(), and Column() reads the texts back through the model's indexes. The
 * fixture loads the kEntries rows before each of its tests, so expected row numbers refer to that
 * order until a test sorts. The batch test builds a model of its own. In both cases a
 * QAbstractItemModelTester watches the model and aborts the run when it breaks Qt's model rules.
 */
#include "archive/ui/archive_contents_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "platform/file_time.h"
#include "tests/support/gui_test_support.h"

namespace tessaro::ui {
namespace {

using Model = ArchiveContentsModel;

// The header values the tests vary, in the column order of the table. The last three are raw
// codes: encryption 3 with mode 1 is shown as "BF-CBC", and encryption 0 as "--------".
struct Entry {
  const char* name;
  int64_t unixTime;
  uint32_t sourceSize;
  uint32_t storedSize;
  uint32_t crc;
  uint8_t encryption;
  uint8_t mode;
  uint8_t compression;
};

Model::Row MakeRow(const Entry& e, int archive = 0) {
  ArchiveEntryHeader h;
  h.name = e.name;
  h.lastWriteTime = FileTimeFromUnix(e.unixTime);
  h.sourceSize = e.sourceSize;
  h.storedSize = e.storedSize;
  h.crc32 = e.crc;
  h.encryptionType = e.encryption;
  h.cipherMode = e.mode;
  h.compressionType = e.compression;
  return {archive, MakeEntryRecord(h)};
}

std::vector<std::string> Column(const Model& model, int column) {
  std::vector<std::string> texts;
  for (int r = 0; r < model.rowCount(); ++r) texts.push_back(model.index(r, column).data().toString().toStdString());
  return texts;
}

// Rows chosen so that each column's key orders them differently from its text or from another column.
const Entry kEntries[] = {
    {"C:\\data\\beta.txt", 1'000'000'000, 9, 100, 0x0000000A, 1, 0, 0},
    {"C:\\data\\Alpha.txt", 1'200'000'000, 10, 20, 0x00000100, 3, 1, 1},
    {"C:\\data\\gamma.txt", 900'000'000, 100000, 3, 0xFFFFFFFF, 0, 0, 0},
    {"c:\\DATA\\delta.txt", 1'100'000'000, 2, 4000000000u, 0x0000000B, 2, 0, 1},
};

class ArchiveContentsModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override {
    std::vector<Model::Row> rows;
    for (const Entry& e : kEntries) rows.push_back(MakeRow(e));
    model.AppendRows(std::move(rows));
  }
  // Declared before the tester, which needs a living model when it is constructed and is destroyed
  // first. The tester is in place before SetUp() adds rows, so it sees that insertion too.
  Model model;
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ArchiveContentsModelTest, ShowsTheRecordsTextsAndHeaders) {
  const char* headers[] = {"Name", "Modified", "OrgSize", "ArcSize", "CRC", "Encryption", "Compression"};
  for (int c = 0; c < Model::kColumnCount; ++c) {
    EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), headers[c]);
    // The columns from OrgSize on, the two label columns included, carry an alignment, and cell
    // and header must agree on it.
    const bool right = c >= Model::kOrgSize;
    EXPECT_EQ(model.index(0, c).data(Qt::TextAlignmentRole).isValid(), right) << c;
    EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).isValid(), right) << c;
  }
  EXPECT_EQ(Column(model, Model::kName)[0], "C:\\data\\beta.txt");
  EXPECT_EQ(Column(model, Model::kArcSize)[3], "4000000000");  // unsigned, as the command line lists it
  EXPECT_EQ(Column(model, Model::kCrc)[2], "FFFFFFFF");
  EXPECT_EQ(Column(model, Model::kEncryption), (std::vector<std::string>{"DES-ECB", "BF-CBC", "--------", "DES3-ECB"}));
  EXPECT_EQ(Column(model, Model::kCompression), (std::vector<std::string>{"---", "ZIP", "---", "ZIP"}));
  EXPECT_EQ(Column(model, Model::kModified)[0], model.RowAt(0).record.szDateTime);
  // Every row carries the program icon in its first column.
  EXPECT_FALSE(model.index(1, Model::kName).data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(model.index(1, Model::kCrc).data(Qt::DecorationRole).isValid());
}

// Sizes sort as unsigned numbers: OrgSize gives 2, 9, 10, 100000, where text order would put "10"
// first, and ArcSize 4000000000 comes last, not first as a negative number. Encryption sorts by
// its label, not its code: "BF-CBC" (3) comes before "DES-ECB" (1).
TEST_F(ArchiveContentsModelTest, SortsByEachColumnsKey) {
  struct Case {
    int column;
    std::vector<std::string> names;  // ascending, as the first name of each row's file
  } cases[] = {
      // Ignoring case: "Alpha" before "beta", "c:\DATA" among "C:\data".
      {Model::kName, {"Alpha", "beta", "delta", "gamma"}},
      {Model::kModified, {"gamma", "beta", "delta", "Alpha"}},
      {Model::kOrgSize, {"delta", "beta", "Alpha", "gamma"}},
      {Model::kArcSize, {"gamma", "Alpha", "beta", "delta"}},
      {Model::kCrc, {"beta", "delta", "Alpha", "gamma"}},
      {Model::kEncryption, {"gamma", "Alpha", "beta", "delta"}},
  };
  auto fileNames = [&] {
    std::vector<std::string> names;
    for (const std::string& n : Column(model, Model::kName)) {
      // For "C:\data\beta.txt" the last backslash is at 7 and the dot at 12, so four characters
      // from 8 are taken: "beta".
      names.push_back(n.substr(n.rfind('\\') + 1, n.rfind('.') - n.rfind('\\') - 1));
    }
    return names;
  };
  // No two rows share a key in these columns, so descending is the exact reverse whatever order
  // the previous case left. Compression has equal keys and is tested separately.
  for (const Case& c : cases) {
    model.sort(c.column, Qt::AscendingOrder);
    EXPECT_EQ(fileNames(), c.names) << "column " << c.column;
    model.sort(c.column, Qt::DescendingOrder);
    EXPECT_EQ(fileNames(), std::vector<std::string>(c.names.rbegin(), c.names.rend())) << "column " << c.column;
  }
}

TEST_F(ArchiveContentsModelTest, EqualKeysKeepTheirOrderAndTheSelectionFollowsItsRows) {
  model.sort(Model::kName, Qt::AscendingOrder);  // Alpha, beta, delta, gamma
  // A persistent index stands for a selected cell. The model must move it along when it sorts:
  // delta goes from row 2 to row 3, behind beta, gamma and Alpha.
  const QPersistentModelIndex delta(model.index(2, Model::kCrc));
  // "---" twice and "ZIP" twice: stable within each label.
  model.sort(Model::kCompression, Qt::AscendingOrder);
  EXPECT_EQ(Column(model, Model::kCrc), (std::vector<std::string>{"0000000A", "FFFFFFFF", "00000100", "0000000B"}));
  EXPECT_EQ(delta.row(), 3);
  EXPECT_EQ(delta.column(), Model::kCrc);
}

TEST_F(ArchiveContentsModelTest, NameShownReplacesTheNameAndItsSortKey) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.SetNameShown([](const Model::Row& row) { return row.record.szName.substr(3); });
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Column(model, Model::kName)[3], "DATA\\delta.txt");
  // A shown name that orders the rows differently from the stored one: the sort follows what is shown.
  model.SetNameShown([](const Model::Row& row) { return row.record.szCrc + " " + row.record.szName; });
  model.sort(Model::kName, Qt::AscendingOrder);
  EXPECT_EQ(Column(model, Model::kName)[0], "0000000A C:\\data\\beta.txt");
  EXPECT_EQ(Column(model, Model::kName)[2], "00000100 C:\\data\\Alpha.txt");
  // A null function brings the stored names back but does not sort again: Alpha stays in row 2,
  // where the CRC prefix had put it.
  model.SetNameShown(nullptr);
  EXPECT_EQ(Column(model, Model::kName)[2], "C:\\data\\Alpha.txt");
}

TEST_F(ArchiveContentsModelTest, StoredNamesFromWindowsAreShownAsUtf8) {
  Entry e = kEntries[0];
  e.name = "C:\\caf\xe9.txt";  // Windows-1252 e acute
  // The row lands at index 4, behind the four from SetUp(). The byte E9 alone is not valid UTF-8,
  // so it must be converted.
  model.AppendRows({MakeRow(e, 1)});
  EXPECT_EQ(model.index(4, Model::kName).data().toString(), QString::fromUtf8("C:\\caf\u00e9.txt"));
  EXPECT_EQ(model.RowAt(4).archive, 1);
}

TEST(ArchiveContentsModelRows, AppendsBatchesInOneInsertionEachAndRemovesAnyRows) {
  test::EnsureApplication();
  Model model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  for (int batch = 0; batch < 3; ++batch) {
    std::vector<Model::Row> rows;
    for (int i = 0; i < 100; ++i) {
      Entry e = kEntries[0];
      // Numbers the rows 0 to 299 through their CRC, so that after a removal it shows which ones
      // are left.
      e.crc = static_cast<uint32_t>(batch * 100 + i);
      rows.push_back(MakeRow(e, batch));
    }
    model.AppendRows(std::move(rows));
  }
  // An empty batch must not announce an insertion, so the count below stays at 3.
  model.AppendRows({});
  EXPECT_EQ(model.rowCount(), 300);
  ASSERT_EQ(inserted.count(), 3);
  EXPECT_EQ(inserted[2][1].toInt(), 200);
  EXPECT_EQ(inserted[2][2].toInt(), 299);

  struct Case {
    const char* what;
    std::vector<int> remove;
  } cases[] = {
      {"a few runs, unsorted, with repeats and rows out of range", {5, 3, 4, 4, 299, -1, 300, 150}},
      {"many scattered rows", {}},
  };
  // Adds 0, 3, up to 279, which are 94 rows. They are taken from the 295 that the first case
  // leaves, since it names five different valid rows.
  for (int r = 0; r < 280; r += 3) cases[1].remove.push_back(r);
  for (Case& c : cases) {
    // The expectation is computed before the removal, from the model as it stands. A repeated row
    // counts once, and -1 and 300 match none.
    std::vector<uint32_t> expected;
    for (int r = 0; r < model.rowCount(); ++r) {
      if (std::find(c.remove.begin(), c.remove.end(), r) == c.remove.end()) expected.push_back(model.RowAt(r).record.crc32);
    }
    model.RemoveRows(c.remove);
    std::vector<uint32_t> left;
    for (int r = 0; r < model.rowCount(); ++r) left.push_back(model.RowAt(r).record.crc32);
    EXPECT_EQ(left, expected) << c.what;
  }
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tessaro::ui
