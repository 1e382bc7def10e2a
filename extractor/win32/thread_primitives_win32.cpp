// The few POSIX thread calls that the C++ runtime and the engine's locks make, on the Win32
// primitives (slim locks, condition variables, thread-local slots) instead of the full POSIX thread
// library, which would take a sixth of the extractor's size budget. A mutex and a condition variable
// each live in their pointer-sized slot; the static initialiser value (-1) becomes the Win32 one (0)
// on first use.
#include <windows.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr intptr_t kStaticInitializer = -1;

template <class T>
T* Slot(intptr_t* slot) {
  if (*slot == kStaticInitializer) InterlockedCompareExchangePointer(reinterpret_cast<void**>(slot), nullptr,
                                                                     reinterpret_cast<void*>(kStaticInitializer));
  return reinterpret_cast<T*>(slot);
}

}  // namespace

extern "C" {

int pthread_mutex_init(intptr_t* m, const void*) {
  *m = 0;
  return 0;
}
int pthread_mutex_destroy(intptr_t*) { return 0; }
int pthread_mutex_lock(intptr_t* m) {
  AcquireSRWLockExclusive(Slot<SRWLOCK>(m));
  return 0;
}
int pthread_mutex_trylock(intptr_t* m) { return TryAcquireSRWLockExclusive(Slot<SRWLOCK>(m)) ? 0 : EBUSY; }
int pthread_mutex_unlock(intptr_t* m) {
  ReleaseSRWLockExclusive(Slot<SRWLOCK>(m));
  return 0;
}

int pthread_cond_init(intptr_t* c, const void*) {
  *c = 0;
  return 0;
}
int pthread_cond_destroy(intptr_t*) { return 0; }
int pthread_cond_wait(intptr_t* c, intptr_t* m) {
  return SleepConditionVariableSRW(Slot<CONDITION_VARIABLE>(c), Slot<SRWLOCK>(m), INFINITE, 0) ? 0 : EINVAL;
}
int pthread_cond_signal(intptr_t* c) {
  WakeConditionVariable(Slot<CONDITION_VARIABLE>(c));
  return 0;
}
int pthread_cond_broadcast(intptr_t* c) {
  WakeAllConditionVariable(Slot<CONDITION_VARIABLE>(c));
  return 0;
}

// 0 not run, 1 running, 2 done.
int pthread_once(long* once, void (*run)(void)) {
  if (*once == 2) return 0;
  if (InterlockedCompareExchange(once, 1, 0) == 0) {
    run();
    InterlockedExchange(once, 2);
    return 0;
  }
  while (InterlockedCompareExchange(once, 2, 2) != 2) Sleep(0);
  return 0;
}

// Thread-local slots; their destructors are not run (the extractor's threads end with the program).
int pthread_key_create(unsigned* key, void (*)(void*)) {
  const DWORD slot = TlsAlloc();
  if (slot == TLS_OUT_OF_INDEXES) return EAGAIN;
  *key = slot;
  return 0;
}
int pthread_key_delete(unsigned key) { return TlsFree(key) ? 0 : EINVAL; }
void* pthread_getspecific(unsigned key) { return TlsGetValue(key); }
int pthread_setspecific(unsigned key, const void* value) { return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL; }

// Destructors of thread-local objects are not registered: the extractor's few (comparison buffers)
// end with their thread or the program, and the runtime's registry of them would bring its exception
// handling along.
int __cxa_thread_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"
