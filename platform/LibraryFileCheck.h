#pragma once
// Checks a shared-library file before the system loader maps it: a file that ends inside a
// segment it declares (a half-copied install) would be mapped past its end and fault with SIGBUS.

#include <string>

namespace platform {

class LibraryFileCheck {
public:
    // True for a regular file whose ELF header, program headers and loadable segments all lie
    // inside it; otherwise false with the reason in `why`.
    static bool IsLoadable(const std::string& path, std::string* why);
};

}  // namespace platform
