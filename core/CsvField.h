// One field of a comma-separated line, as RFC 4180 writes it.
#pragma once

#include <string>
#include <string_view>

// The text as it stands when it holds no comma, double quote or line break (CR or LF);
// otherwise in double quotes, each double quote doubled, so that a CSV reader takes it back
// as one field ("Smith, J" -> "\"Smith, J\"").
std::string csvField(std::string_view text);
