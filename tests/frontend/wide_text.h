// Wide text in the frontend's tests: a UTF-8 character type for the time a
// test runs (the terminal frontend takes it from the environment), and wide
// text back as UTF-8 for readable comparisons.
#pragma once

#include <climits>
#include <clocale>
#include <cwchar>
#include <string>

class Utf8Locale {
 public:
  Utf8Locale() : saved_(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  ~Utf8Locale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  std::string saved_;
};

// Needs a UTF-8 locale.
inline std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    char bytes[MB_LEN_MAX];
    out.append(bytes, std::wcrtomb(bytes, c, nullptr));
  }
  return out;
}
