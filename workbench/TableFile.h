// The text of a table file as it comes: plain, or compressed with gzip (NAME.csv.gz,
// NAME.arff.gz), which wide tables usually are.
#pragma once

#include <string>

// True when the bytes begin as a gzip stream does.
bool isGzip(const std::string& bytes);

// The bytes of a gzip stream (one member or several, one after the other) unpacked. Raises
// LadError naming `source` and saying what is wrong for a stream that is cut short, corrupt,
// or followed by bytes that are no gzip member.
std::string gunzipped(const std::string& bytes, const std::string& source);

// The text of a table file as UTF-8: unpacked first when it is gzip data, whatever its name,
// then decoded as readTextFile decodes a file. Raises EInOutError when the file cannot be
// read and LadError when its gzip data is broken.
std::string readTableFile(const std::string& filename);

// The same for bytes already read (standard input), named `source` in messages.
std::string tableText(std::string bytes, const std::string& source);
