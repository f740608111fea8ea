#pragma once
// Copies text into fixed-size character fields without ever splitting a UTF-8 character.

#include <cstddef>

namespace Utf8Field {

// Length in bytes of the longest prefix of `text` (of `length` bytes) that fits in `limit` bytes
// and ends on a character boundary.
size_t BoundedLength(const char* text, size_t length, size_t limit);

// Copies `text` (NUL-terminated; null counts as empty) into `field` of `fieldSize` bytes, cut so that
// the text and its terminating zero fit. Returns false when the text had to be cut.
bool Copy(char* field, size_t fieldSize, const char* text);

}  // namespace Utf8Field
