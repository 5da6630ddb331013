#include "ModelSet.h"

#include <sys/statvfs.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "LadError.h"
#include "LineFile.h"
#include "ModelAdvice.h"
#include "ModelFile.h"
#include "ModelFiles.h"
#include "ModelReports.h"
#include "NumberText.h"
#include "StoredTexts.h"
#include "SubsetSweep.h"
#include "SystemMemory.h"
#include "WeightsFile.h"

namespace {

namespace fs = std::filesystem;

// About how many bytes the four files take: the pattern space exactly, the rest closely.
// Counted on the caller's threads: a large model has millions of patterns.
std::uint64_t estimatedBytes(const Model& model, const TrainingTable& table) {
  const PatternSet* sides[] = {&model.positive(), &model.negative()};
  std::uint64_t patterns = 0;
  std::uint64_t keyBytes = 0;
  std::uint64_t coordinates = 0;
  using Sums = std::pair<std::uint64_t, std::uint64_t>;  // key bytes, coordinates
  for (const PatternSet* side : sides) {
    const Sums sums = tbb::parallel_reduce(
        tbb::blocked_range<std::int32_t>(0, side->size()), Sums{0, 0},
        [&](const tbb::blocked_range<std::int32_t>& range, Sums sum) {
          for (std::int32_t i = range.begin(); i < range.end(); ++i) {
            sum.first += side->keyLength(i);
            sum.second += side->pattern(i).size();
          }
          return sum;
        },
        [](Sums x, Sums y) {
          return Sums{x.first + y.first, x.second + y.second};
        });
    keyBytes += sums.first;
    coordinates += sums.second;
    patterns += static_cast<std::uint64_t>(side->size());
  }
  const std::uint64_t rows = table.rows();
  const std::uint64_t columns = model.cutpoints().size();
  const std::uint64_t numbering = patterns * 10;  // "P123456" and the like
  const std::uint64_t pat = (rows + 1) * (2 * patterns + 16) + numbering;
  const std::uint64_t des = keyBytes + numbering + model.attributeLine().size();
  const std::uint64_t mod = coordinates * 12 + numbering + columns * 200;
  const std::uint64_t grd = rows * (columns * 3 + 16);
  return pat + des + mod + grd;
}

// Refuses before anything is written when the folder cannot hold the files.
void requireRoom(const std::string& filename, std::uint64_t bytes) {
  fs::path folder = fs::path(filename).parent_path();
  if (folder.empty()) folder = ".";
  struct statvfs space {};
  if (::statvfs(folder.c_str(), &space) != 0) return;  // a missing folder fails when writing
  const std::uint64_t free = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  if (bytes > free) {
    throw LadError("The model's four files need about " + byteSize(bytes) + ", but the folder \"" +
                   fullPath(folder.string()) + "\" has " + byteSize(free) +
                   " free; nothing was replaced");
  }
}

std::string hex64(std::uint64_t value) {
  const char* digits = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 15];
  return text;
}

// A digest of bytes, fed in pieces whose lengths are multiples of 8 but for the last: eight
// bytes at a time, each mixed in by a multiply. Fast enough to run over a model file each time
// it is read; it tells builds apart, it does not guard against forgery.
class Digest {
 public:
  void add(const char* bytes, std::size_t size) {
    length_ += size;
    for (std::size_t i = 0; i < size; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, std::min<std::size_t>(8, size - i));
      h_ ^= word;
      h_ *= 0xFF51AFD7ED558CCDULL;
      h_ ^= h_ >> 32;
    }
  }
  std::string text() const {
    std::uint64_t h = h_ ^ length_;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 29;
    return hex64(h);
  }

 private:
  std::uint64_t h_ = 0x9E3779B97F4A7C15ULL;
  std::uint64_t length_ = 0;
};

// The files of this program's own that a set's model may have beside the four.
const char* const kExtensions[] = {".MOD", ".PAT", ".DES", ".GRD", ".TBL", ".CLS", ".WGT"};

