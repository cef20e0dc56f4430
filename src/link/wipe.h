// Overwriting memory that held a secret (the boot loader's access sequence) once it is no
// longer needed, so that neither a later dump nor a reuse of the memory finds it. What holds
// secrets, and when they are done with, is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace comm {

// Volatile stores, which the compiler keeps although nothing reads them again.
inline void WipeMemory(void* data, std::size_t size) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

// The whole buffer, also past the text's end, and the text left empty.
inline void WipeString(std::string& text) {
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size());
    text.clear();
}

inline void WipeBytes(std::vector<unsigned char>& bytes) {
    bytes.resize(bytes.capacity());
    WipeMemory(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace comm
