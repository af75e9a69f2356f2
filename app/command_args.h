#pragma once
// Reading a command line: its words, bounded numbers, and names quoted back in messages.
#include <string>
#include <string_view>
#include <utility>

namespace brontavel {

// The text without its leading and trailing blanks (spaces, tabs, carriage returns).
std::string Trim(const std::string& s);

// Splits "word rest of line" into the word and the trimmed rest.
std::pair<std::string, std::string> Head(const std::string& line);

// 'text' for an error message: at most 200 characters (never a split UTF-8 sequence),
// control characters shown as '?', and "..." after the quote when cut.
std::string Quote(std::string_view s);

// A finite float within lo..hi.
bool ParseBounded(std::string_view text, float lo, float hi, float& out);

// A whole number within lo..hi, written as ParseInt takes it (an optional '-', digits only).
bool ParseBounded(std::string_view text, long long lo, long long hi, long long& out);

// Every word of the line reads as a number of any size or form ("1e39", "0x10", "+5",
// "inf"), in range or not; an empty line does not.
bool AllNumbers(std::string_view line);

}  // namespace brontavel
