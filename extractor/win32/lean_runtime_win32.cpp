// The C++ runtime's error paths, made small. Its default terminate handler prints the demangled name
// of the exception (the whole demangler), and its throwing helpers build exception objects with texts
// of their own (another string implementation and the error categories): in the extractor, which
// catches nothing, each of these ends the program at once, as an uncaught exception would.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
void __throw_runtime_error(const char*) { std::abort(); }
void __throw_system_error(int) { std::abort(); }
}  // namespace std

// The C library's formatting in place of the MinGW one (its own printf and floating-point
// conversion): the extractor formats integers and texts only, which the system's does the same.
#include <cstdarg>
#include <cstdio>

extern "C" int __mingw_vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int needed = _vscprintf(format, again);
  va_end(again);
  if (size > 0) {
    _vsnprintf(buffer, size, format, args);
    buffer[size - 1] = '\0';
  }
  return needed;
}
