// libFuzzer target for registry files (".reg", REGEDIT4), as tessaro-regedit and the registry view
// import them. The input is the file.
//
// Every input is parsed; a file that parses must format and parse back to the same keys. A file that
// parses is then imported into an empty store, where every value must be found with the data of its
// last line (names and paths compare without regard to ASCII case). Both hives are exported, and the
// exports are imported into a second empty store: both stores must hold the same keys with the same
// values in the same order. After each input nothing but the expected files is in the scratch folder
// (no temporary file of an export is left). The stores live in $TMPDIR (or /tmp) under
// tessaro-registry-fuzz-*.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/registry_db.h"
#include "settings/registry_file.h"
#include "settings/registry_store.h"

namespace {

using tessaro::RegFileKey;
namespace fz = tessaro::fuzz;

constexpr std::string_view kHives[] = {tessaro::kCurrentUserHive, tessaro::kClassesRootHive};

// Points the store at `folder`, emptied first.
void UseStore(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  setenv("TESSARO_HOME", folder.c_str(), 1);
}

// Every key of both hives with its values, as an export would list them.
std::vector<RegFileKey> StoreContents(tessaro::RegistryDb& db) {
  std::vector<RegFileKey> keys;
  for (std::string_view hive : kHives) {
    auto tree = db.KeyTree(hive);
    FUZZ_CHECK(tree.has_value());
    for (const tessaro::RegKeyRow& row : *tree) {
      auto values = db.Values(row.id);
      FUZZ_CHECK(values.has_value());
      keys.push_back({row.path, std::move(*values)});
    }
  }
  return keys;
}

std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Every value of the file is in the store with the data of its last line: key paths and value names
// compare without regard to ASCII case, and nothing else may make two of them one.
void CheckEveryValueStored(tessaro::RegistryDb& db, const std::vector<RegFileKey>& file) {
  std::map<std::pair<std::string, std::string>, const tessaro::RegValue*> last;
  std::map<std::string, std::string> spelling;
  for (const RegFileKey& key : file) {
    spelling.emplace(FoldAscii(key.path), key.path);
    for (const tessaro::RegValue& value : key.values) last[{FoldAscii(key.path), FoldAscii(value.name)}] = &value;
  }
  for (const auto& [where, value] : last) {
    const auto id = db.FindKey(spelling[where.first]);
    FUZZ_CHECK(id.has_value());
    const auto stored = db.GetValue(*id, value->name);
    FUZZ_CHECK(stored && stored->type == value->type && stored->data == value->data);
  }
}

// The keys as text with every byte outside printable ASCII escaped, for the report of a mismatch.
std::string Describe(const std::vector<RegFileKey>& keys) {
  std::string out;
  auto escaped = [&](std::string_view bytes) {
    for (unsigned char c : bytes) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += (c >= 0x20 && c < 0x7f) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
  };
  for (const RegFileKey& key : keys) {
    out += "[";
    escaped(key.path);
    out += "]\n";
    for (const tessaro::RegValue& value : key.values) {
      out += "  ";
      escaped(value.name);
      out += " type " + std::to_string(static_cast<uint32_t>(value.type)) + " data ";
      escaped(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
      out += "\n";
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto parsed = tessaro::ParseRegFile(text, &error);
  if (!parsed) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  std::string again;
  const auto reparsed = tessaro::ParseRegFile(tessaro::FormatRegFile(*parsed), &again);
  FUZZ_CHECK(reparsed.has_value() && *reparsed == *parsed);

  const std::string& base = fz::ScratchFolder("registry-fuzz");
  const std::string input = base + "/input.reg", storeA = base + "/a", storeB = base + "/b";
  fz::WriteBytes(input, text);

  UseStore(storeA);
  FUZZ_CHECK(tessaro::ImportRegistryFile(input, &error));
  std::vector<RegFileKey> imported;
  {
    // One connection for both checks: opening a store costs more than reading it.
    tessaro::RegistryDb db;
    FUZZ_CHECK(db.Open());
    CheckEveryValueStored(db, *parsed);
    imported = StoreContents(db);
  }
  std::vector<std::string> exports;
  for (std::string_view hive : kHives) {
    bool present = false;
    for (const RegFileKey& key : imported) present = present || key.path.starts_with(hive);
    if (!present) continue;
    exports.push_back(base + "/" + std::string(hive) + ".reg");
    if (!tessaro::ExportRegistryKey(std::string(hive), exports.back(), &error)) {
      std::fprintf(stderr, "export failed: %s\n", error.c_str());
      FUZZ_CHECK(!"an imported store exports");
    }
  }

  UseStore(storeB);
  for (const std::string& file : exports) FUZZ_CHECK(tessaro::ImportRegistryFile(file, &error));
  {
    tessaro::RegistryDb db;
    FUZZ_CHECK(db.Open());
    if (const std::vector<RegFileKey> reimported = StoreContents(db); reimported != imported) {
      std::fprintf(stderr, "imported:\n%s\nexported and imported again:\n%s", Describe(imported).c_str(),
                   Describe(reimported).c_str());
      FUZZ_CHECK(!"the exports import back to the same store");
    }
  }

  // The input, the exports and the two store folders, nothing else.
  std::set<std::string> expected{"input.reg", "a", "b"};
  for (const std::string& file : exports) expected.insert(file.substr(base.size() + 1));
  std::set<std::string> top;
  for (const std::string& name : fz::FolderContents(base))
    if (name.find('/') == std::string::npos) top.insert(name);
  FUZZ_CHECK(top == expected);
  fz::RemoveAllIn(base);
  return 0;
}
