#pragma once
// Command-line arguments of one command: long options ("--name VALUE" or "--name=VALUE"), the short
// forms -h and -q, and operands. "--" ends the options.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::cli {

struct OptionSpec {
  std::string_view name;  // without the leading "--"
  bool takesValue = false;
};

struct ParsedArguments {
  // Each option given, with its values in order (flags have one empty value per use).
  std::map<std::string, std::vector<std::string>, std::less<>> options;
  std::vector<std::string> operands;

  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  // The last value given for `name`.
  std::optional<std::string> Value(std::string_view name) const;
};

// The options of several sets, one after the other.
std::vector<OptionSpec> JoinOptionSpecs(std::initializer_list<std::span<const OptionSpec>> sets);

// One word an option accepts and the value it stands for.
struct Choice {
  std::string_view word;
  uint32_t value;
};

// The value of the word given for option `name` (its last use), or `fallback` when the option is not
// given. Nothing, with `*error` set, for a word that is not among `choices`.
std::optional<uint32_t> ChoiceValue(const ParsedArguments& args, std::string_view name, std::span<const Choice> choices,
                                    uint32_t fallback, std::string* error);

// Parses `args` (the words after the command name) against `specs`; "help" and "quiet" are always
// known. Nothing, with `*error` set to a message for the user, on an unknown option or a missing value.
std::optional<ParsedArguments> ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> specs,
                                              std::string* error);

}  // namespace tessaro::cli
