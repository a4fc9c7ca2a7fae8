/* Linked into the traced build of the program alone (ZELTO_TRACE_START): every function of the
 * program, compiled with -finstrument-functions, calls in here on entry, and the first call of
 * each is kept in order. At exit the list is written, as offsets from the start of the
 * program's image, to the file ZELTO_FIRST_CALLS_FILE names; scripts/trace_start_order turns
 * them into the symbol order the release link uses. Nothing here is itself instrumented. */
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define ZELTO_NO_TRACE __attribute__((no_instrument_function))

/* A start runs some tens of thousands of the program's functions; past the table's size the
 * rest are left out, which only leaves them unordered. */
enum { table_bits = 20, table_size = 1 << table_bits, kept_most = table_size / 2 };

static _Atomic uintptr_t seen[table_size];
static _Atomic uintptr_t order[kept_most];
static atomic_size_t kept;

extern const char __executable_start[];

ZELTO_NO_TRACE void __cyg_profile_func_enter(void* function, void* call_site);
ZELTO_NO_TRACE void __cyg_profile_func_exit(void* function, void* call_site);

void __cyg_profile_func_enter(void* function, void* call_site) {
  (void)call_site;
  uintptr_t address = (uintptr_t)function;
  size_t slot = (size_t)((address * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - table_bits));
  for (size_t probes = 0; probes < table_size; ++probes, slot = (slot + 1) & (table_size - 1)) {
    uintptr_t there = atomic_load_explicit(&seen[slot], memory_order_relaxed);
    if (there == address) return;
    if (there == 0) {
      uintptr_t empty = 0;
      if (atomic_compare_exchange_strong(&seen[slot], &empty, address)) {
        size_t index = atomic_fetch_add(&kept, 1);
        if (index < kept_most) atomic_store_explicit(&order[index], address, memory_order_relaxed);
        return;
      }
      if (empty == address) return;
    }
  }
}

void __cyg_profile_func_exit(void* function, void* call_site) {
  (void)function;
  (void)call_site;
}

ZELTO_NO_TRACE __attribute__((destructor)) static void write_first_calls(void) {
  const char* path = getenv("ZELTO_FIRST_CALLS_FILE");
  if (path == NULL || *path == '\0') return;
  FILE* file = fopen(path, "w");
  if (file == NULL) {
    perror(path);
    return;
  }
  size_t count = atomic_load(&kept);
  if (count > kept_most) count = kept_most;
  for (size_t i = 0; i < count; ++i) {
    uintptr_t address = atomic_load_explicit(&order[i], memory_order_relaxed);
    /* An entry claimed by a thread that has not stored it yet is left out. */
    if (address != 0) fprintf(file, "%zx\n", (size_t)(address - (uintptr_t)__executable_start));
  }
  if (fclose(file) != 0) perror(path);
}