std::string fileName(const std::string& name) {
  return fs::path(name).filename().string();
}

// Beside NAME: the folder of NAME joined with a model's file name.
std::string besideName(const std::string& name, const std::string& model) {
  return (fs::path(name).parent_path() / model).string();
}

void removeIfThere(const std::string& filename) {
  std::error_code ignored;
  fs::remove(filename, ignored);
}

bool exists(const std::string& filename) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(filename, ignored));
}

// The deepest a file of a set nests its data: a layout in an index, an attribute in a layout.
constexpr int kDeepestNesting = 16;

// The JSON of a file of a set. Its nesting is counted before it is parsed: a document nested
// thousands deep parses, but copying or printing it would run out of stack.
nlohmann::json storedJson(const std::string& text, const std::string& source,
                          const std::string& name) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDeepestNesting) {
        throw LadError(source + " nests its data more than " + integerText(kDeepestNesting) +
                       " levels deep, which no build writes: the file is damaged or not one "
                       "this program wrote; build " +
                       name + " again");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw LadError(source + " is not a file this program wrote (" + e.what() + "); build " + name +
                   " again");
  }
}

// A string field of a stored document, "" when it has none (files of older builds).
std::string stampField(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return "";
  const auto at = j.find(key);
  return at != j.end() && at->is_string() ? at->get<std::string>() : "";
}

