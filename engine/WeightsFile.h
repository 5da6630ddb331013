// NAME.WGT: the weights of a weighted model's patterns, one per line, in NAME.MOD's order.
#pragma once

#include <string>
#include <vector>

#include "LineFile.h"
#include "Model.h"

// "Posweight1=0.25", ..., then "Negweight1=0.5", ...: the weights written exactly, so that
// the model read back scores as the one written. The caller commits.
void writeWeightsFile(const Model& model, LineFileWriter& out);

// The weights of a weights file for `model` (read from NAME.MOD beside it). A file whose lines
// do not name one weight per pattern of the model, in its order, or whose weight is not a
// number of at least 0, is refused with its name, line and what is wrong.
std::vector<double> readWeightsFile(const std::string& filename, const Model& model,
                                    const NumberFormat& format);
