/*
 * Writes each DiskReport as one JSON Lines record to a file opened for appending. json_string
 * escapes text so that any file-name byte survives, utc_time stamps the record, and json_record
 * assembles the object. RunLog::open and then append carry that object to disk. A RunLog owns its
 * descriptor from a successful open until it is destroyed, and append is reachable only through an
 * object that open returned.
 */
#include "frontend/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace frontend {

namespace {

// The length of the UTF-8 sequence at the start of `text` (not empty), or
// 0 when it does not begin with one: a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate or a code past U+10FFFF.
size_t utf8_length(std::string_view text) {
  // The bytes are read as unsigned so that bytes of 80h and above compare as such.
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  char32_t smallest = 0;
  // C0h and C1h could only start overlong forms of ASCII, and leads above F4h could only start
  // codes past U+10FFFF, so the else branch rejects them.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is rejected.
  if (text.size() < length) return 0;
  // 7Fh >> length keeps the lead's payload bits: the mask is 1Fh for 2 bytes, 0Fh for 3 and 07h
  // for 4.
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds 6 bits. For E2 82 AC: 02h, then 82h, then 20ACh.
    code = code << 6 | (byte(i) & 0x3F);
  }
  // E0 80 80 decodes to 0, below 800h, so it is rejected as overlong.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void append_escape(std::string& out, unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", code);
  out += escape;
}

constexpr unsigned SURROGATE_ESCAPE = 0xDC00;  // + a byte of 80h-FFh that is not UTF-8

// A string field, or null when it is empty or missing.
std::string string_or_null(const std::string& text) {
  // An empty string counts as missing, so it is written as null.
  return text.empty() ? "null" : json_string(text);
}
std::string string_or_null(const std::optional<std::string>& text) {
  // Unlike the overload above, a present but empty optional gives "" rather than null.
  return text ? json_string(*text) : "null";
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const size_t length = utf8_length(text);
    const auto first = static_cast<unsigned char>(text[0]);
    if (length == 0) {
      // Only the offending byte is escaped, and the scan resumes at the next byte, so valid UTF-8
      // right after it still passes through unescaped.
      append_escape(out, SURROGATE_ESCAPE + first);
      text.remove_prefix(1);
      continue;
    }
    if (length > 1) {
      // Valid multibyte sequences are copied as they are.
      out.append(text.substr(0, length));
    } else if (first == '"' || first == '\\') {
      out += '\\';
      out += char(first);
    } else if (first == '\n') {
      out += "\\n";
    } else if (first == '\t') {
      out += "\\t";
    } else if (first < 0x20 || first == 0x7F) {
      append_escape(out, first);
    } else {
      out += char(first);
    }
    text.remove_prefix(length);
  }
  return out + "\"";
}

std::string utc_time(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<milliseconds>(time.time_since_epoch());
  const std::time_t seconds = std::time_t(duration_cast<std::chrono::seconds>(since_epoch).count());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  // strftime returns the 19 characters it wrote, and the milliseconds are appended right after
  // them.
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ",
                int(since_epoch.count() % 1000 + 1000) % 1000);
  return text;
}

std::string json_record(const pc::DiskReport& report) {
  const bool copy = report.event == pc::DiskReport::Event::Copy;
  char seconds[32];
  // Three decimals: 0.4123 gives 0.412.
  std::snprintf(seconds, sizeof seconds, "%.3f", report.seconds);
  std::string line = "{\"time\":" + json_string(utc_time(report.time));
  line += ",\"event\":" + json_string(copy ? "copy" : "load");
  // drive 1 gives "B".
  line += ",\"drive\":" + json_string(std::string(1, char('A' + report.drive)));
  line += ",\"image\":" + string_or_null(report.image);
  line += ",\"format\":" + string_or_null(report.format);
  line += ",\"label\":" + string_or_null(report.label);
  line += ",\"sha256\":" + string_or_null(report.sha256);
  line += ",\"result\":" + json_string(report.ok ? "ok" : "failed");
  line += ",\"code\":" + std::to_string(report.code);
  line += ",\"seconds\":" + std::string(seconds);
  // copy and source_sha256 appear only in copy records.
  if (copy) {
    line += ",\"copy\":" + std::to_string(report.copy);
    line += ",\"source_sha256\":" + string_or_null(report.source_sha256);
  }
  return line + "}\n";
}

std::unique_ptr<RunLog> RunLog::open(const std::string& path, std::string& error) {
  // Not blocking: a FIFO that nobody reads is refused, not waited on.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat s {};
  // A failed fstat, or any file that is not regular (a FIFO, a device), is closed and refused, so
  // no descriptor leaks.
  if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return nullptr;
  }
  // The constructor is private, so new is used here rather than make_unique.
  return std::unique_ptr<RunLog>(new RunLog(path, fd));
}

// Copying is deleted, so each descriptor is closed exactly once.
RunLog::~RunLog() { ::close(fd_); }

bool RunLog::append(const pc::DiskReport& report, std::string& error) {
  const std::string line = json_record(report);
  ssize_t written;
  // A write interrupted by a signal before it sends anything is retried.
  do written = ::write(fd_, line.data(), line.size());
  while (written < 0 && errno == EINTR);
  if (written < 0) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  // A short write is reported as an error, and the rest of the record is not sent.
  if (size_t(written) < line.size()) {
    error = path_ + ": only part of a record was written";
    return false;
  }
  int synced;
  // The fsync puts the record on disk before append returns true; it is also retried on EINTR.
  do synced = ::fsync(fd_);
  while (synced != 0 && errno == EINTR);
  if (synced != 0) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace frontend
