// Checks of names that reach exported code, JSON and messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isUtf8(std::string_view text);

// "" when the name holds no control character (a byte below 0x20, or 0x7F); otherwise what is
// wrong, naming the first one and the name as far as it is printable: "holds the control
// character 0x00 after 'n'".
std::string controlCharacterProblem(std::string_view name);

// The length in bytes of the character at byte `at` when source code must not hold it raw,
// else 0: a control character (bytes 0x00 to 0x1F and 0x7F, U+0080 to U+009F) or a character
// that reorders or hides text in editors and compilers (U+061C, U+200E, U+200F, U+2028,
// U+2029, U+202A to U+202E, U+2066 to U+2069). `code` gets its code point.
std::size_t hiddenCharacterLength(std::string_view text, std::size_t at, std::uint32_t& code);

// "U+202E", as a comment or a message shows such a character.
std::string codePointText(std::uint32_t code);

// controlCharacterProblem, also for the characters hiddenCharacterLength names: "holds the
// character U+202E after 'n'".
std::string hiddenCharacterProblem(std::string_view name);
