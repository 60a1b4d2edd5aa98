// The address sanitizer's defaults for the harnesses (the environment's ASAN_OPTIONS still come
// first). Every input allocates afresh the 64 KiB buffers of its files; with the default
// quarantine of 256 MB each allocation lands on memory not touched for many inputs, and the
// page faults cost more than the run. A quarantine of 64 MB still holds what hundreds of inputs
// free. Allocation and free stacks are kept five frames deep: the faulting stack is always
// whole, and a reproducer run with ASAN_OPTIONS=malloc_context_size=30 shows the rest.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64:malloc_context_size=5"; }
