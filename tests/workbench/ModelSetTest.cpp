// A model set written whole and read whole: unique class model names, another model's files
// never replaced unasked, texts the files cannot keep refused before anything is written, and
// members of different builds refused by the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ApplyModel.h"
#include "BuildModel.h"
#include "ClassModels.h"
#include "LadError.h"
#include "ModelSet.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// Rows of three classes that each class's model can tell from the rest; `classes` names them.
std::string threeClassTable(const std::vector<std::string>& classes, int shift = 0) {
  std::string text = "Name,x,y,Class\n";
  for (int r = 0; r < 24; ++r) {
    const int k = r % 3;
    const std::string c = classes[static_cast<std::size_t>(k)];
    const bool quote = c.find_first_of(" ,\"") != std::string::npos;
    text += "r" + std::to_string(r) + "," + std::to_string(k * 10 + r % 5 + shift) + "," +
            std::to_string((r * 7) % 11) + "," + (quote ? "\"" + c + "\"" : c) + "\n";
  }
  return text;
}

class ModelSetTest : public TempDirTest {
 protected:
  PatternCounts build(const std::string& table, const std::string& name, bool replace = false) {
    BuildOptions options;
    options.replace = replace;
    return runBuildModel(LearningParameters{}, table, path(name), nullptr, options);
  }
  std::string failure(const std::function<void()>& run) {
    try {
      run();
    } catch (const LadError& e) {
      return e.what();
    }
    return "";
  }
  // Every file of the folder and its bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(dir)) {
      all[entry.path().filename().string()] = read(entry.path().string());
    }
    return all;
  }
};

TEST(ClassModelNames, NoTwoClassesShareAName) {
  struct Case {
    std::vector<std::string> classes;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, {"m-a", "m-b", "m-c"}},
      // Class "a b" at place 2 would take m-2, which class "2" has.
      {{"2", "a b", "c"}, {"m-2", "m-2-2", "m-c"}},
      {{"a b", "c d", "2"}, {"m-1", "m-2-2", "m-2"}},
      {{"x/y", "1", "1-2"}, {"m-1-3", "m-1", "m-1-2"}},
  };
  for (const Case& c : cases) {
    TableLayout layout;
    layout.classes = c.classes;
    EXPECT_EQ(classModelNames("m", layout), c.names) << c.classes[0] << c.classes[1];
  }
}

TEST_F(ModelSetTest, ClassesOfCollidingNamesEachGetTheirModel) {
  build(threeClassTable({"2", "a b", "c"}), "m");
  const LoadedClassModels loaded = loadClassModels(path("m"), {});
  EXPECT_EQ(loaded.index.models, (std::vector<std::string>{"m-2", "m-2-2", "m-c"}));
  for (const std::string& model : loaded.index.models) {
    EXPECT_TRUE(fs::exists(path(model + ".MOD"))) << model;
    EXPECT_TRUE(fs::exists(path(model + ".TBL"))) << model;
  }
  EXPECT_FALSE(fs::exists(path("m.lock")));
}

TEST_F(ModelSetTest, AnotherModelsFilesAreReplacedOnlyWhenToldTo) {
  // m-a: a model of its own, built before the model per class m whose class a would take
  // its name.
  build(threeClassTable({"p", "q", "r"}), "m-a");
  const auto before = files();
  const std::string refused = failure([&] { build(threeClassTable({"a", "b", "c"}), "m"); });
  EXPECT_NE(refused.find("m-a.CLS"), std::string::npos) << refused;
  EXPECT_NE(refused.find("--replace"), std::string::npos) << refused;
  EXPECT_EQ(files(), before) << "nothing written, nothing removed";

  build(threeClassTable({"a", "b", "c"}), "m", true);
  EXPECT_FALSE(fs::exists(path("m-a.CLS"))) << "the replaced model's index is gone";
  EXPECT_EQ(loadClassModels(path("m"), {}).models.size(), 3u);

  // m's own models are m's to replace; a class no longer there leaves with its files.
  build(threeClassTable({"a", "b", "d"}), "m");
  EXPECT_FALSE(fs::exists(path("m-c.MOD")));
  EXPECT_FALSE(fs::exists(path("m-c.TBL")));
  EXPECT_EQ(loadClassModels(path("m"), {}).index.models,
            (std::vector<std::string>{"m-a", "m-b", "m-d"}));
  // A model of two classes named as one of m's is another model too.
  const std::string two = "Name,x,Class\nr1,1,0\nr2,2,1\nr3,3,0\nr4,4,1\n";
  build(two, "m-e");
  EXPECT_NE(failure([&] {
              build(threeClassTable({"a", "b", "e"}), "m");
            }).find("m-e.MOD"),
            std::string::npos);
}

