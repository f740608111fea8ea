#pragma once
// Texts in the fixed fields of the records: read up to the field's end, written cut at a UTF-8
// character boundary so that the field always ends in a NUL.

#include <QString>
#include <cstddef>

namespace configure {

QString FieldText(const char* field, size_t size);
void PutFieldText(char* field, size_t size, const QString& text);

}  // namespace configure
