/*
 * Turns a command's words into options and operands in one left-to-right pass, checking each
 * option against the command's own specs and then the built-in ones. ParseArguments stores values
 * by option name, and ChoiceValue later reads the last one through Value and maps it to a number.
 * The first bad word ends the parse with no partial result. Failures write their message through
 * `error`, which must not be null then.
 */
#include "cli/arguments.h"

#include <algorithm>

namespace tessaro::cli {
namespace {

constexpr OptionSpec kCommonOptions[] = {{"help", false}, {"quiet", false}};

// The result points into the caller's `specs` or the static table, so it is valid only as long as
// that storage.
const OptionSpec* FindSpec(std::string_view name, std::span<const OptionSpec> specs) {
  for (auto set : {specs, std::span<const OptionSpec>(kCommonOptions)}) {
    auto it = std::find_if(set.begin(), set.end(), [&](const OptionSpec& s) { return s.name == name; });
    if (it != set.end()) return &*it;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ParsedArguments::Value(std::string_view name) const {
  auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<OptionSpec> JoinOptionSpecs(std::initializer_list<std::span<const OptionSpec>> sets) {
  std::vector<OptionSpec> all;
  for (auto set : sets) all.insert(all.end(), set.begin(), set.end());
  return all;
}

std::optional<uint32_t> ChoiceValue(const ParsedArguments& args, std::string_view name, std::span<const Choice> choices,
                                    uint32_t fallback, std::string* error) {
  const std::optional<std::string> word = args.Value(name);
  // `fallback` is returned as is, without being checked against `choices`.
  if (!word) return fallback;
  for (const Choice& c : choices) {
    if (c.word == *word) return c.value;
  }
  std::string valid;
  for (const Choice& c : choices) valid += (valid.empty() ? "" : ", ") + std::string(c.word);
  *error = "invalid argument '" + *word + "' for '--" + std::string(name) + "' (valid: " + valid + ")";
  return std::nullopt;
}

std::optional<ParsedArguments> ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> specs,
                                              std::string* error) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" or an empty word is too short to be an option and becomes an operand.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      parsed.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name;
    std::optional<std::string> inlineValue;
    if (word == "-h") {
      name = "help";
    } else if (word == "-q") {
      name = "quiet";
    } else if (word.rfind("--", 0) == 0) {
      // The first '=' splits the word, so "--name=a=b" gives name "name" and value "a=b".
      const size_t eq = word.find('=');
      name = word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      if (eq != std::string::npos) inlineValue = word.substr(eq + 1);
    } else {
      *error = "invalid option -- '" + word.substr(1) + "'";
      return std::nullopt;
    }
    const OptionSpec* spec = FindSpec(name, specs);
    if (!spec) {
      *error = "unrecognized option '" + word + "'";
      return std::nullopt;
    }
    std::string value;
    if (spec->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like, even "--" or another option, and the loop
        // then skips it.
        value = args[++i];
      } else {
        *error = "option '--" + name + "' requires an argument";
        return std::nullopt;
      }
    } else if (inlineValue) {
      *error = "option '--" + name + "' doesn't allow an argument";
      return std::nullopt;
    }
    // A flag stores an empty string here, which is what lets Has find it.
    parsed.options[name].push_back(std::move(value));
  }
  return parsed;
}

}  // namespace tessaro::cli
