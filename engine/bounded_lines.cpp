#include "engine/bounded_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace engine {

namespace {

// Closes the descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool ReadAt(int fd, char* out, std::size_t size, off_t at) {
    while (size > 0) {
        ssize_t n = ::pread(fd, out, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The size of the file up to and with its last newline: a last line without one was cut
// short. -1 when the file can't be read.
off_t WholeLinesEnd(int fd, off_t size) {
    char last = '\n';
    if (size > 0 && !ReadAt(fd, &last, 1, size - 1)) return -1;
    if (last == '\n') return size;
    char chunk[4096];
    for (off_t end = size; end > 0;) {
        const off_t start = end > static_cast<off_t>(sizeof chunk) ? end - sizeof chunk : 0;
        const auto n = static_cast<std::size_t>(end - start);
        if (!ReadAt(fd, chunk, n, start)) return -1;
        for (std::size_t i = n; i > 0; --i)
            if (chunk[i - 1] == '\n') return start + static_cast<off_t>(i);
        end = start;
    }
    return 0;
}

// Writes the newest whole lines of [0, size) that fit in `keep` bytes and then `text` to a
// file beside `path`, and renames it over `path`.
bool Rewrite(const std::string& path, int fd, off_t size, std::size_t keep,
             const std::string& text) {
    // One byte before the kept part tells whether it starts on a line.
    const bool cut = size > static_cast<off_t>(keep);
    const off_t from = cut ? size - static_cast<off_t>(keep) - 1 : 0;
    std::string kept(static_cast<std::size_t>(size - from), '\0');
    if (!ReadAt(fd, kept.data(), kept.size(), from)) return false;
    std::size_t begin = 0;
    if (cut) {
        const std::size_t newline = kept.find('\n');
        begin = newline == std::string::npos ? kept.size() : newline + 1;
    }

    const std::string temp = path + ".tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    bool ok = WriteAll(out, kept.data() + begin, kept.size() - begin) &&
              WriteAll(out, text.data(), text.size());
    ok = ::close(out) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace

AppendResult AppendBoundedLine(const std::string& path, std::string_view line, std::size_t limit) {
    const std::string text = std::string(line) + '\n';
    if (text.size() > limit) return AppendResult::TooLong;

    Fd file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return AppendResult::Failed;
    const off_t end = WholeLinesEnd(file.fd, st.st_size);
    if (end < 0) return AppendResult::Failed;

    if (static_cast<std::size_t>(end) + text.size() > limit) {
        const std::size_t room = limit / 4 * 3;
        const std::size_t keep = room > text.size() ? room - text.size() : 0;
        return Rewrite(path, file.fd, end, keep, text) ? AppendResult::Trimmed
                                                       : AppendResult::Failed;
    }
    if (end != st.st_size && ::ftruncate(file.fd, end) != 0) return AppendResult::Failed;
    if (!WriteAll(file.fd, text.data(), text.size())) {
        // Leave no part of the line behind; what is left over goes with the next line.
        (void)::ftruncate(file.fd, end);
        return AppendResult::Failed;
    }
    return AppendResult::Written;
}

}  // namespace engine
