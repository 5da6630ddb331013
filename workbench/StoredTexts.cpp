/*
 * Checks, before a model is written, that each text its layout keeps is UTF-8 and that each
 * attribute's name fits on one comma-separated line. Any failure raises LadError naming where in
 * the table the text was read. requireStorableTexts checks the classes, the class and id column
 * names, the ignored and missing texts, and then every attribute's column and category value.
 * categoryPlace and classPlace search the rows for the place to name, and shownText escapes the
 * offending text so the message stays printable.
 */
#include "StoredTexts.h"

#include <cmath>

#include "LadError.h"
#include "NameText.h"
#include "NumberText.h"

namespace {

// The length of the UTF-8 character at text[i], or 0 when no well-formed one starts there.
std::size_t characterLength(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  // The lead byte alone sets the length: below 0x80 one byte, 0xF0 and up four, 0xE0 and up three,
  // else two. isUtf8 then decides whether those bytes form a character.
  const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
  // A sequence cut off by the end of the text gives 0, so shownText escapes its lead byte.
  if (i + length > text.size()) return 0;
  return isUtf8(text.substr(i, length)) ? length : 0;
}

std::string hexByte(unsigned char byte) {
  const char* digits = "0123456789ABCDEF";
  // The high nibble comes first, then the low one, so byte 0xA9 gives "\xA9".
  return std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
}

// Where a text is: a row's line and a column, or the header.
struct Place {
  std::size_t line = 0;  // 0: the header
  std::string column;
};

std::string placeText(const std::string& source, const Place& place) {
  const std::string column = "column " + shownText(place.column);
  if (place.line == 0) return source + ", the header, " + column;
  return source + ", line " + integerText(static_cast<std::int64_t>(place.line)) + ", " + column;
}

// The first row whose attribute k is 1: where a category's value was read.
Place categoryPlace(const ReadTable& table, std::size_t k) {
  for (std::size_t r = 0; r < table.values.size(); ++r) {
    // A category's attribute is 1 in the rows holding that value, so the first such row is where
    // it was read; with no such row the header's place is given.
    if (table.values[r][k] == 1.0) return {table.lines[r], table.layout.attributeColumns[k]};
  }
  return {0, table.layout.attributeColumns[k]};
}

Place classPlace(const ReadTable& table, const std::string& value) {
  for (std::size_t r = 0; r < table.classFields.size(); ++r) {
    if (table.classFields[r] == value) return {table.lines[r], table.layout.classColumn};
  }
  return {0, table.layout.classColumn};
}

[[noreturn]] void refuseNotUtf8(const std::string& source, const Place& place,
                                const std::string& what, const std::string& text) {
  throw LadError(placeText(source, place) + ": the " + what + " " + shownText(text) +
                 " is not UTF-8 text, and the model keeps it in its layout (NAME.TBL), which "
                 "holds UTF-8 only; nothing was written. Save the table as UTF-8, or give the "
                 "character itself instead of an escape that is none (a lone surrogate such as "
                 "\\uD800, a byte such as \\377)");
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown = "'";
  // i moves by a whole character when one is copied and by one byte when a byte is escaped, so an
  // escaped byte never swallows the bytes after it.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = characterLength(text, i);
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
      shown += hexByte(byte);
    } else {
      shown.append(text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
  }
  return shown + "'";
}

void requireStorableTexts(const ReadTable& table, const std::string& source) {
  const TableLayout& layout = table.layout;
  for (const std::string& value : layout.classes) {
    if (!isUtf8(value)) refuseNotUtf8(source, classPlace(table, value), "class", value);
  }
  for (const std::string& column : {layout.classColumn, layout.idColumn}) {
    if (!isUtf8(column)) refuseNotUtf8(source, {0, column}, "column name", column);
  }
  for (const std::vector<std::string>* texts : {&layout.ignored, &layout.missing}) {
    for (const std::string& text : *texts) {
      if (!isUtf8(text)) refuseNotUtf8(source, {0, text}, "text", text);
    }
  }
  // An attribute's name is its column's name, or "column=value" for a category's value.
  auto requireOneLine = [&](const Place& place, const std::string& what, const std::string& text,
                            const std::string& name) {
    if (!isUtf8(text)) refuseNotUtf8(source, place, what, text);
    // Only a comma, carriage return or line feed breaks the one line; every other UTF-8 character
    // passes.
    if (text.find_first_of(",\r\n") == std::string::npos) return;
    throw LadError(placeText(source, place) + ": the " + what + " " + shownText(text) +
                   " holds a comma or a line break, and the model keeps the attribute " +
                   shownText(name) +
                   " on the one line of NAME.MOD that separates the attributes' names by "
                   "commas; nothing was written. Change the " +
                   what + " in the table");
  };
  const std::vector<std::string> names = layout.attributeNames();
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& column = layout.attributeColumns[k];
    requireOneLine({0, column}, "column name", column, names[k]);
    // Only category attributes have a value to check; a numeric attribute's name is its column's
    // name alone.
    if (layout.isCategory(k)) {
      requireOneLine(categoryPlace(table, k), "category value", layout.attributeValues[k],
                     names[k]);
    }
  }
}
