// The WebAssembly programs' allocator, in place of the C library's dlmalloc,
// which is 14 KB of each module. Only the C library's start-up allocates (the
// copies of the arguments and the names of the preopened directories): the
// programs' own logic allocates nothing, and each runs once and exits. So
// nothing freed is ever needed again, and blocks are handed out one after
// another from the end of the module's data, the memory grown as they need.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Where the linker ends the data and the stack: the first free byte.
extern "C" unsigned char __heap_base;

namespace {

constexpr std::uintptr_t page_size = 65536;
// Every block starts at this alignment, max_align_t's, after a header that
// keeps its size for realloc.
constexpr std::uintptr_t alignment = 16;

std::uintptr_t next_free = 0;

void* allocate(std::size_t size) {
  if (next_free == 0) {
    next_free = reinterpret_cast<std::uintptr_t>(&__heap_base);
  }
  const std::uintptr_t header = (next_free + alignment - 1) & ~(alignment - 1);
  const std::uintptr_t memory_end = __builtin_wasm_memory_size(0) * page_size;
  if (size > UINTPTR_MAX - header - alignment) {
    errno = ENOMEM;
    return nullptr;
  }
  const std::uintptr_t end = header + alignment + size;
  if (end > memory_end) {
    const std::uintptr_t pages = (end - memory_end + page_size - 1) / page_size;
    if (__builtin_wasm_memory_grow(0, pages) == SIZE_MAX) {
      errno = ENOMEM;
      return nullptr;
    }
  }
  std::memcpy(reinterpret_cast<void*>(header), &size, sizeof size);
  next_free = end;
  return reinterpret_cast<void*>(header + alignment);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return allocate(size); }

void free(void*) {}

void* calloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = allocate(count * size);
  if (block != nullptr) {
    std::memset(block, 0, count * size);
  }
  return block;
}

void* realloc(void* old_block, std::size_t size) {
  void* block = allocate(size);
  if (block != nullptr && old_block != nullptr) {
    std::size_t old_size = 0;
    std::memcpy(&old_size, static_cast<unsigned char*>(old_block) - alignment, sizeof old_size);
    std::memcpy(block, old_block, old_size < size ? old_size : size);
  }
  return block;
}
}