// The stamp a layout's file keeps, read without refusing anything: for the checks that decide
// whose files are whose.
nlohmann::json lenientJson(const std::string& filename) {
  if (!exists(filename)) return nullptr;
  try {
    const std::string text = readFileBytes(filename);
    return storedJson(text, filename, filename);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool plainModelName(const std::string& model) {
  return !model.empty() && model != "." && model != ".." && model.find('/') == std::string::npos &&
         model.find('\0') == std::string::npos;
}

// The models NAME's present index names, each a file name beside it; none when there is no
// readable index.
std::set<std::string> indexMembers(const std::string& name) {
  std::set<std::string> members;
  const nlohmann::json j = lenientJson(classIndexFileName(name));
  if (!j.is_object() || !j.contains("models") || !j["models"].is_array()) return members;
  for (const auto& m : j["models"]) {
    if (m.is_string() && plainModelName(m.get<std::string>())) members.insert(m.get<std::string>());
  }
  return members;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

}  // namespace

std::string fileDigest(const std::string& filename) {
  std::ifstream in(filename, std::ios::binary);
  if (!in) return "";
  Digest digest;
  std::vector<char> chunk(1 << 20);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    digest.add(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return "";
  return digest.text();
}

void ownFilesOnly(const std::string& name, const std::vector<std::string>& models, bool replace) {
  if (replace) return;
  const std::set<std::string> members = indexMembers(name);
  std::vector<std::string> foreign;
  for (const std::string& model : models) {
    if (model == name) continue;
    // A model of this set's earlier build: named by the index, or naming this set as its own
    // (a member whose index was replaced or removed since).
    const bool own = members.count(fileName(model)) > 0 ||
                     stampField(lenientJson(layoutFileName(model)), "set") == fileName(name);
    for (const char* extension : kExtensions) {
      const std::string file = model + extension;
      // NAME-CLASS.CLS is the index of a model per class named NAME-CLASS: never this set's.
      if ((!own || std::string(extension) == ".CLS") && exists(file)) foreign.push_back(file);
    }
  }
  if (foreign.empty()) return;
  throw LadError("Building the model " + name + " would replace " + listed(foreign) +
                 ", of another model; nothing was written. Choose another model name, or remove "
                 "those files (lad build --replace, and Python's save with replace=True, "
                 "replace them)");
}

std::optional<TableLayout> readSetLayout(const std::string& name, const Model* model) {
  const std::string filename = layoutFileName(name);
  if (!exists(filename)) return std::nullopt;
  const std::string text = readFileBytes(filename);
  const nlohmann::json j = storedJson(text, filename, name);
  TableLayout layout = TableLayout::fromText(text, filename);
  const std::string modelFile = modelFileName(name, ModelFileKind::Model);
  const std::string digest = stampField(j, "model");
  if (!digest.empty() && exists(modelFile) && fileDigest(modelFile) != digest) {
    throw LadError(filename + " was written with another " + modelFile +
                   " than the one beside it: the files come from different builds (one stopped "
                   "while it replaced them, or a file was copied from elsewhere); build " +
                   name + " again");
  }
  if (model != nullptr) {
    const std::vector<std::string> names = layout.attributeNames();
    const std::vector<std::string>& modelNames = model->attributeNames();
    for (std::size_t k = 0; k < std::max(names.size(), modelNames.size()); ++k) {
      if (k < names.size() && k < modelNames.size() && names[k] == modelNames[k]) continue;
      throw LadError("The table layout " + filename + " reads " +
                     integerText(static_cast<std::int64_t>(names.size())) + " attribute(s), but " +
                     modelFile + " has " +
                     integerText(static_cast<std::int64_t>(modelNames.size())) +
                     (k < names.size() && k < modelNames.size()
                          ? "; its attribute " + integerText(static_cast<std::int64_t>(k + 1)) +
                                " is " + quotedForMessage(modelNames[k]) + ", the layout's " +
                                quotedForMessage(names[k])
                          : std::string()) +
                     ": the layout belongs to another model; build " + name + " again");
    }
  }
  return layout;
}

ClassIndex readClassIndex(const std::string& name) {
  const std::string filename = classIndexFileName(name);
  const std::string text = readFileBytes(filename);
  const nlohmann::json j = storedJson(text, filename, name);
  ClassIndex index = ClassIndex::fromText(text, filename);
  if (index.layout.classes.empty()) {
    throw LadError(filename +
                   " names no classes, and a model per class has three or more: "
                   "the file is damaged; build " +
                   name + " again");
  }
  for (const std::string& model : index.models) {
    if (!plainModelName(model)) {
      throw LadError(filename + " names the model " + quotedForMessage(model) +
                     ", which is not a file name beside it: the file is damaged; build " + name +
                     " again");
    }
  }
  const std::string build = stampField(j, "build");
  if (build.empty()) return index;  // an index of an older build keeps no identity
  for (const std::string& model : index.models) {
    const std::string member = besideName(name, model);
    if (stampField(lenientJson(layoutFileName(member)), "build") == build) continue;
    throw LadError("The model " + member + " is not the one " + filename +
                   " was written with: the files come from different builds (one stopped while "
                   "it replaced them, or " +
                   member + " was built on its own since); build " + name + " again");
  }
  return index;
}

struct ModelSetWriter::Member {
  std::string name;
  std::array<std::unique_ptr<LineFileWriter>, 4> files;  // PAT, DES, GRD, MOD
  std::string digest;                                    // NAME.MOD's
  std::optional<nlohmann::ordered_json> layoutJson;      // NAME.TBL's content, or none
  std::unique_ptr<LineFileWriter> layout;                // NAME.TBL, once written
  std::unique_ptr<LineFileWriter> weights;               // NAME.WGT of a weighted model
};

ModelSetWriter::ModelSetWriter(std::string name, std::vector<std::string> models,
                               const TableLayout* classes, const BuildOptions& options)
    : name_(std::move(name)), models_(std::move(models)), options_(options) {
  if (classes != nullptr) classes_ = *classes;
}

ModelSetWriter::~ModelSetWriter() = default;

void ModelSetWriter::lock() {
  if (lock_) return;
  lock_ = std::make_unique<SaveLock>(
      name_ + ".lock",
      [&] {
        if (options_.warning) {
          options_.warning("Another build is writing the model " + name_ +
                           "; waiting for it to finish");
        }
      },
      options_.control.cancel);
  if (options_.control.cancelled()) throw LadError("Build cancelled");
  // Under the lock: what another build of NAME just put in place counts as NAME's own.
  ownFilesOnly(name_, models_, options_.replace);
}

PatternCounts ModelSetWriter::add(const Model& model, const TrainingTable& table,
                                  const LearningParameters& parameters, const TableLayout* layout) {
  if (written_.size() >= models_.size()) throw LadError("A model set got more models than named");
  const std::string advice = modelAdvice(model, table, parameters);
  if (!advice.empty() && options_.warning) options_.warning(advice);
  lock();
  auto member = std::make_unique<Member>();
  member->name = models_[written_.size()];
  std::uint64_t bytes = 0;
  runWithThreads(options_.control.threads, [&] { bytes = estimatedBytes(model, table); });
  requireRoom(modelFileName(member->name, ModelFileKind::Model), bytes);

  const ModelFileKind order[] = {ModelFileKind::PatternSpace, ModelFileKind::PatternDescription,
                                 ModelFileKind::Discretized, ModelFileKind::Model};
  auto& files = member->files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i] = std::make_unique<LineFileWriter>(modelFileName(member->name, order[i]),
                                                options_.control.cancel);
  }
  if (model.weighted()) {
    member->weights =
        std::make_unique<LineFileWriter>(weightsFileName(member->name), options_.control.cancel);
  }
  // The files are written side by side, each by its own writer; the two that run over every
  // observation share a task, as the pattern space alone takes most of the time (its rows are
  // formatted on every thread there is). A cancel (the window's, or a signal's on the command
  // line) stops the writers and removes their temporary files. They run on the build's
  // threads, and each file is flushed to disk as soon as it is written, while the others are
  // still being formatted.
  try {
    runWithThreads(options_.control.threads, [&] {
      tbb::parallel_invoke(
          [&] {
            writePatternSpace(model, table, *files[0]);
            files[0]->finish();
            writeDiscretizedTable(model, table, *files[2]);
            files[2]->finish();
          },
          [&] {
            writeDescriptions(model, *files[1]);
            files[1]->finish();
          },
          [&] {
            writeModelFile(model, *files[3]);
            files[3]->finish();
            if (member->weights) {
              writeWeightsFile(model, *member->weights);
              member->weights->finish();
            }
          });
    });
  } catch (const std::exception&) {
    if (options_.control.cancelled()) throw LadError("Build cancelled");
    throw;
  }
  if (options_.control.cancelled()) throw LadError("Build cancelled");

  const std::string& modelFile = files[3]->temporaryFile();
  if (!modelFile.empty()) member->digest = fileDigest(modelFile);
  if (layout != nullptr) {
    try {
      member->layoutJson = nlohmann::ordered_json::parse(layout->text());
    } catch (const nlohmann::json::exception& e) {
      throw LadError("The table layout of " + member->name +
                     " holds a text that is not UTF-8, which its file cannot keep (" + e.what() +
                     "); nothing was replaced");
    }
  }
  written_.push_back(std::move(member));
  return {model.positive().size(), model.negative().size()};
}

void ModelSetWriter::writeLayoutsAndIndex(std::unique_ptr<LineFileWriter>& index) {
  for (const auto& member : written_) {
    if (!member->layoutJson) continue;
    nlohmann::ordered_json& j = *member->layoutJson;
    j["build"] = build_;
    if (!member->digest.empty()) j["model"] = member->digest;
    if (classes_) j["set"] = fileName(name_);
    member->layout =
        std::make_unique<LineFileWriter>(layoutFileName(member->name), options_.control.cancel);
    member->layout->write(j.dump(1) + "\n");
    member->layout->finish();
  }
  if (classes_) {
    ClassIndex content;
    content.layout = *classes_;
    for (const std::string& model : models_) content.models.push_back(fileName(model));
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(content.text());
    j["build"] = build_;
    index = std::make_unique<LineFileWriter>(classIndexFileName(name_), options_.control.cancel);
    index->write(j.dump(1) + "\n");
    index->finish();
  }
}

void ModelSetWriter::commit(const FileWritten& fileWritten) {
  if (written_.size() != models_.size()) throw LadError("A model set is missing models");
  lock();
  // The set's identity: what its models are, so that two builds that write the very same set
  // write the very same files, and builds of any other set are told apart.
  Digest identity;
  std::string members;
  for (const auto& member : written_)
    members += fileName(member->name) + " " + member->digest + "\n";
  identity.add(members.data(), members.size());
  build_ = identity.text();
  // The layouts and the index too are written and flushed before anything is put in place.
  std::unique_ptr<LineFileWriter> index;
  try {
    writeLayoutsAndIndex(index);
  } catch (const nlohmann::json::exception&) {
    throw LadError("The model name " + shownText(name_) +
                   " is not UTF-8 text, which the set's layouts and index (JSON) keep; choose "
                   "another name; nothing was replaced");
  }
  if (options_.control.cancelled()) throw LadError("Build cancelled");
  const std::set<std::string> earlier = indexMembers(name_);

  std::string replaced;
  auto publish = [&](LineFileWriter& writer, const std::string& filename) {
    try {
      writer.publish();
    } catch (const LadError& e) {
      throw EInOutError(messageWithFullStop(e.what()) +
                        (replaced.empty() ? ""
                                          : " Already replaced: " + replaced +
                                                "; the others keep their earlier content."));
    }
    replaced += (replaced.empty() ? "" : ", ") + filename;
  };
  const ModelFileKind order[] = {ModelFileKind::PatternSpace, ModelFileKind::PatternDescription,
                                 ModelFileKind::Discretized, ModelFileKind::Model};
  for (const auto& member : written_) {
    // The layout goes in before its NAME.MOD: a stop between the two leaves a layout whose
    // digest names another NAME.MOD, which the reader refuses, never an older layout read with
    // a newer model.
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string filename = modelFileName(member->name, order[i]);
      publish(*member->files[i], filename);
      if (fileWritten) fileWritten(order[i], filename);
    }
    if (member->layout) publish(*member->layout, layoutFileName(member->name));
    // A weighted model's NAME.WGT goes in just before its NAME.MOD; a model without weights
    // removes one that an earlier build of the name left.
    const std::string weights = weightsFileName(member->name);
    if (member->weights) {
      publish(*member->weights, weights);
      if (options_.weightsWritten) options_.weightsWritten(weights);
    } else {
      removeIfThere(weights);
    }
    const std::string filename = modelFileName(member->name, ModelFileKind::Model);
    publish(*member->files[3], filename);
    if (fileWritten) fileWritten(ModelFileKind::Model, filename);
  }
  if (index) publish(*index, classIndexFileName(name_));

  // What an earlier set of NAME left that is no member of this one. NAME.TBL of a model of
  // two classes without a layout goes only now, after its NAME.MOD, which it does not fit.
  if (!classes_) {
    if (!written_.front()->layoutJson) removeIfThere(layoutFileName(name_));
    removeIfThere(classIndexFileName(name_));
  } else {
    removeIfThere(layoutFileName(name_));
  }
  std::set<std::string> current;
  for (const std::string& model : models_) current.insert(fileName(model));
  for (const std::string& model : earlier) {
    if (current.count(model) > 0) continue;
    for (const char* extension : kExtensions) removeIfThere(besideName(name_, model) + extension);
  }
  // With --replace, the index of another model per class that one of the set's models is
  // named as: it would be read instead of the model now in place.
  if (options_.replace) {
    for (const std::string& model : models_) {
      if (model != name_) removeIfThere(classIndexFileName(model));
    }
  }
  written_.clear();
  lock_.reset();
}
