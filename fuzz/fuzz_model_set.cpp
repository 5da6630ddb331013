// Fuzzes the reader of a model set: the first byte chooses the file the rest replaces in a
// set built at the start (0: the index K.CLS of a model per class, 1: K-b.TBL, the layout of
// one of its classes' models, 2: A.TBL, the layout of a model of two classes). Reading the set
// raises only LadError; a set that reads has at least one class, one model per class, each a
// file name beside the index, and every layout read fits its model; applying it scores every
// row of a table with every class's model.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ApplyModel.h"
#include "BuildModel.h"
#include "ClassModels.h"
#include "FuzzSupport.h"
#include "LadError.h"
#include "ModelSet.h"

namespace {

const char* const kThreeClasses =
    "Name,x,colour,Class\n"
    "r1,1,red,a\nr2,12,blue,b\nr3,23,red,c\nr4,2,blue,a\nr5,13,red,b\nr6,24,blue,c\n"
    "r7,3,red,a\nr8,14,blue,b\nr9,25,red,c\n";
const char* const kTwoClasses = "Name,x,colour,Class\nr1,1,red,1\nr2,2,blue,0\nr3,3,red,1\n";

struct Set {
  std::string k = scratchFolder() + "/K";
  std::string a = scratchFolder() + "/A";
  std::string files[3] = {k + ".CLS", k + "-b.TBL", a + ".TBL"};
  std::string originals[3];
  Set() {
    runBuildModel(LearningParameters{}, kThreeClasses, k, nullptr);
    runBuildModel(LearningParameters{}, kTwoClasses, a, nullptr);
    for (int i = 0; i < 3; ++i) originals[i] = readBytes(files[i]);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Set set;
  if (size == 0) return 0;
  const int which = data[0] % 3;
  writeBytes(set.files[which], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  try {
    if (which == 2) {
      const auto model = loadModel(set.a, {});
      const std::optional<TableLayout> layout = storedLayout(set.a);
      if (layout && layout->attributeNames() != model->attributeNames()) {
        propertyFailed("a layout that does not fit its model was read");
      }
    } else {
      const LoadedClassModels loaded = loadClassModels(set.k, {});
      if (loaded.index.layout.classes.empty()) propertyFailed("an index of no classes was read");
      if (loaded.models.size() != loaded.index.layout.classes.size()) {
        propertyFailed("an index read with other than one model per class");
      }
      for (const std::string& model : loaded.index.models) {
        if (model.empty() || model.find('/') != std::string::npos) {
          propertyFailed("an index naming a model outside its folder was read: " + model);
        }
      }
      const ClassForecasts forecasts = applyClassModels(set.k, kThreeClasses, {});
      for (const ClassForecast& row : forecasts.rows) {
        if (row.scores.size() != loaded.models.size()) {
          propertyFailed("a row scored by other than every class's model");
        }
      }
    }
  } catch (const LadError&) {
  }
  writeBytes(set.files[which], set.originals[which]);
  return 0;
}
