// The stub never catches anything: a failed allocation or a broken string
// operation ends it with exit code 1, after the memory warning where memory
// ran out. Defining the allocation operators, the runtime's throw helpers and
// its terminate handler here keeps the C++ runtime's exception support, name
// demangler and thread library out of the file, which is copied into every
// self-extracting archive. (The library code asks for memory that may fail
// with new (std::nothrow) or malloc, which give null; what ends here are the
// small strings and tables of the standard library.)
#include <windows.h>

#include <cstdlib>
#include <new>

#include "stub_failure.h"
#include "ui/japanese_texts.h"
#include "ui/messages.h"

bool quietStub = false;

void EndForLackOfMemory() {
    // The text as it stands, without a field: nothing more is allocated.
    if (!quietStub) {
        MessageBoxA(nullptr, JapaneseFormat(MessageId::WorkMemoryFailed), kBoxCaption,
                    MB_OK | MB_ICONWARNING);
    }
    ExitProcess(1);
}

namespace {
[[noreturn]] void EndAsFailed() {
    ExitProcess(1);
}
}  // namespace

void* operator new(std::size_t size) {
    void* memory = std::malloc(size ? size : 1);
    if (!memory) EndForLackOfMemory();
    return memory;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    EndAsFailed();
}
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() {
    EndForLackOfMemory();
}
void __throw_bad_array_new_length() {
    EndForLackOfMemory();
}
void __throw_length_error(const char*) {
    EndForLackOfMemory();
}
void __throw_logic_error(const char*) {
    EndAsFailed();
}
void __throw_out_of_range(const char*) {
    EndAsFailed();
}
void __throw_out_of_range_fmt(const char*, ...) {
    EndAsFailed();
}
void __throw_invalid_argument(const char*) {
    EndAsFailed();
}
void __throw_bad_function_call() {
    EndAsFailed();
}
}  // namespace std