// A text that a model's files cannot keep is refused with its place, before anything of the
// earlier model is replaced.
TEST_F(ModelSetTest, TextsTheFilesCannotKeepAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string table;
    std::vector<std::string> said;  // what the refusal names
  };
  auto arff = [](const std::string& value) {
    return "@relation r\n@attribute x numeric\n@attribute colour {red,blue," + value +
           "}\n@attribute class {0,1}\n@data\n1,red,1\n2," + value + ",0\n3,red,1\n4,blue,0\n";
  };
  const Case cases[] = {
      {"a lone surrogate in ARFF", arff("'\\uD800'"),
       {"line 7", "column 'colour'", "'\\xED\\xA0\\x80'", "not UTF-8"}},
      {"an octal escape of a byte in ARFF", arff("'\\377'"), {"line 7", "'\\xFF'", "not UTF-8"}},
      {"a comma in a category", "Name,x,colour,Class\nr1,1,red,0\nr2,2,\"b,c\",1\nr3,3,red,1\n",
       {"line 3", "column 'colour'", "'b,c'", "comma"}},
      {"a line break in a category",
       "Name,x,colour,Class\nr1,1,red,0\nr2,2,\"b\nc\",1\nr3,3,red,1\n",
       {"line 3", "'b\\nc'", "line break"}},
      {"a class that is not UTF-8",
       "@relation r\n@attribute x numeric\n@attribute class {a,'\\uD800',c}\n@data\n1,a\n"
       "2,'\\uD800'\n3,c\n",
       {"line 6", "column 'class'", "'\\xED\\xA0\\x80'"}},
      {"a comma in a column's name", "Name,\"x,y\",colour,Class\nr1,1,red,0\nr2,2,blue,1\n",
       {"'x,y'"}},
  };
  const std::string earlier = "Name,x,colour,Class\nr1,1,red,0\nr2,2,blue,1\nr3,3,red,1\n";
  build(earlier, "M");
  const auto before = files();
  for (const Case& c : cases) {
    const std::string refused = failure([&] { build(c.table, "M"); });
    for (const std::string& part : c.said) {
      EXPECT_NE(refused.find(part), std::string::npos) << c.what << ": " << refused;
    }
    EXPECT_EQ(files(), before) << c.what;
  }
}

TEST_F(ModelSetTest, TheReaderRefusesMembersOfDifferentBuilds) {
  const std::string colours = "Name,x,colour,Class\nr1,1,red,0\nr2,2,blue,1\nr3,3,red,1\n";
  const std::string shifted = "Name,x,colour,Class\nr1,5,red,0\nr2,1,blue,1\nr3,3,blue,1\n";
  build(colours, "A");
  build(shifted, "B");
  // A's layout with B's model: a stop between the renames of a build, or a copy.
  fs::copy_file(path("B.MOD"), path("A.MOD"), fs::copy_options::overwrite_existing);
  EXPECT_NE(failure([&] { loadModel(path("A"), {}); }).find("different builds"), std::string::npos);

  // A layout of an older build (no digest) for a model of other attributes.
  build(colours, "C");
  write(path("C.TBL"),
        "{\"class\":\"Class\",\"id\":\"Name\",\"ignored\":[],\"missing\":[],"
        "\"separator\":\",\",\"classes\":[\"0\",\"1\"],\"positive\":\"1\","
        "\"attributes\":[{\"column\":\"z\"}]}");
  const std::string unfit = failure([&] { loadModel(path("C"), {}); });
  EXPECT_NE(unfit.find("belongs to another model"), std::string::npos) << unfit;

  // One class's model from another build of the model per class.
  build(threeClassTable({"a", "b", "c"}), "K");
  build(threeClassTable({"a", "b", "c"}, 3), "L");
  for (const char* e : {".MOD", ".PAT", ".DES", ".GRD", ".TBL"}) {
    fs::copy_file(path(std::string("L-b") + e), path(std::string("K-b") + e),
                  fs::copy_options::overwrite_existing);
  }
  const std::string mixed = failure([&] { loadClassModels(path("K"), {}); });
  EXPECT_NE(mixed.find("K-b"), std::string::npos) << mixed;
  EXPECT_NE(mixed.find("different builds"), std::string::npos) << mixed;
}

TEST_F(ModelSetTest, DamagedIndexesAreRefusedWithWhatToDo) {
  build(threeClassTable({"a", "b", "c"}), "K");
  const std::string index = read(path("K.CLS"));
  struct Case {
    const char* what;
    std::string text;
    std::string said;
  };
  const std::string layout =
      "{\"class\":\"Class\",\"id\":\"Name\",\"ignored\":[],\"missing\":[],\"separator\":\",\","
      "\"classes\":[],\"positive\":\"\",\"attributes\":[]}";
  const Case cases[] = {
      {"no classes", "{\"classes\":[],\"models\":[],\"layout\":" + layout + "}", "no classes"},
      {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']'), "levels deep"},
      {"a model in another folder",
       std::string(index).replace(index.find("\"K-a\""), 5, "\"../K-a\""), "not a file name"},
      {"not JSON", "classes: a, b", "not a file this program wrote"},
  };
  for (const Case& c : cases) {
    write(path("K.CLS"), c.text);
    const std::string refused = failure([&] { loadClassModels(path("K"), {}); });
    EXPECT_NE(refused.find(c.said), std::string::npos) << c.what << ": " << refused;
    EXPECT_NE(refused.find("build " + path("K") + " again"), std::string::npos) << c.what;
  }
  // A layout nested as deep is refused as well.
  write(path("K-a.TBL"), std::string(100000, '{'));
  EXPECT_NE(failure([&] { loadModel(path("K-a"), {}); }).find("levels deep"), std::string::npos);
}

}  // namespace
