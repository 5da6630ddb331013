// Margin theories: the weights the linear program gives, how they are kept beside the model
// files, and how every reader of a model scores with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "ApplyModel.h"
#include "BuildModel.h"
#include "InMemoryModel.h"
#include "LadError.h"
#include "MarginTheory.h"
#include "ModelBuilding.h"
#include "ModelFile.h"
#include "TempDir.h"

namespace {

// Rows of `attributes` values in 0..1 whose class is mostly that of x0 + x1 > 1, with a share
// of them flipped, so that no pattern set separates them all.
TrainingTable noisyTable(std::size_t rows, std::size_t attributes, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  matreal values;
  arrint classes;
  std::string line;
  for (std::size_t k = 0; k < attributes; ++k) line += (k > 0 ? ",A" : "A") + std::to_string(k);
  for (std::size_t r = 0; r < rows; ++r) {
    arrreal row(attributes);
    for (double& v : row) v = std::round(value(random) * 1000) / 1000;
    const bool flipped = value(random) < 0.1;
    classes.push_back((row[0] + row[1] > 1) != flipped ? 1 : 0);
    values.push_back(std::move(row));
  }
  return TrainingTable(line, std::move(values), std::move(classes), NumberFormat{});
}

std::string tableText(const TrainingTable& table) {
  std::string text = "Name," + table.attributeLine() + ",Class\n";
  for (std::size_t r = 0; r < table.rows(); ++r) {
    text += "r" + std::to_string(r + 1);
    for (const double v : table.values()[r]) text += "," + exactNumberText(v, NumberFormat{});
    text += "," + std::to_string(table.classes()[r]) + "\n";
  }
  return text;
}

LearningParameters margin(std::int32_t degree) {
  LearningParameters p;
  p.degree = degree;
  p.positiveHomogeneity = 0.8;
  p.negativeHomogeneity = 0.2;
  p.positivePrevalence = 0.05;
  p.negativePrevalence = 0.05;
  p.theory = Theory::Margin;
  return p;
}

// What the program minimises, for these weights' scores: the mean shortfall below the target
// plus the penalty times the weights.
double objective(const Model& model, const TrainingTable& table, double target, double penalty,
                 double weights) {
  double shortfall = 0;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    const double score = model.score(table.values()[r]);
    const double m = table.classes()[r] == 1 ? score : -score;
    shortfall += std::max(0.0, target - m);
  }
  return shortfall / static_cast<double>(table.rows()) + penalty * weights;
}

}  // namespace

// The weights form a point of the program that is at least as good as equal weights (a point
// of it too), their scores give the shortfall the program reports, and the patterns kept are
// those of weight above 0, in the model's order. A small model and one of thousands of
// patterns a side (weighed by column generation).
TEST(MarginTheory, WeightsSolveTheProgram) {
  struct Case {
    std::size_t rows, attributes;
    std::int32_t degree;
  };
  for (const Case c : {Case{60, 3, 2}, Case{150, 12, 3}}) {
    SCOPED_TRACE(c.attributes);
    const TrainingTable table = noisyTable(c.rows, c.attributes, 7);
    const LearningParameters p = margin(c.degree);
    const Model all = buildModel(table, p);
    MarginFit fit;
    const Model weighed = weighPatterns(all, table, p, {}, &fit);
    if (c.attributes > 3) {
      EXPECT_GT(all.positive().size(), 1000);
    }

    ASSERT_TRUE(weighed.weighted());
    double positiveSum = 0;
    double negativeSum = 0;
    for (std::int32_t i = 0; i < weighed.positive().size(); ++i) {
      EXPECT_GT(weighed.positiveWeight(i), 0);
      positiveSum += weighed.positiveWeight(i);
    }
    for (std::int32_t i = 0; i < weighed.negative().size(); ++i) {
      EXPECT_GT(weighed.negativeWeight(i), 0);
      negativeSum += weighed.negativeWeight(i);
    }
    EXPECT_LE(positiveSum, 1 + 1e-7);
    EXPECT_LE(negativeSum, 1 + 1e-7);
    EXPECT_LT(weighed.positive().size() + weighed.negative().size(),
              all.positive().size() + all.negative().size());
    EXPECT_EQ(fit.positiveKept, weighed.positive().size());

    // The kept patterns keep their order: their keys are a subsequence of the model's.
    const std::vector<std::string> keys = all.positive().keys();
    std::size_t at = 0;
    for (const std::string& key : weighed.positive().keys()) {
      while (at < keys.size() && keys[at] != key) ++at;
      ASSERT_LT(at, keys.size()) << key;
    }

    EXPECT_NEAR(objective(weighed, table, fit.target, 0, 0), fit.shortfall, 1e-7);
    EXPECT_LE(objective(weighed, table, fit.target, p.marginPenalty, positiveSum + negativeSum),
              objective(all, table, fit.target, p.marginPenalty, 2) + 1e-7);

    // The same weights on any number of threads.
    BuildControl one;
    one.threads = 1;
    const Model again = weighPatterns(buildModel(table, p, one), table, p, one);
    EXPECT_EQ(again.weights(), weighed.weights());
  }
}

