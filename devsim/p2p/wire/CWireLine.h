#pragma once
// One request or answer line of the device world's service protocols: fields separated by single
// spaces, each field percent-encoded so that it can hold spaces, line breaks and any byte.

#include <string>
#include <vector>

class CWireLine {
public:
    static std::string Encode(const std::string& field);
    // False on a bad escape (a '%' not followed by two hex digits).
    static bool Decode(const std::string& text, std::string* field);

    // The fields joined, without the line break.
    static std::string Join(const std::vector<std::string>& fields);
    // False when any field does not decode or the line is empty; `fields` is then empty.
    static bool Split(const std::string& line, std::vector<std::string>* fields);

    // A decimal field within [minimum, maximum]; false for anything else.
    static bool ParseNumber(const std::string& field, long minimum, long maximum, long* value);
};
