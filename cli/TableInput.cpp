/*
 * Reads a table's text from the built-in sample, standard input or a file, and takes the decimal
 * separator from the environment's LC_NUMERIC locale.
 */
#include "TableInput.h"

#include <clocale>
#include <iostream>
#include <iterator>

#include "NumberText.h"
#include "SampleTable.h"
#include "TableFile.h"

std::string readTable(const std::string& table) {
  if (table.empty()) return sampleTable();
  if (table == "-") {
    return tableText({std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()},
                     "Standard input");
  }
  return readTableFile(table);
}

NumberFormat localeNumberFormat() {
  NumberFormat format;
  // If setlocale fails or the decimal point is empty, the default NumberFormat is returned.
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && *point != '\0') format.decimalSeparator = point;
  }
  return format;
}
