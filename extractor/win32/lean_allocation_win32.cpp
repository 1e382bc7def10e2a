// Allocation and other runtime entry points for the extractor. The runtime's operator new throws std::bad_alloc, which brings its
// whole exception machinery along; the extractor catches nothing, so running out of memory ends it
// here, as an uncaught exception would.
#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  std::abort();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (void* p = _aligned_malloc(size ? size : 1, static_cast<std::size_t>(alignment))) return p;
  std::abort();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }

// Two more entry points of the runtime whose own object files bring its exception machinery: the
// terminate call (an extractor that ends that way just ends) and the tag check of make_shared, which
// this program, built without run-time type information, answers by the tag's address as the
// runtime itself does in such builds.
#include <exception>
#include <memory>

namespace std {
void terminate() noexcept { std::abort(); }
bool _Sp_make_shared_tag::_S_eq(const type_info& tag) noexcept { return &tag == &_S_ti(); }
}  // namespace std
