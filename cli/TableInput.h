// Where the command line takes its table from.
#pragma once

#include <string>

#include "NumberText.h"

// The help of every command's TABLE argument.
inline constexpr const char* kTableHelp =
    "data table file, plain or gzip-compressed (default: the sample table; - for stdin)";

// How the classes of a table decide its models, for the help of the commands that learn.
inline constexpr const char* kClassesRule =
    "Classes and models:\n"
    "  Number classes with at most two values besides 0 and 1 give ONE model: class 1\n"
    "  positive, 0 negative, rows of other classes on neither side (still binned and\n"
    "  scored). Example: classes 0, 1, 2, -1.\n"
    "  Two text classes give one model; --positive says which is positive.\n"
    "  Example: classes sick, well with --positive sick.\n"
    "  Three or more text classes, three or more numbers besides 0 and 1, or\n"
    "  --all-classes give one model per class against the rest (NAME-CLASS files and\n"
    "  the index NAME.CLS). Example: classes setosa, versicolor, virginica; or 1, 2, 3, 5, 7.";

// The text of TABLE: the built-in sample table when TABLE is empty, standard input for "-",
// otherwise the file; gzip data (NAME.csv.gz) is unpacked first.
std::string readTable(const std::string& table);

// The number format of LC_NUMERIC, for every number the commands read and write.
NumberFormat localeNumberFormat();
