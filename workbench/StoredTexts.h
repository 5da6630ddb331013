// Which texts of a table a model can keep: its layout (NAME.TBL, NAME.CLS) is JSON, which holds
// UTF-8 text only, and NAME.MOD's "Attributes" line separates the attributes' names by commas,
// one line. A table whose texts would not read back is refused before anything is written.
#pragma once

#include <string>
#include <string_view>

#include "TableReading.h"

// Raises LadError, naming `source`, the line and column where the text is and the text
// itself, when a text the model keeps (a column's name, a class, a category's value) is not
// UTF-8, or an attribute's name ("column" or "column=value") holds a comma or a line break.
void requireStorableTexts(const ReadTable& table, const std::string& source);

// A text as a message shows it: in single quotes, a line break, tab or other control byte as
// \n, \r, \t or \xNN, and a byte that is not part of UTF-8 as \xNN.
std::string shownText(std::string_view text);
