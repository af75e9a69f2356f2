#pragma once
// A file of whole lines that never grows past a size limit: when a line would pass it, the
// oldest lines go first, down to 3/4 of the limit, so that trimming comes once in many
// lines and not with each. The trimmed file is written beside it and renamed in place, so a
// kill at any moment leaves whole lines; a partial last line (a write cut short) is dropped
// with the next line.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class AppendResult {
    Written,  // added at the end
    Trimmed,  // added, the oldest lines dropped to make room
    TooLong,  // the line alone is longer than the limit: nothing changed
    Failed,   // the file can't be read or written: nothing changed
};

// Appends `line` and a newline to the file at `path` (made when missing), keeping the file at
// `limit` bytes at most. `line` must hold no newline.
AppendResult AppendBoundedLine(const std::string& path, std::string_view line, std::size_t limit);

}  // namespace engine