// A margin target the user gives is the one asked; a larger penalty keeps no more weight.
TEST(MarginTheory, TargetAndPenalty) {
  const TrainingTable table = noisyTable(80, 4, 3);
  LearningParameters p = margin(2);
  const Model all = buildModel(table, p);
  p.marginTarget = 0.3;
  MarginFit fit;
  weighPatterns(all, table, p, {}, &fit);
  EXPECT_EQ(fit.target, 0.3);

  auto total = [](const Model& m) {
    double sum = 0;
    for (const double w : m.weights()) sum += w;
    return sum;
  };
  p.marginPenalty = 0;
  const double free = total(weighPatterns(all, table, p));
  p.marginPenalty = 0.5;
  EXPECT_LE(total(weighPatterns(all, table, p)), free + 1e-9);

  p.marginPenalty = -1;
  EXPECT_THROW(weighPatterns(all, table, p), LadError);
  p.marginPenalty = 0.01;
  p.marginTarget = 3;
  EXPECT_THROW(weighPatterns(all, table, p), LadError);
}

class WeightedFilesTest : public TempDirTest {};

// A margin build writes NAME.WGT beside the four files, which hold only the patterns kept;
// Apply, the model text of the Python package and a build of equal weights all keep to it.
TEST_F(WeightedFilesTest, WeightsTravelWithTheModel) {
  const TrainingTable table = noisyTable(60, 3, 11);
  const std::string text = tableText(table);
  const std::string name = path("M");
  std::vector<std::string> weightsWritten;
  BuildOptions options;
  options.weightsWritten = [&](const std::string& f) { weightsWritten.push_back(f); };
  const PatternCounts counts = runBuildModel(margin(2), text, name, {}, options);
  ASSERT_EQ(weightsWritten, std::vector<std::string>{name + ".WGT"});

  const BuiltModel built = buildModelInMemory(margin(2), text, {});
  const std::shared_ptr<const Model> loaded = loadModel(name, NumberFormat{});
  ASSERT_TRUE(loaded->weighted());
  EXPECT_EQ(loaded->positive().size(), counts.positive);
  EXPECT_EQ(loaded->weights(), built.model->weights());
  EXPECT_EQ(read(name + ".MOD"), modelText(Model(built.model->attributeNames(),
                                                 built.model->grid(), built.model->positive(),
                                                 built.model->negative(), NumberFormat{})));
  const std::shared_ptr<const Model> fromText = modelFromText(modelText(*loaded), NumberFormat{});
  for (std::size_t r = 0; r < table.rows(); ++r) {
    const double score = built.model->score(table.values()[r]);
    EXPECT_EQ(loaded->score(table.values()[r]), score);
    EXPECT_EQ(fromText->score(table.values()[r]), score);
  }

  // Equal weights again: the weights of the earlier build go, and the files are as before.
  runBuildModel({}, text, name, {}, {});
  EXPECT_FALSE(std::filesystem::exists(name + ".WGT"));
  EXPECT_FALSE(loadModel(name, NumberFormat{})->weighted());
}

// A weights file that does not fit its model is refused with its name, line and cause.
TEST_F(WeightedFilesTest, DamagedWeightsAreRefused) {
  write(path("M.MOD"),
        "Attributes=a,b\r\nCutpoints_Att_0=0.5\r\nCutpoints_Att_1=1\r\n"
        "Pospattern1=1:1:0\r\nNegpattern1=0:0:0\r\nNegpattern2=0:0:1\r\n");
  struct Case {
    const char* weights;
    const char* message;
  };
  const Case cases[] = {
      {"Posweight1=0.5\r\nNegweight1=0.25\r\n", "line 3: the model has 3 patterns, but the file "
                                                "ends after 2 weights"},
      {"Posweight1=0.5\r\nNegweight1=0.25\r\nNegweight2=0.25\r\nNegweight3=0\r\n",
       "line 4: the model has 3 patterns, but the file holds more weights"},
      {"Posweight1=0.5\r\nNegweight2=0.25\r\nNegweight1=0.25\r\n",
       "line 2: expected the line \"Negweight1=...\""},
      {"Posweight1=0.5\r\nNegweight1=-0.25\r\nNegweight2=0.25\r\n",
       "line 2: a weight is a number of at least 0"},
      {"Posweight1=half\r\nNegweight1=0.25\r\nNegweight2=0.25\r\n", "line 1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weights);
    write(path("M.WGT"), c.weights);
    try {
      loadModel(path("M"), NumberFormat{});
      ADD_FAILURE() << "read";
    } catch (const LadError& e) {
      EXPECT_NE(std::string(e.what()).find(path("M.WGT") + ", " + c.message), std::string::npos)
          << e.what();
    }
  }
  write(path("M.WGT"), "Posweight1=0.5\r\nNegweight1=0.25\r\nNegweight2=0.75\r\n");
  const std::shared_ptr<const Model> model = loadModel(path("M"), NumberFormat{});
  EXPECT_EQ(model->score(arrreal{0.7, 0.2}), 0.5 - 0.75);
  EXPECT_EQ(model->score(arrreal{0.2, 2.0}), 0.0 - 0.25);
}
