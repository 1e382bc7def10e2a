#include <condition_variable>

// The condition variable of the runtime, whose own object file brings the runtime's exception
// handling along: a ThreadedOutput holds one, though in the extractor it never waits on it.
namespace std {
condition_variable::condition_variable() noexcept = default;
condition_variable::~condition_variable() noexcept = default;
}  // namespace std
