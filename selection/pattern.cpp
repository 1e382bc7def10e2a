/*
 * Matches a name against a wildcard pattern, recursing at stars. MatchPattern checks the syntax of
 * the whole pattern first, because the matching functions read past escapes and through sets
 * without checking bounds. MatchFrom consumes pattern and name together until it meets a star;
 * MatchAfterStar then tries the rest of the pattern at later positions of the name, calling
 * MatchFrom for each.
 */
#include "selection/pattern.h"

namespace tessaro {
namespace {

enum class Result { Match, NoMatch, NameUsedUp };

// The index just past a well-formed set that opens at pattern[open] ('['), or 0 when it is malformed.
size_t SetEnd(std::string_view p, size_t open) {
  size_t i = open + 1;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) ++i;
  if (i >= p.size() || p[i] == ']') return 0;  // "[]" or an unclosed set
  while (i < p.size() && p[i] != ']') {
    // An escaped character counts as a member, so "\]" does not close the set.
    if (p[i] == '\\' && ++i >= p.size()) return 0;
    ++i;
    if (i < p.size() && p[i] == '-') {
      ++i;
      if (i >= p.size() || p[i] == ']') return 0;  // a range must end with a character
      if (p[i] == '\\' && ++i >= p.size()) return 0;
      ++i;
    }
  }
  return i < p.size() ? i + 1 : 0;
}

bool WellFormed(std::string_view p) {
  for (size_t i = 0; i < p.size();) {
    if (p[i] == '\\') {
      if (i + 1 >= p.size()) return false;
      i += 2;
    } else if (p[i] == '[') {
      const size_t end = SetEnd(p, i);
      if (end == 0) return false;
      i = end;
    } else {
      ++i;
    }
  }
  return true;
}

// Whether `c` belongs to the well-formed set that opens at p[open]; `*end` is set past its "]".
bool InSet(std::string_view p, size_t open, char c, size_t* end) {
  *end = SetEnd(p, open);
  size_t i = open + 1;
  const bool invert = p[i] == '!' || p[i] == '^';
  if (invert) ++i;
  const signed char ch = static_cast<signed char>(c);
  bool member = false;
  while (p[i] != ']') {
    if (p[i] == '\\') ++i;
    signed char lo = static_cast<signed char>(p[i++]);
    signed char hi = lo;
    if (p[i] == '-') {
      ++i;
      if (p[i] == '\\') ++i;
      hi = static_cast<signed char>(p[i++]);
    }
    if (lo > hi) std::swap(lo, hi);
    if (ch >= lo && ch <= hi) member = true;
  }
  // For "[!a-c]" and 'b', member and invert are both true, so the result is false.
  return member != invert;
}

Result MatchFrom(std::string_view p, size_t pi, std::string_view n, size_t ni);

// p[pi] is a '*'. NameUsedUp tells the caller that no later start can match either.
Result MatchAfterStar(std::string_view p, size_t pi, std::string_view n, size_t ni) {
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) {
    if (p[pi] == '?' && ni++ >= n.size()) return Result::NameUsedUp;
    ++pi;
  }
  if (pi >= p.size()) return Result::Match;
  const bool anyStart = p[pi] == '[';
  const char next = p[pi] == '\\' ? p[pi + 1] : p[pi];
  for (; ni < n.size(); ++ni) {
    // A literal must match right here, so positions without it are skipped; a set has to be tried
    // everywhere.
    if (!anyStart && n[ni] != next) continue;
    const Result r = MatchFrom(p, pi, n, ni);
    // A later start has even less name left, so NameUsedUp ends the search just as Match does,
    // which limits backtracking with several stars.
    if (r != Result::NoMatch) return r;
  }
  return Result::NameUsedUp;
}

Result MatchFrom(std::string_view p, size_t pi, std::string_view n, size_t ni) {
  for (; pi < p.size(); ++ni) {
    if (ni >= n.size()) return p.substr(pi) == "*" ? Result::Match : Result::NameUsedUp;
    switch (p[pi]) {
      case '*': return MatchAfterStar(p, pi, n, ni);
      case '?': ++pi; break;
      case '[': {
        size_t end = 0;
        if (!InSet(p, pi, n[ni], &end)) return Result::NoMatch;
        pi = end;
        break;
      }
      case '\\':
        if (p[pi + 1] != n[ni]) return Result::NoMatch;
        pi += 2;
        break;
      default:
        if (p[pi] != n[ni]) return Result::NoMatch;
        ++pi;
        break;
    }
  }
  // Leftover name is NoMatch, not NameUsedUp, so a star may start later: "*ab" on "abab" fails at
  // 0 and matches at 2.
  return ni >= n.size() ? Result::Match : Result::NoMatch;
}

}  // namespace

bool MatchPattern(std::string_view pattern, std::string_view name) {
  return WellFormed(pattern) && MatchFrom(pattern, 0, name, 0) == Result::Match;
}

}  // namespace tessaro
