/*
 * Checks raw name bytes. isUtf8 decodes each sequence and refuses malformed ones. The problem
 * functions scan byte by byte and turn the first offending character into a message that names it
 * and the text before it. hiddenCharacterProblem runs the control check first, so a name with both
 * kinds reports its control character. hiddenCharacterLength reads bytes directly and so works on
 * any input, valid UTF-8 or not.
 */
#include "NameText.h"

#include <cstdint>

#include "LadError.h"

bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Any other lead byte ends the check at the else: 0xC0 and 0xC1, 0xF5 and above, and a stray
    // continuation byte 0x80 to 0xBF.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      code = c & 0x07u;
    } else {
      return false;
    }
    // Every continuation byte must lie inside the text: the last one, at i plus extra, must still
    // have an index below the size.
    if (i + extra >= text.size()) return false;
    for (std::size_t x = 1; x <= extra; ++x) {
      const auto d = static_cast<unsigned char>(text[i + x]);
      if ((d & 0xC0u) != 0x80u) return false;
      code = (code << 6) | (d & 0x3Fu);
    }
    // Worked: E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 gives 0xD800, a
    // surrogate; F4 90 80 80 gives 0x110000, past the limit.
    const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

std::string controlCharacterProblem(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    static const char* const hex = "0123456789ABCDEF";
    const std::string byte = std::string("0x") + hex[c >> 4] + hex[c & 0xFu];
    return "holds the control character " + byte +
           (i == 0 ? std::string(" as its first byte")
                   : " after " + quotedForMessage(name.substr(0, i)));
  }
  return "";
}

std::size_t hiddenCharacterLength(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned c = byte(0);
  if (at >= text.size()) return 0;
  if (c < 0x20 || c == 0x7F) {
    code = c;
    return 1;
  }
  // For U+0080 to U+009F the code point equals the second byte, so C2 85 reports 0x85.
  if (c == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {  // U+0080 to U+009F
    code = byte(1);
    return 2;
  }
  if (c == 0xD8 && byte(1) == 0x9C) {  // U+061C, the Arabic letter mark
    code = 0x061C;
    return 2;
  }
  if (c != 0xE2 || (byte(1) != 0x80 && byte(1) != 0x81)) return 0;
  // Decodes three bytes with the lead's low bits fixed at 2: E2 80 AE gives 0x2000 + 0 + 0x2E =
  // U+202E, and E2 81 A6 gives 0x2000 + 0x40 + 0x26 = U+2066.
  const std::uint32_t point = 0x2000u + ((byte(1) & 0x3Fu) << 6) + (byte(2) & 0x3Fu);
  if ((byte(2) & 0xC0u) != 0x80u) return 0;
  const bool hidden = point == 0x200E || point == 0x200F || (point >= 0x2028 && point <= 0x202E) ||
                      (point >= 0x2066 && point <= 0x2069);
  if (!hidden) return 0;
  code = point;
  return 3;
}

std::string codePointText(std::uint32_t code) {
  static const char* const hex = "0123456789ABCDEF";
  std::string digits;
  // Always four hex digits, the top nibble first: 0x61C gives "U+061C".
  for (int shift = 12; shift >= 0; shift -= 4) digits += hex[(code >> shift) & 0xFu];
  return "U+" + digits;
}

std::string hiddenCharacterProblem(std::string_view name) {
  const std::string control = controlCharacterProblem(name);
  if (!control.empty()) return control;
  // Every byte offset is tried, not only the starts of characters; a continuation byte matches no
  // lead that hiddenCharacterLength accepts, so offsets inside a character give 0.
  for (std::size_t i = 0; i < name.size(); ++i) {
    std::uint32_t code = 0;
    if (hiddenCharacterLength(name, i, code) == 0) continue;
    return "holds the character " + codePointText(code) +
           (i == 0 ? std::string(" as its first character")
                   : " after " + quotedForMessage(name.substr(0, i)));
  }
  return "";
}
