// libFuzzer target for list files (".enc", ".dec", ".wip"). The first input byte chooses a sorted
// (odd) or unsorted list; the rest is the file, with every "~" standing for the path of a folder of
// sample files the target makes ("~/a", "~/b", "~/c d", "~/sub/e", the folder "~/sub"), so that lines
// name files that exist.
//
// Every line the line reader returns is at most 259 characters, without line ends, NUL or trailing
// blanks. A file that loads gives a list of existing files (in descending order without duplicates
// when sorted); loading it a second time changes nothing; the list saved and loaded into an empty
// list gives the same paths (in reverse order when unsorted, where each load puts a file in front).
// A file that does not load leaves the list empty. After each input only the sample files, the
// input and the saved list are in the scratch folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "selection/file_list.h"
#include "selection/list_file.h"

namespace {

namespace fz = tessaro::fuzz;

const std::set<std::string> kSamples{"files", "files/a", "files/b", "files/c d", "files/sub", "files/sub/e"};

std::vector<std::string> Paths(const tessaro::FileList& list) {
  std::vector<std::string> paths;
  for (const tessaro::FileListNode* node = list.first(); node; node = node->pNext) paths.push_back(node->szPath);
  return paths;
}

void MakeSamples(const std::string& base) {
  std::filesystem::create_directories(base + "/files/sub");
  for (const char* name : {"a", "b", "c d", "sub/e"}) fz::WriteBytes(base + "/files/" + name, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool sorted = data[0] & 1;
  const std::string& base = fz::ScratchFolder("list-fuzz");
  if (!std::filesystem::exists(base + "/files")) MakeSamples(base);
  std::string text;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '~') {
      text += base + "/files";
    } else {
      text += static_cast<char>(data[i]);
    }
  }

  size_t pos = 0;
  while (const auto line = tessaro::ReadListLine(text, &pos)) {
    FUZZ_CHECK(line->size() <= 259 && line->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(line->empty() || (line->back() != ' ' && line->back() != '\t'));
    FUZZ_CHECK(pos <= text.size());
  }

  const std::string input = base + "/input.lst", saved = base + "/saved.lst";
  fz::WriteBytes(input, text);
  tessaro::FileList loaded;
  if (!tessaro::GetListFromFile(nullptr, nullptr, input, loaded, sorted, nullptr)) {
    FUZZ_CHECK(loaded.empty());
  } else {
    const std::vector<std::string> paths = Paths(loaded);
    FUZZ_CHECK(!paths.empty());
    for (size_t i = 0; i < paths.size(); ++i) {
      FUZZ_CHECK(std::filesystem::exists(paths[i]));
      if (sorted && i > 0) FUZZ_CHECK(tessaro::ComparePaths(paths[i - 1], paths[i]) > 0);
    }
    FUZZ_CHECK(tessaro::GetListFromFile(nullptr, nullptr, input, loaded, sorted, nullptr));
    FUZZ_CHECK(Paths(loaded) == paths);

    FUZZ_CHECK(tessaro::SaveListToFile(nullptr, saved, loaded));
    std::string expected;
    for (const std::string& path : paths) expected += path + "\n";
    FUZZ_CHECK(fz::ReadBytes(saved) == expected);
    tessaro::FileList reloaded;
    FUZZ_CHECK(tessaro::GetListFromFile(nullptr, nullptr, saved, reloaded, sorted, nullptr));
    std::vector<std::string> again = Paths(reloaded);
    if (!sorted) std::reverse(again.begin(), again.end());
    FUZZ_CHECK(again == paths);
  }

  std::set<std::string> expected = kSamples;
  expected.insert("input.lst");
  if (std::filesystem::exists(saved)) expected.insert("saved.lst");
  FUZZ_CHECK(fz::FolderContents(base) == expected);
  std::filesystem::remove(input);
  std::filesystem::remove(saved);
  return 0;
}
